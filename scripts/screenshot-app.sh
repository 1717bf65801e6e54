#!/usr/bin/env bash
# Takes a picture of the real application's window: starts the built program
# on a virtual display (Xvfb) with a temporary home, waits until its page has
# marked itself ready, saves the window as docs/screenshots/<name>.png and
# ends the program with SIGTERM.
#
#   scripts/screenshot-app.sh [name] [build folder]     (defaults: main-window, build)
#
# Needs xvfb (scripts/setup.sh) and ImageMagick's import (apt-get install imagemagick).
set -euo pipefail
cd "$(dirname "$0")/.."

name="${1:-main-window}"
build="${2:-build}"
app="$build/src/AudioProcessor/App/MIVO AMP 2"
out="$PWD/docs/screenshots/$name.png"
# The page needs this long at most on a cold start under Xvfb.
ready_limit_seconds=120

if [ "${MIVO_SCREENSHOT_INSIDE:-}" != "1" ]; then
  [ -x "$app" ] || { echo "screenshot: build the application first (missing: $app)" >&2; exit 1; }
  command -v import >/dev/null || { echo "screenshot: needs ImageMagick's import (apt-get install imagemagick)" >&2; exit 1; }
  command -v xvfb-run >/dev/null || { echo "screenshot: needs xvfb-run (scripts/setup.sh)" >&2; exit 1; }
  home="$(mktemp -d)"
  trap 'rm -rf "$home"' EXIT
  mkdir -p "$home/runtime" "$(dirname "$out")"
  chmod 700 "$home/runtime"
  # A fresh home: the application starts as on a first run and leaves
  # nothing in the user's folders.
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" MIVO_SCREENSHOT_INSIDE=1 \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$name" "$build"
  echo "screenshot: saved $out"
  exit 0
fi

# ---- on the virtual display ----
log="$HOME/app.log"
"$app" >"$log" 2>&1 &
pid=$!
stop_app() {
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid"
    wait "$pid" || true
  fi
}
trap stop_app EXIT

# The page stores its ready mark ("page.ready") in the page store of the
# documents folder once it has started.
ready=""
for _ in $(seq 1 $((ready_limit_seconds * 2))); do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "screenshot: the application ended early:" >&2
    cat "$log" >&2
    exit 1
  fi
  store="$(find "$HOME" -name pageStore.json -print -quit 2>/dev/null)"
  if [ -n "$store" ] && grep -q '"page.ready"' "$store"; then
    ready=1
    break
  fi
  sleep 0.5
done
if [ -z "$ready" ]; then
  echo "screenshot: the page did not mark itself ready in ${ready_limit_seconds} s" >&2
  cat "$log" >&2
  exit 1
fi
# The mark is stored as the page's start ends; give the web view a moment to paint.
sleep 2
import -window "MIVO AMP 2" "$out"
