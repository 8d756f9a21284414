/*
 * Checks palette reading at four levels: XML text through the stream readers, role names against
 * ids, files on disk or in the resources through the loaders, and finished palettes through the
 * style object and its colour lookup. Case tables feed most of the tests, and a failing row is
 * named through SCOPED_TRACE. One global environment owns the application and a message capture
 * for the whole run, so log messages are state shared between tests and are cleared before they
 * are counted. Palettes written by the tests go to a sandbox folder, while the authored ones are
 * read from ":/Styles/" and, for xmllint, from the resource folder on disk.
 */
#include "kernel/IlvexApplication.h"
#include "style/ExtendedColor.h"
#include "style/base/IlvexStyle.h"
#include "style/palette/ExtendedRole.h"
#include "style/palette/PaletteFile.h"
#include "style/palette/PaletteReader.h"
#include "support/MessageCapture.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QSettings>
#include <QXmlStreamReader>

#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Has to stay in the global namespace, where QString lives, because GoogleTest finds PrintTo by
// argument-dependent lookup. Failed comparisons then show readable text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// The compiled-in resources of the style library; registering is idempotent.
static void registerStyleResources()
{
    // Q_INIT_RESOURCE declares an external function, so it has to be expanded outside any
    // namespace; this is why the helper stands above the anonymous one.
    Q_INIT_RESOURCE(style_resources);
}

using namespace Ilvex;
using namespace Ilvex::Style;

namespace {

// Defined above the environment object, so it is constructed first during static initialisation
// and its paths are ready before any SetUp or test body runs.
TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-palettes-test",
    .logRules = "default=debug",
    .untranslated = true,
});

using TestSupport::MessageCapture;

// Owns what has to outlive the single tests. GoogleTest runs SetUp before the first test and
// TearDown after the last one.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Stored and synced before the application object is built, under the same "StyleTest"
        // name that is passed to its constructor, so the value is already in place when the
        // constructor runs.
        QSettings settings(QSettings::UserScope, "ILVEX", "StyleTest");
        settings.setValue("NoInternet", true);
        settings.sync();
        // Qt's application classes keep referring to argc and argv after construction, so these
        // are static rather than locals that would end with SetUp.
        static int argc = 1;
        static char arg0[] = "style_palettes_test";
        static char* argv[] = {arg0, nullptr};
        app_ = std::make_unique<IlvexApplication>(argc, argv, QStringLiteral("StyleTest"));
        // Comes before any test opens a ":/Styles/" path; the authored palettes are found through
        // these resources.
        registerStyleResources();
        capture_ = std::make_unique<MessageCapture>(TestSupport::CaptureFilter{.forwardCaptured = true});
    }
    void TearDown() override
    {
        // Reverse of the order in SetUp: the capture sits on top of the application's logger, so
        // it is taken down while the application still exists.
        capture_.reset();
        app_.reset();
    }

private:
    std::unique_ptr<IlvexApplication> app_;
    // Messages logged while the application runs, captured on top of the
    // program's logger.
    std::unique_ptr<MessageCapture> capture_;
};

// The initialiser runs before main, which registers the environment in time for RUN_ALL_TESTS.
// GoogleTest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// The messages naming a path.
QStringList messagesAbout(const QString& path)
{
    // This is a substring match. A folder path therefore also matches messages about files inside
    // that folder, which is why callers clear the capture before the load they want to examine.
    return MessageCapture::texts().filter(path);
}

constexpr QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};

// The roles whose brushes are checked one by one. PlaceholderText is not among them: a case below
// names it in a file and expects these roles to stay untouched.
constexpr QPalette::ColorRole standardRoles[] = {
    QPalette::WindowText, QPalette::Button,     QPalette::Light,           QPalette::Midlight,
    QPalette::Dark,       QPalette::Mid,        QPalette::Text,            QPalette::BrightText,
    QPalette::ButtonText, QPalette::Base,       QPalette::Window,          QPalette::Shadow,
    QPalette::Highlight,  QPalette::HighlightedText, QPalette::Link,       QPalette::LinkVisited,
    QPalette::AlternateBase, QPalette::ToolTipBase, QPalette::ToolTipText,
};

// Every role of every group holds a patterned brush of this colour, so that
// a brush the reader set (solid, of the colour read) stands out.
const QColor marker(1, 2, 3);

// Serves as the initial palette for the reader. The pattern matters more than the colour: even if
// a file set exactly 1;2;3, the resulting solid brush would still differ from the marker.
QPalette markerPalette()
{
    QPalette palette;
    for (QPalette::ColorGroup group : groups)
        for (QPalette::ColorRole role : standardRoles)
            palette.setBrush(group, role, QBrush(marker, Qt::Dense4Pattern));
    return palette;
}

// Both style and colour have to match, so a brush that was only recoloured, or only made solid, no
// longer counts as untouched.
bool isMarker(const QPalette& palette, QPalette::ColorGroup group, QPalette::ColorRole role)
{
    const QBrush& brush = palette.brush(group, role);
    return brush.style() == Qt::Dense4Pattern && brush.color() == marker;
}

// One brush that a case expects the reader to have set, identified by group and role.
struct Brush {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    QColor color;
};

// One document and its outcome. With throws, the set is not looked at. With brokenXml, the reader
// must end in an error state, and the empty set then demands that the whole initial palette comes
// back.
struct StandardCase {
    const char* what;
    const char* xml;
    std::vector<Brush> set; // every other brush keeps the marker
    bool throws = false;
    bool brokenXml = false;
};

// Defined above the case table on purpose: dynamic initialisation within a source file follows the
// order of definition, and the table copies these colours.
const QColor c456(4, 5, 6), c789(7, 8, 9);

