#!/usr/bin/env bash
# Runs one libFuzzer target for a while: scripts/fuzz.sh TARGET [SECONDS]
# New inputs go to a scratch corpus under build/; crashes to fuzz/artifacts/.
# The stored corpus in fuzz/corpus/TARGET seeds the run and stays small.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS]}
seconds=${2:-600}
source scripts/env.sh
source scripts/build.sh
runvex_build_native >/dev/null
work="build/fuzz-corpus/$target"
mkdir -p "$work" fuzz/artifacts
exec "build/native/bin/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix=fuzz/artifacts/ -print_final_stats=1 "$work" "fuzz/corpus/$target"
