#!/usr/bin/python3
"""The logs of ordinary users, from the command line and through the host.

An ordinary user (nobody) cannot write the system's log folder: imgconv's
program log and both halves of the host link's log go to the user's own
state folder ($XDG_STATE_HOME/ILVEX, else ~/.local/state/ILVEX), private,
without a failure line. A rules file that a second user (a bare uid) planted
in a log folder opened to all is not read, and the run says so in one line; a
host-link log that the second user made in a shared folder receives nothing.
A run without XDG_RUNTIME_DIR says nothing about it.

usage: test-user-logs.py WORKDIR IMGCONV ZBQ_HOST FILTER
Runs as root (it takes the users' ids), on a display for the filter
(tests/run_with_xvfb.sh); exits 77 (skipped) otherwise.
"""
import os
import shutil
import stat
import subprocess
import sys

from PIL import Image

USER, PLANTER = 65534, 4242

if os.geteuid() != 0 or not shutil.which("setpriv"):
    print("skipped: needs root and setpriv to run as other users")
    sys.exit(77)

work, imgconv, host, filter_program = (os.path.abspath(a) for a in sys.argv[1:5])
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
os.chmod(work, 0o755)
os.chdir(work)

failures = []


def check(ok, text):
    if not ok:
        failures.append(text)
        print("FAIL:", text)


def own(path, uid, mode):
    os.chown(path, uid, uid)
    os.chmod(path, mode)


home = os.path.join(work, "home")
os.makedirs(home)
own(home, USER, 0o700)
files = os.path.join(work, "files")
os.makedirs(files)
own(files, USER, 0o755)
shared = os.path.join(work, "shared")
os.makedirs(shared)
os.chmod(shared, 0o1777)

picture = Image.new("RGB", (256, 192))
pixels = picture.load()
for y in range(192):
    for x in range(256):
        pixels[x, y] = ((x * 3 + (x * y) % 41) % 256, (y * 5) % 256, (x * 7 + y * 13) % 256)
