#!/usr/bin/python3
"""Every program of the README's tools table on every file it writes, with a
node in that file's place that a save must never replace: a FIFO, a socket,
a folder, a link to each, a chain of two links to a FIFO; where the test can
make one (the superuser, with unshare -m: a private mount namespace), a full
file system (a small tmpfs) under an old file; a link to /dev/null and a
file of the superuser's in a writable folder only for an ordinary user (as
the superuser the programs run as nobody through setpriv, else these cases
are skipped); as two users where the test can make them (the superuser):
a link that a second uid planted in a sticky folder that others may write
(to the first user's private file; for imgconv and the host also dangling
into the planter's folder, and as the second hop of a chain), which the
first user (nobody) must be refused with "Is a link of another user's in a
shared folder", the user's own link there saving through, and a user's
0640 file saved over by the superuser, which must stay the user's with its
mode. A new file must get 0666 less the umask (077 on every route; 002 too
for imgconv). Each run must end promptly with a failing exit code and a
message that names the file and the reason ("Is a FIFO, not a regular
file", "No space left on device", "Permission denied"); every node of the
case's folders (kind, inode, mode, device, a link's text, a file's bytes)
must be as it was, with no temporary file left. A run that goes on past its
time (a FIFO that blocks the writer) is killed and fails the test. The same
output through a link to a regular file must succeed: the link stays, the
file it names is replaced with its mode kept. A program of the table that
this script neither runs nor names as writing no file fails the test. The
cases run in parallel.

usage: test-safe-outputs.py WORKDIR --readme README.md --lut LUT.cube
       [--dngs DIR] NAME=PROGRAM ...
"""
import concurrent.futures
import json
import os
import shutil
import signal
import socket
import stat
import subprocess
import sys
import threading
import time

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tool_table import table_failures  # noqa: E402

LIMIT_SECONDS = float(os.environ.get("SAFE_OUTPUTS_LIMIT_SECONDS", "30"))
NOBODY = 65534
PLANTER = 4242  # the second user, who plants links in a shared folder

# A link in a sticky folder that others may write, the first user's own or
# the planter's: (to the first user's private file, the planter's, refused);
# (dangling into the planter's folder, refused); (a chain: the user's link
# to the planter's, refused); (the user's own link, saved through).
SHARED_KINDS = {"another user's link in a shared folder": "private",
                "another user's dangling link in a shared folder": "dangling",
                "a chain through another user's link in a shared folder": "chain",
                "the user's own link in a shared folder": "own"}
# A new file made under the umask; a replaced file of another user's.
UMASK_KINDS = {"new file under umask 077": 0o077, "new file under umask 002": 0o002}
ROOT_OVER_USER = "a user's 0640 file saved by the superuser"

