/*
 * Writes a scriptable object's parameters into a stack-local settings group and emits it as a
 * named command.
 */
#include "document/ui/BaseAutomationUI.h"

#include "document/base/Scriptable.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

namespace Ilvex::Document {

BaseAutomationUI::BaseAutomationUI(QWidget* parent) : QWidget(parent) {}

BaseAutomationUI::~BaseAutomationUI() = default;

void BaseAutomationUI::SendCommand(const Scriptable* owner, const char* tag, WorkSpace* WS)
{
    if (!recording_)
        return;
    SettingsMap map;
    SettingsGroupRW group(&map, tag ? QString::fromUtf8(tag) : QString());
    // With a null owner the command still goes out, carrying an empty group.
    if (owner)
        owner->WriteParams(group);
    emit WriteCommand(tag, WS, &group);
}

} // namespace Ilvex::Document
