#!/usr/bin/python3
"""Independent reading of the blocks the PSD writer's descriptor builders
produce, with psd-tools (test only).

    psd_writer_oracle.py effects IN    IN: an "lfx2" block body
    psd_writer_oracle.py type IN       IN: a "TySh" block body
    psd_writer_oracle.py gradient IN   IN: a "GdFl" block body

Prints one "path value" line per value psd-tools finds; numbers in repr
form, enumerations and keys as their text, strings as their UTF-16 hex."""

import io
import sys

from psd_tools.api.effects import Effects
from psd_tools.constants import Tag
from psd_tools.psd.descriptor import (Bool, Descriptor, DescriptorBlock, Double, Enumerated, Integer, List,
                                      String, UnitFloat)
from psd_tools.psd.engine_data import Dict as EDict, List as EList, String as EString
from psd_tools.psd.tagged_blocks import TaggedBlock, TaggedBlocks, TypeToolObjectSetting

out = []


def text(b):
    if hasattr(b, 'value'):
        b = b.value
    if isinstance(b, int):
        b = b.to_bytes(4, 'big')
    if isinstance(b, bytes):
        return b.decode('latin-1')
    return str(b)


def hexs(s):
    return s.encode('utf-16-be').hex()


def emit(path, value):
    out.append(path + '\t' + value)


def flatten(path, v):
    if isinstance(v, Descriptor):
        emit(path + '/@class', text(v.classID))
        for k, x in v.items():
            flatten(path + '/' + text(k), x)
    elif isinstance(v, List):
        emit(path + '@count', str(len(v)))
        for i, x in enumerate(v):
            flatten(path + '/' + str(i), x)
    elif isinstance(v, UnitFloat):
        emit(path, text(v.unit.value if hasattr(v.unit, 'value') else v.unit) + ' ' + repr(float(v.value)))
    elif isinstance(v, Enumerated):
        emit(path, text(v.typeID) + ':' + text(v.enum))
    elif isinstance(v, Bool):
        emit(path, '1' if v.value else '0')
    elif isinstance(v, Integer):
        emit(path, str(int(v.value)))
    elif isinstance(v, Double):
        emit(path, repr(float(v.value)))
    elif isinstance(v, String):
        emit(path, 'u:' + hexs(v.value.rstrip('\0')))
    else:
        emit(path, type(v).__name__)


def engine(path, v):
    if isinstance(v, EDict):
        for k, x in v.items():
            engine(path + '/' + text(k), x)
    elif isinstance(v, EList):
        emit(path + '@count', str(len(v)))
        for i, x in enumerate(v):
            engine(path + '/' + str(i), x)
    elif isinstance(v, EString):
        emit(path, 'u:' + hexs(v.value))
    else:
        val = getattr(v, 'value', v)
        if isinstance(val, bool):
            emit(path, 'true' if val else 'false')
        elif isinstance(val, float):
            emit(path, repr(val))
        else:
            emit(path, str(val))


class FakeLayer:
    def __init__(self, blocks):
        self.tagged_blocks = blocks

        class P:
            image_resources = {}
        self._psd = P()


def effects(body):
    block = TaggedBlock.frombytes(b'8BIM' + b'lfx2' + len(body).to_bytes(4, 'big') + body)
    blocks = TaggedBlocks()
    blocks[Tag.OBJECT_BASED_EFFECTS_LAYER_INFO] = block
    fx = Effects(FakeLayer(blocks))
    emit('enabled', '1' if fx.enabled else '0')
    emit('scale', repr(float(fx.scale)))
    emit('count', str(len(fx)))
    for item in fx:
        emit('kind', type(item).__name__)
    flatten('', block.data)


def type_tool(body):
    t = TypeToolObjectSetting.frombytes(body)
    emit('transform', ' '.join(repr(float(x)) for x in t.transform))
    emit('rect', ' '.join(repr(float(x)) for x in (t.left, t.top, t.right, t.bottom)))
    data = t.text_data
    for k, v in data.items():
        if text(k) == 'EngineData':
            engine('E', v.value if hasattr(v, 'value') and not isinstance(v, EDict) else v)
        else:
            flatten('T/' + text(k), v)
    flatten('W', t.warp)


def gradient(body):
    d = DescriptorBlock.frombytes(body)
    emit('version', str(d.version))
    flatten('', d)


def main():
    with open(sys.argv[2], 'rb') as f:
        body = f.read()
    {'effects': effects, 'type': type_tool, 'gradient': gradient}[sys.argv[1]](body)
    sys.stdout.write('\n'.join(out) + '\n')


main()
