#include "document/base/Scriptable.h"

namespace Ilvex::Document {

Scriptable::Scriptable() : QObject(nullptr) {}

Scriptable::Scriptable(const Scriptable& src)
    : QObject(src.parent()), RefCounted<MultiThreadedLocks>(), Tagged()
{
    setObjectName(src.objectName());
}

Scriptable::~Scriptable() = default;

BaseAutomationUI* Scriptable::CreateUI(const UIContext&)
{
    return nullptr;
}

void Scriptable::WriteParams(SettingsGroupRW&) const {}

void Scriptable::ReadParams(const SettingsGroupRO&) {}

} // namespace Ilvex::Document
