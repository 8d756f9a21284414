#pragma once

// The byte layout of one interleaved pixel: an ordered list of components,
// each naming a channel by its ChannelId and the sample type it is stored in.
// A small plain value: no references, no heap memory, copied freely.

#include "datastorage/base/channel/ChannelTypes.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace Ilvex::DataStorage {

class PixelFormat {
public:
    // Most components a layout holds.
    static constexpr int MaxEntries = 16;
    // Channel ids a layout can name: 0 to 30 (0 is padding).
    static constexpr int MaxChannelIds = 31;

    // One component. An id of 0 is padding: it takes its bytes and its
    // place in the pixel but names no channel.
    struct Entry {
        ChannelId id;
        ChannelType type;
    };

    // No entries.
    constexpr PixelFormat() { resetIndex(); }
    // One entry per set bit of the mask, in ascending ChannelId order, all of
    // the given type. Bits beyond the 16th are dropped with a critical
    // message.
    constexpr PixelFormat(std::uint32_t channelMask, ChannelType type)
    {
        int n = 0;
        bool dropped = false;
        for (int id = 0; id < 32; ++id) {
            if (!(channelMask & (std::uint32_t(1) << id)))
                continue;
            if (n == MaxEntries) {
                dropped = true;
                break;
            }
            m_entries[n++] = Entry{ChannelId(id), type};
        }
        m_count = n;
        rebuild();
        if (dropped)
            reportTooManyEntries();
    }
    // The ids up to the first -1, at most 16, all of the given type.
    constexpr PixelFormat(const int* idsEndedByMinusOne, ChannelType type)
    {
        int n = 0;
        if (idsEndedByMinusOne)
            for (; n < MaxEntries && idsEndedByMinusOne[n] != -1; ++n)
                m_entries[n] = Entry{ChannelId(idsEndedByMinusOne[n]), type};
        m_count = n;
        rebuild();
    }
    // count ids in the given order, all of the given type. More than 16 ids
    // keep the first 16, with a critical message.
    constexpr PixelFormat(const int* ids, std::size_t count, ChannelType type)
    {
        const std::size_t n = count < std::size_t(MaxEntries) ? count : std::size_t(MaxEntries);
        for (std::size_t i = 0; i < n; ++i)
            m_entries[i] = Entry{ChannelId(ids[i]), type};
        m_count = int(n);
        rebuild();
        if (count > std::size_t(MaxEntries))
            reportTooManyEntries();
    }
    // The listed ids in order, all of the given type; capped like the above.
    constexpr PixelFormat(std::initializer_list<ChannelId> ids, ChannelType type)
    {
        int n = 0;
        for (ChannelId id : ids) {
            if (n == MaxEntries)
                break;
            m_entries[n++] = Entry{id, type};
        }
        m_count = n;
        rebuild();
        if (ids.size() > std::size_t(MaxEntries))
            reportTooManyEntries();
    }
    // The entries up to the first whose id is -1, at most 16; null gives the
    // empty layout.
    constexpr explicit PixelFormat(const Entry* entriesEndedByMinusOne)
    {
        int n = 0;
        if (entriesEndedByMinusOne)
            for (; n < MaxEntries && int(entriesEndedByMinusOne[n].id) != -1; ++n)
                m_entries[n] = entriesEndedByMinusOne[n];
        m_count = n;
        rebuild();
    }

    // ---- read access ----
    constexpr int count() const { return m_count; }
    constexpr const Entry& entry(int i) const { return m_entries[i]; }
    constexpr const Entry* entries() const { return m_entries; }
    // Byte offset of entry i inside the pixel.
    constexpr int offset(int i) const { return m_offsets[i]; }
    // Position of the entry of a channel id, -1 when the id has none (also
    // for ids outside 0 to 30).
    constexpr int indexOf(int id) const { return id >= 0 && id < MaxChannelIds ? m_index[id] : -1; }
    constexpr int bytesPerPixel() const { return m_bytesPerPixel; }
    // The type every entry shares; 0 when they differ or there is no entry.
    constexpr ChannelType commonType() const { return m_commonType; }

    // Bit n set for every entry whose id is n (bit 0 for padding).
    constexpr std::uint32_t channelMask() const
    {
        std::uint32_t mask = 0;
        for (int i = 0; i < m_count; ++i)
            mask |= std::uint32_t(1) << (unsigned(m_entries[i].id) & 31u);
        return mask;
    }

    // Same count, bytes per pixel and entries in order.
    constexpr bool operator==(const PixelFormat& o) const
    {
        if (m_count != o.m_count || m_bytesPerPixel != o.m_bytesPerPixel)
            return false;
        for (int i = 0; i < m_count; ++i)
            if (m_entries[i].id != o.m_entries[i].id || m_entries[i].type != o.m_entries[i].type)
                return false;
        return true;
    }
    constexpr bool operator!=(const PixelFormat& o) const { return !(*this == o); }

