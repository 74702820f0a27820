#!/usr/bin/env bash
# Times the lobby session (the one compare.sh times) with the glowtide of two builds, A and B, and
# bench_startup_idle of build A, in turn, round by round, so that a change in the machine's load falls on all
# three alike. Prints min / median / max of each one's CPU and wall milliseconds, of A's and B's ratios to
# idle, and of B - A taken pair by pair: on a shared machine the pairs' median says more than either median.
# Needs perf.
#   bench/startup/side_by_side.sh BUILD_A BUILD_B [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if (($# < 2)); then
  echo "usage: $0 BUILD_A BUILD_B [ROUNDS]" >&2
  exit 2
fi
a=$1/glowtide b=$2/glowtide idle=$1/bench_startup_idle
rounds=${3:-21}
for program in "$a" "$b"; do
  if ! diff <(objdump -p "$program" | grep NEEDED) <(objdump -p "$idle" | grep NEEDED) >/dev/null; then
    echo "$program does not link what $idle links: rebuild bench_startup_idle" >&2
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$root/bench/startup/measure.sh"
session() { (cd "$root" && measure_with_wall "$1" --script "$root/bench/startup/lobby.session" --demo-content data/demo); }
: >"$work/rows"
# Warm-up: page cache.
measure_with_wall "$idle" >/dev/null
session "$a" >/dev/null
session "$b" >/dev/null
for ((i = 0; i < rounds; ++i)); do
  echo "$(session "$a") $(session "$b") $(measure_with_wall "$idle")" >>"$work/rows"
done
python3 - "$work/rows" <<'PY'
import statistics, sys
rows = [list(map(float, l.split())) for l in open(sys.argv[1]) if l.strip()]
cols = {
    "A cpu ms": [r[0] for r in rows], "B cpu ms": [r[2] for r in rows], "idle cpu ms": [r[4] for r in rows],
    "A wall ms": [r[1] for r in rows], "B wall ms": [r[3] for r in rows], "idle wall ms": [r[5] for r in rows],
    "A cpu ratio": [r[0] / r[4] for r in rows], "B cpu ratio": [r[2] / r[4] for r in rows],
    "A wall ratio": [r[1] / r[5] for r in rows], "B wall ratio": [r[3] / r[5] for r in rows],
    "B - A cpu ms": [r[2] - r[0] for r in rows], "B - A wall ms": [r[3] - r[1] for r in rows],
}
print("%-18s %9s %9s %9s   (%d rounds)" % ("", "min", "median", "max", len(rows)))
for name, v in cols.items():
    print("%-18s %9.3f %9.3f %9.3f" % (name, min(v), statistics.median(v), max(v)))
PY
