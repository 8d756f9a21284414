#pragma once

// The shared file of the host link: one fixed record that the host and the
// filter map into memory. Its byte layout is a wire format shared with the
// host image editor; every offset below is fixed (layout revision 4).

#include <bit>
#include <cstddef>
#include <cstdint>

namespace Ilvex::ZBQ {

inline constexpr uint32_t ZBQ_REVISION = 4;

// Host to filter (master range, 256..263).
inline constexpr uint32_t M2S_Start = 257;
inline constexpr uint32_t M2S_Quit = 258;
inline constexpr uint32_t M2S_Run = 259;
inline constexpr uint32_t M2S_DataStream = 261;
inline constexpr uint32_t M2S_ClearToSend = 262;

// Filter to host (slave range, 512..523).
inline constexpr uint32_t S2M_Started = 513;
inline constexpr uint32_t S2M_Quit = 514;
inline constexpr uint32_t S2M_Done = 515;
inline constexpr uint32_t S2M_GetChannel = 517;
inline constexpr uint32_t S2M_PutChannel = 518;
inline constexpr uint32_t S2M_DataStream = 519;
inline constexpr uint32_t S2M_ClearToSend = 520;

// True when `id` belongs to the master's range (master == true) or to the
// slave's range (master == false). A side may only send ids of its own range.
constexpr bool msg_in_range(uint32_t id, bool master)
{
    return master ? (id & ~uint32_t(7)) == 256 : id - 512u < 12u;
}

struct ZBQDataPad
{
    static constexpr uint32_t Magic1 = 0x53545254; // "TRTS" in the file
    static constexpr uint32_t Magic2 = 0x44415441; // "ATAD"
    static constexpr uint32_t Magic3 = 0x454E4423; // "#DNE"
    // Size of the data area: the largest payload of one message.
    static constexpr uint32_t MaxDataSize = 67111936;
    // The largest buffer a data stream may carry.
    static constexpr uint64_t MaxDataStreamSize = uint64_t(1) << 30;
    // Room of one process-shared POSIX semaphore (glibc x86-64 sem_t).
    static constexpr std::size_t SemaphoreBytes = 32;

    uint32_t magic1;
    uint32_t align0_;
    alignas(8) unsigned char master_sem_[SemaphoreBytes]; // the master waits, the slave posts
    alignas(8) unsigned char slave_sem_[SemaphoreBytes];  // the slave waits, the master posts
    int64_t master_pid_;
    int64_t slave_pid_;
    uint32_t revision_;
    uint32_t max_data_size_;   // largest payload the creator accepts
    uint8_t shutdown;          // bit 0: the host shuts the link down
    uint8_t align1_[3];
    uint32_t msg_id_;          // written with an atomic exchange
    uint32_t msg_size_;
    uint32_t msg_block_;       // block number within a data stream, from 0
    uint32_t host_fatal_error_; // written by the host only
    uint32_t magic2;
    unsigned char data_[MaxDataSize];
    uint32_t magic3;
    uint32_t align2_;
};

static_assert(std::endian::native == std::endian::little, "the shared file is little-endian");
static_assert(offsetof(ZBQDataPad, magic1) == 0);
static_assert(offsetof(ZBQDataPad, master_sem_) == 8);
static_assert(offsetof(ZBQDataPad, slave_sem_) == 40);
static_assert(offsetof(ZBQDataPad, master_pid_) == 72);
static_assert(offsetof(ZBQDataPad, slave_pid_) == 80);
static_assert(offsetof(ZBQDataPad, revision_) == 88);
static_assert(offsetof(ZBQDataPad, max_data_size_) == 92);
static_assert(offsetof(ZBQDataPad, shutdown) == 96);
static_assert(offsetof(ZBQDataPad, msg_id_) == 100);
static_assert(offsetof(ZBQDataPad, msg_size_) == 104);
static_assert(offsetof(ZBQDataPad, msg_block_) == 108);
static_assert(offsetof(ZBQDataPad, host_fatal_error_) == 112);
static_assert(offsetof(ZBQDataPad, magic2) == 116);
static_assert(offsetof(ZBQDataPad, data_) == 120);
static_assert(offsetof(ZBQDataPad, magic3) == 67112056);
static_assert(sizeof(ZBQDataPad) == 67112064);
static_assert(sizeof(ZBQDataPad) % 8 == 0);

} // namespace Ilvex::ZBQ
