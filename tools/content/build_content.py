#!/usr/bin/env python3
"""Builds Stellapix's demo content pack from tools/content/catalogue.json.

Writes the level pictures, icons and language flags (OpenMoji artwork rendered to PNG), the
language tables, the sound effects and the music loop into assets/, then checks the result.
Run it again after editing the catalogue; `--check` only checks what is already written.
"""

import argparse
import functools
import json
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib
from pathlib import Path

import sounds

HERE = Path(__file__).resolve().parent
REPO = HERE.parents[1]
OPENMOJI_PACKAGE = "openmoji@17.0.0"
PICTURE_SIZE = 512

# Order is the engine's: a level kind and a text key are stored as their position here.
GAME_TYPES = ["Default", "Pixel", "Erasure", "Planks", "ImageText", "ChoseAnAnswer", "FourImages"]
ELEMENT_TYPES = [
    "play_button", "about_button", "quit_button", "back_button", "about_text", "locked_text",
    "reveal_a_letter", "remove_letters", "get_an_answer", "get_coins", "watch_ad_button",
    "purchase_button", "continue_button", "back_to_menu_button", "level_complete_header",
    "rate_text", "rate", "never", "later", "gdpr_consent_button", "personalized_ads_button",
    "ads_dialog", "yes", "no", "progress_header", "want_to_load", "gdpr_dialog1", "gdpr_dialog2",
    "confirm", "learn_more", "disclose_answer_1", "disclose_answer_2", "chanse_to_mistake",
    "sharing_text", "sharing_title", "sharing_button", "bet", "education_hints",
    "education_clear", "education_erasure", "education_pixelate_button",
    "education_pixelate_image", "education_aim_button", "education_aim_image",
    "education_description", "education_bet", "words_text", "words_btn", "stacks_text",
    "stacks_btn", "generalquiz_text", "generalquiz_btn", "merch_text", "merch_btn", "insta_text",
    "insta_btn", "reset_progress_title", "reset_progress_text",
]
# Texts the scenes name by a word (src/data/named_texts.cpp); a table carries them in its "texts".
NAMED_TEXTS = [
    "language_name", "level_lost_header", "menu_title", "menu_continue", "menu_main_menu", "music", "sounds",
    "more_games", "more_games_subtitle", "close", "share", "watch_video", "looking_for_video", "new_game",
    "play_now", "language_title", "quit_question", "quit", "stay",
    "price_step", "price_scratch", "price_plank", "price_shot", "need_more_coins", "bet_lost",
    "category_complete", "category_complete_note", "locked_hint",
    "language_button", "ads_button", "cloud_button", "coins_multiplier",
    "ad_title", "ad_rewarded", "ad_interstitial", "ad_sample", "ad_personalised", "ad_non_personalised",
    "ad_skip", "ad_reward_earned", "ad_reward_in", "ad_close_in", "ad_badge", "ad_banner",
    "ad_banner_non_personalised", "store_name", "store_pack_title", "store_test_note", "store_buy",
    "store_cancel", "notification_now", "notification_title", "notification_text",
]
SOUND_NAMES = [
    "blup", "wrong", "delete", "start", "coins", "trill", "error", "pixelate", "startAim", "shot",
    "miss", "finish", "loose", "firework", "menus", "rain",
]
# The multiple-choice box template has one button per answer: three wrong ones plus the right one.
WRONG_ANSWERS_PER_LEVEL = 3
FOUR_PICTURE_SLOTS = 4
# Longest answer that still fits one row of answer fields; longer ones need two short words.
ONE_LINE_LETTERS = 12
BASE_LETTERS = "abcdefghijklmnopqrstuvwxyz"
TEXT_ONLY_KINDS = ("ImageText", "ChoseAnAnswer")
LETTER_BOARD_KINDS = tuple(t for t in GAME_TYPES if t != "ChoseAnAnswer")
# The start scene's services: the sound player's clip list lives here.
SERVICES_SCENE = "start_services.json"
# Resource folders the pack uses for other things; a category folder must not share them.
RESERVED_FOLDERS = ("Sounds", "Music", "NewTracks", "Groups")


