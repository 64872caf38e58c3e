#!/usr/bin/env python3
"""Time from process start to the first paint of a projector under Wine, for a
projector with a 1 MiB payload and one with a 50 MiB payload (the movie plus
in-memory and disk items), and how long extracting each payload takes on its
own under Wine. Not a test: run it through scripts/bench.sh or directly after
`bash scripts/test.sh` has built both trees.

The first paint is seen through the stand-in control's event log: the first
"draw" event is the engine painting the movie for the first time.
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NATIVE = os.path.join(ROOT, "build", "native", "bin")
WIN32 = os.path.join(ROOT, "build", "win32", "bin")
RUNS = 3


def data(size, seed):
    """Half compressible text, half random bytes, like a mix of real items."""
    rng = random.Random(seed)
    words = [b"movie ", b"frame ", b"level ", b"score ", b"player ", b"sound "]
    text = bytearray()
    while len(text) < size // 2:
        text += rng.choice(words)
    return bytes(text[: size // 2]) + rng.randbytes(size - size // 2)


def make_projector(work, name, payload_mib):
    folder = os.path.join(work, name)
    os.makedirs(folder)
    subprocess.run([os.path.join(NATIVE, "runvex-swf"), "build", os.path.join(ROOT, "demo", "demo.swfdesc"),
                    "-o", os.path.join(folder, "demo.swf")], check=True, stdout=subprocess.DEVNULL)
    lines = ['movie = "demo.swf"', "[config]", "OpaqueWindow = 1", "AutoPlay = 1", "ExtractionFolderMode = 1", ""]
    total = payload_mib << 20
    # Two fifths in memory, three fifths on disk, in files of at most 5 MiB.
    parts = [("memory", total * 2 // 5), ("folder", total - total * 2 // 5)]
    n = 0
    for kind, size in parts:
        while size > 0:
            chunk = min(size, 5 << 20)
            n += 1
            fname = "item%02d.dat" % n
            with open(os.path.join(folder, fname), "wb") as f:
                f.write(data(chunk, n))
            lines += ["[[item]]", 'kind = "%s"' % kind, 'file = "%s"' % fname]
            if kind == "folder":
                lines.append('folder = "data"')
            lines.append("")
            size -= chunk
    with open(os.path.join(folder, "project.toml"), "w") as f:
        f.write("\n".join(lines))
    exe = os.path.join(folder, name + ".exe")
    subprocess.run([os.path.join(NATIVE, "runvex-build"), "build", os.path.join(folder, "project.toml"), "-o", exe,
                    "--engine", os.path.join(WIN32, "runvex.exe")], check=True, stdout=subprocess.DEVNULL)
    return exe


def windows_path(path):
    return subprocess.check_output(["winepath", "-w", path], stderr=subprocess.DEVNULL).decode().strip()


def time_to_first_paint(exe, log):
    if os.path.exists(log):
        os.remove(log)
    env = dict(os.environ, RUNVEX_STANDIN_LOG=windows_path(log))
    start = time.monotonic()
    proc = subprocess.Popen(["wine", exe], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    elapsed = None
    while time.monotonic() - start < 120:
        try:
            with open(log) as f:
                if '"event":"draw"' in f.read():
                    elapsed = time.monotonic() - start
                    break
        except FileNotFoundError:
            pass
        time.sleep(0.005)
    proc.kill()
    proc.wait()
    time.sleep(1)  # let the engine's process end before the next start
    return elapsed


def extraction_time(exe, out):
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    start = time.monotonic()
    subprocess.run(["wine", os.path.join(WIN32, "runvex-build.exe"), "extract", windows_path(exe), windows_path(out)],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - start


def main():
    work = tempfile.mkdtemp(prefix="runvex-startup-")
    try:
        results = {}
        for mib in (1, 50):
            exe = make_projector(work, "p%d" % mib, mib)
            paints = [time_to_first_paint(exe, os.path.join(work, "log%d.txt" % mib)) for _ in range(RUNS)]
            extracts = [extraction_time(exe, os.path.join(work, "out%d" % mib)) for _ in range(RUNS)]
            if any(p is None for p in paints):
                print("%d MiB: no first paint within 120 s" % mib)
                return 1
            results[mib] = (statistics.median(paints), statistics.median(extracts))
            print("%2d MiB payload: first paint after %.0f ms (median of %d), extracting the payload alone %.0f ms"
                  " (runvex-build.exe extract under Wine, including its own start)"
                  % (mib, results[mib][0] * 1000, RUNS, results[mib][1] * 1000))
        d_paint = results[50][0] - results[1][0]
        d_extract = results[50][1] - results[1][1]
        print("difference: %.0f ms to first paint, of which extraction accounts for about %.0f ms (%.0f%%)"
              % (d_paint * 1000, d_extract * 1000, 100 * d_extract / d_paint if d_paint > 0 else 0))
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
