// Type layers of PSD files loaded as text layers: the text and its blocks,
// character formats and fonts, transforms, boxes and warps, the inexact
// layers with their raster copies and hostile run lengths. psd-tools reads
// the same fixtures (engine_dict, transform, font set) as the independent
// view of what the file says; fc-match names the installed fonts.

#include "PsdTextTestSupport.h"

#include "document/fileformat/psd/PsdFonts.h"
#include "document/fileformat/psd/PsdTextBuild.h"
#include "document/layers/RasterLayer.h"
#include "document/shapes/SafeTextDocument.h"
#include "document/shapes/TextLayer.h"

#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using PsdTextTest::Load;
using PsdTextTest::Oracle;

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QGuiApplication>("doc_psdtext_test"));

const QString kWarn = QString::fromUtf8("\xe2\x9a\xa0 ");

const TextLayer* AsText(const Layer::ptr_t& layer)
{
    return dynamic_cast<const TextLayer*>(layer.get());
}

// The text layer named name (or the warning sign and name), null if none.
const TextLayer* FindText(const DocumentData& doc, const QString& name)
{
    for (const Layer::ptr_t& l : doc.root->children)
        if (const TextLayer* t = AsText(l); t && (t->name == name || t->name == kWarn + name))
            return t;
    return nullptr;
}

struct Fragment {
    QString text;
    QTextCharFormat format;
};

std::vector<std::vector<Fragment>> Blocks(const TextLayer& t)
{
    std::vector<std::vector<Fragment>> out;
    for (QTextBlock b = t.data->TextDocument->begin(); b.isValid(); b = b.next()) {
        out.emplace_back();
        for (auto it = b.begin(); !it.atEnd(); ++it)
            out.back().push_back({it.fragment().text(), it.fragment().charFormat()});
    }
    return out;
}

QTextBlockFormat BlockFormat(const TextLayer& t, int index)
{
    return t.data->TextDocument->findBlockByNumber(index).blockFormat();
}

QString FcFamily(const char* postScriptName)
{
    QProcess p;
    p.start("fc-match", {QString(":postscriptname=") + postScriptName, "-f", "%{family[0]}"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// ascent + leading of font at the document resolution, as the first line.
double LineHeight(const QFont& font, double dpi)
{
    QImage device(1, 1, QImage::Format_Mono);
    device.setDotsPerMeterX(DotsPerMetre(dpi));
    device.setDotsPerMeterY(DotsPerMetre(dpi));
    const QFontMetricsF m(font, &device);
    return m.ascent() + m.leading();
}

TEST(PsdText, HelloAgainstPsdTools)
{
    const DocumentData::ptr_t doc = Load("text_hello.psd");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->root->children.size(), 1u);
    const TextLayer* t = AsText(doc->root->children[0]);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, "Hello");
    EXPECT_TRUE(t->flags & Layer::Flag_Visible);

    const QJsonObject o = Oracle("text_hello.psd")[0].toObject();
    EXPECT_EQ(o["kind"].toString(), "type");
    QString expected = o["text"].toString();
    expected.chop(1);
    EXPECT_EQ(t->data->TextDocument->toPlainText(), expected);
    EXPECT_EQ(t->data->TextDocument->blockCount(), 1);

    // The font of style 0 is FontSet entry 0, as psd-tools and fc-match say.
    const QJsonArray fonts = o["fonts"].toArray();
    const int fontIndex = o["styles"].toArray()[0].toObject()["font"].toInt();
    const QString psName = fonts[fontIndex].toString();
    const auto blocks = Blocks(*t);
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].size(), 1u);
    const QFont font = blocks[0][0].format.font();
    EXPECT_EQ(font.family(), FcFamily(psName.toUtf8().constData()));
    EXPECT_EQ(font.family(), FontFromPostScriptName(psName).family());
    EXPECT_DOUBLE_EQ(font.pointSizeF(), o["styles"].toArray()[0].toObject()["size"].toDouble());
    EXPECT_EQ(t->data->TextDocument->defaultFont().family(), font.family());
    EXPECT_EQ(int(t->data->TextDocument->defaultFont().styleStrategy()), 0xC0);

    // Point text at (10, 20): the baseline there, the box one line higher.
    const QJsonArray tr = o["transform"].toArray();
    const double h = LineHeight(font, 72.0);
    EXPECT_NEAR(t->data->BoxPosition.x, tr[4].toDouble(), 1e-9);
    EXPECT_NEAR(t->data->BoxPosition.y, tr[5].toDouble() - h, 1e-9);
    EXPECT_TRUE(t->data->Placement.IsIdentity());
    EXPECT_EQ(t->position, t->data->BoxPosition);
    EXPECT_GT(t->data->Pixels.width(), 0);
}

