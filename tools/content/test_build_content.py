"""The content check must catch each way a pack can break; it runs on a copy of the shipped assets."""

import contextlib
import io
import json
import re
import shutil
import struct
import tempfile
import unittest
import zlib
from pathlib import Path

import build_content
import sounds

ASSETS = build_content.REPO / "assets"


def blank_png(path, size=build_content.PICTURE_SIZE):
    row = b"\x00" + b"\x00" * (size * 4)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
                     + chunk(b"IDAT", zlib.compress(row * size)) + chunk(b"IEND", b""))


class ContentCheckTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cat = build_content.load_catalogue(build_content.HERE / "catalogue.json")

    def setUp(self):
        self.fresh_pack()

    def fresh_pack(self):
        """Points self.assets at a new copy of the shipped pack; each copy is removed once, at the end."""
        tmp = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, tmp, ignore_errors=True)
        self.assets = tmp / "assets"
        shutil.copytree(ASSETS / "streaming", self.assets / "streaming")
        shutil.copytree(ASSETS / "resources", self.assets / "resources")
        shutil.copytree(ASSETS / "scenes", self.assets / "scenes")

    def run_check(self):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            ok = build_content.check(self.cat, self.assets)
        return ok, out.getvalue()

    def edit_table(self, lang, change):
        path = self.assets / "streaming" / f"{lang}.json"
        table = json.loads(path.read_text(encoding="utf-8"))
        change(table)
        path.write_text(json.dumps(table, ensure_ascii=False), encoding="utf-8")

    def assert_fails_with(self, text):
        ok, out = self.run_check()
        self.assertFalse(ok)
        self.assertIn(text, out)

    def test_shipped_pack_passes(self):
        ok, out = self.run_check()
        self.assertTrue(ok, out)

    def test_broken_pictures_are_reported(self):
        cases = [
            ("Animals/3.png", "remove", "Animals/3: missing"),
            ("FourPics/2_4.png", "remove", "FourPics/2_4: missing"),
            ("Riddles/icon.png", "remove", "Riddles/icon: missing"),
            ("Groups/nature.png", "remove", "group icon Groups/nature: missing"),
            ("spanish.png", "remove", "spanish: flag missing"),
            ("Food/1.png", "blank", "Food/1: blank"),
        ]
        for rel, how, message in cases:
            with self.subTest(rel=rel):
                self.fresh_pack()
                target = self.assets / "resources" / rel
                if how == "remove":
                    target.unlink()
                else:
                    blank_png(target)
                self.assert_fails_with(message)

    def test_table_faults_are_reported(self):
        def drop_text(t):
            t["gameItems"] = [i for i in t["gameItems"] if i["key"] != 32]

        def repeat_text(t):
            t["gameItems"].append({"key": 5, "value": "again"})

        def rename_category(t):
            t["tasksData"][0]["name"] = "Animales"

        def empty_answer(t):
            t["tasksData"][1]["Levels"][4]["rightAnswer"] = " "

        def wrong_answer_repeats_right(t):
            flags = next(c for c in t["tasksData"] if c["name"] == "Flags")
            flags["Levels"][0]["wrongAnswers"][1] = flags["Levels"][0]["rightAnswer"].upper()

        def letter_not_in_tray(t):
            t["randomLetters"] = [ch for ch in t["randomLetters"] if ch != "ñ"]

        cases = [
            (drop_text, "english", "text chanse_to_mistake occurs 0 times"),
            (repeat_text, "spanish", "text locked_text occurs 2 times"),
            (rename_category, "spanish", "spanish: categories differ"),
            (empty_answer, "english", "FruitVeg/5: empty answer"),
            (wrong_answer_repeats_right, "spanish", "repeat each other or the answer"),
            (letter_not_in_tray, "spanish", "letters ['ñ'] are not among randomLetters"),
        ]
        for change, lang, message in cases:
            with self.subTest(change=change.__name__):
                self.fresh_pack()
                self.edit_table(lang, change)
                self.assert_fails_with(message)

    def edit_player_clips(self, change):
        path = self.assets / "scenes" / build_content.SERVICES_SCENE
        scene = json.loads(path.read_text(encoding="utf-8"))
        player = next(c for o in scene["objects"] for c in o["components"] if c["type"] == "MusicManager")
        change(player["fields"]["sounds"])
        path.write_text(json.dumps(scene), encoding="utf-8")

    def test_missing_sound_is_reported(self):
        def remove_file(_):
            (self.assets / "resources" / "Sounds" / "startAim.wav").unlink()

        cases = [
            (remove_file, "sound startAim"),
            (lambda clips: clips.remove("Sounds/rain"), "sound rain is listed 0 times"),
            (lambda clips: clips.append("Sounds/blup.old"), "sound blup is listed 2 times"),
            (lambda clips: clips.append("Sounds/rian"), "sound player lists Sounds/rian, which is not in resources"),
            (lambda clips: clips.append(7), "sound player lists 7, not a resource path"),
        ]
        for change, message in cases:
            with self.subTest(message=message):
                self.fresh_pack()
                self.edit_player_clips(change)
                self.assert_fails_with(message)


