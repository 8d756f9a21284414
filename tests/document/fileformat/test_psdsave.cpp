// The PSD save driver: the header, the sections written for each depth and
// version, resolution and EXIF, the thumbnail, transparency, flat planes,
// the record limit, PSD against PSB, and saving through a format manager.
// Oracles: our reader, psd-tools, ImageMagick, exiftool,
// exiv2 and djpeg.

#include "PsdSaveTestSupport.h"

#include "cmm/converters/ColorExchange.h"
#include "datastorage/base/jobs/Progress.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/framework/SaveClock.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/fileformat/psd/PsdKeys.h"
#include "document/layers/MetaData.h"
#include "document/objects/DocPath.h"
#include "datastorage/paths/VPath.h"
#include "datastorage/paths/VPaths.h"

#include "support/QtAppEnvironment.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QJsonArray>

#include <cstring>
#include <map>

using namespace PsdSaveTest;

namespace {

// The initializer runs while the binary starts up, before the tests run, so the environment is
// registered in time. The pointer only gives the call a place to happen. GoogleTest takes
// ownership of the environment, so nothing here may delete it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QGuiApplication>("doc_psdsave_test"));

// Reads four bytes with the most significant first, as PSD stores its numbers. The bytes go
// through uint8_t because a plain char may be signed, and a byte such as 0xFF would then smear
// ones over the higher bits. There is no range check: the caller must make sure that at + 4 lies
// within the array.
std::uint32_t Be32(const QByteArray& b, qint64 at)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.constData()) + at;
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Returns the unsigned pattern. Callers that read the layer count cast it to int16_t, so that
// 0xFFFC becomes -4.
std::uint16_t Be16(const QByteArray& b, qint64 at)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.constData()) + at;
    return std::uint16_t(p[0] << 8 | p[1]);
}

// Joins two 32-bit reads, high word first. PSB widens several length fields to this size where PSD
// has four bytes.
std::uint64_t Be64(const QByteArray& b, qint64 at)
{
    return std::uint64_t(Be32(b, at)) << 32 | Be32(b, at + 4);
}

// Where the sections of a saved file start.
struct Sections {
    // The file header has a fixed size of 26 bytes, so this offset holds for both versions. The
    // resources and layers offsets below point at the length field of their section, not at its
    // content, while image points at the two-byte compression code.
    qint64 colorModeData = 26;
    qint64 resources = 0;
    qint64 layers = 0;
    qint64 image = 0;
    std::uint64_t colorModeLength = 0;
    std::uint64_t layerLength = 0;
};

// Hops from one length field to the next without looking at the content. With no colour mode data
// the resources start at 30; with 74 bytes of it they start at 104. A wrong length anywhere
// therefore shifts every later offset, and the tests notice it at the next value they compare.
Sections Walk(const QByteArray& b)
{
    Sections s;
    // The version word at offset 4 is 2 for PSB. It decides whether the layer section's length
    // takes eight bytes or four; the colour mode and resource lengths stay at four in both.
    const bool psb = Be16(b, 4) == 2;
    s.colorModeLength = Be32(b, 26);
    s.resources = 30 + qint64(s.colorModeLength);
    s.layers = s.resources + 4 + Be32(b, s.resources);
    s.layerLength = psb ? Be64(b, s.layers) : Be32(b, s.layers);
    s.image = s.layers + (psb ? 8 : 4) + qint64(s.layerLength);
    return s;
}

// The resource blocks of a saved file by id.
std::map<int, QByteArray> Resources(const QByteArray& b)
{
    // If an id occurs twice, the later block replaces the earlier one. The block signature is
    // skipped without being compared.
    std::map<int, QByteArray> out;
    const Sections s = Walk(b);
    qint64 at = s.resources + 4;
    // Twelve bytes is the smallest possible block: signature 4, id 2, empty name 2 and length 4.
    // The condition keeps the header reads inside the resource section.
    while (at + 12 <= s.layers) {
        const int id = Be16(b, at + 4);
        const int nameLength = std::uint8_t(b[int(at) + 6]);
        // The name is a length byte followed by its characters, padded to an even total. An empty
        // name takes (0 + 2) & ~1 = 2 bytes, a name of three characters takes 4.
        const qint64 name = (nameLength + 2) & ~1;
        const std::uint32_t length = Be32(b, at + 6 + name);
        out[id] = b.mid(int(at + 10 + name), int(length));
        // Block data is padded to an even size, but the stored length does not count the padding.
        // A block of 5 bytes has to be stepped over as 6, or the next header would be read one
        // byte too early.
        at += 10 + name + ((length + 1) & ~1u);
    }
    return out;
}

// Builds the document most tests share: a 40 x 30 canvas with one group holding two rasters, both
// entirely inside the canvas. In the file this makes four layer records, since a group takes one
// record to open and one to close. Many expected numbers below (4 records, 30 rows, width 40)
// depend on it.
DocumentData::ptr_t TwoLayers(DataStorage::ChannelType type = DataStorage::ChannelType_UInt8,
                              std::uint32_t channels = 0x201c)
{
    DocumentData::ptr_t document = NewDocument(channels, type, ISize(40, 30));
    const Layer::ptr_t group = AddGroup(*document, QStringLiteral("group"));
    // The raster added later ends up above the earlier one, which is why the tests expect "high"
    // before "low".
    AddRaster(*document, QStringLiteral("low"), ISize(20, 10), DPoint(2, 3), 1, group->id);
    AddRaster(*document, QStringLiteral("high"), ISize(10, 10), DPoint(25, 15), 2, group->id);
    return document;
}

