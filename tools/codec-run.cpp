// codec-run NAME encode|decode --type u8|u16|u32|f32|f64 --order le|be
//           --count N [--param P] IN OUT
//
// Runs one codec of the file formats, named by its class, over the bytes of
// IN and writes the result to OUT, to compare by hand with the output of
// zlib or an image tool. encode: IN holds samples in this machine's order,
// written in calls of N elements; OUT gets the coded stream. decode: IN is
// the coded stream, read in calls of N elements until a call comes up short;
// OUT gets the samples delivered, all of them (a read error right at the end
// of the data ends the run; the call it cut is made again as long as the
// rest of the data fills). P is the bits per pixel of TgaRleCodec and
// the filter distance of the PNG codecs (default 8 and 1). Fails with exit
// code 1 and the error text.

#include "ToolInput.h"
#include "ToolOutput.h"
#include "ToolUsage.h"

#include "document/fileformat/codecs/CodecCatalog.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseCodec.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Codecs;

namespace {

struct NoCodec {};

int Fail(const std::string& text)
{
    std::fprintf(stderr, "codec-run: %s\n", text.c_str());
    return 1;
}

void Usage(std::FILE* to)
{
    std::fputs("usage: codec-run NAME encode|decode --type u8|u16|u32|f32|f64 --order le|be --count N [--param P] IN OUT\n",
               to);
}

std::int64_t Write(BaseCodec& c, const std::string& type, const char* data, std::int32_t n)
{
    if (type == "u8")
        return c.WriteBytes(data, n);
    if (type == "u16")
        return c.WriteWords(reinterpret_cast<const std::uint16_t*>(data), n);
    if (type == "u32")
        return c.WriteDwords(reinterpret_cast<const std::uint32_t*>(data), n);
    if (type == "f32")
        return c.WriteFloats(reinterpret_cast<const float*>(data), n);
    return c.WriteDoubles(reinterpret_cast<const double*>(data), n);
}

std::int64_t Read(BaseCodec& c, const std::string& type, char* data, std::int32_t n)
{
    if (type == "u8")
        return c.ReadBytes(data, n);
    if (type == "u16")
        return c.ReadWords(reinterpret_cast<std::uint16_t*>(data), n);
    if (type == "u32")
        return c.ReadDwords(reinterpret_cast<std::uint32_t*>(data), n);
    if (type == "f32")
        return c.ReadFloats(reinterpret_cast<float*>(data), n);
    return c.ReadDoubles(reinterpret_cast<double*>(data), n);
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, Usage))
        return *code;
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string type = "u8", order = "le";
    long count = -1, param = -1;
    std::vector<std::string> plain;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "--type" || a == "--order" || a == "--count" || a == "--param") && i + 1 < args.size()) {
            const std::string& v = args[++i];
            if (a == "--type")
                type = v;
            else if (a == "--order")
                order = v;
            else if (a == "--count")
                count = std::strtol(v.c_str(), nullptr, 10);
            else
                param = std::strtol(v.c_str(), nullptr, 10);
        } else {
            plain.push_back(a);
        }
    }
    if (plain.size() != 4 || (plain[1] != "encode" && plain[1] != "decode") || count < 1 || count > (1 << 24) ||
        (type != "u8" && type != "u16" && type != "u32" && type != "f32" && type != "f64") ||
        (order != "le" && order != "be")) {
        Usage(stderr);
        return 1;
    }
    const std::string& name = plain[0];
    const int width = type == "u8" ? 1 : type == "u16" ? 2 : type == "f64" ? 8 : 4;
    if (param < 0)
        param = name == "TgaRleCodec" ? 8 : 1;

    if (const QString refused = OutputsRefusal({QString::fromStdString(plain[3])}); !refused.isEmpty())
        return Fail(refused.toStdString());
    QFile in(QString::fromStdString(plain[2]));
    if (QString why; !openToolInput(in, why))
        return Fail("cannot read " + plain[2] + ": " + why.toStdString());
    QByteArray input = in.readAll();
    QByteArray output;
    try {
        if (plain[1] == "encode") {
            QBuffer device(&output);
            device.open(QIODevice::WriteOnly);
            BaseReadWrite stream(&device, order == "be" ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
            auto codec = MakeCodec(name, &stream, std::int32_t(param));
            if (!codec)
                return Fail("no codec " + name);
            stream.SetCodec(codec);
            const qint64 elements = input.size() / width;
            for (qint64 at = 0; at < elements; at += count) {
                const std::int32_t n = std::int32_t(std::min<qint64>(count, elements - at));
                Write(*codec, type, input.constData() + at * width, n);
            }
            codec->Finish();
        } else {
            // One pass over the stream into output: reads of N elements, at
            // most `chunks` of them (no bound when negative) and then one
            // read of `last` elements, until a read comes up short or meets
            // the end of the data. Codecs that read byte by byte meet that
            // end as a read error, which loses what the read had decoded.
            // Returns whether the pass ended on that error; `whole` gets its
            // reads of N that came back full.
            const auto pass = [&](qint64 chunks, std::int32_t last, qint64& whole) {
                output.clear();
                whole = 0;
                QBuffer device(&input);
                device.open(QIODevice::ReadOnly);
                BaseReadWrite stream(&device, order == "be" ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
                auto codec = MakeCodec(name, &stream, std::int32_t(param));
                if (!codec)
                    throw NoCodec();
                stream.SetCodec(codec);
                std::vector<char> chunk(std::size_t(count) * std::size_t(width));
                for (qint64 call = 0; chunks < 0 || call <= chunks; ++call) {
                    const std::int32_t n = chunks < 0 || call < chunks ? std::int32_t(count) : last;
                    if (n == 0)
                        break;
                    std::int64_t got = 0;
                    try {
                        got = Read(*codec, type, chunk.data(), n);
                    } catch (const FileFormatError& e) {
                        if (stream.Pos() < stream.Size() ||
                            e.Message() != QCoreApplication::translate("FileFormat", "Read error!"))
                            throw;
                        return true;
                    }
                    if (got > 0)
                        output.append(chunk.data(), int(got * (type == "u8" ? 1 : width)));
                    if (got < n)
                        break;
                    if (chunks < 0 || call < chunks)
                        ++whole;
                }
                return false;
            };
            // A pass cut by the end of the data is made again with its whole
            // reads and, last, the longest read that the rest of the data
            // fills (a run-length codec decodes a call's elements as they
            // were written, so the rest cannot be read in smaller calls), so
            // the last, partial call is kept.
            try {
                qint64 whole = 0, again = 0;
                if (pass(-1, 0, whole)) {
                    std::int32_t fits = 0, fails = std::int32_t(count);
                    while (fails - fits > 1) {
                        const std::int32_t middle = fits + (fails - fits) / 2;
                        (pass(whole, middle, again) ? fails : fits) = middle;
                    }
                    pass(whole, fits, again);
                }
            } catch (const NoCodec&) {
                return Fail("no codec " + name);
            }
        }
    } catch (const FileFormatError& e) {
        return Fail(e.Message().toStdString());
    }
    if (const QString error = saveToolBytes(output, QString::fromStdString(plain[3])); !error.isEmpty())
        return Fail(error.toStdString());
    return 0;
}
