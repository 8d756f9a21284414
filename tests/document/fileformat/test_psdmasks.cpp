// Masks and clipping as Photoshop writes them: a user mask's default colour
// holds outside its rectangle, a clipping group over a partly transparent
// base counts the base's transparency once, a "shap" record with pixels and
// a vector mask but no fill block draws its pixels under the mask, the mask
// densities lighten what is not white in their masks and leave the layer's
// opacity alone, an empty mask rectangle is its default colour (the
// feathers are said as a partial load). psd-tools' tree and composite are
// the oracle (psd_layerkind_oracle.py) for the files of
// make_psd_mask_fixtures.py, 8 x 8 over white; where psd-tools draws a
// density or an empty mask otherwise, hand arithmetic is.

#include "PsdCompositeTestSupport.h"
#include "PsdSaveTestSupport.h"

#include "document/combine/LayerCombiner.h"
#include "document/fileformat/native/FileFormatIlvex.h"
#include "document/layers/RasterLayer.h"
#include "document/shapes/ShapesLayer.h"

#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using PsdComposite::Composite;
using PsdComposite::ExpectTreeAsPsdTools;
using PsdComposite::Samples;
using Ilvex::Document::FileFormat::FileFormatIlvex;
using Ilvex::Document::FileFormat::SaveOptionsRef;

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QGuiApplication>("doc_psdmasks_test"));

struct Loaded : PsdComposite::Loaded {
    explicit Loaded(const char* name)
        : PsdComposite::Loaded(PSD_MASK_FIXTURES, name)
    {
    }
};

QJsonObject Oracle(const char* name)
{
    return PsdComposite::Oracle(PSD_MASK_ORACLE, PSD_MASK_FIXTURES, name);
}

constexpr int kSide = 8;

// The largest difference of two composites, leaving out the columns and
// rows listed.
int MaxDifference(const std::vector<int>& a, const std::vector<int>& b, const std::vector<int>& skipColumns = {},
                  const std::vector<int>& skipRows = {})
{
    EXPECT_EQ(a.size(), b.size());
    int most = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int x = int(i / 3) % kSide, y = int(i / 3) / kSide;
        if (std::find(skipColumns.begin(), skipColumns.end(), x) != skipColumns.end() ||
            std::find(skipRows.begin(), skipRows.end(), y) != skipRows.end())
            continue;
        most = std::max(most, std::abs(a[i] - b[i]));
    }
    return most;
}

// The RGB of a composite at (x, y).
std::vector<int> At(const std::vector<int>& picture, int x, int y)
{
    const std::size_t i = std::size_t(y * kSide + x) * 3;
    return {picture[i], picture[i + 1], picture[i + 2]};
}

const std::vector<int> kWhite{255, 255, 255};
const std::vector<int> kRedSample{255, 0, 0};

// The loaded file's tree as psd-tools' and its composite within one level
// of psd-tools' but in the columns left out; the composite.
std::vector<int> AsPsdTools(const Loaded& loaded, const char* file, const std::vector<int>& skipColumns = {},
                            const std::vector<int>& skipRows = {})
{
    const QJsonObject oracle = Oracle(file);
    ExpectTreeAsPsdTools(loaded, oracle);
    const std::vector<int> picture = Composite(loaded.document);
    EXPECT_LE(MaxDifference(picture, Samples(oracle["composite"].toArray()), skipColumns, skipRows), 1);
    return picture;
}

// The document saved by our PSD writer and loaded again composites as
// picture; the saved bytes.
QByteArray ExpectKeptBySaving(const DocumentData::ptr_t& document, const std::vector<int>& picture)
{
    const PsdSaveTest::Saved saved = PsdSaveTest::SaveDocument(document);
    EXPECT_TRUE(saved.ok) << saved.error.toStdString();
    QString error;
    const DocumentData::ptr_t again = saved.ok ? PsdSaveTest::LoadDocument(saved.bytes, 0x2, &error)
                                                    : DocumentData::ptr_t();
    EXPECT_TRUE(again) << error.toStdString();
    if (again) {
        EXPECT_EQ(MaxDifference(Composite(again), picture), 0);
    }
    return saved.bytes;
}

// psd-tools' reading of bytes: its composite (psd_layerkind_oracle.py) and
// its tree with the masks' flags (psd_save_oracle.py).
struct PeerReading {
    std::vector<int> composite;
    QJsonObject tree;
};

