// What every registered adjustment kind owes its callers, checked over the
// whole list with each kind's sample settings:
// - Process over a change set of two rectangles in different tiles, one of
//   them on alpha only: the kind's area alone changes, into another plane
//   and in place alike, and equals the same area of a whole-plane run;
//   alpha is never computed; what lies outside keeps its canaries;
// - a cancelled progress object stops it before it writes; a given one
//   leaves its stages as they were;
// - a sample type without a path leaves the destination as it was;
// - an adjustment layer in Normal at 100 % over a raster layer renders,
//   through the node tree, as Process applied to the pixels below, for each
//   sample type and each colour model the kind takes.

#include "AdjustTestSupport.h"
#include "NodeTreeHarness.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "document/adjust/AdjustmentKinds.h"
#include "document/layers/AdjustLayer.h"
#include "document/lut/LutLibrary.h"

#include <QtCore/qmetaobject.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace AdjustTest;
using Ilvex::Document::Adjustment;
using Ilvex::Document::AdjustmentArea;
using Ilvex::Document::AdjustmentKind;
using Ilvex::Document::AdjustmentKinds;
using Ilvex::Document::MakeAdjustment;
using Ilvex::Document::SampleTypeBit;
using namespace Ilvex::Document;

RectRegion regionOf(const IRect& r)
{
    RectRegion region;
    region.add(r);
    return region;
}

const ChannelType AllTypes[] = {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float, ChannelType_Double};

// Two tiles apart: the colour rectangle in the first tile, the alpha-only
// one in the last of a 2 x 2 plane.
const ISize PlaneSize(128, 128);
const IRect ColourRect(5, 7, 45, 37);
const IRect AlphaRect(70, 80, 120, 110);

// The 3D LUT kind's sample names a library LUT: a cube that swaps red and
// blue and darkens green, held by the process library for the whole run.
const bool sampleLutAdded = [] {
    Lut3DParams record;
    record.name = QStringLiteral("Sample.cube");
    record.lut = std::make_shared<cLUT_1D3_3D>();
    record.lut->Reset3D(5);
    std::vector<float>& d = record.lut->grid.data;
    for (std::size_t i = 0; i + 2 < d.size(); i += 3) {
        std::swap(d[i], d[i + 2]);
        d[i + 1] *= 0.6f;
    }
    record.lut->apply3D = true;
    return AddLutToLibrary(record);
}();

Adjustment::ptr_t sampleOf(const AdjustmentKind& kind)
{
    Adjustment::ptr_t adj = MakeAdjustment(kind, QString::fromLatin1(kind.sample));
    EXPECT_FALSE(adj.isNull()) << "the sample settings of " << kind.name << " do not parse";
    EXPECT_TRUE(sampleLutAdded);
    return adj;
}

// The colour channels the kind works in for an RGB plane of the type, and
// whether it keeps that type.
std::uint32_t workingColours(const Adjustment& adj, ChannelType type, ChannelType* workingType)
{
    std::uint32_t channels = RGBBits | AlphaBit;
    ChannelType t = type;
    SharedPtr<CMM::cProfile> profile;
    adj.SelectWorkingFormat(channels, t, profile);
    *workingType = t;
    return channels & ColorChannelsMask;
}

ChannelRegions twoRectangles(std::uint32_t colours)
{
    ChannelRegions changed;
    changed.add(colours, ColourRect);
    changed.add(AlphaBit, AlphaRect);
    return changed;
}

bool inArea(const AdjustmentKind& kind, int x, int y)
{
    const IPoint p(x, y);
    return ColourRect.contains(p) || (kind.area == AdjustmentArea::Union && AlphaRect.contains(p));
}

std::string where(const char* what, ChannelId id, int x, int y)
{
    return std::string(what) + " channel " + std::to_string(int(id)) + " at " + std::to_string(x) + "," +
           std::to_string(y);
}

// Compares every sample of the plane with want inside the kind's area and
// with outside elsewhere; the first failure of each channel is reported.
void expectAreaAndOutside(const AdjustmentKind& kind, const PixelPlane& got, const PixelPlane& want,
                          const PixelPlane& outside, std::uint32_t colours, const char* what)
{
    for (ChannelId id : idsOf(colours)) {
        const Samples g(got, id), w(want, id), o(outside, id);
        bool reported = false;
        for (int y = 0; y < g.height && !reported; ++y)
            for (int x = 0; x < g.width && !reported; ++x) {
                const bool inside = inArea(kind, x, y);
                if (!g.same(inside ? w : o, x, y)) {
                    ADD_FAILURE() << where(what, id, x, y)
                                  << (inside ? ": not the whole-plane result" : ": changed outside the area");
                    reported = true;
                }
            }
    }
}

