// The tool-parameter popup (TwinPropertyUI): twins of the six kinds of
// panel controls, the slider links, changes written into the sources with
// their signals blocked, Escape putting every source back, Set Defaults, the
// enabled state, the separator item, ready twins, a second build, and the
// placement at the pointer. Offscreen, no GLX.

#include "filter/tools/ThreadTool.h"
#include "filter/ui/PopupPlacement.h"
#include "filter/ui/TwinPropertyUI.h"

#include "gui/ContextUiEvent.h"
#include "gui/IlvexParam.h"
#include "gui/IlvexSlider.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>
#include <memory>
#include <vector>

using namespace Ilvex;

namespace {

// Creates the one QApplication of the test process and leaves it alive until exit, since no code
// deletes it. If an application already exists, the function returns before touching the
// environment, so that application keeps the platform it was started with.
void ensureApplication()
{
    if (QApplication::instance())
        return;
    // Qt chooses its platform plugin while the QApplication is constructed, so these variables
    // have to be set before the constructor runs. Set later, they would have no effect on the
    // choice.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
    qunsetenv("DISPLAY");
    // QApplication keeps a reference to argc and uses argv for as long as it lives. The name
    // buffer, the array and the count are therefore static; as plain locals they would dangle once
    // this function returns.
    static QByteArray arg0("filter_twinpropertyui_test");
    static char* argv[2] = {arg0.data(), nullptr};
    static int argc = 1;
    new QApplication(argc, argv);
}

// Runs the deferred deletions (deleteLater) and other posted events.
void settle()
{
    QApplication::processEvents();
    // processEvents() called outside a running event loop does not deliver DeferredDelete events,
    // so they are sent explicitly. Without this line an object given to deleteLater() would still
    // be alive after settle(), and the checks for null QPointers would fail. The last
    // processEvents() handles whatever the destructors posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// A tool's parameter panel: one source of each kind, a separator (null) and a
// control of a kind that gets no twin.
struct Panel {
    // Parent of all the controls below, which it deletes when the Panel goes out of scope. The raw
    // pointers are therefore not owned here, and a Panel must outlive each use of them in a test.
    QWidget widget;
    QToolButton* button = nullptr;
    QCheckBox* check = nullptr;
    QComboBox* combo = nullptr;
    IlvexParam* param = nullptr;
    IlvexParamDouble* paramDouble = nullptr;
    PowerParam* power = nullptr;
    QLabel* other = nullptr;

    Panel()
    {
        auto* layout = new QVBoxLayout(&widget);
        button = new QToolButton(&widget);
        button->setObjectName("fromCentre");
        button->setText("From centre");
        button->setStatusTip("FROM_CENTRE_HINT");
        button->setCheckable(true);
        button->setChecked(false);
        check = new QCheckBox("Antialias", &widget);
        check->setObjectName("antialias");
        check->setStatusTip("ANTIALIAS_HINT");
        check->setChecked(true);
        combo = new QComboBox(&widget);
        combo->setObjectName("boundsStyle");
        combo->setWindowTitle("Style");
        combo->setStatusTip("STYLE_HINT");
        // The empty text at index 1 is deliberate: EmptyComboItemBecomesASeparator relies on it.
        // Index 2, "Fixed ratio", lies behind it, so a twin that dropped the empty entry would
        // show the wrong item.
        combo->addItems({"Normal", "", "Fixed ratio", "Fixed size"});
        combo->setCurrentIndex(2);
        param = new IlvexParam(&widget);
        param->setObjectName("feather");
        param->setText("Feather");
        param->setStatusTip("FEATHER_HINT");
        param->setRange(0, 250);
        param->setIntValue(10);
        // The three spin boxes get different minimum widths (57, 61 and 53), so a twin that took
        // its width from the wrong source, or took a common default, would be noticed.
        param->spinBox()->setMinimumWidth(57);
        paramDouble = new IlvexParamDouble(&widget);
        paramDouble->setObjectName("lambda");
        paramDouble->setText("Lambda");
        paramDouble->setStatusTip("LAMBDA_HINT");
        paramDouble->setRange(0, 100);
        // One decimal, with slider positions 0..100 spread over 0.0..10.0, so a position is ten
        // times the real value: position 30 reads as 3.0 and position 85 as 8.5. Tests switch
        // between both scales, with value() giving the position and doubleValue() the real number.
        paramDouble->setRealRange(1, 0.0, 10.0);
        paramDouble->setIntValue(30);
        paramDouble->spinBox()->setMinimumWidth(61);
        power = new PowerParam(&widget);
        power->setObjectName("penSize");
        power->setText("Brush size");
        power->setStatusTip("PEN_SIZE_HINT");
        power->setRange(1, 2000, 100);
        power->setValue(50);
        power->spinBox()->setMinimumWidth(53);
        other = new QLabel("not a parameter", &widget);
        other->setObjectName("otherKind");
        for (QWidget* w : std::vector<QWidget*>{button, check, combo, param, paramDouble, power, other})
            layout->addWidget(w);
    }

    // In panel order, with a separator after the combo box.
    std::vector<QObject*> sources() const { return {button, check, combo, nullptr, param, paramDouble, power, other}; }
};

// Counts every change signal of a set of parameter widgets.
struct ChangeSpies {
    std::vector<std::unique_ptr<QSignalSpy>> spies;

    // Takes ownership of the spy. The validity check matters because a spy that failed to connect
    // would count nothing, and the tests that expect a total of 0 would then pass without testing
    // anything.
    void add(QSignalSpy* spy)
    {
        EXPECT_TRUE(spy->isValid());
        spies.emplace_back(spy);
    }
    // Both signals are needed: setChecked() emits toggled() alone, while click() emits clicked()
    // too. Watching both shows that a button was neither changed audibly nor clicked in place of
    // the user.
    void watchButton(QAbstractButton* b)
    {
        add(new QSignalSpy(b, &QAbstractButton::toggled));
        add(new QSignalSpy(b, &QAbstractButton::clicked));
    }
    void watchCombo(QComboBox* c) { add(new QSignalSpy(c, QOverload<int>::of(&QComboBox::currentIndexChanged))); }
    // Covers the finished value as well as the intermediate slider moves. Tests in which the
    // slider links are expected to move the source must either attach this after those moves or
    // watch valueChanged() by itself.
    void watchParam(IlvexParam* p)
    {
        add(new QSignalSpy(p, QOverload<int>::of(&IlvexParam::valueChanged)));
        add(new QSignalSpy(p, &IlvexParam::sliderChanged));
    }
    void watchParam(IlvexParamDouble* p)
    {
        add(new QSignalSpy(p, QOverload<double>::of(&IlvexParamDouble::valueChanged)));
        add(new QSignalSpy(p, &IlvexParamDouble::sliderChanged));
    }
    void watchParam(PowerParam* p)
    {
        add(new QSignalSpy(p, &PowerParam::valueChanged));
        add(new QSignalSpy(p, &PowerParam::sliderChanged));
    }
    // Adds up the emissions since each spy was attached; there is no reset. A test therefore
    // attaches its spies after the set-up changes that it does not want to count.
    int total() const
    {
        int n = 0;
        for (const auto& s : spies)
            n += s->count();
        return n;
    }
};

// Gives each test a fresh shown window as popup parent and a fresh, closed TwinPropertyUI. The
// usual path is: make a Panel, call BuildPanel() with its sources, work on the copies through
// twin(), then compare values() of the sources. Twins can be looked up while the popup is open and
// no longer, so a test that needs one after closing must keep its own pointer.
class TwinPropertyUITest : public ::testing::Test {
protected:
    // Runs once before the first fixture is constructed. No QWidget may be created before a
    // QApplication exists, so this cannot move into the test bodies after a Panel.
    static void SetUpTestSuite() { ensureApplication(); }

    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        window->show();
        // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on an
        // exposed parent window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // Pending deferred deletions run while the window still exists. Resetting the window then
        // deletes any popup that a test left open, as its child, with ui still alive; the second
        // settle() clears what that deletion posted.
        settle();
        window.reset();
        settle();
    }

    // Twins carry the object name of their source, so name and type together find them. The result
    // is null when no popup is open, when no child has the name, or when the child has another
    // type. Callers that dereference it directly need an open popup.
    template <class T> T* twin(const char* name) const
    {
        return ui.Panel() ? ui.Panel()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    QPushButton* defaultsButton() const { return twin<QPushButton>("Defaults"); }

    // The source values, in the order of Panel::sources without the
    // separator and the other kind.
    static std::vector<QVariant> values(const Panel& p)
    {
        // For a fresh Panel this gives false, true, 2, 10, 3.0 and 50. The tests compare whole
        // vectors, so one source that was not restored is enough to fail them.
        return {p.button->isChecked(), p.check->isChecked(), p.combo->currentIndex(), p.param->value(),
                p.paramDouble->doubleValue(), p.power->value()};
    }

    // A change in each twin the way the user makes it: a click, a pick in the
    // list, a typed value that is then finished (as the row's spin box or its
    // 250 ms timer ends the edit).
    void changeEveryTwin(int feather, int lambdaPos, int size, int comboIndex)
    {
        // The two clicks toggle, whereas the other four edits set absolute values. Calling this
        // function twice therefore brings the button and the check box back to where they were.
        twin<QToolButton>("fromCentre")->click();
        twin<QCheckBox>("antialias")->click();
        twin<QComboBox>("boundsStyle")->setCurrentIndex(comboIndex);
        auto* p = twin<IlvexParam>("feather");
        p->spinBox()->setValue(feather);
        // Ends the edit right away instead of waiting for the timer, so the finished value is
        // reported before the function returns and no test depends on timing.
        p->ParamBoxEndEditing();
        auto* d = twin<IlvexParamDouble>("lambda");
        // lambdaPos is a slider position, not the real value: 90 stands for 9.0 in the range set
        // up by Panel.
        d->slider()->setValue(lambdaPos);
        d->ParamBoxEndEditing();
        auto* w = twin<PowerParam>("penSize");
        w->spinBox()->setValue(size);
        w->ParamBoxEndEditing();
    }

    // Declared before ui, hence destroyed after it. In practice TearDown() has already reset it,
    // so ui has to cope with its popup being deleted first.
    std::unique_ptr<QWidget> window;
    TwinPropertyUI ui;
};

TEST_F(TwinPropertyUITest, ConstructedClosed)
{
    TwinPropertyUI fresh;
    EXPECT_EQ(fresh.Panel(), nullptr);
    EXPECT_EQ(fresh.parent(), nullptr);
    QSignalSpy accepted(&fresh, &TwinPropertyUI::AcceptContext);
    QSignalSpy updated(&fresh, &TwinPropertyUI::PropertyUpdated);
    // Nothing happens while no popup exists.
    fresh.AcceptContextUI(false);
    // Both answers are tried, since restoring and keeping take different paths once a popup
    // exists. With none there must be no AcceptContext(), which a listener would take for the end
    // of an edit.
    fresh.AcceptContextUI(true);
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_EQ(updated.count(), 0);
}

TEST_F(TwinPropertyUITest, PopupFormAndTwinsOfAllSixKinds)
{
    Panel src;
    // A QPointer becomes null by itself when the widget is deleted, which is what lets the tests
    // tell a closed popup that still exists from one that is really gone.
    QPointer<QWidget> popup = ui.BuildPanel(src.sources(), window.get());
    ASSERT_TRUE(popup);
    EXPECT_EQ(ui.Panel(), popup.data());
    EXPECT_EQ(popup->parentWidget(), window.get());
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::Popup));
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(popup->minimumWidth(), 200);
    EXPECT_EQ(popup->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(popup->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    // The layout's object name is part of the contract: in ReadyTwinsAreUsedAsGiven a caller's own
    // popup offers a layout of this name, and the generated rows go into it.
    auto* layout = popup->findChild<QVBoxLayout*>("paramsLayout");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(popup->layout(), layout);
    EXPECT_EQ(layout->contentsMargins(), QMargins(6, 6, 6, 6));
    EXPECT_EQ(layout->spacing(), 2);

    // QToolButton.
    auto* button = twin<QToolButton>("fromCentre");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "From centre");
    EXPECT_EQ(button->statusTip(), "FROM_CENTRE_HINT");
    EXPECT_TRUE(button->isCheckable());
    EXPECT_FALSE(button->isChecked());
    // QCheckBox.
    auto* check = twin<QCheckBox>("antialias");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), "Antialias");
    EXPECT_EQ(check->statusTip(), "ANTIALIAS_HINT");
    EXPECT_TRUE(check->isChecked());
    // QComboBox with its caption label in one row.
    auto* combo = twin<QComboBox>("boundsStyle");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->statusTip(), "STYLE_HINT");
    EXPECT_EQ(combo->iconSize(), QSize(0, 0));
    EXPECT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(combo->currentText(), "Fixed ratio");
    // The caption is recognised by its text, which comes from the combo box's window title. A
    // combo box has no label text of its own, so the title is where the source carries it.
    QLabel* caption = nullptr;
    for (QLabel* l : popup->findChildren<QLabel*>())
        if (l->text() == "Style")
            caption = l;
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->statusTip(), "STYLE_HINT");
    EXPECT_EQ(caption->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(caption->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QHBoxLayout* row = nullptr;
    // Looks for the horizontal layout that holds the combo box. For an item that is a widget or a
    // spacer, layout() is null and the cast yields null, so such items drop out.
    for (int i = 0; i < layout->count(); ++i)
        if (auto* h = qobject_cast<QHBoxLayout*>(layout->itemAt(i)->layout()); h && h->indexOf(combo) >= 0)
            row = h;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->indexOf(caption), 0);
    EXPECT_EQ(row->indexOf(combo), 1);
    EXPECT_EQ(row->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(row->spacing(), 5);
    // IlvexParam.
    auto* param = twin<IlvexParam>("feather");
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->text(), "Feather");
    EXPECT_EQ(param->statusTip(), "FEATHER_HINT");
    EXPECT_EQ(param->slider()->minimum(), 0);
    EXPECT_EQ(param->slider()->maximum(), 250);
    EXPECT_EQ(param->value(), 10);
    EXPECT_EQ(param->spinBox()->minimumWidth(), 57);
    // IlvexParamDouble with decimals and real range.
    auto* paramDouble = twin<IlvexParamDouble>("lambda");
    ASSERT_NE(paramDouble, nullptr);
    EXPECT_EQ(paramDouble->text(), "Lambda");
    EXPECT_EQ(paramDouble->statusTip(), "LAMBDA_HINT");
    EXPECT_EQ(paramDouble->slider()->minimum(), 0);
    EXPECT_EQ(paramDouble->slider()->maximum(), 100);
    EXPECT_EQ(paramDouble->slider()->realMinimum, 0.0);
    EXPECT_EQ(paramDouble->slider()->realMaximum, 10.0);
    EXPECT_EQ(paramDouble->spinBox()->decimals(), 1);
    // The source stands at position 30 of 0..100, mapped to 0.0..10.0, hence 3.0. A twin that got
    // the position before its range and real range were right would show another number.
    EXPECT_DOUBLE_EQ(paramDouble->doubleValue(), 3.0);
    EXPECT_EQ(paramDouble->spinBox()->minimumWidth(), 61);
    // PowerParam with range and linear limit.
    auto* power = twin<PowerParam>("penSize");
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->text(), "Brush size");
    EXPECT_EQ(power->statusTip(), "PEN_SIZE_HINT");
    int min = 0, max = 0, limit = 0;
    power->range(min, max, limit);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 2000);
    EXPECT_EQ(limit, 100);
    EXPECT_EQ(power->value(), 50);
    EXPECT_EQ(power->spinBox()->minimumWidth(), 53);

    // Rows in panel order, the separator (frame style 52) after the combo
    // box's row; no twin for the other kind.
    std::vector<QObject*> order;
    // Spacers are neither widget nor layout and are skipped. That leaves eight rows: button, check
    // box, combo row, separator line, the three parameters and the Set Defaults button. The label
    // of the other kind adds none.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget())
            order.push_back(item->widget());
        else if (item->layout())
            order.push_back(item->layout());
    }
    ASSERT_EQ(order.size(), 8u);
    EXPECT_EQ(order[0], button);
    EXPECT_EQ(order[1], check);
    EXPECT_EQ(order[2], row);
    auto* line = qobject_cast<QFrame*>(order[3]);
    ASSERT_NE(line, nullptr);
    // QFrame's style combines shape and shadow: HLine (4) and Sunken (48) give 52.
    EXPECT_EQ(line->frameStyle(), 52);
    EXPECT_EQ(line->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(line->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(order[4], param);
    EXPECT_EQ(order[5], paramDouble);
    EXPECT_EQ(order[6], power);
    EXPECT_EQ(order[7], defaultsButton());
    EXPECT_EQ(twin<QLabel>("otherKind"), nullptr);
    // The 5-pixel spacing before the Set Defaults button.
    const int defaultsAt = layout->indexOf(defaultsButton());
    // The assertion guards the next line: at index 0 or -1 there would be no item before the
    // button, and itemAt() would return null.
    ASSERT_GT(defaultsAt, 0);
    QSpacerItem* spacing = layout->itemAt(defaultsAt - 1)->spacerItem();
    ASSERT_NE(spacing, nullptr);
    EXPECT_EQ(spacing->sizeHint().height(), 5);
    EXPECT_EQ(defaultsButton()->text(), "Set Defaults");
    EXPECT_EQ(defaultsButton()->statusTip(), "SET_DEFAULTS_HINT");

    // The filter: a child of the parent, installed on the popup.
    const auto filters = window->findChildren<GUI::ContextUiEvent*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(filters.size(), 1);
    EXPECT_FALSE(filters[0]->isFinished());
}

TEST_F(TwinPropertyUITest, TwinChangesReachSourcesWithTheirSignalsBlocked)
{
    Panel src;
    ASSERT_TRUE(ui.BuildPanel(src.sources(), window.get()));
    QSignalSpy updated(&ui, &TwinPropertyUI::PropertyUpdated);
    ChangeSpies sourceSpies;
    sourceSpies.watchButton(src.button);
    sourceSpies.watchButton(src.check);
    sourceSpies.watchCombo(src.combo);
    // Just the finished-value signals are watched for the three parameters. Their sliderChanged()
    // is left out because the slider links may legitimately make a source emit it, as
    // SliderLinksMoveTheSourcesWhileDragging shows.
    sourceSpies.add(new QSignalSpy(src.param, QOverload<int>::of(&IlvexParam::valueChanged)));
    sourceSpies.add(new QSignalSpy(src.paramDouble, QOverload<double>::of(&IlvexParamDouble::valueChanged)));
    sourceSpies.add(new QSignalSpy(src.power, &PowerParam::valueChanged));

    // Each twin's change signal, with the twin set silently first, so that
    // only the copy of ChangeContextUI() can move the source.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool()> sourceFollowed;
    };
    // Each case picks a value that differs from the source's start: the button goes to true, the
    // check box to false, the combo box from 2 to 3, and the parameters from 10 to 77, 3.0 to 8.5
    // and 50 to 640. With an equal value sourceFollowed() would hold even if nothing had been
    // copied.
    const std::vector<Case> cases = {
        {"tool button",
         [&] {
             auto* t = twin<QToolButton>("fromCentre");
             // Blocking makes the twin take its new state without telling anyone. The signal is
             // then emitted by hand, so exactly one notification arrives and the effect can be put
             // down to it.
             t->blockSignals(true);
             t->setChecked(true);
             t->blockSignals(false);
             emit t->toggled(true);
         },
         [&] { return src.button->isChecked(); }},
        {"check box",
         [&] {
             auto* t = twin<QCheckBox>("antialias");
             t->blockSignals(true);
             t->setChecked(false);
             t->blockSignals(false);
             emit t->toggled(false);
         },
         [&] { return !src.check->isChecked(); }},
        {"combo box",
         [&] {
             auto* t = twin<QComboBox>("boundsStyle");
             t->blockSignals(true);
             t->setCurrentIndex(3);
             t->blockSignals(false);
             emit t->currentIndexChanged(3);
         },
         [&] { return src.combo->currentIndex() == 3; }},
        {"IlvexParam",
         [&] {
             auto* t = twin<IlvexParam>("feather");
             t->blockSignals(true);
             t->setIntValue(77);
             t->blockSignals(false);
             emit t->valueChanged(77);
         },
         [&] { return src.param->value() == 77; }},
        {"IlvexParamDouble",
         [&] {
             auto* t = twin<IlvexParamDouble>("lambda");
             t->blockSignals(true);
             // 8.5 in 0.0..10.0 is position 85, and the check looks at both numbers, so the copy
             // may lose neither the real value nor the slider position.
             t->setDoubleValue(8.5);
             t->blockSignals(false);
             emit t->valueChanged(8.5);
         },
         [&] { return src.paramDouble->value() == 85 && src.paramDouble->doubleValue() == 8.5; }},
        {"PowerParam",
         [&] {
             auto* t = twin<PowerParam>("penSize");
             t->blockSignals(true);
             t->setValue(640);
             t->blockSignals(false);
             emit t->valueChanged(640);
         },
         [&] { return src.power->value() == 640; }},
    };
    int expectedUpdates = 0;
    // The cases share one popup and one set of spies, so the counts add up: after the third case
    // updated must stand at 3. A copy that set off a second update would show at once, in the case
    // named by the trace.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        ++expectedUpdates;
        EXPECT_TRUE(c.sourceFollowed());
        EXPECT_EQ(updated.count(), expectedUpdates);
        EXPECT_EQ(sourceSpies.total(), 0);
    }

    // The same by the user's hand: a click on the twin check box.
    twin<QCheckBox>("antialias")->click();
    // The check box case left twin and source unchecked, so this click checks both again.
    EXPECT_TRUE(src.check->isChecked());
    EXPECT_EQ(updated.count(), expectedUpdates + 1);
    EXPECT_EQ(sourceSpies.total(), 0);

    // A sender that is no twin also ends in PropertyUpdated().
    QPushButton foreign("foreign");
    // The slot is connected to a button that has no source. It must find nothing to copy for that
    // sender and still report one update, for callers that connect controls of their own.
    QObject::connect(&foreign, &QPushButton::clicked, &ui, &TwinPropertyUI::ChangeContextUI);
    foreign.click();
    EXPECT_EQ(updated.count(), expectedUpdates + 2);
    EXPECT_EQ(sourceSpies.total(), 0);
}

