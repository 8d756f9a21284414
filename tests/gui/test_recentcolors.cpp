// The recent-colours row: how pushes move colours along the row, how a
// press announces a colour, the strip's size and look, and the settings it
// writes and reads (an INI file in a temporary folder).

#include "gui/ColorButton.h"
#include "gui/ColorDialogStub.h"
#include "gui/ColorSwatch.h"
#include "gui/GuiTestEvents.h"
#include "gui/RecentColors.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "style/StyleTestApp.h"
#include "style/shadow/ShadowStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLayout>
#include <QResizeEvent>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <string>

using namespace Ilvex;
using DataStorage::ColorExchange;
using GUI::RecentColors;
using GuiTest::sendMouse;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_recentcolors_test"));

// Colours named by letters: 'A' to 'T', all distinct and opaque.
QColor colourOf(char letter)
{
    // k runs from 0 to 19, so the hue ends at 19 * 17 = 323, inside the valid 0..359, while
    // saturation falls to 160 and value rises to 234. 'D' is hue 51, saturation 240, value 138.
    // Letters past 'T' are not looked up by rowOf.
    const int k = letter - 'A';
    return QColor::fromHsv(k * 17, 255 - k * 5, 120 + k * 6);
}

ColorExchange exchangeOf(char letter)
{
    return ColorExchange(colourOf(letter));
}

// The row as letters, "-" for an empty swatch, "?" for a colour no letter
// names; only the counted swatches, so that a wrong count shows too.
std::string rowOf(const RecentColors& row)
{
    std::string out;
    for (int i = 0; i < row.count(); ++i) {
        const GUI::ColorWidget* w = row.swatches()[std::size_t(i)];
        if (w->isEmpty()) {
            out += '-';
            continue;
        }
        char name = '?';
        for (char c = 'A'; c <= 'T'; ++c) {
            // The comparison leaves alpha out: a translucent 'A' still reads as "A" in the tests
            // below. The loop has no break, which makes no difference as long as the letters'
            // colours are distinct.
            if (w->color().IsEqual(exchangeOf(c), true))
                name = c;
        }
        out += name;
    }
    return out;
}

// Pushes from left to right, so the last letter ends up in front: "AB" gives the row "BA".
void push(RecentColors& row, const std::string& letters)
{
    for (char c : letters)
        row.PushColor(exchangeOf(c));
}

TEST(RecentColors, PushesMoveColoursAlong)
{
    struct Case {
        int swatches;
        std::string pushes;
        std::string row;
    };
    const Case cases[] = {
        {5, "A", "A"},
        {5, "AB", "BA"},
        {5, "ABA", "AB"},          // a colour is never held twice
        {5, "ABCB", "BCA"},
        {5, "ABCA", "ACB"},
        {5, "AA", "A"},
        {3, "ABCD", "DCB"},        // a full row drops its last colour
        {3, "ABCDC", "CDB"},
        {1, "ABC", "C"},
        {14, "ABCDEFGHIJKLMN", "NMLKJIHGFEDCBA"},
        {14, "ABCDEFGHIJKLMNO", "ONMLKJIHGFEDCB"},
        {14, "ABCDEFGHIJKLMNA", "ANMLKJIHGFEDCB"},
    };
    // Traced for 3 swatches and "ABCDC": A, BA, CBA, then D drops A and gives DCB, and the second
    // C moves to the front without dropping anything, giving CDB.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.swatches) + " " + c.pushes);
        RecentColors row;
        row.build(c.swatches);
        push(row, c.pushes);
        EXPECT_EQ(rowOf(row), c.row);
        EXPECT_EQ(row.count(), int(c.row.size()));
        // Nothing beyond the counted swatches was filled.
        for (std::size_t i = c.row.size(); i < row.swatches().size(); ++i)
            EXPECT_TRUE(row.swatches()[i]->isEmpty()) << i;
    }
}

TEST(RecentColors, ColoursDifferingInAlphaOnlyAreOne)
{
    RecentColors row;
    row.build(5);
    QColor translucent = colourOf('A');
    translucent.setAlpha(100);
    push(row, "AB");
    // The row is "BA" here, so the opaque A at the back is removed and the translucent one goes in
    // front. A match behind the front is replaced by the new colour, whereas a match at the front,
    // as in the next push, is left as it is.
    row.PushColor(ColorExchange(translucent));
    EXPECT_EQ(rowOf(row), "AB");
    // The pushed colour is the one kept, with its alpha.
    EXPECT_EQ(row.swatches()[0]->color().ToQColor(nullptr).alpha(), 100);
    // The front colour again, in any alpha, changes nothing.
    row.PushColor(exchangeOf('A'));
    EXPECT_EQ(row.swatches()[0]->color().ToQColor(nullptr).alpha(), 100);
    EXPECT_EQ(rowOf(row), "AB");
}

