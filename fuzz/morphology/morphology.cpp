// Fuzz target: circular dilation and erosion of a small channel.
//
// Input: byte 0 the sample type (8-bit, 16-bit, float, or double, which is
// left alone), byte 1 flags (bit 0 in place, bit 1 erosion, bit 2 a progress
// object), bytes 2 to 5 the
// width and height (1 to 300 each), bytes 6 and 7 the radius (-1 to 300),
// byte 8 the number of progress steps after which the cancel flag is set
// (0: none), byte 9 the number of region rectangles (0 to 4), then each
// rectangle as four signed 16-bit edges (they may lie outside the channel),
// then the samples (repeated to fill the channel).
//
// The filter must not touch memory outside its arrays (ASan, UBSan), write
// nothing outside the region's bounding box, and, where the brute-force
// reference is cheap enough, give exactly its result: the region's bounding
// box M read with the element's reach around it, edge-replicated, every pass
// of the decomposition applied sample by sample in the core's operand order.
// A cancelled run leaves M either wholly filtered or untouched.

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "document/morphology/CircleApply.h"
#include "document/morphology/Morphology.h"

#include "document/morphology/MorphologyReference.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace MorphologyTest;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    uint8_t byte() { return pos < size ? data[pos++] : 0; }
    int16_t i16()
    {
        const uint16_t lo = byte();
        return int16_t(uint16_t(lo | uint16_t(byte()) << 8));
    }
};

class CancelAfter final : public ProgressData {
public:
    explicit CancelAfter(int n) : n_(n) {}
    void step() override
    {
        ProgressData::step();
        if (n_ > 0 && ++steps_ >= n_)
            cancel = true;
    }

private:
    int n_;
    int steps_ = 0;
};

// Rough cost of the reference: samples of the padded image times window
// lengths.
int64_t referenceCost(int W, int H, int radius)
{
    const CircleDecomposition d = circleDecomposition(radius);
    const int64_t P = d.a + d.b + 2 * d.c + 4 * d.d;
    const int64_t windows = 2 * (2 * d.a + 1) + 2 * (2 * d.b + 1) + 4 * (2 * d.c + 1) + 4 * (2 * d.d + 1);
    return (W + 2 * P) * (H + 2 * P) * windows;
}

template <typename T>
void run(Reader& in, uint8_t flags, int w, int h, int radius, int cancelAfter, const RectRegion& region)
{
    std::vector<T> samples(size_t(w) * h);
    const size_t rest = in.size - std::min(in.size, in.pos);
    for (size_t i = 0; i < samples.size() * sizeof(T); ++i)
        reinterpret_cast<uint8_t*>(samples.data())[i] = rest ? in.data[in.pos + i % rest] : 0;
    const bool inPlace = flags & 1, erode = flags & 2, withProgress = flags & 4;
    DataChannel source = makeChannel(w, h, samples);
    std::vector<T> before(samples.size());
    for (size_t i = 0; i < before.size(); ++i)
        before[i] = T(i % 7);
    DataChannel second = makeChannel(w, h, before);
    DataChannel& destination = inPlace ? source : second;
    if (inPlace)
        before = samples;
    CancelAfter progress(cancelAfter);
    ProgressData* p = withProgress ? &progress : nullptr;
    if (erode)
        ErodeCircle(radius, source, destination, region, p);
    else
        DilateCircle(radius, source, destination, region, p);
    const std::vector<T> after = samplesOf<T>(destination);

    // Nothing outside the bounding box of the region's part in the channel.
    const IRect M = region.intersected(IRect(0, 0, w, h)).bounds();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            if (!M.contains(IPoint(x, y)) && !sameBits(after[i], before[i]))
                Fail("a sample outside the region's bounding box changed");
        }
    if (M.isEmpty() || radius <= 0)
        return;
    if (referenceCost(M.width() + 2 * radius + 2, M.height() + 2 * radius + 2, radius) > 4000000)
        return;
    // One megatile: E is M grown by the element's reach, clipped.
    const int m = std::max(radius, circleDecomposition(radius).reach());
    const IRect E(std::max(M.left - m, 0), std::max(M.top - m, 0), std::min(M.right + m, w), std::min(M.bottom + m, h));
    std::vector<T> read(size_t(E.width()) * E.height());
    for (int y = E.top; y < E.bottom; ++y)
        for (int x = E.left; x < E.right; ++x)
            read[size_t(y - E.top) * E.width() + (x - E.left)] = samples[size_t(y) * w + x];
    const CircleDecomposition d = circleDecomposition(radius);
    const std::vector<T> want = referenceMegatile(read, E.width(), E.height(), d.kind, d.a, d.b, d.c, d.d, !erode);
    bool filtered = true, untouched = true;
    for (int y = M.top; y < M.bottom; ++y)
        for (int x = M.left; x < M.right; ++x) {
            const size_t i = size_t(y) * w + x;
            filtered = filtered && sameBits(after[i], want[size_t(y - E.top) * E.width() + (x - E.left)]);
            untouched = untouched && sameBits(after[i], before[i]);
        }
    if (!filtered && !(p && progress.cancel && untouched))
        Fail("the result differs from the reference");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in{data, size};
    const uint8_t type = in.byte() % 4;
    const uint8_t flags = in.byte();
    const int w = 1 + (uint16_t(in.byte() | in.byte() << 8) % 300);
    const int h = 1 + (uint16_t(in.byte() | in.byte() << 8) % 300);
    const int radius = int(uint16_t(in.byte() | in.byte() << 8) % 302) - 1;
    const int cancelAfter = in.byte();
    const int rects = in.byte() % 5;
    RectRegion region;
    for (int i = 0; i < rects; ++i) {
        const int l = in.i16(), t = in.i16(), r = in.i16(), b = in.i16();
        region.add(IRect(l, t, r, b));
    }
    switch (type) {
    case 0:
        run<uint8_t>(in, flags, w, h, radius, cancelAfter, region);
        break;
    case 1:
        run<uint16_t>(in, flags, w, h, radius, cancelAfter, region);
        break;
    case 2:
        run<float>(in, flags, w, h, radius, cancelAfter, region);
        break;
    default: {
        // Double samples are not filtered.
        DataChannel doubles(ISize(w, h), ChannelType_Double);
        DilateCircle(radius > 0 ? radius : 1, doubles, doubles, region, nullptr);
        if (!doubles.isUniform(nullptr))
            Fail("a double channel changed");
    }
    }
    return 0;
}
