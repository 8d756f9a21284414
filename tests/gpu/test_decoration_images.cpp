// A decoration holding image shapes, against the recording GL table: while
// texture cells remain to be uploaded the decoration asks its viewport for
// another frame and keeps its geometry stale; a new monitor profile makes
// it rebuild; textures are reported and released.

#include "FakeGL.h"
#include "FakeViewportSupport.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/plane/PixelPlane.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/TextureGrid.h"
#include "gpu/decoration/ShapeImage.h"
#include "gpu/widget/GPUWidget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

using namespace Ilvex;
using namespace Ilvex::GPU;
namespace DS = Ilvex::DataStorage;

namespace {

std::int64_t g_now = 1000000;
std::int64_t g_step = 0; // microseconds each reading of the grid's clock advances

constexpr std::uint32_t kRGBA = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue) |
                                (1u << ChannelId_Alpha);

class DecorationImages : public Ilvex::GPU::Test::FakeViewportTest {
protected:
    void SetUp() override
    {
        FakeViewportTest::SetUp();
        g_step = 0;
        cTextureGrid::SetClock([] {
            const std::int64_t t = g_now;
            g_now += g_step;
            return t;
        });
        ASSERT_NO_FATAL_FAILURE(OpenView(kView.width(), kView.height()));
    }
    void TearDown() override
    {
        FakeViewportTest::TearDown();
        cTextureGrid::SetClock(nullptr);
    }
    bool Prepare(Decoration& d)
    {
        RectRegion dirty;
        int requests = 0;
        return d.Prepare(vp_.get(), dirty, kView, false, &requests);
    }

    const IRect kView{0, 0, 256, 256};
};

} // namespace

TEST_F(DecorationImages, PendingUploadsKeepGeometryStaleAndAskForFrames)
{
    DS::PixelPlane plane(kRGBA, DS::ChannelType_UInt8, ISize{1024, 1024});
    Decoration d;
    d.Reset(2, true, 0, 1.0f);
    d.AddImage(plane, plane.rect(), {0, 0}, true, -1);
    d.AddLine(true, 1, 600, 600, 610, 610);
    d.RecalcBounds();

    // Every reading of the clock a second later: the first fill measures a
    // slow upload and leaves the grid its smallest budget.
    g_step = 1000000;
    ASSERT_TRUE(Prepare(d));
    EXPECT_EQ(d.GetFlags() & Decoration::FlagGeometryStale, 0);

    // Far away every cell is new: more than one paint's budget.
    d.SetTransform(QTransform::fromTranslate(-600, -600));
    const int before = vp_->GetRepaintRequests();
    ASSERT_TRUE(Prepare(d));
    EXPECT_NE(d.GetFlags() & Decoration::FlagGeometryStale, 0);
    EXPECT_EQ(vp_->GetRepaintRequests(), before + 1);
    EXPECT_EQ(vp_->GetLastRepaintDefer(), 1);
    // The other shapes are prepared meanwhile.
    EXPECT_EQ(static_cast<const cShapeLine*>(d.GetShape(1))->GetViewportCount(), 2);
    EXPECT_TRUE(d.HasGPUResources());

    // Within the budget the rest goes up and the geometry settles.
    g_step = 0;
    for (int i = 0; i < 5 && (d.GetFlags() & Decoration::FlagGeometryStale); ++i)
        Prepare(d);
    EXPECT_EQ(d.GetFlags() & Decoration::FlagGeometryStale, 0);
    const int settled = vp_->GetRepaintRequests();
    Prepare(d);
    EXPECT_EQ(vp_->GetRepaintRequests(), settled);

    // A new monitor profile: the image reacts, the decoration rebuilds.
    EXPECT_TRUE(d.ProfileChanged());
    EXPECT_EQ(d.GetFlags() & (Decoration::FlagBoundsStale | Decoration::FlagGeometryStale),
              Decoration::FlagBoundsStale | Decoration::FlagGeometryStale);

    d.ReleaseGPUResources(vp_.get());
    EXPECT_FALSE(d.HasGPUResources());
    EXPECT_TRUE(d.GetLastDrawnRect().isEmpty());
}
