#!/usr/bin/env bash
# Prepares this machine for building and testing Runvex: Debian packages, the
# mingw build of libjpeg-turbo, a private Wine prefix. Idempotent: a second run
# with everything present only checks and returns.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CACHE="$ROOT/.cache"
mkdir -p "$CACHE"
log() { printf '[setup] %s\n' "$*"; }

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

PKGS_NATIVE=(cmake ninja-build make nasm dpkg-dev python3 git
  clang-14 libclang-rt-14-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libjpeg62-turbo-dev libtomlplusplus-dev libcli11-dev nlohmann-json3-dev
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-tools
  mingw-w64-i686-dev libz-mingw-w64-dev
  wine wine64
  xvfb xauth x11-utils x11-apps imagemagick xcompmgr
  osslsigncode icoutils openssl)
PKGS_I386=(wine32:i386 libwine:i386 libxrender1:i386 libxrandr2:i386 libxcomposite1:i386
  libxi6:i386 libxcursor1:i386 libxinerama1:i386 libxfixes3:i386 libxxf86vm1:i386)

missing=()
for p in "${PKGS_NATIVE[@]}" "${PKGS_I386[@]}"; do
  st=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$st" = installed ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  log "installing: ${missing[*]}"
  dpkg --print-foreign-architectures | grep -qx i386 || $SUDO dpkg --add-architecture i386
  aptlog="$CACHE/apt.log"
  { $SUDO apt-get -o DPkg::Lock::Timeout=300 update -qq &&
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get -y -qq -o DPkg::Lock::Timeout=300 \
      --no-install-recommends install "${missing[@]}"; } >"$aptlog" 2>&1 || { tail -40 "$aptlog"; exit 1; }
fi

