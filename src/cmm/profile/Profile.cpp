/*
 * Turns ICC bytes into an in-memory profile and back. Read checks the header and the whole tag
 * directory before it decodes a tag, keeps each winning tag's decoded value in m_tags and its
 * original bytes in m_source, then derives the media points. Write lays the same parts out again,
 * taking the original bytes where they still hold and calling the tag type handlers otherwise.
 * Both load functions end in Read and ToByteArray goes through Save to Write. Tag edits pass
 * through StoreTag or RemoveTag, which keep the two maps and the media points in step.
 */
#include "cmm/profile/Profile.h"

#include "cmm/profile/IccIO.h"
#include "cmm/tables/LUT.h"
#include "cmm/Logging.h"
#include "cmm/profile/TagTypes.h"
#include "cmm/tables/ToneCurve.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <cmath>
#include <cstring>

namespace Ilvex::CMM {

using namespace IccIO;

namespace {

constexpr std::uint32_t kMagic = 0x61637370; // 'acsp'
constexpr std::int64_t kHeaderSize = 128;

} // namespace

const QLoggingCategory& lcLibCMM()
{
    return lcCMM();
}

cProfile::cProfile()
    : created(QDateTime::currentDateTime())
{
}

// The tag values are owned through untyped pointers, so m_tags cannot be copied as a member: the
// destructors of both profiles would free the same values. The body duplicates them one by one
// through their handlers instead.
cProfile::cProfile(const cProfile& other)
    : RefCounted<MultiThreadedLocks>(other)
    , deviceClass(other.deviceClass)
    , colorSpace(other.colorSpace)
    , pcs(other.pcs)
    , renderingIntent(other.renderingIntent)
    , illuminant(other.illuminant)
    , mediaWhite(other.mediaWhite)
    , mediaBlack(other.mediaBlack)
    , version(other.version)
    , flags(other.flags)
    , attributes(other.attributes)
    , cmmType(other.cmmType)
    , platform(other.platform)
    , manufacturer(other.manufacturer)
    , model(other.model)
    , creator(other.creator)
    , created(other.created)
    , m_source(other.m_source)
    , m_sourceVersion(other.m_sourceVersion)
    , m_loadFault(other.m_loadFault)
{
    std::memcpy(profileId, other.profileId, sizeof profileId);
    for (const auto& [sig, tag] : other.m_tags) {
        void* copy = TagTypeHandlerOf(sig).Duplicate(tag.value, 0);
        // A value that cannot be duplicated is left out of the copy, which keeps the rule that
        // m_tags holds no null values. Read and StoreTag keep the same rule.
        if (copy)
            m_tags[sig] = {tag.kind, copy};
    }
}

cProfile::~cProfile()
{
    ClearTags();
}

// The values are untyped, so each must be freed by the handler of the signature it is stored
// under. The original bytes go with them, because they describe values that no longer exist.
void cProfile::ClearTags()
{
    for (auto& [sig, tag] : m_tags)
        TagTypeHandlerOf(sig).Free(tag.value);
    m_tags.clear();
    m_source.clear();
}

// ---- loading -------------------------------------------------------------------

bool cProfile::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(lcCMM(), "Failed to open file %s: %s\n", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        // Read has not run at this point, so only the fault changes: header fields and tags keep
        // what they held before the call.
        m_loadFault = file.errorString();
        return false;
    }
    QDataStream stream(&file);
    stream.setByteOrder(QDataStream::BigEndian);
    const bool ok = Read(stream, path);
    file.close();
    if (!ok)
        qCDebug(lcCMM(), "Failed load profile: \"%s\"\n", qUtf8Printable(path));
    return ok;
}

