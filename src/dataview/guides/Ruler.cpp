/*
 * Paints ruler ticks into a cached pixmap and starts guideline drags. paintEvent rebuilds the
 * pixmap through drawImage only when it is marked dirty or the widget's size changed, then draws
 * the pointer line over it on the widget itself, so a moving pointer costs no new ticks. drawImage
 * calls DrawSegment once, or twice when a split runs along the ruler; the segment at offset 0 must
 * come first because it clears the whole image. Unit, origin, resolution and colours come from the
 * guides model at each rebuild.
 */
#include "dataview/guides/Ruler.h"

#include "dataview/guides/CornerWidget.h"
#include "dataview/guides/GuidesModel.h"
#include "dataview/guides/MeasureUnit.h"
#include "dataview/tools/GuideTool.h"
#include "dataview/window/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"
#include "kernel/IlvexApplication.h"
#include "style/base/IlvexStyle.h"
#include "style/icons/StyleIcons.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace Ilvex::DataView {

namespace {

QPen tickPen(const QColor& color) { return QPen(color, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin); }

// Rounds a tick's position to a pixel, halves upward: 12.5 gives 13 and 12.4 gives 12.
int roundHalfUp(double v) { return int(std::trunc(v + 0.5)); }

} // namespace

Ruler::Ruler(int orientation, GuidesModel* model, QWidget* window)
    : RulerDragWidget(window), orientation_(orientation), model_(model)
{
    // The cached pixmap covers the whole widget, so a background painted first would be wasted.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    for (int i = 0; i < 7; ++i) {
        units_[i] = new QAction(this);
        units_[i]->setCheckable(true);
        // The array index is the unit's id; the action carries it so that one slot can serve all
        // seven.
        units_[i]->setData(i);
        connect(units_[i], &QAction::triggered, this, &Ruler::OnActionUnits_triggered);
    }
    Retranslate();
    Rescale();
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &Ruler::showContextMenu);
    if (IlvexApplication* app = IlvexApplication::instance())
        connect(app, &IlvexApplication::styleScaleChanged, this, &Ruler::Rescale);
}

Ruler::~Ruler() = default;

void Ruler::Retranslate()
{
    for (int i = 0; i < 7; ++i)
        units_[i]->setText(UnitName(i));
}

void Ruler::Rescale()
{
    // The file names are crossed with the members: a drag from the left ruler shows split_hor, one
    // from the top ruler split_ver.
    verticalDragCursor_ = Style::cursorByName(QStringLiteral("split_hor_cursor.svg"));
    horizontalDragCursor_ = Style::cursorByName(QStringLiteral("split_ver_cursor.svg"));
}

void Ruler::showContextMenu(const QPoint& pos)
{
    // The actions belong to the ruler, so the menu on the stack can go without deleting them.
    // Their check marks are set from the model at each opening, which also corrects the toggle an
    // earlier click left behind.
    QMenu menu(this);
    for (int i = 0; i < 7; ++i) {
        units_[i]->setChecked(i == model_->GetRulerUnit());
        menu.addAction(units_[i]);
    }
    menu.exec(mapToGlobal(pos));
}

void Ruler::OnActionUnits_triggered()
{
    // sender() is null when the slot is called directly instead of through a signal; the unit then
    // stays as it is.
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    model_->SetRulerUnit(action->data().toInt());
}

// ---- painting

