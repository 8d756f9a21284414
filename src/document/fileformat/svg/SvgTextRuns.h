#pragma once

// SVG text flattened into runs: a "text" element with its "tspan" and
// "textPath" descendants and their character data becomes a list of
// stretches of characters in one style. Characters are placed one by one
// from the "x", "y", "dx" and "dy" lists of the elements holding them, the
// pen advancing by each character's advance in its font; a jump of the pen,
// a new line, or a change of alignment or of path starts a new block, whose
// first run carries the block's placement. A change of style alone starts a
// new run inside the block.
//
// White space follows the usual collapsing: runs of it become one space, none
// at the start or the end of the text, and a white-space-only gap between
// two elements inside the text (even one the XML reader passed over) gives
// one space. A space before a character that has its own x is dropped.
//
// "textLength" on an element sets the advance of its characters: the pen
// after its last character stands that far from its first one.
//
// Fonts need a QGuiApplication; without one a text gives no runs.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>
#include <QTransform>
#include <QVariant>

#include <list>
#include <memory>

namespace Ilvex::Document::FileFormat {

class SvgFileStruct;
class SvgNodeData;
struct SVGLayerStruct;

struct TextRun {
    // Set on block starts only: the text element's id, decoded.
    QString name;
    bool blockStart = false;
    QString text;
    // The "fill" property as stored: a colour or the text of a reference.
    QVariant fill;
    // Invalid when the run has no outline.
    QColor strokeColor;
    QFont font;
    // Block starts only: maps the block's text box (its top one font size
    // above the baseline) into document pixels.
    QTransform placement;
    // 1 start, 4 middle, 2 end (Qt's horizontal alignment flags); block
    // starts only.
    int alignment = 1;
    bool onPath = false;
    QByteArray pathReference;
    // Block starts only: the pen position in document pixels (x, -y); for a
    // text on a path the distance along the path from the aligned place
    // (rounded), made up for the difference between the block's advance and
    // the widths of its runs.
    int offsetX = 0;
    int offsetY = 0;
    int strokeWidth = 0;
    // The advance of the run's text in its font, user units; the declared
    // "textLength" when the run's characters are exactly those of an element
    // that has one.
    double width = 0.0;
    // Block starts only, user units.
    double letterSpacing = 0.0;
};

// Appends the runs of the text element to runs.
void CollectTextRuns(SvgFileStruct& context, std::list<TextRun>& runs, const std::shared_ptr<SvgNodeData>& text);

// A finished text structure placed by its block placement: the text data's
// rotation, scales and shear from the placement, and the structure's
// position the top-left of the placed box (shifted by the anchor when the
// box has no size of its own).
void PlaceTextLayer(SVGLayerStruct& structure, const QTransform& placement, int alignment);
// A finished text-on-path structure: its resolution multiplied by the
// placement's horizontal and vertical scales.
void ScaleTextOnPathResolution(SVGLayerStruct& structure, const QTransform& placement);

} // namespace Ilvex::Document::FileFormat
