/*
 * Edits the keys in hotkeyItems through tables whose cells serve as a draft. The constructor
 * copies the keys of each item that has a table into a row, and from then on typing, collision
 * clearing and the reset change cells alone. Confirming finds the items again by the name stored
 * in their rows, hands them the cells' keys and saves. While a cell is edited, the delegate
 * supplies a widget that records key presses; its commitData signal makes the dialog empty the
 * conflicting cells. The first show opens the remembered boxes before it sizes and places the
 * window, and the destructor stores the box states and geometry.
 */
#include "filter/ui/HotkeysUI.h"

#include "filter/ui/Hotkeys.h"
#include "filter/ui/PluginUIPrivate.h"

#include "gui/RollupBox.h"
#include "style/ExtendedColor.h"
#include "style/base/IlvexStyle.h"
#include "style/scale/Scaling.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace Ilvex {

using namespace PluginUIDetail;

namespace {

const char kHotkeysGroup[] = "Hotkeys";

// The settings flags of the boxes, in the order of the form.
struct BoxFlag {
    // A pointer to member, so the constant table needs no form instance; showEvent and the
    // destructor apply it to their own ui with ui.*f.box.
    GUI::RollupBox* HotkeysForm::*box;
    const char* key;
    // Used when the settings have no value under the key: with nothing stored, the top panel box
    // alone opens.
    bool byDefault;
};
const BoxFlag kBoxFlags[] = {
    {&HotkeysForm::boxCommonTopPanel, "boxCTopExpanded", true},
    {&HotkeysForm::boxCommonToolPanel, "boxCTooExpanded", false},
    {&HotkeysForm::boxCommonOther, "boxCOthExpanded", false},
    {&HotkeysForm::boxManualMode, "boxManuExpanded", false},
};

SettingsGroupRW hotkeysSettings()
{
    return SettingsGroupRW(settingsRoot(), QLatin1String(kHotkeysGroup));
}

// A missing item counts as an empty key, so the scans over a table need no null check of their
// own. setCellKey has no such check and needs an existing item.
QKeySequence cellKey(const QTableWidgetItem* item)
{
    return item ? item->data(Qt::EditRole).value<QKeySequence>() : QKeySequence();
}

// A table item keeps one value for the edit and the display role: the key
// sequence, which the view shows in its native text.
void setCellKey(QTableWidgetItem* item, const QKeySequence& key)
{
    item->setData(Qt::EditRole, QVariant::fromValue(key));
}

// Maps a modifier key to its bit in a key combination. AltGr has no case here and gives 0,
// although isModifierKey counts it as a modifier, so pressed alone it adds nothing to the
// sequence.
int modifierOf(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return Qt::SHIFT;
    case Qt::Key_Control:
        return Qt::CTRL;
    case Qt::Key_Meta:
        return Qt::META;
    case Qt::Key_Alt:
        return Qt::ALT;
    default:
        return 0;
    }
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Alt ||
           key == Qt::Key_AltGr;
}

QFrame* separator(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

GUI::RollupBox* rollupBox(QWidget* parent, const char* name)
{
    auto* box = new GUI::RollupBox(parent);
    box->setObjectName(QLatin1String(name));
    // The fixed vertical policy holds a box to the height it asks for; spare height in the list
    // goes to the spacer at its end.
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return box;
}

// The object name is more than a label: connectSlotsByName pairs it with a slot, "btnOk" with
// on_btnOk_clicked. Renaming one without the other leaves the button dead, with no compile error.
QPushButton* button(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return b;
}

} // namespace

// ---------------------------------------------------------------------------
// KeySequenceEditor

KeySequenceEditor::KeySequenceEditor(QWidget* parent) : QWidget(parent)
{
    // The editor needs the keyboard focus to receive key presses. Input methods are off so that
    // keys arrive as plain key events and not as composed text.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

QSize KeySequenceEditor::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(10 * fm.averageCharWidth(), fm.height());
}

