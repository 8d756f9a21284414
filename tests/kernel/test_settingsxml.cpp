/*
 * Checks that a settings store writes an exact XML text, reads it back with the same keys and
 * types, and copes with malformed input and failed writes. The tests that use files work in the
 * fixture's temporary folder: a file comes from a store or from writeFile, then a store
 * constructed with true loads it and its keys, values and status are compared. A store writes on
 * sync() or in its destructor, so a writing store is synced or leaves its block before the file is
 * read. Status is 0 after success and 1 after a failed load or write, while the error text is
 * static and kept per thread.
 */
#include "kernel/SettingsXML.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTemporaryDir>

#include <thread>
#include <vector>

// GoogleTest finds PrintTo through the namespace of the argument's type, so this stands in the
// global namespace beside QString; inside the anonymous namespace below it would not be found.
// Failed comparisons then show readable text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace Ilvex;

namespace {

// A file that cannot be opened gives an empty array, so comparing a missing file with the expected
// XML fails as an ordinary mismatch.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this helper, and the
// calling test runs on with its failure recorded. The data is flushed when f closes at the end, so
// the file is complete once the call returns.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Builds the text form of a serialized value: whatever fill streams, as base64 inside
// @Variant(...). Since fill gets the raw stream, a test can write a real QVariant or forge a type
// id and a length by hand.
QString variantOf(const std::function<void(QDataStream&)>& fill)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // Fixes the byte layout whatever Qt the test is built with. In this version a QVariant is a
    // 32-bit type id followed directly by its value; from Qt 4.2 on a null flag sits between them,
    // which would shift the payloads forged by hand below.
    out.setVersion(QDataStream::Qt_4_0);
    fill(out);
    return QStringLiteral("@Variant(") + QString::fromLatin1(data.toBase64()) + QLatin1Char(')');
}

// GoogleTest makes a new fixture for each test, so every test has its own folder and file names
// may repeat between tests. QTemporaryDir deletes the folder with the fixture.
class SettingsXMLTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs with an unusable
    // folder.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

} // namespace

TEST_F(SettingsXMLTest, WrittenForm)
{
    const QString file = path("sub/dir/a.presets");
    {
        // Declared first and therefore destroyed last: arr and root are gone before the store's
        // destructor writes.
        SettingsXML xml(file, false);
        SettingsGroupRW root(&xml, "Presets");
        SettingsArrayRW arr(root, "presets", 1);
        // Indexes count from 0 in the calls but from 1 in the file: index 0 becomes the group
        // named "1" below.
        arr.setArrayIndex(0);
        arr.setValue("Name", "Soft");
    } // the destructor writes, creating the folders
    // Compares byte for byte, so indentation, the final newline and the order matter. The array's
    // size is an item that follows the element groups.
    EXPECT_EQ(readFile(file), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                         "<Ilvex>\n"
                                         "    <group name=\"Presets\">\n"
                                         "        <group name=\"presets\">\n"
                                         "            <group name=\"1\">\n"
                                         "                <item Name=\"Soft\"/>\n"
                                         "            </group>\n"
                                         "            <item size=\"1\"/>\n"
                                         "        </group>\n"
                                         "    </group>\n"
                                         "</Ilvex>\n"));

    // An unchanged store writes nothing; an empty one an empty root.
    const QString empty = path("empty.presets");
    {
        SettingsXML xml(empty, false);
        xml.sync();
        EXPECT_FALSE(QFile::exists(empty));
        // Adding a key and removing it again leaves no keys, but the store still counts as
        // changed, so its destructor writes the bare root element.
        xml.setValue("x", 1);
        xml.remove("x");
    }
    EXPECT_EQ(readFile(empty), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ilvex/>\n"));
}

