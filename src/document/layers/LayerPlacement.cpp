// Moving, re-placing and validating layer storage against the document, and
// the transform of a raster layer's pixels.

#include "document/Logging.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/Layer.h"
#include "document/layers/LayerTransform.h"
#include "document/layers/PlaceTransformed.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/objects/DocPath.h"
#include "document/objects/PlaceChannel.h"
#include "document/transform/MatrixInverse.h"
#include "document/transform/TransformKernels.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ContentBounds.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/kernels/multiply/DataProcessing_mul.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/processing/ProcessingDriver.h"

#include <cmath>
#include <cstdint>

namespace Ilvex::Document {

using Ilvex::ChannelId_Alpha;
using DataStorage::PixelPlane;

namespace {

// The blend channels a layer keeps in a document with channel set doc: they
// follow the document's colour model, and the mask bits follow what the
// layer has.
std::uint32_t validBlendChannels(std::uint32_t w, std::uint32_t doc, bool hasMask, bool hasVectorMask)
{
    constexpr std::uint32_t extras = Layer::Blend_Alpha | Layer::Blend_Mask | Layer::Blend_VectorMask;
    const int e = ChannelSetColorSpace(doc);
    const int g = ChannelSetColorSpace(w);
    const bool colour = (w & Layer::Blend_ColorBits) != 0;
    std::uint32_t out = w;
    if (colour && g == e) {
        // Already the document's model.
    } else if (colour && g != 0) {
        out = doc;
    } else if (e != 0) {
        // A mixture of models, or no colour at all: only a set with more
        // than the alpha and mask bits takes the document's channels.
        if (w & ~extras)
            out = doc;
    }
    if (w & Layer::Blend_Mask)
        out = hasMask ? (out | Layer::Blend_Mask) : (out & ~std::uint32_t(Layer::Blend_Mask));
    if (w & Layer::Blend_VectorMask)
        out = hasVectorMask ? (out | Layer::Blend_VectorMask) : (out & ~std::uint32_t(Layer::Blend_VectorMask));
    return out | Layer::Blend_Alpha;
}

// The content bounds of a layer that may not be changed (it can be shared by
// other versions): the cache when it is known, else a scan of the alpha.
IRect knownBounds(const Layer& layer)
{
    if (!(layer.flags & (Layer::Flag_BoundsEmpty | Layer::Flag_BoundsStale)))
        return layer.contentBounds;
    const PixelPlane* plane = layer.GetPixels();
    const DataStorage::DataChannel* alpha = plane->channel(ChannelId_Alpha);
    if (!alpha || alpha->width() <= 0 || alpha->height() <= 0)
        return IRect(0, 0, 0, 0);
    return DataStorage::channelContentBounds(*alpha, IRect(0, 0, alpha->width(), alpha->height()));
}

// An empty plane of size in the format, profile and palette of like.
PixelPlane::ptr_t planeLike(const PixelPlane& like, const ISize& size)
{
    PixelPlane::ptr_t p(new PixelPlane(like.pixelFormat(), size, like.profile()));
    p->setPalette(like.palette());
    return p;
}

bool exactTranslation(const QTransform& m)
{
    return m.m11() == 1.0 && m.m12() == 0.0 && m.m21() == 0.0 && m.m22() == 1.0 && m.m13() == 0.0 &&
           m.m23() == 0.0 && m.m33() == 1.0;
}

// Runs the kernel the flags choose (0x2 clear: bicubic; 0x2 alone: nearest;
// 0x2 with 0x800: bilinear) for the plane's sample type. False when
// cancelled or when the type has no kernel.
bool runKernel(const PixelPlane& src, PixelPlane& dst, const IRect& dstRect, const QTransform& dstToSrc,
               unsigned flags, DataStorage::ProgressData* progress)
{
    const auto run = [&](auto sample) {
        using T = decltype(sample);
        if (!(flags & 0x2))
            return TransformBicubic<T>(src, dst, dstRect, dstToSrc, progress, nullptr);
        if (!(flags & 0x800))
            return TransformNearest<T>(src, dst, dstRect, dstToSrc, progress, nullptr);
        return TransformBilinear<T>(src, dst, dstRect, dstToSrc, progress, nullptr);
    };
    switch (dst.commonType()) {
    case DataStorage::ChannelType_UInt8: return run(std::uint8_t(0));
    case DataStorage::ChannelType_UInt16: return run(std::uint16_t(0));
    case DataStorage::ChannelType_Float: return run(0.0f);
    default:
        qCCritical(GetDocumentLogCategory(), "RasterLayer::ApplyTransform: no kernel for sample type %d",
                   int(dst.commonType()));
        return false;
    }
}

} // namespace

void Layer::Validate(const DocumentData& doc, bool onlyIfStale)
{
    if (onlyIfStale && !(flags & Flag_MaskPlacementStale))
        return;
    // A refused placement keeps the mask as it is (with a critical message);
    // trying again on every validation would not change that.
    placeMask(maskOffset, false, doc.size);
    flags &= ~std::uint32_t(Flag_MaskPlacementStale);
    if (onlyIfStale)
        return;

    blendChannels = validBlendChannels(blendChannels, doc.channelSet, bool(mask), bool(vectorMask));

    if (maskThumbnails.NeedsKey())
        maskThumbnails.SetKey(DocumentData::MakeThumbnailKey(doc, *this));
    if (thumbnails.NeedsKey())
        thumbnails.SetKey(DocumentData::MakeThumbnailKey(doc, *this));
    if (vectorMask && vectorMask->ThumbnailsNeedKey()) {
        // The path may be shared with other versions: label a private copy.
        vectorMask.detach();
        vectorMask->LabelThumbnails(doc.serial());
    }
}

bool Layer::MoveMask(const DPoint& delta, const ISize& canvas, unsigned moveFlags)
{
    const DPoint moved(maskOffset.x + delta.x, maskOffset.y + delta.y);
    IPoint whole;
    if (!floorPosition(moved, whole)) {
        qCCritical(GetDocumentLogCategory(), "Layer::MoveMask: the position (%g, %g) is out of range", moved.x,
                   moved.y);
        return false;
    }
    const DPoint before = maskOffset;
    SetMaskOffsetExact(moved);
    if (moveFlags & Move_Defer) {
        flags |= Flag_MaskPlacementStale;
        return true;
    }
    if (!mask)
        return true;
    const DPoint o = (moveFlags & Move_WholePixels) ? DPoint(whole.x, whole.y) : moved;
    if (!placeMask(o, moveFlags & Move_Clip, canvas)) {
        maskOffset = before;
        return false;
    }
    flags &= ~std::uint32_t(Flag_MaskPlacementStale);
    return true;
}

bool Layer::placeMask(const DPoint& offset, bool clip, const ISize& canvas)
{
    if (!mask)
        return true;
    StoragePlacement p;
    if (!PlaceStorage(GetMaskBounds(), mask->size(), offset, clip, canvas, p))
        return false;
    if (p.unchanged) {
        // The channel stays; a move to whole pixels still lands on them.
        maskOffset = offset;
        return true;
    }
    ChannelPtr placed(new DataStorage::DataChannel(p.size, DataStorage::ChannelType_UInt8));
    DataStorage::copyRect(*placed, *mask, p.copyRect, p.copyOrigin);
    SetMask(placed);
    maskOffset = p.offset;
    SetMaskBounds(p.bounds, true);
    return true;
}

void RasterLayer::Move(const DPoint& delta, const ISize& canvas, ScratchBuffers&, unsigned moveFlags)
{
    const DPoint moved(position.x + delta.x, position.y + delta.y);
    IPoint whole;
    if (!floorPosition(moved, whole)) {
        qCCritical(GetDocumentLogCategory(), "RasterLayer::Move: the position (%g, %g) is out of range", moved.x,
                   moved.y);
        return;
    }
    if (moveFlags & Move_Defer) {
        position = moved;
        flags |= Flag_PositionStale;
        return;
    }
    const DPoint o = (moveFlags & Move_WholePixels) ? DPoint(whole.x, whole.y) : moved;
    if (!pixels) {
        position = o;
        flags &= ~std::uint32_t(Flag_PositionStale);
        return;
    }
    const bool clip = moveFlags & Move_Clip;
    StoragePlacement p;
    if (!PlaceStorage(GetBounds(), pixels->size(), o, clip, canvas, p))
        return; // refused: the layer stays where it was
    if (p.unchanged) {
        position = o;
    } else {
        PlanePtr placed = planeLike(*pixels, p.size);
        placed->copyFrom(*pixels, pixels->channelMask(), p.copyRect, p.copyOrigin);
        SetPixels(placed);
        position = p.offset;
        SetBounds(p.bounds, true);
    }
    flags &= ~std::uint32_t(Flag_PositionStale);
}

void RasterLayer::Validate(const DocumentData& doc, bool onlyIfStale)
{
    Layer::Validate(doc, onlyIfStale);
    if (onlyIfStale && !(flags & Flag_PositionStale))
        return;
    if (!pixels) {
        flags &= ~std::uint32_t(Flag_PositionStale);
        return;
    }
    // A plane without a profile of its own that suits the document's takes
    // it, so that the conversion below leaves its colours alone.
    if (!onlyIfStale && doc.profile && pixels->channelCount() > 0 && !pixels->profile() &&
        pixels->profileMatches(doc.profile)) {
        pixels.detach();
        pixels->setProfile(doc.profile);
    }

    StoragePlacement p;
    if (!PlaceStorage(GetBounds(), pixels->size(), position, false, doc.size, p))
        return; // refused: the plane stays, still marked
    const bool formatStale = pixels->commonType() != doc.channelType ||
                             pixels->channelMask(0x3fffe) != (doc.channelSet & 0x3fffe) ||
                             !(pixels->profile() == doc.profile);
    if (p.unchanged && !formatStale) {
        flags &= ~std::uint32_t(Flag_PositionStale);
        return;
    }
    PlanePtr placed(new PixelPlane(doc.channelSet & 0x3fffe, doc.channelType, p.size, doc.profile));
    if (doc.channelSet & (1u << ChannelId_Indexed))
        placed->setPalette(pixels->palette());
    placed->convertFrom(*pixels, p.copyRect, p.copyOrigin);
    // A plane without alpha is opaque: where its pixels land, the new alpha
    // channel must say so rather than stay transparent.
    if (!pixels->hasChannel(ChannelId_Alpha) && placed->hasChannel(ChannelId_Alpha) && !p.copyRect.isEmpty())
        if (DataStorage::DataChannel* alpha = placed->channelForWrite(ChannelId_Alpha))
            DataStorage::fillRectMax(*alpha, IRect(p.copyOrigin, p.copyRect.size()));
    SetPixels(placed);
    position = p.offset;
    SetBounds(p.bounds, true);
    flags &= ~std::uint32_t(Flag_PositionStale);
}

void RasterLayer::ApplyTransform(const Layer& source, const LayerTransform& xf, const ISize& canvas,
                                 ScratchBuffers& scratch, unsigned moveFlags, DataStorage::ProgressData* progress)
{
    if (!(xf.size[0] > 0.0) || !(xf.size[1] > 0.0))
        return;
    if (!xf.IsInvertible()) {
        qCCritical(GetDocumentLogCategory(), "RasterLayer::ApplyTransform: singular or non-finite transform ignored");
        return;
    }
    const PixelPlane* from = source.GetPixels();
    if (from->width() <= 0 || from->height() <= 0)
        return; // nothing to transform

    // Without alpha (or with unknown bounds) the whole plane is content.
    const IRect s = placementContent(knownBounds(source), from->size());
    const LayerTransform placement = source.GetTransform(scratch);
    QTransform m = placement.matrix * QTransform::fromTranslate(-xf.position.x, -xf.position.y) * xf.matrix;
    IRect dest;
    ISize size = canvas;
    DPoint newPosition;
    IPoint copyOrigin;
    if (!PlaceTransformed(s, m, moveFlags & Move_Clip, dest, size, newPosition, copyOrigin))
        return; // refused with a message: the layer stays as it was
    if (size.width <= 0 || size.height <= 0)
        return;

    // Whole-pixel moves stay exact: the sub-pixel part is dropped rather
    // than resampled.
    if (exactTranslation(m))
        m.setMatrix(1.0, 0.0, 0.0, 0.0, 1.0, 0.0, std::floor(m.m31()), std::floor(m.m32()), 1.0);
    QTransform inverse;
    if (!InvertByCofactors(m, inverse))
        return;
    // Storage pixel q lies at document pixel q + (dest's top-left - copy origin).
    const QTransform dstToSrc =
        QTransform::fromTranslate(double(dest.left) - copyOrigin.x, double(dest.top) - copyOrigin.y) * inverse;
    const IRect dstRect = IRect(copyOrigin, ISize(dest.width(), dest.height())).clippedTo(size.width, size.height);

    // Always into a new plane, installed only when the work is complete: a
    // cancel or a failing kernel half way leaves the layer's own pixels as
    // they were.
    PlanePtr target = planeLike(*from, size);
    const bool done = runKernel(*from, *target, dstRect, dstToSrc, moveFlags, progress);
    InvalidateBounds();
    if (!done || DataStorage::isCancelled(progress))
        return;
    SetPixels(target);
    SetPosition(newPosition);
    flags &= ~std::uint32_t(Flag_PositionStale);
}

void RasterLayer::ApplyMask()
{
    // Callers check for a mask first; without one (or without pixels) there
    // is nothing to multiply.
    if (!mask || !pixels)
        return;
    IPoint m, p;
    if (!floorPosition(maskOffset, m) || !floorPosition(position, p)) {
        qCCritical(GetDocumentLogCategory(), "RasterLayer::ApplyMask: a position is out of range");
        return;
    }
    const std::int64_t dx = std::int64_t(m.x) - p.x, dy = std::int64_t(m.y) - p.y;
    if (!pixels->hasChannel(ChannelId_Alpha) || dx < INT32_MIN || dx > INT32_MAX || dy < INT32_MIN || dy > INT32_MAX)
        return;
    pixels.detach();
    DataStorage::DataChannel* alpha = pixels->channelForWrite(ChannelId_Alpha);
    if (!alpha)
        return;
    const auto mul = DataStorage::createDataProcessing_mul(alpha->type(), alpha->type(), mask->type());
    if (!mul)
        return;
    DataStorage::sProcessingTarget target;
    target.channel = alpha;
    target.region.assign(IRect(0, 0, alpha->width(), alpha->height()));
    // Beyond the mask's storage nothing shows.
    target.fillOutside = true;
    target.fillValue = 0;
    const DataStorage::sProcessingSource in1{alpha, IPoint(0, 0)};
    // Alpha sample a reads mask sample a - (floor(maskOffset) - floor(position)).
    const DataStorage::sProcessingSource in2{mask.get(), IPoint(int(dx), int(dy))};
    DataStorage::applyProcessing2(*mul, target, in1, in2);
    InvalidateBounds();
}

void AdjustLayer::Validate(const DocumentData& doc, bool onlyIfStale)
{
    Layer::Validate(doc, onlyIfStale);
    if (onlyIfStale || !adjustment)
        return;
    if (!adjustment->IsCompatible(ChannelSetColorSpaceExact(doc.channelSet))) {
        adjustment.detach();
        adjustment->SetDefaults();
    }
}

} // namespace Ilvex::Document