// Empty parts between separators are dropped before counting, so ";;47;;48;49" gives 47, 48, 49,
// while ";;;" gives no components and leaves the brush alone. Numbers are clamped and other text
// becomes 0: "300;-5;128" gives 255, 0, 128 and "abc; 12 ;1.5" gives 0, 12, 0. States are handled
// separately, so the second "Light" element, which has no disabled value, keeps 3;3;3 from the
// first. In the truncated documents a complete "Window" element comes before the break, and it
// must be discarded as well.
const StandardCase standardCases[] = {
    {"no document type",
     R"(<palette><color name="Window" active="10;20;30" inactive="4;5;6" disabled="7;8;9"/></palette>)",
     {{QPalette::Active, QPalette::Window, QColor(10, 20, 30)},
      {QPalette::Inactive, QPalette::Window, c456},
      {QPalette::Disabled, QPalette::Window, c789}}},
    {"another document type",
     R"(<!DOCTYPE colours><palette><color name="Window" active="10;20;30"/></palette>)", {}, true},
    {"document type palette, trailing separators",
     R"(<?xml version="1.0"?><!DOCTYPE palette><palette version="9">)"
     R"(<color name="Base" active="47;47;47;" inactive=";;47;;48;49" disabled="47;47;47;;"/></palette>)",
     {{QPalette::Active, QPalette::Base, QColor(47, 47, 47)},
      {QPalette::Inactive, QPalette::Base, QColor(47, 48, 49)},
      {QPalette::Disabled, QPalette::Base, QColor(47, 47, 47)}}},
    {"padded name is trimmed",
     R"(<palette><color name="  Window	" active="10;20;30" inactive="4;5;6" disabled="7;8;9"/></palette>)",
     {{QPalette::Active, QPalette::Window, QColor(10, 20, 30)},
      {QPalette::Inactive, QPalette::Window, c456},
      {QPalette::Disabled, QPalette::Window, c789}}},
    {"lower-case name sets nothing",
     R"(<palette><color name="window" active="10;20;30" inactive="4;5;6" disabled="7;8;9"/></palette>)", {}},
    {"roles outside the list",
     R"(<palette><color name="PlaceholderText" active="1;1;1" inactive="1;1;1" disabled="1;1;1"/>)"
     R"(<color name="NoRole" active="1;1;1" inactive="1;1;1" disabled="1;1;1"/>)"
     R"(<color name="" active="1;1;1"/><color active="1;1;1"/></palette>)",
     {}},
    {"fewer than three components leave that state alone",
     R"(<palette><color name="Text" active="10;20" inactive="4;5;6" disabled=""/>)"
     R"(<color name="Link" active="9" inactive=";;;"/></palette>)",
     {{QPalette::Inactive, QPalette::Text, c456}}},
    {"extra components and alpha are ignored",
     R"(<palette><color name="Mid" active="10;20;30;40" inactive="4;5;6;0;9" disabled="7;8;9;1"/></palette>)",
     {{QPalette::Active, QPalette::Mid, QColor(10, 20, 30)},
      {QPalette::Inactive, QPalette::Mid, c456},
      {QPalette::Disabled, QPalette::Mid, c789}}},
    {"components clamp to 0..255, non-numbers are 0",
     R"(<palette><color name="Dark" active="300;-5;128" inactive="abc; 12 ;1.5")"
     R"( disabled="99999999999999999999;+7;-99999999999999999999"/></palette>)",
     {{QPalette::Active, QPalette::Dark, QColor(255, 0, 128)},
      {QPalette::Inactive, QPalette::Dark, QColor(0, 12, 0)},
      {QPalette::Disabled, QPalette::Dark, QColor(255, 7, 0)}}},
    {"a later duplicate wins",
     R"(<palette><color name="Light" active="1;1;1" inactive="2;2;2" disabled="3;3;3"/>)"
     R"(<color name="Light" active="10;20;30" inactive="4;5;6"/></palette>)",
     {{QPalette::Active, QPalette::Light, QColor(10, 20, 30)},
      {QPalette::Inactive, QPalette::Light, c456},
      {QPalette::Disabled, QPalette::Light, QColor(3, 3, 3)}}},
    {"color elements anywhere, other elements skipped",
     R"(<anything><!-- <color name="Window" active="9;9;9"/> --><group><color name="ToolTipText")"
     R"( active="10;20;30"><color name="Shadow" inactive="4;5;6"/></color></group>)"
     R"(<colour name="Base" active="5;5;5"/><Color name="Base" active="5;5;5"/></anything>)",
     {{QPalette::Active, QPalette::ToolTipText, QColor(10, 20, 30)},
      {QPalette::Inactive, QPalette::Shadow, c456}}},
    {"truncated XML gives the initial palette back",
     R"(<!DOCTYPE palette><palette><color name="Window" active="10;20;30"/><color name="Base" act)", {}, false,
     true},
    {"unclosed root gives the initial palette back",
     R"(<palette><color name="Window" active="10;20;30"/>)", {}, false, true},
    {"empty document", "", {}, false, true},
};

// Checks the untouched brushes as strictly as the changed ones, so a reader that writes to a wrong
// group or role is caught too.
TEST(PaletteReader, StandardCases)
{
    for (const StandardCase& c : standardCases) {
        SCOPED_TRACE(c.what);
        // A fresh reader per case, kept outside the call because its error state is examined
        // afterwards.
        QXmlStreamReader reader(QByteArray(c.xml));
        if (c.throws) {
            // A plain try block allows the message text to be compared. ADD_FAILURE is reached
            // only when readPalette returns normally, and an exception of another type escapes and
            // is reported by GoogleTest.
            try {
                readPalette(reader, markerPalette());
                ADD_FAILURE() << "no exception";
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Type of document is not a palette");
            }
            continue;
        }
        const QPalette result = readPalette(reader, markerPalette());
        // Broken XML is not reported by an exception: the palette comes back unchanged and the
        // error stays in the reader. The empty document counts as broken too.
        EXPECT_EQ(reader.hasError(), c.brokenXml) << reader.errorString().toStdString();
        for (QPalette::ColorGroup group : groups) {
            for (QPalette::ColorRole role : standardRoles) {
                SCOPED_TRACE(testing::Message() << "group " << group << " role " << role);
                // Still null after the search means that the case does not list this brush, so it
                // has to be the marker.
                const Brush* expected = nullptr;
                for (const Brush& b : c.set)
                    if (b.group == group && b.role == role)
                        expected = &b;
                const QBrush& brush = result.brush(group, role);
                if (!expected) {
                    EXPECT_TRUE(isMarker(result, group, role)) << brush.color().name().toStdString();
                    continue;
                }
                EXPECT_EQ(brush.style(), Qt::SolidPattern);
                // Comparing rgba includes alpha. For active="10;20;30;40" the expected colour has
                // alpha 255, so a reader that took the 40 as alpha would fail here.
                EXPECT_EQ(brush.color().rgba(), expected->color.rgba())
                    << brush.color().name(QColor::HexArgb).toStdString();
            }
        }
    }
}

