// Complex controls of the base style: spin boxes, combo boxes, scroll bars,
// sliders, tool buttons and group boxes; the program's own complex controls
// have a file of their own.

#include "style/base/IlvexStyle.h"

#include "style/ExtendedColor.h"
#include "style/StyleOptions.h"
#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace Ilvex::Style {

namespace {

// Rectangle from two corners, inclusive as QRect stores them.
bool isEnabled(const QStyleOption* option)
{
    return option->state & QStyle::State_Enabled;
}

bool isHovered(const QStyleOption* option)
{
    return option->state & QStyle::State_MouseOver;
}

bool isPressed(const QStyleOption* option)
{
    // A checked button (State_On) counts as pressed just like one held down, so a toggled tool
    // button keeps the pressed look after the mouse button is released.
    return option->state & (QStyle::State_Sunken | QStyle::State_On);
}

// The frame around the edit field of spin and combo boxes.
void drawEditFrame(const QStyleOptionComplex* option, QPainter* painter)
{
    const QPalette& pal = option->palette;
    // The Active group is named outright, so the frame keeps one colour when the window loses
    // focus or the control is disabled. The Base fill below follows the palette's current group
    // instead.
    painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
    painter->setBrush(pal.color(QPalette::Base));
    // A one-pixel pen paints one pixel past the rectangle's width and height. Shrinking by 1 keeps
    // the outline inside: for a rect 100 wide, the 99 wide rectangle covers columns 0 to 99.
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
}

// Paints the frame first and then each requested step button over it. Both buttons go through one
// loop, so they differ only in their step flag, their outline and the direction of the arrow.
void drawSpinBox(const IlvexStyle& style, const QStyleOptionComplex* option, QPainter* painter,
                 const QWidget* widget)
{
    const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
    // The cast gives null when the option is of another type, and then nothing at all is painted,
    // not even the frame.
    if (!spin)
        return;
    PainterStateGuard guard(painter, false);
    drawEditFrame(spin, painter);

    const QPalette& pal = spin->palette;
    const double s = style.scaleFactor();
    const int rows = truncToInt(3 * s);
    for (const bool up : {true, false}) {
        const QStyle::SubControl control = up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown;
        if (!(spin->subControls & control))
            continue;
        const QAbstractSpinBox::StepEnabledFlag step
            = up ? QAbstractSpinBox::StepUpEnabled : QAbstractSpinBox::StepDownEnabled;
        const QRect r = style.subControlRect(QStyle::CC_SpinBox, spin, control, widget);
        const bool active = spin->activeSubControls & control;
        // Each button is disabled on its own: at the maximum of an enabled box StepUpEnabled is
        // missing, so only the up button turns dark.
        const bool disabled = !isEnabled(spin) || !(spin->stepEnabled & step);
        // The state flags describe the whole spin box. Combining them with activeSubControls keeps
        // a press or hover on one button from lighting the other.
        const bool pressed = active && isPressed(spin);
        const bool hovered = active && isHovered(spin);

        QColor fill = pal.color(QPalette::Shadow);
        QColor arrow = pal.color(disabled ? QPalette::Disabled : QPalette::Active, QPalette::BrightText);
        if (disabled) {
            fill = fill.darker(120);
        } else {
            if (pressed)
                fill = fill.lighter(130);
            else if (hovered)
                fill = fill.lighter(110);
            // The arrow brightens only under the mouse. A button pressed without hover gets the
            // lighter fill but keeps its plain arrow.
            if (hovered)
                arrow = arrow.lighter(pressed ? 130 : 110);
        }

        // The clip also shapes the outline. The up rectangle's lower edge falls on r.bottom() + 1
        // and the down rectangle's upper edge on r.top() - 1, so both are cut off and neither
        // button draws a line on the side facing the other. Without the clip these lines would run
        // into the neighbouring button.
        painter->setClipRect(r);
        painter->setPen(pal.color(QPalette::Midlight));
        painter->setBrush(fill);
        painter->drawRect(up ? corners(r.left(), r.top(), r.right() - 1, r.bottom())
                             : corners(r.left(), r.top() - 1, r.right() - 1, r.bottom() - 1));

        // A triangle of one-pixel rows: the up arrow's tip lies a little
        // below the centre, the down arrow's a little above, so the pair
        // sits together in the middle of the button column.
        const int cx = (r.left() + r.right()) / 2;
        const int cy = (r.top() + r.bottom()) / 2;
        const int tipUp = truncToInt(s);
        const int tipDown = truncToInt(s / 2);
        painter->setPen(arrow);
        for (int k = 0; k < rows; ++k) {
            // At scale 1 the up arrow has rows at cy + 1, cy + 2 and cy + 3 that are 1, 3 and 5
            // pixels wide. The down arrow has the same widths at cy, cy - 1 and cy - 2.
            const int y = up ? cy + tipUp + k : cy - tipDown - k;
            painter->drawLine(cx - k, y, cx + k, y);
        }
    }
}

// Works like the spin box with a single button, but takes hover and press from the state of the
// whole control: the mouse over the edit field lights the arrow button too.
void drawComboBox(const IlvexStyle& style, const QStyleOptionComplex* option, QPainter* painter,
                  const QWidget* widget)
{
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (!combo)
        return;
    PainterStateGuard guard(painter, false);
    drawEditFrame(combo, painter);

    const QPalette& pal = combo->palette;
    const QRect r = style.subControlRect(QStyle::CC_ComboBox, combo, QStyle::SC_ComboBoxArrow, widget);
    const bool enabled = isEnabled(combo);
    QColor fill = pal.color(QPalette::Shadow);
    QColor arrow = pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::BrightText);
    if (!enabled) {
        fill = fill.darker(120);
    } else {
        if (isPressed(combo))
            fill = fill.lighter(130);
        else if (isHovered(combo))
            fill = fill.lighter(110);
        if (isHovered(combo))
            arrow = arrow.lighter(isPressed(combo) ? 130 : 110);
    }
    painter->setPen(pal.color(QPalette::Midlight));
    painter->setBrush(fill);
    painter->drawRect(r.adjusted(0, 0, -1, -1));