TEST_F(TwinPropertyUITest, SliderLinksMoveTheSourcesWhileDragging)
{
    Panel src;
    ASSERT_TRUE(ui.BuildPanel(src.sources(), window.get()));
    QSignalSpy updated(&ui, &TwinPropertyUI::PropertyUpdated);
    // sliderChanged() of the sources is spied on here because it is expected to fire, unlike the
    // quiet copies made when an edit ends.
    QSignalSpy paramMoves(src.param, &IlvexParam::sliderChanged);
    QSignalSpy doubleMoves(src.paramDouble, &IlvexParamDouble::sliderChanged);
    QSignalSpy powerMoves(src.power, &PowerParam::sliderChanged);

    // Intermediate values: the source moves at once (and says so, which is
    // how the tool follows a drag), the popup reports no property change yet.
    auto* p = twin<IlvexParam>("feather");
    p->slider()->setValue(40);
    EXPECT_EQ(src.param->value(), 40);
    p->slider()->setValue(45);
    EXPECT_EQ(src.param->value(), 45);
    EXPECT_EQ(paramMoves.count(), 2);
    auto* d = twin<IlvexParamDouble>("lambda");
    d->slider()->setValue(62);
    EXPECT_EQ(src.paramDouble->value(), 62);
    // Position 62 of 100 over a real range of 10.0 gives 6.2.
    EXPECT_DOUBLE_EQ(src.paramDouble->doubleValue(), 6.2);
    EXPECT_EQ(doubleMoves.count(), 1);
    auto* w = twin<PowerParam>("penSize");
    // The value goes in through the spin box this time, so the link must follow typing as well as
    // dragging, again with a single move of the source.
    w->spinBox()->setValue(333);
    EXPECT_EQ(src.power->value(), 333);
    EXPECT_EQ(powerMoves.count(), 1);
    EXPECT_EQ(updated.count(), 0);

    // The end of each edit: one PropertyUpdated() each, no further moves.
    p->ParamBoxEndEditing();
    d->ParamBoxEndEditing();
    w->ParamBoxEndEditing();
    // The sources already hold the final values, so ending the edits adds three reports but no
    // sliderChanged(): the move counts stay at 2, 1 and 1.
    EXPECT_EQ(updated.count(), 3);
    EXPECT_EQ(paramMoves.count(), 2);
    EXPECT_EQ(doubleMoves.count(), 1);
    EXPECT_EQ(powerMoves.count(), 1);
    EXPECT_EQ(src.param->value(), 45);
    EXPECT_EQ(src.paramDouble->value(), 62);
    EXPECT_EQ(src.power->value(), 333);

    // After closing the links are gone: a twin that is still alive until the
    // deferred deletion moves nothing.
    QPointer<IlvexParam> stillThere = p;
    ui.AcceptContextUI(true);
    // Closing goes through a deferred deletion, and no events have been processed yet, so the twin
    // still exists. It has to be reached through the kept pointer, since twin() returns null once
    // the popup is closed.
    ASSERT_TRUE(stillThere);
    stillThere->slider()->setValue(100);
    QPointer<IlvexParamDouble> doubleThere = d;
    doubleThere->slider()->setValue(10);
    EXPECT_EQ(src.param->value(), 45);
    EXPECT_EQ(src.paramDouble->value(), 62);
    settle();
    EXPECT_FALSE(stillThere);
}