// Builds the sequence from the modifiers held and the key. Pressing Ctrl gives the bare Ctrl bit,
// then K gives Ctrl+K, which replaces it; a further combination replaces the whole sequence again,
// so there is never more than one.
void KeySequenceEditor::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // A held key repeats its press, which would add nothing, and lock keys are no part of a
    // combination. The keypad bit is dropped below, so 5 on the keypad and 5 on the main row give
    // the same key.
    if (event->isAutoRepeat() || key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock ||
        key == Qt::Key_unknown)
        return;
    // Some platforms report a modifier key's press without its own bit.
    const int modifiers = int(event->modifiers() & ~Qt::KeypadModifier) | modifierOf(key);
    // Ignoring the event passes it on to the parent. With a modifier held, as in Ctrl+Return, the
    // test fails and the combination is recorded like any other.
    if (modifiers == 0 && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->ignore();
        return;
    }
    // For a modifier pressed alone, only the bits are stored. Joining in its key code would make
    // keyReleaseEvent take it for a finished combination.
    keySequence = isModifierKey(key) ? QKeySequence(modifiers) : QKeySequence(modifiers | key);
    // Tells keySequenceEntered that something was typed. Releases don't reset it, so tapping Ctrl
    // alone ends with an empty sequence that still counts as edited, and committing it empties the
    // cell.
    sequenceEdited = true;
    update();
}

// Follows the modifiers while no other key has been pressed: with Ctrl+Shift held, releasing Shift
// leaves Ctrl, and releasing Ctrl as well leaves nothing.
void KeySequenceEditor::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat() || !isModifierKey(event->key()))
        return;
    // The bits outside the modifier mask are the key itself. Once there is one, the combination is
    // complete and must survive the release: after Ctrl+K, letting go of Ctrl still leaves Ctrl+K.
    if (!keySequence.isEmpty() && (keySequence[0] & ~int(Qt::KeyboardModifierMask)) != 0)
        return;
    // The event may still carry the released key's own bit.
    keySequence = QKeySequence(int(event->modifiers() & ~Qt::KeypadModifier) & ~modifierOf(event->key()));
    update();
}

void KeySequenceEditor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    // The editor lies over the cell, so it fills its whole area first; otherwise the old key could
    // show through behind the new one.
    p.fillRect(rect(), pal.brush(pal.currentColorGroup(), QPalette::Base));
    p.setPen(pal.color(QPalette::Active, QPalette::Midlight));
    // A one pixel pen draws a rectangle's right and bottom edges just outside its size, hence the
    // -1 on both, which keeps them inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect text = contentsRect();
    style()->drawItemText(&p, text, int(QStyle::visualAlignment(layoutDirection(), alignment)), pal, isEnabled(),
                          keySequence.toString(QKeySequence::NativeText), foregroundRole());
}

// ---------------------------------------------------------------------------
// KeySequenceDelegate

KeySequenceDelegate::KeySequenceDelegate(QObject* parent) : QItemDelegate(parent) {}

QSize KeySequenceDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The test is on the type of the value, not its content: an empty QKeySequence still passes.
    // createEditor relies on the same test, which is why blank key cells can be edited.
    if (!index.data(Qt::EditRole).canConvert<QKeySequence>())
        return QItemDelegate::sizeHint(option, index);
    const QFontMetrics& fm = option.fontMetrics;
    return QSize(10 * fm.averageCharWidth(), fm.height());
}

QWidget* KeySequenceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const
{
    if (!index.data(Qt::EditRole).canConvert<QKeySequence>())
        return nullptr;
    return new KeySequenceEditor(parent);
}

void KeySequenceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* e = qobject_cast<KeySequenceEditor*>(editor);
    const QVariant key = index.data(Qt::EditRole);
    if (!e || !key.canConvert<QKeySequence>())
        return;
    // Group, row and column go along with the editor because the commit signal carries only the
    // widget. keySequenceEntered reads them to choose the tables to search and the one cell to
    // spare.
    e->group = index.data(Qt::UserRole).toInt();
    e->keySequence = key.value<QKeySequence>();
    // Loading a cell is not an edit. The view also calls this method when the cell's data changes
    // under an open editor, so the flag is cleared then too.
    e->sequenceEdited = false;
    e->update();
    e->row = index.row();
    e->column = index.column();
}

// Runs for an editor that was never typed in as well; it then writes back the key that
// setEditorData loaded, which leaves the cell as it was.
void KeySequenceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* e = qobject_cast<KeySequenceEditor*>(editor);
    if (!e || !index.data(Qt::DisplayRole).canConvert<QKeySequence>())
        return;
    // Table models keep one value for both roles; its display is the
    // sequence's native text.
    model->setData(index, QVariant::fromValue(e->keySequence), Qt::EditRole);
}

// ---------------------------------------------------------------------------
// The form

