#!/usr/bin/env bash
# The main job: builds the engine and the tools, makes the demo movie and the
# demo projector, lists the projector, and runs it. On the user's display the
# demo plays until its window is closed; without a display it plays on Xvfb,
# a screenshot is written and its path printed.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
bash scripts/setup.sh
source scripts/env.sh
source scripts/build.sh
runvex_build_all >/dev/null

out="$ROOT/build/demo"
mkdir -p "$out"
cp demo/demo.toml "$out/demo.toml"
build/native/bin/runvex-swf build demo/demo.swfdesc -o "$out/demo.swf"
build/native/bin/runvex-build build "$out/demo.toml" -o "$out/demo.exe" --engine build/win32/bin/runvex.exe
build/native/bin/runvex-build list "$out/demo.exe"

# The display and Wine first: every Wine program, regsvr32 included, must
# start on the display the demo plays on.
user_display=${DISPLAY:-}
runvex_start_display
runvex_start_wine
trap runvex_stop_display EXIT
source scripts/register-standin.sh && runvex_register_standin
if [ -n "$user_display" ]; then
  echo "Running the demo on $DISPLAY; close its window to end."
  wine "$out/demo.exe"
  exit 0
fi
wine "$out/demo.exe" </dev/null >/dev/null 2>&1 &
pid=$!
shot="$out/demo-screenshot.png"
shown=no
for _ in $(seq 300); do
  if xwininfo -display "$DISPLAY" -root -tree 2>/dev/null | grep -q '"Runvex demo"'; then shown=yes; break; fi
  sleep 0.2
done
if [ "$shown" != yes ]; then
  kill "$pid" 2>/dev/null || true
  echo "The demo's window did not appear within 60 seconds." >&2
  exit 1
fi
sleep 2  # a few frames of the animation
import -display "$DISPLAY" -window root "$shot"
kill "$pid" 2>/dev/null || true
echo "Screenshot of the demo playing: $shot"
