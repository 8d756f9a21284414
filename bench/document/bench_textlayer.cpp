// Text layers. A box of 2000 words (DejaVu Sans 12 pt at 72 dpi, 1200 px
// wide, 20 paragraphs) rendered whole and with only its first paragraph
// changed, plain and under an Arc warp (bend 20), against hb-view drawing
// the same lines with HarfBuzz and cairo into a PNG (a subprocess: its time
// includes starting the process and writing the PNG). ApplyTextWarp on the
// outlines of 1000 glyphs and 10 000 InverseTextWarp calls, to be read as
// ratios to the plain render. Everything runs on one thread (the render has
// no parallel path, hb-view draws on one thread).

#include "BenchApplication.h"
#include "BenchThreads.h"

#include "document/shapes/SafeTextDocument.h"
#include "document/shapes/TextLayer.h"
#include "document/shapes/TextWarp.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/plane/PixelPlane.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFontDatabase>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;

// Builds one repeatable text box and one set of glyph outlines from a fixed word list, then times
// rendering the box as a layer, warping the outlines forward and mapping points back. The external
// renderer is fed the line breaks read out of the same unwarped layer, so both sides draw the same
// lines. Layers, outlines, points and the text file are prepared before the timed loops, which
// reuse them. A failure of the outside program or of its input file ends that benchmark with an
// error instead of a time.
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int Paragraphs = 20, WordsPerParagraph = 100, BoxWidth = 1200;

// Multiplying by 7 alone would alternate between two entries, since 14 is twice 7; adding i / 3
// moves the pair on every three words. Indices 0 to 5 give entries 0, 7, 0, 8, 1, 8. The 14 has to
// stay equal to the length of the array, and i must not be negative.
QString Word(int i)
{
    static const char* const words[] = {"layer", "text", "warp", "glyph", "outline", "render", "box",
                                        "tile", "plane", "alpha", "quick", "brown", "fox", "jumps"};
    return QString::fromLatin1(words[(i * 7 + i / 3) % 14]);
}

QStringList ParagraphTexts()
{
    QStringList out;
    for (int p = 0; p < Paragraphs; ++p) {
        QStringList w;
        // The word number runs on through the paragraphs, so they do not all repeat the same text:
        // paragraph 0 starts with entry 0, paragraph 1 with word 100, which is entry (700 + 33) %
        // 14 = 5.
        for (int i = 0; i < WordsPerParagraph; ++i)
            w << Word(p * WordsPerParagraph + i);
        out << w.join(QLatin1Char(' '));
    }
    return out;
}

QFont BenchFont()
{
    // Qt's font database needs the application object, so this has to come before
    // addApplicationFont.
    BenchSupport::ensureApplication();
    // The static registers the file once per process. A failed load gives -1, and the font is then
    // asked for by its family name.
    static const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFile));
    QFont f(id >= 0 ? QFontDatabase::applicationFontFamilies(id).value(0) : QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(12);
    return f;
}

// Works in two passes, because the setup wants a height that is known only once the text is laid
// out: a throwaway layer measures the HTML at the fixed width, then the real one is made with that
// height. The probe gets no warp, so the plain and the warped box have the same size.
std::unique_ptr<TextLayer> Box(bool warped)
{
    TextLayerSetup s;
    s.font = BenchFont();
    s.html = QStringLiteral("<p>") + ParagraphTexts().join(QStringLiteral("</p><p>")) + QStringLiteral("</p>");
    if (warped) {
        s.warp.Style = TextWarp_Arc;
        s.warp.Bend = 20;
    }
    // A fixed width, the height the text takes.
    std::unique_ptr<TextLayer> probe(MakeTextLayer(TextLayerSetup(), 0x201c, DataStorage::ChannelType_UInt8,
                                                   DataStorage::ProfilePtr()));
    QTextDocument& doc = *probe->data->TextDocument;
    // Font, width and HTML must be the same as in the final setup; otherwise the lines would break
    // elsewhere and the measured height would not fit the text.
    doc.setDefaultFont(s.font);
    doc.setTextWidth(BoxWidth);
    doc.setHtml(s.html);
    s.boxWidth = BoxWidth;
    s.boxHeight = std::ceil(doc.size().height());
    return std::unique_ptr<TextLayer>(MakeTextLayer(s, 0x201c, DataStorage::ChannelType_UInt8,
                                                    DataStorage::ProfilePtr()));
}

void BM_TextLayerRender(benchmark::State& state)
{
    const bool warped = state.range(0) != 0, paragraph = state.range(1) != 0;
    BenchSupport::OneThread one;
    std::unique_ptr<TextLayer> layer = Box(warped);
    TextLayer::sDataHolder& d = *layer->data;
    // Stays empty for the whole render and gets one rectangle in the paragraph case.
    RectRegion region;
    if (paragraph) {
        // toAlignedRect rounds outwards, so pixels the paragraph touches in part are covered too.
        const QRect r =
            d.TextDocument->documentLayout()->blockBoundingRect(d.TextDocument->firstBlock()).toAlignedRect();
        // The far edges are computed as x + width and y + height because QRect's right() and
        // bottom() are one less than that.
        region.assign(IRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height()));
    }
    for (auto _ : state) {
        QAbstractTextDocumentLayout::PaintContext ctx;
        // A position of -1 means no text cursor, which keeps caret drawing out of the time.
        ctx.cursorPosition = -1;
        d.Render(region, nullptr, ctx, nullptr);
        // Makes the compiler treat the rendered pixels as read, so their writes cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.counters["width"] = d.Pixels.width();
    state.counters["height"] = d.Pixels.height();
    BenchSupport::setThreads(state, 1);
}