# Each program's outputs: (the file written, relative to the case folder,
# whose first component is OUT; the arguments, with {OUT} for that first
# component and {F} for the folder of the valid fixtures). A route marked
# "checked" is refused before any work by the program's own check of its
# output (the safe save's check), so only the node cases apply; in a route
# marked "others" the program writes other files before this one, which
# may stay; a route marked "nofull" writes another file first, which a
# full disk refuses first (every file is checked before the first is
# written, so the node cases hold).
ROUTES = {
    "imgconv": [("out.png", ["{F}/rgb.png", "{OUT}"]), ("out.tif", ["{F}/rgb.png", "{OUT}"]),
                ("layers/layer-1.png", ["--psd", "{F}/layers.psd", "--layers", "{OUT}"]),
                ("layers/layers.json", ["--psd", "{F}/layers.psd", "--layers", "{OUT}"], "nofull")],
    "tiffread": [("out.png", ["{F}/rgb.tif", "{OUT}"])],
    "tagdump": [("out.png", ["{F}/rgb.png", "--orient", "6", "{OUT}"])],
    "ilvex-dump": [("out.png", ["{F}/rgb.ilvex", "--composite", "{OUT}"]),
                   ("out.png", ["{F}/rgb.ilvex", "--thumbnail", "{OUT}"])],
    "raw-info": [("out.png", ["{DNG}/orientation_6.dng", "--thumb", "{OUT}"]),
                 ("out.png", ["{DNG}/rggb_16.dng", "--mosaic", "{OUT}"])],
    "codec-run": [("out.z", ["ZipCodec", "encode", "--type", "u8", "--order", "le", "--count", "4096",
                             "{F}/samples.bin", "{OUT}"])],
    "save-options-page": [("out.png", ["--format", "png", "{OUT}"])],
    "cmm-iccinfo": [("out.icc", ["--builtin", "sRGB", "--out", "{OUT}"])],
    "cmm-convert": [("out.png", ["{F}/rgb.png", "{OUT}", "--from", "*sRGB", "--to", "*CMYK", "--intent", "0"])],
    "pyramid-dump": [("levels/level-0.png", ["{F}/rgb.png", "{OUT}"])],
    "resample": [("out.png", ["{F}/rgb.png", "{OUT}", "--method", "bicubic", "--size", "20x15"])],
    "transform": [("out.png", ["{F}/rgb.png", "{OUT}", "--kernel", "bilinear", "--rotate", "30", "--scale", "0.5"])],
    "morph": [("out.png", ["{F}/rgb.png", "{OUT}", "--dilate", "2"]), ("out.png", ["--element", "4", "{OUT}"])],
    "mask-mix": [("out.png", ["{F}/rgb.png", "{F}/rgb2.png", "{F}/grey.png", "{OUT}"])],
    "normal-blend": [("out.png", ["{F}/rgb.png", "{F}/rgb2.png", "{OUT}"])],
    "blendsheet": [("out.png", ["{OUT}"])],
    "compose": [("out.png", ["{OUT}", "{F}/rgb.png", "{F}/rgb2.png:Multiply:50"])],
    "adjust-apply": [("out.png", ["{F}/rgb.png", "{OUT}", "Invert"]), ("sheet.png", ["--sheet", "{OUT}", "{F}/rgb.png"])],
    "lut-apply": [("out.png", ["{F}/rgb.png", "{F}/lut.cube", "{OUT}"])],
    "lut-convert": [("out.3dl", ["{F}/lut.cube", "{OUT}"]), ("out.cube", ["{F}/lut.cube", "{OUT}"])],
    "polar-wheel": [("wheels/wheel-HSL.png", ["{OUT}"])],
    "effects-demo": [("effects/color-overlay.png", ["{F}/rgb.png", "{OUT}"])],
    "shape-render": [("shapes/star-solid.png", ["{OUT}"])],
    "text-render": [("text/warp-arc-h.png", ["{OUT}"])],
    "doc-model": [("out.png", ["raster", "{OUT}", "--shape", "star", "--pos", "20.5,10", "--angle", "30"])],
    "ws-script": [("ws/00.png", ["{F}/rgb.png", "{F}/ws.txt", "{OUT}"])],
    "mask-segments": [("out.png", ["{F}/rgb.png", "{OUT}"]),
                      ("smooth.png", ["{F}/rgb.png", "segments.png", "--transcate", "{OUT}"])],
    "strokes-demo": [("out.png", ["{F}/rgb.png", "{OUT}", "--mode", "1", "--size", "5", "--path",
                                  "5.5,5.5 20.5,5.5"])],
    "mask-compute": [("out.png", ["{F}/two.png", "{F}/strokes.png", "{OUT}"]),
                     ("fg.png", ["{F}/two.png", "{F}/strokes.png", "mask.png", "--foreground", "{OUT}"])],
    "brush-demo": [("out.png", ["{F}/rgb.png", "{OUT}", "--mode", "8", "--path", "5,10 40,10", "--size", "6"])],
    "quickselect-demo": [("out.png", ["{F}/rgb.png", "{OUT}", "--tolerance", "20", "--mode", "replace", "--path",
                                      "5,5 20,10"])],
    "selection-demo": [("out.png", ["48", "32", "{OUT}", "--shape", "rect", "--points", "5,5 20,20"])],
    "loupe-demo": [("out.png", ["{F}/rgb.png", "10", "10", "{OUT}"])],
    "chroma-key": [("out.png", ["{F}/rgb.png", "{OUT}", "--key", "20,60,170"]),
                   ("fg.png", ["{F}/rgb.png", "mask.png", "--key", "20,60,170", "--foreground", "{OUT}"])],
    "refine-edge": [("out.png", ["{F}/rgb.png", "{F}/grey.png", "{OUT}"]),
                    ("stages/0-input.png", ["{F}/rgb.png", "{F}/grey.png", "mask.png", "--stages", "{OUT}"])],
    "style-gallery": [("styles/resources.png", ["{OUT}"])],
    "widgets-gallery": [("widgets/sliders.png", ["{OUT}"])],
    # The filter is never started: the host checks its output first.
    "zbq_host": [("out.png", ["--filter", "/bin/true", "{F}/rgb.png", "{OUT}"], "checked")],
}