TEST_F(TwinPropertyUITest, EscapeRestoresEverySourceAfterSeveralChanges)
{
    Panel src;
    // Taken before the build, so the comparison at the end also covers any change that building
    // the popup might cause in a source.
    const std::vector<QVariant> start = values(src);
    QPointer<QWidget> popup = ui.BuildPanel(src.sources(), window.get());
    ASSERT_TRUE(popup);
    TwinPropertyUI::ShowPopupAtCursor(popup);
    ASSERT_TRUE(popup->isVisible());
    QSignalSpy accepted(&ui, &TwinPropertyUI::AcceptContext);
    QSignalSpy updated(&ui, &TwinPropertyUI::PropertyUpdated);

    // Two rounds show that Escape goes back to the values at opening and not just one step. The
    // rounds cancel out for the button and the check box, so the extra click below leaves the
    // check box changed as well.
    changeEveryTwin(100, 90, 700, 3);
    changeEveryTwin(120, 15, 1500, 0);
    twin<QCheckBox>("antialias")->click();
    EXPECT_NE(values(src), start);
    EXPECT_EQ(src.param->value(), 120);
    EXPECT_EQ(src.power->value(), 1500);
    EXPECT_EQ(src.combo->currentIndex(), 0);
    const int updatesBefore = updated.count();
    // Each round makes six changes and the extra click one more, so 6 + 6 + 1 = 13 is the least
    // number of reports.
    EXPECT_GE(updatesBefore, 13);

    // Attached after the edits, so that the slider moves made there are not counted. From here on
    // the sources must stay silent, sliderChanged() included.
    ChangeSpies sourceSpies;
    sourceSpies.watchButton(src.button);
    sourceSpies.watchButton(src.check);
    sourceSpies.watchCombo(src.combo);
    sourceSpies.watchParam(src.param);
    sourceSpies.watchParam(src.paramDouble);
    sourceSpies.watchParam(src.power);

    QTest::keyClick(popup.data(), Qt::Key_Escape);
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_FALSE(accepted[0][0].toBool());
    EXPECT_EQ(values(src), start);
    // Putting back all six sources yields a single report. A listener that reads the sources on
    // PropertyUpdated() thus sees the complete old state, not a mixture of old and new.
    EXPECT_EQ(updated.count(), updatesBefore + 1);
    EXPECT_EQ(sourceSpies.total(), 0);
    // Closed at once; the popup and the filter go with the deferred deletion.
    EXPECT_EQ(ui.Panel(), nullptr);
    settle();
    EXPECT_FALSE(popup);
    EXPECT_TRUE(window->findChildren<GUI::ContextUiEvent*>().isEmpty());
    // Hiding and deleting the popup must not bring a second AcceptContext(). A late one with true
    // would contradict the false already sent.
    EXPECT_EQ(accepted.count(), 1);

    // The next build starts from the restored values.
    ASSERT_TRUE(ui.BuildPanel(src.sources(), window.get()));
    EXPECT_EQ(twin<IlvexParam>("feather")->value(), 10);
    EXPECT_EQ(twin<QComboBox>("boundsStyle")->currentIndex(), 2);
    EXPECT_EQ(window->findChildren<GUI::ContextUiEvent*>().size(), 1);
}