    const double s = style.scaleFactor();
    const int rows = truncToInt(4 * s);
    const int tip = truncToInt(2 * s);
    const int cx = (r.left() + r.right()) / 2;
    const int cy = (r.top() + r.bottom()) / 2;
    painter->setPen(arrow);
    // The rows are built upward from the tip. At scale 1 they lie at cy + 2, cy + 1, cy and cy - 1
    // with widths 1, 3, 5 and 7, which gives a triangle pointing down.
    for (int k = 0; k < rows; ++k)
        painter->drawLine(cx - k, cy + tip - k, cx + k, cy + tip - k);
}

// Paints no part itself: it prepares an option for each requested part and hands it to drawControl
// with the matching control element.
void drawScrollBar(const IlvexStyle& style, const QStyleOptionComplex* option, QPainter* painter,
                   const QWidget* widget)
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!bar)
        return;
    // The caller's option is const, and the state and rect must change for each part, so the loop
    // works on a copy and keeps reading the sub-control masks from the original.
    QStyleOptionSlider copy(*bar);
    // A bar with nothing to scroll looks disabled.
    if (copy.minimum == copy.maximum)
        copy.state &= ~QStyle::State_Enabled;
    // Taken after the enabled flag may have been cleared, so the disabled look of an empty range
    // reaches each part.
    const QStyle::State saved = copy.state;

    // The slider stands last, so it is painted over whatever the page areas put beneath it.
    static constexpr std::pair<QStyle::SubControl, QStyle::ControlElement> parts[] = {
        {QStyle::SC_ScrollBarSubLine, QStyle::CE_ScrollBarSubLine},
        {QStyle::SC_ScrollBarAddLine, QStyle::CE_ScrollBarAddLine},
        {QStyle::SC_ScrollBarSubPage, QStyle::CE_ScrollBarSubPage},
        {QStyle::SC_ScrollBarAddPage, QStyle::CE_ScrollBarAddPage},
        {QStyle::SC_ScrollBarFirst, QStyle::CE_ScrollBarFirst},
        {QStyle::SC_ScrollBarLast, QStyle::CE_ScrollBarLast},
        {QStyle::SC_ScrollBarSlider, QStyle::CE_ScrollBarSlider},
    };
    for (const auto& part : parts) {
        if (!(bar->subControls & part.first))
            continue;
        // Starts again from the saved state; otherwise the flags removed for an inactive part
        // would also be missing for the active one after it.
        copy.state = saved;
        if (!(bar->activeSubControls & part.first))
            copy.state &= ~(QStyle::State_Sunken | QStyle::State_MouseOver);
        // subControlRect measures within the option's rect. The whole bar must be put back first,
        // or the second part would be laid out inside the first.
        copy.rect = bar->rect;
        copy.rect = style.subControlRect(QStyle::CC_ScrollBar, &copy, part.first, widget);
        // A part without any extent, such as a page area of zero length, gives an invalid
        // rectangle and is left out.
        if (copy.rect.isValid())
            style.drawControl(part.second, &copy, painter, widget);
    }
}