TEST_F(SettingsXMLTest, RoundTrip)
{
    const QString file = path("round.presets");
    // A group without items is represented by a key whose last component is this marker, holding
    // an empty text; that is how the two Empty groups below survive the file.
    const QString nil = SettingsNilValue();
    // The lookalikes are strings that resemble another type's text: "007" must not return as the
    // number 7, nor "@Rect(1 2 3 4)" as a QRect. The map also keeps its keys sorted, which the
    // comparison with allKeys() relies on.
    QMap<QString, QVariant> values{
        {"G/int", -5},
        {"G/double", 100.0},
        {"G/bool", true},
        {"G/str", "plain text"},
        {"G/at", "@home"},
        {"G/inner", "a@b@c"},
        {"G/typedLookalike", "@Rect(1 2 3 4)"},
        {"G/numberLookalike", "007"},
        {"G/decimalLookalike", "1.50"},
        {"G/spaced", " 12"},
        {"G/quotes", "<\"quoted\" & 'single'>\n\tline"},
        {"G/unicode", QString::fromUtf8("日本語 Ünïcödé")},
        {"G/control", QString("bell\x07")},
        {"G/wide", qlonglong(1) << 40},
        {"G/rect", QRect(1, 2, 3, 4)},
        {"G/size", QSize(5, 6)},
        {"G/point", QPoint(-7, 8)},
        {"G/color", QColor(10, 20, 30, 40)},
        {"G/bytes", QByteArray("\0\1\2xyz", 6)},
        {"G/list", QStringList{"one", "", "three"}},
        {"G/invalid", QVariant()},
        {"G/enum", QVariant::fromValue(AdobeEnumerated{FourCharCode("Type"), FourCharCode("Val ")})},
        {"G/untf", QVariant::fromValue(AdobeUntF{FourCharCode("#Prc"), 33.3})},
        {"Empty/" + nil, ""},
        {"G/Deep/Empty/" + nil, ""},
        {"rootItem", 1},
        // Keys that are no attribute names, or hold empty components.
        {"G/1abc", "digit first"},
        {"G/has space", "blank"},
        {"G/xmlns", "namespace"},
        {"G/a:b", "colon"},
        {"G/x//y", "doubled separator"},
        // A key that holds a value and is also a group.
        {"G/both", "value"},
        {"G/both/child", "below"},
    };
    {
        SettingsXML xml(file, false);
        for (auto it = values.begin(); it != values.end(); ++it)
            xml.setValue(it.key(), it.value());
        xml.sync();
        EXPECT_EQ(xml.status(), 0);
        EXPECT_FALSE(xml.isModified());
    }
    SettingsXML back(file, true);
    ASSERT_EQ(back.status(), 0) << SettingsXML::lastError().toStdString();
    // Compares order as well as content: allKeys() has to list the keys in the same sorted order
    // as QMap.
    EXPECT_EQ(back.allKeys(), QStringList(values.keys()));
    for (auto it = values.begin(); it != values.end(); ++it) {
        // The default tells a lost key from a stored invalid value: G/invalid must return an
        // invalid QVariant, whereas a missing key would return this text and fail.
        const QVariant got = back.value(it.key(), QStringLiteral("<missing>"));
        if (it.key() == "G/double") {
            // QVariant compares numbers across types, so an int 100 would equal 100.0. Only the
            // type check shows that the value was written as "100.0" and came back as a double.
            EXPECT_EQ(got.userType(), QMetaType::Double);
            EXPECT_EQ(got.toDouble(), 100.0);
        } else if (it.key() == "G/enum") {
            EXPECT_EQ(got.value<AdobeEnumerated>(), it.value().value<AdobeEnumerated>());
        } else if (it.key() == "G/untf") {
            // The custom types are unpacked and compared by their members rather than through
            // QVariant's own equality. 33.3 survives because the text form keeps one decimal, as
            // the 33.333 case in ValueTexts shows.
            const auto u = got.value<AdobeUntF>();
            EXPECT_EQ(FourCharText(u.unit), "#Prc");
            EXPECT_DOUBLE_EQ(u.value, 33.3);
        } else {
            EXPECT_EQ(got, it.value()) << it.key().toStdString() << " -> " << got.toString().toStdString();
        }
    }
    EXPECT_FALSE(back.isModified());
}

