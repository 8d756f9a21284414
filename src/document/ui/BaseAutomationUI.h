#pragma once

// The base of the property panels (layer effects, adjustments, shape fill and
// stroke, blending options): one way for a panel to announce a parameter
// change as a named command with its parameters written out. Panels call
// SendCommand with the object they edit and the command tag just before they
// commit the workspace transaction; nothing is sent unless recording is on.

#include <QWidget>

namespace Ilvex {

class SettingsGroupRO;

namespace Document {

class Scriptable;
class WorkSpace;

class BaseAutomationUI : public QWidget {
    Q_OBJECT

public:
    explicit BaseAutomationUI(QWidget* parent = nullptr);
    ~BaseAutomationUI() override;

    bool IsRecording() const { return recording_; }
    void SetRecording(bool on) { recording_ = on; }

signals:
    // params lives only during the emission: receivers copy what they need.
    void WriteCommand(const char* tag, Ilvex::Document::WorkSpace* WS, Ilvex::SettingsGroupRO* params = nullptr);

public slots:
    // While recording: the owner's parameters go into an in-memory group
    // named by the tag (empty for a null tag), which WriteCommand carries.
    void SendCommand(const Ilvex::Document::Scriptable* owner, const char* tag, Ilvex::Document::WorkSpace* WS);

private:
    bool recording_ = false;
};

} // namespace Document
} // namespace Ilvex
