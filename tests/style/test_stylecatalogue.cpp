// The style catalogue: creating styles by name, the style combo box of the
// preferences, and putting a style and an interface scale into force for the
// whole application (fake palettes dropped, pixmap cache emptied, windows
// rescaled, the application told), or a new scale alone.

#include "style/StyleCatalogue.h"
#include "style/StyleSwitches.h"
#include "style/base/IlvexStyle.h"
#include "style/base/StyleUtils.h"
#include "style/icons/StyleIcons.h"
#include "style/legacy/IlvexOldStyle.h"
#include "style/modern/ModernStyle.h"
#include "style/scale/Scaling.h"
#include "style/shadow/ShadowStyle.h"
#include "style/widgets/FakeDisabled.h"

#include "StyleTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPixmapCache>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads stand in the global
// namespace beside the Qt types. Inside the unnamed namespace below they would not be found, and a
// failed comparison would print raw bytes.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
// The alpha part is printed as well, so two colours that differ in opacity alone do not look equal
// in a failure message.
inline void PrintTo(const QColor& c, std::ostream* os)
{
    *os << c.name(QColor::HexArgb).toStdString();
}
inline void PrintTo(const QSize& s, std::ostream* os)
{
    *os << s.width() << 'x' << s.height();
}

using namespace Ilvex::Style;

namespace {

// Objects at namespace scope in one source file are built in order of definition, so the sandbox
// exists before the application environment is created below it.
TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-stylecatalogue-test",
    .logRules = "qt*=warning",
    .untranslated = true,
});

// The initializer does the work: it registers the environment before main runs the tests.
// GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_stylecatalogue_test"));

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// 3840 x 2160 allows every scale up to 3.0; 144 dots per inch make the
// automatic scale 2.0, a value no explicit scale of these tests uses.
constexpr double kAuto = 2.0;
// Tests that need a lower limit replace the size and mostly keep these 144 dots per inch, so a
// smaller result then comes from the size of the screen and not from a changed automatic scale.
const ScreenMetrics kLargeScreen{QSize(3840, 2160), 144.0};

Ilvex::SettingsGroupRW rootSettings()
{
    return StyleTest::application().settingsGroup(QString());
}

// value x scale truncated, as the scaled sizes are computed.
int scaled(int value, double scale)
{
    // Truncation matters for the products that are not whole: 16 x 1.3 = 20.8 gives 20, and 12 x
    // 0.3 = 3.6 gives 3, where rounding would give 4.
    return int(std::trunc(value * scale));
}

class CatalogueTest : public ::testing::Test {
protected:
    // Gives each test the same start: the large screen, nothing stored, a toolkit style, the
    // default palette and an application scale of 1.0. Tests that count scale signals depend on
    // that last value, since a scale equal to the current one is not announced.
    void SetUp() override
    {
        // The override comes first, so that whatever follows is measured against the large screen
        // and not against the display of the machine running the tests.
        setScreenMetricsOverride(kLargeScreen);
        forgetSettings();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(QPalette());
        StyleTest::application().setStyleScale(1.0);
    }
    // Setting Fusion again makes the application delete the style a test left in force, so no test
    // style lives on into the next test. The screen override is lifted last, after the styles have
    // been exchanged.
    void TearDown() override
    {
        forgetSettings();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(QPalette());
        QPixmapCache::clear();
        setScreenMetricsOverride(std::nullopt);
    }
    // Static and separate from SetUp because the table tests also call it between rows. Without
    // that, a row meaning "nothing stored" would see the value written by the row before it.
    static void forgetSettings()
    {
        Ilvex::SettingsGroupRW root = rootSettings();
        for (const char* key : {"Style", "UIScale", "Preferences/ShowOldStyle"})
            root.remove(QLatin1String(key));
    }
    // A top-level window with a minimum size and a child with one.
    struct Window
    {
        // Members are initialized in order of declaration, so top has to stay above child, which
        // takes it as its parent. The parent deletes the child, hence the plain pointer.
        std::unique_ptr<QWidget> top = std::make_unique<QWidget>();
        QWidget* child = new QWidget(top.get());
        // The sizes set here count as unscaled, even when the window is built while another factor
        // is in force. In the tables a window made after a row with scale 2.0 is still expected at
        // 100 times its own row's factor.
        Window()
        {
            top->setMinimumSize(100, 20);
            child->setMinimumSize(40, 16);
        }
    };
};

// ---- Creation by name ----

struct Created
{
    const char* name;
    const QMetaObject* meta; // the exact class
    const char* objectName;
    const char* resourcePath;
};

