# Sourced by the project's scripts: the Wine prefix, a display and a running
# wineserver, so that tests neither hang on Wine's services nor start them cold.
RUNVEX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX="${RUNVEX_WINEPREFIX:-$RUNVEX_ROOT/.cache/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
# waveOut needs a sound device; a null ALSA device lets buffers play in real time.
export RUNVEX_HOME="$RUNVEX_ROOT/.cache/home"
mkdir -p "$RUNVEX_HOME"
[ -f "$RUNVEX_HOME/.asoundrc" ] || echo 'pcm.!default { type null }' > "$RUNVEX_HOME/.asoundrc"
# ALSA reads its own configuration first, then the null default device.
export ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$RUNVEX_HOME/.asoundrc"

runvex_start_display() {
  if [ -z "${DISPLAY:-}" ]; then
    local n
    for n in $(seq 91 120); do
      if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
        RUNVEX_XVFB_PID=$!
        export DISPLAY=":$n"
        for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
        # A compositing manager blends layered windows' per-pixel alpha with
        # what lies behind them; without one, X shows their colours unblended.
        # It makes its selection window, named after it, once it composites.
        if command -v xcompmgr >/dev/null 2>&1; then
          xcompmgr </dev/null >/dev/null 2>&1 &
          RUNVEX_XCOMPMGR_PID=$!
          for _ in $(seq 50); do
            xwininfo -root -children 2>/dev/null | grep -q '"xcompmgr"' && break
            sleep 0.1
          done
        fi
        break
      fi
    done
  fi
}

runvex_start_wine() {
  # Wine's desktop process takes the display it was started with; a server
  # left over from a run whose display is gone (or that had none) would give
  # every later program the null display driver. Start afresh on this one.
  if [ -d "$WINEPREFIX" ]; then
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -p </dev/null >/dev/null 2>&1 || true
    wine wineboot </dev/null >/dev/null 2>&1 || true
  fi
}

runvex_stop_display() {
  if [ -n "${RUNVEX_XVFB_PID:-}" ]; then
    # Nothing of this prefix may outlive the display it was started on.
    wineserver -k </dev/null >/dev/null 2>&1 || true
    if [ -n "${RUNVEX_XCOMPMGR_PID:-}" ]; then
      kill "$RUNVEX_XCOMPMGR_PID" 2>/dev/null || true
      RUNVEX_XCOMPMGR_PID=
    fi
    kill "$RUNVEX_XVFB_PID" 2>/dev/null || true
  fi
}
