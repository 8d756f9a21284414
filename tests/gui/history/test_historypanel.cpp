// The history panel on a real workspace: which commands each state allows,
// how the panel follows the workspace's notifications, the document line
// and thumbnail (checked against lcms2 for the screen profile), recorded
// commands, the context menu, and items that outlive their node.

#include "gui/history/HistoryComponent.h"
#include "gui/history/HistoryDelegate.h"
#include "gui/history/HistoryRoles.h"
#include "gui/history/HistoryTree.h"

#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "document/history/UndoRedoTree.h"
#include "document/layers/LayerGroup.h"
#include "document/model/DocumentList.h"
#include "document/workspace/WorkSpace.h"
#include "kernel/Settings.h"

#include "style/StyleTestApp.h"

#include <gtest/gtest.h>

#include <lcms2.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;

namespace Ilvex::GUI {

class HistoryComponentTestAccess {
public:
    static HistoryTree* Tree(HistoryComponent& c) { return c.tree_; }
    static QLabel* Thumbnail(HistoryComponent& c) { return c.imgThumbnail_; }
    static QLabel* Info(HistoryComponent& c) { return c.lInfo_; }
    static const QString& ThumbnailKey(HistoryComponent& c) { return c.thumbnailKey_; }
    static void SetPending(HistoryComponent& c, int node, int index)
    {
        c.pendingNode_ = node;
        c.pendingIndex_ = index;
    }
    static QList<QAction*> Actions(HistoryComponent& c)
    {
        return {c.actNewDocument_, c.actSnapshot_, c.actBrushSource_, c.actDelete_, c.actCollapse_};
    }
};

} // namespace Ilvex::GUI

namespace {

using Access = GUI::HistoryComponentTestAccess;

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_historypanel_test"));

std::shared_ptr<HistoryEntry> EntryOf(const QTreeWidgetItem* item)
{
    return item->data(0, GUI::HistoryEntryRole).value<std::shared_ptr<HistoryEntry>>();
}

DocumentData::ptr_t NewDocument(int width, int height, std::uint32_t channels, DataStorage::ChannelType type)
{
    DocumentData::ptr_t doc(new DocumentData);
    doc->size = ISize(width, height);
    doc->channelSet = channels;
    doc->channelType = type;
    doc->metadata = MetaData::ptr_t(new MetaData);
    return doc;
}

constexpr std::uint32_t kRGBA = 0x201c;

void Flush()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

struct HistoryPanel : ::testing::Test {
    std::unique_ptr<WorkSpace> ws;
    std::unique_ptr<GUI::HistoryComponent> panel;

    void SetUp() override { Open(NewDocument(16, 8, kRGBA, DataStorage::ChannelType_UInt8)); }
    void TearDown() override
    {
        if (panel)
            panel->ConnectToWS(nullptr);
        panel.reset();
        ws.reset();
        Flush();
    }

    void Open(const DocumentData::ptr_t& doc)
    {
        if (panel)
            panel->ConnectToWS(nullptr);
        panel.reset();
        ws = std::make_unique<WorkSpace>(QThread::NormalPriority, false);
        DocumentList list;
        list.items.push_back({doc, QString()});
        ws->Open(list, QString(), false);
        panel = std::make_unique<GUI::HistoryComponent>();
        panel->resize(260, 400);
        panel->ConnectToWS(ws.get());
        panel->show();
        Flush();
    }

    QTreeWidget* Tree() { return Access::Tree(*panel); }
    QToolButton* Button(int i) { return panel->GetButton(i); }
    const UndoRedo& Top() { return *ws->GetHistory().GetCurrentNode(); }

    void Commit(const QString& name)
    {
        ws->BeginTransaction(name, QStringLiteral("components/undo"), 0);
        ws->GetDocumentForWrite().detach();
        ws->CommitTransaction();
    }
    // A finished group after the current state, made by hand since the
    // workspace does not record groups; it becomes the current state. The
    // notification is the one a change of history sends.
    void AddGroup(const QString& name, const std::vector<QString>& inner)
    {
        static int nextId = 10;
        SharedPtr<UndoRedo> group(new UndoRedo);
        group->id = nextId++;
        for (const QString& n : inner) {
            HistoryState s;
            s.document = DocumentData::ptr_t(new DocumentData(*ws->GetDocument()));
            s.name = n;
            s.icon = QStringLiteral("components/redo");
            group->entries.push_back(s);
        }
        group->current = int(inner.size()) - 1;
        HistoryState owner;
        owner.document = DocumentData::ptr_t(new DocumentData(*ws->GetDocument()));
        owner.name = name;
        owner.icon = QStringLiteral("components/undo_group_up");
        owner.child = group;
        UndoRedo* top = ws->GetHistoryForWrite().GetCurrentNode();
        top->entries.push_back(owner);
        top->current = int(top->entries.size()) - 1;
        ws->NotifyChanges(WorkSpace::Change_History);
    }
    // Scripts "A" (a plain state), "#" (a checkpoint) and "G:x,y" (a
    // finished group holding x and y).
    void Script(const std::vector<const char*>& steps)
    {
        for (const char* step : steps) {
            const QString s = QString::fromUtf8(step);
            if (s == "#") {
                ws->CreateCheckpoint(ws->NextCheckpointName(), -1, false);
            } else if (s.startsWith("G:")) {
                std::vector<QString> inner;
                for (const QString& n : s.mid(2).split(','))
                    inner.push_back(n);
                AddGroup(QStringLiteral("G"), inner);
            } else {
                Commit(s);
            }
        }
    }

