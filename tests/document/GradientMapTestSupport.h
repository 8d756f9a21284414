#pragma once

// Shared by the gradient map tests: interleaved pixels in and out of small
// planes, an HSB formula of its own, and the check that a render through
// the adjustment layer's node rewrites only the changed rectangles.

#include "document/adjust/Adjustment.h"
#include "document/combine/LayerCombiner.h"
#include "document/layers/AdjustLayer.h"
#include "document/scene/nodes/AdjustNode.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/pyramid/ChannelRegions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace GradientMapTest {

using namespace Ilvex;

constexpr std::uint32_t kAlpha = 1u << 13;
constexpr std::uint32_t kRGBA = 0x1cu | kAlpha;

// The plane's channels 1 .. 13 in id order, interleaved, in the sample type T.
template <class T = std::uint8_t>
DataStorage::PixelFormat formatOf(const DataStorage::PixelPlane& plane)
{
    return DataStorage::PixelFormat(plane.channelMask(0x3ffe), DataStorage::channelTypeOf<T>());
}

template <class T = std::uint8_t>
void setPixels(DataStorage::PixelPlane& plane, const std::vector<T>& px)
{
    DataStorage::tSetData(plane, plane.rect(), px.data(), 0, formatOf<T>(plane));
}

template <class T = std::uint8_t>
std::vector<T> pixels(const DataStorage::PixelPlane& plane)
{
    const int n = __builtin_popcount(plane.channelMask(0x3ffe));
    std::vector<T> px(std::size_t(plane.width()) * std::size_t(plane.height()) * std::size_t(n));
    DataStorage::tGetData(plane, plane.rect(), px.data(), 0, formatOf<T>(plane));
    return px;
}

// HSB (degrees, percent) to 8-bit RGB by chroma and the second-largest
// component, rounded half away from zero.
inline void referenceHsb(float hue, float sat, float bri, int rgb[3])
{
    const double v = bri / 100.0, s = sat / 100.0;
    double h = hue / 60.0;
    if (!(h < 6.0) || h < 0.0)
        h = 0.0;
    const double c = v * s;
    const double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
    const double m = v - c;
    double r = 0, g = 0, b = 0;
    switch (int(h)) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
    }
    rgb[0] = int(std::floor((r + m) * 255.0 + 0.5));
    rgb[1] = int(std::floor((g + m) * 255.0 + 0.5));
    rgb[2] = int(std::floor((b + m) * 255.0 + 0.5));
}

// Renders the adjustment through an adjustment layer's node over a varied
// backdrop, then marks two disjoint rectangles in different tiles as changed
// (the backdrop itself unchanged) and renders again: the node's output must
// be what the first render left, also between the two rectangles, where a
// map of the bounding rectangle would apply itself to its own result.
inline void expectOnlyChangedRectanglesRewritten(const Document::Adjustment::ptr_t& adjustment)
{
    using namespace Ilvex::Document;
    using Ilvex::Document::Detail::cAdjustLayerSG;
    const ISize doc(192, 128);
    const IRect whole(0, 0, 192, 128);
    const DataStorage::PixelFormat format(kRGBA, DataStorage::ChannelType_UInt8);
    Scriptable::ptr<AdjustLayer> layer(new AdjustLayer);
    layer->id = 5;
    layer->adjustment = adjustment;
    layer->combiner = Scriptable::ptr<LayerCombiner>(new LayerCombiner);
    layer->blendChannels = kRGBA;
    Scriptable::ptr<cAdjustLayerSG> node(new cAdjustLayerSG(0, layer->id, layer.get()));
    node->Setup(format, doc, DataStorage::ProfilePtr(), nullptr, 0);
    DataStorage::ChannelRegions none;
    node->Update(none, true, true, nullptr);
    GPU::PyramidCache target(format, doc, DataStorage::ProfilePtr(), 512);
    DataStorage::tBufferMgr<DataStorage::PixelPlane> pool;

    std::vector<std::uint8_t> backdrop(std::size_t(doc.width) * std::size_t(doc.height) * 4);
    for (int y = 0; y < doc.height; ++y)
        for (int x = 0; x < doc.width; ++x) {
            std::uint8_t* p = &backdrop[(std::size_t(y) * std::size_t(doc.width) + std::size_t(x)) * 4];
            p[0] = std::uint8_t(x * 3);
            p[1] = std::uint8_t(y * 5 + x);
            p[2] = std::uint8_t(x * y);
            p[3] = std::uint8_t(128 + (x & 127));
        }
    auto paint = [&] { DataStorage::tSetData(target.GetLevel(0).plane, whole, backdrop.data(), 0, format); };
    paint();
    DataStorage::ChannelRegions all;
    all.set(kRGBA, whole);
    IRect done = whole;
    node->Render(target.GetLevel(0), all, false, done, nullptr, pool);
    const std::vector<std::uint8_t> first = pixels(node->output.GetLevel(0).plane);

    paint();
    DataStorage::ChannelRegions changed;
    changed.add(kRGBA, IRect(10, 10, 30, 30));
    changed.add(kRGBA, IRect(150, 90, 170, 110));
    node->Update(changed, true, false, nullptr);
    done = whole;
    node->Render(target.GetLevel(0), changed, false, done, nullptr, pool);
    const std::vector<std::uint8_t> second = pixels(node->output.GetLevel(0).plane);
    ASSERT_EQ(second.size(), first.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < first.size(); ++i)
        differing += first[i] != second[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << "samples changed by the second render";
}

} // namespace GradientMapTest
