#include "gui/GuiTestEvents.h"
#include "gui/IlvexSpinBox.h"
#include "style/StyleTestApp.h"
#include "style/shadow/ShadowStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPointer>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimerEvent>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

using namespace Ilvex;
using GuiTest::sendMouse;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_spinbox_test"));

// The wrapper's deferral: a value goes out on the eighth tick after a change.
constexpr int ticksToEmit = 8;
constexpr int tickMs = 32;

// One recorded signal: 'V' valueChanged, 'F' finalizedValue, 'P' showPopup.
struct Emitted {
    char kind;
    double value;
    bool operator==(const Emitted& o) const { return kind == o.kind && value == o.value; }
};

std::ostream& operator<<(std::ostream& os, const Emitted& e)
{
    return os << e.kind << '(' << e.value << ')';
}

using Log = std::vector<Emitted>;

// The two kinds of wrapper, with their inner spin box and value type.
template <class W, class S, class T>
struct Kind {
    using Wrapper = W;
    using SpinBox = S;
    using Value = T;
};
using IntKind = Kind<IlvexSpinBox, QSpinBox, int>;
using RealKind = Kind<IlvexSpinBoxDbl, QDoubleSpinBox, double>;

// The style option of a spin box as the spin box itself fills it.
struct OptionAccess : QAbstractSpinBox {
    using QAbstractSpinBox::initStyleOption;
};

QStyleOptionSpinBox optionOf(const QAbstractSpinBox& spin)
{
    QStyleOptionSpinBox option;
    (spin.*(&OptionAccess::initStyleOption))(&option);
    option.subControls = QStyle::SC_All;
    return option;
}

// A point inside a sub-control of a spin box, as its style lays it out.
QPoint pointIn(const QAbstractSpinBox& spin, QStyle::SubControl control)
{
    const QStyleOptionSpinBox option = optionOf(spin);
    const QRect r = spin.style()->subControlRect(QStyle::CC_SpinBox, &option, control, &spin).intersected(spin.rect());
    return r.center();
}


// A wrapper in a window of its own beside a line edit that can take the
// focus away, with every signal of the wrapper logged in order. The range
// holds the "nothing announced yet" mark, so that a change to it is possible.
template <class K>
struct Harness {
    using T = typename K::Value;

    Harness()
    {
        window.resize(260, 60);
        box = new typename K::Wrapper(&window);
        box->setGeometry(10, 10, 140, 28);
        other = new QLineEdit(&window);
        other->setGeometry(160, 10, 90, 28);
        inner = box->spinBox();
        inner->setRange(T(-1000000), T(1000000));
        QObject::connect(box, &K::Wrapper::valueChanged, &context,
                         [this](T v) { log.push_back({'V', double(v)}); });
        QObject::connect(box, &K::Wrapper::finalizedValue, &context,
                         [this](T v) { log.push_back({'F', double(v)}); });
        QObject::connect(box, &K::Wrapper::showPopup, &context, [this] { log.push_back({'P', 0.0}); });
    }

    QLineEdit* edit() const { return inner->template findChild<QLineEdit*>(); }

    // Shows the window and gives the spin box the keyboard focus, its text
    // selected so that typing replaces it.
    void focus()
    {
        if (!window.isVisible()) {
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        }
        box->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(inner->hasFocus());
        inner->selectAll();
    }
    void type(const char* text) { QTest::keyClicks(inner, QString::fromLatin1(text)); }
    void key(Qt::Key k) { QTest::keyClick(inner, k); }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            QTimerEvent e(box->deferralTimerId());
            QApplication::sendEvent(box, &e);
        }
    }

    QWidget window;
    typename K::Wrapper* box = nullptr;
    typename K::SpinBox* inner = nullptr;
    QLineEdit* other = nullptr;
    Log log;
    QObject context;
};

template <class K>
class SpinBoxTest : public ::testing::Test {
protected:
    StyleTest::AppStyleScopeOf<Style::ModernDarkShadow> style;
};

using Kinds = ::testing::Types<IntKind, RealKind>;
TYPED_TEST_SUITE(SpinBoxTest, Kinds);

// ---------------------------------------------------------------- edits

