#include "gui/WidgetHelpers.h"
#include "style/StyleTestApp.h"
#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QLoggingCategory>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <string>

using namespace Ilvex;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_widgethelpers_test"));

// ---------------------------------------------------------------- captions

struct CaptionCase {
    const char16_t* text;
    const char16_t* caption;
};

const CaptionCase kCaptionCases[] = {
    {u"Size (px)", u"Size "},      // the blank before '(' stays
    {u"Radius, px", u"Radius"},
    {u"A (b), c", u"A (b)"},       // ',' stands after '('
    {u"A, b (c)", u"A, b "},       // '(' stands after ','
    {u"a, b, c", u"a, b"},         // the last comma, not the first
    {u"(px)", u""},                // a leading '(' leaves nothing
    {u"Opacity", u"Opacity"},
    {u"", u""},
    {u"\u534a\u5f84\u3001px", u"\u534a\u5f84"},          // ideographic comma
    {u"A (b)\u3001c", u"A (b)"},                          // ideographic comma last
    {u"A\u3001b (c)", u"A\u3001b "},                      // '(' after it
    {u"A\u3001b, c", u"A\u3001b"},                        // ',' after it
};

TEST(StripCaptionSuffix, CutsBeforeTheLastSeparator)
{
    for (const CaptionCase& c : kCaptionCases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(GUI::stripCaptionSuffix(text), QString::fromUtf16(c.caption)) << text.toStdString();
    }
}

// ---------------------------------------------------------------- PNG look-up

QRgb colourOf(const QPixmap& p)
{
    return p.toImage().convertToFormat(QImage::Format_RGB32).pixel(1, 1);
}

TEST(LoadPngResource, PrefersTheResourcesFolder)
{
    const QPixmap both = GUI::loadPngResource(QStringLiteral("both.png"));
    ASSERT_FALSE(both.isNull());
    EXPECT_EQ(colourOf(both), qRgb(50, 100, 150));

    // Only under ":/png/": found through the fallback.
    const QPixmap hot = GUI::loadPngResource(QStringLiteral("all-hot.png"));
    ASSERT_FALSE(hot.isNull());
    EXPECT_EQ(colourOf(hot), qRgb(0, 0, 200));

    EXPECT_TRUE(GUI::loadPngResource(QStringLiteral("absent.png")).isNull());
    EXPECT_TRUE(GUI::loadPngResource(QString()).isNull());
}

// ---------------------------------------------------------------- skin icons

struct Slot {
    QIcon::Mode mode;
    QIcon::State state;
    const char* name;
};

const Slot kSlots[] = {
    {QIcon::Normal, QIcon::Off, "Normal/Off"},     {QIcon::Normal, QIcon::On, "Normal/On"},
    {QIcon::Active, QIcon::Off, "Active/Off"},     {QIcon::Active, QIcon::On, "Active/On"},
    {QIcon::Disabled, QIcon::Off, "Disabled/Off"}, {QIcon::Disabled, QIcon::On, "Disabled/On"},
    {QIcon::Selected, QIcon::Off, "Selected/Off"}, {QIcon::Selected, QIcon::On, "Selected/On"},
};

// The colour a slot should hold, or 0 when the icon has no pixmap of its own
// there (availableSizes() lists only pixmaps added for exactly that slot).
struct SkinCase {
    const char* prefix;
    QRgb expected[8]; // in kSlots' order
    int entries;
};

const SkinCase kSkinCases[] = {
    {"one", {qRgb(10, 20, 30), 0, 0, 0, 0, 0, 0, 0}, 1},
    {"all",
     {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200), qRgb(0, 200, 0), qRgb(200, 200, 0), qRgb(0, 200, 200), 0, 0},
     6},
};

