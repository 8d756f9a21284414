#pragma once

// A layer that holds pixels: pixel (x, y) of its plane lies at the document
// pixel (x, y) + floor(position); the plane's Alpha channel defines the
// content.

#include "document/layers/Layer.h"

#include "datastorage/plane/PixelPlane.h"

namespace Ilvex::Document {

class RasterLayer : public Layer {
    Q_OBJECT

public:
    using PlanePtr = DataStorage::PixelPlane::ptr_t;

    // No pixels; object name "RasterLayer".
    RasterLayer();
    // The Layer copy; shares the plane.
    RasterLayer(const RasterLayer& src);
    ~RasterLayer() override;
    Scriptable* Clone() const override;

    PlanePtr pixels;

    int GetLayerType() const override { return Type_Raster; }
    int GetCapabilities() const override { return 11; }
    void UpdateBounds(const IRect* changed) override;
    const DataStorage::PixelPlane* GetPixels() const override;
    void Accept(LayerVisitor& visitor) override;

    // Content keeps its document position; the plane is replaced only when
    // its placement changes (see RasterLayer.cpp).
    void Move(const DPoint& delta, const ISize& canvas, ScratchBuffers& scratch, unsigned flags) override;
    // Layer::Validate, then the plane's placement and format against the
    // document.
    void Validate(const DocumentData& doc, bool onlyIfStale) override;
    // Flags: Move_Clip; 0x2 and 0x800 choose the resampling kernel.
    void ApplyTransform(const Layer& source, const LayerTransform& xf, const ISize& canvas, ScratchBuffers& scratch,
                        unsigned flags, DataStorage::ProgressData* progress) override;
    void ApplyMask() override;

    // Invalidates the bounds and stores the plane; one with a side below 1
    // (or null) leaves no pixels.
    void SetPixels(const PlanePtr& plane);
    // Invalidates the bounds and hands out the pointer (detach or replace
    // it before changing the plane).
    PlanePtr& GetPixelsForWrite();
};

} // namespace Ilvex::Document