// Kind and name of every layer, depth first, each group's children from
// the top down, as a single line.
QString Tree(const LayerGroup& group)
{
    QStringList parts;
    for (const Layer::ptr_t& child : group.children) {
        if (!child)
            continue;
        // The cast yields null for a layer that is not a group, which selects the type:name form.
        if (const auto* g = qobject_cast<const LayerGroup*>(child.get()))
            parts << QStringLiteral("%1[%2]").arg(g->name, Tree(*g));
        else
            parts << QStringLiteral("%1:%2").arg(child->GetLayerType()).arg(child->name);
    }
    return parts.join(QLatin1Char(','));
}

// Scope guard for the process-wide save clock. The destructor installs an empty function instead
// of the previous one, so two guards must not overlap: the inner one would also end the effect of
// the outer. It needs a named variable, as a temporary would be gone at the end of its statement.
class FixedClock {
public:
    // The time is captured by value, so the installed function does not depend on the
    // constructor's argument staying alive.
    explicit FixedClock(const QDateTime& when) { SetSaveClock([when] { return when; }); }
    ~FixedClock() { SetSaveClock({}); }
};

} // namespace

TEST(PsdSave, DepthsAndVersionsWriteTheirSections)
{
    // One row per pairing of depth and version. Layers of 8-bit files sit directly in the layer
    // info, while 16 and 32-bit files leave it empty and use a keyed block. Only 32-bit files
    // carry colour mode data and store the merged image raw (code 0) instead of run-length packed
    // (code 1).
    struct Case {
        DataStorage::ChannelType type;
        std::uint16_t version;
        int depth;
        std::uint32_t colorModeLength;
        std::uint16_t mergedCompression;
        const char* deepKey; // nullptr: layers in the layer info
    };
    const Case cases[] = {
        {DataStorage::ChannelType_UInt8, 1, 8, 0, 1, nullptr},
        {DataStorage::ChannelType_UInt8, 2, 8, 0, 1, nullptr},
        {DataStorage::ChannelType_UInt16, 1, 16, 0, 1, "Lr16"},
        {DataStorage::ChannelType_UInt16, 2, 16, 0, 1, "Lr16"},
        {DataStorage::ChannelType_Float, 1, 32, 74, 0, "Lr32"},
        {DataStorage::ChannelType_Float, 2, 32, 74, 0, "Lr32"},
    };
    for (const Case& c : cases) {
        // Names the row in each failure message, as the checks themselves are the same for all
        // rows.
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " version " << c.version);
        const Saved saved = SaveDocument(TwoLayers(c.type), c.version);
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        const QByteArray& b = saved.bytes;
        EXPECT_EQ(b.left(4), QByteArray("8BPS"));
        EXPECT_EQ(Be16(b, 4), c.version);
        EXPECT_EQ(Be16(b, 12), 4); // RGB and the merged transparency
        // The header stores the height before the width, so 30 comes first for the 40 x 30 canvas.
        EXPECT_EQ(Be32(b, 14), 30u);
        EXPECT_EQ(Be32(b, 18), 40u);
        EXPECT_EQ(Be16(b, 22), c.depth);
        // Colour mode 3 is RGB.
        EXPECT_EQ(Be16(b, 24), 3);
        const Sections s = Walk(b);
        EXPECT_EQ(s.colorModeLength, c.colorModeLength);
        EXPECT_EQ(Be16(b, s.image), c.mergedCompression);
        const bool psb = c.version == 2;
        // Skips the section's own length to reach the length field of the layer info inside it: 4
        // bytes in PSD, 8 in PSB.
        const qint64 info = s.layers + (psb ? 8 : 4);
        const std::uint64_t infoLength = psb ? Be64(b, info) : Be32(b, info);
        if (c.deepKey) {
            EXPECT_EQ(infoLength, 0u);
            // With an empty layer info, the keyed block follows right after the info's length
            // field and the 4-byte length of the global mask info, which is taken to be 0 here. In
            // a PSD that puts it at info + 8, in a PSB at info + 12.
            const qint64 block = info + (psb ? 8 : 4) + 4;
            EXPECT_EQ(b.mid(int(block), 4), QByteArray("8BIM"));
            EXPECT_EQ(b.mid(int(block) + 4, 4), QByteArray(c.deepKey));
            // The block covers the records and channel data, padded to 4.
            const std::uint64_t length = psb ? Be64(b, block + 8) : Be32(b, block + 8);
            EXPECT_EQ(length % 4, 0u);
            // The block must end exactly where the merged image starts. Its data begins after the
            // signature, the key and a length of 4 or 8 bytes, so this also proves that nothing
            // follows it in the layer section.
            EXPECT_EQ(block + 8 + (psb ? 8 : 4) + qint64(length), s.image);
            // The record count is the first thing in the block's data. It is negative because the
            // merged image has transparency.
            EXPECT_EQ(std::int16_t(Be16(b, block + 8 + (psb ? 8 : 4))), -4);
        } else {
            EXPECT_EQ(infoLength % 4, 0u);
            // Four records, the count negated for the merged transparency.
            EXPECT_EQ(std::int16_t(Be16(b, info + (psb ? 8 : 4))), -4);
        }
        // Our reader loads the same tree back at the same depth.
        QString error;
        const DocumentData::ptr_t loaded = LoadDocument(b, 0x2, &error);
        ASSERT_TRUE(loaded) << error.toStdString();
        EXPECT_EQ(loaded->channelType, c.type);
        EXPECT_EQ(Tree(*loaded->root), QStringLiteral("group[1:high,1:low]"));
    }
}

