/*
 * Registers the geometry types with Qt inside a function-local static's initialiser, so concurrent
 * first callers wait for one registration.
 */
#include "datastorage/base/RectMetaTypes.h"

namespace Ilvex::DataStorage {

void RegisterGeometryMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<DPoint>();
        qRegisterMetaType<ISize>();
        qRegisterMetaType<DPoint>("DPoint");
        qRegisterMetaType<ISize>("ISize");
        return true;
    }();
    (void)registered;
}

} // namespace Ilvex::DataStorage
