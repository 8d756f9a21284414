/*
 * Stands in for a real draw item without touching GL: the drawing, region and resource calls do
 * nothing or answer no, and the setters store values that the getters hand back. Change ids and
 * kind changes are also logged in public members for a test to compare. The factory function puts
 * each new item on one process-wide list of plain pointers, so an entry is usable only as long as
 * its item lives.
 */
#pragma once

// A draw item for viewport tests: it records what the viewport asks of it.
// Install makeFakeItem with FastViewport::SetSourceItemFactory; every item
// made is listed in fakeItems() (owned by the viewport).

#include "gpu/FastViewport.h"
#include "gpu/items/DrawItem.h"

#include "datastorage/pyramid/DataPyramid.h"

#include <vector>

namespace Ilvex::GPU::Test {

using DataStorage::DataPyramid;

class FakeItem : public DrawItemWO {
public:
    FakeItem(DataPyramid* source, const DPoint& offset, int kind, float opacity)
        : source_(source), offset_(offset), kind_(kind), opacity_(opacity)
    {
    }
    bool Prepare(GPU::FastViewport*, RectRegion&, const IRect&, bool, int*) override { return false; }
    bool IntersectsRegion(const RectRegion&) const override { return false; }
    void Draw(GPU::FastViewport*, const RectRegion&) override {}
    bool HasGPUResources() const override { return false; }
    void ReleaseGPUResources(GPU::FastViewport*) override {}
    GPU::ClipperItem* GetClipper() const override { return nullptr; }
    DataPyramid* GetSource() const override { return source_; }
    DPoint GetOffset() const override { return offset_; }
    void SetOffset(const DPoint& offset) override { offset_ = offset; }
    int GetKind() const override { return kind_; }
    void SetKind(int kind) override
    {
        kind_ = kind;
        // Counts calls even when the kind stays the same, so a test can tell a repeated request
        // from none.
        ++setKindCalls;
    }
    float GetOpacity() const override { return opacity_; }
    void SetOpacity(float opacity) override { opacity_ = opacity; }
    bool IsVisible() const override { return visible_; }
    void SetVisible(bool visible) override { visible_ = visible; }
    int GetChannelMask() const override { return mask_; }
    void SetChannelMask(int mask) override { mask_ = mask; }
    bool IsProfileIndependent() const override { return profileIndependent; }
    // Ids are kept in call order, repeats included.
    void InvalidateTextures(int changeId) override { invalidations.push_back(changeId); }
    void UpdateTextures(int changeId) override { updates.push_back(changeId); }

    // Public, so that a test can choose the answer before the viewport asks.
    bool profileIndependent = false;
    int setKindCalls = 0;
    std::vector<int> invalidations;
    std::vector<int> updates;

private:
    DataPyramid* source_;
    DPoint offset_;
    int kind_;
    float opacity_;
    bool visible_ = true;
    int mask_ = 0;
};

inline std::vector<FakeItem*>& fakeItems()
{
    // A static of an inline function is one object for the whole program, whichever source files
    // include the header.
    static std::vector<FakeItem*> made;
    return made;
}

inline DrawItemWO* makeFakeItem(FastViewport*, DataPyramid* source, const DPoint& offset, int kind, float opacity)
{
    fakeItems().push_back(new FakeItem(source, offset, kind, opacity));
    return fakeItems().back();
}

} // namespace Ilvex::GPU::Test
