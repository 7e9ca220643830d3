/*
 * Drives IpcSocket over local sockets in a temporary folder, with FakeIpcServer as the peer. A
 * test starts the server on a path, connects with a list of candidate paths and the expected
 * owner's user id, lets the server accept, and then exchanges frames that carry an opcode, a
 * length and a payload. A read returns at once even when no whole frame is there, so the tests go
 * through readFrame, which tries again for a while. The last test needs no socket and checks only
 * which paths are proposed from the environment.
 */
#include "platform/net/IpcSocket.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <poll.h>

#include <cstdlib>
#include <filesystem>

#include "support/FakeIpcServer.h"
#include "support/TempDir.h"

using platform::IpcSocket;

namespace {

// The test framework makes a new fixture for each test, so each has its own folder and names such
// as svc-0 cannot clash.
class IpcSocketTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path(int i = 0) const { return dir.str() + "/svc-" + std::to_string(i); }
    // Reads until a frame arrives or the connection ends (each read takes what is there).
    IpcSocket::Read readFrame(IpcSocket& s, IpcSocket::Frame& f, std::string& error) {
        // At most 500 tries with a 10 ms pause, about 5 seconds. After that the caller gets
        // NOTHING_YET and its check fails instead of hanging. The poll without descriptors serves
        // only as the pause.
        for (int i = 0; i < 500; ++i) {
            const IpcSocket::Read r = s.read(f, error);
            if (r != IpcSocket::Read::NOTHING_YET) return r;
            pollfd none{};
            ::poll(&none, 0, 10);
        }
        return IpcSocket::Read::NOTHING_YET;
    }
};

TEST_F(IpcSocketTest, FramesGoBothWaysAndTheFirstGoodCandidateIsTaken) {
    dir.write("svc-0", "not a socket");
    FakeIpcServer server(path(1));
    ASSERT_TRUE(server.listening());
    IpcSocket s;
    std::string error;
    // The candidates are a missing path, a plain file and the live socket, in that order. connect
    // has to get past two that fail to reach the third.
    ASSERT_TRUE(s.connect({path(9), path(0), path(1)}, ::getuid(), error)) << error;
    ASSERT_TRUE(server.accept());

    ASSERT_TRUE(s.send(1, R"({"x":1})", error)) << error;
    auto got = server.read();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->opcode, 1u);
    EXPECT_EQ(got->payload, R"({"x":1})");

    // Two frames in one write, and one split across writes, come out whole and in order.
    ASSERT_TRUE(server.send(3, "ab"));
    ASSERT_TRUE(server.send(1, ""));
    IpcSocket::Frame f;
    // Both frames were sent before this read, so it may take in bytes of the second one too. Those
    // must be kept for the next call.
    ASSERT_EQ(readFrame(s, f, error), IpcSocket::Read::FRAME);
    EXPECT_EQ(f.opcode, 3u);
    EXPECT_EQ(f.payload, "ab");
    ASSERT_EQ(readFrame(s, f, error), IpcSocket::Read::FRAME);
    EXPECT_EQ(f.opcode, 1u);
    EXPECT_EQ(f.payload, "");
    // The header announces 5 bytes but only "he" follows. The socket has to hold on to the
    // unfinished frame until "llo" completes it.
    ASSERT_TRUE(server.sendRaw(2, 5, "he"));
    // A single read, because readFrame would spend its full 5 seconds waiting for bytes that are
    // not sent yet.
    EXPECT_EQ(s.read(f, error), IpcSocket::Read::NOTHING_YET);
    ASSERT_TRUE(server.sendBytes("llo"));
    ASSERT_EQ(readFrame(s, f, error), IpcSocket::Read::FRAME);
    EXPECT_EQ(f.opcode, 2u);
    EXPECT_EQ(f.payload, "hello");
}

