#!/usr/bin/python3
"""Every program the build makes prints its usage: started without
arguments, a usage text on standard error (a line starting with "usage"
that names the program) and exit code 1; with --help, the usage on standard
output, nothing on standard error and exit code 0. Neither start crashes,
needs a display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset) or
touches the home folder. The programs are the build's tools.txt, so a new
tool is covered as soon as CMake makes it; one built only on request
("request") is skipped while it is not built.

usage: test-tools-usage.py --tools BUILD/tools.txt --build BUILD
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

NO_ARGUMENTS_CODE = 1


def usage_line(text, name):
    """The first line that starts with "usage" and names the program."""
    for line in text.splitlines():
        if re.match(r"\s*usage\b", line, re.IGNORECASE) and re.search(r"(^|[\s/])" + re.escape(name) + r"\b", line):
            return line
    return None


def run(program, args, env, home):
    try:
        p = subprocess.run([program] + args, env=env, cwd=home, stdin=subprocess.DEVNULL, capture_output=True,
                           timeout=60)
    except subprocess.TimeoutExpired:
        return None
    return p.returncode, p.stdout.decode(errors="replace"), p.stderr.decode(errors="replace")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tools", required=True)
    parser.add_argument("--build", required=True)
    options = parser.parse_args()

    programs = []
    with open(options.tools) as f:
        for line in f:
            words = line.split()
            if len(words) >= 3 and words[0] == "tool":
                programs.append((words[1], words[2], "request" in words[3:]))
    if not programs:
        print("FAIL: %s names no tool" % options.tools)
        return 1

    failures = []
    checked = 0
    for name, folder, on_request in programs:
        program = os.path.join(options.build, folder, name)
        if not os.access(program, os.X_OK):
            if on_request:
                print("skip: %s (built only on request)" % name)
            else:
                failures.append("%s: %s was not built" % (name, program))
            continue
        with tempfile.TemporaryDirectory() as home:
            env = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
            env["HOME"] = home
            for args, want, stream in (([], NO_ARGUMENTS_CODE, "stderr"), (["--help"], 0, "stdout")):
                shown = " ".join([name] + args)
                result = run(program, args, env, home)
                if result is None:
                    failures.append("%s: did not end within a minute" % shown)
                    continue
                code, out, err = result
                if code < 0:
                    failures.append("%s: killed by signal %d\n%s" % (shown, -code, err))
                    continue
                if code != want:
                    failures.append("%s: exit code %d, expected %d\n%s%s" % (shown, code, want, out, err))
                text, other = (err, out) if stream == "stderr" else (out, err)
                if not usage_line(text, name):
                    failures.append("%s: no usage line naming %s on %s:\n%s" % (shown, name, stream, text))
                if other.strip():
                    failures.append("%s: also wrote to the other stream:\n%s" % (shown, other))
            if os.listdir(home):
                failures.append("%s: wrote into the home folder: %s" % (name, os.listdir(home)))
        checked += 1

    for f in failures:
        print("FAIL: " + f)
    print("%d tools checked, %d failures" % (checked, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
