/*
 * Runs the panel of a 3D LUT adjustment layer: choosing, importing, exporting, deleting and
 * editing LUT files, and picking the interpolation method. The handlers change the working copy
 * params_ and then emit DefferedUpdate, which OnLayerInvalidate answers by writing a fresh
 * adjustment into the document, but only when the parameters differ from the last ones written.
 * start() opens an undo transaction before anything else, and accept() either commits it and sends
 * the command or rolls it back. Whenever the list is refilled, SelectCurrentLut has to follow,
 * because it matches params_ with the list again and loads the LUT. The free functions at the top
 * copy files and keep the editor window's place.
 */
#include "document/adjust/panels/Lut3DPanel.h"

#include "document/adjust/panels/AdjustPanel.h"

#include "document/layers/AdjustLayer.h"
#include "document/lut/LutLibrary.h"
#include "document/lut/editor/LutEditorBase.h"
#include "document/lut/editor/LutEditorDialogs.h"
#include "gui/docking/FloatingLUT.h"
#include "document/model/DocumentData.h"
#include "document/workspace/WorkSpace.h"

#include "gui/PopupDialog.h"
#include "gui/SignalBlocker.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Locations.h"
#include "kernel/ProductInfo.h"
#include "kernel/SafeSave.h"
#include "kernel/SaveTarget.h"
#include "kernel/Settings.h"
#include "style/widgets/WidgetUtils.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace Ilvex::Document {

namespace {

// Bits 1 to 12, the colour channels; bit 0, the composite, is masked out. A channelSet of 0xf
// would give 0xe, channels 1 to 3.
constexpr std::uint32_t ColourChannelBits = 0x1ffe;
const QString kGeometryKey = QStringLiteral("Filters/LastLUTsGeometry");

QString translated(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

QString uiText(const char* text)
{
    return translated("Adj_LUT3D_UIClass", text);
}

// What the layer's adjustment and the panel compare: the name, the edit
// count and the method (the LUT objects are not compared).
bool sameParams(const Lut3DParams& a, const Lut3DParams& b)
{
    return a.name == b.name && a.editCount == b.editCount && a.trilinear == b.trilinear;
}

// A name the list may show and the panel may act on.
bool listable(const QString& name)
{
    return IsValidLutName(name);
}

QString userLutFolder()
{
    QString folder = Locations::locate(Locations::UserPresets, QStringLiteral("LUTs"));
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return folder;
}

// Links and ".." are resolved, so two spellings of one file compare equal. A file that does not
// exist gives an empty string, which callers must test for before they take two equal results as
// the same file.
QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

// Copies source over target through SafeSaveFile and returns whether target now holds the content.
// On failure the reason goes into why, which may be null. A missing source is refused before the
// target is touched.
bool ReplaceFileWithCopy(const QString& source, const QString& target, QString* why)
{
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const QString from = canonical(source);
    if (from.isEmpty())
        return fail(QStringLiteral("the LUT file is gone"));
    // Copying a file onto itself counts as done, and the file is never opened for writing while it
    // is being read. A target that does not exist yet has an empty canonical path and cannot
    // match, since from is not empty here.
    if (from == canonical(target))
        return true;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in.errorString());
    SafeSaveFile out(target);
    if (!out.open())
        return fail(out.Reason());
    char buffer[1 << 16];
    for (;;) {
        // The file goes over in pieces of at most 65536 bytes: 150000 bytes take reads of 65536,
        // 65536 and 18928, and a fourth read returning 0 ends the loop. A negative count is a read
        // error, not the end of the file.
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return fail(in.errorString());
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            // The cause is read before cancelWriting, so that cancelling cannot change what is
            // reported.
            const QString cause = out.RefusalCauseOr(out.errorString());
            out.cancelWriting();
            return fail(cause);
        }
    }
    return out.commit() || fail(out.Reason());
}

// Puts the editor window where SaveLutEditorGeometry last left it. With no stored geometry, or no
// application object, the window is placed from the screen size and its own size hint, so its
// content should be in it before this call. Without any screen it stays where it is.
void RestoreLutEditorGeometry(QWidget* window)
{
    IlvexApplication* app = IlvexApplication::instance();
    if (app && app->settingsGroup().contains(kGeometryKey)) {
        window->restoreGeometry(app->settingsGroup().value(kGeometryKey).toByteArray());
        return;
    }
    QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize hint = window->sizeHint();
    window->move(int(std::lround((area.width() - hint.width()) * 0.5)),
                 int(std::lround((area.height() - hint.height()) * 0.5)));
}

