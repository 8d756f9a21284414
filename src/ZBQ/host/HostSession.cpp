/*
 * Plays the host's side of a filter run over a shared data pad: it sends a run request, then
 * answers the filter's channel requests one at a time until a reply or a failure ends the run.
 * HostSession owns the broker across runs, while a Run borrows the broker, the document and the
 * outcome for a single one. The free check functions judge incoming bytes before anything is
 * copied to or from the document. Each way a run can end is recorded in RunOutcome::status, and
 * HostSession::run decides from it whether the link can carry another run.
 */
#include "ZBQ/host/HostSession.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <signal.h>

#include "ZBQ/ZBQBridge.h"
#include "ZBQ/ZBQBroker.h"
#include "ZBQ/ZBQDataPad.h"
#include "ZBQ/ZBQRequests.h"

namespace Ilvex::ZBQHost {

using namespace Ilvex::ZBQ;

QString statusName(RunOutcome::Status status)
{
    switch (status) {
    case RunOutcome::Replied: return QStringLiteral("replied");
    case RunOutcome::FilterGone: return QStringLiteral("filter gone");
    case RunOutcome::ProtocolViolation: return QStringLiteral("protocol violation");
    case RunOutcome::ShutdownSent: return QStringLiteral("shutdown");
    case RunOutcome::NotSent: return QStringLiteral("not sent");
    case RunOutcome::Abandoned: return QStringLiteral("abandoned");
    }
    // Reached only by a value outside the listed enumerators, which gives an empty name.
    return {};
}

// Returns an empty string when the request may be served, otherwise the text of the violation. req
// and planeCode are meaningful only in the first case. The size has to be checked first, because
// the copy into req takes exactly one ChannelRequest from data.
QString checkChannelRequest(const HostDocument& doc, bool put, const unsigned char* data, uint32_t size,
                            ChannelRequest& req, uint8_t& planeCode)
{
    const char* what = put ? "S2M_PutChannel" : "S2M_GetChannel";
    if (size != sizeof(ChannelRequest))
        return QStringLiteral("%1 of %2 bytes (a request has 20)").arg(QLatin1String(what)).arg(size);
    std::memcpy(&req, data, sizeof req);
    const QString rect = QStringLiteral("[%1,%2,%3,%4]").arg(req.left).arg(req.top).arg(req.right).arg(req.bottom);
    // Right and bottom are exclusive: left 10 and right 30 mean columns 10 to 29. Equal edges are
    // therefore empty and refused, so every accepted request moves at least one sample.
    if (req.left >= req.right || req.top >= req.bottom)
        return QStringLiteral("%1 with the empty rectangle %2").arg(QLatin1String(what), rect);
    // An edge equal to the document's width or height is still inside, since the edges are
    // exclusive.
    if (req.left < 0 || req.top < 0 || req.right > doc.width || req.bottom > doc.height)
        return QStringLiteral("%1 rectangle %2 outside the %3 x %4 image")
            .arg(QLatin1String(what), rect)
            .arg(doc.width)
            .arg(doc.height);
    // The subtractions cannot overflow here, because the checks above have put the edges between 0
    // and the document's size. Left 10, right 30, top 5 and bottom 8 at 2 bytes a sample give 20
    // samples by 3 rows, 120 bytes.
    const int width = req.right - req.left, rows = req.bottom - req.top;
    const int maxRows = ZBQ::bandHeight(width, doc.sampleSize, INT_MAX);
    // Multiplied in 64 bits, so that a large band is compared at its true size and not at a
    // wrapped one.
    const uint64_t bytes = uint64_t(width) * uint64_t(rows) * uint64_t(doc.sampleSize);
    if (rows > maxRows || bytes > ZBQDataPad::MaxDataStreamSize)
        return QStringLiteral("%1 band of %2 rows of %3 samples (at most %4 rows per band)")
            .arg(QLatin1String(what))
            .arg(rows)
            .arg(width)
            .arg(maxRows);

    const uint8_t code = req.channel;
    const std::vector<uint8_t> colour = doc.colorCodes();
    const bool isColour = std::find(colour.begin(), colour.end(), code) != colour.end();
    const bool isAlpha = code == HostChannel_Alpha || code == HostChannel_Mask;
    // The lock stops writes only; reading alpha or the mask of a locked document goes on to the
    // checks below.
    if (put && isAlpha && doc.alphaLocked)
        return QStringLiteral("S2M_PutChannel writes channel %1 while alpha is locked").arg(code);
    planeCode = code;
    if (isAlpha) {
        // The document keeps one alpha plane; its mask is that plane.
        planeCode = HostChannel_Alpha;
        // Only reading needs an existing alpha plane. A write is let through, and checkRequest
        // then creates the plane through doc.plane().
        if (!put && !doc.hasAlpha)
            return QStringLiteral("S2M_GetChannel of channel %1 from a document without alpha").arg(code);
    } else if (code == HostChannel_Selection) {
        // As with alpha, a write may bring a selection to a document that has none.
        if (!put && !doc.hasSelection)
            return QStringLiteral("S2M_GetChannel of the selection of a document without one");
    } else if (!isColour) {
        return QStringLiteral("%1 of channel code %2, which the %3 document does not have")
            .arg(QLatin1String(what))
            .arg(code)
            .arg(modeName(doc.mode()));
    }
    return {};
}

// Returns an empty string when the reply is well formed. The two texts follow the fixed header
// back to back, error text first, and are filled in only after all checks have passed.
QString checkRunReply(const unsigned char* data, uint32_t size, RunReply& reply, QByteArray& errorText,
                      QByteArray& paramText)
{
    if (size < sizeof(RunReply) || size > ZBQDataPad::MaxDataSize)
        return QStringLiteral("S2M_Done of %1 bytes").arg(size);
    std::memcpy(&reply, data, sizeof reply);
    // The lengths must account for the message exactly, with no bytes left over. The sum is taken
    // in 64 bits, since two large lengths could wrap in 32 bits and match a small size; once it
    // matches, both texts lie within the message.
    if (uint64_t(sizeof reply) + reply.errorLength + reply.paramLength != size)
        return QStringLiteral("S2M_Done of %1 bytes announces %2 + %3 bytes of texts")
            .arg(size)
            .arg(reply.errorLength)
            .arg(reply.paramLength);
    if (reply.result > RunResult_Failed)
        return QStringLiteral("S2M_Done with result %1").arg(reply.result);
    if (reply.reserved != 0)
        return QStringLiteral("S2M_Done with reserved field %1").arg(reply.reserved);
    const char* texts = reinterpret_cast<const char*>(data) + sizeof reply;
    // QByteArray copies the bytes here, so the texts stay valid when the next message overwrites
    // the pad.
    errorText = QByteArray(texts, int(reply.errorLength));
    paramText = QByteArray(texts + reply.errorLength, int(reply.paramLength));
    return {};
}

// One run: the request, then the filter's messages until S2M_Done.
struct HostSession::Run
{
    HostSession& session;
    Broker& broker;
    HostDocument& doc;
    const RunOptions& options;
    RunOutcome& out;
    int requests = 0;
    bool abandon = false; // answer the current request and leave without waiting

