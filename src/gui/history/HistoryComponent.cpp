// The history panel itself: its form, the buttons and the context menu,
// the document thumbnail and description, and the way it follows the
// workspace's notifications.

#include "gui/history/HistoryComponent.h"

#include "gui/history/HistoryRoles.h"
#include "gui/history/HistoryTree.h"

#include "cmm/registry/ProfileRegistry.h"
#include "cmm/registry/XFormCache.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/PlaneImage.h"
#include "document/history/UndoRedoTree.h"
#include "document/workspace/WorkSpace.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "style/StyleSwitches.h"
#include "style/icons/StyleIcons.h"
#include "style/widgets/FakeDisabled.h"
#include "style/widgets/WidgetUtils.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QDateTime>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItem>

#include <algorithm>

namespace Ilvex::GUI {

using Document::DocumentData;
using Document::HistoryState;
using Document::UndoRedo;
using Document::UndoRedoTree;

namespace {

// The busy cursor of long workspace calls: set, the pending events other
// than user input processed, and restored when the call is done.
class BusyCursor {
public:
    // The constructor processes events before the guarded workspace call starts, which lets the
    // new cursor show at once. Queued slots and timers may run here, so a tree item pointer taken
    // earlier may be gone afterwards. Clicks and key presses are not dropped; they wait in the
    // queue.
    BusyCursor()
    {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Override cursors form a stack, so each restore undoes exactly one set, on early returns as
    // well, and nested instances work.
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor twice for a single set, so copying is ruled out.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The parent owns the button, and the order of calls is the order in the row from left to right.
// The object name matters beyond styling: connectSlotsByName finds slots such as
// on_bnFlipState_clicked through it.
QToolButton* makeButton(QWidget* parent, QHBoxLayout* layout, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    layout->addWidget(button);
    return button;
}

QFrame* makeLine(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// The colour model of a channel set, compared as a whole.
QString colorModel(std::uint32_t channelSet)
{
    // Bits outside the colour mask are dropped first, so extra channels do not spoil the match.
    // The rest must equal an entry exactly: red, green and blue give "RGB", while red and green
    // alone match nothing and give an empty string.
    const std::uint32_t colour = channelSet & ColorChannelsMask;
    struct Model {
        std::uint32_t channels;
        const char* name;
    };
    static const Model models[] = {
        {channelBit(ChannelId_Gray), "Gray"},
        {channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue), "RGB"},
        {channelBit(ChannelId_Cyan) | channelBit(ChannelId_Magenta) | channelBit(ChannelId_Yellow) |
             channelBit(ChannelId_Black),
         "CMYK"},
        {channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B), "Lab"},
    };
    for (const Model& m : models)
        if (colour == m.channels)
            return QString::fromLatin1(m.name);
    return QString();
}

// Bits per sample as text, with "32" for float. An unknown type gives an empty string, which
// leaves nothing after the slash in DocumentInfo.
QString sampleSize(DataStorage::ChannelType type)
{
    switch (type) {
    case DataStorage::ChannelType_UInt8:
        return QStringLiteral("8");
    case DataStorage::ChannelType_UInt16:
        return QStringLiteral("16");
    case DataStorage::ChannelType_Float:
        return QStringLiteral("32");
    default:
        return QString();
    }
}

} // namespace

// ---------------------------------------------------------------- form

void HistoryComponent::SetupForm()
{
    // The form is built from top to bottom: thumbnail and description, tree, button row, with
    // lines between. Each object is named here, before the slots are connected by name at the end.
    setObjectName(QStringLiteral("HistoryComponent"));
    resize(250, 245);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    verticalLayout_ = new QVBoxLayout(this);
    verticalLayout_->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout_->setSpacing(0);
    verticalLayout_->setContentsMargins(0, 2, 0, 0);

    auto* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_2"));
    top->setSpacing(4);
    top->setContentsMargins(3, -1, 3, 2);
    imgThumbnail_ = new QLabel(this);
    imgThumbnail_->setObjectName(QStringLiteral("imgThumbnail"));
    imgThumbnail_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    imgThumbnail_->setMinimumSize(64, 64);
    imgThumbnail_->setAutoFillBackground(true);
    imgThumbnail_->setFrameShape(QFrame::Box);
    imgThumbnail_->setAlignment(Qt::AlignCenter);
    top->addWidget(imgThumbnail_, 0, Qt::AlignLeft);
    lInfo_ = new QLabel(this);
    lInfo_->setObjectName(QStringLiteral("lInfo"));
    lInfo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QFont bold = lInfo_->font();
    // 75 is QFont::Bold on the 0 to 99 weight scale.
    bold.setWeight(75);
    lInfo_->setFont(bold);
    lInfo_->setTextFormat(Qt::PlainText);
    lInfo_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lInfo_->setFrameShape(QFrame::Box);
    top->addWidget(lInfo_);
    verticalLayout_->addLayout(top);

    verticalLayout_->addWidget(makeLine(this, "line_2"));

    auto* middle = new QHBoxLayout;
    middle->setObjectName(QStringLiteral("horizontalLayout_3"));
    middle->setSpacing(0);
    middle->setContentsMargins(3, 2, 3, 2);
    // The object name "treeHistory" is part of the slot names on_treeHistory_..., so changing one
    // without the other silently cuts the connection.
    tree_ = new HistoryTree(this);
    tree_->setObjectName(QStringLiteral("treeHistory"));
    tree_->headerItem()->setText(0, QStringLiteral("1"));
    tree_->setHeaderHidden(true);
    tree_->setFrameShape(QFrame::Panel);
    tree_->setFrameShadow(QFrame::Sunken);
    tree_->setLineWidth(0);
    tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree_->setAutoScrollMargin(16);
    tree_->setProperty("showDropIndicator", false);
    tree_->setIconSize(QSize(16, 16));
    tree_->setIndentation(22);
    tree_->setUniformRowHeights(false);
    tree_->setAllColumnsShowFocus(true);
    tree_->setWordWrap(false);
    tree_->setProperty("unBoldFont", true);
    middle->addWidget(tree_);
    verticalLayout_->addLayout(middle);

    QFrame* line = makeLine(this, "line_history");
    line->setLineWidth(1);
    line->setMidLineWidth(0);
    verticalLayout_->addWidget(line);

    auto* bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("horizontalLayout"));
    bottom->setSpacing(4);
    bottom->setContentsMargins(3, 2, 3, 2);
    bnFlipState_ = makeButton(this, bottom, "bnFlipState");
    bnEndGroup_ = makeButton(this, bottom, "bnEndGroup");
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bnNewDocument_ = makeButton(this, bottom, "bnNewDocument");
    bnCreateSnapshot_ = makeButton(this, bottom, "bnCreateSnapshot");
    bnCreateSnapshot_->setContextMenuPolicy(Qt::CustomContextMenu);
    bnDelete_ = makeButton(this, bottom, "bnDelete");
    bnCollapse_ = makeButton(this, bottom, "bnCollapse");
    verticalLayout_->addLayout(bottom);