void SaveLutEditorGeometry(QWidget* window)
{
    if (IlvexApplication* app = IlvexApplication::instance())
        app->settingsGroup().setValue(kGeometryKey, window->saveGeometry());
}

// Creates no widgets; start() does that through BuildPanel, once the workspace is known.
Adj_LUT3D_UI::Adj_LUT3D_UI(const AdjustLayer* layer)
    : BaseAutomationUI(nullptr),
      layer_(layer)
{
}

Adj_LUT3D_UI::~Adj_LUT3D_UI() = default;

// The adjustment the layer_ pointer refers to, used as the baseline until the first write and
// again in accept(). The cast is unchecked: the layer must carry an adjustment, and it must be an
// Adjustment_LUT3D.
const Adjustment_LUT3D& Adj_LUT3D_UI::untouched() const
{
    return static_cast<const Adjustment_LUT3D&>(*layer_->adjustment);
}

// ---- form

void Adj_LUT3D_UI::BuildPanel()
{
    setObjectName(QStringLiteral("Adj_LUT3D_UIClass"));
    resize(265, 136);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 2, 0, 0);

    auto* top = new QVBoxLayout;
    top->setObjectName(QStringLiteral("verticalLayout"));
    top->setSpacing(2);
    top->setContentsMargins(7, 0, 7, 4);
    form_.label = new QLabel(this);
    form_.label->setObjectName(QStringLiteral("label"));
    top->addWidget(form_.label);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(4);
    form_.cbLUTs = new QComboBox(this);
    form_.cbLUTs->setObjectName(QStringLiteral("cbLUTs"));
    form_.cbLUTs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    form_.cbLUTs->setIconSize(QSize(0, 0));
    row->addWidget(form_.cbLUTs);
    // Takes the button pointer by reference so that the form_ member itself is filled. The order
    // of the calls is the order of the buttons in the row.
    const auto toolButton = [this, row](QToolButton*& button, const char* name) {
        button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        row->addWidget(button);
    };
    toolButton(form_.bnExport, "bnExport");
    toolButton(form_.bnImport, "bnImport");
    toolButton(form_.bnDelete, "bnDelete");
    top->addLayout(row);
    outer->addLayout(top);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    outer->addWidget(line);

    auto* lower = new QVBoxLayout;
    lower->setObjectName(QStringLiteral("verticalLayout_3"));
    lower->setSpacing(2);
    lower->setContentsMargins(7, 0, 7, lower->contentsMargins().bottom());
    form_.sStatus = new QLabel(this);
    form_.sStatus->setObjectName(QStringLiteral("sStatus"));
    form_.sStatus->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    form_.sStatus->setMinimumHeight(30);
    form_.sStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form_.sStatus->setWordWrap(true);
    lower->addWidget(form_.sStatus);

    form_.boxEditLUT = new QWidget(this);
    form_.boxEditLUT->setObjectName(QStringLiteral("boxEditLUT"));
    auto* editRow = new QHBoxLayout(form_.boxEditLUT);
    editRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    editRow->setSpacing(0);
    editRow->setContentsMargins(7, 4, 7, 5);
    editRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttons->setSpacing(6);
    form_.btnNewLUT = new QPushButton(form_.boxEditLUT);
    form_.btnNewLUT->setObjectName(QStringLiteral("btnNewLUT"));
    buttons->addWidget(form_.btnNewLUT);
    form_.btnEditLUT = new QPushButton(form_.boxEditLUT);
    form_.btnEditLUT->setObjectName(QStringLiteral("btnEditLUT"));
    buttons->addWidget(form_.btnEditLUT);
    editRow->addLayout(buttons);
    editRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    lower->addWidget(form_.boxEditLUT);

    form_.methodBox = new QWidget(this);
    form_.methodBox->setObjectName(QStringLiteral("methodBox"));
    auto* methodRow = new QHBoxLayout(form_.methodBox);
    methodRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    methodRow->setSpacing(6);
    methodRow->setContentsMargins(7, 0, 7, 0);
    form_.label_2 = new QLabel(form_.methodBox);
    form_.label_2->setObjectName(QStringLiteral("label_2"));
    methodRow->addWidget(form_.label_2);
    methodRow->addItem(new QSpacerItem(8, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    form_.radioTrilinear = new QRadioButton(form_.methodBox);
    form_.radioTrilinear->setObjectName(QStringLiteral("radioTrilinear"));
    methodRow->addWidget(form_.radioTrilinear);
    form_.radioTetrahedral = new QRadioButton(form_.methodBox);
    form_.radioTetrahedral->setObjectName(QStringLiteral("radioTetrahedral"));
    form_.radioTetrahedral->setChecked(true);
    methodRow->addWidget(form_.radioTetrahedral);
    methodRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    lower->addWidget(form_.methodBox);
    outer->addLayout(lower);

    setTabOrder(form_.radioTrilinear, form_.radioTetrahedral);
    setTabOrder(form_.radioTetrahedral, form_.cbLUTs);
    setTabOrder(form_.cbLUTs, form_.bnExport);
    setTabOrder(form_.bnExport, form_.bnImport);
    setTabOrder(form_.bnImport, form_.bnDelete);
    setTabOrder(form_.bnDelete, form_.btnNewLUT);
    setTabOrder(form_.btnNewLUT, form_.btnEditLUT);
    // Writes into the labels and buttons made above, so it can run only after all of them exist.
    retranslate();

    MakeAdjustmentPanel(this, AdjustmentType_LUT3D, nullptr);

    // Import works without a LUT. Export, delete and edit start disabled until UpdateLutState,
    // reached from start() through SelectCurrentLut, finds a loaded one.
    form_.bnImport->setEnabled(true);
    form_.bnExport->setEnabled(false);
    form_.bnDelete->setEnabled(false);
    Style::setButtonSkin(form_.bnExport, "components/save", "None", QSize());
    Style::setButtonSkin(form_.bnImport, "components/load", "None", QSize());
    Style::setButtonSkin(form_.bnDelete, "components/delete", "None", QSize());
    connect(form_.bnImport, &QToolButton::clicked, this, &Adj_LUT3D_UI::OnImport_clicked);
    connect(form_.bnExport, &QToolButton::clicked, this, &Adj_LUT3D_UI::OnExport_clicked);
    connect(form_.bnDelete, &QToolButton::clicked, this, &Adj_LUT3D_UI::OnBnDelete_clicked);

    form_.cbLUTs->setInsertPolicy(QComboBox::NoInsert);
    form_.cbLUTs->setEditable(false);
    FillLutList();
    // activated comes only from the user's choice, not from setCurrentIndex, so selecting an entry
    // from code does not load a LUT twice. It also comes when the same entry is chosen again,
    // which the slot filters out by name.
    connect(form_.cbLUTs, QOverload<int>::of(&QComboBox::activated), this, &Adj_LUT3D_UI::OnCbLUTs_activated);

    form_.sStatus->hide();
    form_.btnEditLUT->setEnabled(false);
    connect(form_.btnEditLUT, &QPushButton::clicked, this, &Adj_LUT3D_UI::On_btnEditLUT_clicked);
    connect(form_.btnNewLUT, &QPushButton::clicked, this, &Adj_LUT3D_UI::On_btnNewLUT_clicked);

    methodGroup_ = new QButtonGroup(this);
    methodGroup_->setExclusive(true);
    methodGroup_->addButton(form_.radioTrilinear);
    methodGroup_->addButton(form_.radioTetrahedral);
    (params_.trilinear ? form_.radioTrilinear : form_.radioTetrahedral)->setChecked(true);
    // buttonClicked is not sent by setChecked. The code can therefore set the radio buttons to
    // match params_ without running OnMethodClicked and writing to the layer.
    connect(methodGroup_, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &Adj_LUT3D_UI::OnMethodClicked);
}

void Adj_LUT3D_UI::retranslate()
{
    // May be called before start() has built the form, when there is nothing to translate yet.
    if (!form_.cbLUTs)
        return;
    setWindowTitle(uiText("Form"));
    form_.label->setText(uiText("LUTs"));
    form_.bnExport->setToolTip(uiText("Export LUT"));
    form_.bnImport->setToolTip(uiText("Import LUT"));
    form_.bnDelete->setToolTip(uiText("Delete LUT"));
    form_.btnNewLUT->setText(uiText("Create"));
    form_.btnEditLUT->setText(uiText("Edit"));
    form_.methodBox->setToolTip(uiText("Interpolation method"));
    form_.label_2->setText(uiText("Method"));
    form_.radioTrilinear->setText(uiText("Trilinear"));
    form_.radioTetrahedral->setText(uiText("Tetrahedral"));
    const QString placeholder = translated("LUT", "Choose 3DLUT file");
    form_.cbLUTs->setProperty("PlaceholderText", placeholder);
    // Qt shows this text while the current index is -1, which is how SelectCurrentLut and
    // OnBnDelete_clicked leave the list when there is no LUT.
    form_.cbLUTs->setPlaceholderText(placeholder);
}

// ---- protocol

void Adj_LUT3D_UI::start(WorkSpace* WS)
{
    workspace_ = WS;
    workspace_->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Adjustment Property")), QString(), 18);
    // Copied before BuildPanel, which reads params_.trilinear to check the right radio button.
    params_ = untouched().params;
    BuildPanel();
    // With a direct connection the layer is already written when an emit returns, so handlers may
    // go on to refill the list or end the popup guard.
    connect(this, &Adj_LUT3D_UI::DefferedUpdate, this, &Adj_LUT3D_UI::OnLayerInvalidate, Qt::DirectConnection);
    // Needs the list that BuildPanel filled. It may clear params_ when the LUT is no longer
    // listed, but it emits nothing, so opening the panel alone does not write to the layer.
    SelectCurrentLut();
    inputImage_ = workspace_->GetEditedLayerInput(2);
}

// Publishes params_ to the document's layer. It clones the present adjustment, replaces the
// parameters in the clone and hands that over, so the object in use is not modified.
void Adj_LUT3D_UI::OnLayerInvalidate()
{
    if (!workspace_)
        return;
    // The comparison is with the last written copy, not with the original. Switching to trilinear
    // and back must write twice; compared with the original, the second step would look unchanged
    // and the layer would stay trilinear.
    const Adjustment_LUT3D& shown = writeCopy_ ? *writeCopy_ : untouched();
    if (sameParams(params_, shown.params))
        return;
    // Taken for writing and detached before every assignment: the object
    // the scene graph rendered last is never written again (a no-op while
    // nothing else holds it).
    DocumentData::ptr_t& doc = workspace_->GetDocumentForWrite();
    Layer::ptr_t& slot = workspace_->GetAdjustLayerForWrite(doc, layer_->id, 2);
    if (!slot)
        return;
    slot.detach();
    auto* writable = static_cast<AdjustLayer*>(slot.get());
    const Adjustment& current = writable->adjustment ? *writable->adjustment : *layer_->adjustment;
    Scriptable::ptr<Adjustment_LUT3D> fresh(static_cast<Adjustment_LUT3D*>(current.Clone()));
    fresh->params = params_;
    writable->SetAdjustment(Adjustment::ptr_t(fresh.get()));
    // Kept as the baseline for the next comparison and as the object accept() sends with the
    // command.
    writeCopy_ = fresh;
    workspace_->InvalidateLayer(layer_->id, doc->channelSet & ColourChannelBits, true);
}

void Adj_LUT3D_UI::accept(bool ok)
{
    if (!workspace_)
        return;
    // The command goes out only if something was written and the result differs from the layer's
    // own adjustment. Cancelling, changing nothing or ending up with equal parameters all roll the
    // transaction back.
    if (ok && writeCopy_ && !layer_->adjustment->IsEqual(*writeCopy_)) {
        workspace_->CommitTransaction();
        SendCommand(writeCopy_.get(), "SetAdjustLayerParams", workspace_);
    } else {
        workspace_->RollbackTransaction();
    }
}

// ---- list

void Adj_LUT3D_UI::FillLutList()
{
    // Rebuilds the list from the library. A leading dot marks a product LUT: it is dropped from
    // the shown text but kept in the item data, so lookups must use the data and not the text.
    SignalBlocker blocker(form_.cbLUTs);
    form_.cbLUTs->clear();
    int p = 0;
    bool afterProduct = false;
    if (LutLibrary* library = LutLibrary::Instance()) {
        for (const QString& name : library->Names()) {
            if (!listable(name))
                continue;
            QString shown = name;
            if (name.startsWith(QLatin1Char('.'))) {
                afterProduct = true;
                shown = name.mid(1);
            } else if (afterProduct) {
                // A separator is inserted where a user's LUT follows a product one. The names .A,
                // .B and my.cube give A at 0, B at 1, the separator at 2 and my.cube at 3. p
                // counts the separator too, or the next insertion would land before it.
                form_.cbLUTs->insertSeparator(p++);
                afterProduct = false;
            }
            form_.cbLUTs->insertItem(p++, QIcon(), shown, name);
        }
        libraryRevision_ = library->Revision();
    }
}

void Adj_LUT3D_UI::SelectCurrentLut()
{
    // An empty name keeps -1 without searching. Searched for, it would match the separator, whose
    // item data is empty as well.
    int index = -1;
    if (!params_.name.isEmpty())
        for (int i = 0; i < form_.cbLUTs->count(); ++i)
            if (form_.cbLUTs->itemData(i).toString() == params_.name) {
                index = i;
                break;
            }
    if (form_.cbLUTs->currentIndex() != index) {
        SignalBlocker blocker(form_.cbLUTs);
        form_.cbLUTs->setCurrentIndex(index);
    }
    // A LUT that is not in the list resets all the parameters, the method and edit count included,
    // not only the name.
    if (index < 0)
        params_ = Lut3DParams();
    else
        LoadLutFile(params_);
    UpdateLutState();
}

void Adj_LUT3D_UI::UpdateLutState()
{
    // Judged by the loaded object and not by the name, so a LUT that has a name but could not be
    // loaded offers no export, deletion or editing. A product LUT can be exported and edited but
    // not deleted.
    const bool hasLut = bool(params_.lut);
    const bool product = params_.name.startsWith(QLatin1Char('.'));
    form_.bnExport->setEnabled(hasLut);
    form_.bnDelete->setEnabled(hasLut && !product);
    form_.btnEditLUT->setEnabled(hasLut);
    form_.sStatus->setText(hasLut ? params_.lut->message : translated("DocumentFilters", "Empty LUT"));
}

void Adj_LUT3D_UI::OnCbLUTs_activated(int index)
{
    const QString name = index >= 0 ? form_.cbLUTs->itemData(index).toString() : QString();
    // Choosing the shown LUT again must not fall through, since the lines below would put its
    // method back to tetrahedral.
    if (name == params_.name)
        return;
    params_.name = name;
    // Dropped before loading, so that the previous LUT cannot remain under the new name if the
    // load brings nothing.
    params_.lut.reset();
    LoadLutFile(params_);
    UpdateLutState();
    // Each newly chosen LUT starts with the tetrahedral method. This is set before the emit, so
    // that one write carries both the name and the method.
    params_.trilinear = false;
    form_.radioTetrahedral->setChecked(true);
    emit DefferedUpdate();
}

void Adj_LUT3D_UI::OnMethodClicked(QAbstractButton* button)
{
    const bool trilinear = button == form_.radioTrilinear;
    if (trilinear == params_.trilinear)
        return;
    params_.trilinear = trilinear;
    // Without a LUT the method is only noted in params_, and the layer is left alone.
    if (!params_.name.isEmpty())
        emit DefferedUpdate();
}

// ---- files

void Adj_LUT3D_UI::GuardPopup(bool on)
{
    // Marks the nearest PopupDialog above the panel while a dialog or the editor is open. It is a
    // flag and not a count, so calls do not nest, and each GuardPopup(true) needs a
    // GuardPopup(false) on every way out. Setting an invalid QVariant removes the dynamic property
    // again.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* popup = qobject_cast<GUI::PopupDialog*>(w)) {
            popup->setProperty("IgnoreAll", on ? QVariant(true) : QVariant());
            break;
        }
    if (!on)
        window()->activateWindow();
}