struct Planes {
    PixelPlane source, canary, whole;
};

Planes makePlanes(const Adjustment& adj, std::uint32_t colours, ChannelType type)
{
    Planes p{PixelPlane(colours | AlphaBit, type, PlaneSize), PixelPlane(colours | AlphaBit, type, PlaneSize),
             PixelPlane(colours | AlphaBit, type, PlaneSize)};
    randomFill(p.source, colours | AlphaBit, 11);
    randomFill(p.canary, colours | AlphaBit, 97);
    p.whole = p.source;
    ChannelRegions all(colours | AlphaBit, regionOf(p.source.rect()));
    adj.Process(p.whole, p.whole, all, 0, nullptr, nullptr);
    return p;
}

} // namespace

TEST(AdjustmentKinds, EveryKindIsListedOnceWithSettingsThatParse)
{
    for (const AdjustmentKind& kind : AdjustmentKinds()) {
        SCOPED_TRACE(kind.name);
        int same = 0;
        for (const AdjustmentKind& other : AdjustmentKinds())
            same += QString::fromLatin1(kind.name).compare(QLatin1String(other.name), Qt::CaseInsensitive) == 0;
        EXPECT_EQ(same, 1);
        Adjustment::ptr_t adj = sampleOf(kind);
        ASSERT_FALSE(adj.isNull());
        EXPECT_EQ(Ilvex::Document::FindAdjustmentKind(QString::fromLatin1(kind.name).toLower()), &kind);
        // The class is Adjustment_<name>, with its display name and icon.
        const QMetaObject* meta = adj->metaObject();
        EXPECT_EQ(QString::fromLatin1(meta->className()),
                  QStringLiteral("Ilvex::Document::Adjustment_") + QString::fromLatin1(kind.name));
        const int name = meta->indexOfClassInfo("AdjustmentName"), icon = meta->indexOfClassInfo("AdjustmentIcon");
        ASSERT_GE(name, 0);
        ASSERT_GE(icon, 0);
        EXPECT_STRNE(meta->classInfo(name).value(), "");
        EXPECT_EQ(QString::fromLatin1(meta->classInfo(icon).value()),
                  QStringLiteral("adjustment/") + QString::fromLatin1(kind.name));
        // A copy is equal; the defaults differ from the sample settings.
        Adjustment::ptr_t copy(static_cast<Adjustment*>(adj->Clone()));
        EXPECT_TRUE(adj->IsEqual(*copy));
        Adjustment::ptr_t defaults(kind.create());
        if (Ilvex::Document::AdjustmentTypeTable[defaults->GetType()].hasParameters) {
            EXPECT_FALSE(defaults->IsEqual(*adj)) << "the sample settings are the defaults";
        }
    }
}

namespace {

// Calls check(kind, adjustment, colours, planes, change set) for every kind
// and every sample type it computes in and keeps as its working type.
template <class Check>
void forEachKindAndType(Check check)
{
    for (const AdjustmentKind& kind : AdjustmentKinds()) {
        const Adjustment::ptr_t adj = sampleOf(kind);
        ASSERT_FALSE(adj.isNull());
        for (ChannelType type : AllTypes) {
            if (!(kind.sampleTypes & SampleTypeBit(type)))
                continue;
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(int(type)));
            ChannelType working;
            const std::uint32_t colours = workingColours(*adj, type, &working);
            if (working != type)
                continue;
            check(kind, adj, colours, makePlanes(*adj, colours, type), twoRectangles(colours));
        }
    }
}

} // namespace