// Null data with length 0 is let through and fails in Read as a header that is too short; null
// data with a length is refused here, before it could be copied from.
bool cProfile::LoadFromMemory(const void* data, unsigned length)
{
    if (!data && length) {
        m_loadFault = QStringLiteral("no data");
        return false;
    }
    // QByteArray takes a negative size to mean a zero-terminated string, so a length above
    // INT32_MAX is cut down before the cast. Read then sees only the shortened block, and tags
    // beyond it fail the bounds check.
    QByteArray bytes(static_cast<const char*>(data), int(std::min<unsigned>(length, unsigned(INT32_MAX))));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QDataStream stream(&buffer);
    stream.setByteOrder(QDataStream::BigEndian);
    const bool ok = Read(stream, QStringLiteral("MemoryBlock"));
    buffer.close();
    return ok;
}

bool cProfile::Read(QDataStream& s, const QString& sourceName)
{
    s.setByteOrder(QDataStream::BigEndian);
    QIODevice* dev = s.device();

    // The header, field by field.
    sProfileHeader h;
    // The fields are read without a check after each one: a stream that has run out yields zeros
    // and keeps its error status, which is looked at once after the last field.
    h.size = U32(s);
    h.cmmId = U32(s);
    h.version = U32(s);
    h.deviceClass = U32(s);
    h.colorSpace = U32(s);
    h.pcs = U32(s);
    h.date.year = U16(s);
    h.date.month = U16(s);
    h.date.day = U16(s);
    h.date.hour = U16(s);
    h.date.minute = U16(s);
    h.date.second = U16(s);
    h.magic = U32(s);
    h.platform = U32(s);
    h.flags = U32(s);
    h.manufacturer = U32(s);
    h.model = U32(s);
    h.attributesHigh = U32(s);
    h.attributesLow = U32(s);
    h.renderingIntent = U32(s);
    h.illuminant.X = S32(s);
    h.illuminant.Y = S32(s);
    h.illuminant.Z = S32(s);
    h.creator = U32(s);
    if (s.readRawData(reinterpret_cast<char*>(h.profileId), 16) != 16
        || s.readRawData(reinterpret_cast<char*>(h.reserved), 28) != 28)
        SetCorrupt(s);

    // What was wrong is kept for the caller to say (LoadFault); the lines
    // here are traces of the engine, at debug.
    m_loadFault.clear();
    if (!Good(s) || h.magic != kMagic) {
        // The phrase is chosen while the status still tells the two cases apart: good means the
        // bytes were there but the signature was wrong, anything else means the data ended early.
        // The lines below overwrite that status.
        m_loadFault = Good(s) ? QStringLiteral("no 'acsp' signature in the header")
                              : QStringLiteral("%1 bytes, too short for a profile header").arg(dev ? dev->size() : 0);
        // QDataStream ignores setStatus while an error is already set, so the status is reset
        // first. The corrupt status set here also makes the next test fail, and that is where the
        // function returns.
        s.resetStatus();
        s.setStatus(QDataStream::ReadCorruptData);
        qCDebug(lcCMM(), "Corrupted profile header\n");
    }
    if (!Good(s) || h.size < kHeaderSize) {
        // A fault found by the signature test is kept. Only a header that passed it but gives,
        // say, a size of 100 gets the phrase about its size.
        if (m_loadFault.isEmpty())
            m_loadFault = QStringLiteral("the header gives a size of %1 bytes").arg(h.size);
        s.resetStatus();
        s.setStatus(QDataStream::ReadCorruptData);
        qCDebug(lcCMM(), "Invalid '%s' profile header\n", qUtf8Printable(sourceName));
        return false;
    }

    // From here on a failed load leaves the header values in the profile.
    cmmType = h.cmmId;
    version = h.version;
    deviceClass = h.deviceClass;
    colorSpace = h.colorSpace;
    pcs = h.pcs;
    created = DateTimeFromICC(h.date);
    platform = h.platform;
    flags = h.flags;
    manufacturer = h.manufacturer;
    model = h.model;
    // Only the high half of the attributes is kept; Write puts 0 in the low half.
    attributes = h.attributesHigh;
    renderingIntent = h.renderingIntent;
    illuminant = XYZNumberToFloat(h.illuminant);
    creator = h.creator;
    std::memcpy(profileId, h.profileId, sizeof profileId);
    // Old tags are dropped only once the header has been accepted. The media points go back to
    // their defaults as well, so a load that fails further down does not keep those of the
    // previous profile.
    ClearTags();
    mediaWhite = D50XYZ;
    mediaBlack = {0, 0, 0};

    // Common exit for structural faults: it keeps the first fault recorded, leaves the stream
    // marked as corrupt, and returns false so that callers can write "return corrupt(...)".
    auto corrupt = [&](const QString& fault) {
        if (m_loadFault.isEmpty())
            m_loadFault = fault;
        // Data that ends early is corrupt data too; nobody has said so yet.
        if (s.status() == QDataStream::ReadPastEnd)
            s.resetStatus();
        if (Good(s)) {
            s.setStatus(QDataStream::ReadCorruptData);
            qCDebug(lcCMM(), "Corrupted '%s' profile structure\n", qUtf8Printable(sourceName));
        }
        return false;
    };

    // Tag data must lie within both the size the header declares and the
    // data actually present, so a short or lying profile never makes us
    // allocate or read beyond what it holds.
    if (!dev || dev->isSequential())
        return corrupt(QStringLiteral("read from a stream that cannot seek"));
    // With a declared size of 5000 and 3000 bytes present the limit is 3000; with the two swapped
    // it is 3000 again, and the bytes after the declared end are out of bounds.
    const std::int64_t limit = std::min<std::int64_t>(h.size, dev->size());

    // The directory.
    const std::int32_t count = std::int32_t(U32(s));
    // The end is computed in 64 bits, so a huge count cannot wrap. Ten tags give 128 + 4 + 120 =
    // 252. Checking it against the limit also bounds the vector allocated below by the data really
    // present.
    const std::int64_t directoryEnd = kHeaderSize + 4 + 12 * std::int64_t(count);
    if (!Good(s) || count <= 0 || kHeaderSize + 12 * std::int64_t(count) > std::int64_t(h.size)
        || directoryEnd > limit)
        return corrupt(count <= 0 || !Good(s) ? QStringLiteral("no tags")
                                              : QStringLiteral("its directory of %1 tags runs past its data").arg(count));

    std::vector<sTagEntry> entries(static_cast<std::size_t>(count));
    for (auto& e : entries) {
        e.sig = U32(s);
        e.offset = U32(s);
        e.size = U32(s);
    }
    if (!Good(s))
        return corrupt(QStringLiteral("its tag directory is cut short"));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const sTagEntry& e = entries[i];
        // In 32 bits an offset of 0xFFFFFFF0 with a size of 0x20 would wrap to 0x10 and pass the
        // limit test; in 64 bits it stays beyond it.
        const std::int64_t end = std::int64_t(e.offset) + std::int64_t(e.size);
        if (e.offset < kHeaderSize || e.size == 0 || std::int64_t(e.offset) < directoryEnd || end > limit) {
            qCDebug(lcCMM(), "Tag %d of %d ('%s') lies outside the profile's data: offset %u, size %u\n",
                    int(i + 1), int(count), SigText(e.sig).constData(), unsigned(e.offset), unsigned(e.size));
            return corrupt(QStringLiteral("tag %1 of %2 ('%3') lies outside the profile's data")
                               .arg(i + 1)
                               .arg(count)
                               .arg(QString::fromLatin1(SigText(e.sig))));
        }
    }
    // Tags may share data (same offset and size) but must not partly overlap.
    {
        // Pointers are sorted rather than the entries, because directory order is still needed: it
        // decides which duplicate wins, and it gives the tag number in the message below.
        std::vector<const sTagEntry*> byOffset;
        for (const auto& e : entries)
            byOffset.push_back(&e);
        // Ordering by offset and then size puts identical blocks side by side, so comparing
        // neighbours is enough: if each block equals the one before it or starts at or after its
        // end, no two blocks further apart can overlap in part.
        std::sort(byOffset.begin(), byOffset.end(), [](const sTagEntry* a, const sTagEntry* b) {
            return a->offset != b->offset ? a->offset < b->offset : a->size < b->size;
        });
        for (std::size_t i = 1; i < byOffset.size(); ++i) {
            const sTagEntry& a = *byOffset[i - 1];
            const sTagEntry& b = *byOffset[i];
            const bool same = a.offset == b.offset && a.size == b.size;
            // A block at 300 of 40 bytes ends at 340: a next block at 340 is accepted, one at 320
            // is an overlap. Two blocks at the same offset with different sizes also count as one.
            if (!same && std::int64_t(a.offset) + a.size > std::int64_t(b.offset)) {
                const int index = int(&b - entries.data()) + 1;
                qCDebug(lcCMM(), "Tag %d of %d ('%s') overlaps tag '%s' in part: offset %u, size %u\n", index,
                        int(count), SigText(b.sig).constData(), SigText(a.sig).constData(), unsigned(b.offset),
                        unsigned(b.size));
                return corrupt(QStringLiteral("tag %1 of %2 ('%3') overlaps tag '%4' in part")
                                   .arg(index)
                                   .arg(count)
                                   .arg(QString::fromLatin1(SigText(b.sig)), QString::fromLatin1(SigText(a.sig))));
            }
        }
    }

    // The tags, in directory order; the last duplicate wins. Entries may
    // share one block of data (the three tone curves of a matrix profile, or
    // a crafted directory that points a thousand entries at one large curve),
    // so each signature's block is decoded once: an earlier duplicate that
    // names a block already read adds nothing, and only the winner's value
    // and source bytes are kept, the bytes shared between entries.
    std::map<std::uint32_t, std::size_t> winner;
    for (std::size_t i = 0; i < entries.size(); ++i)
        winner[entries[i].sig] = i;
    // What the winners hold together: a profile's tags share their data a
    // few times over, never more than many times the profile's own size.
    const std::int64_t keptLimit = std::max<std::int64_t>(std::int64_t(64) << 20, 16 * limit);
    std::int64_t kept = 0;
    for (const auto& [sig, index] : winner)
        kept += entries[index].size;
    if (kept > keptLimit)
        return corrupt(QStringLiteral("its %1 tags share %2 bytes of data, more than a profile of %3 bytes holds")
                           .arg(winner.size())
                           .arg(kept)
                           .arg(limit));
    std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> decoded;
    std::map<std::pair<std::uint32_t, std::uint32_t>, QByteArray> blocks;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const sTagEntry& e = entries[i];
        const bool wins = winner[e.sig] == i;
        const auto key = std::make_tuple(e.sig, e.offset, e.size);
        // A losing duplicate is skipped only if the same signature has already decoded the same
        // block. Otherwise it is still decoded once and freed, so a loser that does not read fails
        // the load just as a winner does. A winner is never skipped, because the earlier value was
        // not kept.
        if (!wins && decoded.count(key))
            continue;
        const QString tagName = QStringLiteral("tag '%1'").arg(QString::fromLatin1(SigText(e.sig)));
        if (!Seek(s, e.offset))
            return corrupt(tagName + QStringLiteral(" lies outside the profile's data"));
        sTagIO io;
        io.profile = this;
        io.stream = &s;
        io.sig = e.sig;
        io.offset = e.offset;
        // A decoded tag begins with its type signature and four reserved
        // bytes; from a shorter one they would be read from the data after it
        // (and the tag, written back as read, could not be read again).
        if (TagKindOf(e.sig) != TagKind::Raw && e.size < 8) {
            qCDebug(lcCMM(), "Tag '%s' of %d bytes cannot hold its type\n", SigText(e.sig).constData(),
                    int(e.size));
            return corrupt(tagName + QStringLiteral(" of %1 bytes cannot hold its type").arg(e.size));
        }
        const sTagTypeHandler& handler = TagTypeHandlerOf(e.sig);
        void* value = handler.Read(io, e.size);
        if (!value)
            return corrupt(tagName + QStringLiteral(" does not read"));
        decoded.insert(key);
        if (!wins) {
            handler.Free(value);
            continue;
        }
        // Tags that point at the same block share one QByteArray, whose copies are reference
        // counted, so three curves on one block hold its bytes once.
        auto block = blocks.find({e.offset, e.size});
        if (block == blocks.end()) {
            QByteArray bytes;
            // The handler has moved the stream, so the block is sought again. If its bytes cannot
            // be fetched the load still succeeds: the tag has no source bytes and Write encodes it
            // from its value.
            if (Seek(s, e.offset)) {
                bytes.resize(int(e.size));
                if (s.readRawData(bytes.data(), int(e.size)) != int(e.size))
                    bytes.clear();
            }
            block = blocks.emplace(std::make_pair(e.offset, e.size), bytes).first;
        }
        // Each signature has one winner and the map was cleared above, so this assignment does not
        // replace an earlier tag's value. If a later tag fails, the values stored so far stay
        // owned by the map and are freed by the next ClearTags.
        m_tags[e.sig] = {TagKindOf(e.sig), value};
        if (block->second.isEmpty())
            m_source.erase(e.sig);
        else
            m_source[e.sig] = block->second;
    }
    // Ties the kept bytes to the version they were encoded for. Versions 2 and 4 store some tags
    // in different types, 'desc' for one, so the bytes are not reused once the version field is
    // changed.
    m_sourceVersion = version;

    // This has to wait for the last tag, because 'wtpt', 'bkpt' and 'chad' may come in any
    // directory order and the result depends on them together.
    UpdateMediaPoints();
    return true;
}

