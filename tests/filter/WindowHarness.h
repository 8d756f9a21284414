#pragma once

// The filter's main window over an in-memory host: the host's image (8-bit
// RGB with alpha unless given otherwise) sits behind the bridge, the request
// header says what the host has, and the window is built as a run builds
// it. Unset again when the harness goes, so later tests meet the host link.

#include "filter/ui/PluginUI.h"
#include "filter/ui/PluginUIForm.h"
#include "filter/ui/RunController.h"

#include "ZBQ/ZBQBridge.h"
#include "ZBQ/ZBQMemoryHost.h"
#include "ZBQ/ZBQRequests.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <algorithm>

namespace WindowHarness {

struct HostRequest {
    std::uint8_t colorMode = 1; // RGB
    bool hasAlpha = true;
    bool alphaLocked = false;
    // A selection channel given here is the host's selection.
    const Ilvex::DataStorage::DataChannel* selection = nullptr;
    // The host document's file name; null keeps the harness's own.
    const char* fileName = nullptr;
};

// An opaque 8-bit RGBA picture with a little structure (a gradient with a
// darker disc), the host image of most window tests.
inline Ilvex::DataStorage::PixelPlane rgbaPicture(const Ilvex::ISize& size)
{
    using namespace Ilvex;
    DataStorage::PixelPlane plane(0x201Cu, DataStorage::ChannelType_UInt8, size);
    std::vector<std::uint8_t> row(std::size_t(size.width) * 4);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const int dx = x - size.width / 2, dy = y - size.height / 2;
            const bool disc = 4 * (dx * dx + dy * dy) < size.height * size.height / 2;
            std::uint8_t* p = &row[std::size_t(x) * 4];
            p[0] = std::uint8_t(disc ? 40 : 120 + (x * 100) / std::max(1, size.width));
            p[1] = std::uint8_t(disc ? 60 : 140);
            p[2] = std::uint8_t(disc ? 80 : 90 + (y * 100) / std::max(1, size.height));
            p[3] = 255;
        }
        DataStorage::tSetData(plane, IRect(0, y, size.width, y + 1), row.data(), 0,
                              DataStorage::PixelFormat(0x201Cu, DataStorage::ChannelType_UInt8));
    }
    return plane;
}

// The host's side: the memory host holds the image's channels and the
// request describes them.
class Host
{
public:
    Host(const Ilvex::DataStorage::PixelPlane& image, const HostRequest& request = {})
    {
        using namespace Ilvex;
        for (int id = 1; id < ZBQ::test_hooks::MemoryHost::MaxChannels; ++id)
            if (const DataStorage::DataChannel* ch = image.channel(ChannelId(id)))
                host.channel(ChannelId(id)) = *ch;
        if (request.selection)
            host.channel(ChannelId_Selection) = *request.selection;
        ZBQ::RunRequest r{};
        r.width = image.width();
        r.height = image.height();
        r.colorMode = request.colorMode;
        r.sampleSize = std::uint8_t(image.commonType() == DataStorage::ChannelType_UInt8    ? 1
                                    : image.commonType() == DataStorage::ChannelType_UInt16 ? 2
                                                                                      : 4);
        r.hasAlpha = request.hasAlpha;
        r.hasSelection = request.selection != nullptr;
        r.alphaLocked = request.alphaLocked;
        ZBQ::currentRunRequest = r;
        ZBQ::hostBroker = nullptr; // nothing here may reach a real host
        ZBQ::test_hooks::setMemoryHost(&host);
        if (request.fileName)
            fileName = request.fileName;
        ZBQ::setRunHostData(fileName.data(), fileName.size(), nullptr, 0);
    }
    ~Host()
    {
        Ilvex::ZBQ::test_hooks::setMemoryHost(nullptr);
        Ilvex::ZBQ::clearRunHostData();
        Ilvex::ZBQ::currentRunRequest = Ilvex::ZBQ::RunRequest{};
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    std::string fileName = "/tmp/host-document.tif";
    Ilvex::ZBQ::test_hooks::MemoryHost host;
};

// The window of one run over a host.
class Window
{
public:
    explicit Window(const Ilvex::DataStorage::PixelPlane& image, const HostRequest& request = {})
        : host(image, request), ui(std::make_unique<Ilvex::PluginUI>(nullptr, &status))
    {
    }

    Ilvex::Ui::PluginUIClass& form() const { return ui->form(); }

    // Shows the window as a run does and waits for its preparation pass to
    // end, after which the window takes input.
    void showReady()
    {
        ui->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(ui.get()));
        EXPECT_TRUE(waitPrepared(*ui));
    }

    static bool waitPrepared(Ilvex::PluginUI& window)
    {
        const bool ended = QTest::qWaitFor([&window] { return !window.runController().runInProgress(); }, 60000);
        QCoreApplication::processEvents();
        return ended;
    }

    Host host;
    std::uint16_t status = 0x1234;
    std::unique_ptr<Ilvex::PluginUI> ui;
};

} // namespace WindowHarness
