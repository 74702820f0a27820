#!/usr/bin/env bash
# Builds the glowtide program and runs the demo host session on the shipped demo content.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
cmake --build "$build" --parallel --target glowtide >&2
exec "$build/glowtide" --script examples/demo.session --demo-content data/demo "$@"