// The tick marks beside a slider's groove. They shorten linearly from the
// maximum toward the minimum, and each end pixel is mixed with the
// background by the fraction the length was cut, so the slope looks smooth.
void drawSliderTicks(const IlvexStyle& style, const QStyleOptionSlider* slider, QPainter* painter,
                     const QWidget* widget, int k)
{
    const double s = style.scaleFactor();
    const int handleLength = style.pixelMetric(QStyle::PM_SliderLength, slider, widget);
    const int available = style.pixelMetric(QStyle::PM_SliderSpaceAvailable, slider, widget);
    const int minimum = slider->minimum;
    const int maximum = slider->maximum;
    // Maps a value to a pixel offset along the handle's travel. The values passed in are clamped
    // to the maximum beforehand, so the cast to int does not change them.
    const auto position = [&](std::int64_t v) {
        return QStyle::sliderPositionFromValue(minimum, maximum, static_cast<int>(v), available);
    };

    int interval = slider->tickInterval;
    // Without a tick interval of its own the slider uses the single step, unless two neighbouring
    // steps lie 2 pixels or less apart. For 0 to 99 over 84 pixels a step of 1 moves at most a
    // pixel or so, and the page step is used.
    if (interval < 1) {
        interval = slider->singleStep;
        const std::int64_t next = std::min<std::int64_t>(std::int64_t(minimum) + interval, maximum);
        if (position(std::max<std::int64_t>(next, minimum)) - position(minimum) <= 2)
            interval = slider->pageStep;
    }
    // The step is a divisor below and must move the values forward, so a zero or negative step
    // from the option becomes 1.
    const std::int64_t step = std::max(interval, 1);

    const QColor tick = extendedColor(NavigatorTicks, QColor(179, 179, 179));
    const QColor background = slider->palette.color(QPalette::Window);
    const QRect g = style.subControlRect(QStyle::CC_Slider, slider, QStyle::SC_SliderGroove, widget);
    const bool horizontal = slider->orientation == Qt::Horizontal;
    // With the offset k added, this is the full length of a tick: k = 8 at scale 1 gives 5, from 3
    // pixels outside the groove to 8 pixels outside it.
    const double a = -3 * s;
    // In 64 bits: maximum + 1 and maximum - minimum overflow int at the
    // ends of its range; an empty range has ticks of full length.
    const std::int64_t range = std::int64_t(maximum) - minimum;
    const std::int64_t last = std::int64_t(maximum) + 1;
    // Counting up to maximum + 1 gives a range such as 0 to 99 its closing tick: with step 10
    // there are 100 / 10 + 1 = 11 ticks, and the last, 100, is clamped to 99 by valueAt. With step
    // 1 that extra tick would repeat the one at the maximum, so it is dropped from drawn.
    const std::int64_t count = std::int64_t(minimum) <= last ? (last - minimum) / step + 1 : 0;
    const int near = truncToInt((horizontal ? g.top() : g.left()) - 3 * s);
    const int far = truncToInt((horizontal ? g.bottom() : g.right()) + 3 * s);
    // Half the handle's length is added because position gives the handle's leading edge, while
    // the tick has to line up with its centre.
    const int origin = handleLength / 2 + (horizontal ? g.left() : g.top());

    const auto valueAt = [&](std::int64_t i) { return std::min<std::int64_t>(minimum + i * step, maximum); };
    const auto drawTick = [&](std::int64_t v) {
        const int p = position(v) + origin;
        // How much this tick is shortened: nothing at the maximum and the full length at the
        // minimum. With a + k = 5 a value half-way gives 2.5, so cut is 2 and the end pixel is
        // mixed at 50 percent.
        const double d = range > 0 ? double(maximum - v) * (a + k) / double(range) : 0.0;
        const int cut = truncToInt(d);
        const QColor end = mixColors(background, tick, truncToInt((d - cut) * 100));
        const auto line = [&](int from, int to) {
            const QPoint start = horizontal ? QPoint(p, from) : QPoint(from, p);
            const QPoint b = horizontal ? QPoint(p, to) : QPoint(to, p);
            painter->setPen(tick);
            painter->drawLine(start, b);
            // The mixed pixel goes on top of the finished line. Drawn before it, the line would
            // paint over it in the full tick colour.
            painter->setPen(end);
            painter->drawPoint(b);
        };
        // TicksLeft and TicksRight share their values with TicksAbove and TicksBelow, so these two
        // tests serve vertical sliders as well.
        if (slider->tickPosition & QSlider::TicksAbove)
            line(near, (horizontal ? g.top() : g.left()) - k + cut);
        if (slider->tickPosition & QSlider::TicksBelow)
            line(far, (horizontal ? g.bottom() : g.right()) + k - cut);
    };

    // Ticks at one position overlap, and while they lengthen toward the
    // maximum each later one covers the earlier: with more ticks than
    // pixels only the last tick at each position is drawn, which leaves the
    // same picture without walking billions of values.
    const std::int64_t drawn = count > 0 && std::int64_t(minimum) + (count - 1) * step == last && interval <= 1
        ? count - 1
        : count;
    // The shortcut needs ticks that do not shrink toward the maximum, hence a + k >= 0. It starts
    // only when the ticks clearly outnumber the pixels: with 200 pixels available, above 416
    // ticks.
    const bool sparse = a + k >= 0 && drawn > 2 * std::int64_t(std::max(available, 0)) + 16;
    for (std::int64_t i = 0; i < drawn; ++i) {
        if (sparse) {
            const int p = position(valueAt(i));
            // Binary search for the last index at the same pixel. It relies on position never
            // decreasing as the index grows.
            std::int64_t lo = i;
            std::int64_t hi = drawn - 1;
            while (lo < hi) {
                // Rounded up so that the search ends: with lo = 3 and hi = 4 the middle is 4.
                // Rounding down would give 3, and lo = mid would then repeat for ever.
                const std::int64_t mid = lo + (hi - lo + 1) / 2;
                if (position(valueAt(mid)) == p)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            // Moves the loop's own index, so the next round begins with the first tick of another
            // pixel position.
            i = lo;
        }
        drawTick(valueAt(i));
    }
}

// Paints from back to front: ticks, groove, handle. Each part appears only if the option asks for
// it, and the ticks also need a positive tick mark offset.
void drawSlider(const IlvexStyle& style, const QStyleOptionComplex* option, QPainter* painter,
                const QWidget* widget)
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!slider)
        return;
    PainterStateGuard guard(painter, false);
    const QPalette& pal = slider->palette;

    const int k = style.pixelMetric(QStyle::PM_SliderTickmarkOffset, slider, widget);
    if (k > 0 && (slider->subControls & QStyle::SC_SliderTickmarks))
        drawSliderTicks(style, slider, painter, widget, k);

    if (slider->subControls & QStyle::SC_SliderGroove) {
        QBrush groove = pal.brush(QPalette::Button);
        if (const auto* general = qstyleoption_cast<const GUI::GeneralSliderStyleOption*>(slider)) {
            const QBrush& own = general->grooveBrush;
            // A solid brush in Qt::transparent means that the slider brings no groove of its own,
            // and the palette's button brush stays. A brush of another style replaces it whatever
            // its colour.
            if (own.style() != Qt::SolidPattern || own.color() != QColor(Qt::transparent))
                groove = own;
        }
        const QRect g = style.subControlRect(QStyle::CC_Slider, slider, QStyle::SC_SliderGroove, widget);
        painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
        painter->setBrush(groove);
        painter->drawRect(g.adjusted(0, 0, -1, -1));
    }

    if (slider->subControls & QStyle::SC_SliderHandle) {
        const QRect h = style.subControlRect(QStyle::CC_Slider, slider, QStyle::SC_SliderHandle, widget);
        // Without a valid handle rectangle there is nothing left to paint, as the handle is the
        // last part.
        if (!h.isValid())
            return;
        const bool enabled = isEnabled(slider);
        QColor frame = style.ownExtendedColor(SliderFrame, pal.color(QPalette::Active, QPalette::Mid));
        if (!enabled)
            frame = mixColors(frame, pal.color(QPalette::Active, QPalette::Window), 75);
        QColor fill = pal.color(QPalette::Button).lighter(enabled ? 120 : 105);
        // The hover factor comes on top of the one above: 120 and then 110 percent make about 132.
        // A pressed handle is lightened only while the mouse is over the slider.
        if ((slider->activeSubControls & QStyle::SC_SliderHandle) && enabled && isHovered(slider))
            fill = fill.lighter(isPressed(slider) ? 120 : 110);

        const int c = style.pixelMetric(QStyle::PM_SliderControlThickness, slider, widget);
        const int t = style.pixelMetric(QStyle::PM_SliderThickness, slider, widget);
        // Half of what the slider is thicker than its control part is taken off above and below
        // the handle: 20 and 14 leave out 3 rows on each side.
        const int m = (t - c) / 2;
        const QRect body = corners(h.left(), h.top() + m, h.right() - 1, h.bottom() - m - 1);
        painter->setPen(frame);
        painter->setBrush(fill);
        painter->drawRect(body);

        const double s = style.scaleFactor();
        const int inset = truncToInt(0.5 * s);
        const int gap = truncToInt(2 * s);
        painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
        if (slider->orientation == Qt::Horizontal) {
            // Three grip lines, one in the middle and one at a distance of gap to either side. The
            // pen widens the painted body by a pixel, hence the + 1: a body from 0 to 8 is painted
            // from 0 to 9 and, at scale 1, gets its lines at 3, 5 and 7.
            const int mx = (body.left() + body.right()) / 2 + 1;
            for (const int x : {mx, mx - gap, mx + gap})
                painter->drawLine(x, body.top() + inset + 1, x, body.bottom() - inset);
        } else {
            const int my = (body.top() + body.bottom()) / 2 + 1;
            for (const int y : {my, my - gap, my + gap})
                painter->drawLine(body.left() + inset + 1, y, body.right() - inset, y);
        }
    }
}

