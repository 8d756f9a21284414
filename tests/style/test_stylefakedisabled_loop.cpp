// Every primitive and control element of the base style, the program's own
// included, drawn for a widget inside a fake-disabled panel with a disabled
// option: the element is drawn as an enabled one, the option comes back with
// its state and colour group as they were, and the elements that keep the
// painter's state leave its pen, brush, clip and transform alone.

#include "StyleTestApp.h"

#include "style/StyleOptions.h"
#include "style/base/IlvexStyle.h"
#include "style/base/StyleUtils.h"
#include "style/widgets/FakeDisabled.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QMetaEnum>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>

#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// Found by argument-dependent lookup when a pen comparison fails, so it has to stand in the
// namespace of QPen, outside the unnamed one below. It prints colour, width and style only: two
// pens that differ just in cap or join print the same text although they compare unequal.
inline void PrintTo(const QPen& pen, std::ostream* os)
{
    *os << "pen " << pen.color().name(QColor::HexArgb).toStdString() << " width " << pen.widthF() << " style "
        << int(pen.style());
}
// The counterpart for brushes. The style number tells patterns of one colour apart, such as solid
// from Dense3Pattern; a gradient or a texture is not spelled out.
inline void PrintTo(const QBrush& brush, std::ostream* os)
{
    *os << "brush " << brush.color().name(QColor::HexArgb).toStdString() << " style " << int(brush.style());
}

using namespace Ilvex;

namespace {

// The initializer runs before main, which registers the environment ahead of RUN_ALL_TESTS.
// GoogleTest takes ownership of the object and deletes it, so nothing here may do so.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_stylefakedisabled_loop_test"));

// Held as int so that offsets can be added to it and the sum stored in Case::element.
constexpr int kCustomPrimitive = QStyle::PE_CustomBase;
// As an int this value is negative, so it sorts below the standard elements unless both sides are
// cast to unsigned. Adding small offsets stays within the int range.
constexpr int kCustomControl = QStyle::CE_CustomBase;

// The widget an element is drawn for; several elements read its class, its
// parent's class or its geometry.
enum class Host { Plain, TabBar, TabWidget, ComboBox, MenuBar };

// One drawing: an element, how its option is made, the widget, and whether
// the element keeps the painter's pen, brush and clip (a guard around the
// drawing, a full save, a plain fill or nothing drawn at all).
struct Case {
    // Chooses drawControl or drawPrimitive. The two enumerations share numbers, so an element is
    // identified only by this flag and its number together.
    bool control = false;
    // An int rather than an enum, since it carries values of both enumerations and the program's
    // own values above their custom bases.
    int element = 0;
    // Goes only into the trace text of a failure. Empty stands for the usual option, and several
    // cases may share one text.
    std::string variant;
    // A factory rather than a finished option: a case is drawn more than once, and a change that
    // one drawing leaves in its option must not reach the next.
    std::function<std::shared_ptr<QStyleOption>()> make;
    // Names the widget instead of pointing to it, because the cases are built without a panel;
    // FakePanel::host() resolves it.
    Host host = Host::Plain;
    // False makes no claim about the painter: the test then skips the pen, brush, clip and
    // transform checks, so an element that does restore the painter passes as well.
    bool keepsPainter = false;
};

// A palette whose disabled group differs from the active one in every role,
// so that a drawing in the wrong group shows.
QPalette telltalePalette()
{
    // Start from a complete palette, so the active and inactive groups keep ordinary colours and
    // only the disabled group is replaced.
    QPalette palette = QApplication::style()->standardPalette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        const QColor active = palette.color(QPalette::Active, r);
        // Red and green differ for every active colour: 255 - r equals r for no whole number, and
        // the XOR with a non-zero mask flips bits. Active black (0, 0, 0) becomes (255, 90, 40),
        // active white becomes (0, 165, 40).
        palette.setColor(QPalette::Disabled, r, QColor(255 - active.red(), active.green() ^ 0x5a, 40));
    }
    return palette;
}

// Returns a maker for options of type T. T has to be named by the caller, since it cannot be
// deduced from a generic lambda; an empty fill leaves the toolkit's defaults in place.
template <class T>
std::function<std::shared_ptr<QStyleOption>()> option(std::function<void(T&)> fill = {})
{
    // The fill is captured by copy because the parameter is gone when the maker is called later,
    // and the maker may be called repeatedly.
    return [fill] {
        // Made as the full type, so the right destructor runs.
        auto made = std::make_shared<T>();
        // Set before the fill runs, so a fill that needs another size just overwrites it. The
        // default reaches x = 100 and y = 33, which fits the 128 x 48 image even after the test's
        // translation by (1, 2).
        made->rect = QRect(4, 3, 96, 30);
        if (fill)
            fill(*made);
        // The converted pointer shares the control block made for T, so T is still destroyed in
        // full although QStyleOption has no virtual destructor.
        return std::shared_ptr<QStyleOption>(made);
    };
}

std::string elementName(bool control, int element)
{
    // The custom bases lie far above the standard elements (the control
    // one beyond the int range, hence the unsigned comparison).
    if (control && unsigned(element) > unsigned(kCustomControl))
        return "CE_CustomBase+" + std::to_string(unsigned(element) - unsigned(kCustomControl));
    // The primitive base is positive as an int, so a signed comparison is enough here. The base
    // value itself is not greater and is looked up by name below.
    if (!control && element > kCustomPrimitive)
        return "PE_CustomBase+" + std::to_string(element - kCustomPrimitive);
    // Both enumerations are registered with the meta-object system by QStyle, which is what makes
    // their names available at run time.
    const QMetaEnum e = control ? QMetaEnum::fromType<QStyle::ControlElement>()
                                : QMetaEnum::fromType<QStyle::PrimitiveElement>();
    // Null for a value without a name; the plain number is used then, as a std::string must not be
    // built from a null pointer.
    const char* key = e.valueToKey(element);
    return key ? key : std::to_string(element);
}

// Every standard element of one kind (the deprecated aliases once).
std::vector<int> standardElements(bool control)
{
    const QMetaEnum e = control ? QMetaEnum::fromType<QStyle::ControlElement>()
                                : QMetaEnum::fromType<QStyle::PrimitiveElement>();
    // The exclusive upper bound: it leaves out the custom base itself as well as everything above
    // it. Unsigned for the same reason as in elementName().
    const unsigned custom = control ? unsigned(kCustomControl) : unsigned(kCustomPrimitive);
    // A set, because several names can stand for one value: two names with the same number give
    // one entry, and the result comes out in ascending order.
    std::set<int> values;
    // keyCount() counts names, not distinct values, so this loop can visit a value twice.
    for (int i = 0; i < e.keyCount(); ++i)
        if (unsigned(e.value(i)) < custom)
            values.insert(e.value(i));
    return {values.begin(), values.end()};
}

