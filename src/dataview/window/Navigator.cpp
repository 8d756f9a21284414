/*
 * Shows a small overview of a MultiViewport's image with a frame around the part on screen, and
 * steers that view by mouse and zoom controls. Dragging, the zoom field, the slider and the
 * buttons call the source's setters; the result returns through the source's signals to
 * OnSyncImageZoomed and OnSyncVRect, which refresh controls and frame. The controls are updated
 * with their signals blocked, so no loop arises. scaleRatio_ links the source's pixels to the
 * overview's and has to be current before a position is converted. Signals place the frame only
 * once the overview has been fitted, which fitted_ records.
 */
#include "dataview/window/Navigator.h"

#include "datastorage/processing/ProcessingDriver.h"
#include "dataview/view/ZoomSteps.h"
#include "dataview/window/MultiViewport.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"
#include "gui/IlvexSlider.h"
#include "style/ExtendedColor.h"
#include "style/scale/Scaling.h"
#include "style/widgets/WidgetUtils.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Ilvex::DataView {

namespace {

// The style's maximum width of the zoom slider.
constexpr int kSliderWidthMetric = 0xf0000010;
// The extended palette role of the visible-area frame.
constexpr int kFrameColorRole = 87;
// The zoom field is never narrower than this.
constexpr int kZoomBoxWidth = 80;

// Derived from the widget's present font, so the caption has to be given a new one when the style
// changes.
QFont blackFont(const QWidget* widget)
{
    QFont font = widget->font();
    font.setWeight(QFont::Black);
    return font;
}

// A typed zoom in percent, up to its first "%": in the widget's locale, else
// in the C locale (the box's own texts use a point), never with group
// separators, so that "12.5" never reads as 125.
bool parsePercent(const QString& text, const QLocale& locale, double& value)
{
    // In a German locale "12,5 %" is cut at the sign, trimmed and read as 12.5. "12.5" fails
    // there, because the point is a rejected group separator, and the second pass in the C locale
    // reads it.
    QString number = text;
    const int percent = number.indexOf(QLatin1Char('%'));
    if (percent >= 0)
        number.truncate(percent);
    number = number.trimmed();
    QLocale own = locale;
    own.setNumberOptions(own.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    value = own.toDouble(number, &ok);
    // QLocale also accepts words such as inf and nan as numbers, and these must not become a zoom.
    if (ok)
        return std::isfinite(value);
    QLocale c = QLocale::c();
    c.setNumberOptions(c.numberOptions() | QLocale::RejectGroupSeparator);
    value = c.toDouble(number, &ok);
    return ok && std::isfinite(value);
}

} // namespace

// The child widgets belong to Qt's parent tree, while viewport_ and the two decorations belong to
// this object. The signals of the controls are connected at the end, so filling them in here does
// not run the slots.
Navigator::Navigator(QWidget* parent)
    : QFrame(parent), frame_(std::make_unique<GPU::Decoration>()), dim_(std::make_unique<GPU::Decoration>())
{
    setObjectName(QStringLiteral("Navigator"));
    gpu_ = new GPU::GPUWidget(this);
    gpu_->setObjectName(QStringLiteral("NavigatorGPU"));
    gpu_->setMinimumHeight(130);
    viewport_ = new GPU::FastViewport;
    viewport_->setObjectName(QStringLiteral("NavigatorViewport"));
    viewport_->SetWidget(gpu_);
    viewport_->setVisible(true);

    // The application is asked for the signal first, since a plain application object does not
    // declare it. The lookup needs the normalised signature, without const and the reference.
    if (QCoreApplication* app = QCoreApplication::instance())
        if (app->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
            connect(app, SIGNAL(languageChanged(const QString&)), this, SLOT(Retranslate()));
    setMinimumWidth(155);

    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("Caption"));
    caption_->setFont(blackFont(this));
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setFrameShadow(QFrame::Plain);
    caption_->setLineWidth(0);
    caption_->setMinimumHeight(18);
    caption_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("ZoomEdit"));
    auto* edit = new QLineEdit(zoomBox_);
    edit->setAlignment(Qt::AlignRight);
    edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    zoomBox_->setFocusPolicy(Qt::ClickFocus);
    zoomBox_->setEditable(true);
    zoomBox_->setLineEdit(edit);
    fitText_ = tr("Fit image");
    zoomBox_->addItem(fitText_);
    for (const char* preset : {"25%", "50%", "100%", "150%", "200%", "300%", "400%", "500%", "800%", "1000%", "1200%",
                               "1600%", "3200%", "6400%"})
        zoomBox_->addItem(QLatin1String(preset));
    // Moves the presets down by one: the fit entry stays at 0, the separator is 1 and 25% becomes
    // 2.
    zoomBox_->insertSeparator(1);
    QAbstractItemView* list = zoomBox_->view();
    list->setTextElideMode(Qt::ElideNone);
    QFont bold = list->font();
    bold.setBold(true);
    list->setFont(bold);
    // The default completer would fill in presets during typing, for instance turn 10 into 100%.
    zoomBox_->setCompleter(nullptr);
    edit->setProperty("navigatorZoomEdit", true);
    Style::setIgnoreScale(list->parentWidget(), true, true);
    // A typed zoom is used once and does not join the presets.
    zoomBox_->setInsertPolicy(QComboBox::NoInsert);
    // The width follows the field's font (which the interface scale sets),
    // not a scaled constant.
    Style::setIgnoreScale(zoomBox_, true, false);
    setZoomBoxWidth();
    // Reports font changes of the field, on which its width depends.
    zoomBox_->installEventFilter(this);
    // Room for all 16 entries, the fit entry, the separator and 14 presets, so the list need not
    // scroll.
    zoomBox_->setMaxVisibleItems(zoomBox_->count());

