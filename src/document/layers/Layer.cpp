/*
 * Holds the behaviour shared by layers: position, mask, cached bounds, effects, thumbnails and the
 * default visitor. Setters store a value and raise stale bits in flags; GetBounds and
 * GetMaskBounds do the scanning later, when a caller asks, and lower the bits again. Content
 * bounds go through UpdateBounds, with CalcContentBounds as the scan that can reuse the old
 * rectangle when only part of a channel changed. Code that alters pixels or the mask directly has
 * to raise the matching bits through the Invalidate calls, or the old rectangles are returned.
 * Visitor methods for single kinds of layer all end in VisitLayer.
 */
#include "document/layers/Layer.h"

#include "document/combine/LayerCombiner.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/LayerTransform.h"
#include "document/objects/DocPath.h"
#include "document/objects/PlaceChannel.h"
#include "document/scene/nodes/BaseNode.h"

#include "datastorage/base/channel/ContentBounds.h"
#include "datastorage/plane/PixelPlane.h"

#include <cmath>

namespace Ilvex::Document {

namespace {

// Whether p lies at the whole-pixel point q: compared as doubles, because a
// position read from a file may be far out of int range or not finite, and
// converting such a floor to int is undefined.
bool floorsTo(const DPoint& p, const IPoint& q)
{
    // A position of (10.7, -0.5) lies at (10, -1), since floor rounds towards minus infinity. A
    // NaN coordinate compares unequal to everything, so the callers then go on and store the new
    // point.
    return std::floor(p.x) == double(q.x) && std::floor(p.y) == double(q.y);
}

bool hasArea(const DataStorage::DataChannel* c)
{
    return c && c->width() > 0 && c->height() > 0;
}

} // namespace

Layer::Layer() = default;

// The stale and empty bits are copied together with the rectangles they describe, so the copy
// rescans only where the source would have.
Layer::Layer(const Layer& src)
    : Scriptable(src),
      id(src.id),
      name(src.name),
      flags(src.flags),
      locks(src.locks),
      position(src.position),
      contentBounds(src.contentBounds),
      maskOffset(src.maskOffset),
      maskBounds(src.maskBounds),
      mask(src.mask),
      vectorMask(src.vectorMask),
      combiner(src.combiner),
      blendChannels(src.blendChannels),
      combinerFilter(src.combinerFilter),
      effects(src.effects),
      thumbnails(src.thumbnails),
      maskThumbnails(src.maskThumbnails)
{
}

Layer::~Layer() = default;

bool Layer::IsRendered() const
{
    return (flags & Flag_Visible) && blendChannels != 0;
}

LayerTransform Layer::GetTransform(ScratchBuffers&) const
{
    LayerTransform xf;
    const DataStorage::PixelPlane* plane = GetPixels();
    // A plane without area leaves the transform as constructed. The plane is used without a null
    // test, so an override of GetPixels must return an empty plane, not null.
    if (plane->width() > 0 && plane->height() > 0)
        xf.SetGeometry(position, plane->width(), plane->height());
    return xf;
}

void Layer::Move(const DPoint& delta, const ISize&, ScratchBuffers&, unsigned)
{
    position.x += delta.x;
    position.y += delta.y;
    // The content rectangle is measured in the channel's own coordinates, which a move does not
    // change, so the bounds bit is left alone. The last parameter is unnamed; calling it flags
    // would hide the member written here.
    flags |= Flag_PositionStale;
}

void Layer::ApplyTransform(const Layer&, const LayerTransform&, const ISize&, ScratchBuffers&, unsigned,
                           DataStorage::ProgressData*)
{
}

const DataStorage::PixelPlane* Layer::GetPixels() const
{
    // One plane serves all layers without pixels, so callers can read its size without a null
    // test.
    static const DataStorage::PixelPlane empty;
    return &empty;
}

void Layer::ApplyMask() {}

void Layer::SetCombiner(const Scriptable::ptr<LayerCombiner>& c)
{
    combiner = c;
}

void Layer::SetBlendChannels(std::uint32_t set)
{
    blendChannels = set;
}

void Layer::SetCombinerFilter(const LayerCombinerFilter::ptr_t& filter)
{
    combinerFilter = filter;
}

const Layer::ptr_t& Layer::FindLayer(int) const
{
    static const ptr_t none;
    return none;
}

Layer::ptr_t& Layer::FindLayerForWrite(int)
{
    // Handed out by reference for writing; callers only test it, and it is
    // reset in case one wrote through it.
    static thread_local ptr_t none;
    // The object is one per thread, so this also clears what an earlier reference on the same
    // thread points to.
    none.reset();
    return none;
}

void Layer::Accept(LayerVisitor& visitor)
{
    visitor.VisitLayer(this);
}

void Layer::SetVisible(bool on)
{
    flags = on ? (flags | Flag_Visible) : (flags & ~std::uint32_t(Flag_Visible));
}

void Layer::SetMaskFlag(bool on)
{
    flags = on ? (flags | Flag_MaskLink) : (flags & ~std::uint32_t(Flag_MaskLink));
}

void Layer::SetEffectsHidden(bool on)
{
    flags = on ? (flags | Flag_EffectsHidden) : (flags & ~std::uint32_t(Flag_EffectsHidden));
}

void Layer::SetPosition(const DPoint& p)
{
    if (p.x == position.x && p.y == position.y)
        return;
    position = p;
    flags |= Flag_BoundsStale | Flag_PositionStale;
}

void Layer::SetPositionInt(const IPoint& p)
{
    // Keeps the fraction when the whole-pixel point is unchanged: at (10.7, 4.2), setting (10, 4)
    // does nothing, while (11, 4) stores exactly (11, 4).
    if (floorsTo(position, p))
        return;
    position = DPoint(p.x, p.y);
    flags |= Flag_BoundsStale | Flag_PositionStale;
}

void Layer::InvalidateBounds()
{
    flags |= Flag_BoundsStale | Flag_PositionStale;
}

IRect Layer::GetBounds()
{
    // While the empty bit is set, each call goes to UpdateBounds again, so content that appears
    // later is noticed without a stale bit.
    if (flags & (Flag_BoundsEmpty | Flag_BoundsStale))
        UpdateBounds(nullptr);
    return contentBounds;
}

void Layer::SetBounds(const IRect& r, bool clean)
{
    contentBounds = r;
    if (clean)
        flags &= ~std::uint32_t(Flag_BoundsEmpty | Flag_BoundsStale);
}

// Partial updates rely on contentBounds being right for everything outside changed.
// Flag_BoundsEmpty means the channel had no area at all; an empty contentBounds without it means a
// channel was scanned and held no content.
void Layer::CalcContentBounds(const DataStorage::DataChannel* c, const IRect* changed)
{
    using DataStorage::channelContentBounds;
    if (!hasArea(c)) {
        if (!(flags & Flag_BoundsEmpty)) {
            flags |= Flag_BoundsEmpty;
            flags &= ~std::uint32_t(Flag_BoundsStale);
            contentBounds = IRect(0, 0, 0, 0);
        }
        return;
    }
    const IRect whole(0, 0, c->width(), c->height());
    if (!changed || changed->isEmpty() || (flags & Flag_BoundsEmpty)) {
        contentBounds = channelContentBounds(*c, whole);
    } else if (contentBounds.isEmpty()) {
        // Nothing was found before, so new content can only lie inside changed.
        contentBounds = channelContentBounds(*c, *changed);
    } else {
        const IRect& r = *changed;
        const IRect& b = contentBounds;
        // With bounds (10, 10, 50, 50), a change in (20, 20, 30, 30) touches no edge, so the
        // content that fixes each edge is still there. The comparisons are strict: a change
        // starting at 10 may have erased that edge and needs a scan.
        if (r.left > b.left && r.top > b.top && r.right < b.right && r.bottom < b.bottom) {
            flags &= ~std::uint32_t(Flag_BoundsStale);
            return;
        }
        if (r.overlaps(b)) {
            // The old bounds are scanned along with the change because erasing can shrink them:
            // (40, 40, 60, 60) against (10, 10, 50, 50) scans (10, 10, 60, 60).
            contentBounds = channelContentBounds(*c, r.united(b));
        } else {
            const IRect found = channelContentBounds(*c, r);
            if (found.isEmpty())
                return; // the stale bit stays: the next GetBounds scans in full
            contentBounds = UniteRects(b, found);
        }
    }
    flags &= ~std::uint32_t(Flag_BoundsEmpty | Flag_BoundsStale);
}

void Layer::CalcContentBoundsOf(const DataStorage::PixelPlane* plane, const IRect* changed)
{
    // Alpha alone decides what counts as content. A null or zero-sized plane takes the same
    // no-area path as a null channel.
    if (plane && plane->width() > 0 && plane->height() > 0)
        CalcContentBounds(plane->channel(ChannelId_Alpha), changed);
    else
        CalcContentBounds(nullptr, changed);
}

void Layer::SetMask(const ChannelPtr& channel)
{
    flags |= Flag_MaskBoundsStale | Flag_MaskPlacementStale;
    // A channel without area is stored as null, so testing mask is enough to know whether one was
    // set.
    mask = hasArea(channel.get()) ? channel : ChannelPtr();
}

Layer::ChannelPtr& Layer::GetMaskForWrite()
{
    // The bits are raised before the caller writes. A caller that keeps the reference and writes
    // after GetMaskBounds has lowered them must call InvalidateMask.
    flags |= Flag_MaskBoundsStale | Flag_MaskPlacementStale;
    return mask;
}

void Layer::InvalidateMask()
{
    flags |= Flag_MaskBoundsStale | Flag_MaskPlacementStale;
}

void Layer::SetMaskOffsetExact(const DPoint& p)
{
    if (p.x == maskOffset.x && p.y == maskOffset.y)
        return;
    maskOffset = p;
    flags |= Flag_MaskBoundsStale | Flag_MaskPlacementStale;
}

void Layer::SetMaskOffset(const IPoint& p)
{
    if (floorsTo(maskOffset, p))
        return;
    maskOffset = DPoint(p.x, p.y);
    flags |= Flag_MaskBoundsStale | Flag_MaskPlacementStale;
}

IRect Layer::GetMaskBounds()
{
    if (!(flags & (Flag_MaskBoundsEmpty | Flag_MaskBoundsStale)))
        return maskBounds;
    // Always a full scan, in the mask's own coordinates; maskOffset is not added.
    if (hasArea(mask.get())) {
        maskBounds = DataStorage::channelContentBounds(*mask, IRect(0, 0, mask->width(), mask->height()));
        flags &= ~std::uint32_t(Flag_MaskBoundsEmpty | Flag_MaskBoundsStale);
    } else if (!(flags & Flag_MaskBoundsEmpty)) {
        flags |= Flag_MaskBoundsEmpty;
        flags &= ~std::uint32_t(Flag_MaskBoundsStale);
        maskBounds = IRect(0, 0, 0, 0);
    }
    return maskBounds;
}

void Layer::SetMaskBounds(const IRect& r, bool clean)
{
    maskBounds = r;
    if (clean)
        flags &= ~std::uint32_t(Flag_MaskBoundsEmpty | Flag_MaskBoundsStale);
}

void Layer::SetVectorMask(const Scriptable::ptr<DocPath>& path)
{
    vectorMask = path;
}

int Layer::CountEffects(int stage) const
{
    // Here null entries count too, whereas the loop below skips them.
    if (stage == 3)
        return int(effects.size());
    int n = 0;
    for (const LayerEffect::ptr_t& e : effects)
        if (e && e->GetStage() == stage)
            ++n;
    return n;
}

int Layer::FindEffectByType(int type) const
{
    for (std::size_t i = 0; i < effects.size(); ++i)
        if (effects[i] && effects[i]->GetType() == type)
            return int(i);
    return -1;
}

void Layer::MakeEffectNodes(int stage, std::vector<SharedPtr<Detail::cEffectNodeSG>>& list) const
{
    list.clear();
    // The count only sizes the reservation. Nodes keep the order of effects, and disabled effects
    // get a node as well, carrying the flag.
    list.reserve(size_t(CountEffects(stage)));
    for (const LayerEffect::ptr_t& e : effects) {
        if (!e || e->GetStage() != stage)
            continue;
        SharedPtr<Detail::cEffectNodeSG> node(new Detail::cEffectNodeSG);
        node->type = e->GetType();
        node->disabled = e->disabled;
        node->nodeFlag = stage == LayerEffect::Stage_Inside && e->GetNodeFlag();
        list.push_back(std::move(node));
    }
}

// Returns where the effect landed. With three effects, index 1 inserts there and shifts the rest
// up, while -1, 3 or 7 appends and returns 3.
int Layer::InsertEffect(const LayerEffect::ptr_t& effect, int index)
{
    const int count = int(effects.size());
    if (index >= 0 && index < count) {
        effects.insert(effects.begin() + index, effect);
        return index;
    }
    effects.push_back(effect);
    return count;
}

bool Layer::CopyRenderedPixels(DataStorage::PixelPlane& out, IPoint& at) const
{
    if (!(GetCapabilities() & Cap_RenderedPixels))
        return false;
    // Both refusals come before the first write, so out and at are untouched when the result is
    // false.
    IPoint whole;
    if (!floorPosition(position, whole))
        return false;
    out = *GetPixels();
    at = whole;
    return true;
}

QString Layer::GetThumbnailKey(bool maskList) const
{
    return (maskList ? maskThumbnails : thumbnails).Key();
}

bool Layer::GetThumbnail(QImage& out, bool maskList, int size)
{
    if (maskList && !mask) {
        out = QImage();
        return false;
    }
    return (maskList ? maskThumbnails : thumbnails).Get(out, size);
}

void Layer::SetThumbnail(const QImage& image, bool maskList, const QString& key)
{
    ThumbnailSet& set = maskList ? maskThumbnails : thumbnails;
    if (maskList && !mask) {
        // Replaces what the set held, so the picture of a removed mask does not linger.
        set.Set(QImage(), QString());
        return;
    }
    set.Set(image, key);
}

IRect UniteRects(const IRect& a, const IRect& b)
{
    // An empty b adds nothing, wherever its coordinates lie.
    return b.isEmpty() ? a : a.united(b);
}

LayerVisitor::~LayerVisitor() = default;

void LayerVisitor::EnterGroup(LayerGroup* group)
{
    // Exactly one of EnterGroup and LeaveGroup visits the group, before or after its children,
    // provided visitGroupOnEnter does not change between the two calls.
    if (visitGroupOnEnter)
        VisitGroup(group);
}

void LayerVisitor::LeaveGroup(LayerGroup* group)
{
    if (!visitGroupOnEnter)
        VisitGroup(group);
}

void LayerVisitor::VisitGroup(LayerGroup* group)
{
    VisitLayer(group);
}

void LayerVisitor::VisitAdjustLayer(Layer* layer)
{
    VisitLayer(layer);
}

void LayerVisitor::VisitRasterLayer(Layer* layer)
{
    VisitLayer(layer);
}

void LayerVisitor::VisitShapesLayer(Layer* layer)
{
    VisitLayer(layer);
}

void LayerVisitor::VisitTextLayer(Layer* layer)
{
    VisitLayer(layer);
}

void LayerVisitor::VisitTextOnPathLayer(Layer* layer)
{
    VisitLayer(layer);
}

// Does nothing by default; overriding this one method is enough to receive every kind whose own
// method is left as it is.
void LayerVisitor::VisitLayer(Layer*) {}

} // namespace Ilvex::Document
