#!/usr/bin/python3
"""Prints what psd-tools reads of a PSD or PSB file that the program wrote,
as JSON: the header, the image resource ids, the layer tree (children
bottom first) with kind, name, bbox, blend mode, opacity, visibility,
clipping, mask bbox, effects with their values, text runs and font names,
and every layer's channel samples (by channel id, scaled to the file's
depth), and the merged image's samples. Usage: psd_save_oracle.py FILE
"""

import json
import sys

import numpy as np
from psd_tools import PSDImage


def plain(value):
    """A descriptor or engine-data value as JSON-friendly data."""
    if hasattr(value, "items"):
        return {plain_key(k): plain(v) for k, v in value.items()}
    if isinstance(value, (bool, int, float, str)) or value is None:
        return value
    if isinstance(value, bytes):
        return value.decode("latin-1")
    if isinstance(value, (list, tuple)) or type(value).__name__ == "List":
        return [plain(v) for v in value]
    if hasattr(value, "value"):
        return plain(value.value)
    return str(value)


def plain_key(key):
    key = getattr(key, "value", key)
    return key.decode("latin-1") if isinstance(key, bytes) else str(key)


def effects(layer):
    out = []
    try:
        for e in layer.effects:
            item = {"class": type(e).__name__, "enabled": bool(e.enabled)}
            for key in ("opacity", "distance", "angle", "size", "choke", "spread", "depth", "altitude",
                        "position", "invert"):
                try:
                    v = getattr(e, key)
                except Exception:
                    continue
                if v is not None:
                    item[key] = plain(v)
            try:
                item["blend"] = plain(e.blend_mode)
            except Exception:
                pass
            out.append(item)
    except Exception as error:  # noqa: BLE001 - reported to the test
        out.append({"error": str(error)})
    return out


def channels(layer, depth):
    """Each channel's samples by PSD channel id, scaled to the depth."""
    result = {}
    record = layer._record
    data = layer._channels
    for info, channel in zip(record.channel_info, data):
        if info.id == -2:
            width = layer.mask.width
            height = layer.mask.height
        else:
            width, height = layer.width, layer.height
        if width <= 0 or height <= 0:
            continue
        raw = channel.get_data(width, height, depth, layer._psd.version)
        if depth == 8:
            values = np.frombuffer(raw, dtype=np.uint8)
        elif depth == 16:
            values = np.frombuffer(raw, dtype=">u2")
        else:
            values = np.round(np.frombuffer(raw, dtype=">f4") * 1000.0)
        result[str(info.id)] = values.astype(np.int64).tolist()
    return result


def text(layer):
    if layer.kind != "type":
        return None
    engine = layer.engine_dict
    runs = engine["StyleRun"]
    fonts = [plain(f["Name"]) for f in layer.resource_dict["FontSet"]]
    sheets = []
    for run in runs["RunArray"]:
        data = run["StyleSheet"]["StyleSheetData"]
        sheets.append({plain_key(k): plain(v) for k, v in data.items()})
    return {
        "text": layer.text,
        "runLengths": plain(runs["RunLengthArray"]),
        "styles": sheets,
        "fonts": fonts,
        "paragraphRuns": plain(engine["ParagraphRun"]["RunLengthArray"]),
        "justification": [plain(p["ParagraphSheet"]["Properties"].get("Justification", 0))
                          for p in engine["ParagraphRun"]["RunArray"]],
    }


def dump(layer, depth):
    out = {
        "name": layer.name,
        "kind": layer.kind,
        "bbox": list(layer.bbox),
        "offset": [layer.left, layer.top],
        "blend": str(layer.blend_mode).split(".")[-1],
        "opacity": layer.opacity,
        "visible": layer.visible,
        "clipping": bool(layer.clipping_layer),
        "effects": effects(layer),
        "layer_id": layer.layer_id,
    }
    if layer.is_group():
        out["children"] = [dump(c, depth) for c in layer]
    else:
        out["channels"] = channels(layer, depth)
    if layer.mask is not None:
        out["mask_bbox"] = list(layer.mask.bbox)
        out["mask_disabled"] = bool(layer.mask.disabled)
    if layer.has_vector_mask():
        out["vmask_disabled"] = bool(layer.vector_mask.disabled)
        # The anchors' box in pixels (psd-tools gives fractions of the canvas).
        l, t, r, b = layer.vector_mask.bbox
        w, h = layer._psd.width, layer._psd.height
        out["vmask_bbox"] = [l * w, t * h, r * w, b * h]
        out["vmask_initial_fill"] = int(layer.vector_mask.initial_fill_rule)
        out["vmask_paths"] = len(layer.vector_mask.paths)
    t = text(layer)
    if t is not None:
        out["text"] = t
    return out


def main():
    psd = PSDImage.open(sys.argv[1])
    header = psd._record.header
    resources = sorted(int(k) for k in psd.image_resources.keys())
    try:
        shape = list(psd.numpy().shape)
    except ValueError:  # psd-tools cannot composite some float files
        shape = []
    print(json.dumps({
        "header": {"version": header.version, "channels": header.channels, "width": header.width,
                   "height": header.height, "depth": header.depth, "mode": int(header.color_mode)},
        "resources": resources,
        "layers": [dump(layer, header.depth) for layer in psd],
        "count": len(list(psd.descendants())),
        "merged_shape": shape,
    }))


if __name__ == "__main__":
    main()
