#pragma once

// The names of the channel ids as settings store them (Curves names its
// channel subgroups with them), and the way back. The texts are part of the
// stored format: never change them.

#include "datastorage/base/channel/ChannelTypes.h"

#include <cstdint>

namespace Ilvex {

class SettingsGroupRW;

namespace Document {

// "(None)", "Gray", "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow",
// "Black", "L", "A", "B", "Indexed", "Alpha", "Mask", "Selection", "Extra",
// "VMask", "(UserType0)" .. "(UserType7)" for ids 0 to 25; any other id
// gives "(wrong channel id)". Latin-1, static storage.
const char* ChannelIdName(int id);

// The id of a name of ChannelIdName, told apart by its first characters
// only (a name it does not know may still give an id); 0 for a null or
// empty text and for anything that begins otherwise.
ChannelId ChannelIdFromName(const char* latin1);

// Stores under "Set" the names of the ids in the set, lowest first, joined
// by "|" ("Red|Green|Blue"); an empty set stores an empty text. Bits above
// the named ids are left out.
void WriteChannelSet(SettingsGroupRW& group, std::uint32_t channels);

} // namespace Document
} // namespace Ilvex
