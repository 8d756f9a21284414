// The layer and mask information reader: layer counts, channel entries and
// their data, mask data and blending range lengths, names, tagged blocks,
// adjustment records in file order, "Lr16" in PSB, the safe forms for
// hostile lengths, and psd-tools' reading of the same files.

#include "PsdLayerTestSupport.h"

#include "document/fileformat/framework/ImageLimits.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/jobs/Progress.h"
#include "document/adjust/kinds/HueSaturation.h"
#include "document/fileformat/psd/PsdKeys.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QStringList>

#include <cmath>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using PsdLayerTest::Fixture;
using PsdLayerTest::Opened;

namespace {

int Colour(int c, int l, int x, int y)
{
    return (x * 29 + y * 13 + c * 50 + l * 7) & 255;
}
int AlphaValue(int x, int y)
{
    return (x * 40 + y * 30 + 60) & 255;
}
int MaskValue(int x, int y)
{
    return (x * 50 + y * 20) & 255;
}

double At(const DataStorage::DataChannel& channel, int x, int y)
{
    if (channel.type() == DataStorage::ChannelType_UInt16) {
        std::uint16_t v = 0;
        DataStorage::getData(channel, IRect(x, y, x + 1, y + 1), &v, 2);
        return v;
    }
    std::uint8_t v = 0;
    DataStorage::getData(channel, IRect(x, y, x + 1, y + 1), &v, 1);
    return v;
}

const PsdChannelEntry* Entry(const PsdLayerRecord& r, ChannelId id)
{
    for (const PsdChannelEntry& e : r.channels)
        if (e.channelId == id)
            return &e;
    return nullptr;
}

std::vector<std::int16_t> PsdIds(const PsdLayerRecord& r)
{
    std::vector<std::int16_t> ids;
    for (const PsdChannelEntry& e : r.channels)
        ids.push_back(e.psdId);
    return ids;
}

// Every sample of a colour or alpha entry against the generator's formula.
void ExpectLayerSamples(const PsdLayerRecord& r, int layerIndex, double scale = 1.0)
{
    const int w = r.rect.right - r.rect.left, h = r.rect.bottom - r.rect.top;
    for (const PsdChannelEntry& e : r.channels) {
        if (e.psdId < -1)
            continue;
        ASSERT_TRUE(e.data) << e.psdId;
        ASSERT_EQ(e.data->width(), w);
        ASSERT_EQ(e.data->height(), h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int expected = e.psdId == -1 ? AlphaValue(x, y) : Colour(e.psdId, layerIndex, x, y);
                ASSERT_EQ(At(*e.data, x, y), expected * scale) << r.name.toStdString() << " id " << e.psdId
                                                               << " at " << x << "," << y;
            }
    }
}

} // namespace

TEST(PsdLayerReader, RecordCountsAndEmptySections)
{
    struct Case {
        const char* file;
        std::size_t records;
    };
    for (const Case c : {Case{"count_minus3.psd", 3}, Case{"count_min.psd", 0}, Case{"empty_section.psd", 0},
                         Case{"empty_info.psd", 0}, Case{"layers_rgb.psd", 3}}) {
        SCOPED_TRACE(c.file);
        Opened o(Fixture(c.file));
        ASSERT_EQ(o.ReadError(), QString());
        EXPECT_EQ(o.file->layerRecords.size(), c.records);
        // The merged image starts right after the section.
        EXPECT_EQ(o.file->imageDataStart, std::uint64_t(o.data.size()) - 2 - 3 * 8 * 6);
    }
    Opened three(Fixture("count_minus3.psd"));
    three.Read();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(three.file->layerRecords[i].name, QString("L%1").arg(i));
        EXPECT_EQ(three.file->layerRecords[i].id, i);
        ExpectLayerSamples(three.file->layerRecords[i], i);
    }
}