TEST(PsdSave, LayerPixelsReloadEqualAtEveryDepth)
{
    for (const DataStorage::ChannelType type :
         {DataStorage::ChannelType_UInt8, DataStorage::ChannelType_UInt16, DataStorage::ChannelType_Float}) {
        SCOPED_TRACE(int(type));
        const DocumentData::ptr_t document = TwoLayers(type);
        const Saved saved = SaveDocument(document);
        ASSERT_TRUE(saved.ok);
        const DocumentData::ptr_t loaded = LoadDocument(saved.bytes);
        ASSERT_TRUE(loaded);
        const auto* group = qobject_cast<const LayerGroup*>(loaded->root->children[0].get());
        ASSERT_TRUE(group);
        const auto* source = qobject_cast<const LayerGroup*>(document->root->children[0].get());
        for (int i = 0; i < 2; ++i) {
            // The same index can be used on both sides because the loaded group must hold its
            // children in the order of the source.
            const Layer& a = *source->children[std::size_t(i)];
            const Layer& b = *group->children[std::size_t(i)];
            EXPECT_EQ(IPoint(int(b.position.x), int(b.position.y)), IPoint(int(a.position.x), int(a.position.y)));
            const DataStorage::PixelPlane* pa = a.GetPixels();
            const DataStorage::PixelPlane* pb = b.GetPixels();
            // The size check has to stop the test on a mismatch: the buffers below are sized from
            // the source plane alone, and both planes are read with its rectangle.
            ASSERT_EQ(pb->size(), pa->size());
            for (const ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}) {
                const int es = DataStorage::elementSizeOf(type);
                // Holds the plane's rows packed without gaps, so a row takes width times element
                // size: for the 20 pixel wide layer 20, 40 or 80 bytes. Comparing the raw bytes
                // leaves no tolerance, for float samples as well.
                std::vector<std::uint8_t> ra(std::size_t(pa->width() * pa->height() * es));
                std::vector<std::uint8_t> rb(ra.size());
                const IRect all(0, 0, pa->width(), pa->height());
                DataStorage::getData(*pa->channel(id), all, ra.data(), unsigned(pa->width() * es));
                DataStorage::getData(*pb->channel(id), all, rb.data(), unsigned(pa->width() * es));
                EXPECT_EQ(ra, rb) << "channel " << int(id);
            }
        }
    }
}

TEST(PsdSave, PsdAndPsbDifferOnlyInVersionAndWidths)
{
    // Both saves must see the same time. The EXIF directory takes its date from the save clock,
    // and two saves made in different seconds could otherwise differ in the resources compared
    // below.
    const FixedClock clock(QDateTime(QDate(2024, 3, 1), QTime(12, 30, 0)));
    const DocumentData::ptr_t document = TwoLayers();
    const Saved psd = SaveDocument(document, 1);
    const Saved psb = SaveDocument(document, 2);
    ASSERT_TRUE(psd.ok && psb.ok);
    // Header apart from the version, colour mode data and resources are
    // the same bytes.
    const Sections a = Walk(psd.bytes), b = Walk(psb.bytes);
    EXPECT_EQ(psd.bytes.left(4), psb.bytes.left(4));
    // Starts at 6 to leave out the version word at offsets 4 and 5, and stops before the layer
    // section, the first place where the two formats use fields of different width.
    EXPECT_EQ(psd.bytes.mid(6, int(a.layers) - 6), psb.bytes.mid(6, int(b.layers) - 6));
    // The layer section of the PSB is longer by the wider length fields:
    // the section, the layer info, 6 channel lengths of 4 bytes per record
    // wider (5 entries for the groups, 4 for the layers) and the row
    // counts of every layer channel and of the merged image.
    EXPECT_GT(b.layerLength, a.layerLength);
    // The merged image: same code; counts twice as wide.
    const std::int64_t mergedRows = 4 * 30;
    EXPECT_EQ(Be16(psd.bytes, a.image), 1);
    EXPECT_EQ(Be16(psb.bytes, b.image), 1);
    // Four channels of 30 rows give 120 row counts, which take 2 bytes each in PSD and 4 in PSB.
    // The PSB image section must therefore be exactly 240 bytes longer.
    EXPECT_EQ((psb.bytes.size() - b.image) - (psd.bytes.size() - a.image), 2 * mergedRows);
    for (std::int64_t r = 0; r < mergedRows; ++r)
        ASSERT_EQ(Be16(psd.bytes, a.image + 2 + 2 * r), Be32(psb.bytes, b.image + 2 + 4 * r));
    // The packed rows start after the code and the table: at 2 + 240 = 242 in the PSD and at 2 +
    // 480 = 482 in the PSB. From there on the bytes must match.
    EXPECT_EQ(psd.bytes.mid(int(a.image + 2 + 2 * mergedRows)), psb.bytes.mid(int(b.image + 2 + 4 * mergedRows)));
    // Both load to the same layers.
    const DocumentData::ptr_t la = LoadDocument(psd.bytes), lb = LoadDocument(psb.bytes);
    ASSERT_TRUE(la && lb);
    EXPECT_EQ(Tree(*la->root), Tree(*lb->root));
}

TEST(PsdSave, TransparencyDecidesChannelsAlphaIdAndRecordCountSign)
{
    for (const bool alpha : {true, false}) {
        SCOPED_TRACE(alpha);
        // Clears only the alpha bit, so any difference between the two passes comes from
        // transparency alone.
        const std::uint32_t features = alpha ? kAllFeatures : (kAllFeatures & ~FormatCapability_Alpha);
        const Saved saved = SaveDocument(TwoLayers(), 1, features);
        ASSERT_TRUE(saved.ok);
        const QByteArray& b = saved.bytes;
        EXPECT_EQ(Be16(b, 12), alpha ? 4 : 3);
        const std::map<int, QByteArray> resources = Resources(b);
        // Resource 1053 lists the identifiers of the alpha channels. It goes together with the
        // fourth channel and is absent without it.
        EXPECT_EQ(resources.count(1053), alpha ? 1u : 0u);
        if (alpha)
            EXPECT_EQ(Be32(resources.at(1053), 0), 0u);
        const Sections s = Walk(b);
        // The count sits behind two 4-byte lengths, the section's and the layer info's. Its sign
        // tells a reader whether the first extra channel is the merged transparency; the number of
        // records is 4 either way.
        EXPECT_EQ(std::int16_t(Be16(b, s.layers + 8)), alpha ? -4 : 4);
        // The merged image's table holds one count per row of each
        // written channel.
        const DataStorage::PixelPlane flat = Flattened(*TwoLayers());
        std::uint64_t sum = 0;
        const int rows = (alpha ? 4 : 3) * 30;
        for (int r = 0; r < rows; ++r)
            sum += Be16(b, s.image + 2 + 2 * r);
        // The row counts must add up to all the bytes left after the table. With too few or too
        // many rows in it, or data behind the last row, the sum would be off. The table has 120
        // rows with alpha and 90 without.
        EXPECT_EQ(qint64(sum), b.size() - (s.image + 2 + 2 * rows));
    }
}