    // The item shown for a path "i" or "i/j" of top-level and child rows.
    QTreeWidgetItem* Item(const std::string& path)
    {
        const auto slash = path.find('/');
        QTreeWidgetItem* item = Tree()->topLevelItem(std::stoi(path.substr(0, slash)));
        if (item && slash != std::string::npos)
            item = item->child(std::stoi(path.substr(slash + 1)));
        return item;
    }

    // Enabled states as "N S D C" of new document, checkpoint, delete and
    // collapse; "-" for a disabled one.
    std::string ButtonStates()
    {
        std::string s;
        const std::pair<int, char> order[] = {{1, 'N'}, {2, 'S'}, {4, 'D'}, {5, 'C'}};
        for (const auto& [index, letter] : order)
            s += Button(index)->isEnabled() ? letter : '-';
        return s;
    }

    // Opens the tree's context menu and returns its entries as "N S B D C"
    // letters, disabled ones in lower case; empty when no menu opened.
    std::string ContextMenu()
    {
        std::string shown;
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                opened = true;
                for (QAction* a : menu->actions()) {
                    const QList<QAction*> all = Access::Actions(*panel);
                    const char letter = "NSBDC"[all.indexOf(a)];
                    shown += a->isEnabled() ? letter : char(letter + 32);
                }
                menu->close();
            }
        });
        QMetaObject::invokeMethod(Tree(), "customContextMenuRequested", Q_ARG(QPoint, QPoint(5, 5)));
        Flush();
        return opened ? shown : std::string();
    }
};

// Which commands a state allows, by its kind and where it stands.
TEST_F(HistoryPanel, ButtonStatesByKindAndPosition)
{
    struct Case {
        std::vector<const char*> steps;
        int position;      // index of the current state of the top node (-9: as scripted)
        const char* item;  // the tree item made current ("" : the one at the position)
        const char* buttons;
        const char* menu;
    };
    const Case cases[] = {
        // The opening state alone: no deleting it; a checkpoint may follow.
        {{}, -9, "", "NS--", "NSBdc"},
        // A plain state at the end.
        {{"A", "B"}, -9, "", "NSD-", "NSBDc"},
        // A plain state followed by a plain state.
        {{"A", "B"}, 1, "", "NSD-", "NSBDc"},
        // The opening state followed by a plain state.
        {{"A"}, 0, "", "NS--", "NSBdc"},
        // A plain state followed by a checkpoint: no second checkpoint there.
        {{"A", "#"}, 1, "", "N-D-", "NsBDc"},
        // A checkpoint, current and last.
        {{"A", "#"}, -9, "", "N-D-", "NsBDc"},
        // A run group's item: it can be collapsed, not marked as a source.
        {{"A", "A", "A"}, -9, "1", "NSDC", "NSbDC"},
        // A finished group at the end.
        {{"G:X,Y"}, -9, "", "NSDC", "NSBDC"},
        // A member of the group belongs to another node: choosing it drops
        // the items with their records, so nothing is left to act on.
        {{"G:X,Y"}, -9, "1/0", "----", ""},
    };
    for (const Case& c : cases) {
        SetUp();
        Script(c.steps);
        if (c.position != -9)
            ws->SetHistoryPosition(0, c.position);
        Flush();
        std::string what;
        for (const char* s : c.steps)
            what += std::string(s) + ' ';
        what += "@" + std::to_string(c.position) + " " + c.item;
        if (*c.item) {
            // Chosen without moving the history, as the panel's own move
            // leaves it.
            QTreeWidgetItem* item = Item(c.item);
            ASSERT_NE(item, nullptr) << what;
            ws->blockSignals(true);
            Tree()->setCurrentItem(item);
            ws->blockSignals(false);
        }
        // A notification of a replaced document updates the buttons without
        // touching the tree.
        emit ws->WorkSpaceChanges(int(WorkSpace::Change_Modified));
        EXPECT_EQ(ButtonStates(), c.buttons) << what;
        EXPECT_EQ(ContextMenu(), c.menu) << what;
    }
}