class ContentError(Exception):
    pass


def load_catalogue(path):
    with open(path, encoding="utf-8") as f:
        cat = json.load(f)
    problems = []
    languages = cat["languages"]
    for lang in languages:
        if lang not in cat.get("languageFlags", {}):
            problems.append(f"language {lang} has no flag emoji")
        texts = cat["texts"].get(lang, {})
        missing = [k for k in ELEMENT_TYPES if not texts.get(k, "").strip()]
        unknown = [k for k in texts if k not in ELEMENT_TYPES]
        if missing:
            problems.append(f"{lang}: missing texts {missing}")
        if unknown:
            problems.append(f"{lang}: unknown text keys {unknown}")
        named = cat.get("namedTexts", {}).get(lang, {})
        missing = [k for k in NAMED_TEXTS if not named.get(k, "").strip()]
        if missing:
            problems.append(f"{lang}: missing named texts {missing}")
    names = [c["name"] for c in cat["categories"]]
    for c in cat["categories"]:
        name = c["name"]
        if not (name.isascii() and name.isalpha()):
            problems.append(f"category name {name!r} must be ASCII letters only")
        if name in RESERVED_FOLDERS or name in languages:
            problems.append(f"category name {name} is taken by another resource")
        if names.count(name) > 1:
            problems.append(f"category name {name} is used twice")
        if c["gameType"] not in GAME_TYPES:
            problems.append(f"{name}: unknown gameType {c['gameType']}")
        if c["gameType"] in TEXT_ONLY_KINDS and not c.get("icon"):
            problems.append(f"{name}: a {c['gameType']} category needs an icon")
        for lang in languages:
            if not c["title"].get(lang, "").strip():
                problems.append(f"{name}: no title in {lang}")
        for n, level in enumerate(c["levels"], start=1):
            where = f"{name}/{n}"
            pictures = level["emoji"] if isinstance(level["emoji"], list) else [level["emoji"]]
            if c["gameType"] == "FourImages":
                if len(pictures) != FOUR_PICTURE_SLOTS or len(set(pictures)) != FOUR_PICTURE_SLOTS:
                    problems.append(f"{where}: needs {FOUR_PICTURE_SLOTS} different pictures")
            elif len(pictures) != 1:
                problems.append(f"{where}: needs exactly one picture")
            for lang in languages:
                answer = level["answer"].get(lang, "").strip()
                if not answer:
                    problems.append(f"{where}: no answer in {lang}")
                if c["gameType"] == "ChoseAnAnswer":
                    wrong = level.get("wrong", {}).get(lang, [])
                    if len(wrong) != WRONG_ANSWERS_PER_LEVEL:
                        problems.append(f"{where}: {lang} needs {WRONG_ANSWERS_PER_LEVEL} wrong answers")
                if c["gameType"] == "ImageText" and not level.get("text", {}).get(lang, "").strip():
                    problems.append(f"{where}: no clue text in {lang}")
    for g in cat["groups"]:
        if g["iconName"].split("/")[0] in names:
            problems.append(f"group icon {g['iconName']} lies in a category folder")
        for sub in g["categories"]:
            if sub not in names:
                problems.append(f"group {g['iconName']} names unknown category {sub}")
    if problems:
        raise ContentError("catalogue problems:\n  " + "\n  ".join(problems))
    return cat


def picture_plan(cat):
    """Resource path (no extension) -> OpenMoji hexcode, for every picture the game loads."""
    plan = {}
    for c in cat["categories"]:
        for n, level in enumerate(c["levels"], start=1):
            pictures = level["emoji"] if isinstance(level["emoji"], list) else [level["emoji"]]
            plan[f"{c['name']}/{n}"] = pictures[0]
            for slot, code in enumerate(pictures[1:], start=2):
                plan[f"{c['name']}/{n}_{slot}"] = code
        if c.get("icon"):
            plan[f"{c['name']}/icon"] = c["icon"]
    for g in cat["groups"]:
        plan[g["iconName"]] = g["emoji"]
    for lang, code in cat["languageFlags"].items():
        plan[lang] = code
    return plan


