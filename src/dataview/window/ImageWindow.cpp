#include "dataview/window/ImageWindow.h"

#include "dataview/guides/GuidesModel.h"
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
}

// The guides model goes before the viewport (a child, deleted by QObject).
ImageWindow::~ImageWindow()
{
    guides_.reset();
}

} // namespace Ilvex::DataView