void Adj_LUT3D_UI::OnImport_clicked()
{
    GuardPopup(true);
    LutEditorDialogs& dialogs = GetLutEditorDialogs();
    const QString filter = translated("Adjustment_LUT3D", "3D LUTs") + QStringLiteral(" (*.cube *.3dl)");
    const QString last = LastLutPath();
    const QString start = last.isEmpty() ? Locations::locate(Locations::UserDocuments, QStringLiteral("/"))
                                         : QFileInfo(last).absolutePath();
    const QStringList files = dialogs.getOpenFileNames(this, translated("DocumentFilters", "Import LUT"), start, filter);
    if (files.isEmpty()) {
        GuardPopup(false);
        return;
    }
    StoreLastLutPath(files.front());

    const QString title = GetProductName();
    const QString rememberedName = params_.name;
    // Both values are taken before the loop overwrites the name. If look.cube is shown with count
    // 3 and is imported again, its name stays the same; only the count of 4 makes sameParams see a
    // difference, so that the layer is written.
    const std::int32_t rememberedCount = params_.editCount;
    bool first = true;
    for (const QString& file : files) {
        const QString fileName = QFileInfo(file).fileName();
        QString target = userLutFolder() + QLatin1Char('/') + fileName;
        target.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QFileInfo targetInfo(target);
        // A name the library could not hold, or one it would take for a
        // product LUT, is never copied.
        const bool nameOk = listable(fileName) && !fileName.startsWith(QLatin1Char('.'));
        // The chosen file already lies in the user's LUT folder, so it is neither asked about nor
        // copied, only registered. The test for an empty path keeps two missing files, both with
        // an empty canonical path, from passing as one.
        const bool same = nameOk && canonical(file) == canonical(target) && !canonical(file).isEmpty();
        // A target the copy would refuse is said at once, not asked about.
        QString why = nameOk ? (same ? QString() : SaveTargetRefusal(target))
                             : QStringLiteral("not a name of the user's LUTs");
        if (why.isEmpty() && !same) {
            if (targetInfo.exists()) {
                const QString question =
                    translated("DocumentFilters", "3D LUT \"%1\"\nalready exist, override ?").arg(target);
                // Declining skips this file only; the loop goes on with the next one.
                if (dialogs.question(this, title, question) != QMessageBox::Yes)
                    continue;
            } else if (!targetInfo.dir().exists()) {
                QDir().mkpath(targetInfo.absolutePath());
            }
        }
        // One box: the folder, then the file and the reason.
        if (!why.isEmpty() || (!same && !ReplaceFileWithCopy(file, target, &why))) {
            dialogs.critical(this, title,
                             SaveFailureText(translated("DocumentFilters", "Error copy the LUT file to:\n\"%1\"")
                                                 .arg(targetInfo.absolutePath()),
                                             target, why));
            GuardPopup(false);
            return;
        }
        // Only the first file that gets in becomes the shown LUT; the others are just registered.
        // Clearing first also tells the code after the loop that there is something to show.
        if (first) {
            params_.name = fileName;
            params_.lut.reset();
            first = false;
        }
        RegisterLutFile(fileName);
    }
    if (!first) {
        // The list must hold the new name before SelectCurrentLut looks for it, or the parameters
        // would be reset.
        FillLutList();
        SelectCurrentLut();
        // The shown LUT's file was replaced: the layer must render again.
        if (params_.name == rememberedName)
            params_.editCount = rememberedCount + 1;
        emit DefferedUpdate();
    }
    GuardPopup(false);
}