def install_openmoji(workdir):
    print(f"installing {OPENMOJI_PACKAGE} into {workdir}")
    subprocess.run(
        ["npm", "install", "--prefix", str(workdir), "--no-save", "--no-audit", "--no-fund",
         "--ignore-scripts", OPENMOJI_PACKAGE],
        check=True, stdout=subprocess.DEVNULL)
    package = Path(workdir) / "node_modules" / "openmoji"
    if not (package / "color" / "svg").is_dir():
        raise ContentError(f"{package} has no color/svg folder")
    return package


def render_pictures(plan, package, resources):
    svg_dir = package / "color" / "svg"
    missing = sorted({code for code in plan.values() if not (svg_dir / f"{code}.svg").is_file()})
    if missing:
        raise ContentError(f"OpenMoji has no pictures for {missing}")
    folders = {Path(p).parent for p in plan if Path(p).parent != Path(".")}
    for folder in folders:
        (resources / folder).mkdir(parents=True, exist_ok=True)
        wanted = {Path(p).name + ".png" for p in plan if Path(p).parent == folder}
        for old in (resources / folder).glob("*.png"):
            if old.name not in wanted:
                old.unlink()
    for path, code in sorted(plan.items()):
        subprocess.run(
            ["rsvg-convert", "-w", str(PICTURE_SIZE), "-h", str(PICTURE_SIZE),
             "-o", str(resources / f"{path}.png"), str(svg_dir / f"{code}.svg")],
            check=True)
    print(f"rendered {len(plan)} pictures")


def letter_board_answers(cat, lang):
    for c in cat["categories"]:
        if c["gameType"] in LETTER_BOARD_KINDS:
            for level in c["levels"]:
                yield level["answer"][lang]


def random_letters(cat, lang):
    """a-z plus every other letter the language's answers use, so that no tile gives itself away."""
    extra = set()
    for answer in letter_board_answers(cat, lang):
        extra.update(ch for ch in answer.lower() if ch.isalpha() and ch not in BASE_LETTERS)
    return list(BASE_LETTERS) + sorted(extra)


def build_table(cat, lang):
    tasks = []
    for order, c in enumerate(cat["categories"], start=1):
        levels = []
        for n, level in enumerate(c["levels"], start=1):
            text = level.get("text", c.get("levelText", {})).get(lang, "")
            levels.append({
                "number": n,
                "rightAnswer": level["answer"][lang],
                "imageText": text,
                "imageDescription": level.get("description", {}).get(lang, ""),
                "wrongAnswers": level.get("wrong", {}).get(lang, []),
                "cost": level.get("cost", 0),
            })
        tasks.append({
            "name": c["name"],
            "localizedName": c["title"][lang],
            "gameType": GAME_TYPES.index(c["gameType"]),
            "orderNumber": order,
            "Levels": levels,
        })
    texts = cat["texts"][lang]
    return {
        "tasksData": tasks,
        "gameItems": [{"key": i, "value": texts[k]} for i, k in enumerate(ELEMENT_TYPES)],
        "subCategories": [
            {"iconName": g["iconName"], "localizedTitle": g["title"][lang], "subcategories": g["categories"]}
            for g in cat["groups"]
        ],
        "randomLetters": random_letters(cat, lang),
        "texts": {k: cat["namedTexts"][lang][k] for k in NAMED_TEXTS},
    }


def write_tables(cat, streaming):
    streaming.mkdir(parents=True, exist_ok=True)
    for lang in cat["languages"]:
        text = json.dumps(build_table(cat, lang), ensure_ascii=False, indent=2) + "\n"
        (streaming / f"{lang}.json").write_text(text, encoding="utf-8")
    print(f"wrote tables for {', '.join(cat['languages'])}")


