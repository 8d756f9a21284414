// The document layer builders and the layer tree walk: raster pixels
// against psd-tools' topil() and ImageMagick's layer decode, groups,
// adjustment layers, shape layers, masks, blend channels, Blend If,
// selection and the walk's failures.

#include "PsdCompositeTestSupport.h"
#include "PsdLayerTestSupport.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/adjust/kinds/HueSaturation.h"
#include "document/combine/LayerCombiner.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/LayerCombinerFilter.h"
#include "datastorage/base/jobs/Progress.h"
#include "document/fileformat/psd/FileFormatPSD.h"
#include "document/fileformat/psd/PsdKeys.h"
#include "document/model/DocumentList.h"
#include "document/fileformat/psd/PsdLayerBuild.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/shapes/ShapesLayer.h"

#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QJsonArray>

#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using PsdLayerTest::Fixture;
using PsdLayerTest::Opened;

namespace {

// Fixture files are read into a layer tree, and the result is compared with values known from the
// fixtures and with what other PSD readers report for the same file. Most tests construct a Built,
// which runs the read and the tree build in its constructor and then keeps the document alive for
// the checks. Layer lists from the two sides are paired by index, so both walks have to run bottom
// first, although the document stores its children top first. The tests about warnings, cancelling
// and file hints load through the format class instead, because those results do not come out of
// the tree build.
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QGuiApplication>("doc_psdbuild_test"));

struct Built {
    explicit Built(const char* file, bool shapes = false)
        : opened(Fixture(file))
    {
        // The file has to be read before anything below, since the colour space, channel type and
        // size are taken from the parsed structure.
        opened.Read();
        PsdFileStruct& s = *opened.file;
        // Set before BuildLayerTree, which decides while it builds whether a shape record becomes
        // a ShapesLayer.
        s.buildShapeLayers = shapes;
        // The document gets the file's channel set, channel type and canvas size first, so that
        // the layers are built into a document that already has its final format.
        document.SetChannelSet(PsdChannelSetOfColorSpace(s.colorSpace));
        document.SetChannelType(DataStorage::ChannelType(s.channelType));
        document.SetSize(ISize(int(s.width), int(s.height)));
        s.BuildLayerTree(document, selected);
    }
    // Children top first.
    const std::vector<Layer::ptr_t>& Root() const { return document.root->children; }
    // Declared first because the constructor's initializer list opens it and the body then works
    // on its file member for all the other steps.
    Opened opened;
    DocumentData document;
    // Layer ids, not indices into the children: they are resolved with FindLayer.
    std::vector<int> selected;
};

// Reads one 8-bit sample at plane coordinates, which start at 0 in the layer's own corner and not
// at the canvas's. A missing channel gives -1, which no stored byte can equal, so a comparison
// with an expected sample fails instead of passing by chance on 0.
int Sample(const DataStorage::PixelPlane& plane, ChannelId id, int x, int y)
{
    const DataStorage::DataChannel* c = plane.channel(id);
    if (!c)
        return -1;
    std::uint8_t v = 0;
    // The rectangle's right and bottom edges are exclusive, so x + 1 and y + 1 select exactly one
    // pixel.
    DataStorage::getData(*c, IRect(x, y, x + 1, y + 1), &v, 1);
    return v;
}

// Null when the layer is of another kind, which lets callers use it as a type test. The pointer is
// borrowed from the layer and is valid only as long as the document keeps it.
const RasterLayer* Raster(const Layer::ptr_t& layer)
{
    return qobject_cast<const RasterLayer*>(layer.get());
}

// Raster layers of a group, bottom first, descending into groups.
void RastersBottomFirst(const LayerGroup& group, std::vector<const RasterLayer*>& out)
{
    // Reverse iteration turns the top first storage into bottom first output, and a group's
    // content is inserted where the group stands. For the tree Top, Open (Closed (Deep), Inner),
    // Background the walk meets Background, Inner, Deep, Top.
    for (auto it = group.children.rbegin(); it != group.children.rend(); ++it) {
        // Layers that are neither groups nor raster layers are skipped, just as the oracle's walk
        // skips every kind but "pixel"; otherwise the indices of the two lists would drift apart.
        if (const auto* g = qobject_cast<const LayerGroup*>(it->get()))
            RastersBottomFirst(*g, out);
        else if (const RasterLayer* r = Raster(*it))
            out.push_back(r);
    }
}

// psd-tools' pixel layers in the same order.
void OraclePixelLayers(const QJsonArray& layers, std::vector<QJsonObject>& out)
{
    // The oracle already lists its layers bottom first, so going forward here gives the order that
    // the document walk reaches by going backwards.
    for (const QJsonValue& v : layers) {
        const QJsonObject l = v.toObject();
        // The presence of the "children" key is what marks a group, so an empty group is still
        // entered and adds nothing.
        if (l.contains("children"))
            OraclePixelLayers(l["children"].toArray(), out);
        else if (l["kind"].toString() == "pixel")
            out.push_back(l);
    }
}

} // namespace

