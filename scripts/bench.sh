#!/usr/bin/env bash
# Builds the optimised benchmark tree and runs the benchmarks.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
bash scripts/setup.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNVEX_BENCH=ON >/dev/null
cmake --build build/bench --target bench_payload bench_header_scan extract_peak_memory bench_file_store bench_dispatcher bench_paint bench_frame
build/bench/bin/bench_payload "$@"
# The first-entry header search over hostile data against one read pass.
build/bench/bin/bench_header_scan
# The virtual file store at 2,000,000 entries; prints its figures at the end.
build/bench/bin/bench_file_store
# Dispatching one FSCommand of a mix.
build/bench/bin/bench_dispatcher
# The exact-alpha pass against memcpy and the opaque rectangles against one
# read pass, over screen-sized buffers.
build/bench/bin/bench_paint
# The window's shape cut from a 1920x1080 frame picture by its key colour
# against one read pass, and composing the frame against a copy of it.
build/bench/bin/bench_frame
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for mib in 16 256; do
  build/bench/bin/extract_peak_memory make "$tmp/p.exe" "$mib"
  mkdir -p "$tmp/out"
  printf '%s MiB item to a file: ' "$mib"
  build/bench/bin/extract_peak_memory extract "$tmp/p.exe" "$tmp/out"
  rm -rf "$tmp/out" "$tmp/p.exe"
done

# Time to the first visible paint under Wine, 1 MiB and 50 MiB of payload,
# against a minimal Win32 program, and the share of extraction.
source scripts/env.sh
source scripts/build.sh
runvex_build_all >/dev/null
runvex_start_display
runvex_start_wine
trap 'runvex_stop_display; rm -rf "$tmp"' EXIT
source scripts/register-standin.sh && runvex_register_standin
python3 bench/startup_time.py

# One entry-point scan of 3.3 MB under Wine (import interception).
(cd build/win32/bin && wine bench_intercept_win.exe)

# Processor time of painting an animated 800x600 movie in each window mode,
# against the opaque window. It runs on a display of its own with a
# compositor and leaves the prefix's wineserver stopped: keep it last.
python3 bench/paint_cpu.py