// Unlike the set in StandardCase, expected is the complete resulting map, including the initial
// entries that survive. It is not used when throws is set.
struct ExtendedCase {
    const char* what;
    const char* xml;
    ExtendedPalette expected;
    bool throws = false;
    bool brokenXml = false;
};

// Present before every read: role 1 and role 128.
const ExtendedPalette initialExtended = {{ToolButtonHighlight, qRgba(1, 2, 3, 4)},
                                         {SliderRightColor, qRgba(5, 6, 7, 8)}};

// Builds an expected map from the initial one plus the given entries. Giving ToolButtonHighlight
// as 6, 6, 6, 255 replaces its 1, 2, 3, 4, while SliderRightColor keeps 5, 6, 7, 8.
ExtendedPalette withInitial(std::initializer_list<std::pair<const int, QRgb>> entries)
{
    ExtendedPalette map = initialExtended;
    // Assignment is used because insert would keep the initial value for a role that is already
    // present.
    for (const auto& entry : entries)
        map[entry.first] = entry.second;
    return map;
}

// Here the component count has to be exactly three or four. "47;47;47;" counts as three and gets
// alpha 255, "74;74;74;74" takes its alpha from the fourth, and two or five components change
// nothing, where the standard reader accepts five and ignores the rest. Only active is read.
// Clamping covers alpha too: "256;-1;x;1000" gives 255, 0, 0, 255. "None" is a listed role name,
// yet an element with that name stores nothing.
const ExtendedCase extendedCases[] = {
    {"no document type, three and four components",
     R"(<palette><color name="Splitter1" active="74;74;74;74"/><color name="HintText" active="47;47;47;"/>)"
     R"(<color name="OverlayEdge" active="255;160;0;255;"/></palette>)",
     withInitial({{Splitter1, qRgba(74, 74, 74, 74)},
                  {HintText, qRgba(47, 47, 47, 255)},
                  {OverlayEdge, qRgba(255, 160, 0, 255)}})},
    {"another document type", R"(<!DOCTYPE palettes><palette/>)", {}, true},
    {"two and five components leave the role absent or unchanged",
     R"(<!DOCTYPE palette><palette><color name="ChartPen" active="1;2"/><color name="ChartGrid" active="1;2;3;4;5"/>)"
     R"(<color name="ToolButtonHighlight" active="9;9"/><color name="SliderRightColor" active="1;2;3;4;5"/>)"
     R"(<color name="Layers1" active=""/><color name="Layers2"/></palette>)",
     initialExtended},
    {"a later duplicate wins, an earlier one is replaced",
     R"(<palette><color name="TabBorder" active="1;1;1"/><color name="TabBorder" active="2;3;4;5"/>)"
     R"(<color name="ToolButtonHighlight" active="6;6;6"/></palette>)",
     withInitial({{TabBorder, qRgba(2, 3, 4, 5)}, {ToolButtonHighlight, qRgba(6, 6, 6, 255)}})},
    {"None, names not in the list, lower case; padded names are trimmed",
     R"(<palette><color name="None" active="1;1;1"/><color name="TabTextColor" active="1;1;1"/>)"
     R"(<color name="tabborder" active="1;1;1"/><color name=" TabBorder " active="7;8;9;10"/></palette>)",
     withInitial({{TabBorder, qRgba(7, 8, 9, 10)}})},
    {"only the active state counts",
     R"(<palette><color name="ChartPen" inactive="1;2;3" disabled="1;2;3"/>)"
     R"(<color name="ChartGrid" active="4;5;6" inactive="1;1" disabled="x"/></palette>)",
     withInitial({{ChartGrid, qRgba(4, 5, 6, 255)}})},
    {"components clamp to 0..255, non-numbers are 0",
     R"(<palette><color name="Layers3" active="256;-1;x;1000"/></palette>)",
     withInitial({{Layers3, qRgba(255, 0, 0, 255)}})},
    {"truncated XML gives the initial map back",
     R"(<palette><color name="Layers1" active="1;2;3"/><color name="Layers2" active="1;2)", initialExtended, false,
     true},
    {"mismatched tags give the initial map back",
     R"(<palette><color name="Layers1" active="1;2;3"></palette>)", initialExtended, false, true},
};

TEST(PaletteReader, ExtendedCases)
{
    for (const ExtendedCase& c : extendedCases) {
        SCOPED_TRACE(c.what);
        QXmlStreamReader reader(QByteArray(c.xml));
        if (c.throws) {
            // The inner block compares the message and the outer macro checks that the exception
            // was thrown at all.
            EXPECT_THROW(
                {
                    try {
                        readExtendedPalette(reader, initialExtended);
                    } catch (const std::runtime_error& error) {
                        EXPECT_STREQ(error.what(), "Type of document is not a palette");
                        // Passed on so that EXPECT_THROW sees it; swallowed here, the exception
                        // would count as not thrown.
                        throw;
                    }
                },
                std::runtime_error);
            continue;
        }
        const ExtendedPalette result = readExtendedPalette(reader, initialExtended);
        EXPECT_EQ(reader.hasError(), c.brokenXml);
        // Whole maps are compared, so a role that should not have been stored fails the case just
        // like a wrong colour.
        EXPECT_EQ(result, c.expected);
    }
}