TYPED_TEST(SpinBoxTest, EditsAnnounceEachValueOnce)
{
    using H = Harness<TypeParam>;
    using T = typename TypeParam::Value;
    struct Case {
        const char* name;
        std::function<void(H&)> act;
        Log expected;
    };
    const Case cases[] = {
        {"keys 1 2 5, then the eighth tick",
         [](H& h) {
             h.focus();
             h.type("125");
             h.tick(ticksToEmit);
         },
         {{'V', 125}}},
        {"Enter right after the keys flushes the pending value first",
         [](H& h) {
             h.focus();
             h.type("125");
             h.key(Qt::Key_Return);
         },
         {{'V', 125}, {'F', 125}}},
        {"Enter after the value went out by the timer",
         [](H& h) {
             h.focus();
             h.type("125");
             h.tick(ticksToEmit);
             h.key(Qt::Key_Return);
         },
         {{'V', 125}, {'F', 125}}},
        {"Enter twice without a change",
         [](H& h) {
             h.focus();
             h.type("125");
             h.key(Qt::Key_Return);
             h.key(Qt::Key_Enter);
         },
         {{'V', 125}, {'F', 125}}},
        {"losing the focus ends the edit like Enter",
         [](H& h) {
             h.focus();
             h.type("38");
             h.other->setFocus(Qt::TabFocusReason);
         },
         {{'V', 38}, {'F', 38}}},
        {"a step by the arrow key waits like typing",
         [](H& h) {
             h.focus();
             h.key(Qt::Key_Up);
             h.key(Qt::Key_Up);
             h.tick(ticksToEmit);
         },
         {{'V', 2}}},
        {"setValue(7), then Enter",
         [](H& h) {
             h.focus();
             h.box->setValue(T(7));
             h.key(Qt::Key_Return);
         },
         {}},
        {"setValue while a typed value waits replaces it silently",
         [](H& h) {
             h.focus();
             h.type("12");
             h.box->setValue(T(7));
             h.tick(2 * ticksToEmit);
             h.key(Qt::Key_Return);
         },
         {}},
        {"a value that the range clamps is not announced back",
         [](H& h) {
             h.box->setValue(T(5000000));
             h.focus();
             h.key(Qt::Key_Return);
         },
         {}},
        {"a change by code without focus goes out at once",
         [](H& h) { h.inner->setValue(T(42)); },
         {{'V', 42}}},
        {"to 7 and back to the value set, without focus",
         [](H& h) {
             h.box->setValue(T(3));
             h.inner->setValue(T(7));
             h.inner->setValue(T(3));
         },
         {{'V', 7}, {'V', 3}}},
        {"the mark of nothing announced is not forwarded before a first value",
         [](H& h) {
             h.inner->setValue(T(-777777));
             h.inner->setValue(T(5));
             h.inner->setValue(T(-777777));
         },
         {{'V', 5}, {'V', -777777}}},
        {"with tracking off a focused edit goes out at once on Enter",
         [](H& h) {
             h.box->setKeyboardTracking(false);
             h.focus();
             h.type("125");
             h.key(Qt::Key_Return);
         },
         {{'V', 125}, {'F', 125}}},
        {"with tracking off a focused step goes out at once",
         [](H& h) {
             h.box->setKeyboardTracking(false);
             h.focus();
             h.key(Qt::Key_Up);
         },
         {{'V', 1}}},
        {"blocked signals send nothing",
         [](H& h) {
             h.box->blockSignals(true);
             h.inner->setValue(T(42));
             h.focus();
             h.type("125");
             h.tick(ticksToEmit);
             h.key(Qt::Key_Return);
             h.key(Qt::Key_Up);
             h.other->setFocus(Qt::TabFocusReason);
             h.box->setValue(T(9));
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        H h;
        c.act(h);
        EXPECT_EQ(h.log, c.expected);
    }
}

TYPED_TEST(SpinBoxTest, TypedValueWaitsForTheEighthTickAfterTheLastChange)
{
    Harness<TypeParam> h;
    h.focus();
    EXPECT_EQ(h.box->deferralTimerId(), 0);
    h.type("1");
    const int id = h.box->deferralTimerId();
    ASSERT_NE(id, 0);

    // A change restarts the count; the timer itself runs on.
    h.tick(ticksToEmit - 3);
    h.type("2");
    EXPECT_EQ(h.box->deferralTimerId(), id);
    h.tick(ticksToEmit - 1);
    EXPECT_TRUE(h.log.empty());

    // Foreign timer events do not count.
    for (int i = 0; i < 2 * ticksToEmit; ++i) {
        QTimerEvent foreign(id + 1000);
        QApplication::sendEvent(h.box, &foreign);
    }
    EXPECT_TRUE(h.log.empty());

    h.tick();
    EXPECT_EQ(h.log, (Log{{'V', 12}}));

    // The timer keeps running after an emission and needs eight more ticks
    // for the next value.
    EXPECT_EQ(h.box->deferralTimerId(), id);
    h.type("5");
    h.tick(ticksToEmit - 1);
    EXPECT_EQ(h.log.size(), 1u);
    h.tick();
    EXPECT_EQ(h.log, (Log{{'V', 12}, {'V', 125}}));

    // Ticks without a change announce nothing; the end of the edit stops the
    // timer.
    h.tick(3 * ticksToEmit);
    EXPECT_EQ(h.log.size(), 2u);
    h.key(Qt::Key_Return);
    EXPECT_EQ(h.box->deferralTimerId(), 0);
    EXPECT_EQ(h.log, (Log{{'V', 12}, {'V', 125}, {'F', 125}}));
}

TYPED_TEST(SpinBoxTest, ImmediateChangeStopsAWaitingTimer)
{
    Harness<TypeParam> h;
    h.focus();
    h.type("12");
    ASSERT_NE(h.box->deferralTimerId(), 0);
    h.other->setFocus(Qt::TabFocusReason); // flushes 12, stops the timer
    ASSERT_EQ(h.box->deferralTimerId(), 0);
    h.box->setFocus(Qt::TabFocusReason);
    h.type("9");
    ASSERT_NE(h.box->deferralTimerId(), 0);

    // The focus is still in the spin box, but with tracking off a change
    // bypasses the deferral and ends the wait for the typed value.
    h.box->setKeyboardTracking(false);
    h.inner->setValue(typename TypeParam::Value(40));
    EXPECT_EQ(h.box->deferralTimerId(), 0);
    EXPECT_EQ(h.log, (Log{{'V', 12}, {'F', 12}, {'V', 40}}));
}

TYPED_TEST(SpinBoxTest, RealWorldPauseIsAboutAQuarterSecond)
{
    Harness<TypeParam> h;
    h.focus();
    h.type("125");
    QElapsedTimer sinceLastKey;
    sinceLastKey.start();
    ASSERT_TRUE(QTest::qWaitFor([&h] { return !h.log.empty(); }, 5000));
    // Seven whole intervals at least pass after the last key (a coarse
    // timer may fire up to 5 % early).
    EXPECT_GE(sinceLastKey.elapsed(), qint64(7 * tickMs * 95 / 100));
    EXPECT_EQ(h.log, (Log{{'V', 125}}));
    QTest::qWait(20 * tickMs);
    EXPECT_EQ(h.log, (Log{{'V', 125}}));
}

TEST(SpinBoxSharedCounter, TickDoesNothingWhileAnotherOfItsTypeEmits)
{
    StyleTest::AppStyleScopeOf<Style::ModernDarkShadow> style;
    Harness<IntKind> a;
    Harness<IntKind> b;
    Harness<RealKind> c;
    // Focus as the wrappers see it, without moving the real focus around: a
    // focus-in reaches each inner spin box, then a change from code waits.
    for (QAbstractSpinBox* spin : {static_cast<QAbstractSpinBox*>(a.inner), static_cast<QAbstractSpinBox*>(b.inner),
                                   static_cast<QAbstractSpinBox*>(c.inner)}) {
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(spin, &in);
    }
    a.inner->setValue(11);
    b.inner->setValue(22);
    c.inner->setValue(33.0);
    ASSERT_TRUE(a.log.empty() && b.log.empty() && c.log.empty());
    ASSERT_NE(b.box->deferralTimerId(), 0);

    // While a announces its value, eight ticks reach b (same type) and c
    // (the other type): b's eighth does nothing, c's emits.
    QObject::connect(a.box, &IlvexSpinBox::valueChanged, &a.context, [&b, &c] {
        b.tick(ticksToEmit);
        c.tick(ticksToEmit);
    });
    a.tick(ticksToEmit);
    EXPECT_EQ(a.log, (Log{{'V', 11}}));
    EXPECT_TRUE(b.log.empty());
    EXPECT_EQ(c.log, (Log{{'V', 33}}));

    // The suppressed tick restarted b's count: eight more are needed.
    b.tick(ticksToEmit - 1);
    EXPECT_TRUE(b.log.empty());
    b.tick();
    EXPECT_EQ(b.log, (Log{{'V', 22}}));
}

// ---------------------------------------------------------------- popup arrow

TYPED_TEST(SpinBoxTest, PopupArrowAsksForThePopupAndNeverSteps)
{
    using T = typename TypeParam::Value;
    Harness<TypeParam> h;
    h.box->setValue(T(5));
    h.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.window));
    h.other->setFocus(Qt::OtherFocusReason); // a step then goes out at once

    h.box->setPopupArrow(true);
    EXPECT_TRUE(h.box->popupArrow());
    EXPECT_EQ(h.inner->property("SpinBoxDownArrow"), QVariant(true));
    // The text field has made room for the arrow at once.
    const auto editField = [&h] {
        const QStyleOptionSpinBox option = optionOf(*h.inner);
        return h.inner->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, h.inner);
    };
    const QRect narrow = editField();
    EXPECT_EQ(h.edit()->geometry(), narrow);
    QWidget& spin = *h.inner;
    const QPoint arrow = pointIn(*h.inner, QStyle::SC_SpinBoxDown);
    ASSERT_TRUE(h.inner->rect().contains(arrow));

    bool consumed = false;
    consumed = sendMouse(spin, QEvent::MouseButtonPress, arrow, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(consumed);
    sendMouse(spin, QEvent::MouseButtonRelease, arrow, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(h.log, (Log{{'P', 0}}));

    // A double-click: press, release, double-click, release. The second
    // click asks again; the double-click itself is swallowed.
    consumed = false;
    sendMouse(spin, QEvent::MouseButtonPress, arrow, Qt::LeftButton, Qt::LeftButton);
    sendMouse(spin, QEvent::MouseButtonRelease, arrow, Qt::LeftButton, Qt::NoButton);
    consumed = sendMouse(spin, QEvent::MouseButtonDblClick, arrow, Qt::LeftButton, Qt::LeftButton);
    sendMouse(spin, QEvent::MouseButtonRelease, arrow, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(consumed);
    EXPECT_EQ(h.log, (Log{{'P', 0}, {'P', 0}}));
    EXPECT_EQ(h.inner->value(), T(5));

    // A press beside the arrow is the spin box's own.
    sendMouse(spin, QEvent::MouseButtonPress, QPoint(3, h.inner->height() / 2), Qt::LeftButton, Qt::LeftButton);
    sendMouse(spin, QEvent::MouseButtonRelease, QPoint(3, h.inner->height() / 2), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(h.log.size(), 2u);

    // Turned off, the mark is gone and a press at the same place is the spin
    // box's own again: it steps as the style's plain layout has it (the
    // modern styles give both step buttons the whole box).
    h.box->setPopupArrow(false);
    EXPECT_FALSE(h.inner->property("SpinBoxDownArrow").isValid());
    EXPECT_EQ(h.edit()->geometry(), editField());
    EXPECT_NE(editField(), narrow);
    const QStyleOptionSpinBox plain = optionOf(*h.inner);
    const QStyle::SubControl hit =
        h.inner->style()->hitTestComplexControl(QStyle::CC_SpinBox, &plain, arrow, h.inner);
    ASSERT_TRUE(hit == QStyle::SC_SpinBoxUp || hit == QStyle::SC_SpinBoxDown) << hit;
    const T stepped = hit == QStyle::SC_SpinBoxUp ? T(6) : T(4);
    sendMouse(spin, QEvent::MouseButtonPress, arrow, Qt::LeftButton, Qt::LeftButton);
    sendMouse(spin, QEvent::MouseButtonRelease, arrow, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(h.inner->value(), stepped);
    EXPECT_EQ(h.log, (Log{{'P', 0}, {'P', 0}, {'V', double(stepped)}}));
}

// ---------------------------------------------------------------- focus

TYPED_TEST(SpinBoxTest, ClickFocusSelectsTheWholeTextOnceTheClickIsDone)
{
    using T = typename TypeParam::Value;
    Harness<TypeParam> h;
    h.box->setValue(T(4321));
    h.box->spinBox()->setSuffix(QStringLiteral(" px"));
    h.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.window));
    h.other->setFocus(Qt::OtherFocusReason);
    QLineEdit* edit = h.edit();
    ASSERT_NE(edit, nullptr);

    // Keyboard focus from code selects nothing.
    h.box->setFocus(Qt::OtherFocusReason);
    QTest::qWait(10);
    EXPECT_TRUE(edit->selectedText().isEmpty());

    h.other->setFocus(Qt::OtherFocusReason);
    const QPoint at(edit->width() / 2, edit->height() / 2);
    QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(h.inner->hasFocus());
    // The click has placed the cursor; the selection is still queued.
    EXPECT_TRUE(edit->selectedText().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([edit] { return !edit->selectedText().isEmpty(); }, 2000));
    // The spin box's selectAll leaves the affixes out.
    EXPECT_EQ(edit->selectedText(), h.inner->cleanText());
    EXPECT_EQ(edit->text(), h.inner->cleanText() + QStringLiteral(" px"));
}

// ---------------------------------------------------------------- shape

TYPED_TEST(SpinBoxTest, InnerSpinBoxFillsTheWrapperAndTakesTheFocus)
{
    Harness<TypeParam> h;
    h.box->resize(173, 31);
    h.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h.window));
    EXPECT_EQ(h.inner->parentWidget(), h.box);
    EXPECT_EQ(h.inner->geometry(), QRect(0, 0, 173, 31));
    h.box->resize(90, 24);
    EXPECT_EQ(h.inner->geometry(), QRect(0, 0, 90, 24));

    h.inner->setSuffix(QStringLiteral(" pixels wide"));
    EXPECT_EQ(h.box->sizeHint(), h.inner->sizeHint());
    EXPECT_EQ(h.box->minimumSizeHint(), h.inner->minimumSizeHint());
    EXPECT_EQ(h.box->sizePolicy(), typename TypeParam::SpinBox().sizePolicy());
    EXPECT_EQ(h.box->focusPolicy(), Qt::WheelFocus);
    EXPECT_EQ(h.box->focusProxy(), h.inner);
}

