#!/usr/bin/python3
"""Independent reading and writing of descriptor and engine-data bytes with
psd-tools, for the descriptor tests.

    psd_descriptor_oracle.py descriptor IN OUT   IN: descriptor bytes (no version)
    psd_descriptor_oracle.py engine IN OUT       IN: engine-data text

Prints the parsed tree in the node-tree shape the C++ parser builds (data
children first, then containers, each in file order), and writes psd-tools'
own serialisation of what it read to OUT ("tdta" text re-written by its
engine-data writer)."""

import struct
import sys

from psd_tools.psd import descriptor as d
from psd_tools.psd import engine_data as e


def q(b):
    if isinstance(b, str):
        b = b.encode('utf-16-be')
        return 'u:' + b.hex()
    return b.hex()


class Node:
    def __init__(self, name):
        self.name = name
        self.data = []        # (name, [values])
        self.containers = []

    def put_data(self, name, values):
        self.data = [x for x in self.data if x[0] != name] + [(name, values)]

    def put_container(self, node):
        self.containers = [x for x in self.containers if x.name != node.name] + [node]

    def dump(self, out, depth=0):
        out.append('  ' * depth + 'C ' + q(self.name))
        for name, values in self.data:
            out.append('  ' * (depth + 1) + 'D ' + q(name) + ' ' + ' '.join(values))
        for c in self.containers:
            c.dump(out, depth + 1)


def key(k):
    if hasattr(k, 'value'):
        k = k.value
    if isinstance(k, int):
        k = k.to_bytes(4, 'big')
    return bytes(k)


def dbl(v):
    return 'd:' + struct.pack('>d', float(v)).hex()


def scalar(v):
    if isinstance(v, bool):
        return 't:' + ('1' if v else '0')
    if isinstance(v, int):
        return 'i:%d' % v
    if isinstance(v, float):
        return dbl(v)
    if isinstance(v, str):
        return 's:' + v.encode('utf-16-be').hex()
    if isinstance(v, bytes):
        return 'y:' + v.hex()
    raise TypeError(repr(v))


def engine_dict(name, value):
    node = Node(name)
    for k, v in value.items():
        k = k.value if hasattr(k, 'value') else k
        engine_value(node, k.encode('latin-1') if isinstance(k, str) else bytes(k), v)
    return node


def engine_value(node, name, v):
    if isinstance(v, e.Dict):
        node.put_container(engine_dict(name, v))
    elif isinstance(v, e.List):
        dicts = [x for x in v if isinstance(x, e.Dict)]
        others = [x for x in v if not isinstance(x, e.Dict)]
        if dicts:
            c = Node(name)
            for i, x in enumerate(dicts):
                c.put_container(engine_dict(b'[%d]' % i, x))
            node.put_container(c)
        if others:
            node.put_data(name, [engine_scalar(x) for x in others])
    else:
        node.put_data(name, [engine_scalar(v)])


def engine_scalar(v):
    if isinstance(v, e.Bool):
        return scalar(bool(v.value))
    if isinstance(v, e.Integer):
        return scalar(int(v.value))
    if isinstance(v, e.Float):
        return scalar(float(v.value))
    if isinstance(v, e.String):
        return scalar(str(v.value))
    raise TypeError(repr(v))


def item(parent, name, v):
    if isinstance(v, d.Descriptor):
        c = Node(name)
        c.put_container(descriptor(v))
        parent.put_container(c)
    elif isinstance(v, d.List):
        c = Node(name)
        for i, x in enumerate(v):
            item(c, str(i).encode(), x)
        parent.put_container(c)
    elif isinstance(v, d.UnitFloat):
        c = Node(name)
        c.put_data(key(v.unit), [dbl(v.value)])
        parent.put_container(c)
    elif isinstance(v, d.Enumerated):
        c = Node(name)
        c.put_data(key(v.typeID), ['y:' + key(v.enum).hex()])
        parent.put_container(c)
    elif isinstance(v, d.String):
        parent.put_data(name, ['s:' + str(v.value).replace('\0', '').encode('utf-16-be').hex()])
    elif isinstance(v, d.Bool):
        parent.put_data(name, ['t:' + ('1' if v.value else '0')])
    elif isinstance(v, d.Integer):
        parent.put_data(name, ['n:%d' % (v.value & 0xFFFFFFFF)])
    elif isinstance(v, d.Double):
        parent.put_data(name, [dbl(v.value)])
    elif isinstance(v, d.RawData):
        ed = e.EngineData.frombytes(v.value)
        parent.put_container(engine_dict(name, ed))
        v.value = ed.tobytes()
    else:
        raise TypeError(repr(v))


def descriptor(desc):
    node = Node(key(desc.classID))
    for k, v in desc.items():
        item(node, key(k), v)
    return node


def main():
    mode, src, dst = sys.argv[1:4]
    data = open(src, 'rb').read()
    out = []
    if mode == 'descriptor':
        desc = d.Descriptor.frombytes(data)
        root = Node(b'')
        root.put_container(descriptor(desc))
        for c in root.containers:
            c.dump(out)
        written = desc.tobytes()
    else:
        ed = e.EngineData.frombytes(data[2:] if data.startswith(b'\n\n') else data)
        engine_dict(b'root', ed).dump(out)
        written = ed.tobytes()
    open(dst, 'wb').write(written)
    print('\n'.join(out))


if __name__ == '__main__':
    main()
