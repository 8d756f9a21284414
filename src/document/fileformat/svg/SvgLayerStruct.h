#pragma once

// One layer-to-be of the SVG reader and writer, held by shared pointer: the
// reading context's root, the structure tree and the context's maps may all
// hold one. A text-on-path structure refers to its guide's structure, never
// the other way, so the references form no cycle.

#include "datastorage/base/Rect.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/TextLayer.h"

#include <QString>
#include <QTransform>

#include <cstdint>
#include <memory>
#include <vector>

namespace Ilvex::Document::FileFormat {

struct SVGLayerStruct {
    enum Kind { Group = 0, Definitions = 1, Shapes = 2, Image = 3, Text = 4, TextOnPath = 5 };

    std::uint32_t layerId = 0;
    int kind = Group;
    QString name;
    // Integer position of image, text and text-on-path layers.
    IPoint position;
    IRect bounds;
    double opacity = 1.0;
    // Hidden layers are written with display="none" and read back hidden.
    bool hidden = false;
    // Image structures: image pixels to document pixels, row-vector form.
    QTransform placement{0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Shape structures: outline length in user units.
    double pathLength = 0.0;
    // Layer data, shared with whoever else holds them; detached before a
    // layer takes them.
    ShapesLayer::DataPtr shapeData;
    TextLayer::DataPtr textData;
    // Text structures: what the text layer's pixels depend on (its runs,
    // alignment, resolution and placement), so that the layers of equal
    // keys share one rendering; empty: rendered on its own.
    QByteArray textRenderKey;
    TextOnPathLayer::DataPtr textOnPathData;
    // Image structures: the picture, placed by `placement`.
    DataStorage::PixelPlane::ptr_t pixels;
    std::shared_ptr<SVGLayerStruct> guidePath;
    std::vector<std::shared_ptr<SVGLayerStruct>> children;
};

} // namespace Ilvex::Document::FileFormat
