#!/usr/bin/python3
"""The working copy of the settings and its folder, raced by a second user.

Every window program makes a private copy of the user's settings file in a
folder of its own under TMPDIR. A second user (a bare uid) who watches a
shared TMPDIR puts, into every folder that appears there, a link named as
the copies are named (to the first user's private file, and dangling into a
folder of the second user's) and a FIFO, as fast as it can. The first user
(nobody) starts a window program again and again under umask 000, the
umask that leaves a folder open to everybody between its mkdir and a chmod:
the private file must keep its bytes, nothing of the user's may appear in
the second user's folder, and every start must end promptly with exit 0.

usage: test-settings-copy-race.py WORKDIR PLANTER STARTS PROGRAM ARGS...
Runs as root (it takes the users' ids); exits 77 (skipped) otherwise.
"""
import os
import shutil
import signal
import subprocess
import sys
import time

USER, PLANTER = 65534, 4242
NAMES = ["settings.conf", "0.conf", "1.conf", "2.conf"]

# The race is the kernel's, which the plain build shows; the sanitizer's
# leak check cannot follow a program into another user's id.
if os.environ.get("ASAN_OPTIONS"):
    print("skipped under the address sanitizer")
    sys.exit(77)
if os.geteuid() != 0 or not shutil.which("setpriv"):
    print("skipped: needs root and setpriv to run as other users")
    sys.exit(77)

work = os.path.abspath(sys.argv[1])
planter_program = os.path.abspath(sys.argv[2])
starts = int(sys.argv[3])
command = sys.argv[4:]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
os.chmod(work, 0o755)


def own(path, uid, mode):
    os.chown(path, uid, uid)
    os.chmod(path, mode)


home = os.path.join(work, "home")
os.makedirs(home)
own(home, USER, 0o700)
private = os.path.join(home, "private.txt")
with open(private, "w") as f:
    f.write("the user's own words\n")
own(private, USER, 0o600)
# The user's settings, which every start copies into its private folder.
# (the program's own file and the product's: whichever it reads).
config = os.path.join(home, ".config", "ILVEX")
os.makedirs(config)
settings_files = [os.path.basename(command[0]) + ".conf", "Lumenweaver.conf"]
for name in settings_files:
    with open(os.path.join(config, name), "w") as f:
        f.write("[General]\nkept=the user's setting\n")
for folder, names in ((os.path.join(home, ".config"), []), (config, settings_files)):
    own(folder, USER, 0o700)
    for name in names:
        own(os.path.join(folder, name), USER, 0o600)
shared = os.path.join(work, "tmp")
os.makedirs(shared)
os.chmod(shared, 0o1777)
theirs = os.path.join(work, "theirs")
os.makedirs(theirs)
own(theirs, PLANTER, 0o777)

# The planter: every new folder in the shared TMPDIR gets the links and a
# FIFO at once (inotify).
planter = subprocess.Popen(["setpriv", "--reuid=%d" % PLANTER, "--regid=%d" % PLANTER, "--clear-groups",
                            planter_program, shared, private, theirs] + NAMES, start_new_session=True)

env = dict(os.environ, HOME=home, TMPDIR=shared, QT_QPA_PLATFORM="offscreen")
env.pop("XDG_CONFIG_HOME", None)
env.pop("XDG_RUNTIME_DIR", None)
failures = []
worst = 0.0
try:
    for i in range(starts):
        start = time.monotonic()
        process = subprocess.Popen(["setpriv", "--reuid=%d" % USER, "--regid=%d" % USER, "--clear-groups",
                                    "sh", "-c", 'umask 000; exec "$@"', "sh"] + command,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   env=env, cwd=home, start_new_session=True)
        try:
            _, err = process.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            _, err = process.communicate()
            failures.append("start %d still running after 60 s" % i)
            break
        worst = max(worst, time.monotonic() - start)
        if process.returncode != 0:
            failures.append("start %d: exit %d: %s" % (i, process.returncode, err.decode(errors="replace")))
            break
        with open(private) as f:
            if f.read() != "the user's own words\n":
                failures.append("start %d: the private file was replaced" % i)
                break
        left = [n for n in os.listdir(theirs)]
        if left:
            failures.append("start %d: files of the user's in the other user's folder: %s" % (i, left))
            break
finally:
    os.killpg(planter.pid, signal.SIGKILL)
    planter.wait()

if failures:
    print("FAIL:", "\n".join(failures))
    sys.exit(1)
print("%d starts under umask 000 beside a planter, the longest %.1f s: the private file kept, nothing "
      "in the other user's folder" % (starts, worst))