TEST(PaletteReader, ComponentTexts)
{
    // Whole decimal integers with an optional sign and surrounding blanks are accepted, and
    // anything else counts as 0: "12a", "1e2" and "0x10" are not read up to the first odd
    // character. The last text is far beyond 64 bits and has to end at 255 instead of wrapping or
    // being treated as a non-number.
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"0", 0}, {"255", 255}, {"256", 255}, {"007", 7}, {" 12 ", 12}, {"+3", 3}, {"-0", 0}, {"-1", 0},
        {"1e2", 0}, {"0x10", 0}, {"12a", 0}, {"+", 0}, {"", 0}, {"  ", 0},
        {"184467440737095516161844674407370955161", 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paletteComponent(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
}

// Going from id to name and back also proves the names distinct: if two ids shared a name, the
// lookup could return only one of them and the other would fail.
TEST(ExtendedRoles, NamesAndIds)
{
    // Adding or removing a role changes this number, and with it the upper bound tested below and
    // the map sizes expected for the authored files.
    ASSERT_EQ(ExtendedRoleCount, 129);
    for (int id = 0; id < ExtendedRoleCount; ++id) {
        const char* name = extendedRoleName(id);
        // A null name ends the test here, before it is turned into a string for the lookup.
        ASSERT_NE(name, nullptr) << id;
        EXPECT_EQ(extendedRoleId(QString::fromLatin1(name)), id) << name;
    }
    // Ids other code relies on.
    const struct {
        int id;
        const char* name;
    } anchors[] = {
        {0, "None"}, {1, "ToolButtonHighlight"}, {11, "ColorComponent1"}, {26, "ColorButton1"},
        {33, "ViewportTilteScheme"}, {37, "OverlayEdge"}, {38, "OverlayTransparent"}, {43, "TabLineHighlight"},
        {46, "TabBorder"}, {47, "WindowTitle"}, {53, "RollupHeaderColor"}, {64, "WindowBase"},
        {71, "TabSelectedTextColor"}, {78, "RollupHeaderTextColor"}, {83, "SpinBoxBackgroundColor"},
        {103, "FloatingDockFrameColor"}, {118, "TabBackgroundColor"}, {119, "TabRealBackgroundColor"},
        {128, "SliderRightColor"},
    };
    for (const auto& a : anchors)
        EXPECT_STREQ(extendedRoleName(a.id), a.name) << a.id;
    // The table above ties names to numbers; these two lines tie the enumerators themselves to
    // their numbers, which shifts if an entry is inserted before them.
    EXPECT_EQ(OverlayTransparent, 38);
    EXPECT_EQ(Button1, 3);
    // Valid ids run from 0 to 128, so -1 and 129 are the nearest values outside on either side and
    // have to give null.
    EXPECT_EQ(extendedRoleName(-1), nullptr);
    EXPECT_EQ(extendedRoleName(129), nullptr);
    // The lookup is exact and does not trim: " TabBorder" gives -1 here although the reader
    // accepts a padded name. Trimming therefore has to happen before the lookup.
    for (const char* other : {"", "none", "TabTextColor", " TabBorder", "overlayedge"})
        EXPECT_EQ(extendedRoleId(QString::fromLatin1(other)), -1) << other;
}

// ---- loading from a path --------------------------------------------------------

QString writeFile(const QString& name, const QByteArray& bytes)
{
    // The name may contain a subfolder, as in "late/Standard.palette", but opening a file does not
    // create folders, so the caller has to make it first.
    const QString path = sandbox.path("/data/") + name;
    QFile file(path);
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    // The QFile is destroyed on return, which flushes and closes it, so the bytes are on disk
    // before the caller loads the path.
    return path;
}

// The closing tag is left off so that the cases can add it, put padding before it, or leave the
// document truncated. The three states share one colour, so whichever group a test reads gives 10,
// 20, 30.
const QByteArray goodStandard =
    R"(<!DOCTYPE palette><palette><color name="Window" active="10;20;30" inactive="10;20;30" disabled="10;20;30"/>)";
// The fourth component differs from 255, so a loader that drops alpha is noticed.
const QByteArray goodExtended = R"(<!DOCTYPE palette><palette><color name="WindowTitle" active="10;20;30;40"/>)";

// The bytes of a valid file padded with a comment to exactly size bytes.
QByteArray padded(const QByteArray& body, qint64 size)
{
    // The closing tag belongs to the tail, so body has to come without it. The size must be at
    // least 17 bytes more than the body: 4 and 3 for the comment marks and 10 for the tag.
    const QByteArray tail = "</palette>";
    const QByteArray open = "<!--", close = "-->";
    QByteArray bytes = body + open;
    // At this point bytes already includes the opening mark. With a 100-byte body and a size of
    // 1000, the filler is 1000 - 104 - 3 - 10 = 883 bytes. The filler is a letter because "--" is
    // not allowed inside an XML comment.
    bytes += QByteArray(size - bytes.size() - close.size() - tail.size(), 'x');
    bytes += close + tail;
    EXPECT_EQ(bytes.size(), size);
    return bytes;
}

// One path to load and its effect. The path is also the search key for the logged message, so it
// has to be spelled the way the loader logs it.
struct LoadCase {
    const char* what;
    QString path;
    bool loads;            // the file's colour arrives
    const char* message;   // start of the one message naming the path, or null for none
};

class PaletteLoading : public ::testing::Test {
protected:
    // Removes what earlier tests logged. The tests that loop over cases clear again before each
    // load.
    void SetUp() override { MessageCapture::clear(); }

    // The cases for one kind of file; body is a valid file without its
    // closing tag.
    static std::vector<LoadCase> cases(const char* kind, const QByteArray& body)
    {
        // The kind becomes part of the file names, which keeps the files of the two loaders apart.
        // The files are written while the list is built, before the first load. The size limit is
        // inclusive: maxPaletteFileBytes loads and one byte more does not. "/dev/zero" has no end,
        // so a loader has to bound what it reads. Both loaders are held to the same message texts,
        // so the word "standard" is expected for extended files too.
        const QString k = QString::fromLatin1(kind);
        return {
            {"valid, absolute disk path", writeFile(k + "-valid.palette", body + "</palette>"), true, nullptr},
            {"exactly 1 MiB", writeFile(k + "-limit.palette", padded(body, maxPaletteFileBytes)), true, nullptr},
            {"one byte over 1 MiB", writeFile(k + "-over.palette", padded(body, maxPaletteFileBytes + 1)), false,
             "Can not parse standard palette file:"},
            {"endless device", QStringLiteral("/dev/zero"), false, "Can not parse standard palette file:"},
            {"missing file", sandbox.path("/data/") + k + "-missing.palette", false,
             "Can not find standard palette file:"},
            {"a folder", sandbox.path("/data"), false, "Can not find standard palette file:"},
            {"another document type",
             writeFile(k + "-doctype.palette", QByteArray(body).replace("DOCTYPE palette", "DOCTYPE swatches") +
                                                   "</palette>"),
             false, "Can not parse standard palette file:"},
            {"truncated", writeFile(k + "-truncated.palette", body), false, "Can not parse standard palette file:"},
        };
    }

    // A successful load has to stay silent and a failed one has to log exactly once. Only the
    // start of the message is fixed, so details may follow the path.
    static void expectOneMessage(const LoadCase& c)
    {
        const QStringList messages = messagesAbout(c.path);
        if (!c.message) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
            return;
        }
        // Protects the index below against an empty list. ASSERT leaves only this helper, so the
        // calling loop goes on with the next case.
        ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
        EXPECT_TRUE(messages[0].startsWith(QLatin1String(c.message) + ' ' + c.path)) << messages[0].toStdString();
    }
};