TYPED_TEST(SpinBoxTest, DestroyingAFocusedBoxWithAWaitingValueIsQuiet)
{
    Harness<TypeParam> h;
    h.focus();
    h.type("77");
    ASSERT_NE(h.box->deferralTimerId(), 0);
    QPointer<QWidget> inner = h.inner;
    delete h.box;
    EXPECT_TRUE(inner.isNull());
    EXPECT_TRUE(h.log.empty());
    QTest::qWait(3 * ticksToEmit * tickMs / 2);
    EXPECT_TRUE(h.log.empty());
}

// ---------------------------------------------------------------- properties

// The properties of each wrapper, in the order its meta-object lists them.
QStringList ownProperties(const QMetaObject& meta)
{
    QStringList names;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        names << QString::fromLatin1(meta.property(i).name());
    return names;
}

TEST(SpinBoxProperties, EachKindListsItsProperties)
{
    EXPECT_EQ(ownProperties(IlvexSpinBox::staticMetaObject),
              QStringList({"suffix", "prefix", "cleanText", "minimum", "maximum", "singleStep", "value",
                           "displayIntegerBase", "buttonSymbols", "alignment"}));
    EXPECT_EQ(ownProperties(IlvexSpinBoxDbl::staticMetaObject),
              QStringList({"prefix", "suffix", "cleanText", "decimals", "minimum", "maximum", "singleStep", "value",
                           "buttonSymbols"}));
}

