// The main window, its tool panels and menus, the hosted refine-edge and
// chroma-key dialogs, the preferences and the hot-key editor in English,
// German, Russian and Japanese on a real X screen, with the product's
// default style: each view is saved as a picture in the build folder
// ("lang-<code>-main.png", "lang-<code>-tools.png", "lang-<code>-menus.png",
// "lang-<code>-refine.png", "lang-<code>-chroma.png",
// "lang-<code>-preferences.png", "lang-<code>-hotkeys.png") for a person to
// look at, and no widget's text may need more room than the widget gives it,
// measured with the widget's own font and style metrics: labels (per line,
// word-wrapped ones per word and in height), buttons, check boxes, group box
// titles, every item of a combo box, tab texts, table cells, and menu
// entries with the room their shortcuts leave them. The offenders are listed
// with their language, object path, text and the widths needed and
// available. A live switch of the language reaches every text a fresh start
// in that language shows.

#include "filter/chroma/ChromaKeyUI.h"
#include "filter/refine/RefineEdgeUI.h"
#include "filter/tools/MyAbstractTool.h"
#include "filter/ui/HotkeysUI.h"
#include "filter/ui/OptionsUI.h"
#include "filter/ui/PluginUI.h"
#include "filter/ui/PluginUIForm.h"
#include "dataview/window/ImageWindow.h"

#include "ObjectPath.h"
#include "RefineDialogSupport.h"
#include "WindowHarness.h"

#include "gui/RollupBox.h"
#include "kernel/IlvexApplication.h"
#include "style/StyleCatalogue.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QAbstractSpinBox>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QLayout>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionMenuItem>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Ilvex;

namespace {

TestSupport::TestSandbox sandbox({.prefix = "ilvex-xvfblanguages-test", .platform = "xcb", .untranslated = true});

struct AppName {
    static constexpr const char* value = "XvfbLanguagesTest";
};
using LanguagesApp = TestSupport::OfflineApplication<AppName>;

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<LanguagesApp>("filter_xvfblanguages_test"));

QString describe(const QObject* o)
{
    return FilterTest::objectPath(o) + QStringLiteral(" (") + QLatin1String(o->metaObject()->className()) +
           QLatin1Char(')');
}

// The text a button or menu entry shows: "&&" is an ampersand, a single "&"
// marks the accelerator and takes no room.
QString shownText(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
                out += text.at(++i);
            continue;
        }
        out += text.at(i);
    }
    // A tab separates a menu entry's shortcut, which has a column of its own.
    return out.section(QLatin1Char('\t'), 0, 0);
}

// QMenu prepares the option of an entry as it draws it; the function is
// protected and reached through a member pointer taken in a derived class.
struct MenuOption : QMenu {
    static QStyleOptionMenuItem of(QMenu* menu, QAction* action)
    {
        QStyleOptionMenuItem option;
        void (QMenu::*init)(QStyleOptionMenuItem*, const QAction*) const = &MenuOption::initStyleOption;
        (menu->*init)(&option, action);
        return option;
    }
};

