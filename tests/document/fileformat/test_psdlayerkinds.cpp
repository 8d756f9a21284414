// What kind of layer a PSD record becomes: an adjustment whose settings the
// reader does not read stays in the tree as a layer that changes nothing
// (logged once per kind), only a fill block makes a document-sized shape, a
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