TEST(PsdSave, FlatPlaneWritesOneRecordOnlyWithTransparency)
{
    DataStorage::PixelPlane plane(0x201c, DataStorage::ChannelType_UInt8, ISize(12, 9));
    // Only part of the plane gets content, so that the record's rectangle can be told apart from
    // the full 12 x 9 size.
    FillPlane(plane, 3, IRect(2, 1, 8, 7));
    // Without alpha the merged image already says everything about a flat plane and no record is
    // written. With alpha one record is needed, and the section looks quite different.
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha);
        FileFormatPSD format;
        const std::uint32_t features = alpha ? kAllFeatures : (kAllFeatures & ~FormatCapability_Alpha);
        SaveOptionsRef options = format.CreateSaveOptions(2, 1, plane.size(), features, 0, QString());
        options->presentFeatures = options->usedFeatures = features;
        format.AttachPlane(options, plane, ProfileRef(), MetaData::ptr_t());
        format.ConvertForSave(options);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // The options keep only a pointer to the device. It has to be set before Save, and the
        // buffer must outlive that call.
        options->device = &buffer;
        ASSERT_TRUE(format.Save(options, nullptr)) << format.ErrorText().toStdString();
        const QByteArray b = buffer.data();
        const Sections s = Walk(b);
        if (!alpha) {
            // Section length 8: an empty layer info and global mask info.
            EXPECT_EQ(s.layerLength, 8u);
            EXPECT_EQ(Be32(b, s.layers + 4), 0u);
            EXPECT_EQ(Be32(b, s.layers + 8), 0u);
            continue;
        }
        EXPECT_EQ(std::int16_t(Be16(b, s.layers + 8)), -1);
        // The rectangle is the Alpha channel's content, (2, 1)-(8, 7).
        EXPECT_EQ(std::int32_t(Be32(b, s.layers + 10)), 1);
        // A record begins with its rectangle in the order top, left, bottom, right, right behind
        // the two-byte count at offset 8. The content (2, 1)-(8, 7) is thus stored as 1, 2, 7, 8.
        EXPECT_EQ(std::int32_t(Be32(b, s.layers + 14)), 2);
        EXPECT_EQ(std::int32_t(Be32(b, s.layers + 18)), 7);
        EXPECT_EQ(std::int32_t(Be32(b, s.layers + 22)), 8);
        const DocumentData::ptr_t loaded = LoadDocument(b);
        ASSERT_TRUE(loaded);
        // The plane has no layer name of its own, so the one record must come back as a plain
        // layer called "Layer 1", outside any group.
        EXPECT_EQ(Tree(*loaded->root), QStringLiteral("1:Layer 1"));
    }
}

TEST(PsdSave, MoreRecordsThanTheCountHoldsFailBeforeWriting)
{
    DataStorage::PixelPlane plane(0x201c, DataStorage::ChannelType_UInt8, ISize(4, 4));
    FillPlane(plane, 3, IRect(0, 0, 4, 4));
    FileFormatPSD format;
    SaveOptionsRef options = format.CreateSaveOptions(2, 1, plane.size(), kAllFeatures, 0, QString());
    options->presentFeatures = options->usedFeatures = kAllFeatures;
    format.AttachPlane(options, plane, ProfileRef(), MetaData::ptr_t());
    // The record list belongs to the PSD options, so the base pointer has to be cast before the
    // test can reach it.
    auto* psd = dynamic_cast<FileSaveOptionsPSD*>(options.get());
    ASSERT_TRUE(psd);
    // Exactly one record is the seed for the copies below; front() on an empty list would be
    // undefined.
    ASSERT_EQ(psd->layerRecords.size(), 1u);
    // The count is a signed 16-bit number, so 32767 is the last value accepted and 32768 the first
    // refused. The order matters little for the limit, but going upwards lets each resize only add
    // copies of the first record.
    for (const std::size_t count : {std::size_t(32767), std::size_t(32768)}) {
        psd->layerRecords.resize(count, psd->layerRecords.front());
        // Each pass gets a fresh buffer, so the size check after the refused save cannot see bytes
        // of the accepted one.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        options->device = &buffer;
        const bool ok = format.Save(options, nullptr);
        if (count == 32767) {
            EXPECT_TRUE(ok) << format.ErrorText().toStdString();
            EXPECT_EQ(std::int16_t(Be16(buffer.data(), Walk(buffer.data()).layers + 8)), -32767);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(format.ErrorText(), QStringLiteral("Write error!"));
            // An empty buffer shows that the count is checked before even the header goes out, so
            // a refused save leaves no partial file behind.
            EXPECT_EQ(buffer.size(), 0);
        }
    }
}