// Covers the exact names first and then near misses: a trailing blank, other letter case, a
// toolkit style's name and an empty name. These must fall back to the base style and not to a null
// pointer.
TEST_F(CatalogueTest, CreatesTheClassOfEachName)
{
    const Created table[] = {
        {"IlvexStyle", &IlvexStyle::staticMetaObject, "IlvexStyle", ":/Styles/IlvexStyle/"},
        {"MidStyle", &MidStyle::staticMetaObject, "MidStyle", ":/Styles/MidStyle/"},
        {"DarkStyle", &DarkStyle::staticMetaObject, "DarkStyle", ":/Styles/DarkStyle/"},
        {"IlvexOldStyle", &IlvexOldStyle::staticMetaObject, "IlvexOldStyle", ":/OldStyle/"},
        {"ModernStyle", &ModernStyle::staticMetaObject, "ModernStyle", ":/Styles/ModernStyle/"},
        {"ModernGray", &ModernGray::staticMetaObject, "ModernGray", ":/Styles/ModernGray/"},
        {"ModernDarkShadow", &ModernDarkShadow::staticMetaObject, "ModernDarkShadow",
         ":/Styles/ModernDarkShadow/"},
        {"ModernLightShadow", &ModernLightShadow::staticMetaObject, "ModernLightShadow",
         ":/Styles/ModernLightShadow/"},
        {"ModernMidShadow", &ModernMidShadow::staticMetaObject, "ModernMidShadow", ":/Styles/ModernMidShadow/"},
        // Any other name, in whatever letter case, gives the base style.
        {"ModernGray ", &IlvexStyle::staticMetaObject, "IlvexStyle", ":/Styles/IlvexStyle/"},
        {"moderngray", &IlvexStyle::staticMetaObject, "IlvexStyle", ":/Styles/IlvexStyle/"},
        {"MODERNDARKSHADOW", &IlvexStyle::staticMetaObject, "IlvexStyle", ":/Styles/IlvexStyle/"},
        {"ilvexoldstyle", &IlvexStyle::staticMetaObject, "IlvexStyle", ":/Styles/IlvexStyle/"},
        {"Fusion", &IlvexStyle::staticMetaObject, "IlvexStyle", ":/Styles/IlvexStyle/"},
        {"", &IlvexStyle::staticMetaObject, "IlvexStyle", ":/Styles/IlvexStyle/"},
    };
    for (const Created& row : table) {
        SCOPED_TRACE(row.name);
        // The style comes back without a parent, which is checked below, so the caller owns it
        // until it is handed to the application.
        const std::unique_ptr<QStyle> style(createStyle(QString::fromUtf8(row.name)));
        ASSERT_NE(style, nullptr);
        // The class names are compared because a cast would also accept a derived class, and a row
        // that got a more special style than it asked for would pass.
        EXPECT_STREQ(style->metaObject()->className(), row.meta->className());
        EXPECT_EQ(style->objectName(), QLatin1String(row.objectName));
        EXPECT_EQ(style->property("ResourcePath").toString(), QLatin1String(row.resourcePath));
        EXPECT_EQ(style->parent(), nullptr);
        // Every one but the proxy is a program style by meta-object cast.
        const bool proxy = row.meta == &IlvexOldStyle::staticMetaObject;
        // One comparison checks both directions: the proxy must fail the cast, and each other row
        // must pass it. Code that casts the style in force to reach its scale factor relies on
        // this difference.
        EXPECT_EQ(qobject_cast<IlvexStyle*>(style.get()) == nullptr, proxy);
    }
}

TEST_F(CatalogueTest, CatalogueListsTheProgramStylesButNotTheProxy)
{
    // The list is compared with its order, so moving a name in the catalogue fails here too.
    const QStringList names = styleNames();
    EXPECT_EQ(names, (QStringList{"IlvexStyle", "MidStyle", "DarkStyle", "ModernStyle", "ModernGray",
                                  "ModernDarkShadow", "ModernLightShadow", "ModernMidShadow"}));
    // Each name round-trips through creation.
    for (const QString& name : names) {
        const std::unique_ptr<QStyle> style(createStyle(name));
        // Creation falls back to the base style for an unknown name, so a non-null result would
        // prove nothing. The object name shows that the listed name was really recognized.
        EXPECT_EQ(style->objectName(), name);
    }
    EXPECT_EQ(defaultStyleName(), "ModernDarkShadow");
    EXPECT_TRUE(useShadowStyles());
    EXPECT_TRUE(names.contains(defaultStyleName()));
}

