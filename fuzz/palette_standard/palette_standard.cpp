// Fuzz target: the reader of "Standard.palette" files.
//
// Every input is read as a palette document over an initial palette whose
// brushes are all patterned in one marker colour. Besides memory safety it
// checks what callers rely on:
//  - the only exception is std::runtime_error("Type of document is not a
//    palette");
//  - when the XML is broken the result is exactly the initial palette;
//  - every brush the reader changed is a solid, opaque brush.

#include "../FuzzQuiet.h"
#include "style/palette/PaletteReader.h"

#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QPalette>
#include <QXmlStreamReader>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

using namespace Ilvex;

namespace {

using FuzzSupport::QuietHandler;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "palette_standard: %s\n", what);
    std::abort();
}

const QColor marker(1, 2, 3);

const QPalette& Initial()
{
    static const QPalette palette = [] {
        qInstallMessageHandler(QuietHandler);
        QPalette p;
        for (int g = 0; g < QPalette::NColorGroups; ++g)
            for (int r = 0; r < QPalette::NColorRoles; ++r)
                p.setBrush(QPalette::ColorGroup(g), QPalette::ColorRole(r), QBrush(marker, Qt::Dense4Pattern));
        return p;
    }();
    return palette;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QPalette& initial = Initial();
    QXmlStreamReader reader(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    QPalette result;
    try {
        result = Style::readPalette(reader, initial);
    } catch (const std::runtime_error& error) {
        if (std::strcmp(error.what(), "Type of document is not a palette") != 0)
            Fail("unexpected exception text");
        return 0;
    }
    if (reader.hasError()) {
        if (!(result == initial))
            Fail("broken XML changed the palette");
        return 0;
    }
    for (int g = 0; g < QPalette::NColorGroups; ++g) {
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const QBrush& brush = result.brush(QPalette::ColorGroup(g), QPalette::ColorRole(r));
            if (brush.style() == Qt::Dense4Pattern && brush.color() == marker)
                continue;
            if (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255)
                Fail("a set brush is not solid and opaque");
        }
    }
    return 0;
}