using PE = QStyle::PrimitiveElement;
using CE = QStyle::ControlElement;

// A QPixmap needs a running GUI application, so this is called only inside the fills, which run
// when a test makes its option, and not from a static initializer.
QIcon squareIcon()
{
    QPixmap pixmap(16, 16);
    // Needed because a new pixmap holds undefined pixels. Only the normal mode is supplied, so a
    // disabled look of this icon has to be derived from it.
    pixmap.fill(QColor(30, 120, 200));
    return QIcon(pixmap);
}

// The usual option of a primitive element, filled as the toolkit's widgets
// fill it.
Case primitiveCase(int element)
{
    // The maker is still empty here. Each branch of the first switch, the default one included,
    // has to set it, because the test calls it without a check.
    Case c{false, element, "", {}, Host::Plain, false};
    // Picks the option type. qstyleoption_cast gives null for an option of another type, so an
    // element handed the wrong record may draw nothing and its case would then prove little.
    switch (element) {
    case PE::PE_FrameDefaultButton:
    case PE::PE_FrameButtonBevel:
    case PE::PE_PanelButtonBevel:
    case PE::PE_PanelButtonCommand:
        c.make = option<QStyleOptionButton>([](auto& o) { o.text = "Button"; });
        break;
    case PE::PE_IndicatorCheckBox:
    case PE::PE_IndicatorRadioButton:
        c.make = option<QStyleOptionButton>([](auto& o) {
            // Square and small like a real indicator, in place of the wide default rectangle.
            o.rect = QRect(2, 2, 16, 16);
            // A new option starts with State_None, so this adds the checked look and nothing else.
            // Enabled is left out in every fill of this function, as makeDisabled() clears it
            // anyway.
            o.state |= QStyle::State_On;
        });
        break;
    case PE::PE_FrameButtonTool:
    case PE::PE_PanelButtonTool:
    case PE::PE_IndicatorButtonDropDown:
        c.make = option<QStyleOptionToolButton>([](auto& o) {
            o.text = "Tool";
            o.state |= QStyle::State_On;
        });
        break;
    case PE::PE_FrameFocusRect:
        c.make = option<QStyleOptionFocusRect>();
        break;
    case PE::PE_FrameTabWidget:
        // The triangular shapes are the ones for which keepsPainter is set below; the rounded
        // shape has its own entry in variantCases() without that claim.
        c.make = option<QStyleOptionTabWidgetFrame>([](auto& o) { o.shape = QTabBar::TriangularNorth; });
        c.host = Host::TabWidget;
        break;
    case PE::PE_FrameTabBarBase:
        c.make = option<QStyleOptionTabBarBase>([](auto& o) { o.shape = QTabBar::TriangularNorth; });
        break;
    case PE::PE_IndicatorHeaderArrow:
        c.make = option<QStyleOptionHeader>([](auto& o) {
            o.rect = QRect(2, 2, 12, 8);
            // The default is no sort indicator, which gives the arrow no direction.
            o.sortIndicator = QStyleOptionHeader::SortDown;
        });
        break;
    case PE::PE_IndicatorMenuCheckMark:
        c.make = option<QStyleOptionMenuItem>([](auto& o) {
            o.rect = QRect(2, 2, 14, 14);
            // The check type selects the look of the mark; the exclusive look is covered in
            // variantCases().
            o.checkType = QStyleOptionMenuItem::NonExclusive;
            o.checked = true;
        });
        break;
    case PE::PE_PanelMenuBar:
    case PE::PE_PanelMenu:
    case PE::PE_Frame:
    case PE::PE_FrameDockWidget:
    case PE::PE_FrameGroupBox:
    case PE::PE_FrameLineEdit:
    case PE::PE_FrameMenu:
    case PE::PE_FrameStatusBarItem:
    case PE::PE_FrameWindow:
    case PE::PE_PanelLineEdit:
    case PE::PE_PanelTipLabel:
        // One record serves all of these frames and panels. The line width is given explicitly
        // because an option's own default is 0.
        c.make = option<QStyleOptionFrame>([](auto& o) {
            o.lineWidth = 1;
            o.frameShape = QFrame::StyledPanel;
        });
        break;
    case PE::PE_IndicatorProgressChunk:
        c.make = option<QStyleOptionProgressBar>([](auto& o) {
            // With the default minimum of 0 this is a determinate bar at 40 of 100. A range of 0
            // to 0 would mean a busy bar instead, which is tested separately.
            o.maximum = 100;
            o.progress = 40;
        });
        break;
    case PE::PE_IndicatorSpinDown:
    case PE::PE_IndicatorSpinMinus:
    case PE::PE_IndicatorSpinPlus:
    case PE::PE_IndicatorSpinUp:
        c.make = option<QStyleOptionSpinBox>([](auto& o) { o.rect = QRect(2, 2, 16, 10); });
        break;
    case PE::PE_IndicatorToolBarHandle:
    case PE::PE_PanelToolBar:
        c.make = option<QStyleOptionToolBar>([](auto& o) {
            // Narrow and tall: the handle of a horizontal tool bar stands upright.
            o.rect = QRect(2, 2, 10, 30);
            o.state |= QStyle::State_Horizontal;
            o.lineWidth = 1;
        });
        break;
    case PE::PE_IndicatorTabTear:
    case PE::PE_IndicatorTabTearRight:
        c.make = option<QStyleOptionTab>();
        break;
    case PE::PE_IndicatorColumnViewArrow:
    case PE::PE_IndicatorItemViewItemCheck:
    case PE::PE_PanelItemViewItem:
    case PE::PE_PanelItemViewRow:
        c.make = option<QStyleOptionViewItem>([](auto& o) {
            o.text = "Item";
            // Alternate asks for the alternating row background, and HasDisplay declares that the
            // text is in use.
            o.features = QStyleOptionViewItem::Alternate | QStyleOptionViewItem::HasDisplay;
            o.state |= QStyle::State_Selected | QStyle::State_On;
        });
        break;
    case PE::PE_IndicatorBranch:
        c.make = option<QStyleOption>([](auto& o) {
            o.rect = QRect(2, 2, 20, 20);
            // These bits say which parts of the tree branch exist: an expander, a line to the item
            // and a line on to the next sibling. State_Open is left to a variant.
            o.state |= QStyle::State_Children | QStyle::State_Item | QStyle::State_Sibling;
        });
        break;
    case PE::PE_IndicatorToolBarSeparator:
        c.make = option<QStyleOption>([](auto& o) {
            o.rect = QRect(2, 2, 6, 30);
            o.state |= QStyle::State_Horizontal;
        });
        break;
    default:
        // Elements that need nothing beyond rectangle, state and palette, and any element a newer
        // toolkit adds, are drawn with the plain record.
        c.make = option<QStyleOption>();
        break;
    }
    // A second switch, because keeping the painter cuts across the option types. An element that
    // is not listed is still drawn but its painter goes unchecked, so leaving one out weakens the
    // test without failing it.
    switch (element) {
    case PE::PE_IndicatorToolBarSeparator:
    case PE::PE_FrameWindow:
    case PE::PE_PanelButtonTool:
    case PE::PE_IndicatorButtonDropDown:
    case PE::PE_IndicatorBranch:
    case PE::PE_IndicatorMenuCheckMark:
    case PE::PE_FrameDockWidget:
    case PE::PE_FrameMenu:
    case PE::PE_FrameStatusBarItem:
    case PE::PE_FrameLineEdit:
    case PE::PE_PanelButtonCommand:
    case PE::PE_PanelStatusBar:
    case PE::PE_IndicatorHeaderArrow:
    case PE::PE_FrameTabWidget: // the triangular shapes
    case PE::PE_PanelLineEdit:
    case PE::PE_PanelItemViewRow:
    case PE::PE_FrameDefaultButton:
    case PE::PE_FrameFocusRect:
    case PE::PE_FrameTabBarBase:
    case PE::PE_PanelMenuBar:
        c.keepsPainter = true;
        break;
    default:
        break;
    }
    return c;
}

