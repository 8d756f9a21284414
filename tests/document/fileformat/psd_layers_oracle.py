#!/usr/bin/python3
"""Prints what psd-tools reads of a layered PSD or PSB file as JSON: the
layer tree (children bottom first) with kind, name, bbox, blend mode,
opacity, visibility, clipping, effects (class and distance) and, for
pixel layers, every RGBA sample (topil, alpha 255 when the layer has none),
and the stored real mask rectangle and user mask density. Usage: psd_layers_oracle.py FILE
"""

import json
import sys

import numpy as np
from psd_tools import PSDImage


def dump(layer):
    out = {
        "name": layer.name,
        "kind": layer.kind,
        "bbox": list(layer.bbox),
        "blend": str(layer.blend_mode).split(".")[-1],
        "opacity": layer.opacity,
        "visible": layer.visible,
        "clipping": bool(layer.clipping_layer),
    }
    try:
        out["effects"] = [[type(e).__name__, float(getattr(e, "distance", -1) or -1)] for e in layer.effects]
    except Exception:
        out["effects"] = []
    if layer.is_group():
        out["children"] = [dump(c) for c in layer]
    elif layer.kind == "pixel" and layer.width > 0 and layer.height > 0:
        image = layer.topil()
        if image is not None:
            a = np.asarray(image.convert("RGBA"), dtype=np.int64)
            out["pixels"] = a.reshape(-1).tolist()
    if layer.has_vector_mask():
        out["vmask_bbox"] = list(layer.vector_mask.bbox)
        out["vmask_disabled"] = bool(layer.vector_mask.disabled)
    if layer.mask is not None and layer.mask.width > 0:
        out["mask_bbox"] = list(layer.mask.bbox)
    # The mask data as stored: the real user mask's rectangle (left, top,
    # right, bottom) and the user mask density, where present.
    data = layer._record.mask_data
    if data is not None and data.real_top is not None:
        out["mask_real_rect"] = [data.real_left, data.real_top, data.real_right, data.real_bottom]
    if data is not None and data.parameters is not None and data.parameters.user_mask_density is not None:
        out["mask_user_density"] = data.parameters.user_mask_density
    return out


def main():
    psd = PSDImage.open(sys.argv[1])
    print(json.dumps({"layers": [dump(l) for l in psd], "count": len(list(psd.descendants()))}))


if __name__ == "__main__":
    main()
