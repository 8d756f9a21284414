// Fuzz target: the PDF stream decoders. The first byte picks the decoder
// (ASCIIHex, ASCII85, LZW with early change 1 or 0, Flate, RunLength), the
// rest is its encoded data. Reading must end, deliver no more than a
// bounded multiple of the input (every format's largest expansion), fail
// only with -1 or a FileFormatError, and leave the source no further than
// its end; a second decoding gives the same bytes.

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/pdf/PdfFilters.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Ilvex::Document::FileFormat;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

std::unique_ptr<QIODevice> Make(int kind, QIODevice* source)
{
    switch (kind % 6) {
    case 0:
        return std::make_unique<Filters::ASCIIHexDecode>(source);
    case 1:
        return std::make_unique<Filters::ASCII85Decode>(source);
    case 2:
        return std::make_unique<Filters::LZWDecode>(source, 1);
    case 3:
        return std::make_unique<Filters::LZWDecode>(source, 0);
    case 4:
        return std::make_unique<Filters::FlateDecode>(source);
    default:
        return std::make_unique<Filters::RunLengthDecode>(source);
    }
}

// The decoded bytes; error set when the decoder refused the data.
QByteArray Decode(int kind, const QByteArray& encoded, bool& error)
{
    QByteArray copy = encoded;
    QBuffer source(&copy);
    source.open(QIODevice::ReadOnly);
    QByteArray out;
    error = false;
    // Deflate expands at most about 1032 : 1, LZW 4096 : 1.5 bytes per
    // code, RunLength 128 : 2; anything beyond this bound never ends.
    const qint64 bound = qint64(encoded.size()) * 4096 + 4096;
    try {
        auto decoder = Make(kind, &source);
        char chunk[513];
        while (true) {
            const qint64 got = decoder->read(chunk, sizeof chunk);
            if (got < 0) {
                error = true;
                break;
            }
            if (got == 0)
                break;
            out.append(chunk, int(got));
            if (out.size() > bound)
                Fail("decoded past the bound");
        }
        decoder->close();
    } catch (const FileFormatError&) {
        error = true;
    }
    if (source.pos() > encoded.size())
        Fail("read past the data");
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray encoded(reinterpret_cast<const char*>(data + 1), int(size - 1));
    bool error = false, again = false;
    const QByteArray first = Decode(data[0], encoded, error);
    const QByteArray second = Decode(data[0], encoded, again);
    if (first != second || error != again)
        Fail("a second decoding differs");
    return 0;
}
