#pragma once

// Test helpers that write what happened as readable strings, so that a test
// compares whole sequences:
// - SignalRecorder: every watched signal as "name(args)", in emission order;
// - DrawRecordingStyle: a proxy style that notes the control elements and
//   primitives it is asked to draw, with the widget they were drawn for.

#include <QApplication>
#include <QObject>
#include <QTest>
#include <QWidget>
#include <QRect>
#include <QProxyStyle>
#include <QString>
#include <QStringList>
#include <QStyleFactory>
#include <QStyleOption>

#include <type_traits>
#include <vector>

#include <ostream>

namespace GuiTest {

// Tool windows report themselves active while their parent is: waits until
// the application really gives the activation to the window of `w`.
inline bool waitForActivation(QWidget* w, int timeoutMs = 3000)
{
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w->window(); }, timeoutMs);
}

class SignalRecorder {
public:
    // Records `signal` of `sender` as name(args); the prefix, when given,
    // tells several senders apart ("inner.finished(1)").
    template <class Sender, class Obj, class... Args>
    void watch(Sender* sender, void (Obj::*signal)(Args...), const QString& name)
    {
        QObject::connect(sender, signal, &context_, [this, name](std::decay_t<Args>... args) {
            QStringList parts;
            (parts.append(text(args)), ...);
            entries.append(name + '(' + parts.join(", ") + ')');
        });
    }

    // Returns what was recorded so far and starts afresh.
    QStringList take()
    {
        QStringList out = entries;
        entries.clear();
        return out;
    }

    QStringList entries;

private:
    static QString text(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
    static QString text(int v) { return QString::number(v); }
    static QString text(double v) { return QString::number(v, 'g', 12); }

    QObject context_;
};

class DrawRecordingStyle : public QProxyStyle {
public:
    DrawRecordingStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }

    struct Call {
        QString what;   // "control 0xf0000002", "primitive 9"
        const QWidget* widget;
        QRect rect;
        int optionType;
    };

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        calls.push_back({QStringLiteral("control 0x%1").arg(uint(element), 0, 16), widget,
                         option ? option->rect : QRect(), option ? option->type : -1});
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        calls.push_back({QStringLiteral("primitive %1").arg(uint(element)), widget,
                         option ? option->rect : QRect(), option ? option->type : -1});
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    mutable std::vector<Call> calls;
};

} // namespace GuiTest

// Readable strings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
