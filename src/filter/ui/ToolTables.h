#pragma once

// The main window's tool tables: one slot per tool mode the window offers,
// with the button (and for the selection shapes the menu action) that
// selects it and its parameters, and how a slot's state is read back from
// the settings.

#include "filter/tools/MyAbstractTool.h"

class QAction;
class QToolButton;

namespace Ilvex {

class SettingsGroupRO;

namespace DataView {
class AbstractTool;
} // namespace DataView

// One slot of a tool table: a tool in one of its modes, the button (and for
// the selection shapes the menu action) that selects it, and its parameters.
struct ToolEntry
{
    DataView::AbstractTool* tool = nullptr;
    // Null for the hand and zoom tools.
    MyAbstractTool* toolObject = nullptr;
    QToolButton* button = nullptr;
    QAction* action = nullptr;
    ToolParameters params;
    // The built-in values, a copy of params made at registration.
    ToolParameters defaultParams;
    int modeId = 0;
    bool active = false;
};

struct ToolTable
{
    static constexpr int kSlots = 30;
    ToolEntry entries[kSlots];
    int count = 0;
};

// The table's current slot: the first slot with active set, or -1.
int ActiveSlotOf(const ToolTable& table);

// What the settings group of one slot says besides its parameters.
struct StoredSlot
{
    bool active = false;
    // The slot's action is its button's menu default.
    bool isDefault = false;
};

// Reads a slot's group ("Mode%1/Tool%2"): with readParameters every
// parameter but "maxSize" (the size limit is the tool's, never the user's),
// each defaulting to its current value; a stored value that does not
// convert to the parameter's type, or a real that is not finite, keeps the
// current value. "active" always, "default" only with withAction.
StoredSlot ReadToolSlot(ToolParameters& params, bool readParameters, bool withAction, const SettingsGroupRO& group);

} // namespace Ilvex
