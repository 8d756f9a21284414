/*
 * Turns the split state held by MultiViewport into widget and viewport geometry. A change method
 * first stores the new mode, direction, swap or ratio there, then calls applyGeometry, whose
 * setGeometry reads that state back, so state must be written before geometry is applied. Mode 0
 * shows one viewport, mode 1 one of two behind tabs, mode 2 both with a movable divider, and mode
 * 3 both in equal halves. Only the shown tab, the untranslated titles, the drag start and the
 * progress widget are remembered here. Viewport changes are bracketed by BeginUpdate and
 * EndUpdate, with notifications sent afterwards.
 */
#include "dataview/window/ImageWindowLayout.h"

#include "dataview/guides/GuidesModel.h"
#include "dataview/window/MultiViewport.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/Logging.h"
#include "gpu/ZoomLimits.h"
#include "gpu/widget/GPUWidget.h"
#include "gui/IlvexStyledPushBTab.h"
#include "style/ExtendedColor.h"
#include "style/StyleSwitches.h"
#include "style/widgets/WidgetUtils.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace Ilvex::DataView {

ScrollBarsJoint::ScrollBarsJoint(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ScrollBarsJoint"));
}

void ScrollBarsJoint::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect r = rect();
    // With shadow styles the leftmost pixel column stays unpainted; setGeometry also places the
    // joint differently for these styles, so the two must be changed together.
    if (Style::useShadowStyles())
        r = r.adjusted(1, 0, 0, 1);
    painter.fillRect(r, Style::extendedColor(101, palette().color(QPalette::Window)));
}

namespace {

void setBold(QWidget* w, bool bold)
{
    // The font is changed on a copy, so it has no effect until setFont hands it back.
    QFont f = w->font();
    f.setWeight(bold ? 75 : 50);
    w->setFont(f);
}

} // namespace

// Passing the window to QLayout installs this object as that window's layout, which is what makes
// window(), a wrapper for parentWidget(), usable below. The MultiViewport is not owned and has to
// outlive the layout, since nearly every method reads it.
ImageWindowLayout::ImageWindowLayout(QWidget* window, MultiViewport* multi) : QLayout(window), multi_(multi)
{
    // Titles are kept as untranslated source text and translated at each use, so Retranslate can
    // produce them again after a language change.
    titles_[0] = QStringLiteral("After");
    titles_[1] = QStringLiteral("Before");
    for (int i = 0; i < 2; ++i) {
        tabs_[i] = new IlvexStyledPushBTab(window);
        tabs_[i]->setCheckable(true);
        // The first button starts checked and bold to agree with shownTab_, which starts at 0.
        tabs_[i]->setChecked(i == 0);
        setBold(tabs_[i], i == 0);
        tabs_[i]->setText(QCoreApplication::translate("ImageWindow", titles_[i].toUtf8().constData()));
        tabs_[i]->hide();
    }
    vertical_ = new QScrollBar(Qt::Vertical, window);
    vertical_->setObjectName(QStringLiteral("VertScroll"));
    // Ignoring the size hint along the bar's own axis lets setGeometry give it any length; the
    // horizontal bar does the same across.
    vertical_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    vertical_->setProperty("noScrollRightBorder", true);
    horizontal_ = new QScrollBar(Qt::Horizontal, window);
    horizontal_->setObjectName(QStringLiteral("HorzScroll"));
    horizontal_->setProperty("noDownBorder", true);
    horizontal_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Style::setButtonShape(vertical_, "ScrollBig");
    Style::setButtonShape(horizontal_, "ScrollBig");

    zoomBox_ = new QDoubleSpinBox(window);
    zoomBox_->setObjectName(QStringLiteral("ZoomBox"));
    // The box works in percent while the limits are factors, so a factor of 1 appears as 100%.
    zoomBox_->setRange(100 * ZoomMinimum, 100 * ZoomMaximum);
    zoomBox_->setDecimals(1);
    zoomBox_->setSuffix(QStringLiteral("%"));
    zoomBox_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    zoomBox_->setProperty("boxBorder", true);
    zoomBox_->setProperty("unBoldFont", true);
    zoomBox_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    zoomBox_->setFixedWidth(60);
    zoomBox_->setValue(100);

    infoBar_ = new QHBoxLayout;
    infoBar_->setObjectName(QStringLiteral("InfoBarLayout"));
    infoBar_->setSpacing(0);
    infoBar_->setContentsMargins(0, 0, 0, 0);
    // The row is adopted as a child layout before it gets widgets, so it is deleted with this
    // layout. It is not reported by count() or itemAt(), and setGeometry has to place it
    // explicitly.
    addChildLayout(infoBar_);
    infoBar_->addWidget(zoomBox_);
    infoBar_->addWidget(horizontal_);

    joint_ = new ScrollBarsJoint(window);
    // The signal is looked up at run time because QCoreApplication itself declares no
    // styleChanged; an application without it is simply not connected. The string form of connect
    // also means that renaming UpdateSplitterColor or taking it out of the slots breaks the link
    // without a compile error.
    if (QCoreApplication* app = QCoreApplication::instance())
        if (app->metaObject()->indexOfSignal("styleChanged()") >= 0)
            connect(app, SIGNAL(styleChanged()), this, SLOT(UpdateSplitterColor()));
}

