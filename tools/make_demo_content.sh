#!/usr/bin/env bash
# Rebuilds the demo content in data/demo/ with tools/make_demo_content.cpp, against the engine library
# of a build directory (default build/, made first if needed).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
if [ ! -f "$build/libgt_engine.a" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >&2
  cmake --build "$build" --target gt_engine >&2
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
g++ -std=c++20 -Wall -Wextra -Werror -I. -Iengine/include tools/make_demo_content.cpp tests/support/qr_fixture.cpp \
  "$build/libgt_engine.a" $(pkg-config --libs libpng libturbojpeg sndfile libqrencode) -o "$out/make_demo_content"
# Written over in place: the clue hunt's pictures in data/demo are made by hand and must stay.
"$out/make_demo_content" data/demo
