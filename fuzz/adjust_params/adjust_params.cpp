// Fuzz target: the settings of every adjustment kind, and Process on what
// was read.
//
// The input is loaded as a settings file; every registered kind reads its
// group from it (ReadParams on the root, as a layer's stored adjustment is
// read). One adjustment, picked by the input's length, then runs Process on
// a 65 x 65 plane of one sample type (picked by the length too), filled
// from the input bytes (so floats include NaN, infinities and values far
// outside 0..1), in place and into another plane, with parallel loops on
// the calling thread (FuzzOneThread.h). Whatever was read, nothing may crash or read outside its tables,
// alpha must come out untouched in place, and writing the settings and
// reading them back must give an equal adjustment (unless the settings
// hold a value that is not equal to itself, a NaN).

#include "../FuzzInputFile.h"
#include "../FuzzOneThread.h"
#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "document/adjust/AdjustmentKinds.h"
#include "document/adjust/AutoColor.h"
#include "document/adjust/Histogram.h"
#include "document/adjust/kinds/LUT3D.h"
#include "document/lut/LutLibrary.h"
#include "kernel/Locations.h"

#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "kernel/SettingsXML.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>


using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document;

namespace {


constexpr std::uint32_t Rgb = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
constexpr std::uint32_t Alpha = channelBit(ChannelId_Alpha);
constexpr int Side = 65;

[[noreturn]] void Fail(const char* kind, const char* what)
{
    std::fprintf(stderr, "%s: %s\n", kind, what);
    std::abort();
}

// Every channel of the plane filled with the input bytes, cycled.
void FillFrom(PixelPlane& plane, const std::uint8_t* data, size_t size, size_t skew)
{
    const size_t elem = size_t(elementSizeOf(plane.commonType()));
    std::vector<std::uint8_t> bytes(size_t(Side) * Side * elem);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = size ? data[(i + skew) % size] : std::uint8_t(i * 37 + skew);
    for (int id = 1; id < 31; ++id)
        if (DataChannel* ch = plane.channelForWrite(ChannelId(id)))
            setData(*ch, plane.rect(), bytes.data(), unsigned(Side * elem));
}

std::vector<std::uint8_t> Raw(const PixelPlane& plane, ChannelId id)
{
    const size_t elem = size_t(elementSizeOf(plane.commonType()));
    std::vector<std::uint8_t> bytes(size_t(Side) * Side * elem);
    getData(*plane.channel(id), plane.rect(), bytes.data(), unsigned(Side * elem));
    return bytes;
}

RectRegion RegionOf(const IRect& r)
{
    RectRegion region;
    region.add(r);
    return region;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::RunLoopsOnThisThread();
    const QString& path = FuzzSupport::InputFile("adjust-params");
    if (!FuzzSupport::WriteInputFile(path, data, size))
        Fail("input", "cannot write the input file");
    SettingsXML store(path, true);
    const SettingsGroupRO root(&store, QString());

    // One kind on one sample type, both picked by the input's length,
    // processes planes: every kind on four sample types took a second per
    // input under the sanitizers, and one kind on all four still a fifth of
    // one, too slow to fuzz. Reading and writing the settings runs for
    // every kind.
    const std::size_t kinds = AdjustmentKinds().size();
    const std::size_t processed = size % kinds;
    const ChannelType types[] = {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float, ChannelType_Double};
    const ChannelType processedType = types[(size / kinds) % 4];
    std::size_t index = 0;
    for (const AdjustmentKind& kind : AdjustmentKinds()) {
        const bool process = index++ == processed;
        Adjustment::ptr_t adj(kind.create());
        adj->ReadParams(root);

        SettingsMap copy;
        SettingsGroupRW copyRoot(&copy, QString());
        adj->WriteParams(copyRoot);
        Adjustment::ptr_t again(kind.create());
        again->ReadParams(SettingsGroupRO(&copy, QString()));
        if (adj->IsEqual(*adj) && !adj->IsEqual(*again))
            Fail(kind.name, "settings written and read back differ");
        if (!process)
            continue;

        for (ChannelType type : {processedType}) {
            std::uint32_t channels = Rgb | Alpha;
            ChannelType working = type;
            SharedPtr<CMM::cProfile> profile;
            adj->SelectWorkingFormat(channels, working, profile);
            if (!isBuiltinType(working))
                Fail(kind.name, "a working format of no sample type");
            PixelPlane source(channels | Alpha, type, ISize(Side, Side));
            FillFrom(source, data, size, size_t(-int(type)));
            PixelPlane inPlace = source;
            PixelPlane other(channels | Alpha, type, ISize(Side, Side));
            // Two rectangles across tile borders, one of them on alpha only.
            DataStorage::ChannelRegions changed;
            changed.add(channels & ColorChannelsMask, IRect(3, 60, 65, 65));
            changed.add(Alpha, IRect(10, 2, 30, 64));
            adj->Process(source, other, changed, 0, nullptr, nullptr);
            adj->Process(inPlace, inPlace, changed, 0, nullptr, nullptr);
            const DataStorage::ChannelRegions all(channels | Alpha, RegionOf(source.rect()));
            PrecalcCache cache;
            adj->Process(inPlace, inPlace, all, 0, nullptr, &cache);
            adj->Process(inPlace, inPlace, all, 0, nullptr, &cache);
            // Kinds that compute alpha (the gradient maps) may change it.
            if (!adj->AffectsAlpha() && Raw(inPlace, ChannelId_Alpha) != Raw(source, ChannelId_Alpha))
                Fail(kind.name, "alpha changed in place");
        }
    }

    // The 3D LUT kind: its settings hold only a library name, which reaches
    // the library's name check when it renders (the library here is built in
    // a folder of the fuzzer's own, never the user's).
    {
        static const bool sandboxed = [] {
            const QString home = QDir::tempPath() + QStringLiteral("/ilvex-fuzz-lut-home-%1").arg(::getpid());
            ::setenv("HOME", QFile::encodeName(home).constData(), 1);
            ::setenv("APPDIR", QFile::encodeName(home + QStringLiteral("/app")).constData(), 1);
            Locations::Testing::reset();
            return true;
        }();
        (void)sandboxed;
        Adjustment_LUT3D lut;
        lut.ReadParams(root);
        const QString path = GetLutFilePath(lut.params.name);
        if (!path.isEmpty() && !IsValidLutName(lut.params.name))
            Fail("LUT3D", "a path for an unsafe name");
        PixelPlane plane(Rgb | Alpha, ChannelType_UInt8, ISize(Side, Side));
        FillFrom(plane, data, size, 1);
        const DataStorage::ChannelRegions all(Rgb | Alpha, RegionOf(plane.rect()));
        PixelPlane out(Rgb | Alpha, ChannelType_UInt8, plane.size());
        lut.Process(plane, out, all, 0, nullptr, nullptr);
        if (lut.params.lut)
            Fail("LUT3D", "rendering wrote the adjustment's own record");
    }

    // The automatic correction's options ("Auto"), on histograms counted
    // from a plane of the input bytes: the points stay inside 0 .. 1 (or
    // are -1 / count for a histogram that never reaches its share).
    AutoColorOptions options;
    AutoColorOptions::Load(root, options);
    for (const std::uint32_t colours : {Rgb, std::uint32_t(0x1e0), std::uint32_t(0x2), std::uint32_t(0xe00)}) {
        PixelPlane plane(colours | Alpha, ChannelType_UInt8, ISize(Side, Side));
        FillFrom(plane, data, size, 3);
        HistogramData set;
        set.Reset(colours | channelBit(HistogramData::LuminosityChannel) | channelBit(HistogramData::ColorSumChannel));
        set.Calculate(plane, nullptr);
        std::vector<Histogram> histograms;
        for (int i = 0; i < set.GetCount(); ++i)
            histograms.push_back(set.GetHistogram(i));
        LevelsParamsMap map;
        ComputeAutoCorrection(options, colours, histograms, map);
        for (const auto& [id, p] : map)
            if (!(p.SrcDark >= -1.0f && p.SrcDark <= 1.0f && p.SrcLight >= -1.0f && p.SrcLight <= 1.0f))
                Fail("Auto", "a point outside the histogram");
    }
    return 0;
}
