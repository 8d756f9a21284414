#pragma once

// The item of the current hot-key table with that name; a test failure (and
// the first item) when there is none.

#include "filter/ui/Hotkeys.h"

#include <gtest/gtest.h>

#include <cstring>

namespace FilterTest {

inline Ilvex::HotkeyItem& hotkeyItem(const char* name)
{
    for (Ilvex::HotkeyItem& i : Ilvex::hotkeyItems)
        if (std::strcmp(i.name, name) == 0)
            return i;
    ADD_FAILURE() << "no hot-key item " << name;
    return Ilvex::hotkeyItems.front();
}

} // namespace FilterTest