TEST(PsdLayerReader, PlainRecordFields)
{
    Opened o(Fixture("layers_rgb.psd"));
    o.Read();
    const auto& r = o.file->layerRecords;
    ASSERT_EQ(r.size(), 3u);

    // No transparency channel and no name: locked and named "Background".
    EXPECT_EQ(r[0].name, "Background");
    EXPECT_EQ(r[0].locks, 5u);
    EXPECT_EQ(r[0].layerFlags, 1u);
    EXPECT_EQ(r[0].nameSource, PsdCode("layr"));
    ExpectLayerSamples(r[0], 0);

    EXPECT_EQ(r[1].name, "Red");
    EXPECT_EQ(r[1].blendMode, PsdLayerBlendToMode(PsdCode("mul ")));
    EXPECT_FLOAT_EQ(r[1].opacity, 128.0f / 255.0f);
    EXPECT_EQ(r[1].rect, IRect(2, 1, 6, 5));
    EXPECT_EQ(r[1].position, IPoint(2, 1));
    EXPECT_EQ(r[1].locks, 0u);
    ExpectLayerSamples(r[1], 1);

    // Hidden, PackBits, Unicode name, a mask not relative to the layer and
    // lowered blending ranges.
    EXPECT_EQ(r[2].name, QString::fromUtf8("P\u00e4ck\u00ebd"));
    EXPECT_EQ(r[2].layerFlags, 2u);
    EXPECT_EQ((PsdBlendRange{5, 5, 100, 100}), r[2].sourceRange);
    EXPECT_EQ((PsdBlendRange{0, 0, 255, 255}), r[2].destRange);
    EXPECT_EQ(r[2].maskRect, IRect(2, 3, 5, 5));
    EXPECT_EQ(r[2].maskDefaultColor, 255);
    ExpectLayerSamples(r[2], 2);
    const PsdChannelEntry* mask = Entry(r[2], ChannelId_Mask);
    ASSERT_TRUE(mask && mask->data);
    EXPECT_EQ(mask->data->width(), 3);
    EXPECT_EQ(mask->data->height(), 2);
    EXPECT_EQ(At(*mask->data, 2, 1), MaskValue(2, 1));
}

TEST(PsdLayerReader, RealUserMaskChoosesTheChannel)
{
    // Channels -1, 0, 1, 2, -2, -3: with the real-mask flag the Mask entry
    // holds the -3 data in the real rectangle; without it the -2 data stay
    // and the -3 entry goes.
    struct Case {
        const char* file;
        IRect maskRect;
        int maskWidth;
        int sample11;
        std::uint8_t flags;
    };
    for (const Case c : {Case{"realmask_on.psd", IRect(1, 1, 4, 4), 3, MaskValue(1, 1), 0x9},
                         Case{"realmask_off.psd", IRect(2, 2, 4, 4), 2, 11, 0x0}}) {
        SCOPED_TRACE(c.file);
        Opened o(Fixture(c.file));
        o.Read();
        ASSERT_EQ(o.file->layerRecords.size(), 1u);
        const PsdLayerRecord& r = o.file->layerRecords[0];
        EXPECT_EQ(r.maskFlags, c.flags);
        std::vector<ChannelId> ids;
        for (const auto& e : r.channels)
            ids.push_back(e.channelId);
        EXPECT_EQ(ids, (std::vector<ChannelId>{ChannelId_Alpha, ChannelId_Red, ChannelId_Green, ChannelId_Blue,
                                               ChannelId_Mask}));
        EXPECT_EQ(r.maskRect, c.maskRect);
        const PsdChannelEntry* mask = Entry(r, ChannelId_Mask);
        ASSERT_TRUE(mask && mask->data);
        EXPECT_EQ(mask->data->width(), c.maskWidth);
        EXPECT_EQ(At(*mask->data, 1, 1), c.sample11);
        ExpectLayerSamples(r, 0);
    }
}

