/*
 * Runs a popup in which the user lists, adds, changes and removes the guidelines of a GuidesModel.
 * Popup takes a snapshot of the model's guides, builds or reuses the widgets and fills the list;
 * the spin boxes then write into edited_, which is matched against the model to select a row and
 * enable the buttons. The three edit buttons alter the model's own list at once, and closing
 * compares that list with the snapshot, restores it on cancel and emits hide. List row i must stay
 * guide i of the model, so both are edited together.
 */
#include "dataview/guides/GuidelinesUI.h"

#include "dataview/guides/GuidesModel.h"
#include "dataview/window/ImageWindow.h"
#include "gui/IlvexSpinBox.h"
#include "gui/PopupDialog.h"
#include "gui/SignalBlocker.h"
#include "style/base/IlvexStyle.h"
#include "style/icons/StyleIcons.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cmath>

namespace Ilvex::DataView {

namespace {

// The tolerance absorbs floating-point noise but lies far below the smallest box step: 12.5 equals
// 12.5000001, while 12.5 and 12.6 differ.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-6; }

// Compares all three fields, even the coordinate that SelectMatching ignores for a vertical or
// horizontal guide.
bool sameGuide(const Guideline& a, const Guideline& b)
{
    return near(a.x, b.x) && near(a.y, b.y) && near(a.angle, b.angle);
}

} // namespace

// Plain pointers to the widgets of the popup. Qt parents own the widgets, so deleting a Form frees
// only this record.
struct GuidelinesUI::Form {
    QWidget* root = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBox_1 = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* imgA = nullptr;
    QLabel* sA = nullptr;
    QLabel* imgX = nullptr;
    QLabel* sX = nullptr;
    QLabel* imgY = nullptr;
    QLabel* sY = nullptr;
    IlvexSpinBoxDbl* eA = nullptr;
    IlvexSpinBoxDbl* eX = nullptr;
    IlvexSpinBoxDbl* eY = nullptr;
    QPushButton* bnAdd = nullptr;
    QPushButton* bnChange = nullptr;
    QPushButton* bnDel = nullptr;
    QListWidget* tblGuidelines = nullptr;
    QFrame* line = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* form)
    {
        // Kept because retranslateUi runs again later and needs the form for its window title.
        root = form;
        form->setObjectName(QStringLiteral("GuidelinesUIClass"));
        form->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        form->setMinimumSize(220, 100);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(4);
        verticalLayout->setContentsMargins(4, 4, 4, 4);
        groupBox_1 = new QGroupBox(form);
        groupBox_1->setObjectName(QStringLiteral("groupBox_1"));
        groupBox_1->setFlat(true);
        groupBox_1->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        gridLayout_2 = new QGridLayout(groupBox_1);
        gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
        gridLayout_2->setSpacing(4);
        gridLayout_2->setContentsMargins(0, 0, 0, 0);

        // icon and text are references to the Form's pointers, so the labels created here end up
        // in members such as imgA and sA.
        auto header = [&](const char* layoutName, QLabel*& icon, const char* iconName, QLabel*& text,
                          const char* textName, int column) {
            auto* row = new QHBoxLayout;
            row->setObjectName(QLatin1String(layoutName));
            icon = new QLabel(groupBox_1);
            icon->setObjectName(QLatin1String(iconName));
            icon->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            text = new QLabel(groupBox_1);
            text->setObjectName(QLatin1String(textName));
            row->addWidget(icon);
            row->addWidget(text);
            row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
            gridLayout_2->addLayout(row, 0, column);
        };
        header("horizontalLayout_4", imgA, "imgA", sA, "sA", 0);
        header("horizontalLayout_2", imgX, "imgX", sX, "sX", 1);
        header("horizontalLayout_3", imgY, "imgY", sY, "sY", 2);
        sX->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

        auto spin = [&](const char* name, int decimals, double range, int column) {
            auto* box = new IlvexSpinBoxDbl(groupBox_1);
            box->setObjectName(QLatin1String(name));
            box->setDecimals(decimals);
            box->spinBox()->setRange(-range, range);
            gridLayout_2->addWidget(box, 2, column);
            return box;
        };
        eA = spin("eA", 2, 180, 0);
        eX = spin("eX", 1, 999999, 1);
        eY = spin("eY", 1, 999999, 2);

        auto button = [&](const char* name, int column) {
            auto* b = new QPushButton(groupBox_1);
            b->setObjectName(QLatin1String(name));
            gridLayout_2->addWidget(b, 3, column);
            return b;
        };
        bnAdd = button("bnAdd", 0);
        bnChange = button("bnChange", 1);
        bnDel = button("bnDel", 2);

        tblGuidelines = new QListWidget(groupBox_1);
        tblGuidelines->setObjectName(QStringLiteral("tblGuidelines"));
        tblGuidelines->setMinimumHeight(180);
        tblGuidelines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tblGuidelines->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
        tblGuidelines->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tblGuidelines->setTabKeyNavigation(true);
        tblGuidelines->setDropIndicatorShown(false);
        tblGuidelines->setSelectionMode(QAbstractItemView::SingleSelection);
        tblGuidelines->setSelectionBehavior(QAbstractItemView::SelectRows);
        tblGuidelines->setLayoutMode(QListView::Batched);
        tblGuidelines->setSelectionRectVisible(true);
        gridLayout_2->addWidget(tblGuidelines, 5, 0, 1, 3);

        line = new QFrame(groupBox_1);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        gridLayout_2->addWidget(line, 6, 0, 1, 3);

        buttonBox = new QDialogButtonBox(groupBox_1);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        gridLayout_2->addWidget(buttonBox, 7, 0, 1, 3);
        verticalLayout->addWidget(groupBox_1);

        QWidget::setTabOrder(eA, eX);
        QWidget::setTabOrder(eX, eY);
        QWidget::setTabOrder(eY, bnAdd);
        QWidget::setTabOrder(bnAdd, bnChange);
        QWidget::setTabOrder(bnChange, bnDel);
        QWidget::setTabOrder(bnDel, tblGuidelines);
        retranslateUi();
    }

