#pragma once

// What the 3D LUT panel and the floating LUT window see of the LUT editor:
// a dialog that is opened for one LUT parameter record and an image, edits
// that record in place (installing a new LUT at each update, announced by
// DefferedUpdate) and is then run modally and deleted. The editor itself
// needs the widget library, which sits above the panels' own layer; it
// registers a maker here, through which the panel creates it.
//
// Lifetime: the record and the image belong to the caller and outlive the
// dialog. Deleting the dialog at any time (also while its preview renders)
// is safe: the destructor stops and joins its threads.

#include "document/lut/Lut3D.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ilvex::DataStorage {
class PixelPlane;
} // namespace Ilvex::DataStorage

namespace Ilvex::Document {

class LutEditorBase : public QDialog {
    Q_OBJECT

public:
    using QDialog::QDialog;
    ~LutEditorBase() override;

    // Prepares the dialog for one LUT; called once, before the dialog is
    // shown. The heavy part (FinishOpen) is queued with zero delay.
    virtual void Open(Lut3DParams& params, const DataStorage::PixelPlane& image) = 0;
    // The queued second half of Open; runs once (later calls do nothing).
    virtual void FinishOpen() = 0;

    // Opening has finished: edits now start updates.
    virtual bool IsReady() const = 0;
    // Closed by OK, Cancel or the window's close button.
    virtual bool IsClosed() const = 0;
    // Created for a new LUT (New LUT) rather than an existing one.
    virtual bool IsNew() const = 0;

    // The LUT being edited, the copy installed into the record by the last
    // update, and the record's LUT at Open (may be null for a new LUT).
    virtual LutPtr EditedLut() const = 0;
    virtual LutPtr InstalledLut() const = 0;
    virtual LutPtr InitialLut() const = 0;
    // The record given to Open (null before).
    virtual Lut3DParams* Params() const = 0;

    // Runs an update now when one is waiting (its timer running, a stage
    // marked for rebuilding or a retry scheduled), so what the record holds
    // is what the controls show. True when the record is up to date after
    // the call (false while the preview thread still holds the last LUT).
    virtual bool FlushPendingUpdate() = 0;

signals:
    // Each time the dialog installed a LUT into the record, and after a
    // revert.
    void DefferedUpdate();
};

// (isNew, parent) -> a new editor; the caller owns it.
using LutEditorMaker = std::function<LutEditorBase*(bool isNew, QWidget* parent)>;

// Installed by the editor's library (RegisterLutEditor); an empty maker
// removes it.
void SetLutEditorMaker(LutEditorMaker maker);
// A new editor, or null while no maker is registered.
std::unique_ptr<LutEditorBase> CreateLutEditor(bool isNew, QWidget* parent = nullptr);

} // namespace Ilvex::Document
