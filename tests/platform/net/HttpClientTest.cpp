/*
 * Exercises HttpClient against servers on loopback ports: URL parsing, certificate checks,
 * timeouts, name lookup, the body cap and the framing of answers. Most tests start a
 * LoopbackServer with a handler, fetch from it with HttpClient::get, then look at the Response
 * and, where it matters that nothing was sent, at the paths the server recorded. Certificates come
 * from one shared authority, whose PEM reaches the client through trusting(). parseUrl and
 * readResponse are also called directly, so odd addresses and awkward splits of the bytes can be
 * tried without a server.
 */
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "support/LoopbackServer.h"

using platform::HttpClient;
using testing_support::LoopbackServer;
using testing_support::TestCertificates;

namespace {

// One CA for the whole file: key generation is the slow part.
TestCertificates& authority() {
    // Built on first use and then shared. A test that needs an issuer the client does not know
    // makes its own TestCertificates.
    static TestCertificates ca;
    return ca;
}

HttpClient::Options trusting(const std::string& caPem) {
    // The caller names the CA, so a test can pair a server with a client that does not trust its
    // issuer. The two second waits keep a broken fetch from holding up the run.
    HttpClient::Options o;
    o.caPem = caPem;
    o.connectTimeoutMs = 2000;
    o.readTimeoutMs = 2000;
    return o;
}

// The host has to be the name the certificate was issued for. With localhost as the default, a
// mismatch comes only from a certificate made for another name, such as other.example.
std::string https(const LoopbackServer& s, const std::string& path, const std::string& host = "localhost") {
    return "https://" + host + ":" + std::to_string(s.port()) + path;
}

LoopbackServer::Handler serving(const std::string& body) {
    // The body is captured by value because the handler is called after this function has
    // returned. The path is ignored, so every request gets the same answer.
    return [body](const std::string&) { return LoopbackServer::ok(body); };
}

TEST(HttpClient, AddressesOtherThanPlainHttpAndHttpsAreRefused) {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        int port;
        const char* path;
    };
    // The accepted rows also fix what parsing changes: scheme and host are read without regard to
    // case and the host comes out in lower case, a missing port becomes 443 for https, a missing
    // path becomes "/", the query stays while the fragment goes, and an IPv6 host loses its
    // brackets.
    const Case cases[] = {
        {"https://raw.example.org/o/r/main/_changes/list_win.txt", true, "raw.example.org", 443,
         "/o/r/main/_changes/list_win.txt"},
        {"HTTPS://Raw.Example.org:8443", true, "raw.example.org", 8443, "/"},
        {"http://127.0.0.1:80/a?b=c#frag", true, "127.0.0.1", 80, "/a?b=c"},
        {"http://[::1]:8080/x", true, "::1", 8080, "/x"},
        {"ftp://example.org/x", false, "", 0, ""},
        {"file:///etc/passwd", false, "", 0, ""},
        {"javascript:alert(1)", false, "", 0, ""},
        {"example.org/x", false, "", 0, ""},
        {"https://user:pw@example.org/", false, "", 0, ""},
        {"https://example.org/a b", false, "", 0, ""},
        {"https://example.org/\r\nHost: evil", false, "", 0, ""},
        {"https://exa_mple.org/", false, "", 0, ""},
        {"https://example.org:0/", false, "", 0, ""},
        {"https://example.org:99999/", false, "", 0, ""},
        {"https:///path", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        HttpClient::Url url;
        std::string error;
        // An assertion, not an expectation: the fields compared below mean nothing when parsing
        // went the other way.
        ASSERT_EQ(HttpClient::parseUrl(c.url, url, error), c.ok) << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            // get takes the raw text, so it has to refuse these by itself. In the row with a line
            // break, the rest of the address would otherwise land in the request as a header line
            // of its own.
            EXPECT_FALSE(HttpClient::get(c.url).ok);
            continue;
        }
        EXPECT_EQ(url.host, c.host);
        EXPECT_EQ(url.port, c.port);
        EXPECT_EQ(url.path, c.path);
    }
}