// The columns of `drawn` that differ from `blank`: first and last, or -1.
std::pair<int, int> inkColumns(const QImage& drawn, const QImage& blank)
{
    int first = -1, last = -1;
    for (int x = 0; x < drawn.width(); ++x)
        for (int y = 0; y < drawn.height(); ++y)
            if (drawn.pixel(x, y) != blank.pixel(x, y)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// The blank pixels between a menu entry's text and its shortcut as the
// menu's style draws them, or INT_MAX for an entry without a shortcut.
int shortcutGap(QMenu* menu, QAction* action)
{
    const QStyleOptionMenuItem option = MenuOption::of(menu, action);
    const int tab = option.text.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return INT_MAX;
    const auto draw = [&](const QString& text) {
        QStyleOptionMenuItem o = option;
        o.text = text;
        o.rect = QRect(QPoint(0, 0), option.rect.size());
        o.state &= ~QStyle::State_Selected;
        QImage image(o.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        menu->style()->drawControl(QStyle::CE_MenuItem, &o, &painter, menu);
        return image;
    };
    const QImage blank = draw(QString());
    const int textEnd = inkColumns(draw(option.text.left(tab)), blank).second;
    const int keysStart = inkColumns(draw(QLatin1Char('\t') + option.text.mid(tab + 1)), blank).first;
    if (textEnd < 0 || keysStart < 0)
        return INT_MAX;
    return keysStart - textEnd - 1;
}

// The blank pixels between a combo box's text and its arrow as the style
// draws them: the text's last column against the first column of the arrow,
// which stands out of the field's fill on the rows inside the frame.
int comboArrowGap(QComboBox* combo, const QString& text, const QIcon& icon)
{
    QStyle* style = combo->style();
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus | QStyle::State_Sunken | QStyle::State_On);
    option.rect = QRect(QPoint(0, 0), combo->size());
    option.editable = false;
    option.frame = combo->hasFrame();
    option.iconSize = combo->iconSize();
    option.currentIcon = icon;
    option.subControls = QStyle::SC_All;
    const auto draw = [&](const QString& shown) {
        QStyleOptionComboBox o = option;
        o.currentText = shown;
        QImage image(o.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(combo->font());
        style->drawComplexControl(QStyle::CC_ComboBox, &o, &painter, combo);
        style->drawControl(QStyle::CE_ComboBoxLabel, &o, &painter, combo);
        return image;
    };
    const QImage blank = draw(QString());
    const int textEnd = inkColumns(draw(text), blank).second;
    const QRect field = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const QRect arrow = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
    if (textEnd < 0 || arrow.isEmpty())
        return INT_MAX;
    // The frame's own lines and rounded corners stay out of the search.
    const int top = option.rect.top() + 4, bottom = option.rect.bottom() - 4, right = option.rect.right() - 4;
    for (int x = field.center().x(); x <= right; ++x)
        for (int y = top; y <= bottom; ++y)
            if (blank.pixel(x, y) != blank.pixel(field.center().x(), y))
                return x - textEnd - 1;
    return INT_MAX;
}

// Collects the texts that need more room than their widgets give them.
class TextFit
{
public:
    explicit TextFit(QString lang) : lang_(std::move(lang)) {}

    void walk(QWidget* root)
    {
        visit(root);
        for (QWidget* w : root->findChildren<QWidget*>())
            visit(w);
    }
    void walkMenu(QMenu* menu)
    {
        if (!menu || menu->actions().isEmpty())
            return;
        menu->popup(QPoint(0, 0));
        QTest::qWait(50);
        measureMenu(menu);
        menu->hide();
    }
    // The entries of an open menu.
    void measureMenu(QMenu* menu)
    {
        const QFontMetrics fm(menu->font());
        const int margin = menu->style()->pixelMetric(QStyle::PM_MenuHMargin, nullptr, menu);
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible() || a->text().isEmpty())
                continue;
            const int needed = fm.horizontalAdvance(shownText(a->text()));
            note(menu, shownText(a->text()), needed, menu->actionGeometry(a).width() - 2 * margin);
            // The shortcut column keeps two average characters clear of the
            // longest text.
            const int gap = shortcutGap(menu, a);
            if (gap != INT_MAX)
                note(menu,
                     shownText(a->text()) + QStringLiteral(" | ") +
                         a->shortcut().toString(QKeySequence::NativeText),
                     2 * fm.averageCharWidth(), gap, "blank before the shortcut");
        }
    }
    const std::vector<std::string>& offenders() const { return offenders_; }
    std::string report() const
    {
        std::string text;
        for (const std::string& line : offenders_)
            text += "  " + line + "\n";
        return text;
    }
    // The fit with the fewest spare pixels, as "[lang] path: "text" n px".
    std::string tightest() const { return tightest_; }
    int tightestSpare() const { return tightestSpare_; }
    int measured = 0;

private:
    // `spareCounts`: whether the spare pixels tell how tight the fit is; a
    // label's or a check box's layout gives it the width of its text, and
    // an editable box shows its items in its list only.
    void note(const QObject* o, const QString& text, int needed, int available, const char* what = "wide",
              bool spareCounts = true)
    {
        ++measured;
        // ILVEX_TEXTFIT_ALL=1 lists every measured text, for a translator
        // looking for texts that stayed English.
        if (qEnvironmentVariableIsSet("ILVEX_TEXTFIT_ALL"))
            std::printf("[%s] %s: \"%s\" %d/%d (%s)\n", qPrintable(lang_), qPrintable(describe(o)),
                        qPrintable(text.simplified()), needed, available, what);
        if (spareCounts && available - needed < tightestSpare_ && needed <= available) {
            tightestSpare_ = available - needed;
            tightest_ = QStringLiteral("[%1] %2: \"%3\" %4 spare px (%5)")
                            .arg(lang_, describe(o), text.simplified())
                            .arg(available - needed)
                            .arg(QLatin1String(what))
                            .toStdString();
        }
        if (needed <= available)
            return;
        const std::string line = QStringLiteral("[%1] %2: \"%3\" needs %4 px, has %5 px (%6)")
                                     .arg(lang_, describe(o), text.simplified())
                                     .arg(needed)
                                     .arg(available)
                                     .arg(QLatin1String(what))
                                     .toStdString();
        // A widget walked twice (the window after each tool) is listed once.
        if (std::find(offenders_.begin(), offenders_.end(), line) == offenders_.end())
            offenders_.push_back(line);
    }
    // The columns of a widget that its ancestors leave on the window: a
    // widget wider than the room its parents give it is cut at their edge
    // whatever its own width holds.
    void checkUncut(QWidget* w, const QString& text)
    {
        if (text.isEmpty())
            return;
        QWidget* window = w->window();
        QRect shown(w->mapTo(window, QPoint(0, 0)), w->size());
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
        shown &= window->rect();
        // Rows scrolled out of a view are not cut; columns are.
        if (shown.height() > 0)
            note(w, text, w->width(), shown.width(), "wide inside its parents", false);
    }
    void visit(QWidget* w)
    {
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0)
            return;
        if (auto* label = qobject_cast<QLabel*>(w))
            checkUncut(w, label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            checkUncut(w, button->text());
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            checkUncut(w, combo->currentText());
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            checkUncut(w, box->title());
        if (auto* label = qobject_cast<QLabel*>(w))
            checkLabel(label);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            checkButton(button);
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            checkGroupBox(box);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            checkCombo(combo);
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            checkTabs(tabs);
        else if (auto* table = qobject_cast<QTableWidget*>(w))
            checkTable(table);
    }
    void checkLabel(QLabel* label)
    {
        if (label->text().isEmpty() || label->pixmap(Qt::ReturnByValue).isNull() == false)
            return;
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                           -label->margin());
        const int indent = label->indent() > 0 ? label->indent() : 0;
        const int width = room.width() - indent;
        QString text = label->text();
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(label->font());
            doc.setDocumentMargin(0);
            doc.setHtml(text);
            text = doc.toPlainText();
            if (!label->wordWrap()) {
                note(label, text, int(std::ceil(doc.idealWidth())), width, "wide", false);
                return;
            }
        } else if (label->buddy()) {
            text = shownText(text);
        }
        const QFontMetrics fm(label->font());
        if (!label->wordWrap()) {
            for (const QString& line : text.split(QLatin1Char('\n')))
                note(label, line, fm.horizontalAdvance(line), width, "wide", false);
            return;
        }
        // Word-wrapped: every word fits a line, and the lines fit the height.
        for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            note(label, word, fm.horizontalAdvance(word), width, "wide", false);
        // Measured from the top, as the label lays its lines out: centred in
        // a tall box the lines would gain a pixel of rounding.
        const int flags = int(label->alignment() & ~(Qt::AlignVCenter | Qt::AlignBottom)) | Qt::TextWordWrap;
        const QRect lines = fm.boundingRect(QRect(0, 0, std::max(1, width), 100000), flags, text);
        note(label, text, lines.height(), room.height(), "high", false);
    }
    void checkButton(QAbstractButton* button)
    {
        const QString text = shownText(button->text());
        if (text.isEmpty())
            return;
        const QFontMetrics fm(button->font());
        const int needed = fm.horizontalAdvance(text);
        QStyle* style = button->style();
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        opt.icon = button->icon();
        opt.iconSize = button->iconSize();
        // The room a style gives a button's label, for its own kind.
        const auto contents = [&](QStyle::SubElement element) {
            return style->subElementRect(element, &opt, button).width();
        };
        // The whole width the style asks for the label beside its indicator.
        const auto whole = [&](QStyle::ContentsType type) {
            QSize label = style->itemTextRect(fm, QRect(), Qt::TextShowMnemonic, false, button->text()).size();
            if (!opt.icon.isNull())
                label = QSize(label.width() + opt.iconSize.width() + 4,
                              std::max(label.height(), opt.iconSize.height()));
            return style->sizeFromContents(type, &opt, label, button).width();
        };
        if (qobject_cast<QCheckBox*>(button)) {
            note(button, text, needed, contents(QStyle::SE_CheckBoxContents), "wide", false);
            note(button, text, whole(QStyle::CT_CheckBox), button->width(), "wide with its indicator", false);
        } else if (qobject_cast<QRadioButton*>(button)) {
            note(button, text, needed, contents(QStyle::SE_RadioButtonContents), "wide", false);
            note(button, text, whole(QStyle::CT_RadioButton), button->width(), "wide with its indicator", false);
        } else if (auto* tool = qobject_cast<QToolButton*>(button)) {
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly ||
                (tool->toolButtonStyle() == Qt::ToolButtonFollowStyle && !tool->icon().isNull()))
                return;
            const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, tool);
            const int icon = tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !tool->icon().isNull()
                                 ? tool->iconSize().width() + 4
                                 : 0;
            note(button, text, needed, tool->contentsRect().width() - margin - icon);
        } else if (auto* push = qobject_cast<QPushButton*>(button)) {
            const int icon = push->icon().isNull() ? 0 : push->iconSize().width() + 4;
            note(button, text, needed, contents(QStyle::SE_PushButtonContents) - icon);
        }
    }
    void checkGroupBox(QGroupBox* box)
    {
        const QString text = shownText(box->title());
        if (text.isEmpty())
            return;
        const QFontMetrics fm(box->font());
        const int indicator =
            box->isCheckable() ? box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) + 6 : 0;
        // The common style leaves 8 px on each side of a framed box's title.
        const int margin = box->isFlat() ? 0 : 16;
        note(box, text, fm.horizontalAdvance(text) + indicator, box->width() - margin);
    }
    void checkCombo(QComboBox* combo)
    {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        opt.frame = combo->hasFrame();
        opt.iconSize = combo->iconSize();
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField,
                                                           combo);
        const QFontMetrics fm(combo->font());
        for (int i = 0; i < combo->count(); ++i) {
            const QString text = combo->itemText(i);
            if (text.isEmpty())
                continue;
            const int icon = combo->itemIcon(i).isNull() ? 0 : combo->iconSize().width() + 4;
            note(combo, text, fm.horizontalAdvance(text) + icon, field.width(), "wide", !combo->isEditable());
            // A box that shows its items in its field keeps them clear of
            // its arrow by an average character.
            if (combo->isEditable())
                continue;
            note(combo, text, fm.averageCharWidth(), comboArrowGap(combo, text, combo->itemIcon(i)),
                 "blank before the arrow");
        }
    }
    void checkTabs(QTabBar* tabs)
    {
        const QFontMetrics fm(tabs->font());
        const int space = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            const QString text = shownText(tabs->tabText(i));
            if (text.isEmpty() || !tabs->isTabVisible(i))
                continue;
            const int icon = tabs->tabIcon(i).isNull() ? 0 : tabs->iconSize().width() + 4;
            note(tabs, text, fm.horizontalAdvance(text) + icon, tabs->tabRect(i).width() - space);
        }
    }
    // Every cell's text beside its decoration, with the margins a view's
    // item keeps on each side.
    void checkTable(QTableWidget* table)
    {
        const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
        const QFontMetrics fm(table->font());
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c) {
                const QModelIndex index = table->model()->index(r, c);
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty() || table->isColumnHidden(c) || table->isRowHidden(r))
                    continue;
                const bool decorated = !index.data(Qt::DecorationRole).value<QIcon>().isNull();
                const int icon = decorated ? table->iconSize().width() + margin : 0;
                note(table, text, fm.horizontalAdvance(text) + icon + margin, table->visualRect(index).width(),
                     "wide in its cell");
            }
    }

    QString lang_;
    std::vector<std::string> offenders_;
    std::string tightest_;
    int tightestSpare_ = INT_MAX;
};