    // Holds every caption set by this form, so that Popup can call it on reuse and pick up a
    // language changed since the last opening.
    void retranslateUi()
    {
        root->setWindowTitle(QCoreApplication::translate("GuidelinesUIClass", "GuidelinesUI"));
        groupBox_1->setTitle(QCoreApplication::translate("GuidelinesUIClass", "Guidelines"));
        sA->setText(QCoreApplication::translate("GuidelinesUIClass", "Angle"));
        sX->setText(QCoreApplication::translate("GuidelinesUIClass", "X"));
        sY->setText(QCoreApplication::translate("GuidelinesUIClass", "Y"));
        bnAdd->setText(QCoreApplication::translate("GuidelinesUIClass", "Add"));
        bnChange->setText(QCoreApplication::translate("GuidelinesUIClass", "Change"));
        bnDel->setText(QCoreApplication::translate("GuidelinesUIClass", "Remove"));
    }
};

GuidelinesUI::GuidelinesUI() = default;

GuidelinesUI::~GuidelinesUI() { delete form_; }

GUI::PopupDialog* GuidelinesUI::GetPopup() const { return popup_; }

// Creates the popup and wires it up. The connections are made by name, so renaming a slot or
// changing its parameters breaks them at run time, not at compile time.
void GuidelinesUI::build(QWidget* parent)
{
    popup_ = new GUI::PopupDialog(parent);
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(3, 3, 7, 7);
    layout->setSpacing(2);
    content_ = new QWidget;
    // Popup also comes here when popup_ is null but form_ is still set; the old record is freed
    // before it is replaced.
    delete form_;
    form_ = new Form;
    form_->setupUi(content_);
    iconX_ = Style::iconByName(QStringLiteral("other/guide_x"));
    iconY_ = Style::iconByName(QStringLiteral("other/guide_y"));
    iconA_ = Style::iconByName(QStringLiteral("other/guide_a"));
    connect(form_->eX, SIGNAL(valueChanged(double)), this, SLOT(on_finalized_X(double)));
    connect(form_->eY, SIGNAL(valueChanged(double)), this, SLOT(on_finalized_Y(double)));
    connect(form_->eA, SIGNAL(valueChanged(double)), this, SLOT(on_finalized_A(double)));
    connect(form_->bnAdd, SIGNAL(clicked()), this, SLOT(on_add()));
    connect(form_->bnDel, SIGNAL(clicked()), this, SLOT(on_del()));
    connect(form_->bnChange, SIGNAL(clicked()), this, SLOT(on_change()));
    connect(form_->buttonBox, SIGNAL(accepted()), this, SLOT(on_accepted()));
    connect(form_->buttonBox, SIGNAL(rejected()), this, SLOT(on_rejected()));
    connect(form_->tblGuidelines, SIGNAL(currentRowChanged(int)), this, SLOT(on_currentRowChanged(int)));
    // content_ was created without a parent; it gets one when the layout is installed on popup_
    // below.
    layout->addWidget(content_);
    popup_->setLayout(layout);
    connect(popup_, SIGNAL(finished(int)), this, SLOT(on_hide(int)));
}