TEST_F(PaletteLoading, StandardFiles)
{
    for (const LoadCase& c : cases("standard", goodStandard)) {
        SCOPED_TRACE(c.what);
        // Needed per case: the path of "a folder" is contained in the paths of the oversized and
        // the missing file, whose messages would otherwise be counted with its own.
        MessageCapture::clear();
        const QPalette palette = loadPaletteFile(c.path);
        const QColor window = palette.color(QPalette::Inactive, QPalette::Window);
        // A failed load must give a default-constructed palette, not a partly filled one.
        if (c.loads)
            EXPECT_EQ(window, QColor(10, 20, 30));
        else
            EXPECT_EQ(palette, QPalette()) << window.name().toStdString();
        expectOneMessage(c);
    }
}

TEST_F(PaletteLoading, ExtendedFiles)
{
    for (const LoadCase& c : cases("extended", goodExtended)) {
        SCOPED_TRACE(c.what);
        MessageCapture::clear();
        const ExtendedPalette palette = loadExtendedPaletteFile(c.path);
        // The map must hold this one entry and nothing else. The extra parentheses keep the commas
        // inside the braces from splitting the macro's arguments.
        if (c.loads)
            EXPECT_EQ(palette, (ExtendedPalette{{WindowTitle, qRgba(10, 20, 30, 40)}}));
        else
            EXPECT_TRUE(palette.empty());
        expectOneMessage(c);
    }
}

// Broken XML keeps the initial value, and the message tells where the reader
// stopped and why.
TEST_F(PaletteLoading, BrokenXmlMessageCarriesTheReadersError)
{
    const QByteArray bytes = goodExtended + "\n<color name=\"Layers1\" active=\"1;2;3\"></palette>";
    const QString path = writeFile("broken.palette", bytes);
    // A second reader over the same bytes supplies the expected error text and line, so the test
    // does not depend on the wording of the Qt version in use.
    QXmlStreamReader reference(bytes);
    while (!reference.atEnd())
        reference.readNext();
    // If the sample were well-formed, the error text would be empty and the contains check below
    // would pass for any message.
    ASSERT_TRUE(reference.hasError());

    // The "WindowTitle" element was complete before the error and still must not appear.
    EXPECT_TRUE(loadExtendedPaletteFile(path).empty());
    const QStringList messages = messagesAbout(path);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(reference.errorString())) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("line %1").arg(reference.lineNumber()))) << messages[0].toStdString();
}

// ---- the authored palette files ---------------------------------------------

const char* const styleFolders[] = {"IlvexStyle",       "MidStyle",          "DarkStyle",      "ModernStyle",
                                    "ModernGray",       "ModernDarkShadow",  "ModernLightShadow", "ModernMidShadow"};

// For example, "ModernGray" and "Extended.palette" give ":/Styles/ModernGray/Extended.palette".
QString resourceFile(const char* folder, const char* name)
{
    return QStringLiteral(":/Styles/%1/%2").arg(QLatin1String(folder), QLatin1String(name));
}

// If the file cannot be opened, the failure is recorded and the result is empty, so the caller's
// own checks still run.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The values of every element of a role, in file order.
QStringList elementValues(const QByteArray& bytes, const QString& role)
{
    // Searches the raw text because a loaded map no longer shows duplicates or unknown names. It
    // relies on name coming directly before active, one space apart, and the role goes into the
    // pattern unescaped, so it has to be a plain name.
    QStringList values;
    const QRegularExpression element(QStringLiteral("<color name=\"%1\" active=\"([^\"]*)\"").arg(role));
    auto it = element.globalMatch(QString::fromUtf8(bytes));
    while (it.hasNext())
        values.append(it.next().captured(1));
    return values;
}

QRgb rgb(int r, int g, int b, int a = 255)
{
    return qRgba(r, g, b, a);
}

TEST(AuthoredPalettes, EveryFileParsesAndSetsEveryStandardRole)
{
    // Earlier tests log on purpose, and the last check here demands an empty capture.
    MessageCapture::clear();
    for (const char* folder : styleFolders) {
        SCOPED_TRACE(folder);
        const QString standardPath = resourceFile(folder, "Standard.palette");
        // Read directly instead of through loadPaletteFile, because the marker palette shows which
        // brushes the file did not set.
        QXmlStreamReader reader(readAll(standardPath));
        const QPalette palette = readPalette(reader, markerPalette());
        EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
        // The marker is patterned, so a solid brush proves that the file set this role for this
        // group.
        for (QPalette::ColorGroup group : groups)
            for (QPalette::ColorRole role : standardRoles)
                EXPECT_EQ(palette.brush(group, role).style(), Qt::SolidPattern) << group << ' ' << role;

        const ExtendedPalette extended = loadExtendedPaletteFile(resourceFile(folder, "Extended.palette"));
        EXPECT_GT(extended.size(), 60u);
        EXPECT_EQ(extended.count(None), 0u);
    }
    EXPECT_TRUE(MessageCapture::texts().isEmpty()) << MessageCapture::texts().join('\n').toStdString();
}