void Adj_LUT3D_UI::OnExport_clicked()
{
    GuardPopup(true);
    // The name is checked before a path is made from it. An unlisted name or a vanished file ends
    // the export without a message.
    const QString source = listable(params_.name) ? GetLutFilePath(params_.name) : QString();
    if (source.isEmpty() || !QFileInfo::exists(source)) {
        GuardPopup(false);
        return;
    }
    const QFileInfo sourceInfo(source);
    const QString extension = QLatin1Char('.') + sourceInfo.suffix();
    const QString suggested = LastLutFolder() + sourceInfo.fileName();
    LutEditorDialogs& dialogs = GetLutEditorDialogs();
    const LutSavePath asked = AskLutSavePath(this, translated("DocumentFilters", "Export LUT"), suggested, extension,
                                             translated("Adjustment_LUT3D", "3D LUTs"));
    // One box: the file and the reason.
    QString why = asked.refusal;
    // An empty path ends the export silently. A refusal already given skips the copy through the
    // short circuit, and why then holds that refusal; otherwise the copy fills it.
    if (!asked.path.isEmpty() && (!why.isEmpty() || !ReplaceFileWithCopy(source, asked.path, &why)))
        dialogs.critical(this, GetProductName(),
                         translated("DocumentFilters", "Error copy the LUT file to:\n\"%1\"")
                                 .arg(QDir::toNativeSeparators(asked.path)) +
                             QLatin1Char('\n') + why);
    GuardPopup(false);
}

