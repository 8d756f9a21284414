// What kind of layer a PSD record becomes: an adjustment whose settings the
// reader does not read stays in the tree as a layer that changes nothing
// (logged once per kind), only a fill block makes a document-sized shape
// (with or without a name source), a
// rasterized shape that kept its "shap" name source keeps its pixels, and
// Photoshop's default "clbl" flag makes no groups: clipping is the record's
// clipping byte. psd-tools' tree and composite are the oracle
// (psd_layerkind_oracle.py); it draws no adjustment layer, so its composite
// is the picture without them.

#include "PsdCompositeTestSupport.h"

#include "document/combine/LayerCombiner.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/shapes/ShapesLayer.h"

#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using PsdComposite::Composite;
using PsdComposite::ExpectTreeAsPsdTools;
using PsdComposite::Samples;

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QGuiApplication>("doc_psdlayerkinds_test"));

struct Loaded : PsdComposite::Loaded {
    explicit Loaded(const char* name)
        : PsdComposite::Loaded(PSD_LAYERKIND_FIXTURES, name)
    {
    }
};

QJsonObject Oracle(const char* name, const QStringList& hidden = {})
{
    return PsdComposite::Oracle(PSD_LAYERKIND_ORACLE, PSD_LAYERKIND_FIXTURES, name, hidden);
}

// The white background with the red square at (4, 4)-(12, 12).
std::vector<int> RedOnWhite()
{
    std::vector<int> out;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool in = x >= 4 && x < 12 && y >= 4 && y < 12;
            out.insert(out.end(), {255, in ? 0 : 255, in ? 0 : 255});
        }
    return out;
}

} // namespace

TEST(PsdLayerKinds, UnreadAdjustmentsChangeNothing)
{
    struct Case {
        const char* file;
        const char* layer;
        const char* logged;
    };
    for (const Case c : {Case{"unread_levl.psd", "Levels 1", "levels"}, Case{"unread_curv.psd", "Curves 1", "curves"},
                         Case{"unread_expA.psd", "Exposure 1", "exposure"},
                         Case{"unread_brit.psd", "Brightness/Contrast 1", "brightness/contrast"},
                         Case{"unread_post.psd", "Posterize 1", "posterize"},
                         Case{"unread_thrs.psd", "Threshold 1", "threshold"},
                         Case{"unread_grdm.psd", "Gradient Map 1", "gradient map"},
                         Case{"unread_blnc.psd", "Color Balance 1", "colour balance"},
                         Case{"unread_vibA.psd", "Vibrance 1", "vibrance"},
                         Case{"unread_mixr.psd", "Channel Mixer 1", "channel mixer"},
                         Case{"unread_selc.psd", "Selective Color 1", "selective colour"},
                         Case{"unread_phfl.psd", "Photo Filter 1", "photo filter"},
                         Case{"unread_blwh.psd", "Black & White 1", "black & white"},
                         Case{"unread_clrL.psd", "Color Lookup 1", "colour lookup"},
                         Case{"unread_hue.psd", "Hue/Saturation 1", "hue/saturation (old)"}}) {
        SCOPED_TRACE(c.file);
        Loaded loaded(c.file);
        ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
        ASSERT_EQ(loaded.Root().size(), 3u);
        const auto* adjust = qobject_cast<const AdjustLayer*>(loaded.Root()[0].get());
        ASSERT_TRUE(adjust);
        EXPECT_EQ(adjust->name, c.layer);
        EXPECT_FALSE(adjust->adjustment);
        EXPECT_TRUE(adjust->flags & Layer::Flag_Visible);

        // psd-tools draws the layers without the adjustment.
        const QJsonObject oracle = Oracle(c.file, {c.layer});
        const std::vector<int> picture = Composite(loaded.document);
        EXPECT_EQ(picture, Samples(oracle["composite"].toArray()));
        EXPECT_EQ(picture, RedOnWhite());
        // The old hue/saturation block is a pixel layer to psd-tools.
        if (QByteArray(c.file) != "unread_hue.psd")
            ExpectTreeAsPsdTools(loaded, oracle);

        ASSERT_EQ(loaded.warnings.size(), 1) << loaded.warnings.join('\n').toStdString();
        EXPECT_TRUE(loaded.warnings[0].contains(QString("PSD %1 adjustment not read").arg(c.logged)))
            << loaded.warnings[0].toStdString();
        EXPECT_TRUE(loaded.warnings[0].contains(c.layer));
    }
}