TEST(PsdSave, ResolutionComesFromStdOnlyWithAllThreeValues)
{
    // The three flags say whether a key is set at all, which differs from setting it to 0. In the
    // fourth row both resolutions are present but the unit is missing, so 300 is ignored and 72
    // per inch is expected.
    struct Case {
        bool x, y, unit;
        double xv, yv;
        // The metadata counts units as EXIF does, 2 for inch and 3 for centimetre. The resource
        // uses 1 and 2 for the same units, hence the separate expected value.
        int unitValue;
        double expectX, expectY;
        int expectUnit;
    };
    const Case cases[] = {
        {false, false, false, 0, 0, 0, 72, 72, 1},
        {true, true, true, 300, 150, 2, 300, 150, 1},
        {true, true, true, 118.11, 118.11, 3, 118.11, 118.11, 2},
        {true, true, false, 300, 300, 0, 72, 72, 1},
        // A resolution at or below 0 counts as 72.
        {true, true, true, 0, -5, 2, 72, 72, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xv << " " << c.yv << " " << c.unit);
        const DocumentData::ptr_t document = TwoLayers();
        MetaData::ptr_t meta(new MetaData);
        MetaDataSection::ptr& std_ = meta->GetSectionForWrite("/STD");
        if (c.x)
            std_->SetValue("XResolution", c.xv);
        if (c.y)
            std_->SetValue("YResolution", c.yv);
        if (c.unit)
            std_->SetValue("ResolutionUnit", c.unitValue);
        document->SetMetaData(meta);
        const Saved saved = SaveDocument(document);
        ASSERT_TRUE(saved.ok);
        const QByteArray info = Resources(saved.bytes).at(1005);
        // Resolutions are stored as 16.16 fixed point: 300 becomes 300 * 65536 = 19660800. A value
        // such as 118.11 has no exact form there, which the tolerance allows for.
        EXPECT_NEAR(Be32(info, 0) / 65536.0, c.expectX, 0.01);
        EXPECT_EQ(Be16(info, 4), c.expectUnit);
        // The vertical value starts at 8, after the horizontal value (4 bytes), its unit (2) and
        // the width unit (2).
        EXPECT_NEAR(Be32(info, 8) / 65536.0, c.expectY, 0.01);
    }
}

