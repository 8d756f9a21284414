#include "filter/mask/GaussianMixture.h"
#include "filter/mask/VectorExp.h"

#include "datastorage/base/SimdTarget.h"
#include "datastorage/base/jobs/JobsPool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QtGlobal>

#include <immintrin.h>

namespace Ilvex {

namespace {

constexpr double kLn10 = 2.302585092994046;
constexpr double kLn2Pi = 1.8378770665399184;

std::size_t checkedProduct(std::size_t a, std::size_t b)
{
    if (b != 0 && a > std::numeric_limits<std::size_t>::max() / b)
        throw std::bad_alloc();
    return a * b;
}

// Frees a matrix when an exception leaves the scope before release().
struct MatrixGuard
{
    double** m;
    ~MatrixGuard() { gmmFreeMatrix(m); }
    double** release()
    {
        double** r = m;
        m = nullptr;
        return r;
    }
};

struct VectorGuard
{
    double* v;
    ~VectorGuard() { gmmFreeVector(v); }
    double* release()
    {
        double* r = v;
        v = nullptr;
        return r;
    }
};

char* copyText(const char* text)
{
    if (!text)
        text = "";
    const std::size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(gmmMalloc(n));
    std::memcpy(copy, text, n);
    return copy;
}

// Samples per chunk of the sums over all samples.
constexpr std::size_t kChunkSamples = 8192;

// Sums over the samples [0, N) in fixed chunks of kChunkSamples: body(first,
// last, partial) adds the terms of samples first..last-1 into the width
// doubles of partial (zero on entry) in sample order; the chunks run on the
// worker pool and their partials are added into out (width doubles, set
// here) in chunk order, starting from 0. The chunks do not depend on the
// thread count, so neither does the result. This is the only change of the
// summation order against one running sum over all samples: a running sum
// per chunk, then the chunks' sums in order, which rounds differently from
// the single sum but identically on any number of threads.
// Runs body(chunk, first, last) for the chunks of kChunkSamples samples of
// [0, N) on the worker pool; a body returning false ends the run (the
// chunks not yet begun are skipped).
// The pool threads the fits of this thread leave to other work (see
// GmmThreadsLeftFree).
thread_local unsigned int t_threadsLeftFree = 0;

template <typename Body>
void forEachChunk(std::size_t N, Body body)
{
    const std::size_t chunks = (N + kChunkSamples - 1) / kChunkSamples;
    // The pool's threads take the next chunk as they become free, so one
    // thread held up (a loaded machine) delays only the chunk it is on.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> ended{false};
    const unsigned int threads = MT::hardwareThreads();
    const unsigned int free = std::min(threads - 1, t_threadsLeftFree);
    const unsigned int workers = unsigned(std::min<std::size_t>(chunks, threads - free));
    MT::parallelFor(0, std::max(workers, 1u), [&](unsigned int, unsigned int) {
        for (std::size_t c; !ended.load(std::memory_order_relaxed)
                            && (c = next.fetch_add(1, std::memory_order_relaxed)) < chunks;) {
            const std::size_t begin = c * kChunkSamples;
            if (!body(c, begin, std::min(N, begin + kChunkSamples)))
                ended.store(true, std::memory_order_relaxed);
        }
    });
}

template <typename Body>
void chunkedSums(std::size_t N, std::size_t width, double* out, Body body)
{
    const std::size_t chunks = (N + kChunkSamples - 1) / kChunkSamples;
    std::vector<double> partials(checkedProduct(chunks, width), 0.0);
    if (chunks > std::numeric_limits<unsigned int>::max())
        throw std::bad_alloc();
    forEachChunk(N, [&](std::size_t c, std::size_t first, std::size_t last) {
        body(first, last, partials.data() + c * width);
        return true;
    });
    for (std::size_t w = 0; w < width; ++w)
        out[w] = 0.0;
    for (std::size_t c = 0; c < chunks; ++c)
        for (std::size_t w = 0; w < width; ++w)
            out[w] += partials[c * width + w];
}

void freeSubclassBuffers(GmmSubclass& s)
{
    gmmFreeMatrix(s.Rinv);
    gmmFreeMatrix(s.R);
    gmmFreeVector(s.means);
    s.Rinv = s.R = nullptr;
    s.means = nullptr;
}

// Appends a subclass (used 1, everything else zero), reusing a slot that
// still holds buffers when there is one.
GmmSubclass& addSubclass(GmmClass& cls, int bands)
{
    const std::size_t b = static_cast<std::size_t>(bands);
    if (cls.subclassCount < cls.subclassCapacity) {
        GmmSubclass& s = cls.subclasses[cls.subclassCount++];
        std::memset(s.means, 0, b * sizeof(double));
        if (b) {
            std::memset(s.R[0], 0, b * b * sizeof(double));
            std::memset(s.Rinv[0], 0, b * b * sizeof(double));
        }
        s.N = s.pi = s.cnst = 0.0;
        s.used = 1;
        return s;
    }
    VectorGuard means{gmmAllocVector(b)};
    MatrixGuard R{gmmAllocMatrix(b, b)};
    MatrixGuard Rinv{gmmAllocMatrix(b, b)};
    const std::size_t bytes = checkedProduct(static_cast<std::size_t>(cls.subclassCapacity) + 1, sizeof(GmmSubclass));
    cls.subclasses = static_cast<GmmSubclass*>(gmmRealloc(cls.subclasses, bytes));
    GmmSubclass& s = cls.subclasses[cls.subclassCapacity];
    s.N = s.pi = s.cnst = 0.0;
    s.used = 1;
    s.means = means.release();
    s.R = R.release();
    s.Rinv = Rinv.release();
    ++cls.subclassCapacity;
    ++cls.subclassCount;
    return s;
}

void ensureSubclasses(GmmClass& cls, int bands, int count)
{
    if (cls.subclassCapacity >= count)
        return;
    const int keep = cls.subclassCount;
    cls.subclassCount = cls.subclassCapacity;
    try {
        while (cls.subclassCapacity < count)
            addSubclass(cls, bands);
    } catch (...) {
        cls.subclassCount = keep;
        throw;
    }
    cls.subclassCount = keep;
}

void freeClassBuffers(GmmClass& cls)
{
    for (int i = cls.subclassCapacity - 1; i >= 0; --i)
        freeSubclassBuffers(cls.subclasses[i]);
    gmmFree(cls.subclasses);
    cls.subclasses = nullptr;
    cls.subclassCount = cls.subclassCapacity = 0;
}

void initClass(GmmClass& cls)
{
    std::memset(&cls, 0, sizeof cls);
    cls.used = 1;
    cls.type = 1;
}

void copySubclass(const GmmSubclass& from, GmmSubclass& to, int bands)
{
    const std::size_t b = static_cast<std::size_t>(bands);
    to.N = from.N;
    to.pi = from.pi;
    to.cnst = from.cnst;
    to.used = from.used;
    std::memcpy(to.means, from.means, b * sizeof(double));
    if (b) {
        std::memcpy(to.R[0], from.R[0], b * b * sizeof(double));
        std::memcpy(to.Rinv[0], from.Rinv[0], b * b * sizeof(double));
    }
}

void normaliseWeights(GmmClass& cls)
{
    double total = 0.0;
    for (int i = 0; i < cls.subclassCount; ++i)
        total += cls.subclasses[i].pi;
    for (int i = 0; i < cls.subclassCount; ++i)
        cls.subclasses[i].pi = total > 0.0 ? cls.subclasses[i].pi / total : 0.0;
}

int parametersPerSubclass(int bands, bool full)
{
    return (full ? bands * (bands + 1) / 2 : bands) + bands + 1;
}

// Scratch of the fit and the inversion, kept for the life of the thread
// (the buffers only grow) and freed when the thread ends.
struct Scratch
{
    GmmClass bestFit;
    GmmClass trial;
    GmmClass merged;
    int classBands = 0; // band count of the scratch classes' buffers
    int bands = 0;      // capacity of the inversion buffers
    int* index = nullptr;
    double** matrix = nullptr;
    double* vector = nullptr;

