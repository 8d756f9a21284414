#include "filter/ProcessImage.h"

#include "ZBQ/ZBQBridge.h"
#include "ZBQ/ZBQBroker.h"
#include "ZBQ/ZBQRequests.h"
#include "cmm/profile/Profile.h"
#include "datastorage/channel/ChannelOps.h"
#include "datastorage/plane/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneImage.h"
#include "filter/RunWindow.h"
#include "filter/ui/HostImport.h"
#include "kernel/ActionSet.h"

#include <QApplication>
#include <QByteArray>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <stdexcept>
#include <string>

#include <boost/property_tree/ptree.hpp>

namespace Ilvex {

namespace {

using DataStorage::DataChannel;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;

// Longest side of the image shown in the window.
constexpr int PreviewSide = 1024;
// How often the run looks whether the host still exists while the window is up.
constexpr int HostWatchMs = 1000;

// Test-only automation: ILVEX_TEST_AUTOCLOSE=apply|cancel|close, optionally
// followed by ":<milliseconds>" (default 0), makes the window press Apply,
// press Cancel or close itself that long after it was shown, which is after
// every channel and the selection have been read. Used by the end-to-end
// tests, which have nobody to press a button. Unset (or any other value) it
// does nothing, and the window behaves as a person sees it.
void installTestAutoClose(FilterRunWindow& window)
{
    const QByteArray value = qgetenv("ILVEX_TEST_AUTOCLOSE");
    if (value.isEmpty())
        return;
    const int colon = value.indexOf(':');
    const QByteArray what = colon < 0 ? value : value.left(colon);
    int delay = 0;
    if (colon >= 0) {
        bool ok = false;
        delay = value.mid(colon + 1).toInt(&ok);
        if (!ok || delay < 0)
            delay = 0;
    }
    QAction* action = nullptr;
    if (what == "apply")
        action = window.actions()->applyAction();
    else if (what == "cancel")
        action = window.actions()->cancelAction();
    else if (what != "close")
        return;
    QTimer::singleShot(delay, &window, [&window, action] {
        if (action)
            action->trigger();
        else
            window.close();
    });
}

// Reads every channel of the host image in ascending id order.
PixelPlane readHostImage()
{
    PixelPlane plane;
    if (LoadHostImage(plane, ZBQ::GetHostImageRect(), false))
        return plane;
    PixelFormat layout;
    ZBQ::dsChannelType(layout, false);
    if (layout.count() == 0 || layout.commonType() == 0)
        throw std::runtime_error("The host document's colour mode " + std::to_string(ZBQ::currentRunRequest.colorMode)
                                 + " with " + std::to_string(ZBQ::currentRunRequest.sampleSize)
                                 + "-byte samples is not supported");
    // A partly read image must never be shown or written back.
    throw std::runtime_error("Reading a channel of the host image failed");
}

// The mask written back: the host selection, or fully opaque without one.
DataChannel readMask(const ZBQ::RunRequest& header, const ISize& size)
{
    DataChannel mask(size, DataStorage::ChannelType_UInt8);
    if (header.hasSelection) {
        IRect bounds;
        if (!ZBQ::getMask(mask, ZBQ::GetHostImageRect(), bounds, false))
            throw std::runtime_error("Reading the host selection failed");
    } else {
        DataStorage::fillRectMax(mask, IRect(0, 0, size.width, size.height));
    }
    return mask;
}

// Writes every channel of the result in ascending id order.
void writeResult(const PixelPlane& result)
{
    const IRect rect = ZBQ::GetHostImageRect();
    const PixelFormat layout = result.pixelFormat();
    for (int i = 0; i < layout.count(); ++i) {
        const ChannelId id = layout.entry(i).id;
        const DataChannel* channel = result.channel(id);
        if (!channel || !ZBQ::putChannel(*channel, id, rect))
            throw std::runtime_error("Writing channel " + std::to_string(int(id)) + " to the host failed");
    }
}

} // namespace

int processImage(const ZBQ::RunRequest& header, const std::string& fileName, const std::string& iccBytes,
                 boost::property_tree::ptree& params)
{
    (void)params; // the host gets its own parameters back
    ZBQ::RunHostDataScope hostData(fileName.data(), fileName.size(), iccBytes.data(), iccBytes.size());
    if (!QApplication::instance())
        throw std::runtime_error("processImage needs an application object");

    PixelPlane plane = readHostImage();
    const DataChannel mask = readMask(header, plane.size());

    QImage preview;
    DataStorage::planeThumbnail(preview, plane, PreviewSide);
    if (preview.isNull())
        DataStorage::planeToImage(preview, DataStorage::ProfilePtr(), plane, true);

    FilterRunWindow window(preview);
    QEventLoop loop;
    QObject::connect(&window, &FilterRunWindow::finished, &loop, [&loop] { loop.exit(0); });

    // A host that went away (or shut the link down) while the window is up
    // cannot take a result: end the run instead of leaving the window open.
    QTimer hostWatch;
    QObject::connect(&hostWatch, &QTimer::timeout, &window, [&window] {
        if (ZBQ::hostBroker && !ZBQ::hostBroker->other_side_still_running())
            window.finish(FilterRunWindow::StatusHostGone);
    });
    hostWatch.start(HostWatchMs);

    window.show();
    installTestAutoClose(window);
    loop.exec();
    hostWatch.stop();

    switch (window.status()) {
    case FilterRunWindow::StatusApplied: {
        plane.setChannel(ChannelId_Mask, mask);
        writeResult(plane);
        return 0;
    }
    case FilterRunWindow::StatusCancelled:
        return 1;
    default:
        return 2;
    }
}

} // namespace Ilvex
