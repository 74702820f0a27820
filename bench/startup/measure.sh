# Sourced by the start-up scripts. `work` must name a scratch directory.
# One run of "$@" with its own fresh state directory: prints "cpu_ms wall_ms". Needs perf.
measure_with_wall() {
  XDG_STATE_HOME=$work/state perf stat -x, -e task-clock,duration_time -o "$work/stat" -- "$@" >/dev/null 2>&1
  rm -rf "$work/state"
  awk -F, '/task-clock/ {c = $1} /duration_time/ {w = $1 / 1e6} END {print c, w}' "$work/stat"
}