TEST(PsdLayerReader, RealUserMaskAndMaskParametersInEitherOrder)
{
    // Flags 0x18: the real mask's flags, colour and rectangle come before
    // the parameters in Photoshop's files, after them in the documented
    // order; both give the real rectangle (1, 1)-(4, 4) and the -3 data,
    // and the parameters of their own order.
    struct Case {
        const char* file;
        int density;
        double feather;
    };
    for (const Case c : {Case{"realmask_params.psd", 255, 0.0}, Case{"realmask_params_doc_order.psd", 128, 2.5}}) {
        SCOPED_TRACE(c.file);
        Opened o(Fixture(c.file));
        ASSERT_EQ(o.ReadError(), QString());
        ASSERT_EQ(o.file->layerRecords.size(), 1u);
        const PsdLayerRecord& r = o.file->layerRecords[0];
        EXPECT_EQ(r.maskFlags, 0x9);
        EXPECT_EQ(r.maskDefaultColor, 255);
        EXPECT_EQ(r.maskRect, IRect(1, 1, 4, 4));
        const PsdChannelEntry* mask = Entry(r, ChannelId_Mask);
        ASSERT_TRUE(mask && mask->data);
        EXPECT_EQ(mask->data->width(), 3);
        EXPECT_EQ(At(*mask->data, 1, 1), MaskValue(1, 1));
        ExpectLayerSamples(r, 0);
        EXPECT_EQ(r.userMaskDensity, c.density);
        EXPECT_EQ(r.userMaskFeather, c.feather);
        EXPECT_EQ(r.vectorMaskDensity, 255);
        EXPECT_EQ(r.vectorMaskFeather, 0.0);
    }
    // psd-tools reads Photoshop's order alike.
    const QJsonObject layer = PsdLayerTest::Oracle("realmask_params.psd")["layers"].toArray()[0].toObject();
    const QJsonArray real = layer["mask_real_rect"].toArray();
    ASSERT_EQ(real.size(), 4);
    EXPECT_EQ(IRect(real[0].toInt(), real[1].toInt(), real[2].toInt(), real[3].toInt()), IRect(1, 1, 4, 4));
    EXPECT_EQ(layer["mask_user_density"].toInt(), 255);
}

TEST(PsdLayerReader, LayerWithoutPixelsMayHaveAnInvertedRectangle)
{
    // Photoshop stores an empty fill layer with bottom -1: an empty layer
    // at the corner. With pixel data the rectangle is damaged.
    Opened o(Fixture("empty_rect_minus1.psd"));
    ASSERT_EQ(o.ReadError(), QString());
    ASSERT_EQ(o.file->layerRecords.size(), 2u);
    const PsdLayerRecord& r = o.file->layerRecords[1];
    EXPECT_EQ(r.name, "Empty");
    EXPECT_EQ(r.rect, IRect(0, 0, 0, 0));
    EXPECT_EQ(r.position, IPoint(0, 0));
    for (const PsdChannelEntry& e : r.channels) {
        ASSERT_TRUE(e.data);
        EXPECT_EQ(e.data->width() * e.data->height(), 0);
    }
    const QJsonArray layers = PsdLayerTest::Oracle("empty_rect_minus1.psd")["layers"].toArray();
    ASSERT_EQ(layers.size(), 2);
    EXPECT_EQ(layers[1].toObject()["name"].toString(), "Empty");

    Opened damaged(Fixture("inverted_rect_pixels.psd"));
    EXPECT_EQ(damaged.ReadError(), "Damaged file!");
}

TEST(PsdLayerReader, SectionLengthNearTheLargestOffset)
{
    // A PSB layer section whose end lies within a few bytes of the largest
    // signed offset: its bound stays in range and the file is damaged.
    for (const std::uint64_t length : {std::uint64_t(0x7fffffffffffffd5), std::uint64_t(0x7fffffffffffffe5)}) {
        QByteArray bytes("8BPS\0\2\0\0\0\0\0\0\0\3\0\0\0\x30\0\0\0\x40\0\x08\0\x03", 26);
        bytes.append(8, '\0');
        for (int i = 7; i >= 0; --i)
            bytes.append(char((length >> (8 * i)) & 0xff));
        bytes.append(QByteArray("\0\0\0\0\0\0\0\x10\0\1\0\0", 12));
        Opened o(bytes);
        EXPECT_EQ(o.ReadError(), "Damaged file!") << length;
    }
}

