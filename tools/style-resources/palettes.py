"""The palette files of the eight style folders: "Standard.palette" (the
QPalette roles of the Active, Inactive and Disabled groups) and
"Extended.palette" (the program's own colour roles).

Each style is described by a handful of tones (window, text, base, button,
highlight, accent); every colour of both files is derived from them, and a
style's own table overrides the derived values where its look is fixed.
The default style, ModernDarkShadow, carries its full standard table and the
extended rows its drawing depends on.
"""

import os

FOLDERS = ["IlvexStyle", "MidStyle", "DarkStyle", "ModernStyle", "ModernGray",
           "ModernDarkShadow", "ModernLightShadow", "ModernMidShadow"]

STANDARD_ROLES = ["WindowText", "Button", "Light", "Midlight", "Dark", "Mid", "Text", "BrightText",
                  "ButtonText", "Base", "Window", "Shadow", "Highlight", "HighlightedText", "Link",
                  "LinkVisited", "AlternateBase", "ToolTipBase", "ToolTipText"]

# In id order, from 1; the reader's role table has the same order.
EXTENDED_ROLES = [
    "ToolButtonHighlight", "MenuItemHighlight", "Button1", "Button2", "Splitter1",
    "ChartPen", "ChartGrid", "Layers1", "Layers2", "Layers3", "ColorComponent1",
    "RangeGradientSlider1", "RangeGradientSlider2", "ColorWidget2Pen", "ColorPalette1", "ColorPalette2",
    "ColorPaletteDelimiter", "ColorPaletteInnerFrame", "ColorPaletteGradient0", "ColorPaletteGradient1",
    "ColorPaletteGradient2", "ColorBasketDark", "ColorBasketLight", "ColorBasketSelected", "ColorBasketNormal",
    "ColorButton1", "ColorButton2", "ColorButton3", "ColorButton4", "ColorButton5", "ComponentDark",
    "ComponentLight", "ViewportTilteScheme", "ZipViewUiBase", "ZipViewUiHighlight", "ZipViewUiText",
    "OverlayEdge", "OverlayTransparent", "SwatchesLine", "HintText", "HintBackground", "SepartingLines",
    "TabLineHighlight", "TabLineShadow", "TabShadow", "TabBorder", "WindowTitle", "WindowBorder",
    "RulersBackground", "RulersMarks", "RulersMouseMark", "NavigatorTicks", "RollupHeaderColor",
    "IndicatorArrowBase", "IndicatorArrowShadow", "IndicatorArrowHidhlight", "IndicatorArrowDisabled",
    "SliderFrame", "SliderArrow", "TopBarBackground", "ProgressBarBackground", "ProgressBarItem",
    "ShowCaseCheckedItem", "WindowBase", "WindowAlternateBase", "ViewportBackground", "DualSliderMiddleArea",
    "ViewportSplitterLine", "ViewportSplitterLineDisabled", "ActiveTabHeaderColor", "TabSelectedTextColor",
    "ButtonNormalColor", "ButtonHoveredColor", "ButtonClickedColor", "ButtonCheckedColor", "ButtonDisabledColor",
    "TooLButtonBorder", "RollupHeaderTextColor", "RollupTableInnerBorderColor", "DockingUnderTabTitleLineColor",
    "DockingWindowBorderColor", "DockingFilterFooterSeparatorColor", "SpinBoxBackgroundColor",
    "ScrollAreaDelimeter", "ShadowEffectColor", "ComboBoxFrameColor", "NavigatorImageFrameColor",
    "SliderHandleColor", "SliderLeftColor", "SpinBoxFrameColor", "RGBSliderHandleColor",
    "BrushPresetHoveredColor", "NewDockPresetClickedColor", "NewDockPresetHoveredColor",
    "NewDockPresetCheskedColor", "HistoryDefaultColor", "FileInfoDefaultColor", "FileInfoAlternativeColor",
    "BrushPresetUncheckedColor", "SliderHandleFrameColor", "ImageWindowCentralWidgetColor",
    "MenuAndComboboxSplittersColor", "FloatingDockFrameColor", "DoubleSliderHandsArea",
    "SliderDisableHandleFrameColor", "SliderDisableHandleColor", "PicturePresetComboBackSelectColor",
    "PicturePresetComboBackHoverColor", "PicturePresetComboFrameNormalColor", "PicturePresetComboFrameSelectColor",
    "NotificationsNewsItemBackgroundColor", "ProductModeHoveredColor", "ProductModeSelectedColor",
    "ProductModeActiveColor", "OnKeyBoardFocusColor", "HighLightDecorationColor", "ScrollSliderColor",
    "TabBackgroundColor", "TabRealBackgroundColor", "ToolBarBackground", "SpinBoxShadowColor",
    "ButtonHoveredFrame", "ButtonClickedFrame", "ToolButtonBG", "ComboboxNormalColor", "ComboboxHoveredColor",
    "ComboboxClickedColor", "SliderRightColor",
]
assert len(EXTENDED_ROLES) == 128 and len(set(EXTENDED_ROLES)) == 128

