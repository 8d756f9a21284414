// The modal-box answerer for tests: without ILVEX_TEST_MODAL it stays out of
// the way; with it, message boxes and dialogs that block in exec() are
// answered as the variable says, and each answer is logged with the box's
// title and text.

#include "gui/TestModal.h"
#include "support/MessageCapture.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>

using namespace Ilvex;

namespace {

TestSupport::TestSandbox sandbox({.prefix = "ilvex-gui-testmodal"});

// A plain application: the program logger's rules would keep the answers'
// warnings from the capture.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("gui_testmodal_test"));

int hookTimers()
{
    int n = 0;
    for (QTimer* t : qApp->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        n += t->isActive() ? 1 : 0;
    return n;
}

// The box of the close question, with its three buttons.
int askApply()
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Attention"),
                    QStringLiteral("Do you want to apply the changes?"), QMessageBox::NoButton);
    box.addButton(QStringLiteral("&Apply"), QMessageBox::AcceptRole);
    QPushButton* dontApply = box.addButton(QStringLiteral("&Don't apply"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == dontApply ? 1 : box.clickedButton() == cancel ? 2 : 0;
}

// A dialog that asks a question of its own when it is accepted, as a file
// dialog asks whether to replace a file.
class AskingDialog : public QDialog
{
public:
    void accept() override
    {
        answer = QMessageBox::question(this, QStringLiteral("Replace"), QStringLiteral("Replace it?"),
                                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer == QMessageBox::Yes)
            QDialog::accept();
    }
    int answer = -1;
};

TEST(TestModalHook, AnswersBoxesAsTheVariableSays)
{
    unsetenv("ILVEX_TEST_MODAL");
    const int before = hookTimers();
    GUI::installTestModalHook();
    EXPECT_EQ(hookTimers(), before) << "nothing may run without the variable";

    setenv("ILVEX_TEST_MODAL", "accept:5", 1);
    GUI::installTestModalHook();
    GUI::installTestModalHook();
    EXPECT_EQ(hookTimers(), before + 1);

    TestSupport::MessageCapture log({.type = QtWarningMsg, .forwardOthers = false});
    EXPECT_EQ(QMessageBox::question(nullptr, QStringLiteral("T1"), QStringLiteral("Go on?"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No),
              QMessageBox::Yes);
    EXPECT_EQ(QMessageBox::critical(nullptr, QStringLiteral("T2"), QStringLiteral("Broken"), QMessageBox::Ok),
              QMessageBox::Ok);

    setenv("ILVEX_TEST_MODAL", "reject", 1);
    EXPECT_EQ(QMessageBox::question(nullptr, QStringLiteral("T3"), QStringLiteral("Go on?"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes),
              QMessageBox::No);
    EXPECT_EQ(askApply(), 2);
    EXPECT_EQ(QMessageBox::critical(nullptr, QStringLiteral("T4"), QStringLiteral("Broken"), QMessageBox::Ok),
              QMessageBox::Ok);

    setenv("ILVEX_TEST_MODAL", "Don't apply", 1);
    EXPECT_EQ(askApply(), 1);

    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Options"));
    setenv("ILVEX_TEST_MODAL", "accept", 1);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    setenv("ILVEX_TEST_MODAL", "reject", 1);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);

    // The question the answer raises is answered too.
    setenv("ILVEX_TEST_MODAL", "accept", 1);
    AskingDialog asking;
    asking.setWindowTitle(QStringLiteral("Save"));
    EXPECT_EQ(asking.exec(), QDialog::Accepted);
    EXPECT_EQ(asking.answer, QMessageBox::Yes);

    const QStringList expected = {
        QStringLiteral("test-modal: T1 | Go on? -> accept"),
        QStringLiteral("test-modal: T2 | Broken -> accept"),
        QStringLiteral("test-modal: T3 | Go on? -> reject"),
        QStringLiteral("test-modal: Attention | Do you want to apply the changes? -> reject"),
        QStringLiteral("test-modal: T4 | Broken -> reject"),
        QStringLiteral("test-modal: Attention | Do you want to apply the changes? -> Don't apply"),
        QStringLiteral("test-modal: Options |  -> accept"),
        QStringLiteral("test-modal: Options |  -> reject"),
        QStringLiteral("test-modal: Save |  -> accept"),
        QStringLiteral("test-modal: Replace | Replace it? -> accept"),
    };
    QStringList answers;
    for (const QString& line : log.texts())
        if (line.startsWith(QLatin1String("test-modal:")))
            answers << line;
    EXPECT_EQ(answers.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    unsetenv("ILVEX_TEST_MODAL");
}

} // namespace
