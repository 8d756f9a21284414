// Fuzz target: SVG value texts. The first byte picks the parser (colour and
// paint, length list and offset, transform list, viewBox); the rest is the
// text. Lengths and matrices hold finite numbers only.

#include "document/fileformat/svg/SvgColors.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgLength.h"
#include "document/fileformat/svg/SvgTransform.h"

#include <QBuffer>
#include <QByteArray>
#include <QTransform>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex::Document::FileFormat;

namespace {

// Aborts instead of returning, so the fuzzer records the input as a crash and stderr names the
// broken check.
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Units 0 to 5 pass, both ends included; a NaN or infinite value fails.
void CheckLength(const SVG::Length& length)
{
    if (length.unit < 0 || length.unit > 5 || !std::isfinite(length.value))
        Fail("length out of range");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The selector byte is skipped, so an input of one byte hands its parser an empty text.
    const QByteArray text(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    // A first byte of 6 gives 6 % 4 = 2, the transform list; only remainder 3 reaches the default.
    switch (data[0] % 4) {
    case 0: {
        const QColor color = ParseColor(text);
        // A colour read back from its own #rrggbbaa is the same colour.
        if (color.isValid()) {
            // Ten chars: '#', eight hex digits and the terminating zero.
            char hex[10];
            std::snprintf(hex, sizeof hex, "#%02x%02x%02x%02x", color.red(), color.green(), color.blue(),
                          color.alpha());
            if (ParseColor(QByteArray(hex)).rgba() != color.rgba())
                Fail("colour does not read back");
        }
        // Runs even when the text is no colour; an invalid variant fails the type check too.
        const QVariant paint = ParsePaint(text);
        if (paint.userType() != QMetaType::QColor && paint.userType() != QMetaType::QByteArray)
            Fail("paint of another type");
        break;
    }
    case 1: {
        const QVariant value = ParseLengthList(text);
        if (value.userType() == QMetaType::QVariantList) {
            // A lone length has to come back as a plain value, handled below, never as a list of
            // one. An invalid variant passes, as the parser may refuse a text.
            if (value.toList().size() < 2)
                Fail("list of fewer than two");
            for (const QVariant& item : value.toList())
                CheckLength(LengthFromVariant(item));
        } else if (value.isValid()) {
            CheckLength(LengthFromVariant(value));
        }
        CheckLength(ParseOffset(text));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        SvgFileStruct context(&buffer);
        // Called for an invalid value as well, so a refused text must still convert to a finite
        // number.
        if (!std::isfinite(LengthToUser(context, value, 100, 16)))
            Fail("user length not finite");
        break;
    }
    case 2: {
        QTransform matrix;
        ParseTransformList(matrix, text);
        const double m[9] = {matrix.m11(), matrix.m12(), matrix.m13(), matrix.m21(), matrix.m22(),
                             matrix.m23(), matrix.m31(), matrix.m32(), matrix.m33()};
        // The matrix starts as the identity, so a text that leaves it untouched passes.
        for (double v : m)
            if (!std::isfinite(v))
                Fail("matrix not finite");
        break;
    }
    default: {
        const auto box = ParseViewBox(text);
        // No box is an accepted result; a returned one needs all four edges finite.
        if (box && !(std::isfinite(box->x0) && std::isfinite(box->y0) && std::isfinite(box->x1) &&
                     std::isfinite(box->y1)))
            Fail("viewBox not finite");
        break;
    }
    }
    return 0;
}
