#pragma once

// What the tests of widgets shown through the recording GL table share: a
// screen whose native display is a fake pointer, an adapter record set by
// hand instead of probed, and the visual the fake driver hands out.

#include "FakeGL.h"
#include "LogCapture.h"

#include "cmm/registry/NativeScreen.h"
#include "gpu/caps/GPUCaps.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace Ilvex::GPU::Test {

// The display every screen reports; only its address is used.
inline char fakeDisplay = 0;
// Makes the screens report no display at all (the process display stays).
inline bool fakeScreensWithoutDisplay = false;

// Routes the native screen look-ups to fakeDisplay, screen number 0.
// Undo with DataStorage::SetNativeScreenAccess(nullptr).
inline void InstallFakeScreen()
{
    DataStorage::sNativeScreenAccess access;
    access.display = [] { return static_cast<void*>(&fakeDisplay); };
    access.screenDisplay = [](QScreen*) {
        return fakeScreensWithoutDisplay ? nullptr : static_cast<void*>(&fakeDisplay);
    };
    access.screenNumber = [](QScreen*) { return 0; };
    DataStorage::SetNativeScreenAccess(&access);
}

// An accepted adapter with two texture units, every texture format and the
// combiner extensions the fixed-function stages need. The record outlives
// the test.
inline GPUCaps* SetUsableCaps(int screen = 0)
{
    GPUCaps* caps = GPUCaps::ForScreen(screen);
    caps->status = 1;
    caps->maxTextureSize = 2048;
    caps->textureUnits = 2;
    caps->formatSupported.fill(true);
    caps->extensions = GPUCaps::ARB_multitexture | GPUCaps::ARB_texture_env_combine;
    return caps;
}

// The visual the driver hands out: double-buffered 8-bit RGBA with the
// given depth.
inline void ScriptRgbaVisual(FakeGL& gl, int depthBits = 24)
{
    gl.visualConfig[GLXToken::Rgba] = 1;
    gl.visualConfig[GLXToken::DoubleBuffer] = 1;
    for (int a : {GLXToken::RedSize, GLXToken::GreenSize, GLXToken::BlueSize, GLXToken::AlphaSize})
        gl.visualConfig[a] = 8;
    gl.visualConfig[GLXToken::DepthSize] = depthBits;
}

// Widgets on the offscreen platform (without GLX) get their contexts from
// the recording table `gl`, on the fake screen with a usable adapter. One
// application serves all tests of the process.
class FakeWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
        if (!QApplication::instance())
            app_ = std::make_unique<QApplication>(appArgc, appArgv);
        InstallFakeScreen();
        SetUsableCaps();
    }
    void TearDown() override { DataStorage::SetNativeScreenAccess(nullptr); }

    FakeGL gl;
    std::unique_ptr<QApplication> app_;
};

} // namespace Ilvex::GPU::Test