    Scratch()
    {
        initClass(bestFit);
        initClass(trial);
        initClass(merged);
    }
    ~Scratch()
    {
        // Titles of the scratch classes are shared with the fitted classes.
        freeClassBuffers(bestFit);
        freeClassBuffers(trial);
        freeClassBuffers(merged);
        gmmFree(index);
        gmmFreeMatrix(matrix);
        gmmFreeVector(vector);
    }
    // The scratch classes hold buffers of one band count.
    void useBands(int n)
    {
        if (n == classBands)
            return;
        freeClassBuffers(bestFit);
        freeClassBuffers(trial);
        freeClassBuffers(merged);
        classBands = n;
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    void reserveInversion(int n)
    {
        if (n <= bands)
            return;
        const std::size_t sn = static_cast<std::size_t>(n);
        int* newIndex = gmmAllocIntVector(sn);
        MatrixGuard newMatrix{nullptr};
        VectorGuard newVector{nullptr};
        try {
            newMatrix.m = gmmAllocMatrix(sn, sn);
            newVector.v = gmmAllocVector(sn);
        } catch (...) {
            gmmFree(newIndex);
            throw;
        }
        gmmFree(index);
        gmmFreeMatrix(matrix);
        gmmFreeVector(vector);
        index = newIndex;
        matrix = newMatrix.release();
        vector = newVector.release();
        bands = n;
    }
};

Scratch& scratch()
{
    static thread_local Scratch s;
    return s;
}

} // namespace

void* gmmMalloc(std::size_t size)
{
    void* p = std::malloc(size);
    if (!p && size != 0)
        throw std::bad_alloc();
    return p;
}

void* gmmCalloc(std::size_t count, std::size_t size)
{
    checkedProduct(count, size);
    void* p = std::calloc(count, size);
    if (!p && count != 0 && size != 0)
        throw std::bad_alloc();
    return p;
}

void* gmmRealloc(void* block, std::size_t size)
{
    if (!block)
        return gmmMalloc(size);
    void* p = std::realloc(block, size);
    if (!p && size != 0)
        throw std::bad_alloc(); // the old block stays valid
    return p;
}

void gmmFree(void* block)
{
    std::free(block);
}

double* gmmAllocVector(std::size_t n)
{
    return static_cast<double*>(gmmCalloc(n, sizeof(double)));
}

int* gmmAllocIntVector(std::size_t n)
{
    return static_cast<int*>(gmmCalloc(n, sizeof(int)));
}

double** gmmAllocMatrix(std::size_t rows, std::size_t cols)
{
    const std::size_t elements = checkedProduct(rows, cols);
    checkedProduct(elements, sizeof(double));
    // The row pointers are allocated even for zero rows, so that a matrix is
    // never null and its block is found at m[0] or not at all.
    double** m = static_cast<double**>(gmmCalloc(rows + 1, sizeof(double*)));
    double* block = nullptr;
    try {
        block = static_cast<double*>(gmmCalloc(elements, sizeof(double)));
    } catch (...) {
        gmmFree(m);
        throw;
    }
    for (std::size_t i = 0; i < rows; ++i)
        m[i] = block + i * cols;
    m[rows] = nullptr;
    if (rows == 0)
        gmmFree(block);
    return m;
}

void gmmFreeVector(double* v)
{
    gmmFree(v);
}

void gmmFreeMatrix(double** m)
{
    if (!m)
        return;
    gmmFree(m[0]);
    gmmFree(m);
}

void gmmInitSet(GmmSet& set)
{
    set.bands = 0;
    set.classCount = 0;
    set.title = nullptr;
    set.classes = nullptr;
}

void gmmSetBands(GmmSet& set, int n)
{
    set.bands = n;
}

void gmmSetTitle(GmmSet& set, const char* text)
{
    char* copy = copyText(text);
    gmmFree(set.title);
    set.title = copy;
}

void gmmSetClassTitle(GmmClass& cls, const char* text)
{
    char* copy = copyText(text);
    gmmFree(cls.title);
    cls.title = copy;
}

GmmClass& gmmAddClass(GmmSet& set)
{
    const std::size_t bytes = checkedProduct(static_cast<std::size_t>(set.classCount) + 1, sizeof(GmmClass));
    set.classes = static_cast<GmmClass*>(gmmRealloc(set.classes, bytes));
    GmmClass& cls = set.classes[set.classCount++];
    initClass(cls);
    return cls;
}

GmmSubclass& gmmAddSubclass(GmmSet& set, GmmClass& cls)
{
    return addSubclass(cls, set.bands);
}

void gmmAllocClassData(GmmSet& set, GmmClass& cls, std::size_t n)
{
    MatrixGuard x{gmmAllocMatrix(n, static_cast<std::size_t>(set.bands))};
    MatrixGuard p{gmmAllocMatrix(n, static_cast<std::size_t>(cls.subclassCount))};
    gmmFreeClassData(set, cls);
    cls.classData.sampleCount = n;
    cls.classData.x = x.release();
    cls.classData.p = p.release();
    cls.classData.posteriorColumns = cls.subclassCount;
}

void gmmFreeClassData(GmmSet&, GmmClass& cls)
{
    gmmFreeMatrix(cls.classData.x);
    gmmFreeMatrix(cls.classData.p);
    cls.classData.x = nullptr;
    cls.classData.p = nullptr;
    cls.classData.sampleCount = 0;
    cls.classData.posteriorColumns = 0;
}

void gmmRemoveLastClass(GmmSet& set)
{
    if (set.classCount <= 0)
        return;
    GmmClass& cls = set.classes[set.classCount - 1];
    gmmFreeClassData(set, cls);
    freeClassBuffers(cls);
    gmmFree(cls.title);
    --set.classCount;
    if (set.classCount == 0) {
        gmmFree(set.classes);
        set.classes = nullptr;
    } else {
        // Shrinking cannot fail in practice; if it does the larger block stays.
        void* p = std::realloc(set.classes, static_cast<std::size_t>(set.classCount) * sizeof(GmmClass));
        if (p)
            set.classes = static_cast<GmmClass*>(p);
    }
}

void gmmRemoveAllClasses(GmmSet& set)
{
    while (set.classCount > 0)
        gmmRemoveLastClass(set);
}

int gmmInvert(double** a, int n, double* mantissa, int* exponent, int* indexScratch, double** matrixScratch,
              double* vectorScratch)
{
    constexpr double kTiny = 1e-20;
    double* scale = vectorScratch;

    // Implicit scaling: the reciprocal of every row's largest magnitude.
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        for (int j = 0; j < n; ++j)
            big = std::max(big, std::fabs(a[i][j]));
        if (big == 0.0) {
            *mantissa = 0.0;
            *exponent = 0;
            return 0;
        }
        scale[i] = 1.0 / big;
    }

