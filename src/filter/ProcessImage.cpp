#include "filter/ProcessImage.h"
#include "filter/Logging.h"

#include "ZBQ/ZBQBridge.h"
#include "ZBQ/ZBQBroker.h"
#include "ZBQ/ZBQRequests.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "filter/ui/HostImport.h"
#include "filter/ui/PluginUI.h"
#include "filter/ui/RunController.h"
#include "kernel/ActionSet.h"

#include <QApplication>
#include <QByteArray>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <utility>
#include <stdexcept>
#include <string>

#include <boost/property_tree/ptree.hpp>

namespace Ilvex {

namespace {

// How often the run looks whether the host still exists while the window is up.
constexpr int HostWatchMs = 1000;

struct TestAutoClose
{
    QByteArray what; // apply, cancel, close; empty: none
    int delay = 0;
};

TestAutoClose readTestAutoClose()
{
    const QByteArray value = qgetenv("ILVEX_TEST_AUTOCLOSE");
    TestAutoClose result;
    if (value.isEmpty())
        return result;
    const int colon = value.indexOf(':');
    const QByteArray what = colon < 0 ? value : value.left(colon);
    if (what != "apply" && what != "cancel" && what != "close")
        return result;
    result.what = what;
    if (colon >= 0) {
        bool ok = false;
        result.delay = value.mid(colon + 1).toInt(&ok);
        if (!ok || result.delay < 0)
            result.delay = 0;
    }
    return result;
}

// Test-only automation: ILVEX_TEST_AUTOCLOSE=apply|cancel|close, optionally
// followed by ":<milliseconds>" (default 0). "apply" triggers the Apply
// action that long after the window's preparation pass has ended (at once
// when none runs); "cancel" and "close" close the window that long after it
// was shown. Used by the end-to-end tests, which have nobody to press a
// button. Unset (or any other value) it does nothing, and the window
// behaves as a person sees it.
void installTestAutoClose(PluginUI& window)
{
    const TestAutoClose automation = readTestAutoClose();
    const QByteArray& what = automation.what;
    const int delay = automation.delay;
    if (what.isEmpty())
        return;
    QPointer<PluginUI> guarded(&window);
    if (what == "apply") {
        const auto apply = [guarded, delay] {
            QTimer::singleShot(delay, guarded.data(), [guarded] {
                if (guarded)
                    guarded->actionSet()->applyAction()->trigger();
            });
        };
        if (window.runController().runInProgress()) {
            // Only the end of the preparation pass counts.
            auto once = std::make_shared<bool>(false);
            QObject::connect(&window, &PluginUI::runEnded, &window, [apply, once] {
                if (!std::exchange(*once, true))
                    apply();
            });
        } else {
            apply();
        }
    } else {
        QTimer::singleShot(delay, &window, [guarded] {
            if (guarded)
                guarded->close();
        });
    }
}

} // namespace

bool runWindowAutomated()
{
    return !readTestAutoClose().what.isEmpty();
}

int processImage(const ZBQ::RunRequest& header, const std::string& fileName, const std::string& iccBytes,
                 boost::property_tree::ptree& params)
{
    (void)header; // the window reads the request the process entry stored
    (void)params; // the host gets its own parameters back
    ZBQ::RunHostDataScope hostData(fileName.data(), fileName.size(), iccBytes.data(), iccBytes.size());
    if (!QApplication::instance())
        throw std::runtime_error("processImage needs an application object");

    // A colour mode the filter has no channels for fails this run only; the
    // process goes on serving the host.
    DataStorage::PixelFormat layout;
    ZBQ::dsChannelType(layout, true);
    if (layout.count() == 0 || layout.commonType() == 0)
        throw std::runtime_error("The host document's colour mode " + std::to_string(ZBQ::currentRunRequest.colorMode)
                                 + " with " + std::to_string(ZBQ::currentRunRequest.sampleSize)
                                 + "-byte samples is not supported");

    std::uint16_t status = 0;
    // The window refuses a host image it cannot mask once the user has been
    // told; that fails this run only, with the refusal's text for the host.
    std::unique_ptr<PluginUI> built;
    try {
        built = std::make_unique<PluginUI>(nullptr, &status);
    } catch (const char*) {
        const std::string refusal = takeHostImportRefusal();
        if (refusal.empty())
            throw;
        throw std::runtime_error(refusal);
    }
    PluginUI& window = *built;
    qCDebug(lcFilter, "UI8.0\n");

    // A host that went away (or shut the link down) while the window is up
    // cannot take a result: end the run unasked instead of leaving the
    // window open.
    bool hostGone = false;
    QTimer hostWatch;
    QObject::connect(&hostWatch, &QTimer::timeout, &window, [&window, &hostGone] {
        if (ZBQ::hostBroker && !ZBQ::hostBroker->other_side_still_running()) {
            hostGone = true;
            window.hide();
            QCoreApplication::quit();
        }
    });
    hostWatch.start(HostWatchMs);

    window.show();
    qCDebug(lcFilter, "UI8.1\n");
    installTestAutoClose(window);
    QApplication::exec();
    qCDebug(lcFilter, "UI8.2\n");
    hostWatch.stop();

    if (hostGone)
        return 2;
    if (status == PluginUI::kStatusApplied)
        return 0;
    return status == PluginUI::kStatusCancelled ? 1 : 2;
}

} // namespace Ilvex
