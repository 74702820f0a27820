#!/usr/bin/env bash
# Writes app/start_functions.txt anew: the program's own functions that a session to the lobby (the one
# compare.sh times) runs, in the order they first run, as the linker names them. The glowtide link lays
# these side by side at the front of the program's code, so that a start maps a few hundred kilobytes of
# it rather than touching pages all over its megabytes. A function missing from the list still runs; it
# only costs a page fault more. Rerun after large changes to what a start runs. Needs valgrind.
#   bench/startup/list_start_functions.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$root" && XDG_STATE_HOME=$work/state valgrind -q --tool=callgrind --demangle=no --callgrind-out-file="$work/calls" \
  "$build/glowtide" --script "$root/bench/startup/lobby.session" --demo-content data/demo >/dev/null 2>&1)
python3 - "$work/calls" "$(readlink -f "$build/glowtide")" >"$root/app/start_functions.txt" <<'PY'
import re, sys
# Callgrind names each object and function once in full, as "(id) name", and by "(id)" after that; a
# function's own cost lines follow its "fn=", a call's cost line follows "calls=".
objects, functions, seen = {}, {}, set()
def name(table, value):
    m = re.match(r"\((\d+)\)(?: (.*))?$", value)
    if not m: return value
    if m.group(2) is not None: table[m.group(1)] = m.group(2)
    return table.get(m.group(1))
obj = fn = None
call_cost = False
for line in open(sys.argv[1], errors="replace"):
    line = line.rstrip("\n")
    if line.startswith("ob="): obj = name(objects, line[3:])
    elif line.startswith("fn="): fn = name(functions, line[3:])
    elif line.startswith("cob="): name(objects, line[4:])
    elif line.startswith("cfn="): name(functions, line[4:])
    elif line.startswith("calls="): call_cost = True
    elif line[:1].isdigit() or line[:1] in "+-*":
        if call_cost:
            call_cost = False
            continue
        if obj == sys.argv[2] and fn:
            symbol = re.sub(r"'\d+$", "", fn)  # a recursion depth
            # Not a name the linker knows: an address, or valgrind's "(below main)".
            if not symbol.startswith("0x") and " " not in symbol and symbol not in seen:
                seen.add(symbol)
                print(symbol)
PY
wc -l "$root/app/start_functions.txt"