    // Crout's LU decomposition with partial pivoting, in place.
    double d = 1.0;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < j; ++i) {
            double sum = a[i][j];
            for (int k = 0; k < i; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        double big = 0.0;
        int pivot = j;
        for (int i = j; i < n; ++i) {
            double sum = a[i][j];
            for (int k = 0; k < j; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            const double merit = scale[i] * std::fabs(sum);
            if (merit >= big) { // ties go to the later row
                big = merit;
                pivot = i;
            }
        }
        if (pivot != j) {
            for (int k = 0; k < n; ++k)
                std::swap(a[pivot][k], a[j][k]);
            d = -d;
            scale[pivot] = scale[j];
        }
        indexScratch[j] = pivot;
        // A vanishing pivot is kept off zero so the substitution stays finite.
        if (a[j][j] >= 0.0 && a[j][j] < kTiny)
            a[j][j] = kTiny;
        else if (a[j][j] < 0.0 && a[j][j] > -kTiny)
            a[j][j] = -kTiny;
        const double pivotValue = a[j][j];
        for (int i = j + 1; i < n; ++i)
            a[i][j] /= pivotValue;
    }

    // The determinant as mantissa and decimal exponent, so that large
    // covariances do not overflow.
    double det = d;
    int exp10 = 0;
    for (int i = 0; i < n; ++i) {
        det *= a[i][i];
        while (std::fabs(det) > 10.0) {
            det /= 10.0;
            ++exp10;
        }
        while (std::fabs(det) > 0.0 && std::fabs(det) < 0.1) {
            det *= 10.0;
            --exp10;
        }
    }
    *mantissa = det;
    *exponent = exp10;

    // The inverse, one column per unit vector.
    double* col = vectorScratch;
    for (int c = 0; c < n; ++c) {
        for (int i = 0; i < n; ++i)
            col[i] = 0.0;
        col[c] = 1.0;
        int first = -1;
        for (int i = 0; i < n; ++i) {
            const int ip = indexScratch[i];
            double sum = col[ip];
            col[ip] = col[i];
            if (first >= 0) {
                for (int k = first; k < i; ++k)
                    sum -= a[i][k] * col[k];
            } else if (sum != 0.0) {
                first = i;
            }
            col[i] = sum;
        }
        for (int i = n - 1; i >= 0; --i) {
            double sum = col[i];
            for (int k = i + 1; k < n; ++k)
                sum -= a[i][k] * col[k];
            col[i] = sum / a[i][i];
        }
        for (int i = 0; i < n; ++i)
            matrixScratch[i][c] = col[i];
    }
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k)
            a[i][k] = matrixScratch[i][k];
    return 1;
}

void gmmUpdateConstants(GmmClass& cls, int bands)
{
    Scratch& s = scratch();
    s.reserveInversion(bands);
    const std::size_t b = static_cast<std::size_t>(bands);
    for (int i = 0; i < cls.subclassCount; ++i) {
        GmmSubclass& sub = cls.subclasses[i];
        if (b)
            std::memcpy(sub.Rinv[0], sub.R[0], b * b * sizeof(double));
        double mantissa = 0.0;
        int exponent = 0;
        // The floor on the diagonal keeps R invertible; the flag is not needed.
        gmmInvert(sub.Rinv, bands, &mantissa, &exponent, s.index, s.matrix, s.vector);
        sub.cnst = -0.5 * exponent * kLn10 - 0.5 * std::log(mantissa) - bands * 0.5 * kLn2Pi;
    }
}

namespace {

// The rows an expectation-maximisation run goes over: the class data's
// samples one by one, or the distinct colours of its samples, each row
// weighing as many samples as share it.
struct Rows
{
    std::size_t count;
    double** x;
    double** p;
    const double* w; // null: every row weighs one sample
};

Rows rowsOf(const GmmClassData& data)
{
    return Rows{data.sampleCount, data.x, data.p, nullptr};
}

// The model of a class in plain arrays, so the loops over the samples read
// it without going through the subclasses' pointers (which the compiler
// must otherwise reload after every store into a posterior row).
struct PackedModel
{
    PackedModel(const GmmClass& cls, int bands)
        : K(cls.subclassCount), B(bands), means(std::size_t(K) * std::size_t(B)),
          rinv(std::size_t(K) * std::size_t(B) * std::size_t(B)), cnst(std::size_t(K)), pi(std::size_t(K)),
          N(std::size_t(K))
    {
        for (int i = 0; i < K; ++i) {
            const GmmSubclass& sub = cls.subclasses[i];
            for (int j = 0; j < B; ++j) {
                means[std::size_t(i * B + j)] = sub.means[j];
                for (int l = 0; l < B; ++l)
                    rinv[std::size_t((i * B + j) * B + l)] = sub.Rinv[j][l];
            }
            cnst[std::size_t(i)] = sub.cnst;
            pi[std::size_t(i)] = sub.pi;
            N[std::size_t(i)] = sub.N;
        }
    }
    int K, B;
    std::vector<double> means, rinv, cnst, pi, N;
};

// Samples per block of the E step: the log-likelihood rows of a block
// first, then the exponentials of the whole block in one vector run.
constexpr std::size_t kBlockSamples = 128;

// The posterior rows of samples first..last-1 (at most kBlockSamples) from
// their subclasses' log-likelihoods, which the rows hold on entry, and their
// largest values m; returns the sum of the samples' log-likelihoods in
// sample order. Per sample: p[i] = exp(L(i) - m) pi(i), S their sum in
// subclass order, p[i] / S, ln S + m. scratch holds (last - first) K
// doubles.
double finishRows(const Rows& data, std::size_t first, std::size_t last, const double* m,
                  const double* __restrict pi, int K, double* __restrict scratch)
{
    std::size_t j = 0;
    for (std::size_t n = first; n < last; ++n) {
        const double* p = data.p[n];
        for (int i = 0; i < K; ++i)
            scratch[j++] = p[i] - m[n - first];
    }
    VectorExp::expInPlace(scratch, j);
    double total = 0.0;
    j = 0;
    for (std::size_t n = first; n < last; ++n) {
        double* __restrict p = data.p[n];
        double S = 0.0;
        for (int i = 0; i < K; ++i) {
            p[i] = scratch[j++] * pi[i];
            S += p[i];
        }
        for (int i = 0; i < K; ++i)
            p[i] /= S;
        const double l = std::log(S) + m[n - first];
        total += data.w ? data.w[n] * l : l;
    }
    return total;
}

// The subclasses' log-likelihoods of one sample into p; returns their
// largest. FixedB is the band count when it is known at compile time (0:
// bands). The operations are the same for every FixedB.
template <int FixedB>
double logRow(const double* __restrict x, double* __restrict p, const PackedModel& model)
{
    const int B = FixedB > 0 ? FixedB : model.B;
    const int K = model.K;
    const double* __restrict means = model.means.data();
    const double* __restrict rinv = model.rinv.data();
    const double* __restrict cnst = model.cnst.data();
    double m = 0.0;
    for (int i = 0; i < K; ++i) {
        const double* mu = means + i * B;
        const double* r = rinv + i * B * B;
        double q = 0.0;
        for (int j = 0; j < B; ++j) {
            double row = 0.0;
            for (int l = 0; l < B; ++l)
                row += r[j * B + l] * (x[l] - mu[l]);
            q += (x[j] - mu[j]) * row;
        }
        const double L = -0.5 * q + cnst[i];
        p[i] = L;
        if (i == 0 || L > m)
            m = L;
    }
    return m;
}

// The E step on samples first..last-1: the posterior rows and the sum of the
// samples' log-likelihoods in sample order, a block at a time.
template <int FixedB>
double posteriorRows(const Rows& data, std::size_t first, std::size_t last, const PackedModel& model)
{
    std::vector<double> scratch(kBlockSamples * std::size_t(model.K));
    double m[kBlockSamples];
    double total = 0.0;
    for (std::size_t b = first; b < last; b += kBlockSamples) {
        const std::size_t e = std::min(last, b + kBlockSamples);
        for (std::size_t n = b; n < e; ++n)
            m[n - b] = logRow<FixedB>(data.x[n], data.p[n], model);
        total += finishRows(data, b, e, m, model.pi.data(), model.K, scratch.data());
    }
    return total;
}


// The model value k of a subclass in all four lanes.
ILVEX_TARGET_AVX2 inline __m256d lane4(const double* values, int k)
{
    return _mm256_loadu_pd(values + 4 * k);
}

// The log-likelihood rows of samples first.. four at a time, one per lane of
// an AVX2 register, with the operations of posteriorRows3's lanes (no
// fused multiply-add): their values bit for bit. lanes holds each of the
// model's values four times; the largest of each row goes into largest
// (from first). Returns the first sample left (fewer than four remain).
ILVEX_TARGET_AVX2 std::size_t logRows3Avx2(const Rows& data, std::size_t first, std::size_t last,
                                           const double* lanes, int K, double* largest)
{
    const __m256d zero = _mm256_setzero_pd(), half = _mm256_set1_pd(-0.5);
    std::size_t n = first;
    for (; n + 3 < last; n += 4) {
        const double* x[4] = {data.x[n], data.x[n + 1], data.x[n + 2], data.x[n + 3]};
        double* p[4] = {data.p[n], data.p[n + 1], data.p[n + 2], data.p[n + 3]};
        const __m256d X0 = _mm256_set_pd(x[3][0], x[2][0], x[1][0], x[0][0]);
        const __m256d X1 = _mm256_set_pd(x[3][1], x[2][1], x[1][1], x[0][1]);
        const __m256d X2 = _mm256_set_pd(x[3][2], x[2][2], x[1][2], x[0][2]);
        __m256d m = zero;
        for (int i = 0; i < K; ++i) {
            const double* values = lanes + std::size_t(i) * 52;
            const __m256d D0 = _mm256_sub_pd(X0, lane4(values, 0));
            const __m256d D1 = _mm256_sub_pd(X1, lane4(values, 1));
            const __m256d D2 = _mm256_sub_pd(X2, lane4(values, 2));
            __m256d q = zero;
            const __m256d D[3] = {D0, D1, D2};
            for (int j = 0; j < 3; ++j) {
                __m256d row = _mm256_add_pd(zero, _mm256_mul_pd(lane4(values, 3 + 3 * j), D0));
                row = _mm256_add_pd(row, _mm256_mul_pd(lane4(values, 4 + 3 * j), D1));
                row = _mm256_add_pd(row, _mm256_mul_pd(lane4(values, 5 + 3 * j), D2));
                q = _mm256_add_pd(q, _mm256_mul_pd(D[j], row));
            }
            const __m256d L = _mm256_add_pd(_mm256_mul_pd(half, q), lane4(values, 12));
            alignas(32) double l[4];
            _mm256_store_pd(l, L);
            for (int k = 0; k < 4; ++k)
                p[k][i] = l[k];
            m = i == 0 ? L : _mm256_max_pd(L, m);
        }
        _mm256_storeu_pd(largest + (n - first), m);
    }
    return n;
}

// posteriorRows<3> with the quadratic forms of two samples at a time, one
// per lane of an SSE2 register (four with AVX2, logRows3Avx2). Each lane performs the scalar operations in
// their order (the same zero starts, products and sums; maxpd picks as
// "L > m ? L : m" does), so the log-likelihood rows are logRow's bit for
// bit.
double posteriorRows3(const Rows& data, std::size_t first, std::size_t last, const PackedModel& model)
{
    const int K = model.K;
    // The model's values, each twice (for both lanes): per subclass the
    // mean, the inverse covariance by rows and the constant.
    std::vector<double> lanes(std::size_t(K) * 13 * 2);
    for (int i = 0; i < K; ++i) {
        double* v = lanes.data() + std::size_t(i) * 26;
        for (int j = 0; j < 3; ++j)
            v[2 * j] = v[2 * j + 1] = model.means[std::size_t(i * 3 + j)];
        for (int k = 0; k < 9; ++k)
            v[6 + 2 * k] = v[7 + 2 * k] = model.rinv[std::size_t(i * 9 + k)];
        v[24] = v[25] = model.cnst[std::size_t(i)];
    }
    // The same four times, for the four lanes of AVX2.
    const bool wide = VectorExp::Testing::level() >= VectorExp::Testing::Avx2;
    std::vector<double> lanes4(wide ? lanes.size() * 2 : 0);
    for (std::size_t k = 0; k < lanes4.size(); ++k)
        lanes4[k] = lanes[k / 4 * 2];
    std::vector<double> scratch(kBlockSamples * std::size_t(K));
    double largest[kBlockSamples];
    const __m128d zero = _mm_setzero_pd(), half = _mm_set1_pd(-0.5);
    double total = 0.0;
    for (std::size_t b = first; b < last; b += kBlockSamples) {
        const std::size_t end = std::min(last, b + kBlockSamples);
        std::size_t n = b;
        if (wide)
            n = logRows3Avx2(data, b, end, lanes4.data(), K, largest);
        for (; n + 1 < end; n += 2) {
            const double* __restrict x0 = data.x[n];
            const double* __restrict x1 = data.x[n + 1];
            double* __restrict p0 = data.p[n];
            double* __restrict p1 = data.p[n + 1];
            const __m128d X0 = _mm_set_pd(x1[0], x0[0]);
            const __m128d X1 = _mm_set_pd(x1[1], x0[1]);
            const __m128d X2 = _mm_set_pd(x1[2], x0[2]);
            __m128d m = zero;
            for (int i = 0; i < K; ++i) {
                const double* values = lanes.data() + std::size_t(i) * 26;
                const auto v = [values](int k) { return _mm_loadu_pd(values + 2 * k); };
                const __m128d D0 = _mm_sub_pd(X0, v(0));
                const __m128d D1 = _mm_sub_pd(X1, v(1));
                const __m128d D2 = _mm_sub_pd(X2, v(2));
                __m128d q = zero;
                const __m128d D[3] = {D0, D1, D2};
                for (int j = 0; j < 3; ++j) {
                    __m128d row = _mm_add_pd(zero, _mm_mul_pd(v(3 + 3 * j), D0));
                    row = _mm_add_pd(row, _mm_mul_pd(v(4 + 3 * j), D1));
                    row = _mm_add_pd(row, _mm_mul_pd(v(5 + 3 * j), D2));
                    q = _mm_add_pd(q, _mm_mul_pd(D[j], row));
                }
                const __m128d L = _mm_add_pd(_mm_mul_pd(half, q), v(12));
                _mm_storel_pd(p0 + i, L);
                _mm_storeh_pd(p1 + i, L);
                m = i == 0 ? L : _mm_max_pd(L, m);
            }
            _mm_storeu_pd(largest + (n - b), m);
        }
        if (n < end)
            largest[n - b] = logRow<3>(data.x[n], data.p[n], model);
        total += finishRows(data, b, end, largest, model.pi.data(), K, scratch.data());
    }
    return total;
}

double posteriorRowsOf(const Rows& data, std::size_t first, std::size_t last, const PackedModel& model)
{
    return model.B == 3 ? posteriorRows3(data, first, last, model) : posteriorRows<0>(data, first, last, model);
}

} // namespace

double gmmPosteriors(GmmClass& cls, int bands)
{
    const Rows data = rowsOf(cls.classData);
    const int K = cls.subclassCount;
    if (data.count == 0 || K <= 0)
        return 0.0;
    const PackedModel model(cls, bands);
    double total = 0.0;
    // The posteriors are per sample; only the log-likelihood is summed (in
    // chunks, see chunkedSums).
    chunkedSums(data.count, 1, &total, [&](std::size_t first, std::size_t last, double* partial) {
        *partial = posteriorRowsOf(data, first, last, model);
    });
    return total;
}

namespace {

thread_local GmmIterationCheck* t_check = nullptr;
thread_local bool t_stopped = false;

} // namespace

GmmIterationCheck::GmmIterationCheck(std::function<bool()> check) : check_(std::move(check)), outer_(t_check)
{
    t_check = this;
    t_stopped = false;
}

GmmIterationCheck::~GmmIterationCheck()
{
    t_check = outer_;
    t_stopped = false;
}

bool gmmStopRequested()
{
    return t_stopped;
}

namespace {

// Asks the innermost check once per iteration.
bool stopAfterIteration()
{
    if (!t_stopped && t_check)
        t_stopped = t_check->ask();
    return t_stopped;
}

} // namespace

namespace {

// The run over rows that stand for `samples` samples: the convergence
// threshold and the Rissanen value count the samples, the sums weigh every
// row by the samples it stands for.
double runEm(GmmClass& cls, const Rows& data, double samples, int bands, bool fullCovariance, double covarianceFloor)
{
    const std::size_t N = data.count;
    const double* const weights = data.w;
    const int K = cls.subclassCount;
    const int P = parametersPerSubclass(bands, fullCovariance);
    const double logValues = std::log(static_cast<double>(bands) * samples);
    const double threshold = logValues * P * 0.01;
    // The M step's sums run over the samples in chunks (see chunkedSums):
    // per subclass its weight and the weighted band sums in one pass, the
    // weighted products about the new means in a second one.
    const std::size_t kk = static_cast<std::size_t>(std::max(K, 0));
    const std::size_t b = static_cast<std::size_t>(std::max(bands, 0));
    const std::size_t pairs = b * (b + 1) / 2;
    std::vector<double> firstSums(kk * (1 + b)), secondSums(kk * pairs);
    const auto firstSumsOf = [&](std::size_t first, std::size_t last, double* partial) {
        if (b == 3) {
            // Two subclasses per SSE2 register, each lane running over the
            // chunk's samples in order: per subclass the scalar sums bit for
            // bit, kept in registers.
            for (std::size_t i = 0; i < kk; i += 2) {
                const bool pair = i + 1 < kk;
                __m128d w = _mm_setzero_pd(), s0 = w, s1 = w, s2 = w;
                for (std::size_t n = first; n < last; ++n) {
                    const double* pn = data.p[n] + i;
                    __m128d P = pair ? _mm_loadu_pd(pn) : _mm_load_sd(pn);
                    if (weights)
                        P = _mm_mul_pd(P, _mm_set1_pd(weights[n]));
                    const double* x = data.x[n];
                    w = _mm_add_pd(w, P);
                    s0 = _mm_add_pd(s0, _mm_mul_pd(P, _mm_set1_pd(x[0])));
                    s1 = _mm_add_pd(s1, _mm_mul_pd(P, _mm_set1_pd(x[1])));
                    s2 = _mm_add_pd(s2, _mm_mul_pd(P, _mm_set1_pd(x[2])));
                }
                double lanes[4][2];
                _mm_storeu_pd(lanes[0], w);
                _mm_storeu_pd(lanes[1], s0);
                _mm_storeu_pd(lanes[2], s1);
                _mm_storeu_pd(lanes[3], s2);
                for (std::size_t k = 0; k < (pair ? 2u : 1u); ++k)
                    for (std::size_t j = 0; j < 4; ++j)
                        partial[(i + k) * 4 + j] = lanes[j][k];
            }
            return;
        }
        for (std::size_t n = first; n < last; ++n) {
            const double* p = data.p[n];
            const double* x = data.x[n];
            for (std::size_t i = 0; i < kk; ++i) {
                double* s = partial + i * (1 + b);
                const double q = weights ? p[i] * weights[n] : p[i];
                s[0] += q;
                for (std::size_t j = 0; j < b; ++j)
                    s[1 + j] += q * x[j];
            }
        }
    };
    // The E step (gmmPosteriors) with the next M step's first sums of each
    // chunk taken while the chunk's rows are still in the cache: the same
    // per-chunk sums, combined in the same chunk order, one pass over the
    // samples fewer per iteration.
    std::vector<double> fused(1 + firstSums.size());
    const auto expectation = [&]() -> double {
        if (N == 0 || K <= 0) {
            std::fill(firstSums.begin(), firstSums.end(), 0.0);
            return 0.0;
        }
        const PackedModel model(cls, bands);
        chunkedSums(N, fused.size(), fused.data(), [&](std::size_t first, std::size_t last, double* partial) {
            partial[0] = posteriorRowsOf(data, first, last, model);
            firstSumsOf(first, last, partial + 1);
        });
        std::copy(fused.begin() + 1, fused.end(), firstSums.begin());
        return fused[0];
    };
    double previous = expectation();
    double current = previous;
    // The check is asked after the first expectation as well: at a camera's
    // size that pass alone takes a noticeable time.
    for (bool stopped = stopAfterIteration(); !stopped;) {
        for (int i = 0; i < K; ++i)
            cls.subclasses[i].N = cls.subclasses[i].pi = firstSums[std::size_t(i) * (1 + b)];
        for (int i = 0; i < K; ++i) {
            GmmSubclass& sub = cls.subclasses[i];
            if (!(sub.N > 0.0))
                continue;
            for (int j = 0; j < bands; ++j)
                sub.means[j] = firstSums[std::size_t(i) * (1 + b) + 1 + std::size_t(j)] / sub.N;
        }
        chunkedSums(N, secondSums.size(), secondSums.data(), [&](std::size_t first, std::size_t last, double* partial) {
            if (b == 3) {
                // As the first sums: two subclasses per register, each lane
                // the scalar sum "(x - mean) p (x - mean)" in sample order. A
                // subclass without weight keeps zero sums.
                for (std::size_t i = 0; i < kk; i += 2) {
                    const bool pair = i + 1 < kk;
                    const GmmSubclass& a = cls.subclasses[i];
                    const GmmSubclass& c = cls.subclasses[pair ? i + 1 : i];
                    const __m128d M0 = _mm_set_pd(c.means[0], a.means[0]);
                    const __m128d M1 = _mm_set_pd(c.means[1], a.means[1]);
                    const __m128d M2 = _mm_set_pd(c.means[2], a.means[2]);
                    __m128d a00 = _mm_setzero_pd(), a01 = a00, a02 = a00, a11 = a00, a12 = a00, a22 = a00;
                    for (std::size_t n = first; n < last; ++n) {
                        const double* pn = data.p[n] + i;
                        __m128d P = pair ? _mm_loadu_pd(pn) : _mm_load_sd(pn);
                        if (weights)
                            P = _mm_mul_pd(P, _mm_set1_pd(weights[n]));
                        const double* x = data.x[n];
                        const __m128d D0 = _mm_sub_pd(_mm_set1_pd(x[0]), M0);
                        const __m128d D1 = _mm_sub_pd(_mm_set1_pd(x[1]), M1);
                        const __m128d D2 = _mm_sub_pd(_mm_set1_pd(x[2]), M2);
                        const __m128d T0 = _mm_mul_pd(D0, P), T1 = _mm_mul_pd(D1, P), T2 = _mm_mul_pd(D2, P);
                        a00 = _mm_add_pd(a00, _mm_mul_pd(T0, D0));
                        a01 = _mm_add_pd(a01, _mm_mul_pd(T0, D1));
                        a02 = _mm_add_pd(a02, _mm_mul_pd(T0, D2));
                        a11 = _mm_add_pd(a11, _mm_mul_pd(T1, D1));
                        a12 = _mm_add_pd(a12, _mm_mul_pd(T1, D2));
                        a22 = _mm_add_pd(a22, _mm_mul_pd(T2, D2));
                    }
                    double lanes[6][2];
                    _mm_storeu_pd(lanes[0], a00);
                    _mm_storeu_pd(lanes[1], a01);
                    _mm_storeu_pd(lanes[2], a02);
                    _mm_storeu_pd(lanes[3], a11);
                    _mm_storeu_pd(lanes[4], a12);
                    _mm_storeu_pd(lanes[5], a22);
                    for (std::size_t k = 0; k < (pair ? 2u : 1u); ++k) {
                        const bool weighted = cls.subclasses[i + k].N > 0.0;
                        for (std::size_t j = 0; j < 6; ++j)
                            partial[(i + k) * 6 + j] = weighted ? lanes[j][k] : 0.0;
                    }
                }
                return;
            }
            for (std::size_t n = first; n < last; ++n) {
                const double* p = data.p[n];
                const double* x = data.x[n];
                for (std::size_t i = 0; i < kk; ++i) {
                    const GmmSubclass& sub = cls.subclasses[i];
                    if (!(sub.N > 0.0))
                        continue;
                    double* s = partial + i * pairs;
                    const double q = weights ? p[i] * weights[n] : p[i];
                    for (std::size_t k = 0; k < b; ++k)
                        for (std::size_t l = k; l < b; ++l)
                            *s++ += (x[k] - sub.means[k]) * q * (x[l] - sub.means[l]);
                }
            }
        });
        for (int i = 0; i < K; ++i) {
            GmmSubclass& sub = cls.subclasses[i];
            // A subclass that lost every sample keeps its shape; its weight is 0.
            if (!(sub.N > 0.0))
                continue;
            const double* s = secondSums.data() + std::size_t(i) * pairs;
            for (int k = 0; k < bands; ++k)
                for (int l = k; l < bands; ++l)
                    sub.R[k][l] = sub.R[l][k] = *s++ / sub.N;
            for (int k = 0; k < bands; ++k) {
                sub.R[k][k] += covarianceFloor;
                if (!fullCovariance)
                    for (int l = 0; l < bands; ++l)
                        if (l != k)
                            sub.R[k][l] = 0.0;
            }
        }
        normaliseWeights(cls);
        gmmUpdateConstants(cls, bands);
        normaliseWeights(cls);
        current = expectation();
        if (stopAfterIteration())
            break;
        if (current - previous > threshold)
            previous = current;
        else
            break;
    }
    if (K == 0)
        return 0.0;
    return logValues * ((P * K - 1) * 0.5) - current;
}

} // namespace

double gmmRunEm(GmmClass& cls, int bands, bool fullCovariance, double covarianceFloor)
{
    const Rows rows = rowsOf(cls.classData);
    return runEm(cls, rows, static_cast<double>(rows.count), bands, fullCovariance, covarianceFloor);
}

void gmmCombineSubclasses(const GmmSubclass& a, const GmmSubclass& b, GmmSubclass& c, int bands)
{
    const double w = a.N / (a.N + b.N);
    for (int k = 0; k < bands; ++k)
        c.means[k] = w * a.means[k] + (1.0 - w) * b.means[k];
    for (int j = 0; j < bands; ++j) {
        for (int k = j; k < bands; ++k) {
            const double v = w * (a.R[j][k] + (c.means[k] - a.means[k]) * (c.means[j] - a.means[j]))
                             + (1.0 - w) * (b.R[j][k] + (c.means[k] - b.means[k]) * (c.means[j] - b.means[j]));
            c.R[j][k] = c.R[k][j] = v;
        }
    }
    c.N = a.N + b.N;
    c.pi = a.pi + b.pi;
}

void gmmMergeClosestPair(GmmClass& cls, int bands, int* first, int* second)
{
    const int K = cls.subclassCount;
    if (K < 2)
        return;
    Scratch& s = scratch();
    s.useBands(bands);
    ensureSubclasses(s.trial, bands, 1);
    ensureSubclasses(s.merged, bands, 1);
    s.trial.subclassCount = 1;
    s.merged.subclassCount = 1;
    GmmSubclass& trial = s.trial.subclasses[0];

    int bestK = 0, bestM = 1;
    double bestCost = 0.0;
    bool haveBest = false;
    for (int k = 0; k < K; ++k) {
        for (int m = k + 1; m < K; ++m) {
            const GmmSubclass& a = cls.subclasses[k];
            const GmmSubclass& b = cls.subclasses[m];
            gmmCombineSubclasses(a, b, trial, bands);
            gmmUpdateConstants(s.trial, bands);
            const double cost = a.N * a.cnst + b.N * b.cnst - trial.N * trial.cnst;
            if (!haveBest || cost < bestCost) {
                haveBest = true;
                bestCost = cost;
                bestK = k;
                bestM = m;
            }
        }
    }

    GmmSubclass& merged = s.merged.subclasses[0];
    gmmCombineSubclasses(cls.subclasses[bestK], cls.subclasses[bestM], merged, bands);
    gmmUpdateConstants(s.merged, bands);
    copySubclass(merged, cls.subclasses[bestK], bands);
    // The dropped subclass's buffers move behind the live ones for reuse.
    const GmmSubclass dropped = cls.subclasses[bestM];
    std::memmove(&cls.subclasses[bestM], &cls.subclasses[bestM + 1],
                 static_cast<std::size_t>(K - 1 - bestM) * sizeof(GmmSubclass));
    cls.subclasses[K - 1] = dropped;
    --cls.subclassCount;
    gmmUpdateConstants(cls, bands);
    normaliseWeights(cls);
    if (first)
        *first = bestK;
    if (second)
        *second = bestM;
}

void gmmCopyClass(const GmmClass& from, GmmClass& to, int bands)
{
    ensureSubclasses(to, bands, from.subclassCount);
    to.id = from.id;
    to.title = from.title;
    to.used = from.used;
    to.type = from.type;
    to.subclassCount = from.subclassCount;
    for (int i = 0; i < from.subclassCount; ++i)
        copySubclass(from.subclasses[i], to.subclasses[i], bands);
}

namespace {

// The distinct colours of a class's samples when all of them are colours of
// three bands of whole numbers 0..255 (the stroke colours of 8-bit planes),
// one row each with the number of samples of that colour as its weight, in
// the order of the colours' values (the three bands as one 24-bit number,
// the first band highest).
// Many samples share a colour, so the fit runs over far fewer rows: the same
// expectation-maximisation, the sums only taken in another order. The
// counts are exact and the order is the colours', so the rows do not depend
// on the thread count.
struct DistinctColours
{
    double** x = nullptr;
    double** p = nullptr;
    double* w = nullptr;
    std::size_t count = 0;