# The programs that need a display (run on the X server the test runs
# under, skipped without one).
DISPLAY_ROUTES = {
    "gpu-probe": [("out.png", ["{OUT}"])],
    "viewer-demo": [("frames/01.png", ["{F}/rgb.png", "{OUT}", "--steps", "fit"])],
    "imagewindow-demo": [("out.png", ["{F}/rgb.png", "{OUT}"])],
    "docking-demo": [("dock/step-0-start.png", ["--script", "--shot", "{OUT}"])],
    "adjust-panels-demo": [("out.png", ["{F}/rgb.png", "--panel", "levels", "--shot", "{OUT}"])],
    "lut-editor-demo": [("out.png", ["{F}/rgb.png", "--shot", "{OUT}"])],
}

# The programs that write several files in one run: (the files, each
# relative to the case folder, a folder's file as FOLDER/NAME; the
# arguments, with {0}, {1} ... for the files' first components). Each file
# in turn gets another user's planted link while the others are free: the
# run must be refused before any work, with none of the others written.
MULTI_ROUTES = {
    "chroma-key": (["mask.png", "fg.png"], ["{F}/rgb.png", "{0}", "--key", "20,60,170", "--foreground", "{1}"]),
    "mask-compute": (["mask.png", "fg.png"], ["{F}/two.png", "{F}/strokes.png", "{0}", "--foreground", "{1}"]),
    "refine-edge": (["mask.png", "fg.png", "stages/0-input.png", "stages/5-contrast.png"],
                    ["{F}/rgb.png", "{F}/grey.png", "{0}", "--foreground", "{1}", "--stages", "{2}"]),
    "mask-segments": (["seg.png", "smooth.png"], ["{F}/rgb.png", "{0}", "--transcate", "{1}"]),
    "ilvex-dump": (["comp.png", "thumb.png"], ["{F}/rgb.ilvex", "--composite", "{0}", "--thumbnail", "{1}"]),
    "tiffread": (["full.png", "preview.png"], ["{F}/rgb.tif", "{0}", "{1}", "--preview", "16"]),
    "compose": (["out.png", "thumbs/document.png", "thumbs/layer-2.png"],
                ["{0}", "{F}/rgb.png", "{F}/rgb2.png:Multiply:50", "--thumbs", "{1}"]),
    "imgconv": (["layers/layer-1.png", "layers/layers.json"], ["--psd", "{F}/layers.psd", "--layers", "{0}"]),
    "pyramid-dump": (["levels/level-0.png", "levels/level-2.png"], ["{F}/big.png", "{0}"]),
    "ws-script": (["ws/00.png", "ws/02.png"], ["{F}/rgb.png", "{F}/ws.txt", "{0}"]),
    "effects-demo": (["effects/color-overlay.png", "effects/sheet.png"], ["{F}/rgb.png", "{0}"]),
    "shape-render": (["shapes/star-solid.png", "shapes/sheet.png"], ["{0}"]),
    "text-render": (["text/warp-arc-h.png", "text/sheet.png"], ["{0}"]),
    "polar-wheel": (["wheels/wheel-HSL.png", "wheels/view.png"], ["{0}"]),
    "style-gallery": (["styles/resources.png", "styles/IlvexOldStyle.png"], ["{0}"]),
    "widgets-gallery": (["widgets/sliders.png", "widgets/spinboxes.png"], ["{0}"]),
    "zbq_host": (["out-1.png", "out-2.png", "out.png"], ["--filter", "/bin/true", "--repeat", "2", "--auto", "apply",
                                                          "{F}/rgb.png", "{2}"]),
}
MULTI_DISPLAY_ROUTES = {
    "imagewindow-demo": (["out.png", "nav.png", "guides.png"],
                         ["{F}/rgb.png", "{0}", "--navigator", "{1}", "--guides-dialog", "{2}"]),
    "viewer-demo": (["frames/01.png", "frames/02.png"], ["{F}/rgb.png", "{0}", "--steps", "fit; zoom 2 10 10"]),
    "docking-demo": (["dock/step-0-start.png", "dock/step-6-palette.png"], ["--script", "--shot", "{0}"]),
}
PLANTED = "another user's link in a shared folder"


