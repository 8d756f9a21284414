#pragma once

// The real layer effects in compositing tests: a named case per effect kind,
// an effect blending Normal at full opacity (so that a blend by hand is
// plain "over"), and an effect rendered on its own from a shape.

#include "SceneGraphTestSupport.h"

#include "document/combine/LayerCombiner.h"
#include "document/effects/LayerEffect.h"

#include "datastorage/plane/BufferMgr.h"

#include <functional>

namespace SceneTest {

struct EffectCase {
    const char* name;
    std::function<Ilvex::Document::LayerEffect*()> make;
};

template <class E>
Ilvex::Document::LayerEffect* Configured(const std::function<void(E&)>& set)
{
    auto* e = new E;
    set(*e);
    Ilvex::Document::LayerEffect::CombinerPtr& c = e->ModifyCombiner();
    c.detach();
    c->SetMode(ModeNormal);
    c->SetOpacity(1.0f);
    return e;
}

// The effect rendered on its own from the shape over the shape's whole
// extent at level 0, into an 8-bit RGB plane with alpha.
inline PixelPlane RenderAlone(const Ilvex::Document::LayerEffect& effect, const DataChannel& shape)
{
    const Ilvex::IRect whole(0, 0, shape.width(), shape.height());
    const std::uint32_t rgba = Ilvex::channelBit(Ilvex::ChannelId_Red) | Ilvex::channelBit(Ilvex::ChannelId_Green) |
                               Ilvex::channelBit(Ilvex::ChannelId_Blue) | Ilvex::channelBit(Ilvex::ChannelId_Alpha);
    PixelPlane plane(rgba, ChannelType_UInt8, shape.size());
    Ilvex::DataStorage::ChannelRegions all;
    all.add(rgba, whole);
    Ilvex::DataStorage::tBufferMgr<PixelPlane> pool;
    effect.Render(all, shape, plane, whole, nullptr, 1.0f, pool);
    return plane;
}

} // namespace SceneTest