    // Each call places its second widget right after its first, so the pairs must be chained in
    // this order for Tab to walk the button row from left to right.
    setTabOrder(bnFlipState_, bnEndGroup_);
    setTabOrder(bnEndGroup_, bnNewDocument_);
    setTabOrder(bnNewDocument_, bnCreateSnapshot_);
    setTabOrder(bnCreateSnapshot_, bnDelete_);
    setTabOrder(bnDelete_, bnCollapse_);

    // RetranslateForm writes to the labels, the tree and the buttons, so it can run only after all
    // of them exist.
    RetranslateForm();
    // Connects slots named on_<object>_<signal> to the children of that name. The match is
    // case-sensitive: slots that begin with a capital "On_" are not found and are connected by
    // hand in the constructor.
    QMetaObject::connectSlotsByName(this);
}

// Sets only the texts that do not depend on the history. The tool tips of the flip and End Group
// buttons change with the current state and are set in UpdateControls and UpdateEndGroupButton.
// The HINT strings are translation keys; without a translation the key itself is shown.
void HistoryComponent::RetranslateForm()
{
    setStatusTip(QCoreApplication::translate("HistoryComponent", "HistoryComponent_HINT"));
    imgThumbnail_->setStatusTip(QCoreApplication::translate("HistoryComponent", "HistoryComponent_Thumbnail_HINT"));
    lInfo_->setStatusTip(QCoreApplication::translate("HistoryComponent", "HistoryComponent_InfoLabel_HINT"));
    tree_->setStatusTip(QCoreApplication::translate("HistoryComponent", "HistoryComponent_Tree_HINT"));
    bnFlipState_->setStatusTip(QCoreApplication::translate("HistoryComponent", "HistoryComponent_btnFlipState_HINT"));
    bnEndGroup_->setStatusTip(QCoreApplication::translate("HistoryComponent", "HistoryComponent_btnEndGroup_HINT"));
    bnNewDocument_->setToolTip(QCoreApplication::translate("HistoryComponent", "Create New Document"));
    bnNewDocument_->setStatusTip(QCoreApplication::translate("HistoryComponent", "HistoryComponent_btnNewDoc_HINT"));
    bnCreateSnapshot_->setToolTip(QCoreApplication::translate("HistoryComponent", "Create Checkpoint"));
    bnCreateSnapshot_->setStatusTip(
        QCoreApplication::translate("HistoryComponent", "HistoryComponent_btnCheckpoint_HINT"));
    bnDelete_->setToolTip(QCoreApplication::translate("HistoryComponent", "Delete states"));
    bnDelete_->setStatusTip(QCoreApplication::translate("HistoryComponent", "HistoryComponent_btnDelete_HINT"));
    bnCollapse_->setToolTip(QCoreApplication::translate("HistoryComponent", "Collapse Group"));
    bnCollapse_->setStatusTip(QCoreApplication::translate("HistoryComponent", "HistoryComponent_btnCollapse_HINT"));
}

// The order counts: SetupForm creates the widgets that everything below uses, the actions must
// exist before Retranslate gives them their texts, and Refresh comes last to put the finished
// panel into a consistent state.
HistoryComponent::HistoryComponent(QWidget* parent)
    : QWidget(parent), root_(NewRoot())
{
    SetupForm();
    if (Style::isModernUI()) {
        setMinimumHeight(172);
        verticalLayout_->setContentsMargins(0, 0, 0, 0);
    }

    // The flip button gets only a shape and no fixed skin, because its icon switches between undo
    // and redo as the history moves.
    Style::setButtonShape(bnFlipState_, "None");
    Style::setButtonSkin(bnNewDocument_, "components/newdoc", "None", QSize());
    Style::setButtonSkin(bnCreateSnapshot_, "components/checkpoint", "None", QSize());
    Style::setButtonSkin(bnEndGroup_, "components/undo_group_up", "None", QSize());
    Style::setButtonSkin(bnDelete_, "components/delete", "None", QSize());
    Style::setButtonSkin(bnCollapse_, "components/undo_collapse", "None", QSize());
    undoIcon_ = Style::iconByName(QStringLiteral("components/undo"));
    redoIcon_ = Style::iconByName(QStringLiteral("components/redo"));
    markerIcon_ = Style::iconByName(QStringLiteral("tools/history_brush"));
    bnFlipState_->setIcon(undoIcon_);

    // Without an application object the panel still works; it just does not follow changes of
    // language, style or scale.
    if (IlvexApplication* app = IlvexApplication::instance()) {
        connect(app, &IlvexApplication::languageChanged, this, &HistoryComponent::Retranslate);
        connect(app, &IlvexApplication::styleScaleChanged, this, &HistoryComponent::Rescale);
        connect(app, &IlvexApplication::styleChanged, this, &HistoryComponent::ChangeStyle);
    }

    // UpdateThumbnail reads this fixed width back through maximumWidth() as the size to ask for,
    // so a change here also changes the size of the requested thumbnail.
    imgThumbnail_->setFixedSize(64, 64);
    lInfo_->setFrameShape(QFrame::NoFrame);
    lInfo_->setWordWrap(true);
    Style::applyPanelPalette(tree_);
    Style::setButtonShape(tree_->horizontalScrollBar(), "ScrollMini");
    Style::setButtonShape(tree_->verticalScrollBar(), "ScrollMini");
    tree_->horizontalScrollBar()->setProperty("noDownBorder", true);
    tree_->verticalScrollBar()->setProperty("noScrollRightBorder", true);
    // With this policy the tree emits customContextMenuRequested, which leads to
    // on_treeHistory_customContextMenuRequested, instead of handling the menu itself.
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(bnNewDocument_, &QToolButton::clicked, this, &HistoryComponent::On_bnNewDocument_clicked);
    connect(bnCreateSnapshot_, &QToolButton::clicked, this, &HistoryComponent::On_bnCreateSnapshot_clicked);
    connect(bnDelete_, &QToolButton::clicked, this, &HistoryComponent::On_bnDelete_clicked);
    connect(bnCollapse_, &QToolButton::clicked, this, &HistoryComponent::On_bnCollapse_clicked);
    actNewDocument_ = new QAction(this);
    actSnapshot_ = new QAction(this);
    actBrushSource_ = new QAction(this);
    actDelete_ = new QAction(this);
    actCollapse_ = new QAction(this);
    // The menu actions run the same slots as the buttons, so the checks inside those slots hold
    // for both ways in.
    connect(actNewDocument_, &QAction::triggered, this, &HistoryComponent::On_bnNewDocument_clicked);
    connect(actSnapshot_, &QAction::triggered, this, &HistoryComponent::On_bnCreateSnapshot_clicked);
    connect(actBrushSource_, &QAction::triggered, this, &HistoryComponent::On_bnHBrushSource_clicked);
    connect(actDelete_, &QAction::triggered, this, &HistoryComponent::On_bnDelete_clicked);
    connect(actCollapse_, &QAction::triggered, this, &HistoryComponent::On_bnCollapse_clicked);
    Retranslate();
    Refresh();
}

HistoryComponent::~HistoryComponent()
{
    // Items first: they share the records.
    tree_->clear();
}

// The numbers are a fixed code for callers and do not follow the order on screen: 3 is End Group,
// which stands second in the row. Any other index gives nullptr.
QToolButton* HistoryComponent::GetButton(int index) const
{
    switch (index) {
    case 0:
        return bnFlipState_;
    case 1:
        return bnNewDocument_;
    case 2:
        return bnCreateSnapshot_;
    case 3:
        return bnEndGroup_;
    case 4:
        return bnDelete_;
    case 5:
        return bnCollapse_;
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------- workspace

void HistoryComponent::ConnectToWS(Document::WorkSpace* pWS)
{
    // Connecting the same workspace again is a no-op; otherwise its signals would be connected
    // twice and each notification handled twice.
    if (pWS == workspace_)
        return;
    if (workspace_) {
        lInfo_->clear();
        imgThumbnail_->clear();
        // "-" stands for no thumbnail shown. It differs from the empty key, which UpdateThumbnail
        // stores once the placeholder is on screen, so the next update draws in either case.
        thumbnailKey_ = QStringLiteral("-");
        ClearTree();
        // Cuts all signals from the old workspace to this panel at once, so a late notification
        // cannot be taken for one from the new workspace.
        disconnect(workspace_, nullptr, this, nullptr);
        if (!pWS) {
            // Without a workspace the whole panel is disabled. OnWorkSpaceBusyChanged enables it
            // again, for example through Refresh once a workspace with a document is connected.
            setEnabled(false);
            workspace_ = nullptr;
            return;
        }
    }
    workspace_ = pWS;
    if (!workspace_)
        return;
    connect(workspace_, &Document::WorkSpace::WorkSpaceBusyChanged, this,
            &HistoryComponent::OnWorkSpaceBusyChanged);
    connect(workspace_, &Document::WorkSpace::WorkSpaceChanges, this, &HistoryComponent::OnWorkSpaceChanges);
    connect(workspace_, &Document::WorkSpace::ThumbnailReady, this, &HistoryComponent::OnThumbnailReady);
    // A hidden panel builds nothing here; showEvent refreshes it when it appears.
    if (isVisible())
        Refresh();
}

bool HistoryComponent::IsStatePending() const
{
    // False without a workspace, so callers that go on to use workspace_ must test the pointer as
    // well.
    return workspace_ && workspace_->GetHistory().IsStatePending();
}

bool HistoryComponent::CanCommand() const
{
    // The shared precondition of undo, redo and flip: a workspace, a document in it, and no state
    // pending.
    return workspace_ && workspace_->GetDocument() && !IsStatePending();
}

HistoryComponent::EntryPtr HistoryComponent::CurrentEntry() const
{
    // An empty pointer means that the tree has no current item. AllowedFor accepts that as null
    // and then permits nothing.
    QTreeWidgetItem* item = tree_->currentItem();
    return item ? EntryOf(item) : EntryPtr();
}

void HistoryComponent::Refresh()
{
    // Done before the branch below because it serves both outcomes, with and without a document;
    // that is why End Group is missing from the list of buttons disabled at the end.
    UpdateEndGroupButton();
    ClearTree();
    // -1 means that the panel has no move or rename of its own under way.
    // on_treeHistory_CurrentItemChanged ignores selections while pendingNode_ is 0 or more, so a
    // value left behind would block the tree.
    pendingNode_ = -1;
    pendingIndex_ = -4;
    rebuildDepth_ = 0;
    if (workspace_ && workspace_->GetDocument()) {
        // The tree comes before the controls, because UpdateControls decides on the buttons from
        // the tree's current item.
        RebuildTree();
        UpdateControls();
        OnWorkSpaceBusyChanged();
        return;
    }
    lInfo_->clear();
    imgThumbnail_->clear();
    thumbnailKey_ = QStringLiteral("-");
    if (bnFlipState_->isEnabled()) {
        bnFlipState_->setEnabled(false);
        bnFlipState_->setIcon(undoIcon_);
        bnFlipState_->setToolTip(QString());
    }
    for (QToolButton* b : {bnNewDocument_, bnCreateSnapshot_, bnDelete_, bnCollapse_})
        b->setEnabled(false);
}

// Decides what the buttons and the context menu offer for an entry. Only an entry of the current
// node qualifies, and only if that node has a current state; otherwise the defaults of Allowed are
// returned unchanged.
HistoryComponent::Allowed HistoryComponent::AllowedFor(const HistoryEntry* entry) const
{
    Allowed a;
    const UndoRedo* node = workspace_ ? workspace_->GetHistory().GetCurrentNode() : nullptr;
    if (!entry || !node || entry->nodeId != node->id || node->current < 0)
        return a;
    a.collapse = !entry->children.empty();
    a.del = true;
    // Inside a group, where the node id is not 0, only collapse and delete are offered. The
    // remaining commands belong to the top node.
    if (entry->nodeId != 0)
        return a;
    a.newDocument = true;
    // The opening state is where the history starts, so it cannot be deleted.
    a.del = entry->kind != HistoryState::Kind_Open;
    a.brushSource = !entry->isRunGroup();
    if (entry->kind == HistoryState::Kind_State || entry->kind == HistoryState::Kind_Open) {
        // Looks at what follows the node's current position. With 5 entries and current 2,
        // entries[3] must be a plain state. With current 4 nothing follows, and then a plain state
        // qualifies, while the opening state does so only if current is 0.
        const int next = node->current + 1;
        if (next < int(node->entries.size()))
            a.snapshot = node->entries[std::size_t(next)].kind == HistoryState::Kind_State;
        else
            a.snapshot = entry->kind == HistoryState::Kind_State || node->current == 0;
    }
    return a;
}

void HistoryComponent::UpdateControls()
{
    // Brings everything except the tree and End Group in line with the workspace. It reads the
    // tree's current item, so after a history change any rebuild must come first.
    UpdateThumbnail();
    const QString info = DocumentInfo();
    lInfo_->setText(info);
    // An empty description hides the label instead of leaving a blank area beside the thumbnail.
    lInfo_->setVisible(!info.isEmpty());

    const UndoRedoTree* history = workspace_ ? &workspace_->GetHistory() : nullptr;
    if (history && history->CanFlip()) {
        bnFlipState_->setEnabled(true);
        // A flip swaps between two positions, so the icon shows the direction of the next click:
        // undo if it goes back, redo otherwise.
        bnFlipState_->setIcon(history->FlipGoesBack() ? undoIcon_ : redoIcon_);
        bnFlipState_->setToolTip(history->GetActionText());
    } else {
        bnFlipState_->setEnabled(false);
        bnFlipState_->setIcon(undoIcon_);
        bnFlipState_->setToolTip(QString());
    }

    const EntryPtr entry = CurrentEntry();
    const Allowed a = AllowedFor(entry.get());
    bnNewDocument_->setEnabled(a.newDocument);
    bnCreateSnapshot_->setEnabled(a.snapshot);
    bnDelete_->setEnabled(a.del);
    bnCollapse_->setEnabled(a.collapse);
}

void HistoryComponent::UpdateEndGroupButton()
{
    // Node 0 is the top of the history and not a group, so the button stays disabled there. For
    // other nodes the state that owns the group supplies the name for the tool tip.
    const UndoRedo* node = workspace_ ? workspace_->GetHistory().GetCurrentNode() : nullptr;
    const HistoryState* owner =
        node && node->id != 0 ? workspace_->GetHistory().FindGroupState(node) : nullptr;
    if (!owner) {
        bnEndGroup_->setEnabled(false);
        bnEndGroup_->setToolTip(QString());
        return;
    }
    // Every open group here can be ended: the history keeps no group type
    // that forbids it.
    bnEndGroup_->setEnabled(true);
    bnEndGroup_->setToolTip(QCoreApplication::translate("UndoRedo", "End %1").arg(GroupText(owner->name)));
}

// Compares the key of the workspace's image with the one on display and touches the label only
// when they differ, which makes repeated calls cheap. A new key brings a converted image, an empty
// key a placeholder, and an unchanged key nothing.
void HistoryComponent::UpdateThumbnail()
{
    if (!workspace_)
        return;
    const int w = imgThumbnail_->maximumWidth();
    QImage image;
    workspace_->GetThumbnail(0, 0, image, w);
    // The key travels as a text entry inside the image. An empty one means that the thumbnail has
    // not been rendered yet.
    const QString key = image.text(QStringLiteral("Thumbnail"));
    if (!key.isEmpty() && key != thumbnailKey_ && !image.isNull()) {
        DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
        // Converts to the profile of the screen this widget is on. Without a registry the image is
        // shown unconverted.
        if (registry)
            DataStorage::convertImageToProfile(image, registry->GetProfile(registry->ScreenProfileName(this)),
                                               DataStorage::sXFormOptions());
    } else if (key.isEmpty() && !thumbnailKey_.isEmpty()) {
        // Not ready yet: an empty frame of the document's proportions until
        // the rendered one arrives. Transparent, so the checker shows.
        const DocumentData* doc = workspace_->GetDocument().get();
        const QSize size = doc ? QSize(doc->size.width, doc->size.height) : QSize();
        image = QImage(Document::fitSize(size, w), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    // Storing the key also covers the placeholder: once the empty key is kept, further calls draw
    // nothing until a rendered thumbnail brings a key of its own.
    if (key != thumbnailKey_) {
        thumbnailKey_ = key;
        imgThumbnail_->setPixmap(image.isNull() ? QPixmap() : Document::thumbnailPixmap(image, w));
    }
}

QString HistoryComponent::DocumentInfo() const
{
    const DocumentData* doc = workspace_ ? workspace_->GetDocument().get() : nullptr;
    if (!doc)
        return QString();
    // All five values are put in by one arg call, and %1 is empty. An RGB document of 800 by 600
    // with 8 bits gives "800x600, RGB/8"; an unknown colour model leaves the place before the
    // slash empty.
    QString info = QStringLiteral("%1%4x%5, %2/%3")
                       .arg(QString(), colorModel(doc->channelSet), sampleSize(doc->channelType),
                            QString::number(doc->size.width), QString::number(doc->size.height));
    if (doc->profile) {
        const QString description = doc->profile->GetDescription();
        if (!description.isEmpty())
            info += QLatin1Char('\n') + description;
    }
    if (const auto& section = doc->GetMetaDataSection("/STD")) {
        // A missing or unreadable date fails the validity tests below and simply adds no line.
        const QVariant value = section->GetValue("CreationDate");
        const QDateTime when = value.toDateTime();
        if (value.isValid() && when.isValid())
            info += QLatin1Char('\n') + QLocale().toString(when, QLocale::ShortFormat);
    }
    return info;
}

// ---------------------------------------------------------------- notifications

void HistoryComponent::OnWorkSpaceChanges(int changes)
{
    // Notifications are dropped while the panel is hidden. Nothing is lost, since hideEvent
    // empties the tree and showEvent rebuilds it.
    if (!isVisible() || !workspace_)
        return;
    if (changes & (Document::WorkSpace::Change_History | Document::WorkSpace::Change_HistoryPosition)) {
        const UndoRedo* node = workspace_->GetHistory().GetCurrentNode();
        // Tells the panel's own moves from others. After a click on state 3 of node 0 the pending
        // pair is 0 and 3; if the history arrives there, the tree already shows it and keeps its
        // items. Any other position, or a change from elsewhere, rebuilds the tree.
        if (!node || pendingNode_ != node->id || pendingIndex_ != node->current)
            RebuildTree();
        UpdateControls();
        if (changes & Document::WorkSpace::Change_HistoryPosition)
            UpdateEndGroupButton();
        return;
    }
    if (changes & Document::WorkSpace::Change_HistoryBrush)
        UpdateBrushMarkers();
    if (changes & Document::WorkSpace::Change_Modified)
        UpdateControls();
}

void HistoryComponent::OnWorkSpaceBusyChanged()
{
    if (!workspace_)
        return;
    const int busy = workspace_->GetBusyState();
    // Bit 0x2 alone decides whether the panel is enabled. Bit 0x40 counts only together with a
    // pending state and then sets the fake disabled look: a busy value of 0x40 leaves the widget
    // enabled but may change how it appears.
    const bool enable = !(busy & 0x2);
    if (isEnabled() != enable)
        setEnabled(enable);
    Style::setFakeDisabled(this, (busy & 0x40) && IsStatePending() ? 1 : -1, true);
}

void HistoryComponent::OnThumbnailReady(int type, int id)
{
    // Type 0 and id 0 are the pair that UpdateThumbnail asks for; other thumbnails are ignored.
    // sender() is null outside a signal delivery, so calling this slot directly does nothing.
    if (isVisible() && workspace_ && type == 0 && id == 0 && sender() == workspace_)
        UpdateThumbnail();
}

// ---------------------------------------------------------------- commands

void HistoryComponent::Record(const char* command, const char* key, const QVariant& value)
{
    // Callers need not test for recording themselves: without it nothing is emitted.
    if (!recording_)
        return;
    // A null key announces a command without parameters, and receivers then get a null pointer for
    // them.
    if (!key) {
        emit WriteCommand(command, workspace_, nullptr);
        return;
    }
    // The map and its wrapper live on this stack, so receivers must read the parameters during the
    // emit and not keep the pointer.
    SettingsMap map;
    SettingsGroupRW params(&map, QString());
    params.setValue(QString::fromLatin1(key), value);
    emit WriteCommand(command, workspace_, &params);
}

void HistoryComponent::ActionUndo()
{
    // Undo and redo announce the command before they move the workspace, so a directly connected
    // receiver still sees the state the step starts from.
    if (!CanCommand())
        return;
    BusyCursor busy;
    Record("SetHistory", "Action", QStringLiteral("Undo"));
    workspace_->Undo();
}

void HistoryComponent::ActionRedo()
{
    if (!CanCommand())
        return;
    BusyCursor busy;
    Record("SetHistory", "Action", QStringLiteral("Redo"));
    workspace_->Redo();
}

void HistoryComponent::ActionFlipState()
{
    // Shares the button's slot, so both have the same preconditions.
    on_bnFlipState_clicked();
}

void HistoryComponent::on_bnFlipState_clicked()
{
    if (!CanCommand())
        return;
    BusyCursor busy;
    // Unlike undo and redo, a flip writes no command to a recording.
    workspace_->FlipState();
}

void HistoryComponent::on_bnEndGroup_clicked()
{
    if (!workspace_)
        return;
    const UndoRedo* node = workspace_->GetHistory().GetCurrentNode();
    // Only an open group can be ended; anything else would break the
    // workspace's invariant.
    if (node && node->id != 0 && workspace_->GetHistory().FindGroupState(node))
        workspace_->EndIsolationGroup(node->id, true);
}

void HistoryComponent::On_bnNewDocument_clicked()
{
    if (!workspace_ || IsStatePending())
        return;
    // Refused inside a group; the button and the menu action are enabled only for entries of the
    // top node too.
    const UndoRedo* node = workspace_->GetHistory().GetCurrentNode();
    if (node && node->id >= 1)
        return;
    Document::snapshots_t snapshots;
    // Hands over the current document with an empty name. The panel creates nothing itself; that
    // is left to whoever receives the signal.
    snapshots.items.emplace_back(workspace_->GetDocument(), QString());
    emit CreateNewDocument(snapshots);
}

void HistoryComponent::On_bnCreateSnapshot_clicked()
{
    if (!workspace_ || IsStatePending())
        return;
    const UndoRedo* node = workspace_->GetHistory().GetCurrentNode();
    if (node && node->id > 0)
        return;
    // -1 is passed on when not recording. While recording, the index is that of the first
    // top-level entry whose kind lies below Kind_Checkpoint, or still -1 if there is none.
    int index = -1;
    if (recording_) {
        Record("CreateSnapshot");
        const UndoRedo* top = workspace_->GetHistory().FindNodeById(0);
        if (!top)
            top = node;
        if (top)
            for (std::size_t i = 0; i < top->entries.size(); ++i)
                if (top->entries[i].kind < HistoryState::Kind_Checkpoint) {
                    index = int(i);
                    // A checkpoint placed ahead of the states shifts them by one, so the base
                    // moves along. With base 4, state 6 is recorded as 6 - 4 - 1 = 1; after the
                    // shift it is state 7 with base 5, which is still 1.
                    ++recordingBase_;
                    break;
                }
    }
    workspace_->CreateCheckpoint(workspace_->NextCheckpointName(), index, false);
}

void HistoryComponent::On_bnHBrushSource_clicked()
{
    if (!workspace_ || IsStatePending())
        return;
    const EntryPtr entry = CurrentEntry();
    if (!entry)
        return;
    // The tree's record may be older than the history, so the state is looked up again by its
    // document. If it is no longer there, an empty pointer is passed as the source.
    const HistoryState* state = workspace_->GetHistory().FindStateOfDocument(entry->document.get());
    workspace_->SetHistoryBrushSource(state ? state->document : DocumentData::ptr_t());
}

void HistoryComponent::On_bnDelete_clicked()
{
    if (!workspace_ || IsStatePending())
        return;
    const EntryPtr entry = CurrentEntry();
    const UndoRedo* node = workspace_->GetHistory().GetCurrentNode();
    if (!entry || !node)
        return;
    BusyCursor busy;
    // A run group has no state of its own, so deletion starts at its first child: children 3, 4
    // and 5 give 3. For other entries it starts at the node's current state. -1 is passed in place
    // of a last index.
    const int first = entry->isRunGroup() && !entry->children.empty() ? entry->children.front()->index
                                                                      : node->current;
    workspace_->DeleteStates(first, -1);
}

void HistoryComponent::On_bnCollapse_clicked()
{
    if (!workspace_ || IsStatePending())
        return;
    const EntryPtr entry = CurrentEntry();
    if (!entry)
        return;
    if (entry->isRunGroup() && entry->children.size() >= 2) {
        BusyCursor busy;
        // Deletes all but the last state of the run: for children 3, 4 and 5 the range is 3 to 4,
        // and 5 remains as the result. The size test above keeps size() - 2 from wrapping around.
        workspace_->DeleteStates(entry->children.front()->index, entry->children[entry->children.size() - 2]->index);
    } else if (entry->subNodeId != 0) {
        BusyCursor busy;
        // An entry with a node of its own is collapsed as a whole through that node's id.
        workspace_->CollapseStates(entry->subNodeId);
    }
}

// ---------------------------------------------------------------- the tree

void HistoryComponent::on_treeHistory_CurrentItemChanged(QTreeWidgetItem* item)
{
    // Reacts only to selections made by the user. rebuildDepth_ filters out those caused by
    // building the tree, pendingNode_ those that arrive while an earlier move is still running,
    // and a null item comes from emptying the tree.
    if (!workspace_ || IsStatePending() || rebuildDepth_ > 0 || pendingNode_ >= 0 || !item)
        return;
    EntryPtr entry = item->data(tree_->currentColumn() < 0 ? 0 : tree_->currentColumn(), HistoryEntryRole)
                         .value<EntryPtr>();
    if (!entry)
        return;
    if (entry->isRunGroup()) {
        // Set directly because the method may return below without any update of the controls, for
        // instance when the group's last child is already the current state.
        bnCollapse_->setEnabled(true);
        if (entry->children.empty())
            return;
        // Selecting a run means going to its end, so the last child stands in for the group.
        entry = entry->children.back();
    }
    const UndoRedo* node = workspace_->GetHistory().GetCurrentNode();
    if (!node)
        return;
    if (entry->nodeId != node->id) {
        // Another node: the next rebuild starts from scratch. The items go
        // with their records, so nothing can reach a record that is gone.
        ClearTree();
        // Only positions in the top node are recorded, counted from the start of the recording:
        // with base 4, state 5 is written as 0 and state 6 as 1. The entry is held by a shared
        // pointer and stays valid after ClearTree.
        if (entry->nodeId == 0)
            Record("SetHistory", "Position", entry->index - recordingBase_ - 1);
        workspace_->SetHistoryPosition(entry->nodeId, entry->index);
        return;
    }
    if (entry->index == node->current)
        return;

    // The item may go while the events are processed; its index tells.
    const QPersistentModelIndex kept(tree_->indexOfItem(item));
    // Must be set before BusyCursor processes events and before the workspace reports the move:
    // OnWorkSpaceChanges compares against this pair, and a nested selection change is turned away
    // by it.
    pendingNode_ = entry->nodeId;
    pendingIndex_ = entry->index;
    {
        BusyCursor busy;
        if (pendingNode_ == 0)
            Record("SetHistory", "Position", pendingIndex_ - recordingBase_ - 1);
        workspace_->SetHistoryPosition(pendingNode_, pendingIndex_);
    }
    // Cleared only after the call has returned. From here on, history changes come from elsewhere
    // and rebuild the tree again.
    pendingNode_ = -1;
    pendingIndex_ = -4;
    // If a rebuild removed the row in the meantime, the persistent index has become invalid and
    // there is nothing left to mark.
    QTreeWidgetItem* still = kept.isValid() ? tree_->itemOfIndex(kept) : nullptr;
    if (!still)
        return;
    // A group spans several sequence numbers, so the larger one counts: 4 and 7 give 7. A role
    // without a value reads as 0 and loses the comparison.
    tree_->setCurrentSequence(
        std::max(still->data(0, SequenceRole).toInt(), still->data(0, LastSequenceRole).toInt()));
    keepOpen_ = kept;
    // Runs once control is back in the event loop, so that branches are not closed while the tree
    // is still handling this selection.
    QTimer::singleShot(0, this, &HistoryComponent::CollapseOthers);
}

void HistoryComponent::CollapseOthers()
{
    const QPersistentModelIndex index = keepOpen_;
    // Taking the index out at once makes each request count once. After two quick selections the
    // first timer serves the newer one, and the second finds an invalid index and stops.
    keepOpen_ = QPersistentModelIndex();
    QTreeWidgetItem* item = index.isValid() ? tree_->itemOfIndex(index) : nullptr;
    if (!item)
        return;
    // The kept item may be nested, so its top-level ancestor is the branch that has to stay open.
    QTreeWidgetItem* top = item;
    while (top->parent())
        top = top->parent();
    bool collapsed = false;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* other = tree_->topLevelItem(i);
        if (other != top && other->isExpanded()) {
            other->setExpanded(false);
            collapsed = true;
        }
    }
    // Closing branches above moves the rows, which can push the item out of view. If nothing was
    // closed, the scroll position is left alone.
    if (collapsed)
        tree_->scrollToItem(item, QAbstractItemView::EnsureVisible);
    tree_->viewport()->update();
}

void HistoryComponent::on_treeHistory_customContextMenuRequested(QPoint pos)
{
    Q_UNUSED(pos);
    if (!workspace_ || IsStatePending())
        return;
    // The menu applies to the current item, not to whatever lies under pos, and it opens at the
    // mouse cursor.
    QTreeWidgetItem* item = tree_->currentItem();
    const EntryPtr entry =
        item ? item->data(std::max(0, tree_->currentColumn()), HistoryEntryRole).value<EntryPtr>() : EntryPtr();
    if (!entry)
        return;
    const Allowed a = AllowedFor(entry.get());
    // The same rules as for the buttons, worked out afresh on each opening.
    actNewDocument_->setEnabled(a.newDocument);
    actSnapshot_->setEnabled(a.snapshot);
    actBrushSource_->setEnabled(a.brushSource);
    actDelete_->setEnabled(a.del);
    actCollapse_->setEnabled(a.collapse);

    QMenu menu(this);
    // The menu follows the button: where New Document is not visible, its action is left out as
    // well.
    if (bnNewDocument_->isVisible())
        menu.addAction(actNewDocument_);
    menu.addAction(actSnapshot_);
    menu.addAction(actBrushSource_);
    menu.addAction(actDelete_);
    menu.addAction(actCollapse_);
    // exec runs its own event loop, and the history may change while the menu is open. The
    // triggered slots therefore check the workspace and the pending state again.
    menu.exec(QCursor::pos());
}

void HistoryComponent::on_treeHistory_EndEditor(QTreeWidgetItem* item)
{
    if (!workspace_ || !item)
        return;
    const EntryPtr entry = EntryOf(item);
    if (!entry)
        return;
    const QString name = item->text(0);
    // Leaving the editor without a change neither records nor renames anything.
    if (name == entry->name)
        return;
    // Marks the rename as the panel's own. If the entry is also the current state, the
    // notification that follows keeps the tree instead of rebuilding it.
    pendingNode_ = entry->nodeId;
    pendingIndex_ = entry->index;
    if (recording_) {
        // Record handles a single parameter, but this command needs two: the old name as the id
        // and the new one. It is sent before the rename, while the old name still applies.
        SettingsMap map;
        SettingsGroupRW params(&map, QString());
        params.setValue(QStringLiteral("Id"), entry->name);
        params.setValue(QStringLiteral("Name"), name);
        emit WriteCommand("SetSnapshot", workspace_, &params);
    }
    workspace_->RenameCheckpoint(name, entry->index);
    pendingNode_ = -1;
    pendingIndex_ = -4;
}

void HistoryComponent::OnRecording(bool on)
{
    recording_ = on;
    const UndoRedo* top = workspace_ ? workspace_->GetHistory().FindNodeById(0) : nullptr;
    // The position where the recording starts becomes the reference for recorded positions.
    // Started at state 4, the next state is number 0. When off, or without a top node, -1 makes
    // index - base - 1 equal to the index itself.
    recordingBase_ = on && top ? top->current : -1;
}

// ---------------------------------------------------------------- language, style, scale

void HistoryComponent::Retranslate()
{
    // The fixed texts come first, then those derived from the history, which RetranslateForm does
    // not cover.
    RetranslateForm();
    RetranslateItems(tree_->invisibleRootItem());
    actNewDocument_->setText(QCoreApplication::translate("HistoryComponent", "New Document"));
    actSnapshot_->setText(QCoreApplication::translate("HistoryComponent", "Create Snapshot"));
    actBrushSource_->setText(QCoreApplication::translate("HistoryComponent", "Source for HistoryBrush"));
    actDelete_->setText(QCoreApplication::translate("HistoryComponent", "Delete"));
    actCollapse_->setText(QCoreApplication::translate("HistoryComponent", "Collapse"));
    UpdateEndGroupButton();
    if (workspace_)
        bnFlipState_->setToolTip(workspace_->GetHistory().GetActionText());
    // The document's date is written in the locale of the language.
    const QString info = DocumentInfo();
    lInfo_->setText(info);
    lInfo_->setVisible(!info.isEmpty());
}

void HistoryComponent::ChangeStyle()
{
    // The items stay and only their icons are renewed, so the tree need not be rebuilt for a new
    // style.
    Style::applyPanelPalette(tree_);
    RefreshItemIcons(tree_->invisibleRootItem());
}

void HistoryComponent::Rescale()
{
    if (!workspace_ || !workspace_->GetDocument())
        return;
    // The thumbnail's key may be the same as before the change of scale, and an equal key would
    // leave the old pixmap in place. Resetting it forces a redraw.
    thumbnailKey_ = QStringLiteral("-");
    UpdateThumbnail();
}

// ---------------------------------------------------------------- events

bool HistoryComponent::eventFilter(QObject* watched, QEvent* event)
{
    Q_UNUSED(watched);
    Q_UNUSED(event);
    // False lets every event continue to the watched object.
    return false;
}

void HistoryComponent::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
}

void HistoryComponent::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Catches up on everything that was ignored while the panel was hidden.
    Refresh();
}

void HistoryComponent::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Drops the items and their records while nobody sees them; notifications that arrive until
    // the next showEvent are ignored.
    ClearTree();
}

} // namespace Ilvex::GUI