# Roles the shadow styles do without: their users draw with fallbacks.
SHADOW_ABSENT = ["ColorPaletteDelimiter", "ColorBasketDark", "ColorBasketLight", "ColorBasketSelected",
                 "ColorBasketNormal", "ZipViewUiBase", "ZipViewUiHighlight", "ZipViewUiText", "TabShadow",
                 "PicturePresetComboBackSelectColor", "PicturePresetComboBackHoverColor",
                 "PicturePresetComboFrameNormalColor", "PicturePresetComboFrameSelectColor"]
# Roles of the shadow look that the flat modern styles do without.
MODERN_ABSENT = ["TabBackgroundColor", "TabRealBackgroundColor", "ToolBarBackground", "SpinBoxShadowColor",
                 "ButtonHoveredFrame", "ButtonClickedFrame", "ToolButtonBG", "ComboboxNormalColor",
                 "ComboboxHoveredColor", "ComboboxClickedColor", "SliderRightColor"]
# The older styles know the roles up to "ViewportSplitterLineDisabled" and,
# of the later ones, only those their drawing reads.
OLDER_KEPT_LATE = ["ComboBoxFrameColor", "RGBSliderHandleColor", "NotificationsNewsItemBackgroundColor"]
OLDER_ABSENT = [r for r in EXTENDED_ROLES[EXTENDED_ROLES.index("ActiveTabHeaderColor"):]
                if r not in OLDER_KEPT_LATE]


def clamp(v):
    return max(0, min(255, int(round(v))))


def grey(v, a=255):
    return (clamp(v), clamp(v), clamp(v), a)


def mix(c1, c2, t, a=255):
    """c1 moved the fraction t towards c2."""
    return tuple(clamp(c1[i] + (c2[i] - c1[i]) * t) for i in range(3)) + (a,)


def shade(c, d, a=255):
    return tuple(clamp(x + d) for x in c[:3]) + (a,)


def alpha(c, a):
    return tuple(c[:3]) + (a,)


