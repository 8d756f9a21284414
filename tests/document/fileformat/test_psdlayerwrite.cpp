// The layer side of the PSD writer at byte level: the walk over a document
// into records, the record fields, names, the additional-information blocks,
// the layer section framing and the channel data with its row counts.

#include "PsdSaveTestSupport.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "document/adjust/kinds/HueSaturation.h"
#include "document/adjust/kinds/Invert.h"
#include "document/adjust/kinds/Levels.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/fileformat/psd/PsdKeys.h"
#include "document/fileformat/psd/PsdLayerVisitor.h"
#include "document/layers/AdjustLayer.h"
#include "document/shapes/ShapesLayer.h"

#include "support/QtAppEnvironment.h"

#include <QGuiApplication>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

using namespace PsdSaveTest;

namespace {

// Registration runs while the file's static objects are initialised, so the application
// environment is in place before the tests start. GoogleTest takes ownership of the pointer;
// nothing here may delete it, and the constant exists so that the call has an initialiser to run
// in.
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QGuiApplication>("doc_psdlayerwrite_test"));

// Reads four bytes with the high byte first. Each of the three upper bytes is widened to 32 bits
// before its shift, because a byte of 0x80 or more shifted left by 24 as a plain int would run
// into the sign bit. The caller has to know that four bytes exist at the offset.
std::uint32_t Be32(const QByteArray& b, qint64 at)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.constData()) + at;
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Two bytes, high byte first. Signed fields go through this too: the callers cast the result to a
// 16-bit signed type, so ff fd reads as 65533 and becomes -3.
std::uint16_t Be16(const QByteArray& b, qint64 at)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.constData()) + at;
    return std::uint16_t(p[0] << 8 | p[1]);
}

// A stream writing into memory.
struct Writer {
    explicit Writer(std::uint16_t version = 1, std::uint16_t depth = 8, int colorSpace = 2)
    {
        // The buffer has to be open before the file structure is built on it, as the structure is
        // handed the bare device pointer.
        buffer.open(QIODevice::ReadWrite);
        file = std::make_unique<PsdFileStruct>(&buffer, version);
        file->depth = depth;
        file->colorSpace = colorSpace;
    }
    QByteArray Bytes() const { return buffer.data(); }
    // Declared before the file structure so that it is destroyed after it; the structure holds a
    // pointer to this buffer for its whole life.
    QBuffer buffer;
    std::unique_ptr<PsdFileStruct> file;
};

// The additional-information blocks of a body: key and data.
std::vector<std::pair<std::string, QByteArray>> Blocks(const QByteArray& b)
{
    std::vector<std::pair<std::string, QByteArray>> out;
    qint64 at = 0;
    // A block head is 12 bytes: signature, key and a 4-byte length. The loop runs while a whole
    // head is left, so a shorter tail stops it and is then caught by the position check after it.
    while (at + 12 <= b.size()) {
        EXPECT_EQ(b.mid(int(at), 4), QByteArray("8BIM"));
        const std::string key = b.mid(int(at) + 4, 4).toStdString();
        const std::uint32_t length = Be32(b, at + 8);
        out.emplace_back(key, b.mid(int(at) + 12, int(length)));
        // No rounding is added here, so any padding has to be counted in the block's own length. A
        // name block for "a" states 8 bytes, not 6, and the next head follows directly after them.
        at += 12 + length;
    }
    // Fails when bytes are left over, or when a stated length runs past the end. Without it a
    // wrong last length would go unnoticed, since mid() just returns fewer bytes.
    EXPECT_EQ(at, b.size());
    return out;
}

// Keeps order and duplicates, so that comparing the result with a list checks the sequence of the
// blocks as well as their presence.
std::vector<std::string> Keys(const std::vector<std::pair<std::string, QByteArray>>& blocks)
{
    std::vector<std::string> keys;
    for (const auto& b : blocks)
        keys.push_back(b.first);
    return keys;
}

// Writes the blocks of one record into a fresh version 1 stream and returns them without any
// framing around them. The returned count is compared with the bytes produced, so each test that
// goes through here also checks the count that the enclosing length fields depend on.
QByteArray AdditionalInfo(const PsdLayerRecord& record)
{
    Writer w;
    const std::int64_t n = w.file->WriteAdditionalLayerInfo(record);
    EXPECT_EQ(n, w.Bytes().size());
    return w.Bytes();
}

// Runs the visitor from the root layer over the whole tree and returns it with its records filled.
// The one flag is passed for both of the visitor's last two parameters. The selection is taken
// from the document's edit state here, so a test has to set it before calling this.
PsdLayerVisitor Walk(DocumentData& document, bool asVectors = true)
{
    PsdLayerVisitor visitor(document.channelSet, document.size, document.editState.selectedLayers,
                            document.channelType, document.profile, asVectors, asVectors);
    document.root->Accept(visitor);
    return visitor;
}

// Lists the ids as stored, in record order: the tests expect -2 for the mask first, then -1 for
// alpha, then the colours from 0.
std::vector<int> PsdIds(const PsdLayerRecord& record)
{
    std::vector<int> ids;
    for (const PsdChannelEntry& e : record.channels)
        ids.push_back(e.psdId);
    return ids;
}

} // namespace

