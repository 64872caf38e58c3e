#!/usr/bin/env bash
# Runs end-to-end tests in a Wine prefix made for this run and removed after
# it: a machine where no Flash control was ever registered, as many users'
# machines are. scripts/fresh-prefix-e2e.sh [GTEST_FILTER] (run from any
# folder; the display is the caller's, or a private Xvfb).
set -uo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
filter=${1:-CarriedControl.*}
prefix=$(mktemp -d "${TMPDIR:-/tmp}/runvex-fresh.XXXXXX") || exit 1
export RUNVEX_WINEPREFIX="$prefix"
# shellcheck source=env.sh
source "$ROOT/scripts/env.sh"
runvex_start_display
cleanup() {
  wineserver -k </dev/null >/dev/null 2>&1 || true
  runvex_stop_display
  rm -rf "$prefix"
}
trap cleanup EXIT
if ! wine wineboot -i </dev/null >/dev/null 2>&1; then
  echo "[fresh-prefix] wineboot could not make a prefix in $prefix" >&2
  exit 1
fi
cd "$ROOT/build/win32/bin" || exit 1
RUNVEX_E2E_FRESH_PREFIX=1 wine e2e_tests.exe --gtest_filter="$filter" </dev/null