TEST(PsdLayerBuild, RasterPixelsMatchPsdTools)
{
    // Every raster layer's colour and alpha samples against topil() of the
    // same layer; its position against psd-tools' box.
    for (const char* file : {"layers_rgb.psd", "layers_zip.psd", "count_minus3.psd", "groups.psd",
                             "mask20_ranges40.psd", "realmask_on.psd", "short_channel.psd", "off_canvas.psd"}) {
        SCOPED_TRACE(file);
        Built b(file);
        std::vector<const RasterLayer*> ours;
        RastersBottomFirst(*b.document.root, ours);
        std::vector<QJsonObject> theirs;
        OraclePixelLayers(PsdLayerTest::Oracle(file)["layers"].toArray(), theirs);
        // The loop below pairs the lists by index, so a different count has to stop the test
        // before theirs[i] is read.
        ASSERT_EQ(ours.size(), theirs.size());
        for (std::size_t i = 0; i < ours.size(); ++i) {
            const RasterLayer& r = *ours[i];
            const QJsonArray box = theirs[i]["bbox"].toArray();
            // The plane holds only the layer's own pixels; where they lie on the canvas is in
            // position, compared with the left and top of the box.
            EXPECT_EQ(r.position.x, box[0].toInt());
            EXPECT_EQ(r.position.y, box[1].toInt());
            const QJsonArray px = theirs[i]["pixels"].toArray();
            const DataStorage::PixelPlane& plane = *r.pixels;
            // Four samples for each pixel. This also guarantees that the running index k stays
            // inside the oracle's array.
            ASSERT_EQ(px.size(), plane.width() * plane.height() * 4) << r.name.toStdString();
            // k runs on across rows, so channel c of pixel (x, y) is sample (y * width + x) * 4 +
            // c. In a plane 4 wide, the alpha of pixel (1, 2) is sample (2 * 4 + 1) * 4 + 3 = 39.
            int k = 0;
            for (int y = 0; y < plane.height(); ++y)
                for (int x = 0; x < plane.width(); ++x) {
                    // The order red, green, blue, alpha has to follow the oracle's interleaving.
                    const int rgba[4] = {Sample(plane, ChannelId_Red, x, y), Sample(plane, ChannelId_Green, x, y),
                                         Sample(plane, ChannelId_Blue, x, y), Sample(plane, ChannelId_Alpha, x, y)};
                    for (int c = 0; c < 4; ++c, ++k)
                        ASSERT_EQ(rgba[c], px[k].toInt())
                            << r.name.toStdString() << " at " << x << "," << y << " channel " << c;
                }
        }
    }
}

TEST(PsdLayerBuild, RasterPixelsMatchImageMagick)
{
    // ImageMagick decodes layer n of the file as image n (0 is the merged
    // image); its RGBA bytes must equal our layer's plane, its alpha with
    // the layer opacity multiplied in.
    Built b("layers_zip.psd");
    std::vector<const RasterLayer*> ours;
    RastersBottomFirst(*b.document.root, ours);
    // The number of layers is fixed here because the loop below asks ImageMagick for exactly
    // images 1 and 2.
    ASSERT_EQ(ours.size(), 2u);
    for (int n = 0; n < 2; ++n) {
        QProcess p;
        // Since ours is bottom first and image 0 is the merged picture, ours[n] belongs to image n
        // + 1.
        p.start("convert", {PsdLayerTest::FixturePath("layers_zip.psd") + QString("[%1]").arg(n + 1), "-depth", "8",
                            "rgba:-"});
        // Also false when the program cannot be started, so a missing ImageMagick fails the test
        // and does not skip it.
        ASSERT_TRUE(p.waitForFinished(60000));
        const QByteArray rgba = p.readAllStandardOutput();
        const DataStorage::PixelPlane& plane = *ours[n]->pixels;
        // The opacity is fetched through a lambda because the innermost loop declares a double
        // that is also called ours and hides the vector there.
        auto ours_opacity = [&](int i) { return double(ours[i]->combiner->GetOpacity()); };
        ASSERT_EQ(rgba.size(), plane.width() * plane.height() * 4);
        int k = 0;
        for (int y = 0; y < plane.height(); ++y)
            for (int x = 0; x < plane.width(); ++x)
                for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}) {
                    double ours = Sample(plane, id, x, y);
                    // Only alpha takes the opacity; the colour samples are not premultiplied and
                    // are compared as they are.
                    if (id == ChannelId_Alpha)
                        ours *= ours_opacity(n);
                    // Colours must match exactly, while alpha may be off by 1 because the product
                    // is fractional: an alpha of 200 at opacity 128/255 gives 100.39, and both 100
                    // and 101 pass. The cast matters where char is signed, as the byte 200 would
                    // otherwise read as -56. The macro evaluates its arguments once, so k advances
                    // by one for each sample.
                    ASSERT_NEAR(ours, std::uint8_t(rgba[k++]), id == ChannelId_Alpha ? 1.0 : 0.0)
                        << n << " " << x << "," << y;
                }
    }
}

