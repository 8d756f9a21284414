#include "gpu/FastViewport.h"

#include "gpu/Decoration.h"
#include "gpu/Logging.h"
#include "gpu/items/DrawItem.h"
#include "gpu/texture/Texture.h"
#include "gpu/widget/GPUWidget.h"

#include "cmm/registry/ProfileRegistry.h"

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "style/ExtendedColor.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace Ilvex::GPU {

FastViewport::FastViewport(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("FastViewport"));
    // Queued connections and signal spies need the types of the signals.
    DataStorage::RegisterGeometryMetaTypes();
    // The text overlay: hidden, above the image, until text is first shown;
    // its one image shape holds the rendered text.
    textDecoration_ = std::make_unique<Decoration>();
    textDecoration_->Reset(2, false, 1, 1.0f);
    textDecoration_->AddImage(DataStorage::PixelPlane(), IRect(0, 0, 0, 0), DPoint{0.0, 0.0}, true, 1);
    textDecoration_->RecalcBounds();
    textStyle_.color = Style::extendedColor(33, QColor(255, 255, 255, 160));
    textStyle_.font.setFamily(QStringLiteral("Verdana"));
    textStyle_.font.setPixelSize(30);
    textStyle_.font.setWeight(QFont::Bold);
    textStyle_.font.setItalic(false);
    textStyle_.font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferQuality | QFont::PreferAntialias));
    if (auto* registry = DataStorage::cManagerCMM_Profile::Instance())
        connect(registry, &DataStorage::cManagerCMM_Profile::ProfileChanged, this,
                &FastViewport::MonitorProfileChanged);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, &FastViewport::ApplicationStateChanged);
    restartClock();
}

// Decorations still in the list keep their connected mark; the QObject
// destructor drops their connections, so none of them can reach this object
// afterwards, and the viewport never touches them again. GPU objects of the
// items are freed by the widget's clean-up (OnCleanupGPU) or SetWidget, not
// here; the pattern textures go with their objects.
FastViewport::~FastViewport()
{
    if (IsConnected(textDecoration_.get()))
        DisconnectDecoration(textDecoration_.get());
    for (DrawItemWO* item : sources_)
        delete item;
    sources_.clear();
    monitorProfile_.reset();
    releasePatternTextures();
}

bool FastViewport::IsConnected(const Decoration* decoration) const
{
    if (!decoration) {
        qCWarning(lcLibDV, "FastViewport::IsConnected(Decoration==nullptr)\n");
        return false;
    }
    if (!decoration->IsConnected())
        return false;
    return std::find(decorations_.begin(), decorations_.end(), decoration) != decorations_.end();
}

size_t FastViewport::decorationInsertPlace(int layer, int above, const Decoration* reference) const
{
    const bool aboveSet = above == 1;
    const size_t end = decorations_.size();

    // t: the reference's place, one further when going above it; the end
    // without a reference (or with one that is not in this list).
    size_t t = end;
    if (reference) {
        const auto it = std::find(decorations_.begin(), decorations_.end(), reference);
        if (it != decorations_.end())
            t = size_t(it - decorations_.begin()) + (aboveSet ? 1 : 0);
    }

    if (t < end && decorations_[t]->GetLayer() == layer)
        return t;

    const bool goAboveGroup = (t < end && decorations_[t]->GetLayer() > layer) || (t == end && aboveSet);
    const int threshold = goAboveGroup ? layer + 1 : layer;
    for (size_t i = 0; i < end; ++i) {
        if (decorations_[i]->GetLayer() >= threshold)
            return i;
    }
    return end;
}

void FastViewport::ConnectDecoration(Decoration* decoration, int above, const Decoration* reference)
{
    if (IsConnected(decoration)) {
        qCWarning(lcLibDV, "Attempt connect decoration twice\n");
        return;
    }
    if (!decoration)
        return;

    const size_t place = decorationInsertPlace(decoration->GetLayer(), above, reference);
    decorations_.insert(decorations_.begin() + std::ptrdiff_t(place), decoration);

    connectDecorationSignals(decoration);
    decoration->SetConnected(true);

    if (decoration->IsShown()) {
        fullRepaint_ = true;
        Repaint(1);
    }
}

void FastViewport::connectDecorationSignals(Decoration* decoration)
{
    connect(decoration, &QObject::destroyed, this, &FastViewport::DecorationDestroyed);
    connect(decoration, &Decoration::Repaint, this, &FastViewport::DecorationUpdated);
}

void FastViewport::DisconnectDecoration(Decoration* decoration)
{
    const auto it = std::find(decorations_.begin(), decorations_.end(), decoration);
    if (!decoration || it == decorations_.end()) {
        qCWarning(lcLibDV, "Decoration not connected to this viewport\n");
        return;
    }
    decorations_.erase(it);
    disconnect(decoration, nullptr, this, nullptr);
    if (decoration->HasGPUResources() && widget_ && widget_->BeginGPU()) {
        decoration->ReleaseGPUResources(this);
        widget_->EndGPU();
    }
    decoration->SetConnected(false);

    if (decoration->IsShown()) {
        fullRepaint_ = true;
        Repaint(1);
    }
}