TEST(PsdLayerReader, MaskDataAndBlendingRangeLengths)
{
    {
        // 20 bytes: rectangle, colour, flags, padding; 40 bytes of ranges:
        // the gray pair and four channel entries.
        Opened o(Fixture("mask20_ranges40.psd"));
        o.Read();
        const PsdLayerRecord& r = o.file->layerRecords.at(0);
        EXPECT_EQ(r.maskRect, IRect(1, 1, 4, 3));
        EXPECT_EQ(r.maskFlags, 0x2);
        EXPECT_EQ(r.layerFlags, 3u);
        EXPECT_EQ((PsdBlendRange{5, 5, 100, 100}), r.sourceRange);
        EXPECT_EQ((PsdBlendRange{1, 2, 3, 4}), r.destRange);
        ASSERT_EQ(r.channelRanges.size(), 4u);
        for (const auto& range : r.channelRanges)
            EXPECT_EQ((PsdChannelRange{6, 6, 6, 6, 0, 10, 250, 255}), range);
        EXPECT_EQ(r.name, "M20");
        ExpectLayerSamples(r, 0);
    }
    {
        // 36 bytes with the real-mask flag: the real rectangle replaces the
        // mask rectangle, the flags keep bit 3; no -3 channel, so the -2
        // entry is dropped. 56 bytes of ranges: six channel entries.
        Opened o(Fixture("mask36_ranges56.psd"));
        o.Read();
        const PsdLayerRecord& r = o.file->layerRecords.at(0);
        EXPECT_EQ(r.maskRect, IRect(0, 1, 2, 3));
        EXPECT_EQ(r.maskFlags, 0x4 | 0x8);
        EXPECT_EQ(r.maskDefaultColor, 255);
        EXPECT_EQ(Entry(r, ChannelId_Mask), nullptr);
        ASSERT_EQ(r.channelRanges.size(), 6u);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ((PsdChannelRange{std::uint8_t(i), std::uint8_t(i + 1), 250, 251, 0, 0, 255, 255}),
                      r.channelRanges[i]);
        EXPECT_EQ(r.name, "M36");
        ExpectLayerSamples(r, 0);
    }
}

TEST(PsdLayerReader, AdjustmentRecordsStayInFileOrder)
{
    Opened o(Fixture("nvrt_clbl.psd"));
    o.Read();
    const auto& r = o.file->layerRecords;
    // File order, no records added: "clbl" blends clipped layers, it does
    // not clip (the clipping byte does).
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].name, "Background");
    EXPECT_EQ(r[1].name, "Plain");
    EXPECT_EQ(r[1].blendClipped, 1);
    EXPECT_EQ(r[2].name, "Invert");
    EXPECT_EQ(r[2].blendClipped, 1);
    ASSERT_TRUE(r[2].adjustment);
    EXPECT_EQ(int(r[2].adjustment->GetType()), 6);
    EXPECT_EQ(r[3].name, "Hue");
    EXPECT_EQ(r[4].name, "Colorize");
    for (const PsdLayerRecord& record : r) {
        EXPECT_EQ(record.sectionType, 0) << record.name.toStdString();
        EXPECT_EQ(record.clipping, 0) << record.name.toStdString();
    }

    ASSERT_TRUE(r[3].adjustment);
    EXPECT_EQ(int(r[3].adjustment->GetType()), 4);
    const auto& hue = static_cast<const Adjustment_HueSaturation&>(*r[3].adjustment).params();
    const float k = 0.017453292f;
    EXPECT_FLOAT_EQ(hue.Ranges[0].Hue, float(30 * double(k)));
    EXPECT_FLOAT_EQ(hue.Ranges[0].Saturation, -0.2f);
    EXPECT_FLOAT_EQ(hue.Ranges[0].Lightness, 0.1f);
    for (int i = 0; i < 6; ++i) {
        const HueSaturationRange& range = hue.Ranges[1 + i];
        EXPECT_FLOAT_EQ(range.Hue, float(i * 10 * double(k)));
        EXPECT_FLOAT_EQ(range.Saturation, float(-i * 5 / 100.0));
        EXPECT_FLOAT_EQ(range.Lightness, float(i * 3 / 100.0));
        EXPECT_FLOAT_EQ(range.pH0, float((315 + i - 180) * double(k)));
        EXPECT_FLOAT_EQ(range.pH3, float((45 + i - 180) * double(k)));
    }
    const auto& colorize = static_cast<const Adjustment_HueSaturation&>(*r[4].adjustment).params();
    EXPECT_FLOAT_EQ(colorize.Ranges[0].Hue, float(120 * double(k)));
    EXPECT_FLOAT_EQ(colorize.Ranges[0].Saturation, 0.5f);
    EXPECT_FLOAT_EQ(colorize.Ranges[0].Lightness, -0.2f);
    EXPECT_FALSE(colorize.Colorize);
}

