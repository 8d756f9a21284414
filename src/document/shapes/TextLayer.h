#pragma once

// A layer of text. The document model keeps its text and the plane the text
// was last rendered into; laying out and rendering the text belongs to the
// text layer's own code, which refreshes the plane when the text changes.

#include "document/layers/Layer.h"

#include "datastorage/plane/PixelPlane.h"

#include <QString>

namespace Ilvex::Document {

class TextLayer : public Layer {
    Q_OBJECT

public:
    // The text data, shared between copies of the layer until one changes.
    struct sDataHolder : RefCounted<MultiThreadedLocks>, Tagged {
        sDataHolder();
        // New serial; copies the texts and the position, shares the rendered
        // plane's channels.
        sDataHolder(const sDataHolder& other);
        sDataHolder& operator=(const sDataHolder&) = delete;
        ~sDataHolder() override;

        QString text;
        QString styledText;
        DPoint position{0.0, 0.0};
        DataStorage::PixelPlane rendered; // document aligned at floor(layer position)
    };
    using DataPtr = SharedPtr<sDataHolder>;

    // Object name "TextLayer"; an empty holder.
    TextLayer();
    TextLayer(const TextLayer& src); // shares the holder
    ~TextLayer() override;
    Scriptable* Clone() const override;

    DataPtr data;

    int GetLayerType() const override { return Type_Text; }
    int GetCapabilities() const override { return 22; }
    // The rendered plane (never null).
    const DataStorage::PixelPlane* GetPixels() const override;
    void UpdateBounds(const IRect* changed) override;
    void Accept(LayerVisitor& visitor) override;
};

} // namespace Ilvex::Document
