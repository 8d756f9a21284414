#pragma once

// The engine's in-memory ICC profile: the header fields plus one decoded value
// per tag, read from and written to ICC data (versions 2 and 4).

#include "cmm/math/ColorMath.h"
#include "datastorage/base/RefCounted.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

class QDataStream;
class QIODevice;
class QLoggingCategory;

namespace Ilvex::CMM {

struct sToneCurve;
class cLUT;
class cProfile;

// The engine's logging category "lib.cmm" (the same category as lcCMM()).
const QLoggingCategory& lcLibCMM();

// What a tag signature's value is (see TagTypes.h for the binding).
enum class TagKind : int {
    Text,         // QString: 'cprt', 'desc', 'dmdd', 'dmnd', 'vued', 'targ'
    XYZ,          // sCIEXYZ: 'wtpt', 'bkpt', 'rXYZ', 'gXYZ', 'bXYZ'
    Matrix,       // sMatrix3: 'chad'
    Curve,        // sToneCurve: 'rTRC', 'gTRC', 'bTRC', 'kTRC'
    Table,        // cLUT: 'A2B0'-'A2B2', 'B2A0'-'B2A2', 'gamt', 'pre0'-'pre2'
    Chromaticity, // sChromaticity: 'chrm'
    Date,         // QDateTime: 'calt'
    Raw,          // sRawTag: every other signature
};

// A tag the engine does not decode: its complete data (type signature and
// reserved bytes included), written back unchanged.
struct sRawTag {
    std::uint64_t size = 0;
    std::vector<std::uint8_t> data; // size bytes
};

// The 128-byte ICC header as stored (numbers in host order).
struct sProfileHeader {
    std::uint32_t size = 0;
    std::uint32_t cmmId = 0;
    std::uint32_t version = 0;
    std::uint32_t deviceClass = 0;
    std::uint32_t colorSpace = 0;
    std::uint32_t pcs = 0;
    sICCDateTime date;
    std::uint32_t magic = 0;
    std::uint32_t platform = 0;
    std::uint32_t flags = 0;
    std::uint32_t manufacturer = 0;
    std::uint32_t model = 0;
    std::uint32_t attributesHigh = 0;
    std::uint32_t attributesLow = 0;
    std::uint32_t renderingIntent = 0;
    sICCXYZNumber illuminant;
    std::uint32_t creator = 0;
    std::uint8_t profileId[16] = {};
    std::uint8_t reserved[28] = {};
};

// One entry of the tag directory.
struct sTagEntry {
    std::uint32_t sig = 0;
    std::uint32_t offset = 0; // from the start of the profile
    std::uint32_t size = 0;   // bytes of tag data, padding excluded
};

// Context of a tag type's Read and Write operations.
struct sTagIO {
    cProfile* profile = nullptr;
    QDataStream* stream = nullptr;
    std::uint32_t sig = 0;
    std::int64_t offset = 0;      // of the tag's data from the start of the profile
    const void* value = nullptr;  // Write only
};

class cProfile : public RefCounted<MultiThreadedLocks> {
public:
    // A null pointer stands for the working profile of the colour space.
    using ptr_t = SharedPtr<cProfile>;

    // One stored tag value; its type follows from `kind`.
    struct sTagValue {
        TagKind kind = TagKind::Raw;
        void* value = nullptr;
    };

    cProfile();
    // Deep copy: every tag value is duplicated.
    cProfile(const cProfile& other);
    cProfile& operator=(const cProfile&) = delete;
    ~cProfile() override;

    // ---- header fields (read directly by the rest of the engine) ----
    std::uint32_t deviceClass = 0xFFFFFFFFu; // no class
    std::uint32_t colorSpace = SigOf("RGB ");
    std::uint32_t pcs = SigOf("XYZ ");
    std::uint32_t renderingIntent = 0;
    sCIEXYZ illuminant = D50XYZ;
    sCIEXYZ mediaWhite = D50XYZ;   // follows 'wtpt' (and 'chad' for version 4)
    sCIEXYZ mediaBlack{0, 0, 0};   // follows 'bkpt' (and 'chad' for version 4)
    std::uint32_t version = 0x02300000u;
    std::uint32_t flags = 0;
    std::uint32_t attributes = 0;  // high half of the device attributes
    std::uint32_t cmmType = SigOf("ILVX");
    std::uint32_t platform = SigOf("*nih");
    std::uint32_t manufacturer = SigOf("ILVX");
    std::uint32_t model = 0;
    std::uint32_t creator = SigOf("ILVX");
    QDateTime created;
    std::uint8_t profileId[16] = {};

    bool IsVersion4() const { return version >= 0x04000000u; }

