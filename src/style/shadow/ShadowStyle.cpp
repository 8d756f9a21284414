// Construction, widget polish, metrics, hints, content sizes, group-box
// geometry and the tab layout of the shadow styles.

#include "style/shadow/ShadowStyle.h"

#include "style/base/StyleDrawing.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBitmap>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>

namespace Ilvex::Style {

namespace {

// qstyleoption_cast answers null for a null option or one of another type, so callers need to test
// only this result.
const QStyleOptionGroupBox* groupBoxOption(const QStyleOption* option)
{
    const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    return group && group->version >= 1 ? group : nullptr;
}

} // namespace

ModernDarkShadow::ModernDarkShadow()
{
    setObjectName(QStringLiteral("ModernDarkShadow"));
    // The ":/" prefix places the folder in Qt's resource system. Each of the three constructors
    // sets a folder and an object name that match each other.
    setProperty("ResourcePath", QStringLiteral(":/Styles/ModernDarkShadow/"));
}

ModernMidShadow::ModernMidShadow()
{
    setObjectName(QStringLiteral("ModernMidShadow"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/ModernMidShadow/"));
}

ModernLightShadow::ModernLightShadow()
{
    setObjectName(QStringLiteral("ModernLightShadow"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/ModernLightShadow/"));
}

// The steps are independent and one widget can take several: a text edit marked ContextUI gets
// both the palette and the frame change. A null widget skips them all and is still passed on to
// ModernStyle.
void ModernDarkShadow::polish(QWidget* widget)
{
    if (widget) {
        // Tab pages and context panels sit on the base colour, not on the
        // window colour around them.
        if (qobject_cast<QTabWidget*>(widget) || widget->property("ContextUI").toBool()) {
            // Base is read once, from the palette's current colour group, and written to all three
            // groups. The background therefore stays the same when the window loses focus or the
            // widget is disabled.
            QPalette palette = widget->palette();
            const QBrush base(palette.color(QPalette::Base));
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                palette.setBrush(group, QPalette::Window, base);
            widget->setPalette(palette);
            widget->update();
        }
        // unpolish sets QFrame::Panel in return.
        if (auto* edit = qobject_cast<QTextEdit*>(widget))
            edit->setFrameShape(QFrame::NoFrame);
        // Only the family is named here. What the font leaves unset, such as its size, is
        // inherited from the parent or the application.
        if (qobject_cast<QAbstractSpinBox*>(widget))
            widget->setFont(QFont(QStringLiteral("Roboto Medium")));
    }
    // Last, so that the modern polish may still make the spin box bold.
    ModernStyle::polish(widget);
}

void ModernDarkShadow::unpolish(QWidget* widget)
{
    // polish keeps no record of the former frame shape or font, so fixed values take their place.
    // qobject_cast gives null for a null widget, so these two tests need no check before them.
    if (auto* edit = qobject_cast<QTextEdit*>(widget))
        edit->setFrameShape(QFrame::Panel);
    if (qobject_cast<QAbstractSpinBox*>(widget))
        widget->setFont(QApplication::font());
    ModernStyle::unpolish(widget);
}

void ModernDarkShadow::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal,
                                    bool enabled, const QString& text, QPalette::ColorRole textRole) const
{
    // An empty text returns before the base style is called, so the painter is not touched at all.
    if (text.isEmpty())
        return;
    IlvexStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
}

QRect ModernDarkShadow::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                       SubControl subControl, const QWidget* widget) const
{
    if (control != CC_GroupBox)
        return ModernStyle::subControlRect(control, option, subControl, widget);
    // Without a usable group box option there is no text or alignment to work from, and the common
    // style answers instead.
    const auto* group = groupBoxOption(option);
    if (!group)
        return QCommonStyle::subControlRect(control, option, subControl, widget);

    const QRect& r = group->rect;
    // The option lists the check box among its sub-controls only for a checkable group; the title
    // layout and the height reserved for it both depend on this.
    const bool checkable = group->subControls & SC_GroupBoxCheckBox;
    switch (subControl) {
    case SC_GroupBoxCheckBox:
    case SC_GroupBoxLabel: {
        // The title is measured in the bold face it is drawn in; the
        // trailing space keeps the label clear of the frame line.
        QFont font = widget ? widget->font() : QApplication::font();
        font.setWeight(75);
        const QFontMetrics metrics(font);
        const int fontHeight = metrics.height();
        // TextShowMnemonic leaves the ampersand that marks a mnemonic out of the measured width.
        const QSize textSize = metrics.size(Qt::TextShowMnemonic, group->text + QLatin1Char(' '));
        const int m = scaledTrunc(7);
        const QRect row(r.left() + m, r.top(), r.width() - 2 * m, fontHeight);
        // Metrics are asked through proxy(), so a style wrapped around this one can override them
        // and the layout follows.
        const int indicatorWidth = proxy()->pixelMetric(PM_IndicatorWidth, option, widget);
        // The space the check box takes ahead of the text. An indicator of 14 with a spacing of 7
        // gives a column of 20.
        const int column = indicatorWidth + proxy()->pixelMetric(PM_CheckBoxLabelSpacing, option, widget) - 1;
        // Check box and text are aligned as one block, so a centred title is centred together with
        // its box. Each of the two is then cut out of this rectangle.
        const QRect title = alignedRect(group->direction, group->textAlignment,
                                        QSize((checkable ? column : 0) + textSize.width(), fontHeight), row);
        // There is nothing to split without a check box: either sub-control gets the whole title.
        if (!checkable)
            return title;
        const bool rightToLeft = group->direction == Qt::RightToLeft;
        if (subControl == SC_GroupBoxCheckBox) {
            const int indicatorHeight = proxy()->pixelMetric(PM_IndicatorHeight, option, widget);
            const int left = rightToLeft ? title.right() - indicatorWidth : title.left();
            // An indicator taller than the line sticks out evenly: at a font height of 12 and an
            // indicator of 16 it starts 2 pixels above the title.
            const int top = title.top() + (fontHeight - indicatorHeight) / 2;
            return QRect(left, top, indicatorWidth, indicatorHeight);
        }
        // From right to left the label gives up the column at its right end and keeps exactly the
        // width of the text. The box, 14 wide, starts at title.right() - 14 and the label ends at
        // title.right() - 20.
        if (rightToLeft)
            return corners(title.left(), title.top(), title.right() - column, title.bottom());
        // Both edges move 2 pixels left, so the label still has the full text width. With the
        // title at 7, an indicator of 14 and a column of 20, the box covers 7 to 20 and the label
        // starts at 25.
        return corners(title.left() + column - 2, title.top(), title.right() - 2, title.bottom());
    }
    case SC_GroupBoxFrame:
    case SC_GroupBoxContents: {
        const int alignment = proxy()->styleHint(SH_GroupBox_TextLabelVerticalAlignment, option, widget);
        // Both values stay 0 for a group with neither text nor check box, so its frame and
        // contents start at the top.
        int titleHeight = 0;
        int topMargin = 0;
        if (!group->text.isEmpty() || checkable) {
            titleHeight = group->fontMetrics.height();
            // With a title height of 16, centring gives 8 and the frame line runs through the
            // middle of the title. Top alignment gives 16 and the frame begins below it; any other
            // alignment leaves it at 0.
            if (alignment & Qt::AlignVCenter)
                topMargin = titleHeight / 2;
            else if (alignment & Qt::AlignTop)
                topMargin = titleHeight;
        }
        if (subControl == SC_GroupBoxFrame) {
            QRect frame = r;
            // setTop moves only the upper edge and keeps the bottom. The margin is used as a y
            // position counted from 0, the widget's top.
            frame.setTop(topMargin);
            return frame;
        }
        int f = proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget);
        if ((widget && widget->inherits("Q3GroupBox")) || (group->features & QStyleOptionFrame::Flat))
            f = 0;
        // The contents clear the full title height wherever the frame line runs. With a title of
        // 16 and a frame width of 1 they start at y = 17.
        return corners(r.left() + f, titleHeight + f, r.right() - f, r.bottom() - f);
    }
    default:
        break;
    }
    return ModernStyle::subControlRect(control, option, subControl, widget);
}

int ModernDarkShadow::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // PM_CustomBase is 0xf0000000, beyond the range of int, so the switch runs on unsigned values
    // to match the custom labels.
    switch (static_cast<unsigned>(metric)) {
    case PM_SliderThickness:
        // The only value scaled in this switch. The others are plain numbers, and a caller that
        // wants them scaled has to do it.
        return scaledTrunc(15);
    case PM_SplitterWidth:
    case PM_TabBarTabShiftVertical:
    case PM_ToolBarSeparatorExtent:
        return 0;
    case PM_MenuBarItemSpacing:
        return 8;
    case PM_TabBarTabShiftHorizontal:
        return 11;
    case PM_ToolBarItemSpacing:
        return 1;
    case PM_CheckBoxLabelSpacing:
        // Also used by subControlRect, where it sets the distance between a group box's check box
        // and its title.
        return 7;
    case PM_CustomBase + 1:
        return 22;
    // No gaps between docked panels: their frames and shadows separate them.
    case PM_CustomBase + 2:
    case PM_CustomBase + 3:
    case PM_CustomBase + 7:
    case PM_CustomBase + 11:
        return 0;
    case PM_CustomBase + 8:
    case PM_CustomBase + 9:
    case PM_CustomBase + 10:
        return 1;
    case PM_CustomBase + 24:
        // Unscaled: sizeFromContents multiplies it by scale_ to get the width of a spin box, 80 at
        // scale 1.
        return 80;
    case PM_CustomBase + 26:
        return 20;
    default:
        break;
    }
    return ModernStyle::pixelMetric(metric, option, widget);
}

QSize ModernDarkShadow::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                         const QWidget* widget) const
{
    switch (type) {
    case CT_SpinBox: {
        const QSize common = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
        const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        if (!spin || spin->version < 1)
            return common;
        // A fixed size, whatever the contents: the parameter rows line up.
        const int width = roundToInt(scale_ * pixelMetric(static_cast<PixelMetric>(PM_CustomBase + 24)));
        // The height is made odd, so the box has a single middle row; contentsSize affects neither
        // side.
        return QSize(width, makeOdd(scaledTrunc(22)));
    }
    case CT_PushButton: {
        const QString shape = widgetShape(widget);
        // Null for a widget that is not a QPushButton. The extra 10 is added only for a push
        // button with text, so one with just an icon stays narrower.
        const auto* button = qobject_cast<const QPushButton*>(widget);
        int width = contentsSize.width();
        if (button && !button->text().isEmpty())
            width = truncToInt(width + scale_ * 10.0);
        // Buttons joined to a neighbour keep only a pixel on that side.
        width += scaledTrunc(shape == QLatin1String("PushLeft") ? 1 : 12);
        // At scale 1, text contents 50 wide become 50 + 10 + 12 + 12 = 84. A PushLeft button comes
        // to 73 and is raised to the minimum of 76.
        width += scaledTrunc(shape == QLatin1String("PushRight") ? 1 : 12);
        // Clearing the lowest bit keeps the height even: a scaled 33 becomes 32. The height of the
        // contents is not used.
        return QSize(std::max(width, scaledTrunc(76)), scaledTrunc(22) & ~1);
    }
    default:
        break;
    }
    return ModernStyle::sizeFromContents(type, option, contentsSize, widget);
}

