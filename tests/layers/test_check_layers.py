#!/usr/bin/python3
"""The layer check finds each kind of fault in a small tree, and passes a sound one.

Each case builds a tree of three libraries, low <- mid <- top (plus a sibling
of mid, side), with the files, links and table of the sound stack, changes
one thing and runs the check as ctest does.
"""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "scripts", "check-layers.py")

SOUND_FILES = {
    "src/low/Low.h": "#pragma once\nint low();\n",
    "src/low/Low.cpp": '#include "low/Low.h"\nint low() { return 1; }\n',
    "src/mid/Mid.h": '#pragma once\n#include "low/Low.h"\nint mid();\n',
    "src/mid/Mid.cpp": '#include "mid/Mid.h"\n#include "Near.h"\nint mid() { return low() + near(); }\n',
    "src/mid/Near.h": "#pragma once\ninline int near() { return 2; }\n",
    "src/side/Side.h": '#pragma once\n#include "low/Low.h"\n',
    "src/top/Top.cpp": '#include "mid/Mid.h"\n#include "low/Low.h"\n#include "side/Side.h"\n',
}

SOUND_LINKS = {"low": [], "mid": ["low"], "side": ["low"], "top": ["mid", "low", "side"]}

SOUND_TABLE = [(1, "low", []), (2, "mid", ["low"]), (2, "side", ["low"]), (3, "top", ["mid", "low", "side"])]


def write_tree(root, files, links, table):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    with open(os.path.join(root, "layers.txt"), "w", encoding="utf-8") as f:
        f.write("# fixture\n")
        for target, target_links in links.items():
            f.write(f"target {target}\nlinks {' '.join(target_links)}\n")
            for path in files:
                if path.startswith(f"src/{target}/"):
                    f.write(f"file {path}\n")
    with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
        f.write("# Fixture\n\n## Architecture\n\n| layer | target | folder | holds | may link |\n|---|---|---|---|---|\n")
        for layer, target, target_links in table:
            cell = ", ".join(f"`{l}`" for l in target_links) or "—"
            f.write(f"| {layer} | `{target}` | `src/{target}` | things | {cell} |\n")
        f.write("\n## Layout\n\n| 1 | not | a | layer | row |\n")


def run_check(files=None, links=None, table=None):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files or SOUND_FILES, links or SOUND_LINKS, table or SOUND_TABLE)
        done = subprocess.run([sys.executable, CHECK, "--root", root, "--layers", os.path.join(root, "layers.txt"),
                               "--table", "README.md"], capture_output=True, text=True)
        return done.returncode, done.stdout


class LayerCheck(unittest.TestCase):
    def test_sound_stack_passes(self):
        code, out = run_check()
        self.assertEqual(code, 0, out)

    def test_faults(self):
        cases = [
            # what changes, the fault's words that must be printed
            ("planted upward include",
             dict(files={**SOUND_FILES, "src/low/Low.cpp": '#include "low/Low.h"\n#include "mid/Mid.h"\n'}),
             ["src/low/Low.cpp:2:", "low (layer 1)", "mid/Mid.h", "mid (layer 2)", "above it"]),
            ("include from a sibling it does not link",
             dict(files={**SOUND_FILES, "src/mid/Mid.cpp": '#include "mid/Mid.h"\n#include "side/Side.h"\n'}),
             ["src/mid/Mid.cpp:2:", "mid (layer 2)", "side (layer 2)", "does not link"]),
            ("include from a library linked only through another",
             dict(files=SOUND_FILES, links={**SOUND_LINKS, "top": ["mid", "side"]},
                  table=SOUND_TABLE[:3] + [(3, "top", ["mid", "side"])]),
             ["src/top/Top.cpp:2:", "low/Low.h", "does not link"]),
            ("a link nothing includes from",
             dict(links={**SOUND_LINKS, "side": ["low", "mid"]},
                  table=[(1, "low", []), (2, "mid", ["low"]), (3, "side", ["low", "mid"]),
                         (4, "top", ["mid", "low", "side"])]),
             ["side links mid but includes nothing of it"]),
            ("a cycle of links",
             dict(links={**SOUND_LINKS, "low": ["top"]}),
             ["low links itself through top"]),
            ("the table lists other links than the build",
             dict(table=[(1, "low", []), (2, "mid", []), (2, "side", ["low"]), (3, "top", ["mid", "low", "side"])]),
             ["README.md:", "mid may link nothing in the table, but CMake links low"]),
            ("the table lists a library above one it links",
             dict(table=[(2, "mid", ["low"]), (1, "low", []), (2, "side", ["low"]), (3, "top", ["mid", "low", "side"])]),
             ["mid links low, which does not stand above it"]),
            ("the table puts a link on the same layer",
             dict(table=[(1, "low", []), (1, "mid", ["low"]), (2, "side", ["low"]), (3, "top", ["mid", "low", "side"])]),
             ["mid (layer 1) links low (layer 1), which is not below it"]),
            ("the table misses a library",
             dict(table=SOUND_TABLE[:3]),
             ["top is missing from the table"]),
        ]
        for name, change, words in cases:
            with self.subTest(name):
                code, out = run_check(**change)
                self.assertEqual(code, 1, out)
                for w in words:
                    self.assertIn(w, out)

    def test_includes_are_found_beside_the_including_file_first(self):
        # "Near.h" in mid/Mid.cpp is mid's own file (the sound stack passes);
        # a path from beside the file into another folder is an include of
        # that folder's library.
        files = {**SOUND_FILES, "src/mid/Mid.cpp": '#include "mid/Mid.h"\n#include "../side/Side.h"\n'}
        code, out = run_check(files=files)
        self.assertEqual(code, 1, out)
        self.assertIn("src/mid/Mid.cpp:2: mid (layer 2) includes ../side/Side.h from side (layer 2)", out)

    def test_image_core_links_no_view_library(self):
        # document over a view library, fileformat over document: both are
        # faults, fileformat's through document; the same tree without the
        # link passes.
        for view in ("gpu", "dataview", "gui", "gui_split", "style"):
            with self.subTest(view):
                files = {
                    f"src/{view}/View.h": "#pragma once\n",
                    "src/document/Doc.h": '#pragma once\n',
                    "src/document/Doc.cpp": f'#include "document/Doc.h"\n#include "{view}/View.h"\n',
                    "src/fileformat/Format.cpp": '#include "document/Doc.h"\n',
                }
                links = {view: [], "document": [view], "fileformat": ["document"]}
                table = [(1, view, []), (2, "document", [view]), (3, "fileformat", ["document"])]
                code, out = run_check(files=files, links=links, table=table)
                self.assertEqual(code, 1, out)
                self.assertIn(f"document links {view}, a view library", out)
                self.assertIn(f"fileformat links {view} (through document), a view library", out)

                files["src/document/Doc.cpp"] = '#include "document/Doc.h"\n'
                files[f"src/{view}/View.h"] = '#pragma once\n#include "document/Doc.h"\n'
                links = {"document": [], view: ["document"], "fileformat": ["document"]}
                table = [(1, "document", []), (2, view, ["document"]), (2, "fileformat", ["document"])]
                code, out = run_check(files=files, links=links, table=table)
                self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