TEST(AuthoredPalettes, DefaultStyleStandardTable)
{
    // The colours of one role, compared with alpha.
    struct Row {
        QPalette::ColorRole role;
        QRgb active, inactive, disabled;
    };
    // ToolTipBase is the one row whose active colour differs from its inactive colour, so it would
    // reveal those two groups being mixed up.
    const Row rows[] = {
        {QPalette::WindowText, rgb(225, 225, 225), rgb(225, 225, 225), rgb(105, 105, 105)},
        {QPalette::Button, rgb(47, 47, 47), rgb(47, 47, 47), rgb(47, 47, 47)},
        {QPalette::Light, rgb(96, 96, 96), rgb(96, 96, 96), rgb(96, 96, 96)},
        {QPalette::Midlight, rgb(96, 96, 96), rgb(96, 96, 96), rgb(96, 96, 96)},
        {QPalette::Dark, rgb(41, 41, 41), rgb(41, 41, 41), rgb(41, 41, 41)},
        {QPalette::Mid, rgb(52, 52, 52), rgb(52, 52, 52), rgb(52, 52, 52)},
        {QPalette::Text, rgb(255, 255, 255), rgb(255, 255, 255), rgb(105, 105, 105)},
        {QPalette::BrightText, rgb(255, 255, 255), rgb(255, 255, 255), rgb(52, 52, 52)},
        {QPalette::ButtonText, rgb(255, 255, 255), rgb(255, 255, 255), rgb(105, 105, 105)},
        {QPalette::Base, rgb(63, 63, 63), rgb(63, 63, 63), rgb(63, 63, 63)},
        {QPalette::Window, rgb(47, 47, 47), rgb(47, 47, 47), rgb(47, 47, 47)},
        {QPalette::Shadow, rgb(102, 102, 102), rgb(102, 102, 102), rgb(102, 102, 102)},
        {QPalette::Highlight, rgb(96, 96, 96), rgb(96, 96, 96), rgb(96, 96, 96)},
        {QPalette::HighlightedText, rgb(255, 255, 255), rgb(255, 255, 255), rgb(105, 105, 105)},
        {QPalette::Link, rgb(100, 144, 177), rgb(100, 144, 177), rgb(100, 144, 177)},
        {QPalette::LinkVisited, rgb(100, 144, 177), rgb(100, 144, 177), rgb(100, 144, 177)},
        {QPalette::AlternateBase, rgb(96, 96, 96), rgb(96, 96, 96), rgb(96, 96, 96)},
        {QPalette::ToolTipBase, rgb(0, 120, 225), rgb(255, 255, 220), rgb(255, 255, 220)},
        {QPalette::ToolTipText, rgb(24, 24, 24), rgb(24, 24, 24), rgb(53, 53, 53)},
    };
    const QPalette palette = loadPaletteFile(resourceFile("ModernDarkShadow", "Standard.palette"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.role);
        EXPECT_EQ(palette.color(QPalette::Active, row.role).rgba(), row.active);
        EXPECT_EQ(palette.color(QPalette::Inactive, row.role).rgba(), row.inactive);
        EXPECT_EQ(palette.color(QPalette::Disabled, row.role).rgba(), row.disabled);
    }
}

TEST(AuthoredPalettes, DefaultStyleExtendedTable)
{
    // A selection, not the whole file: roles beyond these are not looked at by the loop below.
    const ExtendedPalette expected = {
        {ToolButtonHighlight, rgb(33, 33, 33)},      {MenuItemHighlight, rgb(96, 96, 96)},
        {Splitter1, rgb(74, 74, 74, 74)},            {ColorPalette1, rgb(47, 47, 47, 100)},
        {ColorPaletteGradient2, rgb(0, 0, 3, 0)},    {ComponentDark, rgb(0, 120, 255)},
        {ComponentLight, rgb(102, 102, 102)},        {ViewportTilteScheme, rgb(255, 255, 255, 160)},
        {OverlayEdge, rgb(255, 160, 0)},             {OverlayTransparent, rgb(255, 160, 0, 100)},
        {HintText, rgb(255, 255, 255)},              {HintBackground, rgb(63, 63, 63)},
        {ViewportBackground, rgb(63, 63, 63)},       {ButtonNormalColor, rgb(33, 33, 33)},
        {ButtonHoveredColor, rgb(33, 33, 33)},       {ButtonCheckedColor, rgb(38, 38, 38)},
        {ButtonClickedColor, rgb(20, 20, 20)},       {ButtonDisabledColor, rgb(66, 66, 66)},
        {ButtonHoveredFrame, rgb(0, 113, 210)},      {ButtonClickedFrame, rgb(2, 120, 220)},
        {OnKeyBoardFocusColor, rgb(0, 116, 214)},    {SpinBoxShadowColor, rgb(0, 0, 0, 100)},
        {ShadowEffectColor, rgb(47, 47, 47, 128)},   {SliderHandleColor, rgb(196, 196, 196)},
        {SliderLeftColor, rgb(126, 126, 126)},       {SliderRightColor, rgb(30, 30, 30)},
        {TabBackgroundColor, rgb(47, 47, 47)},       {TabRealBackgroundColor, rgb(63, 63, 63)},
        {ToolBarBackground, rgb(63, 63, 63)},        {ToolButtonBG, rgb(50, 50, 50)},
        {ComboboxNormalColor, rgb(33, 33, 33)},
    };
    // A map silently drops a repeated key from its initialiser, so listing a role twice would
    // shrink the table; the count reveals that.
    ASSERT_EQ(expected.size(), 31u);
    const QString path = resourceFile("ModernDarkShadow", "Extended.palette");
    const ExtendedPalette palette = loadExtendedPaletteFile(path);
    for (const auto& [role, colour] : expected) {
        // Asserted first because at() throws for an absent role; the message gives the role's
        // name.
        ASSERT_EQ(palette.count(role), 1u) << extendedRoleName(role);
        EXPECT_EQ(palette.at(role), colour) << extendedRoleName(role);
    }

    // "TabBorder" twice with different values: the later one is in force.
    const QByteArray bytes = readAll(path);
    const QStringList tabBorder = elementValues(bytes, QStringLiteral("TabBorder"));
    ASSERT_EQ(tabBorder.size(), 2);
    // With equal values the comparison below could not tell which of the two elements won.
    EXPECT_NE(tabBorder[0], tabBorder[1]);
    const QStringList last = tabBorder[1].split(';');
    // Guards the four indexes on the next line; a trailing separator would already produce a
    // fifth, empty part.
    ASSERT_EQ(last.size(), 4);
    EXPECT_EQ(palette.at(TabBorder), rgb(last[0].toInt(), last[1].toInt(), last[2].toInt(), last[3].toInt()));
    // One element of a name that is no role.
    EXPECT_EQ(elementValues(bytes, QStringLiteral("TabTextColor")).size(), 1);
}

// Roles each style family goes without.
const int shadowAbsent[] = {ColorPaletteDelimiter, ColorBasketDark, ColorBasketLight, ColorBasketSelected,
                            ColorBasketNormal, ZipViewUiBase, ZipViewUiHighlight, ZipViewUiText, TabShadow,
                            PicturePresetComboBackSelectColor, PicturePresetComboBackHoverColor,
                            PicturePresetComboFrameNormalColor, PicturePresetComboFrameSelectColor};
// The shadow styles hold all of these, while the other five styles hold none.
const int modernAbsent[] = {TabBackgroundColor, TabRealBackgroundColor, ToolBarBackground, SpinBoxShadowColor,
                            ButtonHoveredFrame, ButtonClickedFrame, ToolButtonBG, ComboboxNormalColor,
                            ComboboxHoveredColor, ComboboxClickedColor, SliderRightColor};