void Adj_LUT3D_UI::OnBnDelete_clicked()
{
    const QString name = params_.name;
    // Repeats the rule of UpdateLutState at the point of deletion, so that a product LUT is not
    // deleted even if the button was left enabled.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || !listable(name)) {
        form_.bnDelete->setEnabled(false);
        return;
    }
    {
        SignalBlocker blocker(form_.cbLUTs);
        const int current = form_.cbLUTs->currentIndex();
        if (current >= 0) {
            const bool wasLast = current == form_.cbLUTs->count() - 1;
            form_.cbLUTs->removeItem(current);
            const int last = form_.cbLUTs->count() - 1;
            // Removing the only user's LUT would leave the separator at the end. With A, B,
            // separator and my.cube, removing index 3 leaves the separator at 2; its text is
            // empty, so it goes too.
            if (wasLast && last >= 0 && form_.cbLUTs->itemText(last).isEmpty())
                form_.cbLUTs->removeItem(last);
        }
        // Qt moves the selection to another entry when the current one is removed, so it is
        // cleared explicitly while signals are still blocked.
        form_.cbLUTs->setCurrentIndex(-1);
    }
    DeleteLut(name);
    params_ = Lut3DParams();
    UpdateLutState();
    emit DefferedUpdate();
}

// ---- editor

