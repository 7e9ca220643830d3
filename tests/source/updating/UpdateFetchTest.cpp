/*
 * Runs UpdateCheck through HttpsUpdateSource over real sockets. A LoopbackServer presents a
 * certificate made by a test CA, and the source is told to trust that CA. The server is built
 * first in these tests, because the target address needs its port. The cases cover good answers,
 * failures with their reasons, size caps and plain HTTP. The last two tests need no server: one
 * counts fetches on a scripted source, the other looks at which default source is chosen.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "source/updating/HttpsUpdateSource.h"
#include "source/updating/NoAddressSource.h"
#include "source/updating/UpdateCheck.h"
#include "source/updating/UpdateUtil.h"
#include "support/LoopbackServer.h"
#include "tests/source/updating/ScriptedSource.h"

using game::HttpsUpdateSource;
using game::UpdateCheck;
using game::UpdateOutcome;
using testing_support::LoopbackServer;
using testing_support::TestCertificates;
using Kind = UpdateOutcome::Kind;

namespace {

// Made on the first call and kept for the whole process, so that the servers' certificates and the
// CA trusted by the client come from the same key. A new CA on each call would make the handshakes
// fail.
TestCertificates& authority() {
    static TestCertificates ca;
    return ca;
}

// Serves both as the tail of the address and as the start of the map keys. The leading slash is
// needed because the server hands its handler the path just as it stands in the request line.
const std::string PREFIX = "/quaverly/pellox/main/_changes/";

// The build repository's files by path; any other path is a 404.
LoopbackServer::Handler repository(std::map<std::string, std::string> files) {
    // Captured by value: the server's thread calls the handler long after this function's
    // parameter is gone.
    return [files](const std::string& path) {
        auto it = files.find(path);
        return it == files.end() ? LoopbackServer::status(404) : LoopbackServer::ok(it->second);
    };
}

// The timeout is a parameter so that the failure cases can shorten it and still end within their
// time limit.
HttpsUpdateSource sourceTrustingTheTestCa(int readTimeoutMs = 2000) {
    platform::HttpClient::Options o;
    o.caPem = authority().caPem();
    o.connectTimeoutMs = 2000;
    o.readTimeoutMs = readTimeoutMs;
    return HttpsUpdateSource(o);
}

// The host must match the certificate's name for HTTPS, hence localhost there and a numeric
// address only for plain HTTP.
UpdateCheck::Target targetOf(const std::string& scheme, const std::string& host, const LoopbackServer& s) {
    return {scheme + "://" + host + ":" + std::to_string(s.port()) + PREFIX, "1.0.9"};
}

TEST(UpdateFetch, ANewerBuildGivesItsVersionChangeLinesAndChangelog) {
    LoopbackServer server(repository({{PREFIX + "list_win.txt", "1.0.8\n1.0.9\n1.1.0\n1.2.0\n"},
                                      {PREFIX + "1.1.0.txt", "Faster notes\nNew song\n"},
                                      {PREFIX + "1.2.0.txt", "New song\nFixed saves\n"},
                                      {PREFIX + "changelog.txt", "v1.2.0\n- everything\n"}}),
                          authority().issue("localhost"));
    HttpsUpdateSource source = sourceTrustingTheTestCa();
    const UpdateOutcome out = UpdateCheck::run(source, targetOf("https", "localhost", server));
    EXPECT_EQ(out.kind, Kind::OLDER);
    EXPECT_EQ(out.newestVersion, "1.2.0");
    // New song stands in both change files but appears once, at its first place. Lines of 1.1.0
    // come before those of 1.2.0.
    EXPECT_EQ(out.files, (std::vector<std::string>{"Faster notes", "New song", "Fixed saves"}));
    // The changelog keeps its line breaks, unlike the lists, which are split into trimmed lines.
    EXPECT_EQ(out.changelog, "v1.2.0\n- everything\n");
}

TEST(UpdateFetch, TheRunningBuildLastIsCurrent) {
    LoopbackServer server(
        repository({{PREFIX + "list_win.txt", "1.0.8\n1.0.9\n"}, {PREFIX + "changelog.txt", "log"}}),
        authority().issue("localhost"));
    HttpsUpdateSource source = sourceTrustingTheTestCa();
    const UpdateOutcome out = UpdateCheck::run(source, targetOf("https", "localhost", server));
    EXPECT_EQ(out.kind, Kind::CURRENT);
    // With nothing after the running version no change file is requested, but the changelog still
    // is.
    EXPECT_EQ(server.paths(), (std::vector<std::string>{PREFIX + "list_win.txt", PREFIX + "changelog.txt"}));
}

TEST(UpdateFetch, EveryFailureEndsInTimeWithItsReason) {
    const std::map<std::string, std::string> newer = {{PREFIX + "list_win.txt", "1.0.9\n1.1.0"},
                                                      {PREFIX + "1.1.0.txt", "a"},
                                                      {PREFIX + "changelog.txt", "log"}};
    // Signs the right host name with a CA the client does not know, so the issuer alone is wrong
    // in that row.
    TestCertificates stranger("Stranger CA");
    struct Case {
        const char* name;
        LoopbackServer::Handler handler;
        TestCertificates::Issued identity;
        // Text that has to occur in the first trace, so a row cannot pass by failing for another
        // reason.
        const char* reason;
    };
    // Each row departs from a working setup in one point. The oversized list, for instance, has
    // 70000 bytes against a limit of 65536.
    const Case cases[] = {
        {"wrong host name", repository(newer), authority().issue("elsewhere.example"),
         "certificate was refused"},
        {"untrusted CA", repository(newer), stranger.issue("localhost"), "certificate was refused"},
        {"stalling server",
         [](const std::string&) {
             LoopbackServer::Reply r;
             r.stall = true;
             return r;
         },
         authority().issue("localhost"), "did not answer in time"},
        {"oversized list", [](const std::string&) { return LoopbackServer::ok(std::string(70000, '1')); },
         authority().issue("localhost"), "larger than 65536 bytes"},
        {"redirect",
         [](const std::string&) { return LoopbackServer::status(301, "Location: http://evil.example/\r\n"); },
         authority().issue("localhost"), "redirects are not followed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Handler and certificate are fixed at construction, so each row needs its own server.
        LoopbackServer server(c.handler, c.identity);
        // The stalling row ends through this 300 ms read timeout, well inside the 3 seconds
        // allowed below.
        HttpsUpdateSource source = sourceTrustingTheTestCa(300);
        const auto start = std::chrono::steady_clock::now();
        const UpdateOutcome out = UpdateCheck::run(source, targetOf("https", "localhost", server));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        EXPECT_EQ(out.kind, Kind::FETCH_FAILED);
        // Guards the read of traces[0]; when it fails, it leaves the whole test, and later rows do
        // not run.
        ASSERT_FALSE(out.traces.empty());
        EXPECT_NE(out.traces[0].find(c.reason), std::string::npos) << out.traces[0];
    }
}

TEST(UpdateFetch, TheChangelogMayBeLargerThanTheListsUpToItsOwnCap) {
    // 204800 bytes: above the 65536 allowed for lists, yet still accepted for the changelog.
    const std::string log(200 * 1024, 'l');
    LoopbackServer server(repository({{PREFIX + "list_win.txt", "1.0.9\n1.1.0"},
                                      {PREFIX + "1.1.0.txt", std::string(70000, 'c')},
                                      {PREFIX + "changelog.txt", log}}),
                          authority().issue("localhost"));
    HttpsUpdateSource source = sourceTrustingTheTestCa();
    const UpdateOutcome out = UpdateCheck::run(source, targetOf("https", "localhost", server));
    // The version list alone decides the kind; losing a change file does not alter it.
    EXPECT_EQ(out.kind, Kind::OLDER);
    EXPECT_EQ(out.changelog.size(), log.size());
    // The oversized change file counts as one that could not be read.
    EXPECT_TRUE(out.files.empty());
}

TEST(UpdateFetch, PlainHttpServesOnlyTheLoopbackServer) {
    // Without a certificate the server speaks plain HTTP.
    LoopbackServer server(
        repository({{PREFIX + "list_win.txt", "1.0.9"}, {PREFIX + "changelog.txt", "log"}}));
    HttpsUpdateSource source;
    EXPECT_EQ(UpdateCheck::run(source, targetOf("http", "127.0.0.1", server)).kind, Kind::CURRENT);
    // The same scheme with a host other than loopback has to fail.
    const UpdateOutcome away = UpdateCheck::run(source, {"http://10.255.255.1:9" + PREFIX, "1.0.9"});
    EXPECT_EQ(away.kind, Kind::FETCH_FAILED);
}

TEST(UpdateFetch, AtMostThirtyTwoNewerVersionsAreFetchedTheNewest) {
    ScriptedSource source;
    std::string list = "1.0.9\n";
    // Lists 2.1 to 2.40 after the running version. With room for 32, the first 8 are skipped and
    // fetching starts at 2.9.
    for (int v = 1; v <= 40; ++v) list += "2." + std::to_string(v) + "\n";
    source.texts["p/list_win.txt"] = list;
    // Scripted as empty because a missing changelog would turn the outcome into FETCH_FAILED. The
    // change files are left out on purpose: their failed fetches are still counted.
    source.texts["p/changelog.txt"] = "";
    const UpdateOutcome out = UpdateCheck::run(source, {"p/", "1.0.9"});
    const std::vector<std::string> fetched = source.fetched();
    // One list, 32 change files and one changelog, so the change files sit at indexes 1 to 32.
    ASSERT_EQ(fetched.size(), 1u + 32u + 1u);
    EXPECT_EQ(fetched[1], "p/2.9.txt");
    EXPECT_EQ(fetched[32], "p/2.40.txt");
    EXPECT_EQ(out.newestVersion, "2.40");
    EXPECT_EQ(out.kind, Kind::OLDER);
}

TEST(UpdateFetch, TheDefaultSourceNeedsABaseAddress) {
    const std::string saved = game::UpdateUtil::baseAddress;
    // Drops any source set earlier, so that source() falls back to its default.
    UpdateCheck::setSource(nullptr);
    game::UpdateUtil::baseAddress.clear();
    EXPECT_TRUE(std::dynamic_pointer_cast<game::NoAddressSource>(UpdateCheck::source()));
    // Only the address changes between the two calls, so the default has to be chosen from its
    // current value.
    game::UpdateUtil::baseAddress = "https://raw.example/";
    EXPECT_TRUE(std::dynamic_pointer_cast<HttpsUpdateSource>(UpdateCheck::source()));
    game::UpdateUtil::baseAddress = saved;
}

}  // namespace