TEST(HttpClient, HttpsFetchesFromAServerItsCaVouchesFor) {
    LoopbackServer server(serving("1.0.8\n1.0.9\n"), authority().issue("localhost"));
    const HttpClient::Response r =
        HttpClient::get(https(server, "/main/_changes/list_win.txt"), trusting(authority().caPem()));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "1.0.8\n1.0.9\n");
    // Comparing the whole list shows that there was one request, with the path unchanged, and no
    // second try.
    EXPECT_EQ(server.paths(), std::vector<std::string>{"/main/_changes/list_win.txt"});
}

TEST(HttpClient, APeerThatDoesNotVerifyIsRefusedBeforeAnyRequest) {
    TestCertificates stranger("Stranger CA");
    struct Case {
        const char* name;
        TestCertificates::Issued identity;
        std::string clientCa;
        const char* want;
    };
    // Each row breaks one condition and keeps the other: the first has the right CA and the wrong
    // name, the second the right name and the wrong CA. A client that checked only one of them
    // would fail here.
    const Case cases[] = {
        {"wrong host name", authority().issue("other.example"), authority().caPem(),
         "Common Name (CN) does not match"},
        {"untrusted CA", stranger.issue("localhost"), authority().caPem(), "not correctly signed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each row, so the recorded paths start out empty.
        LoopbackServer server(serving("secret"), c.identity);
        const HttpClient::Response r = HttpClient::get(https(server, "/x"), trusting(c.clientCa));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.body.empty());
        // The error has two parts, a general one shared by both rows and the particular reason in
        // c.want. Checking both keeps a plain connection failure from passing as a refused
        // certificate.
        EXPECT_NE(r.error.find("certificate was refused"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.want), std::string::npos) << r.error;
        EXPECT_TRUE(server.paths().empty());
    }
    // The system bundle does not know the test CA either.
    LoopbackServer server(serving("secret"), authority().issue("localhost"));
    // caPem is left as it is by default, which is what makes the client turn to the system bundle.
    HttpClient::Options system;
    system.readTimeoutMs = 2000;
    EXPECT_FALSE(HttpClient::get(https(server, "/x"), system).ok);
}

TEST(HttpClient, AStallingServerTimesOut) {
    const auto handler = [](const std::string&) {
        LoopbackServer::Reply r;
        r.stall = true;
        return r;
    };
    // The time limit has to hold both on a plain connection and under TLS, so the same stall is
    // tried on each.
    for (bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "https" : "http");
        // Held by pointer so that one variable can stand for a server made with or without a
        // certificate.
        auto server = tls ? std::make_unique<LoopbackServer>(handler, authority().issue("localhost"))
                          : std::make_unique<LoopbackServer>(handler);
        HttpClient::Options o = trusting(authority().caPem());
        // Replaces the 2000 ms set by trusting(). The check below that the fetch took under 2 s
        // therefore also shows that this shorter wait was the one used.
        o.readTimeoutMs = 200;
        const auto start = std::chrono::steady_clock::now();
        const std::string url =
            tls ? https(*server, "/x") : "http://127.0.0.1:" + std::to_string(server->port()) + "/x";
        const HttpClient::Response r = HttpClient::get(url, o);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("did not answer in time"), std::string::npos) << r.error;
        EXPECT_LT(took, std::chrono::seconds(2));
    }
}

// A name server that answers only when the test lets it: the lookup resolves the name to
// 127.0.0.1, or fails with EAI_NONAME.
struct StalledResolver {
    // Guards released and answered, which the test and the lookup share. known is set before the
    // request starts and is then only read.
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    bool answered = false;
    bool known = true;