TEST(PsdText, StyleRunsBecomeCharacterFormats)
{
    const DocumentData::ptr_t doc = Load("text_runs.psd");
    ASSERT_TRUE(doc);
    const TextLayer* t = FindText(*doc, "Runs");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, "Runs");
    const QJsonObject o = Oracle("text_runs.psd")[0].toObject();
    const QJsonArray runs = o["styleRuns"].toArray();
    const QJsonArray styles = o["styles"].toArray();
    const QJsonArray fonts = o["fonts"].toArray();

    const auto blocks = Blocks(*t);
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Fragment& f = blocks[0][i];
        // The last run also counted the dropped return.
        EXPECT_EQ(f.text.size(), runs[i].toInt() - (i == 1 ? 1 : 0));
        const QString psName = fonts[styles[i].toObject()["font"].toInt()].toString();
        EXPECT_EQ(f.format.font().family(), FcFamily(psName.toUtf8().constData()));
        EXPECT_DOUBLE_EQ(f.format.font().pointSizeF(), styles[i].toObject()["size"].toDouble());
    }
    const QTextCharFormat& first = blocks[0][0].format;
    const QTextCharFormat& second = blocks[0][1].format;
    EXPECT_EQ(first.intProperty(QTextFormat::TextUnderlineStyle), 0);
    EXPECT_EQ(second.intProperty(QTextFormat::TextUnderlineStyle), 1);
    EXPECT_EQ(first.foreground().color(), QColor(0, 0, 0, 255));
    EXPECT_EQ(second.foreground().color(), QColor(255, 0, 0, 255));
    EXPECT_EQ(first.fontLetterSpacingType(), QFont::PercentageSpacing);
    EXPECT_EQ(second.intProperty(QTextFormat::FontLetterSpacingType), int(QFont::AbsoluteSpacing));
    // Tracking 100 of a raw size of 30: 3.
    EXPECT_DOUBLE_EQ(second.doubleProperty(QTextFormat::FontLetterSpacing), 3.0);
}

TEST(PsdText, ParagraphsAt300Dpi)
{
    const DocumentData::ptr_t doc = Load("text_paragraphs.psd");
    ASSERT_TRUE(doc);
    const TextLayer* t = FindText(*doc, "Paragraphs");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, "Paragraphs");
    EXPECT_DOUBLE_EQ(t->data->ResolutionY, 300.0);
    // A return and a line break each start a block; the last return goes.
    EXPECT_EQ(t->data->TextDocument->toPlainText(), "ab\ncd\nef");
    ASSERT_EQ(t->data->TextDocument->blockCount(), 3);

    // Lengths x 72 / 300, rounded half away from zero: 25 -> 6, 50 -> 12,
    // -12.5 -> -3, 10 -> 2, 20 -> 5.
    struct Expect {
        int alignment; // 0: none set
        double indent, left, right, top, bottom;
    };
    const Expect expected[] = {
        {int(Qt::AlignHCenter), 6, 12, -3, 2, 5},
        // Justification 4 sets no alignment; a line break ends it: no space after.
        {0, 6, 12, -3, 2, 0},
        // The last paragraph after a line break: no indent, no spaces.
        {int(Qt::AlignJustify), 0, 12, -3, 0, 0},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QTextBlockFormat f = BlockFormat(*t, i);
        if (expected[i].alignment)
            EXPECT_EQ(f.intProperty(QTextFormat::BlockAlignment), expected[i].alignment);
        else
            EXPECT_FALSE(f.hasProperty(QTextFormat::BlockAlignment));
        EXPECT_DOUBLE_EQ(f.textIndent(), expected[i].indent);
        EXPECT_DOUBLE_EQ(f.leftMargin(), expected[i].left);
        EXPECT_DOUBLE_EQ(f.rightMargin(), expected[i].right);
        EXPECT_DOUBLE_EQ(f.topMargin(), expected[i].top);
        EXPECT_DOUBLE_EQ(f.bottomMargin(), expected[i].bottom);
    }
    // FontSize 50 at 300 dpi: 12 points. The run's FontCaps 1 overrides the
    // default sheet's all caps; underline, strike-out and superscript come
    // from the default sheet.
    const auto blocks = Blocks(*t);
    const QTextCharFormat& f = blocks[0][0].format;
    EXPECT_DOUBLE_EQ(f.font().pointSizeF(), 12.0);
    EXPECT_EQ(f.intProperty(QTextFormat::FontCapitalization), 0);
    EXPECT_EQ(f.intProperty(QTextFormat::TextUnderlineStyle), 1);
    EXPECT_TRUE(f.boolProperty(QTextFormat::FontStrikeOut));
    EXPECT_EQ(f.intProperty(QTextFormat::TextVerticalAlignment), 1);
}