TEST(PsdLayerKinds, UnreadAdjustmentKeepsNameVisibilityMaskAndBlending)
{
    Loaded loaded("unread_masked.psd");
    ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
    const QJsonObject oracle = Oracle("unread_masked.psd", {"Masked", "Levels 2"});
    ExpectTreeAsPsdTools(loaded, oracle);
    // Top first: Levels 2, Masked, Red, Background.
    ASSERT_EQ(loaded.Root().size(), 4u);
    const Layer& masked = *loaded.Root()[1];
    EXPECT_EQ(masked.name, "Masked");
    EXPECT_FALSE(masked.flags & Layer::Flag_Visible);
    ASSERT_TRUE(masked.mask);
    EXPECT_EQ(masked.mask->width(), 8);
    EXPECT_EQ(masked.mask->height(), 16);
    ASSERT_TRUE(masked.combiner);
    EXPECT_NEAR(masked.combiner->GetOpacity(), 128.0 / 255.0, 1e-6);
    EXPECT_NE(masked.combiner->GetMode(), 2);
    // Shown, it changes nothing either.
    loaded.document->root.detach();
    Layer::ptr_t& slot = loaded.document->root->FindLayerForWrite(masked.id);
    slot.detach();
    slot->SetFlags(slot->flags | Layer::Flag_Visible);
    EXPECT_EQ(Composite(loaded.document), Samples(oracle["composite"].toArray()));
    // One line for the two Levels layers.
    ASSERT_EQ(loaded.warnings.size(), 1) << loaded.warnings.join('\n').toStdString();
    EXPECT_TRUE(loaded.warnings[0].contains("levels"));
}

TEST(PsdLayerKinds, FillBlocksMakeDocumentSizedShapes)
{
    {
        // A blue fill at half opacity over the document, as psd-tools draws
        // it (within one level: its blend rounds differently).
        Loaded loaded("fill_solid.psd");
        ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
        const QJsonObject oracle = Oracle("fill_solid.psd");
        ExpectTreeAsPsdTools(loaded, oracle);
        const auto* fill = qobject_cast<const ShapesLayer*>(loaded.Root()[0].get());
        ASSERT_TRUE(fill && fill->data && fill->data->paths);
        const DRect box = fill->data->paths->at(0)->boundingRect();
        EXPECT_DOUBLE_EQ(box.right - box.left, 16.0);
        EXPECT_DOUBLE_EQ(box.bottom - box.top, 16.0);
        const std::vector<int> ours = Composite(loaded.document);
        const std::vector<int> theirs = Samples(oracle["composite"].toArray());
        ASSERT_EQ(ours.size(), theirs.size());
        for (std::size_t i = 0; i < ours.size(); ++i)
            ASSERT_NEAR(ours[i], theirs[i], 1) << i;
        EXPECT_TRUE(loaded.warnings.isEmpty()) << loaded.warnings.join('\n').toStdString();
    }
    {
        // The pattern is not read: the fill layer is there and paints
        // nothing, and the load says so.
        Loaded loaded("fill_pattern.psd");
        ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
        ExpectTreeAsPsdTools(loaded, Oracle("fill_pattern.psd"));
        EXPECT_EQ(Composite(loaded.document), RedOnWhite());
        ASSERT_EQ(loaded.warnings.size(), 1) << loaded.warnings.join('\n').toStdString();
        EXPECT_TRUE(loaded.warnings[0].contains("pattern fill not read"));
    }
}

TEST(PsdLayerKinds, FillBlockWithoutNameSourceMakesAFill)
{
    // Other writers leave the "lnsr" block out: a fill block still makes a
    // fill layer, inside its vector mask or over the document at half
    // opacity, as psd-tools draws it (away from psd-tools' anti-aliased
    // path edge, which spills into columns and rows 3 and 12).
    for (const char* file : {"fill_no_lnsr_vmask.psd", "fill_no_lnsr.psd"}) {
        SCOPED_TRACE(file);
        Loaded loaded(file);
        ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
        const QJsonObject oracle = Oracle(file);
        ExpectTreeAsPsdTools(loaded, oracle);
        ASSERT_TRUE(qobject_cast<const ShapesLayer*>(loaded.Root()[0].get()));
        const std::vector<int> ours = Composite(loaded.document);
        const std::vector<int> theirs = Samples(oracle["composite"].toArray());
        ASSERT_EQ(ours.size(), theirs.size());
        for (std::size_t i = 0; i < ours.size(); ++i) {
            const int x = int(i / 3) % 16, y = int(i / 3) / 16;
            if (x == 3 || x == 12 || y == 3 || y == 12)
                continue;
            EXPECT_NEAR(ours[i], theirs[i], 1) << x << "," << y;
        }
        // The magenta square at (4, 4)-(12, 12) over the red one.
        EXPECT_EQ(ours[(8 * 16 + 8) * 3 + 1], 0);
        EXPECT_TRUE(loaded.warnings.isEmpty()) << loaded.warnings.join('\n').toStdString();
    }
}

