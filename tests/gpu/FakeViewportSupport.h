#pragma once

// A shown widget drawing through the recording GL table with its context
// current, and a FastViewport covering it: what the tests of drawing
// stages and decorations start from.

#include "FakeWidgetSupport.h"

#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace Ilvex::GPU::Test {

class FakeViewportTest : public FakeWidgetTest {
protected:
    // Call from SetUp after FakeWidgetTest::SetUp, inside
    // ASSERT_NO_FATAL_FAILURE: the widget of `width` x `height` with its
    // context made current and the viewport over all of it, with its pattern
    // textures (checkerboard and stripes) made when `patterns`. The viewport
    // reads `repaintClock` when one is given, from before it meets the
    // widget.
    void OpenView(int width, int height, bool patterns = true, std::function<std::int64_t()> repaintClock = {})
    {
        ScriptRgbaVisual(gl);
        widget_ = std::make_unique<GPUWidget>();
        widget_->resize(width, height);
        widget_->show();
        ASSERT_TRUE(widget_->HasContext());
        ASSERT_TRUE(widget_->BeginGPU());
        vp_ = std::make_unique<FastViewport>();
        if (repaintClock)
            vp_->SetRepaintClock(std::move(repaintClock));
        vp_->SetWidget(widget_.get());
        vp_->SetGeometry(IRect(0, 0, width, height));
        if (patterns) {
            vp_->UpdatePatternTextures();
            ASSERT_NE(vp_->GetPatternTexture(4), nullptr);
        }
    }

    void TearDown() override
    {
        vp_.reset();
        if (widget_ && widget_->CurrentContext())
            widget_->EndGPU();
        widget_.reset();
        FakeWidgetTest::TearDown();
    }

    std::unique_ptr<GPUWidget> widget_;
    std::unique_ptr<FastViewport> vp_;
};

} // namespace Ilvex::GPU::Test