// The length byte counts UTF-8 bytes, at most 255, and the field including that byte is padded to
// a multiple of 4. "abc" takes 1 + 3 = 4 bytes, "abcd" takes 5 and is padded to 8. The three
// characters of 2, 3 and 3 bytes give 1 + 8 = 9, padded to 12.
TEST(PsdLayerWrite, PascalNameIsCutOnACharacterBoundary)
{
    struct Case {
        QString name;
        int lengthByte;
        int total;
    };
    // 130 characters make 260 bytes. A cut at 255 would split the 128th character, so 127 of them
    // stay: 254 bytes, plus the length byte and one byte of padding.
    const QString wide(130, QChar(0x0129)); // two bytes each in UTF-8
    const Case cases[] = {
        {QString(), 0, 4},
        {QStringLiteral("a"), 1, 4},
        {QStringLiteral("abc"), 3, 4},
        {QStringLiteral("abcd"), 4, 8},
        {QString(255, QLatin1Char('n')), 255, 256},
        {QString(256, QLatin1Char('n')), 255, 256},
        {QString(300, QLatin1Char('n')), 255, 256},
        {wide, 254, 256},
        {QString::fromUtf8("\xc4\xa9\xe2\xa4\xb4\xe5\xb1\xb1"), 8, 12},
        // A character outside the 16-bit range is kept whole or left out.
        {QString(254, QLatin1Char('n')) + QString::fromUtf8("\xf0\x9f\x98\x80"), 254, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        Writer w;
        EXPECT_EQ(w.file->WritePascalName(c.name), c.total);
        const QByteArray b = w.Bytes();
        // Has to stop the test on failure, because the checks below index up to the expected
        // total.
        ASSERT_EQ(b.size(), c.total);
        EXPECT_EQ(std::uint8_t(b[0]), c.lengthByte);
        const QByteArray text = b.mid(1, c.lengthByte);
        EXPECT_TRUE(c.name.toUtf8().startsWith(text));
        // What is written decodes whole.
        EXPECT_EQ(QString::fromUtf8(text).toUtf8(), text);
        // The padding has to be zero bytes. With a length byte of 255 the field is already 256
        // bytes long and the loop does not run; for the empty name it covers bytes 1 to 3.
        for (int i = 1 + c.lengthByte; i < c.total; ++i)
            EXPECT_EQ(b[i], '\0');
    }
}

// The block is a 4-byte count, the UTF-16 units and padding to a multiple of 4. One unit gives 4 +
// 2 = 6, padded to 8, three give 10, padded to 12, and 300 give 604, so this name is not cut where
// the Pascal name stops at 255 bytes.
TEST(PsdLayerWrite, UnicodeNameBlockKeepsTheWholeName)
{
    struct Case {
        QString name;
        std::uint32_t length;
    };
    const Case cases[] = {
        {QString(), 4},
        {QStringLiteral("a"), 8},
        {QStringLiteral("ab"), 8},
        {QStringLiteral("abc"), 12},
        {QString::fromUtf8("\xf0\x9f\x98\x80"), 8},
        {QString(300, QLatin1Char('n')), 604},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        PsdLayerRecord record;
        record.name = c.name;
        const auto blocks = Blocks(AdditionalInfo(record));
        // The next checks take the first element, and the name block is required to be that first
        // one.
        ASSERT_FALSE(blocks.empty());
        EXPECT_EQ(blocks[0].first, "luni");
        const QByteArray& data = blocks[0].second;
        EXPECT_EQ(std::uint32_t(data.size()), c.length);
        // The count is in UTF-16 units and leaves the padding out: "a" and "ab" both have 8 bytes
        // of data but store 1 and 2. The character outside the 16-bit range counts as 2, one for
        // each surrogate.
        EXPECT_EQ(Be32(data, 0), std::uint32_t(c.name.size()));
        for (int i = 0; i < c.name.size(); ++i)
            EXPECT_EQ(Be16(data, 4 + 2 * i), c.name.at(i).unicode());
    }
}

// Each pair is a lock mask and the flag word expected for it. The low bits change places: 0x1
// becomes 4, 0x2 stays 2 and 0x4 becomes 1, so 0x5 gives 5 and 0x6 gives 3. With 0x10 set the word
// is the top bit alone and the lower locks are dropped, as 0x17 shows; 0x8 has no counterpart and
// gives 0.
TEST(PsdLayerWrite, ProtectionFlagsFromLocks)
{
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0x10, 0x80000000u}, {0x17, 0x80000000u}, {0x1, 4}, {0x5, 5}, {0x2, 2}, {0x6, 3}, {0x8, 0}, {0x0, 0},
    };
    for (const auto& [locks, flags] : cases) {
        SCOPED_TRACE(locks);
        PsdLayerRecord record;
        record.locks = locks;
        const auto blocks = Blocks(AdditionalInfo(record));
        // Without this the loop would pass silently if the block were missing. It is expected even
        // when no lock is set.
        bool found = false;
        for (const auto& [key, data] : blocks)
            if (key == "lspf") {
                found = true;
                EXPECT_EQ(Be32(data, 0), flags);
            }
        EXPECT_TRUE(found);
    }
}