def write_sounds(resources):
    folder = resources / "Sounds"
    folder.mkdir(parents=True, exist_ok=True)
    for name, samples in sounds.effects().items():
        sounds.write_wav(folder / f"{name}.wav", samples)
    extra = resources / "NewTracks"
    extra.mkdir(parents=True, exist_ok=True)
    for name, samples in sounds.extra_tracks().items():
        sounds.write_wav(extra / f"{name}.wav", samples)
    music = resources / "Music"
    music.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        loop = Path(tmp) / "theme.wav"
        sounds.write_wav(loop, sounds.music_loop(), fade=False)
        # One file per resource name: a stale theme.wav beside theme.ogg would make the name ambiguous.
        for old in music.glob("theme.*"):
            old.unlink()
        if shutil.which("sox"):
            # -R keeps sox's random numbers (the Ogg stream serial) fixed, so reruns are identical.
            subprocess.run(["sox", "-R", str(loop), "-C", "3", str(music / "theme.ogg")], check=True)
        else:
            shutil.copy(loop, music / "theme.wav")
    print(f"wrote {len(SOUND_NAMES)} effects and the music loop")


def write_attribution(cat, plan, package, resources):
    with open(package / "data" / "openmoji.json", encoding="utf-8") as f:
        info = {e["hexcode"]: e for e in json.load(f)}
    used = {}
    for path, code in plan.items():
        used.setdefault(code, []).append(path)
    lines = [
        "# Attribution",
        "",
        "## Pictures",
        "",
        "All emojis designed by OpenMoji - the open-source emoji and icon project. License: CC BY-SA 4.0.",
        "",
        "All pictures in this folder (level pictures, four-picture sets, category and group icons and",
        "the language flags) are emoji artwork from **OpenMoji** (https://openmoji.org), the open-source",
        "emoji project of HfG Schwäbisch Gmünd and its contributors, licensed under the Creative",
        "Commons Attribution-ShareAlike 4.0 International licence (CC BY-SA 4.0,",
        "https://creativecommons.org/licenses/by-sa/4.0/).",
        "",
        f"Modifications: the colour SVGs of the npm package `{OPENMOJI_PACKAGE}` were converted to",
        f"{PICTURE_SIZE} x {PICTURE_SIZE} PNG files (rsvg-convert) and renamed to the game's resource",
        "names. The converted pictures are shared under the same licence, CC BY-SA 4.0.",
        "",
        "| Emoji code | OpenMoji name | Author | Used as |",
        "|---|---|---|---|",
    ]
    for code in sorted(used):
        e = info.get(code, {})
        paths = ", ".join(f"`{p}`" for p in sorted(used[code]))
        lines.append(f"| {code} | {e.get('annotation', '')} | {e.get('openmoji_author', '')} | {paths} |")
    lines += [
        "",
        "## Sounds and music",
        "",
        "The sound effects in `Sounds/` and `NewTracks/` and the music loop in `Music/` were synthesized",
        "by `tools/content/sounds.py` for this game. They are dedicated to the public domain (CC0 1.0);",
        "use them under the game's own licence or freely.",
        "",
    ]
    (resources / "ATTRIBUTION.md").write_text("\n".join(lines), encoding="utf-8")


def picture_problem(path):
    """None when path is a non-blank RGBA PNG of the picture size, else what is wrong with it."""
    try:
        data = path.read_bytes()
    except OSError:
        return "missing"
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return "not a PNG"
    pos, chunks, width, height = 8, [], 0, 0
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    if (width, height) != (PICTURE_SIZE, PICTURE_SIZE):
        return f"size {width}x{height}"
    try:
        raw = zlib.decompress(b"".join(chunks))
    except zlib.error:
        return "broken image data"
    # A blank picture filters down to a handful of byte values; artwork has many. Counting stops at 16:
    # each membership test is one C-level scan that ends at the first hit, where a set of a megabyte of
    # pixels costs every byte as a Python object.
    distinct = 0
    for value in range(256):
        if bytes((value,)) in raw:
            distinct += 1
            if distinct == 16:
                return None
    return "blank"