TEST(PsdLayerBuild, LayerAttributes)
{
    Built b("layers_rgb.psd");
    const auto& root = b.Root();
    ASSERT_EQ(root.size(), 3u);
    // Top first: Packed, Red, Background.
    const Layer& packed = *root[0];
    const Layer& red = *root[1];
    const Layer& bg = *root[2];
    EXPECT_EQ(bg.name, "Background");
    EXPECT_EQ(bg.locks, 5u);
    EXPECT_TRUE(bg.flags & Layer::Flag_Visible);
    // Without a transparency channel the layer is opaque.
    EXPECT_EQ(Sample(*Raster(root[2])->pixels, ChannelId_Alpha, 3, 3), 255);

    ASSERT_TRUE(red.combiner);
    // Codes are four characters long, so the trailing space belongs to the key.
    EXPECT_EQ(red.combiner->GetMode(), PsdLayerBlendToMode(PsdCode("mul ")));
    // Opacity is one byte in the file and a fraction of 255 in the combiner, so 128 becomes about
    // 0.502 and not 0.5.
    EXPECT_FLOAT_EQ(red.combiner->GetOpacity(), 128.0f / 255.0f);
    // Null means that the layer has no Blend If limits, so code that uses the filter has to test
    // the pointer first.
    EXPECT_FALSE(red.combinerFilter);
    EXPECT_EQ(red.blendChannels, 0x201cu);

    // Hidden, a mask whose default colour is white, widened over the 8 x 6
    // canvas with its samples at its rectangle's corner, Blend If from the
    // ranges.
    EXPECT_FALSE(packed.flags & Layer::Flag_Visible);
    EXPECT_TRUE(packed.flags & Layer::Flag_MaskLink);
    ASSERT_TRUE(packed.mask);
    EXPECT_EQ(packed.mask->type(), DataStorage::ChannelType_UInt8);
    // The offset is zero because the widened mask begins at the canvas's corner; the place of the
    // original rectangle is now visible only in the samples.
    EXPECT_EQ(packed.maskOffset.x, 0.0);
    EXPECT_EQ(packed.maskOffset.y, 0.0);
    ASSERT_EQ(packed.mask->width(), 8);
    ASSERT_EQ(packed.mask->height(), 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            // The mask's rectangle covers columns 2 to 4 and rows 3 to 4; everywhere else the
            // white default has to fill the canvas.
            const bool inside = x >= 2 && x < 5 && y >= 3 && y < 5;
            std::uint8_t v = 0;
            DataStorage::getData(*packed.mask, IRect(x, y, x + 1, y + 1), &v, 1);
            // Samples count from the rectangle's own corner: at (4, 4) the value is 2 * 50 + 1 *
            // 20 = 120, and at (0, 0), outside, it is 255.
            EXPECT_EQ(v, inside ? ((x - 2) * 50 + (y - 3) * 20) & 255 : 255) << x << "," << y;
        }
    // The mask takes part in blending through its own bit, added to the same channel bits that the
    // unmasked Red layer has.
    EXPECT_EQ(packed.blendChannels, 0x201cu | (1u << ChannelId_Mask));
    ASSERT_TRUE(packed.combinerFilter);
    EXPECT_EQ(packed.combinerFilter->thisLayer, (BlendIfRange{5, 5, 100, 100}));
    // A single filter object holds both ranges, so a limit on this layer alone leaves the
    // underlying range at identity.
    EXPECT_TRUE(packed.combinerFilter->underlying.IsIdentity());
}

TEST(PsdLayerBuild, DisabledMaskStaysOutOfTheBlendChannels)
{
    Built b("mask20_ranges40.psd");
    ASSERT_EQ(b.Root().size(), 1u);
    const Layer& l = *b.Root()[0];
    ASSERT_TRUE(l.mask);
    // The mask itself is kept, so switching it off loses no samples; only the cleared bit keeps it
    // out of the blending.
    EXPECT_EQ(l.blendChannels & (1u << ChannelId_Mask), 0u);
    ASSERT_TRUE(l.combinerFilter);
    EXPECT_EQ(l.combinerFilter->thisLayer, (BlendIfRange{5, 5, 100, 100}));
    EXPECT_EQ(l.combinerFilter->underlying, (BlendIfRange{1, 2, 3, 4}));
}

