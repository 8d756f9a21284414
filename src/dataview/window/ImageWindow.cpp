#include "dataview/window/ImageWindow.h"

#include "dataview/guides/GuidesModel.h"
#include "dataview/tools/AbstractFilter.h"
#include "dataview/tools/AbstractTool.h"
#include "gpu/FastViewport.h"

namespace Ilvex::DataView {

namespace {

// The signal argument types, so that the signals also cross threads and
// queued connections.
void registerSignalTypes()
{
    static const bool done = [] {
        qRegisterMetaType<Ilvex::DPoint>("Ilvex::DPoint");
        qRegisterMetaType<Ilvex::ISize>("Ilvex::ISize");
        return true;
    }();
    (void)done;
}

} // namespace

ImageWindow::ImageWindow(QWidget* parent) : QFrame(parent)
{
    registerSignalTypes();
    viewport_ = new GPU::FastViewport(this);
    guides_ = std::make_unique<GuidesModel>(this);
    // The viewport's view changes are the window's.
    connect(viewport_, &GPU::FastViewport::ImageZoomed, this, &ImageWindow::ImageWindowZoomed);
    connect(viewport_, &GPU::FastViewport::ViewportMoved, this, &ImageWindow::ImageWindowMoved);
    connect(viewport_, &GPU::FastViewport::ViewportSized, this, &ImageWindow::ImageWindowSized);
    connect(viewport_, &GPU::FastViewport::EffectSchemeChanged, this, &ImageWindow::ImageWindowEffectSchemeChanged);
}

// The tool and the filter outlive the window in general: they forget it.
// The guides model goes before the viewport (a child, deleted by QObject).
ImageWindow::~ImageWindow()
{
    SetFilter(nullptr);
    guides_.reset();
}

void ImageWindow::SetTool(AbstractTool* tool)
{
    if (tool == tool_)
        return;
    if (AbstractTool* old = tool_) {
        old->OnDetaching();
        old->window_ = nullptr;
        tool_ = nullptr;
    }
    if (!tool)
        return;
    // A tool is attached to one window at a time.
    if (tool->window_)
        tool->window_->SetTool(nullptr);
    tool_ = tool;
    tool->window_ = this;
    tool->OnAttached();
}

void ImageWindow::SetFilter(AbstractFilter* filter)
{
    SetTool(nullptr);
    if (filter == filter_)
        return;
    releaseFilter();
    if (!filter)
        return;
    if (filter->window_)
        filter->window_->releaseFilter();
    filter_ = filter;
    filter->window_ = this;
    filter->OnAttached();
}

void ImageWindow::releaseFilter()
{
    if (AbstractFilter* old = filter_) {
        old->OnDetaching();
        old->window_ = nullptr;
        filter_ = nullptr;
    }
}

void ImageWindow::SetSplitMode(int mode, int direction)
{
    if (mode < 0 || mode > 3 || (direction != 0 && direction != 1))
        return;
    if (mode == splitMode_) {
        splitDirection_ = direction;
        emit SplitDirectionChanged(direction);
        return;
    }
    splitMode_ = mode;
    splitDirection_ = direction;
    emit SplitModeChanged(mode);
}

void ImageWindow::SetSplitSwapped(bool swapped)
{
    if (swapped == splitSwapped_)
        return;
    splitSwapped_ = swapped;
}

// Only the master viewport exists so far; a second one takes the same colour
// once the split layouts make it.
void ImageWindow::SetBackgroundColor(const QColor& color) { viewport_->SetBackgroundColor(color); }

} // namespace Ilvex::DataView
