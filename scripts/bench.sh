#!/usr/bin/env bash
# Builds the optimised benchmark tree and runs the benchmarks.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
bash scripts/setup.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNVEX_BENCH=ON >/dev/null
cmake --build build/bench
build/bench/bin/bench_payload "$@"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for mib in 16 256; do
  build/bench/bin/extract_peak_memory make "$tmp/p.exe" "$mib"
  mkdir -p "$tmp/out"
  printf '%s MiB item to a file: ' "$mib"
  build/bench/bin/extract_peak_memory extract "$tmp/p.exe" "$tmp/out"
  rm -rf "$tmp/out" "$tmp/p.exe"
done
