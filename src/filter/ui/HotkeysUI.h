#pragma once

// The hot-key editor: every item of the window's hot-key table in a table
// per editor box (groups 1, 2, 3 and 5; items of other groups are not shown
// and keep their keys), with up to four keys a command. A double click on a
// key cell opens a KeySequenceEditor; the combination pressed there replaces
// the cell when the editor commits (focus out, Tab, Enter), Escape leaves
// the cell. A new key is taken away from every other cell that could be live
// at the same time: commands of groups 1 to 3 share no key with any other
// command, those of the two mode groups only with each other's group.
// "OK" gives the items their new keys (live at once) and saves them,
// "Default" puts the default keys back into the tables, "Cancel" leaves the
// items as they were. The box states and the dialog's geometry are kept in
// the settings group "Hotkeys" whatever the answer. The rows share one
// height; the dialog opens with the boxes as they were left, as wide as its
// longest command and as tall as its open boxes need (within the screen),
// centred on the main window. GUI thread only.

#include <QCoreApplication>
#include <QDialog>
#include <QItemDelegate>
#include <QKeySequence>

#include <map>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QVBoxLayout;

namespace Ilvex {

namespace GUI {
class RollupBox;
} // namespace GUI

// Shows and captures one key combination: a modifier pressed alone shows
// the modifiers, releasing them all empties the sequence; Escape, Return
// and Enter without modifiers are left to the view.
class KeySequenceEditor : public QWidget
{
    Q_OBJECT

public:
    explicit KeySequenceEditor(QWidget* parent = nullptr);

    QSize sizeHint() const override;

    QKeySequence keySequence;
    bool sequenceEdited = false;
    int group = 0;
    int row = -1;
    int column = -1;
    Qt::Alignment alignment = Qt::AlignCenter;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// Puts a KeySequenceEditor into key cells (edit role: a key sequence, user
// role: the item's group).
class KeySequenceDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit KeySequenceDelegate(QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// The widgets of the form "hotkeysClass".
struct HotkeysForm {
    Q_DECLARE_TR_FUNCTIONS(hotkeysClass)

public:
    QVBoxLayout* verticalLayout_2 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* scrollAreaWidgetContents = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QFrame* line_5 = nullptr;
    GUI::RollupBox* boxCommonTopPanel = nullptr;
    QFrame* line_4 = nullptr;
    GUI::RollupBox* boxCommonOther = nullptr;
    QFrame* line_3 = nullptr;
    GUI::RollupBox* boxAutoMode = nullptr;
    QFrame* line_2 = nullptr;
    GUI::RollupBox* boxManualMode = nullptr;
    QFrame* line = nullptr;
    GUI::RollupBox* boxCommonToolPanel = nullptr;
    QFrame* frameHints = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QLabel* labelHints = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnReset = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

class HotkeysUI : public QDialog
{
    Q_OBJECT

public:
    // Key cells are columns 2 to 5.
    static constexpr int kFirstKeyColumn = 2;
    static constexpr int kKeyColumns = 4;

    explicit HotkeysUI(QWidget* parent);
    ~HotkeysUI() override;

    const HotkeysForm& form() const { return ui; }
    // The table of a group, or null.
    QTableWidget* table(int group) const;
    const std::map<int, QTableWidget*>& allTables() const { return tables; }

public slots:
    void accept() override;
    void my_expandClicked(bool expanded);
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_btnReset_clicked();
    void keySequenceEntered(QWidget* editor);

protected:
    void showEvent(QShowEvent* event) override;

private:
    GUI::RollupBox* boxOfGroup(int group) const;
    // Gives every row of every table the height of the tallest one.
    void fitRows();
    // The dialog as wide as its longest command needs, as tall as its open
    // boxes (within the screen), centred on the main window.
    void fitToList();
    // The outermost window above this dialog (the preferences open it).
    QWidget* mainWindow() const;
    void addRow(QTableWidget* table, const struct HotkeyItem& item);
    // Empties every key cell of the table holding the key, except one cell.
    void clearKey(QTableWidget* table, const QKeySequence& key, int exceptRow = -1, int exceptColumn = -1);
    // Whether the table holds the key in a cell other than (row, column).
    static bool holds(const QTableWidget* table, const QKeySequence& key, int exceptRow = -1,
                      int exceptColumn = -1);

    HotkeysForm ui;
    std::map<int, QTableWidget*> tables;
    KeySequenceDelegate* delegate = nullptr;
    bool firstShow = true;
};

} // namespace Ilvex
