#!/bin/sh
# Installs the Debian packages the build and the tests need, when any is missing.
set -eu
PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev qt6-serialport-dev libqt6sql6-sqlite \
qt6-multimedia-dev libcurl4-openssl-dev libzip-dev libssl-dev libgtest-dev libbenchmark-dev \
python3-pyftpdlib poppler-utils xvfb unzip socat fonts-liberation2 mariadb-server libqt6sql6-mysql \
qt6-translations-l10n adwaita-icon-theme"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
