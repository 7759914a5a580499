#!/usr/bin/env python3
"""Kills the real game with SIGKILL at random moments and checks what it left in its data folder.

Each round plays one of the scripts below headless in a fresh data folder, with every atomic write slowed
down (STELLAPIX_SLOW_WRITES) so that about half of the kills land inside a save, and kills the game. The
game reports each write it starts and ends on stderr ("[io] begin/end", with the bytes of small files);
from those the harness knows every version of every file. It then checks:
  - saves.json, settings.json, store_transactions.json, notifications.json and the masks each hold the
    last finished version or the one in flight (old or new), never anything else;
  - a restart removes every temporary file and starts with the balance and progress last saved;
  - every purchase is credited exactly once: the store redelivers what it still holds, and the game pays
    for it only when the save on disk lacks it.
One summary line; exit 1 with the seed and kill point of the first failing round.
"""
import argparse
import glob
import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

def buy(pack):
    """Opens the hint popup and buys a coin pack through the store's sheet; the popup stays open."""
    return """
tap hintsButton
wait 0.5
tap IAPbutton
wait 0.3
tap pack%d
wait 0.3
tap Sheet/Buy
wait 0.5
""" % pack


SETUP_MENU = """
tap Field/english
frames 10
tap language
frames 10
tap Field/spanish
frames 20
tap play
frames 10
tap Content/DirectoryButton[0]
wait 1.5
""" + buy(1)
LEVEL_LOOP = """
tap hint2
wait 2.5
tap continueButton
wait 1.5
app pause
app resume
tap hintsButton
wait 0.5
"""
SCRATCH = """
drag taskImage 300 100
drag taskImage -300 200
drag taskImage 200 -300
drag taskImage -200 -300
drag taskImage 350 -50
drag taskImage -100 350
drag taskImage 50 -350
drag taskImage -350 -100
drag taskImage 250 250
drag taskImage -250 250
app pause
app resume
"""
SETUP_ERASE = "wait 2\n" + SCRATCH + buy(2) + "tap hint0\nwait 0.5\n" + buy(1) + SCRATCH
# The erasure round starts in a level straight away: the tutorial pointers, which would take its first
# taps, count as seen.
TUTORIAL_SEEN = json.dumps({k: {"int": 1} for k in (
    "education_aim_button", "education_aim_image", "education_bet", "education_clear", "education_description",
    "education_erasure", "education_hints", "education_parameters", "education_pixelate_button",
    "education_pixelate_image")})
# (name, extra flags, settings.json to start with or None, script)
SCENARIOS = [
    ("menu-levels", [], None, SETUP_MENU + LEVEL_LOOP * 4),
    ("erasure", ["--category", "Vehicles"], TUTORIAL_SEEN, SETUP_ERASE),
]
WATCHED = ["saves.json", "settings.json", "store_transactions.json", "notifications.json", "iap_credited.json"]
RESTART_SCRIPT = "frames 60\ndump\napp quit\n"


def fnv1a(data):
    h = 1469598103934665603
    for b in data:
        h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return h


def prepare(data, settings):
    os.makedirs(data)
    if settings is not None:
        with open(os.path.join(data, "settings.json"), "w") as f:
            f.write(settings)


def parse_markers(stderr_path, data_dir):
    """[(kind, relative file, hash, bytes or None, ok)] in the order the game wrote them."""
    events = []
    prefix = data_dir.rstrip("/") + "/"
    with open(stderr_path, "rb") as f:
        for raw in f:
            if not raw.startswith(b"[io] ") or not raw.endswith(b"\n"):
                continue
            parts = raw[5:-1].decode("utf-8", "replace").split(" ")
            if len(parts) < 3 or not parts[1].startswith(prefix):
                continue
            rel = parts[1][len(prefix):]
            if parts[0] == "begin":
                content = bytes.fromhex(parts[3]) if len(parts) > 3 else None
                events.append(("begin", rel, int(parts[2]), content))
            elif parts[0] == "end":
                events.append(("end", rel, parts[2] == "ok", None))
    return events


def versions_of(events):
    """Per file: the list of begun versions (hash, bytes, state) with state 'ok', 'failed' or 'open'."""
    files = {}
    for seq, (kind, rel, value, content) in enumerate(events):
        vs = files.setdefault(rel, [])
        if kind == "begin":
            vs.append({"hash": value, "bytes": content, "state": "open", "seq": seq})
        elif vs and vs[-1]["state"] == "open":
            vs[-1]["state"] = "ok" if value else "failed"
    return files


def decode_save(data):
    return json.loads(bytes.fromhex(data.decode("ascii")).decode("utf-8"))


def temporaries(folder):
    return [p for p in glob.glob(os.path.join(folder, "**", "*.tmp-*"), recursive=True)]