    const auto makeButton = [this](const char* name, const char* icon) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(true);
        button->hide();
        Style::setButtonSkin(button, icon, "None", QSize());
        button->setSizePolicy(QSizePolicy::Fixed, button->sizePolicy().verticalPolicy());
        return button;
    };
    zoomOut_ = makeButton("ZoomButtonOut", "skin/palette-button-minus");
    zoomIn_ = makeButton("ZoomButtonIn", "skin/palette-button-plus");

    slider_ = new IlvexSlider(this);
    slider_->setObjectName(QStringLiteral("ZoomSlider"));
    slider_->setOrientation(Qt::Horizontal);
    slider_->setMouseTracking(true);
    slider_->setFocusPolicy(Qt::NoFocus);
    // The range only sets the resolution, because values are converted to a fraction from 0 to 1
    // before they are mapped to a zoom. A page step of 8000 is a twentieth of it, the same as the
    // tick interval below.
    slider_->setRange(0, 160000);
    slider_->setSingleStep(100);
    slider_->setPageStep(8000);
    slider_->setValue(80000);
    // Only the program's styles know the metric; elsewhere the slider keeps
    // the width its layout gives it.
    if (const int widest = style()->pixelMetric(QStyle::PixelMetric(kSliderWidthMetric), nullptr, this); widest > 0)
        slider_->setMaximumWidth(widest);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHorizontalStretch(140);
    slider_->setSizePolicy(policy);
    slider_->setTickPosition(QSlider::TicksAbove);
    slider_->setTickInterval(8000);

    auto* info = new QHBoxLayout;
    info->setObjectName(QStringLiteral("InfoBarLayout"));
    info->setContentsMargins(6, 3, 6, 4);
    info->setSpacing(6);
    info->addWidget(zoomBox_);
    info->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    info->addWidget(zoomOut_);
    info->addWidget(slider_);
    info->addWidget(zoomIn_);

    auto* main = new QVBoxLayout;
    main->setObjectName(QStringLiteral("mainLayout"));
    main->setSpacing(0);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(caption_);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addItem(new QSpacerItem(4, 1, QSizePolicy::Minimum, QSizePolicy::Minimum));
    auto* holder = new QFrame(this);
    holder->setFrameShape(QFrame::NoFrame);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setSpacing(0);
    holderLayout->setContentsMargins(0, 1, 0, 4);
    holderLayout->addWidget(gpu_);
    row->addWidget(holder);
    row->addItem(new QSpacerItem(2, 1, QSizePolicy::Minimum, QSizePolicy::Minimum));
    main->addLayout(row);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    main->addWidget(line);
    main->addLayout(info);

    // Fills in texts and tool tips, so it has to wait until the caption, the field, the slider and
    // the buttons exist.
    Retranslate();
    setLayout(main);
    setFocusProxy(gpu_);
    // Mouse events over the overview go to the GPU widget, not to this frame; the filter turns
    // them into drags.
    gpu_->installEventFilter(this);
    setFocusPolicy(Qt::WheelFocus);
    setMouseTracking(true);

    // Small cells: the overview is small.
    GPU::FastViewport::PatternScheme checker = viewport_->GetCheckerScheme();
    checker.size = 4;
    viewport_->SetCheckerScheme(checker);
    GPU::FastViewport::PatternScheme aux = viewport_->GetAuxCheckerScheme();
    aux.size = 4;
    viewport_->SetAuxCheckerScheme(aux);

    // The dim below the frame.
    dim_->Reset(2, false, 4, 2.0f);
    dim_->SetColor(dimColor_);
    // Four areas are enough, since cutting one rectangle out of another leaves at most four
    // pieces. updateVisibleRect addresses them as j + 1.
    for (int id = 1; id <= 4; ++id)
        dim_->AddArea(true, false, id, 0, 0, 0, 0);
    dim_->RecalcBounds();
    frame_->Reset(2, false, 4, 1.0f);
    frame_->AddArea(false, true, -1, 0, 0, 0, 0);
    frame_->RecalcBounds();
    viewport_->ConnectDecoration(dim_.get(), 1, nullptr);
    viewport_->ConnectDecoration(frame_.get(), 1, nullptr);
    // With no source yet this shows 100%, disables the controls and hides the decorations.
    OnSyncImageZoomed(1.0);

    connect(gpu_, &GPU::GPUWidget::ResizeGPU, this, &Navigator::OnResizeGPU);
    connect(gpu_, &QObject::destroyed, this, &Navigator::OnDestroyedGPU);
    // A new overview image or a new size makes the last fit obsolete, so both lead to the same
    // slot.
    connect(viewport_, &GPU::FastViewport::SetBaseImage, this, &Navigator::OnFitImage);
    connect(viewport_, &GPU::FastViewport::ViewportSized, this, &Navigator::OnFitImage);
    connect(edit, &QLineEdit::editingFinished, this, &Navigator::OnZoomEdit);
    // Queued, so that the list can close before the slot runs: OnZoomEdit returns at once while
    // the list is visible.
    connect(zoomBox_, QOverload<int>::of(&QComboBox::activated), this, &Navigator::OnZoomEdit, Qt::QueuedConnection);
    connect(slider_, &QSlider::valueChanged, this, &Navigator::OnZoomSlider);
    connect(slider_, &IlvexSlider::calculateNowSignal, this, &Navigator::OnDefferedEndDrag);
    connect(slider_, &QSlider::sliderReleased, this, &Navigator::OnDefferedEndDrag);
    connect(zoomOut_, &QToolButton::clicked, this, &Navigator::OnZoomButtonOut);
    connect(zoomIn_, &QToolButton::clicked, this, &Navigator::OnZoomButtonIn);
}