TEST_F(SettingsXMLTest, ValueTexts)
{
    // Only a leading @ is doubled, so "@home" becomes "@@home" while "a@b@c" stays as it is. A
    // float is written with its own short digits, "0.1", not with those of its widened double.
    // Four-character codes keep their trailing blanks: "Clr " and "Rd  " joined by one blank give
    // "Clr  Rd  ".
    struct Case {
        QVariant value;
        const char* text;
    } cases[] = {
        {QVariant(), "@Invalid()"},
        {true, "true"},
        {-5, "-5"},
        {100.0, "100.0"},
        {1.5, "1.5"},
        {0.125, "0.125"},
        {QVariant::fromValue(0.1f), "0.1"},
        {QString("@home"), "@@home"},
        {QString("a@b@c"), "a@b@c"},
        {QRect(1, 2, 3, 4), "@Rect(1 2 3 4)"},
        {QSize(3, 4), "@Size(3 4)"},
        {QPoint(5, -6), "@Point(5 -6)"},
        {QVariant::fromValue(AdobeUntF{FourCharCode("#Ang"), 33.333}), "@UntF(#Ang 33.3)"},
        {QVariant::fromValue(AdobeEnumerated{FourCharCode("Ornt"), FourCharCode("Hrzn")}), "@Enum(Ornt Hrzn)"},
        {QVariant::fromValue(AdobeEnumerated{FourCharCode("Clr "), FourCharCode("Rd  ")}), "@Enum(Clr  Rd  )"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsXML::valueToText(c.value), QString(c.text)) << c.text;

    // Text that fits no typed form in full stays a string, as with "1.2.3" or a @Rect of three
    // numbers. Each single blank separates: "1  2 3" has the four parts 1, empty, 2 and 3, and the
    // empty one reads as 0, giving QRect(1, 0, 2, 3). A part that is no number, the x in @Point,
    // also reads as 0. An integer too large for 32 bits becomes a qlonglong.
    struct Read {
        const char* text;
        QVariant value;
    } reads[] = {
        {"", QString("")},
        {"@Invalid()", QVariant()},
        {"true", true},
        {"false", false},
        {"trueish", QString("trueish")},
        {"-5", -5},
        {"2.5", 2.5},
        {"1.2.3", QString("1.2.3")},
        {"1-2", QString("1-2")},
        {"12:30", QString("12:30")},
        {"#12", QString("#12")},
        {"4294967296", qlonglong(4294967296LL)},
        {"@Rect(1 2 3)", QString("@Rect(1 2 3)")},
        {"@Rect(1 2 3 4)", QRect(1, 2, 3, 4)},
        {"@Rect(1  2 3)", QRect(1, 0, 2, 3)},
        {"@Size(7 8)", QSize(7, 8)},
        {"@Point(x 8)", QPoint(0, 8)},
        {"@@Rect(1 2 3 4)", QString("@Rect(1 2 3 4)")},
        {"@other", QString("@other")},
    };
    for (const Read& r : reads)
        EXPECT_EQ(SettingsXML::textToValue(r.text), r.value) << r.text;
    // The loop above would also accept a qlonglong or a double of -5, since QVariant compares
    // numbers by value; this pins the type.
    EXPECT_EQ(SettingsXML::textToValue("-5").userType(), QMetaType::Int);
    const auto e = SettingsXML::textToValue("@Enum(Ornt Hrzn)").value<AdobeEnumerated>();
    // The first character sits in the highest byte: O, r, n, t are 4f, 72, 6e, 74.
    EXPECT_EQ(e.type, 0x4f726e74u);
    EXPECT_EQ(FourCharText(e.value), "Hrzn");
    // Codes with blanks (common in such codes) still read back whole.
    const struct {
        const char* text;
        const char* first;
        const char* second;
    } blanks[] = {{"@Enum(Clr  Rd  )", "Clr ", "Rd  "}, {"@Enum(Rd   Grn )", "Rd  ", "Grn "}, {"@Enum(A B)", "A", "B"}};
    // In "Rd   Grn " the first four characters are one code, the fifth is the separator and the
    // last four are the other code, so splitting at the first blank would cut "Rd  " short. Codes
    // shorter than four characters, as in "A B", are divided at the blank and come back unpadded.
    for (const auto& b : blanks) {
        const QVariant v = SettingsXML::textToValue(b.text);
        // Stops here on a wrong type, because value<AdobeEnumerated>() would otherwise yield a
        // default object and hide the cause.
        ASSERT_EQ(v.userType(), qMetaTypeId<AdobeEnumerated>()) << b.text;
        EXPECT_EQ(FourCharText(v.value<AdobeEnumerated>().type), b.first);
        EXPECT_EQ(FourCharText(v.value<AdobeEnumerated>().value), b.second);
    }
    const auto u = SettingsXML::textToValue("@UntF(#Pr  12.5)").value<AdobeUntF>();
    EXPECT_EQ(FourCharText(u.unit), "#Pr ");
    EXPECT_EQ(u.value, 12.5);
    // Parts that cannot be two codes leave the whole text as a string.
    EXPECT_EQ(SettingsXML::textToValue("@Enum(ABCDE FGHIJ K)"), QVariant("@Enum(ABCDE FGHIJ K)"));
    // Both types must be registered under these plain names, without their namespace; an
    // unregistered name gives no matching id.
    EXPECT_EQ(QMetaType::type("AdobeEnumerated"), qMetaTypeId<AdobeEnumerated>());
    EXPECT_EQ(QMetaType::type("AdobeUntF"), qMetaTypeId<AdobeUntF>());
}

TEST_F(SettingsXMLTest, ReadsArraysGroupsAndItems)
{
    // Covers input that the store's own output above does not use: array and aitem elements, items
    // out of order and an unknown element. The idx attribute becomes the key component, only the
    // first attribute of an item is taken, and the container element adds nothing to the path of
    // what it holds. Array B declares three elements and has one, which is no error, and array C
    // after it must start its own count.
    const QString file = path("in.presets");
    writeFile(file, "<?xml version=\"1.0\"?>\n"
                    "<Ilvex>\n"
                    "  <item top=\"1\"/>\n"
                    "  <group name=\"G\" other=\"ignored\">\n"
                    "    <array name=\"A\" size=\"2\">\n"
                    "      <aitem idx=\"2\" Name=\"x\"/>\n"
                    "      <aitem idx=\"1\" Name=\"y\"/>\n"
                    "    </array>\n"
                    "  </group>\n"
                    "  <group name=\"H\">\n"
                    "    <container><group name=\"Inner\"><item v=\"@@at\" w=\"skipped\"/></group></container>\n"
                    "  </group>\n"
                    "  <group name=\"Short\"><array name=\"B\" size=\"3\"><aitem idx=\"1\" k=\"1\"/></array></group>\n"
                    "  <group name=\"Next\"><array name=\"C\" size=\"1\"><aitem idx=\"1\" k=\"2\"/></array></group>\n"
                    "</Ilvex>\n");
    SettingsXML xml(file, true);
    EXPECT_EQ(xml.status(), 0) << SettingsXML::lastError().toStdString();
    EXPECT_TRUE(SettingsXML::lastError().isEmpty());
    const QString nil = SettingsNilValue();
    // G, Next and Short hold only an array and so get the empty-group marker as well. The declared
    // array size does not appear among the keys.
    EXPECT_EQ(xml.allKeys(), QStringList({"G/" + nil, "G/A/1/Name", "G/A/2/Name", "H/Inner/v", "Next/" + nil,
                                          "Next/C/1/k", "Short/" + nil, "Short/B/1/k", "top"}));
    EXPECT_EQ(xml.value("G/A/2/Name").toString(), "x");
    EXPECT_EQ(xml.value("H/Inner/v").toString(), "@at");
    EXPECT_EQ(xml.value("top").toInt(), 1);
    EXPECT_FALSE(xml.isModified());
}

TEST_F(SettingsXMLTest, ParseErrors)
{
    // keysKept lists what was read before the error, since a failed load keeps those keys. With
    // size 2 and three aitems, the first two stay and the third raises the error.
    struct Case {
        const char* body;
        const char* error;
        QStringList keysKept;
    } cases[] = {
        {"<group name=\"A\"><item k=\"1\"/></group><group name=\"\"><item j=\"2\"/></group>",
         "Error[2]: Expectied Group Name", {"A/k"}},
        {"<group name=\"A\"><item k=\"1\"/></group><group/>", "Error[2]: Expectied Attributes", {"A/k"}},
        {"<item/>", "Error[2]: Expectied Attributes", {}},
        {"<array size=\"2\"/>", "Error[2]: Expectied Array Name", {}},
        {"<array name=\"A\" size=\"0\"/>", "Error[2]: Invalid Array Size", {}},
        {"<array name=\"A\" size=\"x\"/>", "Error[2]: Invalid Array Size", {}},
        {"<array name=\"A\" size=\"2\"><aitem idx=\"1\" n=\"a\"/><aitem idx=\"2\" n=\"b\"/>"
         "<aitem idx=\"3\" n=\"c\"/></array>",
         "Error[2]: Invalid Array item", {"A/1/n", "A/2/n"}},
        {"<array name=\"A\" size=\"2\"><aitem idx=\"1\"/></array>", "Error[2]: Invalid Array item", {}},
        {"<aitem idx=\"1\" n=\"x\"/>", "Error[2]: Invalid Array item", {}},
        {"<group name=\"A\"><item k=\"1\"/>", "Error[4]", {"A/k"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString file = path(QString("bad%1.presets").arg(n++));
        // This case leaves out the closing root tag as well, so that the document ends too early.
        // Wrapping the text in QByteArray compares characters; two plain char pointers would
        // compare addresses.
        const bool premature = QByteArray(c.error) == "Error[4]";
        writeFile(file, QByteArray("<Ilvex>") + c.body + (premature ? "" : "</Ilvex>"));
        SettingsXML xml(file, true);
        EXPECT_EQ(xml.status(), 1) << c.body;
        // Only the beginning is compared, because the position in the document, marked by "(L: ",
        // is part of the message too.
        EXPECT_TRUE(SettingsXML::lastError().startsWith(c.error)) << SettingsXML::lastError().toStdString();
        EXPECT_TRUE(SettingsXML::lastError().contains("(L: ")) << c.body;
        EXPECT_EQ(xml.allKeys(), c.keysKept) << c.body;
    }

    // The error text belongs to the thread that loaded.
    std::thread([] { EXPECT_TRUE(SettingsXML::lastError().isEmpty()); }).join();

    // A later successful load empties it.
    writeFile(path("good.presets"), "<Ilvex/>");
    SettingsXML good(path("good.presets"), true);
    EXPECT_EQ(good.status(), 0);
    EXPECT_TRUE(SettingsXML::lastError().isEmpty());
}

TEST_F(SettingsXMLTest, MissingFileThenWrite)
{
    const QString file = path("new.presets");
    // Loading a file that does not exist sets status 1 but leaves a usable, empty store; the sync
    // that creates the file brings the status back to 0.
    SettingsXML xml(file, true);
    EXPECT_EQ(xml.status(), 1);
    EXPECT_FALSE(xml.hasKeys());
    xml.setValue("a", 1);
    xml.sync();
    EXPECT_EQ(xml.status(), 0);
    // Reads through a second store while the first is still alive, so the value must have reached
    // the disk in sync() itself.
    EXPECT_EQ(SettingsXML(file, true).value("a").toInt(), 1);
}

TEST_F(SettingsXMLTest, FailedWriteKeepsModifiedAndRetries)
{
    // A regular file where a folder is needed: the write fails even as root.
    writeFile(path("blocker"), "x");
    const QString file = path("blocker/sub/a.presets");
    // The same failure, from a later sync (an export's own, then the
    // destructor's), is said once.
    static std::vector<QString> said;
    // The vector is static because a message handler is a plain function pointer and its lambda
    // can capture nothing. It outlives the test, so it is emptied in case the test is repeated in
    // one process.
    said.clear();
    // Takes over all Qt messages until the previous handler is restored; those that are not
    // warnings from the sync are dropped.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg && text.contains(QLatin1String("SettingsXML::sync")))
                said.push_back(text);
        });
    {
        SettingsXML xml(file, false);
        xml.setValue("k", "v");
        xml.sync();
        EXPECT_EQ(xml.status(), 1);
        // The change must stay pending after a failure, or the later sync would find nothing to
        // write and the value would be lost.
        EXPECT_TRUE(xml.isModified());
        xml.sync();
        EXPECT_TRUE(xml.isModified());
        EXPECT_EQ(said.size(), 1u);

        // With the blocking file gone the folders can be created. No value is set again, so this
        // sync succeeds only through the change kept from before.
        ASSERT_TRUE(QFile::remove(path("blocker")));
        xml.sync();
        EXPECT_EQ(xml.status(), 0);
        EXPECT_FALSE(xml.isModified());
    }
    // Restored after the block has ended, so that a warning from the store's destructor would be
    // counted too.
    qInstallMessageHandler(previous);
    EXPECT_EQ(said.size(), 1u);
    EXPECT_EQ(SettingsXML(file, true).value("k").toString(), "v");
}

TEST_F(SettingsXMLTest, HostileVariantsAreRefused)
{
    // Each text either claims something its data cannot back or holds a type that is not accepted.
    // The byte array claims 0x7fffffff bytes and four follow; the string claims 3 bytes although
    // its characters take two each. A string list is refused here for its false count, while an
    // honest one of two entries is read at the end of the test.
    struct Case {
        const char* name;
        QString text;
    } cases[] = {
        {"string list with a huge count",
         variantOf([](QDataStream& s) { s << quint32(QMetaType::QStringList) << quint32(0xffffffffu); })},
        {"byte array longer than the data",
         variantOf([](QDataStream& s) { s << quint32(QMetaType::QByteArray) << quint32(0x7fffffffu) << quint32(1); })},
        {"string with an odd length",
         variantOf([](QDataStream& s) { s << quint32(QMetaType::QString) << quint32(3) << quint32(0); })},
        {"type named by text", variantOf([](QDataStream& s) { s << quint32(127) << QByteArray("QStringList"); })},
        {"list of variants", variantOf([](QDataStream& s) { s << QVariant(QVariantList{1, 2}); })},
        {"map of variants", variantOf([](QDataStream& s) { s << QVariant(QVariantMap{{"a", 1}}); })},
        {"image type", variantOf([](QDataStream& s) { s << quint32(70) << quint32(0); })},
        {"unknown type id", variantOf([](QDataStream& s) { s << quint32(5000) << quint32(0); })},
        {"truncated int", QStringLiteral("@Variant(AAAAAgAA)")},
        {"empty", QStringLiteral("@Variant()")},
        {"not base64", QStringLiteral("@Variant(!!!!)")},
    };
    QElapsedTimer timer;
    timer.start();
    for (const Case& c : cases)
        EXPECT_FALSE(SettingsXML::textToValue(c.text).isValid()) << c.name;
    // The limit catches a reader that believes the counts: looping over or reserving room for
    // 0xffffffff entries would take far longer than refusing them.
    EXPECT_LT(timer.elapsed(), 2000);

    // Through a file as well, next to a plain value that still reads.
    const QString file = path("hostile.presets");
    // The texts go into the attributes unescaped, which works because base64 and the @Variant
    // wrapper contain no quote, ampersand or angle bracket.
    writeFile(file, ("<Ilvex><item a=\"" + cases[0].text + "\"/><item b=\"" +
                     variantOf([](QDataStream& s) { s << QVariant(QColor(1, 2, 3)); }) + "\"/></Ilvex>")
                        .toUtf8());
    SettingsXML xml(file, true);
    // A refused value is no parse error: the load succeeds, a reads as invalid and b beside it
    // keeps its colour.
    EXPECT_EQ(xml.status(), 0);
    EXPECT_FALSE(xml.value("a").isValid());
    EXPECT_EQ(xml.value("b").value<QColor>(), QColor(1, 2, 3));

    // Plain types still decode.
    EXPECT_EQ(SettingsXML::textToValue(variantOf([](QDataStream& s) { s << QVariant(QStringList{"x", "y"}); })),
              QVariant(QStringList{"x", "y"}));
    EXPECT_EQ(SettingsXML::textToValue(variantOf([](QDataStream& s) { s << QVariant(2.5f); })),
              QVariant(2.5f));
}
