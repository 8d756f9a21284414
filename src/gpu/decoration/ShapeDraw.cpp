/*
 * Maps a shape's style to one line-drawing call on the viewport's widget. Without a widget or
 * points, or for a style without ink, nothing is drawn.
 */
#include "gpu/decoration/ShapeCommon.h"

#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"

namespace Ilvex::GPU::ShapeDetail {

cTexture* StripeTexture(FastViewport* viewport)
{
    return viewport ? viewport->GetPatternTexture(4) : nullptr;
}

void DrawShapeLines(FastViewport* viewport, const cDecoShape& shape, const sPointF* points, int count,
                    bool strip, float width)
{
    GPUWidget* widget = viewport ? viewport->GetWidget() : nullptr;
    if (!widget || count <= 0)
        return;
    switch (InkOf(shape.GetStyle())) {
    case Ink::Plain:
        // Opacity reaches plain lines through the alpha of the colour: alpha 1.0 at opacity 0.5 is
        // drawn with 0.5.
        widget->DrawLines(points, count, strip, FadedColour(shape), shape.GetStipple(), width);
        break;
    // Stipple and width do not apply to stripes, and without a pattern texture the lines are
    // skipped.
    case Ink::Stripes:
        // The stripes keep the plain colour: the pattern's own contrast is
        // what makes them visible.
        if (cTexture* stripes = StripeTexture(viewport))
            widget->DrawPatternLines(points, count, strip, *stripes, shape.GetColor());
        break;
    case Ink::Invert:
        widget->DrawInvertedLines(points, count, strip, shape.GetStipple(), width);
        break;
    case Ink::None:
        break;
    }
}

} // namespace Ilvex::GPU::ShapeDetail