TEST(PsdLayerKinds, StrokeWidthInPixelsPointsOrMillimetres)
{
    // A magenta square (4, 4)-(12, 12) with a centred green stroke of 4
    // pixels, the width in pixels (at 72 and 300 ppi: pixels do not scale),
    // in points (4 at 72 ppi, 0.96 at 300 ppi) or in millimetres (1.41 at
    // 72 ppi, 0.339 at 300 ppi): the same picture. Inside the path it is
    // psd-tools' (2 pixels of stroke, then the fill); psd-tools cuts the
    // stroke at the path, so outside it the stroke's other half, 2 pixels,
    // is hand arithmetic. psd-tools takes any width for pixels, so the
    // widths that are not 4 are only compared with the others.
    std::vector<int> first;
    for (const char* file : {"stroke_px4_72.psd", "stroke_px4_300.psd", "stroke_pt4_72.psd", "stroke_pt096_300.psd",
                             "stroke_mm_72.psd", "stroke_mm_300.psd"}) {
        SCOPED_TRACE(file);
        const bool asPsdTools = QByteArray(file) != "stroke_pt096_300.psd" && !QByteArray(file).contains("_mm_");
        Loaded loaded(file);
        ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
        const QJsonObject oracle = Oracle(file);
        ExpectTreeAsPsdTools(loaded, oracle);
        const std::vector<int> ours = Composite(loaded.document);
        const std::vector<int> theirs = Samples(oracle["composite"].toArray());
        ASSERT_EQ(ours.size(), theirs.size());
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const std::size_t i = std::size_t(y * 16 + x) * 3;
                const std::vector<int> at{ours[i], ours[i + 1], ours[i + 2]};
                if (x >= 4 && x < 12 && y >= 4 && y < 12) {
                    for (int k = 0; k < 3 && asPsdTools; ++k)
                        EXPECT_NEAR(at[std::size_t(k)], theirs[i + std::size_t(k)], 1) << x << "," << y;
                    continue;
                }
                const bool stroke = x >= 2 && x < 14 && y >= 2 && y < 14;
                EXPECT_EQ(at, stroke ? (std::vector<int>{0, 255, 0}) : (std::vector<int>{255, 255, 255}))
                    << x << "," << y;
            }
        if (first.empty())
            first = ours;
        EXPECT_EQ(ours, first);
        EXPECT_TRUE(loaded.warnings.isEmpty()) << loaded.warnings.join('\n').toStdString();
    }
}

TEST(PsdLayerKinds, SwitchedOffVectorMaskOfAStrokedShape)
{
    // The magenta shape with its green stroke, its vector mask switched
    // off: the fill covers the document (hand arithmetic: psd-tools fills
    // the document too, but still draws the stroke along the path). The
    // stroke along the path is not drawn, as a shape here has one outline
    // (the document's now), and the load says so.
    Loaded loaded("stroke_vmask_off.psd");
    ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
    const QJsonObject oracle = Oracle("stroke_vmask_off.psd");
    ExpectTreeAsPsdTools(loaded, oracle);
    const std::vector<int> ours = Composite(loaded.document);
    ASSERT_EQ(ours.size(), std::size_t(16 * 16 * 3));
    for (std::size_t i = 0; i < ours.size(); i += 3)
        EXPECT_EQ((std::vector<int>{ours[i], ours[i + 1], ours[i + 2]}), (std::vector<int>{255, 0, 255})) << i / 3;
    const auto* shape = qobject_cast<const ShapesLayer*>(loaded.document->root->children.at(0).get());
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->data->stroke.Mode, 0);
    EXPECT_TRUE(shape->vectorMask);
    ASSERT_EQ(loaded.warnings.size(), 1);
    EXPECT_TRUE(loaded.warnings[0].contains("stroke along a disabled vector mask not drawn (layer \"Shape 1\")"))
        << loaded.warnings[0].toStdString();
}

TEST(PsdLayerKinds, GreyColoursAreInkPercentages)
{
    // A grey document's colours are ink percentages, 0 white: a colour fill
    // of 0, 10, 50, 75 and 100 % ink over white is 255 (1 - ink / 100), and
    // a colour overlay of 25 % ink on a black square is 191, as psd-tools
    // draws them. The shape's grey passes the renderer's RGB scratch, whose
    // conversion to the document's grey profile moves it by up to 3 levels.
    struct Case {
        const char* file;
        int tolerance;
    };
    for (const Case c : {Case{"grey_fill_0.psd", 3}, Case{"grey_fill_10.psd", 3}, Case{"grey_fill_50.psd", 3},
                         Case{"grey_fill_75.psd", 3}, Case{"grey_fill_100.psd", 3}, Case{"grey_overlay_25.psd", 1}}) {
        SCOPED_TRACE(c.file);
        Loaded loaded(c.file);
        ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
        const QJsonObject oracle = Oracle(c.file);
        ExpectTreeAsPsdTools(loaded, oracle);
        const std::vector<int> ours = Composite(loaded.document);
        const std::vector<int> theirs = Samples(oracle["composite"].toArray());
        ASSERT_EQ(ours.size(), theirs.size());
        for (std::size_t i = 0; i < ours.size(); ++i)
            ASSERT_NEAR(ours[i], theirs[i], c.tolerance) << i;
        EXPECT_TRUE(loaded.warnings.isEmpty()) << loaded.warnings.join('\n').toStdString();
    }
    // The oracle against hand arithmetic at the centre.
    for (const auto& [file, level] : {std::pair{"grey_fill_10.psd", 229.5}, std::pair{"grey_fill_75.psd", 63.75},
                                      std::pair{"grey_overlay_25.psd", 191.25}})
        EXPECT_NEAR(Samples(Oracle(file)["composite"].toArray())[(8 * 16 + 8) * 3], level, 1.0) << file;
}