TYPED_TEST(SpinBoxTest, PropertiesAreTheInnerSpinBoxs)
{
    using T = typename TypeParam::Value;
    Harness<TypeParam> h;
    using S = typename TypeParam::SpinBox;
    struct Write {
        const char* name;
        QVariant value;
        std::function<bool(const S&)> holds; // the inner spin box took it
    };
    std::vector<Write> writes = {
        {"prefix", QStringLiteral("~"), [](const S& s) { return s.prefix() == QStringLiteral("~"); }},
        {"suffix", QStringLiteral(" %"), [](const S& s) { return s.suffix() == QStringLiteral(" %"); }},
        {"minimum", QVariant::fromValue(T(-40)), [](const S& s) { return s.minimum() == T(-40); }},
        {"maximum", QVariant::fromValue(T(250)), [](const S& s) { return s.maximum() == T(250); }},
        {"singleStep", QVariant::fromValue(T(5)), [](const S& s) { return s.singleStep() == T(5); }},
        {"buttonSymbols", int(QAbstractSpinBox::NoButtons),
         [](const S& s) { return s.buttonSymbols() == QAbstractSpinBox::NoButtons; }},
    };
    if constexpr (std::is_same_v<T, int>) {
        writes.push_back({"displayIntegerBase", 16, [](const S& s) { return s.displayIntegerBase() == 16; }});
        writes.push_back({"alignment", int(Qt::AlignRight | Qt::AlignVCenter),
                          [](const S& s) { return s.alignment() == (Qt::AlignRight | Qt::AlignVCenter); }});
    } else {
        writes.push_back({"decimals", 3, [](const S& s) { return s.decimals() == 3; }});
    }
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        const S fresh;
        ASSERT_FALSE(w.holds(fresh)) << "the row must change something";
        ASSERT_TRUE(h.box->setProperty(w.name, w.value));
        EXPECT_TRUE(w.holds(*h.inner));
        EXPECT_EQ(h.box->property(w.name), h.inner->property(w.name));
    }

    // Writing the value goes through setValue: the inner spin box shows it
    // and nothing is announced, now or at the end of an edit.
    ASSERT_TRUE(h.box->setProperty("value", QVariant::fromValue(T(45))));
    EXPECT_EQ(h.inner->value(), T(45));
    EXPECT_EQ(h.box->property("value"), QVariant::fromValue(T(45)));
    h.focus();
    h.key(Qt::Key_Return);
    EXPECT_TRUE(h.log.empty());

    EXPECT_EQ(h.box->property("cleanText").toString(), h.inner->cleanText());
    EXPECT_EQ(h.inner->text(), h.inner->prefix() + h.inner->cleanText() + h.inner->suffix());
    EXPECT_FALSE(h.box->setProperty("cleanText", QStringLiteral("9")));
}

