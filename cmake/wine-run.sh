#!/usr/bin/env bash
# Runs a Windows program under the project's Wine prefix (CMAKE_CROSSCOMPILING_EMULATOR).
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/env.sh"
p="$1"; shift
case "$p" in *.exe|*.EXE) ;; *) [ -f "$p.exe" ] && p="$p.exe" ;; esac
exec wine "$p" "$@"