// The window `w` as the screen shows it, cut from a picture of the whole
// screen and saved under the name in the build folder.
void shoot(QWidget* w, const QString& name)
{
    w->raise();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::qWait(400);
    const QString screen = QStringLiteral(ILVEX_SHOT_DIR "/lang-screen.png");
    const int rc = QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), screen});
    ASSERT_EQ(rc, 0) << "ImageMagick's import failed";
    const QImage whole(screen);
    QFile::remove(screen);
    ASSERT_FALSE(whole.isNull());
    const QRect area = w->frameGeometry().intersected(whole.rect());
    ASSERT_FALSE(area.isEmpty());
    const QString path = QStringLiteral(ILVEX_SHOT_DIR "/") + name;
    ASSERT_TRUE(whole.copy(area).save(path));
    std::printf("[xvfblanguages] saved %s (%dx%d)\n", qPrintable(path), area.width(), area.height());
}

// Pictures of widgets side by side on a grey ground, saved under the name in
// the build folder.
void saveStrip(const std::vector<QImage>& parts, const QString& name)
{
    int width = 0, height = 0;
    for (const QImage& part : parts) {
        width += part.width() + 8;
        height = std::max(height, part.height());
    }
    ASSERT_GT(width, 0);
    QImage strip(width, height, QImage::Format_RGB32);
    strip.fill(QColor(128, 128, 128));
    QPainter painter(&strip);
    int x = 0;
    for (const QImage& part : parts) {
        painter.drawImage(x, 0, part);
        x += part.width() + 8;
    }
    painter.end();
    const QString path = QStringLiteral(ILVEX_SHOT_DIR "/") + name;
    ASSERT_TRUE(strip.save(path));
    std::printf("[xvfblanguages] saved %s (%dx%d)\n", qPrintable(path), strip.width(), strip.height());
}

