#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Types.h"

namespace platform {

// A connection to a local service over a Unix stream socket, in frames of a little-endian
// 32-bit opcode, a 32-bit length and that many bytes. Only a socket file that is no link
// and that belongs to the expected user is connected to, and the peer on the other end
// must run as that user too. Nothing blocks: reads take what has arrived, writes that do
// not fit wait in a buffer, a peer that went away gives an error, never a signal. Not
// thread-safe: the owner serialises calls.
class IpcSocket {
public:
    static constexpr size_t MAX_FRAME = 64 * 1024;

    struct Frame {
        uint32_t opcode = 0;
        String payload;
    };
    enum class Read { FRAME, NOTHING_YET, CLOSED };

    IpcSocket() = default;
    ~IpcSocket();
    IpcSocket(const IpcSocket&) = delete;
    IpcSocket& operator=(const IpcSocket&) = delete;

    // "<folder>/<name>-0" to "-9" for each folder named by XDG_RUNTIME_DIR, TMPDIR, TMP and
    // TEMP that is set to an absolute path, then /tmp.
    static std::vector<String> candidates(std::string_view name);

    // Connects to the first path that passes the checks; false with the reasons otherwise.
    bool connect(const std::vector<String>& paths, uid_t owner, String& error);
    bool connected() const { return fd_ >= 0; }
    // Queues the frame and sends what the socket takes; false (and closed) when the peer is gone.
    bool send(uint32_t opcode, std::string_view payload, String& error);
    // The next whole frame when one has arrived. CLOSED: the peer closed, an error, or a
    // frame longer than MAX_FRAME (the connection is dropped); error says which.
    Read read(Frame& out, String& error);
    void close();

private:
    bool flush(String& error);

    int fd_ = -1;
    String in_;
    String out_;
};

}  // namespace platform