TEST(RecentColors, ModifiedFollowsRealChanges)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QSettings ini(folder.filePath("settings.ini"), QSettings::IniFormat);
    TSettings<QSettings> store(&ini);
    SettingsGroupRW group(&store, QStringLiteral("Panel"));

    RecentColors row;
    row.build(5);
    EXPECT_FALSE(row.modified());
    push(row, "A");
    EXPECT_TRUE(row.modified());
    row.save(group);
    EXPECT_FALSE(row.modified());
    // A is already in front, so the row stays the same and so does the flag that save has just
    // cleared.
    push(row, "A");
    EXPECT_FALSE(row.modified());
    push(row, "B");
    EXPECT_TRUE(row.modified());
    // Loading leaves the flag alone.
    row.load(group);
    EXPECT_TRUE(row.modified());
}

TEST(RecentColors, UnbuiltRowTakesNoColour)
{
    RecentColors row;
    // Without swatches there is no place for a colour: the push is dropped whole, leaving count
    // and flag untouched instead of counting a colour that cannot be shown.
    row.PushColor(exchangeOf('A'));
    EXPECT_EQ(row.count(), 0);
    EXPECT_FALSE(row.modified());
    EXPECT_EQ(row.frame(), nullptr);
    // A second build changes nothing.
    row.build(3);
    row.build(7);
    EXPECT_EQ(row.swatches().size(), 3u);
}