    // Records a violation; always false, so that callers can return it.
    bool violation(const QString& text)
    {
        // Keeps the first violation: a later one does not replace the text that explains how the
        // run went wrong.
        if (out.status != RunOutcome::ProtocolViolation) {
            out.status = RunOutcome::ProtocolViolation;
            out.problem = text;
        }
        return false;
    }

    // Records that the link ended, and like violation() returns false for the caller to pass on.
    bool gone(const char* when)
    {
        out.status = RunOutcome::FilterGone;
        out.problem = QStringLiteral("the filter ended %1").arg(QLatin1String(when));
        return false;
    }

    // Lays out the header, then file name, profile and parameters without separators; the header's
    // three lengths tell the receiver where each part ends. A failure is reported through error
    // alone.
    QByteArray buildRequest(QString& error) const
    {
        const QByteArray& fileName = doc.fileName;
        const QByteArray& icc = doc.icc;
        const QByteArray& params = options.params;
        const uint64_t total = uint64_t(sizeof(RunRequest)) + uint64_t(fileName.size()) + uint64_t(icc.size())
                               + uint64_t(params.size());
        // The request travels as a single message, so all its parts together have to fit the data
        // area.
        if (total > ZBQDataPad::MaxDataSize) {
            error = QStringLiteral("the request (%1 bytes) does not fit the data area").arg(total);
            return {};
        }
        RunRequest h{};
        h.width = doc.width;
        h.height = doc.height;
        h.fileNameLength = uint32_t(fileName.size());
        h.profileLength = uint32_t(icc.size());
        h.paramLength = uint32_t(params.size());
        h.colorMode = doc.colorMode;
        h.sampleSize = uint8_t(doc.sampleSize);
        h.hasAlpha = doc.hasAlpha ? 1 : 0;
        h.hasSelection = doc.hasSelection ? 1 : 0;
        h.alphaLocked = doc.alphaLocked ? 1 : 0;
        // The header was zero-initialized, so a shorter name is padded with zeros. A name that
        // fills the field is cut to its size and has no terminating zero.
        std::memcpy(h.filterName, options.filterName.constData(),
                    std::min<std::size_t>(sizeof h.filterName, std::size_t(options.filterName.size())));
        // Test overrides: a request that lies about itself.
        if (options.width)
            h.width = *options.width;
        if (options.height)
            h.height = *options.height;
        // The overrides change only the header's numbers. With a 5-byte file name and an override
        // of 9, the payload still carries 5 bytes of name.
        if (options.fileNameLength)
            h.fileNameLength = *options.fileNameLength;
        if (options.profileLength)
            h.profileLength = *options.profileLength;
        if (options.paramLength)
            h.paramLength = *options.paramLength;
        if (options.colorMode)
            h.colorMode = *options.colorMode;
        if (options.sampleSize)
            h.sampleSize = *options.sampleSize;

        QByteArray payload(reinterpret_cast<const char*>(&h), int(sizeof h));
        payload += fileName;
        payload += icc;
        payload += params;
        // Cuts or extends the finished message to the wanted size, whatever its header says.
        // QByteArray::resize leaves added bytes uninitialized, hence the zero fill.
        if (options.messageSize) {
            const uint32_t size = std::min<uint32_t>(*options.messageSize, ZBQDataPad::MaxDataSize);
            const int before = payload.size();
            payload.resize(int(size));
            if (int(size) > before)
                std::memset(payload.data() + before, 0, size - uint32_t(before));
        }
        return payload;
    }

