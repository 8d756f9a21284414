#!/usr/bin/python3
"""The layer check: the project's libraries form a stack.

Reads what CMake wrote into <build>/layers.txt (every library and program
under src/, the project libraries it links and its files) and the layer
table in README.md ("Architecture"), then checks that

  - no two libraries link each other, directly or through others;
  - the table lists every library and program exactly once, bottom up, each
    with its folder (a program: the folder of its files) and the libraries
    CMake links it with, each of them in a row above;
  - every #include "folder/..." of a file under src/ that names a file of
    another target names one that the including target links, and every
    library a target links is one it includes from;
  - the image core (document, fileformat) links no view, widget or style
    library (gpu, dataview, gui, gui_*, style), directly or through others.
  - every library is one folder and every folder with a CMakeLists.txt under
    src/ is one library: a library's files all lie under its folder, none of
    them under a sub-folder with a CMakeLists.txt of its own, and no two
    libraries share a folder (a program's files lie under the folder of its
    CMakeLists.txt in the same way, in a program/ folder where that is a
    library's folder);
  - the first line of a library folder's README.md names the folder, the
    library and its layer in the table: "# src/low: library `low` (layer 1)";
  - a target written as a link in the table ("[`low`](src/low/README.md)")
    links a file that exists, a library its folder's README.md; with --pages
    every library's row links its page so.

Every fault is printed as "file:line: message"; the exit status is 1 when
there was any, 0 otherwise.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'\s*#\s*include\s*"([^"]+)"')
# A target cell that links the target's page: [`name`](path).
PAGE_LINK = re.compile(r"^\[`?([^`\]]+)`?\]\(([^)\s]+)\)$")

# The image core: what reads, composites and writes images without a screen
# (decoders, tools, fuzz targets) links these and what they link.
CORE = ("document", "fileformat")


def is_view_library(name):
    """The OpenGL view, the image window, the widget libraries and the styles."""
    return name in ("gpu", "dataview", "gui", "style") or name.startswith("gui_")


def read_layers(path):
    """{target: {"links": [...], "files": [...], "folder": ..., "program": ...}} in the order of the file.

    "folder" is a library's folder, "program" the folder of a program's
    CMakeLists.txt; None where the file names none."""
    targets = {}
    current = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            key, _, value = line.partition(" ")
            if key == "target":
                current = targets.setdefault(value, {"links": [], "files": [], "folder": None, "program": None})
            elif key == "links" and current is not None:
                current["links"] = value.split()
            elif key in ("folder", "program") and current is not None:
                current[key] = os.path.normpath(value)
            elif key == "file" and current is not None:
                current["files"].append(value)
    return targets


def read_table(path):
    """The rows of the Architecture table: [(line, layer, target, folder, links, page)].

    page is the path the target cell links (None for a plain target)."""
    rows = []
    in_section = False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith("## "):
                in_section = line.strip() == "## Architecture"
                continue
            if not in_section or not line.startswith("|"):
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) < 4 or not cells[0].isdigit():
                continue  # the header and its rule
            page = None
            m = PAGE_LINK.match(cells[1])
            if m:
                target, page = m.group(1), m.group(2)
            else:
                target = cells[1].strip("`")
            links = [] if cells[-1] in ("", "-", "—") else [l.strip().strip("`") for l in cells[-1].split(",")]
            rows.append((number, int(cells[0]), target, cells[2].strip("`"), links, page))
    return rows


def closure(targets, start):
    seen = set()
    stack = list(targets[start]["links"])
    while stack:
        t = stack.pop()
        if t in seen or t not in targets:
            continue
        seen.add(t)
        stack.extend(targets[t]["links"])
    return seen


def own_lists(root):
    """The folders under src/ that hold a CMakeLists.txt, relative to the root."""
    found = set()
    for folder, dirs, names in os.walk(os.path.join(root, "src")):
        dirs.sort()
        if "CMakeLists.txt" in names:
            found.add(os.path.relpath(folder, root))
    return found


def check_folders(root, targets, layers_file):
    """A library per folder, a folder per library, each file in its target's folder."""
    faults = []
    if not any(t["folder"] or t["program"] for t in targets.values()):
        return faults  # a layers file that names no folders
    lists = own_lists(root)
    libraries = {}
    programs = {t["program"] for t in targets.values() if t["program"]}
    for name, t in targets.items():
        if t["folder"] in libraries:
            faults.append(f"{layers_file}:1: {libraries[t['folder']]} and {name} share the folder {t['folder']}: "
                          f"every library has a folder of its own")
        elif t["folder"]:
            libraries[t["folder"]] = name
    for name, t in targets.items():
        home = t["folder"] or t["program"]
        if home is None:
            continue
        for f in t["files"]:
            inside = os.path.normpath(f).startswith(home + os.sep)
            if inside and t["program"] in libraries and "program" not in os.path.relpath(f, home).split(os.sep)[:-1]:
                faults.append(f"{f}:1: {name}'s file lies in the folder of {libraries[home]}, "
                              f"outside a program/ folder")
            # The nearest folder with a CMakeLists.txt above the file, below the target's folder.
            nearer = None
            if inside:
                part = os.path.dirname(os.path.normpath(f))
                while part != home:
                    if part in lists:
                        nearer = part
                        break
                    part = os.path.dirname(part)
            if not inside:
                faults.append(f"{f}:1: {name}'s file lies outside its folder {home}")
            elif nearer:
                faults.append(f"{f}:1: {name}'s file lies in {nearer}, the folder of a CMakeLists.txt of its own")
    for folder in sorted(lists - set(libraries) - programs):
        faults.append(f"{folder}/CMakeLists.txt:1: the folder holds no library of its own")
    return faults


