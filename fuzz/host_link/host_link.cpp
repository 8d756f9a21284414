// Fuzz target: the decoding on both ends of the host link, without processes.
//
// The input is what lies in the shared file's data area. The filter's side
// reads all of it as an M2S_Run payload, exactly as the process entry does:
// header, filter name, the size checks against the data area, the three
// texts and the INFO parameter text. The reply the filter would write goes
// through the host's reply check, which must accept it.
//
// When the request is accepted, the bytes after the three texts are a
// sequence of messages from the filter to the host, checked against a host
// document of the request's size and mode. Each is
//     kind (1 byte: 0 get, 1 put, 2 reply), size (2 bytes, little-endian),
//     that many bytes (fewer when the input ends),
// and is copied into a data area of exactly its size before the check, so
// that a read beyond the message is a read beyond the allocation.

#include "Excluded/RunParams.h"
#include "Excluded/RunRequestCheck.h"
#include "ZBQ/host/HostDocument.h"
#include "ZBQ/host/HostSession.h"
#include "ZBQ/ZBQBridge.h"
#include "ZBQ/ZBQDataPad.h"
#include "ZBQ/ZBQRequests.h"

#include <boost/property_tree/ptree.hpp>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::ZBQ;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "host_link: %s\n", what);
    std::abort();
}

// Decodes the payload as the process entry does; true when the run would
// start, with the header and the texts.
bool DecodeRun(const unsigned char* area, uint64_t size, uint64_t capacity, RunRequest& header, RunTexts& texts)
{
    try {
        header = readRunRequestHeader(area, std::min<uint64_t>(size, capacity));
        (void)requestFilterName(header);
        (void)filterNameMatches(header, "Velistrom");
        checkRunRequest(header, size, capacity);
        texts = extractRunTexts(header, area);
        const boost::property_tree::ptree params = ParamsFromInfoText(texts.params);
        // The reply carries the tree back as INFO text: it must stay readable.
        if (!params.empty()) {
            const std::string text = ParamsToInfoText(params);
            (void)ParamsFromInfoText(text);
        }
        return true;
    } catch (const RunRequestError&) {
        return false;
    } catch (const boost::property_tree::ptree_error&) {
        return false; // a malformed parameter text fails the run (result 2)
    }
}

// Lays out a reply in a data area of `capacity` bytes and checks it as the host does.
void CheckReply(uint32_t result, const std::string& error, const std::string& params, uint64_t capacity)
{
    std::vector<unsigned char> area(static_cast<std::size_t>(capacity));
    const RunReplyLayout layout = writeRunReply(area.data(), capacity, result, error, params);
    if (layout.size > capacity)
        Fail("reply larger than its data area");
    RunReply reply;
    QByteArray errorText, paramText;
    const QString problem = ZBQHost::checkRunReply(area.data(), layout.size, reply, errorText, paramText);
    if (!problem.isEmpty())
        Fail("the host refuses a reply the filter laid out");
    if (std::size_t(errorText.size()) != layout.errorLength || std::size_t(paramText.size()) != layout.paramLength)
        Fail("reply texts of another length than laid out");
    if (std::memcmp(errorText.constData(), error.data(), std::size_t(errorText.size())) != 0)
        Fail("reply error text changed");
}

void CheckChannelMessages(const RunRequest& header, const unsigned char* p, std::size_t n)
{
    ZBQHost::HostDocument doc;
    doc.width = header.width;
    doc.height = header.height;
    doc.colorMode = header.colorMode;
    doc.sampleSize = header.sampleSize;
    doc.hasAlpha = header.hasAlpha != 0;
    doc.hasSelection = header.hasSelection != 0;
    doc.alphaLocked = header.alphaLocked != 0;
    const std::vector<uint8_t> colour = doc.colorCodes();

    while (n >= 3) {
        const int kind = p[0] % 3;
        const std::size_t announced = std::size_t(p[1]) | std::size_t(p[2]) << 8;
        p += 3;
        n -= 3;
        const std::size_t size = std::min(announced, n);
        std::vector<unsigned char> area(p, p + size);
        p += size;
        n -= size;

        if (kind == 2) {
            RunReply reply;
            QByteArray errorText, paramText;
            if (ZBQHost::checkRunReply(area.data(), uint32_t(size), reply, errorText, paramText).isEmpty()
                && (sizeof reply + std::size_t(errorText.size()) + std::size_t(paramText.size()) != size
                    || reply.result > RunResult_Failed))
                Fail("accepted a reply of the wrong size or result");
            continue;
        }
        const bool put = kind == 1;
        ChannelRequest req{};
        uint8_t planeCode = 0;
        if (!ZBQHost::checkChannelRequest(doc, put, area.data(), uint32_t(size), req, planeCode).isEmpty())
            continue;
        // What the host then does with an accepted request must be safe.
        if (req.left < 0 || req.top < 0 || req.left >= req.right || req.top >= req.bottom || req.right > doc.width
            || req.bottom > doc.height)
            Fail("accepted a rectangle outside the image");
        const uint64_t bytes =
            uint64_t(req.right - req.left) * uint64_t(req.bottom - req.top) * uint64_t(doc.sampleSize);
        if (bytes > ZBQDataPad::MaxDataStreamSize)
            Fail("accepted a band larger than a data stream");
        const bool colourPlane = std::find(colour.begin(), colour.end(), planeCode) != colour.end();
        if (!colourPlane && planeCode != HostChannel_Alpha && planeCode != HostChannel_Selection)
            Fail("accepted a channel the document does not have");
        if (put && planeCode == HostChannel_Alpha && doc.alphaLocked)
            Fail("accepted an alpha write while alpha is locked");
        if (!put && planeCode == HostChannel_Alpha && !doc.hasAlpha)
            Fail("accepted an alpha read without alpha");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The data area holds exactly the input: the message fills it.
    std::vector<unsigned char> area(data, data + size);
    RunRequest header{};
    RunTexts texts;
    const bool accepted = DecodeRun(area.data(), size, size, header, texts);

    // A message size beyond the data area is refused whatever the header says.
    if (size >= sizeof(RunRequest)) {
        RunRequest h{};
        RunTexts t;
        if (DecodeRun(area.data(), uint64_t(size) + 1, size, h, t))
            Fail("accepted a message larger than its data area");
    }

    if (!accepted)
        return 0;
    const uint64_t announced =
        uint64_t(header.fileNameLength) + uint64_t(header.profileLength) + uint64_t(header.paramLength);
    if (sizeof(RunRequest) + announced > size)
        Fail("accepted texts beyond the message");

    // The reply, in a data area whose size comes from the reserved bytes:
    // from the bare header up to a little more than the texts need.
    const uint64_t capacity = sizeof(RunReply) + (uint64_t(header.reserved0[0]) | uint64_t(header.reserved0[1]) << 8);
    CheckReply(header.reserved1 % 3, texts.fileName, texts.params, capacity);

    const std::size_t used = std::size_t(sizeof(RunRequest) + announced);
    CheckChannelMessages(header, area.data() + used, size - used);
    return 0;
}