TEST(AuthoredPalettes, RolesPresentAndAbsentPerStyle)
{
    // Sizes are collected during the loop because the comparison between styles needs all the
    // files loaded.
    std::map<QString, size_t> sizes;
    for (const char* folder : styleFolders) {
        SCOPED_TRACE(folder);
        const QString name = QString::fromLatin1(folder);
        const ExtendedPalette palette = loadExtendedPaletteFile(resourceFile(folder, "Extended.palette"));
        sizes[name] = palette.size();
        // True for the three folders whose names end in "Shadow". Together with flatModern this
        // leaves "IlvexStyle", "MidStyle" and "DarkStyle", for which only the first set of
        // absences is checked role by role.
        const bool shadow = name.endsWith(QLatin1String("Shadow"));
        const bool flatModern = name == QLatin1String("ModernStyle") || name == QLatin1String("ModernGray");
        // The shadow styles hold the modern absences and the reverse; the
        // older styles lack the modern absences and more.
        for (int role : modernAbsent)
            EXPECT_EQ(palette.count(role), shadow ? 1u : 0u) << extendedRoleName(role);
        if (shadow || flatModern) {
            for (int role : shadowAbsent)
                EXPECT_EQ(palette.count(role), shadow ? 0u : 1u) << extendedRoleName(role);
            // Every role the file leaves out is one of its family's absences.
            const size_t absences = shadow ? std::size(shadowAbsent) : std::size(modernAbsent);
            // None is not stored, so a full map has 128 entries. That leaves 128 - 13 = 115 for a
            // shadow style and 128 - 11 = 117 for "ModernStyle" and "ModernGray". The exact size
            // proves that no further role is absent.
            EXPECT_EQ(palette.size(), size_t(ExtendedRoleCount - 1) - absences);
        }
    }
    // The three older styles lack more than the modern ones.
    for (const char* older : {"IlvexStyle", "MidStyle", "DarkStyle"})
        EXPECT_LT(sizes[older], sizes["ModernStyle"]) << older;
}

TEST(AuthoredPalettes, OtherStylesCharacterColours)
{
    // A few active colours per folder that tell the styles apart. The overlay value serves both
    // overlay roles, since the transparent one is derived from it.
    struct Row {
        const char* folder;
        QRgb window, windowText, base, button, highlight, highlightedText;
        QRgb midlight; // 0: not fixed
        QRgb overlay;
    };
    const QRgb orange = rgb(255, 160, 0), blue = rgb(0, 160, 255);
    const Row rows[] = {
        {"IlvexStyle", rgb(230, 230, 230), rgb(10, 10, 10), rgb(246, 246, 246), rgb(185, 185, 185),
         rgb(174, 174, 174), rgb(255, 255, 255), 0, blue},
        {"MidStyle", rgb(74, 74, 74), rgb(230, 230, 230), rgb(106, 106, 106), rgb(77, 77, 77), rgb(150, 150, 150),
         rgb(255, 255, 255), 0, orange},
        {"DarkStyle", rgb(45, 45, 45), rgb(230, 230, 230), rgb(66, 66, 66), rgb(67, 67, 67), rgb(130, 130, 130),
         rgb(255, 255, 255), 0, orange},
        {"ModernStyle", rgb(215, 215, 215), rgb(51, 51, 51), rgb(228, 228, 228), rgb(215, 215, 215),
         rgb(127, 127, 127), rgb(255, 255, 255), 0, orange},
        {"ModernGray", rgb(74, 74, 74), rgb(220, 220, 220), rgb(96, 96, 96), rgb(74, 74, 74), rgb(52, 52, 52),
         rgb(255, 255, 255), 0, orange},
        {"ModernDarkShadow", rgb(47, 47, 47), rgb(225, 225, 225), rgb(63, 63, 63), rgb(47, 47, 47),
         rgb(96, 96, 96), rgb(255, 255, 255), rgb(96, 96, 96), orange},
        {"ModernLightShadow", rgb(199, 199, 199), rgb(0, 0, 0), rgb(243, 243, 243), rgb(253, 253, 253),
         rgb(224, 224, 224), rgb(0, 0, 0), rgb(109, 109, 109), orange},
        {"ModernMidShadow", rgb(65, 65, 65), rgb(255, 255, 255), rgb(85, 85, 85), rgb(47, 47, 47),
         rgb(127, 127, 127), rgb(255, 255, 255), rgb(139, 139, 139), orange},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.folder);
        const QPalette palette = loadPaletteFile(resourceFile(row.folder, "Standard.palette"));
        const auto active = [&palette](QPalette::ColorRole role) {
            return palette.color(QPalette::Active, role).rgba();
        };
        EXPECT_EQ(active(QPalette::Window), row.window);
        EXPECT_EQ(active(QPalette::WindowText), row.windowText);
        EXPECT_EQ(active(QPalette::Base), row.base);
        EXPECT_EQ(active(QPalette::Button), row.button);
        EXPECT_EQ(active(QPalette::Highlight), row.highlight);
        EXPECT_EQ(active(QPalette::HighlightedText), row.highlightedText);
        // Zero can stand for "not fixed" because rgb() sets alpha to 255 by default, so even black
        // is 0xff000000.
        if (row.midlight) {
            EXPECT_EQ(active(QPalette::Midlight), row.midlight);
        }

        const ExtendedPalette extended = loadExtendedPaletteFile(resourceFile(row.folder, "Extended.palette"));
        // Both roles are asserted before at() is called, which would throw for an absent one.
        ASSERT_EQ(extended.count(OverlayEdge), 1u);
        ASSERT_EQ(extended.count(OverlayTransparent), 1u);
        EXPECT_EQ(extended.at(OverlayEdge), row.overlay);
        // The mask clears the alpha byte and the shift puts 100 in its place: orange 0xffffa000
        // becomes 0x64ffa000.
        EXPECT_EQ(extended.at(OverlayTransparent), (row.overlay & 0x00ffffffu) | (100u << 24));
    }
}

