#!/usr/bin/env python3
"""Processor time a projector spends painting an animated 800x600 movie at
30 frames per second, in each of the main window's painting modes, against the
opaque window measured in the same run:

  opaque         OpaqueWindow = 1
  layered        LayeredTransparency = 1 with a version 8 control,
                 LayeredAlphaMode 0 (the change-keyed alpha)
  layered-exact  the same with LayeredAlphaMode 2 (the exact alpha: every
                 frame drawn twice, over black and over white)
  region         the all-zero record: the window cut to the movie's pixels

and, as opaque-part and layered-part, the first two again with a movie of
which only a small part moves: the control asks for that part alone, and
the layered window draws and hands over just that.

Every projector runs under Wine on a private Xvfb with xcompmgr (per-pixel
alpha is blended only with a compositor), one after the other, for SECONDS
from the moment its window is mapped; the figure is the user + system time of
the engine's process over that span (/proc/PID/stat of the Wine process
running the projector). The modes run in turn, ROUNDS times, so that the load
of the machine falls on all of them alike; each round's ratios are to that
round's opaque run. Also printed: the frames the control drew per second in
the span (from the stand-in's event log: one "draw" per frame, two with the
exact alpha), so that a mode that keeps up with fewer frames shows as such,
and the time the wineserver, the X server and the compositor spent meanwhile,
alone and added to the engine's.

Beside them runs a reference: bench/win32/layered_floor.exe, the least a
Windows program does to show a changing per-pixel-alpha picture of 800x600
at 30 frames per second, handing one of two finished pictures to its layered
window with UpdateLayeredWindow and drawing nothing. Its processor time is
what handing over whole pictures costs by itself on this system, in the program's own
process (under Wine: a new section per call, the blend into the window's
surface, and, with Wine's default ShapeLayeredWindows, a window shape made
from the picture's alpha), so the layered modes are also given as the time
above that reference, as a ratio to the opaque run.

Not a test: run it through scripts/bench.sh or directly after
`bash scripts/test.sh` has built both trees. It starts its own display and
restarts the prefix's wineserver on it, and stops both at the end.
"""
import argparse
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NATIVE = os.path.join(ROOT, "build", "native", "bin")
WIN32 = os.path.join(ROOT, "build", "win32", "bin")
TICK = os.sysconf("SC_CLK_TCK")
QUIET = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

# The reference program and its caption (see above).
HANDOVER = ("handover", "paint bench hand-over alone")

# name, [config] lines besides the common ones, frames drawn per painted frame
MODES = [
    ("opaque", ["OpaqueWindow = 1"], 1),
    ("layered", ["LayeredTransparency = 1", "LayeredAlphaMode = 0"], 1),
    ("layered-exact", ["LayeredTransparency = 1", "LayeredAlphaMode = 2"], 2),
    ("region", [], 1),
]

# The opaque and the change-keyed layered window again, with a movie of which
# only a small part moves: the same eight shapes standing still and a disc
# of 40 pixels circling in a corner. What drawing and handing over only the
# part the control asks for saves.
PART_MODES = [
    ("opaque-part", ["OpaqueWindow = 1"], 1),
    ("layered-part", ["LayeredTransparency = 1", "LayeredAlphaMode = 0"], 1),
]


def movie_description(moving=True):
    """800x600 at 30 fps: eight shapes (one half transparent, most outlined)
    moving on closed paths, some turning; a two-second loop. Not `moving`:
    the shapes stay where the loop starts and a disc circles in a corner."""
    lines = ["swf version=8 width=800 height=600 rate=30", "background #203040"]
    shapes = [
        ("fill #e04040", "line 2 #000000", "circle 0 0 60"),
        ("fill #40c040", "", "rect -50 -50 100 100"),
        ("fill #4060f0", "line 3 #ffffff", "polygon -70 40 0 -70 70 40"),
        ("fill #f0d030", "line 1 #806000", "circle 0 0 35"),
        ("fill #c040c0", "", "rect -90 -20 180 40"),
        ("fill #30d0d0", "line 2 #004040", "circle 0 0 80"),
        ("fill #ff800080", "", "rect -120 -60 240 120"),
        ("fill #ffffff", "line 2 #000000", "polygon -30 -30 30 -30 40 30 -40 30"),
    ]
    for i, (fill, line, body) in enumerate(shapes, start=1):
        lines.append("shape %d%s" % (i, " DefineShape3" if len(fill.split()[1]) == 9 else ""))
        lines += ["  " + fill] + (["  " + line] if line else []) + ["  " + body, "end"]
    if not moving:
        lines += ["shape 9", "  fill #ff8000", "  circle 0 0 20", "end"]
    frames = 60
    for f in range(frames):
        t = 2 * math.pi * f / frames
        if not moving:
            x, y = 120 + 40 * math.cos(t), 120 + 40 * math.sin(t)
            lines.append(("place 9 depth=9" if f == 0 else "move depth=9") + " x=%.1f y=%.1f" % (x, y))
        for i in range(1, len(shapes) + 1):
            if not moving and f > 0:
                break
            k = 1 + i % 3
            x = 400 + (150 + 25 * i) * math.cos(k * t + i)
            y = 300 + (90 + 20 * i) * math.sin((4 - k) * t + 2 * i)
            turn = " rotate=%d" % ((f * 6 * (i % 4)) % 360) if i % 2 else ""
            if f == 0:
                lines.append("place %d depth=%d x=%.1f y=%.1f%s" % (i, i, x, y, turn))
            else:
                lines.append("move depth=%d x=%.1f y=%.1f%s" % (i, x, y, turn))
        lines.append("showframe")
    return "\n".join(lines) + "\n"