TYPED_TEST(SpinBoxTest, SetValueThroughTheSlotFollowsTheBlockingOfTheWrapper)
{
    using T = typename TypeParam::Value;
    Harness<TypeParam> h;
    int innerChanges = 0;
    QObject::connect(h.inner, qOverload<T>(&TypeParam::SpinBox::valueChanged), &h.context,
                     [&innerChanges] { ++innerChanges; });

    // Through the meta-object, as forms connect to the slot by name.
    const T twelve(12);
    ASSERT_TRUE(QMetaObject::invokeMethod(
        h.box, "setValue", QGenericArgument(QMetaType::typeName(qMetaTypeId<T>()), &twelve)));
    EXPECT_EQ(h.inner->value(), T(12));
    EXPECT_EQ(innerChanges, 1) << "unblocked: the inner spin box reports to its own listeners";

    h.box->blockSignals(true);
    h.box->setValue(T(13));
    EXPECT_EQ(innerChanges, 1) << "blocked with the wrapper";
    h.inner->blockSignals(true);
    h.box->blockSignals(false);
    h.box->setValue(T(14));
    EXPECT_EQ(h.inner->value(), T(14));
    EXPECT_TRUE(h.inner->signalsBlocked()) << "its own blocking comes back";
    h.inner->blockSignals(false);
    EXPECT_EQ(innerChanges, 2);
    EXPECT_TRUE(h.log.empty());

    // A value the spin box rounds to its decimals is not reported back either.
    h.box->setValue(T(0.126));
    EXPECT_TRUE(h.log.empty());
}

} // namespace