TEST(AdjustmentKinds, ProcessChangesOnlyTheKindsAreaIntoAnotherPlaneAndInPlace)
{
    forEachKindAndType([](const AdjustmentKind& kind, const Adjustment::ptr_t& adj, std::uint32_t colours,
                          const Planes& p, const ChannelRegions& changed) {
        // The kind does change its area (each rectangle of it).
        for (const IRect& r : {ColourRect, AlphaRect}) {
            if (!inArea(kind, r.left, r.top)) {
                continue;
            }
            bool differs = false;
            for (ChannelId id : idsOf(colours)) {
                const Samples s(p.source, id), w(p.whole, id);
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x)
                        differs = differs || !s.same(w, x, y);
            }
            EXPECT_TRUE(differs) << "the sample settings leave a rectangle unchanged";
        }

        PixelPlane other = p.canary;
        adj->Process(p.source, other, changed, 0, nullptr, nullptr);
        expectAreaAndOutside(kind, other, p.whole, p.canary, colours, "into another plane:");
        // Alpha is copied (over the kind's area or alpha's own changed
        // rectangle) or left, never computed.
        const Samples a(other, ChannelId_Alpha), sa(p.source, ChannelId_Alpha), ca(p.canary, ChannelId_Alpha);
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                if (!a.same(ca, x, y)
                    && !((inArea(kind, x, y) || AlphaRect.contains(IPoint{x, y})) && a.same(sa, x, y))) {
                    ADD_FAILURE() << where("alpha", ChannelId_Alpha, x, y);
                    y = a.height;
                    break;
                }

        PixelPlane inPlace = p.source;
        Ilvex::Document::PrecalcCache cache;
        for (int run = 0; run < 2; ++run) { // the second run takes what the first kept
            inPlace = p.source;
            adj->Process(inPlace, inPlace, changed, 0, nullptr, &cache);
            expectAreaAndOutside(kind, inPlace, p.whole, p.source, colours, "in place:");
            EXPECT_EQ(Samples(inPlace, ChannelId_Alpha).bytes, Samples(p.source, ChannelId_Alpha).bytes);
        }
    });
}

TEST(AdjustmentKinds, CancelledRunWritesNothingAndStagesBalance)
{
    forEachKindAndType([](const AdjustmentKind& kind, const Adjustment::ptr_t& adj, std::uint32_t colours,
                          const Planes& p, const ChannelRegions& changed) {
        DataStorage::ProgressData cancelled;
        cancelled.pushStage();
        cancelled.cancel = true;
        PixelPlane other = p.canary;
        adj->Process(p.source, other, changed, 0, &cancelled, nullptr);
        EXPECT_EQ(cancelled.stageDepth(), 1);
        for (ChannelId id : idsOf(colours | AlphaBit))
            EXPECT_EQ(Samples(other, id).bytes, Samples(p.canary, id).bytes) << "channel " << int(id);

        // A progress object that is not cancelled changes nothing of the result.
        DataStorage::ProgressData progress;
        progress.pushStage();
        PixelPlane inPlace = p.source;
        adj->Process(inPlace, inPlace, changed, 0, &progress, nullptr);
        EXPECT_EQ(progress.stageDepth(), 1);
        expectAreaAndOutside(kind, inPlace, p.whole, p.source, colours, "with progress:");
    });
}

namespace {

// Asks to stop at its first step, as a user pressing Cancel while the
// first piece of work runs.
class CancelAtFirstStep : public DataStorage::ProgressData {
public:
    void step() override
    {
        DataStorage::ProgressData::step();
        cancel = true;
    }
    void step(int n) override
    {
        DataStorage::ProgressData::step(n);
        cancel = true;
    }
};

} // namespace

// Cancelled while it runs, a kind stops at its next test and leaves what it
// wrote: every sample of the destination is either what a whole run gives
// or still the canary, and part of the area is left.
TEST(AdjustmentKinds, CancelWhileRunningLeavesAPartOfTheResult)
{
    forEachKindAndType([](const AdjustmentKind& kind, const Adjustment::ptr_t& adj, std::uint32_t colours,
                          const Planes& p, const ChannelRegions& changed) {
        CancelAtFirstStep progress;
        progress.pushStage();
        PixelPlane other = p.canary;
        adj->Process(p.source, other, changed, 0, &progress, nullptr);
        EXPECT_EQ(progress.stageDepth(), 1);
        long left = 0;
        for (ChannelId id : idsOf(colours)) {
            const Samples g(other, id), w(p.whole, id), c(p.canary, id);
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x) {
                    const bool inside = inArea(kind, x, y);
                    if (!g.same(c, x, y) && !(inside && g.same(w, x, y))) {
                        ADD_FAILURE() << where("cancelled:", id, x, y);
                        return;
                    }
                    left += inside && !g.same(w, x, y);
                }
        }
        EXPECT_GT(left, 0) << "the cancel was not honoured before the end";
    });
}