    DistinctColours() = default;
    DistinctColours(const DistinctColours&) = delete;
    DistinctColours& operator=(const DistinctColours&) = delete;
    ~DistinctColours()
    {
        gmmFreeMatrix(x);
        gmmFreeMatrix(p);
        gmmFreeVector(w);
    }

    // False (nothing kept) when a sample is no such colour, or when the
    // colours are not fewer than the samples by enough to pay for the rows.
    bool collect(const GmmClassData& data, int bands, int columns)
    {
        const std::size_t N = data.sampleCount;
        if (bands != 3 || N < 2 || N > std::numeric_limits<std::uint32_t>::max())
            return false;
        struct Table
        {
            std::uint32_t* counts;
            ~Table() { gmmFree(counts); }
        } table{static_cast<std::uint32_t*>(gmmCalloc(kGmmColours, sizeof(std::uint32_t)))};
        // The counts in chunks on the pool; every count is exact whichever
        // thread adds to it.
        std::atomic<bool> other{false};
        forEachChunk(N, [&](std::size_t, std::size_t first, std::size_t last) {
            for (std::size_t n = first; n < last; ++n) {
                const double* row = data.x[n];
                std::uint32_t key = 0;
                for (int j = 0; j < 3; ++j) {
                    const double v = row[j];
                    if (!(v >= 0.0 && v <= 255.0) || v != double(int(v))) {
                        other.store(true, std::memory_order_relaxed);
                        return false;
                    }
                    key = key << 8 | std::uint32_t(v);
                }
                __atomic_fetch_add(table.counts + key, 1u, __ATOMIC_RELAXED);
            }
            return true;
        });
        if (other.load())
            return false;
        return take(table.counts, N, columns);
    }

