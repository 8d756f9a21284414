/*
 * Translates between the numeric ids of the extended colour roles and their text keys, in both
 * directions. One constant table, indexed by id, is the single source: going from id to key reads
 * it directly, while going from key to id uses a hash built from it on first use. Nothing changes
 * after that, so callers can ask in any order.
 */
#include "style/palette/ExtendedRole.h"

#include <QHash>
#include <QString>

#include <array>

namespace Ilvex::Style {

namespace {

// In id order: the file keys must stay in step with the enumerators.
constexpr std::array<const char*, ExtendedRoleCount> roleNames = {
    "None",
    "ToolButtonHighlight", "MenuItemHighlight", "Button1", "Button2", "Splitter1",
    "ChartPen", "ChartGrid", "Layers1", "Layers2", "Layers3", "ColorComponent1",
    "RangeGradientSlider1", "RangeGradientSlider2", "ColorWidget2Pen", "ColorPalette1", "ColorPalette2",
    "ColorPaletteDelimiter", "ColorPaletteInnerFrame", "ColorPaletteGradient0", "ColorPaletteGradient1",
    "ColorPaletteGradient2", "ColorBasketDark", "ColorBasketLight", "ColorBasketSelected", "ColorBasketNormal",
    "ColorButton1", "ColorButton2", "ColorButton3", "ColorButton4", "ColorButton5", "ComponentDark",
    "ComponentLight", "ViewportTilteScheme", "ZipViewUiBase", "ZipViewUiHighlight", "ZipViewUiText", "OverlayEdge",
    "OverlayTransparent", "SwatchesLine", "HintText", "HintBackground", "SepartingLines", "TabLineHighlight",
    "TabLineShadow", "TabShadow", "TabBorder", "WindowTitle", "WindowBorder", "RulersBackground", "RulersMarks",
    "RulersMouseMark", "NavigatorTicks", "RollupHeaderColor", "IndicatorArrowBase", "IndicatorArrowShadow",
    "IndicatorArrowHidhlight", "IndicatorArrowDisabled", "SliderFrame", "SliderArrow", "TopBarBackground",
    "ProgressBarBackground", "ProgressBarItem", "ShowCaseCheckedItem", "WindowBase", "WindowAlternateBase",
    "ViewportBackground", "DualSliderMiddleArea", "ViewportSplitterLine", "ViewportSplitterLineDisabled",
    "ActiveTabHeaderColor", "TabSelectedTextColor", "ButtonNormalColor", "ButtonHoveredColor", "ButtonClickedColor",
    "ButtonCheckedColor", "ButtonDisabledColor", "TooLButtonBorder", "RollupHeaderTextColor",
    "RollupTableInnerBorderColor", "DockingUnderTabTitleLineColor", "DockingWindowBorderColor",
    "DockingFilterFooterSeparatorColor", "SpinBoxBackgroundColor", "ScrollAreaDelimeter", "ShadowEffectColor",
    "ComboBoxFrameColor", "NavigatorImageFrameColor", "SliderHandleColor", "SliderLeftColor", "SpinBoxFrameColor",
    "RGBSliderHandleColor", "BrushPresetHoveredColor", "NewDockPresetClickedColor", "NewDockPresetHoveredColor",
    "NewDockPresetCheskedColor", "HistoryDefaultColor", "FileInfoDefaultColor", "FileInfoAlternativeColor",
    "BrushPresetUncheckedColor", "SliderHandleFrameColor", "ImageWindowCentralWidgetColor",
    "MenuAndComboboxSplittersColor", "FloatingDockFrameColor", "DoubleSliderHandsArea",
    "SliderDisableHandleFrameColor", "SliderDisableHandleColor", "PicturePresetComboBackSelectColor",
    "PicturePresetComboBackHoverColor", "PicturePresetComboFrameNormalColor", "PicturePresetComboFrameSelectColor",
    "NotificationsNewsItemBackgroundColor", "ProductModeHoveredColor", "ProductModeSelectedColor",
    "ProductModeActiveColor", "OnKeyBoardFocusColor", "HighLightDecorationColor", "ScrollSliderColor",
    "TabBackgroundColor", "TabRealBackgroundColor", "ToolBarBackground", "SpinBoxShadowColor", "ButtonHoveredFrame",
    "ButtonClickedFrame", "ToolButtonBG", "ComboboxNormalColor", "ComboboxHoveredColor", "ComboboxClickedColor",
    "SliderRightColor",
};

// An initialiser with too few keys would leave null pointers at the end of the array, which this
// catches; too many keys do not compile at all. Two swapped keys pass unnoticed, so a new role
// needs its key at the same position as its enumerator.
static_assert(roleNames.back() != nullptr, "one key per role id");

// The static is initialised once, on the first call, and C++ makes that step thread-safe. Later
// calls return the same hash.
const QHash<QString, int>& roleIds()
{
    static const QHash<QString, int> ids = [] {
        QHash<QString, int> map;
        for (int id = 0; id < ExtendedRoleCount; ++id)
            map.insert(QString::fromLatin1(roleNames[static_cast<size_t>(id)]), id);
        return map;
    }();
    return ids;
}

} // namespace

const char* extendedRoleName(int role)
{
    // The range is tested before the cast, since -1 turned into size_t would become a huge index.
    // ExtendedRoleCount itself is one past the end and gives null as well. The text returned is a
    // string literal: it lives as long as the program and must not be freed.
    if (role < 0 || role >= ExtendedRoleCount)
        return nullptr;
    return roleNames[static_cast<size_t>(role)];
}

int extendedRoleId(QStringView name)
{
    // The explicit -1 matters: the hash's own default for a missing int is 0, which is the id of
    // "None". So "Button1" gives 3, while "button1" gives -1. The view is copied into a QString
    // because that is the hash's key type.
    return roleIds().value(name.toString(), -1);
}

} // namespace Ilvex::Style