void FastViewport::DecorationDestroyed(QObject* pObject)
{
    // The decoration is already past its own destructor here: compare
    // addresses only, never look at the object.
    for (Decoration* d : decorations_) {
        if (static_cast<QObject*>(d) == pObject)
            qFatal("Decoration destroyed before disconnect from viewport\n");
    }
}

void FastViewport::DecorationUpdated(bool fullRepaint)
{
    if (fullRepaint)
        fullRepaint_ = true;
    Repaint(1);
}

// ---- attachment and visibility

bool FastViewport::IsShown() const { return widget_ && widget_->isVisible() && enabled_; }

void FastViewport::SetWidget(GPUWidget* widget)
{
    if (widget == widget_)
        return;
    const CMM::cProfile::ptr_t previousProfile = monitorProfile_;
    if (widget_) {
        disconnect(widget_, nullptr, this, nullptr);
        widget_->removeEventFilter(this);
        killRepaintTimer();
        suspended_ = false;
        if (widget_->HasContext() && widget_->BeginGPU()) {
            OnCleanupGPU(false);
            widget_->EndGPU();
        }
        monitorProfile_.reset();
    }
    widget_ = widget;
    if (!widget_)
        return;
    connect(widget_, &GPUWidget::ScreenChanged, this, &FastViewport::OnScreenChanged);
    connect(widget_, &GPUWidget::VisibleChanged, this, &FastViewport::OnVisibleChanged);
    connect(widget_, &GPUWidget::CleanupGPU, this, &FastViewport::OnCleanupGPU);
    connect(widget_, &GPUWidget::TestPaintGPU, this, &FastViewport::OnTestPaintGPU);
    connect(widget_, &GPUWidget::PaintGPU, this, &FastViewport::OnPaintGPU);
    // The cursor entering the widget resumes a request kept while inactive.
    widget_->installEventFilter(this);
    if (auto* registry = DataStorage::cManagerCMM_Profile::Instance())
        monitorProfile_ = registry->GetProfile(registry->ScreenProfileName(widget_));
    if (monitorProfile_ != previousProfile)
        invalidateProfileDependent();
    widget_->RequestUpdate();
}

void FastViewport::setVisible(bool set)
{
    if (set == enabled_)
        return;
    enabled_ = set;
    if (set) {
        if (widget_ && widget_->isVisible()) {
            fullRepaint_ = true;
            if (layoutState_ < 0)
                UpdateBaseImage();
            Repaint(1);
        }
    } else {
        // A hidden viewport draws nothing: a running timer would ask for
        // frames that never serve it.
        killRepaintTimer();
        suspended_ = false;
        requestCounter_ = 0;
        changeWaiting_ = false;
        // The area is redrawn without this viewport.
        if (widget_)
            widget_->RequestUpdate();
    }
}

void FastViewport::OnVisibleChanged(bool show)
{
    if (!enabled_)
        return;
    if (show) {
        fullRepaint_ = true;
        if (layoutState_ < 0)
            UpdateBaseImage();
    } else {
        layoutState_ = -1;
        killRepaintTimer();
    }
}

void FastViewport::OnScreenChanged() { fullRepaint_ = true; }

void FastViewport::OnCleanupGPU(bool onlyVRAM_Objects)
{
    if (onlyVRAM_Objects || !widget_ || !widget_->HasContext())
        return;
    releaseItemResources();
    for (Decoration* d : decorations_)
        if (d->HasGPUResources())
            d->ReleaseGPUResources(this);
    releasePatternTextures();
}

void FastViewport::MonitorProfileChanged(CMM::cProfile::ptr_t rNewProfile, CMM::cProfile::ptr_t rOldProfile)
{
    // Only a change of the profile this viewport converts into matters.
    if (rOldProfile != monitorProfile_ || rNewProfile == monitorProfile_)
        return;
    monitorProfile_ = rNewProfile;
    invalidateProfileDependent();
}

void FastViewport::invalidateProfileDependent()
{
    // Decorations draw in fixed colours and keep nothing converted.
    if (invalidateProfileDependentItems()) {
        fullRepaint_ = true;
        Repaint(1);
    }
}

void FastViewport::SetCursor(const QCursor& cursor)
{
    if (widget_)
        widget_->SetCursor(cursor);
}

void FastViewport::SetDefaultCursor()
{
    if (widget_)
        widget_->SetDefaultCursor();
}

QPoint FastViewport::MapFromGlobal(const QPoint& global) const
{
    const QPoint p = widget_ ? widget_->mapFromGlobal(global) : global;
    return p - QPoint(geometry_.left, geometry_.top);
}

QRect FastViewport::GetRect() const { return QRect(0, 0, geometry_.width(), geometry_.height()); }

ISize FastViewport::GetSize() const { return ISize(geometry_.width(), geometry_.height()); }

} // namespace Ilvex::GPU
