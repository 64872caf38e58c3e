#!/bin/sh
# Builds the SWF fixtures and the demo movie with runvex-swf and reads them
# with an independent parser (swf_parse.mjs). Each fixture's listing must
# match its .expected file; the demo must parse without faults.
#   swf_independent_check.sh RUNVEX_SWF SOURCE_DIR WORK_DIR
# Exits with 77 (skipped) when node is not installed.
set -u
tool=$1 src=$2 work=$3
if ! command -v node >/dev/null 2>&1; then
  echo "node is not installed: skipped"
  exit 77
fi
modules="$src/.cache/npm/node_modules"
if [ ! -d "$modules/swf-parser" ] || [ ! -d "$modules/avm1-parser" ]; then
  echo "swf-parser and avm1-parser are not installed in $modules: run scripts/setup.sh"
  exit 1
fi
mkdir -p "$work"
status=0
for desc in "$src"/tests/fixtures/swf/*.swfdesc; do
  name=$(basename "$desc" .swfdesc)
  "$tool" build "$desc" -o "$work/$name.swf" || { echo "FAIL $name: build"; status=1; continue; }
  if ! node "$src/tests/tools/swf_parse.mjs" "$modules" "$work/$name.swf" >"$work/$name.listing"; then
    echo "FAIL $name: the independent parser found faults"
    cat "$work/$name.listing"
    status=1
  elif ! diff -u "$src/tests/fixtures/swf/$name.expected" "$work/$name.listing"; then
    echo "FAIL $name: listing differs from $name.expected"
    status=1
  else
    echo "ok $name"
  fi
done
if [ -f "$src/demo/demo.swfdesc" ]; then
  if "$tool" build "$src/demo/demo.swfdesc" -o "$work/demo.swf" &&
    node "$src/tests/tools/swf_parse.mjs" "$modules" "$work/demo.swf" >"$work/demo.listing"; then
    echo "ok demo"
  else
    echo "FAIL demo"
    cat "$work/demo.listing" 2>/dev/null
    status=1
  fi
fi
exit $status