TEST(PsdText, InexactLayersKeepTheirRasterCopy)
{
    struct Case {
        const char* file;
        const char* name;
        bool textLayer;
        bool exact;
    };
    const Case cases[] = {
        {"text_vertical.psd", "Vertical", true, false},  {"text_inexact.psd", "NoFonts", true, false},
        {"text_inexact.psd", "Scaled", true, false},     {"text_inexact.psd", "ScaleOk", true, true},
        {"text_inexact.psd", "Shifted", true, false},    {"text_inexact.psd", "NoPlace", true, false},
        {"text_inexact.psd", "NoProps", false, false},   {"text_inexact.psd", "SheetProps", true, true},
        {"text_transforms.psd", "NoColumn", true, false},
    };
    std::map<std::string, DocumentData::ptr_t> docs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentData::ptr_t& doc = docs[c.file];
        if (!doc)
            doc = Load(c.file);
        ASSERT_TRUE(doc);
        const auto& children = doc->root->children;
        int rasters = 0;
        std::size_t rasterIndex = 0;
        for (std::size_t i = 0; i < children.size(); ++i)
            if (dynamic_cast<const RasterLayer*>(children[i].get()) && children[i]->name == c.name) {
                ++rasters;
                rasterIndex = i;
            }
        const TextLayer* t = FindText(*doc, c.name);
        ASSERT_EQ(t != nullptr, c.textLayer);
        EXPECT_EQ(rasters, c.exact ? 0 : 1);
        if (!t)
            continue;
        EXPECT_EQ(t->name, c.exact ? QString(c.name) : kWarn + c.name);
        EXPECT_EQ(bool(t->flags & Layer::Flag_Visible), c.exact);
        if (!c.exact) {
            // The raster copy stands directly above its text layer.
            ASSERT_LT(rasterIndex + 1, children.size());
            EXPECT_EQ(children[rasterIndex + 1].get(), t);
            EXPECT_TRUE(children[rasterIndex]->flags & Layer::Flag_Visible);
        }
    }
    // A paragraph run without properties takes the sheet of its index.
    const TextLayer* sheet = FindText(*docs["text_inexact.psd"], "SheetProps");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(BlockFormat(*sheet, 0).intProperty(QTextFormat::BlockAlignment), int(Qt::AlignRight));
}

TEST(PsdText, TransformsAgainstPsdTools)
{
    const DocumentData::ptr_t doc = Load("text_transforms.psd");
    ASSERT_TRUE(doc);
    const QJsonArray layers = Oracle("text_transforms.psd");
    ASSERT_EQ(layers.size(), 5);
    struct Expect {
        const char* name;
        double angle, scaleX, scaleY, shear;
    };
    const Expect expected[] = {
        {"Translate", 0, 1, 1, 0}, {"Rotate30", 30, 1, 1, 0}, {"Shear", 0, 1, 1, 0.5},
        {"Mirror", 0, -1, 1, 0},   {"NoColumn", 0, 1, 1, 0},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        const TextLayer* t = FindText(*doc, e.name);
        ASSERT_TRUE(t);
        const TextPlacement& p = t->data->Placement;
        EXPECT_NEAR(p.RotationAngle, e.angle, 1e-4);
        EXPECT_NEAR(p.ScaleX, e.scaleX, 1e-9);
        EXPECT_NEAR(p.ScaleY, e.scaleY, 1e-9);
        EXPECT_NEAR(p.ShearX, e.shear, 1e-9);
        EXPECT_EQ(p.ShearY, 0.0);
        QJsonObject o;
        for (const auto& v : layers)
            if (v.toObject()["name"].toString() == e.name)
                o = v.toObject();
        const QJsonArray m = o["transform"].toArray();
        const double xx = m[0].toDouble(), xy = m[1].toDouble();
        if (xx != 0.0 || xy != 0.0) {
            // The angle of psd-tools' first column.
            EXPECT_NEAR(p.RotationAngle, std::atan(xy / xx) * 180.0 / M_PI, 1e-4);
            // The box's top-left: the smallest corner of the mapped line box.
            const double h = LineHeight(Blocks(*t)[0][0].format.font(), 72.0);
            const double yx = m[2].toDouble(), yy = m[3].toDouble();
            const double w = t->data->GetSize().x, bh = t->data->GetSize().y;
            double minX = 1e300, minY = 1e300;
            for (const auto& [cx, cy] : {std::pair{0.0, -h}, std::pair{0.0, bh - h}, std::pair{w, -h},
                                         std::pair{w, bh - h}}) {
                minX = std::min(minX, xx * cx + yx * cy);
                minY = std::min(minY, xy * cx + yy * cy);
            }
            EXPECT_NEAR(t->data->BoxPosition.x, m[4].toDouble() + minX, 1e-6);
            EXPECT_NEAR(t->data->BoxPosition.y, m[5].toDouble() + minY, 1e-6);
        }
    }
}

