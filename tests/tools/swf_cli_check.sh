#!/bin/sh
# runvex-swf from the command line: a good build writes the movie and dump
# lists it; a description with an error names the file and line, exits 1,
# and leaves an existing output file untouched with no temporary file behind.
#   swf_cli_check.sh RUNVEX_SWF WORK_DIR
set -u
tool=$1 work=$2
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

printf 'swf version=7 width=50 height=40\ndoaction\n  push "FSCommand:quit", ""\n  getURL2\nend\nshowframe\n' >"$work/good.txt"
"$tool" build "$work/good.txt" -o "$work/out.swf" || fail "good build"
"$tool" dump "$work/out.swf" >"$work/dump.txt" || fail "dump of a good movie"
grep -q '^version 7$' "$work/dump.txt" || fail "dump has no version line"
grep -q 'Push "FSCommand:quit", ""' "$work/dump.txt" || fail "dump has no action listing"
cp "$work/out.swf" "$work/before.swf"

printf 'swf\nshowframe\nplace 9 depth=1\n' >"$work/bad.txt"
"$tool" build "$work/bad.txt" -o "$work/out.swf" 2>"$work/err.txt" && fail "bad build succeeded"
grep -q 'bad.txt:3: character 9 is not defined' "$work/err.txt" || fail "error text: $(cat "$work/err.txt")"
cmp -s "$work/out.swf" "$work/before.swf" || fail "a failed build changed the output file"
"$tool" build "$work/bad.txt" -o "$work/new.swf" 2>/dev/null && fail "bad build succeeded"
[ ! -e "$work/new.swf" ] || fail "a failed build created the output file"
ls "$work" | grep -q tmp && fail "temporary file left behind: $(ls "$work")"

printf 'swf\nshowframe\ntag 12 length=50 00\nnoend\n' >"$work/broken.txt"
"$tool" build "$work/broken.txt" -o "$work/broken.swf" || fail "build of a malformed movie"
"$tool" dump "$work/broken.swf" >"$work/broken.dump" && fail "dump of a malformed movie exits 0"
grep -q '^problem: tag 12' "$work/broken.dump" || fail "dump names no problem"
echo "ok"
