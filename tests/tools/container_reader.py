#!/usr/bin/env python3
"""An independent reader of projector payload containers, written from the
format description alone (no code shared with the engine). Used by the tests
to check what the builder writes, entry by entry.

  container_reader.py FILE [SESSION]        prints one JSON line per entry
  container_reader.py --make-seed OUT       writes a small valid container
"""
import json
import struct
import sys
import zlib

MAGIC = 0x6A4A61A3
HEADER_MAGIC2 = 0x8CF9BF0D
TRAILER_REL, TRAILER_ABS = 0x8CF9BF0C, 0x8CF9BF0D


def checksum(data):
    h = 0
    for b in data:
        h = (h * 3 + b) & 0xFFFFFFFF
    return h


def short_string(area):
    return area[1:1 + min(area[0], len(area) - 1)].decode("latin-1")


def read_trailer(buf):
    magic, offset, length, count, _, total = struct.unpack_from("<IiIIII", buf, 0)
    chk, magic2 = struct.unpack_from("<II", buf, 212)
    if magic != MAGIC or magic2 not in (TRAILER_REL, TRAILER_ABS) or chk != checksum(buf[:212]):
        return None
    if buf[88] > 63:
        return None
    return dict(offset=offset, length=length, count=count, total=total,
                name=short_string(buf[88:152]), relative=magic2 == TRAILER_REL)


def read_header(buf):
    if len(buf) < 796:
        return None
    magic, = struct.unpack_from("<I", buf, 0)
    usize, ssize, lo, hi, chk, magic2 = struct.unpack_from("<IIIIII", buf, 772)
    if magic != MAGIC or magic2 != HEADER_MAGIC2 or chk != checksum(buf[:788]):
        return None
    return dict(name=short_string(buf[4:260]), folder=short_string(buf[260:516]),
                tag=short_string(buf[516:772]), size=usize, stored=ssize, time=(hi << 32) | lo)


def read_session(data, session):
    end = len(data)
    while end >= 220:
        t = read_trailer(data[end - 220:end])
        if t is None:
            raise ValueError("no valid trailer")
        start = end - 220
        first = start + t["offset"] if t["relative"] else t["offset"]
        if not 0 <= first <= start:
            raise ValueError("trailer offset outside the file")
        if t["name"] == session:
            pos, entries = first, []
            for _ in range(t["count"]):
                h = read_header(data[pos:pos + 796])
                if h is None:
                    raise ValueError("bad entry header at %d" % pos)
                raw = data[pos + 796:pos + 796 + h["stored"]]
                body = zlib.decompress(raw) if h["size"] >= 109 else raw
                if len(body) != h["size"]:
                    raise ValueError("size mismatch for " + h["name"])
                h["data"] = body
                entries.append(h)
                pos += 796 + h["stored"]
            if pos != start:
                raise ValueError("entries do not end at the trailer")
            if sum(e["size"] for e in entries) != t["total"]:
                raise ValueError("total of sizes differs from the trailer")
            return t, entries
        end = first
    raise ValueError("session not found")


def make_header(name, tag, data, stored):
    h = bytearray(796)
    struct.pack_into("<I", h, 0, MAGIC)
    for off, text in ((4, name), (516, tag)):
        b = text.encode("latin-1")
        h[off] = len(b)
        h[off + 1:off + 1 + len(b)] = b
    struct.pack_into("<II", h, 772, len(data), len(stored))
    struct.pack_into("<II", h, 788, checksum(h[:788]), HEADER_MAGIC2)
    return bytes(h)


def make_container(session, items, prefix=b"MZ" + bytes(300)):
    body = b""
    for name, tag, data in items:
        stored = zlib.compress(data) if len(data) >= 109 else data
        body += make_header(name, tag, data, stored) + stored
    t = bytearray(220)
    struct.pack_into("<IiIIII", t, 0, MAGIC, -len(body), len(body), len(items), 0,
                     sum(len(d) for _, _, d in items))
    nb = session.encode()
    t[88] = len(nb)
    t[89:89 + len(nb)] = nb
    struct.pack_into("<II", t, 212, checksum(t[:212]), TRAILER_REL)
    return prefix + body + bytes(t)


def main():
    if sys.argv[1] == "--make-seed":
        with open(sys.argv[2], "wb") as f:
            f.write(make_container("ZurOzudo", [("config.ini", "Ini information", bytes(200)),
                                                ("movie.swf", "Main Flash Movie", b"FWS" + bytes(60)),
                                                ("vars.txt", ":InMemoryFile:", b"a=1&b=2")]))
        return 0
    data = open(sys.argv[1], "rb").read()
    session = sys.argv[2] if len(sys.argv) > 2 else "ZurOzudo"
    try:
        _, entries = read_session(data, session)
    except ValueError as e:
        print("error: %s" % e, file=sys.stderr)
        return 1
    for e in entries:
        body = e.pop("data")
        e["crc32"] = zlib.crc32(body)
        print(json.dumps(e, sort_keys=True))
    return 0


if __name__ == "__main__":
    sys.exit(main())
