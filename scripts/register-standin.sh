#!/usr/bin/env bash
# Registers the stand-in Flash control (Flash.ocx of the mingw tree) in the
# project's Wine prefix, in the 32-bit registry view that 32-bit programs
# read. Sourced: defines runvex_register_standin [PATH]; run: registers.
# Does nothing, quietly, while the control is not built or the prefix does
# not exist yet.

runvex_register_standin() {
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  # shellcheck source=env.sh
  [ -n "${WINEPREFIX:-}" ] || source "$root/scripts/env.sh"
  local ocx="${1:-$root/build/win32/bin/Flash.ocx}"
  [ -f "$ocx" ] || return 0
  [ -f "$WINEPREFIX/system.reg" ] || return 0
  local path
  path=$(winepath -w "$ocx" 2>/dev/null </dev/null) || path=""
  [ -n "$path" ] || { echo "[register] cannot map $ocx into the Wine prefix" >&2; return 1; }
  if ! wine regsvr32 /s "$path" </dev/null >/dev/null 2>&1; then
    echo "[register] regsvr32 failed for $path" >&2
    return 1
  fi
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -uo pipefail
  runvex_register_standin "$@"
fi
