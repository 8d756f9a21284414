#!/usr/bin/python3
"""The layer check finds each kind of fault in a small tree, and passes a sound one.

Each case builds a tree of three libraries, low <- mid <- top (plus a sibling
of mid, side), each in its folder src/<name> with a CMakeLists.txt, with the
files, links and table of the sound stack, changes one thing and runs the
check as ctest does.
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
    **{f"src/{name}/CMakeLists.txt": f"ilvex_add_library({name} {name})\n" for name in ("low", "mid", "side", "top")},
    "src/low/README.md": "# src/low: library `low` (layer 1)\n\nThe lowest library.\n",
}

SOUND_LINKS = {"low": [], "mid": ["low"], "side": ["low"], "top": ["mid", "low", "side"]}

SOUND_TABLE = [(1, "low", []), (2, "mid", ["low"]), (2, "side", ["low"]), (3, "top", ["mid", "low", "side"])]


def write_tree(root, files, links, table, folders=None, extra=None, programs=None, pages=None):
    """The tree, its layers.txt and README.md. A library's files are those under
    src/<target>/ but in a program/ folder, and the ones extra names for it; its
    folder is src/<target> unless folders names another. A program (programs
    names the folder of its CMakeLists.txt) has the files extra names. A target
    that pages names is written as a link to that page."""
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    with open(os.path.join(root, "layers.txt"), "w", encoding="utf-8") as f:
        f.write("# fixture\n")
        for target, target_links in links.items():
            f.write(f"target {target}\nlinks {' '.join(target_links)}\n")
            if target in (programs or {}):
                f.write(f"program {programs[target]}\n")
            else:
                f.write(f"folder {(folders or {}).get(target, f'src/{target}')}\n")
                for path in files:
                    if path.startswith(f"src/{target}/") and path.endswith((".h", ".cpp")) and "/program/" not in path:
                        f.write(f"file {path}\n")
            for path in (extra or {}).get(target, []):
                f.write(f"file {path}\n")
    with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
        f.write("# Fixture\n\n## Architecture\n\n| layer | target | folder | holds | may link |\n|---|---|---|---|---|\n")
        for layer, target, target_links, *folder in table:
            cell = ", ".join(f"`{l}`" for l in target_links) or "—"
            name = f"[`{target}`]({pages[target]})" if target in (pages or {}) else f"`{target}`"
            f.write(f"| {layer} | {name} | `{folder[0] if folder else f'src/{target}'}` | things | {cell} |\n")
        f.write("\n## Layout\n\n| 1 | not | a | layer | row |\n")


def run_check(files=None, links=None, table=None, folders=None, extra=None, programs=None, pages=None,
              require_pages=False):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files or SOUND_FILES, links or SOUND_LINKS, table or SOUND_TABLE, folders, extra, programs,
                   pages)
        done = subprocess.run([sys.executable, CHECK, "--root", root, "--layers", os.path.join(root, "layers.txt"),
                               "--table", "README.md"] + (["--pages"] if require_pages else []),
                              capture_output=True, text=True)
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
            ("a library's file outside its folder",
             dict(files={**SOUND_FILES, "src/shared/Part.h": "#pragma once\n"}, extra={"low": ["src/shared/Part.h"]}),
             ["src/shared/Part.h:1: low's file lies outside its folder src/low"]),
            ("a library's file in a sub-folder with a CMakeLists.txt of its own",
             dict(files={**SOUND_FILES, "src/mid/inner/CMakeLists.txt": "\n", "src/mid/inner/Inner.h": "#pragma once\n"}),
             ["src/mid/inner/Inner.h:1: mid's file lies in src/mid/inner, the folder of a CMakeLists.txt of its own",
              "src/mid/inner/CMakeLists.txt:1: the folder holds no library of its own"]),
            ("the table names another folder",
             dict(table=[(1, "low", [], "src/base")] + SOUND_TABLE[1:]),
             ["README.md:", "low lies in src/low, but the table says src/base"]),
            ("a folder README that does not name its library and layer",
             dict(files={**SOUND_FILES, "src/low/README.md": "# low\n"}),
             ['src/low/README.md:1: the first line is "# low", not "# src/low: library `low` (layer 1)"']),
            ("a folder README with another layer than the table",
             dict(table=[(2, "low", [])] + [(l + 1, t, k) for l, t, k in SOUND_TABLE[1:]]),
             ['src/low/README.md:1: the first line is "# src/low: library `low` (layer 1)", '
              'not "# src/low: library `low` (layer 2)"']),
            ("two libraries in one folder",
             dict(folders={"side": "src/mid"}),
             ["mid and side share the folder src/mid", "src/side/Side.h:1: side's file lies outside its folder src/mid",
              "src/side/CMakeLists.txt:1: the folder holds no library of its own"]),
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

    def test_a_program_beside_a_library_lies_in_its_program_folder(self):
        # The program is built by top's CMakeLists.txt; its main() beside
        # top's own files would be one of them.
        for main, words in (("src/top/program/main.cpp", None),
                            ("src/top/main.cpp", "src/top/main.cpp:1: tool's file lies in the folder of top, "
                                                 "outside a program/ folder")):
            with self.subTest(main):
                files = {**SOUND_FILES, "src/top/Top.h": "#pragma once\n", main: '#include "top/Top.h"\n'}
                code, out = run_check(files=files, links={**SOUND_LINKS, "tool": ["top"]},
                                      table=SOUND_TABLE + [(4, "tool", ["top"], os.path.dirname(main))],
                                      extra={"tool": [main]}, programs={"tool": "src/top"})
                if words is None:
                    self.assertEqual(code, 0, out)
                else:
                    self.assertEqual(code, 1, out)
                    self.assertIn(words, out)

    def test_each_library_links_its_page(self):
        # Every library of the sound stack with its README.md, each row a link
        # to it: passes with --pages; each fault of a link, and a plain row
        # under --pages, is printed.
        files = {**SOUND_FILES, **{f"src/{name}/README.md": f"# src/{name}: library `{name}` (layer {layer})\n"
                                   for layer, name, _ in SOUND_TABLE}}
        pages = {name: f"src/{name}/README.md" for _, name, _ in SOUND_TABLE}
        code, out = run_check(files=files, pages=pages, require_pages=True)
        self.assertEqual(code, 0, out)
        # A plain table passes without --pages.
        code, out = run_check(files=files)
        self.assertEqual(code, 0, out)
        cases = [
            ("a row without its link", dict(pages={**pages, "mid": None}),
             "mid links no page: write it as [`mid`](src/mid/README.md)"),
            ("a link to a missing page", dict(pages={**pages, "side": "src/side/SIDE.md"}),
             "side links its page src/side/SIDE.md, which does not exist"),
            ("a link to another library's page", dict(pages={**pages, "top": "src/low/README.md"}),
             "top links src/low/README.md, not its folder's src/top/README.md"),
        ]
        for what, change, words in cases:
            with self.subTest(what):
                chosen = {k: v for k, v in change["pages"].items() if v is not None}
                code, out = run_check(files=files, pages=chosen, require_pages=True)
                self.assertEqual(code, 1, out)
                self.assertIn(words, out)


if __name__ == "__main__":
    unittest.main()
