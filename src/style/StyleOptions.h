#pragma once

// The style options with which the program's own widgets ask the program's
// styles to draw them: a standard Qt option followed by the widget's extra
// fields. The widgets fill these records and the styles read the extra
// fields only through these types, chosen by the custom element number, so
// an option must always be passed as the full type the element names. They
// live with the styles, which the widgets build on.

#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QMargins>
#include <QPen>
#include <QPolygon>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStyleOption>

class QLayoutItem;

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

// A dock panel group's header (complex control CC_CustomBase + 6).
class DockPanelGroupStyleOption : public QStyleOptionComplex {
public:
    enum StyleOptionType { Type = SO_Complex };
    enum StyleOptionVersion { Version = 1 };

    DockPanelGroupStyleOption()
        : QStyleOptionComplex(Version, Type)
    {
    }

    int headerHeight = 0; // the tab bar's height
    int tabCount = 0;     // visible panels
    bool minimized = false; // the expander is shown and unchecked
    bool blinking = false;
    bool first = false;   // first item of its floating dock
    bool hasNext = true;  // not the last item of its floating dock
    QString text;         // the first tab's text
    QColor blinkColor;
};

// The frame over a floating dock's drop shadow (primitive PE_CustomBase + 6):
// the shadow widget's option followed by the size of the shadowed dock.
class ShadowFrameStyleOption : public QStyleOption {
public:
    enum StyleOptionType { Type = SO_Default };
    enum StyleOptionVersion { Version = 1 };

    ShadowFrameStyleOption()
        : QStyleOption(Version, Type)
    {
    }

    QRectF target; // (0, 0, width, height) of the shadowed dock
};

// The separators of the docking main window's dock areas (complex control
// CC_CustomBase + 3): the dock items of the four sides.
class MainWindowStyleOption : public QStyleOptionComplex {
public:
    enum StyleOptionType { Type = SO_Complex };
    enum StyleOptionVersion { Version = 1 };

    MainWindowStyleOption()
        : QStyleOptionComplex(Version, Type)
    {
    }

    QList<QLayoutItem*> left;
    QList<QLayoutItem*> right;
    QList<QLayoutItem*> top;
    QList<QLayoutItem*> bottom;
};

// A button showing only an icon (complex control CC_CustomBase + 2).
class IconButtonStyleOption : public QStyleOptionComplex {
public:
    enum StyleOptionType { Type = SO_ComplexCustomBase + 1 };
    enum StyleOptionVersion { Version = 1 };

    IconButtonStyleOption()
        : QStyleOptionComplex(Version, Type)
    {
    }

    QIcon icon;
    bool checked = false;
    bool pressed = false;
};

// Foreground and background colour swatches (complex controls
// CC_CustomBase + 7 and + 8).
class ColorSwatchesStyleOption : public QStyleOptionComplex {
public:
    enum StyleOptionType { Type = SO_Complex };
    enum StyleOptionVersion { Version = 1 };

    ColorSwatchesStyleOption()
        : QStyleOptionComplex(Version, Type)
    {
    }

    QBrush foreground;
    QBrush background;
};

// The slider of one colour component (complex control CC_CustomBase + 9).
class ColorSliderStyleOption : public QStyleOptionComplex {
public:
    enum StyleOptionType { Type = SO_Complex };
    enum StyleOptionVersion { Version = 1 };

    ColorSliderStyleOption()
        : QStyleOptionComplex(Version, Type)
    {
    }

    int handlePosition = 0;   // pixels from the start of the track
    int handleHalfLength = 0;
    QBrush grooveBrush;
};

// A slider whose groove is painted with a brush of its own (CC_Slider);
// version 2, one above the toolkit's own, tells that the brush is there.
class GeneralSliderStyleOption : public QStyleOptionSlider {
public:
    enum StyleOptionVersion { Version = 2 };

    GeneralSliderStyleOption()
        : QStyleOptionSlider(Version)
    {
    }

    QBrush grooveBrush;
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

// The two-handle range slider (complex control CC_CustomBase + 10), filled
// by IlvexDualSlider::initStyleOption. Positions are x in the slider's
// pixels; the brushes are the slider's colour gradient along the diagonal
// of the option rectangle, or solid transparent with fewer than two colours.
class DualSliderStyleOption : public QStyleOptionComplex {
public:
    enum StyleOptionType { Type = SO_Complex };
    enum StyleOptionVersion { Version = 1 };

    DualSliderStyleOption()
        : QStyleOptionComplex(Version, Type)
    {
    }

    QBrush trackBrush;     // the colours darkened (150); the groove unless transparent
    QBrush rangeBrush;     // the colours as they are; the middle area unless transparent
    int constant = 3;      // not read by the styles
    QBrush buttonBrush;    // the palette's Button brush; not read by the styles
    QBrush midlightBrush;  // the palette's Midlight colour; not read by the styles
    int halfHandle = 0;    // the left handle's edge: handle length / 2
    int otherHalf = 0;     // the right handle's edge: the rest of the length
    int reserved = 0;      // the middle area's vertical offset; the slider gives 0
    int leftPosition = 0;  // x of the left handle's centre
    int rightPosition = 0; // x of the right handle's centre
    bool anyHovered = false;  // some part is under the pointer
    bool anyActive = false;   // some part is being dragged
    bool rightHovered = false;
    bool rightActive = false;
    bool leftHovered = false;
    bool leftActive = false;
    int handleLength = 0;  // QStyle::PM_SliderLength
    int verticalInset = 0; // the interface scale truncated to an integer
};

// The styled push-button tab (control element CE_CustomBase + 4), filled by
// IlvexStyledPushBTab::initStyleOption from the button (QStyleOption::initFrom).
class StyledTabStyleOption : public QStyleOptionToolButton {
public:
    bool outline = false; // the tab's reserved flag, always off: an unchecked tab would show a dashed outline
    bool checked = false; // the button is checked
    bool enabled = true;  // Qt::WA_Disabled is not set
    QString text;         // the button's text
};

namespace Ilvex::GUI {

// A floating dock's frame (complex control CC_CustomBase + 5): the base
// fields, then the dock's contents margins.
class FloatingDockStyleOption : public QStyleOptionComplex {
public:
    enum StyleOptionType { Type = SO_Complex };
    enum StyleOptionVersion { Version = 1 };

    FloatingDockStyleOption()
        : QStyleOptionComplex(Version, Type)
    {
    }

    QMargins margins; // left, top, right, bottom
};

} // namespace Ilvex::GUI