Navigator::~Navigator()
{
    if (viewport_) {
        // The constructor connects the two decorations as a pair, so testing the frame covers the
        // dim as well. They have to leave the viewport before their unique pointers free them.
        if (viewport_->IsConnected(frame_.get())) {
            viewport_->DisconnectDecoration(frame_.get());
            viewport_->DisconnectDecoration(dim_.get());
        }
    }
    if (source_)
        source_->disconnect(this);
    // The GPU widget is a child that the base class destroys after this destructor has run. Its
    // destroyed signal must not reach OnDestroyedGPU at that point.
    if (gpu_)
        gpu_->disconnect(this);
    delete viewport_;
    viewport_ = nullptr;
}

void Navigator::setZoomBoxWidth()
{
    // The widest zoom text the field shows: a preset, or a typed or slider
    // zoom with one decimal.
    const QFontMetrics metrics(zoomBox_->font());
    int text = 0;
    for (const char* sample : {"6400%", "888.8%", "84.5%"})
        text = std::max(text, metrics.horizontalAdvance(QLatin1String(sample)));
    // The line edit's own inner margin (2 pixels on each side) and its text
    // margins, then the combo box's frame and arrow as the style adds them.
    const QLineEdit* edit = zoomBox_->lineEdit();
    const QMargins margins = edit ? edit->textMargins() : QMargins();
    // A text 50 pixels wide without text margins gives a content width of 50 + 4 + 1 = 55, before
    // the style's share.
    const QSize content(text + 4 + margins.left() + margins.right() + 1, metrics.height());
    QStyleOptionComboBox option;
    option.initFrom(zoomBox_);
    option.editable = true;
    option.frame = zoomBox_->hasFrame();
    const QSize box = zoomBox_->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, zoomBox_);
    // The width is fixed, so the layout cannot stretch or squeeze the field, and this function has
    // to run again after a change of font or style.
    zoomBox_->setFixedWidth(std::max(kZoomBoxWidth, box.width()));
}