// Works like primitiveCase(): the first switch picks option and host widget, the second lists the
// elements whose painter is checked.
Case controlCase(int element)
{
    Case c{true, element, "", {}, Host::Plain, false};
    switch (element) {
    case CE::CE_PushButton:
    case CE::CE_PushButtonBevel:
    case CE::CE_PushButtonLabel:
    case CE::CE_CheckBox:
    case CE::CE_CheckBoxLabel:
    case CE::CE_RadioButton:
    case CE::CE_RadioButtonLabel:
        c.make = option<QStyleOptionButton>([](auto& o) {
            // The ampersand marks the mnemonic, so the text takes the path that handles shortcuts.
            o.text = "&Button";
            o.icon = squareIcon();
            // A default QSize is invalid, (-1, -1), so the size has to be given along with the
            // icon.
            o.iconSize = QSize(16, 16);
            o.state |= QStyle::State_MouseOver;
        });
        break;
    case CE::CE_TabBarTab:
    case CE::CE_TabBarTabShape:
    case CE::CE_TabBarTabLabel:
        c.make = option<QStyleOptionTab>([](auto& o) {
            o.text = "&Tab";
            o.shape = QTabBar::TriangularNorth;
            o.position = QStyleOptionTab::Beginning;
            // The entry for CE_TabBarTab in the second switch rests on this bit and the triangular
            // shape together; changing either one here calls for a new look at that claim.
            o.state |= QStyle::State_Selected;
        });
        // A real QTabBar, since an element may look at the widget's class besides the option.
        c.host = Host::TabBar;
        break;
    case CE::CE_ProgressBar:
    case CE::CE_ProgressBarGroove:
    case CE::CE_ProgressBarContents:
    case CE::CE_ProgressBarLabel:
        c.make = option<QStyleOptionProgressBar>([](auto& o) {
            o.maximum = 100;
            o.progress = 40;
            // The option carries finished text. It is not computed from progress and maximum, so
            // it is written here to match 40 of 100.
            o.text = "40%";
            o.textVisible = true;
        });
        break;
    case CE::CE_MenuItem:
    case CE::CE_MenuScroller:
    case CE::CE_MenuTearoff:
    case CE::CE_MenuVMargin:
    case CE::CE_MenuHMargin:
    case CE::CE_MenuEmptyArea:
    case CE::CE_MenuBarItem:
        c.make = option<QStyleOptionMenuItem>([](auto& o) {
            // The tab character separates the label from the shortcut, which is laid out in its
            // own column.
            o.text = "&Open\tCtrl+O";
            o.menuItemType = QStyleOptionMenuItem::Normal;
            o.maxIconWidth = 16;
            o.state |= QStyle::State_Selected;
        });
        // Only the menu bar item is tied to a QMenuBar; the popup elements share this option but
        // are drawn for the plain widget.
        c.host = element == CE::CE_MenuBarItem ? Host::MenuBar : Host::Plain;
        break;
    case CE::CE_MenuBarEmptyArea:
        c.make = option<QStyleOption>();
        // This menu bar sits in the panel's main window. The same element outside such a place is
        // a variant drawn for the plain widget.
        c.host = Host::MenuBar;
        break;
    case CE::CE_ToolButtonLabel:
        c.make = option<QStyleOptionToolButton>([](auto& o) {
            o.text = "Tool";
            // Beside the icon, so that text and icon are both drawn; the default style shows the
            // icon only.
            o.toolButtonStyle = Qt::ToolButtonTextBesideIcon;
            o.icon = squareIcon();
            o.iconSize = QSize(16, 16);
        });
        break;
    case CE::CE_Header:
    case CE::CE_HeaderSection:
    case CE::CE_HeaderLabel:
        c.make = option<QStyleOptionHeader>([](auto& o) {
            o.text = "Header";
            o.position = QStyleOptionHeader::Middle;
            o.sortIndicator = QStyleOptionHeader::SortUp;
            o.state |= QStyle::State_Sunken;
        });
        break;
    case CE::CE_ToolBoxTab:
    case CE::CE_ToolBoxTabShape:
    case CE::CE_ToolBoxTabLabel:
        c.make = option<QStyleOptionToolBox>([](auto& o) { o.text = "Page"; });
        break;
    case CE::CE_SizeGrip:
        c.make = option<QStyleOptionSizeGrip>([](auto& o) { o.rect = QRect(2, 8, 16, 16); });
        break;
    case CE::CE_RubberBand:
        c.make = option<QStyleOptionRubberBand>();
        break;
    case CE::CE_DockWidgetTitle:
        c.make = option<QStyleOptionDockWidget>([](auto& o) {
            o.title = "Dock";
            o.closable = true;
        });
        break;
    case CE::CE_ScrollBarAddLine:
    case CE::CE_ScrollBarSubLine:
    case CE::CE_ScrollBarAddPage:
    case CE::CE_ScrollBarSubPage:
    case CE::CE_ScrollBarSlider:
    case CE::CE_ScrollBarFirst:
    case CE::CE_ScrollBarLast:
        c.make = option<QStyleOptionSlider>([](auto& o) {
            o.orientation = Qt::Horizontal;
            // Orientation and State_Horizontal are separate fields and neither follows from the
            // other, so both are set to agree.
            o.state |= QStyle::State_Horizontal | QStyle::State_MouseOver;
            o.maximum = 100;
            o.pageStep = 10;
            // Position and value are equal as they are when no drag is pending.
            o.sliderPosition = o.sliderValue = 30;
        });
        break;
    case CE::CE_ComboBoxLabel:
        c.make = option<QStyleOptionComboBox>([](auto& o) {
            o.currentText = "Item";
            o.currentIcon = squareIcon();
            o.iconSize = QSize(16, 16);
        });
        c.host = Host::ComboBox;
        break;
    case CE::CE_ToolBar:
        c.make = option<QStyleOptionToolBar>([](auto& o) { o.lineWidth = 1; });
        break;
    case CE::CE_ItemViewItem:
        c.make = option<QStyleOptionViewItem>([](auto& o) {
            o.text = "Item";
            o.icon = squareIcon();
            o.decorationSize = QSize(16, 16);
            // Without these feature flags the text and the icon count as absent, even when the
            // fields are filled.
            o.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
            o.state |= QStyle::State_Selected;
        });
        break;
    case CE::CE_ShapedFrame:
        c.make = option<QStyleOptionFrame>([](auto& o) {
            o.lineWidth = 2;
            // A box with an outer line of 2 and a middle line of 1, so both widths take part in
            // the drawing.
            o.midLineWidth = 1;
            o.frameShape = QFrame::Box;
            o.state |= QStyle::State_Sunken;
        });
        break;
    case CE::CE_Splitter:
        c.make = option<QStyleOption>([](auto& o) { o.state |= QStyle::State_Horizontal; });
        break;
    default:
        c.make = option<QStyleOption>();
        break;
    }
    // The same rule as for the primitives: a listed element has its pen, brush, clip and transform
    // compared, any other is drawn without those checks.
    switch (element) {
    case CE::CE_TabBarTab: // a selected triangular tab: painter saved
    case CE::CE_TabBarTabShape:
    case CE::CE_ProgressBarGroove:
    case CE::CE_ProgressBarContents:
    case CE::CE_ProgressBarLabel:
    case CE::CE_MenuItem:
    case CE::CE_MenuBarEmptyArea:
    case CE::CE_HeaderSection:
    case CE::CE_ScrollBarAddLine:
    case CE::CE_ScrollBarSubLine:
    case CE::CE_ScrollBarAddPage:
    case CE::CE_ScrollBarSubPage:
    case CE::CE_ScrollBarSlider:
    case CE::CE_ComboBoxLabel:
    case CE::CE_ToolBar:
    case CE::CE_ToolBoxTabShape:
        c.keepsPainter = true;
        break;
    default:
        break;
    }
    return c;
}

