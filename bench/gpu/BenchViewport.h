#pragma once

// A fast viewport on a shown widget of the given size, for the benchmarks
// that run whole frames, and the way out of such a process.

#include "datastorage/base/Rect.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace BenchGPU {

// Shows a widget with a depth buffer and a viewport covering it, on the
// repaint clock when one is given; false when the widget has no context.
inline bool OpenViewport(std::unique_ptr<Ilvex::GPU::GPUWidget>& widget, std::unique_ptr<Ilvex::GPU::FastViewport>& viewport,
                         int width, int height, std::function<std::int64_t()> clock = nullptr)
{
    widget = std::make_unique<Ilvex::GPU::GPUWidget>();
    widget->FormatRequest().depthBits = 24;
    widget->resize(width, height);
    widget->show();
    if (!widget->HasContext() || !widget->BeginGPU())
        return false;
    viewport = std::make_unique<Ilvex::GPU::FastViewport>();
    if (clock)
        viewport->SetRepaintClock(std::move(clock));
    viewport->SetWidget(widget.get());
    viewport->SetGeometry(Ilvex::IRect(0, 0, width, height));
    viewport->show();
    return true;
}

// Finding the widget's screen made the desktop widget; its windows would be
// destroyed by the static application object after Qt's thread storage is
// gone, which crashes. The benchmarks' output is complete by then: the
// process leaves without running the static destructors.
inline void LeaveWithoutStaticDestructors()
{
    std::atexit([] {
        std::fflush(nullptr);
        std::_Exit(0);
    });
}

} // namespace BenchGPU