void Navigator::setListWidth()
{
    QAbstractItemView* list = zoomBox_->view();
    // A translated fit entry can be longer than the field is wide, and the list does not elide its
    // texts, so the width is measured from the entry.
    list->setMinimumWidth(QFontMetrics(list->font()).horizontalAdvance(fitText_) + 6);
}

void Navigator::Retranslate()
{
    setStatusTip(tr("NAVIGATOR_HINT"));
    caption_->setText(tr("Navigator"));
    caption_->setToolTip(tr("Navigator"));
    zoomBox_->setToolTip(tr("Scaling"));
    slider_->setToolTip(tr("Scaling"));
    zoomOut_->setToolTip(tr("Reduce Scale"));
    zoomIn_->setToolTip(tr("Increase Scale"));
    const QString current = zoomBox_->currentText();
    // The search uses the old text, so it has to come before fitText_ takes the new translation.
    const int index = zoomBox_->findText(fitText_, Qt::MatchFixedString);
    if (index >= 0) {
        fitText_ = tr("Fit image");
        zoomBox_->setItemText(index, fitText_);
        setListWidth();
    }
    // Renaming the current item can overwrite the edit text, so the text shown before is put back,
    // without signals.
    const QSignalBlocker block(zoomBox_);
    zoomBox_->setEditText(current);
}

MultiViewport* Navigator::GetSource() const { return source_.data(); }

void Navigator::SetCaptionVisible(bool visible) { caption_->setVisible(visible); }

void Navigator::SetDimColor(const QColor& color)
{
    dimColor_ = color;
    // Without an image or before the first fit the frame has no place yet. The stored colour is
    // then used when updateVisibleRect next runs.
    if (sourceHasImage() && fitted_)
        updateVisibleRect();
}

bool Navigator::sourceHasImage() const { return source_ && source_->HasImage(); }

void Navigator::hideDecorations()
{
    frame_->SetVisible(false);
    dim_->SetVisible(false);
}

void Navigator::setControlsEnabled(bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(zoomBox_), static_cast<QWidget*>(slider_),
                       static_cast<QWidget*>(zoomOut_), static_cast<QWidget*>(zoomIn_)})
        if (w->isEnabled() != enabled)
            w->setEnabled(enabled);
}

void Navigator::SetSource(MultiViewport* source)
{
    if (source == source_)
        return;
    if (source_) {
        source_->disconnect(this);
        source_ = nullptr;
        // A drag begun on the old source would otherwise go on in the new image with an offset
        // measured in the old one.
        dragging_ = false;
        hideDecorations();
    }
    source_ = source;
    if (!source || !source->HasImage())
        hideDecorations();
    if (!source) {
        // Puts the field and the slider back to 100% and disables the controls, as after
        // construction.
        OnSyncImageZoomed(1.0);
        return;
    }
    connect(source, &MultiViewport::SetBaseImage, this, &Navigator::OnSetBaseImage);
    connect(source, &MultiViewport::ImageZoomed, this, &Navigator::OnSyncImageZoomed);
    connect(source, &MultiViewport::ViewportSized, this, &Navigator::OnSyncVRect);
    connect(source, &MultiViewport::ViewportMoved, this, &Navigator::OnSyncVRect);
    connect(source, &MultiViewport::EffectSchemeChanged, this, &Navigator::OnSyncViewportEffectSchemeChanged);
    // Later copies happen only when the source reports a change, so a new link has to fetch these
    // settings once.
    if (source->GetViewportAt(0))
        for (int scheme : {3, 4, 2, 1})
            copyScheme(scheme);
    // This also computes the scaleRatio_ that the frame needs, so it comes before
    // updateVisibleRect. The frame is placed explicitly because OnSyncVRect skips it when no
    // signal is being delivered.
    OnSyncImageZoomed(source->GetZoom());
    if (source->HasImage())
        updateVisibleRect();
}