// Further options for the elements whose drawing takes several ways, and the
// program's own elements with their full option records.
std::vector<Case> variantCases()
{
    std::vector<Case> cases;
    // Shortens the list below. An empty variant text leaves the parentheses out of the trace.
    auto add = [&](bool control, int element, const char* variant, auto make, Host host, bool keeps) {
        cases.push_back({control, element, variant, make, host, keeps});
    };
    const Host plain = Host::Plain;

    // Primitives.
    add(false, PE::PE_FrameGroupBox, "flat", option<QStyleOptionFrame>([](auto& o) {
            // The flat group box claims to keep the painter, whereas the same element with the
            // usual styled panel, in primitiveCase(), makes no such claim.
            o.lineWidth = 1;
            o.features = QStyleOptionFrame::Flat;
        }),
        plain, true);
    add(false, PE::PE_FrameTabWidget, "rounded", option<QStyleOptionTabWidgetFrame>([](auto& o) {
            o.shape = QTabBar::RoundedNorth;
        }),
        Host::TabWidget, false);
    // TriangularNorth is already the usual case of primitiveCase(), so only the other three sides
    // follow here.
    for (const auto shape : {QTabBar::TriangularSouth, QTabBar::TriangularWest, QTabBar::TriangularEast})
        add(false, PE::PE_FrameTabWidget, "triangular", option<QStyleOptionTabWidgetFrame>([shape](auto& o) {
                o.shape = shape;
            }),
            Host::TabWidget, true);
    add(false, PE::PE_IndicatorMenuCheckMark, "exclusive", option<QStyleOptionMenuItem>([](auto& o) {
            o.checkType = QStyleOptionMenuItem::Exclusive;
            o.checked = true;
        }),
        plain, true);
    // The check type stays at its default, not checkable, and the host is a combo box: the mark
    // then depends on checked and on the widget's class.
    add(false, PE::PE_IndicatorMenuCheckMark, "in a combo box", option<QStyleOptionMenuItem>([](auto& o) {
            o.checked = true;
        }),
        Host::ComboBox, true);
    add(false, PE::PE_IndicatorBranch, "open, right to left", option<QStyleOption>([](auto& o) {
            // A closed branch read left to right is the usual case; this one reverses the
            // direction, adds the open state and drops the sibling line.
            o.direction = Qt::RightToLeft;
            o.state |= QStyle::State_Children | QStyle::State_Open | QStyle::State_Item;
        }),
        plain, true);
    // The vertical form comes from leaving State_Horizontal out.
    add(false, PE::PE_IndicatorToolBarSeparator, "vertical", option<QStyleOption>(), plain, true);
    for (const int e : {PE::PE_IndicatorArrowDown, PE::PE_IndicatorArrowUp})
        add(false, e, "9 x 20", option<QStyleOptionToolButton>([](auto& o) { o.rect = QRect(2, 2, 9, 20); }),
            plain, false);
    add(false, PE::PE_PanelButtonTool, "hovered, sunken", option<QStyleOptionToolButton>([](auto& o) {
            o.state |= QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_AutoRaise;
        }),
        plain, true);

    // The program's own primitives.
    add(false, kCustomPrimitive + 1, "", option<QStyleOptionViewItem>(), plain, true);
    add(false, kCustomPrimitive + 2, "", option<QStyleOptionFrame>(), plain, false);
    add(false, kCustomPrimitive + 3, "", option<QStyleOptionToolButton>(), plain, false);
    add(false, kCustomPrimitive + 4, "", option<QStyleOptionToolButton>(), plain, true);
    add(false, kCustomPrimitive + 5, "", option<GUI::ArrowPolygonStyleOption>([](auto& o) {
            // A triangle given point by point with its tip at (20, 12), within the default
            // rectangle.
            o.polygon = QPolygon({QPoint(4, 4), QPoint(20, 12), QPoint(4, 20)});
        }),
        plain, false);
    add(false, kCustomPrimitive + 6, "", option<QStyleOption>(), plain, true);

    // Controls.
    for (const auto shape : {QTabBar::TriangularSouth, QTabBar::TriangularWest, QTabBar::TriangularEast,
                             QTabBar::RoundedNorth, QTabBar::RoundedWest})
        for (const int e : {CE::CE_TabBarTab, CE::CE_TabBarTabShape, CE::CE_TabBarTabLabel}) {
            // Relies on the order of QTabBar::Shape, where the four rounded shapes come first.
            // RoundedWest is below TriangularNorth and gives false; TriangularEast is above it and
            // gives true.
            const bool triangular = shape >= QTabBar::TriangularNorth;
            add(true, e, triangular ? "triangular" : "rounded", option<QStyleOptionTab>([shape](auto& o) {
                    o.text = "Tab";
                    // The shape is captured by value, since the maker runs long after the loop
                    // variable is gone. The keeps flag passed below is true only for triangular
                    // shapes and not for the label.
                    o.shape = shape;
                    o.position = QStyleOptionTab::Middle;
                    o.state |= QStyle::State_Selected;
                    o.icon = squareIcon();
                    o.iconSize = QSize(16, 16);
                }),
                Host::TabBar, triangular && e != CE::CE_TabBarTabLabel);
        }
    // An unselected tab, the counterpart to the selected one in controlCase(); it claims to keep
    // the painter too.
    add(true, CE::CE_TabBarTabShape, "not selected", option<QStyleOptionTab>([](auto& o) {
            o.shape = QTabBar::TriangularNorth;
            o.position = QStyleOptionTab::OnlyOneTab;
        }),
        Host::TabBar, true);
    // A busy bar (0 to 0), a range without extent (7 to 7), where dividing by the span would
    // divide by zero, and the widest range, whose span of 4294967295 does not fit an int.
    const std::pair<int, int> ranges[] = {{0, 0}, {7, 7}, {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}};
    for (const auto& [low, high] : ranges)
        for (const int e : {CE::CE_ProgressBar, CE::CE_ProgressBarContents, CE::CE_ProgressBarLabel})
            for (const bool vertical : {false, true})
                add(true, e, vertical ? "busy, empty or huge range, vertical" : "busy, empty or huge range",
                    option<QStyleOptionProgressBar>([low = low, high = high, vertical](auto& o) {
                        // The two bounds are captured with initializers because a structured
                        // binding cannot be captured by its plain name before C++20.
                        o.minimum = low;
                        o.maximum = high;
                        // Gives 1 for the busy range, which lies above its maximum; 4 for the
                        // range 7 to 7, which lies below its minimum; and 1073741824 for the
                        // widest one. The halving comes first, so adding 1 cannot overflow.
                        o.progress = high / 2 + 1;
                        o.text = "text";
                        o.textVisible = true;
                        o.orientation = vertical ? Qt::Vertical : Qt::Horizontal;
                        // Inversion, text direction and reading direction all change together with
                        // the orientation; the mixed combinations are not drawn.
                        o.invertedAppearance = vertical;
                        o.bottomToTop = vertical;
                        if (vertical)
                            o.direction = Qt::RightToLeft;
                    }),
                    plain, e != CE::CE_ProgressBar);
    add(true, CE::CE_MenuItem, "separator", option<QStyleOptionMenuItem>([](auto& o) {
            // A separator with text, which a menu can show as a section heading, not a bare line.
            o.menuItemType = QStyleOptionMenuItem::Separator;
            o.text = "Section";
        }),
        plain, true);
    add(true, CE::CE_MenuItem, "checked, sub-menu, right to left", option<QStyleOptionMenuItem>([](auto& o) {
            o.menuItemType = QStyleOptionMenuItem::SubMenu;
            // This item fills the check mark, the icon, the text and the sub-menu arrow in
            // mirrored order, so one drawing passes through most of the item's parts.
            o.text = "Sub";
            o.checkType = QStyleOptionMenuItem::NonExclusive;
            o.checked = true;
            o.icon = squareIcon();
            o.maxIconWidth = 20;
            o.direction = Qt::RightToLeft;
        }),
        plain, true);
    add(true, CE::CE_MenuItem, "checkable", option<QStyleOptionMenuItem>([](auto& o) {
            o.menuItemType = QStyleOptionMenuItem::DefaultItem;
            o.text = "Default";
            o.checkType = QStyleOptionMenuItem::Exclusive;
            o.checked = true;
        }),
        plain, true);
    // The plain host is no menu bar, so a search for a main window's bar from the widget's class
    // finds none.
    add(true, CE::CE_MenuBarEmptyArea, "outside a main window", option<QStyleOption>(), plain, true);
    for (const auto orientation : {Qt::Horizontal, Qt::Vertical})
        for (const int e : {CE::CE_ScrollBarAddLine, CE::CE_ScrollBarSubLine, CE::CE_ScrollBarAddPage,
                            CE::CE_ScrollBarSubPage, CE::CE_ScrollBarSlider})
            add(true, e, orientation == Qt::Vertical ? "vertical, right to left" : "right to left",
                option<QStyleOptionSlider>([orientation](auto& o) {
                    o.orientation = orientation;
                    o.direction = Qt::RightToLeft;
                    // The state bit follows the orientation by hand, as the option keeps the two
                    // apart. With no position given the slider value stays 0, the start of the
                    // range.
                    if (orientation == Qt::Horizontal)
                        o.state |= QStyle::State_Horizontal;
                    o.state |= QStyle::State_Sunken;
                    o.maximum = 100;
                }),
                plain, true);
    add(true, CE::CE_HeaderSection, "vertical, only one", option<QStyleOptionHeader>([](auto& o) {
            o.orientation = Qt::Vertical;
            o.position = QStyleOptionHeader::OnlyOneSection;
        }),
        plain, true);
    add(true, CE::CE_ComboBoxLabel, "editable, right to left", option<QStyleOptionComboBox>([](auto& o) {
            // In an editable combo box the text belongs to the line edit, so the label has a
            // different part to draw than in the usual case.
            o.editable = true;
            o.currentText = "Item";
            o.currentIcon = squareIcon();
            o.iconSize = QSize(16, 16);
            o.direction = Qt::RightToLeft;
        }),
        Host::ComboBox, true);
    // Each of the four areas is combined with each of the four positions in the line, which gives
    // 16 cases, because the edge lines of a tool bar can depend on both.
    for (const auto area : {Qt::LeftToolBarArea, Qt::RightToolBarArea, Qt::TopToolBarArea, Qt::BottomToolBarArea})
        for (const auto position : {QStyleOptionToolBar::Beginning, QStyleOptionToolBar::Middle,
                                    QStyleOptionToolBar::End, QStyleOptionToolBar::OnlyOne})
            add(true, CE::CE_ToolBar, "area and position", option<QStyleOptionToolBar>([area, position](auto& o) {
                    o.lineWidth = 1;
                    o.toolBarArea = area;
                    o.positionOfLine = position;
                }),
                plain, true);
    add(true, CE::CE_ToolBoxTabShape, "right to left", option<QStyleOptionToolBox>([](auto& o) {
            o.direction = Qt::RightToLeft;
        }),
        plain, true);
    // Seven shapes, each raised and sunken, give 14 cases. NoFrame is among them as the shape that
    // has nothing to outline.
    for (const auto shape : {QFrame::NoFrame, QFrame::Box, QFrame::Panel, QFrame::WinPanel, QFrame::HLine,
                             QFrame::VLine, QFrame::StyledPanel})
        for (const bool sunken : {false, true})
            add(true, CE::CE_ShapedFrame, "shapes", option<QStyleOptionFrame>([shape, sunken](auto& o) {
                    o.lineWidth = 1;
                    o.frameShape = shape;
                    if (sunken)
                        o.state |= QStyle::State_Sunken;
                }),
                plain, false);
    // Vertical again by leaving State_Horizontal out, and hovered, which the usual splitter case
    // is not.
    add(true, CE::CE_Splitter, "vertical", option<QStyleOption>([](auto& o) { o.state |= QStyle::State_MouseOver; }),
        plain, false);

    // The program's own controls, with their full option records.
    for (const bool movable : {false, true})
        for (const bool horizontal : {false, true})
            add(true, kCustomControl + 1, "tool palette",
                option<GUI::ToolPaletteStyleOption>([movable, horizontal](auto& o) {
                    // Replaces the default rectangle; it still fits the 128 x 48 image after the
                    // translation, ending at x = 121 and y = 38.
                    o.rect = QRect(0, 0, 120, 36);
                    o.movable = movable;
                    o.area = 1;
                    o.spacing = 2;
                    if (horizontal)
                        o.state |= QStyle::State_Horizontal;
                }),
                plain, false);
    add(true, kCustomControl + 2, "frame", option<QStyleOptionFrame>([](auto& o) { o.lineWidth = 1; }), plain,
        false);
    // The same element with a record that is not a frame, so both outcomes of an option cast are
    // drawn.
    add(true, kCustomControl + 2, "plain option", option<QStyleOption>(), plain, false);
    for (const bool skinned : {false, true})
        for (const int alpha : {0, 128, 255})
            for (const bool blinking : {false, true})
                add(true, kCustomControl + 3, "colour button", option<ColorButtonStyleOption>([=](auto& o) {
                        // Lies inside the option's own rectangle, which spans x from 4 to 100 and
                        // y from 3 to 33.
                        o.swatchRect = QRect(4, 4, 40, 20);
                        o.skinned = skinned;
                        o.color = QColor(255, 0, 0, alpha);
                        // The record holds the alpha apart from the colour, so the same number
                        // goes into both; 0, 128 and 255 are fully transparent, half transparent
                        // and opaque.
                        o.alpha = alpha;
                        o.blinking = blinking;
                        o.pen = QPen(Qt::black, 1, Qt::DashLine);
                        o.phase = 3;
                    }),
                    plain, false);
    for (const bool checked : {false, true})
        for (const bool outline : {false, true})
            add(true, kCustomControl + 4, "styled tab", option<StyledTabStyleOption>([=](auto& o) {
                    o.checked = checked;
                    o.outline = outline;
                    // A field of the record itself, separate from State_Enabled. makeDisabled()
                    // does not touch it, so it is set here to agree with the disabled state, and
                    // the test does not compare it afterwards.
                    o.enabled = false;
                    o.text = "Tab";
                }),
                plain, false);
    // Holds only the frame values that vary, so the table below stays one short entry per case.
    struct Swatch {
        int width, radius;
        bool sunken, inner;
    };
    // Nine chosen frames instead of every combination: no border with and without a radius, square
    // and rounded borders, sunken and inner ones. The last asks for a radius of 40 in a rectangle
    // only 30 high. With two alpha values that makes 18 cases.
    for (const Swatch s : {Swatch{0, 0, false, false}, Swatch{0, 4, true, true}, Swatch{2, 0, false, false},
                           Swatch{2, 0, true, false}, Swatch{2, 0, false, true}, Swatch{2, 5, false, false},
                           Swatch{3, 5, true, false}, Swatch{2, 5, true, true}, Swatch{1, 40, false, true}})
        for (const int alpha : {0, 255})
            add(true, kCustomControl + 5, "colour swatch", option<GUI::ColorWidgetStyleOption>([=](auto& o) {
                    o.color = QColor(255, 0, 0, alpha);
                    o.enabled = false;
                    // Filled by position, so this line depends on the order of the members in
                    // SwatchFrame; two swapped neighbours of the same type would still compile.
                    o.frame = GUI::SwatchFrame{Qt::black, s.width, s.radius, s.sunken, s.inner};
                }),
                plain, false);
    // No pen, an ordinary pen, and a pen of 40 that is wider than the 30-high rectangle.
    for (const int pen : {0, 2, 40})
        add(true, kCustomControl + 6, "marker", option<GUI::MarkerStyleOption>([pen](auto& o) {
                o.penWidth = pen;
                o.radius = 3;
            }),
            plain, false);
    // The colour button and the styled tab need a tool-button option; a
    // plain one is refused without a read past its end.
    add(true, kCustomControl + 3, "plain option", option<QStyleOption>(), plain, false);
    add(true, kCustomControl + 4, "plain option", option<QStyleOption>(), plain, false);
    return cases;
}