void HotkeysForm::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("hotkeysClass"));
    dialog->resize(600, 400);
    dialog->setMinimumSize(600, 300);
    dialog->setSizeGripEnabled(true);

    verticalLayout_2 = new QVBoxLayout(dialog);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(1);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);

    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(4);
    verticalLayout->setContentsMargins(9, 9, 9, 4);

    scrollArea = new QScrollArea(dialog);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    // A scroll bar that is always there keeps the viewport's width the same whether or not the
    // list overflows, so opening a box does not narrow the tables.
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    verticalLayout_4 = new QVBoxLayout(scrollAreaWidgetContents);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setSpacing(0);
    verticalLayout_4->setContentsMargins(0, 0, 0, 0);
    // Ties the content widget's size limits to its layout. The height of the list thus follows the
    // boxes, and fitToList reads the layout's minimum as the height the list needs.
    verticalLayout_4->setSizeConstraint(QLayout::SetMinAndMaxSize);
    QWidget* c = scrollAreaWidgetContents;
    line_5 = separator(c, "line_5");
    boxCommonTopPanel = rollupBox(c, "boxCommonTopPanel");
    line_4 = separator(c, "line_4");
    boxCommonOther = rollupBox(c, "boxCommonOther");
    line_3 = separator(c, "line_3");
    boxAutoMode = rollupBox(c, "boxAutoMode");
    line_2 = separator(c, "line_2");
    boxManualMode = rollupBox(c, "boxManualMode");
    line = separator(c, "line");
    boxCommonToolPanel = rollupBox(c, "boxCommonToolPanel");
    // The order here is the order on screen, each box below its own separator. It differs from the
    // group numbers: the box of group 2 comes last.
    for (QWidget* w : std::initializer_list<QWidget*>{line_5, boxCommonTopPanel, line_4, boxCommonOther, line_3,
                                                      boxAutoMode, line_2, boxManualMode, line, boxCommonToolPanel})
        verticalLayout_4->addWidget(w);
    // Takes up the spare height below the last box, so the boxes stay together at the top.
    verticalLayout_4->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    scrollArea->setWidget(scrollAreaWidgetContents);
    verticalLayout->addWidget(scrollArea);

    frameHints = new QFrame(dialog);
    frameHints->setObjectName(QStringLiteral("frameHints"));
    {
        QPalette pal = frameHints->palette();
        // Active and inactive windows get the same colours, so the hint does not change when the
        // dialog loses the focus.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            pal.setColor(g, QPalette::WindowText, QColor(255, 255, 255));
            pal.setColor(g, QPalette::Base, QColor(255, 255, 255));
            pal.setColor(g, QPalette::Window, QColor(150, 150, 150));
        }
        pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(106, 104, 100));
        pal.setColor(QPalette::Disabled, QPalette::Base, QColor(150, 150, 150));
        pal.setColor(QPalette::Disabled, QPalette::Window, QColor(150, 150, 150));
        frameHints->setPalette(pal);
    }
    // A plain child frame shows its parent's background; this makes it paint the Window colour set
    // above.
    frameHints->setAutoFillBackground(true);
    verticalLayout_3 = new QVBoxLayout(frameHints);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setContentsMargins(4, 4, 4, 4);
    labelHints = new QLabel(frameHints);
    labelHints->setObjectName(QStringLiteral("labelHints"));
    QFont font = labelHints->font();
    font.setPointSize(9);
    font.setStyleStrategy(QFont::PreferAntialias);
    labelHints->setFont(font);
    labelHints->setWordWrap(true);
    verticalLayout_3->addWidget(labelHints);
    verticalLayout->addWidget(frameHints);
    verticalLayout_2->addLayout(verticalLayout);

    hboxLayout = new QHBoxLayout();
    hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    hboxLayout->setSpacing(0);
    hboxLayout->setContentsMargins(9, 4, 9, 9);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(6);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    btnOk = button(dialog, "btnOk");
    btnOk->setDefault(true);
    btnCancel = button(dialog, "btnCancel");
    horizontalLayout->addWidget(btnOk);
    horizontalLayout->addWidget(btnCancel);
    hboxLayout->addLayout(horizontalLayout);
    // The stretch between the two pairs keeps OK and Cancel at the left and pushes the reset
    // button to the right edge.
    hboxLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnReset = button(dialog, "btnReset");
    hboxLayout->addWidget(btnReset);
    verticalLayout_2->addLayout(hboxLayout);

    retranslateUi(dialog);
}

void HotkeysForm::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(tr("Hot Keys"));
    labelHints->setText(tr("Use double pressing by the mouse to change a hotkey"));
    btnOk->setText(tr("OK"));
    btnCancel->setText(tr("Cancel"));
    btnReset->setText(tr("Default"));
}

// ---------------------------------------------------------------------------
// HotkeysUI

