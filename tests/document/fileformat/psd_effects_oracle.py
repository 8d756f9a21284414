"""Independent writer of PSD layer effects for the effects readers' tests.

psd-tools (the Debian package, test only) writes:
  lfx2 OUT         the descriptor proper (class name first) of an effects
                   object holding all eight effects and masterFXSwitch false;
  lrfx OUT JSON    an "lrFX" block body with every record kind, and in JSON
                   what psd-tools reads back from those bytes (fixed values
                   as their raw 32-bit integers).
"""
import io
import json
import sys

from psd_tools.constants import BlendMode, EffectOSType
from psd_tools.psd.color import Color
from psd_tools.psd.descriptor import (Bool, Descriptor, Double, Enumerated, Integer, List, String, Unit,
                                      UnitFloat)
from psd_tools.psd.effects_layer import (BevelInfo, CommonStateInfo, EffectsLayer, InnerGlowInfo,
                                         OuterGlowInfo, ShadowInfo, SolidFillInfo)


def obj(class_id, items):
    d = Descriptor(classID=class_id)
    for k, v in items:
        d[k] = v
    return d


def rgb(r, g, b):
    return obj(b'RGBC', [(b'Rd  ', Double(r)), (b'Grn ', Double(g)), (b'Bl  ', Double(b))])


def px(v):
    return UnitFloat(v, Unit.Pixels)


def pct(v):
    return UnitFloat(v, Unit.Percent)


def deg(v):
    return UnitFloat(v, Unit.Angle)


def mode(key):
    return Enumerated(b'BlnM', key)


def gradient(stops):
    colours = List([obj(b'Clrt', [(b'Clr ', rgb(*c)), (b'Type', Enumerated(b'Clry', b'UsrS')),
                                  (b'Lctn', Integer(loc)), (b'Mdpn', Integer(50))]) for loc, c in stops])
    opacities = List([obj(b'TrnS', [(b'Opct', pct(100.0)), (b'Lctn', Integer(loc)), (b'Mdpn', Integer(50))])
                      for loc in (0, 4096)])
    return obj(b'Grdn', [(b'Nm  ', String('Custom')), (b'GrdF', Enumerated(b'GrdF', b'CstS')),
                         (b'Intr', Double(4096.0)), (b'Clrs', colours), (b'Trns', opacities)])


def lfx2(path):
    effects = obj(b'null', [
        (b'Scl ', pct(100.0)),
        (b'masterFXSwitch', Bool(False)),
        (b'DrSh', obj(b'DrSh', [(b'enab', Bool(True)), (b'Md  ', mode(b'Mltp')), (b'Clr ', rgb(255, 0, 0)),
                                (b'Opct', pct(75.0)), (b'uglg', Bool(False)), (b'lagl', deg(200.0)),
                                (b'Dstn', px(4000.0)), (b'Ckmt', px(7.5)), (b'blur', px(2.5)),
                                (b'layerConceals', Bool(True))])),
        (b'IrSh', obj(b'IrSh', [(b'enab', Bool(True)), (b'uglg', Bool(True)), (b'lagl', deg(10.0)),
                                (b'Ckmt', px(-4.0)), (b'blur', px(300.0))])),
        (b'OrGl', obj(b'OrGl', [(b'enab', Bool(True)), (b'Md  ', mode(b'Scrn')), (b'Clr ', rgb(0, 0, 0)),
                                (b'Grad', gradient([(4096, (0, 0, 255)), (1024, (0, 255, 0))])),
                                (b'Ckmt', px(12.5)), (b'blur', px(7.0)), (b'Inpr', pct(64.5))])),
        (b'IrGl', obj(b'IrGl', [(b'enab', Bool(True)), (b'Opct', pct(150.0)), (b'Ckmt', px(101.0)),
                                (b'Grad', gradient([(0, (255, 0, 0))]))])),
        (b'ebbl', obj(b'ebbl', [(b'enab', Bool(True)), (b'hglM', mode(b'Scrn')), (b'hglC', rgb(255, 255, 0)),
                                (b'hglO', pct(80.5)), (b'sdwM', mode(b'Mltp')), (b'sdwC', rgb(0, 0, 255)),
                                (b'sdwO', pct(191.0)), (b'bvlT', Enumerated(b'bvlT', b'SfBL')),
                                (b'bvlS', Enumerated(b'BESl', b'OtrB')), (b'uglg', Bool(False)),
                                (b'lagl', deg(120.0)), (b'Lald', deg(40.5)), (b'srgR', pct(500.0)),
                                (b'blur', px(0.0)), (b'bvlD', Enumerated(b'BESs', b'In  ')),
                                (b'Sftn', px(80.0))])),
        (b'SoFi', obj(b'SoFi', [(b'enab', Bool(True)), (b'Md  ', mode(b'Ovrl')), (b'Clr ', rgb(0, 255, 0)),
                                (b'Opct', pct(12.5))])),
        (b'ChFX', obj(b'ChFX', [(b'enab', Bool(True)), (b'Md  ', mode(b'Mltp')), (b'Clr ', rgb(0, 0, 0)),
                                (b'Invr', Bool(True)), (b'lagl', deg(-190.0)), (b'Dstn', px(350.0)),
                                (b'blur', px(14.5))])),
        (b'FrFX', obj(b'FrFX', [(b'enab', Bool(True)), (b'Styl', Enumerated(b'FStl', b'OutF')),
                                (b'PntT', Enumerated(b'FrFl', b'GrFl')), (b'Md  ', mode(b'Nrml')),
                                (b'Opct', pct(90.0)), (b'Sz  ', px(250.0)), (b'Clr ', rgb(0, 0, 0)),
                                (b'Grad', gradient([(0, (255, 0, 0)), (4096, (0, 0, 255))]))])),
    ])
    with open(path, 'wb') as f:
        effects.write(f)