TEST(PsdLayerBuild, SixteenBitMaskBecomesEightBit)
{
    Built b("lr16.psb");
    ASSERT_EQ(b.Root().size(), 2u);
    // The layer's colour planes keep their 16 bits; the reduction to 8 bits below concerns the
    // mask alone.
    EXPECT_EQ(Raster(b.Root()[0])->pixels->channelType(ChannelId_Red), DataStorage::ChannelType_UInt16);
    // A hand-made 16-bit mask entry.
    PsdLayerRecord record;
    // Right and bottom are exclusive, so this is a 2 x 2 rectangle and matches the size of the
    // channel made below.
    record.maskRect = IRect(3, 4, 5, 6);
    PsdChannelEntry mask;
    mask.channelId = ChannelId_Mask;
    mask.data = DataStorage::DataChannel::shared_ptr_t(
        new DataStorage::DataChannel(ISize(2, 2), DataStorage::ChannelType_UInt16));
    const std::uint16_t full[4] = {65535, 65535, 65535, 65535};
    DataStorage::setData(*mask.data, IRect(0, 0, 2, 2), full, 4);
    RasterLayer layer;
    // Called directly, without a file or a tree build, so the record and the channel entry above
    // are the whole input next to the 8 x 8 canvas size.
    ApplyPsdLayerMask(layer, mask, record, ISize(8, 8));
    ASSERT_TRUE(layer.mask);
    EXPECT_EQ(layer.mask->type(), DataStorage::ChannelType_UInt8);
    std::uint8_t v = 0;
    // Reads the last of the four samples; full scale has to stay full scale, 65535 becoming 255.
    DataStorage::getData(*layer.mask, IRect(1, 1, 2, 2), &v, 1);
    EXPECT_EQ(v, 255);
    // This mask is not widened to the canvas, so the offset carries the rectangle's corner, unlike
    // the mask with a white default in LayerAttributes.
    EXPECT_EQ(layer.maskOffset.x, 3.0);
    EXPECT_EQ(layer.maskOffset.y, 4.0);
}

TEST(PsdLayerBuild, GroupsNestAndCarryTheirRecords)
{
    Built b("groups.psd");
    const auto& root = b.Root();
    ASSERT_EQ(root.size(), 3u);
    EXPECT_EQ(root[0]->name, "Top");
    EXPECT_EQ(root[2]->name, "Background");
    const auto* open = qobject_cast<const LayerGroup*>(root[1].get());
    ASSERT_TRUE(open);
    EXPECT_EQ(open->name, "Open");
    EXPECT_FALSE(open->flags & Layer::Flag_Collapsed);
    ASSERT_TRUE(open->combiner);
    EXPECT_EQ(open->combiner->GetMode(), PsdLayerBlendToMode(PsdCode("diff")));
    EXPECT_FLOAT_EQ(open->combiner->GetOpacity(), 100.0f / 255.0f);
    ASSERT_EQ(open->children.size(), 2u);
    const auto* closed = qobject_cast<const LayerGroup*>(open->children[0].get());
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->name, "Closed");
    EXPECT_TRUE(closed->flags & Layer::Flag_Collapsed);
    ASSERT_EQ(closed->children.size(), 1u);
    EXPECT_EQ(closed->children[0]->name, "Deep");
    EXPECT_EQ(open->children[1]->name, "Inner");

    // psd-tools sees the same tree.
    const QJsonArray layers = PsdLayerTest::Oracle("groups.psd")["layers"].toArray();
    ASSERT_EQ(layers.size(), 3);
    // The middle one of three layers has index 1 whichever end the list starts from.
    EXPECT_EQ(layers[1].toObject()["name"].toString(), "Open");
    const QJsonArray inner = layers[1].toObject()["children"].toArray();
    ASSERT_EQ(inner.size(), 2);
    // Inside the group the reversed order shows: Inner is child 0 for psd-tools and child 1 in our
    // top first list.
    EXPECT_EQ(inner[0].toObject()["name"].toString(), "Inner");
    EXPECT_EQ(inner[1].toObject()["name"].toString(), "Closed");
}

TEST(PsdLayerBuild, WalkFailuresAndOpenEnds)
{
    {
        // Opened is used without Built because the exception is expected from BuildLayerTree
        // alone. Read stays outside the try block, so an error while parsing cannot pass for the
        // expected failure.
        Opened o(Fixture("top_level_close.psd"));
        o.Read();
        DocumentData document;
        std::vector<int> selected;
        try {
            o.file->BuildLayerTree(document, selected);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "a group closed at top level must fail";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.Message(), "Damaged file!");
        }
    }
    {
        // A group without its closing record keeps default properties.
        Built b("unclosed_group.psd");
        // Reaching the end of the records with a group still open is not an error: the group stays
        // in the tree with the layers collected so far.
        ASSERT_EQ(b.Root().size(), 1u);
        const auto* g = qobject_cast<const LayerGroup*>(b.Root()[0].get());
        ASSERT_TRUE(g);
        ASSERT_EQ(g->children.size(), 1u);
        EXPECT_EQ(g->children[0]->name, "Inside");
    }
}