// Nothing is deleted by hand: the bars, buttons, box and joint are children of the window, and the
// info row is a child of this layout.
ImageWindowLayout::~ImageWindowLayout() = default;

// ---- sizes and placement

QSize ImageWindowLayout::minimumSize() const
{
    const bool tabbed = multi_->GetSplitMode() == 1;
    const QSize tab = tabs_[1]->minimumSizeHint();
    // Both tabs are counted at the width of the second one. With a tab hint 80 wide and a bar 17
    // wide, the tabbed minimum is 160 + 17 + 131 = 308, and 148 without tabs; visible rulers add
    // their thickness in both directions.
    int w = (tabbed ? 2 * tab.width() : 0) + vertical_->minimumSizeHint().width() + 131;
    int h = (tabbed ? tab.height() + 1 : 0) + infoBar_->minimumSize().height() + 131;
    if (guides_ && guides_->IsRulersVisible()) {
        w += guides_->RulerThickness();
        h += guides_->RulerThickness();
    }
    return QSize(w, h);
}

QSize ImageWindowLayout::sizeHint() const
{
    // Same sum as minimumSize, built from preferred hints instead of minimum ones; a part added to
    // one belongs in the other.
    const bool tabbed = multi_->GetSplitMode() == 1;
    const QSize tab = tabs_[1]->sizeHint();
    int w = (tabbed ? 2 * tab.width() : 0) + vertical_->sizeHint().width() + 131;
    int h = (tabbed ? tab.height() + 1 : 0) + infoBar_->sizeHint().height() + 131;
    if (guides_ && guides_->IsRulersVisible()) {
        w += guides_->RulerThickness();
        h += guides_->RulerThickness();
    }
    return QSize(w, h);
}