PeerReading ReadByPsdTools(const QByteArray& bytes)
{
    QTemporaryDir dir;
    const QString path = PsdSaveTest::WriteTemp(dir, QStringLiteral("saved.psd"), bytes);
    QProcess p;
    p.start("/usr/bin/python3", {QString(PSD_MASK_ORACLE), path});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    PeerReading reading;
    reading.composite = Samples(QJsonDocument::fromJson(p.readAllStandardOutput()).object()["composite"].toArray());
    reading.tree = PsdSaveTest::Oracle(path);
    return reading;
}

// The document saved in the native format and loaded again.
DocumentData::ptr_t ThroughNativeFormat(const DocumentData::ptr_t& document)
{
    FileFormatIlvex format;
    DocumentList documents;
    documents.items.push_back(DocumentList::Item{document, QString()});
    documents.current = 0;
    const DataStorage::PixelPlane plane = PsdSaveTest::Flattened(*document);
    SaveOptionsRef options = format.CreateSaveOptions(2, int(document->channelType), document->size, 0x7fffffffu, 0,
                                                      QString());
    format.AttachDocument(options, documents, plane);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    options->device = &out;
    EXPECT_TRUE(format.Save(options, nullptr)) << format.ErrorText().toStdString();
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    DocumentList loaded;
    EXPECT_TRUE(format.LoadData(&in, loaded, nullptr)) << format.ErrorText().toStdString();
    return loaded.items.empty() ? DocumentData::ptr_t() : loaded.items[0].document;
}

// The first layer of psd-tools' saved tree that is not the background.
QJsonObject SavedLayer(const QJsonObject& tree)
{
    const QJsonArray layers = tree["layers"].toArray();
    return layers.isEmpty() ? QJsonObject() : layers.last().toObject();
}

} // namespace

TEST(PsdMasks, DefaultColourHoldsOutsideTheMaskRectangle)
{
    // A mask black over the left half (its rectangle): with default colour
    // 255 the layer shows on the right half, with 0 nowhere. A rectangle
    // inside a layer that hangs off the canvas shows the layer around it.
    // (The layer that hangs off the canvas starts at column 2.)
    struct Case {
        const char* file;
        std::vector<int> left, right;
        int leftColumn;
    };
    for (const Case& c : {Case{"mask_default_white.psd", kWhite, {255, 0, 0}, 1},
                          Case{"mask_default_black.psd", kWhite, kWhite, 1},
                          Case{"mask_default_white_offset.psd", {255, 0, 0}, {255, 0, 0}, 2}}) {
        SCOPED_TRACE(c.file);
        Loaded loaded(c.file);
        ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
        const std::vector<int> picture = AsPsdTools(loaded, c.file);
        EXPECT_EQ(At(picture, c.leftColumn, 7), c.left);
        EXPECT_EQ(At(picture, 6, 0), c.right);
        EXPECT_TRUE(loaded.warnings.isEmpty()) << loaded.warnings.join('\n').toStdString();
    }
    // The offset mask's rectangle (3, 2)-(6, 5) stays black.
    Loaded offset("mask_default_white_offset.psd");
    ASSERT_TRUE(offset.ok);
    EXPECT_EQ(At(Composite(offset.document), 4, 3), kWhite);
}

