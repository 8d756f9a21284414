#pragma once

// Type layers of PSD and PSB files as editable text layers: the engine
// data's text with its paragraphs and character runs, the fonts found by
// PostScript name, the text box or point, the layer transform and the warp.
//
// The text enters the text document through cursor inserts only (never as
// markup), so nothing in a file can make the document load a resource.

#include "document/fileformat/psd/PsdLayerRecord.h"

#include <vector>

namespace Ilvex::Document {
class DocumentData;
}

namespace Ilvex::Document::FileFormat {

class PsdFileStruct;

// Font sizes above this many points are lowered to it: a glyph is
// rasterised whole, and a file may name any size.
constexpr double PsdMaxTextPointSize = 2000.0;
// Text box sides above the larger of this and four times the document's
// side are lowered to it.
constexpr double PsdMaxTextBoxSide = 4096.0;

// Builds the text layer of a record with a type tree and inserts it at the
// top of the parent group. True: the layer stands for the type layer
// exactly. False without a layer: no type tree, no text, or a paragraph run
// without properties. False with a layer: something could not be
// represented; the layer is added hidden, named with a warning sign, not
// selected, and the caller adds the stored pixels as well.
bool MakePsdTextLayer(PsdFileStruct& stream, DocumentData& document, PsdLayerRecord& record,
                      std::vector<int>& selected, int parentId);

} // namespace Ilvex::Document::FileFormat