void Ruler::DrawSegment(QPixmap& image, int orientation, const GPU::FastViewport* viewport, int offset,
                        const GuidesModel& model, const RulerStyle& style, double resolutionX, double resolutionY)
{
    if (!viewport)
        return;
    const bool horizontal = orientation == 1;
    const ISize vpSize = viewport->GetSize();
    const ISize base = viewport->GetBaseSize();
    const IPoint origin = model.GetOrigin();
    double z = 1.0;
    IRect img(0, 0, vpSize.width, vpSize.height);
    // The origin is in image pixels and is scaled by the zoom below. Without an image the
    // viewport's own extent stands in for it at zoom 1.
    double o = horizontal ? origin.x : origin.y;
    if (base.width > 0 && base.height > 0) {
        z = viewport->GetZoom();
        img = viewport->ImageRectToViewport(IRect(0, 0, base.width, base.height));
        o *= z;
    }
    const double res = horizontal ? resolutionX : resolutionY;
    // The viewport pixels one unit takes. At zoom 2 and a resolution of 300 an inch takes 600, a
    // millimetre 600 / 25.4 = 23.6, a point 8.33 and a pica 100.
    double r = 1.0;
    switch (style.unit) {
    case Unit_Pixels: r = z; break;
    case Unit_Inches: r = z * res; break;
    case Unit_Millimetres: r = z * res / 25.4; break;
    case Unit_Centimetres: r = z * res / 2.54; break;
    case Unit_Points: r = z * res / 72.0; break;
    case Unit_Picas: r = z * res / 6.0; break;
    case Unit_Percent: {
        // One percent of the shown image: 800 pixels give 8. An extent near zero falls back to 1,
        // as r is a divisor further down.
        const double extent = horizontal ? img.right - img.left : img.bottom - img.top;
        r = std::fabs(extent * 0.01) <= 1e-6 ? 1.0 : extent * 0.01;
        break;
    }
    default: break;
    }
    const double S = Style::scaleFactor();
    const RulerTicks ticks = RulerTickLayout(style.unit, r, S);
    const double L = ticks.labelStep;
    // The distance between two labels in viewport pixels. The negated comparison also rejects NaN;
    // with a step of zero or less the tick loop would not move forward.
    const double M = r * L;
    if (!(M > 0.0))
        return;
    const int pm = ticks.mediumParts;
    const int pn = ticks.minorParts;
    // With M at 100, 2 medium parts and 5 minor parts, medium ticks are 50 pixels apart and minor
    // ones 10. At M 30 the minor distance is 3, too dense to draw.
    const double medium = M / pm;
    const double minor = medium / pn;
    const bool drawMinor = minor > 3.5 && pn > 1;
    const int mediumLength = int(4 * S);
    const int minorLength = int(3 * S);
    const int W = image.width();
    const int H = image.height();

    QPainter p(&image);
    QFont font = p.font();
    const int fontPixels = std::max(1, int(10 * S));
    font.setPixelSize(fontPixels);
    p.setFont(font);
    const QPen pen = tickPen(style.ticks);
    QColor faint = style.ticks;
    faint.setAlpha(85);

    // A QRect made from two points includes both, so the segment is one pixel longer than the
    // viewport.
    const QRect segment = horizontal ? QRect(QPoint(offset, 0), QPoint(offset + vpSize.width, H - 1))
                                     : QRect(QPoint(0, offset), QPoint(W - 1, offset + vpSize.height));
    if (offset == 0)
        p.fillRect(image.rect(), style.background);
    p.setClipRect(segment);
    // The vertical fill stops one column short, so the edge line the first segment drew at W - 1
    // survives the second segment.
    p.fillRect(horizontal ? segment : segment.adjusted(0, 0, -1, 0), style.background);
    p.setPen(pen);

    const double start = horizontal ? img.left : img.top;
    // Begins at a label at or before the segment's start, so the ticks leading up to the first
    // visible label are drawn too. With the origin at 250, r 1 and L 100, D is -300 and P is -49;
    // then -200 falls at 51 and 0 at 251.
    double D = -(std::trunc((start + o) / r / L) + 1) * L;
    double P = start + o + D * r + 1;
    const int extent = horizontal ? segment.width() : segment.height();
    const double baseline = std::trunc(std::trunc(10 * S) - 2 * S);
    // A ruler far shorter than the label spacing ends at once; one that is
    // far longer than any screen is not drawn tick by tick forever.
    for (int guard = 0; P < extent && guard < 100000; ++guard) {
        const double X = P + offset;
        const int at = int(std::trunc(X));
        // Labels show the distance from the origin without a sign, so they count up on both sides
        // of it.
        const QString label = QString::number(qint64(std::fabs(D)));
        if (horizontal) {
            p.drawLine(at, 0, at, H - 1);
            p.drawText(QPoint(int(std::trunc(X + 2.5)), int(baseline)), label);
        } else {
            p.drawLine(0, at, W - 1, at);
            // Turned by 270 degrees the text runs upward, so starting it lower by its own width
            // makes it end 2.5 pixels below the tick line.
            const double textWidth = p.fontMetrics().horizontalAdvance(label);
            p.save();
            p.translate(std::trunc(10 * S) - 2 * S, at + textWidth + 2.5);
            p.rotate(270);
            p.drawText(QPointF(0, 0), label);
            p.restore();
        }
        for (int k = 0; k < pm; ++k) {
            const double c = at + k * medium;
            // At k 0 the label's full-length line already stands; only its minor ticks follow.
            if (k > 0) {
                const int m = roundHalfUp(c);
                if (horizontal)
                    p.drawLine(m, H - mediumLength, m, H - 1);
                else
                    p.drawLine(W - mediumLength, m, W - 1, m);
            }
            if (drawMinor)
                for (int l = 1; l < pn; ++l) {
                    const int n = roundHalfUp(c + l * minor);
                    if (horizontal)
                        p.drawLine(n, H - minorLength, n, H - 1);
                    else
                        p.drawLine(W - minorLength, n, W - 1, n);
                }
        }
        P += M;
        D += L;
    }
    // The gap between two segments lies partly outside the clip, so the clip goes first. With a
    // first viewport 400 wide, offset is 403 and pixels 401 to 403 are cleared.
    p.setClipping(false);
    if (offset != 0) {
        if (horizontal)
            p.fillRect(QRect(QPoint(offset - 2, 0), QPoint(offset, H - 1)), style.background);
        else
            p.fillRect(QRect(QPoint(0, offset - 2), QPoint(W - 2, offset)), style.background);
        return;
    }
    if (horizontal) {
        p.setPen(pen);
        p.drawLine(0, H - 1, W - 1, H - 1);
        p.setPen(tickPen(faint));
        p.drawLine(0, 0, 0, H);
    } else {
        p.setPen(pen);
        p.drawLine(W - 1, 0, W - 1, H - 1);
        p.setPen(tickPen(faint));
        p.drawLine(0, 0, W - 2, 0);
    }
}