TEST_F(IpcSocketTest, RefusedPathsSayWhy) {
    FakeIpcServer server(path(0));
    ASSERT_TRUE(server.listening());
    std::filesystem::create_symlink(path(0), path(1));
    IpcSocket s;
    std::string error;
    // A link to a good socket is not followed.
    EXPECT_FALSE(s.connect({path(1)}, ::getuid(), error));
    EXPECT_NE(error.find("a link, not followed"), std::string::npos) << error;
    // A socket of another user is refused before any connection.
    EXPECT_FALSE(s.connect({path(0)}, ::getuid() + 1, error));
    EXPECT_NE(error.find("owned by another user"), std::string::npos) << error;
    // Nothing waits to be accepted, which shows that ownership was checked before connecting.
    // Changing the expected id stands for a foreign owner, since a test cannot easily create a
    // socket for another user.
    EXPECT_FALSE(server.pending(0));
    // Nothing there at all.
    EXPECT_FALSE(s.connect({path(5)}, ::getuid(), error));
    EXPECT_EQ(error, "no socket found");
    // A socket file whose service has gone.
    server.stopListening();
    // The socket file is still there but nobody listens on it. Unlike a missing path, this failure
    // is reported with the path in front.
    EXPECT_FALSE(s.connect({path(0)}, ::getuid(), error));
    EXPECT_NE(error.find(path(0) + ": "), std::string::npos) << error;
    EXPECT_FALSE(s.connected());
}

TEST_F(IpcSocketTest, AnOversizedFrameOrAClosedPeerEndsTheConnectionWithoutASignal) {
    IpcSocket::Frame f;
    std::string error;
    {
        FakeIpcServer server(path(0));
        IpcSocket s;
        ASSERT_TRUE(s.connect({path(0)}, ::getuid(), error)) << error;
        ASSERT_TRUE(server.accept());
        // One byte of payload is all that ever arrives, so the refusal has to come from the length
        // in the header, without waiting for the rest.
        ASSERT_TRUE(server.sendRaw(1, IpcSocket::MAX_FRAME + 1, "x"));
        EXPECT_EQ(readFrame(s, f, error), IpcSocket::Read::CLOSED);
        EXPECT_NE(error.find("over the limit"), std::string::npos) << error;
        EXPECT_FALSE(s.connected());
    }
    {
        FakeIpcServer server(path(0));
        IpcSocket s;
        ASSERT_TRUE(s.connect({path(0)}, ::getuid(), error)) << error;
        ASSERT_TRUE(server.accept());
        server.closePeer();
        EXPECT_EQ(readFrame(s, f, error), IpcSocket::Read::CLOSED);
        EXPECT_EQ(error, "the peer closed the connection");
    }
    {
        // Writing to a peer that is gone fails; without MSG_NOSIGNAL this test would die.
        FakeIpcServer server(path(0));
        IpcSocket s;
        ASSERT_TRUE(s.connect({path(0)}, ::getuid(), error)) << error;
        ASSERT_TRUE(server.accept());
        server.closePeer();
        bool failed = false;
        // Allows for sends that still succeed after the peer has closed, and stops at the first
        // failure.
        for (int i = 0; i < 50 && !failed; ++i) failed = !s.send(1, std::string(1024, 'x'), error);
        EXPECT_TRUE(failed);
        EXPECT_FALSE(s.connected());
    }
}

TEST(IpcSocketCandidates, FoldersFromTheEnvironmentThenTmp) {
    const char* saved[4];
    const char* names[] = {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"};
    for (int i = 0; i < 4; ++i) saved[i] = std::getenv(names[i]);
    // The values are copied because setenv may invalidate what getenv returned. After this,
    // saved[i] is used only to tell a variable that was unset from one that was empty.
    const std::string keep[4] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : "",
                                 saved[3] ? saved[3] : ""};
    ::setenv("XDG_RUNTIME_DIR", "/run/user/7/", 1);
    ::setenv("TMPDIR", "relative/dir", 1);
    ::unsetenv("TMP");
    ::setenv("TEMP", "/var/tmp", 1);
    const std::vector<std::string> c = IpcSocket::candidates("discord-ipc");
    // Three folders with ten numbers each: XDG_RUNTIME_DIR, TEMP and the fixed /tmp. The relative
    // TMPDIR is skipped, the unset TMP adds nothing, and the slash at the end of the first folder
    // is not doubled.
    ASSERT_EQ(c.size(), 30u);
    EXPECT_EQ(c[0], "/run/user/7/discord-ipc-0");
    EXPECT_EQ(c[9], "/run/user/7/discord-ipc-9");
    EXPECT_EQ(c[10], "/var/tmp/discord-ipc-0");
    EXPECT_EQ(c[20], "/tmp/discord-ipc-0");
    for (int i = 0; i < 4; ++i) {
        if (saved[i])
            ::setenv(names[i], keep[i].c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}

}  // namespace
