#!/usr/bin/env bash
# Installs from Debian's archive what building, running and testing need; skips what is there.
set -euo pipefail
# qt6-base-private-dev: Qt's private headers, which the child window frame uses with Debian 12's Qt 6.4
# (src/core/ui/ChildWindowFrame.cpp).
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-private-dev libsqlcipher-dev sqlcipher libsodium-dev libssl-dev
          lld libgtest-dev libgmock-dev libkainjow-mustache-dev xvfb xauth poppler-utils openbox x11-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