TEST(PsdMasks, ClippingCountsTheBaseTransparencyOnce)
{
    // A red base at half transparency (its pixels' alpha, its opacity or a
    // grey user mask) and a green layer clipped to it over the right half:
    // opaque, half transparent or hidden, "clbl" on and off. The left half
    // is red at 50 % over white, the right half the clipped layer inside
    // the base, at 50 %, in every case. The clipped layers mix with the
    // base's pixels; its opacity and mask limit the whole group.
    for (const char* file :
         {"clip_alpha_clbl1.psd", "clip_alpha_clbl0.psd", "clip_alpha_half_clbl1.psd", "clip_alpha_half_clbl0.psd",
          "clip_alpha_hidden_clbl1.psd", "clip_alpha_hidden_clbl0.psd", "clip_opacity_clbl1.psd",
          "clip_opacity_clbl0.psd", "clip_opacity_half_clbl1.psd", "clip_opacity_half_clbl0.psd",
          "clip_opacity_hidden_clbl1.psd", "clip_opacity_hidden_clbl0.psd", "clip_mask_clbl1.psd",
          "clip_mask_clbl0.psd", "clip_mask_half_clbl1.psd", "clip_mask_half_clbl0.psd", "clip_mask_hidden_clbl1.psd",
          "clip_mask_hidden_clbl0.psd"}) {
        SCOPED_TRACE(file);
        Loaded loaded(file);
        ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
        const std::vector<int> picture = AsPsdTools(loaded, file);
        const std::vector<int> left = At(picture, 0, 0);
        EXPECT_EQ(left[0], 255);
        EXPECT_NEAR(left[1], 128, 1);
        EXPECT_NEAR(left[2], 128, 1);
        const bool hidden = QByteArray(file).contains("hidden");
        if (!hidden && !QByteArray(file).contains("half")) {
            const std::vector<int> right = At(picture, 7, 7);
            EXPECT_NEAR(right[0], 128, 1);
            EXPECT_EQ(right[1], 255);
            EXPECT_NEAR(right[2], 128, 1);
        }
        if (hidden) {
            EXPECT_EQ(At(picture, 7, 7), left);
        }
    }
}

TEST(PsdMasks, ShapeRecordWithPixelsDrawsThemUnderItsVectorMask)
{
    // "shap", magenta pixels over the layer, a vector mask over the right
    // half, no fill block: a raster layer with its pixels and the vector
    // mask, as psd-tools has it. psd-tools' path edge at x = 4 spills a
    // quarter into column 3, which lies outside the mask.
    Loaded loaded("shap_vmsk_pixels_nofill.psd");
    ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
    const std::vector<int> picture = AsPsdTools(loaded, "shap_vmsk_pixels_nofill.psd", {3});
    const auto* raster = qobject_cast<const RasterLayer*>(loaded.Root()[0].get());
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->name, "Shape 1");
    EXPECT_TRUE(raster->vectorMask);
    for (int y = 0; y < kSide; ++y) {
        EXPECT_EQ(At(picture, 3, y), kWhite);
        EXPECT_EQ(At(picture, 4, y), (std::vector<int>{255, 0, 255}));
    }
    EXPECT_TRUE(loaded.warnings.isEmpty()) << loaded.warnings.join('\n').toStdString();
}

TEST(PsdMasks, MaskFeathersAreSaid)
{
    // The feathers are not applied: the load says so, in one line, and the
    // masks keep their hard edges (as psd-tools draws them).
    struct Case {
        const char* file;
        bool vectorMask;
        const char* said;
    };
    for (const Case& c : {Case{"mask_feather.psd", false, "PSD mask feather not applied (layer \"Red\")"},
                          Case{"vmask_feather.psd", true, "PSD vector mask feather not applied (layer \"Red\")"}}) {
        SCOPED_TRACE(c.file);
        Loaded loaded(c.file);
        ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
        AsPsdTools(loaded, c.file, c.vectorMask ? std::vector<int>{3} : std::vector<int>{});
        ASSERT_EQ(loaded.warnings.size(), 1) << loaded.warnings.join('\n').toStdString();
        EXPECT_TRUE(loaded.warnings[0].contains("loaded partially")) << loaded.warnings[0].toStdString();
        EXPECT_TRUE(loaded.warnings[0].contains(c.said)) << loaded.warnings[0].toStdString();
    }
}

namespace {

// A mask sample m at density d, by hand: 255 - d (255 - m) / 255.
double WithDensity(int m, int d)
{
    return 255.0 - double(d) * double(255 - m) / 255.0;
}

// The green (and blue) of red shown at fraction shown (0..1) over white.
double RedOverWhite(double shown)
{
    return 255.0 * (1.0 - shown);
}

// The layer's opacity as psd-tools reads it from the record (0..255).
void ExpectOpacityAsPsdTools(const Loaded& loaded, const QJsonObject& oracle)
{
    const QJsonArray layers = oracle["layers"].toArray();
    ASSERT_EQ(layers.size(), 2);
    ASSERT_EQ(loaded.Root().size(), 2u);
    const Layer& layer = *loaded.Root()[0];
    ASSERT_TRUE(layer.combiner);
    EXPECT_NEAR(layer.combiner->GetOpacity() * 255.0, layers[1].toObject()["opacity"].toDouble(), 1e-3);
}

} // namespace