bool Adj_LUT3D_UI::RunEditor(bool isNew)
{
    // Runs the editor modally inside a floating window and returns whether it was accepted. The
    // callers find the outcome in params_ and do the writing to the layer themselves.
    std::unique_ptr<LutEditorBase> editor = CreateLutEditor(isNew, nullptr);
    if (!editor)
        return false;
    editor->setWindowFlag(Qt::FramelessWindowHint);
    editor->Open(params_, inputImage_);
    auto* floating = new GUI::FloatingLUT(window());
    floating->addWidget(editor.get());
    floating->setTitle(editor->windowTitle());
    // Comes after addWidget, because the fallback placement uses the window's size hint, and
    // before show(), so that the window does not jump.
    RestoreLutEditorGeometry(floating);
    floating->raise();
    floating->show();
    const QMetaObject::Connection updates =
        connect(editor.get(), &LutEditorBase::DefferedUpdate, this, &Adj_LUT3D_UI::OnLutEditUpdated);
    const bool accepted = GetLutEditorDialogs().exec(editor.get()) == QDialog::Accepted;
    // The editor lives on until deleteLater takes effect, so its updates are cut off as soon as
    // the dialog ends.
    disconnect(updates);
    SaveLutEditorGeometry(floating);
    floating->hide();
    // The editor lies in the window now and goes with it, on the next turn
    // (a deletion of its own could meet the window's deleting it first).
    LutEditorBase* inWindow = editor.release();
    // If addWidget put the editor under another parent, it is moved directly under the window, so
    // that deleting the window surely deletes it.
    if (inWindow->parent() != floating)
        inWindow->setParent(floating);
    floating->deleteLater();
    return accepted;
}