// Starts an editing session on model and returns without waiting for the result, which reaches
// receiver through hide(int). The widgets are built on the first call and reused while popup_ and
// form_ are both set.
void GuidelinesUI::Popup(QWidget* parent, QPoint globalPos, QObject* receiver, const char* member,
                         GuidesModel* model)
{
    if (!model)
        return;
    if (!parent)
        parent = model->GetWindow();
    model_ = model;
    // The state that on_hide compares with and goes back to on cancel. It must be taken before the
    // first edit, since edits go straight into the model.
    backup_ = model->GetGuides();
    historyName_.clear();
    const bool reused = popup_ && form_;
    if (reused)
        form_->retranslateUi();
    else
        build(parent);
    // The popup is reused, so the same receiver may be passed at each opening; a unique connection
    // keeps its slot from running twice per hide.
    if (receiver && member)
        connect(this, SIGNAL(hide(int)), receiver, member, Qt::UniqueConnection);

    // Sizes are worked out at each opening, so a changed scale factor takes effect. Fractions are
    // cut off: a factor of 1.5 gives icons of 30 and list icons of 43 pixels.
    const double f = Style::scaleFactor();
    const int iconSize = int(20 * f);
    form_->imgX->setPixmap(iconX_.pixmap(QSize(iconSize, iconSize), QIcon::Normal, QIcon::Off));
    form_->imgY->setPixmap(iconY_.pixmap(QSize(iconSize, iconSize), QIcon::Normal, QIcon::Off));
    form_->imgA->setPixmap(iconA_.pixmap(QSize(iconSize, iconSize), QIcon::Normal, QIcon::Off));
    for (QLabel* label : {form_->imgX, form_->imgY, form_->imgA})
        label->setFixedWidth(iconSize);
    {
        QListWidget* list = form_->tblGuidelines;
        // Keeps clearing and filling from calling on_currentRowChanged for a half-filled list; it
        // is called once by hand below.
        SignalBlocker blocker(list);
        list->clear();
        const int rowIcon = int(29 * f);
        list->setIconSize(QSize(rowIcon, rowIcon));
        for (const Guideline& g : backup_) {
            auto* item = new QListWidgetItem(list);
            FillItem(item, g);
        }
        list->setCurrentRow(-1);
    }
    // A negative row means no guide: edited_ and the boxes return to a default Guideline.
    on_currentRowChanged(-2);

    const QRect place = GUI::PopupDialog::fitOnScreen(globalPos, popup_);
    GUI::PopupDialog::popupAt(popup_, place.topLeft());
    // New captions or icon sizes can change the width a reused popup needs.
    if (reused) {
        const QSize hint = popup_->sizeHint();
        if (hint.isValid())
            popup_->setFixedWidth(hint.width());
    }
}

void GuidelinesUI::PopupBelow(QWidget* parent, QObject* receiver, const char* member, GuidesModel* model)
{
    if (!model)
        return;
    // The bottom left pixel of parent, so a 24 pixel high button gives (0, 23) in its own
    // coordinates. Without a parent the window's top left corner serves.
    QPoint at;
    if (parent)
        at = parent->mapToGlobal(QPoint(0, parent->height() - 1));
    else if (model->GetWindow())
        at = model->GetWindow()->mapToGlobal(QPoint(0, 0));
    Popup(parent, at, receiver, member, model);
}

