#pragma once

// What a text-on-path layer keeps between edits, in the buffer manager of
// the caller under "TextOnPathLayerCache": the text laid out as glyph
// outlines, the guide as points, and the glyphs placed along it. The cache
// serves one holder at a time (compared by serial); each step runs again only
// when what it reads changed.
//
// Not guarded: the cache belongs to one buffer manager, used by one thread.

#include "document/shapes/ShapesLayer.h"
#include "document/shapes/qtext/TextLayout2Path.h"

#include "datastorage/base/RefCounted.h"

#include <QImage>
#include <QPainterPath>
#include <QTextCharFormat>

#include <vector>

namespace Ilvex::Document {

namespace Private {

struct sTextOnPathLayerCache : RefCounted<MultiThreadedLocks> {
    // What Sync compares, one bit each.
    enum Change : int {
        Change_Format = 1,     // family, size, weight, italic, capitalisation, vertical alignment
        Change_Layout = 2,     // range, alignment, offset, baseline shift, letter spacing
        Change_Paint = 4,      // fill, stroke, antialiasing
        Change_Text = 8,
        Change_Resolution = 0x10,
        Change_Guide = 0x20,
        Change_Flags = 0x40,
        Change_All = 127,
    };
    enum Mark : int { Mark_Layout = 1, Mark_Placement = 2 };

    // Where one glyph record went along the guide.
    struct Placement {
        double width = 0.0;  // 0: not drawn (a space, or no direction there)
        double centre = 0.0; // x of the box's middle, layout coordinates
        DPoint point;        // on the guide
        DPoint direction;    // unit tangent there
    };

    sTextOnPathLayerCache();
    ~sTextOnPathLayerCache() override;

    // The three steps. Sync copies what changed of holder (flags: Change
    // bits) and sets the marks; LayoutText and PlaceGlyphs run only while
    // their mark is set.
    void Sync(TextOnPathLayer::sDataHolder& holder, int flags, ScratchBuffers& scratch);
    void LayoutText();
    void PlaceGlyphs();
    // Serial check (everything synchronised for another holder), then both
    // steps.
    void Update(TextOnPathLayer::sDataHolder& holder, ScratchBuffers& scratch);

    // Replaces the guide points when they differ; placement mark.
    void SetGuidePoints(const std::vector<DPoint>& points);
    // A distance brought onto a closed guide of length L: [0, L].
    double WrapDistance(double x) const;
    // The point and unit direction at distance x along the guide; false when
    // there is no direction there.
    bool PointAtDistance(double x, DPoint& point, DPoint& direction) const;
    bool IsClosed() const;
    // Fits, aligns and places the glyphs on the part of the guide from p,
    // u long (L the guide's length).
    void PlaceAlong(double L, double p, double u);
    double GuideLength() const;

    int serial = 0;
    int marks = Mark_Layout | Mark_Placement;
    QImage device;              // 1 x 1, carries the resolution
    QTextCharFormat format;

    double RangeStart = 0.0, RangeEnd = 1.0;
    int Alignment = 0, Offset = 0, BaselineShift = 0, LetterSpacing = 0;
    QString Text;
    FillData Fill;
    StrokeData Stroke;
    bool Antialias = true;
    int Flags = 0;

    std::vector<DPoint> GuidePoints; // document coordinates; reversed while Flags bit 2 is set
    int SpaceWidth = 0;
    int LineMeasure = 0;
    std::vector<std::pair<unsigned, sGlyphPath>> Glyphs;

    std::vector<Placement> Placements; // one per glyph record that fitted
    // Where the placed text starts along the guide (after wrapping) and its
    // length there, spreading included; both 0 while nothing is placed.
    double PlacedStart = 0.0;
    double PlacedLength = 0.0;
    std::vector<QPainterPath> Placed;
    QPainterPath Outline;              // winding; its box starts at (0, 0)
    bool Overflow = false;
    DRect Bounds;                      // (0, 0, width, height)
    DPoint TextPosition;               // document position of the box
};

} // namespace Private

// The cache of the buffer manager, created on first use.
Private::sTextOnPathLayerCache* GetTextOnPathLayerCache(ScratchBuffers& scratch);

} // namespace Ilvex::Document