// A move the panel makes itself keeps the tree; a move made elsewhere
// rebuilds it; a brush-source change only moves the markers.
TEST_F(HistoryPanel, ChangeFlags)
{
    Script({"A", "B", "C"});
    Flush();
    ASSERT_EQ(Tree()->topLevelItemCount(), 4);
    QSignalSpy inserted(Tree()->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(Tree()->model(), &QAbstractItemModel::rowsRemoved);

    // 0x4000 at the pending position: the tree stays as it was, even though
    // the history gained a state.
    Access::SetPending(*panel, 0, 4);
    Commit(QStringLiteral("D"));
    EXPECT_EQ(Tree()->topLevelItemCount(), 4);
    EXPECT_EQ(inserted.count(), 0);
    // The same notification at another position rebuilds.
    Access::SetPending(*panel, -1, -4);
    emit ws->WorkSpaceChanges(int(WorkSpace::Change_History));
    EXPECT_EQ(Tree()->topLevelItemCount(), 5);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 0);

    auto marked = [&] {
        std::string s;
        for (int i = 0; i < Tree()->topLevelItemCount(); ++i)
            s += Tree()->topLevelItem(i)->data(0, GUI::MarkerIconRole).value<QIcon>().isNull() ? '0' : '1';
        return s;
    };
    // Nothing marked so far but what the history marks itself.
    const std::string before = marked();
    // 0x4000 | 0x2000000 at the pending position: only the rebuild path
    // runs, and it has nothing to do, so the markers stay.
    ws->blockSignals(true);
    ws->SetHistoryBrushSource(Top().entries[1].document);
    ws->blockSignals(false);
    Access::SetPending(*panel, 0, Top().current);
    emit ws->WorkSpaceChanges(int(WorkSpace::Change_History | WorkSpace::Change_HistoryBrush));
    EXPECT_EQ(marked(), before);
    Access::SetPending(*panel, -1, -4);
    // 0x2000000 alone moves the markers, without touching the items.
    const int insertedBefore = inserted.count(), removedBefore = removed.count();
    emit ws->WorkSpaceChanges(int(WorkSpace::Change_HistoryBrush | WorkSpace::Change_Now));
    EXPECT_EQ(marked(), "01000");
    EXPECT_EQ(inserted.count(), insertedBefore);
    EXPECT_EQ(removed.count(), removedBefore);

    // A hidden panel ignores notifications and has no items; showing it
    // builds everything again.
    panel->hide();
    EXPECT_EQ(Tree()->topLevelItemCount(), 0);
    Commit(QStringLiteral("E"));
    EXPECT_EQ(Tree()->topLevelItemCount(), 0);
    panel->show();
    EXPECT_EQ(Tree()->topLevelItemCount(), 6);
    EXPECT_EQ(Tree()->currentItem(), Tree()->topLevelItem(5));
}

// The document line: size, colour model and sample size; then the profile's
// description and the creation date when there are any.
TEST_F(HistoryPanel, DocumentInfoLine)
{
    const std::uint32_t gray = 0x2, rgb = 0x1c, cmyk = 0x1e0, lab = 0xe00;
    const QDateTime created(QDate(2024, 3, 5), QTime(14, 30));
    struct Case {
        int width, height;
        std::uint32_t channels;
        DataStorage::ChannelType type;
        bool dated;
        QString text;
    };
    const Case cases[] = {
        {3000, 1000, rgb | 0x2000, DataStorage::ChannelType_UInt16, false, "3000x1000, RGB/16"},
        {1200, 800, rgb, DataStorage::ChannelType_UInt8, false, "1200x800, RGB/8"},
        {10, 20, gray | 0x2000, DataStorage::ChannelType_Float, false, "10x20, Gray/32"},
        {7, 7, cmyk, DataStorage::ChannelType_UInt8, false, "7x7, CMYK/8"},
        {7, 9, lab, DataStorage::ChannelType_UInt16, false, "7x9, Lab/16"},
        // A set that is no colour model as a whole, and a type without a
        // sample size.
        {5, 6, gray | rgb, DataStorage::ChannelType_Double, false, "5x6, /"},
        {64, 48, rgb, DataStorage::ChannelType_UInt8, true,
         "64x48, RGB/8\n" + QLocale().toString(created, QLocale::ShortFormat)},
    };
    for (const Case& c : cases) {
        DocumentData::ptr_t doc = NewDocument(c.width, c.height, c.channels, c.type);
        if (c.dated)
            doc->GetMetaDataSectionForWrite("/STD")->SetValue("CreationDate", created);
        Open(doc);
        // Opening gives the document the working profile; without one the
        // line stands alone.
        ws->GetDocument()->profile = DataStorage::ProfilePtr();
        emit ws->WorkSpaceChanges(int(WorkSpace::Change_Modified));
        EXPECT_EQ(Access::Info(*panel)->text().toStdString(), c.text.toStdString());
        EXPECT_TRUE(Access::Info(*panel)->isVisible());
    }

    // A profile adds its description as the second line.
    DocumentData::ptr_t doc = NewDocument(4, 4, rgb, DataStorage::ChannelType_UInt8);
    doc->profile = DataStorage::cManagerCMM_Profile::Instance()->GetProfile(QStringLiteral("*sRGB"));
    ASSERT_TRUE(doc->profile);
    ASSERT_FALSE(doc->profile->GetDescription().isEmpty());
    Open(doc);
    EXPECT_EQ(Access::Info(*panel)->text().toStdString(),
              ("4x4, RGB/8\n" + ws->GetDocument()->profile->GetDescription()).toStdString());

    // Without a workspace the line is empty and hidden.
    panel->ConnectToWS(nullptr);
    EXPECT_TRUE(Access::Info(*panel)->text().isEmpty());
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_EQ(Tree()->topLevelItemCount(), 0);
}