TEST(PsdSave, ExifToolsReadTheDirectoriesWithTheClocksDate)
{
    // Differs from the CreationDate set below, so the test can tell which of the two ends up in
    // which tag: the clock in ModifyDate, the creation date in DateTimeOriginal.
    const FixedClock clock(QDateTime(QDate(2023, 7, 14), QTime(8, 9, 10)));
    const DocumentData::ptr_t document = TwoLayers();
    MetaData::ptr_t meta(new MetaData);
    MetaDataSection::ptr& std_ = meta->GetSectionForWrite("/STD");
    std_->SetValue("Make", QStringLiteral("Maker"));
    std_->SetValue("Author", QStringLiteral("An Author"));
    std_->SetValue("CreationDate", QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    // IPTC and XMP each get one value of their own to look for, so a directory that got lost
    // cannot be hidden by another.
    meta->GetSectionForWrite("/IPTC")->SetValue("Headline", QStringLiteral("A headline"));
    meta->GetSectionForWrite("/XMP")
        ->SetValue("XMLPacket", QByteArray("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                                           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
                                           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" dc:format=\"image/x\"/>"
                                           "</rdf:RDF></x:xmpmeta>"));
    document->SetMetaData(meta);
    QTemporaryDir dir;
    for (const bool exif : {true, false}) {
        SCOPED_TRACE(exif);
        const std::uint32_t features = exif ? kAllFeatures : (kAllFeatures & ~FormatCapability_Exif);
        const Saved saved = SaveDocument(document, 1, features);
        ASSERT_TRUE(saved.ok);
        const QString path = WriteTemp(dir, QStringLiteral("exif.psd"), saved.bytes);
        const QString tool = QString::fromUtf8(
            RunTool("/usr/bin/exiftool", {"-s", "-Make", "-Model", "-Artist", "-Orientation", "-ExifVersion", "-ModifyDate",
                                      "-DateTimeOriginal", "-ColorSpace", "-ExifImageWidth", "-Software", path}));
        // Make is set in the metadata for both passes, so its absence here comes from the cleared
        // EXIF bit. The remaining checks apply to the pass with EXIF only.
        if (!exif) {
            EXPECT_FALSE(tool.contains(QStringLiteral("Make"))) << tool.toStdString();
            continue;
        }
        // With -s exiftool pads the tag name to a fixed column, so the spaces are part of the text
        // that has to match.
        EXPECT_TRUE(tool.contains(QStringLiteral("Make                            : Maker"))) << tool.toStdString();
        // No Model was set, and the tag must then be left out instead of being written empty.
        EXPECT_FALSE(tool.contains(QStringLiteral("Model"))) << tool.toStdString();
        EXPECT_TRUE(tool.contains(QStringLiteral("Artist                          : An Author")));
        EXPECT_TRUE(tool.contains(QStringLiteral("Orientation                     : Horizontal (normal)")));
        EXPECT_TRUE(tool.contains(QStringLiteral("ExifVersion                     : 0230")));
        EXPECT_TRUE(tool.contains(QStringLiteral("ModifyDate                      : 2023:07:14 08:09:10")));
        EXPECT_TRUE(tool.contains(QStringLiteral("DateTimeOriginal                : 2020:01:02 03:04:05")));
        EXPECT_TRUE(tool.contains(QStringLiteral("ColorSpace                      : sRGB")));
        EXPECT_TRUE(tool.contains(QStringLiteral("ExifImageWidth                  : 40")));
        EXPECT_TRUE(tool.contains(QStringLiteral("Software                        : ILVEX")));
        const QString iptc = QString::fromUtf8(RunTool("/usr/bin/exiv2", {"-pi", path}));
        EXPECT_TRUE(iptc.contains(QStringLiteral("A headline"))) << iptc.toStdString();
        const QString xmp = QString::fromUtf8(RunTool("/usr/bin/exiv2", {"-px", path}));
        EXPECT_TRUE(xmp.contains(QStringLiteral("image/x"))) << xmp.toStdString();
        const QString exifv = QString::fromUtf8(RunTool("/usr/bin/exiv2", {"-pa", "-g", "Exif.Image.Make", path}));
        EXPECT_TRUE(exifv.contains(QStringLiteral("Maker"))) << exifv.toStdString();
    }
}

TEST(PsdSave, ThumbnailDecodesWithDjpeg)
{
    // The 4:1 canvas makes the scaling visible: the longer side shrinks from 400 to 160, a factor
    // of 2.5, and 100 becomes 40.
    DocumentData::ptr_t document = NewDocument(0x201c, DataStorage::ChannelType_UInt8, ISize(400, 100));
    AddRaster(*document, QStringLiteral("a"), ISize(10, 10), DPoint(0, 0), 1);
    const Saved saved = SaveDocument(document);
    ASSERT_TRUE(saved.ok);
    const QByteArray block = Resources(saved.bytes).at(1036);
    // The first 28 bytes are a header that describes the JPEG stream behind them. Without any data
    // after it the reads and the decoding below would make no sense.
    ASSERT_GT(block.size(), 28);
    EXPECT_EQ(Be32(block, 0), 1u);
    EXPECT_EQ(Be32(block, 4), 160u);
    EXPECT_EQ(Be32(block, 8), 40u);
    // Bytes per uncompressed row: 160 pixels of 24 bits are 480 bytes. The next field is that
    // times the 40 rows, 19200, and the one after it the size of the JPEG stream itself.
    EXPECT_EQ(Be32(block, 12), 480u);
    EXPECT_EQ(Be32(block, 16), 480u * 40u);
    EXPECT_EQ(Be32(block, 20), std::uint32_t(block.size() - 28));
    EXPECT_EQ(Be16(block, 24), 24);
    EXPECT_EQ(Be16(block, 26), 1);
    QTemporaryDir dir;
    const QString jpeg = WriteTemp(dir, QStringLiteral("thumb.jpg"), block.mid(28));
    int code = 0;
    const QByteArray ppm = RunTool("/usr/bin/djpeg", {"-pnm", jpeg}, &code);
    EXPECT_EQ(code, 0);
    // The PPM header repeats the decoded size, so the JPEG has to agree with the width and height
    // given in the resource header.
    EXPECT_TRUE(ppm.startsWith("P6\n160 40\n255\n")) << ppm.left(20).toStdString();
}

TEST(PsdSave, MergedImageMatchesImageMagick)
{
    const DocumentData::ptr_t document = TwoLayers();
    // The flat plane carries its own pattern, made with seed 9, rather than the look of the
    // layers. A match therefore proves that the merged image is taken from the plane handed to the
    // save.
    const DataStorage::PixelPlane flat = Flattened(*document, 9);
    const Saved saved = SaveDocument(document, 1, kAllFeatures & ~FormatCapability_Alpha, 0x2, &flat);
    ASSERT_TRUE(saved.ok);
    QTemporaryDir dir;
    const QString path = WriteTemp(dir, QStringLiteral("merged.psd"), saved.bytes);
    // Built in the order convert emits for rgb: output, row by row with red, green and blue side
    // by side: 40 * 30 * 3 = 3600 bytes.
    std::vector<std::uint8_t> expect;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            for (const int id : {2, 3, 4})
                expect.push_back(std::uint8_t(PatternValue(x, y, id, 9)));
    int code = 0;
    // The index [0] picks the merged image, which ImageMagick lists ahead of the layers.
    const QByteArray rgb = RunTool(QStringLiteral("/usr/bin/convert"),
                                   {path + QStringLiteral("[0]"), QStringLiteral("-depth"), QStringLiteral("8"),
                                    QStringLiteral("rgb:-")},
                                   &code);
    ASSERT_EQ(code, 0) << rgb.left(300).toStdString();
    ASSERT_EQ(std::size_t(rgb.size()), expect.size());
    EXPECT_TRUE(std::equal(expect.begin(), expect.end(), reinterpret_cast<const std::uint8_t*>(rgb.constData())));
    // identify lists the merged image and the layers.
    const QString listed = QString::fromUtf8(RunTool("/usr/bin/identify", {path}));
    // One line is expected for the merged image and one for each raster. Group records may add
    // more, hence the lower bound. The file name is in lower case and does not count towards the
    // matches.
    EXPECT_GE(listed.count(QStringLiteral("PSD")), 3) << listed.toStdString();
}

TEST(PsdSave, FlatCmykPlaneWithAlphaIsInvertedInTheFile)
{
    DataStorage::PixelPlane plane(0x21e0, DataStorage::ChannelType_UInt8, ISize(8, 6));
    // The one pixel border left around the content makes the layer smaller than the plane: (1,
    // 1)-(7, 5) is 6 x 4, the 24 samples expected per channel below.
    FillPlane(plane, 4, IRect(1, 1, 7, 5));
    FileFormatPSD format;
    SaveOptionsRef options = format.CreateSaveOptions(3, 1, plane.size(), kAllFeatures, 0, QString());
    options->presentFeatures = options->usedFeatures = kAllFeatures;
    format.AttachPlane(options, plane, ProfileRef(), MetaData::ptr_t());
    format.ConvertForSave(options);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    options->device = &buffer;
    ASSERT_TRUE(format.Save(options, nullptr)) << format.ErrorText().toStdString();
    const QByteArray b = buffer.data();
    // Colour mode 4 is CMYK, and five channels are its four inks plus the transparency.
    EXPECT_EQ(Be16(b, 24), 4);
    EXPECT_EQ(Be16(b, 12), 5);
    // psd-tools reads the stored (inverted) layer samples; alpha is not
    // inverted.
    QTemporaryDir dir;
    const QJsonObject oracle = Oracle(WriteTemp(dir, QStringLiteral("cmyk.psd"), b));
    const QJsonArray layers = oracle.value("layers").toArray();
    ASSERT_EQ(layers.size(), 1);
    const QJsonObject layer = layers[0].toObject();
    EXPECT_EQ(layer.value("bbox").toArray(), (QJsonArray{1, 1, 7, 5}));
    const QJsonObject channels = layer.value("channels").toObject();
    const QJsonArray cyan = channels.value("0").toArray();
    const QJsonArray alpha = channels.value("-1").toArray();
    ASSERT_EQ(cyan.size(), 24);
    ASSERT_EQ(alpha.size(), 24);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // Layer samples start at the rectangle's corner, so sample (0, 0) belongs to plane
            // pixel (1, 1). An ink value v is stored as 255 - v: 200 becomes 55.
            EXPECT_EQ(cyan[y * 6 + x].toInt(), 255 - PatternValue(x + 1, y + 1, ChannelId_Cyan, 4));
            EXPECT_EQ(alpha[y * 6 + x].toInt(), 255);
        }
    // Our reader gives the plane back.
    QBuffer in(&const_cast<QByteArray&>(b));
    // The buffer works directly on the array b, which is const. It may only be opened for reading,
    // as a write would change a const object.
    in.open(QIODevice::ReadOnly);
    DataStorage::PixelPlane back;
    ProfileRef profile;
    MetaData::ptr_t meta(new MetaData);
    ASSERT_TRUE(format.LoadPlane(&in, back, profile, meta, nullptr, nullptr));
    ASSERT_EQ(back.size(), plane.size());
    // Compares the full 8 x 6 plane, 48 bytes per channel, border included. The reader must
    // therefore undo the inversion and also put the smaller layer back in its place.
    for (const ChannelId id : {ChannelId_Cyan, ChannelId_Black, ChannelId_Alpha}) {
        std::vector<std::uint8_t> ra(48), rb(48);
        DataStorage::getData(*plane.channel(id), IRect(0, 0, 8, 6), ra.data(), 8);
        DataStorage::getData(*back.channel(id), IRect(0, 0, 8, 6), rb.data(), 8);
        EXPECT_EQ(ra, rb) << int(id);
    }
}