// Gathers every case in a fixed order: usual primitives, usual controls, then variants. A standard
// element the toolkit adds is picked up here without an edit.
std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (const int e : standardElements(false))
        cases.push_back(primitiveCase(e));
    for (const int e : standardElements(true))
        cases.push_back(controlCase(e));
    // The temporary vector lives until the loop ends, so its cases can be moved from instead of
    // copied along with their makers.
    for (Case& c : variantCases())
        cases.push_back(std::move(c));
    return cases;
}

// A main window marked fake-disabled and disabled for input, holding a widget
// of each kind the elements look at.
struct FakePanel {
    // Declared first because the members below are created in order of declaration and need it as
    // a parent. It owns them all: the raw pointers are children that are deleted with the window.
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    // Every other widget of the panel is a child of this one except the menu bar, so the window's
    // mark and disabled state reach them through it.
    QWidget* central = new QWidget(window.get());
    QWidget* plain = new QWidget(central);
    QTabBar* tabBar = new QTabBar(central);
    QTabWidget* tabWidget = new QTabWidget(central);
    QComboBox* combo = new QComboBox(central);

    explicit FakePanel(bool fake)
    {
        window->setCentralWidget(central);
        // The widgets are not shown, so no layout gives this one a useful size; it is set by hand
        // to cover the default option rectangle.
        plain->resize(110, 40);
        tabBar->addTab("First");
        tabBar->addTab("Second");
        // The page has no parent when it is created; addTab() hands it to the tab widget.
        tabWidget->addTab(new QWidget, "Page");
        tabWidget->setContentsMargins(2, 3, 4, 5);
        combo->addItems({"Item", "Other"});
        // menuBar() creates the bar on its first call. Doing so here means host() later returns an
        // existing bar that already has an entry.
        window->menuBar()->addMenu("Menu");
        // Without the mark the panel stays an ordinary enabled one, which the comparison test uses
        // as its reference.
        if (fake) {
            // Only the window is marked. The first test asserts that isFakeDisabled() holds for
            // the child widgets too, so the mark has to be found through the parents.
            Style::setFakeDisabled(window.get(), 1, true);
            // Disables the children along with the window, so their own isEnabled() is false and
            // cannot be what makes them look enabled.
            window->setEnabled(false);
        }
    }
    QWidget* host(Host h) const
    {
        // No default label, so a compiler can warn when a new Host value is not handled. Plain
        // leaves the switch and shares the final return, which keeps a return on every path.
        switch (h) {
        case Host::TabBar:
            return tabBar;
        case Host::TabWidget:
            return tabWidget;
        case Host::ComboBox:
            return combo;
        case Host::MenuBar:
            return window->menuBar();
        case Host::Plain:
            break;
        }
        return plain;
    }
};

