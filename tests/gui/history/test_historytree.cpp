#include "gui/history/HistoryDelegate.h"
#include "gui/history/HistoryRoles.h"
#include "gui/history/HistoryTree.h"
#include "gui/GuiTestEvents.h"
#include "style/ExtendedColor.h"
#include "style/StyleTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStyle>
#include <QTest>

#include <memory>
#include <utility>
#include <vector>

using namespace Ilvex;
using GuiTest::sendMouse;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_historytree_test"));

// Pure inks, so that every drawn pixel tells which colour it came from even
// where antialiasing blends it with the white base.
const QColor textInk(255, 0, 0);
const QColor disabledInk(0, 0, 255);
const QColor markerInk(0, 255, 0);

enum class Ink { Text, Disabled, Marker };

bool isInk(QRgb p, Ink ink)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    switch (ink) {
    case Ink::Text:
        return r - g > 80 && r - b > 80;
    case Ink::Disabled:
        return b - r > 80 && b - g > 80;
    case Ink::Marker:
        return g - r > 80 && g - b > 80;
    }
    return false;
}

int countInk(const QImage& image, const QRect& rect, Ink ink)
{
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += isInk(image.pixel(x, y), ink) ? 1 : 0;
    return n;
}

// The first and last column of the row that hold the ink; (-1, -1) when none.
std::pair<int, int> inkColumns(const QImage& image, const QRect& rect, Ink ink)
{
    int first = -1, last = -1;
    const QRect r = rect.intersected(image.rect());
    for (int x = r.left(); x <= r.right(); ++x) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            if (isInk(image.pixel(x, y), ink)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

QIcon markerIcon()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(markerInk);
    return QIcon(pixmap);
}

struct TreeFixture {
    std::unique_ptr<GUI::HistoryTree> tree = std::make_unique<GUI::HistoryTree>(nullptr);

    TreeFixture()
    {
        QPalette palette = tree->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Base, Qt::white);
            palette.setColor(group, QPalette::Window, Qt::white);
            palette.setColor(group, QPalette::Text, group == QPalette::Disabled ? disabledInk : textInk);
        }
        tree->setPalette(palette);
        tree->setHeaderHidden(true);
        tree->resize(320, 240);
    }

    QTreeWidgetItem* add(const QString& text, QTreeWidgetItem* parent = nullptr)
    {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree.get());
        item->setText(0, text);
        return item;
    }

    QImage grab()
    {
        tree->show();
        QApplication::processEvents();
        return tree->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The text rectangle of a row: the item's rectangle less the text margins.
    int textMargin() const { return tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree.get()) + 1; }
    QRect textRect(QTreeWidgetItem* item) const
    {
        const int m = textMargin();
        return tree->visualItemRect(item).adjusted(m, 0, -m, 0);
    }
};

void setState(QTreeWidgetItem* item, QVariant sequence, int plain, bool marker)
{
    if (sequence.isValid())
        item->setData(0, GUI::SequenceRole, sequence);
    item->setData(0, GUI::PlainStateRole, plain);
    item->setData(0, GUI::MarkerIconRole, marker ? markerIcon() : QIcon());
}

