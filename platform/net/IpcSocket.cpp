/*
 * Picks the first acceptable Unix socket from a list of paths and then exchanges frames through
 * two byte buffers. After connect succeeds, send appends to out_ and flush hands the socket what
 * it takes; read flushes again before it gathers bytes in in_, so output that did not fit leaves
 * on a later send or read. A socket error in either direction ends in close, which also drops both
 * buffers.
 */
#include "platform/net/IpcSocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Goes through unsigned char because a plain char may be signed, and 0xFF would then widen to
// 0xFFFFFFFF. The bytes 01 02 00 00 give 0x0201, which is 513.
uint32_t readLe32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}

void appendLe32(String& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

String errnoText() { return std::strerror(errno); }

}  // namespace

IpcSocket::~IpcSocket() { close(); }

std::vector<String> IpcSocket::candidates(std::string_view name) {
    std::vector<String> folders;
    for (const char* var : {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"}) {
        const char* v = std::getenv(var);
        if (v && v[0] == '/') folders.emplace_back(v);
    }
    folders.emplace_back("/tmp");
    std::vector<String> paths;
    for (String& folder : folders) {
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        for (int i = 0; i < 10; ++i) paths.push_back(folder + "/" + String(name) + "-" + std::to_string(i));
    }
    return paths;
}

bool IpcSocket::connect(const std::vector<String>& paths, uid_t owner, String& error) {
    close();
    error.clear();
    for (const String& path : paths) {
        struct stat st {};
        // lstat: a link is refused, never followed.
        if (::lstat(path.c_str(), &st) != 0) continue;
        // Collects a reason per refused path. A path that lstat cannot find adds none, so a list
        // of missing files ends in "no socket found".
        auto refuse = [&](const String& why) { error += (error.empty() ? "" : "; ") + path + ": " + why; };
        if (!S_ISSOCK(st.st_mode)) {
            refuse(S_ISLNK(st.st_mode) ? "a link, not followed" : "not a socket");
            continue;
        }
        if (st.st_uid != owner) {
            refuse("owned by another user");
            continue;
        }
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // The path needs room for its closing zero byte, so one exactly as long as sun_path is
        // already too long.
        if (path.size() >= sizeof addr.sun_path) {
            refuse("path too long");
            continue;
        }
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            refuse(errnoText());
            continue;
        }
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
            refuse(errnoText());
            ::close(fd);
            continue;
        }
        ucred peer{};
        socklen_t len = sizeof peer;
        // The file's owner says nothing about the process listening on it, so the credentials of
        // the connected peer are compared too, before fd_ is set and anything can be sent.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != owner) {
            refuse("the peer runs as another user");
            ::close(fd);
            continue;
        }
        fd_ = fd;
        error.clear();
        return true;
    }
    if (error.empty()) error = "no socket found";
    return false;
}

bool IpcSocket::send(uint32_t opcode, std::string_view payload, String& error) {
    if (fd_ < 0) {
        error = "not connected";
        return false;
    }
    appendLe32(out_, opcode);
    appendLe32(out_, static_cast<uint32_t>(payload.size()));
    out_.append(payload);
    return flush(error);
}

bool IpcSocket::flush(String& error) {
    while (!out_.empty()) {
        const ssize_t n = ::send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            out_.erase(0, size_t(n));
            continue;
        }
        // A full socket buffer is no error: the unsent rest stays in out_, so true does not mean
        // that all of it has left.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (n < 0 && errno == EINTR) continue;
        error = n < 0 ? errnoText() : String("the peer takes nothing");
        close();
        return false;
    }
    return true;
}

IpcSocket::Read IpcSocket::read(Frame& out, String& error) {
    if (fd_ < 0) {
        error = "not connected";
        return Read::CLOSED;
    }
    if (!flush(error)) return Read::CLOSED;
    for (;;) {
        if (in_.size() >= 8) {
            const uint32_t length = readLe32(in_.data() + 4);
            // Tested as soon as the 8 header bytes are there, so an oversized frame is dropped
            // without waiting for its payload.
            if (length > MAX_FRAME) {
                error = "a frame of " + std::to_string(length) + " bytes is over the limit";
                close();
                return Read::CLOSED;
            }
            // A payload of 5 bytes needs 13 in the buffer. What follows stays in in_, so frames
            // that arrived together come out one per call, before more is received.
            if (in_.size() >= 8 + size_t(length)) {
                out.opcode = readLe32(in_.data());
                out.payload.assign(in_, 8, length);
                in_.erase(0, 8 + size_t(length));
                return Read::FRAME;
            }
        }
        char buf[4096];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            in_.append(buf, size_t(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Read::NOTHING_YET;
        if (n < 0 && errno == EINTR) continue;
        error = n == 0 ? String("the peer closed the connection") : errnoText();
        close();
        return Read::CLOSED;
    }
}

// Can be called repeatedly. Emptying the buffers keeps a half frame of one connection from being
// read as the start of the next.
void IpcSocket::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    in_.clear();
    out_.clear();
}

}  // namespace platform
