#pragma once

// The program's own colour roles beside the QPalette ones. A role's id is
// its place in this list; the enumerators double as the keys of the
// "Extended.palette" files (extendedRoleName gives the text).

#include <QStringView>

// X11 headers define None, Button1 and Button2 as macros.
#pragma push_macro("None")
#pragma push_macro("Button1")
#pragma push_macro("Button2")
#undef None
#undef Button1
#undef Button2

namespace Ilvex::Style {

enum ExtendedRole : int {
    None,
    ToolButtonHighlight, MenuItemHighlight, Button1, Button2, Splitter1,
    ChartPen, ChartGrid, Layers1, Layers2, Layers3, ColorComponent1,
    RangeGradientSlider1, RangeGradientSlider2, ColorWidget2Pen, ColorPalette1, ColorPalette2, ColorPaletteDelimiter,
    ColorPaletteInnerFrame, ColorPaletteGradient0, ColorPaletteGradient1, ColorPaletteGradient2, ColorBasketDark,
    ColorBasketLight, ColorBasketSelected, ColorBasketNormal, ColorButton1, ColorButton2, ColorButton3, ColorButton4,
    ColorButton5, ComponentDark, ComponentLight, ViewportTilteScheme, ZipViewUiBase, ZipViewUiHighlight,
    ZipViewUiText, OverlayEdge, OverlayTransparent, SwatchesLine, HintText, HintBackground,
    SepartingLines, TabLineHighlight, TabLineShadow, TabShadow, TabBorder, WindowTitle,
    WindowBorder, RulersBackground, RulersMarks, RulersMouseMark, NavigatorTicks, RollupHeaderColor,
    IndicatorArrowBase, IndicatorArrowShadow, IndicatorArrowHidhlight, IndicatorArrowDisabled, SliderFrame, SliderArrow,
    TopBarBackground, ProgressBarBackground, ProgressBarItem, ShowCaseCheckedItem, WindowBase, WindowAlternateBase,
    ViewportBackground, DualSliderMiddleArea, ViewportSplitterLine, ViewportSplitterLineDisabled, ActiveTabHeaderColor,
    TabSelectedTextColor, ButtonNormalColor, ButtonHoveredColor, ButtonClickedColor, ButtonCheckedColor,
    ButtonDisabledColor, TooLButtonBorder, RollupHeaderTextColor, RollupTableInnerBorderColor,
    DockingUnderTabTitleLineColor, DockingWindowBorderColor, DockingFilterFooterSeparatorColor, SpinBoxBackgroundColor,
    ScrollAreaDelimeter, ShadowEffectColor, ComboBoxFrameColor, NavigatorImageFrameColor, SliderHandleColor,
    SliderLeftColor, SpinBoxFrameColor, RGBSliderHandleColor, BrushPresetHoveredColor, NewDockPresetClickedColor,
    NewDockPresetHoveredColor, NewDockPresetCheskedColor, HistoryDefaultColor, FileInfoDefaultColor,
    FileInfoAlternativeColor, BrushPresetUncheckedColor, SliderHandleFrameColor, ImageWindowCentralWidgetColor,
    MenuAndComboboxSplittersColor, FloatingDockFrameColor, DoubleSliderHandsArea, SliderDisableHandleFrameColor,
    SliderDisableHandleColor, PicturePresetComboBackSelectColor, PicturePresetComboBackHoverColor,
    PicturePresetComboFrameNormalColor, PicturePresetComboFrameSelectColor, NotificationsNewsItemBackgroundColor,
    ProductModeHoveredColor, ProductModeSelectedColor, ProductModeActiveColor, OnKeyBoardFocusColor,
    HighLightDecorationColor, ScrollSliderColor, TabBackgroundColor, TabRealBackgroundColor, ToolBarBackground,
    SpinBoxShadowColor, ButtonHoveredFrame, ButtonClickedFrame, ToolButtonBG, ComboboxNormalColor,
    ComboboxHoveredColor, ComboboxClickedColor, SliderRightColor,
    ExtendedRoleCount // one past the last role id
};

// The key of a role id in the palette files ("ToolButtonHighlight" for 1,
// "None" for 0); null for an id outside 0 .. ExtendedRoleCount - 1.
const char* extendedRoleName(int role);

// The id of a key, compared exactly (case-sensitive, no trimming); 0 for
// "None" and -1 for any text that is not a key.
int extendedRoleId(QStringView name);

} // namespace Ilvex::Style

#pragma pop_macro("Button2")
#pragma pop_macro("Button1")
#pragma pop_macro("None")
