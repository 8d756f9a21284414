// The SVG reader's XML tokenizer and element walker on a generated 50 MB
// file (48 000 paths, each with a 1 KB "d" and a few attributes), against
// libxml2's xmlTextReader and QXmlStreamReader reading the same file (every
// node and attribute visited); one thread on all sides. The walker's time
// includes parsing every "d" into commands, which the peers do not do.
// BM_SvgLongPathData reports the peak memory of one 20 MB "d" read from the
// file: the text is streamed, so the peak stays near the command list.

#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/SvgPathData.h"
#include "document/fileformat/svg/SvgValues.h"
#include "document/fileformat/svg/SvgWalker.h"
#include "document/fileformat/svg/XmlData.h"
#include "document/fileformat/svg/XmlParser.h"
#include "BenchThreads.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>

#include <cstdio>
#include <malloc.h>
#include <fstream>
#include <random>
#include <string>

using namespace Ilvex::Document::FileFormat;

namespace {

// The names are fixed, so a later run overwrites its old files in the temp directory instead of
// adding new ones.
QString TempPath(const char* name)
{
    return QDir::tempPath() + "/ilvex-bench-" + name;
}

// The static local is filled on the first call, so the file is written once per process and the
// returned reference stays valid until the program ends. That first caller pays for the writing,
// so the benchmarks call this before their timed loops. The fixed seed keeps the input the same
// from run to run.
const QString& BigSvg()
{
    static const QString path = [] {
        const QString p = TempPath("paths.svg");
        QFile file(p);
        file.open(QIODevice::WriteOnly);
        std::mt19937 random(3);
        std::uniform_int_distribution<int> coordinate(0, 999);
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                   "viewBox=\"0 0 1000 1000\">\n");
        for (int i = 0; i < 48000; ++i) {
            QByteArray d = "M" + QByteArray::number(coordinate(random)) + " " + QByteArray::number(coordinate(random));
            // The size is checked before each append, so d ends at 1000 to 1010 bytes: at most 999
            // plus a segment of up to 11, such as " L123.4 567". With some 60 bytes of markup per
            // line, 48 000 lines come to about 51 MB.
            while (d.size() < 1000)
                d += " L" + QByteArray::number(coordinate(random)) + "." + QByteArray::number(coordinate(random) % 10) +
                     " " + QByteArray::number(coordinate(random));
            // Counting from 0x100000 keeps the colour at six hex digits for each i: 0 gives 100000
            // and 47 999 gives 10bb7f.
            file.write("<path id=\"p" + QByteArray::number(i) + "\" fill=\"#" +
                       QByteArray::number(0x100000 + i, 16) + "\" stroke-width=\"2\" d=\"" + d + "\"/>\n");
        }
        file.write("</svg>\n");
        return p;
    }();
    return path;
}