TEST(PsdText, BoxAndWarp)
{
    const DocumentData::ptr_t doc = Load("text_box_warp.psd");
    ASSERT_TRUE(doc);
    const TextLayer* box = FindText(*doc, "Box");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->name, "Box");
    EXPECT_DOUBLE_EQ(box->data->BoxWidth, 40.0);
    EXPECT_DOUBLE_EQ(box->data->BoxHeight, 20.0);
    EXPECT_DOUBLE_EQ(box->data->TextDocument->textWidth(), 40.0);
    EXPECT_EQ(BlockFormat(*box, 0).intProperty(QTextFormat::BlockAlignment), int(Qt::AlignRight));

    const QJsonArray o = Oracle("text_box_warp.psd");
    const TextLayer* flat = FindText(*doc, "ArcFlat");
    const TextLayer* bent = FindText(*doc, "ArcBent");
    ASSERT_TRUE(flat && bent);
    EXPECT_EQ(o[1].toObject()["warp"].toString(), "warpArc");
    // A warp style without percentages is stored but bends nothing.
    EXPECT_EQ(flat->data->Warp.Style, std::uint32_t(TextWarp_Arc));
    EXPECT_EQ(flat->data->Warp.Bend, 0);
    EXPECT_FALSE(flat->data->Warp.IsActive());
    EXPECT_EQ(flat->position, flat->data->BoxPosition);
    EXPECT_EQ(bent->data->Warp.Style, std::uint32_t(TextWarp_Arc));
    EXPECT_EQ(bent->data->Warp.Bend, 50);
    EXPECT_EQ(bent->data->Warp.Vertical, 1u);
    EXPECT_EQ(bent->position, bent->data->GetTopLeft());
}

TEST(PsdText, HostileRunsAreClamped)
{
    const DocumentData::ptr_t doc = Load("text_hostile_runs.psd");
    ASSERT_TRUE(doc);
    const TextLayer* t = FindText(*doc, "Zero");
    ASSERT_TRUE(t);
    // Runs of 0 and below are skipped, one past the text ends at its end;
    // the run without style data keeps its place with the defaults.
    EXPECT_EQ(t->name, "Zero");
    EXPECT_EQ(t->data->TextDocument->toPlainText(), "abc\ndef");
    const auto blocks = Blocks(*t);
    ASSERT_EQ(blocks.size(), 2u);
    ASSERT_EQ(blocks[0].size(), 2u);
    EXPECT_EQ(blocks[0][0].text, "ab");
    EXPECT_EQ(blocks[0][0].format.font().family(), FcFamily("DejaVuSans"));
    EXPECT_EQ(blocks[0][1].text, "c");
    EXPECT_EQ(blocks[1][0].text, "def");

    const TextLayer* huge = FindText(*doc, "Huge");
    ASSERT_TRUE(huge);
    EXPECT_DOUBLE_EQ(Blocks(*huge)[0][0].format.font().pointSizeF(), PsdMaxTextPointSize);
    // A huge font squeezed to a pixel and moved far away: identity, inexact,
    // the position within reach.
    const TextLayer* squeezed = FindText(*doc, "Squeezed");
    ASSERT_TRUE(squeezed);
    EXPECT_EQ(squeezed->name, kWarn + "Squeezed");
    EXPECT_TRUE(squeezed->data->Placement.IsIdentity());
    EXPECT_DOUBLE_EQ(squeezed->data->BoxPosition.x, 1.0e7);
    // A box side far beyond the 64 x 32 document is lowered.
    const TextLayer* box = FindText(*doc, "HugeBox");
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->data->BoxWidth, PsdMaxTextBoxSide);
    EXPECT_DOUBLE_EQ(box->data->BoxHeight, 30.0);
}

TEST(PsdText, WithoutTheOptionBitTypeLayersAreRaster)
{
    const DocumentData::ptr_t doc = Load("text_hello.psd", 0);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->root->children.size(), 1u);
    EXPECT_TRUE(dynamic_cast<const RasterLayer*>(doc->root->children[0].get()));
}

} // namespace