# The tones each style is drawn from (red, green, blue). "dark" tells which
# way lighter and darker shades run.
STYLES = {
    "IlvexStyle": dict(dark=False, window=(230, 230, 230), text=(10, 10, 10), base=(246, 246, 246),
                       button=(185, 185, 185), highlight=(174, 174, 174), highlighted_text=(255, 255, 255),
                       accent=(0, 160, 255), overlay=(0, 160, 255)),
    "MidStyle": dict(dark=True, window=(74, 74, 74), text=(230, 230, 230), base=(106, 106, 106),
                     button=(77, 77, 77), highlight=(150, 150, 150), highlighted_text=(255, 255, 255),
                     accent=(72, 150, 220), overlay=(255, 160, 0)),
    "DarkStyle": dict(dark=True, window=(45, 45, 45), text=(230, 230, 230), base=(66, 66, 66),
                      button=(67, 67, 67), highlight=(130, 130, 130), highlighted_text=(255, 255, 255),
                      accent=(60, 140, 215), overlay=(255, 160, 0)),
    "ModernStyle": dict(dark=False, window=(215, 215, 215), text=(51, 51, 51), base=(228, 228, 228),
                        button=(215, 215, 215), highlight=(127, 127, 127), highlighted_text=(255, 255, 255),
                        accent=(0, 122, 204), overlay=(255, 160, 0)),
    "ModernGray": dict(dark=True, window=(74, 74, 74), text=(220, 220, 220), base=(96, 96, 96),
                       button=(74, 74, 74), highlight=(52, 52, 52), highlighted_text=(255, 255, 255),
                       accent=(0, 122, 204), overlay=(255, 160, 0)),
    "ModernDarkShadow": dict(dark=True, window=(47, 47, 47), text=(225, 225, 225), base=(63, 63, 63),
                             button=(47, 47, 47), highlight=(96, 96, 96), highlighted_text=(255, 255, 255),
                             midlight=(96, 96, 96), accent=(0, 116, 214), overlay=(255, 160, 0)),
    "ModernLightShadow": dict(dark=False, window=(199, 199, 199), text=(0, 0, 0), base=(243, 243, 243),
                              button=(253, 253, 253), highlight=(224, 224, 224), highlighted_text=(0, 0, 0),
                              midlight=(109, 109, 109), accent=(0, 116, 214), overlay=(255, 160, 0)),
    "ModernMidShadow": dict(dark=True, window=(65, 65, 65), text=(255, 255, 255), base=(85, 85, 85),
                            button=(47, 47, 47), highlight=(127, 127, 127), highlighted_text=(255, 255, 255),
                            midlight=(139, 139, 139), accent=(0, 116, 214), overlay=(255, 160, 0)),
}

# The default style's standard palette, as it is drawn: (active, inactive,
# disabled) per role.
DARK_SHADOW_STANDARD = {
    "WindowText": ((225, 225, 225), (225, 225, 225), (105, 105, 105)),
    "Button": ((47, 47, 47), (47, 47, 47), (47, 47, 47)),
    "Light": ((96, 96, 96), (96, 96, 96), (96, 96, 96)),
    "Midlight": ((96, 96, 96), (96, 96, 96), (96, 96, 96)),
    "Dark": ((41, 41, 41), (41, 41, 41), (41, 41, 41)),
    "Mid": ((52, 52, 52), (52, 52, 52), (52, 52, 52)),
    "Text": ((255, 255, 255), (255, 255, 255), (105, 105, 105)),
    "BrightText": ((255, 255, 255), (255, 255, 255), (52, 52, 52)),
    "ButtonText": ((255, 255, 255), (255, 255, 255), (105, 105, 105)),
    "Base": ((63, 63, 63), (63, 63, 63), (63, 63, 63)),
    "Window": ((47, 47, 47), (47, 47, 47), (47, 47, 47)),
    "Shadow": ((102, 102, 102), (102, 102, 102), (102, 102, 102)),
    "Highlight": ((96, 96, 96), (96, 96, 96), (96, 96, 96)),
    "HighlightedText": ((255, 255, 255), (255, 255, 255), (105, 105, 105)),
    "Link": ((100, 144, 177), (100, 144, 177), (100, 144, 177)),
    "LinkVisited": ((100, 144, 177), (100, 144, 177), (100, 144, 177)),
    "AlternateBase": ((96, 96, 96), (96, 96, 96), (96, 96, 96)),
    "ToolTipBase": ((0, 120, 225), (255, 255, 220), (255, 255, 220)),
    "ToolTipText": ((24, 24, 24), (24, 24, 24), (53, 53, 53)),
}

