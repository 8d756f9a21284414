// Fuzz target: the reader of gradient library files ("*.gradlib" and the
// installed "gradient.presets").
//
// Besides memory safety it checks what the library panel relies on:
//  - a failed read has no entries and says why;
//  - a good read stays within the limits, and every gradient has at least
//    two stops, sorted, the first at 0 and the last at 1, with opacity and
//    smoothness in 0..100;
//  - what is read, written again, reads back as the same entries.

#include "../FuzzQuiet.h"
#include "gui/gradient/GradientLibraryFile.h"

#include <QByteArray>
#include <QColor>
#include <QtGlobal>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex;

namespace {

using FuzzSupport::QuietHandler;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "gradient_library: %s\n", what);
    std::abort();
}

void CheckEntries(const GUI::GradientLibraryFileResult& r)
{
    if (int(r.entries.size()) > GUI::GradientLibraryMaxGradients)
        Fail("too many gradients");
    for (const GUI::GradientLibraryFileEntry& e : r.entries) {
        const auto& points = e.gradient.points;
        if (points.size() < 2 || int(points.size()) > GUI::GradientLibraryMaxPoints)
            Fail("stop count out of bounds");
        if (points.front().position != 0.0f || points.back().position != 1.0f)
            Fail("ends not at 0 and 1");
        if (e.gradient.smooth < 0 || e.gradient.smooth > 100)
            Fail("smoothness out of range");
        float last = 0.0f;
        for (const auto& p : points) {
            if (!(p.position >= last) || p.position > 1.0f)
                Fail("positions not sorted in 0..1");
            last = p.position;
            if (p.opacity < 0 || p.opacity > 100)
                Fail("opacity out of range");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        qInstallMessageHandler(QuietHandler);
        return true;
    }();
    (void)quiet;
    const GUI::GradientLibraryFileResult r =
        GUI::readGradientLibrary(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    if (!r.ok) {
        if (!r.entries.empty() || r.error.isEmpty())
            Fail("a failed read kept entries or gave no reason");
        return 0;
    }
    CheckEntries(r);

    const GUI::GradientLibraryFileResult back = GUI::readGradientLibrary(GUI::writeGradientLibrary(r.entries));
    if (!back.ok)
        Fail("a written library does not read back");
    if (back.entries.size() != r.entries.size())
        Fail("round trip changed the gradient count");
    for (size_t i = 0; i < r.entries.size(); ++i) {
        const auto& a = r.entries[i];
        const auto& b = back.entries[i];
        if (a.id != b.id || a.name != b.name || a.gradient.smooth != b.gradient.smooth
            || a.gradient.points.size() != b.gradient.points.size())
            Fail("round trip changed a gradient");
        for (size_t k = 0; k < a.gradient.points.size(); ++k) {
            const auto& p = a.gradient.points[k];
            const auto& q = b.gradient.points[k];
            if (std::fabs(p.position - q.position) > 1e-5f || p.opacity != q.opacity
                || p.colorEnabled != q.colorEnabled || p.opacityEnabled != q.opacityEnabled
                || p.color.ToQColor(nullptr) != q.color.ToQColor(nullptr))
                Fail("round trip changed a stop");
        }
    }
    return 0;
}
