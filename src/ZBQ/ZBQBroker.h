#pragma once

// One end of the host link. The host image editor holds the master end, the
// filter process the slave end; both talk through the shared file
// (ZBQDataPad) with strict turn-taking on its two semaphores: the owner of the
// turn writes one message into the pad, posts the other side's semaphore and
// waits on its own one until the reply is in the pad.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include <sys/types.h>

#include "ZBQ/ZBQDataPad.h"
#include "ZBQ/ZBQLog.h"

namespace Ilvex::ZBQ {

// Thrown when the host has set the pad's shutdown bit: the filter stops quietly.
class silent_exception : public std::exception
{
public:
    const char* what() const noexcept override { return "ZBQ::silent_exception"; }
};

class Broker;
class BrokerBase;

namespace test_hooks {
// Writes a message id and size into the pad and posts the other side's
// semaphore without waiting for a reply (simulates a peer that misbehaves
// or dies right after handing over the turn).
void post_message(Broker& broker, uint32_t id, uint32_t size);
}

class Broker
{
public:
    // Slave (master == false): maps the shared file at `shared_file`, checks it
    // and completes the handshake; returns with the host's first command in
    // the pad. Master: creates the shared file, starts `child_program` with
    // the single argument "--master-link=<shared file>" and connects to it.
    // An empty `shared_file` makes the master create the file in a new private
    // folder of its own; a given path must lie in a folder that only this
    // user can write, and must not exist yet.
    Broker(const std::string& shared_file, bool master, const std::string& child_program = std::string());
    ~Broker();

    Broker(const Broker&) = delete;
    Broker& operator=(const Broker&) = delete;

    bool master() const;
    // The id and the payload size of the message now in the pad.
    uint32_t msg_id() const;
    uint32_t msg_size() const;
    // The pad's data area: payload of the current message; the sender writes
    // the payload of its next message here.
    unsigned char* data() const;
    uint32_t max_data_size() const { return ZBQDataPad::MaxDataSize; }
    ZBQDataPad* pad() const;
    const std::string& shared_file_path() const;

    // Copies the payload into the data area and sends it (see
    // send_prepared_message). A buffer is given exactly when `length` is not 0.
    bool send_message(uint32_t id, const void* buffer, uint32_t length, unsigned timeout_seconds = 0);
    // Sends a message whose payload is already in the data area and waits for
    // the reply: true once a message of the other side is in the pad; false
    // when a timeout passed or the filter process (master side) is gone.
    // Throws silent_exception on the shutdown bit and std::runtime_error on
    // link failures; a slave whose host is gone ends the process.
    bool send_prepared_message(uint32_t id, uint32_t size, unsigned timeout_seconds = 0);
    // False when the pad is gone or its shutdown bit is set; else whether the
    // other side's process still runs.
    bool other_side_still_running() const;

    // Data streams: a buffer of up to ZBQDataPad::MaxDataStreamSize bytes in
    // blocks of at most ZBQDataPad::MaxDataSize, each acknowledged with a
    // clear-to-send except the last. On return of send_data_block the
    // receiver's next message is in the pad. receive_data_block expects the
    // first block in the pad already.
    bool send_data_block(const void* buffer, uint64_t size);
    bool receive_data_block(void* buffer, uint64_t size);

    // Master only.
    bool initChild();
    bool connectToChild();
    void disconnectFromChild();
    // Host-side flags of the pad.
    void set_shutdown();
    void set_host_fatal_error(uint32_t value = 1);
    // The filter process started by this broker (0 when none).
    pid_t child_pid() const;
    // Waits up to `timeout_ms` for the started filter process to end and
    // returns its wait status (as from waitpid); empty while it still runs.
    std::optional<int> wait_child_exit(unsigned timeout_ms);

private:
    friend void test_hooks::post_message(Broker&, uint32_t, uint32_t);

    BrokerBase& base(const char* operation) const;
    void check_marks(const char* label) const;
    [[noreturn]] void slave_host_gone();

    std::unique_ptr<BrokerBase> p;
};

// True when the process group of `pid` can be queried (getpgid succeeds);
// false for ids <= 0.
bool processIsRunning(pid_t pid);

// Starts `program` as a child process whose whole argument list is
// `argument` (it becomes the program-name argument). Returns the child's id,
// or 0 when no process was started, including when the program could not be
// executed (that child is reaped here).
pid_t StartChildProcess(const std::string& program, const std::string& argument);

} // namespace Ilvex::ZBQ
