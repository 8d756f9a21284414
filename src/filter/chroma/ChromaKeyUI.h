#pragma once

// The chroma-key dialog: a panel that the main window hosts in its panel
// stack. The user picks up to three key colours; the dialog's thread
// (ns_ChromaKey::calcThread) makes the foreground layer's mask transparent
// near the keys and can blur the mask and correct the edge colours; every
// result is written into the document live, inside one transaction
// "ChromaKey" that OK commits and Cancel rolls back.
//
// Thread hand-over: the dialog writes the thread's requested record under
// its mutex and starts the thread, or asks a running one to restart. The
// thread's finished signal reaches runFinished through a blocking queued
// connection, so the dialog copies the result while the thread waits. Every
// wait on the GUI side (before a start, on detach, in the destructor) polls
// every 50 ms and processes events other than user input, so the pending
// finished call can always be delivered.

#include "filter/chroma/ChromaKeyParams.h"

#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>

struct Ui_ChromaKeyUIClass;
class colorButton;

namespace Ilvex {
class DataUtils;
namespace DataView {
class ImageWindow;
}
namespace Document {
class EvalProgressBar;
}
namespace ns_ChromaKey {
class calcThread;
}

class ChromaKeyUI : public QWidget {
    Q_OBJECT

public:
    explicit ChromaKeyUI(QWidget* parent = nullptr);
    ~ChromaKeyUI() override;

    // Attaches to the main window's data: opens the transaction, resets the
    // foreground pixels to the original (unless keepPixels), reads the
    // settings group "ChromaKey" and starts the first calculation when the
    // stored parameters differ from the defaults.
    void OnConnect(DataUtils* data, bool keepPixels, DataView::ImageWindow* window, QWidget* host);
    // Writes the settings, waits for (or, not accepted, cancels) the thread,
    // commits or rolls back, and lets go of the window's data.
    void OnDisconnect(bool accepted);

    // Every parameter widget from a record, with its signals blocked.
    void toScreenFrom(const ns_ChromaKey::ChromaKeyParams& params);
    void fromScreenTo(ns_ChromaKey::ChromaKeyParams& params) const;

    // For the window and tests.
    Ui_ChromaKeyUIClass& form() const { return *ui; }
    ns_ChromaKey::calcThread& calculation() const { return *thread; }
    bool isIdle() const { return idle.load(); }
    int currentViewMode() const { return viewMode; }
    const ns_ChromaKey::ChromaKeyParams& appliedParams() const { return applied; }
    bool isAttached() const { return dataUtils != nullptr; }

signals:
    void Dlg_closed(bool accepted);

public slots:
    void Retranslate();
    void OnViewModeChanged(int mode);
    void paramChanged();
    void runFinished();
    void on_btnDefault_clicked();
    void on_btnBox_accepted();
    void on_btnBox_rejected();

private:
    bool hasDocument() const;
    bool backgroundAvailable() const;
    // Polls every 50 ms, processing events other than user input, until
    // done() holds.
    template <class Done>
    static void waitPolling(Done done);
    void showMaskView(int view);
    // Starts a run for a request that no run has taken, when none is going.
    void startPendingChange();

    std::unique_ptr<Ui_ChromaKeyUIClass> ui;
    DataUtils* dataUtils = nullptr;
    DataView::ImageWindow* imageWindow = nullptr;
    QWidget* hostWidget = nullptr;
    Document::EvalProgressBar* progressBar = nullptr;
    std::unique_ptr<ns_ChromaKey::calcThread> thread;
    std::int32_t layerOffset[2] = {0, 0};
    std::int32_t maskOffset[2] = {0, 0};
    std::atomic<bool> idle{true};
    std::int32_t viewMode = 0;
    ns_ChromaKey::ChromaKeyParams applied;
    colorButton* keyButtons[3] = {nullptr, nullptr, nullptr};
    // Set while a detach cancels the thread: a run that ends then is not
    // followed by another.
    bool cancelling = false;
    bool destroying = false;
};

} // namespace Ilvex