def player_clip_problems(assets):
    """The sound player only knows the clips its scene lists: a shipped WAV missing there stays silent."""
    path = assets / "scenes" / SERVICES_SCENE
    try:
        scene = json.loads(path.read_text(encoding="utf-8"))
        listed = next(c["fields"]["sounds"] for o in scene["objects"] for c in o.get("components", [])
                      if c.get("type") == "MusicManager")
    except (OSError, ValueError, KeyError, TypeError, StopIteration) as e:
        return [f"{path}: no MusicManager sounds list ({e!r})"]
    problems = []
    names = []
    for clip in listed:
        if not isinstance(clip, str):
            problems.append(f"sound player lists {clip!r}, not a resource path")
            continue
        names.append(clip.rsplit("/", 1)[-1].split(".", 1)[0])
        if not list((assets / "resources").glob(f"{clip}.*")):
            problems.append(f"sound player lists {clip}, which is not in resources")
    for name in SOUND_NAMES:
        if names.count(name) != 1:
            problems.append(f"sound {name} is listed {names.count(name)} times by the sound player")
    return problems


def check(cat, assets):
    # Both languages name the same pictures: read each once per check, never across checks, because a
    # rebuild rewrites them.
    png_problem = functools.lru_cache(maxsize=None)(picture_problem)
    resources = assets / "resources"
    problems = []
    tables = {}
    for lang in cat["languages"]:
        path = assets / "streaming" / f"{lang}.json"
        try:
            tables[lang] = json.loads(path.read_text(encoding="utf-8"))
        except (OSError, ValueError) as e:
            problems.append(f"{path}: {e}")
    for lang, t in tables.items():
        if list(t) != ["tasksData", "gameItems", "subCategories", "randomLetters", "texts"]:
            problems.append(f"{lang}: top-level keys {list(t)}")
        keys = [item["key"] for item in t["gameItems"]]
        for i, name in enumerate(ELEMENT_TYPES):
            if keys.count(i) != 1:
                problems.append(f"{lang}: text {name} occurs {keys.count(i)} times")
        if set(keys) - set(range(len(ELEMENT_TYPES))):
            problems.append(f"{lang}: unknown text keys {sorted(set(keys) - set(range(len(ELEMENT_TYPES))))}")
        if any(not item["value"].strip() for item in t["gameItems"]):
            problems.append(f"{lang}: empty text")
        named = t.get("texts", {})
        if [k for k in NAMED_TEXTS if not str(named.get(k, "")).strip()]:
            problems.append(f"{lang}: a named text is missing or empty")
        letters = t["randomLetters"]
        if not letters or any(not isinstance(ch, str) or len(ch) != 1 for ch in letters):
            problems.append(f"{lang}: randomLetters must be single characters")
        for task in t["tasksData"]:
            name, kind = task["name"], GAME_TYPES[task["gameType"]]
            if kind in TEXT_ONLY_KINDS and png_problem(resources / name / "icon.png"):
                problems.append(f"{name}/icon: {png_problem(resources / name / 'icon.png')}")
            for n, level in enumerate(task["Levels"], start=1):
                where = f"{lang} {name}/{n}"
                answer = level["rightAnswer"]
                if not answer.strip():
                    problems.append(f"{where}: empty answer")
                pictures = [f"{name}/{n}"]
                if kind == "FourImages":
                    pictures += [f"{name}/{n}_{k}" for k in range(2, FOUR_PICTURE_SLOTS + 1)]
                for p in pictures:
                    bad = png_problem(resources / f"{p}.png")
                    if bad:
                        problems.append(f"{where}: picture {p}: {bad}")
                if kind == "ChoseAnAnswer":
                    wrong = level["wrongAnswers"]
                    folded = [w.casefold() for w in wrong]
                    if len(wrong) != WRONG_ANSWERS_PER_LEVEL or any(not w.strip() for w in wrong):
                        problems.append(f"{where}: needs {WRONG_ANSWERS_PER_LEVEL} wrong answers")
                    if answer.casefold() in folded or len(set(folded)) != len(folded):
                        problems.append(f"{where}: wrong answers repeat each other or the answer")
                else:
                    if not all(ch.isalpha() or ch == " " for ch in answer) or "  " in answer:
                        problems.append(f"{where}: answer {answer!r} is not words of letters")
                    if len(answer) > ONE_LINE_LETTERS and " " not in answer:
                        problems.append(f"{where}: answer {answer!r} is too long for one line")
                    stray = {ch for ch in answer.lower() if ch != " " and ch not in letters}
                    if stray:
                        problems.append(f"{where}: letters {sorted(stray)} are not among randomLetters")
                if kind == "ImageText" and not level["imageText"].strip():
                    problems.append(f"{where}: no clue text")
        for g in t["subCategories"]:
            bad = png_problem(resources / f"{g['iconName']}.png")
            if bad:
                problems.append(f"{lang}: group icon {g['iconName']}: {bad}")
            names = {task["name"] for task in t["tasksData"]}
            for sub in g["subcategories"]:
                if sub not in names:
                    problems.append(f"{lang}: group {g['localizedTitle']} names unknown category {sub}")
        bad = png_problem(resources / f"{lang}.png")
        if bad:
            problems.append(f"{lang}: flag {bad}")
    shapes = {
        lang: [(task["name"], task["gameType"], len(task["Levels"])) for task in t["tasksData"]]
        for lang, t in tables.items()
    }
    first = next(iter(shapes.values()), [])
    for lang, shape in shapes.items():
        if shape != first:
            problems.append(f"{lang}: categories differ from the first language's (names, kinds or level counts)")
    for name in SOUND_NAMES:
        try:
            with wave.open(str(resources / "Sounds" / f"{name}.wav")) as w:
                if w.getnframes() == 0:
                    problems.append(f"sound {name} is empty")
        except (OSError, wave.Error) as e:
            problems.append(f"sound {name}: {e}")
    problems += player_clip_problems(assets)
    music = list((resources / "Music").glob("theme.*"))
    if len(music) != 1:
        problems.append(f"expected one Music/theme file, found {[m.name for m in music]}")
    if not (resources / "ATTRIBUTION.md").is_file():
        problems.append("ATTRIBUTION.md is missing")
    levels = sum(n for _, _, n in first)
    if problems:
        print("content check failed:")
        for p in problems:
            print("  " + p)
        return False
    kinds = sorted({GAME_TYPES[k] for _, k, _ in first})
    print(f"content check passed: {len(cat['languages'])} languages, {len(first)} categories, "
          f"{levels} levels, kinds {', '.join(kinds)}")
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", type=Path, default=REPO / "assets", help="assets folder to write")
    parser.add_argument("--catalogue", type=Path, default=HERE / "catalogue.json")
    parser.add_argument("--openmoji", type=Path,
                        help="an installed openmoji package folder to use instead of installing one")
    parser.add_argument("--no-sounds", action="store_true", help="keep the sounds already written")
    parser.add_argument("--check", action="store_true", help="only check the content already written")
    args = parser.parse_args()
    try:
        cat = load_catalogue(args.catalogue)
        if not args.check:
            resources = args.assets / "resources"
            plan = picture_plan(cat)
            with tempfile.TemporaryDirectory(prefix="openmoji-") as tmp:
                package = args.openmoji or install_openmoji(tmp)
                render_pictures(plan, package, resources)
                write_attribution(cat, plan, package, resources)
            write_tables(cat, args.assets / "streaming")
            if not args.no_sounds:
                write_sounds(resources)
    except (ContentError, subprocess.CalledProcessError, OSError, KeyError, ValueError) as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    return 0 if check(cat, args.assets) else 1


if __name__ == "__main__":
    sys.exit(main())
