#!/bin/sh
# Installs what is missing, builds and starts Corvana on its default program folder.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
BUILD_TARGETS="Corvana Tarnell" scripts/build.sh
exec "${BUILD_DIR:-build}/bin/Corvana" "$@"
