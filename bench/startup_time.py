#!/usr/bin/env python3
"""Time from process start until a projector's movie is on the screen under
Wine, for a projector with a 1 MiB payload and one with a 50 MiB payload (the
movie plus in-memory and disk items), against the least Windows program that
puts a window of one colour on the screen (bench/win32/minimal_window.cpp),
started the same way in the same run; and how long extracting each payload
takes on its own under Wine (runvex-build.exe extract, including its start).

bench/win32/first_pixel.exe starts each program with CreateProcess and reads
the pixel at the centre of the screen until it has the colour the movie draws
there (the minimal program paints the same colour), then closes the program.
The programs run in turn, three times (--runs) after one run each that is
not counted; the figures are medians with their ranges. Reported: the 1 MiB
projector's time as a ratio to the minimal program's, and whether the 50 MiB
projector stays within the 1 MiB time plus 1.1 times the difference in
extraction time.

Not a test: run it through scripts/bench.sh or directly after
`bash scripts/test.sh` has built both trees, on a display without other
windows over its centre (scripts/bench.sh starts a private Xvfb).
"""
import argparse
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
# The colour the movie draws over its whole frame and the minimal program
# paints; nothing else on the screen has it.
MARK = "e0301c"
MOVIE = """swf version=8 width=400 height=300 rate=12
background #cce6ff
shape 1
  fill #%s
  rect 0 0 400 300
end
place 1 depth=1
showframe
""" % MARK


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
    with open(os.path.join(folder, "mark.swfdesc"), "w") as f:
        f.write(MOVIE)
    subprocess.run([os.path.join(NATIVE, "runvex-swf"), "build", os.path.join(folder, "mark.swfdesc"),
                    "-o", os.path.join(folder, "mark.swf")], check=True, stdout=subprocess.DEVNULL)
    # Centred, like the minimal program's window, so that the screen's centre
    # shows the movie.
    lines = ['movie = "mark.swf"', "[config]", "OpaqueWindow = 1", "AutoPlay = 1", "ExtractionFolderMode = 1",
             "HorizontalPosition = 2", "VerticalPosition = 2", ""]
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


def first_visible_paint(program):
    """Seconds from CreateProcess until the mark colour is at the screen's
    centre, measured inside Wine by first_pixel.exe; None when it never shows."""
    out = subprocess.run(["wine", os.path.join(WIN32, "first_pixel.exe"), MARK, "120000"] + program,
                         stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if out.returncode != 0:
        sys.stderr.write(out.stderr)
        return None
    return float(out.stdout.split()[-1]) / 1000


def extraction_time(exe, out):
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    start = time.monotonic()
    subprocess.run(["wine", os.path.join(WIN32, "runvex-build.exe"), "extract", windows_path(exe), windows_path(out)],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - start


def ms(values):
    """Median and range in milliseconds."""
    return "%.0f ms (%.0f-%.0f)" % (statistics.median(values) * 1000, min(values) * 1000, max(values) * 1000)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=RUNS, help="counted runs of every program (default %d)" % RUNS)
    runs = parser.parse_args().runs
    for helper in ("first_pixel.exe", "minimal_window.exe", "runvex.exe", "runvex-build.exe"):
        if not os.path.exists(os.path.join(WIN32, helper)):
            print("startup_time: build/win32/bin/%s is missing; build the mingw tree first" % helper)
            return 1
    work = tempfile.mkdtemp(prefix="runvex-startup-")
    try:
        exes = {mib: make_projector(work, "p%d" % mib, mib) for mib in (1, 50)}
        programs = {"minimal": [windows_path(os.path.join(WIN32, "minimal_window.exe")), MARK, "400", "300"]}
        for mib, exe in exes.items():
            programs[mib] = [windows_path(exe)]
        paints = {key: [] for key in programs}
        extracts = {mib: [] for mib in exes}
        # One uncounted round fills the file cache and Wine's own caches.
        for round_no in range(runs + 1):
            for key, program in programs.items():
                t = first_visible_paint(program)
                if t is None:
                    print("%s: no first visible paint within 120 s" % key)
                    return 1
                if round_no:
                    paints[key].append(t)
            for mib, exe in exes.items():
                t = extraction_time(exe, os.path.join(work, "out%d" % mib))
                if round_no:
                    extracts[mib].append(t)
        print("first visible paint (CreateProcess to the movie's colour on screen), medians of %d runs, ranges:" % runs)
        print("  minimal Win32 program  %s" % ms(paints["minimal"]))
        for mib in exes:
            print("  %2d MiB projector       %s; extracting its payload alone %s (runvex-build.exe extract under"
                  " Wine, including its own start)" % (mib, ms(paints[mib]), ms(extracts[mib])))
        ratios = [p / m for p, m in zip(paints[1], paints["minimal"])]
        print("1 MiB projector / minimal program: %.2f (rounds %.2f-%.2f)"
              % (statistics.median(paints[1]) / statistics.median(paints["minimal"]), min(ratios), max(ratios)))
        p1, p50 = statistics.median(paints[1]), statistics.median(paints[50])
        e1, e50 = statistics.median(extracts[1]), statistics.median(extracts[50])
        bound = p1 + 1.1 * (e50 - e1)
        print("50 MiB projector %.0f ms against 1 MiB time + 1.1 x extraction difference = %.0f + 1.1 x %.0f = %.0f ms:"
              " %s (50 MiB / bound %.2f)" % (p50 * 1000, p1 * 1000, (e50 - e1) * 1000, bound * 1000,
                                             "within" if p50 <= bound else "over", p50 / bound if bound > 0 else 0))
        # The same check round by round, for the spread.
        per_round = [(p - q) / (1.1 * (e - f)) for p, q, e, f in zip(paints[50], paints[1], extracts[50], extracts[1])
                     if e > f]
        if per_round:
            print("  rounds: (50 MiB - 1 MiB paint) / (1.1 x extraction difference) %s"
                  % ", ".join("%.2f" % r for r in per_round))
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