# The source-package entries (deb822 stanzas, "Types: deb-src") for the
# machine's own package sources: every enabled "deb" entry of
# /etc/apt/sources.list, sources.list.d/*.list and sources.list.d/*.sources
# for the release this machine runs (a suite that is its codename or starts
# with it and a dash or slash) comes back with the same URIs, suites, components and
# keyring. Other repositories rarely carry source packages and are left out.
deb_src_entries() {
  local codename=""
  [ -r /etc/os-release ] && codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    # One-line form: deb [opt=value ...] URI SUITE [COMPONENT ...]
    awk -v rel="$codename" '
      function ours(suite) { return rel == "" || suite == rel || index(suite, rel "-") == 1 || index(suite, rel "/") == 1 }
      { sub(/#.*/, "") }
      $1 != "deb" { next }
      {
        i = 2; signed = ""
        if ($2 ~ /^\[/) {
          opts = ""
          for (; i <= NF; i++) { opts = opts " " $i; if ($i ~ /\]$/) { i++; break } }
          gsub(/[\[\]]/, " ", opts)
          n = split(opts, o, /[ \t]+/)
          for (k = 1; k <= n; k++) if (o[k] ~ /^signed-by=/) signed = substr(o[k], 11)
        }
        if (i + 1 > NF || !ours($(i + 1))) next
        printf "Types: deb-src\nURIs: %s\nSuites: %s\n", $i, $(i + 1)
        comps = ""
        for (k = i + 2; k <= NF; k++) comps = comps (comps == "" ? "" : " ") $k
        if (comps != "") printf "Components: %s\n", comps
        if (signed != "") printf "Signed-By: %s\n", signed
        printf "\n"
      }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    if [ ! -f "$f" ] || [ "$f" = "$SRC_LIST" ]; then continue; fi
    # deb822 form: stanzas apart by blank lines; a field may go on over lines
    # that start with a blank (an inline Signed-By key).
    awk -v rel="$codename" '
      function ours(suite) { return rel == "" || suite == rel || index(suite, rel "-") == 1 || index(suite, rel "/") == 1 }
      function flush(   k, n, s, kept, out) {
        if (nf > 0 && types ~ /(^|[ \t])deb([ \t]|$)/ && tolower(enabled) != "no") {
          n = split(suites, s, /[ \t]+/); kept = ""
          for (k = 1; k <= n; k++) if (s[k] != "" && ours(s[k])) kept = kept (kept == "" ? "" : " ") s[k]
          if (kept != "") {
            out = "Types: deb-src\n"
            for (k = 1; k <= nf; k++) {
              if (name[k] == "suites") out = out "Suites: " kept "\n"
              else if (name[k] != "types" && name[k] != "enabled" && name[k] != "architectures") out = out text[k]
            }
            printf "%s\n", out
          }
        }
        nf = 0; types = ""; suites = ""; enabled = ""
      }
      /^#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]/ { if (nf > 0) text[nf] = text[nf] $0 "\n"; next }
      {
        nf++; key = tolower(substr($0, 1, index($0, ":") - 1)); name[nf] = key; text[nf] = $0 "\n"
        value = substr($0, index($0, ":") + 1); gsub(/^[ \t]+|[ \t]+$/, "", value)
        if (key == "types") types = value
        else if (key == "suites") suites = value
        else if (key == "enabled") enabled = value
      }
      END { flush() }' "$f"
  done
  return 0
}

# libjpeg-turbo for mingw, built from Debian's source package into the cache.
JPEG_PREFIX="$CACHE/mingw-libjpeg"
if [ ! -f "$JPEG_PREFIX/lib/libjpeg.a" ]; then
  log "building libjpeg-turbo for i686-w64-mingw32"
  SRC_LIST=/etc/apt/sources.list.d/runvex-deb-src.sources
  if ! grep -qsE '^Types:.*\bdeb-src\b' /etc/apt/sources.list.d/*.sources &&
     ! grep -qsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list; then
    entries=$(deb_src_entries)
    if [ -z "$entries" ]; then
      log "no Debian package source for this release is configured in /etc/apt; cannot fetch libjpeg-turbo sources"
      exit 1
    fi
    printf '%s\n' "$entries" | $SUDO tee "$SRC_LIST" >/dev/null
    $SUDO apt-get -o DPkg::Lock::Timeout=300 update -qq || log "apt-get update reported problems"
  fi
  work="$CACHE/jpeg-src"
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && apt-get source -qq --download-only libjpeg-turbo >/dev/null 2>&1 &&
    dpkg-source -x --skip-patches ./*.dsc src >/dev/null 2>&1) || { log "fetching libjpeg-turbo sources failed"; exit 1; }
  cmake -S "$work/src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" -DRUNVEX_NO_EMULATOR=ON \
    -DCMAKE_BUILD_TYPE=Release -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=1 \
    -DWITH_TURBOJPEG=OFF -DCMAKE_INSTALL_PREFIX="$JPEG_PREFIX" >"$work/configure.log" 2>&1 \
    || { cat "$work/configure.log"; exit 1; }
  cmake --build "$work/build" --target install >"$work/build.log" 2>&1 || { tail -50 "$work/build.log"; exit 1; }
  rm -rf "$work"
fi

# Independent SWF parser for the authoring tool's tests, kept in the cache.
if command -v npm >/dev/null && [ ! -d "$CACHE/npm/node_modules/avm1-parser" ]; then
  log "installing swf-parser and avm1-parser into $CACHE/npm"
  mkdir -p "$CACHE/npm" && npm install --prefix "$CACHE/npm" --no-audit --no-fund --loglevel=error swf-parser@0.14.1 avm1-parser@0.14.0 >"$CACHE/npm.log" 2>&1 || { tail -20 "$CACHE/npm.log"; exit 1; }
fi

# Private Wine prefix, created once.
source "$ROOT/scripts/env.sh"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  log "creating Wine prefix $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineboot -i </dev/null >/dev/null 2>&1 || true
  wineserver -w </dev/null >/dev/null 2>&1 || true
  # A crashing program must exit with a code, not wait on a dialog.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
  wineserver -w </dev/null >/dev/null 2>&1 || true
fi
source "$ROOT/scripts/register-standin.sh" && runvex_register_standin  # the stand-in Flash control, once built
log "ready"
