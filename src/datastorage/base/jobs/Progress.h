#pragma once

#include <QMap>
#include <QMutex>
#include <QString>

#include <atomic>
#include <vector>

namespace Ilvex::DataStorage {

// Progress report and cancel request shared between the owner of a piece of
// work and the long operations doing it. Operations receive a nullable
// pointer: null means nothing is reported and nothing can be cancelled.
//
// step() is lock-free and may be called from many threads at once; the mutex
// is taken only where step ranges and stages begin and end.
class BaseProgressData {
public:
    BaseProgressData() = default;
    BaseProgressData(const BaseProgressData&) = delete;
    BaseProgressData& operator=(const BaseProgressData&) = delete;

    virtual void step();
    virtual void step(int n);
    virtual ~BaseProgressData();

    // Number of steps of the current step range; 0 or less: not counted yet.
    std::atomic<int> total{0};
    // Steps done in the current step range.
    std::atomic<int> done{0};
    // Recursive, so a holder may call the other locked operations.
    mutable QMutex mutex{QMutex::Recursive};
    // Set by the owner (atomic exchange) to stop the running work.
    std::atomic<bool> cancel{false};
    // Set by the owner to make a running job start over with new parameters;
    // only the job's own loop reads it.
    std::atomic<bool> restart{false};
};

// Whether the work behind p has been asked to stop. Null is never cancelled.
inline bool isCancelled(const BaseProgressData* p)
{
    return p && p->cancel.load();
}

// Hierarchical progress: an operation opens a stage (through ProgressStage),
// divides it into weighted step ranges with setStepWeight, counts steps in
// each range; a nested operation's stage maps onto the share of the step range
// it was called from. `value` is the published progress of the whole work.
class ProgressData : public BaseProgressData {
public:
    struct SavedStage {
        int total;
        double base;
        double stageStart;
        double stageWeight;
        double scale;
        bool busy;
    };

    // simple: one flat range; value is done/total and stages are ignored.
    explicit ProgressData(bool simple = false);
    ~ProgressData() override;

    void step() override;
    void step(int n) override;

    void setTotal(int n);
    // Finishes the current step range and gives the next one the weight w
    // (a fraction of the current stage, clipped to what is left of it).
    void setStepWeight(double w);
    // Open and close a nested stage; use ProgressStage rather than these.
    void pushStage();
    void popStage();
    // Prepares the object for a new run of its owner.
    void reset();

    // rangeMin + rangeSpan * value, rounded half away from zero.
    int displayPosition() const;

    // Number of open stages.
    int stageDepth() const;

    // Published progress of the whole work, 0 to 1 (read by displays).
    std::atomic<double> value{0.0};
    // The stage fields are changed under the mutex but read by step() on any
    // thread, hence relaxed atomics.
    std::atomic<double> base{0.0};
    std::atomic<double> stageStart{0.0};
    std::atomic<double> stageWeight{1.0};
    std::atomic<double> scale{1.0};
    std::vector<SavedStage> stages;
    std::atomic<int> rangeMin{0};
    std::atomic<int> rangeSpan{100};
    // A display shows a running indicator without position while set.
    std::atomic<bool> busy{false};
    // Fixed at construction.
    const bool simple;

private:
    void publish(int doneNow);
};

// Scope guard for one stage: opens it on construction and closes it on every
// exit, exceptions included. A null pointer makes it do nothing.
class ProgressStage {
public:
    explicit ProgressStage(ProgressData* p) : p_(p)
    {
        if (p_)
            p_->pushStage();
    }
    ~ProgressStage()
    {
        if (p_)
            p_->popStage();
    }
    ProgressStage(const ProgressStage&) = delete;
    ProgressStage& operator=(const ProgressStage&) = delete;

private:
    ProgressData* p_;
};

// Named weights of the step ranges of one operation.
class ProgressWeights {
public:
    // Stores |w| under name (replacing an earlier weight of that name) and
    // adds |w| to total; a replaced weight stays counted in total.
    void add(const QString& name, double w);
    // The name's share of total (a total of 0 counts as 1); 0 for unknown names.
    double fraction(const QString& name) const;

    QMap<QString, double> weights;
    double total = 0.0;
};

} // namespace Ilvex::DataStorage