void Navigator::copyScheme(int scheme)
{
    GPU::FastViewport* from = source_ ? source_->GetViewportAt(0) : nullptr;
    if (!from)
        return;
    GPU::FastViewport::PatternScheme pattern;
    switch (scheme) {
    case 0:
        viewport_->SetBackgroundColor(from->GetBackgroundColor());
        break;
    case 1:
        pattern = from->GetCheckerScheme();
        // The copy brings the source's cell size along, so the small size set in the constructor
        // has to be restored.
        pattern.size = 4;
        viewport_->SetCheckerScheme(pattern);
        break;
    case 2:
        pattern = from->GetAuxCheckerScheme();
        pattern.size = 4;
        viewport_->SetAuxCheckerScheme(pattern);
        break;
    case 3:
        viewport_->SetOverlayColor(from->GetOverlayColor());
        break;
    case 4:
        viewport_->SetStripeScheme(from->GetStripeScheme());
        break;
    default:
        break;
    }
}

void Navigator::OnSyncViewportEffectSchemeChanged(int scheme) { copyScheme(scheme); }

void Navigator::updateScaleRatio()
{
    // Source pixels per overview image pixel: a 6000x4000 source with a 1500x1000 overview image
    // gives 4 and 4. Equal sizes, a missing source image or an empty overview leave 1, and the
    // last case also keeps zero out of the division.
    scaleRatio_ = DPoint(1, 1);
    if (!sourceHasImage())
        return;
    const ISize from = source_->GetImageSize();
    const ISize own = viewport_->GetImageSize();
    if ((from.width == own.width && from.height == own.height) || own.isEmpty())
        return;
    scaleRatio_ = DPoint(double(from.width) / own.width, double(from.height) / own.height);
}

void Navigator::OnSyncVRect()
{
    // Comes first, because the frame drawn below and later mouse positions are converted with it.
    updateScaleRatio();
    if (sourceHasImage()) {
        setControlsEnabled(true);
        // Directly after a link or a zoom the caller places the frame.
        if (sender() && fitted_)
            updateVisibleRect();
        return;
    }
    setControlsEnabled(false);
    // Without an image eventFilter no longer handles the mouse, so the release that ends a drag
    // would go unnoticed.
    dragging_ = false;
    hideDecorations();
}

void Navigator::updateVisibleRect()
{
    const auto r = source_ ? source_->GetVisibleImageRect(true) : Detail::RectT<double>();
    const ISize size = source_ ? source_->GetViewportSize() : ISize(0, 0);
    // Nothing visible or a view without extent leaves no frame to draw, and an old one must not
    // stay behind.
    if (!source_ || r.isEmpty() || size.width <= 0 || size.height <= 0) {
        hideDecorations();
        return;
    }
    // From source pixels to overview image pixels to widget pixels. With ratio 4 a visible range
    // of 2000 to 4000 becomes 500 to 1000; at an overview zoom of 0.1 that is 50 pixels wide, and
    // 52 with the pixel added on each side below.
    auto v = viewport_->ImageRectToViewport(Detail::RectT<double>(r.left / scaleRatio_.x, r.top / scaleRatio_.y,
                                                                  r.right / scaleRatio_.x, r.bottom / scaleRatio_.y));
    v.left -= 1;
    v.right += 1;

    frame_->BeginUpdate();
    frame_->SetShapeColor(-1, dragging_ ? dragFrameColor_ : Style::extendedColor(kFrameColorRole, QColor()));
    // The shape stays at the origin and carries only the size; the transform on the next line
    // gives it its position.
    frame_->SetArea(-1, false, 0, 0, v.right - v.left, v.bottom - v.top);
    frame_->SetTransform(QTransform::fromTranslate(v.left, v.top));
    frame_->SetVisible(true);
    frame_->EndUpdate();

    dim_->BeginUpdate();
    const int alpha = dimColor_.alpha();
    // A dim colour that is nearly invisible, with alpha below 10, or nearly solid, above 240,
    // turns the dim off and leaves the frame alone.
    if (alpha >= 10 && alpha <= 240) {
        IRect image = viewport_->ImageRectToViewport(IRect(IPoint(0, 0), viewport_->GetImageSize()));
        const ISize view = viewport_->GetSize();
        // Limits the dim to the part of the image that lies inside the overview, so the empty
        // margin around the image stays undimmed.
        image.left = std::max(image.left, 0);
        image.top = std::max(image.top, 0);
        image.right = std::min(image.right, view.width);
        image.bottom = std::min(image.bottom, view.height);
        const auto half = [](double x) { return int(std::round(x)); };
        const IRect inner(half(v.left), half(v.top), half(v.right), half(v.bottom));
        IRect parts[4];
        // A frame well inside the image leaves four parts, one in a corner leaves two, and one
        // that covers the whole image leaves none.
        const int count = image.isEmpty() ? 0 : DataStorage::subtractRect(image, inner, parts);
        for (int j = 0; j < 4; ++j) {
            if (j < count) {
                const IRect& p = parts[j];
                // The parts exclude their right and bottom edges, while the area takes its last
                // pixel: a part from 0 to 50 is passed as 0 to 49.
                dim_->SetArea(j + 1, true, p.left, p.top, p.right - 1, p.bottom - 1);
                dim_->SetShapeColor(j + 1, dimColor_);
            }
            // Areas not needed this time are hidden rather than removed, so the ids 1 to 4 stay
            // valid for the next call.
            dim_->SetShapeVisible(j + 1, j < count);
        }
        dim_->SetVisible(true);
    } else {
        dim_->SetVisible(false);
    }
    dim_->EndUpdate();
}

