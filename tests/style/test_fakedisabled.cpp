// The fake-disabled state (marking a panel, the palette walk over its
// sub-tree and its undoing) and the small widget set-ups the styles rely on.

#include "style/base/IlvexStyle.h"
#include "style/icons/StyleIcons.h"
#include "style/palette/ExtendedRole.h"
#include "style/widgets/FakeDisabled.h"
#include "style/widgets/WidgetUtils.h"

#include "StyleTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <memory>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QColor& c, std::ostream* os)
{
    *os << c.name(QColor::HexArgb).toStdString();
}

using namespace Ilvex::Style;

namespace {


TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-fakedisabled-test",
    .logRules = "qt*=warning",
    .untranslated = true,
});

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_fakedisabled_test"));

const QColor kOwn(12, 34, 56);

// A panel with a plain button, an explicitly disabled button holding a
// label, a label whose owner set its palette (with a child of its own), and
// a nested box with a button.
struct Panel
{
    std::unique_ptr<QWidget> panel = std::make_unique<QWidget>();
    QPushButton* button = new QPushButton("plain", panel.get());
    QPushButton* disabledButton = new QPushButton("off", panel.get());
    QLabel* insideDisabled = new QLabel("inside", disabledButton);
    QLabel* ownPalette = new QLabel("own", panel.get());
    QLabel* insideOwn = new QLabel("inside own", ownPalette);
    QWidget* box = new QWidget(panel.get());
    QPushButton* nested = new QPushButton("nested", box);

    Panel()
    {
        disabledButton->setEnabled(false);
        QPalette p = ownPalette->palette();
        p.setColor(QPalette::WindowText, kOwn);
        ownPalette->setPalette(p);
        panel->setEnabled(false); // disabled for input while an editor is open
    }
    QWidget* all(int i) const
    {
        QWidget* w[] = {panel.get(), button, disabledButton, insideDisabled, ownPalette, insideOwn, box, nested};
        return w[i];
    }
    static constexpr int kCount = 8;
};

bool fake(const QWidget* w)
{
    return w->property("FakePalette").isValid();
}

QPalette standard()
{
    return QApplication::style()->standardPalette();
}

// Whether the widget's disabled group shows the active colours of the
// standard palette for all twenty roles.
bool disabledLooksActive(const QWidget* w)
{
    const QPalette p = w->palette();
    const QPalette s = standard();
    for (int role = QPalette::WindowText; role <= QPalette::ToolTipText; ++role) {
        const auto r = QPalette::ColorRole(role);
        if (p.color(QPalette::Disabled, r) != s.color(QPalette::Active, r))
            return false;
    }
    return true;
}

class FakeDisabledTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The standard palette must tell disabled from active, or the walks
        // below could not see a difference.
        ASSERT_NE(standard().color(QPalette::Disabled, QPalette::WindowText),
                  standard().color(QPalette::Active, QPalette::WindowText));
    }
};

TEST_F(FakeDisabledTest, MarkingFakesTheTreeButKeepsExplicitlyDisabledAndOwnPalettes)
{
    Panel p;
    setFakeDisabled(p.panel.get(), 1, true);

    EXPECT_TRUE(p.panel->property("FakeDisabled").toBool());
    EXPECT_TRUE(fake(p.panel.get()));
    // Everything below the panel that inherits its palette looks enabled.
    for (QWidget* w : std::initializer_list<QWidget*>{p.panel.get(), p.button, p.box, p.nested})
        EXPECT_TRUE(disabledLooksActive(w)) << w->metaObject()->className();
    EXPECT_FALSE(fake(p.button));
    EXPECT_FALSE(fake(p.nested));

    // The explicitly disabled button keeps the standard palette, and the walk
    // stops there.
    EXPECT_TRUE(fake(p.disabledButton));
    EXPECT_EQ(p.disabledButton->palette().color(QPalette::Disabled, QPalette::ButtonText),
              standard().color(QPalette::Disabled, QPalette::ButtonText));
    EXPECT_FALSE(disabledLooksActive(p.disabledButton));
    EXPECT_FALSE(fake(p.insideDisabled));
    EXPECT_FALSE(disabledLooksActive(p.insideDisabled));

    // The owner's palette and its children stay as they were.
    EXPECT_FALSE(fake(p.ownPalette));
    EXPECT_EQ(p.ownPalette->palette().color(QPalette::Active, QPalette::WindowText), kOwn);
    EXPECT_FALSE(fake(p.insideOwn));
    EXPECT_FALSE(disabledLooksActive(p.ownPalette));

    // Nothing was enabled or disabled.
    EXPECT_FALSE(p.panel->isEnabled());
    EXPECT_TRUE(p.disabledButton->testAttribute(Qt::WA_ForceDisabled));
    EXPECT_FALSE(p.button->testAttribute(Qt::WA_ForceDisabled));
}