void ImageWindowLayout::setGeometry(const QRect& r)
{
    QLayout::setGeometry(r);
    if (!r.isValid())
        return;
    const int mode = multi_->GetSplitMode();
    const bool swapped = multi_->IsSwapped();
    QRect area = r;
    if (mode == 1) {
        // The tab row is cut from the top first, so everything below works on what remains.
        // Unswapped, button 1 stands on the left. The right button takes the odd pixel: a width of
        // 801 gives 400 and 401.
        const int bh = tabs_[1]->sizeHint().height();
        const int half = area.width() / 2;
        const int left = swapped ? 0 : 1;
        tabs_[left]->setGeometry(area.left(), area.top(), half, bh);
        tabs_[1 - left]->setGeometry(area.left() + half, area.top(), area.width() - half, bh);
        area.setTop(area.top() + bh);
    }
    area.setLeft(area.left() + 1);
    const bool rulers = guides_ && guides_->IsRulersVisible();
    const int thickness = rulers ? guides_->RulerThickness() : 0;
    const int columnWidth = vertical_->sizeHint().width();
    const int rowHeight = horizontal_->sizeHint().height();
    // QRect's right and bottom edges are inclusive, hence the + 1: with a right edge of 799 and a
    // bar 17 wide, the column starts at 783 and covers 783 to 799.
    const int columnLeft = area.right() - columnWidth + 1;
    const int rowTop = area.bottom() - rowHeight + 1;
    // The corners are inclusive too, so the bar reaches one pixel into the bottom row. The joint
    // starts below that pixel with shadow styles, and otherwise on it, extending one pixel past
    // the right edge.
    vertical_->setGeometry(QRect(QPoint(columnLeft, area.top() - 1 + thickness), QPoint(area.right(), rowTop)));
    if (Style::useShadowStyles())
        joint_->setGeometry(QRect(QPoint(columnLeft, rowTop + 1), QPoint(area.right(), area.bottom())));
    else
        joint_->setGeometry(QRect(QPoint(columnLeft, rowTop), QPoint(area.right() + 1, area.bottom())));
    const int infoRight = rulers ? r.right() - rowHeight : columnLeft;
    infoBar_->setGeometry(QRect(QPoint(r.left() + thickness, rowTop), QPoint(infoRight, area.bottom())));
    // Without rulers the scroll bar strips are removed before LayoutRulers gets the area; with
    // rulers it gets the area including them, and they are removed afterwards. Either way the GPU
    // widget is sized from the trimmed area.
    if (!rulers) {
        area.setRight(columnLeft - 1);
        area.setBottom(rowTop - 1);
    }
    if (guides_)
        guides_->LayoutRulers(area);
    if (rulers) {
        area.setRight(columnLeft - 1);
        area.setBottom(rowTop - 1);
    }
    GPU::GPUWidget* gpu = multi_->GetGPUWidget();
    if (!gpu)
        return;
    // One pixel is left free at the right and bottom, and the size is held at zero when the window
    // is too small.
    gpu->setGeometry(QRect(area.left(), area.top(), std::max(0, area.width() - 1), std::max(0, area.height() - 1)));
    const int gw = gpu->width(), gh = gpu->height();

    if (mode == 2 || mode == 3) {
        const int dir = multi_->GetSplitDirection();
        const double ratio = mode == 2 ? multi_->GetDividerRatio() : 0.5;
        // The ratio is the share of viewport 0, which comes second unless swapped. For a width of
        // 803, ratio 0.3 and no swap, the first share is 0.7 of 800, so viewport 1 covers 0 to
        // 560, the divider 560 to 563, and viewport 0 the remaining 240 pixels.
        const double share = swapped ? ratio : 1.0 - ratio;
        const int extent = dir == 0 ? gw : gh;
        const int first = int(std::round(share * (extent - 3)));
        IRect firstRect, dividerRect, secondRect;
        if (dir == 0) {
            firstRect = IRect(0, 0, first, gh);
            dividerRect = IRect(first, 0, first + 3, gh);
            secondRect = IRect(first + 3, 0, gw, gh);
        } else {
            firstRect = IRect(0, 0, gw, first);
            dividerRect = IRect(0, first, gw, first + 3);
            secondRect = IRect(0, first + 3, gw, gh);
        }
        const int firstIndex = swapped ? 0 : 1;
        GPU::FastViewport* firstVp = multi_->GetViewportAt(firstIndex);
        GPU::FastViewport* secondVp = multi_->GetViewportAt(1 - firstIndex);
        if (mode == 2) {
            // The combined size leaves out the three divider pixels, which belong to neither
            // viewport.
            const ISize all = dir == 0 ? ISize(gw - 3, gh) : ISize(gw, gh - 3);
            multi_->ApplyCombinedPivot(firstIndex, all, IRect(0, 0, firstRect.width(), firstRect.height()));
            multi_->ApplyCombinedPivot(1 - firstIndex, all,
                                       IRect(secondRect.left, secondRect.top, secondRect.right, secondRect.bottom));
        }
        if (firstVp)
            firstVp->SetGeometry(firstRect);
        if (secondVp)
            secondVp->SetGeometry(secondRect);
        multi_->GetDividerViewport()->SetGeometry(dividerRect);
        GPU::Decoration& line = multi_->GetDividerLine();
        line.BeginUpdate();
        // The line runs along the middle pixel of the three-pixel divider, in coordinates relative
        // to the divider viewport.
        if (dir == 0)
            line.SetLine(1, 1, 0, 1, dividerRect.height());
        else
            line.SetLine(1, 0, 1, dividerRect.width(), 1);
        line.RecalcBounds();
        line.EndUpdate();
    } else {
        // Only the visible viewport is resized here; the hidden tab gets its geometry when ShowTab
        // brings it forward.
        const int index = mode == 1 ? shownTab_ : 0;
        if (GPU::FastViewport* vp = multi_->GetViewportAt(index))
            vp->SetGeometry(IRect(0, 0, gw, gh));
    }
    if (progress_ && progress_->isVisible())
        PlaceProgressWidget();
}