void Navigator::OnSyncImageZoomed(double zoom)
{
    // Runs before the test below, so the ratio and the state of the controls are brought up to
    // date even when the zoom is not shown.
    OnSyncVRect();
    // Without an image only 1.0 is let through, the value that SetSource and the constructor pass
    // as a reset.
    if (!(zoom == 1.0 || sourceHasImage()))
        return;
    const double position = ZoomToSliderPosition(zoom);
    // Shown with one decimal of a percent: 0.33333 gives 333 / 10, so 33.3%. The number has a
    // decimal point whatever the locale, which is why parsePercent also tries the C locale.
    const QString text = QStringLiteral("%1%").arg(std::round(zoom * 1000) / 10, 0, 'g', -1);
    {
        const QSignalBlocker block(zoomBox_);
        zoomBox_->setEditText(text);
    }
    // The slider holds whole steps, so sending its value back through OnZoomSlider could alter the
    // zoom it is meant to show. A position of 0.5 becomes 80000.
    const QSignalBlocker block(slider_);
    slider_->setValue(slider_->minimum() + int(position * (slider_->maximum() - slider_->minimum())));
}

void Navigator::OnZoomEdit()
{
    // Opening the list can take the focus from the line edit and end the editing before an entry
    // has been chosen.
    if (!sourceHasImage() || zoomBox_->view()->isVisible())
        return;
    const QString text = zoomBox_->currentText();
    if (text == fitText_) {
        source_->Fit2Viewport(false);
        // When the fit leaves the zoom unchanged, a zoom signal may not follow, and the field
        // would go on showing the fit entry instead of a percentage.
        OnSyncImageZoomed(source_->GetZoom());
        source_->EmitDefferedUpdate(true);
        return;
    }
    double value = 0;
    // Unreadable text leaves the zoom as it is.
    if (!parsePercent(text, locale(), value))
        return;
    value = std::round(value * 10) / 10;
    // Both sides are compared in tenths of a percent, the precision the field shows. A zoom of
    // 0.333333 appears as 33.3% and both sides are 333, so merely leaving the field does not
    // replace the finer zoom by 0.333.
    if (std::round(value * 10) == std::round(source_->GetZoom() * 1000))
        return;
    source_->SetImageZoom(value / 100, true);
    source_->EmitDefferedUpdate(true);
}

void Navigator::OnZoomSlider(int value)
{
    if (!sourceHasImage())
        return;
    // Held as double so that the division below keeps its fraction: a value of 40000 gives 0.25.
    // The deferred update is left to OnDefferedEndDrag, so it is not restarted on every step of a
    // drag.
    const double span = slider_->maximum() - slider_->minimum();
    source_->SetImageZoom(SliderPositionToZoom((value - slider_->minimum()) / span), true);
}

void Navigator::OnZoomButtonOut()
{
    if (!sourceHasImage())
        return;
    // Steps from the source's actual zoom, not from the rounded text in the field.
    source_->SetImageZoom(ZoomStepDown(source_->GetZoom()), true);
    source_->EmitDefferedUpdate(true);
}

void Navigator::OnZoomButtonIn()
{
    if (!sourceHasImage())
        return;
    source_->SetImageZoom(ZoomStepUp(source_->GetZoom()), true);
    source_->EmitDefferedUpdate(true);
}