class SoundCoverageTest(unittest.TestCase):
    """Every name the game plays must reach a shipped clip; a missing one is silently not heard."""

    # Literal names handed to the sound player: PlaySound("x"), the menus' Play("x") helpers (not an
    # animator's ->Play), and the sound argument of Common::SpawnResourcesObject.
    CALL = re.compile(r'PlaySound\(([^;]*)\)|(?<![\w>.])Play\(("\w+")\)'
                      r'|SpawnResourcesObject\("[^"]*",[^,]*,\s*("\w*")')

    def played_names(self):
        names = {}
        for path in sorted((build_content.REPO / "src").rglob("*.cpp")):
            for line_no, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                for match in self.CALL.finditer(line):
                    args = next(g for g in match.groups() if g is not None)
                    for name in re.findall(r'"(\w*)"', args):
                        if name:
                            names.setdefault(name, f"{path.relative_to(build_content.REPO)}:{line_no}")
        return names

    def test_every_name_the_game_plays_is_shipped(self):
        played = self.played_names()
        # The scan must see the known calls, or a changed call style would make it pass on nothing.
        self.assertTrue({"blup", "finish", "loose", "rain", "delete"} <= set(played), played)
        unshipped = {n: where for n, where in played.items() if n not in build_content.SOUND_NAMES}
        self.assertEqual({}, unshipped)

    def test_every_sound_name_has_a_recipe(self):
        self.assertEqual(sorted(build_content.SOUND_NAMES), sorted(sounds.effects()))


class CatalogueTest(unittest.TestCase):
    def load(self, change):
        cat = json.loads((build_content.HERE / "catalogue.json").read_text(encoding="utf-8"))
        change(cat)
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False, encoding="utf-8") as f:
            json.dump(cat, f)
        try:
            return build_content.load_catalogue(f.name)
        finally:
            Path(f.name).unlink()

    def test_authoring_mistakes_are_refused(self):
        def category(cat, name):
            return next(c for c in cat["categories"] if c["name"] == name)

        cases = {
            "category name 'Fruit Veg' must be ASCII letters only":
                lambda cat: category(cat, "FruitVeg").update(name="Fruit Veg"),
            "category name Music is taken":
                lambda cat: category(cat, "Instruments").update(name="Music"),
            "FourPics/1: needs 4 different pictures":
                lambda cat: category(cat, "FourPics")["levels"][0].update(emoji=["1F525"] * 4),
            "Flags/2: spanish needs 3 wrong answers":
                lambda cat: category(cat, "Flags")["levels"][1]["wrong"]["spanish"].pop(),
            "Riddles/3: no clue text in english":
                lambda cat: category(cat, "Riddles")["levels"][2]["text"].pop("english"),
            "spanish: missing texts ['bet']":
                lambda cat: cat["texts"]["spanish"].pop("bet"),
        }
        for message, change in cases.items():
            with self.subTest(message=message):
                with self.assertRaises(build_content.ContentError) as caught:
                    self.load(change)
                self.assertIn(message, str(caught.exception))

    def test_spanish_tray_letters_cover_accents_and_enye_only_when_used(self):
        cat = build_content.load_catalogue(build_content.HERE / "catalogue.json")
        english = build_content.random_letters(cat, "english")
        spanish = build_content.random_letters(cat, "spanish")
        self.assertEqual("".join(english), build_content.BASE_LETTERS)
        self.assertTrue({"ñ", "á", "é", "í", "ó", "ú"} <= set(spanish))
        # Country names are tapped as buttons, never spelled on tiles: their letters must not count.
        self.assertNotIn("ç", spanish)


if __name__ == "__main__":
    unittest.main()
