#!/bin/sh
# imgconv --psd IN --layers DIR and imgconv --psd IN OUT on layered files:
# layers.json against psd-tools' layer tree (names, kinds, opacities,
# visibility, text, font set), each layer PNG against psd-tools' topil(),
# the flattened picture against psd-tools' composite (within 1).
# usage: test-imgconv-psd-layers.sh IMGCONV LAYER_GENERATOR TEXT_GENERATOR
tool=$1
. "$(dirname "$0")/tool-test-lib.sh"

/usr/bin/python3 "$2" "$dir" || { echo "FAIL: no layer fixtures"; exit 1; }
/usr/bin/python3 "$3" "$dir" || { echo "FAIL: no text fixtures"; exit 1; }

for f in layers_rgb groups text_runs text_inexact; do
    expect 0 --psd "$dir/$f.psd" --layers "$dir/$f"
done
for f in layers_rgb layers_zip groups empty_group_only empty_rect_minus1 realmask_params; do
    expect 0 --psd "$dir/$f.psd" "$dir/$f.png"
done
expect 2 --psd "$dir/groups.psd" "$dir/x.png" --layers "$dir/x"
expect 1 --psd "$dir/top_level_close.psd" --layers "$dir/x"
grep -q "Damaged file!" "$dir/err" || fail "no damage message"

/usr/bin/python3 - "$dir" <<'PY' || fail "layers differ from psd-tools"
import json, sys
import numpy as np
from PIL import Image
from psd_tools import PSDImage

d = sys.argv[1]
KINDS = {"pixel": "raster", "group": "group", "type": "text"}
WARN = "\u26a0 "


def check(ours, theirs, folder):
    # Ours top first; an inexact text layer is followed by its raster copy.
    theirs = list(reversed(list(theirs)))
    ours = [o for o in ours if not (o["kind"] == "text" and o["name"].startswith(WARN))]
    assert len(ours) == len(theirs), ([o["name"] for o in ours], [t.name for t in theirs])
    for o, t in zip(ours, theirs):
        # A nameless record without transparency is the "Background".
        assert o["name"] == (t.name or "Background"), (o["name"], t.name)
        assert o["visible"] == t.visible, o["name"]
        assert abs(o["opacity"] - t.opacity / 255.0) < 1e-6, (o["name"], o["opacity"], t.opacity)
        if t.kind == "type" and o["kind"] == "text":
            text = str(t.engine_dict["Editor"]["Text"].value)
            assert o["text"]["plain"].replace("\n", "\r") == text[:-1], (o["name"], text)
        elif t.kind != "type":
            assert KINDS[t.kind] == o["kind"], (o["name"], o["kind"], t.kind)
        if t.is_group():
            check(o["children"], t, folder)
        elif t.kind == "pixel" and t.width > 0:
            a = np.asarray(Image.open("%s/%s" % (folder, o["png"])).convert("RGBA"), dtype=int)
            b = np.asarray(t.topil().convert("RGBA"), dtype=int)
            assert a.shape == b.shape, (o["name"], a.shape, b.shape)
            assert (a == b).all(), o["name"]


for f in ("layers_rgb", "groups", "text_runs", "text_inexact"):
    ours = json.load(open("%s/%s/layers.json" % (d, f)))
    check(ours["layers"], PSDImage.open("%s/%s.psd" % (d, f)), "%s/%s" % (d, f))

# The text layer's runs and fonts.
runs = json.load(open(d + "/text_runs/layers.json"))["layers"][0]["text"]["blocks"][0]["runs"]
assert [r["text"] for r in runs] == ["Hel", "lo"], runs
assert runs[1]["underline"] == 1 and runs[1]["color"] == "#ffff0000", runs[1]

# A lone empty group draws an empty, transparent picture; a layer without
# pixels stored with bottom -1 draws nothing over the background.
for f in ("layers_rgb", "layers_zip", "groups", "empty_group_only", "empty_rect_minus1"):
    ours = np.asarray(Image.open("%s/%s.png" % (d, f)).convert("RGBA"), dtype=int)
    ref = np.asarray(PSDImage.open("%s/%s.psd" % (d, f)).composite(force=True).convert("RGBA"), dtype=int)
    assert ours.shape == ref.shape, f
    # The colour under an alpha of 0 shows nowhere.
    ours[ours[..., 3] == 0, :3] = 0
    ref[ref[..., 3] == 0, :3] = 0
    assert np.abs(ours - ref).max() <= 1, (f, np.abs(ours - ref).max())
PY
exit $status