// Opens the menu as its user does: through the tool button that carries it
// (the menu then counts as the button's, not as a context menu, and shows
// its shortcuts), or at the screen's corner. `inspect` runs while it is open.
void withMenuOpen(QMenu* menu, QWidget* window, const std::function<void(QMenu*)>& inspect)
{
    QToolButton* owner = nullptr;
    for (QToolButton* b : window->findChildren<QToolButton*>())
        if (b->menu() == menu)
            owner = b;
    if (!owner || !owner->isVisible()) {
        menu->popup(QPoint(0, 0));
        QTest::qWait(50);
        inspect(menu);
        menu->hide();
        return;
    }
    // The button's menu runs its own event loop until it closes.
    bool inspected = false;
    QTimer::singleShot(100, menu, [&] {
        inspect(menu);
        inspected = true;
        menu->hide();
    });
    owner->showMenu();
    EXPECT_TRUE(inspected) << qPrintable(describe(menu));
}

// The spin boxes with decimals under `root` that write them with another
// sign than the language's ("," in German and Russian, "." in English and
// Japanese).
std::string foreignDecimals(QWidget* root, const char* lang)
{
    const bool comma = std::string(lang) == "de" || std::string(lang) == "ru";
    const QChar wrong = comma ? QLatin1Char('.') : QLatin1Char(',');
    const QChar right = comma ? QLatin1Char(',') : QLatin1Char('.');
    std::string report;
    int checked = 0;
    for (QDoubleSpinBox* spin : root->findChildren<QDoubleSpinBox*>()) {
        if (!spin->isVisible() || spin->decimals() <= 0)
            continue;
        ++checked;
        const QString text = spin->text();
        if (text.contains(wrong) || !text.contains(right))
            report += "  " + describe(spin).toStdString() + ": \"" + text.toStdString() + "\"\n";
    }
    if (checked == 0)
        report += "  no spin box with decimals shown\n";
    return report;
}

