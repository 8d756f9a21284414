// The modern style's widget and application polish: hover tracking, bold
// labels, alignments, background roles, the top bar, named icons, scaling
// and the cached drop-down arrows; and what unpolish takes back.

#include "StyleTestApp.h"

#include "style/icons/StyleIcons.h"
#include "style/modern/ModernStyle.h"
#include "style/palette/ExtendedRole.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QPixmapCache>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStyleFactory>
#include <QSvgRenderer>
#include <QTabBar>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QTreeView>

#include <functional>
#include <memory>
#include <string>

using namespace Ilvex;

namespace {

// Initialising this namespace-scope constant makes the call run before main, so the environment is
// in place before the first test starts. GoogleTest takes ownership of the object, so nothing here
// deletes it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_modernpolish_test"));

// The modern style with its extended palette and animated bars in view.
class ProbeModern : public Style::ModernStyle {
public:
    int registered() const { return animatedBars_.size(); }
    void setExtended(Style::ExtendedPalette palette)
    {
        // The member is a raw pointer that owns its palette, so the old one goes before the new
        // one takes its place; delete accepts null. The argument arrives by value, so it cannot be
        // the object being deleted.
        delete extendedPalette_;
        extendedPalette_ = new Style::ExtendedPalette(std::move(palette));
    }
};

void settle()
{
    // Handling one event may post others, such as a paint request after a show. Three passes let
    // short chains of this kind run out.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Puts a program style into force for the application and takes it away,
// with the application font and the pixmap cache as they were.
class AppStyle {
public:
    // The font is saved in the initialiser list, before setStyle can change it. The scale is set
    // and the cache emptied before setStyle, because that call polishes the application and the
    // arrows it caches are sized by the scale. QApplication takes ownership of the style, so
    // callers pass a heap object and must not delete it.
    explicit AppStyle(Style::IlvexStyle* style, double scale)
        : font_(QApplication::font())
    {
        style->setScaleFactor(scale);
        QPixmapCache::clear();
        QApplication::setStyle(style);
    }
    ~AppStyle()
    {
        // Replacing the style also destroys the one given to the constructor, so pointers to it
        // are dead from here on. The font goes back after the switch, which may itself set a font,
        // and the cache is emptied last so that no arrow of this style reaches the next test.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setFont(font_);
        QPixmapCache::clear();
    }
    // A copy would run the restoring destructor a second time, over whatever style had been put
    // into force since.
    AppStyle(const AppStyle&) = delete;
    AppStyle& operator=(const AppStyle&) = delete;

private:
    QFont font_;
};

QString arrowKey(const char* styleName, const char* state)
{
    // The resource path doubles as the pixmap cache key, so one string serves to open the file and
    // to look up the cached arrow. "ModernGray" with "checked" gives
    // ":/Styles/ModernGray/components/arrow_down-checked.svg".
    return QStringLiteral(":/Styles/") + QLatin1String(styleName) + QStringLiteral("/components/arrow_down-")
        + QLatin1String(state) + QStringLiteral(".svg");
}

} // namespace

TEST(ModernPolish, HoverAndBoldLabelsAndWhatUnpolishKeeps)
{
    struct Case {
        const char* name;
        // The parent owns the result, directly or, for the splitter handle, through a splitter in
        // between, so the widget goes with the parent at the end of the loop pass.
        std::function<QWidget*(QWidget* parent)> make;
        bool hover;       // after polish
        bool bold;        // after polish
        // Unpolish is no plain reversal: the two item views keep both hover and bold, and the tool
        // button keeps hover, while the other rows lose what polish gave them.
        bool hoverKept;   // after unpolish
        bool boldKept;    // after unpolish
    };
    const Case cases[] = {
        {"push button", [](QWidget* p) { return new QPushButton(p); }, true, true, false, false},
        {"combo box", [](QWidget* p) { return new QComboBox(p); }, true, true, false, false},
        {"spin box", [](QWidget* p) { return new QSpinBox(p); }, true, true, false, false},
        {"tab bar", [](QWidget* p) { return new QTabBar(p); }, true, true, false, false},
        {"tree view", [](QWidget* p) { return new QTreeView(p); }, true, true, true, true},
        {"list view", [](QWidget* p) { return new QListView(p); }, true, true, true, true},
        {"tool button", [](QWidget* p) { return new QToolButton(p); }, true, false, true, false},
        {"group box", [](QWidget* p) { return new QGroupBox(p); }, true, false, false, false},
        {"splitter handle",
         [](QWidget* p) { return new QSplitterHandle(Qt::Horizontal, new QSplitter(p)); }, true, false, false,
         false},
        {"scroll bar", [](QWidget* p) { return new QScrollBar(p); }, true, false, false, false},
        {"slider", [](QWidget* p) { return new QSlider(p); }, true, false, false, false},
        {"size grip", [](QWidget* p) { return new QSizeGrip(p); }, true, false, false, false},
        {"check box", [](QWidget* p) { return new QCheckBox(p); }, true, false, false, false},
        {"radio button", [](QWidget* p) { return new QRadioButton(p); }, true, false, false, false},
        {"label", [](QWidget* p) { return new QLabel(p); }, false, false, false, false},
    };
    Style::ModernStyle style;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        QWidget* widget = c.make(&parent);
        // Hover off and an explicit normal weight give a known start, so a later change comes from
        // polish and not from the widget's constructor or the application font.
        widget->setAttribute(Qt::WA_Hover, false);
        QFont font = widget->font();
        font.setWeight(QFont::Normal);
        widget->setFont(font);

        style.polish(widget);
        EXPECT_EQ(widget->testAttribute(Qt::WA_Hover), c.hover);
        // On the Qt 5 weight scale 75 is QFont::Bold and 50 is QFont::Normal.
        EXPECT_EQ(widget->font().weight(), c.bold ? 75 : 50);
        style.unpolish(widget);
        EXPECT_EQ(widget->testAttribute(Qt::WA_Hover), c.hoverKept);
        EXPECT_EQ(widget->font().weight(), c.boldKept ? 75 : 50);
    }

