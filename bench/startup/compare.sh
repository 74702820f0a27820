#!/usr/bin/env bash
# Times a session of glowtide to the lobby against bench_startup_idle (a program that does nothing, linked
# against the same libraries), in turn, round by round, and prints min / median / max of each one's CPU and
# wall milliseconds and of their ratios taken pair by pair. Needs perf.
#   bench/startup/compare.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
rounds=${2:-11}
program=$build/glowtide idle=$build/bench_startup_idle
if ! diff <(objdump -p "$program" | grep NEEDED) <(objdump -p "$idle" | grep NEEDED) >/dev/null; then
  echo "bench_startup_idle does not link what glowtide links: rebuild it" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$root/bench/startup/measure.sh"
: >"$work/rows"
measure_with_wall "$idle" >/dev/null  # warm-up: page cache
(cd "$root" && measure_with_wall "$program" --script "$root/bench/startup/lobby.session" --demo-content data/demo >/dev/null)
for ((i = 0; i < rounds; ++i)); do
  a=$(cd "$root" && measure_with_wall "$program" --script "$root/bench/startup/lobby.session" --demo-content data/demo)
  b=$(measure_with_wall "$idle")
  echo "$a $b" >>"$work/rows"
done
python3 - "$work/rows" <<'PY'
import statistics, sys
rows = [list(map(float, l.split())) for l in open(sys.argv[1]) if l.strip()]
cols = {
    "glowtide cpu ms": [r[0] for r in rows], "idle cpu ms": [r[2] for r in rows],
    "glowtide wall ms": [r[1] for r in rows], "idle wall ms": [r[3] for r in rows],
    "cpu ratio": [r[0] / r[2] for r in rows], "wall ratio": [r[1] / r[3] for r in rows],
}
print("%-18s %9s %9s %9s   (%d rounds)" % ("", "min", "median", "max", len(rows)))
for name, v in cols.items():
    print("%-18s %9.3f %9.3f %9.3f" % (name, min(v), statistics.median(v), max(v)))
PY