TEST_F(TwinPropertyUITest, ClickingOutsideKeepsTheChanges)
{
    Panel src;
    QPointer<QWidget> popup = ui.BuildPanel(src.sources(), window.get());
    ASSERT_TRUE(popup);
    TwinPropertyUI::ShowPopupAtCursor(popup);
    ASSERT_TRUE(popup->isVisible());
    QSignalSpy accepted(&ui, &TwinPropertyUI::AcceptContext);
    QSignalSpy updated(&ui, &TwinPropertyUI::PropertyUpdated);
    changeEveryTwin(100, 90, 700, 3);
    // Snapshot of the edited state: true, false, 3, 100, 9.0 and 700. Closing must leave the
    // sources exactly there.
    const std::vector<QVariant> changed = values(src);
    const int updatesBefore = updated.count();

    // A press outside a Qt::Popup closes it: hidden means kept.
    QTest::mouseClick(popup.data(), Qt::LeftButton, Qt::NoModifier, QPoint(-40, -40));
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_TRUE(accepted[0][0].toBool());
    EXPECT_EQ(values(src), changed);
    EXPECT_EQ(src.param->value(), 100);
    EXPECT_EQ(src.paramDouble->value(), 90);
    EXPECT_EQ(src.power->value(), 700);
    EXPECT_EQ(src.combo->currentIndex(), 3);
    EXPECT_TRUE(src.button->isChecked());
    EXPECT_FALSE(src.check->isChecked());
    // Keeping reports nothing new, because the sources had already received each edit. Cancelling,
    // in contrast, adds one report.
    EXPECT_EQ(updated.count(), updatesBefore);
    EXPECT_EQ(ui.Panel(), nullptr);
    settle();
    EXPECT_FALSE(popup);
}