HotkeysUI::HotkeysUI(QWidget* parent) : QDialog(parent, Qt::Dialog)
{
    ui.setupUi(this);
    // Connects the on_btn..._clicked slots to the buttons by object name, so it has to follow
    // setupUi, which creates and names them.
    QMetaObject::connectSlotsByName(this);

    // The size the user gave the dialog last time; its place and height are
    // set anew when it shows (fitToList).
    const QByteArray geometry = hotkeysSettings().value(QStringLiteral("Ui-geometry")).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);

    for (QFrame* line : {ui.line_5, ui.line_4, ui.line_3, ui.line_2, ui.line})
        Style::makeSeparatorLine(line, true);

    // One delegate serves the key columns of all tables. A view does not take ownership of a
    // delegate, so the dialog is its parent.
    delegate = new KeySequenceDelegate(this);
    // This has to be connected before any table gets the delegate, because slots run in the order
    // of their connection. keySequenceEntered then sees the editor before the view writes the key
    // into the model; that write reloads the editor through setEditorData and would clear
    // sequenceEdited first.
    connect(delegate, &QAbstractItemDelegate::commitData, this, &HotkeysUI::keySequenceEntered);

    // No group maps to this box, so it would stay empty. Its separator goes with it, or two lines
    // would stand next to each other.
    ui.boxAutoMode->hide();
    ui.line_3->hide();

    const double scale = Style::scaleFactor();
    // Sizes in pixels at scale 1; the cast cuts the fraction off. At 1.5 the icon column is 43
    // wide (from 43.5) and a key column 144.
    const int icon = int(29 * scale);
    const int keyWidth = int(96 * scale);
    for (const auto& [groupNumber, title] : hotkeyGroupTitles) {
        GUI::RollupBox* box = boxOfGroup(groupNumber);
        if (!box)
            continue;
        box->setText(tr2("HotkeysUI", title.toLatin1().constData()));
        box->setAnimated(false);
        // The slot finds its box through sender(), so the signal must come straight from the box
        // and not by way of a lambda or another object.
        connect(box, &GUI::RollupBox::expandClicked, this, &HotkeysUI::my_expandClicked);
        if (QLayout* layout = box->contentHolder() ? box->contentHolder()->layout() : nullptr) {
            QMargins m = layout->contentsMargins();
            m.setLeft(0);
            layout->setContentsMargins(m);
        }
        auto* t = new QTableWidget(0, 2 + kKeyColumns);
        t->setObjectName(QStringLiteral("hotkeysTable%1").arg(groupNumber));
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The table never scrolls by itself: my_expandClicked makes it as tall as its rows, and
        // the surrounding scroll area moves the whole list.
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        t->setTabKeyNavigation(false);
        t->setAlternatingRowColors(true);
        t->setFrameShape(QFrame::NoFrame);
        t->setIconSize(QSize(icon, icon));
        QPalette pal = t->palette();
        const QColor base = Style::extendedColor(64, pal.color(QPalette::Window));
        const QColor alternate = Style::extendedColor(65, pal.color(QPalette::AlternateBase));
        const QColor mid = Style::extendedColor(79, pal.color(QPalette::Mid));
        pal.setColor(QPalette::All, QPalette::Base, base);
        pal.setColor(QPalette::All, QPalette::AlternateBase, alternate);
        pal.setColor(QPalette::All, QPalette::Mid, mid);
        t->setPalette(pal);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Only a double click starts an edit; a key pressed on a selected row does not open an
        // editor.
        t->setEditTriggers(QAbstractItemView::DoubleClicked);
        t->verticalHeader()->hide();
        t->setHorizontalHeaderLabels({QString(), QString(), QStringLiteral("1"), QStringLiteral("2"),
                                      QStringLiteral("3"), QStringLiteral("4")});
        // One line a command: the rows share one height (fitRows), and a
        // text never wraps into a row of its own height.
        t->setWordWrap(false);
        t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        QHeaderView* header = t->horizontalHeader();
        header->setSectionResizeMode(0, QHeaderView::Fixed);
        t->setColumnWidth(0, icon);
        // The command column takes whatever width the fixed columns leave. fitToList counts on
        // this when it compares their sum plus the longest text with the width of the box.
        header->setSectionResizeMode(1, QHeaderView::Stretch);
        for (int c = kFirstKeyColumn; c < kFirstKeyColumn + kKeyColumns; ++c) {
            header->setSectionResizeMode(c, QHeaderView::Fixed);
            t->setColumnWidth(c, keyWidth);
            t->setItemDelegateForColumn(c, delegate);
        }
        box->setContent(t, true);
        tables[groupNumber] = t;
    }
    // Items of a group without a table have no place here.
    for (const HotkeyItem& item : hotkeyItems)
        if (QTableWidget* t = table(item.group))
            addRow(t, item);
    fitRows();
}