// Redo rows (plain states numbered above the current sequence) are drawn in
// the disabled colour unless they carry the marker; other kinds never are.
TEST(HistoryDelegate, GreysPlainStatesAfterTheCurrentOne)
{
    struct Row {
        const char* name;
        QVariant sequence;
        int plain;
        bool marker;
    };
    const std::vector<Row> rows = {
        {"state 5", 5, 1, false},       {"state 6", 6, 1, false},       {"checkpoint 9", 9, 0, false},
        {"state 7 marked", 7, 1, true}, {"state 4 marked", 4, 1, true}, {"unnumbered", QVariant(), 1, false},
    };
    for (int current : {5, 6, 0}) {
        TreeFixture f;
        std::vector<QTreeWidgetItem*> items;
        for (const Row& row : rows) {
            items.push_back(f.add(QStringLiteral("Mwmwmw")));
            setState(items.back(), row.sequence, row.plain, row.marker);
        }
        f.tree->setCurrentSequence(current);
        EXPECT_EQ(f.tree->historyDelegate()->currentSequence(), current);
        const QImage image = f.grab();
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            const bool grey = row.plain != 0 && row.sequence.isValid() && row.sequence.toInt() > current && !row.marker;
            const QRect rect = f.tree->visualItemRect(items[i]);
            SCOPED_TRACE(testing::Message() << row.name << ", current " << current);
            EXPECT_EQ(countInk(image, rect, Ink::Disabled) > 0, grey);
            EXPECT_EQ(countInk(image, rect, Ink::Text) > 0, !grey);
            EXPECT_EQ(countInk(image, rect, Ink::Marker) > 0, row.marker);
        }
    }
}

// A fake-disabled tree stays operable and paints its rows as enabled (text
// and state icon); a plainly disabled one paints them disabled, the icon
// in its greyed mode.
TEST(HistoryDelegate, FakeDisabledTreePaintsEnabledRows)
{
    for (bool fake : {true, false}) {
        TreeFixture f;
        auto* item = f.add(QStringLiteral("Mwmwmw"));
        setState(item, 5, 1, false);
        item->setIcon(0, markerIcon());
        f.tree->setCurrentSequence(5);
        if (fake)
            f.tree->setProperty("FakeDisabled", true);
        f.tree->setEnabled(false);
        const QImage image = f.grab();
        const QRect rect = f.tree->visualItemRect(item);
        SCOPED_TRACE(fake ? "fake-disabled" : "disabled");
        EXPECT_EQ(countInk(image, rect, Ink::Text) > 0, fake);
        EXPECT_EQ(countInk(image, rect, Ink::Disabled) > 0, !fake);
        EXPECT_EQ(countInk(image, rect, Ink::Marker) > 0, fake);
    }
}

// A selected row is written in the style's selected-tab text colour, or the
// palette's light colour where the style has none; never in the text colour.
TEST(HistoryDelegate, SelectedRowTakesTheSelectedTextColour)
{
    TreeFixture f;
    QPalette palette = f.tree->palette();
    const QColor light(0, 200, 90);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Light, light);
    f.tree->setPalette(palette);
    f.add(QStringLiteral("first"));
    auto* item = f.add(QStringLiteral("MMMMMMMM"));
    setState(item, 9, 1, false);
    f.tree->setCurrentSequence(5);
    item->setSelected(true);
    const QImage image = f.grab();
    const QColor pen = Style::extendedColor(Style::TabSelectedTextColor, light);
    const QRect rect = f.textRect(item);
    int exact = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            exact += image.pixel(x, y) == pen.rgb() ? 1 : 0;
    EXPECT_GT(exact, 0);
    EXPECT_EQ(countInk(image, rect, Ink::Text), 0);
    EXPECT_EQ(countInk(image, rect, Ink::Disabled), 0);
}