TEST_F(TwinPropertyUITest, ReturnKeepsTheChanges)
{
    Panel src;
    QPointer<QWidget> popup = ui.BuildPanel(src.sources(), window.get());
    ASSERT_TRUE(popup);
    QSignalSpy accepted(&ui, &TwinPropertyUI::AcceptContext);
    changeEveryTwin(3, 4, 5, 0);
    const std::vector<QVariant> changed = values(src);
    // The popup is not shown in this test. QTest sends the key straight to the widget, so the
    // event filter gets it without a visible window.
    QTest::keyClick(popup.data(), Qt::Key_Return);
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_TRUE(accepted[0][0].toBool());
    EXPECT_EQ(values(src), changed);
}

TEST_F(TwinPropertyUITest, SetDefaultsShowsTheNewValuesWithoutTwinSignals)
{
    Panel src;
    QPointer<QWidget> popup = ui.BuildPanel(src.sources(), window.get());
    ASSERT_TRUE(popup);
    TwinPropertyUI::ShowPopupAtCursor(popup);
    changeEveryTwin(100, 90, 700, 3);

    // The tool resets its sources the way it does for its panel: with their
    // signals.
    int resets = 0;
    // Connected directly, so the lambda has finished by the time the signal returns and the new
    // source values can be copied into the twins at once. The values 5, 1.5 and 20 differ both
    // from those at opening (10, 3.0, 50) and from the edited ones (100, 9.0, 700), so the checks
    // can tell the three states apart.
    QObject::connect(&ui, &TwinPropertyUI::SetDefaults, [&] {
        ++resets;
        src.button->setChecked(false);
        src.check->setChecked(true);
        src.combo->setCurrentIndex(0);
        src.param->setIntValue(5);
        src.paramDouble->setDoubleValue(1.5);
        src.power->setValue(20);
    });
    QSignalSpy defaults(&ui, &TwinPropertyUI::SetDefaults);
    QSignalSpy updated(&ui, &TwinPropertyUI::PropertyUpdated);
    // The twins are watched this time. If they emitted signals while the defaults were copied in,
    // those signals would run back into ChangeContextUI() and the links, and write to the sources
    // again.
    ChangeSpies twinSpies;
    twinSpies.watchButton(twin<QToolButton>("fromCentre"));
    twinSpies.watchButton(twin<QCheckBox>("antialias"));
    twinSpies.watchCombo(twin<QComboBox>("boundsStyle"));
    twinSpies.watchParam(twin<IlvexParam>("feather"));
    twinSpies.watchParam(twin<IlvexParamDouble>("lambda"));
    twinSpies.watchParam(twin<PowerParam>("penSize"));

    ASSERT_NE(defaultsButton(), nullptr);
    QTest::mouseClick(defaultsButton(), Qt::LeftButton);
    // No event processing between the click and the checks: the twins show
    // the defaults as soon as the (direct) signal returned.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(defaults.count(), 1);
    EXPECT_EQ(twinSpies.total(), 0);
    EXPECT_EQ(updated.count(), 0);
    EXPECT_FALSE(twin<QToolButton>("fromCentre")->isChecked());
    EXPECT_TRUE(twin<QCheckBox>("antialias")->isChecked());
    EXPECT_EQ(twin<QComboBox>("boundsStyle")->currentIndex(), 0);
    EXPECT_EQ(twin<IlvexParam>("feather")->value(), 5);
    // The spin box is checked besides value(), because a silent copy must not leave the number
    // shown in the row behind the parameter's value.
    EXPECT_EQ(twin<IlvexParam>("feather")->spinBox()->value(), 5);
    EXPECT_DOUBLE_EQ(twin<IlvexParamDouble>("lambda")->doubleValue(), 1.5);
    EXPECT_DOUBLE_EQ(twin<IlvexParamDouble>("lambda")->spinBox()->value(), 1.5);
    EXPECT_EQ(twin<PowerParam>("penSize")->value(), 20);
    // The popup stays open.
    EXPECT_EQ(ui.Panel(), popup.data());
    EXPECT_TRUE(popup->isVisible());

    // Escape after Set Defaults still goes back to the values at opening.
    QTest::keyClick(popup.data(), Qt::Key_Escape);
    // The value is 10, not the default 5 and not the edited 100: Set Defaults counts as one more
    // change and does not move the point that Escape returns to.
    EXPECT_EQ(src.param->value(), 10);
    EXPECT_EQ(src.power->value(), 50);
    EXPECT_EQ(src.combo->currentIndex(), 2);
}