int ModernDarkShadow::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_ComboBox_Popup: {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        // A missing or unsuitable option counts as no popup, the same answer as for an editable
        // box.
        return combo && combo->version >= 1 && !combo->editable ? 1 : 0;
    }
    case SH_MainWindow_SpaceBelowMenuBar:
    case SH_DialogButtonBox_ButtonsHaveIcons:
    case SH_FormLayoutWrapPolicy:
        return 0;
    case SH_ToolButton_PopupDelay:
        // In milliseconds.
        return 400;
    case SH_WindowFrame_Mask: {
        // The region is written only if the caller passed a mask record and a complex option. The
        // answer is 1 either way, so it does not tell whether a region was filled in.
        auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData);
        if (mask && mask->version <= 1 && isComplexOption(option))
            mask->region = roundedMaskRegion(option->rect);
        return 1;
    }
    case SH_ScrollBar_MiddleClickAbsolutePosition:
    case SH_Slider_SnapToValue:
    case SH_PrintDialog_RightAlignButtons:
    case SH_FontDialog_SelectAssociatedText:
    case SH_Menu_AllowActiveAndDisabled:
    case SH_MenuBar_AltKeyNavigation:
    case SH_ComboBox_ListMouseTracking:
    case SH_Menu_MouseTracking:
    case SH_MenuBar_MouseTracking:
    case SH_ItemView_ChangeHighlightOnFocus:
    case SH_TitleBar_NoBorder:
    case SH_Slider_StopMouseOverSlider:
    case SH_ToolBox_SelectedPageTitleBold:
    case SH_ScrollBar_LeftClickAbsolutePosition:
    case SH_TitleBar_AutoRaise:
    case SH_ItemView_ShowDecorationSelected:
    // This hint and the next are masks of mouse buttons, where 1 is Qt::LeftButton. QSlider tests
    // the absolute one first, so a left click in the groove jumps to that spot instead of moving
    // by a page.
    case SH_Slider_AbsoluteSetButtons:
    case SH_Slider_PageSetButtons:
    case SH_ItemView_ArrowKeysNavigateIntoChildren:
    // A policy number, not a yes: 1 is QFormLayout::ExpandingFieldsGrow.
    case SH_FormLayoutFieldGrowthPolicy:
        return 1;
    case SH_DialogButtonLayout:
        // QDialogButtonBox::KdeLayout, which sets the order of the buttons in a dialog.
        return 2;
    case SH_FormLayoutLabelAlignment:
        return Qt::AlignRight;
    case SH_MessageBox_TextInteractionFlags:
        return Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse;
    case SH_FormLayoutFormAlignment:
        return Qt::AlignLeft | Qt::AlignTop;
    default:
        break;
    }
    // Neither the modern nor the base style's hints: the common ones.
    return QCommonStyle::styleHint(hint, option, widget, returnData);
}

