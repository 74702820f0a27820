#!/usr/bin/env python3
"""Kills build/glowtide the way a phone does (SIGKILL, from outside) at many moments of a session, starts it
again on the same data directory with a short session, and checks what the kill left.

Run from the source folder after a build:  tools/kill_sweep.py [--points N] [--keep DIR] [--only NAME[:POINT]]
A failure names its session and kill point and, with --keep, leaves the data directory (as the kill left it,
in DIR/NAME-POINT/killed, and after the restart, in DIR/NAME-POINT/restarted) with the restart session, so
`build/glowtide --data-dir COPY --script DIR/NAME-POINT/restart.session --demo-content data/demo` replays it.
A moment is a line of the program's output (the kill follows it at once or after a short delay) or a time
since the start; the program runs as fast as it can, so a time names a moment only roughly."""
import argparse
import hashlib
import json
import os
import re
import select
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = os.path.join(SOURCE, "build", "glowtide")
DEMO = os.path.join(SOURCE, "data", "demo")
GUARD_S = 60  # only against a hung program

# Lines after which the work of a road is in flight: the kill comes right after them.
ANCHORS = re.compile(r"@changed (AllowSave|Picture|Video|StickerUnlock)|addtogallery|video written|Sticker Download|"
                     r"Successful Trigger|Json data is a config|DOES NOT EXIST|HAS DOWNLOADED|Collection Screen|"
                     r"Activation Challenge End Screen\"|_correct\\\"")
TEMP_NAME = re.compile(r"\.part$|\.tmp$|\.\d+-\d+\.old$|^\.glowtide-write-")
# The question is pressed once the lobby, leaving over it, no longer covers it.
DOWNLOAD_PRESS = ['{"action":"state","data":{"id":"sticker_demo_meadow","mode":"pre"}}', "@seconds 0.5",
                  "@press StickersDownloadButton", "@seconds 5", "@state"]


def sessions(scratch):
    """(name, session file, uses the demo server, lines the restart adds after the configuration)."""
    found = [("demo", os.path.join(SOURCE, "examples", "demo.session"), True, DOWNLOAD_PRESS),
             ("day_of_show", os.path.join(SOURCE, "examples", "day_of_show.session"), True, DOWNLOAD_PRESS),
             ("clue_hunt", os.path.join(SOURCE, "examples", "clue_hunt.session"), True, []),
             ("unlock", os.path.join(SOURCE, "examples", "unlock.session"), True, [])]
    config = os.path.join(scratch, "config_100x100.session")
    bench = os.path.join(SOURCE, "build", "bench_config")
    if os.path.exists(bench):
        subprocess.run([bench, "--write-session=" + config, "100", "100"], check=True, stdout=subprocess.DEVNULL)
        found.append(("config_100x100", config, False, []))
    return found


def restart_session(session_file, extra):
    """Camera granted, the session's first configuration again, the download asked for when it has one, quit."""
    with open(session_file) as f:
        config = next((l.rstrip("\n") for l in f if l.startswith('{"action":"config"')), None)
    lines = ["@permission camera granted", "@seconds 1"]
    if config:
        lines += [config, "@frames 3", "@press Continue", "@seconds 1.5"]
    return "\n".join(lines + ["@state"] + extra + ["@quit"]) + "\n"


def command(script, data_dir, demo):
    argv = [PROGRAM, "--script", script, "--data-dir", data_dir]
    return argv + (["--demo-content", DEMO] if demo else [])