def multi_case(name, program, files, args, planted, work, fixtures, env):
    """One run with another user's link at files[planted]; None when it was
    refused before any work, else the failure."""
    folder = os.path.join(work, "multi-%s-%d" % (name, planted))
    nodes = folder + "-nodes"
    os.makedirs(folder)
    os.makedirs(nodes)
    os.chmod(folder, 0o1777)
    path = os.path.join(folder, files[planted])
    # The folder of a folder's file exists, shared and sticky as the case
    # folder, so that the link counts as planted there.
    for f in files:
        sub = os.path.dirname(os.path.join(folder, f))
        if sub != folder and not os.path.isdir(sub):
            os.makedirs(sub)
            os.chmod(sub, 0o1777)
    make_node(PLANTED, path, nodes)
    firsts = []
    for f in files:
        first = f.split("/")[0]
        if first not in firsts:
            firsts.append(first)
    command = [program]
    for a in args:
        for i, first in enumerate(firsts):
            a = a.replace("{%d}" % i, os.path.join(folder, first))
        command.append(a.replace("{F}", fixtures))
    label = "%s %s, %s at %s" % (name, " ".join(args), PLANTED, files[planted])
    prefix = ("setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups")
    before = snapshot([folder, nodes])
    code, err, seconds, killed = run(command, env, folder, prefix)
    after = snapshot([folder, nodes])
    problems = []
    written = sorted(p for p in after if p not in before)
    if written:
        problems.append("written before the refusal: %s" % ", ".join(os.path.relpath(p, folder) for p in written))
    failure = check_refused(label, PLANTED, path, code, err, seconds, killed, before, after,
                            temporaries([folder, nodes]))
    if failure:
        problems.append(failure)
    if not killed and seconds > MULTI_LIMIT_SECONDS:
        problems.append("took %.1f s: the work ran before the refusal" % seconds)
    return "%s: %s" % (label, "; ".join(problems)) if problems else None


# A run refused before any work ends at once; the same run doing its work
# takes longer (the filter's window, a masking, a gallery's pages).
MULTI_LIMIT_SECONDS = float(os.environ.get("SAFE_OUTPUTS_MULTI_SECONDS", "8"))

# The programs of the table that write no file of the user's, and why.
NO_OUTPUT = {
    "ilvex-zbq": "started only by a host; its result goes back over the host link",
    "histogram-dump": "prints only",
    "make-cmyk-profile": "built on request only (the one safe save, as cmm-iccinfo)",
    "make-raw-profiles": "built on request only (the one safe save, as cmm-iccinfo)",
}

KINDS = {stat.S_IFIFO: "FIFO", stat.S_IFSOCK: "socket", stat.S_IFDIR: "folder", stat.S_IFCHR: "device",
         stat.S_IFBLK: "device"}


def run(command, env, cwd, prefix=()):
    """(exit code, stderr, seconds, why it was killed or None)."""
    start = time.monotonic()
    with open(os.devnull, "rb") as stdin:
        process = subprocess.Popen(list(prefix) + command, stdin=stdin, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, start_new_session=True, env=env, cwd=cwd)
    try:
        _, err = process.communicate(timeout=LIMIT_SECONDS)
        killed = None
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        _, err = process.communicate()
        killed = "still running after %g s" % LIMIT_SECONDS
    return process.returncode, err.decode(errors="replace"), time.monotonic() - start, killed


def node(path):
    """What identifies the node at path, without following a link."""
    try:
        info = os.lstat(path)
    except FileNotFoundError:
        return None
    text = "%o %d:%d mode %o rdev %d" % (stat.S_IFMT(info.st_mode), info.st_dev, info.st_ino,
                                         stat.S_IMODE(info.st_mode), info.st_rdev)
    if stat.S_ISLNK(info.st_mode):
        text += " -> " + os.readlink(path)
    elif stat.S_ISREG(info.st_mode):
        with open(path, "rb") as f:
            text += " bytes %r" % f.read(64)
    return text


def snapshot(folders):
    """Every entry of the folders, recursively, with its node."""
    all_nodes = {}
    for folder in folders:
        for root, dirs, files in os.walk(folder):
            for name in dirs + files:
                path = os.path.join(root, name)
                all_nodes[path] = node(path)
    return all_nodes


def temporaries(folders):
    return sorted(p for f in folders for r, d, n in os.walk(f) for p in (os.path.join(r, x) for x in n + d)
                  if p.endswith(".tmp"))


class Socket:
    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        # Bound by a short name from its folder: a deep work folder passes
        # the limit of a socket's path.
        here = os.getcwd()
        os.chdir(os.path.dirname(path))
        try:
            self.sock.bind(os.path.basename(path))
        finally:
            os.chdir(here)