TEST(SkinIcon, PlacesEachFileInItsModesAndStates)
{
    for (const SkinCase& c : kSkinCases) {
        SCOPED_TRACE(c.prefix);
        const QIcon icon = GUI::skinIcon(QString::fromLatin1(c.prefix));
        ASSERT_FALSE(icon.isNull());
        int entries = 0;
        for (int i = 0; i < 8; ++i) {
            const Slot& s = kSlots[i];
            const QList<QSize> sizes = icon.availableSizes(s.mode, s.state);
            entries += sizes.size();
            if (c.expected[i] == 0) {
                EXPECT_TRUE(sizes.isEmpty()) << s.name;
                continue;
            }
            ASSERT_EQ(sizes.size(), 1) << s.name;
            EXPECT_EQ(sizes.front(), QSize(2, 2)) << s.name;
            EXPECT_EQ(colourOf(icon.pixmap(QSize(2, 2), s.mode, s.state)), c.expected[i]) << s.name;
        }
        EXPECT_EQ(entries, c.entries);
    }
}

TEST(SkinIcon, NoFilesGiveANullIcon)
{
    EXPECT_TRUE(GUI::skinIcon(QStringLiteral("none")).isNull());
    // A prefix that names a file itself is not a family of skin files.
    EXPECT_TRUE(GUI::skinIcon(QStringLiteral("both")).isNull());
}

// ---------------------------------------------------------------- interface font

QLoggingCategory::CategoryFilter outerFilter = nullptr;

// Lets the library's debug messages through, whatever the application's
// log rules say, and leaves every other category to them.
void enableGuiDebug(QLoggingCategory* category)
{
    if (outerFilter)
        outerFilter(category);
    if (qstrcmp(category->categoryName(), "lib.gui") == 0)
        category->setEnabled(QtDebugMsg, true);
}

QStringList guiMessages()
{
    QStringList out;
    for (const TestSupport::LoggedMessage& m : TestSupport::MessageCapture::lines())
        out << m.text;
    return out;
}

TEST(RobotoFont, InstallsTheResourceFontOnceForAnUnknownFamily)
{
    EXPECT_EQ(str_Robot, QByteArray("Roboto"));

    outerFilter = QLoggingCategory::installFilter(enableGuiDebug);

    const QByteArray unknown("IlvexNoSuchFamily");
    ASSERT_TRUE(QFontDatabase().styles(QString::fromLatin1(unknown)).isEmpty());
    str_Robot = unknown;

    const TestSupport::CaptureFilter onlyGui{"lib.gui", QtDebugMsg, true, false};
    QFont first, second;
    QStringList firstMessages, secondMessages;
    {
        TestSupport::MessageCapture capture(onlyGui);
        first = getRobotoFont();
        firstMessages = guiMessages();
    }
    {
        TestSupport::MessageCapture capture(onlyGui);
        second = getRobotoFont();
        secondMessages = guiMessages();
    }
    QLoggingCategory::installFilter(outerFilter);
    outerFilter = nullptr;

    // The first call added the embedded file and took its family.
    ASSERT_EQ(firstMessages.size(), 3) << firstMessages.join(QLatin1Char('|')).toStdString();
    const QString addPrefix = QStringLiteral("getRobotoFont(): add font, id0 ");
    ASSERT_TRUE(firstMessages[0].startsWith(addPrefix)) << firstMessages[0].toStdString();
    bool ok = false;
    const int id = firstMessages[0].mid(addPrefix.size()).toInt(&ok);
    ASSERT_TRUE(ok);
    ASSERT_GE(id, 0);
    EXPECT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList{QStringLiteral("Roboto")});
    EXPECT_TRUE(firstMessages[1].startsWith(QStringLiteral("getRobotoFont(): family"))) << firstMessages[1].toStdString();
    EXPECT_TRUE(firstMessages[2].startsWith(QStringLiteral("getRobotoFont(): str_Robot set to")))
        << firstMessages[2].toStdString();
    EXPECT_EQ(str_Robot, QByteArray("Roboto"));

    // The second call finds the family and adds nothing: no message, and no
    // application font after the first one.
    EXPECT_TRUE(secondMessages.isEmpty()) << secondMessages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id + 1).isEmpty());
    EXPECT_EQ(str_Robot, QByteArray("Roboto"));

    for (const QFont& f : {first, second}) {
        EXPECT_EQ(f.family(), QStringLiteral("Roboto"));
        EXPECT_FALSE(f.italic());
        EXPECT_EQ(f.weight(), QFont::Normal);
        // Size left to Qt's default rather than set.
        EXPECT_FALSE(f.resolve() & QFont::SizeResolved);
    }
}

} // namespace