    // "unBoldFont" wins over the bold label.
    QPushButton plain;
    plain.setProperty("unBoldFont", true);
    style.polish(&plain);
    EXPECT_EQ(plain.font().weight(), 50);
    EXPECT_TRUE(plain.testAttribute(Qt::WA_Hover));
}

TEST(ModernPolish, AlignmentsAndBackgroundRoles)
{
    Style::ModernStyle style;

    QSpinBox spin;
    style.polish(&spin);
    EXPECT_EQ(spin.alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    style.unpolish(&spin);
    EXPECT_EQ(spin.alignment(), Qt::AlignLeft | Qt::AlignVCenter);

    QGroupBox group;
    // Right alignment is set here and again before unpolish, so both checks see a value that the
    // call itself wrote. Without the second setting, the check after unpolish would pass on what
    // polish had left behind.
    group.setAlignment(Qt::AlignRight);
    style.polish(&group);
    EXPECT_TRUE(group.isFlat());
    EXPECT_EQ(group.alignment(), static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter));
    group.setAlignment(Qt::AlignRight);
    style.unpolish(&group);
    EXPECT_FALSE(group.isFlat());
    EXPECT_EQ(group.alignment(), static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter));

    // Bars and what sits in a tool bar take the window background; unpolish
    // gives them, and tool boxes, the button background.
    QMenuBar menuBar;
    QToolBar toolBar;
    auto* inToolBar = new QLabel(&toolBar);
    QToolBox toolBox;
    QLabel elsewhere;
    // Base is a role that neither polish nor unpolish hands out here, so finding it afterwards
    // means the widget was passed over: the tool box by polish, the label outside the bar by both.
    for (QWidget* w : std::initializer_list<QWidget*>{&menuBar, &toolBar, inToolBar, &toolBox, &elsewhere})
        w->setBackgroundRole(QPalette::Base);
    for (QWidget* w : std::initializer_list<QWidget*>{&menuBar, &toolBar, inToolBar, &toolBox, &elsewhere})
        style.polish(w);
    EXPECT_EQ(menuBar.backgroundRole(), QPalette::Window);
    EXPECT_EQ(toolBar.backgroundRole(), QPalette::Window);
    EXPECT_EQ(inToolBar->backgroundRole(), QPalette::Window);
    EXPECT_EQ(toolBox.backgroundRole(), QPalette::Base);
    EXPECT_EQ(elsewhere.backgroundRole(), QPalette::Base);
    for (QWidget* w : std::initializer_list<QWidget*>{&menuBar, &toolBar, inToolBar, &toolBox, &elsewhere})
        style.unpolish(w);
    EXPECT_EQ(menuBar.backgroundRole(), QPalette::Button);
    EXPECT_EQ(toolBar.backgroundRole(), QPalette::Button);
    EXPECT_EQ(inToolBar->backgroundRole(), QPalette::Button);
    EXPECT_EQ(toolBox.backgroundRole(), QPalette::Button);
    EXPECT_EQ(elsewhere.backgroundRole(), QPalette::Base);
}