picture.save(os.path.join(files, "whole.png"))
# A cut JPEG loads in part, with one notice line.
picture.save(os.path.join(files, "whole.jpg"), quality=90)
data = open(os.path.join(files, "whole.jpg"), "rb").read()
open(os.path.join(files, "cut.jpg"), "wb").write(data[: len(data) // 3])
for name in ("whole.png", "cut.jpg"):
    os.chmod(os.path.join(files, name), 0o644)

base_env = {"PATH": "/usr/bin:/bin", "HOME": home, "LANG": "C.UTF-8", "QT_QPA_PLATFORM": "offscreen"}
# The private display as tests/run_with_xvfb.sh sets it up (its GL driver
# preloaded under the sanitizers, no session bus), and a sanitizer build's
# options (its leak suppressions).
for name in ("DISPLAY", "LD_PRELOAD", "LIBGL_ALWAYS_SOFTWARE", "DBUS_SESSION_BUS_ADDRESS",
             "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
    if name in os.environ:
        base_env[name] = os.environ[name]


def run(args, uid=USER, **extra):
    """Runs a program as the user (no XDG_RUNTIME_DIR, no XDG_STATE_HOME
    unless given, no log rules); returns (exit code, standard error)."""
    env = dict(base_env)
    env.update(extra)
    env = {k: v for k, v in env.items() if v is not None}
    prefix = [] if uid == 0 else ["setpriv", f"--reuid={uid}", f"--regid={uid}", "--clear-groups", "--"]
    p = subprocess.run(prefix + args, env=env, capture_output=True, text=True, timeout=120, cwd=files)
    return p.returncode, p.stderr


def lines(text):
    return [line for line in text.splitlines() if line]


def state_file(name, state=None):
    return os.path.join(state or os.path.join(home, ".local/state"), "ILVEX", name)


def read(path):
    return open(path, errors="replace").read() if os.path.exists(path) else ""


def owned_privately(path):
    st = os.lstat(path)
    return stat.S_ISREG(st.st_mode) and st.st_uid == USER and stat.S_IMODE(st.st_mode) == 0o600


# ---- the program log of imgconv ---------------------------------------------------

code, err = run([imgconv, "cut.jpg", "cut-out.png"])
log = state_file("ILVEX.log")
check(code == 0, f"imgconv as nobody: exit {code}: {err}")
check(len(lines(err)) == 1 and "loaded partially" in err, f"imgconv as nobody: one notice line, got: {err!r}")
check("initLogFile() FAILED" not in err, f"imgconv as nobody: no failure line: {err!r}")
check("XDG_RUNTIME_DIR" not in err, f"imgconv as nobody: nothing about the runtime folder: {err!r}")
check(os.path.exists(log) and owned_privately(log), f"the program log in the state folder, private: {log}")
check("loaded partially" in read(log), f"the notice in the program log: {read(log)[:2000]}")
check(os.path.isdir(os.path.dirname(log)) and stat.S_IMODE(os.stat(os.path.dirname(log)).st_mode) == 0o700,
      "the log folder is the user's alone")

state = os.path.join(home, "state")
code, err = run([imgconv, "cut.jpg", "cut-out2.png"], XDG_STATE_HOME=state)
check(code == 0 and "loaded partially" in read(state_file("ILVEX.log", state)),
      f"XDG_STATE_HOME names the state folder: exit {code}: {err!r}")

for uid in (USER, 0):
    code, err = run([imgconv, "whole.png", f"whole-out-{uid}.png"], uid=uid)
    check(code == 0 and err == "", f"a whole image as uid {uid} without XDG_RUNTIME_DIR says nothing: {err!r}")

# The user's own rules file counts: it silences the notice.
rules = state_file("LogRules.txt")
open(rules, "w").write("[common]\nnotice=false\n")
own(rules, USER, 0o644)
code, err = run([imgconv, "cut.jpg", "cut-out3.png"])
check(code == 0 and err == "", f"the user's own rules file counts: {err!r}")

# A rules file that the second user planted in a log folder opened to all is
# not read: no traces, the notice as before, and one line that says why.
os.remove(rules)
os.chmod(os.path.dirname(log), 0o1777)
open(rules, "w").write("[common]\n*=debug\n[velistrom]\n*=debug\n")
own(rules, PLANTER, 0o644)
code, err = run([imgconv, "cut.jpg", "cut-out4.png"])
check(code == 0, f"planted rules: exit {code}")
check("[dbg]" not in err, f"planted rules: no traces on the terminal: {err[:2000]!r}")
check("loaded partially" in err, f"planted rules: the notice still shows: {err!r}")
refusals = [line for line in lines(err) if "Not reading" in line]
check(len(refusals) == 1 and rules in refusals[0], f"planted rules: one line says why: {err!r}")
check(len(lines(err)) == 2, f"planted rules: two lines in all: {err!r}")
# The line as a person reads it: the file in plain quotes, no escapes, no
# line end written out.
check(len(refusals) == 1 and f'Not reading "{rules}": another user may change it' in refusals[0]
      and "\\" not in refusals[0], f"planted rules: the line is plain: {refusals!r}")
os.remove(rules)
os.chmod(os.path.dirname(log), 0o700)

# ---- the host-link log, both halves ---------------------------------------------

if "DISPLAY" not in base_env:
    print("skipped: the host runs need a display")
    sys.exit(77 if not failures else 1)

link_log = state_file("ilvex_zbq.log")
host_args = [host, "--filter", filter_program, "--auto", "apply", "--mode", "rgba8", "whole.png"]
code, err = run(host_args + ["host-out.png"], ILVEX_RPC_LOG="", QT_QPA_PLATFORM="xcb")
text = read(link_log)
check(code == 0, f"host as nobody: exit {code}: {err}")
check("can't open" not in err and "initLogFile" not in err and "XDG_RUNTIME_DIR" not in err,
      f"host as nobody: no failure line, nothing about the runtime folder: {err!r}")
check(os.path.exists(link_log) and owned_privately(link_log), f"the link log in the state folder, private: {link_log}")
check("[M]: " in text and "[S]: " in text, f"both halves of the link log in one file: {text[:2000]}")

# --link-log moves both halves.
chosen = os.path.join(files, "run.log")
before = read(link_log)
code, err = run(host_args + ["--link-log", chosen, "host-out2.png"], ILVEX_RPC_LOG="", QT_QPA_PLATFORM="xcb")
text = read(chosen)
check(code == 0 and "[M]: " in text and "[S]: " in text, f"--link-log holds both halves: exit {code}: {text[:2000]}")
check(read(link_log) == before, "--link-log: nothing more in the state folder's link log")

# A link log that the second user made in a shared folder receives nothing;
# the host says so once (the filter leaves that to the host that chose the
# file).
planted = os.path.join(shared, "zbq.log")
open(planted, "w").write("theirs\n")
own(planted, PLANTER, 0o666)
code, err = run(host_args + ["--link-log", planted, "host-out3.png"], ILVEX_RPC_LOG="", QT_QPA_PLATFORM="xcb")
check(code == 0, f"planted link log: exit {code}: {err}")
check(read(planted) == "theirs\n", f"planted link log: nothing written: {read(planted)[:2000]}")
said = [line for line in lines(err) if line.startswith("*** host-link log: can't open " + planted)]
check(len(said) == 1 and len(lines(err)) == 1, f"planted link log: said once: {err!r}")

# Without a home folder of the user's (HOME unset, naming none, relative, or
# naming a folder the user may not write) neither the log nor the settings
# can be kept there: one line of the filter's, under its own name, says so,
# for both. A relative HOME is ignored: nothing is made below the working
# folder.
filter_name = os.path.basename(filter_program)
for value, says in ((None, "HOME is not set"), ("/nonexistent", "HOME /nonexistent is not a folder"),
                    ("relhome", "HOME relhome is not an absolute path"),
                    (work, f"HOME {work} is not writable: Permission denied"),
                    ("/", "HOME / is not writable: Permission denied")):
    code, err = run(host_args + ["host-out-home.png"], HOME=value, QT_QPA_PLATFORM="xcb")
    check(code == 0, f"HOME {value}: exit {code}: {err}")
    check(len(lines(err)) == 1 and lines(err)[0] == f"{filter_name}: {says}: no log file and no settings are kept",
          f"HOME {value}: one line of the filter's says it: {err!r}")
check(not os.path.exists(os.path.join(files, "relhome")), "a relative HOME: nothing made below the working folder")

print("FAILED" if failures else "OK", f"({len(failures)} failures)")
sys.exit(1 if failures else 0)