void ImageWindowLayout::applyGeometry()
{
    // Until the layout has been given a valid rectangle, the window's contents rectangle stands
    // in, so a mode can be set before the first layout pass.
    const QRect g = geometry().isValid() ? geometry() : window()->contentsRect();
    setGeometry(g);
}

void ImageWindowLayout::PaintBackground(QPaintEvent* event)
{
    // A painter on the window is valid only during that window's own paint event, so this must be
    // called from there. The clip limits the fill to the region being repainted.
    QPainter painter(window());
    painter.setClipRegion(event->region());
    painter.fillRect(window()->rect(), window()->palette().brush(QPalette::Window));
}

// ---- titles

void ImageWindowLayout::Retranslate()
{
    const int mode = multi_->GetSplitMode();
    for (int i = 0; i < 2; ++i) {
        if (titles_[i].isEmpty())
            continue;
        const QString text = QCoreApplication::translate("ImageWindow", titles_[i].toUtf8().constData());
        tabs_[i]->setText(text);
        // Viewports carry titles only in modes 2 and 3; in the other modes the text stays on the
        // tab buttons alone.
        if (sideBySide_ && mode >= 2)
            if (GPU::FastViewport* vp = multi_->GetViewportAt(i))
                vp->SetText(text);
    }
}

void ImageWindowLayout::SetViewportTitle(int index, const QString& text)
{
    index = index ? 1 : 0;
    // The comparison uses source text, so passing the same title again after a language change
    // does nothing; Retranslate covers that case.
    if (titles_[index] == text)
        return;
    titles_[index] = text;
    const QString shown =
        text.isEmpty() ? QString() : QCoreApplication::translate("ImageWindow", text.toUtf8().constData());
    tabs_[index]->setText(shown);
    if (sideBySide_ && multi_->GetSplitMode() >= 2)
        if (GPU::FastViewport* vp = multi_->GetViewportAt(index))
            vp->SetText(shown);
}