    // ---- loading and saving ----
    bool LoadFromFile(const QString& path);
    bool LoadFromMemory(const void* data, unsigned length);
    // Reads a profile that starts at position 0 of the stream's device.
    bool Read(QDataStream& stream, const QString& sourceName);
    // Why the last load of this profile failed, as a short phrase ("no
    // 'acsp' signature in the header"); empty when it read, or when nothing
    // was loaded into it. A profile with a fault holds no usable data: its
    // owner says the fault and takes another profile.
    const QString& LoadFault() const { return m_loadFault; }
    // For data its reader could not even hand over (a compressed profile
    // that does not inflate): the profile is one whose load failed so.
    void SetLoadFault(const QString& fault) { m_loadFault = fault; }
    // Opens the device read-write and truncated and writes the profile. On
    // success the device stays open; on failure it is closed.
    bool Save(QIODevice* device);
    // Writes at position 0 of a seekable, readable device.
    bool Write(QDataStream& stream);
    // The profile as ICC bytes (empty on failure).
    QByteArray ToByteArray();

    void SetRenderingIntent(int intent) { renderingIntent = std::uint32_t(intent); }

    // ---- tags ----
    // Stores a copy of the value. Returns false (nothing stored, critical
    // message) when the signature holds another kind of value. Replacing a
    // tag read from data drops its original bytes, so the new value is
    // written. 'wtpt', 'bkpt' and 'chad' update the media points.
    bool SetTag(std::uint32_t sig, const QString& text);
    bool SetTag(std::uint32_t sig, const sCIEXYZ& xyz);
    bool SetTag(std::uint32_t sig, const sMatrix3& matrix);
    bool SetTag(std::uint32_t sig, const sToneCurve& curve);
    bool SetTag(std::uint32_t sig, const sChromaticity& chrm);
    bool SetTag(std::uint32_t sig, const cLUT& lut);
    bool SetTag(std::uint32_t sig, const QDateTime& date);
    bool SetTag(std::uint32_t sig, const sRawTag& raw);
    bool RemoveTag(std::uint32_t sig);

    // The stored value or null; its type follows from the signature.
    const void* FindTag(std::uint32_t sig) const;
    // Typed look-up: null when absent or of another kind.
    template <class T>
    const T* FindTagAs(std::uint32_t sig) const;
    QString FindText(std::uint32_t sig) const; // empty when absent

    bool HasTag(std::uint32_t sig) const { return m_tags.count(sig) != 0; }
    int TagCount() const { return int(m_tags.size()); }
    // Signatures in ascending order.
    std::vector<std::uint32_t> TagSignatures() const;

    // Tag data exactly as read, for tags read from ICC data and not replaced
    // since (written back unchanged while the version stays the one read).
    const QByteArray* SourceBytes(std::uint32_t sig) const;
    // Forgets the bytes read, so every tag is encoded from its value.
    void DropSourceBytes() { m_source.clear(); }

    // ---- derived data ----
    // The chromatic adaptation matrix: 'chad', else Bradford from the media
    // white to the illuminant for display profiles (class 'mntr' or flag bit
    // 0), else identity. Always true.
    bool GetChad(sMatrix3& out) const;
    void UpdateMediaPoints();

    // The display name (from 'desc', 'dmnd' and 'dmdd').
    QString GetDescription() const;

    // RGB with the three colorant and curve tags, or gray with 'kTRC'.
    bool HasMatrixShaper() const;
    // Whether the profile can serve the intent (0-3) in the direction
    // (0 input, 1 output, 2 proof).
    bool SupportsIntent(int intent, int direction) const;

private:
    bool StoreTag(std::uint32_t sig, TagKind kind, const void* value);
    void ClearTags();

    std::map<std::uint32_t, sTagValue> m_tags;
    // Original tag data of tags read from ICC data.
    std::map<std::uint32_t, QByteArray> m_source;
    std::uint32_t m_sourceVersion = 0;
    QString m_loadFault;
};

// The value kind a signature is bound to.
TagKind TagKindOf(std::uint32_t sig);

template <class T>
struct TagKindOfType;
template <> struct TagKindOfType<QString> { static constexpr TagKind kind = TagKind::Text; };
template <> struct TagKindOfType<sCIEXYZ> { static constexpr TagKind kind = TagKind::XYZ; };
template <> struct TagKindOfType<sMatrix3> { static constexpr TagKind kind = TagKind::Matrix; };
template <> struct TagKindOfType<sToneCurve> { static constexpr TagKind kind = TagKind::Curve; };
template <> struct TagKindOfType<cLUT> { static constexpr TagKind kind = TagKind::Table; };
template <> struct TagKindOfType<sChromaticity> { static constexpr TagKind kind = TagKind::Chromaticity; };
template <> struct TagKindOfType<QDateTime> { static constexpr TagKind kind = TagKind::Date; };
template <> struct TagKindOfType<sRawTag> { static constexpr TagKind kind = TagKind::Raw; };

template <class T>
const T* cProfile::FindTagAs(std::uint32_t sig) const
{
    const auto it = m_tags.find(sig);
    if (it == m_tags.end() || it->second.kind != TagKindOfType<T>::kind)
        return nullptr;
    return static_cast<const T*>(it->second.value);
}

} // namespace Ilvex::CMM

Q_DECLARE_METATYPE(Ilvex::CMM::cProfile::ptr_t)
