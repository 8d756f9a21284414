#pragma once

// The base of the adjustments an adjustment layer applies to everything
// beneath it. The adjustment framework adds the kinds; the document model
// asks whether one suits a colour model and resets it; the compositing node
// of an adjustment layer asks for the working format and runs Process.
//
// Threads: the compositing node calls Process on its worker thread while the
// GUI thread may hold the same object; parameters are only ever changed on a
// detached copy (copy on write), so Process takes no lock of its own.

#include "datastorage/base/channel/ChannelTypes.h"
#include "document/base/Scriptable.h"

#include <QString>

#include <cstdint>
#include <map>
#include <type_traits>

class QWidget;

namespace Ilvex {

namespace CMM {
class cProfile;
} // namespace CMM

namespace DataStorage {
class ChannelRegions;
class PixelPlane;
class ProgressData;
} // namespace DataStorage

namespace Document {

class PrecalcCache;

// The kinds of adjustment, by the id their GetType answers.
enum AdjustmentType : int {
    AdjustmentType_Levels = 0,
    AdjustmentType_Curves = 1,
    AdjustmentType_BrightnessContrast = 2,
    AdjustmentType_VibranceSaturation = 3,
    AdjustmentType_HueSaturation = 4,
    AdjustmentType_ColorBalance = 5,
    AdjustmentType_Invert = 6,
    AdjustmentType_Threshold = 7,
    AdjustmentType_Posterize = 8,
    AdjustmentType_BlackAndWhite = 9,
    AdjustmentType_PhotoFilter = 10,
    AdjustmentType_GradientMapSolid = 11,
    AdjustmentType_GradientMapNoise = 12,
    AdjustmentType_SelectiveColor = 13,
    AdjustmentType_LUT3D = 14,
    AdjustmentType_Exposure = 15,
};

constexpr int AdjustmentTypeCount = 16;

// One row of the type table. name is an untranslated title (context
// "Adjustments"); a literal ampersand is doubled, as Qt titles need it.
struct AdjustmentTypeInfo {
    int id;
    const char* name;
    bool hasParameters;
    const char* hintKey;
};

// Indexed by id.
extern const AdjustmentTypeInfo AdjustmentTypeTable[AdjustmentTypeCount];

class Adjustment : public Scriptable {
    Q_OBJECT

public:
    using ptr_t = Scriptable::ptr<Adjustment>;

    // Tables or other values an adjustment derives from its parameters and
    // keeps between calls of Process (in the caller's PrecalcCache). Each
    // kind derives its own record from this one. Records are shared by
    // counted pointers with atomic counts: an adjustment may keep using one
    // after the store has dropped or replaced it.
    class sPrecalcParams : public RefCounted<MultiThreadedLocks> {
    public:
        using ptr_t = SharedPtr<sPrecalcParams>;
        sPrecalcParams() = default;
        ~sPrecalcParams() override;
    };

    Adjustment();
    Adjustment(const Adjustment& src);
    ~Adjustment() override;