TEST(AdjustmentKinds, SampleTypesWithoutAPathLeaveTheDestination)
{
    for (const AdjustmentKind& kind : AdjustmentKinds()) {
        const Adjustment::ptr_t adj = sampleOf(kind);
        ASSERT_FALSE(adj.isNull());
        for (ChannelType type : AllTypes) {
            if (kind.sampleTypes & SampleTypeBit(type))
                continue;
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(int(type)));
            PixelPlane source(RGBBits | AlphaBit, type, PlaneSize), other(RGBBits | AlphaBit, type, PlaneSize);
            randomFill(source, RGBBits | AlphaBit, 3);
            randomFill(other, RGBBits | AlphaBit, 4);
            const PixelPlane before = other, sourceBefore = source;
            ChannelRegions all(RGBBits | AlphaBit, regionOf(source.rect()));
            adj->Process(source, other, all, 0, nullptr, nullptr);
            adj->Process(source, source, all, 0, nullptr, nullptr);
            for (ChannelId id : idsOf(RGBBits | AlphaBit)) {
                EXPECT_EQ(Samples(other, id).bytes, Samples(before, id).bytes) << "channel " << int(id);
                EXPECT_EQ(Samples(source, id).bytes, Samples(sourceBefore, id).bytes) << "channel " << int(id);
            }
        }
    }
}

namespace {

using SceneTest::DocBuilder;
using SceneTest::LayerDesc;
using SceneTest::NodeTree;

// A model's colour channels, with the colour-space id IsCompatible takes.
struct Model {
    const char* name;
    std::uint32_t colours;
    int space;
};
const Model Models[] = {{"Gray", GrayBits, 1}, {"RGB", RGBBits, 2}, {"CMYK", CMYKBits, 3}, {"Lab", LabBits, 4}};

const ISize DocSize(150, 90);

DocBuilder rasterBuilder(const Model& model, ChannelType type)
{
    DocBuilder b(DocSize, model.colours | AlphaBit, type);
    LayerDesc desc;
    desc.rect = IRect(0, 0, DocSize.width, DocSize.height);
    desc.alpha = 1.0;
    desc.paint = [&](PixelPlane& plane) { randomFill(plane, model.colours, 5); };
    b.raster(desc);
    return b;
}

DocumentData::ptr_t rasterDocument(const Model& model, ChannelType type) { return rasterBuilder(model, type).doc; }

// An adjustment layer in Normal at 100 % blending the channels of set.
Layer::ptr_t adjustLayerOf(const Adjustment::ptr_t& adj, std::uint32_t set)
{
    Scriptable::ptr<AdjustLayer> layer(new AdjustLayer);
    layer->adjustment = adj;
    Scriptable::ptr<LayerCombiner> combiner(new LayerCombiner);
    combiner->SetMode(SceneTest::ModeNormal);
    combiner->SetOpacity(1.0f);
    layer->combiner = combiner;
    layer->blendChannels = set;
    return Layer::ptr_t(layer.get());
}

// The backdrop's opaque sample layer (a fraction per colour channel) over
// a corner that crosses no tile edge and one that does.
LayerDesc smallLayer(const Model& model, const IRect& rect)
{
    LayerDesc desc;
    desc.rect = rect;
    desc.alpha = 1.0;
    desc.colour.assign(idsOf(model.colours).size(), 0.3);
    desc.colour[0] = 0.85;
    return desc;
}

// Calls check with the sample settings of every kind, for every colour
// model the kind takes and every sample type, traced.
template <class Check>
void forEachKindModelAndType(Check check)
{
    for (const AdjustmentKind& kind : AdjustmentKinds()) {
        const Adjustment::ptr_t adj = sampleOf(kind);
        ASSERT_FALSE(adj.isNull());
        for (const Model& model : Models) {
            if (!adj->IsCompatible(model.space))
                continue;
            for (ChannelType type : {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float}) {
                SCOPED_TRACE(std::string(kind.name) + " " + model.name + " " + std::to_string(int(type)));
                check(adj, model, type);
            }
        }
    }
}

} // namespace