// The boxes can still be asked for their state here: child widgets are destroyed by the base
// class, after this body has run.
HotkeysUI::~HotkeysUI()
{
    // An editor still open commits when the closing dialog takes its focus;
    // by then this dialog is no longer there to hear it.
    disconnect(delegate, nullptr, this, nullptr);
    SettingsGroupRW settings = hotkeysSettings();
    settings.setValue(QStringLiteral("Ui-geometry"), saveGeometry());
    for (const BoxFlag& f : kBoxFlags)
        settings.setValue(QLatin1String(f.key), (ui.*f.box)->isExpanded());
}

// Ties group numbers to boxes. A group that gets null here receives no table in the constructor,
// and so its items get no rows.
GUI::RollupBox* HotkeysUI::boxOfGroup(int group) const
{
    switch (group) {
    case 1:
        return ui.boxCommonTopPanel;
    case 2:
        return ui.boxCommonToolPanel;
    case 3:
        return ui.boxCommonOther;
    case 5:
        return ui.boxManualMode;
    default:
        return nullptr;
    }
}

// A lookup that never adds an entry. The loops over tables use each pointer unchecked, so the map
// must hold no null.
QTableWidget* HotkeysUI::table(int group) const
{
    const auto it = tables.find(group);
    return it == tables.end() ? nullptr : it->second;
}

// Adds one row with an icon, a text and kKeyColumns key cells. All of them are always created,
// which lets other methods use t->item(r, c) without a check. An item with two keys gets two
// filled cells and two holding an empty sequence.
void HotkeysUI::addRow(QTableWidget* t, const HotkeyItem& item)
{
    const QSignalBlocker blocker(t);
    auto* button = qobject_cast<QToolButton*>(item.target);
    auto* action = qobject_cast<QAction*>(item.target);
    QString text;
    QIcon icon;
    if (button) {
        // A tip that is only the key suffix has no text of its own.
        if (button->toolTip() != hotkeyToolTip(QString(), item.keys))
            text = hotkeyToolTip(button->toolTip(), {});
        icon = button->icon();
    } else if (action && !action->menu()) {
        text = hotkeyToolTip(action->text(), {});
        icon = action->icon();
    } else if (!item.target && item.action) {
        text = item.action->text();
        icon = item.action->icon();
    } else {
        text = tr2("HotkeysUI", item.name);
        if (action)
            icon = action->icon();
    }
    // A target without a text of its own (a hidden tool button) shows the
    // command's name.
    if (text.trimmed().isEmpty())
        text = tr2("HotkeysUI", item.name);
    const int row = t->rowCount();
    t->insertRow(row);
    auto* iconItem = new QTableWidgetItem();
    // Without the editable flag, a double click on the icon or the text opens no editor.
    iconItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    iconItem->setData(Qt::DecorationRole, icon);
    t->setItem(row, 0, iconItem);
    auto* textItem = new QTableWidgetItem(text);
    textItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // The link from a row back to its item. The shown text is translated or taken from a widget
    // and cannot identify the command; OK and Default look it up by this name.
    textItem->setData(Qt::UserRole, QString::fromUtf8(item.name));
    t->setItem(row, 1, textItem);
    for (int i = 0; i < kKeyColumns; ++i) {
        auto* keyItem = new QTableWidgetItem();
        keyItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
        setCellKey(keyItem, i < item.keys.size() ? item.keys[i] : QKeySequence());
        // The delegate copies this into the editor as its group.
        keyItem->setData(Qt::UserRole, item.group);
        keyItem->setTextAlignment(Qt::AlignCenter);
        t->setItem(row, kFirstKeyColumn + i, keyItem);
    }
}

// With the default -1 for row and column no cell is excepted. Blank cells hold an empty sequence,
// so an empty key would match them; callers must sort it out beforehand.
bool HotkeysUI::holds(const QTableWidget* t, const QKeySequence& key, int exceptRow, int exceptColumn)
{
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = kFirstKeyColumn; c < kFirstKeyColumn + kKeyColumns; ++c)
            if (!(r == exceptRow && c == exceptColumn) && cellKey(t->item(r, c)) == key)
                return true;
    return false;
}

