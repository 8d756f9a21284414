// The SVG writer against QSvgGenerator drawing the same content: 10 000
// shape layers (polygons and cubic outlines with solid fills and strokes),
// and one 4000 x 3000 raster layer embedded as PNG. One thread on both
// sides; the written sizes are reported as the "bytes" counter.

#include "datastorage/paths/VPath.h"
#include "datastorage/paths/VPaths.h"
#include "document/combine/LayerCombiner.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/fileformat/svg/FileFormatSVG.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"
#include "document/shapes/ShapesLayer.h"
#include "datastorage/plane/PlaneImage.h"
#include "BenchThreads.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <benchmark/benchmark.h>

#include <random>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

// One description feeds both writers: MakeDocument turns it into a layer and SaveQt into a painter
// path, so a change here changes both sides alike.
struct ShapeSpec {
    // Type codes follow QPainterPath's elements: 0 moves, 1 draws a line, 2 is the first control
    // point of a cubic, and the two 3s after it are the second control point and the end point.
    std::vector<DataStorage::VPath::Element> elements;
    // Offset of the whole outline. The elements stay relative to it; MakeDocument stores it on the
    // layer, while SaveQt adds it to each point.
    QPointF position;
    QRgb fill;
    QRgb stroke;
    int width;
};

// Built on the first call and then shared, with a fixed seed, so both benchmarks see the same 10
// 000 shapes.
const std::vector<ShapeSpec>& Shapes()
{
    static const std::vector<ShapeSpec> shapes = [] {
        std::vector<ShapeSpec> out;
        std::mt19937 random(11);
        std::uniform_real_distribution<double> coordinate(0, 200);
        std::uniform_real_distribution<double> place(0, 3800);
        for (int i = 0; i < 10000; ++i) {
            ShapeSpec s;
            // Gives 4 to 12 points. Each third shape is made of cubics: i = 3 has 7 points, so one
            // move, 6 * 3 curve elements and the closing line, 20 in all. i = 4 is a polygon with
            // 8 points and 9 elements.
            const int points = 4 + i % 9;
            s.elements.push_back({coordinate(random), coordinate(random), 0});
            for (int k = 1; k < points; ++k) {
                if (i % 3 == 0) {
                    s.elements.push_back({coordinate(random), coordinate(random), 2});
                    s.elements.push_back({coordinate(random), coordinate(random), 3});
                }
                s.elements.push_back({coordinate(random), coordinate(random), i % 3 == 0 ? 3 : 1});
            }
            // An explicit line back to the start, so the outline ends where it began even for a
            // reader that does not close paths by itself.
            s.elements.push_back({s.elements[0].x, s.elements[0].y, 1});
            // The factor 0.75 matches the 4000 x 3000 canvas: x offsets reach 3800 and y offsets
            // 2850.
            s.position = QPointF(place(random), place(random) * 0.75);
            // The low 24 random bits are the colour and the top byte makes it opaque. QColor(QRgb)
            // ignores alpha, so the conversions further down lose nothing.
            s.fill = 0xff000000u | std::uint32_t(random() & 0xffffff);
            s.stroke = 0xff000000u | std::uint32_t(random() & 0xffffff);
            s.width = 1 + i % 4;
            out.push_back(std::move(s));
        }
        return out;
    }();
    return shapes;
}

// Red and green are slow ramps, while blue changes from pixel to pixel, so the PNG encoder does
// not get flat rows. At x = 2000, y = 1500 the pixel is (127, 127, 12).
QImage Picture()
{
    QImage image(4000, 3000, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgba((x * 255) / 4000, (y * 255) / 3000, ((x ^ y) & 0xff), 255);
    }
    return image;
}