void ImageWindowLayout::UpdateTitleStyles()
{
    if (!sideBySide_ || multi_->GetSplitMode() < 2)
        return;
    const bool swapped = multi_->IsSwapped();
    int align[2];
    // Titles go to the outer edges, away from the divider. Unswapped with direction 0, viewport 0
    // is on the right and its title is aligned right; with direction 1 it is below and aligned to
    // the bottom. Swapping mirrors both, matching the order used in setGeometry.
    if (multi_->GetSplitDirection() == 0) {
        align[0] = Qt::AlignBottom | (swapped ? Qt::AlignLeft : Qt::AlignRight);
        align[1] = Qt::AlignBottom | (swapped ? Qt::AlignRight : Qt::AlignLeft);
    } else {
        align[0] = Qt::AlignLeft | (swapped ? Qt::AlignTop : Qt::AlignBottom);
        align[1] = Qt::AlignLeft | (swapped ? Qt::AlignBottom : Qt::AlignTop);
    }
    for (int i = 0; i < 2; ++i) {
        GPU::FastViewport* vp = multi_->GetViewportAt(i);
        if (!vp)
            continue;
        GPU::FastViewport::TextStyle style = vp->GetTextStyle();
        if (style.placement == align[i]) {
            vp->PlaceText();
        } else {
            style.placement = align[i];
            vp->SetTextStyle(style);
        }
    }
}

void ImageWindowLayout::SetSideBySide(bool on)
{
    if (on == sideBySide_) {
        if (on)
            UpdateTitleStyles();
        return;
    }
    // The flag has to be set before UpdateTitleStyles, which returns early while it is false.
    sideBySide_ = on;
    const bool split = multi_->GetSplitMode() >= 2;
    for (int i = 0; i < 2; ++i) {
        GPU::FastViewport* vp = multi_->GetViewportAt(i);
        if (!vp || titles_[i].isEmpty())
            continue;
        // Switching off clears the viewport text, while titles_ keeps the source so that switching
        // on can restore it.
        vp->SetText(on && split ? QCoreApplication::translate("ImageWindow", titles_[i].toUtf8().constData())
                                : QString());
    }
    UpdateTitleStyles();
    multi_->GetDividerViewport()->setVisible(on);
    multi_->GetDividerLine().SetVisible(on);
    if (on)
        UpdateSplitterColor();
}

void ImageWindowLayout::UpdateSplitterColor()
{
    GPU::FastViewport* divider = multi_->GetDividerViewport();
    divider->SetBackgroundColor(window()->palette().color(QPalette::Window));
    // The line colour differs between modes 2 and 3, so it must be refreshed on a change between
    // them even though the divider stays visible.
    const int role = multi_->GetSplitMode() == 2 ? 68 : 69;
    multi_->GetDividerLine().SetShapeColor(1, Style::extendedColor(role, QColor(Qt::black)));
}

// ---- split changes

void ImageWindowLayout::updateArrangement()
{
    // Packs swap and direction into one number from 0 to 3: swapped with direction 1 gives 1 + 2 =
    // 3. SetSplitDirection compares the old and new values to decide whether to lay out again.
    arrangement_ = (multi_->IsSwapped() ? 1 : 0) + (multi_->GetSplitDirection() == 1 ? 2 : 0);
}

void ImageWindowLayout::redrawGuides()
{
    if (guides_) {
        const bool divided = multi_->GetSplitMode() == 2;
        guides_->Update(true, divided, divided, divided);
    }
}

void ImageWindowLayout::SetSplitMode(int mode, int direction)
{
    multi_->BeginUpdate();
    // The old mode is read before being overwritten, because leaving mode 2 and choosing the
    // source viewport both depend on it.
    const int old = multi_->GetSplitMode();
    multi_->SetSplitMode(mode);
    multi_->SetSplitDirection(direction);
    if (old == 2 && mode != 2)
        multi_->LeaveCombined();
    // The viewport whose view is carried over is the shown tab when leaving mode 1, and viewport 0
    // otherwise.
    const int previous = old == 1 ? shownTab_ : 0;
    if (mode == 1) {
        // This precedes SetSideBySide in every branch because it may create the second viewport,
        // which must exist to receive its title.
        ArrangeViewports(1, shownTab_, previous);
        tabs_[0]->show();
        tabs_[1]->show();
        SetSideBySide(false);
    } else if (mode == 0) {
        ArrangeViewports(0, 0, previous);
        tabs_[0]->hide();
        tabs_[1]->hide();
        SetSideBySide(false);
    } else {
        const int active = multi_->GetActiveIndex();
        // An active index of 2 is neither of the two viewports, so the previous one is used
        // instead.
        ArrangeViewports(mode, active == 2 ? previous : active, previous);
        SetSideBySide(true);
        // Needed when moving between modes 2 and 3: SetSideBySide is then already on and returns
        // without touching the colour.
        UpdateSplitterColor();
        tabs_[0]->hide();
        tabs_[1]->hide();
    }
    applyGeometry();
    multi_->ApplyRequested();
    if (guides_ && multi_->GetViewportAt(1))
        guides_->ConnectSecondViewport();
    multi_->EndUpdate();
    multi_->EmitSetBaseImage();
    multi_->EmitViewportMoved();
}