void Adj_LUT3D_UI::On_btnEditLUT_clicked()
{
    // Remembered because the editor can change params_.name; the comparison below tells a plain
    // save from one under a new name. With the same name the list is still right and is not
    // refilled.
    const QString name = params_.name;
    if (name.isEmpty()) {
        form_.btnEditLUT->setEnabled(false);
        return;
    }
    GuardPopup(true);
    const bool accepted = RunEditor(false);
    if (accepted)
        emit DefferedUpdate();
    GuardPopup(false);
    if (accepted && params_.name != name) {
        // Saved under another name: the old one goes (never a product LUT).
        if (!name.startsWith(QLatin1Char('.')))
            DeleteLut(name);
        FillLutList();
        SelectCurrentLut();
    }
}

void Adj_LUT3D_UI::On_btnNewLUT_clicked()
{
    GuardPopup(true);
    const bool accepted = RunEditor(true);
    if (accepted)
        emit DefferedUpdate();
    GuardPopup(false);
    // The list is refilled after every accepted creation, and no earlier LUT is deleted, unlike a
    // rename in the edit handler.
    if (accepted) {
        FillLutList();
        SelectCurrentLut();
    }
}

// While the editor is open only the radio buttons follow its method. Nothing is written to the
// layer here; that waits for the callers of RunEditor, once the editor is accepted.
void Adj_LUT3D_UI::OnLutEditUpdated()
{
    (params_.trilinear ? form_.radioTrilinear : form_.radioTetrahedral)->setChecked(true);
}

} // namespace Ilvex::Document