// ---- saving --------------------------------------------------------------------

bool cProfile::Save(QIODevice* device)
{
    if (!device)
        return false;
    // A device that is already open is only rewound, and it must have been opened for both reading
    // and writing: Write goes back to patch the size and reads the data again for the version 4
    // ID.
    if (!device->isOpen())
        device->open(QIODevice::ReadWrite | QIODevice::Truncate);
    else
        device->seek(0);
    QDataStream stream(device);
    stream.setByteOrder(QDataStream::BigEndian);
    const bool ok = Write(stream);
    if (!ok)
        device->close();
    return ok;
}

QByteArray cProfile::ToByteArray()
{
    QBuffer buffer;
    if (!Save(&buffer))
        return {};
    return buffer.data();
}

// Works in one forward pass with places left open: the size, the directory and the ID are first
// written as zeros and filled in once their values are known. The seeks use absolute positions, so
// the profile has to start at position 0.
bool cProfile::Write(QDataStream& s)
{
    s.setByteOrder(QDataStream::BigEndian);
    QIODevice* dev = s.device();
    if (!dev)
        return false;

    // Header with size 0 (patched at the end) and a zero ID.
    const sICCDateTime date = DateTimeToICC(created);
    const sICCXYZNumber illum = FloatToXYZNumber(illuminant);
    s << quint32(0) << quint32(cmmType) << quint32(version) << quint32(deviceClass) << quint32(colorSpace)
      << quint32(pcs);
    s << quint16(date.year) << quint16(date.month) << quint16(date.day) << quint16(date.hour) << quint16(date.minute)
      << quint16(date.second);
    s << quint32(kMagic) << quint32(platform) << quint32(flags) << quint32(manufacturer) << quint32(model)
      << quint32(attributes) << quint32(0) << quint32(renderingIntent);
    s << qint32(illum.X) << qint32(illum.Y) << qint32(illum.Z) << quint32(creator);
    // Completes the 128 bytes of the header: 16 for the ID, at offset 84, and 28 reserved. In a
    // version 2 profile the ID stays zero.
    if (!PutZeros(s, 16 + 28))
        return false;
    s << quint32(m_tags.size());

    // Directory placeholder, filled in as the tags are written.
    std::int64_t slot = Pos(s);
    if (!PutZeros(s, 12 * std::int64_t(m_tags.size())))
        return false;

    // Tags in ascending signature order, each at a multiple of 4.
    for (const auto& [sig, tag] : m_tags) {
        const std::int64_t start = Pos(s);
        const auto src = m_source.find(sig);
        if (src != m_source.end() && version == m_sourceVersion) {
            // Unchanged since it was read: give back exactly the bytes read.
            if (s.writeRawData(src->second.constData(), src->second.size()) != src->second.size())
                return false;
        } else {
            sTagIO io;
            io.profile = this;
            io.stream = &s;
            io.sig = sig;
            io.offset = start;
            io.value = tag.value;
            if (!TagTypeHandlerOf(sig).Write(io, sig))
                return false;
        }
        // Taken before the padding, since the directory gives the size of the data alone.
        const std::int64_t size = Pos(s) - start;
        // A tag that ends at 253 gets (4 - 1) & 3 = 3 zeros and the next one starts at 256. The
        // outer mask turns the 4 that an already aligned end would give into 0.
        if (!PutZeros(s, (4 - (Pos(s) & 3)) & 3))
            return false;
        const std::int64_t end = Pos(s);
        if (!Seek(s, slot))
            return false;
        s << quint32(sig) << quint32(start) << quint32(size);
        if (!Seek(s, end))
            return false;
        slot += 12;
    }

    // The << operators report failure only through the stream's status, so this is where a failed
    // header or directory write shows up.
    if (!Good(s))
        return false;

    // Total size.
    const std::int64_t total = Pos(s);
    if (!Seek(s, 0))
        return false;
    // The size has to be in place before the ID is computed, because the digest covers it.
    s << quint32(total);

    // Profile ID of version 4 profiles: MD5 over the profile with the
    // flags, the rendering intent and the ID itself zeroed.
    if (IsVersion4()) {
        if (!Seek(s, 0))
            return false;
        QCryptographicHash md5(QCryptographicHash::Md5);
        std::int64_t done = 0;
        bool first = true;
        while (done < total) {
            QByteArray chunk = dev->read(std::min<std::int64_t>(1024, total - done));
            if (chunk.isEmpty())
                break;
            if (first) {
                // The offsets follow from the header order: six 4-byte fields, 12 bytes of date,
                // the signature and the platform put the flags at 44; 20 bytes after them the
                // intent is at 64; the intent, the illuminant and the creator put the ID at 84.
                // All three lie in the first 1024-byte chunk, so later chunks are hashed as they
                // are. Only the copy in memory is zeroed; the device keeps the real flags and
                // intent.
                for (int i = 44; i < 48 && i < chunk.size(); ++i)
                    chunk[i] = 0;
                for (int i = 64; i < 68 && i < chunk.size(); ++i)
                    chunk[i] = 0;
                for (int i = 84; i < 100 && i < chunk.size(); ++i)
                    chunk[i] = 0;
                first = false;
            }
            md5.addData(chunk);
            done += chunk.size();
        }
        const QByteArray digest = md5.result();
        // The profile's own field is updated along with the data written, so saving a version 4
        // profile changes the object. A version 2 save leaves the field alone.
        std::memcpy(profileId, digest.constData(), 16);
        if (!Seek(s, 84))
            return false;
        if (s.writeRawData(digest.constData(), 16) != 16)
            return false;
    }

    if (!Seek(s, total))
        return false;
    return Good(s);
}

