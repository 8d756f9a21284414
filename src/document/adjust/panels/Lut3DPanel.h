#pragma once

// The property panel of a 3D LUT adjustment layer: the library's LUTs in one
// list (product LUTs first, then a separator and the user's), the
// interpolation method, import of ".cube" and ".3dl" files into the user's
// LUT folder, export of the shown LUT's file, deletion of a user LUT, and
// the LUT editor for the shown LUT or a new one, run modally in its
// floating window.
//
// Each change goes into a fresh copy of the layer's adjustment, taken for
// writing in the panel's transaction; accept commits it as one command or
// rolls back. Files are only copied here: a file that cannot be read fails
// when the library loads it.

#include "document/adjust/kinds/LUT3D.h"
#include "document/ui/BaseAutomationUI.h"

#include "datastorage/plane/PixelPlane.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace Ilvex::Document {

class AdjustLayer;
class WorkSpace;

class Adj_LUT3D_UI : public BaseAutomationUI {
    Q_OBJECT

public:
    // The widgets, built by start.
    struct Form {
        QLabel* label = nullptr;
        QComboBox* cbLUTs = nullptr;
        QToolButton* bnExport = nullptr;
        QToolButton* bnImport = nullptr;
        QToolButton* bnDelete = nullptr;
        QLabel* sStatus = nullptr;
        QWidget* boxEditLUT = nullptr;
        QPushButton* btnNewLUT = nullptr;
        QPushButton* btnEditLUT = nullptr;
        QWidget* methodBox = nullptr;
        QLabel* label_2 = nullptr;
        QRadioButton* radioTrilinear = nullptr;
        QRadioButton* radioTetrahedral = nullptr;
    };

    // layer: the version before the transaction.
    explicit Adj_LUT3D_UI(const AdjustLayer* layer);
    ~Adj_LUT3D_UI() override;

    const Form& form() const { return form_; }
    // What the panel shows and edits.
    const Lut3DParams& params() const { return params_; }
    // The adjustment last put into the writable layer; null before the
    // first change.
    const Adjustment_LUT3D* writeCopy() const { return writeCopy_.get(); }

signals:
    void DefferedUpdate();

public slots:
    void retranslate();
    void start(Ilvex::Document::WorkSpace* WS);
    void accept(bool ok);
    void OnLayerInvalidate();
    void OnCbLUTs_activated(int index);
    void OnImport_clicked();
    void OnExport_clicked();
    void OnBnDelete_clicked();
    void On_btnEditLUT_clicked();
    void On_btnNewLUT_clicked();
    void OnLutEditUpdated();

private:
    void BuildPanel();
    void FillLutList();
    void SelectCurrentLut();
    void UpdateLutState();
    void OnMethodClicked(QAbstractButton* button);
    // Runs the editor for params_ in its floating window; true when it was
    // accepted.
    bool RunEditor(bool isNew);
    // Keeps a popup holding the panel open while the panel's dialogs have
    // the focus.
    void GuardPopup(bool on);
    const Adjustment_LUT3D& untouched() const;

    Form form_;
    QButtonGroup* methodGroup_ = nullptr;
    std::uint32_t libraryRevision_ = 0;
    WorkSpace* workspace_ = nullptr;
    Lut3DParams params_;
    const AdjustLayer* layer_;
    Scriptable::ptr<Adjustment_LUT3D> writeCopy_;
    DataStorage::PixelPlane inputImage_;
};

// The LUT editor window's geometry under "Filters/LastLUTsGeometry": restored
// when stored, else the window is centred on its screen.
void RestoreLutEditorGeometry(QWidget* window);
void SaveLutEditorGeometry(QWidget* window);

// Copies a file so that the target is replaced only by a complete copy
// (written beside it, then renamed over it); a source that is the target
// itself is left alone. False when the copy failed, with the reason alone
// in *why when given; the target is then as it was.
bool ReplaceFileWithCopy(const QString& source, const QString& target, QString* why = nullptr);

} // namespace Ilvex::Document