    // ---- changes (the only operations that modify the layout) ----
    // Removes every entry.
    constexpr void clear()
    {
        m_count = 0;
        resetIndex();
        m_bytesPerPixel = 0;
        m_commonType = ChannelType(0);
    }
    // Adds one entry at the end of the pixel. A padding entry (id 0) adds
    // its bytes only: the reverse index and the common type stay. A 17th
    // entry is refused with a critical message.
    constexpr void append(ChannelId id, ChannelType type)
    {
        if (m_count == MaxEntries) {
            reportTooManyEntries();
            return;
        }
        const int i = m_count;
        m_entries[i] = Entry{id, type};
        m_offsets[i] = m_bytesPerPixel;
        m_bytesPerPixel += elementSizeOf(type);
        if (int(id) != 0) {
            if (int(id) > 0 && int(id) < MaxChannelIds)
                m_index[int(id)] = std::int8_t(i);
            if (i == 0)
                m_commonType = type;
            else if (type != m_commonType)
                m_commonType = ChannelType(0);
        }
        m_count = i + 1;
    }
    // Removes the entry of the id, moving later entries forward; an id
    // without entry changes nothing.
    constexpr void remove(ChannelId id)
    {
        const int at = indexOf(int(id));
        if (at < 0)
            return;
        for (int i = at; i + 1 < m_count; ++i)
            m_entries[i] = m_entries[i + 1];
        --m_count;
        rebuild();
    }

    // ---- derived layouts ----
    // The same memory layout with the channels of the mask turned into
    // padding (left untouched by readers and writers).
    constexpr PixelFormat withPadding(std::uint32_t mask) const
    {
        PixelFormat f = *this;
        for (int i = 0; i < f.m_count; ++i) {
            const unsigned id = unsigned(f.m_entries[i].id);
            if (id < 32 && (mask & (std::uint32_t(1) << id)))
                f.m_entries[i].id = ChannelId_None;
        }
        f.rebuild();
        return f;
    }
    // Only the entries that name a channel, packed again.
    constexpr PixelFormat withoutPadding() const
    {
        PixelFormat f;
        int n = 0;
        for (int i = 0; i < m_count; ++i)
            if (int(m_entries[i].id) != 0)
                f.m_entries[n++] = m_entries[i];
        f.m_count = n;
        f.rebuild();
        return f;
    }

    // ---- colour-engine codes (defined by the colour conversion, library cmm) ----
    // The engine's 32-bit code of the layout (see cmm/transform/ColorFormat.h), 0 when
    // the layout has none: mixed sample types (with a critical "lib.cmm"
    // message), no whole colour set, Indexed, colour channels not adjacent,
    // an extra channel between or on both sides of the colour channels, a
    // sample type other than 8-bit, 16-bit or float, more than seven extra
    // channels, or more than one extra channel in front of the colour
    // channels (the engine's order bits move only one channel).
    std::uint32_t GetCMMFormat() const;
    // The layout a code describes: the colour space's channels in ascending
    // ChannelId order, Alpha last when the code has exactly one extra
    // channel, then rearranged by the order bits. Empty when the code
    // describes nothing (flavour bit, with a critical "lib.cmm" message;
    // sample type above 2; unknown colour space).
    static PixelFormat FromCMMFormat(std::uint32_t code);

    // 8-bit Blue, Green, Red, Alpha: one 32-bit ARGB image word in memory.
    static const PixelFormat bgra8;

private:
    constexpr void resetIndex()
    {
        for (auto& b : m_index)
            b = -1;
    }
    // Offsets, reverse index, bytes per pixel and common type from the
    // current entries.
    constexpr void rebuild()
    {
        resetIndex();
        m_bytesPerPixel = 0;
        m_commonType = m_count > 0 ? m_entries[0].type : ChannelType(0);
        for (int i = 0; i < m_count; ++i) {
            m_offsets[i] = m_bytesPerPixel;
            const int id = int(m_entries[i].id);
            if (id >= 0 && id < MaxChannelIds && m_index[id] == -1)
                m_index[id] = std::int8_t(i);
            m_bytesPerPixel += elementSizeOf(m_entries[i].type);
            if (m_entries[i].type != m_commonType)
                m_commonType = ChannelType(0);
        }
    }
    static void reportTooManyEntries();

    Entry m_entries[MaxEntries] = {};
    std::int32_t m_offsets[MaxEntries] = {};
    std::int8_t m_index[MaxChannelIds] = {};
    std::int32_t m_count = 0;
    std::int32_t m_bytesPerPixel = 0;
    ChannelType m_commonType = ChannelType(0);
};

inline constexpr PixelFormat PixelFormat::bgra8{
    {ChannelId_Blue, ChannelId_Green, ChannelId_Red, ChannelId_Alpha}, ChannelType_UInt8};

} // namespace Ilvex::DataStorage