    // The rows of the colours counts holds (kGmmColours entries), or false
    // (nothing kept) when they are more than half the N samples.
    bool take(const std::uint32_t* counts, std::size_t N, int columns)
    {
        // The table in slices on the pool: each slice's colours are counted,
        // then written from the slice's first row on, so the rows keep the
        // order of the colours.
        constexpr std::size_t kSlice = std::size_t(1) << 16;
        constexpr std::size_t kSlices = kGmmColours / kSlice;
        std::vector<std::size_t> first(kSlices + 1, 0);
        MT::parallelFor(0, unsigned(kSlices), [&](unsigned int begin, unsigned int end) {
            for (std::size_t c = begin; c < end; ++c) {
                std::size_t n = 0;
                for (std::size_t k = c * kSlice; k < (c + 1) * kSlice; ++k)
                    n += counts[k] != 0;
                first[c + 1] = n;
            }
        });
        for (std::size_t c = 0; c < kSlices; ++c)
            first[c + 1] += first[c];
        const std::size_t distinct = first[kSlices];
        // A row of its own costs a weight and a colour more than a sample.
        if (distinct > N / 2)
            return false;
        x = gmmAllocMatrix(distinct, 3);
        p = gmmAllocMatrix(distinct, std::size_t(std::max(columns, 0)));
        w = gmmAllocVector(distinct);
        MT::parallelFor(0, unsigned(kSlices), [&](unsigned int begin, unsigned int end) {
            for (std::size_t c = begin; c < end; ++c) {
                std::size_t r = first[c];
                for (std::size_t k = c * kSlice; k < (c + 1) * kSlice; ++k) {
                    if (!counts[k])
                        continue;
                    x[r][0] = double(k >> 16);
                    x[r][1] = double(k >> 8 & 0xff);
                    x[r][2] = double(k & 0xff);
                    w[r++] = double(counts[k]);
                }
            }
        });
        count = distinct;
        return true;
    }
};

// gmmFitClass's fit of N samples over rows: rows(distinct, columns) gives
// the rows (filling distinct when it runs over colours), start(n, means)
// the bands of sample n of the samples in their order.
template <typename MakeRows, typename Start>
int fitClass(GmmSet& set, int classIndex, int requested, bool fullCovariance, long long* limitOut,
             double covarianceFloor, std::size_t N, MakeRows makeRows, Start start)
{
    const int B = set.bands;
    GmmClass& cls = set.classes[classIndex];
    const int P = parametersPerSubclass(B, fullCovariance);
    const int columns = cls.subclassCount;
    Scratch& s = scratch();
    s.useBands(B);

    int result = 0;
    const unsigned long long values = static_cast<unsigned long long>(B) * N + 1;
    const long long limit = static_cast<long long>(values / static_cast<unsigned long long>(P)) - 1;
    if (limitOut)
        *limitOut = limit;
    if (cls.subclassCount > limit / 2) {
        cls.subclassCount = static_cast<int>(limit / 2);
        qWarning("Too many subclasses for class index %d\n", classIndex);
        qWarning("         number of subclasses set to %d\n\n", cls.subclassCount);
        result = -2;
    }
    const int K = cls.subclassCount;

    ensureSubclasses(s.bestFit, B, K);

    // Mean and covariance of all samples.
    const std::size_t b = static_cast<std::size_t>(B);
    VectorGuard mean{gmmAllocVector(b)};
    MatrixGuard V{gmmAllocMatrix(b, b)};
    DistinctColours distinct;
    const Rows rows = makeRows(distinct, columns);
    const double samples = static_cast<double>(N);
    // Band sums and products in chunks (see chunkedSums).
    std::vector<double> sums(b + b * b);
    chunkedSums(rows.count, sums.size(), sums.data(), [&](std::size_t first, std::size_t last, double* partial) {
        for (std::size_t n = first; n < last; ++n) {
            const double* row = rows.x[n];
            const double w = rows.w ? rows.w[n] : 1.0;
            for (std::size_t j = 0; j < b; ++j)
                partial[j] += rows.w ? w * row[j] : row[j];
            double* products = partial + b;
            for (std::size_t j = 0; j < b; ++j)
                for (std::size_t k = 0; k < b; ++k)
                    if (fullCovariance || j == k)
                        products[j * b + k] += rows.w ? w * (row[j] * row[k]) : row[j] * row[k];
        }
    });
    for (int j = 0; j < B; ++j)
        mean.v[j] = sums[std::size_t(j)] / static_cast<double>(N);
    for (int j = 0; j < B; ++j) {
        for (int k = 0; k < B; ++k) {
            if (!fullCovariance && j != k)
                continue;
            V.m[j][k] = sums[b + std::size_t(j) * b + std::size_t(k)] / static_cast<double>(N) - mean.v[j] * mean.v[k];
        }
    }

    for (int i = 0; i < K; ++i) {
        GmmSubclass& sub = cls.subclasses[i];
        const std::size_t first =
            K >= 2 ? static_cast<std::size_t>(i) * (N - 1) / static_cast<std::size_t>(K - 1) : 0;
        start(first, sub.means);
        for (int j = 0; j < B; ++j)
            for (int k = 0; k < B; ++k)
                sub.R[j][k] = V.m[j][k] + (j == k ? covarianceFloor : 0.0);
        sub.pi = 1.0 / K;
    }

    gmmUpdateConstants(cls, B);
    normaliseWeights(cls);
    double best = runEm(cls, rows, samples, B, fullCovariance, covarianceFloor);
    gmmCopyClass(cls, s.bestFit, B);

    if (requested != 0) {
        while (requested < cls.subclassCount && !gmmStopRequested()) {
            gmmMergeClosestPair(cls, B, nullptr, nullptr);
            runEm(cls, rows, samples, B, fullCovariance, covarianceFloor);
            gmmCopyClass(cls, s.bestFit, B);
        }
    } else if (K >= 2) {
        while (cls.subclassCount > 1 && !gmmStopRequested()) {
            gmmMergeClosestPair(cls, B, nullptr, nullptr);
            const double value = runEm(cls, rows, samples, B, fullCovariance, covarianceFloor);
            if (value < best) {
                gmmCopyClass(cls, s.bestFit, B);
                best = value;
            }
        }
    }

    gmmCopyClass(s.bestFit, cls, B);
    return result;
}

} // namespace

int gmmFitClass(GmmSet& set, int classIndex, int requested, bool fullCovariance, long long* limitOut,
                double covarianceFloor)
{
    if (requested < 0)
        return -1;
    const int B = set.bands;
    GmmClass& cls = set.classes[classIndex];
    if (cls.subclassCount > cls.classData.posteriorColumns && cls.classData.sampleCount > 0)
        throw std::invalid_argument("gmmFitClass: subclasses added after the class data");
    const GmmClassData& data = cls.classData;
    return fitClass(
        set, classIndex, requested, fullCovariance, limitOut, covarianceFloor, data.sampleCount,
        [&](DistinctColours& distinct, int) {
            return distinct.collect(data, B, data.posteriorColumns) ? Rows{distinct.count, distinct.x, distinct.p, distinct.w}
                                                                    : rowsOf(data);
        },
        [&](std::size_t n, double* means) { std::memcpy(means, data.x[n], std::size_t(B) * sizeof(double)); });
}

int gmmFitClassFromCounts(GmmSet& set, int classIndex, int requested, bool fullCovariance, long long* limitOut,
                          double covarianceFloor, const GmmColourCounts& colours)
{
    if (requested < 0)
        return -1;
    const std::size_t N = colours.sampleCount;
    if (set.bands != 3 || N < 2 || N > std::numeric_limits<std::uint32_t>::max())
        return -3;
    // The rows first: with too many colours nothing may change.
    auto taken = std::make_unique<DistinctColours>();
    if (!taken->take(colours.counts, N, set.classes[classIndex].subclassCount))
        return -3;
    return fitClass(
        set, classIndex, requested, fullCovariance, limitOut, covarianceFloor, N,
        [&](DistinctColours& distinct, int) {
            std::swap(distinct.x, taken->x);
            std::swap(distinct.p, taken->p);
            std::swap(distinct.w, taken->w);
            distinct.count = taken->count;
            return Rows{distinct.count, distinct.x, distinct.p, distinct.w};
        },
        [&](std::size_t n, double* means) {
            const std::uint32_t key = colours.sampleAt(n);
            means[0] = double(key >> 16);
            means[1] = double(key >> 8 & 0xff);
            means[2] = double(key & 0xff);
        });
}

GmmThreadsLeftFree::GmmThreadsLeftFree(unsigned int count) : previous_(t_threadsLeftFree)
{
    t_threadsLeftFree = count;
}

GmmThreadsLeftFree::~GmmThreadsLeftFree()
{
    t_threadsLeftFree = previous_;
}

} // namespace Ilvex
