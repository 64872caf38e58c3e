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
passed=0; failed=0; skipped=0
summary=()
for tree in native win32; do
  log="build/$tree/ctest.log"
  ctest --test-dir "build/$tree" --output-on-failure --timeout 600 -j2 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" = 0 ] || status=1
  # ctest writes one result line per test ("  3/41 Test  #3: name ....   Passed
  # 0.12 sec"): "Passed", "***Skipped" (the test returned its skip code),
  # "***Not Run (Disabled)", or a failure ("***Failed", "***Timeout",
  # "***Exception: ...", "***Not Run"). Its closing "out of N" counts every
  # test but the disabled ones, and counts skipped ones as passed; whatever
  # of N neither passed nor was skipped failed, including tests without a
  # result line (ctest stopped early).
  results=$(grep -E '^ *[0-9]+/[0-9]+ +Test +#[0-9]+: ' "$log" || true)
  p=$(grep -cE ' Passed +[0-9.]+ sec' <<<"$results" || true)
  sk=$(grep -cE '\*\*\*Skipped ' <<<"$results" || true)
  off=$(grep -cE '\*\*\*Not Run \(Disabled\)' <<<"$results" || true)
  t=$(grep -oE 'tests failed out of [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+$' || true)
  if [ -z "$t" ]; then
    status=1
    summary+=("$tree: ctest gave no result")
    failed=$((failed + 1))
    continue
  fi
  f=$((t - p - sk))
  s=$((sk + off))
  [ "$f" = 0 ] || status=1
  summary+=("$tree: $p passed, $f failed, $s skipped")
  passed=$((passed + p)); failed=$((failed + f)); skipped=$((skipped + s))
done
printf '\n'
printf '%s\n' "${summary[@]}"
echo "$passed passed, $failed failed, $skipped skipped"
exit $status