TEST(RecentColors, PressOnFilledSwatchAnnouncesItsColourAndOpensNoDialog)
{
    using DialogStub = GuiTest::ColorDialogStub;
    DialogStub::reset();
    const GUI::ColorDialogHook saved = GUI::colorWidgetDialog;
    // The hook is a global, so the stub has to be swapped out again at the end or later tests
    // would use it. The checks in between are EXPECTs, which do not return early, so the restoring
    // line is reached.
    GUI::colorWidgetDialog = &DialogStub::run;

    RecentColors row;
    row.build(5);
    push(row, "AB");
    QStringList selected;
    QObject::connect(&row, &RecentColors::ColorSelected,
                     [&](const ColorExchange& c) { selected << c.ToQColor(nullptr).name(QColor::HexArgb); });
    const QPoint centre(7, 7);
    // After "AB" swatch 1 holds A and swatch 0 holds B. Pressing A first also shows that an
    // announcement does not reorder the row: had A moved to the front, the second press would give
    // A again instead of B.
    for (int i : {1, 0, 2}) {
        GUI::ColorWidget* w = row.swatches()[std::size_t(i)];
        sendMouse(w, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
        sendMouse(w, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
        // Qt delivers the second press of a double click as this event. It must neither announce
        // the colour again nor open the dialog.
        sendMouse(w, QEvent::MouseButtonDblClick, centre, Qt::LeftButton, Qt::LeftButton);
        sendMouse(w, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
    }
    // Lets posted events run before the checks, so that a dialog or signal put off to the event
    // loop would be seen too.
    QCoreApplication::processEvents();
    // Swatch 2 is empty: nothing. Each filled one once per press.
    const QString a = colourOf('A').name(QColor::HexArgb);
    const QString b = colourOf('B').name(QColor::HexArgb);
    EXPECT_EQ(selected, (QStringList{a, b}));
    EXPECT_EQ(DialogStub::calls, 0);
    GUI::colorWidgetDialog = saved;
}

TEST(RecentColors, FrameFitsTheSwatchesAfterAResize)
{
    struct Case {
        int swatches;
        QSize frame;
    };
    // Each swatch takes 15 pixels plus one of gap, and one more gap closes the strip: 16 * 14 + 1
    // = 225 and 16 * 5 + 1 = 81. Until the first resize event the limit is the same 145 by 17 for
    // both counts.
    for (const Case& c : {Case{14, {225, 17}}, Case{5, {81, 17}}}) {
        SCOPED_TRACE(c.swatches);
        RecentColors row;
        row.build(c.swatches);
        ASSERT_NE(row.frame(), nullptr);
        EXPECT_EQ(row.frame()->maximumSize(), QSize(145, 17));
        // The sizes inside the event differ from the expected frame, since the result follows from
        // the number of swatches and not from the event.
        QResizeEvent resize(QSize(40, 17), QSize(30, 17));
        // The filter takes the event.
        EXPECT_TRUE(QApplication::sendEvent(row.frame(), &resize));
        EXPECT_EQ(row.frame()->maximumSize(), c.frame);
    }
}

// The strip drawn: black one-pixel gaps around 15-pixel swatches, the
// colours in order, grey-backed empty swatches.
TEST(RecentColors, StripShowsColoursInBlackFrame)
{
    StyleTest::AppStyleScopeOf<Style::ModernDarkShadow> scope;
    RecentColors row;
    row.build(5);
    push(row, "ABC");
    row.resize(300, 30);
    row.show();
    // Sent by hand so that the frame gets its final maximum size; activating the layout afterwards
    // applies it before the picture is taken.
    QResizeEvent resize(row.frame()->size(), QSize());
    QApplication::sendEvent(row.frame(), &resize);
    row.layout()->activate();
    const QImage image = row.grab().toImage();
    image.save(QDir::temp().filePath("recentcolors.png"));
    const QRect strip = row.frame()->geometry();
    EXPECT_EQ(strip.size(), QSize(81, 17));
    const QPoint origin = strip.topLeft();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Swatch i starts at x = 1 + 16 * i, one pixel below the top. The last of five covers 65
        // to 79, which leaves x = 80 for the closing gap checked after the loop. Widget and image
        // coordinates agree only at a device pixel ratio of 1.
        const QPoint swatch = origin + QPoint(1 + 16 * i, 1);
        const GUI::ColorWidget* w = row.swatches()[std::size_t(i)];
        EXPECT_EQ(w->mapTo(&row, QPoint(0, 0)), swatch);
        EXPECT_EQ(w->size(), QSize(15, 15));
        // The black frame: left of each swatch and above it.
        EXPECT_EQ(image.pixelColor(swatch - QPoint(1, 0)), QColor(Qt::black));
        EXPECT_EQ(image.pixelColor(swatch + QPoint(7, -1)), QColor(Qt::black));
        const QColor centre = image.pixelColor(swatch + QPoint(7, 7));
        if (i < 3)
            EXPECT_EQ(centre.rgb(), colourOf("CBA"[i]).rgb());
        else
            EXPECT_NE(centre, QColor(Qt::black));
    }
    EXPECT_EQ(image.pixelColor(origin + QPoint(80, 16)), QColor(Qt::black));
    EXPECT_EQ(row.cursor().shape(), Qt::BitmapCursor);
}

// ---- settings ------------------------------------------------------------

struct RecentSettings : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // The order of these members matters, as each initialiser uses the one before it. Destruction
    // runs backwards, so ini writes its pending changes while the folder still exists.
    QTemporaryDir folder;
    QString path = folder.filePath("settings.ini");
    QSettings ini{path, QSettings::IniFormat};
    TSettings<QSettings> store{&ini};
};

TEST_F(RecentSettings, SavedRowLoadsAgain)
{
    QColor translucent(10, 200, 30, 128);
    RecentColors row;
    row.build(6);
    push(row, "ABCD");
    row.PushColor(ColorExchange(translucent));
    // The row is now translucent, D, empty, B, A. Clearing a swatch leaves the count at 5, so the
    // hole is saved as an entry of its own.
    row.swatches()[2]->clear(); // C
    SettingsGroupRW group(&store, QStringLiteral("Filters/Tool"));
    row.save(group);
    // Writes the pending changes to the file, which the second QSettings object then reads.
    ini.sync();

    QSettings reread(path, QSettings::IniFormat);
    EXPECT_EQ(reread.value("Filters/Tool/Count").toInt(), 5);
    EXPECT_EQ(reread.value("Filters/Tool/Point_2/Empty").toBool(), true);
    EXPECT_FALSE(reread.contains("Filters/Tool/Point_2/Color/colorSpace"));
    EXPECT_EQ(reread.value("Filters/Tool/Point_0/Empty").toBool(), false);
    EXPECT_NEAR(reread.value("Filters/Tool/Point_0/Color/T").toDouble(), 128 / 255.0, 1e-6);
    EXPECT_NEAR(reread.value("Filters/Tool/Point_1/Color/R").toDouble(), colourOf('D').redF(), 1e-6);

    RecentColors copy;
    copy.build(6);
    TSettings<QSettings> store2(&reread);
    copy.load(SettingsGroupRO(&store2, QStringLiteral("Filters/Tool")));
    // The translucent green matches no letter, hence "?". The hole comes back in its place instead
    // of being closed by the load.
    EXPECT_EQ(rowOf(copy), "?D-BA");
    EXPECT_EQ(copy.swatches()[0]->color().ToQColor(nullptr), translucent);
    EXPECT_FALSE(copy.modified());
    // The gap closes on the next push and the count stays.
    push(copy, "E");
    EXPECT_EQ(rowOf(copy), "E?DBA");
    EXPECT_EQ(copy.count(), 5);
}

TEST_F(RecentSettings, EmptiedSwatchLeavesNoColourBehind)
{
    RecentColors row;
    row.build(3);
    push(row, "AB");
    SettingsGroupRW group(&store, QStringLiteral("Panel"));
    row.save(group);
    row.swatches()[1]->clear();
    // The first save wrote a colour for Point_1. The second has to remove those keys, not just set
    // Empty, or the old colour would stay in the file.
    row.save(group);
    EXPECT_TRUE(store.value("Panel/Point_1/Empty").toBool());
    EXPECT_FALSE(store.contains("Panel/Point_1/Color/R"));
}

// Settings written by hand, in the layout the row reads.
TEST_F(RecentSettings, LoadReadsHandWrittenKeys)
{
    struct Case {
        // A QVariant can hold a number, a text that is no number, or nothing; the invalid one
        // stands for a missing key.
        QVariant count;
        std::string row;
    };
    const Case cases[] = {
        {3, "A-B"},
        {9, "A-BC"},    // limited to the swatches
        {-4, ""},       // nothing
        {"x", ""},
        {QVariant(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count.toString().toStdString());
        ini.clear();
        if (c.count.isValid())
            ini.setValue("Panel/Count", c.count);
        // The '?' entry is marked empty but still gets the colour of E. A load that ignored the
        // Empty key would show "E" where "-" is expected. Four points are written whatever the
        // count says, so the count alone decides how many are read.
        const char* names = "A?BC";
        for (int i = 0; i < 4; ++i) {
            const QString point = QStringLiteral("Panel/Point_%1/").arg(i);
            ini.setValue(point + "Empty", i == 1);
            const QColor colour = colourOf(names[i] == '?' ? 'E' : names[i]);
            ini.setValue(point + "Color/colorSpace", 2);
            ini.setValue(point + "Color/R", colour.redF());
            ini.setValue(point + "Color/G", colour.greenF());
            ini.setValue(point + "Color/B", colour.blueF());
        }
        RecentColors row;
        row.build(4);
        row.load(SettingsGroupRO(&store, QStringLiteral("Panel")));
        EXPECT_EQ(rowOf(row), c.row);
        // A loaded row keeps working: the next colour goes in front.
        push(row, "D");
        // Only the front is compared, because the rest depends on the case; with the counts that
        // load nothing, D is the whole row.
        EXPECT_EQ(rowOf(row).substr(0, 1), "D");
    }
}

TEST_F(RecentSettings, MissingColourIsOpaqueBlack)
{
    // Just the count is written. A missing Empty key reads as filled, and the missing channels
    // give black with full alpha.
    ini.setValue("Panel/Count", 1);
    RecentColors row;
    row.build(2);
    row.load(SettingsGroupRO(&store, QStringLiteral("Panel")));
    EXPECT_EQ(row.swatches()[0]->color().ToQColor(nullptr), QColor(0, 0, 0, 255));
    EXPECT_FALSE(row.swatches()[0]->isEmpty());
}

TEST_F(RecentSettings, TopLevelMeansTheDefaultGroup)
{
    RecentColors row;
    row.build(3);
    push(row, "AB");
    // With no group path the row goes to Gradient/RecentColors instead of the top level, where a
    // bare key such as Count could clash with others. Loading has to apply the same rule to find
    // the keys again.
    SettingsGroupRW top(&store, QString());
    row.save(top);
    EXPECT_EQ(store.value("Gradient/RecentColors/Count").toInt(), 2);
    EXPECT_FALSE(store.contains("Count"));

    RecentColors copy;
    copy.build(3);
    copy.load(SettingsGroupRO(&store, QString()));
    EXPECT_EQ(rowOf(copy), "BA");
}

} // namespace