// The scroll arrows of a tab bar: a framed square with a solid triangle.
void drawTabBarScrollArrow(const IlvexStyle& style, const QStyleOptionComplex* option, QPainter* painter,
                           const QToolButton* button)
{
    PainterStateGuard guard(painter, false);
    const QRect& r = option->rect;
    // The outline leaves one strip of the button unpainted: the last row if the button is taller
    // than wide, otherwise, and for a square too, the last column.
    const QRect frame = r.height() > r.width() ? corners(r.left(), r.top(), r.right() - 1, r.bottom() - 2)
                                               : corners(r.left(), r.top(), r.right() - 2, r.bottom() - 1);
    // The fill comes from the button's own palette, while the frame and the arrow's fallback
    // colour come from the option's.
    QColor fill = button->palette().color(QPalette::Window);
    QColor arrow = style.ownExtendedColor(SliderArrow, option->palette.color(QPalette::BrightText));
    if (isEnabled(option)) {
        // Press is looked at only under hover, so a button held down with the mouse moved away
        // goes back to its normal colours.
        if (isHovered(option)) {
            const int factor = isPressed(option) ? 120 : 110;
            fill = fill.lighter(factor);
            arrow = arrow.lighter(factor);
        }
    } else {
        arrow = mixColors(arrow, fill, 50);
    }
    painter->setPen(option->palette.color(QPalette::Active, QPalette::Midlight));
    painter->setBrush(fill);
    painter->drawRect(frame);

    // The direction codes used here run clockwise from the left: 0 left, 1 up, 2 right, 3 down.
    // Down also stands for the arrow types without a case of their own.
    int direction = 3;
    switch (button->arrowType()) {
    case Qt::UpArrow:
        direction = 1;
        break;
    case Qt::LeftArrow:
        direction = 0;
        break;
    case Qt::RightArrow:
        direction = 2;
        break;
    default:
        break;
    }
    const double s = style.scaleFactor();
    painter->setPen(arrow);
    drawArrowLines(painter, frame.center(), truncToInt(4 * s), truncToInt(2 * s), direction);
}

// The glow behind the text of a hovered text-only button: alpha rises from
// nothing at the text's edge to half opacity half-way out and falls back to
// nothing at distance e + 1.
//
// The buffers of the glow, kept from paint to paint: the glow is painted
// on every repaint of a hovered button, and fresh buffers of this size cost
// more in page faults than the transform itself. GUI thread only, as all
// drawing.
struct GlowBuffers {
    QImage text;
    QImage glow;
    // One byte per pixel, row after row: 1 where the text counts as present, otherwise 0.
    std::vector<unsigned char> opaque;
    // Laid out like opaque. It first holds the capped vertical distance to text and, before the
    // rows are handled, the square of it.
    std::vector<int> column;
    // The columns whose parabolas form the lower envelope of the current row, from left to right.
    std::vector<int> vertex;
    // vertex[j] is the nearest column for x between boundary[j] and boundary[j + 1], so this needs
    // one entry more than vertex.
    std::vector<double> boundary;
    std::vector<int> alphaOf;
    // Together with alphaSingle this tells what alphaOf was computed for; -1 stands for no table
    // yet.
    int alphaReach = -1;
    bool alphaSingle = false;
    std::vector<QRgb> glowOf; // premultiplied glow pixel by squared distance
    QRgb glowColour = 0;
    int glowReach = -1;
};