def run_game(args, data_dir, flags, script, env, stderr_path, kill_at=None, inside=False):
    """Runs the game; kills it at kill_at seconds, or (inside) during a write. Returns (killed, stdout)."""
    script_path = os.path.join(data_dir + ".script")
    with open(script_path, "w") as f:
        f.write(script)
    cmd = [args.game, "--headless", "--screen", "540x960", "--data", data_dir, "--seed", "7", "--script",
           script_path] + flags
    with open(stderr_path, "wb") as err, tempfile.TemporaryFile() as out:
        proc = subprocess.Popen(cmd, stdout=out, stderr=err, env=env)
        killed = False
        if kill_at is not None:
            start = time.monotonic()
            if inside:
                killed = kill_inside_write(proc, stderr_path, kill_at, args.slow_ms, start)
            else:
                try:
                    proc.wait(timeout=kill_at)
                except subprocess.TimeoutExpired:
                    proc.send_signal(signal.SIGKILL)
                    killed = True
        try:
            proc.wait(timeout=args.timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            return killed, "a hang (no end within %g s)" % args.timeout, ""
        out.seek(0)
        return killed, proc.returncode, out.read().decode("utf-8", "replace")


def kill_inside_write(proc, stderr_path, not_before, slow_ms, start):
    """Waits until not_before seconds have passed, then kills during the next write, somewhere in its steps."""
    while proc.poll() is None:
        if time.monotonic() - start >= not_before:
            with open(stderr_path, "rb") as f:
                text = f.read()
            lines = [l for l in text.split(b"\n") if l.startswith(b"[io] ")]
            if lines and lines[-1].startswith(b"[io] begin"):
                time.sleep(random.uniform(0, 6 * slow_ms / 1000.0))
                proc.send_signal(signal.SIGKILL)
                return True
        time.sleep(0.002)
    return False


def check_round(args, scenario, rnd, kill_at, inside, work, env):
    name, flags, settings, script = scenario
    data = os.path.join(work, "round-%d" % rnd)
    prepare(data, settings)
    err_a = data + ".a.err"
    killed, code_a, _ = run_game(args, data, flags, script, env, err_a, kill_at, inside)
    events = parse_markers(err_a, data)
    if settings is not None:  # the file the round started with is its first version
        events.insert(0, ("begin", "settings.json", fnv1a(settings.encode()), settings.encode()))
        events.insert(1, ("end", "settings.json", True, None))
    files = versions_of(events)
    in_save = any(v and v[-1]["state"] == "open" for v in files.values())
    problems = [] if isinstance(code_a, int) else ["the killed run ended in %s" % code_a]

    # Old or new: what is on disk is the last finished version or one in flight after it.
    on_disk = {}
    for rel, vs in files.items():
        base = os.path.basename(rel)
        if base not in WATCHED and not rel.endswith(".png"):
            continue
        path = os.path.join(data, rel)
        last_ok = max((i for i, v in enumerate(vs) if v["state"] == "ok"), default=-1)
        allowed = set(range(max(last_ok, 0), len(vs))) if last_ok >= 0 else set(range(len(vs)))
        if not os.path.exists(path):
            if last_ok >= 0:
                problems.append("%s is missing although version %d was written" % (rel, last_ok))
            continue
        with open(path, "rb") as f:
            content = f.read()
        h = fnv1a(content)
        match = [i for i in allowed if vs[i]["hash"] == h]
        if not match:
            problems.append("%s holds neither the last written nor the in-flight content" % rel)
            continue
        on_disk[rel] = match[-1]

    # The restart: temporaries gone, balance and progress as saved, purchases paid once.
    err_b = data + ".b.err"
    _, code, out = run_game(args, data, [], RESTART_SCRIPT, dict(env, STELLAPIX_SLOW_WRITES="0"), err_b)
    dumps = [l for l in out.splitlines() if l.startswith("{")]
    if code != 0 or not dumps:
        problems.append("the restart failed (exit %s)" % code)
    left = temporaries(data)
    if left:
        problems.append("temporary files left after the restart: %s" % ", ".join(os.path.relpath(p, data) for p in left))
    if dumps:
        dump = json.loads(dumps[-1])
        problems += check_money(files, on_disk, dump)
    return killed, in_save, problems, data


def check_money(files, on_disk, dump):
    saves = files.get("saves.json", [])
    stores = files.get("store_transactions.json", [])
    if "saves.json" not in on_disk:
        return []  # killed before the first save: nothing was saved, nothing could be paid
    saved = decode_save(saves[on_disk["saves.json"]]["bytes"])
    coins_of = {p["id"]: p["coins"] for p in dump.get("iap", {}).get("products", [])}
    problems = []
    # The store writes a purchase down before delivering it; the first save begun after that is its credit.
    credit_save = {}  # transaction id -> index of the saves.json version that credits it
    seen = set()
    waiting = []
    # Walk the versions in the order they were begun.
    timeline = []
    for rel in ("saves.json", "store_transactions.json"):
        for i, v in enumerate(files.get(rel, [])):
            timeline.append((v["seq"], rel, i))
    timeline.sort()
    for _, rel, i in timeline:
        if rel == "store_transactions.json":
            for t in json.loads(stores[i]["bytes"] or b"[]"):
                if t["id"] not in seen:
                    seen.add(t["id"])
                    waiting.append(t["id"])
        else:
            for t in waiting:
                credit_save[t] = i
            waiting = []
    store_i = on_disk.get("store_transactions.json")
    pending = [t for t in json.loads(stores[store_i]["bytes"])] if store_i is not None else []
    pending_ids = {t["id"] for t in pending}
    expected = saved["coinsCount"]
    for t in pending:
        credited = t["id"] in credit_save and credit_save[t["id"]] <= on_disk["saves.json"]
        if not credited:
            expected += coins_of.get(t["product"], 0)
    for t, i in credit_save.items():
        if t not in pending_ids and store_i is not None and i > on_disk["saves.json"]:
            problems.append("purchase %s is finished in the store but its coins are not in the save: lost" % t)
    got = dump.get("saveData", {}).get("coinsCount")
    if got != expected:
        problems.append("balance after the restart is %s, expected %s (saved %s + purchases still pending)"
                        % (got, expected, saved["coinsCount"]))
    progress = {i["directoryName"]: i["currentLevel"] for i in saved.get("levelsInfo", [])}
    restarted = {i["directoryName"]: i["currentLevel"] for i in dump.get("saveData", {}).get("levelsInfo", [])}
    if progress != restarted:
        problems.append("progress after the restart is %s, saved was %s" % (restarted, progress))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kills", nargs="?", type=int, default=1000)
    parser.add_argument("--game", required=True)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--slow-ms", type=int, default=15, help="wait before each step of a write")
    parser.add_argument("--work", default=None, help="folder for the rounds (default: a temporary one)")
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("--keep-going", action="store_true", help="count every failing round instead of stopping")
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    random.seed(seed)
    if args.work:
        os.makedirs(args.work, exist_ok=True)
    work = tempfile.mkdtemp(prefix="stellapix-crash-", dir=args.work)
    env = dict(os.environ, STELLAPIX_SLOW_WRITES=str(args.slow_ms), SDL_AUDIODRIVER="dummy")

    # How long each scenario plays when nobody kills it: the kills are spread over that time.
    lengths = []
    for k, scenario in enumerate(SCENARIOS):
        data = os.path.join(work, "calibrate-%d" % k)
        prepare(data, scenario[2])
        t0 = time.monotonic()
        _, code, _ = run_game(args, data, scenario[1], scenario[3], env, data + ".err")
        lengths.append(time.monotonic() - t0)
        if code != 0:
            print("crash-test: the %s script does not run to its end (exit %s); see %s.err" % (scenario[0], code, data))
            return 1

    print("crash-test: seed %d; the scripts play %s s unkilled" % (seed, " / ".join("%.1f" % l for l in lengths)))
    stats = {"kills": 0, "inside": 0, "lost": 0}
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    try:
        play_rounds(args, rng, seed, lengths, work, env, stats)
    except KeyboardInterrupt:
        print("crash-test: interrupted")
    kills, inside, lost = stats["kills"], stats["inside"], stats["lost"]
    if lost == 0:
        subprocess.run(["rm", "-rf", work])
    print("%d kills, %d inside a save, %d lost" % (kills, inside, lost))
    return 1 if lost else 0


def play_rounds(args, rng, seed, lengths, work, env, stats):
    kills = inside = rounds = lost = 0
    while kills < args.kills:
        rounds += 1
        which = rng.randrange(len(SCENARIOS))
        aim_inside = kills % 2 == 0
        kill_at = rng.uniform(0.05, lengths[which] * 0.95)
        killed, in_save, problems, data = check_round(args, SCENARIOS[which], rounds, kill_at, aim_inside, work, env)
        if killed:
            kills += 1
            inside += in_save
        if problems:
            lost += 1
        stats.update(kills=kills, inside=inside, lost=lost)
        if problems:
            print("crash-test: FAILED at kill %d; seed %d, round %d (%s), kill at %.3f s%s" %
                  (kills, seed, rounds, SCENARIOS[which][0], kill_at, " inside a save" if in_save else ""))
            for p in problems:
                print("  " + p)
            print("  data folder and logs kept in %s" % data)
            if not args.keep_going:
                return
            continue
        subprocess.run(["rm", "-rf", data])
        for leftover in glob.glob(data + ".*"):
            os.remove(leftover)
        if kills % 50 == 0 and killed:
            print("crash-test: %d kills, %d inside a save, %d lost so far" % (kills, inside, lost), flush=True)


if __name__ == "__main__":
    sys.exit(main())