TEST_F(FakeDisabledTest, UnmarkingRestoresTheInheritedPalettes)
{
    Panel p;
    const QColor before = p.nested->palette().color(QPalette::Disabled, QPalette::ButtonText);
    // Marked twice: the second mark replaces the fake palette it finds.
    setFakeDisabled(p.panel.get(), 1, true);
    setFakeDisabled(p.panel.get(), 1, true);
    EXPECT_TRUE(fake(p.panel.get()));
    EXPECT_TRUE(fake(p.disabledButton));

    setFakeDisabled(p.panel.get(), -1, true);
    EXPECT_FALSE(p.panel->property("FakeDisabled").isValid());
    for (int i = 0; i < Panel::kCount; ++i)
        EXPECT_FALSE(fake(p.all(i))) << i;
    EXPECT_FALSE(p.panel->testAttribute(Qt::WA_SetPalette));
    EXPECT_FALSE(p.disabledButton->testAttribute(Qt::WA_SetPalette));
    EXPECT_TRUE(p.ownPalette->testAttribute(Qt::WA_SetPalette));
    EXPECT_EQ(p.ownPalette->palette().color(QPalette::Active, QPalette::WindowText), kOwn);
    EXPECT_EQ(p.nested->palette().color(QPalette::Disabled, QPalette::ButtonText), before);
    EXPECT_FALSE(disabledLooksActive(p.nested));
}

TEST_F(FakeDisabledTest, WithoutRecursionOnlyTheMarkedWidgetChanges)
{
    Panel p;
    setFakeDisabled(p.panel.get(), 1, false);
    EXPECT_TRUE(fake(p.panel.get()));
    EXPECT_FALSE(fake(p.disabledButton));
    // Children still look enabled through palette inheritance.
    EXPECT_TRUE(disabledLooksActive(p.button));

    // Unmarking without recursion leaves a child's fake palette to a later
    // recursive clear.
    setFakeDisabled(p.panel.get(), 1, true);
    ASSERT_TRUE(fake(p.disabledButton));
    setFakeDisabled(p.panel.get(), -1, false);
    EXPECT_FALSE(fake(p.panel.get()));
    EXPECT_TRUE(fake(p.disabledButton));
    clearFakePalette(p.panel.get(), true);
    EXPECT_FALSE(fake(p.disabledButton));
}

TEST_F(FakeDisabledTest, OtherStatesAndNonWidgetsChangeNothing)
{
    for (int state : {0, 2, -2, 100}) {
        Panel p;
        setFakeDisabled(p.panel.get(), state, true);
        EXPECT_FALSE(p.panel->property("FakeDisabled").isValid()) << state;
        for (int i = 0; i < Panel::kCount; ++i)
            EXPECT_FALSE(fake(p.all(i))) << state << " " << i;
        EXPECT_FALSE(disabledLooksActive(p.button)) << state;
    }
    // A marked panel keeps its mark for a state that means nothing.
    Panel p;
    setFakeDisabled(p.panel.get(), 1, true);
    setFakeDisabled(p.panel.get(), 0, true);
    EXPECT_TRUE(fake(p.panel.get()));

    QObject plain;
    setFakeDisabled(&plain, 1, true);
    EXPECT_FALSE(plain.property("FakeDisabled").isValid());
    setFakeDisabled(nullptr, 1, true);
    clearFakePalette(nullptr, true);
    applyFakePalette(nullptr, QPalette(), true);
}

TEST_F(FakeDisabledTest, PanelPaletteTakesComponentColoursAndStandardText)
{
    struct Case
    {
        const char* name;
        QStyle* style; // made the application's style; null: the toolkit's own
        QColor light, dark;
    };
    // A program style answers the roles from its "Extended.palette"; any
    // other style gives the fallbacks.
    auto* program = new IlvexStyle;
    const QColor programLight = QColor::fromRgba(program->extendedPalette().at(ComponentLight));
    const QColor programDark = QColor::fromRgba(program->extendedPalette().at(ComponentDark));
    ASSERT_NE(programLight, QColor(255, 255, 255));
    ASSERT_NE(programDark, QColor(162, 162, 162));
    const Case cases[] = {
        {"toolkit", nullptr, QColor(255, 255, 255), QColor(162, 162, 162)},
        {"program", program, programLight, programDark},
    };
    for (const auto& c : cases) {
        if (c.style)
            QApplication::setStyle(c.style); // the application owns it
        QFrame frame;
        frame.setFrameShape(QFrame::Box);
        frame.setFrameShadow(QFrame::Sunken);
        frame.setLineWidth(3);
        QPalette start = frame.palette();
        start.setColor(QPalette::Window, QColor(1, 2, 3));
        frame.setPalette(start);

        applyPanelPalette(&frame);
        EXPECT_EQ(frame.frameShape(), QFrame::NoFrame) << c.name;
        EXPECT_EQ(frame.frameShadow(), QFrame::Plain) << c.name;
        EXPECT_EQ(frame.lineWidth(), 0) << c.name;

        const QPalette p = frame.palette();
        const QPalette s = standard();
        for (const auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            EXPECT_EQ(p.color(g, QPalette::Light), c.light) << c.name << g;
            EXPECT_EQ(p.color(g, QPalette::Dark), c.dark) << c.name << g;
            EXPECT_EQ(p.color(g, QPalette::Text), s.color(g, QPalette::WindowText)) << c.name << g;
            EXPECT_EQ(p.color(g, QPalette::Highlight), s.color(g, QPalette::Mid)) << c.name << g;
            EXPECT_EQ(p.color(g, QPalette::HighlightedText), s.color(g, QPalette::WindowText)) << c.name << g;
            EXPECT_EQ(p.color(g, QPalette::Window), QColor(1, 2, 3)) << c.name << g; // the rest is the frame's own
        }
    }
    QApplication::setStyle(QStringLiteral("Fusion"));
    applyPanelPalette(nullptr);
}