// The setting is changed twice while the program runs, so this also fails if the first answer is
// remembered. With nothing stored the answer is false.
TEST_F(CatalogueTest, ShowOldStylesFollowsTheSetting)
{
    EXPECT_FALSE(showOldStyles());
    rootSettings().setValue("Preferences/ShowOldStyle", true);
    EXPECT_TRUE(showOldStyles());
    rootSettings().setValue("Preferences/ShowOldStyle", false);
    EXPECT_FALSE(showOldStyles());
}

// ---- The style combo box ----

struct ComboCase
{
    const char* label;
    // An unset preference is a case of its own, apart from a stored false.
    std::optional<bool> showOld;
    std::optional<QString> stored; // "Style"; nullopt: nothing stored
    // Picked so that the fallbacks can be told apart: when a stored name is not found, the first
    // entry must be selected and not the style in force.
    const char* inForce;           // the application's style
    const char* selected;
};

// A stored name is looked up with its exact letter case. If it is not found, the first entry is
// selected. The style in force counts only when nothing is stored: with ModernLightShadow in
// force, no stored value selects ModernLightShadow, but a stored empty string selects
// ModernDarkShadow.
TEST_F(CatalogueTest, StyleComboOffersTheShadowStylesAndSelectsTheStoredOne)
{
    const ComboCase table[] = {
        // The "show old styles" preference changes nothing while the shadow
        // styles are offered: the old name is not found and the first is taken.
        {"old style shown and stored", true, QStringLiteral("DarkStyle"), "ModernMidShadow", "ModernDarkShadow"},
        {"old style stored", false, QStringLiteral("DarkStyle"), "ModernMidShadow", "ModernDarkShadow"},
        {"nothing stored", std::nullopt, std::nullopt, "ModernLightShadow", "ModernLightShadow"},
        {"nothing stored, old style in force", std::nullopt, std::nullopt, "DarkStyle", "ModernDarkShadow"},
        {"empty stored", std::nullopt, QString(""), "ModernLightShadow", "ModernDarkShadow"},
        {"stored wins", std::nullopt, QStringLiteral("ModernMidShadow"), "ModernLightShadow", "ModernMidShadow"},
        {"stored with old styles shown", true, QStringLiteral("ModernLightShadow"), "ModernMidShadow",
         "ModernLightShadow"},
        {"other case", std::nullopt, QStringLiteral("ModernMIDShadow"), "ModernLightShadow", "ModernDarkShadow"},
        {"modern but not offered", std::nullopt, QStringLiteral("ModernGray"), "ModernLightShadow",
         "ModernDarkShadow"},
    };
    for (const ComboCase& row : table) {
        SCOPED_TRACE(row.label);
        forgetSettings();
        if (row.showOld)
            rootSettings().setValue("Preferences/ShowOldStyle", *row.showOld);
        if (row.stored)
            rootSettings().setValue("Style", *row.stored);
        // The application takes ownership of the new style and deletes the one from the previous
        // row, so no pointer to it is kept.
        QApplication::setStyle(createStyle(QLatin1String(row.inForce)));
        ASSERT_EQ(QApplication::style()->objectName(), QLatin1String(row.inForce));

        QComboBox box;
        box.addItem("left over"); // cleared first
        // A size other than the expected one, so the check for 0 x 0 below proves that filling the
        // box sets it.
        box.setIconSize(QSize(32, 32));
        fillStyleCombo(&box);
        // Fatal on purpose, because the loop below reads three fixed positions.
        ASSERT_EQ(box.count(), 3);
        const char* const names[] = {"ModernDarkShadow", "ModernLightShadow", "ModernMidShadow"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(box.itemText(i), QLatin1String(names[i]));
            // The name is stored as user data besides the text, and currentData() reads this same
            // role by default, as the check of the selection does.
            EXPECT_EQ(box.itemData(i, Qt::UserRole).toString(), QLatin1String(names[i]));
            EXPECT_TRUE(box.itemIcon(i).isNull());
        }
        EXPECT_EQ(box.iconSize(), QSize(0, 0));
        EXPECT_EQ(box.currentData().toString(), QLatin1String(row.selected));
    }
    fillStyleCombo(nullptr); // ignored
}

// ---- Putting a style into force ----

struct ScaleCase
{
    const char* label;
    // May be a value that is no scale at all, such as NaN or a negative number. Sizes are
    // therefore computed from the expected field and never from this one.
    double requested;
    QSize screen;
    double expected;
};

