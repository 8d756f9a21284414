#pragma once

// The run records of the host link and the process-wide state of the current
// run. M2S_Run carries a RunRequest header followed, without gaps or
// terminators, by the file name (UTF-8), the ICC profile bytes of the host
// document and the parameter text; S2M_Done carries a RunReply header followed
// by the error text and the parameter text. Both are wire formats shared with
// the host image editor (little-endian, fixed offsets).

#include <cstddef>
#include <cstdint>

namespace Ilvex::ZBQ {

class Broker;

// Header of the M2S_Run payload (80 bytes).
struct RunRequest
{
    int32_t width;            // host image width in pixels
    int32_t height;           // host image height in pixels
    uint32_t fileNameLength;  // bytes of the file name after the header
    uint32_t profileLength;   // bytes of the ICC profile after the file name
    uint32_t paramLength;     // bytes of the parameter text after the profile
    uint8_t reserved0[8];     // not interpreted by the filter
    uint8_t reserved1;        // not interpreted by the filter
    uint8_t reserved2;        // not interpreted by the filter
    uint8_t colorMode;        // 1 RGB, 2 Lab, 3 Gray, 4 CMYK
    uint8_t sampleSize;       // bytes per sample: 1, 2 or 4 (float)
    uint8_t hasAlpha;         // non-zero: the document has an alpha channel
    uint8_t hasSelection;     // non-zero: the document has a selection
    uint8_t reserved3;        // not interpreted by the filter
    uint8_t alphaLocked;      // non-zero: the host forbids writing alpha
    char filterName[44];      // ASCII, ended by a zero byte or the field's end
};

static_assert(sizeof(RunRequest) == 80, "RunRequest is an 80-byte wire record");
static_assert(offsetof(RunRequest, fileNameLength) == 8);
static_assert(offsetof(RunRequest, profileLength) == 12);
static_assert(offsetof(RunRequest, paramLength) == 16);
static_assert(offsetof(RunRequest, reserved0) == 20);
static_assert(offsetof(RunRequest, colorMode) == 30);
static_assert(offsetof(RunRequest, sampleSize) == 31);
static_assert(offsetof(RunRequest, hasAlpha) == 32);
static_assert(offsetof(RunRequest, hasSelection) == 33);
static_assert(offsetof(RunRequest, alphaLocked) == 35);
static_assert(offsetof(RunRequest, filterName) == 36);

// Results of a run, as the reply reports them.
inline constexpr uint32_t RunResult_Applied = 0;
inline constexpr uint32_t RunResult_Cancelled = 1; // also: stopped quietly
inline constexpr uint32_t RunResult_Failed = 2;

// Header of the S2M_Done payload (16 bytes). The message size is
// 16 + errorLength + paramLength.
struct RunReply
{
    uint32_t result;      // RunResult_*
    uint32_t reserved;    // always 0
    uint32_t errorLength; // bytes of the error text after the header
    uint32_t paramLength; // bytes of the parameter text after the error text
};

static_assert(sizeof(RunReply) == 16, "RunReply is a 16-byte wire record");

// A copy of the header of the current M2S_Run, zero until the first run. The
// process entry writes it before the run starts; the bridge reads it. Main
// thread only.
extern RunRequest currentRunRequest;

// The process's one slave broker while the process entry serves the host;
// null before the link is made and after the loop has ended. The bridge sends
// through it. Main thread only.
extern Broker* hostBroker;

} // namespace Ilvex::ZBQ
