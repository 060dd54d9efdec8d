#!/bin/sh
# Pictures of the main window in every work mode at 1024x768 and 1920x1080 and of the settings
# dialog, written to the
# folder given as first argument (default: screenshots/ in the build folder).
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --target test_mainwindow test_settings
OUT="${1:-$BUILD_DIR/screenshots}"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
CORVANA_SCREENSHOTS="$OUT" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" LANG=C \
    "$BUILD_DIR/tests/test_mainwindow" --gtest_filter='Screenshots.*'
CORVANA_SCREENSHOTS="$OUT" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" LANG=C \
    "$BUILD_DIR/tests/test_settings" --gtest_filter='*Screenshot*'
ls "$OUT"