TEST_F(TwinPropertyUITest, SourceDisabledWhileOpenIsDisabledAfterTheNextChange)
{
    Panel src;
    src.param->setEnabled(false);
    ASSERT_TRUE(ui.BuildPanel(src.sources(), window.get()));
    // Built with the sources' states.
    EXPECT_FALSE(twin<IlvexParam>("feather")->isEnabled());
    EXPECT_TRUE(twin<QComboBox>("boundsStyle")->isEnabled());

    // The feather parameter goes the opposite way from the other three, so the refresh is shown to
    // enable twins as well as disable them.
    src.param->setEnabled(true);
    src.combo->setEnabled(false);
    src.power->setEnabled(false);
    src.check->setEnabled(false);
    // Nothing follows before a change.
    EXPECT_TRUE(twin<QComboBox>("boundsStyle")->isEnabled());
    EXPECT_TRUE(twin<PowerParam>("penSize")->isEnabled());

    // The clicked button has nothing to do with the disabled sources. One change is enough to
    // refresh the enabled state of all the twins, which matters when a tool switches controls in
    // response to another one.
    twin<QToolButton>("fromCentre")->click();
    EXPECT_FALSE(twin<QComboBox>("boundsStyle")->isEnabled());
    EXPECT_FALSE(twin<PowerParam>("penSize")->isEnabled());
    EXPECT_FALSE(twin<QCheckBox>("antialias")->isEnabled());
    EXPECT_TRUE(twin<IlvexParam>("feather")->isEnabled());
    EXPECT_TRUE(twin<IlvexParamDouble>("lambda")->isEnabled());
    EXPECT_TRUE(twin<QToolButton>("fromCentre")->isEnabled());
    // The combo box's caption goes with it.
    for (QLabel* l : ui.Panel()->findChildren<QLabel*>()) {
        if (l->text() == "Style") {
            EXPECT_FALSE(l->isEnabled());
        }
    }

    // Set Defaults is a change as well.
    src.combo->setEnabled(true);
    // Nothing is connected to SetDefaults here, so no source value changes. The enabled states
    // must be refreshed all the same.
    defaultsButton()->click();
    EXPECT_TRUE(twin<QComboBox>("boundsStyle")->isEnabled());
}