# The default style's extended rows its drawing is built around (red,
# green, blue, alpha).
DARK_SHADOW_EXTENDED = {
    "ToolButtonHighlight": (33, 33, 33, 255),
    "MenuItemHighlight": (96, 96, 96, 255),
    "Splitter1": (74, 74, 74, 74),
    "ColorPalette1": (47, 47, 47, 100),
    "ColorPaletteGradient2": (0, 0, 3, 0),
    "ComponentDark": (0, 120, 255, 255),
    "ComponentLight": (102, 102, 102, 255),
    "ViewportTilteScheme": (255, 255, 255, 160),
    "OverlayEdge": (255, 160, 0, 255),
    "OverlayTransparent": (255, 160, 0, 100),
    "HintText": (255, 255, 255, 255),
    "HintBackground": (63, 63, 63, 255),
    "ViewportBackground": (63, 63, 63, 255),
    "ButtonNormalColor": (33, 33, 33, 255),
    "ButtonHoveredColor": (33, 33, 33, 255),
    "ButtonCheckedColor": (38, 38, 38, 255),
    "ButtonClickedColor": (20, 20, 20, 255),
    "ButtonDisabledColor": (66, 66, 66, 255),
    "ButtonHoveredFrame": (0, 113, 210, 255),
    "ButtonClickedFrame": (2, 120, 220, 255),
    "OnKeyBoardFocusColor": (0, 116, 214, 255),
    "SpinBoxShadowColor": (0, 0, 0, 100),
    "ShadowEffectColor": (47, 47, 47, 128),
    "SliderHandleColor": (196, 196, 196, 255),
    "SliderLeftColor": (126, 126, 126, 255),
    "SliderRightColor": (30, 30, 30, 255),
    "TabBackgroundColor": (47, 47, 47, 255),
    "TabRealBackgroundColor": (63, 63, 63, 255),
    "ToolBarBackground": (63, 63, 63, 255),
    "ToolButtonBG": (50, 50, 50, 255),
    "ComboboxNormalColor": (33, 33, 33, 255),
}


def standard_table(t):
    """(active, inactive, disabled) per role, derived from a style's tones."""
    dark = t["dark"]
    window, text, base, button = t["window"], t["text"], t["base"], t["button"]
    w = window[0]
    light = grey(w + 49) if dark else grey(w + 22)
    midlight = t.get("midlight", grey(w + 30) if dark else grey(w + 10))
    table = {
        "WindowText": text,
        "Button": button,
        "Light": light,
        "Midlight": midlight,
        "Dark": grey(w - 6) if dark else grey(w * 0.62),
        "Mid": grey(w + 5) if dark else grey(w * 0.78),
        "Text": (255, 255, 255) if dark else text,
        "BrightText": (255, 255, 255),
        "ButtonText": (255, 255, 255) if dark else text,
        "Base": base,
        "Window": window,
        "Shadow": grey(w + 55) if dark else grey(w * 0.45),
        "Highlight": t["highlight"],
        "HighlightedText": t["highlighted_text"],
        "Link": (100, 144, 177) if dark else (0, 90, 170),
        "LinkVisited": (100, 144, 177) if dark else (110, 60, 150),
        "AlternateBase": midlight if dark else shade(base, -10),
        "ToolTipBase": (255, 255, 220),
        "ToolTipText": (24, 24, 24),
    }
    result = {}
    for role, active in table.items():
        active = tuple(active[:3])
        disabled = active
        if role in ("WindowText", "Text", "ButtonText", "HighlightedText"):
            # Disabled text sits a third of the way from the window to the text.
            disabled = mix(window, active, 0.33)[:3]
        elif role == "BrightText":
            disabled = tuple(table["Mid"][:3])
        elif role == "ToolTipText":
            disabled = (53, 53, 53)
        result[role] = (active, active, disabled)
    return result