// Starts from a default record, changes one property per row and compares the full key list. A
// Levels adjustment adds no block of its own, Invert and Hue/Saturation put theirs directly behind
// the name, and the section, clipping and restriction blocks each have a fixed place among the
// common four.
TEST(PsdLayerWrite, BlocksPerKindInTheirOrder)
{
    struct Case {
        const char* what;
        // Applied to a default record, so a row states just what makes its kind different.
        std::function<void(PsdLayerRecord&)> set;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"plain", [](PsdLayerRecord&) {}, {"luni", "lnsr", "lyid", "lspf"}},
        {"levels", [](PsdLayerRecord& r) { r.adjustment = Adjustment::ptr_t(new Adjustment_Levels); },
         {"luni", "lnsr", "lyid", "lspf"}},
        {"invert", [](PsdLayerRecord& r) { r.adjustment = Adjustment::ptr_t(new Adjustment_Invert); },
         {"luni", "nvrt", "lnsr", "lyid", "lspf"}},
        {"hue", [](PsdLayerRecord& r) { r.adjustment = Adjustment::ptr_t(new Adjustment_HueSaturation); },
         {"luni", "hue2", "lnsr", "lyid", "lspf"}},
        {"divider", [](PsdLayerRecord& r) { r.sectionType = 3; }, {"luni", "lnsr", "lyid", "lsct", "lspf"}},
        {"clipped elements", [](PsdLayerRecord& r) { r.blendClipped = 1; },
         {"luni", "lnsr", "lyid", "clbl", "lspf"}},
        {"restricted", [](PsdLayerRecord& r) { r.blendRestrictions = {2, 0}; },
         {"luni", "lnsr", "lyid", "lspf", "brst"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PsdLayerRecord record;
        c.set(record);
        const auto blocks = Blocks(AdditionalInfo(record));
        EXPECT_EQ(Keys(blocks), c.keys);
        // These checks apply where a key occurs; whether it has to occur is settled by the key
        // comparison above.
        for (const auto& [key, data] : blocks) {
            if (key == "nvrt")
                EXPECT_EQ(data.size(), 0);
            if (key == "hue2")
                EXPECT_EQ(data.size(), 100);
            if (key == "brst") {
                // Two restricted channels take 4 bytes each. They were given as 2 and 0 but are
                // expected in ascending order, 0 before 2.
                ASSERT_EQ(data.size(), 8);
                EXPECT_EQ(Be32(data, 0), 0u);
                EXPECT_EQ(Be32(data, 4), 2u);
            }
            if (key == "clbl")
                EXPECT_EQ(data, QByteArray("\x01\x00\x00\x00", 4));
        }
    }
}

// A divider, type 3, stores its type and nothing else, 4 bytes. Types 1 and 2 add the signature
// and the blend key of the group, 12 bytes in all. Blend mode 1 is written as "pass" here, while
// the layer record itself writes "norm" for the same mode.
TEST(PsdLayerWrite, SectionBlockCarriesTheGroupsKey)
{
    // The literals are split after the type byte because a hex escape takes in all hex digits that
    // follow, and both the 8 and the B of "8BIM" are hex digits. The explicit lengths keep the
    // leading zero bytes, which would otherwise end the string.
    const std::tuple<int, int, std::uint32_t, QByteArray> cases[] = {
        {3, 2, 4, QByteArray("\x00\x00\x00\x03", 4)},
        {1, 2, 12, QByteArray("\x00\x00\x00\x01" "8BIMnorm", 12)},
        {2, 1, 12, QByteArray("\x00\x00\x00\x02" "8BIMpass", 12)},
        {1, 11, 12, QByteArray("\x00\x00\x00\x01" "8BIMmul ", 12)},
    };
    for (const auto& [type, mode, length, data] : cases) {
        SCOPED_TRACE(type * 100 + mode);
        PsdLayerRecord record;
        record.sectionType = type;
        record.blendMode = mode;
        for (const auto& [key, body] : Blocks(AdditionalInfo(record)))
            if (key == "lsct") {
                EXPECT_EQ(std::uint32_t(body.size()), length);
                EXPECT_EQ(body, data);
            }
    }
}

// Angles are held in radians and fractions as floats, and the block stores 16-bit words. A hue of
// 0.5 is 28.65 degrees and rounds to 29, and a lightness of -0.3 becomes -30. The range start of
// -2.8797933 is -165 degrees and is expected as 15, which is 180 more.
TEST(PsdLayerWrite, HueSaturationDegreesAndBounds)
{
    auto* hue = new Adjustment_HueSaturation;
    hue->params().Ranges[HueSaturationModel_Master].Hue = 0.5f;
    hue->params().Ranges[HueSaturationModel_Master].Lightness = -0.3f;
    hue->params().Ranges[HueSaturationModel_Reds].pH0 = -2.8797933f;
    // The two values that have no sensible word: the writer must bound them before converting,
    // since casting a NaN or 1e9 to a 16-bit integer is undefined in C++.
    hue->params().Ranges[HueSaturationModel_Reds].Hue = std::numeric_limits<float>::quiet_NaN();
    hue->params().Ranges[HueSaturationModel_Reds].Saturation = 1e9f;
    PsdLayerRecord record;
    // The record takes over the adjustment here; the raw pointer was kept just to set the
    // parameters.
    record.adjustment = Adjustment::ptr_t(hue);
    for (const auto& [key, data] : Blocks(AdditionalInfo(record))) {
        if (key != "hue2")
            continue;
        EXPECT_EQ(Be16(data, 0), 2);
        EXPECT_EQ(Be16(data, 10), 29);
        EXPECT_EQ(std::int16_t(Be16(data, 14)), -30);
        EXPECT_EQ(Be16(data, 16), 15);
        // A NaN writes 0, a huge value the largest word.
        EXPECT_EQ(Be16(data, 24), 0);
        EXPECT_EQ(Be16(data, 26), 32767);
    }
}

// Opacity is scaled to 255, rounded and clamped: 0.5 gives 127.5 and so 128, 2.0 gives 255 and
// -1.0 gives 0, while a NaN counts as opaque. Modes 1 and 61 both end up as "norm" in the record.
TEST(PsdLayerWrite, RecordFieldsOpacityKeysAndExtraLength)
{
    struct Case {
        float opacity;
        int mode;
        std::uint8_t opacityByte;
        const char* key;
    };
    const Case cases[] = {
        {0.5f, 2, 128, "norm"},
        {1.0f, 11, 255, "mul "},
        {0.0f, 1, 0, "norm"},
        {std::numeric_limits<float>::quiet_NaN(), 61, 255, "norm"},
        {2.0f, 41, 255, "smud"},
        {-1.0f, 54, 0, "lum "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Writer w;
        PsdLayerRecord record;
        record.name = QStringLiteral("n");
        // The arguments are left, top, right, bottom, while the record stores top, left, bottom,
        // right. Four different numbers make a swap visible: the file holds 2, 1, 4, 3.
        record.rect = IRect(1, 2, 3, 4);
        record.opacity = c.opacity;
        record.blendMode = c.mode;
        record.clipping = 1;
        record.psdFlags = 0x0a;
        // The length of 77 matches no data on purpose. The record writer has to copy the length
        // stored in the entry and not work one out.
        record.channels.push_back(PsdChannelEntry{-1, ChannelId_Alpha, 77, {}});
        w.file->layerRecords.push_back(record);
        const std::int64_t n = w.file->WriteLayerRecords();
        const QByteArray b = w.Bytes();
        ASSERT_EQ(n, b.size());
        EXPECT_EQ(Be16(b, 0), 1);
        EXPECT_EQ(std::int32_t(Be32(b, 2)), 2);
        EXPECT_EQ(std::int32_t(Be32(b, 6)), 1);
        EXPECT_EQ(std::int32_t(Be32(b, 10)), 4);
        EXPECT_EQ(std::int32_t(Be32(b, 14)), 3);
        EXPECT_EQ(Be16(b, 18), 1);
        EXPECT_EQ(std::int16_t(Be16(b, 20)), -1);
        EXPECT_EQ(Be32(b, 22), 77u);
        // The offset is 2 for the layer count, 16 for the rectangle, 2 for the channel count and 6
        // for the single channel entry, 26 together. One more channel would move all later fields
        // by 6.
        EXPECT_EQ(b.mid(26, 4), QByteArray("8BIM"));
        EXPECT_EQ(b.mid(30, 4), QByteArray(c.key));
        EXPECT_EQ(std::uint8_t(b[34]), c.opacityByte);
        EXPECT_EQ(std::uint8_t(b[35]), 1);
        EXPECT_EQ(std::uint8_t(b[36]), 0x0a);
        EXPECT_EQ(std::uint8_t(b[37]), 0);
        // No mask: 4 + 44 + name (4) + the blocks.
        const std::uint32_t extra = Be32(b, 38);
        // The extra length leaves out its own field: that starts at 38, so the data it covers
        // begins at 42.
        EXPECT_EQ(qint64(extra), b.size() - 42);
        EXPECT_EQ(Be32(b, 42), 0u);
        // The blending ranges follow the 4-byte empty mask field and state 40 bytes, which with
        // their own length field makes the 44 in the sum below.
        EXPECT_EQ(Be32(b, 46), 40u);
        EXPECT_EQ(extra, 4u + 44u + 4u + std::uint32_t(AdditionalInfo(record).size()));
    }
}

// Puts a masked record between two plain ones, so its position has to be found through the extra
// length of the first. The layer count is negated when the merged image carries transparency, so
// three records are stored as -3.
TEST(PsdLayerWrite, MaskDataAndMergedTransparencyCount)
{
    Writer w;
    w.file->mergedTransparency = true;
    for (int i = 0; i < 3; ++i) {
        PsdLayerRecord record;
        if (i == 1) {
            record.maskRect = IRect(10, 20, 15, 25);
            record.maskDefaultColor = 255;
            record.maskFlags = 3;
        }
        w.file->layerRecords.push_back(record);
    }
    w.file->WriteLayerRecords();
    const QByteArray b = w.Bytes();
    EXPECT_EQ(std::int16_t(Be16(b, 0)), -3);
    const qint64 first = 2;
    // A record without channels: 30 bytes, then the extra data length.
    const qint64 second = first + 34 + Be32(b, first + 30);
    // A record without a mask still has the mask length field, holding 0.
    EXPECT_EQ(Be32(b, first + 34), 0u);
    // The mask data is 16 bytes of rectangle, one of default colour, one of flags and two of
    // padding. The rectangle is stored top, left, bottom, right, so (10, 20, 15, 25) reads as 20,
    // 10, 25, 15.
    EXPECT_EQ(Be32(b, second + 34), 20u);
    EXPECT_EQ(std::int32_t(Be32(b, second + 38)), 20);
    EXPECT_EQ(std::int32_t(Be32(b, second + 42)), 10);
    EXPECT_EQ(std::int32_t(Be32(b, second + 46)), 25);
    EXPECT_EQ(std::int32_t(Be32(b, second + 50)), 15);
    EXPECT_EQ(std::uint8_t(b[int(second) + 54]), 255);
    EXPECT_EQ(std::uint8_t(b[int(second) + 55]), 3);
    EXPECT_EQ(Be16(b, second + 56), 0);
    // The blending ranges have to start right after the mask, at 34 + 4 + 20 = 58 from the start
    // of the record.
    EXPECT_EQ(Be32(b, second + 58), 40u);
}

TEST(PsdLayerWrite, UserMaskChannelKeepsItsRecordOverAnEmptyRectangle)
{
    // With a user mask channel, an empty rectangle still writes the record:
    // the default colour and the flags are then all the mask is (0 hides
    // all, switched off here). Without the channel nothing is written.
    for (const bool channel : {true, false}) {
        SCOPED_TRACE(channel);
        Writer w;
        PsdLayerRecord record;
        record.maskRect = IRect(0, 0, 0, 0);
        record.maskDefaultColor = 0;
        record.maskFlags = 0x2;
        // The id -2 marks the user mask channel. It has no data here, so its presence in the list
        // alone has to make the difference.
        if (channel)
            record.channels.push_back(PsdChannelEntry{-2, ChannelId_Mask, 2, {}});
        const std::int64_t n = w.file->WriteLayerMaskData(record);
        const QByteArray b = w.Bytes();
        // The returned size includes the length field: 24 bytes with the mask channel, 4 without.
        ASSERT_EQ(n, b.size());
        EXPECT_EQ(b.toHex(), channel ? QByteArray("00000014" "00000000" "00000000" "00000000" "00000000" "00" "02" "0000")
                                     : QByteArray("00000000"));
    }
}

// The section starts with its own length, 4 bytes wide in version 1 and 8 in version 2, and that
// length leaves itself out: 12 - 4 = 8 and 20 - 8 = 12. Both bit depths have to give the same
// empty frame.
TEST(PsdLayerWrite, EmptyLayerSectionPerVersion)
{
    for (const auto& [version, size] : {std::pair<std::uint16_t, int>{1, 12}, {2, 20}}) {
        for (const std::uint16_t depth : {std::uint16_t(8), std::uint16_t(16)}) {
            SCOPED_TRACE(version * 100 + depth);
            Writer w(version, depth);
            EXPECT_EQ(w.file->WriteLayerSection(), size);
            const QByteArray b = w.Bytes();
            ASSERT_EQ(b.size(), size);
            // One byte differs from zero, the low byte of the outer length. This also fixes the
            // lengths inside the section as 0. For version 2 the next check reads the low half of
            // the 8-byte field.
            EXPECT_EQ(b.count('\0'), size - 1);
            EXPECT_EQ(version == 1 ? Be32(b, 0) : Be32(b, 4), std::uint32_t(size - (version == 1 ? 4 : 8)));
        }
    }
}

// Version 1 stores the packed size of a row in 16 bits. PackBits adds one byte per 128 that do not
// repeat: 65000 grows by 508 to 65508 and fits, 65100 grows by 509 to 65609 and exceeds 65535. For
// 16-bit samples 32000 columns give 64500 and fit, 32640 give 65790 and do not. Version 2 has
// 4-byte counts, so its wide rows stay packed.
TEST(PsdLayerWrite, WideRowsGoRawWherePsdCountsCannotHoldThem)
{
    struct Case {
        std::uint16_t version;
        DataStorage::ChannelType type;
        int width;
        std::uint16_t code;
    };
    const Case cases[] = {
        {1, DataStorage::ChannelType_UInt8, 65000, 1},  {1, DataStorage::ChannelType_UInt8, 65100, 0},
        {1, DataStorage::ChannelType_UInt16, 32000, 1}, {1, DataStorage::ChannelType_UInt16, 32640, 0},
        {2, DataStorage::ChannelType_UInt8, 65100, 1},  {2, DataStorage::ChannelType_UInt16, 40000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.width);
        Writer w(c.version);
        PsdLayerRecord record;
        DataStorage::DataChannel::shared_ptr_t channel(new DataStorage::DataChannel(ISize(c.width, 2), c.type));
        // Samples that never repeat, the worst case for PackBits.
        const int es = DataStorage::elementSizeOf(c.type);
        std::vector<std::uint8_t> row(std::size_t(c.width * es));
        // Neighbouring bytes differ by 7, or by 8 where the second term steps, so no run of equal
        // bytes exists to be packed.
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = std::uint8_t(i * 7 + i / 256);
        for (int y = 0; y < 2; ++y)
            DataStorage::setData(*channel, IRect(0, y, c.width, y + 1), row.data(), unsigned(row.size()));
        record.channels.push_back(PsdChannelEntry{0, ChannelId_Red, 0, channel});
        w.file->layerRecords.push_back(record);
        // Asks for code 1, packed rows; the writer may still store 0, raw data, for a channel
        // whose counts would not fit.
        const std::uint64_t total = w.file->WriteLayerChannels(1);
        const QByteArray b = w.Bytes();
        EXPECT_EQ(total, std::uint64_t(b.size()));
        // Read from the file structure's own list, as the record was copied into it. The length
        // stored there covers the compression word as well as the data.
        EXPECT_EQ(w.file->layerRecords[0].channels[0].length, total);
        EXPECT_EQ(Be16(b, 0), c.code);
        if (c.code == 0) {
            // Raw data has no row counts: the 2-byte code and two full rows, for instance 2 + 2 x
            // 65100 = 130202.
            EXPECT_EQ(total, 2u + 2u * std::uint64_t(c.width * es));
        } else {
            // The row counts stand together in front of the data, one per row, each 2 or 4 bytes
            // wide by version. Adding them up has to reach the exact end of the channel.
            const int field = c.version == 2 ? 4 : 2;
            const std::uint64_t first = field == 4 ? Be32(b, 2) : Be16(b, 2);
            const std::uint64_t second = field == 4 ? Be32(b, 6) : Be16(b, 4);
            EXPECT_EQ(total, 2u + 2u * std::uint64_t(field) + first + second);
        }
    }
}

// A channel with no data and one with zero rows are both written as the bare 2-byte compression
// word, so each has length 2. The two channels of 2 x 1 samples take 2 + 2 = 4 bytes, which makes
// 12 in all.
TEST(PsdLayerWrite, ChannelsWithoutDataOrRowsAndCmykInversion)
{
    Writer w(1, 8, 3);
    PsdLayerRecord record;
    record.channels.push_back(PsdChannelEntry{-1, ChannelId_Alpha, 0, {}});
    record.channels.push_back(
        PsdChannelEntry{0, ChannelId_Cyan, 0,
                        DataStorage::DataChannel::shared_ptr_t(
                            new DataStorage::DataChannel(ISize(4, 0), DataStorage::ChannelType_UInt8))});
    DataStorage::DataChannel::shared_ptr_t cyan(new DataStorage::DataChannel(ISize(2, 1), DataStorage::ChannelType_UInt8));
    DataStorage::DataChannel::shared_ptr_t mask(new DataStorage::DataChannel(ISize(2, 1), DataStorage::ChannelType_UInt8));
    const std::uint8_t full = 255;
    DataStorage::fillRect(*cyan, IRect(0, 0, 2, 1), &full);
    DataStorage::fillRect(*mask, IRect(0, 0, 2, 1), &full);
    record.channels.push_back(PsdChannelEntry{1, ChannelId_Cyan, 0, cyan});
    record.channels.push_back(PsdChannelEntry{-2, ChannelId_Mask, 0, mask});
    w.file->layerRecords.push_back(record);
    w.file->WriteLayerChannels(0);
    const QByteArray b = w.Bytes();
    const std::vector<PsdChannelEntry>& entries = w.file->layerRecords[0].channels;
    EXPECT_EQ(entries[0].length, 2u);
    EXPECT_EQ(entries[1].length, 2u);
    EXPECT_EQ(entries[2].length, 4u);
    EXPECT_EQ(entries[3].length, 4u);
    // Cyan 255 is written as 0; the mask stays.
    EXPECT_EQ(b, QByteArray("\0\0\0\0\0\0\0\0\0\0\xff\xff", 12));
}

// The records come before the channel data in the file but hold the lengths of that data, so they
// have to be written a second time once the lengths are known. The test finds each length at its
// place in the final bytes and compares it with the entry.
TEST(PsdLayerWrite, RecordsAreWrittenTwiceWithTheirChannelLengths)
{
    DocumentData::ptr_t d = NewDocument(0x201c, DataStorage::ChannelType_UInt8, ISize(20, 10));
    AddRaster(*d, QStringLiteral("a"), ISize(5, 3), DPoint(1, 1), 1);
    PsdLayerVisitor visitor = Walk(*d);
    Writer w;
    w.file->layerRecords = visitor.records;
    const std::int64_t n = w.file->WriteLayerInfo();
    const QByteArray b = w.Bytes();
    EXPECT_EQ(n, b.size());
    EXPECT_EQ(Be32(b, 0) % 4, 0u);
    // The section length leaves out its own 4 bytes and, as checked above, includes the padding to
    // a multiple of 4.
    EXPECT_EQ(qint64(Be32(b, 0)) + 4, b.size());
    // The entries hold the lengths the data pass stored; they sum to the
    // data after the records.
    std::uint64_t sum = 0;
    // Skips the section length, the layer count, the rectangle and the channel count, to stand on
    // the first channel entry at 24.
    qint64 at = 4 + 2 + 16 + 2;
    for (int c = 0; c < 4; ++c) {
        const std::uint32_t length = Be32(b, at + 2);
        EXPECT_EQ(length, w.file->layerRecords[0].channels[std::size_t(c)].length);
        EXPECT_GT(length, 2u);
        sum += length;
        at += 6;
    }
    // Past the entries lie the signature, the blend key and four single bytes, 12 in all, then the
    // extra length. The channel data starts behind that 4-byte field and the extra data.
    const qint64 extra = Be32(b, at + 12);
    const qint64 dataStart = at + 16 + extra;
    // What remains after the channel data is the padding, 0 to 3 bytes.
    EXPECT_LE(b.size() - dataStart - qint64(sum), 3);
    EXPECT_GE(b.size() - dataStart - qint64(sum), 0);
}

// A group is spread over several records: the divider first, then its children from the bottom up,
// then the group itself. Ids are given by place in that list, from 1, so they differ from the ids
// of the layers.
TEST(PsdLayerWrite, WalkOrderIdsAndGroupRecords)
{
    DocumentData::ptr_t d = NewDocument(0x201c, DataStorage::ChannelType_UInt8, ISize(20, 10));
    const Layer::ptr_t group = AddGroup(*d, QStringLiteral("g"), 0, true);
    AddRaster(*d, QStringLiteral("lower"), ISize(2, 2), DPoint(0, 0), 1, group->id);
    const Layer::ptr_t upper = AddRaster(*d, QStringLiteral("upper"), ISize(2, 2), DPoint(0, 0), 2, group->id);
    // Hidden, so that flag 0x2 can be told apart from the visible sibling, where it has to be
    // clear.
    upper->SetVisible(false);
    EditState state;
    state.selectedLayers = {upper->id};
    d->SetLayerSelection(state);
    const PsdLayerVisitor v = Walk(*d);
    ASSERT_EQ(v.records.size(), 4u);
    const char* names[] = {"</Layer group>", "lower", "upper", "g"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v.records[std::size_t(i)].name, QString::fromLatin1(names[i]));
        EXPECT_EQ(v.records[std::size_t(i)].id, i + 1);
    }
    EXPECT_EQ(v.records[0].sectionType, 3);
    EXPECT_EQ(v.records[0].psdFlags, 0x18);
    EXPECT_EQ(v.records[0].nameSource, PsdCode("lset"));
    EXPECT_EQ(PsdIds(v.records[0]), (std::vector<int>{-1, 0, 1, 2}));
    EXPECT_EQ(v.records[3].sectionType, 2);
    EXPECT_EQ(v.records[3].blendMode, 1);
    EXPECT_EQ(v.records[1].psdFlags & 0x2, 0);
    EXPECT_EQ(v.records[2].psdFlags & 0x2, 0x2);
    EXPECT_EQ(v.records[2].nameSource, PsdCode("layr"));
    // The selection is translated from the layer's id to that of its record: "upper" is the third
    // record.
    EXPECT_EQ(v.selectedRecordIds, (std::set<int>{3}));
}

// Six layers go in and four records come out. Positions are rounded down and masks trimmed to
// their content, and the restrictions name the colour channels left out of blending.
TEST(PsdLayerWrite, RecordRectanglesMasksAndRestrictions)
{
    DocumentData::ptr_t d = NewDocument(0x201c | (1u << ChannelId_Selection), DataStorage::ChannelType_UInt16,
                                        ISize(40, 30));
    // Position (2.7, -0.2) with bounds (0, 0, 10, 10).
    const Layer::ptr_t placed = AddRaster(*d, QStringLiteral("placed"), ISize(10, 10), DPoint(2.7, -0.2), 1);
    Layer::ChannelPtr mask(new DataStorage::DataChannel(ISize(8, 8), DataStorage::ChannelType_UInt8));
    const std::uint8_t on = 255;
    DataStorage::fillRect(*mask, IRect(0, 0, 5, 5), &on);
    placed->SetMask(mask);
    placed->SetMaskOffset(IPoint(10, 20));
    // Blue is missing from the mask, so channel 2 is expected as the one restriction.
    placed->SetBlendChannels((1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Alpha));
    // Fully transparent, and empty.
    AddRaster(*d, QStringLiteral("clear"), ISize(4, 4), DPoint(3, 3), 2, 0, IRect(0, 0, 0, 0));
    auto* empty = new RasterLayer;
    empty->SetName(QStringLiteral("empty"));
    AddLayer(*d, empty);
    // An adjustment in a document with an extra channel.
    auto* levels = new AdjustLayer;
    levels->adjustment = Adjustment::ptr_t(new Adjustment_Levels);
    const Layer::ptr_t adjust = AddLayer(*d, levels);
    adjust->SetBlendChannels(1u << ChannelId_Blue);
    // A shape without data and a text-on-path layer give nothing.
    auto* bare = new ShapesLayer;
    bare->data = ShapesLayer::DataPtr();
    AddLayer(*d, bare);
    AddLayer(*d, new TextOnPathLayer);

    const PsdLayerVisitor v = Walk(*d);
    ASSERT_EQ(v.records.size(), 4u);
    const PsdLayerRecord& p = v.records[0];
    // The position is floored, not rounded or truncated: 2.7 gives 2 and -0.2 gives -1. The size
    // of 10 is then added, giving 12 and 9, while the exact position is kept separately.
    EXPECT_EQ(p.rect, IRect(2, -1, 12, 9));
    EXPECT_EQ(p.position, IPoint(2, -1));
    EXPECT_EQ(p.positionF, DPoint(2.7, -0.2));
    EXPECT_EQ(PsdIds(p), (std::vector<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(p.maskRect, IRect(10, 20, 15, 25));
    ASSERT_TRUE(p.channels[0].data);
    // The 8-bit mask is converted to the document's 16-bit type, so 255 becomes 65535, and it is
    // cut from 8 x 8 to the 5 x 5 area that was filled.
    EXPECT_EQ(p.channels[0].data->type(), DataStorage::ChannelType_UInt16);
    EXPECT_EQ(p.channels[0].data->width(), 5);
    std::uint16_t sample = 0;
    DataStorage::getData(*p.channels[0].data, IRect(4, 4, 5, 5), &sample, 2);
    EXPECT_EQ(sample, 65535);
    EXPECT_EQ(p.maskFlags & 0x2, 0x2);
    EXPECT_EQ(p.blendRestrictions, (std::set<int>{2}));
    EXPECT_EQ(p.nameSource, PsdCode("layr"));

    const PsdLayerRecord& clear = v.records[1];
    // With no opaque pixel to bound it, the layer gets the rectangle of the whole document, and
    // its channels are widened to match.
    EXPECT_EQ(clear.rect, IRect(0, 0, 40, 30));
    ASSERT_TRUE(clear.channels[0].data);
    EXPECT_EQ(clear.channels[0].data->width(), 40);

    const PsdLayerRecord& e = v.records[2];
    EXPECT_EQ(e.nameSource, PsdCode("bgnd"));
    for (const PsdChannelEntry& entry : e.channels) {
        // Length 2 is the compression word alone, which is what the channel writer stores for an
        // entry without data.
        EXPECT_EQ(entry.length, 2u);
        EXPECT_FALSE(entry.data);
    }
    // Ids 1 to 12 only: the selection channel of the document set has no
    // id in a record.
    const PsdLayerRecord& a = v.records[3];
    EXPECT_EQ(PsdIds(a), (std::vector<int>{-1, 0, 1, 2}));
    // Blue alone takes part in blending, so red and green are restricted. Alpha is missing from
    // the mask too but is not listed.
    EXPECT_EQ(a.blendRestrictions, (std::set<int>{0, 1}));
    EXPECT_EQ(a.nameSource, PsdCode("cont"));
    EXPECT_TRUE(a.adjustment);
}

// Walks the same document twice. As vectors the record carries the shape data and a vector mask;
// as pixels it has neither and is named as an ordinary layer.
TEST(PsdLayerWrite, ShapeLayersAsVectorsOrPixels)
{
    DocumentData::ptr_t d = NewDocument(0x201c, DataStorage::ChannelType_UInt8, ISize(40, 30));
    auto* shape = new ShapesLayer;
    shape->data->paths = DataStorage::VPaths::shared_ptr_t(new DataStorage::VPaths);
    shape->data->position = DPoint(5, 6);
    shape->data->rendered = DataStorage::PixelPlane(0x201c, DataStorage::ChannelType_UInt8, ISize(3, 3));
    AddLayer(*d, shape);
    for (const bool vectors : {true, false}) {
        SCOPED_TRACE(vectors);
        const PsdLayerVisitor v = Walk(*d, vectors);
        ASSERT_EQ(v.records.size(), 1u);
        const PsdLayerRecord& r = v.records[0];
        EXPECT_EQ(r.nameSource, vectors ? PsdCode("shap") : PsdCode("layr"));
        EXPECT_EQ(bool(r.shapeData), vectors);
        EXPECT_EQ(bool(r.vectorMask), vectors);
        if (vectors) {
            EXPECT_EQ(r.vectorMask->GetData().position, DPoint(5, 6));
            // Compares the pointers: the vector mask has to refer to the layer's own path object,
            // not to an equal one.
            EXPECT_EQ(r.vectorMask->GetData().paths, shape->data->paths);
            const auto keys = Keys(Blocks(AdditionalInfo(r)));
            // The default flags ask for clipped elements blended as a group.
            EXPECT_EQ(keys, (std::vector<std::string>{"luni", "lnsr", "lyid", "clbl", "lspf", "SoCo", "vmsk"}));
        }
    }
}

// With an alpha channel the rectangle shrinks to the opaque area; without one it is the full 6 x 5
// plane. An alpha that is zero throughout gives an empty rectangle.
TEST(PsdLayerWrite, PlaneRecordTakesTheAlphaBounds)
{
    struct Case {
        std::uint32_t channels;
        IRect opaque;
        IRect rect;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {0x201c, IRect(2, 1, 5, 4), IRect(2, 1, 5, 4), {-1, 0, 1, 2}},
        {0x1c, IRect(0, 0, 0, 0), IRect(0, 0, 6, 5), {0, 1, 2}},
        {0x21e0, IRect(0, 0, 6, 5), IRect(0, 0, 6, 5), {-1, 0, 1, 2, 3}},
        {0x2002, IRect(0, 0, 0, 0), IRect(0, 0, 0, 0), {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        DataStorage::PixelPlane plane(c.channels, DataStorage::ChannelType_UInt8, ISize(6, 5));
        FillPlane(plane, 1, c.opaque);
        PsdLayerRecord record;
        MakePlaneLayerRecord(record, plane);
        EXPECT_EQ(record.id, 1);
        EXPECT_EQ(record.name, QStringLiteral("Layer 1"));
        EXPECT_EQ(record.nameSource, PsdCode("layr"));
        EXPECT_EQ(record.psdFlags, 8);
        EXPECT_EQ(record.rect, c.rect);
        EXPECT_EQ(PsdIds(record), c.ids);
        for (const PsdChannelEntry& e : record.channels) {
            ASSERT_TRUE(e.data);
            // The channels are cropped along with the rectangle: bounds from 2 to 5 leave 3
            // columns. For the empty rectangle the data object still has to exist, with width 0.
            EXPECT_EQ(e.data->width(), c.rect.right - c.rect.left);
        }
    }
}