TEST(PsdMasks, UserMaskDensityLightensWhatIsNotWhite)
{
    // A red layer whose mask holds 0, 51, ..., 255 over columns 0 to 5 and
    // its default colour (0 or 255) over columns 6 and 7, at densities 0 to
    // 255: each column shows the layer at 255 - d (255 - m) / 255 of its
    // opacity (hand arithmetic; psd-tools takes the density for opacity).
    // The layer keeps the opacity the file gives it.
    const int ramp[] = {0, 51, 102, 153, 204, 255};
    for (const int density : {0, 64, 127, 204, 255})
        for (const int color : {0, 255})
            for (const int opacity : {255, 128}) {
                if (opacity != 255 && density != 204)
                    continue;
                const QByteArray file =
                    QByteArray("density_%1_default%2_opacity%3.psd")
                        .replace("%1", QByteArray::number(density))
                        .replace("%2", QByteArray::number(color))
                        .replace("%3", QByteArray::number(opacity));
                SCOPED_TRACE(file.constData());
                Loaded loaded(file.constData());
                ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
                const QJsonObject oracle = Oracle(file.constData());
                ExpectTreeAsPsdTools(loaded, oracle);
                ExpectOpacityAsPsdTools(loaded, oracle);
                const std::vector<int> picture = Composite(loaded.document);
                for (int x = 0; x < kSide; ++x) {
                    const int m = x < 6 ? ramp[x] : color;
                    const double shown = WithDensity(m, density) / 255.0 * opacity / 255.0;
                    for (const int y : {0, 7}) {
                        const std::vector<int> at = At(picture, x, y);
                        EXPECT_EQ(at[0], 255) << x;
                        EXPECT_NEAR(at[1], RedOverWhite(shown), 1.0) << x;
                        EXPECT_NEAR(at[2], RedOverWhite(shown), 1.0) << x;
                    }
                }
                EXPECT_TRUE(loaded.warnings.isEmpty()) << loaded.warnings.join('\n').toStdString();
            }
}

TEST(PsdMasks, VectorMaskDensityLightensOutsideItsPath)
{
    // A red layer under a vector mask of the right half at a density:
    // outside the path it shows at 255 - d; inside, whole. Over a grey user
    // mask (128) both multiply. A white user mask at density 128 hides
    // nothing. A disabled user mask cannot carry the density, nor can a
    // shape's outline: the vector mask applies in full and the load says
    // so. Hand arithmetic; saved by
    // our PSD writer and read again, the composite stays.
    struct Case {
        const char* file;
        double left, right; // the fraction of the layer shown
        const char* said;
    };
    const Case cases[] = {
        {"vmask_density_0.psd", 1.0, 1.0, nullptr},
        {"vmask_density_128.psd", WithDensity(0, 128) / 255.0, 1.0, nullptr},
        {"vmask_density_204.psd", WithDensity(0, 204) / 255.0, 1.0, nullptr},
        {"vmask_density_50.psd", WithDensity(0, 128) / 255.0, 1.0, nullptr},
        {"vmask_density_128_grey_mask.psd", WithDensity(0, 128) / 255.0 * 128.0 / 255.0, 128.0 / 255.0, nullptr},
        {"vmask_density_128_mask_off.psd", 0.0, 1.0, "PSD vector mask density not applied (layer \"Red\")"},
        {"shape_vmask_density_128.psd", 0.0, 1.0, "PSD vector mask density not applied (layer \"Red\")"},
        {"mask_density_50.psd", 1.0, 1.0, nullptr},
        {"density_real_mask.psd", 1.0, 1.0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Loaded loaded(c.file);
        ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
        const QJsonObject oracle = Oracle(c.file);
        ExpectTreeAsPsdTools(loaded, oracle);
        ExpectOpacityAsPsdTools(loaded, oracle);
        const std::vector<int> picture = Composite(loaded.document);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const std::vector<int> at = At(picture, x, y);
                const double shown = x < kSide / 2 ? c.left : c.right;
                EXPECT_EQ(at[0], 255) << x << "," << y;
                EXPECT_NEAR(at[1], RedOverWhite(shown), 1.0) << x << "," << y;
                EXPECT_NEAR(at[2], RedOverWhite(shown), 1.0) << x << "," << y;
            }
        if (c.said) {
            ASSERT_EQ(loaded.warnings.size(), 1) << loaded.warnings.join('\n').toStdString();
            EXPECT_TRUE(loaded.warnings[0].contains("loaded partially")) << loaded.warnings[0].toStdString();
            EXPECT_TRUE(loaded.warnings[0].contains(c.said)) << loaded.warnings[0].toStdString();
        } else {
            EXPECT_TRUE(loaded.warnings.isEmpty()) << loaded.warnings.join('\n').toStdString();
        }

        const PsdSaveTest::Saved saved = PsdSaveTest::SaveDocument(loaded.document);
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        QString error;
        const DocumentData::ptr_t again = PsdSaveTest::LoadDocument(saved.bytes, 0x2, &error);
        ASSERT_TRUE(again) << error.toStdString();
        EXPECT_EQ(MaxDifference(Composite(again), picture), 0);
    }
}