TEST(PsdSave, FloatSamplesAreClampedInTheRawMergedImage)
{
    DocumentData::ptr_t document = NewDocument(0x201c, DataStorage::ChannelType_Float, ISize(3, 1));
    DataStorage::PixelPlane flat(0x1c, DataStorage::ChannelType_Float, ISize(3, 1));
    // One sample below the range, one inside and one above it. All three can be represented
    // exactly, so the results can be compared without a tolerance.
    const float red[3] = {-0.5f, 0.25f, 7.0f};
    // The last argument is the row size in bytes: three floats of 4 bytes.
    DataStorage::setData(*flat.channelForWrite(ChannelId_Red), IRect(0, 0, 3, 1), red, 12);
    const Saved saved = SaveDocument(document, 1, kAllFeatures & ~FormatCapability_Alpha, 0x2, &flat);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    const Sections s = Walk(saved.bytes);
    EXPECT_EQ(Be16(saved.bytes, s.image), 0);
    const float expect[3] = {0.0f, 0.25f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        // Raw data has no row table, so the samples follow directly after the two-byte code, with
        // the red channel first. Be32 turns the stored order into a host integer, and memcpy then
        // reads its bits as a float without breaking the aliasing rules.
        const std::uint32_t bits = Be32(saved.bytes, s.image + 2 + 4 * i);
        float v;
        std::memcpy(&v, &bits, 4);
        EXPECT_EQ(v, expect[i]);
    }
}

TEST(PsdSave, CancelDuringTheMergedImageEndsTheSave)
{
    const DocumentData::ptr_t document = TwoLayers();
    FileFormatPSD format;
    DocumentList documents;
    documents.items.push_back(DocumentList::Item{document, QString()});
    SaveOptionsRef options = format.CreateSaveOptions(2, 1, document->size, kAllFeatures, 0, QString());
    options->presentFeatures = options->usedFeatures = kAllFeatures;
    format.AttachDocument(options, documents, Flattened(*document));
    format.ConvertForSave(options);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    options->device = &buffer;
    DataStorage::ProgressData progress;
    // The flag is already set when Save begins, so the save has to give up at the first point
    // where it looks at it.
    progress.cancel = true;
    EXPECT_FALSE(format.Save(options, &progress));
    EXPECT_EQ(format.ErrorText(), QStringLiteral("Canceled by user"));
    // Stages opened on the progress object must be closed again on the way out, also when the save
    // fails. Otherwise a caller that goes on using the object would be left inside a stage.
    EXPECT_EQ(progress.stageDepth(), 0);
}

TEST(PsdSave, ManagerWithThePsdFlagSavesDocumentsAsPsdAndPsb)
{
    QTemporaryDir dir;
    FileFormatManager manager(true, true, false, true, false);
    manager.SetQuiet(true);
    manager.SetFormatFlags(0x2);
    const DocumentData::ptr_t document = TwoLayers();
    // Only the suffix changes between the two passes, in the format lookup and in the file name.
    // The version found in the file must follow from it.
    for (const char* suffix : {"psd", "psb"}) {
        SCOPED_TRACE(suffix);
        FileFormatBase* format = manager.FindFormat(QString::fromLatin1(suffix), 1, 40, true);
        ASSERT_TRUE(format);
        DocumentList documents;
        documents.items.push_back(DocumentList::Item{document, QString()});
        const DataStorage::PixelPlane flat = Flattened(*document);
        SaveOptionsRef options = format->CreateSaveOptions(2, 1, document->size, kAllFeatures, 0, QString());
        options->presentFeatures = options->usedFeatures = kAllFeatures;
        format->AttachDocument(options, documents, flat);
        // Here a file name is given in place of a device, since the manager takes care of the
        // file.
        options->fileName = dir.filePath(QStringLiteral("out.") + QString::fromLatin1(suffix));
        ASSERT_TRUE(manager.Save(options, nullptr)) << manager.ErrorText().toStdString();
        DocumentList loaded;
        ASSERT_TRUE(manager.Load(options->fileName, loaded, nullptr)) << manager.ErrorText().toStdString();
        ASSERT_TRUE(loaded.currentItem());
        EXPECT_EQ(Tree(*loaded.currentItem()->document->root), QStringLiteral("group[1:high,1:low]"));
        QFile f(options->fileName);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Six bytes are enough to reach the version word at offsets 4 and 5. The suffix is a C
        // string, so it needs strcmp; == would compare pointers.
        EXPECT_EQ(Be16(f.read(6), 4), std::strcmp(suffix, "psb") == 0 ? 2 : 1);
    }
}