// The single way into the style for all three tests. It reads only the kind and the number from
// the case; option and widget are passed apart, so a case without a maker works too.
void draw(const QStyle& style, const Case& c, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    if (c.control)
        style.drawControl(QStyle::ControlElement(c.element), option, painter, widget);
    else
        style.drawPrimitive(QStyle::PrimitiveElement(c.element), option, painter, widget);
}

// The option as the loop hands it over: disabled, in the disabled group.
void makeDisabled(QStyleOption& option, const QPalette& palette)
{
    // The palette goes first: the current colour group is part of a palette, so an assignment
    // after the next line would undo it.
    option.palette = palette;
    option.palette.setCurrentColorGroup(QPalette::Disabled);
    // Clears the one bit and leaves any other state the fill has set.
    option.state &= ~QStyle::State_Enabled;
}

// The parameter is the scale factor. Each test below runs once for each value listed at the end.
class FakeDisabledLoopTest : public ::testing::TestWithParam<double> {
protected:
    // Runs after the members are constructed, so style_ is already valid, and before the test
    // body, so all its drawings use the one scale.
    void SetUp() override { style_->setScaleFactor(GetParam()); }

    StyleTest::AppStyleScope appScope_;
    // Borrowed from appScope_, which has to stay declared above it because this initializer reads
    // it.
    Style::IlvexStyle* style_ = appScope_.style();
};

