#pragma once

// What the demosaicing tests share: truth images taken from the sample
// photos (or made up), mosaics of them in float planes as the development
// hands them to the demosaicing, the patterns in the demosaicing's byte
// form, a bilinear baseline and the PSNR.

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace DemosaicTest {

using namespace Ilvex;

constexpr std::uint32_t kRgbMask = (1u << ChannelId_Red) | (1u << ChannelId_Green)
                                   | (1u << ChannelId_Blue);
constexpr int kGcmyIds[4] = {ChannelId_Green, ChannelId_Cyan,
                             ChannelId_Magenta, ChannelId_Yellow};
constexpr std::uint32_t kGcmyMask = (1u << ChannelId_Green) | (1u << ChannelId_Cyan)
                                    | (1u << ChannelId_Magenta)
                                    | (1u << ChannelId_Yellow);

// Interleaved float pixels of comps components, row-major.
struct Image {
    int width = 0, height = 0, comps = 3;
    std::vector<float> px;
    float& at(int x, int y, int c) { return px[(std::size_t(y) * width + x) * comps + c]; }
    float at(int x, int y, int c) const { return px[(std::size_t(y) * width + x) * comps + c]; }
};

enum class Kind { Bayer, XTrans, SuperCcd, Gcmy };

struct Mosaic {
    Kind kind;
    QByteArray pattern;
    std::string name;
    int colorAt(int x, int y) const
    {
        switch (kind) {
        case Kind::XTrans:
            return pattern[(y % 6) * 6 + x % 6];
        case Kind::SuperCcd:
            return pattern[(y % 4) * 4 + x % 4];
        default:
            return pattern[(y % 8) * 2 + x % 2];
        }
    }
    int comps() const { return kind == Kind::Gcmy ? 4 : 3; }
};

inline QByteArray Repeat2x2(std::initializer_list<int> cell)
{
    const std::vector<int> v(cell);
    QByteArray p;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 2; ++c)
            p.append(char(v[std::size_t((r & 1) * 2 + c)]));
    return p;
}

inline Mosaic BayerMosaic(const char* name)
{
    const std::string n(name);
    if (n == "RGGB")
        return {Kind::Bayer, Repeat2x2({0, 1, 1, 2}), n};
    if (n == "GRBG")
        return {Kind::Bayer, Repeat2x2({1, 0, 2, 1}), n};
    if (n == "GBRG")
        return {Kind::Bayer, Repeat2x2({1, 2, 0, 1}), n};
    return {Kind::Bayer, Repeat2x2({2, 1, 1, 0}), "BGGR"};
}

inline Mosaic XTransMosaic()
{
    static const char rows[6][7] = {"GGRGGB", "GGBGGR", "BRGRBG", "GGBGGR", "GGRGGB", "RBGBRG"};
    QByteArray p;
    for (const auto& row : rows)
        for (int c = 0; c < 6; ++c)
            p.append(char(row[c] == 'R' ? 0 : row[c] == 'G' ? 1 : 2));
    return {Kind::XTrans, p, "X-Trans"};
}

// The stored SuperCCD grid of an RGGB first cell: rows G R G B / G B G R.
inline Mosaic SuperCcdMosaic()
{
    QByteArray p;
    const int rows[2][4] = {{1, 0, 1, 2}, {1, 2, 1, 0}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            p.append(char(rows[r & 1][c]));
    return {Kind::SuperCcd, p, "SuperCCD"};
}

// Rows carrying green and the Cyan-channel colour, then the Magenta- and
// Yellow-channel colours.
inline Mosaic GcmyMosaic()
{
    return {Kind::Gcmy, Repeat2x2({0, 1, 2, 3}), "CMYG"};
}

// The photo's crop of w x h pixels at (x0, y0), components 0 to 1.
inline Image PhotoCrop(const QString& path, int x0, int y0, int w, int h)
{
    const QImage photo = QImage(path).convertToFormat(QImage::Format_RGB888);
    Image img{w, h, 3, std::vector<float>(std::size_t(w) * h * 3)};
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* line = photo.constScanLine((y0 + y) % photo.height());
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                img.at(x, y, c) = float(line[((x0 + x) % photo.width()) * 3 + c]) / 255.f;
    }
    return img;
}