    // Sends `n` bytes as a data stream of M2S_DataStream blocks. On true the
    // filter's next message is in the pad.
    bool sendStream(const uint8_t* bytes, uint64_t n)
    {
        uint64_t sent = 0;
        for (uint32_t block = 0;; ++block) {
            // Every block but the last is full: a stream of two and a half times MaxDataSize goes
            // out as two full blocks and a half one, with two acknowledgements awaited in between.
            const uint32_t size = uint32_t(std::min<uint64_t>(n - sent, ZBQDataPad::MaxDataSize));
            // The block number and the bytes go into the pad before the message is sent, because
            // send_prepared_message is handed only the size.
            broker.pad()->msg_block_ = block;
            std::memcpy(broker.data(), bytes + sent, size);
            // When abandoning, only the last block is posted without waiting; the earlier ones
            // still need their acknowledgement before the pad can be refilled.
            if (abandon && sent + size == n) {
                test_hooks::post_message(broker, M2S_DataStream, size);
                return true;
            }
            if (!broker.send_prepared_message(M2S_DataStream, size, 0))
                return gone("while it received channel rows");
            sent += size;
            // The message now in the pad is the filter's next one, not an answer to this stream.
            // It is left unread for serve() to handle.
            if (sent == n)
                return true; // the last block is not acknowledged
            if (broker.msg_id() != S2M_ClearToSend)
                return violation(QStringLiteral("message %1 instead of S2M_ClearToSend after block %2 of a data "
                                                "stream")
                                     .arg(broker.msg_id())
                                     .arg(block));
        }
    }