// A request that is not a positive finite number becomes the automatic scale, and the result is
// then limited by the screen. On 1280 x 720 the request 0.0 first gives 2.0 from 144 dots per inch
// and ends as 1.5. Values between steps, such as 1.3, are not rounded.
TEST_F(CatalogueTest, StyleAndScaleGoIntoForceAutomaticAndCapped)
{
    const QSize large = kLargeScreen.virtualSize;
    const ScaleCase table[] = {
        {"zero is automatic", 0.0, large, kAuto},
        {"not a number", kNaN, large, kAuto},
        {"negative", -1.0, large, kAuto},
        {"infinite", kInf, large, kAuto},
        {"minus infinite", -kInf, large, kAuto},
        {"small stays", 0.3, large, 0.3},
        {"between steps stays", 1.3, large, 1.3},
        {"below the limit", 2.75, large, 2.75},
        {"capped by the screen", 3.0, QSize(1920, 1080), 2.0},
        {"automatic capped too", 0.0, QSize(1280, 720), 1.5},
    };
    for (const ScaleCase& row : table) {
        SCOPED_TRACE(row.label);
        // Has to precede the call that applies the scale, since the limit comes from these
        // metrics. The density stays the same for all rows.
        setScreenMetricsOverride(ScreenMetrics{row.screen, kLargeScreen.logicalDpi});
        Window window;
        // A plain pointer, because applying the style hands it to the application, which deletes
        // it when the next row replaces it.
        QStyle* style = createStyle(QStringLiteral("ModernDarkShadow"));
        applyStyleAndScale(style, row.requested);
        ASSERT_EQ(QApplication::style(), style);
        // The factor has to agree in three places: in the style object, in the free function that
        // asks for the factor in force, and in the application's own record.
        EXPECT_DOUBLE_EQ(qobject_cast<IlvexStyle*>(style)->scaleFactor(), row.expected);
        EXPECT_DOUBLE_EQ(scaleFactor(), row.expected);
        EXPECT_DOUBLE_EQ(StyleTest::application().styleScale(), row.expected);
        // For the factor 0.3 the window becomes 30 x 6 and its child 12 x 4, the last from 16 x
        // 0.3 = 4.8.
        EXPECT_EQ(window.top->minimumSize(), QSize(scaled(100, row.expected), scaled(20, row.expected)));
        EXPECT_EQ(window.child->minimumSize(), QSize(scaled(40, row.expected), scaled(16, row.expected)));
        // The style had its factor before it polished the application: the
        // font is scaled from its 12 unscaled pixels.
        EXPECT_EQ(QApplication::font().pixelSize(), scaled(12, row.expected));
    }
}

TEST_F(CatalogueTest, ApplyingDropsFakePalettesButKeepsOwnOnes)
{
    const QColor own(12, 34, 56);
    auto panel = std::make_unique<QWidget>();
    auto* button = new QPushButton("inside", panel.get());
    auto* off = new QPushButton("off", panel.get());
    // A widget that is really disabled and also lies in the marked panel. It gets a fake palette
    // too, and must lose it like the others.
    off->setEnabled(false);
    auto* label = new QLabel("own", panel.get());
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, own);
    // An explicit palette sets WA_SetPalette on the label. This is the one palette that must
    // outlive the change of style, although the label lies inside the marked panel.
    label->setPalette(p);
    // Has no parent, so it is not reached by walking down from the panel.
    auto lone = std::make_unique<QLabel>("lone");
    setFakeDisabled(panel.get(), 1, true);
    setFakeDisabled(lone.get(), 1, false);
    // The marks are there before.
    ASSERT_TRUE(panel->property("FakeDisabled").isValid());
    // Fatal checks: if the marks had never been set, finding none after the style is applied would
    // prove nothing.
    ASSERT_TRUE(panel->property("FakePalette").isValid());
    ASSERT_TRUE(off->property("FakePalette").isValid());
    ASSERT_TRUE(isFakeDisabled(button));
    ASSERT_TRUE(lone->property("FakePalette").isValid());

    applyStyleAndScale(createStyle(QStringLiteral("ModernDarkShadow")), 1.0);
    // Goes over the widgets of the whole application and not just those made here, as the marks
    // have to be gone everywhere.
    for (QWidget* w : QApplication::allWidgets()) {
        SCOPED_TRACE(w->metaObject()->className());
        EXPECT_FALSE(w->property("FakeDisabled").isValid());
        EXPECT_FALSE(w->property("FakePalette").isValid());
    }
    // Qt sets this attribute on a widget with a palette of its own. If it stayed behind after the
    // fake palette was dropped, the widget would keep old colours instead of following the new
    // application palette.
    for (QWidget* w : {panel.get(), static_cast<QWidget*>(button), static_cast<QWidget*>(off),
                       static_cast<QWidget*>(lone.get())})
        EXPECT_FALSE(w->testAttribute(Qt::WA_SetPalette)) << w->metaObject()->className();
    EXPECT_TRUE(label->testAttribute(Qt::WA_SetPalette));
    EXPECT_EQ(label->palette().color(QPalette::Active, QPalette::WindowText), own);
    // Not a palette change alone: the widgets really are fake-disabled no more.
    EXPECT_FALSE(isFakeDisabled(button));
}