DocumentData::ptr_t MakeDocument(bool shapes, bool raster)
{
    DocumentData::ptr_t document(new DocumentData);
    document->SetChannelSet(0x201c);
    document->SetChannelType(DataStorage::ChannelType_UInt8);
    document->SetSize(ISize(4000, 3000));
    // Takes over the raw pointer, so callers must not delete the layer. Each layer gets a combiner
    // of its own.
    auto add = [&](Layer* made) {
        Layer::ptr_t layer(made);
        Scriptable::ptr<LayerCombiner> combiner(new LayerCombiner);
        combiner->SetMode(2);
        layer->SetCombiner(combiner);
        layer->SetVisible(true);
        document->AddLayer(layer, 0, 0, 1);
    };
    if (raster) {
        const QImage image = Picture();
        DataStorage::PixelPlane::ptr_t plane(new DataStorage::PixelPlane);
        GPU::QImageToPixelPlane(*plane, image);
        auto* layer = new RasterLayer;
        layer->SetPixels(plane);
        add(layer);
    }
    if (shapes) {
        int n = 0;
        for (const ShapeSpec& s : Shapes()) {
            auto* layer = new ShapesLayer;
            layer->SetName(QStringLiteral("shape%1").arg(n++));
            // Each layer gets its own path list holding a single path, so no geometry is shared
            // between layers.
            layer->data->paths = DataStorage::VPaths::shared_ptr_t(new DataStorage::VPaths);
            DataStorage::VPath::shared_ptr_t path(new DataStorage::VPath);
            path->setElements(s.elements);
            layer->data->paths->append(path);
            layer->data->position = DPoint(s.position.x(), s.position.y());
            layer->data->fill.Color = DataStorage::ColorExchange(QColor(s.fill));
            layer->data->stroke.Mode = 1;
            layer->data->stroke.Width = s.width;
            layer->data->stroke.Color = DataStorage::ColorExchange(QColor(s.stroke));
            add(layer);
        }
    }
    return document;
}

// Runs one complete save into memory and returns the byte count, or -1 if the save fails, which
// then shows up in the "bytes" counter. Attaching and converting the document happen in here too,
// so they are part of the measured time.
qint64 SaveOurs(const DocumentData::ptr_t& document)
{
    FileFormatSVG format;
    DocumentList documents;
    documents.items.push_back(DocumentList::Item{document, QString()});
    documents.current = 0;
    SaveOptionsRef options = format.CreateSaveOptions(2, 1, document->size, 0, 0, QString());
    format.AttachDocument(options, documents, DataStorage::PixelPlane());
    format.ConvertForSave(options);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The options only point to this local buffer, so nothing may write through them after the
    // function returns.
    options->device = &buffer;
    if (!format.Save(options, nullptr))
        return -1;
    return buffer.size();
}

// A null image means no raster content; the shapes are controlled separately by the flag.
qint64 SaveQt(bool shapes, const QImage* image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(4000, 3000));
    generator.setViewBox(QRect(0, 0, 4000, 3000));
    {
        // The painter has its own block because the generator finishes the SVG when painting ends.
        // The buffer's size is complete only after the painter is destroyed.
        QPainter painter(&generator);
        if (image)
            painter.drawImage(0, 0, *image);
        if (shapes) {
            for (const ShapeSpec& s : Shapes()) {
                QPainterPath path;
                for (std::size_t i = 0; i < s.elements.size(); ++i) {
                    const auto& e = s.elements[i];
                    const QPointF p = QPointF(e.x, e.y) + s.position;
                    if (e.type == 0)
                        path.moveTo(p);
                    else if (e.type == 1)
                        path.lineTo(p);
                    else if (e.type == 2 && i + 2 < s.elements.size()) {
                        const auto& c2 = s.elements[i + 1];
                        const auto& end = s.elements[i + 2];
                        // Takes three elements at once: p is the first control point, followed by
                        // c2 and end. The extra step of 2 plus the loop's own passes over both 3s,
                        // so they are not looked at again as elements of their own.
                        path.cubicTo(p, QPointF(c2.x, c2.y) + s.position, QPointF(end.x, end.y) + s.position);
                        i += 2;
                    }
                }
                path.closeSubpath();
                painter.setPen(QPen(QColor(s.stroke), s.width));
                painter.setBrush(QColor(s.fill));
                painter.drawPath(path);
            }
        }
    }
    return buffer.size();
}

void BM_SvgWriteOurs(benchmark::State& state)
{
    const bool raster = state.range(0) != 0;
    BenchSupport::OneThread scope;
    // The argument selects one kind of content: 0 writes the shapes, 1 the raster layer. The
    // document is built before the loop and reused by both passes, so only saving is timed.
    const DocumentData::ptr_t document = MakeDocument(!raster, raster);
    qint64 bytes = 0;
    for (auto _ : state)
        bytes = SaveOurs(document);
    state.counters["bytes"] = double(bytes);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_SvgWriteOurs)->ArgName("raster")->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SvgWriteQt(benchmark::State& state)
{
    const bool raster = state.range(0) != 0;
    BenchSupport::OneThread scope;
    const QImage image = raster ? Picture() : QImage();
    // Fills the shared list before the loop; otherwise the first timed pass would also pay for
    // generating the shapes.
    Shapes();
    qint64 bytes = 0;
    for (auto _ : state)
        bytes = SaveQt(!raster, raster ? &image : nullptr);
    state.counters["bytes"] = double(bytes);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_SvgWriteQt)->ArgName("raster")->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
