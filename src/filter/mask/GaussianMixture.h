#pragma once

// Gaussian mixture clustering of the samples of one class: subclasses
// (Gaussian components with full or diagonal covariance) fitted by
// expectation-maximisation from evenly spaced starting samples, with a floor
// on every covariance diagonal, and optional reduction of the subclass count
// by merging the cheapest pair.
//
// Plain structures with their own allocation routines. Every allocation
// failure (and every size that does not fit in memory) throws std::bad_alloc:
// a large painted area must be refused, never end the process. The scratch
// state of the fit is per thread, so fits on different threads do not meet;
// one thread runs one fit at a time.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Ilvex {

struct GmmSubclass
{
    double N;       // summed posterior weight
    double pi;      // mixture weight
    double* means;  // band count doubles
    double** R;     // covariance, bands x bands
    double** Rinv;  // inverse covariance
    double cnst;    // -(bands/2) ln(2 pi) - (1/2) ln det R
    int used;
};

struct GmmClassData
{
    std::size_t sampleCount; // N
    double** x;              // N rows of band-count samples
    double** p;              // N rows of posteriors, one per subclass
    int posteriorColumns;    // subclass count when the data was allocated
};

struct GmmClass
{
    long id;
    char* title; // owned, except by copies made with gmmCopyClass
    int used;
    int type;
    int subclassCount;
    int subclassCapacity; // subclasses holding buffers (>= subclassCount)
    GmmSubclass* subclasses;
    GmmClassData classData;
};

struct GmmSet
{
    int bands;
    int classCount;
    char* title;
    GmmClass* classes;
};

// Allocation. A zero size may give a null block; a non-zero size never does.
void* gmmMalloc(std::size_t size);
void* gmmCalloc(std::size_t count, std::size_t size);
void* gmmRealloc(void* block, std::size_t size);
void gmmFree(void* block);
double* gmmAllocVector(std::size_t n);
int* gmmAllocIntVector(std::size_t n);
double** gmmAllocMatrix(std::size_t rows, std::size_t cols);
void gmmFreeVector(double* v);
void gmmFreeMatrix(double** m);

// Structure.
void gmmInitSet(GmmSet& set);
void gmmSetBands(GmmSet& set, int n);
void gmmSetTitle(GmmSet& set, const char* text);
void gmmSetClassTitle(GmmClass& cls, const char* text);
GmmClass& gmmAddClass(GmmSet& set);
GmmSubclass& gmmAddSubclass(GmmSet& set, GmmClass& cls);
void gmmAllocClassData(GmmSet& set, GmmClass& cls, std::size_t n);
void gmmFreeClassData(GmmSet& set, GmmClass& cls);
void gmmRemoveLastClass(GmmSet& set);
void gmmRemoveAllClasses(GmmSet& set);

// Replaces the n x n matrix a by its inverse and gives det a = mantissa x
// 10^exponent. Returns 0 when a row of a is all zero (mantissa 0, exponent
// 0, a unchanged), else 1. The scratch holds n ints, n x n and n doubles.
int gmmInvert(double** a, int n, double* mantissa, int* exponent, int* indexScratch, double** matrixScratch,
              double* vectorScratch);

// Fits class `classIndex` of the set. `requested` 0 keeps the fit with the
// smallest Rissanen value while merging down to one subclass; a positive
// count merges down to it; a negative count is refused (-1, nothing changed).
// Returns 0, or -2 when the samples cannot support the subclass count (the
// count is lowered and the fit still done). `limit` (may be null) receives
// the largest subclass count the samples support in the sense of
// (bands x N + 1) / parameters - 1.
int gmmFitClass(GmmSet& set, int classIndex, int requested, bool fullCovariance, long long* limit,
                double covarianceFloor);

// The colours of a class's samples when every sample is a colour of three
// bands of whole numbers 0..255, counted per colour: counts holds
// kGmmColours entries, counts[k] the samples of colour k (the bands as one
// 24-bit number, the first band highest), sampleCount of them in all;
// sampleAt(n) gives the colour of sample n of the samples in their order.
inline constexpr std::size_t kGmmColours = std::size_t(1) << 24;
struct GmmColourCounts
{
    const std::uint32_t* counts;
    std::size_t sampleCount;
    std::function<std::uint32_t(std::size_t)> sampleAt;
};

// Fits class `classIndex` as gmmFitClass fits the same samples held as its
// class data (bit for bit), from their counts alone: the fit runs over the
// distinct colours and takes its start values from sampleAt. -3, with
// nothing changed, where gmmFitClass would take the samples one by one
// (fewer than two, more than 2^32 - 1, a set of other than three bands, or
// more colours than half the samples): the caller then fits the samples.
int gmmFitClassFromCounts(GmmSet& set, int classIndex, int requested, bool fullCovariance, long long* limit,
                          double covarianceFloor, const GmmColourCounts& colours);

// While it lives, the fits on this thread call check after the first
// expectation of each expectation-maximisation run and after every
// iteration; when it returns true the fit ends
// there (the model is then unfinished and of no use: the caller is stopping
// anyway). Scopes nest; the innermost one counts.
class GmmIterationCheck
{
public:
    explicit GmmIterationCheck(std::function<bool()> check);
    ~GmmIterationCheck();
    GmmIterationCheck(const GmmIterationCheck&) = delete;
    GmmIterationCheck& operator=(const GmmIterationCheck&) = delete;
    bool ask() const { return check_ && check_(); }

private:
    std::function<bool()> check_;
    GmmIterationCheck* outer_;
};
// While it lives, the fits on this thread spread their sums over that many
// fewer of the pool's threads (at least one stays), leaving them to work
// that runs beside the fit; the sums' chunks, and so the fit, stay the same.
class GmmThreadsLeftFree
{
public:
    explicit GmmThreadsLeftFree(unsigned int count);
    ~GmmThreadsLeftFree();
    GmmThreadsLeftFree(const GmmThreadsLeftFree&) = delete;
    GmmThreadsLeftFree& operator=(const GmmThreadsLeftFree&) = delete;

private:
    unsigned int previous_;
};

// Whether the innermost check of this thread asked to stop (false without
// one); a stop once asked for stays until the scope ends.
bool gmmStopRequested();

// Returns the Rissanen value of the converged fit.
double gmmRunEm(GmmClass& cls, int bands, bool fullCovariance, double covarianceFloor);
// E step; returns the total log-likelihood (0 without samples or subclasses).
double gmmPosteriors(GmmClass& cls, int bands);
void gmmUpdateConstants(GmmClass& cls, int bands);
void gmmCombineSubclasses(const GmmSubclass& a, const GmmSubclass& b, GmmSubclass& c, int bands);
void gmmMergeClosestPair(GmmClass& cls, int bands, int* first, int* second);
// Copies the model (not the class data) into a class holding at least as
// many subclass buffers; the title is shared, not copied.
void gmmCopyClass(const GmmClass& from, GmmClass& to, int bands);

} // namespace Ilvex