TEST(PsdLayerBuild, AdjustmentLayersWithoutGroups)
{
    Built b("nvrt_clbl.psd");
    const auto& root = b.Root();
    // Top first: Colorize, Hue, Invert, Plain, Background; "clbl" groups
    // nothing.
    ASSERT_EQ(root.size(), 5u);
    for (int i : {0, 1, 2}) {
        const auto* a = qobject_cast<const AdjustLayer*>(root[i].get());
        ASSERT_TRUE(a) << i;
        // Comparing with the mask itself demands both bits; a test for non-zero would accept
        // either one alone.
        EXPECT_EQ(a->flags & 0x28u, 0x28u);
        EXPECT_TRUE(a->effects.empty());
        ASSERT_TRUE(a->adjustment);
        // Index 2 is the Invert layer, of type 6; Colorize and Hue above it share type 4.
        EXPECT_EQ(int(a->adjustment->GetType()), i == 2 ? 6 : 4);
        EXPECT_FALSE(a->IsClipped());
    }
    EXPECT_TRUE(root[2]->flags & Layer::Flag_Reserved11);
    EXPECT_EQ(root[3]->name, "Plain");
    EXPECT_TRUE(Raster(root[3]));
    EXPECT_FALSE(root[3]->flags & Layer::Flag_Visible);
    EXPECT_EQ(root[4]->name, "Background");
}

TEST(PsdLayerBuild, SelectionRule)
{
    {
        // No selected-id set: the record whose id is the target index.
        Built b("records_misc.psd");
        // Exactly one id is expected, which also makes selected[0] valid below.
        ASSERT_EQ(b.selected.size(), 1u);
        const Layer::ptr_t& chosen = b.document.FindLayer(b.selected[0]);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->name, "Lock5");
    }
    {
        Built b("records_selected.psd");
        std::vector<QString> names;
        for (int id : b.selected)
            names.push_back(b.document.FindLayer(id)->name);
        // The comparison depends on order as well as content, so the ids have to come out with
        // Five before Seven.
        EXPECT_EQ(names, (std::vector<QString>{"Five", "Seven"}));
    }
}

TEST(PsdLayerBuild, RestrictionsClippingAndLocks)
{
    Built b("records_misc.psd");
    const auto& root = b.Root();
    ASSERT_EQ(root.size(), 5u);
    // Top first: Clipped, LockAll, Lock5, Kind0, Background.
    EXPECT_TRUE(root[0]->flags & Layer::Flag_Clipped);
    // LockAll lies directly below the clipped layer and serves as its base; the flag belongs to
    // the clipped layer only.
    EXPECT_FALSE(root[1]->flags & Layer::Flag_Clipped);
    EXPECT_EQ(root[1]->locks, 16u);
    // "brst" holding 1 removes Green.
    EXPECT_EQ(root[1]->blendChannels, 0x201cu & ~(1u << ChannelId_Green));
    EXPECT_EQ(root[2]->locks, 5u);
    // The channel restriction of the layer above must not leak into this one, which keeps the full
    // set.
    EXPECT_EQ(root[2]->blendChannels, 0x201cu);
}

TEST(PsdLayerBuild, ShapeRecordWithoutFillOrVectorMaskKeepsItsPixels)
{
    // A "shap" record with pixels and neither a fill block nor a vector
    // mask is a rasterized shape: a raster layer with its pixels, whether
    // shape layers are built or not.
    for (const bool shapes : {true, false}) {
        SCOPED_TRACE(shapes);
        // The flag only permits shape layers; this record has nothing to build one from, so both
        // runs must give the same result.
        Built b("shape.psd", shapes);
        ASSERT_EQ(b.Root().size(), 1u);
        const RasterLayer* raster = Raster(b.Root()[0]);
        ASSERT_TRUE(raster && raster->pixels);
        EXPECT_EQ(raster->name, "Shape");
        EXPECT_EQ(raster->pixels->width(), 2);
        EXPECT_EQ(raster->pixels->height(), 2);
        // The fixture's samples follow x * 29 + y * 13 + c * 50, so pixel (1, 1) holds 42, 92 and
        // 142. Adding c to the red id relies on red, green and blue having consecutive ids.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(Sample(*raster->pixels, ChannelId(ChannelId_Red + c), 1, 1), (29 + 13 + c * 50) & 255) << c;
    }
}

TEST(PsdLayerBuild, DataNodeIntConversions)
{
    // A node holds a list of values: 7.9 is value 0, and the string added next is value 1.
    const DataNodePtr node = MakeDataNode("v", 7.9);
    AddDataNodeValue(node, QString("12"));
    // QVariant's own conversion: doubles round.
    EXPECT_EQ(GetDataNodeInt(node, 0), 8);
    EXPECT_EQ(GetDataNodeInt(node, 1), 12);
    // An index past the last value gives 0, and so does a null node, so a caller cannot tell a
    // missing value from a stored 0.
    EXPECT_EQ(GetDataNodeInt(node, 2), 0);
    EXPECT_EQ(GetDataNodeInt(DataNodePtr(), 0), 0);
}

