#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Vellumory need,
# when any of them is missing. Safe to run again: it does nothing once all are there.
set -euo pipefail

packages=(
    build-essential cmake pkg-config clang-format clang-tidy
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6svg6 libgl-dev
    libxcb1-dev libxcb-keysyms1-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    xvfb openbox xdotool x11-utils x11-xserver-utils x11-xkb-utils imagemagick xterm
    dbus dbus-x11 python3 procps util-linux mount gdb fonts-dejavu-core
    fonts-noto-color-emoji
    dunst libfaketime openssl
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