TEST(PsdSave, PathsAndGuidesTravelInTheResources)
{
    DocumentData::ptr_t document = TwoLayers();
    // Makes a rectangular path whose shape starts at (0, 0) and whose place on the canvas is held
    // in position. The saved outline has to combine the two.
    auto path = [](const QString& name, const DRect& r) {
        DocPath::ptr_t p(new DocPath);
        p->SetName(name);
        DocPath::DataPtr& data = p->GetDataForWrite();
        DocPath::DetachData(data);
        data->paths = DataStorage::VPaths::shared_ptr_t(new DataStorage::VPaths);
        DataStorage::VPath::shared_ptr_t shape(new DataStorage::VPath);
        shape->setRect(DRect(0, 0, r.right - r.left, r.bottom - r.top));
        data->paths->append(shape);
        data->position = DPoint(r.left, r.top);
        return p;
    };
    DocPath::ptr_t work = path(QStringLiteral("work"), DRect(1, 1, 9, 9));
    DocPath::ptr_t first = path(QStringLiteral("first"), DRect(2, 3, 12, 13));
    DocPath::ptr_t second = path(QStringLiteral("second"), DRect(5, 5, 30, 20));
    // The work path has id 1; saved paths keep clear of it.
    int previous = document->AddPath(work, false, 0, 2);
    // The later check tells the work path from the others by this id, so the test stops if it was
    // not assigned.
    ASSERT_EQ(work->GetId(), 1);
    // The value returned by each AddPath call is handed to the next one, which chains the three
    // paths in order.
    previous = document->AddPath(first, true, previous, 2);
    document->AddPath(second, true, previous, 2);
    MetaData::ptr_t meta(new MetaData);
    // Each entry is x, y and angle, separated by colons: a horizontal guide at y 12.5 and an
    // upright one at x 7.
    meta->GetSectionForWrite("/ILVEX")->SetValue("Guidelines", QStringLiteral("0:12.5:0;7:0:90"));
    document->SetMetaData(meta);
    for (const bool withPaths : {true, false}) {
        SCOPED_TRACE(withPaths);
        const std::uint32_t features = withPaths ? kAllFeatures : (kAllFeatures & ~FormatCapability_Paths);
        const Saved saved = SaveDocument(document, 1, features);
        ASSERT_TRUE(saved.ok);
        const std::map<int, QByteArray> resources = Resources(saved.bytes);
        // Resource 1025 holds the work path, and saved paths take consecutive ids from 2000. All
        // three must vanish when the path bit is cleared, while the guides in 1032 are written in
        // both passes.
        EXPECT_EQ(resources.count(1025), withPaths ? 1u : 0u);
        EXPECT_EQ(resources.count(2000), withPaths ? 1u : 0u);
        EXPECT_EQ(resources.count(2001), withPaths ? 1u : 0u);
        ASSERT_EQ(resources.count(1032), 1u);
        // Two guides: y 12.5 (horizontal) and x 7, in 1/32 pixel.
        const QByteArray& guides = resources.at(1032);
        EXPECT_EQ(Be32(guides, 12), 2u);
        // The entries start at 16, after a header that ends with the count, and take 5 bytes each:
        // a 4-byte position and a direction byte, 1 for horizontal. 12.5 * 32 = 400 and 7 * 32 =
        // 224; the second entry therefore starts at 21.
        EXPECT_EQ(Be32(guides, 16), 400u);
        EXPECT_EQ(std::uint8_t(guides[20]), 1);
        EXPECT_EQ(Be32(guides, 21), 224u);
        EXPECT_EQ(std::uint8_t(guides[25]), 0);
        const DocumentData::ptr_t loaded = LoadDocument(saved.bytes);
        ASSERT_TRUE(loaded);
        ASSERT_EQ(loaded->paths.size(), withPaths ? 3u : 0u);
        if (!withPaths)
            continue;
        QStringList names;
        for (const DocPath::ptr_t& p : loaded->paths)
            names << p->GetName();
        EXPECT_TRUE(names.contains(QStringLiteral("first")) && names.contains(QStringLiteral("second")))
            << names.join(QLatin1Char(',')).toStdString();
        // The work path comes back as the work path (id 1; its resource
        // carries no name), the saved paths as saved ones.
        for (const DocPath::ptr_t& p : loaded->paths)
            EXPECT_EQ(p->GetId() == 1, p->GetName().isEmpty())
                << p->GetName().toStdString() << " has id " << p->GetId();
        QTemporaryDir dir;
        const QJsonObject oracle = Oracle(WriteTemp(dir, QStringLiteral("paths.psd"), saved.bytes));
        const QJsonArray ids = oracle.value("resources").toArray();
        // A second reader must find the same ids, so a mistake shared by our own writer and reader
        // would not go unnoticed.
        EXPECT_TRUE(ids.contains(1025) && ids.contains(2000) && ids.contains(2001) && ids.contains(1032));
    }
}
