#pragma once

// The strip a long evaluation shows while it runs: a progress bar that
// follows a shared DataStorage::ProgressData on a timer, with a "Cancel" or a
// "Stop" button. The owner sets the progress object and the mode, shows the
// strip when the work starts and hides it when the work ends; the refresh
// timer exists only while the strip is shown.

#include <QWidget>

#include <memory>

class QHBoxLayout;
class QProgressBar;
class QPushButton;

namespace Ilvex {
namespace DataStorage {
class ProgressData;
} // namespace DataStorage
namespace Document {

class EvalProgressBar : public QWidget {
    Q_OBJECT

public:
    enum Mode { Mode_ProgressOnly = 0, Mode_Cancel = 1, Mode_Stop = 2 };

    // Hidden after construction, in mode 1. A given progress object gets the
    // bar's range as its display offset and span.
    explicit EvalProgressBar(DataStorage::ProgressData* progress, QWidget* parent = nullptr);
    ~EvalProgressBar() override;

    // Shows another progress object (null allowed): the bar starts over at
    // its range with value 0. The one already shown changes nothing.
    void SetProgressData(DataStorage::ProgressData* progress);
    DataStorage::ProgressData* GetProgressData() const { return progress_; }
    // 0 no button, 1 the cancel button, 2 the stop (commit) button.
    void SetMode(int mode);
    int GetMode() const { return mode_; }

signals:
    void Canceled();
    void Commited();

public slots:
    void retranslateUi();
    void buttonClick();

protected:
    // A change of the interface language gives the buttons their texts anew.
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct Form;

    void writeDisplayRange();
    void showValue();

    int timerId_ = -1;
    DataStorage::ProgressData* progress_ = nullptr;
    bool lastBusy_ = false;
    int rangeMin_ = 0;
    int rangeMax_ = 1000;
    std::unique_ptr<Form> form_;
    int mode_ = Mode_Cancel;
};

} // namespace Document
} // namespace Ilvex
