/*
 * Polls a shared progress object on a 50 ms timer and shows its position in a bar, beside a button
 * that fits the mode. The bar's range is written into the progress object first, so the position
 * read back can go straight into the bar. The timer runs from the show event to the hide event,
 * and a tick also switches the bar to an indicator without position while the work is busy. Button
 * clicks leave as signals; stopping the work is up to whoever receives them.
 */
#include "document/ui/EvalProgressBar.h"

#include "datastorage/base/jobs/Progress.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimerEvent>

namespace Ilvex::Document {

// Holds plain pointers only: the layout and widgets are children of the owner passed to setupUi,
// so Qt deletes them with it.
struct EvalProgressBar::Form {
    QHBoxLayout* horizontalLayout = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* buttonCommit = nullptr;
    QPushButton* buttonCancel = nullptr;

    void setupUi(QWidget* owner)
    {
        if (owner->objectName().isEmpty())
            owner->setObjectName(QStringLiteral("EvalProgressBar"));
        owner->resize(395, 46);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        policy.setHorizontalStretch(0);
        policy.setVerticalStretch(0);
        owner->setSizePolicy(policy);

        horizontalLayout = new QHBoxLayout(owner);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(2);
        horizontalLayout->setContentsMargins(1, 1, 1, 1);

        progressBar = new QProgressBar(owner);
        progressBar->setObjectName(QStringLiteral("progressBar"));
        progressBar->setMaximum(1000);
        progressBar->setTextVisible(false);
        horizontalLayout->addWidget(progressBar);

        buttonCommit = new QPushButton(owner);
        buttonCommit->setObjectName(QStringLiteral("buttonCommit"));
        buttonCommit->setText(QStringLiteral("Commit"));
        horizontalLayout->addWidget(buttonCommit);

        buttonCancel = new QPushButton(owner);
        buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
        buttonCancel->setText(QStringLiteral("Cancel"));
        horizontalLayout->addWidget(buttonCancel);

        QMetaObject::connectSlotsByName(owner);
    }
};

EvalProgressBar::EvalProgressBar(DataStorage::ProgressData* progress, QWidget* parent)
    : QWidget(parent), progress_(progress), form_(new Form)
{
    form_->setupUi(this);
    // mode_ starts as Mode_Cancel and SetMode returns early for an unchanged mode, so the matching
    // button state has to be set up here.
    form_->buttonCommit->hide();
    retranslateUi();
    hide();

    setCursor(Qt::ArrowCursor);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    form_->progressBar->setValue(0);
    rangeMin_ = form_->progressBar->minimum();
    rangeMax_ = form_->progressBar->maximum();
    writeDisplayRange();

    connect(form_->buttonCancel, &QPushButton::clicked, this, &EvalProgressBar::Canceled);
    connect(form_->buttonCommit, &QPushButton::clicked, this, &EvalProgressBar::Commited);
}

// Defined here because unique_ptr needs the complete Form, which the header only declares.
EvalProgressBar::~EvalProgressBar() = default;

void EvalProgressBar::writeDisplayRange()
{
    // Written here, on the GUI thread, before the work starts; the workers
    // only read them when they publish.
    if (!progress_)
        return;
    progress_->rangeMin = rangeMin_;
    progress_->rangeSpan = rangeMax_ - rangeMin_;
}

// Needs a progress object; both callers check for null first.
void EvalProgressBar::showValue()
{
    form_->progressBar->setValue(progress_->displayPosition());
}

void EvalProgressBar::SetProgressData(DataStorage::ProgressData* progress)
{
    if (progress == progress_)
        return;
    progress_ = progress;
    writeDisplayRange();
    // Reset together with the range: if the new object is busy, the next tick sees a change and
    // switches the bar to its indicator.
    lastBusy_ = false;
    form_->progressBar->setRange(rangeMin_, rangeMax_);
    form_->progressBar->setValue(0);
}

void EvalProgressBar::SetMode(int mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    // Mode 2 shows only the commit button, mode 0 neither.
    form_->buttonCancel->setVisible(mode_ == Mode_Cancel);
    form_->buttonCommit->setVisible(mode_ == Mode_Stop);
    retranslateUi();
}

void EvalProgressBar::retranslateUi()
{
    // Only modes 1 and 2 have a button text; any other shows an untranslated
    // "???".
    QString cancel = QStringLiteral("???");
    if (mode_ == Mode_Cancel)
        cancel = QCoreApplication::translate("EvalProgressBar", "Cancel", "progress bar button");
    else if (mode_ == Mode_Stop)
        cancel = QCoreApplication::translate("EvalProgressBar", "Stop", "progress bar button");
    form_->buttonCancel->setText(cancel);
    form_->buttonCommit->setText(QCoreApplication::translate("EvalProgressBar", "Stop", "progress bar button"));
}

void EvalProgressBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

void EvalProgressBar::buttonClick()
{
    if (mode_ == Mode_Cancel)
        emit Canceled();
    if (mode_ == Mode_Stop)
        emit Commited();
}

void EvalProgressBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A repeated show event must not start a second timer, whose id would overwrite the first and
    // leave that one running. The progress object has to be set before the show, or no timer
    // starts.
    if (timerId_ == -1 && progress_) {
        showValue();
        timerId_ = startTimer(50, Qt::CoarseTimer);
    }
}

void EvalProgressBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (timerId_ != -1)
        killTimer(timerId_);
    // Back to -1 so that the next show event starts a timer again.
    timerId_ = -1;
}

void EvalProgressBar::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId_ || !progress_) {
        QWidget::timerEvent(event);
        return;
    }
    const bool busy = progress_->busy.load();
    // Acts only on a flip, so the range is not set again at every tick.
    if (busy != lastBusy_) {
        lastBusy_ = busy;
        // A range of 0, 0 makes the bar run its indicator without position.
        if (busy)
            form_->progressBar->setRange(0, 0);
        else
            form_->progressBar->setRange(rangeMin_, rangeMax_);
    }
    showValue();
}

} // namespace Ilvex::Document