std::string describe(const Case& c)
{
    std::string text = elementName(c.control, c.element);
    if (!c.variant.empty())
        text += " (" + c.variant + ")";
    return text;
}

// Draws each case twice, without and with a clip, on a painter whose settings are all unusual,
// then compares the option and, where the case claims it, the painter with what they were before.
TEST_P(FakeDisabledLoopTest, EveryElementGivesTheOptionBackAndKeepsThePainterWhereItShould)
{
    const FakePanel panel(true);
    const QPalette palette = telltalePalette();
    const std::vector<Case> cases = allCases();

    // Every standard element and the program's six controls and six
    // primitives are in the loop.
    std::set<std::pair<bool, int>> covered;
    // The pair is needed because primitive and control numbers overlap. All variants of one
    // element fall together into one entry.
    for (const Case& c : cases)
        covered.insert({c.control, c.element});
    // The 12 stands for the custom elements, six of each kind. A further one needs its case in
    // variantCases() and a higher number here; forgetting the case, or the number, fails this
    // line.
    EXPECT_EQ(covered.size(), standardElements(false).size() + standardElements(true).size() + 12);

    // Two overlapping rectangles whose union is not itself a rectangle, so an element that
    // restored only the bounding box of the clip would be noticed.
    const QRegion clip = QRegion(1, 1, 50, 20).united(QRegion(30, 10, 80, 30));

    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c));
        QWidget* widget = panel.host(c.host);
        // A precondition: for a widget that does not count as fake-disabled the option would have
        // no reason to be changed, and getting it back intact would prove nothing.
        ASSERT_TRUE(Style::isFakeDisabled(widget));
        for (const bool clipped : {false, true}) {
            SCOPED_TRACE(clipped ? "clip on" : "clip off");
            // Made anew for each pass, so the second one does not depend on what the first left
            // behind.
            const std::shared_ptr<QStyleOption> option = c.make();
            makeDisabled(*option, palette);
            option->state |= QStyle::State_HasFocus; // a bit besides Enabled that must survive
            // Read after both changes above, so it holds exactly what the style is given.
            const QStyle::State stateBefore = option->state;

            QImage image(128, 48, QImage::Format_ARGB32_Premultiplied);
            // A new QImage has undefined pixels, and drawing with transparency would read them.
            image.fill(QColor(10, 200, 30));
            QPainter painter(&image);
            // Colour, width, style, cap and join all differ from a default pen, so a pen that was
            // reset is told from one that was restored.
            const QPen pen(QColor(200, 10, 90), 3, Qt::DashDotLine, Qt::RoundCap, Qt::RoundJoin);
            const QBrush brush(QColor(20, 60, 220), Qt::Dense3Pattern);
            painter.setPen(pen);
            painter.setBrush(brush);
            // A small shift, so that a transform reset to the identity shows. It comes before the
            // clip, which is therefore given in the shifted coordinates.
            painter.translate(1, 2);
            const QTransform transform = painter.worldTransform();
            if (clipped)
                painter.setClipRegion(clip);
            // The reference is read back from the painter and not taken from clip, because the
            // painter may hand a region back in another form than it was given.
            const QRegion clipBefore = painter.clipRegion();

            draw(*style_, c, option.get(), &painter, widget);

            // The whole state is compared: Enabled must be cleared again, and focus and the bits
            // set by the fill must still be there.
            EXPECT_EQ(int(option->state), int(stateBefore));
            EXPECT_EQ(option->palette.currentColorGroup(), QPalette::Disabled);
            if (c.keepsPainter) {
                EXPECT_EQ(painter.pen(), pen);
                EXPECT_EQ(painter.brush(), brush);
                // Checked in both passes, so an element that switches clipping on and leaves it on
                // fails the pass without a clip.
                EXPECT_EQ(painter.hasClipping(), clipped);
                // With clipping off the painter keeps whatever region it
                // was last given, which then means nothing.
                if (clipped) {
                    EXPECT_EQ(painter.clipRegion(), clipBefore);
                }
                EXPECT_EQ(painter.worldTransform(), transform);
            }
            painter.end();
        }
    }
}