void ImageWindowLayout::ArrangeViewports(int mode, int index, int previous)
{
    GPU::FastViewport* master = multi_->GetViewportAt(0);
    // The second viewport is created on the first change to a mode other than 0 and is then kept,
    // merely hidden, when mode 0 returns.
    if (mode != 0 && !multi_->GetViewportAt(1)) {
        auto* second = new GPU::FastViewport;
        second->setObjectName(QStringLiteral("ImageWindowSlaveViewport"));
        second->setVisible(index == 1);
        if (master)
            second->SetBackgroundColor(master->GetBackgroundColor());
        multi_->SetViewport(1, second);
    }
    multi_->SetActiveIndex(index);
    GPU::FastViewport* vps[2] = {master, multi_->GetViewportAt(1)};
    if (mode == 0 || mode == 1) {
        if (index != previous)
            multi_->SyncViews(previous, index, true);
        if (vps[index])
            vps[index]->setVisible(true);
        if (vps[1 - index])
            vps[1 - index]->setVisible(false);
        return;
    }
    updateArrangement();
    // Mode 3 copies the previous view to the other viewport so both start alike; mode 2 instead
    // takes a shared pivot from the previous one.
    if (mode == 3) {
        multi_->SyncViews(previous, 1 - previous, true);
    } else {
        const int side = multi_->GetSplitDirection() == 0 ? 1 : -1;
        for (GPU::FastViewport* vp : vps)
            if (vp)
                vp->SetSplitSide(side);
        multi_->TakeCombinedPivot(previous);
    }
    for (GPU::FastViewport* vp : vps)
        if (vp)
            vp->setVisible(true);
}

void ImageWindowLayout::SetSplitDirection(int direction)
{
    if (direction == multi_->GetSplitDirection())
        return;
    multi_->SetSplitDirection(direction);
    // In modes 0 and 1 the direction is only stored, as it has no effect on their geometry.
    const int mode = multi_->GetSplitMode();
    if (mode < 2)
        return;
    if (mode == 2) {
        const int side = direction == 0 ? 1 : -1;
        for (int i = 0; i < 2; ++i)
            if (GPU::FastViewport* vp = multi_->GetViewportAt(i))
                vp->SetSplitSide(side);
    }
    multi_->BeginUpdate();
    const int old = arrangement_;
    updateArrangement();
    UpdateTitleStyles();
    // A hidden window is not laid out here.
    if (old != arrangement_ && window()->isVisible())
        applyGeometry();
    if (mode == 2)
        multi_->ApplyRequested();
    multi_->EndUpdate();
    redrawGuides();
    multi_->EmitViewportMoved();
    multi_->EmitDefferedUpdate(false);
}

