#!/bin/sh
# Installs the Debian packages that are missing: "run" for what building and running the programs
# needs, "test" (the default) for that and what the tests need besides.
set -eu
RUN_PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev qt6-serialport-dev libqt6sql6-sqlite \
qt6-multimedia-dev libcurl4-openssl-dev libzip-dev libssl-dev fonts-liberation2 cups-client \
qt6-translations-l10n adwaita-icon-theme"
TEST_PACKAGES="libgtest-dev libbenchmark-dev python3-pyftpdlib poppler-utils xvfb unzip socat \
mariadb-server libqt6sql6-mysql pulseaudio pulseaudio-utils"
case "${1:-test}" in
  run) PACKAGES="$RUN_PACKAGES" ;;
  test) PACKAGES="$RUN_PACKAGES $TEST_PACKAGES" ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
