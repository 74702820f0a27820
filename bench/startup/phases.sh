#!/usr/bin/env bash
# Where the start-up's CPU goes: samples glowtide running the lobby session (the one compare.sh times) and
# bench_startup_idle, RUNS times each, with their call stacks, and prints each one's milliseconds a run by
# phase (the loader, static objects, the boot and lobby scenes, frames, the settings writer, the demo
# server, ...), split into user (U) and kernel (K) time, and the difference. Samples, not counts: on a busy
# machine every figure grows, so compare phases within one run of this script. A stack the unwinder loses
# (often in libraries without unwind tables) is named by the library and system call it was sampled in, so
# the phases both programs share (loader, static objects) split unevenly between them; the program's own
# phases are the ones to read. Needs perf.
#   bench/startup/phases.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-10}
program=$build/glowtide idle=$build/bench_startup_idle
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The two in turn, run by run, so that a change in the machine's load falls on both alike.
cat >"$work/runs.sh" <<RUNS
#!/usr/bin/env bash
for ((i = 0; i < $runs; ++i)); do
  XDG_STATE_HOME=$work/state "$program" --script "$root/bench/startup/lobby.session" --demo-content data/demo >/dev/null 2>&1
  rm -rf "$work/state"
  "$idle"
done
RUNS
chmod +x "$work/runs.sh"
"$idle"  # warm-up: page cache
(cd "$root" && perf record -q -e cpu-clock -F 20000 --call-graph dwarf,32768 -o "$work/perf.data" -- "$work/runs.sh" \
  >/dev/null 2>&1)
perf script -i "$work/perf.data" --comm glowtide 2>/dev/null >"$work/program.txt"
perf script -i "$work/perf.data" --comm bench_startup_i 2>/dev/null >"$work/idle.txt"
python3 - "$runs" "$work/program.txt" "$work/idle.txt" <<'PY'
import collections, re, sys
runs = float(sys.argv[1])
# The first of these that any frame of a sample names gives the sample's phase.
PHASES = [
    ("BuildBootScene", "boot scene build"), ("engine::detail::ReplaceScene", "lobby scene build"),
    ("RunStarts", "component starts"), ("WriterThread", "settings writer"), ("ReadyBootHeap", "boot heap"),
    ("_dl_init", "static objects"), ("LoopbackServer", "demo server"), ("httplib", "demo server"),
    ("Runtime::Step", "frames"), ("_dl_fixup", "lazy binding"), ("dl_main", "loader"), ("_dl_start", "loader"),
    ("_dl_relocate_object", "loader"), ("RunProgram", "program, other"), ("clone3", "thread start"),
    ("start_thread", "thread, other"), ("exit", "exit"), ("execve", "exec"),
]
def name(frame):
    parts = frame.split(None, 1)
    return re.sub(r"\+0x[0-9a-f]+ \(.*$", "", parts[1]) if len(parts) > 1 else ""
def library(frame):
    found = re.search(r"\(([^()]*)\)\s*$", frame)
    return found.group(1).rsplit("/", 1)[-1] if found else "?"
def tally(path):
    counts = collections.Counter()
    def sample(head, frames):
        if not frames: return
        period = re.search(r"(\d+) cpu-clock", head)
        ms = (int(period.group(1)) if period else 50000) / 1e6
        side = "K" if "[kernel.kallsyms]" in frames[0] else "U"
        names = [name(f) for f in frames]
        phase = next((label for pattern, label in PHASES if any(pattern in n for n in names)), None)
        if phase is None:
            # Stacks the unwinder lost: named by the library the user side was in, and for the kernel by
            # what brought it there.
            user = next((f for f in frames if "[kernel.kallsyms]" not in f and "(inlined)" not in f), "")
            lib = library(user) if user else "?"
            if side == "K":
                entry = next((m.group(1) for n in reversed(names) for m in [re.match(r"__(?:x64|se|do)_sys_(\w+)", n)] if m), None)
                if entry is None and any("asm_exc_page_fault" in n for n in names): entry = "fault"
                phase = "%s in %s" % (entry or "kernel", lib)
            else:
                phase = "loader" if lib.startswith("ld-linux") else "in " + lib
        counts[(phase, side)] += ms
    head, frames = "", []
    for line in open(path, errors="replace"):
        if not line.strip():
            sample(head, frames); head, frames = "", []
        elif line[0] in " \t":
            frames.append(line.strip())
        else:
            sample(head, frames); head, frames = line, []
    sample(head, frames)
    return {k: v / runs for k, v in counts.items()}
program, idle = tally(sys.argv[2]), tally(sys.argv[3])
# Phases under 0.05 ms a run in both are summed into one line.
small = {k for k in set(program) | set(idle) if max(program.get(k, 0.0), idle.get(k, 0.0)) < 0.05}
for table in (program, idle):
    table[("the rest", "")] = sum(table.pop(k, 0.0) for k in small)
keys = sorted(set(program) | set(idle), key=lambda k: -(program.get(k, 0) - idle.get(k, 0)))
print("%-34s %9s %9s %9s   (ms a run, %d runs)" % ("phase", "glowtide", "idle", "diff", runs))
for k in keys:
    a, b = program.get(k, 0.0), idle.get(k, 0.0)
    print("%-34s %9.3f %9.3f %9.3f" % (("%s %s" % k).strip(), a, b, a - b))
a, b = sum(program.values()), sum(idle.values())
print("%-34s %9.3f %9.3f %9.3f" % ("all", a, b, a - b))
PY