void HotkeysUI::clearKey(QTableWidget* t, const QKeySequence& key, int exceptRow, int exceptColumn)
{
    // Silences the table widget's own signals, such as itemChanged. The model still tells the view
    // about the change, so the cleared cells are repainted.
    const QSignalBlocker blocker(t);
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = kFirstKeyColumn; c < kFirstKeyColumn + kKeyColumns; ++c)
            if (!(r == exceptRow && c == exceptColumn) && cellKey(t->item(r, c)) == key)
                setCellKey(t->item(r, c), QKeySequence());
}

// Makes room for a key just entered. The cell being edited still holds its old key at this point
// and is spared by position. For Ctrl+K typed in group 2 at row 3, column 4, every table loses
// Ctrl+K except in that one cell of table 2.
void HotkeysUI::keySequenceEntered(QWidget* editor)
{
    auto* e = qobject_cast<KeySequenceEditor*>(editor);
    if (!e || !e->sequenceEdited)
        return;
    const QKeySequence key = e->keySequence;
    // An empty sequence takes nothing from anybody.
    if (key.isEmpty())
        return;
    QTableWidget* own = table(e->group);
    if (e->group >= 1 && e->group <= 3) {
        for (const auto& [g, t] : tables)
            clearKey(t, key, t == own ? e->row : -1, t == own ? e->column : -1);
        return;
    }
    // For a group outside 1 to 3, the tables searched are its own and the three shared ones.
    // Another mode group may keep the same key.
    if (own)
        clearKey(own, key, e->row, e->column);
    for (int g = 1; g <= 3; ++g)
        if (QTableWidget* t = table(g))
            clearKey(t, key);
}

// Carries the cells over to the items, then to the widgets. Until this runs, nothing edited in the
// dialog affects a live shortcut.
void HotkeysUI::on_btnOk_clicked()
{
    for (const auto& [g, t] : tables) {
        for (int r = 0; r < t->rowCount(); ++r) {
            const QByteArray name = t->item(r, 1)->data(Qt::UserRole).toString().toLocal8Bit();
            const auto found = std::find_if(hotkeyItems.begin(), hotkeyItems.end(), [&name](const HotkeyItem& i) {
                return i.name && name == QByteArray(i.name);
            });
            if (found == hotkeyItems.end())
                continue;
            HotkeyItem& item = *found;
            // Blank cells are skipped, so gaps close up: cells holding A, blank, B, blank give the
            // list A, B. Moving a key to another column without changing the order therefore
            // counts as no change below.
            QList<QKeySequence> keys;
            for (int c = kFirstKeyColumn; c < kFirstKeyColumn + kKeyColumns; ++c) {
                const QKeySequence k = cellKey(t->item(r, c));
                if (!k.isEmpty())
                    keys.append(k);
            }
            if (keys == item.keys)
                continue;
            item.keys = keys;
            auto* button = qobject_cast<QToolButton*>(item.target);
            auto* action = qobject_cast<QAction*>(item.target);
            // The item's own action comes first, even if the target is a button. A QToolButton has
            // room for a single shortcut, so without an action it receives just the first key, or
            // an empty one that removes its shortcut.
            if (item.action)
                item.action->setShortcuts(keys);
            else if (button)
                button->setShortcut(keys.isEmpty() ? QKeySequence() : keys.first());
            else if (action)
                action->setShortcuts(keys);
            if (button) {
                // The button's tip is renewed first, because the action then copies the finished
                // text from it.
                button->setToolTip(hotkeyToolTip(button->toolTip(), keys));
                if (item.action)
                    item.action->setToolTip(button->toolTip());
            } else if (action) {
                action->setToolTip(hotkeyToolTip(action->text(), keys));
            }
        }
    }
    // Comes after the loop because accept() passes nothing from the tables to saveHotkeys(); the
    // items must already hold their new keys.
    accept();
}

// Saves the items as they stand. Called by itself, without on_btnOk_clicked, it does not pick up
// edits still in the cells.
void HotkeysUI::accept()
{
    saveHotkeys();
    QDialog::accept();
}

void HotkeysUI::on_btnCancel_clicked()
{
    reject();
}

