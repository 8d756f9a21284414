// Fuzz target: the LZW unpacker of packed byte arrays in preset files.
//
// The first two bytes of the input give the output capacity (0 to 65535),
// the rest is the code stream. The unpacker must end, report at most the
// capacity, write nothing beyond it, and give the same answer twice (its
// tables are reused from one call to the next).

#include "filter/ui/PresetFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Ilvex;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

int Decode(const QByteArray& stream, std::vector<char>& out, int capacity)
{
    QBuffer device;
    device.setData(stream);
    device.open(QIODevice::ReadOnly);
    QDataStream in(&device);
    return PresetFile::DecodeLzw(in, out.data(), capacity);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int capacity = data[0] | (data[1] << 8);
    const QByteArray stream(reinterpret_cast<const char*>(data + 2), int(size - 2));
    // A guard band after the capacity shows writes past it.
    constexpr int kGuard = 64;
    std::vector<char> out(std::size_t(capacity) + kGuard, '\x5A');
    const int n = Decode(stream, out, capacity);
    if (n < 0 || n > capacity)
        Fail("reported more than the capacity");
    for (int i = capacity; i < capacity + kGuard; ++i)
        if (out[std::size_t(i)] != '\x5A')
            Fail("wrote past the capacity");
    std::vector<char> again(std::size_t(capacity) + kGuard, '\x5A');
    if (Decode(stream, again, capacity) != n || std::memcmp(out.data(), again.data(), std::size_t(n)) != 0)
        Fail("a second decoding differs");
    return 0;
}
