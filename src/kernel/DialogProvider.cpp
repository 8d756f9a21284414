#include "kernel/DialogProvider.h"

#include "kernel/Logger.h"

#include <QString>

#include <atomic>

namespace Ilvex {

namespace {

std::atomic<DialogProvider*> installedProvider{nullptr};

} // namespace

void setDialogProvider(DialogProvider* provider)
{
    installedProvider.store(provider, std::memory_order_release);
}

DialogProvider* dialogProvider()
{
    return installedProvider.load(std::memory_order_acquire);
}

int defaultAnswer(QMessageBox::StandardButtons buttons)
{
    static constexpr QMessageBox::StandardButton preferred[] = {
        QMessageBox::Ok,    QMessageBox::Save,   QMessageBox::Yes,      QMessageBox::Open,    QMessageBox::Apply,
        QMessageBox::Retry, QMessageBox::Ignore, QMessageBox::YesToAll, QMessageBox::SaveAll,
    };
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
    qCWarning(lcLibKernel) << "Message without a dialog:" << title << "-" << text << "- answered" << answer;
    return answer;
}

} // namespace Ilvex
