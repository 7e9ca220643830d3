// The rich-presence frames read back from the local socket: a listening socket in a
// scratch folder stands for the desktop client. For each input the presence connects, the
// input is written back to it as the client's bytes and the connection is closed; the
// presence reads the frames (opcode, length, JSON), answers pings, sends an activity once
// ready, and reports the close. Any bytes leave it disconnected cleanly, never crashed.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/support/Harness.h"
#include "source/online/DiscordRpc.h"

namespace {

int listener = -1;
std::string socketPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    socketPath = fuzz::scratchFolder() + "/discord-ipc-0";
    listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ::unlink(socketPath.c_str());
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 4) != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    game::DiscordRpc rpc;
    game::DiscordRpc::Options options;
    options.paths = {socketPath};
    rpc.start("123456789012345678", {}, options);
    rpc.process();  // connects and says hello
    pollfd waiting{listener, POLLIN, 0};
    if (::poll(&waiting, 1, 5000) != 1) std::abort();
    const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) std::abort();
    // The peer's bytes, then its close; a socket buffer takes the largest input whole.
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(peer, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += size_t(n);
        rpc.process();
    }
    game::DiscordRpc::Presence presence;
    presence.details = "fuzz";
    rpc.presence(presence);
    rpc.process();
    ::shutdown(peer, SHUT_WR);
    rpc.process();
    ::close(peer);
    rpc.process();
    rpc.shutdown();
    // The presence connects again after a close; those connections are let go, so the
    // listener's queue never fills and every input gets its connection.
    for (int late; (late = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) ::close(late);
    return 0;
}
