/*
 * Keeps one process-wide pointer to the dialog provider and hands each message to it while one is
 * installed. Without one, showMessage chooses an answer from the offered buttons alone, prints the
 * message as one line on standard error and returns that answer at once, so the caller never
 * waits.
 */
#include "kernel/DialogProvider.h"

#include "kernel/Logger.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

#include <atomic>

namespace Ilvex {

namespace {

std::atomic<DialogProvider*> installedProvider{nullptr};

// The button's word, as the line on standard error says the answer.
QString ButtonWord(int button)
{
    // The words cover just the buttons defaultAnswer prefers; another one, such as Save found by
    // its lowest-flag search, appears as its number, 2048.
    switch (button) {
    case QMessageBox::No: return QStringLiteral("No");
    case QMessageBox::NoToAll: return QStringLiteral("No to All");
    case QMessageBox::Cancel: return QStringLiteral("Cancel");
    case QMessageBox::Abort: return QStringLiteral("Abort");
    case QMessageBox::Close: return QStringLiteral("Close");
    case QMessageBox::Ok: return QStringLiteral("OK");
    case QMessageBox::Ignore: return QStringLiteral("Ignore");
    default: return QString::number(button);
    }
}

} // namespace

void setDialogProvider(DialogProvider* provider)
{
    // Release pairs with the acquire in dialogProvider(): a thread that sees the new pointer also
    // sees what was written to the provider before it was installed.
    installedProvider.store(provider, std::memory_order_release);
}

DialogProvider* dialogProvider()
{
    return installedProvider.load(std::memory_order_acquire);
}

int defaultAnswer(QMessageBox::StandardButtons buttons)
{
    static constexpr QMessageBox::StandardButton preferred[] = {
        QMessageBox::Cancel, QMessageBox::No, QMessageBox::NoToAll, QMessageBox::Abort,
        QMessageBox::Close, QMessageBox::Ok, QMessageBox::Ignore,
    };
    // The order decides when several match: Yes|No gives No, No|Cancel gives Cancel, and Ok|Close
    // gives Close.
    for (QMessageBox::StandardButton b : preferred)
        if (buttons.testFlag(b))
            return int(b);
    for (unsigned flag = QMessageBox::FirstButton; flag <= unsigned(QMessageBox::LastButton); flag <<= 1)
        if (unsigned(int(buttons)) & flag)
            return int(flag);
    return 0;
}

int showMessage(QMessageBox::Icon icon, const QString& title, const QString& text,
                QMessageBox::StandardButtons buttons, QWidget* parent)
{
    if (DialogProvider* provider = dialogProvider())
        return provider->showMessage(icon, title, text, buttons, parent);
    const int answer = defaultAnswer(buttons);
    // One line, as the program's other warnings: the text's own line breaks
    // become spaces.
    QString line = text.simplified();
    // A title equal to the application's name would show it twice, as that name is put in front
    // below.
    if (!title.isEmpty() && title != QCoreApplication::applicationName())
        line = title.simplified() + QStringLiteral(": ") + line;
    // One button beyond Ok and Close makes it a question: Ok|Cancel prints "answered Cancel", Ok
    // alone prints no answer.
    const bool asks = buttons & ~(QMessageBox::Ok | QMessageBox::Close);
    if (asks)
        line += QStringLiteral(" (no box can be shown: answered %1)").arg(ButtonWord(answer));
    const QByteArray bytes = (QCoreApplication::applicationName().isEmpty()
                                  ? line
                                  : QCoreApplication::applicationName() + QStringLiteral(": ") + line)
                                 .toLocal8Bit();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
    qCDebug(lcLibKernel) << "Message without a dialog:" << title << "-" << text << "- answered" << answer;
    return answer;
}

} // namespace Ilvex