// Works in two passes over the cells; the items stay untouched until OK. The first pass writes all
// defaults, the second removes user keys that clash with them. One pass would compare some keys
// with cells that had not been reset yet.
void HotkeysUI::on_btnReset_clicked()
{
    const auto itemOfRow = [](const QTableWidget* t, int r) -> const HotkeyItem* {
        const QByteArray name = t->item(r, 1)->data(Qt::UserRole).toString().toLocal8Bit();
        for (const HotkeyItem& i : hotkeyItems)
            if (i.name && name == QByteArray(i.name))
                return &i;
        return nullptr;
    };
    for (const auto& [g, t] : tables) {
        const QSignalBlocker blocker(t);
        for (int r = 0; r < t->rowCount(); ++r) {
            const HotkeyItem* item = itemOfRow(t, r);
            // A command without defaults is left for the second pass, so its keys are not simply
            // wiped.
            if (!item || item->defaultKeys.isEmpty())
                continue;
            // Writes every key column: a command with one default key gets it in the first cell,
            // and the other three are emptied.
            for (int i = 0; i < kKeyColumns; ++i)
                setCellKey(t->item(r, kFirstKeyColumn + i),
                           i < item->defaultKeys.size() ? item->defaultKeys[i] : QKeySequence());
        }
    }
    // Keys the user gave to commands without defaults stay unless they now
    // collide.
    for (const auto& [g, t] : tables) {
        const QSignalBlocker blocker(t);
        for (int r = 0; r < t->rowCount(); ++r) {
            const HotkeyItem* item = itemOfRow(t, r);
            if (!item || !item->defaultKeys.isEmpty())
                continue;
            for (int c = kFirstKeyColumn; c < kFirstKeyColumn + kKeyColumns; ++c) {
                const QKeySequence key = cellKey(t->item(r, c));
                if (key.isEmpty())
                    continue;
                // Applies the same reach as keySequenceEntered, but here the cell under test is
                // the one that gives way. If F5 is now the default of a group 1 command, a group 5
                // command without defaults loses its F5.
                bool collides = false;
                if (item->group >= 1 && item->group <= 3) {
                    for (const auto& [og, other] : tables)
                        collides = collides || holds(other, key, other == t ? r : -1, other == t ? c : -1);
                } else {
                    // The own table is searched without the cell itself, which would otherwise
                    // always match. The shared tables need no exception, as the cell is not in
                    // them.
                    collides = holds(t, key, r, c);
                    for (int sg = 1; sg <= 3 && !collides; ++sg)
                        if (const QTableWidget* shared = table(sg))
                            collides = holds(shared, key);
                }
                if (collides)
                    setCellKey(t->item(r, c), QKeySequence());
            }
        }
    }
}

// Fixes the table's height when its box opens, from the row heights in force at that moment; the
// constructor has already set them through fitRows. With a header of 25 and three cells of 29 the
// result is 25 + 2 + 3 * 30 = 117.
void HotkeysUI::my_expandClicked(bool expanded)
{
    if (!expanded)
        return;
    auto* box = qobject_cast<GUI::RollupBox*>(sender());
    auto* t = box ? qobject_cast<QTableWidget*>(box->content()) : nullptr;
    if (!t)
        return;
    // The header as the view lays it out (it may not have been shown yet),
    // then every row; a row's cell is one pixel short of it for the grid.
    QHeaderView* header = t->horizontalHeader();
    int height = std::max(header->minimumHeight(), header->sizeHint().height()) + 2;
    for (int r = 0; r < t->rowCount(); ++r)
        height += t->visualItemRect(t->item(r, 1)).height() + 1;
    t->setFixedHeight(height);
}

// Takes the maximum over all tables before setting anything, so the rows are equally tall across
// boxes and not just within one.
void HotkeysUI::fitRows()
{
    int height = 0;
    for (const auto& [g, t] : tables) {
        // A table not shown yet may lack its final style and font; polishing it first makes the
        // measure below hold.
        t->ensurePolished();
        // The view's own measure of a row: its cells' texts and icons.
        const QAbstractItemView* view = t;
        for (int r = 0; r < t->rowCount(); ++r)
            height = std::max(height, view->sizeHintForRow(r));
    }
    // Without any rows there is nothing to measure, and the heights stay as they are.
    if (height <= 0)
        return;
    for (const auto& [g, t] : tables) {
        // A header does not make a section smaller than its minimum, so the minimum is lowered
        // first where needed: 30 becomes 22 for a height of 22, while 15 stays 15.
        t->verticalHeader()->setMinimumSectionSize(std::min(height, t->verticalHeader()->minimumSectionSize()));
        t->verticalHeader()->setDefaultSectionSize(height);
        for (int r = 0; r < t->rowCount(); ++r)
            t->setRowHeight(r, height);
    }
}