TEST(PsdLayerBuild, EffectsTreeChoice)
{
    // "lmfx" before "lfx2", the legacy block only without descriptors, no
    // effects on adjustment layers, effects on groups. psd-tools reads the
    // same descriptors (its drop shadow distances are the oracle for the
    // "lfx2" ones).
    Built b("effects.psd");
    const auto& root = b.Root();
    ASSERT_EQ(root.size(), 5u);
    // Effects are compared by Qt class name, which includes the namespaces, so both the kinds and
    // their order are checked.
    auto names = [](const Layer& l) {
        std::vector<std::string> out;
        for (const auto& e : l.effects)
            out.push_back(e->metaObject()->className());
        return out;
    };
    // Looks at the first effect only and gives -1 if that is no drop shadow. An empty list makes
    // at() throw, so the effects are counted or named before each call.
    auto distance = [](const Layer& l) {
        const auto* shadow = qobject_cast<const DropShadow*>(l.effects.at(0).get());
        return shadow ? shadow->params.Distance : -1;
    };
    const QJsonArray oracle = PsdLayerTest::Oracle("effects.psd")["layers"].toArray();
    ASSERT_EQ(oracle.size(), 5);
    // Top first: Styled (group), Adjust, Legacy, Lfx2, Both.
    const Layer& styled = *root[0];
    EXPECT_EQ(styled.name, "Styled");
    ASSERT_EQ(styled.effects.size(), 1u);
    EXPECT_EQ(distance(styled), 11);
    EXPECT_TRUE(root[1]->effects.empty());
    EXPECT_EQ(names(*root[2]), (std::vector<std::string>{"Ilvex::Document::ColorOverlay"}));
    EXPECT_EQ(names(*root[3]),
              (std::vector<std::string>{"Ilvex::Document::DropShadow", "Ilvex::Document::ColorOverlay"}));
    EXPECT_EQ(distance(*root[3]), 20);
    EXPECT_EQ(names(*root[4]), (std::vector<std::string>{"Ilvex::Document::DropShadow"}));
    // The distance tells which descriptor was used: a single shadow at 7 means that one block was
    // chosen and the two were not merged.
    EXPECT_EQ(distance(*root[4]), 7);
    // Bottom first in the oracle: Both, Lfx2, Legacy, Adjust, Styled.
    const QJsonArray lfx2 = oracle[1].toObject()["effects"].toArray();
    ASSERT_EQ(lfx2.size(), 2);
    EXPECT_EQ(lfx2[0].toArray()[0].toString(), "DropShadow");
    // Each oracle effect is a pair of class name and distance. With five layers listed in opposite
    // directions, root[i] is oracle[4 - i], so root[3] is compared with oracle[1].
    EXPECT_EQ(lfx2[0].toArray()[1].toDouble(), distance(*root[3]));
    EXPECT_EQ(lfx2[1].toArray()[0].toString(), "ColorOverlay");
    EXPECT_EQ(oracle[4].toObject()["effects"].toArray()[0].toArray()[1].toDouble(), distance(styled));
}

TEST(PsdLayerBuild, UndrawnEffectsAreSaid)
{
    // An enabled effect the layer does not get makes the load a partial
    // one that names it; what the layer gets is drawn whatever else the
    // block holds. Switched-off effects change nothing and are not said.
    struct Case {
        // said is the text the warning must contain, or null when the load has to stay silent;
        // types lists the effects that remain, in layer order.
        const char* file;
        const char* said;
        std::vector<int> types;
    } cases[] = {
        {"fx_gradient.psd", "gradient overlay effect not drawn (layer \"Fx\")", {LayerEffect_DropShadow}},
        {"fx_pattern.psd", "pattern overlay effect not drawn (layer \"Fx\")", {}},
        {"fx_unknown.psd", "effect \"nwFX\" not drawn (layer \"Fx\")", {}},
        {"fx_multi.psd", "second drop shadow not drawn (layer \"Fx\")",
         {LayerEffect_DropShadow, LayerEffect_ColorStroke}},
        {"fx_drawn.psd", nullptr,
         {LayerEffect_DropShadow, LayerEffect_InnerShadow, LayerEffect_OuterGlow, LayerEffect_InnerGlow,
          LayerEffect_Bevel, LayerEffect_ColorOverlay, LayerEffect_Satin, LayerEffect_ColorStroke}},
        {"fx_disabled.psd", nullptr, {LayerEffect_DropShadow}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Loaded through the format and not through Built, because the warnings are collected
        // there.
        PsdComposite::Loaded loaded(PSD_LAYER_FIXTURES, c.file);
        ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
        ASSERT_EQ(loaded.Root().size(), 1u);
        const Layer& layer = *loaded.Root()[0];
        std::vector<int> types;
        for (const auto& e : layer.effects)
            types.push_back(e->GetType());
        EXPECT_EQ(types, c.types);
        if (!c.said) {
            EXPECT_TRUE(loaded.warnings.isEmpty()) << loaded.warnings.join('\n').toStdString();
            continue;
        }
        // There is one warning for the whole load, so indexing it below is valid.
        ASSERT_EQ(loaded.warnings.size(), 1) << loaded.warnings.join('\n').toStdString();
        EXPECT_TRUE(loaded.warnings[0].contains("loaded partially: PSD ")) << loaded.warnings[0].toStdString();
        EXPECT_TRUE(loaded.warnings[0].contains(c.said)) << loaded.warnings[0].toStdString();
        // Only the dropped effect is named.
        EXPECT_EQ(loaded.warnings[0].count("not drawn"), 1) << loaded.warnings[0].toStdString();
    }
    // The first of the list is the one drawn.
    PsdComposite::Loaded multi(PSD_LAYER_FIXTURES, "fx_multi.psd");
    // One condition covers the load, the layer count and the effects, so that the chained access
    // on the next line cannot run on an empty list.
    ASSERT_TRUE(multi.ok && multi.Root().size() == 1u && !multi.Root()[0]->effects.empty());
    const auto* shadow = qobject_cast<const DropShadow*>(multi.Root()[0]->effects[0].get());
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->params.Distance, 4);

    // An adjustment layer takes no effects: its enabled ones are said.
    PsdComposite::Loaded adjust(PSD_LAYER_FIXTURES, "effects.psd");
    ASSERT_TRUE(adjust.ok);
    ASSERT_EQ(adjust.warnings.size(), 1) << adjust.warnings.join('\n').toStdString();
    EXPECT_TRUE(adjust.warnings[0].contains("drop shadow not drawn (layer \"Adjust\")"))
        << adjust.warnings[0].toStdString();
}

