#!/usr/bin/python3
"""Every program says running out of memory in words and ends with its
failure code, never with the runtime's abort and a core file.

    test-out-of-memory.py --tools TOOLS.txt --build BUILD WORK [--also NAME=PATH ...]

Huge but well-formed inputs, made here in a few seconds, each run under an
address-space limit it cannot fit in: a TIFF of 30000 x 30000 grey samples
for tiffread, a project of 12000 x 12000 for ilvex-dump, an SVG drawing of
three million groups for imgconv --svg --dump, a deflate stream of 1 GiB for
codec-run. Each must end with its failure code 1 and the line
"NAME: out of memory" on standard error. Then every program of the build
(tools.txt, the filter and its host among them, and each --also) must bring
in the one handling of an uncaught failed allocation (kernel/OutOfMemory.h):
its executable refers to Ilvex::ExitOnOutOfMemory.

A sanitizer build maps its shadow memory at start, which no address-space
limit leaves room for: there the runs are skipped and only the check of the
executables stands."""

import argparse
import os
import resource
import struct
import subprocess
import sys
import zlib

MIB = 1024 * 1024


def ramp_tiff(path, size):
    """A deflate-compressed grey TIFF whose rows repeat a ramp: a few MB on
    disk, size * size bytes once decoded."""
    packer = zlib.compressobj(9)
    row = bytes(i & 255 for i in range(size))
    data = bytearray()
    for _ in range(size):
        data += packer.compress(row)
    data += packer.flush()
    entries = [(256, 4, size), (257, 4, size), (258, 3, 8), (259, 3, 8), (262, 3, 1), (273, 4, 0), (277, 3, 1),
               (278, 4, size), (279, 4, len(data))]
    start = 8 + 2 + len(entries) * 12 + 4
    out = bytearray(b"II*\0" + struct.pack("<I", 8) + struct.pack("<H", len(entries)))
    for tag, kind, value in entries:
        value = start if tag == 273 else value
        out += struct.pack("<HHIHH", tag, kind, 1, value, 0) if kind == 3 else struct.pack("<HHII", tag, kind, 1, value)
    out += struct.pack("<I", 0) + data
    with open(path, "wb") as f:
        f.write(out)


def deflate_bomb(path, mib):
    packer = zlib.compressobj(9)
    chunk = bytes(MIB)
    with open(path, "wb") as f:
        for _ in range(mib):
            f.write(packer.compress(chunk))
        f.write(packer.flush())


def run_limited(command, limit):
    """Exit code and standard error of a run under the address-space limit
    (no core file written)."""
    def prepare():
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        resource.setrlimit(resource.RLIMIT_CPU, (120, 120))

    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    proc = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, preexec_fn=prepare, env=env,
                          timeout=300)
    return proc.returncode, proc.stderr.decode("utf-8", "replace")


def programs_of(tools_txt, build):
    found = {}
    with open(tools_txt) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 3 and parts[0] == "tool":
                path = os.path.join(build, parts[2], parts[1])
                if os.path.exists(path):  # one built only on request may be missing
                    found[parts[1]] = path
    return found


def symbols(path, dynamic):
    args = ["nm", "-C"] + (["-D"] if dynamic else []) + [path]
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.splitlines()


def refers_to_handler(path, build):
    """Whether the program calls the handling in: its executable refers to
    it, or one of the build's libraries it links (as the filter's, which
    holds its main) does without defining it."""
    handler = "Ilvex::ExitOnOutOfMemory(int)"
    if any(line.endswith(handler) for dynamic in (True, False) for line in symbols(path, dynamic)):
        return True
    linked = subprocess.run(["ldd", path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    build = os.path.realpath(build)
    for line in linked.splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[1] == "=>" and os.path.realpath(parts[2]).startswith(build + os.sep):
            if any(line.strip() == "U " + handler for line in symbols(parts[2], True)):
                return True
    return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tools", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--also", action="append", default=[])
    parser.add_argument("work")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    programs = programs_of(args.tools, args.build)
    for extra in args.also:
        name, path = extra.split("=", 1)
        programs[name] = path
    failures = []

    sanitized = "ASAN_OPTIONS" in os.environ or "UBSAN_OPTIONS" in os.environ
    if sanitized:
        print("runs under an address-space limit skipped: a sanitizer build")
    else:
        w = lambda name: os.path.join(args.work, name)
        ramp_tiff(w("ramp30000.tif"), 30000)
        ramp_tiff(w("ramp12000.tif"), 12000)
        with open(w("groups.svg"), "w") as f:
            f.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>" + "<g/>" * 3000000 + "</svg>")
        deflate_bomb(w("zeros.z"), 1024)
        made = subprocess.run([programs["imgconv"], w("ramp12000.tif"), w("ramp12000.ilvex")],
                              env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), stderr=subprocess.PIPE, text=True)
        if made.returncode != 0:
            failures.append("imgconv could not make the project: " + made.stderr.strip())
        # (what, program name as it says itself, command, limit): each input
        # needs several times the limit (the project about 1.4 times, the
        # program's own libraries and threads the rest).
        cases = [
            ("tiffread: 30000 x 30000 TIFF", "tiffread",
             [programs["tiffread"], w("ramp30000.tif"), w("out.png")], 384 * MIB),
            ("ilvex-dump: 12000 x 12000 project", "ilvex-dump",
             [programs["ilvex-dump"], w("ramp12000.ilvex")], 192 * MIB),
            ("imgconv --svg --dump: three million groups", "imgconv",
             [programs["imgconv"], "--svg", "--dump", w("groups.svg")], 384 * MIB),
            ("codec-run: 1 GiB deflate stream", "codec-run",
             [programs["codec-run"], "ZipCodec", "decode", "--type", "u8", "--order", "le", "--count", "65536",
              w("zeros.z"), w("out.bin")], 384 * MIB),
        ]
        for what, name, command, limit in cases:
            code, err = run_limited(command, limit)
            lines = err.strip().splitlines()
            said = lines[-1] if lines else ""
            ok = code == 1 and said == name + ": out of memory" and "terminate called" not in err
            print("%-45s exit %d, last line %r: %s" % (what, code, said, "ok" if ok else "FAILED"))
            if not ok:
                failures.append("%s: exit code %d, standard error %r" % (what, code, err[-400:]))

    missing = sorted(name for name, path in programs.items() if not refers_to_handler(path, args.build))
    print("%d programs, %d without the out-of-memory handling%s" % (len(programs), len(missing),
                                                                    (": " + " ".join(missing)) if missing else ""))
    if missing:
        failures.append("without the out-of-memory handling: " + " ".join(missing))
    for f in failures:
        print("FAIL: " + f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
