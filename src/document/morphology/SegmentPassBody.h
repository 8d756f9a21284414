// The body of the integer segment pass, written once for every vector width.
// SegmentPass.cpp includes this file several times, each time inside a
// namespace that defines the vector type V (V::Bytes per operation) and
// under the processor target V needs. No include guard on purpose.

template <typename T, bool Max, int Fixed>
void segmentPassOf(int width, int height, const T* src, int vx, int vy, int runtimeL, T* dst, int first, int last)
{
    const int L = Fixed > 0 ? Fixed : runtimeL;
    constexpr int N = int(V::Bytes / sizeof(T));
    const std::ptrdiff_t w = width;
    const int rx = L * std::abs(vx);
    const int ry = L * std::abs(vy);
    const std::ptrdiff_t stepOffset = std::ptrdiff_t(vy) * w + vx;
    auto clipped = [&](int x, int y) {
        T acc = src[std::ptrdiff_t(y) * w + x];
        for (int k = -L; k <= L; ++k) {
            const int xx = x + k * vx, yy = y + k * vy;
            if (xx < 0 || yy < 0 || xx >= width || yy >= height)
                continue;
            const T v = src[std::ptrdiff_t(yy) * w + xx];
            acc = Max ? std::max(acc, v) : std::min(acc, v);
        }
        return acc;
    };
    for (int y = first; y < last; ++y) {
        T* out = dst + std::ptrdiff_t(y) * w;
        const bool rowsInside = y - ry >= 0 && y + ry < height;
        const int x0 = rowsInside ? rx : width;
        const int x1 = rowsInside ? width - rx : width;
        if (x1 - x0 < N) {
            for (int x = 0; x < width; ++x)
                out[x] = clipped(x, y);
            continue;
        }
        for (int x = 0; x < x0; ++x)
            out[x] = clipped(x, y);
        for (int x = x1; x < width; ++x)
            out[x] = clipped(x, y);
        const T* centre = src + std::ptrdiff_t(y) * w;
        auto vectorAt = [&](int x) {
            const T* at = centre + x - L * stepOffset;
            auto acc = V::load(at);
            for (int k = 1; k <= 2 * L; ++k)
                acc = V::template op<T, Max>(acc, V::load(at + k * stepOffset));
            V::store(out + x, acc);
        };
        int x = x0;
        for (; x + N <= x1; x += N)
            vectorAt(x);
        // The last vector overlaps the one before it.
        if (x < x1)
            vectorAt(x1 - N);
    }
}

template <typename T, bool Max>
void segmentPassAt(int width, int height, const T* src, int vx, int vy, int L, T* dst, int first, int last)
{
    switch (L) {
    case 1:
        return segmentPassOf<T, Max, 1>(width, height, src, vx, vy, L, dst, first, last);
    case 2:
        return segmentPassOf<T, Max, 2>(width, height, src, vx, vy, L, dst, first, last);
    case 3:
        return segmentPassOf<T, Max, 3>(width, height, src, vx, vy, L, dst, first, last);
    case 4:
        return segmentPassOf<T, Max, 4>(width, height, src, vx, vy, L, dst, first, last);
    case 5:
        return segmentPassOf<T, Max, 5>(width, height, src, vx, vy, L, dst, first, last);
    case 6:
        return segmentPassOf<T, Max, 6>(width, height, src, vx, vy, L, dst, first, last);
    case 7:
        return segmentPassOf<T, Max, 7>(width, height, src, vx, vy, L, dst, first, last);
    default:
        return segmentPassOf<T, Max, 0>(width, height, src, vx, vy, L, dst, first, last);
    }
}