TEST(PsdLayerBuild, VectorMasks)
{
    // psd-tools' box of the mask (fractions of the document) scaled to the
    // 100 x 50 document is where the paths must lie.
    const QJsonArray oracle = PsdLayerTest::Oracle("vmask.psd")["layers"].toArray();
    ASSERT_EQ(oracle.size(), 3);
    // Shape layers are switched on, otherwise ShapeVM would not arrive as a ShapesLayer below.
    Built b("vmask.psd", true);
    const auto& root = b.Root();
    ASSERT_EQ(root.size(), 3u);
    // Top first: Loose, Linked, ShapeVM.
    const Layer& loose = *root[0];
    const Layer& linked = *root[1];
    ASSERT_TRUE(linked.vectorMask);
    ASSERT_TRUE(loose.vectorMask);
    EXPECT_TRUE(linked.flags & Layer::Flag_VectorMaskLinked);
    EXPECT_TRUE(linked.blendChannels & (1u << ChannelId_VMask));
    EXPECT_FALSE(loose.flags & Layer::Flag_VectorMaskLinked);
    // Loose keeps its vector mask, but as the mask is disabled its bit stays clear, the same rule
    // as for raster masks.
    EXPECT_FALSE(loose.blendChannels & (1u << ChannelId_VMask));

    // The rectangle is subtracted (operation code 2) from the full canvas
    // that goes before it; the mask starts at the canvas's corner, so that
    // it holds the canvas above and left of the rectangle too.
    const DocPath::sDataHolder& path = linked.vectorMask->GetData();
    EXPECT_NEAR(path.position.x, 0.0, 1e-4);
    EXPECT_NEAR(path.position.y, 0.0, 1e-4);
    ASSERT_TRUE(path.paths && path.paths->count() == 2);
    EXPECT_EQ(path.paths->at(0)->operation(), 0);
    // The file's operation code 2 becomes 1 in the path; the canvas before it has operation 0 and
    // is what the rectangle is cut from.
    EXPECT_EQ(path.paths->at(1)->operation(), 1);
    const DRect box = path.paths->at(1)->boundingRect();
    EXPECT_NEAR(box.right - box.left, 20.0, 1e-4);
    EXPECT_NEAR(box.bottom - box.top, 15.0, 1e-4);
    // Path boxes are relative to the holder's position, so the two are added to get document
    // coordinates.
    EXPECT_NEAR(path.position.x + box.left, 10.0, 1e-4);
    EXPECT_NEAR(path.position.y + box.top, 5.0, 1e-4);
    EXPECT_FALSE(path.mask.width() == 0);

    // The box is left, top, right, bottom as fractions, horizontal ones scaled by 100 and vertical
    // ones by 50: a left edge at 10 is 0.1, and a top edge at 5 is 0.1 too.
    const QJsonArray fractions = oracle[1].toObject()["vmask_bbox"].toArray();
    ASSERT_EQ(fractions.size(), 4);
    EXPECT_NEAR(path.position.x + box.left, fractions[0].toDouble() * 100, 1e-3);
    EXPECT_NEAR(path.position.y + box.top, fractions[1].toDouble() * 50, 1e-3);
    EXPECT_NEAR(box.right - box.left, (fractions[2].toDouble() - fractions[0].toDouble()) * 100, 1e-3);
    // Oracle index 2 is the topmost layer, Loose.
    EXPECT_EQ(oracle[2].toObject()["vmask_disabled"].toBool(), true);

    // The shape layer takes the vector mask's paths and position, not the
    // mask itself.
    const auto* shape = qobject_cast<const ShapesLayer*>(root[2].get());
    ASSERT_TRUE(shape);
    // Keeping the mask as well would hold the same outline twice, once as the shape and once as a
    // clip on it.
    EXPECT_FALSE(shape->vectorMask);
    ASSERT_TRUE(shape->data->paths && shape->data->paths->count() == 2);
    const DRect shapeBox = shape->data->paths->at(1)->boundingRect();
    EXPECT_NEAR(shapeBox.right - shapeBox.left, 20.0, 1e-4);
    // Its shape is the canvas around the rectangle: it starts at the corner.
    EXPECT_NEAR(shape->data->position.x, 0.0, 1e-4);
    EXPECT_NEAR(shape->data->position.y, 0.0, 1e-4);
    // The layer's own position has to agree with the position of its path data.
    EXPECT_NEAR(shape->position.x, 0.0, 1e-3);
    EXPECT_NEAR(shape->position.y, 0.0, 1e-3);
    // The rectangle stays where the file has it.
    EXPECT_NEAR(shape->data->position.x + shapeBox.left, 10.0, 1e-3);
    EXPECT_NEAR(shape->data->position.y + shapeBox.top, 5.0, 1e-3);
}

