#pragma once

// The preset bar at the top of every adjustment panel: a combo box of the
// panel's presets ("Default", the built-in presets, the user's presets,
// "Custom") and buttons to export, import and save or delete a preset. The
// bar never touches parameters: it asks the panel for a filled record
// (getParams), tells it which preset was picked (activatedPreset) and lets
// it refuse presets that do not fit the current layer (validate). Several
// bars may show one collection; they follow each other through the
// collection's changed signal.
//
// The custom-action button has four modes: 0 idle, 1 a user preset is
// current (the button deletes it), 2 the parameters are no stored preset
// (the button starts naming a new one), 3 naming (the button cancels).

#include "document/adjust/presets/Presets.h"

#include <QString>
#include <QWidget>

#include <memory>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace Ilvex::GUI {
class PopupDialog;
} // namespace Ilvex::GUI

namespace Ilvex::Document {

class PresetsUI : public QWidget {
    Q_OBJECT

public:
    struct Form {
        QVBoxLayout* verticalLayout_2 = nullptr;
        QLabel* label = nullptr;
        QHBoxLayout* horizontalLayout = nullptr;
        QComboBox* cbPresets = nullptr;
        QToolButton* bnExport = nullptr;
        QToolButton* bnImport = nullptr;
        QToolButton* bnCustomAction = nullptr;
    };

    explicit PresetsUI(QWidget* parent = nullptr);
    ~PresetsUI() override;

    // Binds the bar to the collection and the panel's slots (direct
    // connections, slot signatures as SLOT() gives them); validateSlot may
    // be null or empty. The connections are made by name, so the panel
    // declares its slots with the types spelled as the signals spell them:
    //   Preset_Activated(QString)
    //   Preset_GetParams(Ilvex::Document::Presets::Preset::ptr_t&)
    //   Preset_Validate(bool, const Ilvex::Document::Presets::Preset*, bool&)
    void Connect(Presets* presets, QObject* receiver, const char* activatedSlot, const char* getParamsSlot,
                 const char* validateSlot);

    const Form& form() const { return form_; }
    int mode() const { return mode_; }
    Presets* presets() const { return presets_; }

    // The bar that is changing the collection at this moment (null
    // otherwise): it has updated itself and ignores the change signal.
    static PresetsUI* s_updatingBar;

signals:
    void activatedPreset(QString name);
    void getParams(Ilvex::Document::Presets::Preset::ptr_t& preset);
    void validate(bool silence, const Ilvex::Document::Presets::Preset* preset, bool& valid);

public slots:
    // The panel says which preset its parameters match ("Default", a stored
    // name or "Custom"). Emits nothing.
    void ActivatePreset(QString name);
    void Retranslate();
    void OnPresets_changed(QString name, int action);
    void OnCbPresets_activated(int index);
    void OnBnCustomAction_clicked();
    void OnCustomEditingFinished();
    void OnExport_clicked();
    void OnImport_clicked();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void FillList();
    int SelectPreset(const QString& name);
    void SetMode(int mode, bool selectCustom);
    void UpdateMode();
    bool HasUserPresets() const;
    static void RemoveExtraSeparators(QComboBox* combo, int index);
    // Inserts a new user preset item at its sorted place, makes it current
    // and adds the record to the collection.
    void InsertAndAdd(const QString& name, const Presets::Preset::ptr_t& record);
    // Stores a record through the collection with this bar marked as the
    // one that changes it.
    void Change(int action, const QString& name, const Presets::Preset::ptr_t& record);
    // The popup that shows the bar (its nearest popup ancestor), if any.
    GUI::PopupDialog* Popup() const;
    void SetButton(const char* skin, const QString& toolTip, bool enabled);

    Form form_;
    int mode_ = 0;
    Presets* presets_ = nullptr;
};

} // namespace Ilvex::Document