TEST_F(CatalogueTest, ApplyingEmptiesThePixmapCacheAndSetsTheStandardPalette)
{
    for (const char* name : {"IlvexStyle", "DarkStyle", "ModernGray", "ModernDarkShadow", "ModernLightShadow",
                             "ModernMidShadow"}) {
        SCOPED_TRACE(name);
        // A palette unlike the usual one, so a colour that was not replaced shows up in the
        // comparison below.
        QApplication::setPalette(StyleTest::distinctPalette());
        QPixmap probe(4, 4);
        probe.fill(Qt::red);
        // The insertion is checked because a probe that never entered the cache would also be
        // missing afterwards.
        ASSERT_TRUE(QPixmapCache::insert(QStringLiteral("catalogue-probe"), probe));

        // QPointer becomes null when its object is destroyed, which makes the deletion of the old
        // style visible without touching freed memory.
        QPointer<QStyle> previous = QApplication::style();
        QStyle* style = createStyle(QLatin1String(name));
        applyStyleAndScale(style, 1.0);
        QPixmap found;
        EXPECT_FALSE(QPixmapCache::find(QStringLiteral("catalogue-probe"), &found));
        EXPECT_TRUE(previous.isNull()); // the application deleted it
        const QPalette standard = style->standardPalette();
        const QPalette app = QApplication::palette();
        // Each role is compared in each colour group, because the disabled and inactive colours
        // can be wrong while the active ones are right.
        for (int g = 0; g < QPalette::NColorGroups; ++g)
            for (int r = 0; r < QPalette::NColorRoles; ++r) {
                const auto group = QPalette::ColorGroup(g);
                const auto role = QPalette::ColorRole(r);
                EXPECT_EQ(app.color(group, role), standard.color(group, role)) << "group " << g << " role " << r;
            }
    }
}

// Scaling must not accumulate. Going from 1.5 to 2.0 takes the width 100 to 200; multiplying the
// scaled 150 again would give 300. Returning to 1.0 must restore the original sizes exactly.
TEST_F(CatalogueTest, ApplyingRescalesEveryWindowFromItsUnscaledSizes)
{
    Window first;
    Window second;
    second.top->setMaximumSize(400, 300);
    applyStyleAndScale(createStyle(QStringLiteral("ModernStyle")), 1.5);
    EXPECT_EQ(first.top->minimumSize(), QSize(150, 30));
    EXPECT_EQ(second.top->maximumSize(), QSize(600, 450));
    EXPECT_EQ(second.child->minimumSize(), QSize(60, 24));
    // The next style starts again from the unscaled sizes.
    applyStyleAndScale(createStyle(QStringLiteral("ModernMidShadow")), 2.0);
    EXPECT_EQ(first.top->minimumSize(), QSize(200, 40));
    EXPECT_EQ(second.top->maximumSize(), QSize(800, 600));
    applyStyleAndScale(createStyle(QStringLiteral("ModernDarkShadow")), 1.0);
    EXPECT_EQ(first.child->minimumSize(), QSize(40, 16));
}

// The order matters to listeners: the scale signal comes first, and when the style signal arrives
// the new style and its factor can already be read from the application.
TEST_F(CatalogueTest, ApplyingTellsTheApplicationScaleFirstThenStyle)
{
    IlvexApplication& app = StyleTest::application();
    QSignalSpy scaleSpy(&app, &IlvexApplication::styleScaleChanged);
    QSignalSpy styleSpy(&app, &IlvexApplication::styleChanged);
    QStringList order;
    QStyle* style = createStyle(QStringLiteral("ModernLightShadow"));
    auto onScale = QObject::connect(&app, &IlvexApplication::styleScaleChanged, [&order](double s) {
        order << QStringLiteral("scale %1").arg(s);
    });
    // Listeners find the new style with its scale in force.
    auto onStyle = QObject::connect(&app, &IlvexApplication::styleChanged, [&order, style] {
        // The comparison is a bool and prints as 1, so "style 1 1.25" means that the new style was
        // in force with the factor 1.25.
        order << QStringLiteral("style %1 %2").arg(QApplication::style() == style).arg(scaleFactor());
    });
    applyStyleAndScale(style, 1.25);
    // The lambdas hold a reference to the local list, and the application outlives this test. A
    // connection left open would write to a dead list at the next signal. Cutting it here also
    // keeps the second change out of the recorded order.
    QObject::disconnect(onScale);
    QObject::disconnect(onStyle);
    ASSERT_EQ(scaleSpy.count(), 1);
    EXPECT_DOUBLE_EQ(scaleSpy.at(0).at(0).toDouble(), 1.25);
    EXPECT_EQ(styleSpy.count(), 1);
    EXPECT_EQ(order, (QStringList{"scale 1.25", "style 1 1.25"}));

    // The same scale again: only the style change is told.
    applyStyleAndScale(createStyle(QStringLiteral("ModernMidShadow")), 1.25);
    // Still 1, as the scale went from 1.25 to 1.25. The style signal is sent for each applied
    // style regardless.
    EXPECT_EQ(scaleSpy.count(), 1);
    EXPECT_EQ(styleSpy.count(), 2);
}

