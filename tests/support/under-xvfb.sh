#!/usr/bin/env bash
# Runs a test program under a display of its own: a fresh Xvfb on a free display number, with the
# openbox window manager when asked (--openbox), and removes both afterwards. The program gets
# QT_QPA_PLATFORM=xcb, so that it meets what a clerk's display does: real window activation,
# real focus changes from the X server, and the window manager's if there is one.
#   under-xvfb.sh [--openbox] program [arguments...]
set -u
wm=""
if [ "${1:-}" = "--openbox" ]; then
  wm=openbox
  shift
fi
tmp=$(mktemp -d)
xvfb=""
wmpid=""
cleanup() {
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 200); do
  [ -s "$tmp/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$tmp/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$tmp/xvfb.log" >&2
  exit 1
fi
sleep 0.05
display=":$(head -n1 "$tmp/display")"
export DISPLAY="$display"
# The server takes clients once it answers one.
if command -v xprop >/dev/null; then
  for _ in $(seq 200); do
    xprop -root >/dev/null 2>&1 && break
    sleep 0.05
  done
elif [ "$wm" = openbox ]; then
  echo "xprop (x11-utils) is needed to see the window manager start" >&2
  exit 1
fi

wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
if [ "$wm" = openbox ]; then
  # The window manager is ready once it has claimed the screen; one that could not reach the
  # display yet is started again.
  for _ in 1 2 3; do
    openbox --sm-disable >"$tmp/wm.log" 2>&1 &
    wmpid=$!
    for _ in $(seq 200); do
      wm_ready && break
      kill -0 "$wmpid" 2>/dev/null || break
      sleep 0.05
    done
    wm_ready && break
    kill "$wmpid" 2>/dev/null
    wait "$wmpid" 2>/dev/null
    wmpid=""
  done
  if ! wm_ready; then
    echo "openbox did not start on $display:" >&2
    cat "$tmp/wm.log" "$tmp/xvfb.log" >&2
    exit 1
  fi
fi

# The tests that need a window manager to stand in for another program ask which one runs.
BREVANT_TEST_WM="$wm" QT_QPA_PLATFORM=xcb "$@"