SOCKETS = []  # kept open while the test runs
BIND_LOCK = threading.Lock()


def make_node(kind, path, nodes):
    """Puts a node of the kind at path; nodes is the case's second folder,
    where the targets of links lie."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    base = os.path.basename(path)
    if kind in ("FIFO", "link to FIFO", "chain to FIFO"):
        target = path if kind == "FIFO" else os.path.join(nodes, base)
        os.mkfifo(target)
    elif kind in ("socket", "link to socket"):
        target = path if kind == "socket" else os.path.join(nodes, base)
        with BIND_LOCK:
            SOCKETS.append(Socket(target))
    elif kind in ("folder", "link to folder"):
        target = path if kind == "folder" else os.path.join(nodes, base)
        os.mkdir(target)
        with open(os.path.join(target, "inside"), "w") as f:
            f.write("kept")
    elif kind == "link to /dev/null":
        os.symlink("/dev/null", path)
        return
    elif kind == "file of the superuser's":
        with open(path, "wb") as f:
            f.write(b"old picture")
        os.chmod(path, 0o644)
        os.chmod(os.path.dirname(path), 0o777)
        return
    elif kind == "link to a regular file":
        target = os.path.join(nodes, base)
        with open(target, "wb") as f:
            f.write(b"old picture")
        os.chmod(target, 0o640)
        os.symlink(target, path)
        return
    elif kind in SHARED_KINDS:
        how = SHARED_KINDS[kind]
        mine = os.path.join(nodes, "mine")
        os.makedirs(mine)
        target = os.path.join(mine, base)
        if how == "dangling":
            theirs = os.path.join(nodes, "theirs")
            os.makedirs(theirs)
            os.chown(theirs, PLANTER, PLANTER)
            os.chmod(theirs, 0o777)
            target = os.path.join(theirs, base)
        else:
            with open(target, "wb") as f:
                f.write(b"old picture")
            os.chmod(target, 0o640 if how == "own" else 0o600)
            os.chown(target, NOBODY, NOBODY)
        os.chown(mine, NOBODY, NOBODY)
        os.chmod(mine, 0o700)
        if how == "chain":
            os.symlink(target, path + ".hop")
            os.lchown(path + ".hop", PLANTER, PLANTER)
            os.symlink(base + ".hop", path)
            os.lchown(path, NOBODY, NOBODY)
        else:
            os.symlink(target, path)
            os.lchown(path, NOBODY if how == "own" else PLANTER, NOBODY if how == "own" else PLANTER)
        return
    elif kind in UMASK_KINDS:
        return
    elif kind == ROOT_OVER_USER:
        with open(path, "wb") as f:
            f.write(b"old picture")
        os.chmod(path, 0o640)
        os.chown(path, NOBODY, NOBODY)
        return
    if kind.startswith("link to"):
        os.symlink(target, path)
    elif kind == "chain to FIFO":
        os.symlink(target, path + ".hop")
        os.symlink(base + ".hop", path)


REASONS = {"FIFO": "Is a FIFO, not a regular file", "socket": "Is a socket, not a regular file",
           "folder": "Is a folder, not a regular file", "link to /dev/null": "Is a device, not a regular file",
           "file of the superuser's": "Permission denied", "full file system": "No space left on device",
           "in a shared folder": "Is a link of another user's in a shared folder"}


def reason_of(kind):
    if kind in SHARED_KINDS:
        return REASONS["in a shared folder"]
    for key, text in REASONS.items():
        if kind.endswith(key):
            return text
    return REASONS["FIFO"]


def check_refused(label, kind, path, code, err, seconds, killed, before, after, temps, others=False):
    problems = []
    if others:
        for p in list(after):
            if p not in before and p != path and after[p] and after[p].startswith("%o " % stat.S_IFREG):
                del after[p]
    if killed:
        problems.append(killed)
    elif code in (0, None) or code < 0:
        problems.append("exit %s" % code)
    if not killed and path not in err:
        problems.append("the message does not name %s" % path)
    if not killed and reason_of(kind) not in err:
        problems.append("the message does not say %r" % reason_of(kind))
    if before != after:
        changed = sorted(set(before.items()) ^ set(after.items()))
        problems.append("nodes changed: %r" % changed[:6])
    if temps:
        problems.append("temporary files left: %r" % temps)
    if problems:
        return "%s: %s (%.1f s): %s" % (label, "; ".join(problems), seconds, err.strip()[-300:])
    return None


def case(program, relative, args, kind, work, fixtures, env, dngs, as_nobody, others):
    """One run; None when it passed, else the failure."""
    folder = os.path.join(work, "%s-%x" % (os.path.basename(program), abs(hash((relative, tuple(args), kind)))))
    nodes = folder + "-nodes"
    os.makedirs(folder)
    os.makedirs(nodes)
    path = os.path.join(folder, relative)
    out = os.path.join(folder, relative.split("/")[0])
    make_node(kind, path, nodes)
    command = [program] + [a.replace("{OUT}", out).replace("{F}", fixtures).replace("{DNG}", dngs or "")
                           for a in args]
    label = "%s %s, %s" % (os.path.basename(program), " ".join(args), kind)
    prefix = ()
    if as_nobody:
        os.chmod(folder, 0o777)
        if os.path.dirname(path) != folder:
            os.chmod(os.path.dirname(path), 0o777)
        prefix = ("setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups")
    if kind in SHARED_KINDS:
        os.chmod(os.path.dirname(path), 0o1777)
    if kind in UMASK_KINDS:
        prefix += ("sh", "-c", "umask %03o && exec \"$@\"" % UMASK_KINDS[kind], "sh")
    before = snapshot([folder, nodes])
    code, err, seconds, killed = run(command, env, folder, prefix)
    saves = kind in ("link to a regular file", "the user's own link in a shared folder", ROOT_OVER_USER) \
        or kind in UMASK_KINDS
    if saves and code != 0 and not killed:
        # A display demo's scripted drags may miss on a loaded machine:
        # one more try before the save is blamed.
        code, err, seconds, killed = run(command, env, folder, prefix)
    after = snapshot([folder, nodes])
    temps = temporaries([folder, nodes])
    if kind in UMASK_KINDS or kind == ROOT_OVER_USER:
        problems = []
        if killed or code != 0:
            problems.append(killed or "exit %s" % code)
        info = os.lstat(path) if os.path.lexists(path) else None
        want = 0o666 & ~UMASK_KINDS[kind] if kind in UMASK_KINDS else 0o640
        if info is None or not stat.S_ISREG(info.st_mode):
            problems.append("no file written")
        elif stat.S_IMODE(info.st_mode) != want:
            problems.append("mode %o, not %o" % (stat.S_IMODE(info.st_mode), want))
        if info and kind == ROOT_OVER_USER:
            if (info.st_uid, info.st_gid) != (NOBODY, NOBODY):
                problems.append("owner %d:%d, not the user's %d:%d" % (info.st_uid, info.st_gid, NOBODY, NOBODY))
            with open(path, "rb") as f:
                if f.read() == b"old picture":
                    problems.append("the file was not replaced")
        if temps:
            problems.append("temporary files left: %r" % temps)
        return "%s: %s: %s" % (label, "; ".join(problems), err.strip()[-300:]) if problems else None
    if kind in ("link to a regular file", "the user's own link in a shared folder"):
        target = os.path.join(nodes, "mine" if kind in SHARED_KINDS else "", os.path.basename(path))
        problems = []
        if killed or code != 0:
            problems.append(killed or "exit %s" % code)
        if node(path) != before[path]:
            problems.append("the link changed")
        with open(target, "rb") as f:
            if f.read() == b"old picture":
                problems.append("the file the link names was not replaced")
        if stat.S_IMODE(os.stat(target).st_mode) != 0o640:
            problems.append("mode %o, not 640" % stat.S_IMODE(os.stat(target).st_mode))
        if temps:
            problems.append("temporary files left: %r" % temps)
        return "%s: %s: %s" % (label, "; ".join(problems), err.strip()[-300:]) if problems else None
    return check_refused(label, kind, path, code, err, seconds, killed, before, after, temps, others)


def full_case(request):
    """Inside a private mount namespace: a full tmpfs over the case folder,
    an old file at the output; prints the failure or nothing."""
    program, relative, args, fixtures, dngs, folder, others = (request[k] for k in (
        "program", "relative", "args", "fixtures", "dngs", "folder", "others"))
    os.makedirs(folder)
    if subprocess.call(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", folder]) != 0:
        print(json.dumps({"skip": "no tmpfs"}))
        return
    path = os.path.join(folder, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"old picture")
    try:
        with open(os.path.join(folder, "filler"), "wb") as f:
            while True:
                f.write(bytes(4096))
                f.flush()
    except OSError:
        pass
    out = os.path.join(folder, relative.split("/")[0])
    command = [program] + [a.replace("{OUT}", out).replace("{F}", fixtures).replace("{DNG}", dngs or "")
                           for a in args]
    before = snapshot([folder])
    before.pop(os.path.join(folder, "filler"))
    code, err, seconds, killed = run(command, None, "/")
    after = snapshot([folder])
    after.pop(os.path.join(folder, "filler"), None)
    failure = check_refused("%s %s, full file system" % (os.path.basename(program), " ".join(args)),
                            "full file system", path, code, err, seconds, killed, before, after,
                            temporaries([folder]), others)
    print(json.dumps({"failure": failure}))


def full_disk(program, relative, args, work, fixtures, env, dngs, others):
    folder = os.path.join(work, "%s-full-%x" % (os.path.basename(program), abs(hash((relative, tuple(args))))))
    request = {"program": program, "relative": relative, "args": args, "fixtures": fixtures, "dngs": dngs,
            "folder": folder, "others": others}
    result = subprocess.run(["unshare", "-m", "--propagation", "private", sys.executable, __file__,
                             "--full-case", json.dumps(request)], env=env, capture_output=True, text=True,
                            timeout=LIMIT_SECONDS + 30)
    try:
        answer = json.loads(result.stdout.strip().splitlines()[-1])
    except (ValueError, IndexError):
        return "%s, full file system: no answer: %s" % (os.path.basename(program), result.stderr.strip()[-300:])
    if "skip" in answer:
        return None
    return answer["failure"]


def make_fixtures(folder, programs, lut):
    os.makedirs(folder)
    Image.new("RGB", (48, 32), (20, 60, 170)).save(os.path.join(folder, "rgb.png"))
    Image.new("RGB", (48, 32), (200, 90, 30)).save(os.path.join(folder, "rgb2.png"))
    # Large enough for a pyramid of several levels.
    Image.new("RGB", (300, 200), (20, 60, 170)).save(os.path.join(folder, "big.png"))
    Image.new("RGB", (48, 32), (20, 60, 170)).save(os.path.join(folder, "rgb.tif"))
    Image.linear_gradient("L").resize((48, 32)).save(os.path.join(folder, "grey.png"))
    strokes = Image.new("P", (48, 32), 0)
    strokes.putpalette([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255] + [0] * 756)
    strokes.paste(1, (3, 0, 10, 32))
    strokes.paste(2, (38, 0, 45, 32))
    # Two colours, the drop strokes on one, the keep strokes on the other.
    two = Image.new("RGB", (48, 32), (200, 40, 40))
    two.paste((30, 60, 200), (24, 0, 48, 32))
    two.save(os.path.join(folder, "two.png"))
    strokes.save(os.path.join(folder, "strokes.png"))
    shutil.copy(lut, os.path.join(folder, "lut.cube"))
    with open(os.path.join(folder, "ws.txt"), "w") as f:
        f.write("fill 0 0 4 4 255 0 0 255\nundo\n")
    with open(os.path.join(folder, "samples.bin"), "wb") as f:
        f.write(bytes(range(256)) * 16)
    imgconv = programs["imgconv"]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    for command in ([imgconv, "rgb.png", "rgb.ilvex"], [imgconv, "--psd", "rgb.ilvex", "layers.psd"]):
        subprocess.run(command, cwd=folder, env=env, check=True, stdout=subprocess.DEVNULL)
    os.chmod(folder, 0o755)


def main():
    if sys.argv[1:2] == ["--full-case"]:
        full_case(json.loads(sys.argv[2]))
        return 0
    work = sys.argv[1]
    readme = lut = dngs = None
    programs = {}
    rest = sys.argv[2:]
    i = 0
    while i < len(rest):
        if rest[i] in ("--readme", "--lut", "--dngs"):
            value = rest[i + 1]
            readme, lut, dngs = (value if rest[i] == o else v for o, v in
                                 (("--readme", readme), ("--lut", lut), ("--dngs", dngs)))
            i += 2
            continue
        name, _, path = rest[i].partition("=")
        programs[name] = path
        i += 1
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.chmod(work, 0o755)
    failures = []
    skipped = []

    every = dict(ROUTES, **DISPLAY_ROUTES)
    failures += table_failures(readme, every, NO_OUTPUT, "writing no file")

    fixtures = os.path.join(work, "fixtures")
    make_fixtures(fixtures, programs, lut)
    runs = os.path.join(work, "runs")
    os.makedirs(runs)
    os.chmod(runs, 0o755)
    home = os.path.join(work, "home")
    os.makedirs(home)
    os.chmod(home, 0o777)

    root = os.geteuid() == 0
    nobody = root and shutil.which("setpriv") is not None
    full = root and shutil.which("unshare") is not None and subprocess.call(
        ["unshare", "-m", "true"], stderr=subprocess.DEVNULL) == 0
    display = bool(os.environ.get("DISPLAY"))
    kinds = ["FIFO", "socket", "folder", "link to FIFO", "link to socket", "link to folder", "chain to FIFO"]
    user_kinds = ["link to /dev/null", "file of the superuser's"] if root else ["link to /dev/null"]
    # Two users: the planted links, and the superuser's save over a user's
    # file; every route, and the rest of the shared-folder kinds and the
    # second umask for imgconv's first route and the host.
    two_users = ["another user's link in a shared folder", ROOT_OVER_USER] if root else []
    more_kinds = [k for k in SHARED_KINDS if k not in two_users] if root else []
    if root and not nobody:
        skipped.append("link to /dev/null and the superuser's file: no setpriv to run as nobody")
        skipped.append("the links of two users: no setpriv to run as nobody")
        user_kinds = []
        two_users = [ROOT_OVER_USER]
        more_kinds = []
    if not root:
        skipped.append("the links of two users and a user's file saved by the superuser: needs the superuser")
    if not full:
        skipped.append("full file system: needs the superuser and unshare -m")
    if not display:
        skipped.append("the display demos: no DISPLAY")

    # SAFE_OUTPUTS_ONLY=multi runs the runs of several outputs alone.
    if os.environ.get("SAFE_OUTPUTS_ONLY") == "multi":
        every = {}
    jobs = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=int(os.environ.get("SAFE_OUTPUTS_JOBS", "8"))) as pool:
        for name, routes in every.items():
            program = programs.get(name)
            if name in DISPLAY_ROUTES and not display:
                continue
            if not program:
                failures.append("%s: no program given" % name)
                continue
            if name == "raw-info" and not (dngs and os.path.exists(os.path.join(dngs, "orientation_6.dng"))):
                skipped.append("raw-info: no DNG fixtures")
                continue
            env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                       XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_DATA_HOME=os.path.join(home, "data"))
            if name not in DISPLAY_ROUTES:
                env["QT_QPA_PLATFORM"] = "offscreen"
            for route in routes:
                relative, args = route[0], route[1]
                checked = route[2:] == ("checked",)
                others = route[2:] == ("others",)
                route_kinds = kinds + user_kinds + two_users + ["new file under umask 077"]
                if (name, relative) in (("imgconv", "out.png"), ("zbq_host", "out.png")):
                    route_kinds += more_kinds + ["new file under umask 002"]
                if not checked:
                    route_kinds.append("link to a regular file")
                positive = ("link to a regular file", "the user's own link in a shared folder", ROOT_OVER_USER)
                for kind in route_kinds:
                    if checked and (kind in positive or kind in UMASK_KINDS):
                        continue
                    jobs.append(pool.submit(case, program, relative, args, kind, runs, fixtures, env, dngs,
                                            (kind in user_kinds or kind in SHARED_KINDS) and root, others))
                # In a route with "others" the first file the full disk
                # refuses is another.
                if full and not checked and not others and route[2:] != ("nofull",):
                    jobs.append(pool.submit(full_disk, program, relative, args, runs, fixtures, env, dngs, others))
        # Several outputs of one run, as two users: each output in turn.
        if root and nobody:
            for name, (files, args) in dict(MULTI_ROUTES, **MULTI_DISPLAY_ROUTES).items():
                program = programs.get(name)
                if name in MULTI_DISPLAY_ROUTES and not display:
                    continue
                if not program:
                    failures.append("%s: no program given" % name)
                    continue
                env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                           XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_DATA_HOME=os.path.join(home, "data"))
                if name not in MULTI_DISPLAY_ROUTES and name != "zbq_host":
                    env["QT_QPA_PLATFORM"] = "offscreen"
                for planted in range(len(files)):
                    jobs.append(pool.submit(multi_case, name, program, files, args, planted, runs, fixtures, env))
        else:
            skipped.append("several outputs of one run: needs the superuser and setpriv (two users)")
        passed = 0
        for job in jobs:
            failure = job.result()
            if failure:
                failures.append(failure)
            else:
                passed += 1
    for note in skipped:
        print("skipped: " + note)
    for failure in failures:
        print("FAIL: " + failure)
    print("%d passed, %d failed" % (passed, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
