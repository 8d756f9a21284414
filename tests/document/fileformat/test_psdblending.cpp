// Group blending and fill opacity as PSD files store them: pass-through
// groups below full opacity (alone, with a mask, nested, hidden, at the base
// of a clipping group), an Invert adjustment in a pass-through group, empty
// groups as clipping bases, and layers and groups with a fill opacity
// ("iOpa").
// psd-tools' tree and composite are the oracle (psd_layerkind_oracle.py) for
// the files of make_psd_blend_fixtures.py, 8 x 8 over white; saved by our
// PSD writer, psd-tools and our reader read the same picture again.

#include "PsdCompositeTestSupport.h"
#include "PsdSaveTestSupport.h"

#include "document/combine/LayerCombiner.h"
#include "document/layers/LayerGroup.h"

#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using PsdComposite::Composite;
using PsdComposite::ExpectTreeAsPsdTools;
using PsdComposite::Samples;

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QGuiApplication>("doc_psdblending_test"));

struct Loaded : PsdComposite::Loaded {
    explicit Loaded(const char* name)
        : PsdComposite::Loaded(PSD_BLEND_FIXTURES, name)
    {
    }
};

int MaxDifference(const std::vector<int>& a, const std::vector<int>& b)
{
    EXPECT_EQ(a.size(), b.size());
    int most = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

// psd-tools' reading of a file of ours.
QJsonObject OracleOfFile(const QString& path)
{
    QProcess p;
    p.start("/usr/bin/python3", QStringList{PSD_BLEND_ORACLE, path});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The first layer of that name in the tree, depth first.
const Layer* Find(const LayerGroup& group, const QString& name)
{
    for (const Layer::ptr_t& child : group.children) {
        if (child->name == name)
            return child.get();
        if (const auto* inner = qobject_cast<const LayerGroup*>(child.get()))
            if (const Layer* hit = Find(*inner, name))
                return hit;
    }
    return nullptr;
}

} // namespace

TEST(PsdBlending, CompositesAsPsdToolsAndSurviveASave)
{
    // The layer whose fill opacity the file sets, and that fill in bytes
    // (255 where no layer has one).
    struct Case {
        const char* file;
        const char* filled;
        int fill;
    };
    const Case cases[] = {
        {"pass_opacity.psd", nullptr, 255},
        {"pass_opacity_multiply.psd", nullptr, 255},
        {"pass_fill.psd", "Group", 102},
        {"pass_opacity_mask.psd", nullptr, 255},
        {"pass_nested.psd", nullptr, 255},
        {"pass_hidden.psd", nullptr, 255},
        {"pass_clip_base.psd", nullptr, 255},
        {"pass_clip_base_hidden_clip.psd", nullptr, 255},
        {"pass_clip_base_60.psd", nullptr, 255},
        {"pass_clip_base_60_hidden_clip.psd", nullptr, 255},
        {"empty_pass_clip_base.psd", nullptr, 255},
        {"empty_norm_clip_base.psd", nullptr, 255},
        {"fill_50.psd", "Red", 128},
        {"fill_40_opacity_50.psd", "Red", 102},
        {"fill_multiply.psd", "Dark", 128},
        {"fill_group.psd", "Group", 128},
        {"fill_clip_base.psd", "Red", 128},
        {"fill_short_block.psd", "Red", 128},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Loaded loaded(c.file);
        ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
        EXPECT_TRUE(loaded.warnings.isEmpty()) << loaded.warnings.join('\n').toStdString();
        const QJsonObject oracle = PsdComposite::Oracle(PSD_BLEND_ORACLE, PSD_BLEND_FIXTURES, c.file);
        ExpectTreeAsPsdTools(loaded, oracle);
        const std::vector<int> picture = Composite(loaded.document);
        const std::vector<int> theirs = Samples(oracle["composite"].toArray());
        // psd-tools composes in float and rounds down; within 2 levels.
        EXPECT_LE(MaxDifference(picture, theirs), 2);
        if (c.filled) {
            const Layer* layer = Find(*loaded.document->root, QString::fromLatin1(c.filled));
            ASSERT_TRUE(layer && layer->combiner);
            EXPECT_FLOAT_EQ(layer->combiner->GetFillOpacity(), float(c.fill) / 255.0f);
        }

        // Written by our PSD writer: the same picture for psd-tools and for
        // our reader, the fill kept.
        const PsdSaveTest::Saved saved = PsdSaveTest::SaveDocument(loaded.document);
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        const QString path = PsdSaveTest::WriteTemp(dir, QString::fromLatin1(c.file), saved.bytes);
        const QJsonObject again = OracleOfFile(path);
        EXPECT_LE(MaxDifference(Samples(again["composite"].toArray()), theirs), 1);
        QString error;
        const DocumentData::ptr_t reread = PsdSaveTest::LoadDocument(saved.bytes, 0x2, &error);
        ASSERT_TRUE(reread) << error.toStdString();
        EXPECT_EQ(MaxDifference(Composite(reread), picture), 0);
        if (c.filled) {
            const Layer* layer = Find(*reread->root, QString::fromLatin1(c.filled));
            ASSERT_TRUE(layer && layer->combiner);
            EXPECT_FLOAT_EQ(layer->combiner->GetFillOpacity(), float(c.fill) / 255.0f);
        }
    }
}

TEST(PsdBlending, KnownValues)
{
    // The group's red mixed 50 % with white: (255, 128, 128), whichever of
    // opacity and fill says it; the clipped green over the group's right
    // half, the group's own red elsewhere.
    struct Case {
        const char* file;
        int x, y;
        std::vector<int> rgb;
    };
    const Case cases[] = {
        {"pass_opacity.psd", 6, 4, {255, 128, 128}}, {"fill_50.psd", 6, 4, {255, 128, 128}},
        {"fill_group.psd", 6, 4, {255, 128, 128}},   {"pass_clip_base.psd", 6, 4, {0, 255, 0}},
        {"pass_clip_base.psd", 2, 4, {255, 0, 0}},   {"pass_clip_base_hidden_clip.psd", 6, 4, {255, 0, 0}},
        {"pass_hidden.psd", 6, 4, {255, 255, 255}},  {"pass_clip_base.psd", 6, 0, {255, 255, 255}},
        {"empty_pass_clip_base.psd", 6, 2, {255, 255, 255}}, {"empty_norm_clip_base.psd", 6, 2, {255, 255, 255}},
        {"empty_pass_clip_base.psd", 6, 6, {255, 0, 0}}, {"empty_norm_clip_base.psd", 2, 2, {95, 95, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Loaded loaded(c.file);
        ASSERT_TRUE(loaded.ok);
        const std::vector<int> picture = Composite(loaded.document);
        const std::size_t i = std::size_t(c.y * 8 + c.x) * 3;
        ASSERT_LT(i + 2, picture.size());
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(picture[i + std::size_t(k)], c.rgb[std::size_t(k)], 1) << "channel " << k;
    }
}

// An Invert adjustment in a pass-through group inverts everything below the
// group, not only below the group's own layers: every sample is 255 minus
// the composite without the adjustment, which psd-tools' composite of the
// file with the adjustment hidden confirms (psd-tools leaves adjustments
// out). Saved by our writer and read again, the same picture.
TEST(PsdBlending, InvertInAPassThroughGroupInvertsEverythingBelow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* file : {"pass_invert_only.psd", "pass_invert_small_layer.psd"}) {
        SCOPED_TRACE(file);
        Loaded loaded(file);
        ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
        EXPECT_TRUE(loaded.warnings.isEmpty()) << loaded.warnings.join('\n').toStdString();
        const std::vector<int> picture = Composite(loaded.document);
        auto* invert = const_cast<Layer*>(Find(*loaded.document->root, QStringLiteral("Invert")));
        ASSERT_TRUE(invert);
        invert->flags &= ~std::uint32_t(Layer::Flag_Visible);
        const std::vector<int> below = Composite(loaded.document);
        invert->flags |= Layer::Flag_Visible;
        ASSERT_EQ(picture.size(), below.size());
        ASSERT_EQ(picture.size(), std::size_t(8 * 8 * 3));
        for (std::size_t i = 0; i < picture.size(); ++i)
            ASSERT_EQ(picture[i], 255 - below[i]) << "sample " << i;
        const QJsonObject oracle =
            PsdComposite::Oracle(PSD_BLEND_ORACLE, PSD_BLEND_FIXTURES, file, QStringList{QStringLiteral("Invert")});
        EXPECT_LE(MaxDifference(below, Samples(oracle["composite"].toArray())), 2);

        const PsdSaveTest::Saved saved = PsdSaveTest::SaveDocument(loaded.document);
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        QString error;
        const DocumentData::ptr_t reread = PsdSaveTest::LoadDocument(saved.bytes, 0x2, &error);
        ASSERT_TRUE(reread) << error.toStdString();
        EXPECT_EQ(MaxDifference(Composite(reread), picture), 0);
    }
}