def check(root, layers_file, table_file, pages=False):
    faults = []
    targets = read_layers(layers_file)
    owner = {}
    for name, t in targets.items():
        for f in t["files"]:
            owner[f] = name

    faults.extend(check_folders(root, targets, layers_file))

    # The links form no cycle.
    for name in targets:
        if name in closure(targets, name):
            faults.append(f"{layers_file}:1: {name} links itself through " +
                          ", ".join(sorted(l for l in targets[name]["links"] if name in closure(targets, l) or l == name)))

    # The image core links no view library, not even through another one.
    for name in CORE:
        if name not in targets:
            continue
        for link in sorted(closure(targets, name)):
            if not is_view_library(link):
                continue
            direct = link in targets[name]["links"]
            via = "" if direct else " (through " + ", ".join(
                sorted(l for l in targets[name]["links"] if l == link or link in closure(targets, l))) + ")"
            faults.append(f"{layers_file}:1: {name} links {link}{via}, a view library: "
                          f"the image core links no view, widget or style library")

    # The table lists every target once, bottom up, with its links.
    rank = {}
    if table_file:
        rows = read_table(os.path.join(root, table_file))
        table_name = table_file
        for number, layer, target, folder, links, page in rows:
            if target in rank:
                faults.append(f"{table_name}:{number}: {target} stands twice in the table")
                continue
            if target not in targets:
                faults.append(f"{table_name}:{number}: {target} is no library or program of the build")
                rank[target] = layer
                continue
            t = targets[target]
            home = t["folder"]
            if t["program"] and t["files"]:
                home = os.path.commonpath([os.path.dirname(f) for f in t["files"]])
            if home is not None and os.path.normpath(folder) != home:
                faults.append(f"{table_name}:{number}: {target} lies in {home}, but the table says {folder}")
            # The page a row links, relative to the table's file.
            linked = None
            if page is not None:
                linked = os.path.normpath(os.path.join(os.path.dirname(table_file), page))
                if not os.path.isfile(os.path.join(root, linked)):
                    faults.append(f"{table_name}:{number}: {target} links its page {page}, which does not exist")
            if t["folder"]:
                wanted = os.path.join(t["folder"], "README.md")
                if linked is not None and linked != wanted:
                    faults.append(f"{table_name}:{number}: {target} links {page}, not its folder's {wanted}")
                elif linked is None and pages:
                    faults.append(f"{table_name}:{number}: {target} links no page: "
                                  f"write it as [`{target}`]({wanted})")
            built = t["links"]
            if sorted(links) != sorted(built):
                faults.append(f"{table_name}:{number}: {target} may link {', '.join(links) or 'nothing'} "
                              f"in the table, but CMake links {', '.join(built) or 'nothing'}")
            for link in links:
                if link not in rank:
                    faults.append(f"{table_name}:{number}: {target} links {link}, which does not stand above it "
                                  f"in the table (the table lists the layers from the bottom up)")
                elif rank[link] >= layer:
                    faults.append(f"{table_name}:{number}: {target} (layer {layer}) links {link} "
                                  f"(layer {rank[link]}), which is not below it")
            rank[target] = layer
        for name in targets:
            if name not in rank:
                faults.append(f"{table_name}:1: {name} is missing from the table")

    # A library folder's README names the folder, the library and its layer.
    for name, t in targets.items():
        readme = os.path.join(t["folder"] or "", "README.md")
        if not t["folder"] or name not in rank or not os.path.exists(os.path.join(root, readme)):
            continue
        with open(os.path.join(root, readme), encoding="utf-8") as f:
            first = f.readline().rstrip("\n")
        wanted = f"# {t['folder']}: library `{name}` (layer {rank[name]})"
        if first != wanted:
            faults.append(f"{readme}:1: the first line is \"{first}\", not \"{wanted}\"")

    def layer_of(name):
        return f"{name} (layer {rank[name]})" if name in rank else name

    # Every include names a file of the target itself or of one it links.
    used = {name: set() for name in targets}
    for name, t in targets.items():
        links = set(t["links"])
        above = {other for other in targets if name in closure(targets, other)}
        for f in t["files"]:
            path = os.path.join(root, f)
            if not f.endswith((".h", ".cpp")) or not os.path.exists(path):
                continue
            with open(path, encoding="utf-8", errors="replace") as src:
                for number, line in enumerate(src, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    # As the compiler looks: beside the including file first.
                    beside = os.path.normpath(os.path.join(os.path.dirname(f), m.group(1)))
                    included = beside if beside in owner else "src/" + os.path.normpath(m.group(1))
                    other = owner.get(included)
                    if other is None or other == name:
                        continue
                    used[name].add(other)
                    if other in links:
                        continue
                    if other in above or (other in rank and name in rank and rank[other] > rank[name]):
                        faults.append(f"{f}:{number}: {layer_of(name)} includes {m.group(1)} from "
                                      f"{layer_of(other)}, a library above it")
                    else:
                        faults.append(f"{f}:{number}: {layer_of(name)} includes {m.group(1)} from "
                                      f"{layer_of(other)}, which it does not link")
    for name, t in targets.items():
        for link in t["links"]:
            if link not in used[name]:
                faults.append(f"{layers_file}:1: {name} links {link} but includes nothing of it")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", required=True, help="the source tree (holding src/ and the table's file)")
    parser.add_argument("--layers", required=True, help="layers.txt as CMake wrote it")
    parser.add_argument("--table", default="README.md", help="the file with the Architecture table, "
                        "relative to the root; empty for none")
    parser.add_argument("--pages", action="store_true", help="every library's row links its folder's README.md")
    args = parser.parse_args()
    faults = check(args.root, args.layers, args.table, args.pages)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} layer fault(s)", file=sys.stderr)
        return 1
    print("layers: every include and link follows the stack")
    return 0


if __name__ == "__main__":
    sys.exit(main())