// ---- tags ----------------------------------------------------------------------

bool cProfile::StoreTag(std::uint32_t sig, TagKind kind, const void* value)
{
    // The SetTag overload fixes the kind and the signature must agree: a QString for 'wtpt', which
    // is bound to XYZ, is refused. FindTagAs and the handlers rely on this when they cast the
    // untyped pointer.
    if (TagKindOf(sig) != kind) {
        qCCritical(lcCMM(), "Tag '%s' cannot hold a value of this type\n", SigText(sig).constData());
        return false;
    }
    const sTagTypeHandler& handler = TagTypeHandlerOf(sig);
    // The copy is made before the old value is freed, so a failed copy leaves the tag as it was,
    // and a caller may pass in the value this profile already stores.
    void* copy = handler.Duplicate(value, 0);
    if (!copy)
        return false;
    auto it = m_tags.find(sig);
    if (it != m_tags.end()) {
        handler.Free(it->second.value);
        it->second.value = copy;
    } else {
        m_tags[sig] = {kind, copy};
    }
    // Without this Write would go on giving back the bytes originally read instead of the new
    // value.
    m_source.erase(sig);
    if (sig == SigOf("wtpt") || sig == SigOf("bkpt") || sig == SigOf("chad"))
        UpdateMediaPoints();
    return true;
}