// The pixmap's frame: the rectangle of dark grey pixels, or an empty one.
QRect FrameOf(const QImage& image)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == QColor(Qt::darkGray).rgba())
                r |= QRect(x, y, 1, 1);
    return r;
}

QImage ShownThumbnail(GUI::HistoryComponent& panel)
{
    return Access::Thumbnail(panel)->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Until the rendered thumbnail arrives the panel shows an empty frame of
// the document's proportions, once; ThumbnailReady(0, 0) of its workspace
// brings the real one.
TEST_F(HistoryPanel, ThumbnailPlaceholderUntilReady)
{
    Open(NewDocument(200, 100, kRGBA, DataStorage::ChannelType_UInt8));
    EXPECT_TRUE(Access::ThumbnailKey(*panel).isEmpty());
    QImage shown = ShownThumbnail(*panel);
    ASSERT_EQ(shown.size(), QSize(64, 64));
    // 200 x 100 fits as 64 x 32, centred.
    EXPECT_EQ(FrameOf(shown), QRect(0, 16, 64, 32));
    // Inside the frame the checker shows through: the placeholder is clear.
    for (const QPoint p : {QPoint(2, 18), QPoint(4, 18), QPoint(31, 31), QPoint(61, 45)}) {
        const QRgb c = shown.pixel(p);
        EXPECT_TRUE(c == 0xffc0c0c0u || c == 0xffffffffu) << p.x() << ',' << p.y() << std::hex << " " << c;
    }
    // Further updates keep the same pixmap while nothing is ready.
    const qint64 first = Access::Thumbnail(*panel)->pixmap(Qt::ReturnByValue).cacheKey();
    emit ws->WorkSpaceChanges(int(WorkSpace::Change_Modified));
    EXPECT_EQ(Access::Thumbnail(*panel)->pixmap(Qt::ReturnByValue).cacheKey(), first);

    // The rendered thumbnail: red, keyed.
    QImage red(200, 100, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    ws->GetDocument()->root->SetThumbnail(red, false, QStringLiteral("k1"));
    // Another kind, or another sender, changes nothing.
    emit ws->ThumbnailReady(0, 1);
    EXPECT_EQ(Access::Thumbnail(*panel)->pixmap(Qt::ReturnByValue).cacheKey(), first);
    QMetaObject::invokeMethod(panel.get(), "OnThumbnailReady", Q_ARG(int, 0), Q_ARG(int, 0));
    EXPECT_EQ(Access::Thumbnail(*panel)->pixmap(Qt::ReturnByValue).cacheKey(), first);
    emit ws->ThumbnailReady(0, 0);
    EXPECT_EQ(Access::ThumbnailKey(*panel), "k1");
    shown = ShownThumbnail(*panel);
    EXPECT_EQ(FrameOf(shown), QRect(0, 16, 64, 32));
    EXPECT_EQ(QColor(shown.pixel(32, 30)).red(), 255);
    EXPECT_EQ(QColor(shown.pixel(32, 30)).green(), 0);
    EXPECT_EQ(qAlpha(shown.pixel(32, 4)), 0) << "outside the image the square is clear";
}

// A long strip of an image, 16000 x 100 or 100 x 16000: the thumbnail is
// the strip scaled to the square's width (or height), one pixel across,
// framed above and below (or left and right), first as the empty frame,
// then with the rendered colours: red at the start, blue at the end. It was
// a blank square. The pictures are saved in the temporary folder.
TEST_F(HistoryPanel, ThumbnailOfALongStripIsTheStripScaled)
{
    for (const bool wide : {true, false}) {
        const int w = wide ? 16000 : 100, h = wide ? 100 : 16000;
        SCOPED_TRACE(wide ? "16000 x 100" : "100 x 16000");
        Open(NewDocument(w, h, kRGBA, DataStorage::ChannelType_UInt8));
        // The strip's pixel number i along it, and the frame's on either side.
        const auto along = [wide](int i, int across) { return wide ? QPoint(i, 31 + across) : QPoint(31 + across, i); };
        const auto checkFrame = [&](const QImage& shown) {
            for (int i = 0; i < 64; ++i) {
                EXPECT_EQ(shown.pixel(along(i, -1)), QColor(Qt::darkGray).rgba()) << i;
                EXPECT_EQ(shown.pixel(along(i, 1)), QColor(Qt::darkGray).rgba()) << i;
                EXPECT_EQ(qAlpha(shown.pixel(along(i, -5))), 0) << i;
                EXPECT_EQ(qAlpha(shown.pixel(along(i, 20))), 0) << i;
            }
        };
        QImage shown = ShownThumbnail(*panel);
        ASSERT_EQ(shown.size(), QSize(64, 64));
        checkFrame(shown);
        for (int i = 0; i < 64; ++i) {
            const QRgb c = shown.pixel(along(i, 0));
            EXPECT_TRUE(c == 0xffc0c0c0u || c == 0xffffffffu) << i << std::hex << " " << c;
        }

        // The rendered thumbnail: red to blue along the strip.
        QImage ramp(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(ramp.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const int t = int(std::lround(255.0 * (wide ? x : y) / ((wide ? w : h) - 1)));
                row[x] = qRgb(255 - t, 0, t);
            }
        }
        ws->GetDocument()->root->SetThumbnail(ramp, false, QStringLiteral("strip"));
        emit ws->ThumbnailReady(0, 0);
        ASSERT_EQ(Access::ThumbnailKey(*panel), "strip");
        shown = ShownThumbnail(*panel);
        shown.save(QDir::temp().filePath(wide ? QStringLiteral("historypanel-strip-wide.png")
                                              : QStringLiteral("historypanel-strip-tall.png")));
        ASSERT_EQ(shown.size(), QSize(64, 64));
        checkFrame(shown);
        int previousRed = 256;
        for (int i = 0; i < 64; ++i) {
            const QColor c(shown.pixel(along(i, 0)));
            // Pixel i covers 1/64 of the strip: its mean is near (i + 0.5) / 64 of the ramp.
            const int t = int(std::lround(255.0 * (i + 0.5) / 64));
            EXPECT_LE(std::abs(c.blue() - t), 6) << i;
            EXPECT_LE(std::abs(c.red() - (255 - t)), 6) << i;
            EXPECT_EQ(c.green(), 0) << i;
            EXPECT_EQ(c.alpha(), 255) << i;
            EXPECT_LE(c.red(), previousRed) << i;
            previousRed = c.red();
        }
    }
}

// The thumbnail is converted into the profile of the panel's screen: with a
// screen of gamma 1.8 every pixel equals lcms2's conversion within 1.
TEST_F(HistoryPanel, ThumbnailInTheScreenProfile)
{
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE screen = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(gamma);
    cmsMLU* description = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(description, "en", "US", "Screen gamma 1.8");
    cmsWriteTag(screen, cmsSigProfileDescriptionTag, description);
    cmsMLUfree(description);
    cmsUInt32Number bytes = 0;
    ASSERT_TRUE(cmsSaveProfileToMem(screen, nullptr, &bytes));
    std::vector<char> data(bytes);
    ASSERT_TRUE(cmsSaveProfileToMem(screen, data.data(), &bytes));

    auto* registry = DataStorage::cManagerCMM_Profile::Instance();
    const CMM::cProfile::ptr_t saved = registry->GetProfile(QStringLiteral("*SCREEN0"));
    CMM::cProfile::ptr_t profile(new CMM::cProfile);
    ASSERT_TRUE(profile->LoadFromMemory(data.data(), bytes));
    registry->SetProfile(QStringLiteral("*SCREEN0"), profile);

    // A 64 x 64 ramp in all three channels, opaque.
    QImage source(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            source.setPixel(x, y, qRgb(x * 4, y * 4, (x * 7 + y * 3) & 255));
    Open(NewDocument(64, 64, kRGBA, DataStorage::ChannelType_UInt8));
    ws->GetDocument()->root->SetThumbnail(source, false, QStringLiteral("ramp"));
    emit ws->ThumbnailReady(0, 0);
    ASSERT_EQ(Access::ThumbnailKey(*panel), "ramp");
    const QImage shown = ShownThumbnail(*panel);
    ASSERT_EQ(shown.size(), QSize(64, 64));

    // The source is the registry's own sRGB, as the panel converts from it.
    QByteArray srgbBytes = registry->GetProfile(QStringLiteral("*sRGB"))->ToByteArray();
    ASSERT_FALSE(srgbBytes.isEmpty());
    cmsHPROFILE srgb = cmsOpenProfileFromMem(srgbBytes.constData(), cmsUInt32Number(srgbBytes.size()));
    ASSERT_NE(srgb, nullptr);
    cmsHTRANSFORM xform = cmsCreateTransform(srgb, TYPE_BGRA_8, screen, TYPE_BGRA_8, INTENT_PERCEPTUAL, 0);
    ASSERT_NE(xform, nullptr);
    int worst = 0, changed = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const QRgb in = source.pixel(x, y);
            QRgb expected = 0;
            cmsDoTransform(xform, &in, &expected, 1);
            const QRgb got = shown.pixel(x, y);
            const int d = std::max({std::abs(qRed(got) - qRed(expected)), std::abs(qGreen(got) - qGreen(expected)),
                                    std::abs(qBlue(got) - qBlue(expected))});
            if (d > 1 && std::getenv("HISTORY_PANEL_DUMP"))
                std::fprintf(stderr, "%d,%d in %08x lcms %08x got %08x\n", x, y, in, expected, got);
            worst = std::max(worst, d);
            changed += qRed(expected) != qRed(in);
        }
    }
    cmsDeleteTransform(xform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(screen);
    registry->SetProfile(QStringLiteral("*SCREEN0"), saved);
    EXPECT_LE(worst, 1);
    EXPECT_GT(changed, 1000) << "gamma 1.8 must visibly change the ramp";
}

// Recorded commands carry their parameters in an in-memory settings group
// that lives for the emission.
TEST_F(HistoryPanel, RecordedCommands)
{
    Script({"A", "B", "C"});
    ws->SetHistoryPosition(0, 1);
    Flush();
    struct Command {
        std::string name;
        std::string params;
    };
    std::vector<Command> log;
    QObject::connect(panel.get(), &GUI::HistoryComponent::WriteCommand,
                     [&](const char* name, WorkSpace* w, SettingsGroupRO* params) {
                         EXPECT_EQ(w, ws.get());
                         std::string p;
                         if (params)
                             for (const QString& k : params->allKeys())
                                 p += k.toStdString() + '=' + params->value(k).toString().toStdString() + ';';
                         else
                             p = "null";
                         log.push_back({name, p});
                     });
    // Not recording: nothing is sent.
    panel->ActionUndo();
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(Top().current, 0);

    QMetaObject::invokeMethod(panel.get(), "OnRecording", Q_ARG(bool, true));
    // The first state after the one current when recording began is 0.
    Tree()->setCurrentItem(Tree()->topLevelItem(1));
    Flush();
    EXPECT_EQ(Top().current, 1);
    // Selecting the current item again records nothing.
    Tree()->setCurrentItem(nullptr);
    Tree()->setCurrentItem(Tree()->topLevelItem(1));
    Tree()->setCurrentItem(Tree()->topLevelItem(3));
    Flush();
    EXPECT_EQ(Top().current, 3);
    panel->ActionUndo();
    panel->ActionRedo();
    panel->ActionFlipState();
    // A recorded checkpoint goes in front of the first plain or opening
    // state and moves the base, so positions stay where they were.
    const int count = int(Top().entries.size());
    QMetaObject::invokeMethod(panel.get(), "On_bnCreateSnapshot_clicked");
    ASSERT_EQ(int(Top().entries.size()), count + 1);
    EXPECT_EQ(Top().entries[0].kind, HistoryState::Kind_Checkpoint);
    Flush();
    // Tree rows: Checkpoint, Open, A, B, C.
    Tree()->setCurrentItem(Tree()->topLevelItem(2));
    Flush();
    EXPECT_EQ(Top().current, 2);

    const std::vector<std::string> expected = {
        "SetHistory Position=0;", "SetHistory Position=2;", "SetHistory Action=Undo;",
        "SetHistory Action=Redo;", "CreateSnapshot null",      "SetHistory Position=0;",
    };
    std::vector<std::string> got;
    for (const Command& c : log)
        got.push_back(c.name + ' ' + c.params);
    EXPECT_EQ(got, expected);
    QMetaObject::invokeMethod(panel.get(), "OnRecording", Q_ARG(bool, false));
}

// Renaming a checkpoint in the tree renames it in the workspace (and is
// recorded); the old name again does nothing at all.
TEST_F(HistoryPanel, RenamingACheckpoint)
{
    Script({"A", "#", "B"});
    Flush();
    QMetaObject::invokeMethod(panel.get(), "OnRecording", Q_ARG(bool, true));
    std::vector<std::string> log;
    QObject::connect(panel.get(), &GUI::HistoryComponent::WriteCommand,
                     [&](const char* name, WorkSpace*, SettingsGroupRO* params) {
                         log.push_back(std::string(name) + ' ' + params->value("Id").toString().toStdString() +
                                       '>' + params->value("Name").toString().toStdString());
                     });
    QSignalSpy changes(ws.get(), &WorkSpace::WorkSpaceChanges);
    QTreeWidgetItem* item = Tree()->topLevelItem(2);
    ASSERT_EQ(item->text(0), "Checkpoint 1");

    emit Access::Tree(*panel)->EndEditor(item);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(changes.count(), 0);

    item->setText(0, QStringLiteral("Before B"));
    emit Access::Tree(*panel)->EndEditor(item);
    EXPECT_EQ(log, std::vector<std::string>{"SetSnapshot Checkpoint 1>Before B"});
    EXPECT_EQ(Top().entries[2].name, "Before B");
    EXPECT_GE(changes.count(), 1);
    Flush();
    EXPECT_EQ(Tree()->topLevelItem(2)->text(0), "Before B");
    EXPECT_EQ(Tree()->currentItem(), Tree()->topLevelItem(3));
}

// With the new-document button hidden (as the main window has it) the
// menu lists the other four entries.
TEST_F(HistoryPanel, ContextMenuWithoutNewDocument)
{
    Script({"A"});
    Flush();
    EXPECT_EQ(ContextMenu(), "NSBDc");
    Button(1)->hide();
    EXPECT_EQ(ContextMenu(), "SBDc");
    Button(1)->show();
}

// A button command after the panel chose an item of another node, before
// the workspace's notification: the items went with their records, so
// nothing reaches a record that is gone (checked under AddressSanitizer).
TEST_F(HistoryPanel, ItemOfAnotherNodeThenCommandsBeforeTheNotification)
{
    Script({"A", "G:X,Y", "B"});
    Flush();
    QTreeWidgetItem* member = Item("2/1");
    ASSERT_NE(member, nullptr);
    ASSERT_TRUE(Top().entries[2].child);
    ASSERT_EQ(EntryOf(member)->nodeId, Top().entries[2].child->id);
    const std::size_t states = Top().entries.size();

    ws->blockSignals(true);
    Tree()->setCurrentItem(member);
    // Delete and the context menu with the notification still to come.
    Button(4)->click();
    QMetaObject::invokeMethod(panel.get(), "On_bnDelete_clicked");
    QMetaObject::invokeMethod(panel.get(), "On_bnCollapse_clicked");
    QMetaObject::invokeMethod(panel.get(), "On_bnHBrushSource_clicked");
    EXPECT_EQ(ContextMenu(), "");
    ws->blockSignals(false);
    EXPECT_EQ(Top().entries.size(), states) << "nothing was deleted";

    emit ws->WorkSpaceChanges(int(WorkSpace::Change_History | WorkSpace::Change_Now));
    Flush();
    EXPECT_EQ(Tree()->topLevelItemCount(), 4);
    EXPECT_EQ(Tree()->currentItem(), Tree()->topLevelItem(3));
}

// A mouse selection moves the history after the press, keeps the items and
// closes the other expanded groups.
TEST_F(HistoryPanel, MouseSelectionMovesAfterThePress)
{
    qputenv("QTEST_QPA_MOUSE_HANDLING", "1");
    Script({"A", "A", "A", "B", "B", "B"});
    Flush();
    ASSERT_EQ(Tree()->topLevelItemCount(), 3);
    QTreeWidgetItem* runA = Tree()->topLevelItem(1);
    QTreeWidgetItem* runB = Tree()->topLevelItem(2);
    runA->setExpanded(true);
    runB->setExpanded(true);
    Flush();
    QSignalSpy removed(Tree()->model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(Tree()->model(), &QAbstractItemModel::rowsInserted);

    int currentDuringPress = -2;
    QObject::connect(Tree(), &QTreeWidget::currentItemChanged, [&] { currentDuringPress = Top().current; });
    QTreeWidgetItem* target = runA->child(1);
    const QPoint at = Tree()->visualItemRect(target).center();
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(currentDuringPress, 6) << "the history moves only after the press";
    Flush();
    EXPECT_EQ(Top().current, 2);
    EXPECT_EQ(Tree()->currentItem(), target);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_TRUE(runA->isExpanded());
    EXPECT_FALSE(runB->isExpanded());
    // Greying follows: the rows after the chosen one are redo rows.
    EXPECT_EQ(Access::Tree(*panel)->historyDelegate()->currentSequence(), target->data(0, GUI::SequenceRole).toInt());
    qunsetenv("QTEST_QPA_MOUSE_HANDLING");
}

// The flip button follows the two remembered positions; the busy state
// disables the panel or only makes it look disabled while a state records.
TEST_F(HistoryPanel, FlipButtonAndBusyState)
{
    QToolButton* flip = Button(0);
    EXPECT_FALSE(flip->isEnabled());
    EXPECT_TRUE(flip->toolTip().isEmpty());
    Script({"A", "B"});
    ws->SetHistoryPosition(0, 1);
    Flush();
    ASSERT_TRUE(ws->GetHistory().CanFlip());
    EXPECT_TRUE(flip->isEnabled());
    EXPECT_EQ(flip->toolTip(), ws->GetHistory().GetActionText());
    const qint64 undoKey = flip->icon().cacheKey();
    flip->click();
    Flush();
    EXPECT_EQ(Top().current, 2);
    EXPECT_EQ(flip->toolTip(), ws->GetHistory().GetActionText());
    EXPECT_EQ(flip->icon().cacheKey() == undoKey, ws->GetHistory().FlipGoesBack());
    flip->click();
    Flush();
    EXPECT_EQ(Top().current, 1);

    ws->SetBusy(true, 0x2);
    EXPECT_FALSE(panel->isEnabled());
    ws->SetBusy(false, 0x2);
    EXPECT_TRUE(panel->isEnabled());
    // Bit 0x40 with a state being recorded: operable, but drawn disabled.
    ws->BeginTransaction(QStringLiteral("Paint"), QString(), 0);
    ws->SetBusy(true, 0x40);
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_TRUE(panel->property("FakeDisabled").isValid());
    // Commands wait for the state to be committed.
    panel->ActionUndo();
    QMetaObject::invokeMethod(panel.get(), "On_bnDelete_clicked");
    EXPECT_EQ(Top().current, 1);
    ws->SetBusy(false, 0x40);
    EXPECT_FALSE(panel->property("FakeDisabled").isValid());
    ws->RollbackTransaction();
}

// What the commands do to the history, by the item they act on.
TEST_F(HistoryPanel, CommandsOnItems)
{
    struct Case {
        std::vector<const char*> steps;
        const char* item; // "" : the current one
        const char* command;
        const char* states; // the top node's states afterwards, current one starred
    };
    const Case cases[] = {
        // Deleting a run group deletes from its first member on.
        {{"A", "A", "A", "B"}, "1", "On_bnDelete_clicked", "Open* "},
        // Elsewhere from the current state on.
        {{"A", "B", "C"}, "", "On_bnDelete_clicked", "Open A B* "},
        // Collapsing a run keeps its last state.
        {{"B", "A", "A", "A"}, "2", "On_bnCollapse_clicked", "Open B A* "},
        // A plain state has nothing to collapse.
        {{"A", "B"}, "", "On_bnCollapse_clicked", "Open A B* "},
        // An interactive checkpoint goes after the current state.
        {{"A", "B"}, "", "On_bnCreateSnapshot_clicked", "Open A B Checkpoint 1* "},
    };
    for (const Case& c : cases) {
        SetUp();
        Script(c.steps);
        Flush();
        if (*c.item) {
            ws->blockSignals(true);
            Tree()->setCurrentItem(Item(c.item));
            ws->blockSignals(false);
        }
        QMetaObject::invokeMethod(panel.get(), c.command);
        Flush();
        std::string states;
        for (std::size_t i = 0; i < Top().entries.size(); ++i)
            states += Top().entries[i].name.toStdString() + (int(i) == Top().current ? "* " : " ");
        EXPECT_EQ(states, c.states) << c.command;
        // The tree follows.
        EXPECT_EQ(EntryOf(Tree()->currentItem())->index, Top().current) << c.command;
    }

    // A new document from the current state: one version, unnamed.
    std::vector<Document::snapshots_t> asked;
    QObject::connect(panel.get(), &GUI::HistoryComponent::CreateNewDocument,
                     [&](const Document::snapshots_t& s) { asked.push_back(s); });
    Button(1)->click();
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(asked[0].items.size(), 1u);
    EXPECT_EQ(asked[0].items[0].first, ws->GetDocument());
    EXPECT_TRUE(asked[0].items[0].second.isEmpty());
    EXPECT_EQ(asked[0].index, -1);
    EXPECT_FALSE(asked[0].shared);
}

// The English wordings of the translation file.
TEST_F(HistoryPanel, EnglishTexts)
{
    StyleTest::application().switchLanguage(QStringLiteral("en"));
    Flush();
    EXPECT_EQ(Button(4)->toolTip(), "Delete States");
    EXPECT_EQ(Button(1)->toolTip(), "New Document from Current State");
    EXPECT_TRUE(Button(3)->statusTip().contains("<b>Exit Mode</b>")) << Button(3)->statusTip().toStdString();
    const QList<QAction*> actions = Access::Actions(*panel);
    EXPECT_EQ(actions[1]->text(), "Create Checkpoint");
    EXPECT_EQ(actions[2]->text(), "Source for History Brush");
    EXPECT_EQ(actions[4]->text(), "Collapse Group");
    EXPECT_EQ(QCoreApplication::translate("UndoRedo", "End %1"), "Exit %1");
    StyleTest::application().switchLanguage(QStringLiteral("en"));
}

} // namespace