def lrfx(path, json_path):
    fx = EffectsLayer(version=0)
    fx[EffectOSType.COMMON_STATE] = CommonStateInfo(version=0, visible=0)
    fx[EffectOSType.DROP_SHADOW] = ShadowInfo(
        version=2, blur=5 << 16, intensity=75 << 16, angle=-(120 << 16), distance=350 << 16,
        color=Color(0, (65535, 32896, 0, 0)), blend_mode=BlendMode.MULTIPLY, enabled=1, use_global_angle=0,
        opacity=191, native_color=Color(0, (1, 2, 3, 0)))
    fx[EffectOSType.INNER_SHADOW] = ShadowInfo(
        version=2, blur=(3 << 16) + 32768, intensity=0, angle=200 << 16, distance=7 << 16,
        color=Color(0, (0, 0, 65535, 0)), blend_mode=BlendMode.SCREEN, enabled=1, use_global_angle=1,
        opacity=255, native_color=Color(0, (0, 0, 0, 0)))
    fx[EffectOSType.OUTER_GLOW] = OuterGlowInfo(
        version=2, blur=10 << 16, intensity=50 << 16, color=Color(0, (65535, 65535, 0, 0)),
        blend_mode=BlendMode.SCREEN, enabled=1, opacity=128, native_color=Color(0, (9, 9, 9, 0)))
    fx[EffectOSType.INNER_GLOW] = InnerGlowInfo(
        version=2, blur=400 << 16, intensity=0, color=Color(0, (0, 65535, 0, 0)), blend_mode=BlendMode.NORMAL,
        enabled=0, opacity=51, invert=1, native_color=Color(0, (0, 0, 0, 0)))
    fx[EffectOSType.BEVEL] = BevelInfo(
        version=2, angle=120 << 16, depth=3 << 16, blur=0, highlight_blend_mode=BlendMode.SCREEN,
        shadow_blend_mode=BlendMode.MULTIPLY, highlight_color=Color(0, (65535, 65535, 65535, 0)),
        shadow_color=Color(0, (0, 0, 0, 0)), bevel_style=3, highlight_opacity=191, shadow_opacity=75, enabled=1,
        use_global_angle=0, direction=1)
    fx[EffectOSType.SOLID_FILL] = SolidFillInfo(
        version=2, blend_mode=BlendMode.OVERLAY, color=Color(0, (0, 65535, 0, 0)), opacity=200, enabled=1,
        native_color=Color(0, (0, 0, 0, 0)))
    out = io.BytesIO()
    fx.write(out)
    data = out.getvalue()
    with open(path, 'wb') as f:
        f.write(data)
    back = EffectsLayer.read(io.BytesIO(data))
    keys = {EffectOSType.DROP_SHADOW: 'dsdw', EffectOSType.INNER_SHADOW: 'isdw', EffectOSType.OUTER_GLOW: 'oglw',
            EffectOSType.INNER_GLOW: 'iglw', EffectOSType.BEVEL: 'bevl', EffectOSType.SOLID_FILL: 'sofi',
            EffectOSType.COMMON_STATE: 'cmnS'}
    result = {}
    for k, v in back.items():
        entry = {}
        for name in ('version', 'visible', 'blur', 'intensity', 'angle', 'distance', 'enabled', 'use_global_angle',
                     'opacity', 'invert', 'depth', 'bevel_style', 'highlight_opacity', 'shadow_opacity',
                     'direction'):
            if hasattr(v, name) and getattr(v, name) is not None:
                entry[name] = int(getattr(v, name))
        for name in ('blend_mode', 'highlight_blend_mode', 'shadow_blend_mode'):
            if hasattr(v, name):
                entry[name] = getattr(v, name).value.decode('latin-1')
        for name in ('color', 'highlight_color', 'shadow_color', 'native_color'):
            c = getattr(v, name, None)
            if c is not None:
                entry[name] = list(c.values)
        result[keys[k]] = entry
    with open(json_path, 'w') as f:
        json.dump(result, f)


if __name__ == '__main__':
    if sys.argv[1] == 'lfx2':
        lfx2(sys.argv[2])
    else:
        lrfx(sys.argv[2], sys.argv[3])
