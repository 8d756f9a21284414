/*
 * Turns the raw bytes of a run message into a checked header and three strings, and packs the
 * outcome back into the same kind of byte area. The steps build on each other: the header is
 * copied out first, the filter name can be compared from that copy alone, and the texts may be cut
 * out only once the lengths have been checked. Refusals leave as RunRequestError, which the
 * serving loop turns into a failed run. The functions keep no state between calls.
 */
#include "Excluded/RunRequestCheck.h"

#include <algorithm>
#include <cstring>

namespace Ilvex::ZBQ {

RunRequest readRunRequestHeader(const unsigned char* payload, uint64_t size)
{
    if (size < sizeof(RunRequest))
        throw RunRequestError("Malformed run request: the message holds " + std::to_string(size)
                              + " bytes, fewer than the 80-byte request header");
    RunRequest header;
    // The copy needs no alignment of the payload, and later steps use these same lengths even if
    // the shared area changes meanwhile.
    std::memcpy(&header, payload, sizeof header);
    return header;
}

void checkRunRequest(const RunRequest& header, uint64_t payloadSize, uint64_t capacity)
{
    if (payloadSize > capacity)
        throw RunRequestError("Malformed run request: the message size " + std::to_string(payloadSize)
                              + " exceeds the data area of " + std::to_string(capacity) + " bytes");
    if (payloadSize < sizeof(RunRequest))
        throw RunRequestError("Malformed run request: the message holds " + std::to_string(payloadSize)
                              + " bytes, fewer than the 80-byte request header");
    // Each length is widened before the addition, so the sum cannot wrap and slip under the limit.
    // The size check above keeps the subtraction below from wrapping. With 100 payload bytes, 20
    // are available: lengths 10, 5 and 5 pass, while 10, 5 and 6 are refused. Surplus bytes are
    // accepted.
    const uint64_t announced =
        uint64_t(header.fileNameLength) + uint64_t(header.profileLength) + uint64_t(header.paramLength);
    const uint64_t available = payloadSize - sizeof(RunRequest);
    if (announced > available)
        throw RunRequestError("Malformed run request: the header announces " + std::to_string(announced)
                              + " bytes of file name, profile and parameters, but the message holds only "
                              + std::to_string(available) + " bytes after the header");

    const int sampleSize = header.sampleSize;
    if (sampleSize != 1 && sampleSize != 2 && sampleSize != 4)
        throw RunRequestError("Unsupported run request: sample size " + std::to_string(sampleSize)
                              + " (1, 2 or 4 bytes expected)");
    const int64_t width = header.width;
    const int64_t height = header.height;
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width <= 0 || height <= 0)
        throw RunRequestError("Malformed run request: image size " + size + " is not positive");
    if (width > MaxHostImageSide || height > MaxHostImageSide)
        throw RunRequestError("Unsupported run request: image size " + size + " exceeds "
                              + std::to_string(MaxHostImageSide) + " pixels on a side");
    // Both sides are known to be positive and bounded here, so the casts are exact and the product
    // fits 64 bits. 40000 x 30000 with 4-byte samples needs 4800000000 bytes and is refused; with
    // 2-byte samples it passes.
    const uint64_t channelBytes = uint64_t(width) * uint64_t(height) * uint64_t(sampleSize);
    if (channelBytes > MaxHostChannelBytes)
        throw RunRequestError("Unsupported run request: image size " + size + " with "
                              + std::to_string(sampleSize) + "-byte samples needs "
                              + std::to_string(channelBytes) + " bytes per channel, more than "
                              + std::to_string(MaxHostChannelBytes));
}

RunTexts extractRunTexts(const RunRequest& header, const unsigned char* payload)
{
    const char* p = reinterpret_cast<const char*>(payload) + sizeof(RunRequest);
    RunTexts texts;
    // The texts lie back to back without terminators; only the lengths separate them, and zero
    // bytes inside a text are kept.
    texts.fileName.assign(p, header.fileNameLength);
    p += header.fileNameLength;
    texts.profile.assign(p, header.profileLength);
    p += header.profileLength;
    texts.params.assign(p, header.paramLength);
    return texts;
}

std::string requestFilterName(const RunRequest& header)
{
    const char* name = header.filterName;
    // The search stops at the field's end, since a name that fills the field has no zero byte.
    const void* end = std::memchr(name, 0, sizeof header.filterName);
    const size_t length = end ? size_t(static_cast<const char*>(end) - name) : sizeof header.filterName;
    return std::string(name, length);
}

namespace {

std::string foldedName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == ' ')
            continue;
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        out.push_back(c);
    }
    return out;
}

// The longest prefix of `text` of at most `limit` bytes that does not end
// inside a UTF-8 sequence.
size_t utf8Prefix(std::string_view text, size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    size_t cut = limit;
    // Step back over continuation bytes (10xxxxxx) to the sequence's start;
    // a sequence is at most 4 bytes long.
    size_t steps = 0;
    // text[cut] is the first byte left out, and it exists because the text is longer than the
    // limit. For the bytes 61 C3 A9 and limit 2, A9 is a continuation byte, so the cut moves back
    // to 1 and drops the whole character.
    while (cut > 0 && steps < 4 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
        ++steps;
    }
    // Four continuation bytes in a row are not valid UTF-8, so the plain byte limit is used.
    return steps < 4 ? cut : limit;
}

} // namespace

bool filterNameMatches(const RunRequest& header, std::string_view productName)
{
    return foldedName(requestFilterName(header)) == foldedName(productName);
}

RunReplyLayout writeRunReply(unsigned char* area, uint64_t capacity, uint32_t result, std::string_view error,
                             std::string_view params)
{
    RunReplyLayout layout;
    const uint64_t room = capacity > sizeof(RunReply) ? capacity - sizeof(RunReply) : 0;
    // The error text claims the room first; the parameters get what is left.
    const size_t errorLength = utf8Prefix(error, size_t(std::min<uint64_t>(room, error.size())));
    layout.errorCut = errorLength < error.size();
    const uint64_t left = room - errorLength;
    // Parameters go in whole or not at all, as a truncated INFO text could parse wrongly. With
    // room for 84 bytes and an 80-byte error, a 10-byte parameter text is dropped.
    const size_t paramLength = params.size() <= left ? params.size() : 0;
    layout.paramsDropped = paramLength < params.size();
    layout.errorLength = uint32_t(errorLength);
    layout.paramLength = uint32_t(paramLength);
    layout.size = uint32_t(sizeof(RunReply) + errorLength + paramLength);

    const RunReply reply{result, 0, layout.errorLength, layout.paramLength};
    std::memcpy(area, &reply, sizeof reply);
    // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
    if (errorLength)
        std::memcpy(area + sizeof reply, error.data(), errorLength);
    if (paramLength)
        std::memcpy(area + sizeof reply + errorLength, params.data(), paramLength);
    return layout;
}

} // namespace Ilvex::ZBQ
