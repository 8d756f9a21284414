#!/usr/bin/python3
"""Prints what psd-tools reads of the type layers of a PSD file as JSON, one
entry per layer bottom first: name, kind, and for type layers the text, the
transform, the paragraph and style run lengths, the font names, the style
sheets' font indices and sizes, the orientation and the warp style.
Usage: psd_text_oracle.py FILE
"""

import json
import sys

from psd_tools import PSDImage


def plain(v):
    if hasattr(v, "enum"):
        v = v.enum
    if hasattr(v, "value"):
        v = v.value
    if isinstance(v, bytes):
        return v.decode("latin-1")
    if isinstance(v, (list, tuple)):
        return [plain(x) for x in v]
    if isinstance(v, dict):
        return {str(plain(k)): plain(x) for k, x in v.items()}
    if isinstance(v, (int, float, bool, str)) or v is None:
        return v
    return str(v)


def dump(layer):
    out = {"name": layer.name, "kind": layer.kind}
    if layer.kind != "type":
        return out
    ed = layer.engine_dict
    rd = layer.resource_dict
    out["text"] = str(ed["Editor"]["Text"].value)
    out["transform"] = [float(v) for v in layer.transform]
    out["paragraphRuns"] = [int(v) for v in ed["ParagraphRun"]["RunLengthArray"]]
    out["styleRuns"] = [int(v) for v in ed["StyleRun"]["RunLengthArray"]]
    out["fonts"] = [str(f["Name"].value) if "Name" in f else None for f in rd["FontSet"]]
    styles = []
    for run in ed["StyleRun"]["RunArray"]:
        data = run["StyleSheet"]["StyleSheetData"] if "StyleSheet" in run else {}
        styles.append({"font": int(data["Font"]) if "Font" in data else None,
                       "size": float(data["FontSize"]) if "FontSize" in data else None})
    out["styles"] = styles
    data = layer.tagged_blocks.get_data(b"TySh")
    out["orientation"] = plain(data.text_data.get(b"Ornt"))
    out["warp"] = plain(data.warp.get(b"warpStyle"))
    return out


def main():
    psd = PSDImage.open(sys.argv[1])
    print(json.dumps([dump(layer) for layer in psd.descendants()]))


if __name__ == "__main__":
    main()