TEST(PsdLayerBuild, GrayAndCmykPlanes)
{
    // The layer plane takes the colour space's channels; gray samples are
    // stored as read, CMYK ones as ink (the file stores them inverted).
    struct Case {
        const char* file;
        std::vector<ChannelId> channels;
        bool inverted;
    };
    for (const Case& c : {Case{"layers_gray.psd", {ChannelId_Gray}, false},
                          Case{"layers_cmyk.psd", {ChannelId_Cyan, ChannelId_Magenta, ChannelId_Yellow,
                                                   ChannelId_Black}, true}}) {
        SCOPED_TRACE(c.file);
        Built b(c.file);
        ASSERT_EQ(b.Root().size(), 1u);
        const RasterLayer* r = Raster(b.Root()[0]);
        ASSERT_TRUE(r && r->pixels);
        std::uint32_t mask = 1u << ChannelId_Alpha;
        for (ChannelId id : c.channels)
            mask |= 1u << id;
        // Compared for equality, so a colour plane beyond those of the colour space fails as much
        // as a missing one.
        EXPECT_EQ(r->pixels->channelMask(), mask);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                for (std::size_t i = 0; i < c.channels.size(); ++i) {
                    // Pixel (1, 2) of the second channel gives 29 + 26 + 50 = 105, which is
                    // expected as 255 - 105 = 150 for CMYK.
                    const int v = (x * 29 + y * 13 + int(i) * 50) & 255;
                    ASSERT_EQ(Sample(*r->pixels, c.channels[i], x, y), c.inverted ? 255 - v : v) << x << "," << y;
                }
                // Alpha is not ink and is never inverted: pixel (2, 2) is 80 + 60 + 60 = 200 in
                // both files.
                ASSERT_EQ(Sample(*r->pixels, ChannelId_Alpha, x, y), (x * 40 + y * 30 + 60) & 255);
            }
    }
}

TEST(PsdLayerBuild, LoadDataThroughTheFormat)
{
    struct Case {
        const char* file;
        std::vector<QString> topFirst;
    };
    for (const Case& c : {Case{"layers_rgb.psd", {QString::fromUtf8("P\u00e4ck\u00ebd"), "Red", "Background"}},
                          Case{"empty_section.psd", {"Background"}}, Case{"lr16.psb", {"Deep1", "Deep0"}}}) {
        SCOPED_TRACE(c.file);
        QByteArray bytes = Fixture(c.file);
        // QBuffer works on the array it is given without copying it, so bytes has to outlive the
        // buffer.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // The class is picked from the file's extension, as PSB files are read through
        // FileFormatPSB.
        const bool psb = QByteArray(c.file).endsWith(".psb");
        std::unique_ptr<FileFormatPSD> format(psb ? new FileFormatPSB : new FileFormatPSD);
        DocumentList list;
        ASSERT_TRUE(format->LoadData(&buffer, list, nullptr)) << format->ErrorText().toStdString();
        ASSERT_EQ(list.items.size(), 1u);
        const DocumentData& doc = *list.items[0].document;
        EXPECT_EQ(doc.size, ISize(8, 6));
        std::vector<QString> names;
        for (const auto& l : doc.root->children)
            names.push_back(l->name);
        EXPECT_EQ(names, c.topFirst);
        // The hint is "PSD" for the PSB file as well, so it cannot be used to tell the two formats
        // apart.
        EXPECT_EQ(doc.GetMetaDataSection("/TMP/FileHints")->GetValue("FileFormat").toString(), "PSD");
    }
    // A cancelled layered load fails with the cancel's text.
    QByteArray bytes = Fixture("layers_rgb.psd");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FileFormatPSD format;
    DataStorage::BaseProgressData progress;
    // Set before the load starts, so the cancel is already pending when the reader first looks at
    // it.
    progress.cancel = true;
    DocumentList list;
    EXPECT_FALSE(format.LoadData(&buffer, list, &progress));
    EXPECT_EQ(format.ErrorText(), "Canceled by user");
    // A cancelled load must not leave a partly built document in the caller's list.
    EXPECT_TRUE(list.items.empty());
}
