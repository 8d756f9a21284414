#!/usr/bin/python3
"""imgconv and tiffread on inputs whose bytes come once, in order: a link
to /dev/zero under an image's name, /dev/zero itself, a FIFO without
writer, a FIFO fed zeros without end and FIFOs fed a valid SVG, TIFF, PNG
or JPEG (Pillow's) for every reader that opens them. Each run must end
promptly with exit code 1 and "File is sequential!"; a run that goes on
past its time or whose memory passes 1 GiB is killed and fails the test,
so that a regression fails instead of hanging. Regular files and links to
them still convert.

usage: test-sequential-inputs.py IMGCONV TIFFREAD WORKDIR
"""
import io
import os
import shutil
import signal
import subprocess
import sys
import threading
import time

from PIL import Image

LIMIT_SECONDS = float(os.environ.get("SEQUENTIAL_INPUTS_LIMIT_SECONDS", "20"))
LIMIT_KIB = 1 << 20

SVG = (b"<svg xmlns='http://www.w3.org/2000/svg' width='12' height='8'>"
       b"<rect x='1' y='1' width='6' height='4' fill='#c03030'/></svg>")


def picture(suffix):
    if suffix == "svg":
        return SVG
    image = Image.new("RGB", (12, 8), (200, 40, 90))
    data = io.BytesIO()
    image.save(data, {"tif": "TIFF", "png": "PNG", "jpg": "JPEG"}[suffix])
    return data.getvalue()


def resident_kib(pid):
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def run(command):
    """(exit code, stderr, why it was killed or None)."""
    with open(os.devnull, "rb") as stdin:
        process = subprocess.Popen(command, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   start_new_session=True)
    err = []
    reader = threading.Thread(target=lambda: err.append(process.stderr.read()))
    reader.start()
    start = time.monotonic()
    killed = None
    while process.poll() is None:
        if time.monotonic() - start > LIMIT_SECONDS:
            killed = "still running after %g s" % LIMIT_SECONDS
        elif resident_kib(process.pid) > LIMIT_KIB:
            killed = "grew past 1 GiB"
        if killed:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            break
        time.sleep(0.02)
    reader.join()
    return process.returncode, err[0].decode(errors="replace") if err else "", killed


class Fifo:
    """A FIFO whose writer gives every reader the bytes (None: zeros without
    end) and closes; without feed no writer at all."""

    def __init__(self, path, feed, data=b""):
        os.mkfifo(path)
        self.path = path
        self.stop = False
        self.thread = None
        if feed:
            self.thread = threading.Thread(target=self.write, args=(data if feed == "bytes" else None,))
            self.thread.start()

    def write(self, data):
        while not self.stop:
            try:
                fd = os.open(self.path, os.O_WRONLY | os.O_NONBLOCK)
            except OSError:
                time.sleep(0.001)
                continue
            os.set_blocking(fd, True)
            try:
                if data is None:
                    zeros = bytes(65536)
                    while not self.stop:
                        os.write(fd, zeros)
                else:
                    os.write(fd, data)
            except OSError:
                pass
            os.close(fd)

    def close(self):
        self.stop = True
        if self.thread:
            # A writer blocked in a write is let go by a reader that drains.
            fd = os.open(self.path, os.O_RDONLY | os.O_NONBLOCK)
            try:
                while os.read(fd, 65536):
                    pass
            except OSError:
                pass
            self.thread.join()
            os.close(fd)
        os.unlink(self.path)


def main():
    imgconv, tiffread, work = sys.argv[1], sys.argv[2], sys.argv[3]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    signal.signal(signal.SIGPIPE, signal.SIG_IGN)
    out = os.path.join(work, "out.png")
    failures = []
    passed = 0

    def commands(path, suffix):
        if suffix == "svg":
            yield [imgconv, "--svg", path, out]
            yield [imgconv, "--svg", "--dump", path]
        else:
            yield [imgconv, path, out]
            yield [imgconv, path, out, "--info"]
        if suffix == "tif":
            yield [tiffread, path, out]
            yield [tiffread, path, "--info"]
        if suffix == "png":
            yield [imgconv, "--psd", path]

    inputs = [
        ("link to /dev/zero", lambda p, d: os.symlink("/dev/zero", p) or (lambda: os.unlink(p))),
        ("FIFO without writer", lambda p, d: Fifo(p, None).close),
        ("FIFO fed without end", lambda p, d: Fifo(p, "endless").close),
        ("FIFO fed the picture", lambda p, d: Fifo(p, "bytes", d).close),
    ]
    for suffix in ("svg", "tif", "png", "jpg"):
        data = picture(suffix)
        for name, make in inputs:
            path = os.path.join(work, "input." + suffix)
            remove = make(path, data)
            try:
                for command in commands(path, suffix):
                    code, err, killed = run(command)
                    label = "%s .%s: %s" % (name, suffix, " ".join(os.path.basename(c) for c in command))
                    if killed:
                        failures.append("%s: %s" % (label, killed))
                    elif code != 1 or "File is sequential!" not in err:
                        failures.append("%s: exit %s, %r" % (label, code, err.strip()))
                    else:
                        passed += 1
            finally:
                remove()
    for command in ([imgconv, "/dev/zero", out], [imgconv, "--svg", "/dev/zero", out], [tiffread, "/dev/zero", out],
                    [imgconv, "--svg", "/dev/stdin", out]):
        code, err, killed = run(command)
        if killed or code != 1 or "File is sequential!" not in err:
            failures.append("%s: %s" % (" ".join(command), killed or "exit %s, %r" % (code, err.strip())))
        else:
            passed += 1

    # Regular files and links to them still convert.
    for suffix in ("svg", "tif", "png", "jpg"):
        path = os.path.join(work, "picture." + suffix)
        link = os.path.join(work, "link." + suffix)
        with open(path, "wb") as f:
            f.write(picture(suffix))
        os.symlink(path, link)
        for name in (path, link):
            command = [imgconv, "--svg", name, out] if suffix == "svg" else [imgconv, name, out]
            if suffix == "tif":
                command2 = [tiffread, name, out]
            else:
                command2 = None
            for c in filter(None, (command, command2)):
                if os.path.exists(out):
                    os.unlink(out)
                code, err, killed = run(c)
                if killed or code != 0 or not os.path.exists(out):
                    failures.append("%s: %s" % (" ".join(c), killed or "exit %s, %r" % (code, err.strip())))
                else:
                    passed += 1

    for failure in failures:
        print("FAIL: " + failure)
    print("%d passed, %d failed" % (passed, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
