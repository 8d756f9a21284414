/*
 * Builds the window that shows a preview image and lets the user apply or cancel the run. Buttons,
 * shortcuts and the help menu share the actions of one action set. The outcome is kept in status_,
 * which leaves StatusRunning once, through finish or closeEvent; whichever comes first emits
 * finished.
 */
#include "filter/RunWindow.h"

#include "kernel/ActionSet.h"
#include "kernel/ProductInfo.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace Ilvex {

FilterRunWindow::FilterRunWindow(const QImage& preview, QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(runTitle());
    actions_ = new TActionSet(this);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    imageLabel_ = new QLabel(central);
    imageLabel_->setAlignment(Qt::AlignCenter);
    imageLabel_->setPixmap(QPixmap::fromImage(preview));
    auto* scroll = new QScrollArea(central);
    scroll->setWidget(imageLabel_);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignCenter);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    applyButton_ = new QToolButton(central);
    applyButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bindActionToButton(actions_->applyAction(), applyButton_, this, SLOT(apply()));
    cancelButton_ = new QToolButton(central);
    cancelButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bindActionToButton(actions_->cancelAction(), cancelButton_, this, SLOT(cancel()));
    buttons->addWidget(cancelButton_);
    buttons->addWidget(applyButton_);
    layout->addLayout(buttons);
    setCentralWidget(central);

    // Window-wide shortcuts of the actions (Apply's Ctrl+S) need the actions
    // on the window.
    addAction(actions_->applyAction());
    addAction(actions_->cancelAction());

    QMenu* help = menuBar()->addMenu(QCoreApplication::translate("MacMenu", "&Help"));
    help->addAction(actions_->helpAction());
    help->addAction(actions_->productPageAction());
    help->addAction(actions_->webSiteAction());
    help->addSeparator();
    help->addAction(actions_->aboutAction());

    // The preview's size is held between 320 by 200 and 1024 by 768, then room is added around it:
    // 2000 by 1500 gives 1064 by 858, and 100 by 100 gives 360 by 290.
    const QSize shown = preview.size().boundedTo(QSize(1024, 768));
    resize(shown.expandedTo(QSize(320, 200)) + QSize(40, 90));
}

FilterRunWindow::~FilterRunWindow() = default;

QString FilterRunWindow::runTitle()
{
    return QStringLiteral("%1 %2 v.%3").arg(GetOrganizationName(), GetProductName(), GetProductVersion());
}

void FilterRunWindow::finish(int status)
{
    if (status_ != StatusRunning)
        return;
    // Set before close, so that closeEvent finds the run decided; otherwise it would record a
    // cancel and emit finished a second time.
    status_ = status;
    close();
    emit finished(status_);
}

void FilterRunWindow::closeEvent(QCloseEvent* event)
{
    // Closing the window without a decision cancels the run.
    if (status_ == StatusRunning) {
        // Set before the signal, so a receiver that calls finish returns at once.
        status_ = StatusCancelled;
        emit finished(status_);
    }
    event->accept();
}

} // namespace Ilvex
