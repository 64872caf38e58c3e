#!/usr/bin/env bash
# Builds both trees and runs every test tier: the native tree (unit tests under
# AddressSanitizer and UBSan, fuzz corpora) and the mingw tree (win32 and e2e
# tests under Wine, on Xvfb when no display is set).
set -uo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
bash scripts/setup.sh || exit 1
source scripts/env.sh
source scripts/build.sh
runvex_build_all || exit 1
# The display and Wine first: every Wine program, regsvr32 included, must
# start on the display the tests use.
runvex_start_display
runvex_start_wine
trap runvex_stop_display EXIT
source scripts/register-standin.sh && runvex_register_standin || exit 1

status=0
summary=()
for tree in native win32; do
  log="build/$tree/ctest.log"
  ctest --test-dir "build/$tree" --output-on-failure --timeout 600 -j2 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" = 0 ] || status=1
  summary+=("$tree: $(grep -E 'tests passed|tests failed' "$log" | tail -1)")
done
printf '\n'
printf '%s\n' "${summary[@]}"
passed=0; failed=0
for tree in native win32; do
  line=$(grep -E '[0-9]+ tests failed out of [0-9]+' "build/$tree/ctest.log" | tail -1)
  f=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
  t=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
  [ -n "$t" ] || { status=1; continue; }
  passed=$((passed + t - f)); failed=$((failed + f))
done
echo "$passed passed, $failed failed"
exit $status