// The same elements with a plain option whatever kind they take: nothing is
// read past the option, nothing crashes, and the option comes back as it was.
TEST_P(FakeDisabledLoopTest, PlainOptionsOfTheWrongKindAreGivenBackUntouched)
{
    const FakePanel panel(true);
    const QPalette palette = telltalePalette();
    for (const bool control : {false, true}) {
        std::vector<int> elements = standardElements(control);
        // Of the program's own elements only those a plain option can be
        // told from (the others take a plain option with fields after it).
        if (control)
            elements.insert(elements.end(), {kCustomControl + 2, kCustomControl + 3, kCustomControl + 4});
        for (const int element : elements) {
            // The maker stays empty, as draw() does not call it; the case serves only to carry the
            // element and its trace text.
            const Case c{control, element, "plain option", {}, Host::Plain, false};
            SCOPED_TRACE(describe(c));
            // Three widget classes, because an element may choose its path by the widget even when
            // the option does not fit. The casts give the list a single element type.
            for (QWidget* widget : {panel.plain, static_cast<QWidget*>(panel.tabBar), static_cast<QWidget*>(panel.combo)}) {
                // A bare QStyleOption on the stack with nothing of a larger record behind it, and
                // a new one for each widget.
                QStyleOption option;
                option.rect = QRect(3, 3, 60, 24);
                makeDisabled(option, palette);
                const QStyle::State before = option.state;
                QImage image(80, 32, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::white);
                QPainter painter(&image);
                draw(*style_, c, &option, &painter, widget);
                EXPECT_EQ(int(option.state), int(before));
                EXPECT_EQ(option.palette.currentColorGroup(), QPalette::Disabled);
            }
        }
    }
}

// A fake-disabled widget's element looks exactly as the enabled element of a
// widget that is not disabled at all, while a really disabled option of that
// widget looks different.
TEST_P(FakeDisabledLoopTest, FakeDisabledElementsAreDrawnAsEnabledOnes)
{
    const FakePanel fakePanel(true);
    const FakePanel livePanel(false);
    const QPalette palette = telltalePalette();

    // A smaller record than Case: the host is the plain widget for every row, and the painter is
    // not looked at here.
    struct Row {
        bool control;
        int element;
        std::function<std::shared_ptr<QStyleOption>()> make;
    };
    // A selection rather than all elements, because each row must look different when disabled. An
    // element that looks the same in both states would fail the ASSERT_NE below.
    const Row rows[] = {
        {false, PE::PE_IndicatorCheckBox, option<QStyleOptionButton>([](auto& o) {
             o.rect = QRect(2, 2, 24, 24);
             o.state |= QStyle::State_On | QStyle::State_MouseOver;
         })},
        {false, PE::PE_IndicatorCheckBox, option<QStyleOptionButton>([](auto& o) {
             o.rect = QRect(2, 2, 24, 24);
             // The partly checked box, pressed, beside the checked and hovered one above.
             o.state |= QStyle::State_NoChange | QStyle::State_Sunken;
         })},
        {false, PE::PE_IndicatorRadioButton, option<QStyleOptionButton>([](auto& o) {
             o.rect = QRect(2, 2, 24, 24);
             o.state |= QStyle::State_On;
         })},
        {false, PE::PE_IndicatorArrowDown, option<QStyleOption>([](auto& o) { o.rect = QRect(2, 2, 9, 20); })},
        {false, PE::PE_IndicatorArrowRight, option<QStyleOption>([](auto& o) { o.rect = QRect(2, 2, 16, 16); })},
        {false, PE::PE_PanelButtonCommand, option<QStyleOptionButton>([](auto& o) {
             o.state |= QStyle::State_MouseOver | QStyle::State_Sunken;
         })},
        {false, PE::PE_FrameLineEdit, option<QStyleOptionFrame>([](auto& o) { o.lineWidth = 1; })},
        {true, CE::CE_PushButton, option<QStyleOptionButton>([](auto& o) {
             o.text = "Button";
             o.state |= QStyle::State_MouseOver;
         })},
        {true, CE::CE_CheckBox, option<QStyleOptionButton>([](auto& o) {
             o.text = "Check";
             o.state |= QStyle::State_On;
         })},
        {true, CE::CE_ScrollBarSlider, option<QStyleOptionSlider>([](auto& o) {
             o.orientation = Qt::Horizontal;
             o.state |= QStyle::State_Horizontal | QStyle::State_MouseOver;
         })},
        {true, CE::CE_ScrollBarAddLine, option<QStyleOptionSlider>([](auto& o) {
             o.orientation = Qt::Horizontal;
             o.state |= QStyle::State_Horizontal | QStyle::State_MouseOver;
         })},
        {true, CE::CE_HeaderSection, option<QStyleOptionHeader>([](auto& o) { o.state |= QStyle::State_Sunken; })},
        {true, CE::CE_MenuItem, option<QStyleOptionMenuItem>([](auto& o) {
             o.text = "Open";
             o.menuItemType = QStyleOptionMenuItem::Normal;
             o.state |= QStyle::State_Selected;
         })},
    };

    // The option is made disabled first and then switched back if wanted, so the enabled and the
    // disabled one differ in a single state bit and the colour group.
    auto render = [&](const Row& row, const QWidget* widget, bool enabled) {
        const std::shared_ptr<QStyleOption> option = row.make();
        makeDisabled(*option, palette);
        if (enabled) {
            option->state |= QStyle::State_Enabled;
            option->palette.setCurrentColorGroup(QPalette::Active);
        }
        QImage image(110, 40, QImage::Format_ARGB32_Premultiplied);
        // All images need the same background, since they are compared pixel by pixel.
        image.fill(QColor(90, 90, 90));
        QPainter painter(&image);
        // The host in this temporary case is not read; the widget that counts is the one passed as
        // an argument.
        draw(*style_, Case{row.control, row.element, "", {}, Host::Plain, false}, option.get(), &painter, widget);
        // The painter must let go of the image before the image is returned.
        painter.end();
        return image;
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(elementName(row.control, row.element));
        const QImage enabled = render(row, livePanel.plain, true);
        // This option is made exactly like the one for the fake panel in the next line. Only the
        // widget differs, so a difference between the two images comes from the mark.
        const QImage disabled = render(row, livePanel.plain, false);
        const QImage fake = render(row, fakePanel.plain, false);
        // Guards the comparison below: if both looks were equal, it would hold whether or not the
        // mark had an effect. As an ASSERT it ends the test at the first such row.
        ASSERT_NE(enabled, disabled) << "the element must look different when disabled";
        EXPECT_EQ(fake, enabled);
    }
}

// Two whole factors and a fractional one, where scaled sizes have to be rounded: 3 times 1.5 is
// 4.5. With three tests this makes nine runs.
INSTANTIATE_TEST_SUITE_P(Scales, FakeDisabledLoopTest, ::testing::Values(1.0, 1.5, 2.0));

} // namespace