    // Whether the adjustment works in the colour model (0 unknown, 1 Gray,
    // 2 RGB, 3 CMYK, 4 Lab, 5 Indexed). Here: never in an unknown model;
    // the kinds that mix red, green and blue (and the 3D LUT) not in Gray;
    // every other model is fine.
    virtual bool IsCompatible(int colorSpace) const;
    // Whether every change of the input must re-run the adjustment over the
    // union of all changed areas in all colour channels. True here.
    virtual bool AlwaysInvalidate() const;
    // Whether the adjustment computes the alpha channel (then the layer
    // invalidates alpha as well). False here.
    virtual bool AffectsAlpha() const;
    // Resets the parameters to the adjustment's defaults.
    virtual void SetDefaults() = 0;
    // The kind's row in AdjustmentTypeTable.
    virtual AdjustmentType GetType() const = 0;
    // Whether other is of the same class with the same parameters. The base
    // compares the classes only; kinds with parameters also compare their
    // records (after calling this). Exact unless a kind says otherwise.
    virtual bool IsEqual(const Adjustment& other) const;
    // Given the channel set, sample type and profile of the composite below
    // the layer, may replace any of them by the format the adjustment must
    // work in. The base leaves all three unchanged.
    virtual void SelectWorkingFormat(std::uint32_t& channels, DataStorage::ChannelType& channelType,
                                     SharedPtr<CMM::cProfile>& profile) const;
    // Applies the adjustment from source to destination over the areas of
    // changed (which channels and where is each kind's rule). Both planes
    // have the same size, channel set and sample type and may be the same
    // object (the compositing node works in place); channels the adjustment
    // does not compute are copied only when the planes differ. level is the
    // pyramid level being rendered (informational). progress may be null;
    // when given, its cancel flag stops the work at the next test, leaving
    // what was written. cache may be null; precomputed values live there
    // under the adjustment's name (GetPrecalcParams). A sample type without
    // a path leaves the destination unchanged.
    virtual void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                         const DataStorage::ChannelRegions& changed, int level, DataStorage::ProgressData* progress,
                         PrecalcCache* cache) const = 0;

protected:
    // The record of type T stored in cache under name; a new one is stored
    // when there is none or the entry is of another type. Without a cache a
    // new record is returned that nobody else keeps. T derives from
    // sPrecalcParams and is default-constructible.
    template <class T>
    static SharedPtr<T> GetPrecalcParams(PrecalcCache* cache, const QString& name);
};

// Frames an adjustment panel whose form is set up: the panel's layout moves
// into a group box titled with the type's name (translated in
// "Adjustments"); with a defaultsSlot (Qt's string form, "1OnDefaults()") a
// "Defaults" button (context "Brushes") under the form is connected to it on
// panel. The panel's new layout holds only the group box. Returns panel.
// type is one of the 16 ids. The modern look has narrower side margins (the
// program's own look is the panels' overload, in adjust/panels/AdjustPanel.h).
QWidget* MakeAdjustmentPanel(QWidget* panel, AdjustmentType type, const char* defaultsSlot, bool modernStyle);

// The compositing node's store of precomputed adjustment parameters: records
// by name, kept for the node's lifetime and carried over to the node of the
// same layer in a rebuilt tree (swap). No lock: like the node's other caches
// it is used by one thread at a time (the render on the worker thread, the
// swap while no render runs). Not copyable, so that two stores never update
// one record from two places.
class PrecalcCache {
public:
    using Record = Adjustment::sPrecalcParams;

    PrecalcCache() = default;
    PrecalcCache(const PrecalcCache&) = delete;
    PrecalcCache& operator=(const PrecalcCache&) = delete;
    PrecalcCache(PrecalcCache&&) noexcept = default;
    PrecalcCache& operator=(PrecalcCache&&) noexcept = default;
    ~PrecalcCache();

    // The record under name; null when there is none.
    Record::ptr_t Find(const QString& name) const;
    // Keeps record under name, replacing (and releasing) what was there;
    // a null record removes the entry.
    void Store(const QString& name, const Record::ptr_t& record);
    void Remove(const QString& name);
    // Releases every record.
    void Clear();
    bool IsEmpty() const { return m_records.empty(); }
    int Count() const { return int(m_records.size()); }
    void swap(PrecalcCache& other) noexcept { m_records.swap(other.m_records); }

private:
    std::map<QString, Record::ptr_t> m_records;
};

inline void swap(PrecalcCache& a, PrecalcCache& b) noexcept
{
    a.swap(b);
}

template <class T>
SharedPtr<T> Adjustment::GetPrecalcParams(PrecalcCache* cache, const QString& name)
{
    static_assert(std::is_base_of_v<sPrecalcParams, T>, "a precalculated record derives from sPrecalcParams");
    if (!cache)
        return SharedPtr<T>(new T);
    const sPrecalcParams::ptr_t found = cache->Find(name);
    if (T* typed = dynamic_cast<T*>(found.get()))
        return SharedPtr<T>(typed);
    SharedPtr<T> made(new T);
    cache->Store(name, sPrecalcParams::ptr_t(made.get()));
    return made;
}

} // namespace Document
} // namespace Ilvex