// Fusion has no place to keep a factor, so scaleFactor() answers 1.0 while the application records
// 1.5 and the windows are rescaled by it. Code that needs the scale under such a style cannot rely
// on scaleFactor().
TEST_F(CatalogueTest, ApplyingAToolkitStyleStoresNoFactorButStillRescales)
{
    Window window;
    QSignalSpy styleSpy(&StyleTest::application(), &IlvexApplication::styleChanged);
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    applyStyleAndScale(fusion, 1.5);
    EXPECT_EQ(QApplication::style(), fusion);
    EXPECT_DOUBLE_EQ(scaleFactor(), 1.0);
    EXPECT_DOUBLE_EQ(StyleTest::application().styleScale(), 1.5);
    EXPECT_EQ(window.top->minimumSize(), QSize(150, 30));
    EXPECT_EQ(styleSpy.count(), 1);

    // The proxy of the old look is no program style either.
    auto* old = createStyle(QStringLiteral("IlvexOldStyle"));
    applyStyleAndScale(old, 2.0);
    EXPECT_EQ(QApplication::style(), old);
    EXPECT_DOUBLE_EQ(scaleFactor(), 1.0);
    // The step from 1.5 to 2.0 starts from the unscaled 100 x 20 here as well, so the unscaled
    // sizes do not depend on a program style.
    EXPECT_EQ(window.top->minimumSize(), QSize(200, 40));
}

TEST_F(CatalogueTest, IconsShowTheNewStylesImage)
{
    // The fixture puts one image name into several style folders, each in
    // its own colour.
    const QIcon icon = iconByName(QStringLiteral("fixture/everywhere"), QSize(16, 16));
    // Neighbouring rows have different colours, so an image kept from the previous style is
    // noticed. The two shadow styles with the same colour are not next to each other.
    const std::pair<const char*, QColor> table[] = {
        {"ModernDarkShadow", QColor(0, 255, 255)}, {"DarkStyle", QColor(255, 0, 0)},
        {"ModernGray", QColor(0, 255, 0)},         {"ModernStyle", QColor(255, 0, 255)},
        {"ModernMidShadow", QColor(0, 255, 255)},  {"IlvexStyle", QColor(0, 0, 255)},
    };
    for (const auto& [name, colour] : table) {
        SCOPED_TRACE(name);
        applyStyleAndScale(createStyle(QLatin1String(name)), 1.0);
        const QImage image = icon.pixmap(QSize(16, 16)).toImage();
        ASSERT_FALSE(image.isNull());
        // The centre is computed from the image's real size, so it is also right when the pixmap
        // has more pixels than the 16 x 16 asked for.
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), colour);
    }
}

// ---- A new scale for the style in force ----

// A modern style that writes down its polish calls on the widgets named
// "probe..." and on the application, with the factor it has at the time.
class RecordingStyle : public ModernStyle {
public:
    QStringList log;

    // The note is written before the base class runs, so the log shows the order in which the
    // calls arrive. Overriding some overloads of polish and unpolish hides the remaining ones,
    // such as the palette form, hence the using declarations below.
    void polish(QWidget* widget) override
    {
        note(QStringLiteral("polish"), widget);
        ModernStyle::polish(widget);
    }
    void unpolish(QWidget* widget) override
    {
        note(QStringLiteral("unpolish"), widget);
        ModernStyle::unpolish(widget);
    }
    void polish(QApplication* application) override
    {
        // The factor is logged because it shows on which side of the scale change the call came.
        log << QStringLiteral("polish app %1").arg(scaleFactor());
        ModernStyle::polish(application);
    }
    void unpolish(QApplication* application) override
    {
        log << QStringLiteral("unpolish app %1").arg(scaleFactor());
        IlvexStyle::unpolish(application);
    }
    using ModernStyle::polish;
    using ModernStyle::unpolish;

private:
    void note(const QString& what, const QWidget* widget)
    {
        // Other widgets may be alive and get polished too. Without this filter the exact
        // comparison of the log would depend on them.
        if (widget->objectName().startsWith(QLatin1String("probe")))
            log << what + QLatin1Char(' ') + widget->objectName();
    }
};

