#!/usr/bin/python3
"""The LUT editor's questions and refusals in boxes, in lut-editor-demo's real
window as a person meets them (keys and clicks through the X server,
xdotool): Export LUT, "old" typed over an existing old.cube and Return asks
in a box ("Export LUT") and leaves old.cube as it was; Escape there answers
No and the file dialog comes back; a FIFO typed as the name gets a box of
its own (the product's title) and stays a FIFO, with nothing written on
standard error. A picture of each box's screen is saved in WORKDIR.

usage: test-lut-editor-boxes.py WORKDIR LUT_EDITOR_DEMO IMAGE
Runs on a display (tests/run_with_xvfb.sh, 1400x1000); exits 77 without
one or without xdotool.
"""
import os
import re
import shutil
import stat
import subprocess
import sys
import time

if not os.environ.get("DISPLAY") or not shutil.which("xdotool"):
    print("skipped: needs a display and xdotool")
    sys.exit(77)

work, demo, image = (os.path.abspath(a) for a in sys.argv[1:4])
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
failures = []


def check(ok, text):
    if not ok:
        failures.append(text)
        print("FAIL: " + text)


def xdotool(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=30)


def windows():
    """The top-level windows: (name, x, y, width, height)."""
    out = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True, timeout=30).stdout
    found = []
    for m in re.finditer(r'0x[0-9a-f]+ "([^"]*)": \([^)]*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)', out):
        found.append((m.group(1), int(m.group(4)), int(m.group(5)), int(m.group(2)), int(m.group(3))))
    return found


def wait_for(test, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        got = test()
        if got:
            return got
        time.sleep(0.1)
    return None


def box(title):
    """A message box of the title: a small top-level window."""
    return next((w for w in windows() if w[0] == title and 60 < w[4] < 220 and w[3] > 200), None)


def shot(name):
    subprocess.run(["import", "-window", "root", os.path.join(work, name)], timeout=30)


lut = os.path.join(work, "id.cube")
with open(lut, "w") as f:
    f.write("LUT_3D_SIZE 2\n" + "".join("%d %d %d\n" % (r, g, b) for b in (0, 1) for g in (0, 1) for r in (0, 1)))
old = os.path.join(work, "old.cube")
with open(old, "w") as f:
    f.write("old content\n")
fifo = os.path.join(work, "fifo.cube")
os.mkfifo(fifo)
env = dict(os.environ, HOME=os.path.join(work, "home"), QT_QPA_PLATFORM="xcb")
os.makedirs(env["HOME"])
err_path = os.path.join(work, "stderr.txt")
with open(err_path, "w") as err, open(os.devnull, "rb") as nothing:
    process = subprocess.Popen([demo, image, lut], stdin=nothing, stdout=subprocess.DEVNULL, stderr=err, env=env,
                               cwd=work)
try:
    editor = wait_for(lambda: next((w for w in windows() if w[0] == "Velistrom" and w[3] > 600 and w[4] > 400), None),
                      30)
    check(editor is not None, "the LUT editor's window did not show")
    if editor:
        # Its final size once laid out.
        time.sleep(1.5)
        editor = next((w for w in windows() if w[0] == "Velistrom" and w[3] > 600 and w[4] > 400), editor)
        # Export LUT: the button at the foot of the editor, left of Cancel.
        _, x, y, w, h = editor
        dialog = None
        # On a loaded machine the first click may come before the button
        # takes clicks: once more before the window is blamed.
        for _ in range(2):
            xdotool("mousemove", "--sync", x + 610, y + h - 37, "click", 1)
            dialog = wait_for(lambda: next((v for v in windows() if v[0] == "Export LUT" and v[4] > 220), None))
            if dialog:
                break
        if dialog is None:
            shot("no-dialog.png")
        check(dialog is not None, "Export LUT opened no file dialog: %r" % windows())
        if dialog:
            time.sleep(0.5)
            xdotool("key", "ctrl+a")
            xdotool("type", os.path.join(work, "old"))
            xdotool("key", "Return")
            asked = wait_for(lambda: box("Export LUT"))
            shot("export-over-old.png")
            check(asked is not None, "no question over the existing old.cube")
            check(open(old).read() == "old content\n", "old.cube was replaced")
            if asked:
                xdotool("key", "Escape")
                check(wait_for(lambda: not box("Export LUT")) is not None or not box("Export LUT"),
                      "the question stayed after Escape")
                back = wait_for(lambda: next((v for v in windows() if v[0] == "Export LUT" and v[4] > 220), None))
                check(back is not None, "No did not bring the file dialog back")
                check(open(old).read() == "old content\n", "old.cube was replaced after No")
                time.sleep(0.5)
                xdotool("key", "ctrl+a")
                xdotool("type", fifo)
                xdotool("key", "Return")
                refused = wait_for(lambda: box("Velistrom"))
                shot("export-to-fifo.png")
                check(refused is not None, "no box for the FIFO")
                check(stat.S_ISFIFO(os.lstat(fifo).st_mode), "the FIFO was replaced")
                if refused:
                    xdotool("key", "Return")
finally:
    process.kill()
    process.wait()
text = open(err_path).read()
check("Message without a dialog" not in text and "answered" not in text,
      "a message went to standard error instead of a box: %r" % text[-500:])
print("%d passed, %d failed" % (0 if failures else 1, len(failures)))
sys.exit(1 if failures else 0)