TEST(AdjustmentKinds, AdjustmentLayerRendersAsADirectProcess)
{
    forEachKindModelAndType([](const Adjustment::ptr_t& adj, const Model& model, ChannelType type) {
        // The composite without the adjustment layer.
        DocumentData::ptr_t doc = rasterDocument(model, type);
        // The harness asks for RGB and alpha; the model's own channels here.
        const std::uint32_t set = model.colours | AlphaBit;
        const ChannelRegions request(set, regionOf(IRect(0, 0, DocSize.width, DocSize.height)));
        NodeTree below(doc);
        const PixelPlane backdrop = below.render(request);

        // The adjustment directly, in its working format.
        std::uint32_t channels = set;
        ChannelType workType = type;
        SharedPtr<CMM::cProfile> profile = doc->profile;
        adj->SelectWorkingFormat(channels, workType, profile);
        PixelPlane want = backdrop;
        const ChannelRegions all(set, regionOf(backdrop.rect()));
        if (channels == set && workType == type && profile == doc->profile) {
            adj->Process(want, want, all, 0, nullptr, nullptr);
        } else {
            PixelPlane work(channels, workType, backdrop.size(), profile);
            work.convertFrom(backdrop, backdrop.rect(), IPoint(0, 0));
            const ChannelRegions workAll(channels, regionOf(work.rect()));
            adj->Process(work, work, workAll, 0, nullptr, nullptr);
            want.convertFrom(work, work.rect(), IPoint(0, 0));
        }

        // The same document with the adjustment layer on top.
        Layer::ptr_t asLayer = adjustLayerOf(adj, set);
        doc->AddLayer(asLayer, 0, 0, 0);
        NodeTree tree(doc);
        const PixelPlane& got = tree.render(request);
        for (ChannelId id : idsOf(model.colours))
            EXPECT_EQ(Samples(got, id).bytes, Samples(want, id).bytes) << "channel " << int(id);
        EXPECT_EQ(Samples(got, ChannelId_Alpha).bytes, Samples(backdrop, ChannelId_Alpha).bytes);
    });
}

// A pass-through group's layers act as siblings of the group: an adjustment
// layer in one (alone, beside small layers, one pass-through group inside
// another, the group clipped to a layer) changes everything below it
// exactly as at the top level, for every kind, sample type and colour
// model.
TEST(AdjustmentKinds, AdjustmentLayerInAPassThroughGroupActsOnEverythingBelow)
{
    const IRect smallRects[] = {IRect(3, 5, 7, 9), IRect(60, 40, 70, 50)};
    forEachKindModelAndType([&](const Adjustment::ptr_t& adj, const Model& model, ChannelType type) {
        const std::uint32_t set = model.colours | AlphaBit;
        const ChannelRegions request(set, regionOf(IRect(0, 0, DocSize.width, DocSize.height)));
        // Each layout with the group, and the same layers at the top
        // level in the group's place.
        for (int layout = 0; layout < 4; ++layout) {
            SCOPED_TRACE("layout " + std::to_string(layout));
            DocBuilder grouped = rasterBuilder(model, type);
            DocBuilder flat = rasterBuilder(model, type);
            LayerDesc pass;
            pass.mode = SceneTest::ModePassThrough;
            if (layout == 3) {
                // The group clipped to a small layer: the adjustment acts
                // inside that layer alone, as a clipped adjustment does.
                grouped.raster(smallLayer(model, smallRects[1]));
                flat.raster(smallLayer(model, smallRects[1]));
                pass.clipped = true;
            }
            int parent = grouped.group(pass);
            if (layout == 2)
                parent = grouped.group(pass, parent);
            if (layout == 1) {
                for (const IRect& r : smallRects) {
                    grouped.raster(smallLayer(model, r), parent);
                    flat.raster(smallLayer(model, r));
                }
            }
            Layer::ptr_t inGroup = adjustLayerOf(adj, set);
            grouped.doc->AddLayer(inGroup, parent, 0, 0);
            Layer::ptr_t atTop = adjustLayerOf(adj, set);
            if (layout == 3)
                atTop->flags |= Layer::Flag_Clipped;
            flat.doc->AddLayer(atTop, 0, 0, 0);

            NodeTree want(flat.doc);
            const PixelPlane& expected = want.render(request);
            NodeTree tree(grouped.doc);
            const PixelPlane& got = tree.render(request);
            for (ChannelId id : idsOf(set))
                EXPECT_EQ(Samples(got, id).bytes, Samples(expected, id).bytes) << "channel " << int(id);
        }
    });
}