// The measure itself: a label, a check box and a combo box too narrow for
// their texts are listed, a wide label is not.
TEST(TextFitCheck, ListsTextsWiderThanTheirWidgets)
{
    QWidget top;
    top.resize(500, 200);
    QLabel narrow(QStringLiteral("A rather long caption"), &top);
    narrow.setGeometry(0, 0, 40, 20);
    QLabel wide(QStringLiteral("Short"), &top);
    wide.setGeometry(0, 30, 400, 20);
    QCheckBox box(QStringLiteral("Preserve Luminosity"), &top);
    box.setGeometry(0, 60, 50, 20);
    QComboBox combo(&top);
    combo.addItems({QStringLiteral("On"), QStringLiteral("Under Settings Panel and more")});
    combo.setGeometry(0, 90, 90, 24);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    TextFit fit{QStringLiteral("xx")};
    fit.walk(&top);
    // Each too narrow widget once or twice (beside its indicator or arrow
    // too), the wide label never.
    for (const char* text : {"\"A rather long caption\" needs", "\"Preserve Luminosity\"",
                             "\"Under Settings Panel and more\""})
        EXPECT_NE(fit.report().find(text), std::string::npos) << text << "\n" << fit.report();
    for (const std::string& line : fit.offenders())
        EXPECT_TRUE(line.find("A rather long") != std::string::npos || line.find("Preserve") != std::string::npos ||
                    line.find("Under Settings") != std::string::npos)
            << line;
    EXPECT_EQ(fit.report().find("Short"), std::string::npos) << fit.report();
}

// Under the product's style: a combo box as wide as its size hint draws its
// longest text against its arrow and is listed; with an average character
// of blank on both sides it is not. A menu's shortcut is measured from the
// drawn text.
TEST(TextFitCheck, ListsTextsCrowdingAnArrowOrAShortcut)
{
    Style::applyStyleAndScale(Style::createStyle(Style::defaultStyleName()), 1.0);
    QWidget top;
    top.resize(500, 200);
    QComboBox crowded(&top);
    crowded.setObjectName(QStringLiteral("crowded"));
    crowded.addItems({QStringLiteral("Hide"), QStringLiteral("Under Image Window")});
    QComboBox roomy(&top);
    roomy.setObjectName(QStringLiteral("roomy"));
    roomy.addItems({QStringLiteral("Hide"), QStringLiteral("Under Image Window")});
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    crowded.setGeometry(0, 0, crowded.sizeHint().width(), crowded.sizeHint().height());
    const QFontMetrics fm(roomy.font());
    roomy.setGeometry(0, 40, crowded.sizeHint().width() + 2 * fm.averageCharWidth(), crowded.sizeHint().height());
    TextFit fit{QStringLiteral("xx")};
    fit.walk(&top);
    ASSERT_EQ(fit.offenders().size(), 1u) << fit.report();
    EXPECT_NE(fit.offenders()[0].find("crowded"), std::string::npos) << fit.report();
    EXPECT_NE(fit.offenders()[0].find("blank before the arrow"), std::string::npos) << fit.report();

    QMenu menu;
    QAction* action = menu.addAction(QStringLiteral("Clear out of select"));
    action->setShortcut(QKeySequence(QStringLiteral("Ctrl+Del")));
    action->setShortcutVisibleInContextMenu(true);
    const int measured = fit.measured;
    fit.walkMenu(&menu);
    EXPECT_EQ(fit.measured, measured + 2) << "the text and the blank before its shortcut";
    EXPECT_EQ(fit.offenders().size(), 1u) << fit.report();
}

class XvfbLanguages : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        Style::applyStyleAndScale(Style::createStyle(Style::defaultStyleName()), 1.0);
        // As the preferences do: the choice is stored and the catalogues
        // (the product's, the library's and Qt's own) are loaded.
        IlvexApplication::instance()->switchLanguage(QLatin1String(GetParam()));
        ASSERT_EQ(IlvexApplication::instance()->language(), QLatin1String(GetParam()));
        window = std::make_unique<WindowHarness::Window>(RefineDialogTest::picture());
        window->ui->resize(1280, 860);
        window->ui->move(0, 0);
        window->showReady();
    }
    void TearDown() override { window.reset(); }
    QString shotName(const char* view) const
    {
        return QStringLiteral("lang-%1-%2.png").arg(QLatin1String(GetParam()), QLatin1String(view));
    }
    PluginUI& w() const { return *window->ui; }
    std::unique_ptr<WindowHarness::Window> window;
};

TEST_P(XvfbLanguages, MainWindowTextsFit)
{
    TextFit fit{QString::fromLatin1(GetParam())};
    fit.walk(&w());
    for (QMenu* menu : w().findChildren<QMenu*>())
        fit.walkMenu(menu);
    shoot(&w(), shotName("main"));
    std::printf("[xvfblanguages] tightest main-window fit: %s\n", fit.tightest().c_str());
    EXPECT_GT(fit.measured, 30);
    EXPECT_TRUE(fit.offenders().empty()) << fit.offenders().size() << " text(s) do not fit:\n" << fit.report();
}

TEST_P(XvfbLanguages, RefineEdgeDialogTextsFit)
{
    w().form().btnRefine->click();
    RefineEdgeUI* dialog = w().refineEdgeDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->isIdle() && !dialog->calculation().isRunning(); }, 30000));
    QCoreApplication::processEvents();
    TextFit fit{QString::fromLatin1(GetParam())};
    fit.walk(&w());
    if (!dialog->isAncestorOf(&w()) && dialog->window() != &w())
        fit.walk(dialog);
    shoot(dialog->window(), shotName("refine"));
    std::printf("[xvfblanguages] tightest refine-edge fit: %s\n", fit.tightest().c_str());
    EXPECT_GT(fit.measured, 20);
    const std::string decimals = foreignDecimals(dialog, GetParam());
    EXPECT_TRUE(decimals.empty()) << "decimals in another locale:\n" << decimals;
    EXPECT_TRUE(fit.offenders().empty()) << fit.offenders().size() << " text(s) do not fit:\n" << fit.report();
    emit dialog->Dlg_closed(false);
    QCoreApplication::processEvents();
}

