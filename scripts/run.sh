#!/bin/sh
# Installs what is missing, builds and starts Corvana on its default program folder.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec "${BUILD_DIR:-build}/bin/Corvana" "$@"
