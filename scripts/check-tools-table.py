#!/usr/bin/python3
"""The tools table check: README.md names every program the build makes.

Reads what CMake wrote into <build>/tools.txt (every program of tools/ and of
the program/ folders under src/, with the build folder it lands in, and
"request" for one built only on request) and the table in README.md's
section "## Command-line tools", whose rows look like

    | `imgconv` | what it does | `./build/tools/imgconv IN OUT` |

and checks that

  - every program of the build has exactly one row, and every row names a
    program of the build;
  - the example (last cell) runs the program from the folder it is built in:
    it holds "build/<folder>/<name>";
  - the row of a program built only on request says "on request".

Every fault is printed as "file:line: message"; the exit status is 1 when
there was any, 0 otherwise.
"""

import argparse
import re
import sys

SECTION = "## Command-line tools"
NAME = re.compile(r"^`([^`]+)`$")


def read_tools(path):
    """{name: (folder, on_request)} in the order of the file."""
    tools = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 3 and parts[0] == "tool":
                tools[parts[1]] = (parts[2], "request" in parts[3:])
    return tools


def read_table(path):
    """The table rows of the section: [(line, name, cells)]; None without the section."""
    rows = []
    found = False
    in_section = False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith("## "):
                in_section = line.strip() == SECTION
                found = found or in_section
                continue
            if not in_section or not line.startswith("|"):
                continue
            # An escaped "\|" belongs to the cell (option lists in examples).
            cells = [c.strip() for c in re.split(r"(?<!\\)\|", line.strip().strip("|"))]
            m = NAME.match(cells[0]) if cells else None
            if not m:
                continue  # the header and its rule
            rows.append((number, m.group(1), cells))
    return rows if found else None


def check(tools, rows, readme):
    faults = []
    if rows is None:
        return [f"{readme}:1: no section \"{SECTION}\""]
    seen = {}
    for number, name, cells in rows:
        if name in seen:
            faults.append(f"{readme}:{number}: {name} stands twice in the table (first on line {seen[name]})")
            continue
        seen[name] = number
        if name not in tools:
            faults.append(f"{readme}:{number}: {name} is not a program of the build")
            continue
        folder, on_request = tools[name]
        if len(cells) < 3:
            faults.append(f"{readme}:{number}: {name} has no example")
            continue
        example = cells[-1]
        wanted = f"build/{folder}/{name}"
        if not re.search(re.escape(wanted) + r"(?![\w.-])", example):
            faults.append(f"{readme}:{number}: the example of {name} does not run {wanted}")
        if on_request and "on request" not in " ".join(cells[1:]):
            faults.append(f"{readme}:{number}: {name} is built only on request, and its row does not say so")
    for name in tools:
        if name not in seen:
            faults.append(f"{readme}:1: {name} ({tools[name][0]}/) is missing from the table")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tools", required=True, help="tools.txt as CMake wrote it")
    parser.add_argument("--readme", required=True, help="the README.md with the tools table")
    args = parser.parse_args()
    faults = check(read_tools(args.tools), read_table(args.readme), args.readme)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} tools table fault(s)", file=sys.stderr)
        return 1
    print("tools table: every program of the build, each from its folder")
    return 0


if __name__ == "__main__":
    sys.exit(main())
