#pragma once

// The host side of the link: the project's stand-in for the host image
// editor. It holds the master end of the broker, starts the filter program,
// sends run requests for a HostDocument, answers the filter's channel
// requests from the document and writes what the filter puts back into it.
//
// It checks the filter's side of the protocol as it goes: message ids and
// sizes, the order and numbering of data-stream blocks, band sizes, request
// rectangles inside the image, channels the document has, and no alpha write
// while alpha is locked. A violation ends the run (and the filter) with
// RunOutcome::ProtocolViolation and a text that names it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include "ZBQ/host/HostDocument.h"

#include "ZBQ/ZBQBridge.h"
#include "ZBQ/ZBQRequests.h"

namespace Ilvex::ZBQ {
class Broker;
}

namespace Ilvex::ZBQHost {

// What to send for one run; the overrides produce malformed requests for
// testing the filter's checks (the document is still served as it is).
struct RunOptions
{
    QByteArray params;                          // the parameter text
    QByteArray filterName = "Velistrom";        // the filter the request names
    uint32_t command = 0;                       // message id; 0: M2S_Run
    std::optional<int32_t> width, height;       // header overrides
    std::optional<uint32_t> fileNameLength, profileLength, paramLength;
    std::optional<uint8_t> colorMode, sampleSize;
    std::optional<uint32_t> messageSize;        // message size sent (payload padded with zeros)
    // Called with the number (from 1) of each channel request of the filter
    // before it is answered.
    std::function<void(int)> onRequest;
    // Sets the link's shutdown bit instead of answering this request (from 1).
    int shutdownAtRequest = 0;
    // Answers this request (from 1) without waiting for the filter's next
    // message and ends the run as Abandoned: the host leaves the link as a
    // host that dies right after it handed over the turn would.
    int abandonAfterRequest = 0;
};

struct RunOutcome
{
    enum Status {
        Replied,           // S2M_Done arrived and was well formed
        FilterGone,        // the filter ended (or said S2M_Quit) before replying
        ProtocolViolation, // the filter broke the protocol; it was stopped
        ShutdownSent,      // the run was ended with the shutdown bit
        NotSent,           // the request could not be built or the session is over
        Abandoned,         // the host left the link on purpose (abandonAfterRequest)
    };
    Status status = NotSent;
    uint32_t result = 0;
    QByteArray errorText;
    QByteArray paramText;
    QString problem;                 // what went wrong, for every status but Replied
    std::optional<int> filterStatus; // wait status of the filter once it ended
    int getRequests = 0;
    int putRequests = 0;
    uint64_t bytesSent = 0;     // channel rows sent to the filter
    uint64_t bytesReceived = 0; // channel rows received from the filter
    std::set<uint8_t> channelsRead;
    std::set<uint8_t> channelsWritten;
};

QString statusName(RunOutcome::Status status);

// The host's checks of what the filter sends, on a message of `size` bytes
// as it lies in the shared file's data area. Each returns the text that names
// the violation, or an empty text for a sound message.
//
// A channel request: 20 bytes, a non-empty rectangle inside the image, a band
// that fits one data stream, a channel the document has and no alpha write
// while alpha is locked. Fills `req` and the code of the plane it reads or
// writes (alpha and mask share the alpha plane).
QString checkChannelRequest(const HostDocument& doc, bool put, const unsigned char* data, uint32_t size,
                            ZBQ::ChannelRequest& req, uint8_t& planeCode);
// A reply (S2M_Done): the header and both texts exactly fill the message, the
// result is known and the reserved field is zero. Fills the header and copies
// both texts.
QString checkRunReply(const unsigned char* data, uint32_t size, ZBQ::RunReply& reply, QByteArray& errorText,
                      QByteArray& paramText);

class HostSession
{
public:
    // Creates the shared file in a private folder, starts `filterProgram`
    // with "--master-link=<file>" and completes the handshake; throws
    // std::runtime_error when the filter cannot be started or connected.
    explicit HostSession(const std::string& filterProgram);
    // Quits the filter when it still runs (quit()).
    ~HostSession();

    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // One run on `doc`; the filter's writes land in `doc`. The session can
    // serve further runs while every run ended with Replied.
    RunOutcome run(HostDocument& doc, const RunOptions& options = {});

    // Sends M2S_Quit and waits up to `timeoutMs` for the filter to end (it is
    // killed after that); its wait status, or none when it was not ours to wait
    // for.
    std::optional<int> quit(unsigned timeoutMs = 5000);

    pid_t filterPid() const;
    bool usable() const { return usable_; }
    ZBQ::Broker* broker() const { return broker_.get(); }

private:
    struct Run;
    void stopFilter(RunOutcome& outcome, bool shutdown);

    std::unique_ptr<ZBQ::Broker> broker_;
    bool usable_ = false;
    std::optional<int> finalStatus_;
};

} // namespace Ilvex::ZBQHost