// Shows just the values that place the guide: one coordinate for a vertical or horizontal one,
// otherwise for example "200.0x150.0 : 45.00°". The decimals are those of the spin boxes.
void GuidelinesUI::FillItem(QListWidgetItem* item, const Guideline& g) const
{
    if (g.IsVertical()) {
        item->setIcon(iconX_);
        item->setText(QString::number(g.x, 'f', 1));
    } else if (g.IsHorizontal()) {
        item->setIcon(iconY_);
        item->setText(QString::number(g.y, 'f', 1));
    } else {
        item->setIcon(iconA_);
        item->setText(QStringLiteral("%1x%2 : %3\u00b0")
                          .arg(QString::number(g.x, 'f', 1), QString::number(g.y, 'f', 1),
                               QString::number(g.angle, 'f', 2)));
    }
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Loads the guide of a row into edited_ and the boxes, and gives focus to a box that positions it.
// The coordinate without effect on a vertical or horizontal guide is disabled and shown as 0.
void GuidelinesUI::on_currentRowChanged(int row)
{
    if (!form_)
        return;
    // Stored without a range check, so users of row_ test it against the guide count themselves.
    // It remembers the row being edited even after the list selection is cleared by typing.
    row_ = row;
    if (row < 0 || !model_ || row >= model_->GetGuides().size())
        edited_ = Guideline();
    else
        edited_ = model_->GetGuides()[row];
    // edited_ is complete before any box is set, so a valueChanged slot that runs during setValue
    // already searches with the new angle.
    Form& f = *form_;
    if (edited_.IsVertical()) {
        f.eX->setEnabled(true);
        f.eX->setValue(edited_.x);
        f.eY->setEnabled(false);
        f.eY->setValue(0);
        f.eX->setFocus();
    } else if (edited_.IsHorizontal()) {
        f.eX->setEnabled(false);
        f.eX->setValue(0);
        f.eY->setEnabled(true);
        f.eY->setValue(edited_.y);
        f.eY->setFocus();
    } else {
        f.eX->setEnabled(true);
        f.eX->setValue(edited_.x);
        f.eY->setEnabled(true);
        f.eY->setValue(edited_.y);
        f.eX->setFocus();
    }
    f.eA->setValue(edited_.angle);
    UpdateButtons();
}

void GuidelinesUI::on_finalized_X(double value)
{
    edited_.x = value;
    // Without the blocker, the selection made by SelectMatching would call on_currentRowChanged,
    // which would replace row_ and the values being typed.
    SignalBlocker blocker(form_->tblGuidelines);
    SelectMatching();
    UpdateButtons();
}

void GuidelinesUI::on_finalized_Y(double value)
{
    edited_.y = value;
    SignalBlocker blocker(form_->tblGuidelines);
    SelectMatching();
    UpdateButtons();
}

void GuidelinesUI::on_finalized_A(double value)
{
    // Wraps into -180 ... 180 with both ends kept: 270 becomes -90, -190 becomes 170, and 180
    // stays.
    while (value > 180.0)
        value -= 360.0;
    while (value < -180.0)
        value += 360.0;
    edited_.angle = float(value);
    // The new angle may turn the guide vertical, horizontal or oblique, which decides the
    // coordinates that can be edited.
    form_->eX->setEnabled(!edited_.IsHorizontal());
    form_->eY->setEnabled(!edited_.IsVertical());
    SignalBlocker blocker(form_->tblGuidelines);
    SelectMatching();
    UpdateButtons();
}

// Selects the first guide equal to edited_, or clears the selection when there is none. Callers
// block the list's signals first. Angles are compared as numbers, so 0 and 180 do not match.
void GuidelinesUI::SelectMatching()
{
    QListWidget* list = form_->tblGuidelines;
    int found = -1;
    if (model_) {
        const QList<Guideline>& guides = model_->GetGuides();
        for (int i = 0; i < guides.size() && found < 0; ++i) {
            const Guideline& g = guides[i];
            if (!near(g.angle, edited_.angle))
                continue;
            const bool x = near(g.x, edited_.x);
            const bool y = near(g.y, edited_.y);
            // A vertical guide is matched by x alone and a horizontal one by y alone; an oblique
            // one needs both.
            if (edited_.IsVertical() ? x : edited_.IsHorizontal() ? y : (x && y))
                found = i;
        }
    }
    list->setCurrentRow(found);
}

// A selected row means that the values exist already: Remove is offered, Add and Change are not.
// Example: row 1 is a vertical guide at 100; typing 120, with no guide there, clears the selection
// but leaves row_ at 1, so Add and Change are enabled. Typing 100 again selects row 1 and leaves
// Remove.
void GuidelinesUI::UpdateButtons()
{
    const int c = form_->tblGuidelines->currentRow();
    form_->bnAdd->setEnabled(c < 0);
    form_->bnDel->setEnabled(c >= 0);
    bool differs = false;
    if (model_ && row_ >= 0 && row_ < model_->GetGuides().size())
        differs = !sameGuide(edited_, model_->GetGuides()[row_]);
    form_->bnChange->setEnabled(c < 0 && row_ >= 0 && differs);
}

void GuidelinesUI::on_add()
{
    QListWidget* list = form_->tblGuidelines;
    // A current item stands for a guide equal to edited_, so adding would make a duplicate. The
    // lock is asked about last, when there is something to add.
    if (!model_ || list->currentItem() || !model_->CheckUnlocked(popup_))
        return;
    const IRect image = model_->GetWindow() ? model_->GetWindow()->GetImageRect() : IRect();
    const double cx = (image.left + image.right) / 2.0;
    const double cy = (image.top + image.bottom) / 2.0;
    // The coordinate the user could not enter is set to the image centre.
    if (edited_.IsVertical())
        edited_.y = cy;
    else if (edited_.IsHorizontal())
        edited_.x = cx;
    else if (edited_.x == 0.0 && edited_.y == 0.0) {
        // An oblique guide left at (0, 0) is put through the centre: (200, 150) for an image of
        // 400 x 300 at the origin.
        edited_.x = cx;
        edited_.y = cy;
    }
    // GetGuides gives access to the model's own list, so the guide is in the model from here on;
    // cancelling takes it out through backup_.
    model_->GetGuides().append(edited_);
    model_->RefreshGuides(true);
    // Empty means this is the first edit since Popup; a later one gets the general name. The macro
    // only marks the text for translation, so the untranslated source text is stored.
    historyName_ = historyName_.isEmpty() ? QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "New Guidelines"))
                                          : QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Changing Guidelines"));
    {
        SignalBlocker blocker(list);
        auto* item = new QListWidgetItem(list);
        FillItem(item, edited_);
        list->setCurrentItem(item);
    }
    on_currentRowChanged(-2);
}