def extended_table(t):
    """One colour for every extended role, derived from a style's tones."""
    dark = t["dark"]
    window, text, base, button = t["window"], t["text"], t["base"], t["button"]
    accent, overlay = t["accent"], t["overlay"]
    towards = (255, 255, 255) if dark else (0, 0, 0)   # the "more contrast" direction
    away = (0, 0, 0) if dark else (255, 255, 255)
    lighter = lambda c, f: mix(c, towards, f)
    deeper = lambda c, f: mix(c, away, f)
    # Whether labels drawn in the highlighted-text colour read on the
    # style's own shades (dark styles, or light ones with dark labels).
    dark_labels = dark or t["highlighted_text"] == (0, 0, 0)
    e = {
        "ToolButtonHighlight": deeper(window, 0.3) if dark_labels else mix(window, (0, 0, 0), 0.3),
        "MenuItemHighlight": t["highlight"] + (255,),
        "Button1": lighter(button, 0.12),
        "Button2": deeper(button, 0.12),
        "Splitter1": alpha(lighter(window, 0.15), 74),
        "ChartPen": alpha(text, 255),
        "ChartGrid": alpha(lighter(base, 0.2), 160),
        "Layers1": lighter(base, 0.08),
        "Layers2": alpha(accent, 255),
        "Layers3": deeper(base, 0.1),
        "ColorComponent1": lighter(window, 0.4),
        "RangeGradientSlider1": grey(0),
        "RangeGradientSlider2": grey(255),
        "ColorWidget2Pen": alpha(text, 200),
        "ColorPalette1": alpha(window, 100),
        "ColorPalette2": alpha(base, 100),
        "ColorPaletteDelimiter": lighter(window, 0.25),
        "ColorPaletteInnerFrame": deeper(window, 0.4),
        "ColorPaletteGradient0": grey(0, 0),
        "ColorPaletteGradient1": grey(0, 60),
        "ColorPaletteGradient2": (0, 0, 3, 0),
        "ColorBasketDark": grey(102),
        "ColorBasketLight": grey(204),
        "ColorBasketSelected": alpha(accent, 255),
        "ColorBasketNormal": lighter(window, 0.3),
        "ColorButton1": lighter(window, 0.35),
        "ColorButton2": deeper(window, 0.35),
        "ColorButton3": alpha(accent, 255),
        "ColorButton4": grey(255),
        "ColorButton5": grey(0),
        "ComponentDark": alpha(accent, 255),
        "ComponentLight": lighter(window, 0.3),
        "ViewportTilteScheme": alpha(text, 160),
        "ZipViewUiBase": alpha(base, 230),
        "ZipViewUiHighlight": alpha(accent, 255),
        "ZipViewUiText": alpha(text, 255),
        "OverlayEdge": alpha(overlay, 255),
        "OverlayTransparent": alpha(overlay, 100),
        "SwatchesLine": lighter(window, 0.2),
        "HintText": alpha(text, 255),
        "HintBackground": alpha(base, 255),
        "SepartingLines": lighter(window, 0.15),
        "TabLineHighlight": lighter(window, 0.25),
        "TabLineShadow": deeper(window, 0.35),
        "TabShadow": grey(0, 60),
        "TabBorder": lighter(window, 0.2),
        "WindowTitle": alpha(text, 255),
        "WindowBorder": deeper(window, 0.4),
        "RulersBackground": alpha(base, 255),
        "RulersMarks": alpha(mix(base, text, 0.7), 255),
        "RulersMouseMark": alpha(accent, 255),
        "NavigatorTicks": alpha(mix(window, text, 0.5), 255),
        "RollupHeaderColor": lighter(window, 0.08),
        "IndicatorArrowBase": alpha(mix(window, text, 0.6), 255),
        "IndicatorArrowShadow": deeper(window, 0.5),
        "IndicatorArrowHidhlight": lighter(window, 0.6),
        "IndicatorArrowDisabled": alpha(mix(window, text, 0.25), 255),
        "SliderFrame": deeper(window, 0.45),
        "SliderArrow": alpha(mix(window, text, 0.7), 255),
        "TopBarBackground": deeper(window, 0.15),
        "ProgressBarBackground": alpha(base, 255),
        "ProgressBarItem": alpha(accent, 255),
        "ShowCaseCheckedItem": alpha(accent, 120),
        "WindowBase": alpha(base, 255),
        "WindowAlternateBase": lighter(base, 0.06),
        "ViewportBackground": alpha(base, 255),
        "DualSliderMiddleArea": alpha(accent, 160),
        "ViewportSplitterLine": lighter(window, 0.2),
        "ViewportSplitterLineDisabled": lighter(window, 0.08),
        "ActiveTabHeaderColor": lighter(window, 0.1),
        "TabSelectedTextColor": alpha(text, 255),
        "ButtonNormalColor": deeper(button, 0.3),
        # Hovered, pressed and checked buttons carry their label in the
        # highlighted-text colour: a light style with white labels takes
        # its accent there, so the label stays readable.
        "ButtonHoveredColor": deeper(button, 0.3) if dark_labels else alpha(accent, 255),
        "ButtonClickedColor": deeper(button, 0.55) if dark_labels else mix(accent, (0, 0, 0), 0.2),
        "ButtonCheckedColor": deeper(button, 0.2) if dark_labels else mix(accent, (0, 0, 0), 0.1),
        "ButtonDisabledColor": lighter(button, 0.1),
        "TooLButtonBorder": lighter(window, 0.18),
        "RollupHeaderTextColor": alpha(text, 255),
        "RollupTableInnerBorderColor": lighter(window, 0.12),
        "DockingUnderTabTitleLineColor": lighter(window, 0.15),
        "DockingWindowBorderColor": deeper(window, 0.4),
        "DockingFilterFooterSeparatorColor": lighter(window, 0.1),
        "SpinBoxBackgroundColor": deeper(base, 0.25),
        "ScrollAreaDelimeter": lighter(window, 0.12),
        "ShadowEffectColor": alpha(window, 128),
        "ComboBoxFrameColor": lighter(window, 0.2),
        "NavigatorImageFrameColor": alpha(accent, 255),
        "SliderHandleColor": lighter(window, 0.7),
        "SliderLeftColor": lighter(window, 0.4),
        "SpinBoxFrameColor": lighter(window, 0.18),
        "RGBSliderHandleColor": lighter(window, 0.75),
        "BrushPresetHoveredColor": lighter(base, 0.1),
        "NewDockPresetClickedColor": deeper(window, 0.3),
        "NewDockPresetHoveredColor": lighter(window, 0.1),
        "NewDockPresetCheskedColor": alpha(accent, 255),
        "HistoryDefaultColor": alpha(mix(window, text, 0.6), 255),
        "FileInfoDefaultColor": alpha(text, 255),
        "FileInfoAlternativeColor": alpha(mix(window, text, 0.5), 255),
        "BrushPresetUncheckedColor": alpha(base, 255),
        "SliderHandleFrameColor": deeper(window, 0.4),
        "ImageWindowCentralWidgetColor": deeper(base, 0.15),
        "MenuAndComboboxSplittersColor": lighter(window, 0.15),
        "FloatingDockFrameColor": lighter(window, 0.2),
        "DoubleSliderHandsArea": alpha(accent, 120),
        "SliderDisableHandleFrameColor": lighter(window, 0.1),
        "SliderDisableHandleColor": lighter(window, 0.2),
        "PicturePresetComboBackSelectColor": alpha(accent, 90),
        "PicturePresetComboBackHoverColor": lighter(base, 0.1),
        "PicturePresetComboFrameNormalColor": lighter(window, 0.2),
        "PicturePresetComboFrameSelectColor": alpha(accent, 255),
        "NotificationsNewsItemBackgroundColor": lighter(base, 0.05),
        "ProductModeHoveredColor": lighter(window, 0.12),
        "ProductModeSelectedColor": alpha(accent, 200),
        "ProductModeActiveColor": alpha(accent, 255),
        "OnKeyBoardFocusColor": alpha(accent, 255),
        "HighLightDecorationColor": alpha(accent, 255),
        "ScrollSliderColor": lighter(window, 0.3),
        "TabBackgroundColor": alpha(window, 255),
        "TabRealBackgroundColor": alpha(base, 255),
        "ToolBarBackground": alpha(base, 255),
        "SpinBoxShadowColor": grey(0, 100),
        "ButtonHoveredFrame": alpha(mix(accent, away, 0.1), 255),
        "ButtonClickedFrame": alpha(mix(accent, towards, 0.05), 255),
        "ToolButtonBG": lighter(window, 0.01),
        "ComboboxNormalColor": deeper(button, 0.3),
        "ComboboxHoveredColor": deeper(button, 0.22),
        "ComboboxClickedColor": deeper(button, 0.5),
        "SliderRightColor": deeper(window, 0.35),
    }
    assert sorted(e) == sorted(EXTENDED_ROLES)
    return e