TEST(PsdLayerReader, BlocksNamesAndLocks)
{
    {
        Opened o(Fixture("records_misc.psd"));
        o.Read();
        const auto& r = o.file->layerRecords;
        ASSERT_EQ(r.size(), 5u);
        EXPECT_EQ(r[0].name, "Background");
        // Flags bits 3 and 4: no kind code; bit 0 adds the transparency lock.
        EXPECT_EQ(r[1].nameSource, 0u);
        EXPECT_EQ(r[1].locks, 4u);
        // "lyid" is dropped while no selected-id set exists.
        EXPECT_EQ(r[1].id, 1);
        EXPECT_EQ(r[2].locks, 5u);
        EXPECT_EQ(r[3].locks, 16u);
        EXPECT_EQ(r[3].blendRestrictions, (std::set<int>{1}));
        EXPECT_EQ(r[4].clipping, 1);
        EXPECT_EQ(o.file->targetLayerIndex, 2);
    }
    {
        Opened o(Fixture("records_selected.psd"));
        o.Read();
        const auto& r = o.file->layerRecords;
        ASSERT_EQ(r.size(), 4u);
        EXPECT_EQ(r[1].id, 5);
        EXPECT_EQ(r[2].id, 7);
        EXPECT_EQ(r[3].id, 9);
    }
    {
        // "8B64" blocks are read, and the next record starts at the end of
        // the extra data.
        Opened o(Fixture("sig8b64.psd"));
        o.Read();
        ASSERT_EQ(o.file->layerRecords.size(), 2u);
        EXPECT_EQ(o.file->layerRecords[0].name, "One");
        EXPECT_EQ(o.file->layerRecords[0].nameSource, PsdCode("shap"));
        EXPECT_EQ(o.file->layerRecords[1].name, "Two");
        ExpectLayerSamples(o.file->layerRecords[1], 1);
    }
    {
        // A "luni" count beyond its block reads the units the block holds;
        // the block after it is still found.
        Opened o(Fixture("luni_count.psd"));
        o.Read();
        ASSERT_EQ(o.file->layerRecords.size(), 1u);
        EXPECT_EQ(o.file->layerRecords[0].name, "Abc");
        EXPECT_EQ(o.file->layerRecords[0].nameSource, PsdCode("cont"));
    }
    {
        // The name alone makes a bounding divider.
        Opened o(Fixture("unclosed_group.psd"));
        o.Read();
        ASSERT_EQ(o.file->layerRecords.size(), 2u);
        EXPECT_EQ(o.file->layerRecords[0].sectionType, 3);
        EXPECT_EQ(o.file->layerRecords[1].sectionType, 0);
    }
    {
        // A descriptor that fails to parse drops its block only.
        Opened o(Fixture("bad_lfx2.psd"));
        ASSERT_EQ(o.ReadError(), QString());
        ASSERT_EQ(o.file->layerRecords.size(), 1u);
        EXPECT_TRUE(o.file->layerRecords[0].effectsTree->IsEmpty());
        EXPECT_EQ(o.file->layerRecords[0].nameSource, PsdCode("cont"));
        ExpectLayerSamples(o.file->layerRecords[0], 0);
    }
}

TEST(PsdLayerReader, Lr16InPsbMatchesThe8BitLayerInfo)
{
    Opened deep(Fixture("lr16.psb"));
    deep.Read();
    Opened flat(Fixture("lr16_same.psd"));
    flat.Read();
    ASSERT_EQ(deep.file->layerRecords.size(), 2u);
    ASSERT_EQ(flat.file->layerRecords.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const PsdLayerRecord& d = deep.file->layerRecords[i];
        const PsdLayerRecord& f = flat.file->layerRecords[i];
        EXPECT_EQ(d.name, f.name);
        EXPECT_EQ(d.rect, f.rect);
        EXPECT_EQ(d.opacity, f.opacity);
        EXPECT_EQ(d.id, f.id);
        EXPECT_EQ(PsdIds(d), PsdIds(f));
        ExpectLayerSamples(d, i, 257.0);
        ExpectLayerSamples(f, i);
    }
}

