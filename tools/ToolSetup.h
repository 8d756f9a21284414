#pragma once

// A filter tool set up for a tool demo as the filter's palette sets up its
// tools, without the filter's window: the tool works on the demo's data,
// knows the palette's mode texts (its history steps are named by them) and
// takes a palette entry's mode and parameter map.

#include "filter/tools/MyAbstractTool.h"
#include "filter/ui/PluginUI.h"

#include <memory>

namespace ToolSetup {

template <class Tool>
std::unique_ptr<Tool> make(Ilvex::DataUtils& data)
{
    auto tool = std::make_unique<Tool>(nullptr);
    tool->SetDataUtils(&data);
    Ilvex::PluginUI::RegisterModeTexts(*tool);
    return tool;
}

// The tool becomes the palette entry: the mode first, since the panel and
// the map's keys are read by it.
inline void enter(Ilvex::MyAbstractTool& tool, int mode, const Ilvex::ToolParameters& params)
{
    tool.toolType = mode;
    tool.CreateParamsUI();
    tool.setToolParameters(params);
}

// A pen size in a map, its size range widened where the size lies beyond
// it (the tool would clamp the size to the range).
inline void setPenSize(Ilvex::ToolParameters& params, int size)
{
    const QString maxKey = QStringLiteral("maxSize");
    if (params.value(maxKey).toInt() < size)
        params.insert(maxKey, size);
    params.insert(QStringLiteral("penSize"), size);
}

} // namespace ToolSetup