    HttpClient::Options options() {
        HttpClient::Options o;
        o.connectTimeoutMs = 300;
        // The lambda keeps a pointer to this object, so the resolver must outlive the lookup, even
        // one the client has given up on.
        o.resolver = [this](const std::string&, const std::string& port, const addrinfo& hints,
                            addrinfo** found) {
            std::unique_lock<std::mutex> lock(mutex);
            // The lookup is held here until release(). If that was called beforehand, the
            // condition is already true and there is no wait.
            changed.wait(lock, [&] { return released; });
            // A numeric address needs no name server, so the answer does not depend on the
            // machine's DNS. The client's own port and hints go into it.
            const int rc = known ? ::getaddrinfo("127.0.0.1", port.c_str(), &hints, found) : EAI_NONAME;
            answered = true;
            // Both waits share one condition variable, hence notify_all and a separate flag for
            // each.
            changed.notify_all();
            return rc;
        };
        return o;
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
    // The lookup thread has returned its (late) answer.
    void waitAnswered() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return answered; });
    }
};

TEST(HttpClient, ANameLookupThatHangsIsBoundedByTheConnectWait) {
    LoopbackServer server(serving("plain"));
    const std::string url = "http://localhost:" + std::to_string(server.port()) + "/x";
    {
        StalledResolver dns;
        const auto start = std::chrono::steady_clock::now();
        const HttpClient::Response r = HttpClient::get(url, dns.options());
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "looking up localhost timed out");
        // With a wait of 300 ms, a result before 250 ms would mean the request failed at once
        // instead of waiting. The 50 ms between them are slack for timing.
        EXPECT_GE(took, std::chrono::milliseconds(250));
        EXPECT_LT(took, std::chrono::seconds(2));
        // The answer that comes after the request gave up is dropped, and nothing is asked.
        dns.release();
        // Needed before the block ends: dns would otherwise be destroyed while the lookup still
        // uses its mutex and flags. It also makes sure the late answer exists before the server is
        // checked for requests.
        dns.waitAnswered();
        EXPECT_TRUE(server.paths().empty());
    }
    {
        StalledResolver dns;
        dns.release();
        const HttpClient::Response r = HttpClient::get(url, dns.options());
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.body, "plain");
    }
    {
        StalledResolver dns;
        dns.known = false;
        dns.release();
        const HttpClient::Response r = HttpClient::get(url, dns.options());
        EXPECT_FALSE(r.ok);
        // rfind with position 0 tests for a prefix. What follows it is the system's wording for
        // the failure, which differs between platforms.
        EXPECT_EQ(r.error.rfind("cannot resolve localhost: ", 0), 0u) << r.error;
    }
}