void GuidelinesUI::on_del()
{
    QListWidget* list = form_->tblGuidelines;
    // Removes the selected row, not row_: typed values may have selected another guide than the
    // one loaded last.
    const int c = list->currentRow();
    if (!model_ || c < 0 || c >= model_->GetGuides().size() || !model_->CheckUnlocked(popup_))
        return;
    model_->GetGuides().removeAt(c);
    model_->RefreshGuides(true);
    historyName_ = historyName_.isEmpty() ? QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Delete Guideline"))
                                          : QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Changing Guidelines"));
    {
        // Taking the current item out makes the list choose another one, which would be loaded
        // into the boxes if signals were on. takeItem hands over ownership, hence the delete.
        SignalBlocker blocker(list);
        delete list->takeItem(c);
        list->setCurrentRow(-1);
    }
    on_currentRowChanged(-2);
}

// Overwrites the guide loaded last, row_, with the typed values. It needs an empty selection, as a
// selected row means that an equal guide exists.
void GuidelinesUI::on_change()
{
    QListWidget* list = form_->tblGuidelines;
    if (!model_ || list->currentItem() || row_ < 0 || row_ >= model_->GetGuides().size())
        return;
    if (!model_->CheckUnlocked(popup_))
        return;
    model_->GetGuides()[row_] = edited_;
    model_->RefreshGuides(true);
    historyName_ = QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Changing Guidelines"));
    // The boxes already hold the new values, so selecting the row must not load it again.
    SignalBlocker blocker(list);
    list->setCurrentRow(row_);
    // The angle may have changed the kind of guide, so the icon is renewed along with the text.
    if (QListWidgetItem* item = list->item(row_))
        FillItem(item, edited_);
    UpdateButtons();
}

// With locked guides OK acts as Cancel, so on_hide restores the snapshot if the guides differ from
// it.
void GuidelinesUI::on_accepted()
{
    if (!popup_)
        return;
    if (model_ && model_->IsLocked())
        popup_->reject();
    else
        popup_->accept();
}

void GuidelinesUI::on_rejected()
{
    if (popup_)
        popup_->reject();
}

// Ends the session, whichever way the popup was closed. A call without a model does nothing, so
// one session is not finished twice.
void GuidelinesUI::on_hide(int result)
{
    if (!model_)
        return;
    const QList<Guideline>& now = model_->GetGuides();
    // Compares the outcome, not the steps: adding a guide and removing it again counts as
    // unchanged. The size test comes first and keeps backup_[i] in range.
    bool changed = now.size() != backup_.size();
    for (int i = 0; !changed && i < now.size(); ++i)
        changed = !sameGuide(now[i], backup_[i]);
    GuidesModel* model = model_;
    if (result == 1) {
        // Accepting without a net change reports 0, so the receiver sees 1 only when the guides
        // differ from the snapshot.
        emit hide(changed ? 1 : 0);
    } else {
        if (changed)
            model->SetGuides(backup_);
        emit hide(result);
    }
    // Cleared after hide was emitted, so directly connected slots run before the session ends.
    // Later edit slots then stop at their model_ checks.
    model_ = nullptr;
}

} // namespace Ilvex::DataView