def project_environment():
    """The prefix and Wine settings of scripts/env.sh, when not sourced already."""
    if os.environ.get("WINEPREFIX"):
        return
    out = subprocess.check_output(["bash", "-c", 'source "$1/scripts/env.sh" && env -0', "-", ROOT])
    for item in out.split(b"\0"):
        key, sep, value = item.decode(errors="replace").partition("=")
        if sep and key.startswith(("WINE", "ALSA_", "RUNVEX_")):
            os.environ[key] = value


def make_projectors(work):
    for movie, moving in (("anim", True), ("part", False)):
        with open(os.path.join(work, movie + ".swfdesc"), "w") as f:
            f.write(movie_description(moving))
        subprocess.run([os.path.join(NATIVE, "runvex-swf"), "build", os.path.join(work, movie + ".swfdesc"),
                        "-o", os.path.join(work, movie + ".swf")], check=True, stdout=subprocess.DEVNULL)
    exes = {}
    for name, config, movie in [(n, c, "anim.swf") for n, c, _ in MODES] + [(n, c, "part.swf") for n, c, _ in PART_MODES]:
        caption = "paint bench " + name
        lines = ['movie = "%s"' % movie, "[config]", 'WindowCaption = "%s"' % caption, "AutoPlay = 1", "LoopMovie = 1",
                 "NoSystemFrame = 1", "HorizontalPosition = 2", "VerticalPosition = 2"] + config
        project = os.path.join(work, name + ".toml")
        with open(project, "w") as f:
            f.write("\n".join(lines) + "\n")
        exe = os.path.join(work, "pc-" + name + ".exe")
        subprocess.run([os.path.join(NATIVE, "runvex-build"), "build", project, "-o", exe,
                        "--engine", os.path.join(WIN32, "runvex.exe")], check=True, stdout=subprocess.DEVNULL)
        exes[name] = (exe, caption)
    return exes


def handover_command(caption):
    """The reference: an 800x600 layered window handed a picture 30 times a second."""
    return [os.path.join(WIN32, "layered_floor.exe"), caption, "800", "600", "30"]


