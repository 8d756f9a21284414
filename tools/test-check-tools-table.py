#!/usr/bin/python3
"""The tools table check finds each kind of fault in a small README, and passes a sound one.

Each case writes a tools.txt of three programs (one in tools/, one in bin/,
one built on request) and a README.md whose "Command-line tools" table
lists them soundly, changes one thing and runs the check as ctest does.
"""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "scripts", "check-tools-table.py")

TOOLS = "# fixture\ntool imgconv tools\ntool zbq_host bin\ntool make-profile tools request\n"

ROWS = {
    "imgconv": "| `imgconv` | converts an image | `./build/tools/imgconv IN.png OUT.tif --method a\\|b` |",
    "zbq_host": "| `zbq_host` | the host | `./build/bin/zbq_host samples/coffee.png out.png` |",
    "make-profile": "| `make-profile` | writes a profile (built on request) | "
                    "`cmake --build build --target make-profile && ./build/tools/make-profile OUT.icc` |",
}


def readme(rows, section="## Command-line tools"):
    return ("# Fixture\n\n" + section + "\n\n| tool | what it does | example |\n|---|---|---|\n" +
            "\n".join(rows) + "\n\n## Next\n\n| `imgconv` | not | in the section |\n")


def run_check(text, tools=TOOLS):
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, "tools.txt"), "w", encoding="utf-8") as f:
            f.write(tools)
        with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
            f.write(text)
        done = subprocess.run([sys.executable, CHECK, "--tools", os.path.join(root, "tools.txt"),
                               "--readme", os.path.join(root, "README.md")], capture_output=True, text=True)
        return done.returncode, done.stdout


class ToolsTableCheck(unittest.TestCase):
    def test_sound_table_passes(self):
        code, out = run_check(readme(ROWS.values()))
        self.assertEqual(code, 0, out)

    def test_faults(self):
        cases = [
            ("a program missing from the table",
             readme([ROWS["imgconv"], ROWS["make-profile"]]), "zbq_host (bin/) is missing from the table"),
            ("a row naming no program of the build",
             readme([*ROWS.values(), "| `old-tool` | gone | `./build/tools/old-tool` |"]),
             "old-tool is not a program of the build"),
            ("a program twice",
             readme([*ROWS.values(), ROWS["imgconv"]]), "imgconv stands twice in the table"),
            ("an example from the wrong folder",
             readme([ROWS["imgconv"], ROWS["zbq_host"].replace("build/bin/", "build/tools/"), ROWS["make-profile"]]),
             "the example of zbq_host does not run build/bin/zbq_host"),
            ("an example of a longer name only",
             readme([ROWS["imgconv"].replace("tools/imgconv ", "tools/imgconv-old "), ROWS["zbq_host"],
                     ROWS["make-profile"]]),
             "the example of imgconv does not run build/tools/imgconv"),
            ("an on-request program not said so",
             readme([ROWS["imgconv"], ROWS["zbq_host"], ROWS["make-profile"].replace(" (built on request)", "")]),
             "make-profile is built only on request"),
            ("no section", readme(ROWS.values(), section="## Tools"), 'no section "## Command-line tools"'),
        ]
        for what, text, message in cases:
            with self.subTest(what):
                code, out = run_check(text)
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)


if __name__ == "__main__":
    unittest.main()