GlowBuffers& glowBuffers()
{
    // One set of buffers serves both the tool buttons and textGlow, so each glow overwrites the
    // one before it.
    static GlowBuffers buffers;
    return buffers;
}

// Fills buffers.glow from buffers.text: the squared distance of each pixel
// to the nearest text pixel (alpha above 20) comes from an exact separable
// distance transform, per column the vertical distance (capped at e + 1),
// then per row the lower envelope of the parabolas (x - x')^2 + g(x')^2.
// Distances of e + 1 and more give no glow, so the cap never changes a
// glowing pixel, and the result equals a direct search of the (2e + 1)^2
// window around each pixel.
void fillGlow(GlowBuffers& b, int e, const QColor& colour, bool singlePrecision = false)
{
    const int w = b.text.width();
    const int h = b.text.height();
    // Premultiplied, so that drawing it needs no converted copy.
    if (b.glow.size() != b.text.size())
        b.glow = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    // Only glowing pixels are written further down. The rest must be cleared here, or the previous
    // glow would show through.
    b.glow.fill(0);
    if (w < 1 || h < 1)
        return;

    // With e = 5 the cap is 6 and the limit 36, so the tables below have entries for squared
    // distances 0 to 35.
    const int cap = e + 1;
    const int limit = cap * cap;
    const std::size_t area = std::size_t(w) * h;
    b.opaque.resize(area);
    b.column.resize(area);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(b.text.constScanLine(y));
        unsigned char* opaque = b.opaque.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x)
            opaque[x] = qAlpha(row[x]) > 20;
    }

    // Vertical distances, capped: downward then upward, row by row.
    for (int y = 0; y < h; ++y) {
        // Downward pass. In the first row nothing lies above, so a pixel without text starts at
        // the cap. For text only in row 2 of 5 and a cap of 2, the column becomes 2, 2, 0, 1, 2.
        const unsigned char* opaque = b.opaque.data() + std::size_t(y) * w;
        int* g = b.column.data() + std::size_t(y) * w;
        const int* above = y > 0 ? g - w : nullptr;
        for (int x = 0; x < w; ++x)
            g[x] = opaque[x] ? 0 : std::min(above ? above[x] + 1 : cap, cap);
    }
    // The upward pass adds the text from below and turns that column into 2, 1, 0, 1, 2. The last
    // row has nothing beneath it, so the pass starts one row higher.
    for (int y = h - 2; y >= 0; --y) {
        int* g = b.column.data() + std::size_t(y) * w;
        const int* below = g + w;
        for (int x = 0; x < w; ++x)
            g[x] = std::min(g[x], below[x] + 1);
    }
    // Squared only after both passes, because those count in steps of 1. A capped entry becomes
    // exactly the limit, by which the envelope recognises columns without text in reach.
    for (int& g : b.column)
        g *= g;

    // Alpha by squared distance, as the formula gives it.
    if (b.alphaReach != e || b.alphaSingle != singlePrecision) {
        b.alphaOf.resize(limit);
        for (int d = 0; d < limit; ++d) {
            if (singlePrecision) {
                const float t = std::sqrt(float(d) / float(limit));
                const float q = 1.0f - 2.0f * std::fabs(0.5f - t);
                b.alphaOf[d] = int(std::lround(q * q * 128.0f));
            } else {
                // With a limit of 36, d = 9 lies half-way (t = 0.5, q = 1) and gives the peak of
                // 128. Both d = 4 and d = 16 give q = 2/3 and an alpha of 57, and d = 0 gives 0.
                const double t = std::sqrt(double(d) / double(limit));
                const double q = 1.0 - 2.0 * std::abs(0.5 - t);
                b.alphaOf[d] = qRound(q * q * 128);
            }
        }
        b.alphaReach = e;
        b.alphaSingle = singlePrecision;
        // The pixel table is built from these alphas, so it has to be rebuilt even if the colour
        // has not changed.
        b.glowReach = -1;
    }
    // The comparison uses rgb() because the colour's own alpha plays no part; the alpha of the
    // glow comes from the table alone.
    if (b.glowOf.size() != std::size_t(limit) || b.glowColour != colour.rgb() || b.glowReach != e) {
        b.glowOf.resize(limit);
        for (int d = 0; d < limit; ++d)
            b.glowOf[d] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), b.alphaOf[d]));
        b.glowColour = colour.rgb();
        b.glowReach = e;
    }

    b.vertex.resize(w);
    b.boundary.resize(std::size_t(w) + 1);
    int* vertex = b.vertex.data();
    double* boundary = b.boundary.data();
    for (int y = 0; y < h; ++y) {
        const int* f = b.column.data() + std::size_t(y) * w;
        const unsigned char* opaque = b.opaque.data() + std::size_t(y) * w;
        // Only columns with text within reach can bring a pixel under the
        // limit; the others are left out of the envelope.
        int hull = -1;
        // The x at which the parabolas of columns q and v are equally high; right of it the later
        // column q is nearer. Columns 0 and 4 with equal heights cross at 16 / 8 = 2. Computing in
        // double keeps the fraction and stops the squares from overflowing.
        const auto crossing = [f](int q, int v) {
            return (double(f[q]) + double(q) * q - double(f[v]) - double(v) * v) / (2.0 * (q - v));
        };
        for (int q = 0; q < w; ++q) {
            if (f[q] >= limit)
                continue;
            if (hull < 0) {
                hull = 0;
                vertex[0] = q;
                // The outer boundaries lie beyond any x. The lower one also ends the removal loop
                // below at the first parabola, so hull cannot drop under 0 there.
                boundary[0] = -1e300;
                boundary[1] = 1e300;
                continue;
            }
            double cross = crossing(q, vertex[hull]);
            // If q overtakes the last parabola before that one has even begun, it is lowest
            // nowhere and is removed. With heights 0, 16 and 0 in columns 0, 1 and 2, column 1
            // would begin at 8.5, but column 2 meets it at -6.5; it goes, and column 2 takes over
            // from column 0 at 1.
            while (cross <= boundary[hull]) {
                --hull;
                cross = crossing(q, vertex[hull]);
            }
            ++hull;
            vertex[hull] = q;
            boundary[hull] = cross;
            boundary[hull + 1] = 1e300;
        }
        if (hull < 0)
            continue;
        auto* out = reinterpret_cast<QRgb*>(b.glow.scanLine(y));
        int j = 0;
        for (int x = 0; x < w; ++x) {
            // x only grows, so j never has to go back and the whole row takes linear time. The
            // last boundary of 1e300 stops j at the final parabola.
            while (boundary[j + 1] < x)
                ++j;
            const int v = vertex[j];
            const int d = (x - v) * (x - v) + f[v];
            // Text pixels stay clear of glow. The limit test also keeps d within the table, which
            // ends at limit - 1.
            if (opaque[x] || d >= limit)
                continue;
            out[x] = b.glowOf[d];
        }
    }
}