TEST(HttpClient, BodiesAreCappedRedirectsRefusedAndOtherStatusesFail) {
    // 102400 bytes, well over the cap of 65536.
    const std::string big(100 * 1024, 'x');
    struct Case {
        const char* name;
        LoopbackServer::Reply reply;
        bool ok;
        const char* error;
    };
    // The first row is exactly 64 * 1024 = 65536 bytes and passes, so the cap itself is still
    // allowed. The oversized body comes in three ways, with a length, in chunks and with neither,
    // because a check of the announced length alone would miss the last two.
    const Case cases[] = {
        {"within the cap", LoopbackServer::ok(std::string(64 * 1024, 'y')), true, ""},
        {"chunked within the cap", LoopbackServer::ok("abc\ndef", true, 3), true, ""},
        {"announced too large", LoopbackServer::ok(big), false, "larger than 65536 bytes"},
        {"chunked too large", LoopbackServer::ok(big, true, 4000), false, "larger than 65536 bytes"},
        {"too large without a length",
         {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big, false},
         false,
         "larger than 65536 bytes"},
        {"redirect", LoopbackServer::status(302, "Location: https://elsewhere.example/\r\n"), false,
         "redirects are not followed"},
        {"not found", LoopbackServer::status(404), false, "HTTP status 404"},
        {"not HTTP", {"SSH-2.0-OpenSSH\r\n\r\n", false}, false, "not HTTP"},
        {"cut short", {"HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort", false}, false, "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler refers to c, which is fine because the server is gone before the loop moves
        // on to the next row.
        LoopbackServer server([&](const std::string&) { return c.reply; }, authority().issue("localhost"));
        const HttpClient::Response r = HttpClient::get(https(server, "/f"), trusting(authority().caPem()));
        EXPECT_EQ(r.ok, c.ok) << r.error;
        if (!c.ok) {
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
            // A failed fetch hands over no partial body, so a caller cannot take a fragment such
            // as "short" for the whole text.
            EXPECT_TRUE(r.body.empty());
        }
    }
}

TEST(HttpClient, AnswersReadTheSameWhateverPiecesTheyArriveIn) {
    HttpClient::Url url;
    std::string error;
    ASSERT_TRUE(HttpClient::parseUrl("https://example.org/list.txt", url, error));
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        const char* bodyOrError;
    };
    // In "length" the body ends after 5 bytes and "trailing" is dropped. In "chunked" the
    // extension after "3;" is ignored, and chunks of 3 and 2 bytes join to "1.0.9". The header
    // rows sit on both sides of a limit: "3;" with 62 more bytes makes 64 and passes, with 70 more
    // it makes 72 and fails.
    const Case cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n1.0.9trailing", true, "1.0.9"},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=y\r\n1.0\r\n2\r\n.9\r\n0\r\n\r\n", true,
         "1.0.9"},
        {"until closed", "HTTP/1.0 200 OK\r\n\r\nall of it", true, "all of it"},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort", false,
         "the answer was cut short"},
        {"bad chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, "bad chunk size"},
        {"chunk header of 64 bytes",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;" + std::string(62, 'x') +
             "\r\nabc\r\n0\r\n\r\n",
         true, "abc"},
        {"long chunk header",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;" + std::string(70, 'x') +
             "\r\nabc\r\n0\r\n\r\n",
         false, "bad chunk header"},
        {"not http", "SSH-2.0-OpenSSH\r\n\r\n", false, "the answer is not HTTP"},
        {"headers never end", "HTTP/1.1 200 OK\r\nX: y", false, "the answer ended in its headers"},
    };
    for (const Case& c : cases) {
        // Pieces of 1 byte split every line ending and chunk size, pieces of 7 cut at uneven
        // places, and the full size delivers everything at once. The result must be the same for
        // all three.
        for (size_t piece : {size_t(1), size_t(7), c.bytes.size()}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            const HttpClient::Response r =
                HttpClient::readResponse(c.bytes, url, HttpClient::Options(), piece);
            EXPECT_EQ(r.ok, c.ok);
            EXPECT_EQ(c.ok ? r.body : r.error, c.bodyOrError);
        }
    }
}

TEST(HttpClient, PlainHttpReachesOnlyThisComputer) {
    LoopbackServer server(serving("plain"));
    const HttpClient::Response r =
        HttpClient::get("http://127.0.0.1:" + std::to_string(server.port()) + "/p");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, "plain");
    // A numeric address, so no name lookup leaves the machine; it is refused before connecting.
    const HttpClient::Response away = HttpClient::get("http://10.255.255.1:9/p");
    EXPECT_FALSE(away.ok);
    // The wording matters, since an address that cannot be reached would also give ok == false.
    // Only this text shows that the rule stopped it.
    EXPECT_NE(away.error.find("only allowed to this computer"), std::string::npos) << away.error;
}

TEST(HttpClient, NothingListeningFailsAtOnce) {
    int port = 0;
    {
        // Started only to learn a port that was free a moment ago. When the block ends the server
        // is gone, and the port can be expected to refuse connections.
        LoopbackServer gone(serving(""));
        port = gone.port();
    }
    const HttpClient::Response r = HttpClient::get("http://127.0.0.1:" + std::to_string(port) + "/");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("cannot connect"), std::string::npos) << r.error;
}

}  // namespace