bool cProfile::SetTag(std::uint32_t sig, const QString& text) { return StoreTag(sig, TagKind::Text, &text); }
bool cProfile::SetTag(std::uint32_t sig, const sCIEXYZ& xyz) { return StoreTag(sig, TagKind::XYZ, &xyz); }
bool cProfile::SetTag(std::uint32_t sig, const sMatrix3& m) { return StoreTag(sig, TagKind::Matrix, &m); }
bool cProfile::SetTag(std::uint32_t sig, const sToneCurve& c) { return StoreTag(sig, TagKind::Curve, &c); }
bool cProfile::SetTag(std::uint32_t sig, const sChromaticity& c) { return StoreTag(sig, TagKind::Chromaticity, &c); }
bool cProfile::SetTag(std::uint32_t sig, const cLUT& lut) { return StoreTag(sig, TagKind::Table, &lut); }
bool cProfile::SetTag(std::uint32_t sig, const QDateTime& d) { return StoreTag(sig, TagKind::Date, &d); }
bool cProfile::SetTag(std::uint32_t sig, const sRawTag& raw)
{
    // The size is held twice in a raw tag, as a number and as the vector's length; a value where
    // they disagree is refused without a message.
    if (raw.data.size() != raw.size)
        return false;
    return StoreTag(sig, TagKind::Raw, &raw);
}

