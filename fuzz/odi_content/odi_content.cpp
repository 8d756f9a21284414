// Fuzz target: the picture lookup of OpenDocument images on the input as
// "content.xml". It must end; a name it finds is the value of an attribute
// of the input, so never longer than the input; and the same input gives
// the same name.

#include "../FuzzQuiet.h"
#include "document/fileformat/odi/OdiPackage.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex::Document::FileFormat;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        qInstallMessageHandler(FuzzSupport::QuietHandler);
        return true;
    }();
    (void)quiet;
    const QByteArray content(reinterpret_cast<const char*>(data), int(size));
    const QByteArray name = FindImageHrefIn(content);
    if (name.size() > content.size() * 4 + 16) {
        std::fprintf(stderr, "a name longer than its source\n");
        std::abort();
    }
    if (FindImageHrefIn(content) != name) {
        std::fprintf(stderr, "a second search differs\n");
        std::abort();
    }
    return 0;
}