TEST(PsdMasks, EmptyMaskRectangleIsItsDefaultColour)
{
    // Outside its rectangle a mask is its default colour, so an empty
    // rectangle of default 0 hides the layer as one wholly off the canvas
    // does; default 255 shows it; default 0 at density 128 shows it at
    // 255 - 128 (hand arithmetic: psd-tools draws an empty mask as none).
    // Saved by our PSD writer and read again, the composite stays.
    struct Case {
        const char* file;
        double shown;
    };
    for (const Case& c : {Case{"mask_empty_default0.psd", 0.0}, Case{"mask_empty_default255.psd", 1.0},
                          Case{"mask_empty_default0_density128.psd", WithDensity(0, 128) / 255.0},
                          Case{"mask_off_canvas_default0.psd", 0.0}}) {
        SCOPED_TRACE(c.file);
        Loaded loaded(c.file);
        ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
        ExpectTreeAsPsdTools(loaded, Oracle(c.file));
        const std::vector<int> picture = Composite(loaded.document);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const std::vector<int> at = At(picture, x, y);
                EXPECT_EQ(at[0], 255);
                EXPECT_NEAR(at[1], RedOverWhite(c.shown), 1.0) << x << "," << y;
            }
        EXPECT_TRUE(loaded.warnings.isEmpty()) << loaded.warnings.join('\n').toStdString();

        const PsdSaveTest::Saved saved = PsdSaveTest::SaveDocument(loaded.document);
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        QString error;
        const DocumentData::ptr_t again = PsdSaveTest::LoadDocument(saved.bytes, 0x2, &error);
        ASSERT_TRUE(again) << error.toStdString();
        EXPECT_EQ(MaxDifference(Composite(again), picture), 0);
    }
}

TEST(PsdMasks, VectorMaskSubpathsCombineByTheirOperation)
{
    // A red layer under a vector mask of the left half and the bottom half,
    // the second combined, subtracted, intersected or excluded; the left
    // half alone under each operation (subtract takes it out of a full
    // mask); the left half and a merged right eighth subtracted together or
    // intersected with the full mask together.
    // psd-tools' composite is the oracle away from its anti-aliased edges
    // (column 4, row 3, column 6 by the eighth). Saved by our PSD writer
    // and read again, the composite stays.
    struct Case {
        const char* file;
        std::vector<int> redAt; // x, y of a red sample
        std::vector<int> whiteAt;
    };
    const Case cases[] = {
        {"vmask_op_combine.psd", {6, 6}, {6, 1}},   {"vmask_op_subtract.psd", {1, 1}, {1, 6}},
        {"vmask_op_intersect.psd", {1, 6}, {1, 1}}, {"vmask_op_exclude.psd", {6, 6}, {1, 6}},
        {"vmask_first_combine.psd", {1, 1}, {6, 1}}, {"vmask_first_subtract.psd", {6, 1}, {1, 1}},
        {"vmask_first_intersect.psd", {1, 1}, {6, 1}}, {"vmask_first_exclude.psd", {1, 1}, {6, 1}},
        {"vmask_merged_subtract.psd", {5, 1}, {7, 1}},
        {"vmask_merged_intersect.psd", {7, 1}, {5, 1}},
    };
    const std::vector<int> kRed{255, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Loaded loaded(c.file);
        ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
        const std::vector<int> picture = AsPsdTools(loaded, c.file, {4, 6}, {3});
        EXPECT_EQ(At(picture, c.redAt[0], c.redAt[1]), kRed);
        EXPECT_EQ(At(picture, c.whiteAt[0], c.whiteAt[1]), kWhite);
        EXPECT_TRUE(loaded.warnings.isEmpty()) << loaded.warnings.join('\n').toStdString();

        ExpectKeptBySaving(loaded.document, picture);
    }
}

