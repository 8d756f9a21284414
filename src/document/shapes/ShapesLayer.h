#pragma once

// Layers that render their pixels from vector content: a shapes layer (a
// path set placed by a layer transform) and a text-on-path layer (text that
// follows a document path). The document model reads their placement and
// paths; rendering their fill, stroke and text belongs to the shape and text
// layers themselves.

#include "document/layers/Layer.h"
#include "document/layers/LayerTransform.h"
#include "document/objects/DocPath.h"

#include "datastorage/paths/VPaths.h"
#include "datastorage/plane/PixelPlane.h"

namespace Ilvex::Document {

class ShapesLayer : public Layer {
    Q_OBJECT

public:
    // The shape data, shared between copies of the layer until one changes.
    struct sDataHolder : RefCounted<MultiThreadedLocks>, Tagged {
        sDataHolder();
        // New serial; shares the paths and the rendered plane's channels,
        // copies the placement.
        sDataHolder(const sDataHolder& other);
        sDataHolder& operator=(const sDataHolder&) = delete;
        ~sDataHolder() override;

        LayerTransform params;                 // the seven transform values
        DataStorage::VPaths::shared_ptr_t paths;
        DPoint position{0.0, 0.0};
        DataStorage::PixelPlane rendered;      // the rendered fill, document aligned at floor(position)

        // The placement of the local rectangle (0, 0, size of the paths'
        // bounding box) at position, matrices computed.
        LayerTransform GetLayerTransform(ScratchBuffers& scratch) const;
    };
    using DataPtr = SharedPtr<sDataHolder>;

    // Object name "ShapesLayer"; an empty holder.
    ShapesLayer();
    ShapesLayer(const ShapesLayer& src); // shares the holder
    ~ShapesLayer() override;
    Scriptable* Clone() const override;

    DataPtr data;

    int GetLayerType() const override { return Type_Shapes; }
    int GetCapabilities() const override { return 38; }
    LayerTransform GetTransform(ScratchBuffers& scratch) const override;
    const DataStorage::PixelPlane* GetPixels() const override;
    void UpdateBounds(const IRect* changed) override;
    void Accept(LayerVisitor& visitor) override;
};

class TextOnPathLayer : public Layer {
    Q_OBJECT

public:
    struct sDataHolder : RefCounted<MultiThreadedLocks>, Tagged {
        sDataHolder();
        // New serial; copies the texts and placement, shares the path and
        // the rendered plane's channels.
        sDataHolder(const sDataHolder& other);
        sDataHolder& operator=(const sDataHolder&) = delete;
        ~sDataHolder() override;

        QString text;
        QString styledText;
        double startOffset = 0.0;   // along the path
        double baselineShift = 0.0;
        Scriptable::ptr<DocPath> path; // the path the text follows
        DataStorage::PixelPlane rendered;
        DPoint position{0.0, 0.0};
    };
    using DataPtr = SharedPtr<sDataHolder>;

    // Object name "TextOnPathLayer"; an empty holder.
    TextOnPathLayer();
    TextOnPathLayer(const TextOnPathLayer& src); // shares the holder
    ~TextOnPathLayer() override;
    Scriptable* Clone() const override;

    DataPtr data;

    int GetLayerType() const override { return Type_TextOnPath; }
    int GetCapabilities() const override { return 54; }
    const DataStorage::PixelPlane* GetPixels() const override;
    void UpdateBounds(const IRect* changed) override;
    void Accept(LayerVisitor& visitor) override;
};

} // namespace Ilvex::Document
