// Fuzz target: the chroma-key dialog's settings group ("ChromaKey") read
// from a settings file, and the calculation run on what was read.
//
// The input is loaded as a settings file and the group "ChromaKey" at its
// root is read as the dialog reads it. What the widgets make of it must lie
// in the dialog's ranges with the gap the kernels need, and must read back
// equal after writing it. Then the calculation thread runs one cycle on a
// small green-screen image with the record exactly as read (unchecked, as a
// caller other than the dialog could pass it) and with the record as shown:
// neither may crash, and a completed cycle leaves an alpha of the image's
// size and, with colour correction, colours of its format.

#include "../FuzzQuiet.h"
#include "filter/chroma/ChromaKeyParams.h"
#include "filter/chroma/ChromaKeyThread.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "kernel/SettingsXML.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using ns_ChromaKey::ChromaKeyParams;

namespace {

using FuzzSupport::QuietHandler;

const QString& InputPath()
{
    static const QString path = [] {
        qInstallMessageHandler(QuietHandler);
        return QDir::tempPath() + QStringLiteral("/ilvex-fuzz-chroma-%1.xml").arg(::getpid());
    }();
    static const bool cleanup = (std::atexit([] { QFile::remove(InputPath()); }), true);
    (void)cleanup;
    return path;
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// 70 x 50 RGB: green with a red block and a ramp between them.
const PixelPlane& Image()
{
    static const PixelPlane plane = [] {
        const int w = 70, h = 50;
        PixelPlane p(channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue),
                     ChannelType_UInt8, ISize(w, h));
        std::vector<std::uint8_t> r, g, b;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int s = std::clamp((x - 20) * 16, 0, 255);
                r.push_back(std::uint8_t(s * 220 / 255));
                g.push_back(std::uint8_t(177 - s * 147 / 255));
                b.push_back(std::uint8_t(64 - s * 34 / 255));
            }
        const std::vector<std::uint8_t>* v[3] = {&r, &g, &b};
        const ChannelId ids[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
        for (int c = 0; c < 3; ++c)
            setData(*p.channelForWrite(ids[c]), p.rect(), v[c]->data(), unsigned(w));
        return p;
    }();
    return plane;
}

void RunCycle(const ChromaKeyParams& params)
{
    ns_ChromaKey::calcThread t;
    const PixelPlane& image = Image();
    t.srcImage = image;
    t.savedMask = DataChannel(image.size(), ChannelType_UInt8);
    fillRectMax(t.savedMask, image.rect());
    t.alphaChannel = DataChannel(image.size(), ChannelType_UInt8);
    t.attachState = 1;
    t.requested = params;
    t.start();
    t.wait();
    if (t.resultReady.load()) {
        if (t.alphaChannel.size() != image.size())
            Fail("the alpha changed its size");
        if (t.dstImage.channelMask() != image.channelMask())
            Fail("the colours lost or gained a channel");
        if (!(t.finished == params))
            Fail("a completed cycle names other parameters");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& path = InputPath();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            Fail("cannot write the input file");
    }
    SettingsXML store(path, true);
    const SettingsGroupRO group(SettingsGroupRO(&store, QString()), QStringLiteral("ChromaKey"));

    ChromaKeyParams read;
    int viewMode = 0;
    ns_ChromaKey::readSettings(group, read, viewMode);
    const ChromaKeyParams shown = ns_ChromaKey::onScreen(read);
    if (shown.Threshold < 0 || shown.Transition > 100 || shown.Transition < shown.Threshold + 3 ||
        shown.Decontame < 0 || shown.Decontame > 100 || shown.Desaturate < 0 || shown.Desaturate > 100 ||
        shown.BlurRadius < 0 || shown.BlurRadius > 100 || shown.SmartBlur < 0 || shown.SmartBlur > 5 ||
        shown.UseLumen < -1 || shown.UseLumen > 2)
        Fail("the record as shown is outside the dialog's ranges");

    SettingsMap copy;
    {
        SettingsGroupRW copyRoot(&copy, QString());
        ns_ChromaKey::writeSettings(copyRoot, read, viewMode);
    }
    ChromaKeyParams again;
    int viewAgain = -1;
    ns_ChromaKey::readSettings(SettingsGroupRO(&copy, QString()), again, viewAgain);
    if (!(again == read) || viewAgain != viewMode)
        Fail("written settings read back different");

    RunCycle(read);
    if (!(shown == read))
        RunCycle(shown);
    return 0;
}