TEST_F(FakeDisabledTest, ComboEditableFollowsTheFirstFlag)
{
    for (bool editable : {true, false})
        for (bool second : {true, false}) {
            QComboBox box;
            box.setEditable(!editable);
            setComboEditable(&box, editable, second);
            EXPECT_EQ(box.isEditable(), editable) << editable << second;
        }
    setComboEditable(nullptr, true, true);
}

TEST_F(FakeDisabledTest, ButtonShapeShowsTheIconAtItsOwnSize)
{
    struct Case
    {
        QSize pixmap;     // empty: no icon
        QSize iconSize;   // expected afterwards
    };
    const Case cases[] = {
        {QSize(32, 24), QSize(32, 24)},
        {QSize(600, 600), QSize(512, 512)},
        {QSize(1024, 256), QSize(512, 128)},
        {QSize(), QSize(7, 7)},
    };
    for (const auto& c : cases) {
        QPushButton button;
        button.setIconSize(QSize(7, 7));
        if (!c.pixmap.isEmpty()) {
            QPixmap pm(c.pixmap);
            pm.fill(Qt::red);
            button.setIcon(QIcon(pm));
        }
        setButtonShape(&button, "AboutButton");
        EXPECT_EQ(button.property("ilvexShape"), QVariant(QStringLiteral("AboutButton")));
        EXPECT_EQ(button.iconSize(), c.iconSize) << c.pixmap.width();
    }
    QLabel label;
    setButtonShape(&label, "None");
    EXPECT_EQ(label.property("ilvexShape").toString(), "None");
    setButtonShape(nullptr, "None");
    EXPECT_EQ(dialogWindowFlags(), Qt::WindowFlags(Qt::Dialog));
}

TEST_F(FakeDisabledTest, ButtonSkinKeepsShapeIconNameAndSize)
{
    QApplication::setStyle(new IlvexStyle); // the application owns it
    const QSize natural = QSvgRenderer(QStringLiteral(":/Styles/IlvexStyle/std/arrow_back-normal.svg")).defaultSize();
    ASSERT_TRUE(natural.isValid());
    struct Case
    {
        const char* icon;
        QSize size;
        bool sizeKept;
        QSize shown; // the icon's size for a large request; empty: not compared
    };
    const Case cases[] = {
        {"std/arrow_back", QSize(24, 24), true, QSize(24, 24)},
        {"std/arrow_back", QSize(-1, -1), false, natural},
        {"std/arrow_back", QSize(20, 0), false, QSize()},
        {"no/such/icon", QSize(24, 24), true, QSize()},
    };
    for (const auto& c : cases) {
        QPushButton button;
        setButtonSkin(&button, c.icon, "ToolButton", c.size);
        EXPECT_EQ(button.property("ilvexShape").toString(), "ToolButton") << c.icon;
        EXPECT_EQ(button.property("ilvexIcon").toString(), QString::fromLatin1(c.icon));
        EXPECT_EQ(button.property("ilvexIconSize").isValid(), c.sizeKept) << c.size.width();
        if (c.sizeKept) {
            EXPECT_EQ(button.property("ilvexIconSize").toSize(), c.size);
        }
        if (c.shown.isEmpty())
            continue;
        ASSERT_FALSE(button.icon().isNull()) << c.icon;
        EXPECT_EQ(button.icon().actualSize(QSize(512, 512)), c.shown) << c.size.width();
    }
    // An unknown name gives no icon, the marks stay.
    QPushButton unknown;
    setButtonSkin(&unknown, "no/such/icon", "None", QSize());
    EXPECT_TRUE(unknown.icon().isNull());
    setButtonSkin(nullptr, "std/arrow_back", "None", QSize());
    QApplication::setStyle(QStringLiteral("Fusion"));
}

} // namespace