TEST_P(XvfbLanguages, PreferencesTextsFit)
{
    OptionsUI options(&w());
    options.move(300, 150);
    options.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    TextFit fit{QString::fromLatin1(GetParam())};
    fit.walk(&options);
    shoot(&options, shotName("preferences"));
    std::printf("[xvfblanguages] tightest preferences fit: %s\n", fit.tightest().c_str());
    EXPECT_GT(fit.measured, 10);
    EXPECT_TRUE(fit.offenders().empty()) << fit.offenders().size() << " text(s) do not fit:\n" << fit.report();
}

// Each tool's panel, as the right-hand column shows it once the tool is
// chosen (the panels are built on first choice).
const int kPanelModes[] = {ModeKeepPencil,     ModeDropPencil,         ModeTransitionPencil,  ModeStrokeEraser,
                           ModeQuickSelection, ModeMagicBrush,         ModeRestoreBrush,      ModeEraseBrush,
                           ModeBlurBrush,      ModeDesaturationBrush,  ModeRectangleSelection, ModeEllipseSelection,
                           ModeFreelinesSelection, ModePolylinesSelection};

TEST_P(XvfbLanguages, ToolPanelsTextsFit)
{
    TextFit fit{QString::fromLatin1(GetParam())};
    std::vector<QImage> shots;
    QWidget* column = w().form().stackedRight;
    for (int mode : kPanelModes) {
        ASSERT_TRUE(w().selectTool(mode)) << mode;
        ASSERT_EQ(w().currentMode(), mode);
        QTest::qWait(30);
        fit.walk(column);
        shots.push_back(column->grab().toImage());
        if (mode == ModeBlurBrush) {
            const std::string decimals = foreignDecimals(column, GetParam());
            EXPECT_TRUE(decimals.empty()) << "decimals in another locale:\n" << decimals;
        }
    }
    saveStrip(shots, shotName("tools"));
    EXPECT_GT(fit.measured, 100);
    std::printf("[xvfblanguages] tightest tool-panel fit: %s\n", fit.tightest().c_str());
    EXPECT_TRUE(fit.offenders().empty()) << fit.offenders().size() << " text(s) do not fit:\n" << fit.report();
}

TEST_P(XvfbLanguages, MenusAndTheirShortcutsFit)
{
    TextFit fit{QString::fromLatin1(GetParam())};
    std::vector<QImage> shots;
    int menus = 0;
    for (QMenu* menu : w().findChildren<QMenu*>()) {
        if (menu->actions().isEmpty())
            continue;
        ++menus;
        withMenuOpen(menu, &w(), [&](QMenu* open) {
            fit.measureMenu(open);
            shots.push_back(open->grab().toImage());
        });
    }
    EXPECT_GE(menus, 3);
    saveStrip(shots, shotName("menus"));
    std::printf("[xvfblanguages] tightest menu fit: %s\n", fit.tightest().c_str());
    EXPECT_TRUE(fit.offenders().empty()) << fit.offenders().size() << " text(s) do not fit:\n" << fit.report();
}

TEST_P(XvfbLanguages, ChromaKeyPanelTextsFit)
{
    w().form().btnChroma->click();
    ChromaKeyUI* dialog = w().chromaKeyDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->isIdle(); }, 30000));
    QCoreApplication::processEvents();
    TextFit fit{QString::fromLatin1(GetParam())};
    fit.walk(&w());
    shoot(&w(), shotName("chroma"));
    EXPECT_GT(fit.measured, 15);
    std::printf("[xvfblanguages] tightest chroma-key fit: %s\n", fit.tightest().c_str());
    EXPECT_TRUE(fit.offenders().empty()) << fit.offenders().size() << " text(s) do not fit:\n" << fit.report();
    emit dialog->Dlg_closed(false);
    QCoreApplication::processEvents();
}

// The hot-key editor as the preferences open it, every box unfolded.
TEST_P(XvfbLanguages, HotKeysDialogTextsFit)
{
    OptionsUI options(&w());
    options.move(300, 150);
    options.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    HotkeysUI hotkeys(&options);
    hotkeys.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hotkeys));
    QTest::qWait(50);
    for (GUI::RollupBox* box : hotkeys.findChildren<GUI::RollupBox*>())
        if (box->isVisible() && !box->isExpanded())
            box->expanderButton()->click();
    QTest::qWait(50);
    TextFit fit{QString::fromLatin1(GetParam())};
    fit.walk(&hotkeys);
    shoot(&hotkeys, shotName("hotkeys"));
    EXPECT_GT(fit.measured, 60);
    std::printf("[xvfblanguages] tightest hot-key fit: %s\n", fit.tightest().c_str());
    EXPECT_TRUE(fit.offenders().empty()) << fit.offenders().size() << " text(s) do not fit:\n" << fit.report();
}