TEST(PsdLayerReader, DamagedChannelKeepsTheBlocksAfterIt)
{
    Opened o(Fixture("short_channel.psd"));
    ASSERT_EQ(o.ReadError(), QString());
    ASSERT_EQ(o.file->layerRecords.size(), 2u);
    const PsdLayerRecord& after = o.file->layerRecords[1];
    EXPECT_EQ(after.name, "After");
    ExpectLayerSamples(after, 1);
    // The channels of the damaged record after its first are intact.
    const PsdLayerRecord& damaged = o.file->layerRecords[0];
    const PsdChannelEntry* red = Entry(damaged, ChannelId_Red);
    ASSERT_TRUE(red && red->data);
    EXPECT_EQ(At(*red->data, 1, 1), Colour(0, 0, 1, 1));
}

TEST(PsdLayerReader, HostileRecordsAreDamaged)
{
    for (const char* file : {"channels65535.psd", "wide_rect.psd"}) {
        SCOPED_TRACE(file);
        Opened o(Fixture(file));
        EXPECT_EQ(o.ReadError(), "Damaged file!");
    }
}

TEST(PsdLayerReader, CancelPassesThroughTheChannelReads)
{
    Opened o(Fixture("layers_rgb.psd"));
    DataStorage::BaseProgressData progress;
    progress.cancel = true;
    o.file->SetProgress(&progress);
    EXPECT_EQ(o.ReadError(), "Canceled by user");
}

TEST(PsdLayerReader, AgreesWithPsdTools)
{
    // Names, rectangles, blend modes, opacities and visibility of every
    // file psd-tools reads alike (it takes a divider by its "lsct" block
    // only, so files with name-only dividers and legacy groups are left
    // out).
    for (const char* file : {"layers_rgb.psd", "layers_zip.psd", "count_minus3.psd", "lr16.psb",
                             "mask20_ranges40.psd", "realmask_on.psd", "sig8b64.psd", "luni_count.psd",
                             "layers_gray.psd", "layers_cmyk.psd"}) {
        SCOPED_TRACE(file);
        Opened o(Fixture(file));
        o.Read();
        const QJsonArray layers = PsdLayerTest::Oracle(file)["layers"].toArray();
        ASSERT_EQ(std::size_t(layers.size()), o.file->layerRecords.size());
        for (int i = 0; i < layers.size(); ++i) {
            const QJsonObject l = layers[i].toObject();
            const PsdLayerRecord& r = o.file->layerRecords[i];
            if (!l["name"].toString().isEmpty()) {
                EXPECT_EQ(r.name, l["name"].toString());
            }
            const QJsonArray b = l["bbox"].toArray();
            EXPECT_EQ(r.rect, IRect(b[0].toInt(), b[1].toInt(), b[2].toInt(), b[3].toInt()));
            EXPECT_EQ(int(std::lround(r.opacity * 255)), l["opacity"].toInt());
            EXPECT_EQ((r.layerFlags & 1) != 0, l["visible"].toBool());
            const QString blend = l["blend"].toString();
            const int expected = blend == "MULTIPLY" ? PsdLayerBlendToMode(PsdCode("mul "))
                                 : blend == "SCREEN" ? PsdLayerBlendToMode(PsdCode("scrn"))
                                                     : PsdLayerBlendToMode(PsdCode("norm"));
            EXPECT_EQ(r.blendMode, expected) << blend.toStdString();
        }
    }
}

TEST(PsdLayerReader, RectanglesFarBeyondTheDocumentAreNotRead)
{
    // 8 x 6 document: the floor of 2^24 samples holds, one past it does not.
    if (kMaxImageSamples < (std::int64_t(1) << 24))
        GTEST_SKIP() << "the image limit of this build is below the floor";
    Opened o(Fixture("huge_rects.psd"));
    o.Read();
    const auto& records = o.file->layerRecords;
    ASSERT_EQ(records.size(), 2u);
    struct Expect {
        IRect rect;
        int channelWidth;
    };
    const Expect expected[] = {{IRect(2, 3, 2, 3), 0}, {IRect(0, 0, 4096, 4096), 4096}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].rect, expected[i].rect);
        EXPECT_EQ(records[i].position, IPoint(expected[i].rect.left, expected[i].rect.top));
        for (const auto& c : records[i].channels) {
            ASSERT_TRUE(c.data);
            EXPECT_EQ(c.data->width(), expected[i].channelWidth);
        }
    }
}
