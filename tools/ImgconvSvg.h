#pragma once

// imgconv --svg IN OUT [--dump] [--svg-links]: the file (SVG or any other
// format the manager reads) loaded as a layered document through a manager
// with the SVG flag on, its composite saved to OUT, or with OUT.svg its
// layers written as SVG; --dump also prints the layer tree (kinds, names, opacities,
// paths, fills, strokes, gradients, raster sizes); --svg-links lets the
// reader take linked pictures from the SVG file's folder; --pdf and --odi
// add those formats as in every other form.

#include "document/model/DocumentData.h"

#include <QString>
#include <QStringList>

namespace Ilvex::DataStorage {
class PixelPlane;
}

// The document's composite as the scene graph draws it, a plane of the
// document's own channels (all transparent when no layer makes a node, as
// for a lone empty group); false with the reason in why when the graph gave
// none or ran out of memory (DocumentComposite).
bool Composite(const Ilvex::Document::DocumentData::ptr_t& document, Ilvex::DataStorage::PixelPlane& plane,
               QString& why);

// The tool's exit code; flags are the switches of the command line.
int ConvertSvgFile(const QString& in, const QString& out, bool dump, bool followLinks, const QStringList& flags);