// Counts the style-change events each watched widget receives.
class StyleChangeCounter : public QObject {
public:
    // Gives 0 for a widget that never received the event. The pointers serve as keys and are not
    // dereferenced.
    int count(const QObject* o) const { return counts_.value(o); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::StyleChange)
            ++counts_[watched];
        // False lets the event go on to the widget, so watching does not change how it reacts.
        return false;
    }

private:
    QHash<const QObject*, int> counts_;
};

// Three kinds of widget are followed: one polished by the style in force, one never polished, and
// one with a style of its own. The first is unpolished and polished again, the second just
// receives the style-change event, and the third is left alone.
TEST_F(CatalogueTest, NewScaleRepolishesTheStyleInForceWithoutReplacingIt)
{
    auto* style = new RecordingStyle;
    auto polishedWindow = std::make_unique<QWidget>();
    polishedWindow->setObjectName("probe-polished");
    polishedWindow->setMinimumSize(100, 20);
    auto fresh = std::make_unique<QWidget>(); // never polished
    fresh->setObjectName("probe-fresh");
    // A widget does not own the style set on it. Declared before the widget, this style is
    // destroyed after it.
    const std::unique_ptr<QStyle> ownStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    auto ownStyled = std::make_unique<QWidget>();
    ownStyled->setObjectName("probe-own");
    ownStyled->setStyle(ownStyle.get());
    ownStyled->ensurePolished();

    applyStyleAndScale(style, 1.0);
    // Polishing comes after the style is applied, so the recording style itself polishes this
    // window at the factor 1.0 and has something to undo later.
    polishedWindow->ensurePolished();
    ASSERT_FALSE(fresh->testAttribute(Qt::WA_WState_Polished));
    StyleChangeCounter counter;
    for (QWidget* w : {polishedWindow.get(), fresh.get(), ownStyled.get()})
        w->installEventFilter(&counter);
    QPixmap probe(4, 4);
    probe.fill(Qt::red);
    QPixmapCache::insert(QStringLiteral("catalogue-probe"), probe);
    QSignalSpy scaleSpy(&StyleTest::application(), &IlvexApplication::styleScaleChanged);
    QSignalSpy styleSpy(&StyleTest::application(), &IlvexApplication::styleChanged);
    // Cleared last, with the event filters and spies in place, so that just the effects of the new
    // scale are recorded.
    style->log.clear();

    applyScale(1.5);
    EXPECT_EQ(QApplication::style(), style);
    EXPECT_DOUBLE_EQ(style->scaleFactor(), 1.5);
    // Widgets are taken off the old factor, the application is polished with
    // the new one, then the widgets again.
    EXPECT_EQ(style->log, (QStringList{"unpolish probe-polished", "unpolish app 1", "polish app 1.5",
                                "polish probe-polished"}));
    QPixmap found;
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral("catalogue-probe"), &found));
    EXPECT_EQ(counter.count(polishedWindow.get()), 1);
    // Told of the change although it was never polished, but the log above shows no polish call
    // for it.
    EXPECT_EQ(counter.count(fresh.get()), 1);
    EXPECT_EQ(counter.count(ownStyled.get()), 0);
    EXPECT_EQ(polishedWindow->minimumSize(), QSize(150, 30));
    ASSERT_EQ(scaleSpy.count(), 1);
    EXPECT_DOUBLE_EQ(scaleSpy.at(0).at(0).toDouble(), 1.5);
    // The style object stays the same, so a new scale alone must not be announced as a new style.
    EXPECT_EQ(styleSpy.count(), 0);
    // The application font follows the factor (12 pixels unscaled).
    EXPECT_EQ(QApplication::font().pixelSize(), 18);
}