// Used for the glow's text and for the visible text alike, so that both break and align the same
// way. A Preferred vertical size policy selects wrapped text at the left, other policies and a
// null widget centred text.
int textOnlyAlignment(const QWidget* widget)
{
    if (widget && widget->sizePolicy().verticalPolicy() == QSizePolicy::Preferred)
        return Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    return Qt::AlignCenter;
}

// Paints in layers: panel or background, glow, icon, text and finally the menu arrow. The glow has
// to come before the text so that it lies behind it.
void drawShapedToolButton(const IlvexStyle& style, const QStyleOptionToolButton* button, QPainter* painter,
                          const QWidget* widget, const QString& shape)
{
    const double s = style.scaleFactor();
    const QRect& r = button->rect;
    const bool enabled = isEnabled(button);
    const bool hovered = isHovered(button);
    const bool none = shape == QLatin1String("None");
    const bool about = shape == QLatin1String("AboutButton");
    const bool textOnly = button->toolButtonStyle == Qt::ToolButtonTextOnly;
    const int raise = roundToInt(1.4 * s);

    if (!none && !about) {
        style.drawPrimitive(QStyle::PE_PanelButtonTool, button, painter, widget);
    } else {
        const QSize iconSize = button->icon.actualSize(QSize(512, 512));
        // A null icon reports the size (-1, -1). A None or AboutButton shape with neither icon nor
        // text still gets a panel, as otherwise nothing of it would be seen.
        const bool validIcon = iconSize.width() >= 0 && iconSize.height() >= 0;
        if (!validIcon && button->text.isEmpty())
            style.drawPrimitive(QStyle::PE_PanelButtonTool, button, painter, widget);
        else if (widget && widget->autoFillBackground())
            painter->fillRect(r, widget->palette().color(QPalette::Window));
    }

    // Buttons beyond what an image can hold get no glow.
    const int e = roundToInt(5 * s);
    // The image extends e pixels beyond the button on each side: 80 by 20 with e = 5 gives 90 by
    // 30. The sum is made in 64 bits so that it cannot overflow before it is compared with the
    // largest side.
    const std::int64_t glowWidth = std::int64_t(r.width()) + 2 * std::int64_t(e);
    const std::int64_t glowHeight = std::int64_t(r.height()) + 2 * std::int64_t(e);
    if (textOnly && none && enabled && hovered && glowWidth > 0 && glowHeight > 0 && glowWidth <= kMaxPixmapSide
        && glowHeight <= kMaxPixmapSide) {
        GlowBuffers& buffers = glowBuffers();
        const QSize size(static_cast<int>(glowWidth), static_cast<int>(glowHeight));
        // Only the size is compared. textGlow may have left an image in plain ARGB32 here, which
        // serves as well, since fillGlow reads nothing but the alpha.
        if (buffers.text.size() != size)
            buffers.text = QImage(size, QImage::Format_ARGB32_Premultiplied);
        // QImage is null when its memory could not be allocated; the button is then painted
        // without a glow.
        if (!buffers.text.isNull()) {
            buffers.text.fill(0);
            {
                // The inner block ends this painter before fillGlow reads the image, as the pixels
                // are complete only once painting on it has finished.
                QPainter tp(&buffers.text);
                tp.setFont(button->font);
                // The offset of e matches the shift of the image when it is drawn below, and raise
                // matches the visible text, so the glow lies exactly behind the letters.
                style.drawItemText(&tp, QRect(e, e - raise, r.width(), r.height()), textOnlyAlignment(widget),
                                   button->palette, true, button->text, QPalette::ButtonText);
            }
            fillGlow(buffers, e, button->palette.color(QPalette::BrightText));
            painter->drawImage(r.topLeft() - QPoint(e, e), buffers.glow);
        }
        // Buffers for unusually large buttons are not kept.
        if (glowWidth * glowHeight > (std::int64_t(1) << 20))
            buffers = GlowBuffers();
    }

    if (!textOnly && !button->icon.isNull()) {
        QIcon::Mode mode = QIcon::Normal;
        if (!enabled)
            mode = QIcon::Disabled;
        else if (hovered && isPressed(button))
            mode = QIcon::Selected;
        else if (hovered)
            mode = QIcon::Active;
        button->icon.paint(painter, r, Qt::AlignCenter, mode,
                           (button->state & QStyle::State_On) ? QIcon::On : QIcon::Off);
    }

    if (button->toolButtonStyle != Qt::ToolButtonIconOnly && !button->text.isEmpty()) {
        // The painter belongs to the caller and no guard is used in this function, so the font is
        // saved here and put back after the text.
        const QFont font = painter->font();
        painter->setFont(button->font);
        if (about) {
            // drawItemText takes its colour from a palette role, so white is set in a copy of the
            // palette. setColor without a group sets it for disabled buttons too.
            QPalette pal = button->palette;
            pal.setColor(QPalette::ButtonText, Qt::white);
            style.drawItemText(painter, r.adjusted(0, 0, 0, -truncToInt(10 * s)), Qt::AlignHCenter | Qt::AlignBottom,
                               pal, enabled, button->text, QPalette::ButtonText);
        } else if (textOnly && none) {
            style.drawItemText(painter, r.translated(0, -raise), textOnlyAlignment(widget), button->palette, enabled,
                               button->text, QPalette::ButtonText);
        } else {
            const int align
                = button->toolButtonStyle == Qt::ToolButtonTextUnderIcon ? int(Qt::AlignBottom) : int(Qt::AlignCenter);
            style.drawItemText(painter, r, align, button->palette, enabled, button->text, QPalette::ButtonText);
        }
        painter->setFont(font);
    }

    if (button->features & QStyleOptionToolButton::HasMenu) {
        // With a menu sub-control the button has a separate menu section with its own panel and
        // arrow. Otherwise a HasMenu button gets just the small arrow, and the None shape gets
        // none.
        if (button->subControls & QStyle::SC_ToolButtonMenu) {
            QStyleOption tool(0);
            tool.palette = button->palette;
            tool.direction = button->direction;
            tool.fontMetrics = button->fontMetrics;
            tool.rect = style.subControlRect(QStyle::CC_ToolButton, button, QStyle::SC_ToolButtonMenu, widget);
            tool.state = button->state;
            // An auto-raise button looks flat until the mouse is over it. Without the raised flag
            // the panel below is skipped, unless the section is sunken or on; the arrow is drawn
            // in either case.
            if ((button->state & QStyle::State_AutoRaise) && !hovered)
                tool.state &= ~QStyle::State_Raised;
            if (button->activeSubControls & QStyle::SC_ToolButtonMenu)
                tool.state |= QStyle::State_Sunken;
            if (tool.state & (QStyle::State_Raised | QStyle::State_Sunken | QStyle::State_On))
                style.drawPrimitive(QStyle::PE_PanelButtonTool, &tool, painter, widget);
            tool.rect.adjust(1, 1, 0, -1);
            style.drawPrimitive(QStyle::PE_IndicatorArrowDown, &tool, painter, widget);
        } else if (!none) {
            // A small arrow in the bottom-right corner.
            const int m = style.pixelMetric(QStyle::PM_MenuButtonIndicator, button, widget);
            const int six = truncToInt(6 * s);
            QStyleOptionToolButton copy(*button);
            copy.rect = corners(r.right() + six - m + 1, six + r.bottom() - m - r.top() + 1, r.right(),
                                r.bottom() - r.top());
            style.drawPrimitive(QStyle::PE_IndicatorArrowDown, &copy, painter, widget);
        }
    }
}