// The editor's rows share one height in every box, and the editor opens
// centred on the main window, tall enough for the boxes open at its start.
TEST_P(XvfbLanguages, HotKeysDialogRowsAndPlace)
{
    // As a first showing: no box states or geometry kept.
    IlvexApplication::instance()->settingsGroup(QString()).remove(QStringLiteral("Hotkeys"));
    OptionsUI options(&w());
    options.move(40, 40);
    options.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    auto hotkeys = std::make_unique<HotkeysUI>(&options);
    hotkeys->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hotkeys.get()));
    QTest::qWait(100);

    const QPoint offset = hotkeys->frameGeometry().center() - w().frameGeometry().center();
    EXPECT_LE(std::abs(offset.x()), 1) << "the editor is not centred on the main window";
    EXPECT_LE(std::abs(offset.y()), 1) << "the editor is not centred on the main window";

    // The boxes open at the start fit without scrolling, and the list has
    // no more than a row of room to spare.
    const HotkeysForm& f = hotkeys->form();
    const int list = f.scrollAreaWidgetContents->layout()->minimumSize().height();
    const int view = f.scrollArea->viewport()->height();
    int row = 0;
    for (const auto& [group, table] : hotkeys->allTables())
        if (table->rowCount() > 0)
            row = std::max(row, table->rowHeight(0));
    ASSERT_GT(row, 0);
    EXPECT_GE(view, list) << "the list needs scrolling";
    EXPECT_LE(view - list, row) << "the list leaves room to spare";

    // A geometry kept from an earlier showing does not move it off the
    // main window's centre.
    hotkeys->move(0, 0);
    hotkeys.reset();
    HotkeysUI again(&options);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    QTest::qWait(100);
    const QPoint second = again.frameGeometry().center() - w().frameGeometry().center();
    EXPECT_LE(std::abs(second.x()) + std::abs(second.y()), 2) << "the editor is not centred on the main window";

    for (GUI::RollupBox* box : again.findChildren<GUI::RollupBox*>())
        if (box->isVisible() && !box->isExpanded())
            box->expanderButton()->click();
    QTest::qWait(50);
    std::set<int> heights;
    for (const auto& [group, table] : again.allTables()) {
        for (int r = 0; r < table->rowCount(); ++r) {
            heights.insert(table->rowHeight(r));
            EXPECT_EQ(table->rowHeight(r), row)
                << "box " << group << " row " << r << " \"" << table->item(r, 1)->text().toStdString() << "\"";
        }
        // The table is as tall as its rows: no row is cut or scrolled away.
        int rows = table->horizontalHeader()->height();
        for (int r = 0; r < table->rowCount(); ++r)
            rows += table->rowHeight(r);
        EXPECT_GE(table->viewport()->height() + table->horizontalHeader()->height(), rows) << "box " << group;
    }
    EXPECT_EQ(heights.size(), 1u);
    // The next showing starts with the boxes of this one.
    IlvexApplication::instance()->settingsGroup(QString()).remove(QStringLiteral("Hotkeys"));
}