void ModernDarkShadow::tabLayout(const QStyleOptionTab* option, const QWidget* widget, QRect* textRect,
                                 QRect* iconRect) const
{
    // The margins follow the application's scale; a centred header icon
    // sits on the middle of the tab's edges.
    layoutTab(option, widget, textRect, iconRect, Style::scaleFactor(), true);
}

// Called by styleHint for SH_WindowFrame_Mask. An empty or inverted rectangle gives an empty
// region before any bitmap is made.
QRegion roundedMaskRegion(const QRect& rect)
{
    if (rect.right() < rect.left() || rect.bottom() < rect.top())
        return QRegion();
    QBitmap bitmap(rect.size());
    // A new bitmap has undefined contents. Pixels of color0 stay outside the region, so everything
    // starts excluded and the path then adds the inside.
    bitmap.fill(Qt::color0);
    {
        // The inner block ends the painter before the bitmap is turned into a region, so all
        // drawing is finished by then.
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // 9 at scale 1 and 11 at 1.25.
        const double radius = 8.0 * Style::scaleFactor() + 1.0;
        QPainterPath path;
        // The path is placed in the bitmap's own coordinates, which begin at 0, so the rectangle
        // is expected to start at the origin.
        path.addRoundedRect(QRectF(rect.x(), rect.y(), rect.width(), rect.height()), radius, radius,
                            Qt::AbsoluteSize);
        painter.fillPath(path, Qt::color1);
    }
    return QRegion(bitmap);
}

} // namespace Ilvex::Style