// Tab-bar scroll arrows and the shaped buttons are drawn here; the plain
// ones go to the common style with their colours adjusted.
void drawToolButton(const IlvexStyle& style, const QStyleOptionComplex* option, QPainter* painter,
                    const QWidget* widget)
{
    // The cast of a null widget is null as well, so painting without a widget goes on to the
    // option-based code below.
    if (const auto* arrowButton = qobject_cast<const QToolButton*>(widget)) {
        if (arrowButton->arrowType() != Qt::NoArrow && qobject_cast<const QTabBar*>(widget->parentWidget())) {
            drawTabBarScrollArrow(style, option, painter, arrowButton);
            return;
        }
    }
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (!button)
        return;
    const QString shape = widgetShape(widget);
    if (shape == QLatin1String("None") || shape == QLatin1String("ToolType") || shape == QLatin1String("ToolButton")
        || shape == QLatin1String("AboutButton")) {
        drawShapedToolButton(style, button, painter, widget, shape);
        return;
    }

    // The palette is changed in a copy, as the caller's option is const. Only enabled buttons are
    // recoloured.
    QStyleOptionToolButton copy(*button);
    if (isEnabled(button)) {
        const QColor highlighted = button->palette.color(QPalette::HighlightedText);
        if (isHovered(button))
            copy.palette.setColor(QPalette::ButtonText, highlighted);
        if (button->features & QStyleOptionToolButton::HasMenu) {
            const QString parentShape = widgetShape(widget ? widget->parentWidget() : nullptr);
            // Inside a ToolBar the Dark role changes only under the mouse, inside a TopBar for as
            // long as the button is enabled.
            if ((parentShape == QLatin1String("ToolBar") && isHovered(button)) || parentShape == QLatin1String("TopBar"))
                copy.palette.setColor(QPalette::Dark, highlighted);
        }
    }
    // The qualified name calls the base version directly. A plain virtual call would come back to
    // IlvexStyle::drawComplexControl and recurse without end.
    style.BaseStyle::drawComplexControl(QStyle::CC_ToolButton, &copy, painter, widget);
}