TEST_F(TwinPropertyUITest, EmptyComboItemBecomesASeparator)
{
    Panel src;
    // Index 3 lies behind the empty entry at 1. Were that entry skipped, "Fixed size" would move
    // to 2 and index 3 would not exist in the twin.
    src.combo->setCurrentIndex(3);
    ASSERT_TRUE(ui.BuildPanel(src.sources(), window.get()));
    auto* combo = twin<QComboBox>("boundsStyle");
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), src.combo->count());
    EXPECT_EQ(combo->itemText(0), "Normal");
    // Qt marks a separator made by insertSeparator() with this text under
    // AccessibleDescriptionRole, which is how its item delegate recognises it. The entry still
    // takes up an index.
    EXPECT_EQ(combo->itemData(1, Qt::AccessibleDescriptionRole).toString(), "separator");
    EXPECT_NE(combo->itemData(0, Qt::AccessibleDescriptionRole).toString(), "separator");
    EXPECT_EQ(combo->itemText(2), "Fixed ratio");
    EXPECT_EQ(combo->itemText(3), "Fixed size");
    // The indices stay those of the source.
    EXPECT_EQ(combo->currentIndex(), 3);
    combo->setCurrentIndex(2);
    EXPECT_EQ(src.combo->currentIndex(), 2);
}

TEST_F(TwinPropertyUITest, SecondBuildWithoutClosingReturnsTheFirstPopup)
{
    Panel src;
    QPointer<QWidget> first = ui.BuildPanel(src.sources(), window.get());
    ASSERT_TRUE(first);
    // The number of descendants before the second call, so that even an extra row, layout or label
    // added by it would be noticed.
    const int children = first->findChildren<QObject*>().size();
    Panel other;
    QWidget existing(window.get(), Qt::Popup);
    auto* existingLayout = new QVBoxLayout(&existing);
    existingLayout->setObjectName("paramsLayout");
    // Changed after the first build with no twin involved. A rebuild would show 99, so finding 10
    // in the twin later proves that the first set was kept.
    src.param->setIntValue(99);
    // Every argument differs from the first call: other sources, no parent and a ready popup. All
    // of them must be ignored while a popup is open, and the offered one stays empty.
    QPointer<QWidget> second = ui.BuildPanel(other.sources(), nullptr, &existing, {});
    EXPECT_EQ(second.data(), first.data());
    EXPECT_EQ(ui.Panel(), first.data());
    EXPECT_EQ(first->findChildren<QObject*>().size(), children);
    EXPECT_EQ(existingLayout->count(), 0);
    // Still the first build's twins, the first build's values.
    EXPECT_EQ(twin<IlvexParam>("feather")->value(), 10);
    EXPECT_EQ(window->findChildren<GUI::ContextUiEvent*>().size(), 1);
    // The twin is still tied to the first panel: its source follows to 30, while the second
    // panel's parameter stays at 10.
    twin<IlvexParam>("feather")->setIntValue(30);
    EXPECT_EQ(src.param->value(), 30);
    EXPECT_EQ(other.param->value(), 10);
}

TEST_F(TwinPropertyUITest, ReadyTwinsAreUsedAsGiven)
{
    // The selection tools' way: four mode buttons in an exclusive group,
    // their twins built, grouped and connected by the caller in its own
    // popup, then the rest of the panel.
    QWidget panel;
    QButtonGroup modeGroup;
    std::vector<QToolButton*> modes;
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(&panel);
        b->setObjectName(QString("mode%1").arg(i));
        b->setCheckable(true);
        // Mode 1 is the mode at opening, the one Escape has to bring back.
        b->setChecked(i == 1);
        modeGroup.addButton(b, i);
        modes.push_back(b);
    }
    Panel src;
    std::vector<QObject*> sources(modes.begin(), modes.end());
    for (QObject* o : src.sources())
        sources.push_back(o);

    auto* existing = new QWidget(window.get(), Qt::Popup | Qt::FramelessWindowHint);
    // The named layout is nested inside an unnamed one, so the test can tell whether rows go to
    // the layout with the name or simply to the popup's top layout.
    auto* outer = new QVBoxLayout(existing);
    auto* inner = new QVBoxLayout();
    inner->setObjectName("paramsLayout");
    outer->addLayout(inner);
    auto* modeRow = new QHBoxLayout();
    inner->addLayout(modeRow);
    // The twins need an exclusive group of their own. Without it a click on one would leave the
    // previously checked twin checked, even though the sources' group keeps the sources right.
    QButtonGroup twinGroup;
    std::map<QObject*, QWidget*> ready;
    std::vector<QToolButton*> modeTwins;
    for (QToolButton* s : modes) {
        auto* t = new QToolButton(existing);
        t->setObjectName(s->objectName());
        t->setCheckable(true);
        t->setChecked(s->isChecked());
        twinGroup.addButton(t);
        modeRow->addWidget(t);
        // clicked() rather than toggled(): in an exclusive group one click toggles two buttons,
        // the new one and the old one, which would call the slot twice. clicked() comes from the
        // pressed button alone, so one click gives one report.
        QObject::connect(t, &QToolButton::clicked, &ui, &TwinPropertyUI::ChangeContextUI);
        // The map goes from source to twin, and BuildPanel() builds no control for a source found
        // in it.
        ready[s] = t;
        modeTwins.push_back(t);
    }
    const int rowItems = modeRow->count();

    QPointer<QWidget> popup = ui.BuildPanel(sources, window.get(), existing, ready);
    ASSERT_EQ(popup.data(), existing);
    // Nothing built for the ready twins; they stay where the caller put them.
    EXPECT_EQ(existing->findChildren<QToolButton*>().size(), 5); // 4 modes + "fromCentre"
    EXPECT_EQ(modeRow->count(), rowItems);
    for (QToolButton* t : modeTwins) {
        EXPECT_EQ(t->parentWidget(), existing);
        // The inner layout holds the row, not the buttons themselves. A direct entry here would
        // mean that a twin had been taken out of the caller's row.
        EXPECT_EQ(inner->indexOf(t), -1);
        EXPECT_GE(modeRow->indexOf(t), 0);
    }
    // The other rows went into "paramsLayout", not the outer layout.
    auto* param = twin<IlvexParam>("feather");
    ASSERT_NE(param, nullptr);
    EXPECT_GE(inner->indexOf(param), 0);
    EXPECT_EQ(outer->indexOf(param), -1);
    EXPECT_GE(inner->indexOf(defaultsButton()), 0);

    QSignalSpy updated(&ui, &TwinPropertyUI::PropertyUpdated);
    ChangeSpies sourceSpies;
    for (QToolButton* s : modes)
        sourceSpies.watchButton(s);
    // A click on a ready twin reaches its source (and, through the source's
    // exclusive group, unchecks the old mode), all quietly.
    modeTwins[3]->click();
    EXPECT_TRUE(modes[3]->isChecked());
    EXPECT_FALSE(modes[1]->isChecked());
    EXPECT_EQ(updated.count(), 1);
    // The group unchecks the old mode while the new one is being set, and that button would emit
    // toggled() too. The spies cover all four modes, so blocking the written source alone would
    // not be enough.
    EXPECT_EQ(sourceSpies.total(), 0);
    modeTwins[0]->click();
    EXPECT_TRUE(modes[0]->isChecked());
    EXPECT_FALSE(modes[3]->isChecked());

    // Set Defaults copies into the ready twins too.
    QObject::connect(&ui, &TwinPropertyUI::SetDefaults, [&] { modes[2]->setChecked(true); });
    defaultsButton()->click();
    EXPECT_TRUE(modeTwins[2]->isChecked());
    EXPECT_FALSE(modeTwins[0]->isChecked());

    // Escape puts back the mode at opening, across the exclusive group.
    QTest::keyClick(existing, Qt::Key_Escape);
    // Qt refuses to uncheck the checked button of an exclusive group, so writing false to mode 2
    // does nothing while it is the checked one. It goes off when mode 1 is checked again, whatever
    // the order of the writes.
    EXPECT_TRUE(modes[1]->isChecked());
    EXPECT_FALSE(modes[2]->isChecked());
    EXPECT_FALSE(modes[0]->isChecked());
    EXPECT_EQ(modeGroup.checkedId(), 1);
    // The caller's connections to ChangeContextUI() are gone; the existing
    // popup goes with the deferred deletion as well.
    const int updates = updated.count();
    // The popup awaits its deletion, so the twin can still be clicked. Neither a report nor a
    // change of the source may follow.
    modeTwins[3]->click();
    EXPECT_EQ(updated.count(), updates);
    EXPECT_TRUE(modes[1]->isChecked());
    settle();
    EXPECT_FALSE(popup);
}