    // Receives `n` bytes of S2M_DataStream blocks; the first block is in the
    // pad. On true the host owns the turn (the last block is not answered).
    bool receiveStream(uint8_t* bytes, uint64_t n)
    {
        uint64_t received = 0;
        for (uint32_t block = 0;; ++block) {
            // The size is held in a local, so the value that passes the checks is the one used for
            // the copy.
            const uint32_t id = broker.msg_id();
            const uint32_t size = broker.msg_size();
            if (id != S2M_DataStream)
                return violation(QStringLiteral("message %1 instead of S2M_DataStream block %2").arg(id).arg(block));
            // Blocks count from 0 in each stream, so a skipped or repeated block is noticed before
            // its bytes are stored at the wrong offset.
            if (broker.pad()->msg_block_ != block)
                return violation(QStringLiteral("data-stream block numbered %1 where %2 was due")
                                     .arg(broker.pad()->msg_block_)
                                     .arg(block));
            if (size == 0 || size > ZBQDataPad::MaxDataSize)
                return violation(QStringLiteral("data-stream block of %1 bytes").arg(size));
            if (size > n - received)
                return violation(QStringLiteral("data-stream block of %1 bytes where %2 bytes remained")
                                     .arg(size)
                                     .arg(n - received));
            // A block must be full unless it is the last. The sender therefore has no choice in
            // how it splits a stream, and the number of blocks follows from n alone.
            if (size != std::min<uint64_t>(n - received, ZBQDataPad::MaxDataSize))
                return violation(QStringLiteral("short data-stream block of %1 bytes (%2 bytes remained)")
                                     .arg(size)
                                     .arg(n - received));
            std::memcpy(bytes + received, broker.data(), size);
            received += size;
            if (received == n)
                return true;
            if (!broker.send_message(M2S_ClearToSend, nullptr, 0, 0))
                return gone("while it sent channel rows");
        }
    }

    // Checks a channel request; fills the rectangle and the plane it names.
    bool checkRequest(bool put, ChannelRequest& req, std::vector<uint8_t>*& plane)
    {
        uint8_t planeCode = 0;
        const QString problem = checkChannelRequest(doc, put, broker.data(), broker.msg_size(), req, planeCode);
        if (!problem.isEmpty())
            return violation(problem);
        // The plane is created here if it is missing, even if the rows of a put never arrive. The
        // pointer stays valid while the request is answered, as std::map does not move its
        // elements.
        plane = &doc.plane(planeCode);
        return true;
    }

    bool answerGet()
    {
        ChannelRequest req;
        std::vector<uint8_t>* plane = nullptr;
        if (!checkRequest(false, req, plane))
            return false;
        const std::size_t ss = std::size_t(doc.sampleSize);
        const std::size_t rowBytes = std::size_t(req.right - req.left) * ss;
        // The rectangle's rows are packed without gaps, as the stream carries them. In a document
        // 100 wide with 2-byte samples, row 5 from column 10 starts at byte (5 * 100 + 10) * 2 =
        // 1020 of the plane.
        std::vector<uint8_t> rows(rowBytes * std::size_t(req.bottom - req.top));
        for (int y = req.top; y < req.bottom; ++y)
            std::memcpy(rows.data() + std::size_t(y - req.top) * rowBytes,
                        plane->data() + (std::size_t(y) * doc.width + req.left) * ss, rowBytes);
        // A read is counted before its rows are sent, so the totals include one whose stream then
        // fails. answerPut counts only after the rows have been stored.
        ++out.getRequests;
        out.channelsRead.insert(req.channel);
        out.bytesSent += rows.size();
        return sendStream(rows.data(), rows.size());
    }