bool cProfile::RemoveTag(std::uint32_t sig)
{
    auto it = m_tags.find(sig);
    if (it == m_tags.end())
        return false;
    TagTypeHandlerOf(sig).Free(it->second.value);
    m_tags.erase(it);
    m_source.erase(sig);
    // Removing 'wtpt' takes the media white back to D50, and removing 'bkpt' takes the black back
    // to zero.
    if (sig == SigOf("wtpt") || sig == SigOf("bkpt") || sig == SigOf("chad"))
        UpdateMediaPoints();
    return true;
}

// The pointer still belongs to the profile and is valid only until the tag is replaced or removed,
// or the profile is loaded again or destroyed.
const void* cProfile::FindTag(std::uint32_t sig) const
{
    const auto it = m_tags.find(sig);
    return it == m_tags.end() ? nullptr : it->second.value;
}

QString cProfile::FindText(std::uint32_t sig) const
{
    const QString* t = FindTagAs<QString>(sig);
    return t ? *t : QString();
}

std::vector<std::uint32_t> cProfile::TagSignatures() const
{
    std::vector<std::uint32_t> sigs;
    sigs.reserve(m_tags.size());
    for (const auto& entry : m_tags)
        sigs.push_back(entry.first);
    return sigs;
}

const QByteArray* cProfile::SourceBytes(std::uint32_t sig) const
{
    // The same condition as in Write, so callers are offered the bytes only while Write would use
    // them too.
    if (version != m_sourceVersion)
        return nullptr;
    const auto it = m_source.find(sig);
    return it == m_source.end() ? nullptr : &it->second;
}

