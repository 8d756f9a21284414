#pragma once

// The style options with which the program's own widgets ask the program's
// styles to draw them: a standard Qt option followed by the widget's extra
// fields. The widgets own these layouts; the styles read the extra fields
// only through these types, chosen by the custom element number, so an
// option must always be passed as the full type the element names.

#include <QColor>
#include <QMargins>
#include <QPen>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <QStyleOption>

namespace Ilvex::GUI {

// The frame of a colour swatch.
struct SwatchFrame {
    QColor color;
    int width = 0;         // pixels; 0 draws no frame
    int radius = 0;        // 0 for a square frame
    bool sunken = false;   // a two-tone (bevelled) frame
    bool innerLine = false; // a line in the window colour inside the frame
};

// The colour swatch (control element CE_CustomBase + 5).
class ColorWidgetStyleOption : public QStyleOption {
public:
    enum StyleOptionType { Type = SO_Default };
    enum StyleOptionVersion { Version = 1 };

    ColorWidgetStyleOption()
        : QStyleOption(Version, Type)
    {
    }

    QColor color; // the display colour
    bool enabled = true;
    SwatchFrame frame;
};

// The tool palette's background and drag handle (control element
// CE_CustomBase + 1). State_Horizontal marks a horizontal palette.
class ToolPaletteStyleOption : public QStyleOption {
public:
    enum StyleOptionType { Type = SO_Default };
    enum StyleOptionVersion { Version = 1 };

    ToolPaletteStyleOption()
        : QStyleOption(Version, Type)
    {
    }

    int area = 0;          // the main window's side holding the palette, 0 for none
    bool movable = false;  // the palette can be dragged by its handle
    bool floating = false; // the palette lies in a floating dock
    int spacing = 0;
};

// A rounded marker drawn with the painter's brush (control element
// CE_CustomBase + 6).
class MarkerStyleOption : public QStyleOption {
public:
    enum StyleOptionType { Type = SO_Default };
    enum StyleOptionVersion { Version = 1 };

    MarkerStyleOption()
        : QStyleOption(Version, Type)
    {
    }

    int penWidth = 0;
    int radius = 0;
};

// An arrow of any shape, given as a polygon in the painter's coordinates
// (primitive element PE_CustomBase + 5).
class ArrowPolygonStyleOption : public QStyleOptionToolButton {
public:
    QPolygon polygon;
};

// A line dock (complex control CC_CustomBase + 4). The line dock layout asks
// its contents margins (pixel metrics PM_CustomBase + 4 to + 7) with an
// option of this type in which only the orientation is set.
class LineDockStyleOption : public QStyleOptionComplex {
public:
    enum StyleOptionType { Type = SO_Complex };
    enum StyleOptionVersion { Version = 1 };

    LineDockStyleOption()
        : QStyleOptionComplex(Version, Type)
    {
    }

    int area = 0;        // the main window's side holding the dock, 0 for none
    QMargins margins;    // the dock's contents margins
    int orientation = 1; // Qt::Horizontal (1) for a top or bottom line, else Qt::Vertical (2)
    QRect leadingSeparator;
    QRect trailingSeparator;
};

} // namespace Ilvex::GUI

// The colour button's swatch (control element CE_CustomBase + 3).
class ColorButtonStyleOption : public QStyleOptionToolButton {
public:
    QRect swatchRect;      // the button's contents rectangle
    bool blinking = false; // the marching dashed frame is shown
    bool skinned = true;   // the square look of the program's styles
    QColor color;          // the display colour
    int alpha = 255;       // the alpha of the stored colour
    QPen pen;              // the dash pen of the blinking frame
    int phase = 0;         // the dash offset
};

// The styled push-button tab (control element CE_CustomBase + 4).
class StyledTabStyleOption : public QStyleOptionToolButton {
public:
    bool outline = false; // an unchecked tab shows a dashed outline
    bool checked = false;
    bool enabled = true;
    QString text;
};