    bool answerPut()
    {
        ChannelRequest req;
        std::vector<uint8_t>* plane = nullptr;
        if (!checkRequest(true, req, plane))
            return false;
        const std::size_t ss = std::size_t(doc.sampleSize);
        const std::size_t rowBytes = std::size_t(req.right - req.left) * ss;
        // The rows are gathered here first, so a stream that breaks off halfway leaves the plane's
        // samples unchanged.
        std::vector<uint8_t> rows(rowBytes * std::size_t(req.bottom - req.top));
        // Any message answers the request; then the rows follow.
        if (!broker.send_message(M2S_ClearToSend, nullptr, 0, 0))
            return gone("before it sent channel rows");
        if (!receiveStream(rows.data(), rows.size()))
            return false;
        for (int y = req.top; y < req.bottom; ++y)
            std::memcpy(plane->data() + (std::size_t(y) * doc.width + req.left) * ss,
                        rows.data() + std::size_t(y - req.top) * rowBytes, rowBytes);
        ++out.putRequests;
        out.channelsWritten.insert(req.channel);
        out.bytesReceived += rows.size();
        // Hand the turn back for the filter's next request.
        if (abandon) {
            test_hooks::post_message(broker, M2S_ClearToSend, 0);
            return true;
        }
        // This send returns with the filter's next message in the pad, which is the state serve()
        // expects after either kind of request.
        if (!broker.send_message(M2S_ClearToSend, nullptr, 0, 0))
            return gone("after it sent channel rows");
        return true;
    }

    bool readReply()
    {
        RunReply reply;
        QByteArray errorText, paramText;
        const QString problem = checkRunReply(broker.data(), broker.msg_size(), reply, errorText, paramText);
        if (!problem.isEmpty())
            return violation(problem);
        // The outcome is touched only once the reply has passed its checks; a malformed one leaves
        // result and texts as they were.
        out.result = reply.result;
        out.errorText = errorText;
        out.paramText = paramText;
        out.status = RunOutcome::Replied;
        return true;
    }