void drawGroupBox(const IlvexStyle& style, const QStyleOptionComplex* option, QPainter* painter,
                  const QWidget* widget)
{
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (!box)
        return;
    // Measuring and drawing go through the proxy, so a style wrapped around this one can replace
    // single parts of the group box.
    const QStyle* proxy = style.proxy();
    const QRect label = proxy->subControlRect(QStyle::CC_GroupBox, box, QStyle::SC_GroupBoxLabel, widget);
    const QRect check = proxy->subControlRect(QStyle::CC_GroupBox, box, QStyle::SC_GroupBoxCheckBox, widget);
    const bool checkable = box->subControls & QStyle::SC_GroupBoxCheckBox;

    if (box->subControls & QStyle::SC_GroupBoxFrame) {
        PainterStateGuard guard(painter, false);
        QStyleOptionFrame frame;
        // Copies the fields common to all options, the whole box's rect among them, so frame.rect
        // has to be set after this.
        frame.QStyleOption::operator=(*box);
        frame.features = box->features;
        frame.lineWidth = box->lineWidth;
        frame.midLineWidth = box->midLineWidth;
        frame.rect = proxy->subControlRect(QStyle::CC_GroupBox, box, QStyle::SC_GroupBoxFrame, widget);
        // The frame line stops short of the title (and of the check box
        // beside it).
        QRegion region(box->rect);
        if (checkable) {
            // The gap covers title and check box together and reaches 4 pixels further on the
            // check box's side. From left to right, a check box at 10 to 22 and a title at 27 to
            // 90 leave out 6 to 90.
            QRect cut = label.united(check);
            if (box->direction == Qt::RightToLeft)
                cut.setRight(cut.right() + 4);
            else
                cut.setLeft(cut.left() - 4);
            region -= cut;
        } else if (!box->text.isEmpty()) {
            region -= label;
        }
        painter->setClipRegion(region);
        proxy->drawPrimitive(QStyle::PE_FrameGroupBox, &frame, painter, widget);
    }

    if ((box->subControls & QStyle::SC_GroupBoxLabel) && !box->text.isEmpty()) {
        PainterStateGuard guard(painter, true);
        // With a text colour of its own the title is drawn in the pen set here. NoRole is passed
        // below because a palette role would make drawItemText replace that pen.
        const bool coloured = box->textColor.isValid();
        if (coloured)
            painter->setPen(box->textColor);
        // Without a widget the application's font for QGroupBox is used.
        QFont font = widget ? widget->font() : QApplication::font("QGroupBox");
        font.setWeight(75);
        painter->setFont(font);
        int flags = int(box->textAlignment) | Qt::TextShowMnemonic | Qt::AlignHCenter;
        // TextHideMnemonic still removes the ampersand from the title but draws no underline, for
        // platforms that do not show shortcuts at the moment.
        if (!proxy->styleHint(QStyle::SH_UnderlineShortcut, box, widget))
            flags |= Qt::TextHideMnemonic;
        proxy->drawItemText(painter, label, flags, box->palette, isEnabled(box), box->text,
                            coloured ? QPalette::NoRole : QPalette::WindowText);
        if (box->state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*box);
            focus.rect = label;
            proxy->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
    }

    if (checkable) {
        QStyleOptionButton indicator;
        // Carries over the box's state, which tells the indicator whether it is on, off or
        // disabled; the rect is then narrowed to the check box.
        indicator.QStyleOption::operator=(*box);
        indicator.rect = check;
        proxy->drawPrimitive(QStyle::PE_IndicatorCheckBox, &indicator, painter, widget);
    }
}

} // namespace

void IlvexStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const
{
    // A named object, so it lasts until the function returns and spans the custom, the base and
    // the controls drawn here. This line and the next come before the null test and receive the
    // pointers unchecked.
    const FakeDisabledAdjustment fakeDisabled(option, widget);
    if (drawCustomComplexControl(control, option, painter, widget))
        return;
    // The functions below dereference both pointers without testing them, so calls lacking either
    // one go to the base class.
    if (!option || !painter) {
        BaseStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    switch (control) {
    case CC_SpinBox:
        drawSpinBox(*this, option, painter, widget);
        return;
    case CC_ComboBox:
        drawComboBox(*this, option, painter, widget);
        return;
    case CC_ScrollBar:
        drawScrollBar(*this, option, painter, widget);
        return;
    case CC_Slider:
        drawSlider(*this, option, painter, widget);
        return;
    case CC_ToolButton:
        drawToolButton(*this, option, painter, widget);
        return;
    case CC_GroupBox:
        drawGroupBox(*this, option, painter, widget);
        return;
    default:
        break;
    }
    BaseStyle::drawComplexControl(control, option, painter, widget);
}

// Returns the shared buffer, not a copy: the next glow, of a tool button or of another call,
// overwrites it, so draw or copy it before then. The result has the size of the text image, so the
// caller must leave a margin of reach around the text if the glow is not to be cut off.
const QImage& textGlow(const QImage& text, int reach, const QColor& colour, bool singlePrecision)
{
    GlowBuffers& b = glowBuffers();
    // The transform reads whole pixels; the text buffer is kept for the
    // next glow of either style.
    if (text.format() == QImage::Format_ARGB32 || text.format() == QImage::Format_ARGB32_Premultiplied)
        b.text = text;
    else
        b.text = text.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    fillGlow(b, reach, colour, singlePrecision);
    return b.glow;
}

} // namespace Ilvex::Style