void Navigator::OnDefferedEndDrag()
{
    // Passes false, since the end of a slider drag is not a click operation, unlike the buttons
    // and the zoom field.
    if (source_)
        source_->EmitDefferedUpdate(false);
}

void Navigator::OnFitImage()
{
    const ISize size = viewport_->GetImageSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    // Set once and kept: from here on the overview has a defined position, and signals may place
    // the frame.
    fitted_ = true;
    viewport_->FitImage(false);
    // The fit has moved the image inside the overview, so the frame needs a new place although the
    // source's view is unchanged.
    if (source_)
        OnSyncImageZoomed(source_->GetZoom());
}

void Navigator::OnSetBaseImage()
{
    if (source_)
        OnSyncImageZoomed(source_->GetZoom());
    viewport_->Repaint(1);
}

void Navigator::OnResizeGPU(int width, int height)
{
    // The viewport fills the whole widget. A changed size comes back as ViewportSized, and
    // OnFitImage then fits the image anew.
    if (viewport_)
        viewport_->SetGeometry(IRect(0, 0, width, height));
}

void Navigator::OnDestroyedGPU()
{
    // The viewport outlives the widget here and must not keep pointing to it. A null gpu_ also
    // switches off the mouse handling in eventFilter.
    if (viewport_)
        viewport_->SetWidget(nullptr);
    gpu_ = nullptr;
}

DPoint Navigator::sourcePoint(const QPointF& position) const
{
    // The reverse of the conversion in updateVisibleRect: overview image pixel 500 at ratio 4 is
    // source pixel 2000.
    const DPoint p = viewport_->ViewportToImage(DPoint(position.x(), position.y()));
    return DPoint(p.x * scaleRatio_.x, p.y * scaleRatio_.y);
}

bool Navigator::eventFilter(QObject* watched, QEvent* event)
{
    // Handled ahead of the checks below, because the width has to follow the font without a source
    // too. The event is still passed on.
    if (watched == zoomBox_ && event->type() == QEvent::FontChange)
        setZoomBoxWidth();
    if (!gpu_ || watched != gpu_ || !sourceHasImage() || !isEnabled())
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton)
            break;
        // Set before the frame is drawn again, since updateVisibleRect picks the drag colour by
        // it.
        dragging_ = true;
        const DPoint p = sourcePoint(me->localPos());
        if (!frame_->HitTest(DPoint(me->localPos().x(), me->localPos().y()), 0).empty()) {
            // The pressed point stays under the pointer while the frame moves.
            const DPoint pivot = source_->GetImagePivot();
            // With the pivot at 3000 and the press at 2600 the offset is 400, so a move to 2700
            // asks for pivot 3100.
            dragOffset_ = DPoint(pivot.x - p.x, pivot.y - p.y);
            updateVisibleRect();
        } else {
            // Outside the frame the view jumps to the pressed point, and a drag that follows
            // centres on the pointer. The frame stays hidden until the source reports the move or
            // the button is released.
            dragOffset_ = DPoint(0, 0);
            frame_->SetVisible(false);
            source_->SetImagePivot(p, true);
        }
        return true;
    }
    case QEvent::MouseMove:
        if (dragging_) {
            const DPoint p = sourcePoint(static_cast<QMouseEvent*>(event)->localPos());
            source_->SetImagePivot(DPoint(dragOffset_.x + p.x, dragOffset_.y + p.y), true);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (dragging_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // Cleared first, so that the frame drawn next returns to its normal colour.
            dragging_ = false;
            updateVisibleRect();
            source_->EmitDefferedUpdate(false);
            return true;
        }
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

bool Navigator::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseTrackingChange:
        // The GPU widget receives the moves over the overview, so tracking on this frame alone
        // would not produce them. The pointer is null once that widget has been destroyed.
        if (gpu_)
            gpu_->setMouseTracking(hasMouseTracking());
        return true;
    case QEvent::StyleChange:
        // A new style can bring other fonts and frame widths, so everything measured from them is
        // set again.
        caption_->setFont(blackFont(this));
        setListWidth();
        setZoomBoxWidth();
        return true;
    case QEvent::ContextMenu:
        if (static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Keyboard) {
            // A request made with the mouse is left to the parent widget, which receives the event
            // next because it is ignored. One from the keyboard gets the base class's handling.
            event->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return QFrame::event(event);
}

} // namespace Ilvex::DataView
