// Fuzz target: the reader of "Extended.palette" files.
//
// Every input is read as a palette document over an initial map holding the
// first and the last role. Besides memory safety it checks what callers
// rely on:
//  - the only exception is std::runtime_error("Type of document is not a
//    palette");
//  - when the XML is broken the result is exactly the initial map;
//  - otherwise the result keeps every initial role and holds no id outside
//    1..128;
//  - each entry agrees with a lookup through extendedColorFrom.

#include "../FuzzQuiet.h"
#include "style/ExtendedColor.h"
#include "style/palette/ExtendedRole.h"
#include "style/palette/PaletteReader.h"

#include <QByteArray>
#include <QColor>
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
    std::fprintf(stderr, "palette_extended: %s\n", what);
    std::abort();
}

const Style::ExtendedPalette& Initial()
{
    static const Style::ExtendedPalette map = [] {
        qInstallMessageHandler(QuietHandler);
        return Style::ExtendedPalette{{Style::ToolButtonHighlight, qRgba(1, 2, 3, 4)},
                                      {Style::SliderRightColor, qRgba(5, 6, 7, 8)}};
    }();
    return map;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Style::ExtendedPalette& initial = Initial();
    QXmlStreamReader reader(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    Style::ExtendedPalette result;
    try {
        result = Style::readExtendedPalette(reader, initial);
    } catch (const std::runtime_error& error) {
        if (std::strcmp(error.what(), "Type of document is not a palette") != 0)
            Fail("unexpected exception text");
        return 0;
    }
    if (reader.hasError()) {
        if (result != initial)
            Fail("broken XML changed the map");
        return 0;
    }
    for (const auto& entry : initial)
        if (result.count(entry.first) != 1)
            Fail("an initial role was lost");
    const QColor fallback(9, 9, 9, 9);
    for (const auto& entry : result) {
        if (entry.first < 1 || entry.first >= Style::ExtendedRoleCount)
            Fail("a role id outside the list");
        if (Style::extendedColorFrom(result, entry.first, fallback).rgba() != entry.second)
            Fail("lookup disagrees with the map");
    }
    return 0;
}
