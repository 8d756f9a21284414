#pragma once

// The base of every layer of a document, and the walker over the layer tree.
//
// Layers are copy-on-write document objects: versions of the undo history
// share them, and a change goes through a private copy (Scriptable::ptr
// detach) inside a workspace transaction. The base carries what every kind
// has: identity, name, flags, locks, position, layer mask and vector mask,
// blend settings, cached content and mask bounds, thumbnails. Fields are read
// directly by the document code; changes go through the operations so that
// the stale bits stay right.

#include "document/base/Scriptable.h"
#include "document/base/ThumbnailSet.h"
#include "document/effects/LayerCombinerFilter.h"
#include "document/effects/LayerEffect.h"
#include "document/layers/ColorModel.h"

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/DataChannel.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace Ilvex {

namespace DataStorage {
class PixelPlane;
class ProgressData;
template <class Plane>
class tBufferMgr;
} // namespace DataStorage

namespace Document {

class DocPath;
class DocumentData;
class LayerCombiner;
class LayerGroup;
class LayerTransform;
class LayerVisitor;

namespace Detail {
class cEffectNodeSG;
} // namespace Detail

using ScratchBuffers = DataStorage::tBufferMgr<DataStorage::PixelPlane>;

class Layer : public Scriptable {
    Q_OBJECT

public:
    using ptr_t = Scriptable::ptr<Layer>;
    using ChannelPtr = DataStorage::DataChannel::shared_ptr_t;

    // The flag word; its bit positions are stored by the project format.
    enum : std::uint32_t {
        Flag_Visible = 0x1,
        Flag_MaskLink = 0x2,          // set when a mask is attached; read by nothing here
        Flag_EffectsHidden = 0x4,
        Flag_MaskBoundsEmpty = 0x8,   // the mask bounds cache holds "no mask content"
        Flag_MaskBoundsStale = 0x10,  // the mask bounds must be recomputed
        Flag_MaskPlacementStale = 0x20, // the mask storage must be re-placed (Validate)
        Flag_BoundsEmpty = 0x40,      // the content bounds cache holds "no content"
        Flag_BoundsStale = 0x80,      // the content bounds must be recomputed
        Flag_PositionStale = 0x100,   // the pixel storage must be re-placed (Validate)
        Flag_Collapsed = 0x200,       // a group shown closed
        Flag_Clipped = 0x400,         // clipped to the nearest unclipped layer below
        Flag_Reserved11 = 0x800,      // on by default; read by nothing
        Flag_VectorMaskLinked = 0x1000,
        DefaultFlags = 0x96B,
    };
    // Options of Move, MoveMask and ApplyTransform.
    enum : unsigned {
        Move_Clip = 0x1,        // the storage becomes the canvas; content outside is cut
        Move_Defer = 0x2,       // only mark the placement stale
        Move_WholePixels = 0x4, // place at the floor of the new position
    };
    // Channel-set bits of blendChannels beside the colour channels 1 to 12.
    enum : std::uint32_t {
        Blend_Alpha = 1u << 13,
        Blend_Mask = 1u << 14,
        Blend_VectorMask = 1u << 17,
        Blend_ColorBits = 0x1ffe,
    };

    // Capability bits (GetCapabilities).
    enum : int {
        Cap_Paintable = 0x1,       // the working channels may draw into the pixels
        Cap_RenderedPixels = 0x4,  // the pixels are rendered from vector content
    };

    // Layer type codes (GetLayerType).
    enum Type { Type_Group = 0, Type_Raster = 1, Type_Text = 3, Type_Adjust = 4, Type_Shapes = 5, Type_TextOnPath = 7 };

    Layer();
    // New serial; copies id, name, flags, locks, position, bounds, mask
    // offset and blend channels; shares the mask, vector mask, combiner,
    // Blend If filter and every effect (the list itself is new); copies the
    // thumbnail lists (the images share their pixels).
    Layer(const Layer& src);
    ~Layer() override;

    int id = 0;
    QString name;
    std::uint32_t flags = DefaultFlags;
    std::uint32_t locks = 0;
    DPoint position{0.0, 0.0};   // document position of the storage's sample (0, 0)
    IRect contentBounds{0, 0, 0, 0}; // cached, storage coordinates
    DPoint maskOffset{0.0, 0.0}; // document position of the mask's sample (0, 0)
    IRect maskBounds{0, 0, 0, 0};    // cached, mask coordinates
    ChannelPtr mask;                 // 8-bit layer mask, or null
    Scriptable::ptr<DocPath> vectorMask;
    Scriptable::ptr<LayerCombiner> combiner;
    std::uint32_t blendChannels = 0; // ChannelId bits the layer blends into
    LayerCombinerFilter::ptr_t combinerFilter; // Blend If ranges, or null
    std::vector<LayerEffect::ptr_t> effects;   // in stored order
    ThumbnailSet thumbnails;
    ThumbnailSet maskThumbnails;

    // ---- kind-specific operations
    virtual int GetLayerType() const = 0;
    virtual int GetCapabilities() const = 0;
    // Visible and blending into at least one channel (a group also needs a
    // rendered child).
    virtual bool IsRendered() const;
    // Places the layer's pixels at its position: the identity, or
    // LayerTransform::SetGeometry(position, plane size) when the layer has
    // pixels of positive size.
    virtual LayerTransform GetTransform(ScratchBuffers& scratch) const;
    // Base: position += delta, position stale.
    virtual void Move(const DPoint& delta, const ISize& canvas, ScratchBuffers& scratch, unsigned flags);
    // Writes source's pixels transformed by xf into this layer; the base
    // does nothing.
    virtual void ApplyTransform(const Layer& source, const LayerTransform& xf, const ISize& canvas,
                                ScratchBuffers& scratch, unsigned flags, DataStorage::ProgressData* progress);
    // Recomputes contentBounds; changed, when not null, is the rectangle
    // that changed since the cache was right.
    virtual void UpdateBounds(const IRect* changed) = 0;
    // The layer's pixels; never null (a shared empty plane for kinds
    // without pixels).
    virtual const DataStorage::PixelPlane* GetPixels() const;
    // Brings the layer into line with the document (see Layer.cpp).
    virtual void Validate(const DocumentData& doc, bool onlyIfStale);
    // Multiplies the layer's alpha by its mask; the base does nothing.
    virtual void ApplyMask();
    virtual void SetCombiner(const Scriptable::ptr<LayerCombiner>& c);
    virtual void SetBlendChannels(std::uint32_t set);
    virtual void SetCombinerFilter(const LayerCombinerFilter::ptr_t& filter);
    // Look-ups in the tree; the base finds nothing (a shared null pointer).
    virtual const ptr_t& FindLayer(int id) const;
    virtual ptr_t& FindLayerForWrite(int id);
    virtual void Accept(LayerVisitor& visitor);

    // ---- non-virtual
    void SetId(int v) { id = v; }
    void SetName(const QString& v) { name = v; }
    void SetFlags(std::uint32_t v) { flags = v; }
    void SetVisible(bool on);
    void SetMaskFlag(bool on);
    void SetEffectsHidden(bool on);
    void SetLocks(std::uint32_t v) { locks = v; }
    bool IsClipped() const { return flags & Flag_Clipped; }

    // Stores p when it differs (exactly); marks bounds and position stale.
    void SetPosition(const DPoint& p);
    // Stores p when it differs from floor(position); same marks.
    void SetPositionInt(const IPoint& p);
    void InvalidateBounds();

    // The cached content bounds, recomputed through UpdateBounds when stale.
    IRect GetBounds();
    void SetBounds(const IRect& r, bool clean);
    // Recomputes contentBounds from channel c (null for none); changed, when
    // not null, limits the scan where the cache allows.
    void CalcContentBounds(const DataStorage::DataChannel* c, const IRect* changed);

    // Marks the mask bounds and placement stale, stores the mask; a channel
    // with a side below 1 (or null) leaves no mask.
    void SetMask(const ChannelPtr& channel);
    ChannelPtr& GetMaskForWrite();
    void InvalidateMask();
    bool HasMask() const { return bool(mask); }
    void SetMaskEnabled(bool on) { SetMaskFlag(on); }
    // Stores p when it differs (exactly); marks the mask bounds and
    // placement stale.
    void SetMaskOffsetExact(const DPoint& p);
    // Stores p when it differs from floor(maskOffset); same marks.
    void SetMaskOffset(const IPoint& p);
    // The cached bounds of the mask's non-zero samples (mask coordinates).
    IRect GetMaskBounds();
    void SetMaskBounds(const IRect& r, bool clean);
    void SetVectorMask(const Scriptable::ptr<DocPath>& path);
    Scriptable::ptr<DocPath>& GetVectorMaskForWrite() { return vectorMask; }

    // Moves the layer mask by delta and re-places it on the canvas (flags as
    // Move). False when the placement is refused (position out of range,
    // side beyond 2^20): the mask stays, with a critical message.
    bool MoveMask(const DPoint& delta, const ISize& canvas, unsigned flags);

    // The number of effects drawn in stage (LayerEffect::Stage); 3 counts
    // them all.
    int CountEffects(int stage) const;
    // The index of the first effect of that type, -1 when there is none.
    int FindEffectByType(int type) const;
    // Inserts at index when 0 <= index < count, else appends; returns the
    // index the effect got.
    int InsertEffect(const LayerEffect::ptr_t& effect, int index);
    // Resizes list to the stage's effect count and fills it, in effect
    // order, with new compositing nodes: type and disabled flag from the
    // effect, the alpha-extending flag for stage 1 only, nothing rendered.
    void MakeEffectNodes(int stage, std::vector<SharedPtr<Detail::cEffectNodeSG>>& list) const;
    // For kinds whose pixels are rendered from vector content (capability
    // Cap_RenderedPixels): out becomes a copy of GetPixels (sharing its
    // channels) and at the floor of position; true. Otherwise, or when the
    // position is out of range, both stay untouched and the result is false.
    bool CopyRenderedPixels(DataStorage::PixelPlane& out, IPoint& at) const;

    // Thumbnails: mask false the layer's list, true the mask's list.
    QString GetThumbnailKey(bool maskList) const;
    bool GetThumbnail(QImage& out, bool maskList, int size);
    // Replaces the list by the image (scaled to 256 on its longer side)
    // labelled with key; nothing for the mask list of a layer without mask,
    // a null image with an empty key clears the list.
    void SetThumbnail(const QImage& image, bool maskList, const QString& key);

protected:
    // UpdateBounds of a kind whose content is the Alpha channel of plane
    // (null or empty: no content).
    void CalcContentBoundsOf(const DataStorage::PixelPlane* plane, const IRect* changed);
    // Re-places the mask at maskOffset against the document (Validate's
    // mask step). False when refused.
    bool placeMask(const DPoint& offset, bool clip, const ISize& canvas);
};

// Walker over the layer tree: one operation per kind plus group entry and
// exit. A walk starts with Accept on the root group.
class LayerVisitor {
public:
    LayerVisitor() = default;
    LayerVisitor(bool groupsOnEnter, bool storedOrder) : visitGroupOnEnter(groupsOnEnter), topDown(storedOrder) {}
    virtual ~LayerVisitor();

    bool stop = false;              // set by a visit to end the walk
    bool visitGroupOnEnter = true;  // a group's own visit on entering, else on leaving
    bool topDown = true;            // children in stored order (top layer first)

    virtual void EnterGroup(LayerGroup* group);
    virtual void LeaveGroup(LayerGroup* group);
    virtual void VisitGroup(LayerGroup* group);
    virtual void VisitAdjustLayer(Layer* layer);
    virtual void VisitRasterLayer(Layer* layer);
    virtual void VisitShapesLayer(Layer* layer);
    virtual void VisitTextLayer(Layer* layer);
    virtual void VisitTextOnPathLayer(Layer* layer);
    virtual void VisitLayer(Layer* layer);
};

// The smallest rectangle containing both; an empty one is ignored (a when
// both are empty).
IRect UniteRects(const IRect& a, const IRect& b);

} // namespace Document
} // namespace Ilvex
