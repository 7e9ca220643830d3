#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

// A local service on a Unix socket, played by the test on its own thread: it listens at a
// path, accepts one peer and reads and writes frames of a little-endian opcode, a length and
// the payload. Every wait is bounded (a guard against a hang, not a pause).
class FakeIpcServer {
public:
    static constexpr int WAIT_MS = 5000;

    struct Frame {
        uint32_t opcode = 0;
        std::string payload;
    };

    explicit FakeIpcServer(const std::string& path) : path_(path) {
        listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        ::unlink(path.c_str());
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listen_, 4) != 0) {
            ::close(listen_);
            listen_ = -1;
        }
    }
    ~FakeIpcServer() {
        closePeer();
        stopListening();
    }
    FakeIpcServer(const FakeIpcServer&) = delete;
    FakeIpcServer& operator=(const FakeIpcServer&) = delete;

    bool listening() const { return listen_ >= 0; }
    // Closes the listener; the socket file stays, so connecting is refused.
    void stopListening() {
        if (listen_ >= 0) ::close(listen_);
        listen_ = -1;
    }
    bool accept(int waitMs = WAIT_MS) {
        if (!ready(listen_, waitMs)) return false;
        peer_ = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        return peer_ >= 0;
    }
    // Whether a peer knocked within the wait.
    bool pending(int waitMs) const { return ready(listen_, waitMs); }
    void closePeer() {
        if (peer_ >= 0) ::close(peer_);
        peer_ = -1;
    }
    std::optional<Frame> read(int waitMs = WAIT_MS) {
        unsigned char head[8];
        if (!readAll(head, 8, waitMs)) return std::nullopt;
        Frame f;
        f.opcode = le32(head);
        const uint32_t length = le32(head + 4);
        f.payload.resize(length);
        if (length && !readAll(reinterpret_cast<unsigned char*>(f.payload.data()), length, waitMs))
            return std::nullopt;
        return f;
    }
    // A frame whose header claims `length` bytes, followed by `payload`.
    bool sendRaw(uint32_t opcode, uint32_t length, const std::string& payload) {
        std::string bytes;
        for (uint32_t v : {opcode, length})
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return sendBytes(bytes + payload);
    }
    bool sendBytes(const std::string& bytes) {
        return ::send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    bool send(uint32_t opcode, const std::string& payload) {
        return sendRaw(opcode, static_cast<uint32_t>(payload.size()), payload);
    }

private:
    static uint32_t le32(const unsigned char* p) {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    static bool ready(int fd, int waitMs) {
        if (fd < 0) return false;
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, waitMs) == 1;
    }
    bool readAll(unsigned char* out, size_t n, int waitMs) {
        size_t got = 0;
        while (got < n) {
            if (!ready(peer_, waitMs)) return false;
            const ssize_t r = ::recv(peer_, out + got, n - got, 0);
            if (r <= 0) return false;
            got += size_t(r);
        }
        return true;
    }

    std::string path_;
    int listen_ = -1;
    int peer_ = -1;
};