def run(script, data_dir, demo, kill=None):
    """Runs the program; with kill ("line", N, delay_s) or ("time", s) kills it there. Returns (lines, killed, rc)."""
    proc = subprocess.Popen(command(script, data_dir, demo), cwd=SOURCE, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    start, lines, pending, killed = time.monotonic(), [], b"", False
    fd = proc.stdout.fileno()
    while True:
        now = time.monotonic() - start
        if kill and kill[0] == "time":
            if now >= kill[1]:
                proc.send_signal(signal.SIGKILL)
                killed = True
                break
            wait = kill[1] - now
        else:
            wait = GUARD_S
        ready, _, _ = select.select([fd], [], [], wait)
        if not ready:
            continue
        chunk = os.read(fd, 65536)
        if not chunk:
            break
        pending += chunk
        *whole, pending = pending.split(b"\n")
        for l in whole:
            lines.append(l.decode(errors="replace"))
            run.last_line_at = time.monotonic() - start
            if kill and kill[0] == "line" and len(lines) == kill[1]:
                if kill[2]:
                    time.sleep(kill[2])
                proc.send_signal(signal.SIGKILL)
                killed = True
                break
        if killed:
            break
    rc = proc.wait(timeout=GUARD_S)
    proc.stdout.close()
    return lines, killed and rc == -signal.SIGKILL, rc


# --- what a whole file looks like -----------------------------------------------------------------------------

def png_whole(b):
    if not b.startswith(b"\x89PNG\r\n\x1a\n"):
        return False
    at = 8
    while at + 12 <= len(b):
        size, kind = struct.unpack(">I4s", b[at:at + 8])
        at += 12 + size
        if kind == b"IEND":
            return at == len(b)
    return False


def jpeg_whole(b):
    return b.startswith(b"\xff\xd8") and b.endswith(b"\xff\xd9") and identify_ok(b, "jpg")


def identify_ok(b, ext):
    """Decodes the picture with ImageMagick when it is there: a truncated scan is reported as a warning."""
    if shutil.which("convert") is None:
        return True
    with tempfile.NamedTemporaryFile(suffix="." + ext) as f:
        f.write(b)
        f.flush()
        r = subprocess.run(["convert", "-regard-warnings", f.name, "null:"], capture_output=True)
        return r.returncode == 0


def mp4_whole(b):
    at, kinds = 0, set()
    while at + 8 <= len(b):
        size, kind = struct.unpack(">I4s", b[at:at + 8])
        if size == 1:
            size = struct.unpack(">Q", b[at + 8:at + 16])[0]
        if size < 8:
            return False
        kinds.add(kind)
        at += size
    return at == len(b) and {b"ftyp", b"moov", b"mdat"} <= kinds


def wav_whole(b):
    return b[:4] == b"RIFF" and b[8:12] == b"WAVE" and struct.unpack("<I", b[4:8])[0] + 8 == len(b)


WHOLE = {".png": png_whole, ".jpg": jpeg_whole, ".jpeg": jpeg_whole, ".mp4": mp4_whole, ".wav": wav_whole}


def demo_sources():
    """Cached path (relative to the data directory) -> the demo file it must equal, by the cache ids."""
    table = {}
    for folder in sorted(os.listdir(DEMO)):
        full = os.path.join(DEMO, folder)
        if not os.path.isdir(full):
            continue
        one = hashlib.md5(folder.encode()).hexdigest().upper()
        two = hashlib.md5((folder + folder).encode()).hexdigest().upper()
        for name in os.listdir(full):
            source = os.path.join(full, name)
            table[os.path.join(two, name)] = source                      # a sticker's files
            table[one + os.path.splitext(name)[1]] = source              # a pack, tile or medal image
            table[os.path.join("Data", "SelfServiced", one, "SponsorImage.png")] = source
    return table


# --- the checks -----------------------------------------------------------------------------------------------

def read_settings(data_dir, after_restart):
    """The settings store as the next run reads it, from a copy (opening it folds its log in). A kill while
    the store is being made may leave it without its table: it held nothing yet, and the next run makes it."""
    db = os.path.join(data_dir, "settings.db")
    if not os.path.exists(db):
        return {}, None
    with tempfile.TemporaryDirectory() as copy:
        for suffix in ("", "-wal"):
            if os.path.exists(db + suffix):
                shutil.copy(db + suffix, os.path.join(copy, "settings.db" + suffix))
        try:
            con = sqlite3.connect(os.path.join(copy, "settings.db"))
            check = con.execute("PRAGMA integrity_check").fetchone()[0]
            rows = dict(con.execute("SELECT key, value FROM prefs").fetchall())
            con.close()
        except sqlite3.Error as e:
            if not after_restart and str(e) == "no such table: prefs":
                return {}, None
            return {}, "settings store unreadable: %s" % e
    return rows, None if check == "ok" else "settings store integrity: " + check


def claimed_files(data_dir, prefs):
    """(key, path) of every file a stored setting names as there: a cache record whose flag is set, the video."""
    claims = []
    for key, value in prefs.items():
        if not isinstance(value, str) or "//" in value or not os.path.splitext(value)[1]:
            continue
        if not value.startswith("/"):
            value = os.path.join(data_dir, value)
        flag = flag_of(key, prefs)
        if flag is None or prefs.get(flag) == 1:
            claims.append((key, value))
    return claims


def flag_of(key, prefs):
    """The flag that says a path record's file is there (None: the record itself says it)."""
    m = re.match(r"downloaded_(.+)_(thumb|background|imageUrl|soundUrl)$", key)
    if m and "downloaded_" + m.group(1) in prefs:
        return "downloaded_" + m.group(1)
    families = {"packImageBgURL": "PackImage", "buttonImageBgURL": "ButtonImage",
                "sponsorImageBgURL": "SponsorImage", "activeMedalImageUrl": "ActiveMedalImage"}
    m = re.match(r"downloaded_(.+)_(%s)$" % "|".join(families), key)
    return "downloaded_%s_%s" % (families[m.group(2)], m.group(1)) if m else None


def check_dir(data_dir, sources, after_restart):
    faults = []
    prefs, fault = read_settings(data_dir, after_restart)
    if fault:
        faults.append(fault)
    app_data = os.path.join(data_dir, "Data", "glowTideData.json")
    if os.path.exists(app_data):
        try:
            with open(app_data) as f:
                json.load(f)
        except ValueError as e:
            faults.append("app data file does not parse: %s" % e)
    for key, path in claimed_files(data_dir, prefs):
        if not os.path.isfile(path):
            faults.append("%s names %s, which is missing" % (key, os.path.relpath(path, data_dir)))
        elif TEMP_NAME.search(os.path.basename(path)):
            faults.append("%s names a temporary file %s" % (key, path))
    for root, _, names in os.walk(data_dir):
        for name in names:
            path = os.path.join(root, name)
            rel = os.path.relpath(path, data_dir)
            if TEMP_NAME.search(name):
                if after_restart:
                    faults.append("temporary file left after a restart: " + rel)
                continue
            with open(path, "rb") as f:
                body = f.read()
            if rel in sources:
                with open(sources[rel], "rb") as f:
                    if f.read() != body:
                        faults.append("cached %s (%d bytes) differs from %s" % (rel, len(body), sources[rel]))
                continue
            whole = WHOLE.get(os.path.splitext(name)[1].lower())
            if whole and not whole(body):
                faults.append("%s (%d bytes) is not whole" % (rel, len(body)))
    return faults, prefs


def facts(lines, data_dir):
    """What the killed run had told the host was done: {description: (its output line, check(prefs) -> bool)}."""
    done = {}
    for number, line in enumerate(lines):
        if not line.startswith('{"action":'):
            continue  # only what the host was sent
        m = re.search(r'"addtogallery","data":\["([^"]+)"', line)
        if m:
            path = m.group(1)
            done.setdefault("announced %s" % os.path.relpath(path, data_dir),
                            (number, lambda p, path=path: os.path.isfile(path)))
        m = re.search(r'"AR Success_(sticker_[A-Za-z0-9_]+)', line)
        if m:
            done.setdefault("badge %s collected" % m.group(1), (number, lambda p, s=m.group(1): p.get(s) == 1))
        if '"AR Success_Lamp Finder' in line:
            done.setdefault("clue CLUE-DEMO scanned with its points",
                            (number, lambda p: p.get("qrcode_CLUE-DEMO") == 1 and p.get("currentUserXp", 0) > 0))
        if re.search(r'Interacted_Find the lamp_correct|"Activation Challenge End Screen_Lamp Finder', line):
            done.setdefault("clue CLUE-DEMO found in its picture",
                            (number, lambda p: p.get("qrcode_CLUE-DEMO_clueCaptured") == 1))
    return done


def lost(lines, data_dir, prefs):
    """Every fact the killed run told the host, however close to the kill, must be there after the restart:
    the app tells of what it stores only once the store has committed it."""
    return ["lost: " + what for what, (_, ok) in facts(lines, data_dir).items() if not ok(prefs)]


def shown_unwritten(lines, killed_dir):
    """The unlock popup comes up only once the app data file holding the unlock is written: a run killed
    after it leaves that file there (whole, which check_dir sees to)."""
    if "@changed StickerUnlock" not in lines:
        return []
    if os.path.isfile(os.path.join(killed_dir, "Data", "glowTideData.json")):
        return []
    return ["lost: the app data file the unlock popup had waited for"]


def fetched_again(prefs, extra):
    """After a restart that asked for the download: the pack's three stickers are cached."""
    if not extra:
        return []
    missing = [s for s in ("sticker_demo_sunset", "sticker_demo_meadow", "sticker_demo_lagoon")
               if prefs.get("downloaded_" + s) != 1]
    return ["not fetched again after the restart: " + ", ".join(missing)] if missing else []


def restart_faults(lines, rc):
    faults = [] if rc == 0 else ["restart ended with status %s" % rc]
    for l in lines:
        if re.search(r"corrupt|malformed|not a database|unreadable|Segmentation|Assertion|terminate called", l, re.I):
            faults.append("restart says: " + l[:200])
    return faults


def kill_points(reference, seconds, count):
    """About half the points spread evenly over the output, the rest at the roads' own moments (at once and a
    little after) and spread over the run's time."""
    spread = [max(1, round(len(reference) * k / (count // 2 + 1))) for k in range(1, count // 2 + 1)]
    # The last lines come as the quit finishes the photos, videos and the app data file's write.
    anchors = [i + 1 for i, l in enumerate(reference) if ANCHORS.search(l)] + [len(reference) - 1, len(reference)]
    moments = [("line", n, delay) for n in anchors for delay in (0, 0.001, 0.004)]
    room = count - len(spread) - count // 6
    moments = moments[::max(1, -(-len(moments) // max(1, room)))][:room]
    points = sorted(set([("line", n, 0) for n in spread] + moments))
    # Right after the first line the settings store and its log are made.
    early = [("line", 1, d) for d in (0.0003, 0.001, 0.002)]
    return sorted(set(points + early)) + [("time", seconds * k / (count // 6 + 1)) for k in range(1, count // 6 + 1)]


def describe(point):
    return "after output line %d%s" % (point[1], " + %g ms" % (point[2] * 1000) if point[2] else "") \
        if point[0] == "line" else "at %.1f ms" % (point[1] * 1000)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--points", type=int, default=48, help="kill points per session")
    parser.add_argument("--keep", help="folder for the data directories of failed points")
    parser.add_argument("--only", help="NAME or NAME:POINT (points count from 1)")
    args = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="kill-sweep-")
    sources = demo_sources()
    failures = 0
    try:
        for name, session, demo, extra in sessions(scratch):
            only = args.only.split(":") if args.only else None
            if only and only[0] != name:
                continue
            reference, _, rc = run(session, os.path.join(scratch, name + "-reference"), demo)
            seconds = run.last_line_at
            if rc != 0:
                print("%s: the session itself ends with status %d" % (name, rc))
                failures += 1
                continue
            whole, _ = check_dir(os.path.join(scratch, name + "-reference"), sources, after_restart=True)
            for fault in whole:
                print("%s: after its own quit: %s" % (name, fault))
            failures += bool(whole)
            restart = os.path.join(scratch, name + "-restart.session")
            with open(restart, "w") as f:
                f.write(restart_session(session, extra))
            # What the restart session stores on a fresh data directory: a restart after a kill stores it too.
            fresh = os.path.join(scratch, name + "-fresh")
            run(restart, fresh, demo)
            fresh_keys = set(read_settings(fresh, True)[0])
            points = kill_points(reference, seconds, args.points)
            print("%s: %d output lines in %.0f ms, %d kill points" % (name, len(reference), seconds * 1000, len(points)))
            for number, point in enumerate(points, 1):
                if only and len(only) > 1 and int(only[1]) != number:
                    continue
                data_dir = os.path.join(scratch, "%s-%d" % (name, number))
                lines, killed, _ = run(session, data_dir, demo, point)
                killed_copy = data_dir + "-killed"
                os.makedirs(data_dir, exist_ok=True)  # a kill before the program made it
                shutil.copytree(data_dir, killed_copy, symlinks=True)
                at_kill, _ = check_dir(data_dir, sources, after_restart=False)
                restart_lines, _, rc = run(restart, data_dir, demo)
                after, prefs = check_dir(data_dir, sources, after_restart=True)
                faults = ["at the kill: " + f for f in at_kill] + restart_faults(restart_lines, rc) + after
                faults += lost(lines if killed else [], data_dir, prefs)
                faults += shown_unwritten(lines if killed else [], killed_copy)
                faults += fetched_again(prefs, extra)
                missing = sorted(fresh_keys - set(prefs))
                if missing:
                    faults.append("after the restart %d settings a fresh start stores are missing: %s" %
                                  (len(missing), ", ".join(missing[:4])))
                swept = next((l for l in restart_lines if "unfinished file(s)" in l), "")
                last = (lines[-1][:80] if lines else "(no output)") + \
                    ("  [restart removed %s leftover(s)]" % swept.split("removed ")[1].split()[0] if swept else "")
                status = "ok" if not faults else "FAIL"
                print("  %2d %-26s %s  last: %s" % (number, describe(point) + ("" if killed else " (ended first)"),
                                                   status, last))
                for fault in faults:
                    print("       " + fault)
                if faults:
                    failures += 1
                    if args.keep:
                        kept = os.path.join(args.keep, "%s-%d" % (name, number))
                        shutil.rmtree(kept, ignore_errors=True)
                        os.makedirs(kept)
                        shutil.copytree(killed_copy, os.path.join(kept, "killed"), symlinks=True)
                        shutil.copytree(data_dir, os.path.join(kept, "restarted"), symlinks=True)
                        shutil.copy(restart, os.path.join(kept, "restart.session"))
                        with open(os.path.join(kept, "killed-output.txt"), "w") as f:
                            f.write("\n".join(lines) + "\n")
                shutil.rmtree(data_dir, ignore_errors=True)
                shutil.rmtree(killed_copy, ignore_errors=True)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("%d failing kill point%s" % (failures, "" if failures == 1 else "s"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
