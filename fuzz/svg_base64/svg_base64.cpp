// Fuzz target: the Base64 streams of the SVG format. The first byte picks a
// read size and a seek position; the rest is decoded by ImageData and must
// give exactly what a plain reference decoder gives (bytes of the groups
// before padding, an invalid byte or the end; a tail of two or three
// characters as one or two bytes). Then the decoded bytes go through
// Base64Data and back, and must come out unchanged.

#include "document/fileformat/svg/SvgBase64.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex::Document::FileFormat;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The reference: the bytes of the data, and whether an invalid byte ended them.
QByteArray Reference(const QByteArray& text, bool* invalid)
{
    const auto& table = Base64DecodeTable();
    QByteArray out;
    std::uint32_t bits = 0;
    int values = 0;
    *invalid = false;
    for (const char c : text) {
        const std::uint8_t v = table[std::uint8_t(c)];
        if (v == 64)
            continue;
        if (v == 65)
            break;
        if (v == 255) {
            *invalid = true;
            return out;  // the group it sits in is dropped
        }
        bits = (bits << 6) | v;
        if (++values == 4) {
            out.append(char(bits >> 16)).append(char(bits >> 8)).append(char(bits));
            bits = 0;
            values = 0;
        }
    }
    if (values >= 2) {
        bits <<= 6 * (4 - values);
        out.append(char(bits >> 16));
        if (values == 3)
            out.append(char(bits >> 8));
    }
    return out;
}

QByteArray ReadAll(ImageData& device, int step, bool* failed)
{
    QByteArray all;
    QByteArray buffer(step, '\0');
    *failed = false;
    for (;;) {
        const qint64 n = device.read(buffer.data(), step);
        if (n < 0)
            *failed = true;
        if (n <= 0)
            return all;
        if (n > step)
            Fail("read more than asked");
        all.append(buffer.constData(), int(n));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 1 << 16)
        return 0;
    const int step = 1 + data[0] % 13;
    const QByteArray text(reinterpret_cast<const char*>(data) + 1, int(size - 1));

    bool invalid = false;
    const QByteArray expected = Reference(text, &invalid);
    ImageData device(std::make_unique<ImageLoaderMemory>(text));
    if (!device.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        Fail("open");
    bool failed = false;
    if (ReadAll(device, step, &failed) != expected)
        Fail("decoded bytes differ from the reference");
    if (failed != invalid)
        Fail("invalid data not reported, or reported without cause");
    if (!device.atEnd())
        Fail("not at the end after the data");

    // A seek succeeds exactly when the position lies below the character
    // count and within the data; the byte read there is the reference's.
    const qint64 target = (data[0] * 7) % (text.size() + 2);
    const bool seekable = target < text.size() && target <= expected.size();
    if (device.seek(target) != seekable)
        Fail("seek answer");
    if (seekable && target < expected.size()) {
        char byte = 0;
        if (device.read(&byte, 1) != 1 || byte != expected[int(target)])
            Fail("byte after seek");
    }

    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    {
        Base64Data encoder(&encoded);
        encoder.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        for (int i = 0; i < expected.size(); i += step)
            encoder.write(expected.constData() + i, std::min<int>(step, expected.size() - i));
        encoder.close();
    }
    if (encoded.data() != expected.toBase64())
        Fail("encoder differs from the standard form");
    ImageData back(std::make_unique<ImageLoaderMemory>(encoded.data()));
    back.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (ReadAll(back, step, &failed) != expected || failed)
        Fail("round trip");
    return 0;
}
