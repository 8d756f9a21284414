#pragma once

// The tree of layer structures between the parsed SVG elements and the
// document's layers: built from the element records while the file is read,
// turned into layers at the end of the load. Layers go in front of their
// siblings as they are made, so each group lists its layers with the element
// painted last first; on a fresh document they get the ids 1, 2, 3, ... in
// conversion order (a group before its children).

namespace Ilvex::DataStorage {
class ProgressData;
}

#include <memory>

namespace Ilvex::Document {
class DocumentData;
struct EditState;
} // namespace Ilvex::Document

namespace Ilvex::Document::FileFormat {

class SvgFileStruct;
class SvgNodeData;
struct SVGLayerStruct;

// Appends to parent's children the structures made from the node's
// children, in element order; a text element gives one structure per block
// of its text, and the copy of a path that the walker made for the text to
// follow leaves the children when the text takes it as its guide.
void BuildLayerStructures(SvgFileStruct& context, SVGLayerStruct& parent, const std::shared_ptr<SvgNodeData>& node);

// One layer tree from the root structure's children; "Read error!" when
// there are none. The first layer made is selected.
void ConvertStructuresToLayers(SvgFileStruct& context, DocumentData& document, EditState& state,
                               DataStorage::ProgressData* progress);

} // namespace Ilvex::Document::FileFormat