TEST(ModernPolish, TopBarTakesItsBackgroundOnly)
{
    const QColor window(30, 60, 90);
    const QColor text(1, 2, 3);
    struct Case {
        const char* name;
        bool withRole;
        QColor expected;
    } cases[] = {
        {"role in the extended palette", true, QColor(0x12, 0x34, 0x56)},
        {"fallback: the current window colour", false, window},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeModern style;
        // Both branches install a palette, so the second row tests a palette that lacks the role,
        // not the lack of a palette.
        if (c.withRole)
            style.setExtended({{Style::TopBarBackground, 0xff123456u}});
        else
            style.setExtended({{Style::TabBorder, 0xff000000u}});
        QFrame frame;
        // A box frame and four different non-zero margins make the reset visible; with a default
        // frame some of the checks below would hold without any polish.
        frame.setFrameStyle(static_cast<int>(QFrame::Box) | static_cast<int>(QFrame::Raised));
        frame.setContentsMargins(4, 5, 6, 7);
        QPalette palette = frame.palette();
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::WindowText, text);
        frame.setPalette(palette);
        frame.setProperty("ilvexShape", QStringLiteral("TopBar"));
        style.polish(&frame);

        EXPECT_EQ(frame.contentsMargins(), QMargins(0, 0, 0, 0));
        EXPECT_EQ(frame.frameStyle(), static_cast<int>(QFrame::NoFrame) | static_cast<int>(QFrame::Plain));
        EXPECT_TRUE(frame.autoFillBackground());
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            EXPECT_EQ(frame.palette().brush(group, QPalette::Window).style(), Qt::SolidPattern) << group;
            EXPECT_EQ(frame.palette().color(group, QPalette::Window), c.expected) << group;
            // Unlike the base style, the text colour stays.
            EXPECT_EQ(frame.palette().color(group, QPalette::WindowText), text) << group;
        }
    }
}

TEST(ModernPolish, NamedIconsGetTheirSizeWithoutAShape)
{
    const QString name = QStringLiteral("std/MessageBoxCritical");
    const QSize natural = Style::iconByName(name).actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off);
    ASSERT_TRUE(natural.isValid());
    QPixmap ownPixmap(5, 5);
    ownPixmap.fill(Qt::red);
    const QIcon own(ownPixmap);
    struct Case {
        const char* name;
        QString icon;
        // A default QSize is (-1, -1), which is invalid, so the property is not set at all. {0,
        // 20} counts as valid in Qt and is stored, so it is polish that has to turn it down and
        // use the natural size.
        QSize size; // stored as "ilvexIconSize" when valid
        bool hasOwnIcon;
        bool expectIcon;
        QSize expectedIconSize;
    } cases[] = {
        {"named, natural size", name, {}, false, true, natural},
        {"named, stored size", name, {20, 20}, false, true, {20, 20}},
        {"named, stored size with a zero side", name, {0, 20}, false, true, natural},
        {"own icon kept, stored size", name, {12, 12}, true, true, {12, 12}},
        {"own icon kept, its own size", name, {}, true, true, {5, 5}},
        {"unknown name", QStringLiteral("std/NoSuchIcon"), {20, 20}, false, false, {7, 7}},
        {"no name", QString(), {20, 20}, false, false, {7, 7}},
    };
    Style::ModernStyle style;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPushButton button;
        // No other size in the table is 7 by 7, so finding it after polish shows that the icon
        // size was left alone.
        button.setIconSize(QSize(7, 7));
        if (c.hasOwnIcon)
            button.setIcon(own);
        if (!c.icon.isEmpty())
            button.setProperty("ilvexIcon", c.icon);
        if (c.size.isValid())
            button.setProperty("ilvexIconSize", c.size);
        style.polish(&button);
        EXPECT_EQ(!button.icon().isNull(), c.expectIcon);
        if (c.hasOwnIcon) {
            // Copies of a QIcon share its cache key, so equal keys prove that the very same icon
            // is still set, not a lookalike.
            EXPECT_EQ(button.icon().cacheKey(), own.cacheKey());
        }
        EXPECT_EQ(button.iconSize(), c.expectedIconSize);
    }
}

