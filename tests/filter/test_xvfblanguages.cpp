// The main window, the hosted refine-edge dialog and the preferences in
// German, Russian and Japanese on a real X screen, with the product's
// default style: each view is saved as a picture in the build folder
// ("lang-<code>-main.png", "lang-<code>-refine.png",
// "lang-<code>-preferences.png") for a person to look at, and no widget's
// text may need more room than the widget gives it, measured with the
// widget's own font metrics: labels (per line, word-wrapped ones per word
// and in height), buttons, check boxes, group box titles, every item of a
// combo box, tab texts and menu entries. The offenders are listed with
// their language, object path, text and the widths needed and available.

#include "filter/refine/RefineEdgeUI.h"
#include "filter/ui/OptionsUI.h"
#include "filter/ui/PluginUI.h"
#include "filter/ui/PluginUIForm.h"

#include "ObjectPath.h"
#include "RefineDialogSupport.h"
#include "WindowHarness.h"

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
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <cmath>
#include <cstdio>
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
        const QFontMetrics fm(menu->font());
        const int margin = menu->style()->pixelMetric(QStyle::PM_MenuHMargin, nullptr, menu);
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible() || a->text().isEmpty())
                continue;
            const int needed = fm.horizontalAdvance(shownText(a->text()));
            note(menu, shownText(a->text()), needed, menu->actionGeometry(a).width() - 2 * margin);
        }
        menu->hide();
    }
    const std::vector<std::string>& offenders() const { return offenders_; }
    std::string report() const
    {
        std::string text;
        for (const std::string& line : offenders_)
            text += "  " + line + "\n";
        return text;
    }
    int measured = 0;

private:
    void note(const QObject* o, const QString& text, int needed, int available, const char* what = "wide")
    {
        ++measured;
        // ILVEX_TEXTFIT_ALL=1 lists every measured text, for a translator
        // looking for texts that stayed English.
        if (qEnvironmentVariableIsSet("ILVEX_TEXTFIT_ALL"))
            std::printf("[%s] %s: \"%s\" %d/%d\n", qPrintable(lang_), qPrintable(describe(o)),
                        qPrintable(text.simplified()), needed, available);
        if (needed <= available)
            return;
        offenders_.push_back(QStringLiteral("[%1] %2: \"%3\" needs %4 px, has %5 px (%6)")
                                 .arg(lang_, describe(o), text.simplified())
                                 .arg(needed)
                                 .arg(available)
                                 .arg(QLatin1String(what))
                                 .toStdString());
    }
    void visit(QWidget* w)
    {
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0)
            return;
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
                note(label, text, int(std::ceil(doc.idealWidth())), width);
                return;
            }
        } else if (label->buddy()) {
            text = shownText(text);
        }
        const QFontMetrics fm(label->font());
        if (!label->wordWrap()) {
            for (const QString& line : text.split(QLatin1Char('\n')))
                note(label, line, fm.horizontalAdvance(line), width);
            return;
        }
        // Word-wrapped: every word fits a line, and the lines fit the height.
        for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            note(label, word, fm.horizontalAdvance(word), width);
        const QRect lines = fm.boundingRect(QRect(0, 0, std::max(1, width), 100000),
                                            int(label->alignment()) | Qt::TextWordWrap, text);
        note(label, text, lines.height(), room.height(), "high");
    }
    void checkButton(QAbstractButton* button)
    {
        const QString text = shownText(button->text());
        if (text.isEmpty())
            return;
        const QFontMetrics fm(button->font());
        const int needed = fm.horizontalAdvance(text);
        QStyle* style = button->style();
        // The room a style gives a button's label, for its own kind.
        const auto contents = [&](QStyle::SubElement element) {
            QStyleOptionButton opt;
            opt.initFrom(button);
            opt.text = button->text();
            opt.icon = button->icon();
            opt.iconSize = button->iconSize();
            return style->subElementRect(element, &opt, button).width();
        };
        if (qobject_cast<QCheckBox*>(button)) {
            note(button, text, needed, contents(QStyle::SE_CheckBoxContents));
        } else if (qobject_cast<QRadioButton*>(button)) {
            note(button, text, needed, contents(QStyle::SE_RadioButtonContents));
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
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField,
                                                           combo);
        const QFontMetrics fm(combo->font());
        for (int i = 0; i < combo->count(); ++i) {
            const QString text = combo->itemText(i);
            if (text.isEmpty())
                continue;
            const int icon = combo->itemIcon(i).isNull() ? 0 : combo->iconSize().width() + 4;
            note(combo, text, fm.horizontalAdvance(text) + icon, field.width());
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

    QString lang_;
    std::vector<std::string> offenders_;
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
    ASSERT_EQ(fit.offenders().size(), 3u) << fit.report();
    EXPECT_NE(fit.report().find("\"A rather long caption\" needs"), std::string::npos) << fit.report();
    EXPECT_NE(fit.report().find("\"Preserve Luminosity\""), std::string::npos) << fit.report();
    EXPECT_NE(fit.report().find("\"Under Settings Panel and more\""), std::string::npos) << fit.report();
    EXPECT_EQ(fit.report().find("Short"), std::string::npos) << fit.report();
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
    EXPECT_GT(fit.measured, 20);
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
    EXPECT_GT(fit.measured, 10);
    EXPECT_TRUE(fit.offenders().empty()) << fit.offenders().size() << " text(s) do not fit:\n" << fit.report();
}

INSTANTIATE_TEST_SUITE_P(Languages, XvfbLanguages, ::testing::Values("de", "ru", "jp"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