void ImageWindowLayout::SetSwapped(bool swapped)
{
    if (swapped == multi_->IsSwapped())
        return;
    multi_->SetSwapped(swapped);
    const int mode = multi_->GetSplitMode();
    if (mode == 0)
        return;
    multi_->BeginUpdate();
    if (mode == 1) {
        if (window()->isVisible())
            applyGeometry();
    } else {
        // Inverting the ratio keeps the divider in place while the images trade sides: 0.3
        // unswapped gives a first share of 0.7, and 0.7 swapped gives 0.7 again.
        if (mode == 2)
            multi_->SetDividerRatio(1.0 - multi_->GetDividerRatio());
        updateArrangement();
        UpdateTitleStyles();
        if (window()->isVisible())
            applyGeometry();
        if (mode == 2)
            multi_->ApplyRequested();
    }
    multi_->EndUpdate();
    redrawGuides();
    multi_->EmitViewportMoved();
    multi_->EmitDefferedUpdate(false);
}

void ImageWindowLayout::SetDividerRatio(double ratio)
{
    // Both viewports keep at least a tenth of the image. A drag beyond the limit yields the same
    // clamped ratio, so the check below ends it without another layout.
    ratio = std::clamp(ratio, 0.1, 0.9);
    if (std::abs(ratio - multi_->GetDividerRatio()) <= 1e-6)
        return;
    multi_->SetDividerRatio(ratio);
    // In other modes the ratio is stored for the next use of mode 2; mode 3 ignores it and divides
    // equally.
    if (multi_->GetSplitMode() == 2 && window()->isVisible()) {
        multi_->BeginUpdate();
        applyGeometry();
        multi_->ApplyRequested();
        multi_->EndUpdate();
        multi_->EmitViewportMoved();
    }
}

void ImageWindowLayout::SelectTabButton(int index)
{
    index = index ? 1 : 0;
    // In tabbed mode only the check marks change, and shownTab_ is left for ShowTab, which needs
    // the old value to carry the view over. In other modes the choice is recorded, and the next
    // switch to mode 1 opens that tab.
    if (multi_->GetSplitMode() == 1) {
        tabs_[index]->setChecked(true);
        tabs_[1 - index]->setChecked(false);
        return;
    }
    setBold(tabs_[shownTab_], false);
    setBold(tabs_[index], true);
    shownTab_ = index;
    tabs_[index]->setChecked(true);
    tabs_[1 - index]->setChecked(false);
}

void ImageWindowLayout::ShowTab(int index)
{
    index = index ? 1 : 0;
    if (multi_->GetSplitMode() != 1)
        return;
    multi_->BeginUpdate();
    const int old = shownTab_;
    // Clearing comes before setting so that choosing the tab already shown still leaves it bold.
    setBold(tabs_[old], false);
    setBold(tabs_[index], true);
    tabs_[index]->setChecked(true);
    tabs_[1 - index]->setChecked(false);
    // Must be updated before applyGeometry, which resizes the viewport shownTab_ names; the old
    // index is saved above for SyncViews.
    shownTab_ = index;
    multi_->SetActiveIndex(index);
    multi_->SyncViews(old, index, true);
    if (GPU::FastViewport* vp = multi_->GetViewportAt(index))
        vp->setVisible(true);
    if (GPU::FastViewport* vp = multi_->GetViewportAt(1 - index))
        vp->setVisible(false);
    applyGeometry();
    multi_->ApplyRequested();
    multi_->EndUpdate();
    multi_->EmitSetBaseImage();
}

bool ImageWindowLayout::IsDividerShown() const { return multi_->GetSplitMode() == 2; }

// ---- the divider

double ImageWindowLayout::dividerValue(const QPoint& point) const
{
    const GPU::GPUWidget* gpu = multi_->GetGPUWidget();
    if (!gpu)
        return 0.5;
    const bool swapped = multi_->IsSwapped();
    const bool vertical = multi_->GetSplitDirection() == 0;
    const double extent = vertical ? gpu->width() : gpu->height();
    const double moved = vertical ? point.x() - dragStart_.x() : point.y() - dragStart_.y();
    // Works with the divider's position, which is the ratio when swapped and its complement
    // otherwise. From ratio 0.3 unswapped, the position is 0.7; moving 80 pixels in a width of 800
    // gives 0.8, returned as ratio 0.2. A zero extent counts as no movement.
    double value = (swapped ? dragRatio_ : 1.0 - dragRatio_) + (extent > 0 ? moved / extent : 0.0);
    value = std::clamp(value, 0.1, 0.9);
    return swapped ? value : 1.0 - value;
}