// Climbs to the topmost parent. Null when the dialog has no parent; fitToList then uses the
// dialog's own frame and assumes no decoration.
QWidget* HotkeysUI::mainWindow() const
{
    QWidget* main = parentWidget();
    while (main && main->parentWidget())
        main = main->parentWidget();
    return main ? main->window() : nullptr;
}

void HotkeysUI::fitToList()
{
    // Brings the layout up to date, as the widths and heights read below must match the boxes now
    // open.
    if (QLayout* l = layout())
        l->activate();
    // The command column takes the longest command, beside the fixed icon
    // and key columns, with the margins a view's cell keeps and an average
    // character clear of the next column.
    int deficit = 0;
    for (const auto& [g, t] : tables) {
        const QFontMetrics fm(t->font());
        const int margin = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1) +
                           fm.averageCharWidth();
        int text = 0;
        for (int r = 0; r < t->rowCount(); ++r)
            text = std::max(text, fm.horizontalAdvance(t->item(r, 1)->text()) + margin);
        // The grid takes a pixel of the cell.
        int fixed = t->showGrid() ? 1 : 0;
        for (int c = 0; c < t->columnCount(); ++c)
            if (c != 1)
                fixed += t->columnWidth(c);
        const QWidget* holder = boxOfGroup(g) ? boxOfGroup(g)->contentHolder() : nullptr;
        // A box that has no width yet offers nothing to compare with and is passed over.
        if (holder && holder->width() > 0)
            deficit = std::max(deficit, fixed + text - holder->contentsRect().width());
    }
    // The boxes open now, without scrolling, as far as the screen allows.
    const int list = ui.scrollAreaWidgetContents->layout()->minimumSize().height();
    // Exchanges the viewport's present height for the one the list needs and keeps the rest of the
    // dialog. With a dialog of 400, a viewport of 300 and a list of 520 this gives 620; a list of
    // 200 shrinks it to 300.
    int height = this->height() + list - ui.scrollArea->viewport()->height();
    QWidget* main = mainWindow();
    const QRect mainFrame = main ? main->frameGeometry() : frameGeometry();
    // The window manager's frame of this dialog is not known before it
    // shows: the main window's is taken for it.
    const QSize decoration = main ? main->frameGeometry().size() - main->size() : QSize(0, 0);
    QScreen* screen = QGuiApplication::screenAt(mainFrame.center());
    // The main window's centre may lie on no screen, for instance when it is dragged partly off
    // the desktop.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : mainFrame;
    // std::clamp requires a lower bound no greater than the upper one. The inner max ensures that
    // on a screen shorter than the minimum height, where the minimum wins.
    height = std::clamp(height, minimumHeight(), std::max(minimumHeight(), available.height() - decoration.height()));
    // Starts from the current width, which the constructor may have restored from the settings,
    // and only adds to it; a dialog already wide enough is narrowed only to fit the screen.
    const int width = std::min(this->width() + std::max(0, deficit), available.width() - decoration.width());
    resize(std::max(width, minimumWidth()), height);

    // Centred on the main window, inside the screen.
    QRect frame(QPoint(0, 0), size() + decoration);
    frame.moveCenter(mainFrame.center());
    // QRect::right() is the last pixel inside, hence the + 1: for a screen from 0 to 1919 and a
    // frame of 620, the last left position is 1300. If the frame is larger than the screen, the
    // max pins it to the left or top edge.
    const int lastLeft = std::max(available.left(), available.right() - frame.width() + 1);
    const int lastTop = std::max(available.top(), available.bottom() - frame.height() + 1);
    frame.moveLeft(std::clamp(frame.left(), available.left(), lastLeft));
    frame.moveTop(std::clamp(frame.top(), available.top(), lastTop));
    move(frame.topLeft());
}

void HotkeysUI::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Later shows skip the rest, so a dialog hidden and shown again keeps the size, place and
    // boxes the user has given it meanwhile.
    if (!firstShow)
        return;
    firstShow = false;
    // Before the window appears: the boxes open as they were left, and the
    // dialog takes the size of that list and its place over the main window.
    const SettingsGroupRW settings = hotkeysSettings();
    for (const BoxFlag& f : kBoxFlags) {
        GUI::RollupBox* box = ui.*f.box;
        // Opens the box through its expander button, as a user would. A box that is already open
        // is not clicked again.
        if (settings.value(QLatin1String(f.key), f.byDefault).toBool() && !box->isExpanded())
            box->expanderButton()->click();
    }
    fitRows();
    // Has to come last, since it measures the list with the remembered boxes open.
    fitToList();
}

} // namespace Ilvex
