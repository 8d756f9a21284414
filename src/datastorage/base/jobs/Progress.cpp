#include "datastorage/base/jobs/Progress.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace Ilvex::DataStorage {

namespace {
constexpr auto relaxed = std::memory_order_relaxed;
}

void BaseProgressData::step()
{
    done.fetch_add(1);
}

void BaseProgressData::step(int n)
{
    done.fetch_add(n);
}

BaseProgressData::~BaseProgressData() = default;

ProgressData::ProgressData(bool simple_) : simple(simple_)
{
}

ProgressData::~ProgressData() = default;

void ProgressData::step()
{
    publish(done.fetch_add(1) + 1);
}

void ProgressData::step(int n)
{
    publish(done.fetch_add(n) + n);
}

void ProgressData::publish(int doneNow)
{
    const int t = total.load(relaxed);
    if (simple) {
        value.exchange(t <= 0 ? 0.0 : double(doneNow) / double(t));
        return;
    }
    double expected = value.load();
    const double f = t > 0 ? double(doneNow) / double(t) : 0.0;
    double v = stageStart.load(relaxed) + stageWeight.load(relaxed) * f;
    if (v > 1.0)
        v = 1.0;
    const double next = v * scale.load(relaxed) + base.load(relaxed);
    // One attempt only: when another thread published in between, its value
    // stands; the next step publishes again anyway.
    value.compare_exchange_strong(expected, next);
}

void ProgressData::setTotal(int n)
{
    QMutexLocker lock(&mutex);
    total.store(n, relaxed);
    done.store(0);
}

void ProgressData::setStepWeight(double w)
{
    if (simple)
        return;
    QMutexLocker lock(&mutex);
    const int d = done.load();
    const int t = total.load(relaxed);
    double start = stageStart.load(relaxed);
    if (d > 0 && t > 0) {
        start += std::min(1.0, double(d) / double(t)) * stageWeight.load(relaxed);
        stageStart.store(start, relaxed);
        done.store(0);
    }
    // Clipped to what is left of the stage; a negative weight is left alone.
    stageWeight.store(w + start > 1.0 ? 1.0 - start : w, relaxed);
}

void ProgressData::pushStage()
{
    if (simple)
        return;
    QMutexLocker lock(&mutex);
    const int d = done.load();
    const int t = total.load(relaxed);
    double start = stageStart.load(relaxed);
    const double weight = stageWeight.load(relaxed);
    // Whatever the enclosing range has done so far counts as finished.
    if (d > 0 && t > 0)
        start += std::min(1.0, double(d) / double(t)) * weight;
    const double sc = scale.load(relaxed);
    stages.push_back(SavedStage{t, base.load(relaxed), start, weight, sc, busy.load(relaxed)});
    scale.store(sc * weight, relaxed);
    done.store(0);
    base.store(value.load(), relaxed);
    stageStart.store(0.0, relaxed);
    stageWeight.store(1.0, relaxed);
}

void ProgressData::popStage()
{
    if (simple)
        return;
    QMutexLocker lock(&mutex);
    // An unbalanced close has nothing to restore.
    if (stages.empty())
        return;
    const SavedStage s = stages.back();
    done.store(0);
    total.store(s.total, relaxed);
    base.store(s.base, relaxed);
    stageWeight.store(s.stageWeight, relaxed);
    scale.store(s.scale, relaxed);
    busy.store(s.busy, relaxed);
    // The range the stage was opened in is finished now. A stage that filled
    // the whole of its parent starts the parent over at 0.
    double start = s.stageStart + s.stageWeight;
    if (s.stageWeight == 1.0 && start == 1.0)
        start = 0.0;
    stageStart.store(start, relaxed);
    stages.pop_back();
}

void ProgressData::reset()
{
    if (simple)
        return;
    QMutexLocker lock(&mutex);
    total.store(0, relaxed);
    done.store(0);
    cancel.exchange(false);
    restart.exchange(false);
    value.exchange(0.0);
    base.store(0.0, relaxed);
    stageStart.store(0.0, relaxed);
    stageWeight.store(1.0, relaxed);
    scale.store(1.0, relaxed);
    stages.clear(); // keeps the capacity
}

int ProgressData::displayPosition() const
{
    return rangeMin.load(relaxed) + int(std::lround(double(rangeSpan.load(relaxed)) * value.load()));
}

int ProgressData::stageDepth() const
{
    QMutexLocker lock(&mutex);
    return int(stages.size());
}

void ProgressWeights::add(const QString& name, double w)
{
    const double a = std::fabs(w);
    weights.insert(name, a);
    total += a;
}

double ProgressWeights::fraction(const QString& name) const
{
    const auto it = weights.constFind(name);
    if (it == weights.constEnd())
        return 0.0;
    return it.value() / (total == 0.0 ? 1.0 : total);
}

} // namespace Ilvex::DataStorage