void BM_HbViewText(benchmark::State& state)
{
    BenchSupport::ensureApplication();
    // The lines our layout breaks the box into, one per line of the file.
    std::unique_ptr<TextLayer> layer = Box(false);
    QTextDocument& doc = *layer->data->TextDocument;
    QStringList lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (int i = 0; i < b.layout()->lineCount(); ++i) {
            // textStart counts from the start of the block, as b.text() does. Trimming drops the
            // space at which the line was wrapped.
            const QTextLine l = b.layout()->lineAt(i);
            lines << b.text().mid(l.textStart(), l.textLength()).trimmed();
        }
    // Removes the directory with both files when it goes out of scope, so it has to outlive the
    // loop.
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("text.txt")), png = dir.filePath(QStringLiteral("out.png"));
    QFile f(text);
    if (!f.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the text file");
        return;
    }
    f.write(lines.join(QLatin1Char('\n')).toUtf8());
    // Closing flushes the text to disk before the other process opens the file.
    f.close();
    const QStringList args{QStringLiteral("--font-size=12"), QStringLiteral("--margin=0"),
                           QStringLiteral("--output-format=png"), QStringLiteral("-o"), png,
                           QStringLiteral("--text-file=") + text, QString::fromLatin1(kFontFile)};
    for (auto _ : state) {
        QProcess hb;
        hb.start(QStringLiteral("hb-view"), args);
        // waitForFinished is false both when the program cannot start and after 60 s, so the exit
        // code is asked only of a run that ended.
        if (!hb.waitForFinished(60000) || hb.exitCode() != 0) {
            state.SkipWithError("hb-view failed");
            return;
        }
    }
    state.counters["lines"] = double(lines.size());
    BenchSupport::setThreads(state, 1);
}

std::vector<QPainterPath> Glyphs(int n)
{
    const QRawFont raw(QString::fromLatin1(kFontFile), 24);
    const QString text = ParagraphTexts().join(QLatin1Char(' '));
    std::vector<QPainterPath> out;
    QPointF pen(0, 40);
    for (int i = 0; i < text.size() && int(out.size()) < n; ++i) {
        const QVector<quint32> ids = raw.glyphIndexesForString(text.mid(i, 1));
        if (ids.isEmpty() || text[i] == QLatin1Char(' ')) {
            pen.rx() += 7;
            continue;
        }
        QPainterPath p = raw.pathForGlyph(ids[0]).translated(pen);
        pen.rx() += raw.advancesForGlyphIndexes(ids).value(0).x();
        // The wrap is tested after the glyph is placed, so a glyph that crosses the edge stays on
        // its line: at x = 1190 with an advance of 15 it is kept at 1190 and the next one starts
        // at 0.
        if (pen.x() > BoxWidth) {
            pen = QPointF(0, pen.y() + 30);
        }
        out.push_back(p);
    }
    return out;
}

void BM_ApplyTextWarpGlyphs(benchmark::State& state)
{
    BenchSupport::OneThread one;
    const std::vector<QPainterPath> glyphs = Glyphs(1000);
    TextWarp w;
    w.Style = TextWarp_Arc;
    w.Bend = 20;
    for (auto _ : state) {
        // The loop variable is a copy, so the stored outlines stay flat and every iteration warps
        // the same input. The cost of the copy is part of the time.
        for (QPainterPath p : glyphs) {
            ApplyTextWarp(p, w, 0, 0, BoxWidth, 1600);
            benchmark::DoNotOptimize(p);
        }
    }
    state.counters["glyphs"] = double(glyphs.size());
    BenchSupport::setThreads(state, 1);
}

void BM_InverseTextWarp(benchmark::State& state)
{
    BenchSupport::OneThread one;
    TextWarp w;
    w.Style = TextWarp_Arc;
    w.Bend = 20;
    // Must have the same style, bend and box as the inverse calls below, so that each point timed
    // is the image of a point in the box.
    const TextWarpMap m(w, 0, 0, BoxWidth, 1600);
    std::vector<QPointF> points;
    // 37 shares no factor with 1200, nor 53 with 1600, so the points spread over all columns and
    // rows instead of a few. For i = 100 the source point is (100, 500).
    for (int i = 0; i < 10000; ++i)
        points.push_back(m(float((i * 37) % BoxWidth), float((i * 53) % 1600)));
    for (auto _ : state)
        for (const QPointF& p : points)
            benchmark::DoNotOptimize(InverseTextWarp(p, w, 0, 0, BoxWidth, 1600));
    BenchSupport::setThreads(state, 1);
}

} // namespace

// The first argument is read as range(0), the warp, and the second as range(1), the paragraph; the
// names must keep that order.
BENCHMARK(BM_TextLayerRender)
    ->ArgNames({"warp", "paragraph"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The drawing happens in a child process, so the wall clock is what counts here: this process's
// own CPU time would leave it out.
BENCHMARK(BM_HbViewText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApplyTextWarpGlyphs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InverseTextWarp)->Unit(benchmark::kMillisecond)->UseRealTime();
