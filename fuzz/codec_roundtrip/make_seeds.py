#!/usr/bin/python3
# Seeds of the round-trip target: every encoder, every element type, both
# byte orders, rows of random bytes and of runs.
import os, random

here = os.path.dirname(os.path.abspath(__file__))
encoders = 14  # codecs of the catalog that encode
rng = random.Random(7)
for e in range(encoders):
    for t in range(5):
        for order in (0, 1):
            length = rng.choice([1, 3, 40, 129, 300])
            body = bytes(rng.randrange(256) if k % 9 < 4 else 5 for k in range(min(4096 * 4, length * 8 * 3)))
            data = bytes([e, t, order, length & 255, length >> 8, rng.randrange(256)]) + body
            with open(os.path.join(here, "corpus", "enc%d-t%d-o%d" % (e, t, order)), "wb") as f:
                f.write(data)
    # a whole lossy tile
with open(os.path.join(here, "corpus", "lossy-tile"), "wb") as f:
    f.write(bytes([2, 0, 0, 0, 16, 0]) + bytes((x * 3 + y) % 256 for y in range(64) for x in range(64)))