// Runs the main cases again through the second entry point, which must clean up and limit a
// request in the same way: 3.0 on 1920 x 1080 ends as 2.0.
TEST_F(CatalogueTest, NewScaleTakesTheSameSafeForm)
{
    const ScaleCase table[] = {
        {"zero", 0.0, kLargeScreen.virtualSize, kAuto},
        {"not a number", kNaN, kLargeScreen.virtualSize, kAuto},
        {"negative", -0.5, kLargeScreen.virtualSize, kAuto},
        {"infinite", kInf, kLargeScreen.virtualSize, kAuto},
        {"small stays", 0.5, kLargeScreen.virtualSize, 0.5},
        {"capped", 3.0, QSize(1920, 1080), 2.0},
    };
    for (const ScaleCase& row : table) {
        SCOPED_TRACE(row.label);
        setScreenMetricsOverride(ScreenMetrics{row.screen, kLargeScreen.logicalDpi});
        // Brings each row back to a program style at 1.0. Under the toolkit style from SetUp,
        // scaleFactor() would stay 1.0 and the checks below would fail.
        applyStyleAndScale(createStyle(QStringLiteral("ModernDarkShadow")), 1.0);
        Window window;
        applyScale(row.requested);
        EXPECT_DOUBLE_EQ(scaleFactor(), row.expected);
        EXPECT_DOUBLE_EQ(StyleTest::application().styleScale(), row.expected);
        EXPECT_EQ(window.top->minimumSize(), QSize(scaled(100, row.expected), scaled(20, row.expected)));
    }
}

TEST_F(CatalogueTest, NewScaleUnderAToolkitStyleStillRescalesTheWindows)
{
    Window window;
    QStyle* fusion = QApplication::style();
    QSignalSpy scaleSpy(&StyleTest::application(), &IlvexApplication::styleScaleChanged);
    // The application starts at 1.0 from SetUp, so this is a real change and gives exactly one
    // signal.
    applyScale(2.0);
    EXPECT_EQ(QApplication::style(), fusion);
    EXPECT_DOUBLE_EQ(scaleFactor(), 1.0);
    EXPECT_EQ(window.top->minimumSize(), QSize(200, 40));
    EXPECT_EQ(window.child->minimumSize(), QSize(80, 32));
    ASSERT_EQ(scaleSpy.count(), 1);
    EXPECT_DOUBLE_EQ(scaleSpy.at(0).at(0).toDouble(), 2.0);
}

// ---- The stored scale ----

TEST_F(CatalogueTest, StoredScaleThatIsNoScaleMeansAutomatic)
{
    // An empty optional means that the key is missing, apart from a stored zero or a text that is
    // no number. The automatic 2.0 is expected in each case.
    const std::pair<const char*, std::optional<QVariant>> table[] = {
        {"nothing stored", std::nullopt},
        {"zero", QVariant(0.0)},
        {"not a number", QVariant(kNaN)},
        {"negative", QVariant(-1.0)},
        {"infinite", QVariant(kInf)},
        {"text", QVariant(QStringLiteral("large"))},
    };
    for (const auto& [label, stored] : table) {
        SCOPED_TRACE(label);
        forgetSettings();
        if (stored)
            rootSettings().setValue("UIScale", *stored);
        QStyle* style = createStyle(QStringLiteral("ModernMidShadow"));
        // Takes the scale from the settings but also puts the style into force, so ownership
        // passes to the application here too.
        applyStoredScale(style);
        EXPECT_EQ(QApplication::style(), style);
        EXPECT_DOUBLE_EQ(scaleFactor(), kAuto);
        EXPECT_DOUBLE_EQ(StyleTest::application().styleScale(), kAuto);
    }
}

TEST_F(CatalogueTest, StoredScaleIsUsedAsItStands)
{
    // These include 1.1, which must come back from the settings unrounded; the window then
    // measures 110 x 22. Each pass overwrites the stored value, so nothing is cleared in between.
    for (const double stored : {1.25, 0.5, 2.5, 1.1}) {
        SCOPED_TRACE(stored);
        rootSettings().setValue("UIScale", stored);
        Window window;
        applyStoredScale(createStyle(QStringLiteral("ModernDarkShadow")));
        EXPECT_DOUBLE_EQ(scaleFactor(), stored);
        EXPECT_EQ(window.top->minimumSize(), QSize(scaled(100, stored), scaled(20, stored)));
    }
    // Capped by the screen like any other scale.
    setScreenMetricsOverride(ScreenMetrics{QSize(1366, 768), 72.0});
    rootSettings().setValue("UIScale", 2.5);
    applyStoredScale(createStyle(QStringLiteral("ModernDarkShadow")));
    // The stored 2.5 is lowered to the 1.5 that a screen of 1366 x 768 allows.
    EXPECT_DOUBLE_EQ(scaleFactor(), 1.5);
}

} // namespace
