// Fuzz target: the extension strings a GL driver hands out, searched for one
// extension name. The string comes from the driver and may be of any length
// and shape (long tokens, doubled or trailing blanks, no blank at all).
//
// Input: the first byte gives the length of the name (capped by the input),
// the name follows, and the rest is the extension string. Besides memory
// safety it checks the answer against a plain split of the string at blanks.

#include "gpu/caps/GPUCaps.h"

#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool listed(const std::string& list, const std::string& name)
{
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(' ', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start && list.compare(start, end - start, name) == 0 && name.size() == end - start)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("lib.dv=false"));
        return true;
    }();
    (void)quiet;
    if (size < 1)
        return 0;
    const std::size_t nameLength = std::min<std::size_t>(data[0], size - 1);
    // Both texts end at their first NUL, as C strings from the driver do.
    std::string name(reinterpret_cast<const char*>(data + 1), nameLength);
    std::string list(reinterpret_cast<const char*>(data + 1 + nameLength), size - 1 - nameLength);
    name = name.c_str();
    list = list.c_str();

    const bool found = Ilvex::GPU::HasGLExtension(name.c_str(), list.c_str(), false);
    if (found != (!name.empty() && listed(list, name))) {
        std::fprintf(stderr, "gl_extensions: wrong answer for \"%s\" in \"%s\"\n", name.c_str(), list.c_str());
        std::abort();
    }
    if (Ilvex::GPU::HasGLExtension(name.c_str(), nullptr, true)) {
        std::fprintf(stderr, "gl_extensions: a null string lists \"%s\"\n", name.c_str());
        std::abort();
    }
    return 0;
}