void Ruler::drawImage()
{
    image_ = QPixmap(size());
    const RulerStyle& style = model_->GetRulerStyle();
    image_.fill(style.background);
    const DPoint res = model_->GetResolution();
    // window_ is not tested here: paintEvent, the caller, has already returned when it is null.
    const int mode = window_->GetSplitMode();
    const GPU::FastViewport* first = window_->GetShownViewport();
    const GPU::FastViewport* second = nullptr;
    if (mode == 2) {
        first = window_->IsSplitSwapped() ? window_->GetViewport() : window_->GetSlaveViewport();
        second = window_->IsSplitSwapped() ? window_->GetSlaveViewport() : window_->GetViewport();
    }
    DrawSegment(image_, orientation_, first, 0, *model_, style, res.x, res.y);
    const int direction = window_->GetSplitDirection();
    // A second segment is needed only when the two viewports follow each other along this ruler;
    // otherwise the first viewport's ticks serve alone.
    if (mode == 2 && first && second && ((direction == 1 && orientation_ == 2) || (direction == 0 && orientation_ == 1))) {
        const ISize size = first->GetSize();
        const int offset = (orientation_ == 2 ? size.height : size.width) + 3;
        DrawSegment(image_, orientation_, second, offset, *model_, style, res.x, res.y);
    }
    dirty_ = false;
}

void Ruler::paintEvent(QPaintEvent*)
{
    if (!window_)
        return;
    if (dirty_ || image_.size() != size())
        drawImage();
    QPainter p(this);
    p.drawPixmap(0, 0, image_);
    if (pointer_.isNull())
        return;
    p.setPen(tickPen(model_->GetRulerStyle().marker));
    const QPoint local = mapFromGlobal(pointer_);
    if (orientation_ == 1 && pointer_.x() != 0)
        p.drawLine(local.x(), 0, local.x(), height() - 1);
    else if (orientation_ == 2 && pointer_.y() != 0)
        p.drawLine(0, local.y(), width() - 1, local.y());
}

// ---- guideline drag

void Ruler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !window_ || !model_->IsRulerGuidesEnabled())
        return;
    GuideTool* tool = model_->GetGuideTool();
    if (!tool || !tool->CanStartGuideline() || !window_->GetViewport() || !window_->GetViewport()->IsShown())
        return;
    model_->SetNewGuideOrientation(orientation_ == 2 ? 1 : 0);
    // A temporary tool still running is ended before the guide tool takes its place. The guide
    // tool must be set before beginDrag, which delivers the press to the GPU widget at once.
    if (window_->IsTemporaryToolActive())
        window_->BeginTemporaryTool(nullptr);
    window_->BeginTemporaryTool(tool);
    beginDrag(event, orientation_ == 1 ? horizontalDragCursor_ : verticalDragCursor_);
}

} // namespace Ilvex::DataView