inline Image Generated(int w, int h, int comps, const std::function<float(int, int, int)>& f)
{
    Image img{w, h, comps, std::vector<float>(std::size_t(w) * h * comps)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < comps; ++c)
                img.at(x, y, c) = f(x, y, c);
    return img;
}

// Four-colour components of an RGB truth. The operation splits the four
// into a luminance and two chrominances, which holds three degrees of
// freedom: components with s0 + s2 = s1 + s3 are what it can give back, so
// the truth is made of such.
inline Image ToGcmy(const Image& rgb)
{
    return Generated(rgb.width, rgb.height, 4, [&](int x, int y, int c) {
        const float r = rgb.at(x, y, 0), g = rgb.at(x, y, 1), b = rgb.at(x, y, 2);
        switch (c) {
        case 0: return (r + g) / 2;
        case 1: return (g + b) / 2;
        case 2: return (b + r) / 2;
        default: return r;
        }
    });
}

inline DataStorage::PixelFormat FormatOf(const Mosaic& m)
{
    return m.kind == Kind::Gcmy ? DataStorage::PixelFormat(kGcmyIds, 4, DataStorage::ChannelType_Float)
                                : DataStorage::PixelFormat(kRgbMask, DataStorage::ChannelType_Float);
}

// The mosaic plane: every pixel holds its own colour's truth value, 0 in
// the other channels.
inline DataStorage::PixelPlane MosaicPlane(const Image& truth, const Mosaic& m)
{
    const DataStorage::PixelFormat format = FormatOf(m);
    DataStorage::PixelPlane plane(format, ISize(truth.width, truth.height));
    Image mos = Generated(truth.width, truth.height, m.comps(), [&](int x, int y, int c) {
        return m.colorAt(x, y) == c ? truth.at(x, y, c) : 0.f;
    });
    DataStorage::tSetData(plane, plane.rect(), mos.px.data(), 0, format);
    return plane;
}

inline Image PlaneImage(const DataStorage::PixelPlane& plane, const Mosaic& m)
{
    const DataStorage::PixelFormat format = FormatOf(m);
    Image img{plane.width(), plane.height(), m.comps(),
              std::vector<float>(std::size_t(plane.width()) * plane.height() * m.comps())};
    DataStorage::tGetData(plane, plane.rect(), img.px.data(), 0, format);
    return img;
}

// Bilinear baseline: each missing component is the mean of the pixels of
// that colour in the 3 x 3 window (5 x 5 when the 3 x 3 has none).
inline Image Bilinear(const Image& truth, const Mosaic& m)
{
    Image out = truth;
    for (int y = 0; y < truth.height; ++y)
        for (int x = 0; x < truth.width; ++x)
            for (int c = 0; c < truth.comps; ++c) {
                if (m.colorAt(x, y) == c)
                    continue;
                for (int radius = 1; radius <= 2; ++radius) {
                    float sum = 0.f;
                    int n = 0;
                    for (int dy = -radius; dy <= radius; ++dy)
                        for (int dx = -radius; dx <= radius; ++dx) {
                            const int xx = x + dx, yy = y + dy;
                            if (xx < 0 || yy < 0 || xx >= truth.width || yy >= truth.height
                                || m.colorAt(xx, yy) != c)
                                continue;
                            sum += truth.at(xx, yy, c);
                            ++n;
                        }
                    if (n) {
                        out.at(x, y, c) = sum / float(n);
                        break;
                    }
                }
            }
    return out;
}

// PSNR (peak 1) over the pixels at least border pixels inside the image.
inline double Psnr(const Image& a, const Image& b, int border = 4)
{
    double se = 0;
    std::size_t n = 0;
    for (int y = border; y < a.height - border; ++y)
        for (int x = border; x < a.width - border; ++x)
            for (int c = 0; c < a.comps; ++c) {
                const double d = double(std::clamp(a.at(x, y, c), 0.f, 1.f)) - double(b.at(x, y, c));
                se += d * d;
                ++n;
            }
    return se == 0 ? 99.0 : 10.0 * std::log10(double(n) / se);
}

} // namespace DemosaicTest