INSTANTIATE_TEST_SUITE_P(Languages, XvfbLanguages, ::testing::Values("en", "de", "ru", "jp"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// ---- a live switch of the language

// An object's place in its window: the names (or class names) from the
// window down, each with its rank among the siblings of that name, so that
// two windows built alike give their objects the same places.
QString placeOf(const QObject* o)
{
    QStringList parts;
    for (const QObject* p = o; p; p = p->parent()) {
        const auto nameOf = [](const QObject* x) {
            return x->objectName().isEmpty() ? QString::fromLatin1(x->metaObject()->className()) : x->objectName();
        };
        const QString name = nameOf(p);
        int rank = 0;
        if (const QObject* up = p->parent())
            for (const QObject* sibling : up->children()) {
                if (sibling == p)
                    break;
                if (nameOf(sibling) == name)
                    ++rank;
            }
        parts.prepend(name + QLatin1Char('#') + QString::number(rank));
        if (p->isWidgetType() && static_cast<const QWidget*>(p)->isWindow())
            break;
    }
    return parts.join(QLatin1Char('/'));
}

// Every text a window holds, shown or not, by place and kind. Digits are
// left out (counts, sizes and times are no translations); what stands
// between them stays, so a decimal sign still counts.
std::map<std::string, QString> textsOf(QWidget* window)
{
    std::map<std::string, QString> texts;
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    const auto add = [&](const QObject* o, const char* kind, QString text) {
        text.replace(digits, QStringLiteral("0"));
        if (!text.trimmed().isEmpty() && text != QLatin1String("0"))
            texts[(placeOf(o) + QLatin1Char(' ') + QLatin1String(kind)).toStdString()] = text;
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        add(w, "title", w->windowTitle());
        add(w, "tool tip", w->toolTip());
        add(w, "status tip", w->statusTip());
        add(w, "what's this", w->whatsThis());
        if (auto* label = qobject_cast<QLabel*>(w))
            add(w, "text", label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(w, "text", button->text());
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            add(w, "text", box->title());
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            add(w, "text", edit->text());
        else if (auto* text = qobject_cast<QTextEdit*>(w))
            add(w, "text", text->toPlainText());
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
            add(w, "text", spin->text());
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            add(w, "items", items.join(QLatin1Char('\n')));
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                add(w, qPrintable(QStringLiteral("tab %1").arg(i)), tabs->tabText(i));
                add(w, qPrintable(QStringLiteral("tab tip %1").arg(i)), tabs->tabToolTip(i));
            }
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            if (QAbstractItemModel* model = view->model()) {
                QStringList cells;
                for (int c = 0; c < model->columnCount(); ++c)
                    cells << model->headerData(c, Qt::Horizontal).toString();
                for (int r = 0; r < model->rowCount(); ++r)
                    for (int c = 0; c < model->columnCount(); ++c)
                        cells << model->index(r, c).data(Qt::DisplayRole).toString()
                              << model->index(r, c).data(Qt::ToolTipRole).toString();
                add(w, "cells", cells.join(QLatin1Char('\n')));
            }
        }
    }
    for (QAction* a : window->findChildren<QAction*>()) {
        add(a, "action text", a->text());
        add(a, "action tip", a->toolTip());
        add(a, "action status tip", a->statusTip());
    }
    for (QMenu* m : window->findChildren<QMenu*>())
        add(m, "menu title", m->title());
    return texts;
}

// The window of the test harness in a language, each tool chosen once (the
// panels are built on first choice) and the first tool chosen again.
std::unique_ptr<WindowHarness::Window> builtWindow()
{
    auto window = std::make_unique<WindowHarness::Window>(RefineDialogTest::picture());
    window->ui->resize(1280, 860);
    window->ui->move(0, 0);
    window->showReady();
    for (int mode : kPanelModes)
        EXPECT_TRUE(window->ui->selectTool(mode)) << mode;
    EXPECT_TRUE(window->ui->selectTool(kPanelModes[0]));
    QCoreApplication::processEvents();
    return window;
}

// The places whose text stayed as it was before the switch (`before`)
// where a window built in the new language (`fresh`) shows another. A text
// that changed with the switch but differs from the fresh one tells a state
// of the window (the hint under the pointer), not a language.
std::string stale(const std::map<std::string, QString>& before, const std::map<std::string, QString>& switched,
                  const std::map<std::string, QString>& fresh, int& compared)
{
    std::string report;
    for (const auto& [place, text] : fresh) {
        const auto was = before.find(place);
        const auto now = switched.find(place);
        if (was == before.end() || now == switched.end() || was->second == text)
            continue;
        ++compared;
        if (now->second == was->second)
            report += "  " + place + ":\n    shows \"" + now->second.simplified().left(120).toStdString() +
                      "\"\n    fresh \"" + text.simplified().left(120).toStdString() + "\"\n";
    }
    return report;
}

class LiveLanguageSwitch : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        Style::applyStyleAndScale(Style::createStyle(Style::defaultStyleName()), 1.0);
        IlvexApplication::instance()->switchLanguage(QStringLiteral("en"));
    }
    void TearDown() override { IlvexApplication::instance()->switchLanguage(QStringLiteral("en")); }
};

// A window built in English and switched to the language shows every text
// that a window built in that language shows, and every English one again
// after the switch back; the view's tabs among them.
TEST_P(LiveLanguageSwitch, EveryTextFollowsTheSwitch)
{
    IlvexApplication* app = IlvexApplication::instance();
    const QString code = QLatin1String(GetParam());
    auto window = builtWindow();
    const auto english = textsOf(window->ui.get());

    // The catalogues tell the widgets of the change through the event loop.
    app->switchLanguage(code);
    QTest::qWait(100);
    const auto switched = textsOf(window->ui.get());
    ASSERT_TRUE(window->ui->selectTool(ModeBlurBrush));
    const std::string decimals = foreignDecimals(window->ui.get(), GetParam());
    EXPECT_TRUE(decimals.empty()) << "decimals in another locale after the switch:\n" << decimals;
    // The tabs over the view, by their own widgets.
    QStringList tabs;
    for (QAbstractButton* b : window->ui->form().mainView->findChildren<QAbstractButton*>())
        if (b->isVisible() && !b->text().isEmpty())
            tabs << b->text();
    window.reset();

    auto fresh = builtWindow();
    const auto native = textsOf(fresh->ui.get());
    QStringList freshTabs;
    for (QAbstractButton* b : fresh->ui->form().mainView->findChildren<QAbstractButton*>())
        if (b->isVisible() && !b->text().isEmpty())
            freshTabs << b->text();
    EXPECT_EQ(tabs, freshTabs);
    EXPECT_FALSE(freshTabs.contains(QStringLiteral("Masking"))) << qPrintable(freshTabs.join(QLatin1Char(',')));

    int compared = 0;
    const std::string there = stale(english, switched, native, compared);
    EXPECT_GT(compared, 100);
    EXPECT_TRUE(there.empty()) << "after the switch to " << GetParam() << ":\n" << there;

    app->switchLanguage(QStringLiteral("en"));
    QTest::qWait(100);
    const auto back = textsOf(fresh->ui.get());
    compared = 0;
    const std::string home = stale(native, back, english, compared);
    EXPECT_GT(compared, 100);
    EXPECT_TRUE(home.empty()) << "after the switch back to en:\n" << home;
}

INSTANTIATE_TEST_SUITE_P(Languages, LiveLanguageSwitch, ::testing::Values("de", "ru", "jp"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