// ---- media points and adaptation -------------------------------------------------

bool cProfile::GetChad(sMatrix3& out) const
{
    if (const sMatrix3* chad = FindTagAs<sMatrix3>(SigOf("chad"))) {
        out = *chad;
        return true;
    }
    // Reads the current mediaWhite, so the result depends on when it is called: UpdateMediaPoints
    // first sets the white straight from 'wtpt' and only then asks for the matrix.
    if (deviceClass == SigOf("mntr") || (flags & 1u)) {
        sMatrix3 m;
        // The result goes into a local first, so a failed computation falls through to the
        // identity below.
        if (AdaptationMatrix(m, mediaWhite, illuminant)) {
            out = m;
            return true;
        }
    }
    out = sMatrix3::Identity();
    return true;
}

void cProfile::UpdateMediaPoints()
{
    const sCIEXYZ* white = FindTagAs<sCIEXYZ>(SigOf("wtpt"));
    const sCIEXYZ* black = FindTagAs<sCIEXYZ>(SigOf("bkpt"));
    mediaWhite = white ? *white : D50XYZ;
    mediaBlack = black ? *black : sCIEXYZ{0, 0, 0};
    // Version 4 profiles store their media points adapted to D50, and the inverse of the
    // adaptation matrix recovers the unadapted ones: a 'wtpt' at D50 with a 'chad' from D65 to D50
    // gives a white near D65. If the matrix has no inverse, the stored points stay as they are.
    if (IsVersion4()) {
        sMatrix3 chad;
        sMatrix3 inverse;
        GetChad(chad);
        if (InvertMatrix3(chad, inverse)) {
            const sCIEXYZ w = MatrixApply(inverse, mediaWhite);
            const sCIEXYZ b = MatrixApply(inverse, mediaBlack);
            auto finite = [](const sCIEXYZ& v) {
                return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
            };
            // A degenerate matrix that still inverts must not leave NaN points.
            if (finite(w) && finite(b)) {
                mediaWhite = w;
                mediaBlack = b;
            }
        }
    }
}