    void serve()
    {
        QString error;
        const QByteArray payload = buildRequest(error);
        // The error text decides, not an empty payload, because a messageSize of 0 gives an empty
        // payload that is meant to be sent.
        if (!error.isEmpty()) {
            out.status = RunOutcome::NotSent;
            out.problem = error;
            return;
        }
        const uint32_t command = options.command ? options.command : M2S_Run;
        bool ok = payload.isEmpty()
                      ? broker.send_message(command, nullptr, 0, 0)
                      : broker.send_message(command, payload.constData(), uint32_t(payload.size()), 0);
        if (!ok) {
            gone("without a reply");
            return;
        }
        // Each pass begins with an unhandled message in the pad. The answer functions keep this
        // true by ending on the send that brings in the next one.
        for (;;) {
            const uint32_t id = broker.msg_id();
            if (!msg_in_range(id, false)) {
                violation(QStringLiteral("message id %1 is not one of the filter's").arg(id));
                return;
            }
            switch (id) {
            case S2M_Done: readReply(); return;
            case S2M_Quit: gone("(S2M_Quit) without a reply"); return;
            case S2M_GetChannel:
            case S2M_PutChannel: {
                ++requests;
                // The callback runs before the request is checked or answered, so it also sees
                // requests that turn out to be violations.
                if (options.onRequest)
                    options.onRequest(requests);
                // Requests are counted from 1, so 0 matches none. The matching request stays
                // unanswered, and run() then shuts the link down through stopFilter.
                if (options.shutdownAtRequest == requests) {
                    out.status = RunOutcome::ShutdownSent;
                    out.problem = QStringLiteral("the host shut the link down at request %1").arg(requests);
                    return;
                }
                abandon = options.abandonAfterRequest == requests;
                // A false result needs no handling here, since violation() or gone() has already
                // set the status and the text.
                if (!(id == S2M_GetChannel ? answerGet() : answerPut()))
                    return;
                if (abandon) {
                    out.status = RunOutcome::Abandoned;
                    out.problem = QStringLiteral("the host left the link after request %1").arg(requests);
                    return;
                }
                break;
            }
            // Catches ids that belong to the filter but have no place at this point, such as a
            // data-stream block without a request.
            default:
                violation(QStringLiteral("unexpected message %1 during a run").arg(id));
                return;
            }
        }
    }
};

HostSession::HostSession(const std::string& filterProgram)
{
    broker_set_side_tag('M');
    broker_ = std::make_unique<Broker>(std::string(), true, filterProgram);
    usable_ = true;
}

// An exception that left a destructor would end the program, so whatever quit() throws is dropped
// here.
HostSession::~HostSession()
{
    try {
        quit();
    } catch (...) {
    }
}

// Gives 0 once quit() has released the broker.
pid_t HostSession::filterPid() const
{
    return broker_ ? broker_->child_pid() : 0;
}

// Ends the link and waits for the filter: up to 15 seconds for it to leave by itself, then SIGKILL
// and up to 5 more. The broker itself is kept until quit().
void HostSession::stopFilter(RunOutcome& outcome, bool shutdown)
{
    usable_ = false;
    if (!broker_)
        return;
    if (shutdown) {
        // Wake the filter with the shutdown bit set: it stops quietly. No
        // M2S_Quit: a filter that finds the bit at once takes the host for
        // gone, and M2S_Quit in the pad would make that a normal end.
        broker_->set_shutdown();
        test_hooks::post_message(*broker_, M2S_ClearToSend, 0);
    } else {
        broker_->disconnectFromChild();
    }
    outcome.filterStatus = broker_->wait_child_exit(15000);
    if (!outcome.filterStatus) {
        // The test for a positive pid matters: kill() with 0 or a negative number addresses whole
        // groups of processes.
        if (const pid_t pid = broker_->child_pid(); pid > 0)
            ::kill(pid, SIGKILL);
        outcome.filterStatus = broker_->wait_child_exit(5000);
    }
    finalStatus_ = outcome.filterStatus;
}

// Runs the filter once on doc, which takes the filter's writes as they come, so a run that fails
// later keeps the bands already stored. Only Replied and NotSent leave the session usable; after
// any other end, further calls return at once with a problem text.
RunOutcome HostSession::run(HostDocument& doc, const RunOptions& options)
{
    RunOutcome out;
    if (!usable_ || !broker_) {
        out.problem = QStringLiteral("the link to the filter is closed");
        return out;
    }
    Run run{*this, *broker_, doc, options, out};
    run.serve();
    switch (out.status) {
    case RunOutcome::Replied: break;
    case RunOutcome::NotSent: break; // nothing was sent; the filter still waits
    case RunOutcome::Abandoned: usable_ = false; break;
    // The filter has already left the link, so it is only waited for, with neither a shutdown
    // message nor a kill.
    case RunOutcome::FilterGone:
        usable_ = false;
        out.filterStatus = broker_->wait_child_exit(15000);
        finalStatus_ = out.filterStatus;
        break;
    case RunOutcome::ProtocolViolation:
    case RunOutcome::ShutdownSent: stopFilter(out, true); break;
    }
    return out;
}

// May be called repeatedly: the first call releases the broker, and later ones return the stored
// status. If a run has already closed the link, nothing more is sent or waited for here, and the
// result is what that run recorded.
std::optional<int> HostSession::quit(unsigned timeoutMs)
{
    if (!broker_)
        return finalStatus_;
    if (usable_) {
        usable_ = false;
        broker_->disconnectFromChild();
        finalStatus_ = broker_->wait_child_exit(timeoutMs);
        if (!finalStatus_) {
            if (const pid_t pid = broker_->child_pid(); pid > 0)
                ::kill(pid, SIGKILL);
            finalStatus_ = broker_->wait_child_exit(5000);
        }
    }
    broker_.reset();
    return finalStatus_;
}

} // namespace Ilvex::ZBQHost
