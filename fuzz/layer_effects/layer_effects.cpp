// Fuzz target: the settings of every layer effect kind, and Render on what
// was read.
//
// The input is loaded as a settings file; every effect kind reads its group
// from it. One effect, picked by the input's length, then renders into
// 64 x 64 planes of one sample type (picked the same way), from a layer
// alpha filled with the input bytes and a change set taken from them, at
// the full-size level or a reduced one and at half size, with the same
// scratch pool throughout. (All ten kinds in all three types took half a
// second per input under the sanitizers, too slow to fuzz; the fuzzer
// reaches every kind and type by the length it gives.) An effect that widens the layer's coverage
// (the colour stroke) is then composited onto a layer plane through its own
// combiner, which replaces the layer's alpha under the band. The first input
// bytes, and every shorter start of them, are also read as a channel name.
// Parallel loops run on the calling thread (FuzzOneThread.h).
// Whatever was read, nothing may crash, read outside its planes or take
// unbounded memory; writing the settings and reading them back must give an
// equal effect.

#include "../FuzzInputFile.h"
#include "../FuzzOneThread.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "datastorage/base/RectRegion.h"
#include "document/combine/LayerCombiner.h"
#include "document/effects/ChannelNames.h"
#include "document/effects/EffectFactory.h"
#include "document/effects/LayerEffect.h"

#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "kernel/SettingsXML.h"

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>


using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document;

namespace {


constexpr std::uint32_t Rgb = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
constexpr std::uint32_t Alpha = channelBit(ChannelId_Alpha);
constexpr int Side = 64;

[[noreturn]] void Fail(int kind, const char* what)
{
    std::fprintf(stderr, "effect %d: %s\n", kind, what);
    std::abort();
}

std::uint8_t ByteAt(const std::uint8_t* data, size_t size, size_t i)
{
    return size ? data[i % size] : std::uint8_t(i * 37);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::RunLoopsOnThisThread();
    // A name is read by its first characters only: a short text must not
    // be read past its end.
    for (size_t n = 0; n <= std::min<size_t>(size, 12); ++n) {
        std::unique_ptr<char[]> name(new char[n + 1]);
        std::memcpy(name.get(), data, n);
        name[n] = '\0';
        const int id = ChannelIdFromName(name.get());
        if (id < 0 || id > ChannelId_UserLast)
            Fail(-1, "channel name gives an id outside the table");
    }

    const QString& path = FuzzSupport::InputFile("layer-effects");
    if (!FuzzSupport::WriteInputFile(path, data, size))
        Fail(-1, "cannot write the input file");
    SettingsXML store(path, true);
    const SettingsGroupRO root(&store, QString());

    // The change set: two rectangles from the bytes, one on alpha only.
    ChannelRegions changed;
    const auto rectAt = [&](size_t i) {
        const int l = ByteAt(data, size, i) % Side, t = ByteAt(data, size, i + 1) % Side;
        return IRect(l, t, l + 1 + ByteAt(data, size, i + 2) % Side, t + 1 + ByteAt(data, size, i + 3) % Side);
    };
    changed.add(Rgb, rectAt(size / 2));
    changed.add(Alpha, rectAt(size / 3 + 5));

    const int renderedKind = int(size % 10);
    const ChannelType renderedSample =
        std::array<ChannelType, 3>{ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float}[(size / 10) % 3];
    LayerEffect::ScratchBuffers pool;
    for (int type = 0; type <= 9; ++type) {
        LayerEffect::ptr_t effect(NewLayerEffect(type));
        if (!effect)
            continue;
        effect->ReadParams(root);

        SettingsMap copy;
        SettingsGroupRW copyRoot(&copy, QString());
        effect->WriteParams(copyRoot);
        LayerEffect::ptr_t again(NewLayerEffect(type));
        again->ReadParams(SettingsGroupRO(&copy, QString()));
        if (effect->IsEqual(*effect) && !effect->IsEqual(*again))
            Fail(type, "settings written and read back differ");

        ChannelRegions grown = changed;
        effect->ExpandChangeSet(IRect(0, 0, Side, Side), Rgb | Alpha, grown);
        (void)effect->GetBounds(IRect(0, 0, Side, Side), 0.5f);
        if (type != renderedKind)
            continue;

        for (ChannelType sample : {renderedSample}) {
            PixelPlane layer(Alpha, sample, ISize(Side, Side));
            const size_t elem = size_t(elementSizeOf(sample));
            std::vector<std::uint8_t> bytes(size_t(Side) * Side * elem);
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = ByteAt(data, size, i + size_t(type) * 7);
            if (sample == ChannelType_Float) // coverage values, NaN and beyond 0..1 included
                for (size_t i = 0; i + 3 < bytes.size(); i += 4)
                    if (bytes[i] & 1)
                        bytes[i + 3] = 0x3f;
            setData(*layer.channelForWrite(ChannelId_Alpha), layer.rect(), bytes.data(), unsigned(Side * elem));
            // Full size once; the other types at a reduced level, which
            // keeps the largest sizes (reach 300 and more) affordable.
            for (float scale : {sample == ChannelType_UInt8 ? 1.0f : 0.25f, 0.5f}) {
                PixelPlane level(Rgb | Alpha, sample, ISize(Side, Side));
                effect->Render(grown, *layer.channel(ChannelId_Alpha), level, level.rect(), nullptr, scale, pool);
                const int stop = 1;
                effect->Render(grown, *layer.channel(ChannelId_Alpha), level, IRect(5, 5, 40, 40), &stop, scale,
                               pool);
                if (effect->GetNodeFlag()) {
                    PixelPlane own(Rgb | Alpha, sample, ISize(Side, Side));
                    own.setChannel(ChannelId_Alpha, *layer.channel(ChannelId_Alpha));
                    const LayerEffect::CombinerPtr combiner = effect->GetCombiner();
                    RectRegion area;
                    area.add(IRect(0, 0, Side, Side));
                    if (combiner)
                        combiner->Combine(own, area, Rgb | Alpha, level, level.channelForWrite(ChannelId_Alpha),
                                          1.0f, IPoint(0, 0), false, &pool, true);
                }
            }
        }
    }
    return 0;
}