// ---- capabilities --------------------------------------------------------------

bool cProfile::HasMatrixShaper() const
{
    if (colorSpace == SigOf("RGB "))
        return HasTag(SigOf("rXYZ")) && HasTag(SigOf("gXYZ")) && HasTag(SigOf("bXYZ")) && HasTag(SigOf("rTRC"))
               && HasTag(SigOf("gTRC")) && HasTag(SigOf("bTRC"));
    if (colorSpace == SigOf("GRAY"))
        return HasTag(SigOf("kTRC"));
    return false;
}

bool cProfile::SupportsIntent(int intent, int direction) const
{
    // A device link is built for a single intent, so only the header's intent counts. This comes
    // before the range checks, and the direction is not looked at.
    if (deviceClass == SigOf("link"))
        return std::uint32_t(intent) == renderingIntent;
    if (direction < 0 || direction > 2) {
        qCCritical(lcCMM(), "Unexpected direction %d\n", direction);
        return false;
    }
    if (intent < 0 || intent > 3)
        return false;
    // Rows are directions and columns are intents. Intent 3, absolute colorimetric, uses the table
    // of intent 1, relative colorimetric, so direction 1 with intent 3 looks for 'B2A1'.
    static const char* const table[3][4] = {
        {"A2B0", "A2B1", "A2B2", "A2B1"},
        {"B2A0", "B2A1", "B2A2", "B2A1"},
        {"pre0", "pre1", "pre2", "pre1"},
    };
    const char* name = table[direction][intent];
    // Packs the name with its first character in the top byte: 'B2A1' becomes 0x42324131.
    const std::uint32_t sig = (std::uint32_t(std::uint8_t(name[0])) << 24) | (std::uint32_t(std::uint8_t(name[1])) << 16)
                              | (std::uint32_t(std::uint8_t(name[2])) << 8) | std::uint32_t(std::uint8_t(name[3]));
    if (HasTag(sig))
        return true;
    // Without a table for the intent, colorants and curves will do, and they serve the four
    // intents in each direction alike.
    return HasMatrixShaper();
}

} // namespace Ilvex::CMM
