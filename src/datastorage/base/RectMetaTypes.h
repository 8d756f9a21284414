#pragma once

// The geometry types that signals carry by value, as Qt meta types. They are
// declared here once, for every library: a type registered by name without
// the declaration gets a type of its own under that name, and Qt refuses
// (with a warning) to make the name stand for the declared type later.

#include "datastorage/base/Rect.h"

#include <QMetaType>

Q_DECLARE_METATYPE(Ilvex::DPoint)
Q_DECLARE_METATYPE(Ilvex::ISize)

namespace Ilvex::DataStorage {

// Registers them for queued connections and signal spies, under their full
// names ("Ilvex::DPoint") and the short ones the signal signatures use
// ("DPoint", "ISize"). Once per process; later calls return at once.
void RegisterGeometryMetaTypes();

} // namespace Ilvex::DataStorage