def cpu_seconds(pid):
    """User + system time of a process (all its threads), or None once it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return None
    return (int(fields[11]) + int(fields[12])) / TICK


def find_wineserver(prefix):
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/comm" % entry) as f:
                if not f.read().startswith("wineserver"):
                    continue
            with open("/proc/%s/environ" % entry, "rb") as f:
                env = f.read().split(b"\0")
        except OSError:
            continue
        if ("WINEPREFIX=" + prefix).encode() in env:
            return int(entry)
    return None


class Display:
    """A private Xvfb with xcompmgr, and the prefix's wineserver on it."""

    def __init__(self):
        self.xvfb = self.compositor = self.wineserver = None
        self.name = None

    def start(self):
        for n in range(140, 200):
            if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
                break
        else:
            raise RuntimeError("no free display number")
        self.name = ":%d" % n
        self.xvfb = subprocess.Popen(["Xvfb", self.name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"], **QUIET)
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X%d" % n):
                break
            time.sleep(0.1)
        else:
            raise RuntimeError("Xvfb %s did not start" % self.name)
        os.environ["DISPLAY"] = self.name
        self.compositor = subprocess.Popen(["xcompmgr"], **QUIET)
        # Wine's desktop process keeps the display it started with.
        subprocess.run(["wineserver", "-k"], **QUIET)
        subprocess.run(["wineserver", "-p"], **QUIET)
        subprocess.run(["wine", "wineboot"], **QUIET)
        subprocess.run(["bash", os.path.join(ROOT, "scripts", "register-standin.sh")], **QUIET)
        self.wineserver = find_wineserver(os.environ["WINEPREFIX"])

    def close(self):
        if self.name:
            subprocess.run(["wineserver", "-k"], **QUIET)
        for proc in (self.compositor, self.xvfb):
            if proc:
                proc.kill()
                proc.wait()

    def mapped(self, caption):
        out = subprocess.run(["xwininfo", "-name", caption], capture_output=True, text=True).stdout
        return "IsViewable" in out


def windows_path(path):
    return subprocess.check_output(["winepath", "-w", path], stderr=subprocess.DEVNULL).decode().strip()


def draws_in(log, start, end):
    if not os.path.exists(log):
        return 0
    with open(log, "rb") as f:
        f.seek(start)
        return f.read(end - start).count(b'"event":"draw"')


def run_one(display, command, caption, seconds, log, shot=None):
    """Runs `command` (a program and its arguments) under Wine for `seconds`
    after its window is mapped: its processor time, the frames the stand-in
    control drew per second (0 without its log) and what the wineserver, the X
    server and the compositor spent meanwhile."""
    exe = command[0]
    if os.path.exists(log):
        os.remove(log)
    env = dict(os.environ, RUNVEX_STANDIN_FLASH_VERSION="8,0,0,0", RUNVEX_STANDIN_LOG=windows_path(log))
    # The wine loader execs its way to the program: this process id is the
    # program's.
    proc = subprocess.Popen(["wine"] + command, env=env, **QUIET)
    try:
        deadline = time.monotonic() + 60
        while not display.mapped(caption):
            if proc.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("%s: no window (exit code %s)" % (os.path.basename(exe), proc.poll()))
            time.sleep(0.05)
        with open("/proc/%d/cmdline" % proc.pid, "rb") as f:
            if os.path.basename(exe).encode() not in f.read():
                raise RuntimeError("process %d is not %s" % (proc.pid, os.path.basename(exe)))
        others = {"wineserver": display.wineserver, "Xvfb": display.xvfb.pid, "xcompmgr": display.compositor.pid}
        before = {k: cpu_seconds(p) if p else None for k, p in others.items()}
        cpu0 = cpu_seconds(proc.pid)
        log0 = os.path.getsize(log) if os.path.exists(log) else 0
        t0 = time.monotonic()
        time.sleep(seconds)
        cpu1 = cpu_seconds(proc.pid)
        t1 = time.monotonic()
        log1 = os.path.getsize(log) if os.path.exists(log) else 0
        after = {k: cpu_seconds(p) if p else None for k, p in others.items()}
        if cpu0 is None or cpu1 is None or proc.poll() is not None:
            raise RuntimeError("%s ended during the measurement" % os.path.basename(exe))
        extra = {k: after[k] - before[k] for k in others if before[k] is not None and after[k] is not None}
        if shot:
            subprocess.run(["import", "-display", display.name, "-window", "root", shot], **QUIET)
        return cpu1 - cpu0, draws_in(log, log0, log1) / (t1 - t0), extra
    finally:
        # WM_CLOSE, so that the run cleans up after itself; killed if that fails.
        subprocess.run(["wine", "taskkill", "/im", os.path.basename(exe)], **QUIET)
        try:
            proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def span(values, fmt):
    return (fmt % min(values)) + ("" if len(values) == 1 else "-" + (fmt % max(values)))


def print_runs(results, modes, base_name):
    """A line per mode: processor time and frames drawn per second, and the
    ratio to the same round's run of `base_name`."""
    base = [cpu for cpu, _, _ in results[base_name]]
    for name, _, _ in modes:
        cpus = [cpu for cpu, _, _ in results[name]]
        ratios = [c / b for c, b in zip(cpus, base) if b > 0]
        fps = [f for _, f, _ in results[name]]
        line = "  %-14s %s s (median %.2f), %s frames/s" % (name, span(cpus, "%.2f"), statistics.median(cpus), span(fps, "%.1f"))
        if name != base_name and ratios:
            line += ", ratio to opaque %s (median %.2f)" % (span(ratios, "%.2f"), statistics.median(ratios))
        print(line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seconds", type=float, default=10.0, help="span measured per run (default 10)")
    parser.add_argument("--rounds", type=int, default=3, help="runs of every mode (default 3)")
    parser.add_argument("--screenshots", metavar="DIR",
                        help="after each measured span, write the screen to DIR/MODE-ROUND.png (for a look)")
    args = parser.parse_args()
    for tool in ("Xvfb", "xcompmgr", "xwininfo", "wine"):
        if not shutil.which(tool):
            print("paint_cpu: %s is missing (bash scripts/setup.sh installs it)" % tool)
            return 1
    if not os.path.exists(handover_command("")[0]):
        print("paint_cpu: %s is missing (build the win32 tree first)" % handover_command("")[0])
        return 1
    project_environment()
    if args.screenshots:
        os.makedirs(args.screenshots, exist_ok=True)
        args.screenshots = os.path.abspath(args.screenshots)
    work = tempfile.mkdtemp(prefix="runvex-paintcpu-")
    display = None
    try:
        exes = make_projectors(work)
        display = Display()
        display.start()
        results = {name: [] for name, _, _ in MODES + PART_MODES}
        handover = []
        for r in range(args.rounds):
            for name, _, per_frame in MODES + PART_MODES:
                exe, caption = exes[name]
                shot = os.path.join(args.screenshots, "%s-%d.png" % (name, r + 1)) if args.screenshots else None
                cpu, draws, extra = run_one(display, [exe], caption, args.seconds, os.path.join(work, name + ".log"), shot)
                results[name].append((cpu, draws / per_frame, extra))
                print("round %d %-14s %6.2f s processor time in %.0f s, %4.1f frames/s drawn; meanwhile %s"
                      % (r + 1, name, cpu, args.seconds, draws / per_frame,
                         ", ".join("%s %.2f s" % kv for kv in extra.items())), flush=True)
            name, caption = HANDOVER
            cpu, _, extra = run_one(display, handover_command(caption), caption, args.seconds,
                                    os.path.join(work, name + ".log"))
            handover.append((cpu, extra))
            print("round %d %-14s %6.2f s processor time in %.0f s (the reference); meanwhile %s"
                  % (r + 1, name, cpu, args.seconds, ", ".join("%s %.2f s" % kv for kv in extra.items())), flush=True)
        base = [cpu for cpu, _, _ in results["opaque"]]
        print("\nengine process, %d rounds of %.0f s each (ratios to the same round's opaque run):" % (args.rounds, args.seconds))
        print_runs(results, MODES, "opaque")
        # The same with what the wineserver, the X server and the compositor
        # spent meanwhile: the whole cost of the window's painting.
        totals = {name: [cpu + sum(extra.values()) for cpu, _, extra in results[name]] for name, _, _ in MODES}
        print("with the wineserver, Xvfb and xcompmgr added:")
        for name, _, _ in MODES:
            ratios = [t / b for t, b in zip(totals[name], totals["opaque"]) if b > 0]
            line = "  %-14s %s s (median %.2f)" % (name, span(totals[name], "%.2f"), statistics.median(totals[name]))
            if name != "opaque" and ratios:
                line += ", ratio to opaque %s (median %.2f)" % (span(ratios, "%.2f"), statistics.median(ratios))
            print(line)
        # The reference, and the layered modes above it.
        hand = [cpu for cpu, _ in handover]
        ratios = [h / b for h, b in zip(hand, base) if b > 0]
        print("the hand-over alone (%s, no drawing):" % os.path.basename(handover_command("")[0]))
        print("  %-14s %s s (median %.2f), ratio to opaque %s (median %.2f)"
              % (HANDOVER[0], span(hand, "%.2f"), statistics.median(hand), span(ratios, "%.2f"), statistics.median(ratios)))
        print("layered modes above the hand-over alone, as a ratio to opaque:")
        for name in ("layered", "layered-exact"):
            above = [(c - h) / b for (c, _, _), h, b in zip(results[name], hand, base) if b > 0]
            print("  %-14s %s (median %.2f)" % (name, span(above, "%.2f"), statistics.median(above)))
        # Only a small part moving.
        print("a movie of which one small part moves (ratio to the same round's opaque run of it):")
        print_runs(results, PART_MODES, "opaque-part")
        layered = [c / b for (c, _, _), b in zip(results["layered"], base) if b > 0]
        if layered:
            print("layered (change-keyed) within 2x opaque: %s (median ratio %.2f)"
                  % ("yes" if statistics.median(layered) <= 2 else "no", statistics.median(layered)))
        return 0
    finally:
        if display:
            display.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