// Well-formed for a validator other than the program's own reader.
TEST(AuthoredPalettes, XmllintAcceptsEveryFile)
{
    // Uses the folder on disk, since a separate process cannot open Qt's ":/" paths.
    const QDir folder(QStringLiteral(ILVEX_STYLE_RESOURCES_DIR "/Styles"));
    QStringList files;
    for (const QString& style : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& name : QDir(folder.filePath(style)).entryList({"*.palette"}, QDir::Files))
            files.append(folder.filePath(style + '/' + name));
    // Eight style folders with two files each. Without this count, a wrong folder would give an
    // empty list and prove nothing about the files. A new style has to raise the number.
    ASSERT_EQ(files.size(), 16) << files.join('\n').toStdString();
    QProcess xmllint;
    // One process checks the whole list; --noout suppresses the parsed documents, leaving the
    // diagnostics.
    xmllint.start(QStringLiteral("xmllint"), QStringList{QStringLiteral("--noout")} + files);
    // The tool is required: if it cannot be started, the test fails instead of being skipped.
    ASSERT_TRUE(xmllint.waitForStarted()) << "xmllint (libxml2-utils) is needed";
    ASSERT_TRUE(xmllint.waitForFinished(60000));
    // An exit code means something only after a normal exit, so a crash is checked for separately.
    EXPECT_EQ(xmllint.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
}

// ---- the style's caches and the lookups --------------------------------------

TEST(StylePalettes, LoadedOnceFromTheResourceFolder)
{
    // No path is set here, so this also fixes the default folder of the base style.
    IlvexStyle style;
    EXPECT_EQ(style.standardPalette(), loadPaletteFile(resourceFile("IlvexStyle", "Standard.palette")));
    const ExtendedPalette& extended = style.extendedPalette();
    EXPECT_EQ(extended, loadExtendedPaletteFile(resourceFile("IlvexStyle", "Extended.palette")));
    // Comparing addresses shows that the second call returns the stored map and not an equal one
    // loaded again.
    EXPECT_EQ(&style.extendedPalette(), &extended);

    // A folder on disk, empty when first asked: the files that arrive later
    // are not read by the same style object.
    const QString folder = sandbox.path("/data/late/");
    // Created now because writeFile puts files here later and does not make folders.
    QDir().mkpath(folder);
    IlvexStyle late;
    // Set before the first palette request, since that request decides for good what this object
    // holds. The path ends in a slash, and the logged paths checked below are the folder followed
    // directly by the file name.
    late.setProperty("ResourcePath", folder);
    MessageCapture::clear();
    EXPECT_EQ(late.standardPalette(), QPalette());
    EXPECT_TRUE(late.extendedPalette().empty());
    EXPECT_EQ(messagesAbout(folder + "Standard.palette").size(), 1);
    EXPECT_EQ(messagesAbout(folder + "Extended.palette").size(), 1);
    writeFile("late/Standard.palette", goodStandard + "</palette>");
    writeFile("late/Extended.palette", goodExtended + "</palette>");
    // The failed load is remembered like a successful one: the files are valid by now, yet the
    // answers stay empty.
    EXPECT_EQ(late.standardPalette(), QPalette());
    EXPECT_TRUE(late.extendedPalette().empty());
    // Still two messages after four requests, so the repeated ones did not try the disk again.
    EXPECT_EQ(MessageCapture::texts().filter(folder).size(), 2);

    // A fresh style object reads them.
    IlvexStyle fresh;
    fresh.setProperty("ResourcePath", folder);
    EXPECT_EQ(fresh.standardPalette().color(QPalette::Disabled, QPalette::Window), QColor(10, 20, 30));
    EXPECT_EQ(fresh.extendedPalette(), (ExtendedPalette{{WindowTitle, rgb(10, 20, 30, 40)}}));
}

TEST(StylePalettes, ExtendedColorFollowsTheApplicationStyle)
{
    // An alpha other than 255 shows whether the fallback comes back complete.
    const QColor fallback(1, 2, 3, 4);
    const QColor invalid;

    // Not one of the program's styles.
    QApplication::setStyle(new QCommonStyle);
    // QCommonStyle has no extended palette to offer, so the lookup has to return the fallback.
    // setStyle takes ownership and deletes the previous style, which is why the styles here are
    // created with new and not deleted.
    EXPECT_EQ(extendedColor(OverlayEdge, fallback), fallback);

    // The base style (its own folder): colours with their alpha, fallbacks
    // for what its file lacks and for ids outside the list.
    QApplication::setStyle(new IlvexStyle);
    EXPECT_EQ(extendedColor(OverlayEdge, fallback).rgba(), rgb(0, 160, 255));
    EXPECT_EQ(extendedColor(OverlayTransparent, fallback).rgba(), rgb(0, 160, 255, 100));
    // Four ways to find nothing: None is not stored, TabBackgroundColor is absent from this
    // style's file, and 129 and -1 lie outside the ids. The casts give the braced list a single
    // element type. An invalid fallback has to come back invalid rather than as some default
    // colour.
    for (int role : {int(None), int(TabBackgroundColor), int(ExtendedRoleCount), -1}) {
        EXPECT_EQ(extendedColor(role, fallback), fallback) << role;
        EXPECT_FALSE(extendedColor(role, invalid).isValid()) << role;
    }

    // A proxy over a program style is not a program style.
    QApplication::setStyle(new QProxyStyle(new IlvexStyle));
    // The lookup considers the installed style object itself and does not look through a proxy at
    // its base style.
    EXPECT_EQ(extendedColor(OverlayEdge, fallback), fallback);

    auto* dark = new IlvexStyle;
    // Set before installing the style, because setStyle can make Qt ask for the standard palette,
    // and the first request fixes what is loaded.
    dark->setProperty("ResourcePath", QStringLiteral(":/Styles/ModernDarkShadow/"));
    QApplication::setStyle(dark);
    EXPECT_EQ(extendedColor(Splitter1, fallback).rgba(), rgb(74, 74, 74, 74));
    // The shadow styles go without this role, so the fallback is used although the file itself
    // loaded.
    EXPECT_EQ(extendedColor(ZipViewUiBase, fallback), fallback);

    // Replaces the last program style, so later tests do not run with this folder's palette
    // installed.
    QApplication::setStyle(new QCommonStyle);
}

// The same lookup on a map that is passed in, independent of the application's style: a present
// role keeps its alpha, an absent one gives the fallback, and an empty map returns even an invalid
// fallback unchanged.
TEST(StylePalettes, ExtendedColorFromAMap)
{
    const ExtendedPalette map = {{HintText, rgb(9, 8, 7, 6)}};
    const QColor fallback(Qt::red);
    EXPECT_EQ(extendedColorFrom(map, HintText, fallback).rgba(), rgb(9, 8, 7, 6));
    EXPECT_EQ(extendedColorFrom(map, HintBackground, fallback), fallback);
    EXPECT_FALSE(extendedColorFrom({}, HintText, QColor()).isValid());
}

} // namespace
