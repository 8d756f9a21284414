#pragma once

// Shared helpers of the end-to-end tests: a private folder for everything the
// host and the filter processes write (set up before main, inherited by every
// filter process), documents with known samples, and the process helpers of
// support/ProcessWait.h.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

#include "ZBQ/host/HostDocument.h"
#include "ZBQ/host/HostSession.h"
#include "ZBQ/ZBQBridge.h"
#include "ZBQ/ZBQLog.h"
#include "support/ProcessWait.h"
#include "support/TestSandbox.h"

namespace E2E {

using namespace Ilvex;
using namespace Ilvex::ZBQHost;

struct Sandbox
{
    TestSupport::TestSandbox folder{{
        .prefix = "ilvex-e2e",
        .logRules = "*=fatal",
        .moreFolders = {"/tmp", "/files"},
        .unset = {"DISPLAY", "WAYLAND_DISPLAY", "ILVEX_TEST_AUTOCLOSE"},
    }};

    Sandbox()
    {
        // The shared file's private folder.
        setenv("TMPDIR", folder.root + "/tmp", 1);
        // The host-link log of both sides.
        setenv("ZBQ_TEST_LOG", folder.root + "/zbq.log", 1);
        ZBQ::test_hooks::set_log_path((folder.root + "/zbq.log").toStdString());
    }

    std::string path(const std::string& sub) const { return folder.root.toStdString() + sub; }
    std::string linkLog() const
    {
        QFile f(folder.path("/zbq.log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }
};

inline Sandbox& sandbox()
{
    static Sandbox s;
    return s;
}
// Set up before main: the environment is in place before any Qt object.
[[maybe_unused]] inline const Sandbox& sandboxAtStart = sandbox();

// Starts a host session with the window's automation ("apply", "cancel",
// "close" or empty for none).
inline std::unique_ptr<HostSession> startSession(const std::string& program, const char* autoClose)
{
    if (autoClose && *autoClose)
        setenv("ILVEX_TEST_AUTOCLOSE", autoClose, 1);
    else
        unsetenv("ILVEX_TEST_AUTOCLOSE");
    auto session = std::make_unique<HostSession>(program);
    unsetenv("ILVEX_TEST_AUTOCLOSE");
    return session;
}

// A document of the mode whose every plane holds random samples (floats in
// -0.5 to 1.5: the filter must not clamp them), alpha included.
inline HostDocument randomDocument(int width, int height, const DocumentMode& mode, uint32_t seed)
{
    HostDocument doc = HostDocument::blank(width, height, mode);
    std::mt19937 rng(seed);
    for (auto& [code, plane] : doc.planes) {
        if (mode.sampleSize == 4) {
            std::uniform_real_distribution<float> d(-0.5f, 1.5f);
            for (size_t i = 0; i < plane.size(); i += 4) {
                const float f = d(rng);
                std::memcpy(&plane[i], &f, 4);
            }
        } else {
            for (auto& b : plane)
                b = uint8_t(rng());
        }
    }
    doc.fileName = "/documents/e2e test.png";
    return doc;
}

// A selection of three vertical bands: none, full, then a ramp of values
// that 8 bits hold exactly (k / 255).
inline void addSelection(HostDocument& doc)
{
    for (int y = 0; y < doc.height; ++y)
        for (int x = 0; x < doc.width; ++x) {
            double v = 0.0;
            if (x >= doc.width / 3 && x < 2 * doc.width / 3)
                v = 1.0;
            else if (x >= 2 * doc.width / 3)
                v = double((x * 7 + y * 3) % 256) / 255.0;
            doc.setSample(ZBQ::HostChannel_Selection, x, y, v);
        }
    doc.hasSelection = true;
}

using TestSupport::describeStatus;
using TestSupport::exitText;
using TestSupport::waitExit;

} // namespace E2E
