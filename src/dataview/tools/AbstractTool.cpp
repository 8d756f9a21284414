#include "dataview/tools/AbstractTool.h"

#include "dataview/tools/AbstractFilter.h"
#include "dataview/window/ImageWindow.h"

namespace Ilvex::DataView {

AbstractTool::~AbstractTool()
{
    if (window_ && window_->GetTool() == this)
        window_->SetTool(nullptr);
}

AbstractFilter::~AbstractFilter()
{
    if (window_ && window_->GetFilter() == this)
        window_->releaseFilter();
}

} // namespace Ilvex::DataView
