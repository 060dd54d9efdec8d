#!/bin/sh
# Pictures of the main window in every work mode at 1024x768 and 1920x1080, of its menus, of the settings
# dialog, and of every dialog over the main window on screens of both sizes, written to the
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
# The main window as start-up opens it, with every dialog over it, on a screen of each size.
for size in 1024x768 1920x1080; do
    screen="$OUT/screen-$size.json"
    printf '{"screens":[{"name":"S","x":0,"y":0,"width":%s,"height":%s,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]}\n' \
        "${size%x*}" "${size#*x}" >"$screen"
    CORVANA_SCREENSHOTS="$OUT" QT_QPA_PLATFORM="offscreen:configfile=$screen" LANG=C \
        "$BUILD_DIR/tests/test_mainwindow" --gtest_filter='ScreenShots.*'
    rm -f "$screen"
done
ls "$OUT"
