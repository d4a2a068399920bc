#!/usr/bin/env bash
# Builds the program, creates the demo installation in ./demo when there is none, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Only what the demo needs: the program and the installation tool (the test command builds the rest).
cmake --build build --target brevant-sales brevant-install
if [ ! -f demo/Installation.ini ]; then
  build/tools/brevant-install --folder demo --db-password qe7845mhr --superuser qv \
    --superuser-password qv --text-printer "lp -o raw" --demo
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting under xvfb-run." >&2
  exec xvfb-run -a build/src/app/brevant-sales "$PWD/demo"
fi
exec build/src/app/brevant-sales "$PWD/demo"