// A row reads: text, marker, count. The marker is a row-high square right of
// the shortened text rectangle, 2 pixels before the count; an expanded group
// leaves the marker to its member and keeps its count.
TEST(HistoryDelegate, MarkerAndCountTakeTheRightEnd)
{
    struct Case {
        const char* name;
        bool group;
        bool expanded;
        bool carriesMarker;
    };
    const std::vector<Case> cases = {
        {"collapsed marked group", true, false, true}, {"expanded marked group", true, true, true},
        {"marked state", false, false, true},          {"collapsed group", true, false, false},
        {"expanded group", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool markerShown = c.carriesMarker && !(c.group && c.expanded);
        TreeFixture f;
        // A long text is elided at the right edge of its rectangle, so that
        // it would run into the marker or the count if they took no room.
        auto* item = f.add(QString(60, QLatin1Char('M')));
        setState(item, 1, 0, c.carriesMarker);
        const QString count = QStringLiteral("12");
        if (c.group) {
            item->setData(0, GUI::ChildCountRole, 12u);
            auto* member = f.add(QStringLiteral("member"), item);
            setState(member, 2, 1, false);
            item->setExpanded(c.expanded);
        }
        const QImage image = f.grab();
        const QRect row = f.tree->visualItemRect(item);
        const QRect text = f.textRect(item);
        const int h = row.height();
        const int cw = c.group ? QFontMetrics(f.tree->font()).horizontalAdvance(count) : 0;
        const int textRight = text.right() - cw - (markerShown ? h + (c.group ? 2 : 0) : 0);

        const auto [markerFirst, markerLast] = inkColumns(image, row, Ink::Marker);
        if (markerShown) {
            EXPECT_EQ(markerFirst, textRight + 1);
            EXPECT_EQ(markerLast, textRight + h);
            EXPECT_EQ(countInk(image, QRect(markerFirst, row.top(), h, h), Ink::Marker), h * h);
        } else {
            EXPECT_EQ(markerFirst, -1);
        }

        // Text ink stays inside the shortened rectangle; the count's ink
        // lies right-aligned in the last cw pixels.
        const QRect gap(textRight + 1, row.top(), text.right() - cw - textRight, h);
        EXPECT_EQ(countInk(image, gap, Ink::Text), 0);
        const auto [countFirst, countLast] =
            inkColumns(image, QRect(text.right() - cw + 1, row.top(), cw + 8, h), Ink::Text);
        if (c.group) {
            EXPECT_GE(countFirst, text.right() - cw + 1);
            EXPECT_LE(countLast, text.right());
            EXPECT_GT(countLast, text.right() - cw / 2);
        } else {
            EXPECT_EQ(countFirst, -1);
        }
    }
}

// The count is dropped, and the text gets the full rectangle, when the text
// rectangle is not wider than the count.
TEST(HistoryDelegate, CountIsDroppedWhenTheRowIsTooNarrow)
{
    const QString count = QStringLiteral("123456789");
    for (int extra : {-1, 0, 1, 40}) {
        SCOPED_TRACE(testing::Message() << "text rectangle = count width + " << extra);
        TreeFixture f;
        auto* item = f.add(QStringLiteral("A"));
        setState(item, 1, 0, false);
        item->setData(0, GUI::ChildCountRole, 123456789u);
        f.tree->header()->setStretchLastSection(false);
        f.grab();
        const int cw = QFontMetrics(f.tree->font()).horizontalAdvance(count);
        const int outside = f.tree->columnWidth(0) - f.textRect(item).width();
        f.tree->setColumnWidth(0, outside + cw + extra);
        const QImage image = f.grab();
        const QRect text = f.textRect(item);
        ASSERT_EQ(text.width(), cw + extra);
        const bool shown = extra > 0;
        const int aWidth = QFontMetrics(f.tree->font()).horizontalAdvance(QStringLiteral("A"));
        const auto [first, last] = inkColumns(image, f.tree->visualItemRect(item), Ink::Text);
        ASSERT_GE(first, 0);
        if (shown) {
            EXPECT_GT(last, text.right() - cw / 2);
            EXPECT_LE(last, text.right());
        } else {
            EXPECT_LE(last, text.left() + aWidth);
        }
    }
}

// A selection made with the mouse is announced after the press has been
// handled; one made by the keyboard or the program at once.
TEST(HistoryTree, MouseSelectionArrivesAfterThePress)
{
    TreeFixture f;
    auto* a = f.add(QStringLiteral("first"));
    auto* b = f.add(QStringLiteral("second"));
    auto* c = f.add(QStringLiteral("third"));
    std::vector<QTreeWidgetItem*> announced;
    QObject::connect(f.tree.get(), &GUI::HistoryTree::CurrentItemChanged,
                     [&](QTreeWidgetItem* item) { announced.push_back(item); });
    f.grab();

    f.tree->setCurrentItem(a);
    EXPECT_EQ(announced, std::vector<QTreeWidgetItem*>{a});

    const QPoint onB = f.tree->visualItemRect(b).center();
    sendMouse(f.tree->viewport(), QEvent::MouseButtonPress, onB, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(f.tree->currentItem(), b);
    EXPECT_EQ(announced.size(), 1u);
    sendMouse(f.tree->viewport(), QEvent::MouseButtonRelease, onB, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    EXPECT_EQ(announced, (std::vector<QTreeWidgetItem*>{a, b}));
    QApplication::processEvents();
    EXPECT_EQ(announced.size(), 2u);

    QTest::keyClick(f.tree.get(), Qt::Key_Down);
    EXPECT_EQ(f.tree->currentItem(), c);
    EXPECT_EQ(announced, (std::vector<QTreeWidgetItem*>{a, b, c}));
}

// An item chosen by a press and removed before the deferred announcement is
// never announced (it would reach the receiver freed).
TEST(HistoryTree, ItemRemovedBeforeTheDeferredAnnouncementIsNotAnnounced)
{
    TreeFixture f;
    auto* a = f.add(QStringLiteral("first"));
    auto* b = f.add(QStringLiteral("second"));
    f.grab();
    f.tree->setCurrentItem(a);
    std::vector<QTreeWidgetItem*> announced;
    QObject::connect(f.tree.get(), &GUI::HistoryTree::CurrentItemChanged,
                     [&](QTreeWidgetItem* item) { announced.push_back(item); });

    const QPoint onB = f.tree->visualItemRect(b).center();
    sendMouse(f.tree->viewport(), QEvent::MouseButtonPress, onB, Qt::LeftButton, Qt::LeftButton);
    sendMouse(f.tree->viewport(), QEvent::MouseButtonRelease, onB, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(announced.empty());
    delete b;
    QTreeWidgetItem* afterRemoval = f.tree->currentItem();
    QApplication::processEvents();
    for (QTreeWidgetItem* item : announced)
        EXPECT_EQ(item, afterRemoval);
}

// Ending a name edit with Enter stores the text and relays the item; the
// editor covers the text, not the state's icon.
TEST(HistoryTree, EndOfANameEditIsRelayed)
{
    TreeFixture f;
    f.add(QStringLiteral("first"));
    auto* checkpoint = f.add(QStringLiteral("Checkpoint 1"));
    setState(checkpoint, 2, 0, false);
    QPixmap icon(16, 16);
    icon.fill(Qt::black);
    checkpoint->setIcon(0, QIcon(icon));
    checkpoint->setFlags(checkpoint->flags() | Qt::ItemIsEditable);
    std::vector<QTreeWidgetItem*> ended;
    QObject::connect(f.tree.get(), &GUI::HistoryTree::EndEditor,
                     [&](QTreeWidgetItem* item) { ended.push_back(item); });
    f.grab();

    f.tree->editItem(checkpoint);
    auto* editor = f.tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    const QRect row = f.tree->visualItemRect(checkpoint);
    EXPECT_GE(editor->geometry().left(), row.left() + f.tree->iconSize().width());
    editor->setText(QStringLiteral("Before the sky"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the edit from the event loop.
    QApplication::processEvents();
    EXPECT_EQ(ended, std::vector<QTreeWidgetItem*>{checkpoint});
    EXPECT_EQ(checkpoint->text(0), QStringLiteral("Before the sky"));

    // A model that no history tree owns relays no item.
    GUI::HistoryDelegate delegate;
    std::vector<QTreeWidgetItem*> endedElsewhere;
    QObject::connect(&delegate, &GUI::HistoryDelegate::EndEditor,
                     [&](QTreeWidgetItem* item) { endedElsewhere.push_back(item); });
    QStandardItemModel model(1, 1);
    QLineEdit plain(QStringLiteral("renamed"));
    delegate.setModelData(&plain, &model, model.index(0, 0));
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("renamed"));
    EXPECT_EQ(endedElsewhere, std::vector<QTreeWidgetItem*>{nullptr});
}

} // namespace
