// Reading a drawing of many shapes as a drawing program writes it (one
// group, each path with its own style attribute, relative curves and an id)
// into a composite, against rsvg-convert rendering the same file to PNG.
// The files are generated here: 1,000, 10,000 and 14,665 paths on a
// 2000 x 1500 canvas. Ours is the SVG reader's load into layers and the
// scene graph's composite, in this process on one pinned thread (peakMB:
// the peak above the resident set before the read); rsvg-convert runs as
// its own process with RAYON_NUM_THREADS=1 (peakMB: its whole resident
// peak as GNU time reports it; it also encodes the PNG). Both report the
// time and the peak per 1,000 shapes.

#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/framework/InputImage.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"
#include "datastorage/plane/PixelPlane.h"
#include "BenchThreads.h"
#include "PsdBenchSupport.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

QString DrawingPath(int paths)
{
    const QString path = QDir::tempPath() + QStringLiteral("/ilvex-bench-drawing-%1.svg").arg(paths);
    if (QFile::exists(path))
        return path;
    std::mt19937 random{static_cast<unsigned>(paths)};
    std::uniform_real_distribution<double> x(0, 1940), y(0, 1440), step(-15, 15), width(0.5, 3);
    std::uniform_int_distribution<int> colour(0, 0xffffff), segments(4, 10);
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2000\" height=\"1500\" "
                      "viewBox=\"0 0 2000 1500\" version=\"1.1\">\n<g id=\"layer1\">\n";
    char buffer[160];
    for (int i = 0; i < paths; ++i) {
        QByteArray d;
        std::snprintf(buffer, sizeof buffer, "m %.3f,%.3f", x(random), y(random));
        d += buffer;
        for (int k = segments(random); k > 0; --k) {
            const double a = step(random), b = step(random), c = step(random), e = step(random), f = step(random),
                         g = step(random);
            std::snprintf(buffer, sizeof buffer, " c %.3f,%.3f %.3f,%.3f %.3f,%.3f", a, b, c, e, f, g);
            d += buffer;
        }
        const int fill = colour(random), stroke = colour(random);
        std::snprintf(buffer, sizeof buffer,
                      "<path style=\"fill:#%06x;fill-opacity:1;stroke:#%06x;stroke-width:%.2f;"
                      "stroke-linejoin:round\" d=\"",
                      fill, stroke, width(random));
        text += buffer;
        text += d + " z\" id=\"path" + QByteArray::number(i) + "\"/>\n";
    }
    text += "</g>\n</svg>\n";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

void PerThousand(benchmark::State& state, int paths, double seconds, double peakMB)
{
    state.counters["shapes"] = paths;
    state.counters["peakMB"] = peakMB;
    state.counters["ms_per_1000"] = seconds * 1000.0 * 1000.0 / paths;
    state.counters["MB_per_1000"] = peakMB * 1000.0 / paths;
    state.counters["MB"] = double(QFile(DrawingPath(paths)).size()) / 1e6;
}

void BM_SvgDrawingOurs(benchmark::State& state)
{
    const int paths = int(state.range(0));
    const QString path = DrawingPath(paths);
    BenchSupport::OneThread scope;
    double seconds = 0, peakMB = 0;
    for (auto _ : state) {
        const long before = PsdBench::ResetPeak();
        const auto start = std::chrono::steady_clock::now();
        {
            FileFormatManager manager(false, false, false, false, false);
            manager.RegisterFormats(false, false, false, false, false, true, false, false);
            manager.SetQuiet(true);
            DocumentList documents;
            const DocumentList::Item* item = nullptr;
            if (manager.Load(path, documents, nullptr))
                item = documents.currentItem();
            DataStorage::PixelPlane plane;
            if (!item || !item->document || !DocumentComposite(item->document, plane)) {
                state.SkipWithError("the drawing did not load");
                break;
            }
            benchmark::DoNotOptimize(plane.width());
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peakMB = double(PsdBench::Kilobytes("VmHWM:") - before) / 1024.0;
    }
    PerThousand(state, paths, seconds, peakMB);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_SvgDrawingOurs)->Arg(1000)->Arg(10000)->Arg(14665)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_SvgDrawingRsvgConvert(benchmark::State& state)
{
    const int paths = int(state.range(0));
    const std::string in = DrawingPath(paths).toStdString();
    const std::string out = (QDir::tempPath() + QStringLiteral("/ilvex-bench-drawing-rsvg.png")).toStdString();
    const std::string report = (QDir::tempPath() + QStringLiteral("/ilvex-bench-drawing-rsvg.peak")).toStdString();
    double seconds = 0, peakMB = 0;
    for (auto _ : state) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("RAYON_NUM_THREADS=", 0) != 0)
                env.emplace_back(*e);
        env.emplace_back("RAYON_NUM_THREADS=1");
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        // GNU time forks rsvg-convert from its own small process and writes
        // its peak: a child spawned from this process would inherit this
        // process's high-water mark across exec.
        std::string time = "/usr/bin/time", format = "-f", peak = "%M", to = "-o", program = "rsvg-convert",
                    flag = "-o";
        std::string peakFile = report, input = in, output = out;
        char* argv[] = {time.data(),    format.data(), peak.data(), to.data(),     peakFile.data(),
                        program.data(), input.data(),  flag.data(), output.data(), nullptr};
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, "/usr/bin/time", nullptr, nullptr, argv, envp.data()) != 0) {
            state.SkipWithError("/usr/bin/time did not start");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("rsvg-convert failed");
            break;
        }
        QFile kilobytes(QString::fromStdString(report));
        kilobytes.open(QIODevice::ReadOnly);
        peakMB = kilobytes.readAll().trimmed().toDouble() / 1024.0;
    }
    std::remove(out.c_str());
    std::remove(report.c_str());
    PerThousand(state, paths, seconds, peakMB);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_SvgDrawingRsvgConvert)->Arg(1000)->Arg(10000)->Arg(14665)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
