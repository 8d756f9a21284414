#include "dataview/window/Navigator.h"

#include "gpu/FastViewport.h"

namespace Ilvex::DataView {

Navigator::Navigator(QWidget* parent) : QFrame(parent)
{
    viewport_ = new GPU::FastViewport(this);
}

Navigator::~Navigator() = default;

} // namespace Ilvex::DataView