void ImageWindowLayout::BeginDividerDrag(const QPoint& point)
{
    dragging_ = true;
    // Each move is measured from this start point and ratio, not from the previous move, so
    // clamping does not accumulate and the divider meets the cursor again when it comes back from
    // beyond a limit.
    dragStart_ = point;
    dragRatio_ = multi_->GetDividerRatio();
}

void ImageWindowLayout::DragDivider(const QPoint& point)
{
    if (dragging_)
        SetDividerRatio(dividerValue(point));
}

void ImageWindowLayout::EndDividerDrag(const QPoint& point)
{
    if (!dragging_)
        return;
    // The release point is applied while dragging_ is still true, so code asking IsDividerDragging
    // during this last update sees the drag as active.
    SetDividerRatio(dividerValue(point));
    dragging_ = false;
}

// ---- the progress widget

void ImageWindowLayout::SetProgressWidget(QWidget* widget)
{
    // The old widget is hidden and forgotten, not deleted, and null just detaches it. As only a
    // plain pointer is held, a widget must be detached before it is destroyed. Setting an invalid
    // QVariant removes the dynamic property.
    if (progress_ && progress_ != widget) {
        progress_->setProperty("ReshowProgress", QVariant());
        progress_->hide();
        progress_ = nullptr;
    }
    if (!widget || widget == progress_)
        return;
    QWidget* parent = widget->parentWidget();
    QLayout* holder = parent ? parent->layout() : nullptr;
    // A widget placed by another layout is refused, since both would set its geometry. The former
    // progress widget has already been dropped by then, so a refusal leaves none.
    if (holder && holder->indexOf(widget) >= 0) {
        qCCritical(GPU::lcLibDV(), "ProgressWidget has parent layout\n");
        return;
    }
    QLayout* own = widget->layout();
    if (own && own->parentWidget() && own->parentWidget() != widget) {
        qCCritical(GPU::lcLibDV(), "ProgressWidget has parent layout\n");
        return;
    }
    progress_ = widget;
    widget->hide();
    // Qt::Tool makes it a top-level window, which is why PlaceProgressWidget works in global
    // coordinates.
    widget->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
}

void ImageWindowLayout::ShowProgressWidget()
{
    if (!progress_ || progress_->isVisible())
        return;
    // While the window is hidden the request is only marked on the widget, and nothing is shown.
    if (!window()->isVisible()) {
        progress_->setProperty("ReshowProgress", true);
        return;
    }
    progress_->setProperty("ReshowProgress", QVariant());
    progress_->setProperty("RefreshGeomety", true);
    progress_->show();
    // Invalidating drops the cached size hint, so the placement that follows uses a fresh height.
    if (QLayout* own = progress_->layout())
        own->invalidate();
    PlaceProgressWidget();
    progress_->raise();
}

void ImageWindowLayout::PlaceProgressWidget()
{
    if (!progress_)
        return;
    progress_->setProperty("RefreshGeomety", false);
    GPU::GPUWidget* gpu = multi_->GetGPUWidget();
    if (!gpu)
        return;
    const QPoint topLeft = gpu->mapToGlobal(QPoint(0, 0));
    // Spans the full width of the image from its top left corner and is at least 24 high: a hint
    // of 18 gives 24, a hint of 40 stays 40.
    const QRect want(topLeft, QSize(gpu->width(), std::max(24, progress_->sizeHint().height())));
    if (progress_->geometry() != want)
        progress_->setGeometry(want);
}

} // namespace Ilvex::DataView
