#pragma once

// Thread counts of the benchmarks that race a peer library. Every such pair
// states on both sides how many threads it may use (the "threads" counter),
// and has a one-thread twin run inside a OneThread scope: our pool reports
// one hardware thread (parallelFor then runs every chunk on the calling
// thread), OpenCV runs with cv::setNumThreads(1), and the calling thread is
// pinned to the core it is on, so neither side migrates between cores.

namespace benchmark {
class State;
}

namespace BenchSupport {

// The threads our parallelFor may use: the pool's hardware count, capped by
// the call's own limit when cap > 0 (setData and getData use at most 3).
int ourThreads(int cap = 0);

// The threads OpenCV may use now.
int openCvThreads();

// Stores n as the benchmark's "threads" counter.
void setThreads(benchmark::State& state, int n);

// While it lives: one thread on both sides, the calling thread pinned. The
// destructor restores the pool's count, OpenCV's count and the affinity.
// With single false it changes nothing, so a benchmark can take its thread
// mode as a parameter.
class OneThread {
public:
    explicit OneThread(bool single = true);
    ~OneThread();

    OneThread(const OneThread&) = delete;
    OneThread& operator=(const OneThread&) = delete;

private:
    bool single_;
    int poolThreads_ = 0;
    int cvThreads_ = 0;
    bool pinned_ = false;
    unsigned char affinity_[128] = {}; // the previous cpu_set_t
};

} // namespace BenchSupport