TEST_F(TwinPropertyUITest, ShowPopupAtCursor)
{
    TwinPropertyUI::ShowPopupAtCursor(nullptr); // nothing, no crash

    Panel src;
    QPointer<QWidget> popup = ui.BuildPanel(src.sources(), window.get());
    ASSERT_TRUE(popup);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    const QSize hint = popup->sizeHint();
    // Mirrors the size the popup will have: its size hint, but no smaller than its minimum, which
    // is 200 pixels wide. The hint alone could be narrower and would give another position near
    // the screen edge.
    const QSize size(std::max(hint.width(), popup->minimumWidth()), std::max(hint.height(), popup->minimumHeight()));

    QCursor::setPos(area.topLeft() + QPoint(100, 80));
    // The position is read back rather than assumed, so the expected value rests on the pointer
    // position that Qt reports.
    const QPoint p = QCursor::pos();
    TwinPropertyUI::ShowPopupAtCursor(popup);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->pos(), PopupPosition(p, size, area));
    // The corner sits two pixels up and left of the pointer, which therefore starts inside the
    // popup: with a pointer at (100, 80) the popup is at (98, 78).
    EXPECT_EQ(popup->pos(), p - QPoint(2, 2));
    // Hiding counts as closing with the changes kept, and settle() would then delete the popup. No
    // events are processed before the second show, so the widget is still there.
    popup->hide();

    // Near the bottom-right corner the popup is pushed back onto the screen.
    QCursor::setPos(area.bottomRight() - QPoint(5, 5));
    const QPoint q = QCursor::pos();
    TwinPropertyUI::ShowPopupAtCursor(popup);
    const QPoint expected = PopupPosition(q, size, area);
    EXPECT_EQ(popup->pos(), expected);
    // Checked apart from PopupPosition(), which supplied the expected value. QRect::right() is the
    // last pixel inside, hence the - 1: with right() at 799, a popup 200 pixels wide may start at
    // 600 at most, since 600 + 200 - 1 = 799.
    EXPECT_LE(expected.x() + size.width() - 1, area.right());
    EXPECT_LE(expected.y() + size.height() - 1, area.bottom());
    // The shared placement is ThreadTool's.
    EXPECT_EQ(ThreadTool::PopupPosition(q, size, area), expected);
}

TEST_F(TwinPropertyUITest, DestructorDeletesAnOpenPopupLater)
{
    Panel src;
    QPointer<QWidget> popup;
    {
        TwinPropertyUI local;
        popup = local.BuildPanel(src.sources(), window.get());
        ASSERT_TRUE(popup);
    }
    // The popup outlives its TwinPropertyUI until the deferred deletion runs, so an object
    // destroyed from within one of the popup's own events does not pull the widget away beneath
    // it.
    EXPECT_TRUE(popup);
    settle();
    EXPECT_FALSE(popup);
    EXPECT_TRUE(window->findChildren<GUI::ContextUiEvent*>().isEmpty());
    // The sources are untouched and no longer linked.
    EXPECT_EQ(src.param->value(), 10);
}

TEST_F(TwinPropertyUITest, PopupDeletedByItsParentForgetsTheTwins)
{
    Panel src;
    {
        // The parent is destroyed with the popup still open, and takes it along without
        // AcceptContextUI() being called. The sources live on in src, outside this block.
        auto owner = std::make_unique<QWidget>();
        ASSERT_TRUE(ui.BuildPanel(src.sources(), owner.get()));
    }
    EXPECT_EQ(ui.Panel(), nullptr);
    QSignalSpy accepted(&ui, &TwinPropertyUI::AcceptContext);
    // Asking for a restore must do nothing now: the twins are gone, and no AcceptContext() may be
    // sent for a popup that was not closed by the user.
    ui.AcceptContextUI(false);
    EXPECT_EQ(accepted.count(), 0);
    // A new build works.
    ASSERT_TRUE(ui.BuildPanel(src.sources(), window.get()));
    // The new twins are built from the sources afresh, so the power parameter shows its untouched
    // 50.
    EXPECT_EQ(twin<PowerParam>("penSize")->value(), 50);
}

} // namespace
