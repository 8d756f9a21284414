/*
 * Stores each palette entry's texts in maps keyed by mode id and reads them back by that id,
 * giving an empty text for an unregistered one. It also finds the tool's viewport through the
 * attached window, so the answer follows attachment, and supplies neutral defaults for tools
 * without parameters or a panel.
 */
#include "filter/tools/MyAbstractTool.h"

#include "dataview/window/ImageWindow.h"

namespace Ilvex {

MyAbstractTool::MyAbstractTool(bool secondView, QObject* parent) : QObject(parent), secondView_(secondView) {}

MyAbstractTool::~MyAbstractTool() = default;

QLatin1String MyAbstractTool::lookUp(const TextMap& map, int mode)
{
    const auto it = map.find(mode);
    return it == map.end() ? QLatin1String("", 0) : it->second;
}

void MyAbstractTool::SetModeName(int mode, const char* context, const char* name)
{
    contexts_[mode] = view(context);
    names_[mode] = view(name);
}

void MyAbstractTool::SetModeIcon(int mode, const char* icon) { icons_[mode] = view(icon); }

void MyAbstractTool::SetModeHint(int mode, const char* hintKey) { hints_[mode] = view(hintKey); }

QString MyAbstractTool::HistoryName(int mode) const
{
    // The marker is written even when both lookups fail, so an unregistered mode gives "{TC}"
    // alone, not an empty string.
    return QString(lookUp(names_, mode)) + QStringLiteral("{TC}") + QString(lookUp(contexts_, mode));
}

GPU::FastViewport* MyAbstractTool::GetToolViewport() const
{
    DataView::ImageWindow* window = GetWindow();
    if (!window)
        return nullptr;
    return secondView_ ? window->GetSlaveViewport() : window->GetViewport();
}

void MyAbstractTool::getToolParameters(ToolParameters& params) { params.clear(); }

void MyAbstractTool::setToolParameters(const ToolParameters& params) { (void)params; }

QWidget* MyAbstractTool::CreateParamsUI() { return nullptr; }

} // namespace Ilvex
