#pragma once

// The per-block pixel operation ("processor") and the arguments of the tile
// drivers that run it over channels.
//
// A processor turns one block of input samples into output samples. It never
// sees channels, tiles or regions: a driver of its arity (applyProcessing1 ..
// applyProcessing5) walks the output channel's 64 x 64 tiles, cuts them into
// blocks that lie inside one tile of every input and hands the processor raw
// sample pointers. Rows are 64 samples apart in every buffer.

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/Rect.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/base/RefCounted.h"

#include <cstdint>

namespace Ilvex::DataStorage {

class DataChannel;

// Results of classifyN. Any value below Classify_Leave counts as
// Classify_Process; a value k from 1 to the arity means "the output equals
// input k".
enum ClassifyCode : int {
    Classify_Leave = -2,   // write nothing; the block keeps what it held
    Classify_Uniform = -1, // the result is one value: processN on one sample, then fill
    Classify_Process = 0,  // processN over the block
    Classify_Input1 = 1,
    Classify_Input2 = 2,
    Classify_Input3 = 3,
    Classify_Input4 = 4,
    Classify_Input5 = 5,
};

// Base of every processor. Reference counted: users hold it through ptr_t,
// which the factories return with a count of 1.
//
// A processor of arity n overrides getArgType, processN and, where it knows
// better than the default, classifyN and alwaysClassify; the slots of other
// arities keep their defaults and are never called for it.
//
// One object serves one driver run at a time: a classifyN call may leave a
// decision in the object for the processN call of the same block. A family
// whose blocks do not depend on each other may let the drivers spread them
// over the worker pool (independentBlocks, workerCopy).
class BaseDataProcessing : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = SharedPtr<BaseDataProcessing>;

    BaseDataProcessing() = default;
    ~BaseDataProcessing() override;

    // The family's numeric parameter (an opacity or a coefficient). Families
    // that keep a derived form of it (a clamped opacity) override this and
    // call the base.
    virtual void setParameter(float p);

    // The sample type argument index must have: 0 the output, 1..n the
    // inputs; 0 for any other index (negative ones included).
    virtual ChannelType getArgType(int index) const = 0;

    // Asked once per driver run. true: classifyN is consulted for every block,
    // also when no input tile is uniform (all pointers null).
    virtual bool alwaysClassify() const;

    // uK points to input K's value when its current tile is uniform (the
    // pointee has input K's own sample type), null when the tile holds
    // varying data. Default: Classify_Uniform when every pointer is set,
    // else Classify_Process.
    virtual int classify1(const void* u1);
    virtual int classify2(const void* u1, const void* u2);
    virtual int classify3(const void* u1, const void* u2, const void* u3);
    virtual int classify4(const void* u1, const void* u2, const void* u3, const void* u4);
    virtual int classify5(const void* u1, const void* u2, const void* u3, const void* u4, const void* u5);

    // Computes size.width x size.height samples; every pointer advances by 64
    // of its own samples per row. A block 64 samples wide arrives as one row
    // of 64 x height samples; a Classify_Uniform block as {1, 1} with out
    // pointing to a one-sample temporary (which the processor must store).
    // Samples the processor does not store keep the output's current value.
    // tileNumber is the output tile's row-major index. Default: nothing.
    virtual void process1(void* out, const void* in1, const ISize& size, int tileNumber);
    virtual void process2(void* out, const void* in1, const void* in2, const ISize& size, int tileNumber);
    virtual void process3(void* out, const void* in1, const void* in2, const void* in3, const ISize& size,
                          int tileNumber);
    virtual void process4(void* out, const void* in1, const void* in2, const void* in3, const void* in4,
                          const ISize& size, int tileNumber);
    virtual void process5(void* out, const void* in1, const void* in2, const void* in3, const void* in4,
                          const void* in5, const ISize& size, int tileNumber);

    // Whether the drivers may compute the blocks of one run on several
    // threads at once and in any order. false (the default) keeps every block
    // on the calling thread, in order: a processor may count its calls or
    // carry anything from one block to the next. A family answers true when
    // a block's result depends only on its inputs, the processor's settings
    // and the tile number, and nothing it keeps between classifyN and
    // processN is shared between threads (see workerCopy).
    virtual bool independentBlocks() const;

    // The object one more thread uses for its blocks when independentBlocks
    // is true. Called on the thread that runs the driver, before any block.
    // The default shares this object, right for a processor that keeps
    // nothing between calls; a family that keeps classifyN's decision for
    // processN returns a copy with the same settings.
    virtual ptr_t workerCopy();

    float parameter() const { return parameter_; }
    bool invert() const { return invert_; }
    // The complement flag, read only by the blend-mode combiners.
    void setInvert(bool on) { invert_ = on; }

protected:
    float parameter_ = 0.0f;
    bool invert_ = false;
};

// getArgType of a processor over fixed sample-type codes. Families derive
// from the form of their arity:
//   template <int Out, int In1, int In2>
//   class DataProcessing_xyz : public TypedDataProcessing2<Out, In1, In2> { ... };
template <int Out, int In1>
class TypedDataProcessing1 : public BaseDataProcessing {
public:
    static constexpr ChannelType OutType = ChannelType(Out);
    static constexpr ChannelType In1Type = ChannelType(In1);

    ChannelType getArgType(int index) const override
    {
        static constexpr ChannelType types[2] = {ChannelType(Out), ChannelType(In1)};
        return unsigned(index) < 2u ? types[index] : ChannelType(0);
    }
};

template <int Out, int In1, int In2>
class TypedDataProcessing2 : public BaseDataProcessing {
public:
    static constexpr ChannelType OutType = ChannelType(Out);
    static constexpr ChannelType In1Type = ChannelType(In1);
    static constexpr ChannelType In2Type = ChannelType(In2);

    ChannelType getArgType(int index) const override
    {
        static constexpr ChannelType types[3] = {ChannelType(Out), ChannelType(In1), ChannelType(In2)};
        return unsigned(index) < 3u ? types[index] : ChannelType(0);
    }
};

// The output argument of a driver.
struct sProcessingTarget {
    DataChannel* channel = nullptr;
    // The rectangles to compute, in output coordinates. The driver refreshes
    // its cached bounds and changes nothing else in it.
    RectRegion region;
    // Fill the part of region that the inputs do not cover with fillValue.
    bool fillOutside = false;
    // The fill value as an 8-bit sample (converted to the output type).
    uint8_t fillValue = 0;
};

// One input argument of a driver. Output sample (x, y) reads input sample
// (x - offset.x, y - offset.y).
struct sProcessingSource {
    const DataChannel* channel = nullptr;
    IPoint offset{0, 0};
};

} // namespace Ilvex::DataStorage