TEST(PsdMasks, VectorMaskShapesAsOneAndFromTheCanvas)
{
    // Each picture by hand, R red and . white, and psd-tools' composite
    // away from its anti-aliased edges: a first subtracting subpath inside
    // the canvas (the canvas above and left of the hole stays); a later
    // shape of two subpaths, the second merged, intersected with or
    // excluded from the left half as one shape (one by one the bands would
    // intersect to nothing and the squares' overlap would show). Saved by
    // our writer and read again, the picture stays.
    struct Case {
        const char* file;
        const char* rows[kSide];
        std::vector<int> skipColumns, skipRows;
    };
    const Case cases[] = {
        {"vmask_first_subtract_inner.psd",
         {"RRRRRRRR", "RRRRRRRR", "RRR...RR", "RRR...RR", "RRR...RR", "RRRRRRRR", "RRRRRRRR", "RRRRRRRR"},
         {2, 6},
         {1, 5}},
        {"vmask_later_merged_intersect.psd",
         {"RR......", "RR......", "RR......", "RR......", "........", "RRRR....", "RRRR....", "RRRR...."},
         {2, 4},
         {4}},
        {"vmask_later_merged_exclude.psd",
         {"RR..RR..", "RR..RR..", "RR..RR..", "RR..RR..", "RR..RR..", "RR..RR..", "RRRR....", "RRRR...."},
         {1, 4, 6},
         {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Loaded loaded(c.file);
        ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
        const std::vector<int> picture = AsPsdTools(loaded, c.file, c.skipColumns, c.skipRows);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                EXPECT_EQ(At(picture, x, y), (c.rows[y][x] == 'R' ? kRedSample : kWhite)) << x << "," << y;
        EXPECT_TRUE(loaded.warnings.isEmpty()) << loaded.warnings.join('\n').toStdString();

        ExpectKeptBySaving(loaded.document, picture);
    }
}

TEST(PsdMasks, EmptyVectorMaskFollowsItsInitialFill)
{
    // A vector mask without subpaths over a red pixel layer and a blue fill
    // layer: the initial fill rule 0 hides the layer, 1 shows it, as
    // psd-tools draws them. Our writer keeps the mask with its initial fill
    // rule, so the layer stays hidden or shown when read again (the fill
    // that shows all is written as the document's rectangle, as a fill
    // layer without a vector mask is).
    struct Case {
        const char* file;
        std::vector<int> colour;
        int initialFill; // -1: the mask is written with a subpath
    };
    const Case cases[] = {
        {"vmask_empty_hide.psd", kWhite, 0},
        {"vmask_empty_show.psd", {255, 0, 0}, 1},
        {"vmask_empty_fill_hide.psd", kWhite, 0},
        {"vmask_empty_fill_show.psd", {0, 0, 255}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Loaded loaded(c.file);
        ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
        const std::vector<int> picture = AsPsdTools(loaded, c.file);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                EXPECT_EQ(At(picture, x, y), c.colour) << x << "," << y;

        const QByteArray bytes = ExpectKeptBySaving(loaded.document, picture);
        // The saved layer's vector mask: version 3, flags, the fill rule
        // record and the initial fill rule record, no subpath.
        const int at = bytes.indexOf("8BIMvmsk");
        ASSERT_GE(at, 0);
        const QByteArray block = bytes.mid(at + 8, 4 + 8 + 52);
        ASSERT_EQ(block.size(), 4 + 8 + 52);
        const auto word = [&](int offset) { return (std::uint8_t(block[offset]) << 8) | std::uint8_t(block[offset + 1]); };
        if (c.initialFill >= 0) {
            EXPECT_EQ(word(2), 8 + 52);
            EXPECT_EQ(word(4 + 8 + 26), 8);
            EXPECT_EQ(word(4 + 8 + 28), c.initialFill);
        }
    }
}

TEST(PsdMasks, MasksWithoutContentKeepTheirColourAndFlagsWhenSaved)
{
    // A "hide all" mask (empty rectangle, default 0) and a wholly black
    // mask, on and off, and a mask white over the left half or wholly
    // black under a vector mask of the top half. Saved by our writer, each
    // keeps its picture when read again, by us and by psd-tools, and keeps
    // its switch. Rows of the picture: R the red layer shows, . white.
    struct Case {
        const char* file;
        bool off;
        const char* rows;
    };
    const char* const hidden = "................................................................";
    const char* const shown = "RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR";
    const Case cases[] = {
        {"mask_empty_default0.psd", false, hidden},
        {"mask_empty_default0_off.psd", true, shown},
        {"mask_black.psd", false, hidden},
        {"mask_black_off.psd", true, shown},
        {"mask_left_vmask_top.psd", false, "RRRR....RRRR....RRRR....RRRR...................................."},
        {"mask_black_vmask_top.psd", false, hidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Loaded loaded(c.file);
        ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
        const std::vector<int> picture = Composite(loaded.document);
        ASSERT_EQ(picture.size(), std::size_t(kSide * kSide * 3));
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                EXPECT_EQ(At(picture, x, y), c.rows[y * kSide + x] == 'R' ? kRedSample : kWhite) << x << "," << y;

        const QByteArray bytes = ExpectKeptBySaving(loaded.document, picture);
        const PeerReading peer = ReadByPsdTools(bytes);
        // psd-tools' path edge at y = 4 spills a quarter into row 4, where
        // the vector mask hides the layer.
        EXPECT_EQ(MaxDifference(peer.composite, picture, {}, {4}), 0);
        const QJsonObject layer = SavedLayer(peer.tree);
        EXPECT_EQ(layer["name"].toString(), "Red");
        EXPECT_EQ(layer["mask_disabled"].toBool(), c.off);
        EXPECT_EQ(layer.contains("vmask_disabled"), QByteArray(c.file).contains("vmask"));
    }
}

TEST(PsdMasks, SwitchedOffVectorMaskOfAFillLeavesItTheDocument)
{
    // A blue fill whose vector mask is the square (2, 2)-(6, 6): on, the
    // fill is cut to it; switched off, it covers the document, as psd-tools
    // draws both (its path edge spills a quarter into the pixels around
    // the square). The switched-off mask stays the layer's, off, through
    // our PSD writer (psd-tools reads it off) and the native format.
    const std::vector<int> blue{0, 0, 255};
    for (const bool off : {false, true}) {
        const char* file = off ? "fill_vmask_off.psd" : "fill_vmask_on.psd";
        SCOPED_TRACE(file);
        Loaded loaded(file);
        ASSERT_TRUE(loaded.ok) << loaded.format.ErrorText().toStdString();
        const std::vector<int> picture = AsPsdTools(loaded, file, off ? std::vector<int>{} : std::vector<int>{1, 6},
                                                    off ? std::vector<int>{} : std::vector<int>{1, 6});
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
                EXPECT_EQ(At(picture, x, y), off || inside ? blue : kWhite) << x << "," << y;
            }
        const auto* fill = qobject_cast<const ShapesLayer*>(loaded.Root()[0].get());
        ASSERT_TRUE(fill);
        EXPECT_EQ(bool(fill->vectorMask), off);
        EXPECT_FALSE(fill->blendChannels & (1u << ChannelId_VMask));
        EXPECT_TRUE(loaded.warnings.isEmpty()) << loaded.warnings.join('\n').toStdString();

        const QByteArray bytes = ExpectKeptBySaving(loaded.document, picture);
        const PeerReading peer = ReadByPsdTools(bytes);
        EXPECT_EQ(MaxDifference(peer.composite, picture), 0);
        const QJsonObject saved = SavedLayer(peer.tree);
        EXPECT_EQ(saved["vmask_disabled"].toBool(), off);
        EXPECT_EQ(saved["vmask_bbox"].toArray(), (QJsonArray{2, 2, 6, 6}));

        const DocumentData::ptr_t native = ThroughNativeFormat(loaded.document);
        ASSERT_TRUE(native);
        EXPECT_EQ(MaxDifference(Composite(native), picture), 0);
        const Layer& kept = *native->root->children.at(0);
        EXPECT_EQ(bool(kept.vectorMask), off);
        EXPECT_FALSE(kept.blendChannels & (1u << ChannelId_VMask));
        // And from the native file to PSD again.
        EXPECT_EQ(SavedLayer(ReadByPsdTools(ExpectKeptBySaving(native, picture)).tree)["vmask_disabled"].toBool(), off);
    }
}
