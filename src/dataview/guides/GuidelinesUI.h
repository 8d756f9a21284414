#pragma once

// The small popup panel that lists the guidelines of one image window and
// lets the user add, change and remove them by typing position and angle.
// Edits go to the guides model at once, so the image follows; Cancel puts
// the list back as it was when the panel opened; OK reports through
// hide(int) whether the list changed, and historyName says under which
// name the owner records it. The panel is built on the first opening and
// reused. GUI thread only.

#include "datastorage/base/Guideline.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class QListWidgetItem;
class QWidget;

namespace Ilvex::GUI {
class PopupDialog;
}

namespace Ilvex::DataView {

class GuidesModel;

class GuidelinesUI : public QObject {
    Q_OBJECT

public:
    // The panel's widgets.
    struct Form;

    GuidelinesUI();
    ~GuidelinesUI() override;

    // Opens the panel at the global point over parent (the model's window
    // without one); receiver's member gets hide(int).
    void Popup(QWidget* parent, QPoint globalPos, QObject* receiver, const char* member, GuidesModel* model);
    // Opens it below parent (at the window's origin without one).
    void PopupBelow(QWidget* parent, QObject* receiver, const char* member, GuidesModel* model);

    const QString& GetHistoryName() const { return historyName_; }
    GUI::PopupDialog* GetPopup() const;
    Form* GetForm() const { return form_; }
    int GetRow() const { return row_; }
    const Guideline& GetEdited() const { return edited_; }

signals:
    // 1 when accepted with a changed list, else 0.
    void hide(int changed);

private slots:
    void on_hide(int result);
    void on_currentRowChanged(int row);
    void on_finalized_X(double value);
    void on_finalized_Y(double value);
    void on_finalized_A(double value);
    void on_change();
    void on_add();
    void on_del();
    void on_accepted();
    void on_rejected();

private:
    void build(QWidget* parent);
    void retranslate();
    void FillItem(QListWidgetItem* item, const Guideline& guide) const;
    void SelectMatching();
    void UpdateButtons();

    Form* form_ = nullptr;
    QPointer<QWidget> content_;
    QPointer<GUI::PopupDialog> popup_;
    GuidesModel* model_ = nullptr;
    QList<Guideline> backup_;
    int row_ = -1;
    Guideline edited_;
    QString historyName_;
    QIcon iconX_;
    QIcon iconY_;
    QIcon iconA_;
};

} // namespace Ilvex::DataView