TEST(ModernPolish, WidgetsScaleByTheApplicationStyle)
{
    Style::ModernStyle detached;
    {
        // Under a toolkit style nothing is scaled.
        QWidget widget;
        widget.setMinimumSize(30, 20);
        detached.polish(&widget);
        EXPECT_EQ(widget.minimumSize(), QSize(30, 20));
    }
    for (const double scale : {1.5, 2.0}) {
        SCOPED_TRACE(scale);
        auto* style = new Style::ModernStyle;
        const AppStyle scope(style, scale);
        QWidget widget;
        widget.setMinimumSize(30, 20);
        widget.setMaximumSize(300, 200);
        // Any modern style instance scales by the application style's factor.
        detached.polish(&widget);
        // The widget is not shown, so Qt does not polish it by itself and the factor comes in
        // through the one explicit call. At 1.5 the minimum 30 x 20 becomes 45 x 30 and the
        // maximum 300 x 200 becomes 450 x 300.
        EXPECT_EQ(widget.minimumSize(), QSize(static_cast<int>(30 * scale), static_cast<int>(20 * scale)));
        EXPECT_EQ(widget.maximumSize(), QSize(static_cast<int>(300 * scale), static_cast<int>(200 * scale)));
    }
}

TEST(ModernPolish, ProgressBarsAnimateThroughTheFilter)
{
    ProbeModern style;
    QWidget window;
    auto* bar = new QProgressBar(&window);
    // A range of 0 to 0 puts the bar into its busy state, which has no end value. The count is
    // read after the window is shown and its events are handled.
    bar->setRange(0, 0);
    style.polish(bar);
    window.show();
    settle();
    EXPECT_EQ(style.registered(), 1);

    style.unpolish(bar);
    EXPECT_EQ(style.registered(), 0);
    // A second show after unpolish must not register the bar again. This tells a style that has
    // let go of the bar from one that merely emptied its list.
    bar->hide();
    bar->show();
    settle();
    EXPECT_EQ(style.registered(), 0);
}

TEST(ModernPolish, DropDownArrowsCachedUnderTheApplicationStyle)
{
    for (const double scale : {1.0, 1.5, 2.0}) {
        for (const bool gray : {false, true}) {
            const char* name = gray ? "ModernGray" : "ModernStyle";
            SCOPED_TRACE(std::string(name) + " " + std::to_string(scale));
            Style::ModernStyle* style = gray ? new Style::ModernGray : new Style::ModernStyle;
            // Putting the style into force polishes the application.
            const AppStyle scope(style, scale);
            for (const char* state : {"checked", "normal", "disabled"}) {
                SCOPED_TRACE(state);
                const QString key = arrowKey(name, state);
                QSvgRenderer renderer(key);
                ASSERT_TRUE(renderer.isValid());
                const QSize natural = renderer.defaultSize();
                QPixmap pixmap;
                ASSERT_TRUE(QPixmapCache::find(key, &pixmap));
                // Sides are cut to whole pixels, not rounded: a natural side of 7 at scale 1.5
                // would give 10.5 and so 10.
                EXPECT_EQ(pixmap.size(), QSize(static_cast<int>(natural.width() * scale),
                                               static_cast<int>(natural.height() * scale)));
                // The other style's arrows are not loaded.
                EXPECT_FALSE(QPixmapCache::find(arrowKey(gray ? "ModernStyle" : "ModernGray", state), &pixmap));
            }
        }
    }

    // The keys follow the application's style, not the polishing one; a
    // cached arrow is kept.
    auto* style = new Style::ModernStyle;
    const AppStyle scope(style, 1.0);
    // Putting the style into force has already filled the cache, so it is emptied before the
    // marker goes in. The 3 x 3 marker then stands for an arrow cached earlier, while "checked"
    // and "disabled" are absent and have to be loaded by the next polish.
    QPixmapCache::clear();
    QPixmap marker(3, 3);
    marker.fill(Qt::green);
    QPixmapCache::insert(arrowKey("ModernStyle", "normal"), marker);
    Style::ModernGray gray;
    // The gray style is polished by hand and is not in force, so the keys found below tell which
    // of the two styles named them.
    gray.polish(qApp);
    QPixmap found;
    ASSERT_TRUE(QPixmapCache::find(arrowKey("ModernStyle", "normal"), &found));
    EXPECT_EQ(found.size(), QSize(3, 3));
    EXPECT_TRUE(QPixmapCache::find(arrowKey("ModernStyle", "checked"), &found));
    EXPECT_TRUE(QPixmapCache::find(arrowKey("ModernStyle", "disabled"), &found));
    EXPECT_FALSE(QPixmapCache::find(arrowKey("ModernGray", "checked"), &found));
}