def absent_roles(folder):
    if folder in ("ModernDarkShadow", "ModernLightShadow", "ModernMidShadow"):
        return set(SHADOW_ABSENT)
    if folder in ("ModernStyle", "ModernGray"):
        return set(MODERN_ABSENT)
    return set(OLDER_ABSENT)


def components(c):
    return ";".join(str(v) for v in c)


def standard_file(folder):
    table = DARK_SHADOW_STANDARD if folder == "ModernDarkShadow" else standard_table(STYLES[folder])
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE palette>',
             '<!-- Colour roles of the %s style: Active, Inactive and Disabled groups. -->' % folder,
             '<palette version="1.0">']
    for role in STANDARD_ROLES:
        active, inactive, disabled = table[role]
        lines.append('    <color name="%s" active="%s" inactive="%s" disabled="%s"/>'
                     % (role, components(active), components(inactive), components(disabled)))
    lines += ['</palette>', '']
    return "\n".join(lines)


def extended_file(folder):
    table = extended_table(STYLES[folder])
    if folder == "ModernDarkShadow":
        table.update(DARK_SHADOW_EXTENDED)
    absent = absent_roles(folder)
    modern = folder.startswith("Modern")
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE palette>',
             '<!-- Extended colour roles of the %s style (red;green;blue;alpha). -->' % folder,
             '<palette version="1.0">']
    for role in EXTENDED_ROLES:
        if role in absent:
            continue
        if folder == "ModernDarkShadow" and role == "TabBorder":
            # An earlier tab frame colour, overridden by the entry below the
            # tab roles: the later element is the one in force.
            lines.append('    <color name="TabBorder" active="%s"/>'
                         % components(mix(table[role], (0, 0, 0), 0.3)))
            continue
        lines.append('    <color name="%s" active="%s"/>' % (role, components(table[role])))
        if modern and role == "TabSelectedTextColor":
            # The tab text colour follows the window text; this entry is
            # informative and no role of its own.
            lines.append('    <color name="TabTextColor" active="%s"/>'
                         % components(alpha(STYLES[folder]["text"], 255)))
        if folder == "ModernDarkShadow" and role == "TabSelectedTextColor":
            lines.append('    <color name="TabBorder" active="%s"/>' % components(table["TabBorder"]))
    lines += ['</palette>', '']
    return "\n".join(lines)


def write(outdir, relative, text):
    path = os.path.join(outdir, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n", encoding="utf-8") as out:
        out.write(text)


def generate(outdir):
    written = []
    for folder in FOLDERS:
        for name, text in (("Standard.palette", standard_file(folder)), ("Extended.palette", extended_file(folder))):
            relative = "Styles/%s/%s" % (folder, name)
            write(outdir, relative, text)
            written.append(relative)
    return written
