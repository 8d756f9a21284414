#pragma once

// Checks and layouts of the run messages: the M2S_Run payload comes from
// another process, so every length and size in its header is checked before
// anything after the header is read, and the S2M_Done reply is laid out so
// that it never runs past the data area.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ZBQ/ZBQRequests.h"

namespace Ilvex::ZBQ {

// A run request the filter refuses to serve. The run fails with result 2 and
// this text; the process goes on serving the host.
class RunRequestError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Sane bounds of a host image: each side at most this many pixels ...
inline constexpr int32_t MaxHostImageSide = 300000;
// ... and one channel (width x height x sample size) at most 4 GiB.
inline constexpr uint64_t MaxHostChannelBytes = uint64_t(1) << 32;

// The texts that follow the header.
struct RunTexts
{
    std::string fileName;
    std::string profile;
    std::string params;
};

// Copies the 80-byte header out of a payload of `size` bytes; throws
// RunRequestError when the payload is shorter than the header.
RunRequest readRunRequestHeader(const unsigned char* payload, uint64_t size);

// Checks, in 64-bit arithmetic, that the payload size fits the data area of
// `capacity` bytes and holds the header and every text the header announces,
// that the sample size is 1, 2 or 4, and that width and height are positive
// and within the bounds above. Throws RunRequestError with a clear text.
void checkRunRequest(const RunRequest& header, uint64_t payloadSize, uint64_t capacity);

// The three texts after the header; only after checkRunRequest passed.
RunTexts extractRunTexts(const RunRequest& header, const unsigned char* payload);

// The header's filter name (up to the first zero byte or the field's end).
std::string requestFilterName(const RunRequest& header);

// Whether the header names this filter: both names compared in lower case
// with every blank (character 32) removed; only ASCII letters are folded.
bool filterNameMatches(const RunRequest& header, std::string_view productName);

// How a reply was laid out.
struct RunReplyLayout
{
    uint32_t size = 0;        // message size: 16 + both lengths
    uint32_t errorLength = 0; // bytes of the error text written
    uint32_t paramLength = 0; // bytes of the parameter text written
    bool errorCut = false;    // the error text was shortened to fit
    bool paramsDropped = false; // a parameter text was given but left out
};

// Writes the RunReply header, the error text and the parameter text into
// `area` of `capacity` bytes (at least 16). What does not fit is cut: first
// the parameter text is dropped, then the error text is shortened (at a UTF-8
// character boundary). Nothing is ever written past `capacity`.
RunReplyLayout writeRunReply(unsigned char* area, uint64_t capacity, uint32_t result, std::string_view error,
                             std::string_view params);

} // namespace Ilvex::ZBQ
