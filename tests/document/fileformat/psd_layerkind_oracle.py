#!/usr/bin/python3
"""Prints psd-tools' reading of a layered PSD file as JSON: every layer,
bottom first and depth first, with its name, kind, visibility, clipping,
opacity and blend mode, and the layers' composite (RGB samples, row by row)
drawn without the layers named after the file. Usage:
psd_layerkind_oracle.py FILE [NAME ...]
"""

import json
import sys

import numpy as np
from psd_tools import PSDImage


def main():
    psd = PSDImage.open(sys.argv[1])
    hidden = set(sys.argv[2:])
    layers = []

    def walk(group):
        # The group's own list: descendants() repeats clipped layers.
        for layer in group:
            add(layer)
            if layer.is_group():
                walk(layer)

    def add(layer):
        layers.append({
            "name": layer.name,
            "kind": layer.kind,
            "visible": layer.visible,
            "clipping": bool(layer.clipping_layer),
            "opacity": layer.opacity,
            "blend": str(layer.blend_mode).split(".")[-1],
            "group": layer.is_group(),
        })

    walk(psd)
    image = psd.composite(force=True, layer_filter=lambda l: l.is_visible() and l.name not in hidden)
    rgb = np.asarray(image.convert("RGB"), dtype=np.int64)
    print(json.dumps({"layers": layers, "composite": rgb.reshape(-1).tolist()}))


if __name__ == "__main__":
    main()