TEST(PsdLayerKinds, DamagedFillAndAdjustmentBlocksPaintNothing)
{
    // A fill descriptor that fails to parse leaves a layer without pixels;
    // a "hue2" block too short for its settings an adjustment layer that
    // changes nothing. Neither is a black shape over the document.
    struct Case {
        const char* file;
        const char* kind;
        const char* logged;
    };
    for (const Case c : {Case{"fill_damaged.psd", "Ilvex::Document::RasterLayer", "SoCo dropped"},
                         Case{"hue2_short.psd", "Ilvex::Document::AdjustLayer", "hue/saturation adjustment not read"}}) {
        SCOPED_TRACE(c.file);
        Loaded loaded(c.file);
        ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
        ASSERT_EQ(loaded.Root().size(), 3u);
        EXPECT_STREQ(loaded.Root()[0]->metaObject()->className(), c.kind);
        EXPECT_EQ(Composite(loaded.document), RedOnWhite());
        ASSERT_EQ(loaded.warnings.size(), 1) << loaded.warnings.join('\n').toStdString();
        EXPECT_TRUE(loaded.warnings[0].contains(c.logged)) << loaded.warnings[0].toStdString();
    }
}

TEST(PsdLayerKinds, RasterizedShapeKeepsItsPixels)
{
    Loaded loaded("shap_raster.psd");
    ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
    const QJsonObject oracle = Oracle("shap_raster.psd");
    ExpectTreeAsPsdTools(loaded, oracle);
    const auto* raster = qobject_cast<const RasterLayer*>(loaded.Root()[0].get());
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->name, "Shape 1");
    EXPECT_EQ(Composite(loaded.document), Samples(oracle["composite"].toArray()));
    EXPECT_EQ(Composite(loaded.document), RedOnWhite());
}

TEST(PsdLayerKinds, BlendClippedFlagMakesNoGroups)
{
    // "clbl" on every record, as Photoshop writes by default, and off: the
    // same flat tree and picture as psd-tools'.
    for (const char* file : {"hue2x2_clbl1.psd", "hue2x2_clbl0.psd"}) {
        SCOPED_TRACE(file);
        Loaded loaded(file);
        ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
        const QJsonObject oracle = Oracle(file);
        ExpectTreeAsPsdTools(loaded, oracle);
        ASSERT_EQ(loaded.Root().size(), 4u);
        for (int i : {0, 1}) {
            const auto* hue = qobject_cast<const AdjustLayer*>(loaded.Root()[size_t(i)].get());
            ASSERT_TRUE(hue && hue->adjustment);
        }
        EXPECT_EQ(Composite(loaded.document), Samples(oracle["composite"].toArray()));
        EXPECT_EQ(Composite(loaded.document), RedOnWhite());
    }
}

TEST(PsdLayerKinds, ClippingByteClipsAnAdjustment)
{
    // An Invert clipped to the red square inverts only the square (cyan);
    // unclipped it inverts everything. psd-tools' tree is flat in both.
    struct Case {
        const char* file;
        bool clipped;
    };
    for (const Case c : {Case{"invert_clipped.psd", true}, Case{"invert_over.psd", false}}) {
        SCOPED_TRACE(c.file);
        Loaded loaded(c.file);
        ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
        ExpectTreeAsPsdTools(loaded, Oracle(c.file));
        ASSERT_EQ(loaded.Root().size(), 3u);
        EXPECT_EQ(loaded.Root()[0]->IsClipped(), c.clipped);
        std::vector<int> expected;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool in = x >= 4 && x < 12 && y >= 4 && y < 12;
                if (in)
                    expected.insert(expected.end(), {0, 255, 255});
                else if (c.clipped)
                    expected.insert(expected.end(), {255, 255, 255});
                else
                    expected.insert(expected.end(), {0, 0, 0});
            }
        EXPECT_EQ(Composite(loaded.document), expected);
    }
}