void BM_SvgTokenize(benchmark::State& state)
{
    // Made before timing starts.
    BigSvg();
    BenchSupport::OneThread scope;
    for (auto _ : state) {
        // File and context are new in each pass, so each parse starts at the first byte. They are
        // also destroyed inside the loop, so their teardown is part of the time.
        QFile file(BigSvg());
        file.open(QIODevice::ReadOnly);
        SvgFileStruct context(&file);
        benchmark::DoNotOptimize(ParseXmlDocument(context));
    }
    // Decimal megabytes, unlike text_MB and peak_MB in BM_SvgLongPathData, which use 1024 * 1024
    // bytes.
    state.counters["MB"] = double(QFile(BigSvg()).size()) / 1e6;
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_SvgTokenize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_SvgTokenizeAndWalk(benchmark::State& state)
{
    BigSvg();
    BenchSupport::OneThread scope;
    for (auto _ : state) {
        QFile file(BigSvg());
        file.open(QIODevice::ReadOnly);
        SvgFileStruct context(&file);
        // The parse has returned before the walk begins, so this benchmark's time less that of
        // BM_SvgTokenize is roughly the cost of the walk.
        const std::shared_ptr<XmlData> root = ParseXmlDocument(context);
        benchmark::DoNotOptimize(ParseElement(context, root->GetChild("svg"), nullptr));
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_SvgTokenizeAndWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_LibxmlTextReader(benchmark::State& state)
{
    BenchSupport::OneThread scope;
    // The reader is opened from a char pointer, so the encoded path needs a variable that outlives
    // the loop. This call also makes the file before timing starts.
    const QByteArray path = BigSvg().toLocal8Bit();
    for (auto _ : state) {
        xmlTextReaderPtr reader = xmlReaderForFile(path.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
        std::size_t nodes = 0, bytes = 0;
        // The read returns 1 for a node, 0 at the end and -1 on an error; both of the last two
        // stop the loop.
        while (xmlTextReaderRead(reader) == 1) {
            ++nodes;
            // The value belongs to the reader and must not be freed here. The next read carries on
            // from the last attribute without a move back to the element.
            while (xmlTextReaderMoveToNextAttribute(reader) == 1)
                if (const xmlChar* value = xmlTextReaderConstValue(reader))
                    bytes += xmlStrlen(value);
        }
        xmlFreeTextReader(reader);
        benchmark::DoNotOptimize(nodes + bytes);
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_LibxmlTextReader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_QXmlStreamReader(benchmark::State& state)
{
    BigSvg();
    BenchSupport::OneThread scope;
    for (auto _ : state) {
        QFile file(BigSvg());
        file.open(QIODevice::ReadOnly);
        QXmlStreamReader reader(&file);
        std::size_t nodes = 0, bytes = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            ++nodes;
            // The list is empty for tokens other than a start element. size() counts UTF-16 units,
            // which equal bytes here because the generated file is plain ASCII.
            for (const QXmlStreamAttribute& a : reader.attributes())
                bytes += std::size_t(a.value().size());
        }
        benchmark::DoNotOptimize(nodes + bytes);
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_QXmlStreamReader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Linux writes this line like "VmHWM:  5120 kB". substr(6) drops the label, and stol skips the
// blanks and stops at the unit, giving 5120. The result is 0 if no such line is found.
long PeakKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

long CurrentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

void BM_SvgLongPathData(benchmark::State& state)
{
    const QString path = TempPath("long-d.svg");
    QByteArray d = "M0 0";
    {
        std::mt19937 random(5);
        std::uniform_int_distribution<int> coordinate(0, 999);
        while (d.size() < 20000000)
            d += " L" + QByteArray::number(coordinate(random)) + " " + QByteArray::number(coordinate(random));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("<svg><path d=\"" + d + "\"/></svg>");
    }
    // The length is noted before the text is dropped. Clearing and squeezing give up the 20 MB
    // buffer, which would otherwise still be resident while the parse is measured.
    const std::int64_t textBytes = d.size();
    d.clear();
    d.squeeze();
    double peakMB = 0, commands = 0;
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        SvgFileStruct context(&file);
        const std::shared_ptr<XmlData> root = ParseXmlDocument(context);
        const QVariant value = root->GetChild("svg")->GetChild("path")->GetAttribute("d");
        // Peak of this read alone: memory freed earlier goes back to the
        // system, then the high-water mark starts again from here.
        malloc_trim(0);
        { std::ofstream("/proc/self/clear_refs") << "5"; }
        // The base is read after the reset and before the parse. Without the reset, the mark could
        // still hold the peak from building the text above, and the difference would not describe
        // the parse.
        const long before = CurrentKilobytes();
        const QVariant parsed = ParsePathData(context, value);
        peakMB = double(PeakKilobytes() - before) / 1024.0;
        // The list is taken after the peak has been read, so memory used by this conversion is not
        // counted.
        commands = parsed.toList().size();
    }
    state.counters["peak_MB"] = peakMB;
    state.counters["text_MB"] = double(textBytes) / (1024.0 * 1024.0);
    state.counters["commands"] = commands;
    // For example, a peak of 64 MB over 2 000 000 commands gives about 33.6 bytes each. An empty
    // list gives 0 instead of a division by zero.
    state.counters["bytes_per_command"] = commands > 0 ? peakMB * 1024 * 1024 / commands : 0;
    BenchSupport::setThreads(state, 1);
    QFile::remove(path);
}
BENCHMARK(BM_SvgLongPathData)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
