/*
 * Fetches one http or https address with a single GET and returns the body or an error text.
 * HttpClient::get parses the address, starts one Deadline for the whole request, connects a
 * non-blocking socket and hands it to a plain or TLS Transport. exchange then writes the request
 * and reads the answer through that Transport without knowing which kind it has, so readResponse
 * can run the same parsing over bytes in memory. Transports borrow the socket, options and
 * deadline, which must outlive them. Failures travel as a false or negative result plus a text,
 * which failure turns into a Response.
 */
#include "platform/net/HttpClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/error.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/core/Ascii.h"

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// [SECTION] Helpers

using ascii::lower;

String tlsError(int code) {
    char text[160];
    mbedtls_strerror(code, text, sizeof text);
    return text;
}

// The waits of one request: each is bounded by its own limit and by what is left of the
// whole request's time.
struct Deadline {
    SteadyClock::time_point end;
    // A negative total counts as zero, so the request is out of time from the start and its waits
    // come out as 0.
    explicit Deadline(Int totalMs)
        : end(SteadyClock::now() + std::chrono::milliseconds(std::max<Int>(totalMs, 0))) {}
    // Gives the smaller of limitMs and the time left, in whole milliseconds: a limit of 5000 with
    // 1200 left gives 1200. Past the end it gives 0, not a negative number, because poll takes a
    // negative timeout as wait forever.
    int wait(Int limitMs) const {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now()).count();
        return int(std::max<long long>(0, std::min<long long>(left, limitMs)));
    }
};

// 1 ready, 0 timed out, -1 failed.
int waitFor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    while (true) {
        const int n = ::poll(&p, 1, timeoutMs);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) return 0;
        // An error or hang-up on the socket also counts as ready; the caller's next call on the
        // socket then reports what happened.
        return 1;
    }
}

bool isLoopback(const sockaddr* a) {
    if (a->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(a);
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (a->sa_family == AF_INET6) {
        const auto* in = reinterpret_cast<const sockaddr_in6*>(a);
        if (IN6_IS_ADDR_LOOPBACK(&in->sin6_addr)) return true;
        return IN6_IS_ADDR_V4MAPPED(&in->sin6_addr) && in->sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

// Owns one descriptor and closes it on destruction; -1 means it holds none. Copying is off because
// two owners would close the same number twice, and the second close could hit a descriptor opened
// since.
struct Socket {
    int fd = -1;
    Socket() = default;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() {
        if (fd >= 0) ::close(fd);
    }
};

// What a lookup thread and the request share; the last of the two to let go frees it, and
// an answer that comes after the request gave up is freed by the thread.
struct Lookup {
    // Guards the fields below. Thread and request both change them under this lock, so exactly one
    // side ends up responsible for the address list.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    int rc = 0;
    // Belongs to the request once finished is set; stays null when the lookup failed.
    addrinfo* found = nullptr;
};

// Looks the host up on a thread of its own, waiting no longer than the connect wait: a
// resolver that hangs (a dead name server) holds only its thread.
bool resolve(const HttpClient::Url& url, const addrinfo& hints, const HttpClient::Options& o,
             const Deadline& deadline, addrinfo*& found, String& error) {
    auto lookup = std::make_shared<Lookup>();
    // An injected resolver stands in for getaddrinfo. Its list is released with freeaddrinfo too,
    // so it must be allocated in a way that function can free.
    auto resolver = o.resolver;
    try {
        // Everything is captured by value because the detached thread may outlive the request, its
        // url and its options. The shared pointer keeps Lookup alive for whichever side finishes
        // last.
        std::thread([lookup, resolver, hints, host = url.host, port = std::to_string(url.port)] {
            addrinfo* answer = nullptr;
            const int rc = resolver ? resolver(host, port, hints, &answer)
                                    : ::getaddrinfo(host.c_str(), port.c_str(), &hints, &answer);
            // The lock is taken after the slow lookup, not around it; otherwise a request whose
            // wait ran out could not get the lock back to give up.
            std::lock_guard<std::mutex> lock(lookup->mutex);
            if (lookup->abandoned) {
                if (rc == 0 && answer) ::freeaddrinfo(answer);
                return;
            }
            lookup->rc = rc;
            lookup->found = rc == 0 ? answer : nullptr;
            lookup->finished = true;
            lookup->done.notify_one();
        }).detach();
    } catch (const std::system_error& e) {
        // Starting a thread throws when the system has no room for another; that becomes an
        // ordinary lookup failure.
        error = "cannot resolve " + url.host + ": " + e.what();
        return false;
    }
    std::unique_lock<std::mutex> lock(lookup->mutex);
    // The predicate covers an answer that arrived before the wait began as well as wake-ups
    // without cause.
    if (!lookup->done.wait_for(lock, std::chrono::milliseconds(deadline.wait(o.connectTimeoutMs)),
                               [&] { return lookup->finished; })) {
        // Still under the lock, so the thread either published its answer before this point or
        // will see the flag and free the list itself.
        lookup->abandoned = true;
        error = "looking up " + url.host + " timed out";
        return false;
    }
    if (lookup->rc != 0) {
        error = "cannot resolve " + url.host + ": " + ::gai_strerror(lookup->rc);
        return false;
    }
    found = lookup->found;
    return true;
}

// Connects to the first address of host that answers in time. With loopbackOnly, an
// address that is not a loopback address is refused.
bool connectTo(const HttpClient::Url& url, bool loopbackOnly, const HttpClient::Options& o,
               const Deadline& deadline, Socket& out, String& error) {
    addrinfo hints{};
    // Asks for IPv4 and IPv6 addresses alike; the loop below tries them in the order the lookup
    // returned them.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (!resolve(url, hints, o, deadline, found, error)) return false;
    // Frees the list on every way out. A null list is fine: unique_ptr does not call its deleter
    // for null, and the loop simply does not run.
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> list(found, ::freeaddrinfo);
    // Stands unless a later address gives a more exact reason; the last reason written is the one
    // reported. The text is still set when the function returns true, so callers must go by the
    // result, not by whether error is empty.
    error = "no address of " + url.host + " answered";
    for (addrinfo* a = found; a; a = a->ai_next) {
        // The check is on the resolved address and not on the name, so a name passes if it leads
        // to a loopback address, and other addresses in the same list are skipped.
        if (loopbackOnly && !isLoopback(a->ai_addr)) {
            error = "plain http is only allowed to this computer (use https)";
            continue;
        }
        // Lives for one pass, so each continue below closes the failed descriptor before the next
        // address is tried.
        Socket s;
        // Non-blocking, so that connect, send and recv return at once and waiting happens in poll,
        // where the deadline can bound it.
        s.fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (s.fd < 0) continue;
        if (::connect(s.fd, a->ai_addr, a->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) {
                error = "cannot connect to " + url.host + ": " + std::strerror(errno);
                continue;
            }
            // The connect limit applies afresh to each address. With a limit of 5000 ms, two
            // silent addresses can take 10 seconds, unless the whole request's time runs out
            // first.
            const int ready = waitFor(s.fd, POLLOUT, deadline.wait(o.connectTimeoutMs));
            if (ready == 0) {
                error = "connecting to " + url.host + " timed out";
                continue;
            }
            // Writable means only that the attempt has ended. SO_ERROR tells how: 0 for connected,
            // otherwise the error number. If poll or getsockopt itself failed, soError is still 0
            // and errno is used for the text.
            int soError = 0;
            socklen_t len = sizeof soError;
            if (ready < 0 || ::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0 || soError != 0) {
                error = "cannot connect to " + url.host + ": " + std::strerror(soError ? soError : errno);
                continue;
            }
        }
        // Ownership moves to the caller; without resetting s.fd the destructor would close the
        // socket just handed over.
        out.fd = s.fd;
        s.fd = -1;
        return true;
    }
    return false;
}

// [SECTION] Transports

// A byte stream with bounded waits. Read answers the bytes read, 0 at the end of the
// stream, -1 on failure (error set).
class Transport {
public:
    virtual ~Transport() = default;
    virtual bool writeAll(const String& data, String& error) = 0;
    virtual long read(char* buffer, size_t size, String& error) = 0;
};

// Sends and receives straight on the socket, trying the call first and polling only when it would
// block. The descriptor is borrowed, not closed here, and options and deadline are held by
// reference.
class PlainTransport : public Transport {
public:
    PlainTransport(int fd, const HttpClient::Options& o, const Deadline& d) : fd_(fd), o_(o), d_(d) {}

    bool writeAll(const String& data, String& error) override {
        size_t sent = 0;
        while (sent < data.size()) {
            // MSG_NOSIGNAL makes a send to a closed connection fail with EPIPE instead of raising
            // SIGPIPE, which by default ends the process.
            const ssize_t n = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += size_t(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                error = String("sending failed: ") + std::strerror(errno);
                return false;
            }
            // The read limit starts anew for each wait, so a slow peer that keeps making progress
            // is held only by the whole request's deadline. A failed poll is reported as a
            // time-out as well.
            if (waitFor(fd_, POLLOUT, d_.wait(o_.readTimeoutMs)) <= 0) {
                error = "sending timed out";
                return false;
            }
        }
        return true;
    }

    long read(char* buffer, size_t size, String& error) override {
        while (true) {
            const ssize_t n = ::recv(fd_, buffer, size, 0);
            if (n >= 0) return long(n);
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                error = String("receiving failed: ") + std::strerror(errno);
                return -1;
            }
            if (waitFor(fd_, POLLIN, d_.wait(o_.readTimeoutMs)) <= 0) {
                error = "the server did not answer in time";
                return -1;
            }
        }
    }

private:
    int fd_;
    const HttpClient::Options& o_;
    const Deadline& d_;
};

// Send callback for mbedTLS; ctx points to the descriptor given to mbedtls_ssl_set_bio. A full
// socket buffer must come back as WANT_WRITE, which TlsTransport answers by waiting and calling
// again; another code would end the connection.
int bioSend(void* ctx, const unsigned char* data, size_t size) {
    const int fd = *static_cast<int*>(ctx);
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n >= 0) return int(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return MBEDTLS_ERR_SSL_WANT_WRITE;
    return MBEDTLS_ERR_SSL_INTERNAL_ERROR;
}

// Counterpart of bioSend. A result of 0, the peer having closed, is passed through, and mbedTLS
// turns it into its end-of-connection code.
int bioRecv(void* ctx, unsigned char* data, size_t size) {
    const int fd = *static_cast<int*>(ctx);
    const ssize_t n = ::recv(fd, data, size, 0);
    if (n >= 0) return int(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return MBEDTLS_ERR_SSL_WANT_READ;
    return MBEDTLS_ERR_SSL_INTERNAL_ERROR;
}

// TLS 1.2 or later over the socket; the peer's certificate must verify and name the host.
class TlsTransport : public Transport {
public:
    // Initialises every context up front so the destructor can free them even when open fails
    // halfway or is not called. fd is taken by reference because mbedTLS keeps its address and
    // reads it on each transfer.
    TlsTransport(int& fd, const HttpClient::Options& o, const Deadline& d) : fd_(fd), o_(o), d_(d) {
        mbedtls_ssl_init(&ssl_);
        mbedtls_ssl_config_init(&conf_);
        mbedtls_x509_crt_init(&ca_);
        mbedtls_entropy_init(&entropy_);
        mbedtls_ctr_drbg_init(&drbg_);
    }
    ~TlsTransport() override {
        // Users go before what they point to: ssl_ refers to conf_, conf_ to ca_ and drbg_, and
        // drbg_ to entropy_.
        mbedtls_ssl_free(&ssl_);
        mbedtls_ssl_config_free(&conf_);
        mbedtls_x509_crt_free(&ca_);
        mbedtls_ctr_drbg_free(&drbg_);
        mbedtls_entropy_free(&entropy_);
    }

    // Must succeed before writeAll or read is called. The order matters: the random generator is
    // seeded before the handshake draws on it, the defaults are loaded before single settings
    // override them, and the configuration is complete before mbedtls_ssl_setup ties it to the
    // connection.
    bool open(const String& host, String& error) {
        const char* personal = "pellox-http";
        if (int rc = mbedtls_ctr_drbg_seed(&drbg_, mbedtls_entropy_func, &entropy_,
                                           reinterpret_cast<const unsigned char*>(personal),
                                           std::strlen(personal))) {
            error = "no random numbers for TLS: " + tlsError(rc);
            return false;
        }
        // Certificates given as text take precedence over the file. The length includes the
        // closing null byte, which the PEM parser requires. A negative result is an error, while a
        // positive one counts the certificates that could not be parsed.
        int parsed = o_.caPem.empty() ? mbedtls_x509_crt_parse_file(&ca_, o_.caFile.c_str())
                                      : mbedtls_x509_crt_parse(
                                            &ca_, reinterpret_cast<const unsigned char*>(o_.caPem.c_str()),
                                            o_.caPem.size() + 1);
        // A bundle with a few unreadable entries still serves; none at all does not.
        if (parsed < 0 || ca_.version == 0) {
            error = "no trusted certificates could be read" +
                    (o_.caPem.empty() ? " from " + o_.caFile : String()) +
                    (parsed < 0 ? ": " + tlsError(parsed) : "");
            return false;
        }
        if (int rc = mbedtls_ssl_config_defaults(&conf_, MBEDTLS_SSL_IS_CLIENT, MBEDTLS_SSL_TRANSPORT_STREAM,
                                                 MBEDTLS_SSL_PRESET_DEFAULT)) {
            error = "TLS set-up failed: " + tlsError(rc);
            return false;
        }
        // With verification required, mbedTLS itself fails the handshake on a bad certificate, so
        // no separate check is needed after success.
        mbedtls_ssl_conf_authmode(&conf_, MBEDTLS_SSL_VERIFY_REQUIRED);
        mbedtls_ssl_conf_ca_chain(&conf_, &ca_, nullptr);
        mbedtls_ssl_conf_rng(&conf_, mbedtls_ctr_drbg_random, &drbg_);
        // Major 3, minor 3 is how TLS 1.2 is numbered in the protocol.
        mbedtls_ssl_conf_min_version(&conf_, MBEDTLS_SSL_MAJOR_VERSION_3, MBEDTLS_SSL_MINOR_VERSION_3);
        if (int rc = mbedtls_ssl_setup(&ssl_, &conf_)) {
            error = "TLS set-up failed: " + tlsError(rc);
            return false;
        }
        // Server name indication and the name the certificate must carry.
        if (int rc = mbedtls_ssl_set_hostname(&ssl_, host.c_str())) {
            error = "TLS set-up failed: " + tlsError(rc);
            return false;
        }
        // The last argument would be a receive callback with its own timeout; null leaves all
        // waiting to wait().
        mbedtls_ssl_set_bio(&ssl_, &fd_, bioSend, bioRecv, nullptr);
        while (true) {
            const int rc = mbedtls_ssl_handshake(&ssl_);
            if (rc == 0) break;
            if (rc == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE) {
                if (!wait(rc, error)) return false;
                continue;
            }
            // The flags say why the certificate was refused, which is more use to the reader than
            // the general handshake error.
            const uint32_t flags = mbedtls_ssl_get_verify_result(&ssl_);
            if (rc == MBEDTLS_ERR_X509_CERT_VERIFY_FAILED && flags != 0) {
                error = "the server's certificate was refused:" + verifyText(flags);
            } else {
                error = "TLS handshake failed: " + tlsError(rc);
            }
            return false;
        }
        return true;
    }

    bool writeAll(const String& data, String& error) override {
        size_t sent = 0;
        while (sent < data.size()) {
            // One call may take only part of the data, so the loop goes on from sent. After a WANT
            // result sent is unchanged, which repeats the call with the same arguments, as mbedTLS
            // requires.
            const int rc = mbedtls_ssl_write(
                &ssl_, reinterpret_cast<const unsigned char*>(data.data()) + sent, data.size() - sent);
            if (rc > 0) {
                sent += size_t(rc);
                continue;
            }
            if (rc == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE) {
                if (!wait(rc, error)) return false;
                continue;
            }
            error = "sending failed: " + tlsError(rc);
            return false;
        }
        return true;
    }

    long read(char* buffer, size_t size, String& error) override {
        while (true) {
            const int rc = mbedtls_ssl_read(&ssl_, reinterpret_cast<unsigned char*>(buffer), size);
            if (rc >= 0) return rc;
            // Both a TLS close message and a plain end of the connection become 0, the end of the
            // stream; exchange decides whether the answer was complete by then.
            if (rc == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY || rc == MBEDTLS_ERR_SSL_CONN_EOF) return 0;
            if (rc == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE) {
                if (!wait(rc, error)) return -1;
                continue;
            }
            error = "receiving failed: " + tlsError(rc);
            return -1;
        }
    }

private:
    // The direction follows what mbedTLS asked for, not the caller's operation, since a TLS write
    // may need to read first and the other way round.
    bool wait(int want, String& error) {
        const short events = want == MBEDTLS_ERR_SSL_WANT_READ ? POLLIN : POLLOUT;
        if (waitFor(fd_, events, d_.wait(o_.readTimeoutMs)) <= 0) {
            error = "the server did not answer in time";
            return false;
        }
        return true;
    }

    // mbedTLS writes one line per reason, each starting with the space passed as prefix. Trailing
    // line ends go first, so two reasons read " first; second" with no semicolon at the end. The
    // leading space joins the text to the colon in open.
    static String verifyText(uint32_t flags) {
        char text[512];
        const int n = mbedtls_x509_crt_verify_info(text, sizeof text, " ", flags);
        String out = n > 0 ? String(text, size_t(n)) : String(" unknown reason");
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        for (char& c : out)
            if (c == '\n') c = ';';
        return out;
    }

    int& fd_;
    const HttpClient::Options& o_;
    const Deadline& d_;
    mbedtls_ssl_context ssl_;
    mbedtls_ssl_config conf_;
    mbedtls_x509_crt ca_;
    mbedtls_entropy_context entropy_;
    mbedtls_ctr_drbg_context drbg_;
};

// Bytes in memory in place of a connection (answers read without a socket).
class MemoryTransport : public Transport {
public:
    // A piece of 0 is raised to 1, because a read of 0 bytes would pass for the end of the stream.
    // The bytes are viewed, not copied, and must outlive the transport.
    MemoryTransport(std::string_view bytes, size_t piece)
        : bytes_(bytes), piece_(std::max<size_t>(piece, 1)) {}
    bool writeAll(const String&, String&) override { return true; }
    long read(char* buffer, size_t size, String&) override {
        const size_t n = std::min({size, piece_, bytes_.size()});
        std::memcpy(buffer, bytes_.data(), n);
        bytes_.remove_prefix(n);
        return long(n);
    }

private:
    std::string_view bytes_;
    size_t piece_;
};

// [SECTION] Response

// Decodes a chunked body. 1: complete, 0: more bytes needed, -1: malformed or too large.
int dechunk(const String& raw, size_t maxBody, String& body, String& error) {
    // Decoding restarts from the first chunk on each call, so raw must keep the whole body
    // received so far. Take "5\r\nhello\r\n0\r\n": the first data starts at 3 and needs 3 + 5 + 2
    // = 10 bytes, the next header starts at 10, and its size of 0 completes the body. After 0 or
    // -1, body may hold only part of the data.
    body.clear();
    size_t at = 0;
    while (true) {
        // A chunk header longer than 64 bytes is refused, whether or not its line end has
        // arrived (64 bytes and a lone CR may still end well), so an answer reads the same
        // however it was cut into pieces.
        const size_t lineEnd = raw.find("\r\n", at);
        if (lineEnd == String::npos) return raw.size() - at > 65 ? (error = "bad chunk header", -1) : 0;
        if (lineEnd - at > 64) return error = "bad chunk header", -1;
        size_t size = 0;
        size_t i = at;
        int digits = 0;
        for (; i < lineEnd; ++i) {
            const char c = raw[i];
            int v = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (v < 0) break;
            // Eight hex digits keep the size within 32 bits, so the multiplication cannot
            // overflow. Leading zeros count as digits too.
            if (++digits > 8) return error = "bad chunk size", -1;
            size = size * 16 + size_t(v);
        }
        // Text after a semicolon is a chunk extension and is ignored: "1a;x=y" means 26 bytes.
        // Anything else after the digits is refused, even a space.
        if (digits == 0 || (i < lineEnd && raw[i] != ';')) return error = "bad chunk size", -1;
        // The zero chunk ends the body at once; trailer lines after it are not waited for.
        if (size == 0) return 1;
        // Checked before the data has arrived, so an oversized chunk is refused on its header
        // alone.
        if (body.size() + size > maxBody)
            return error = "the answer is larger than " + std::to_string(maxBody) + " bytes", -1;
        const size_t dataAt = lineEnd + 2;
        if (raw.size() < dataAt + size + 2) return 0;
        if (raw.compare(dataAt + size, 2, "\r\n") != 0) return error = "bad chunk end", -1;
        body.append(raw, dataAt, size);
        at = dataAt + size + 2;
    }
}

// Finds the first line with this name and returns its value without surrounding blanks. name must
// be given in lower case, as only the header's side is lowered. A missing header and an empty one
// both give an empty string.
String headerValue(const String& headers, const String& name) {
    size_t at = 0;
    while (true) {
        const size_t end = headers.find("\r\n", at);
        const String line = headers.substr(at, end == String::npos ? String::npos : end - at);
        const size_t colon = line.find(':');
        if (colon != String::npos && lower(line.substr(0, colon)) == name) {
            size_t v = colon + 1;
            while (v < line.size() && (line[v] == ' ' || line[v] == '\t')) ++v;
            size_t e = line.size();
            while (e > v && (line[e - 1] == ' ' || line[e - 1] == '\t')) --e;
            return line.substr(v, e - v);
        }
        if (end == String::npos) return {};
        at = end + 2;
    }
}

HttpClient::Response failure(String why) {
    HttpClient::Response r;
    r.error = std::move(why);
    return r;
}

// Sends the request and reads one answer to its end. The body's end comes from chunk framing, else
// from the content length, else from the server closing, which "Connection: close" asks for.
HttpClient::Response exchange(Transport& t, const HttpClient::Url& url, const HttpClient::Options& o) {
    // The Host header names the port only when it is not the scheme's own, and gets back the
    // brackets parseUrl took off: host ::1 on port 8080 is sent as [::1]:8080.
    const bool defaultPort = url.port == (url.https ? 443 : 80);
    const String hostHeader = (url.host.find(':') != String::npos ? "[" + url.host + "]" : url.host) +
                              (defaultPort ? "" : ":" + std::to_string(url.port));
    // Asks for an uncompressed body, since nothing here unpacks one.
    const String request =
        "GET " + url.path + " HTTP/1.1\r\nHost: " + hostHeader +
        "\r\nUser-Agent: Pellox\r\nAccept: */*\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n";
    String error;
    if (!t.writeAll(request, error)) return failure(error);

    constexpr size_t MAX_HEADER = 16 * 1024;
    String raw;
    char buffer[16 * 1024];
    size_t headerEnd = String::npos;
    bool closed = false;
    // Headers first.
    while (headerEnd == String::npos) {
        const long n = t.read(buffer, sizeof buffer, error);
        if (n < 0) return failure(error);
        if (n == 0)
            return failure(raw.empty() ? "the server closed the connection without an answer"
                                       : "the answer ended in its headers");
        raw.append(buffer, size_t(n));
        headerEnd = raw.find("\r\n\r\n");
        if (headerEnd == String::npos && raw.size() > MAX_HEADER)
            return failure("the answer's headers are too long");
    }
    const String headers = raw.substr(0, headerEnd);
    // Whatever arrived behind the blank line is already the start of the body and stays in raw.
    raw.erase(0, headerEnd + 4);

    HttpClient::Response r;
    const size_t lineEnd = headers.find("\r\n");
    const String statusLine = headers.substr(0, lineEnd);
    // The shortest line accepted is like "HTTP/1.1 200": 12 characters, a space at index 8 and the
    // status at 9 to 11. Checking the digits first means stoi cannot throw.
    if (statusLine.rfind("HTTP/1.", 0) != 0 || statusLine.size() < 12 || statusLine[8] != ' ')
        return failure("the answer is not HTTP");
    for (size_t i = 9; i < 12; ++i)
        if (statusLine[i] < '0' || statusLine[i] > '9') return failure("the answer is not HTTP");
    r.status = Int(std::stoi(statusLine.substr(9, 3)));
    if (r.status >= 300 && r.status < 400) {
        r.error = "redirects are not followed (status " + std::to_string(r.status) + ")";
        return r;
    }
    // Other success codes such as 204 or 206 are errors here too; the status is kept but the body
    // is not read.
    if (r.status != 200) {
        r.error = "HTTP status " + std::to_string(r.status);
        return r;
    }

    const bool chunked = lower(headerValue(headers, "transfer-encoding")).find("chunked") != String::npos;
    const String lengthText = headerValue(headers, "content-length");
    long long length = -1;
    // Chunked framing wins over a content length, which is then ignored and length stays -1.
    if (!chunked && !lengthText.empty()) {
        // Up to 18 digits fit in a long long, so stoll cannot overflow; signs and blanks inside
        // the number are refused.
        if (lengthText.size() > 18 || lengthText.find_first_not_of("0123456789") != String::npos)
            return failure("bad content length");
        length = std::stoll(lengthText);
        if (length > (long long)o.maxBodyBytes)
            return failure("the answer is larger than " + std::to_string(o.maxBodyBytes) + " bytes");
    }
    const String tooLarge = "the answer is larger than " + std::to_string(o.maxBodyBytes) + " bytes";
    while (true) {
        if (chunked) {
            const int state = dechunk(raw, o.maxBodyBytes, r.body, error);
            if (state < 0) return failure(error);
            if (state > 0) break;
        } else if (length >= 0) {
            // Checked before reading, so a length of 0 finishes without another read. Bytes beyond
            // the announced length are dropped.
            if ((long long)raw.size() >= length) {
                raw.resize(size_t(length));
                r.body = std::move(raw);
                break;
            }
        } else if (raw.size() > o.maxBodyBytes) {
            return failure(tooLarge);
        }
        // Looked at after the framing checks, so bytes that came just before the close are still
        // judged. A framed body that is incomplete by now is an error, while an unframed one ends
        // here by definition.
        if (closed) {
            if (chunked || length >= 0) return failure("the answer was cut short");
            r.body = std::move(raw);
            break;
        }
        // Chunk framing adds a few bytes per chunk; far more than the cap is no answer.
        if (raw.size() > o.maxBodyBytes * 2 + MAX_HEADER) return failure(tooLarge);
        const long n = t.read(buffer, sizeof buffer, error);
        if (n < 0) return failure(error);
        // Does not leave the loop: one more pass decides whether what has arrived is complete.
        if (n == 0) closed = true;
        raw.append(buffer, size_t(n));
    }
    r.ok = true;
    return r;
}

}  // namespace

// [SECTION] Addresses

bool HttpClient::parseUrl(const String& url, Url& out, String& error) {
    // The path goes into the request line as it stands, where a space or line break would change
    // the request's structure. On a false result out may already be partly filled.
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7F) {
            error = "the address holds spaces, control or non-ASCII characters";
            return false;
        }
    }
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == String::npos) {
        error = "the address has no scheme";
        return false;
    }
    const String scheme = lower(url.substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https") {
        error = "only http and https addresses are fetched";
        return false;
    }
    out.https = scheme == "https";
    const size_t authorityAt = schemeEnd + 3;
    size_t pathAt = url.find_first_of("/?#", authorityAt);
    const String authority =
        url.substr(authorityAt, pathAt == String::npos ? String::npos : pathAt - authorityAt);
    if (authority.find('@') != String::npos) {
        error = "addresses with a user name are not fetched";
        return false;
    }
    String host = authority;
    String port;
    if (!host.empty() && host[0] == '[') {
        const size_t close = host.find(']');
        if (close == String::npos) {
            error = "bad host";
            return false;
        }
        // Split off before host is overwritten. For "[::1]:8080" the bracket closes at 4, giving
        // rest ":8080", host "::1" and port "8080".
        const String rest = host.substr(close + 1);
        host = host.substr(1, close - 1);
        if (!rest.empty()) {
            if (rest[0] != ':') {
                error = "bad host";
                return false;
            }
            port = rest.substr(1);
        }
        if (host.empty() || host.find_first_not_of("0123456789abcdefABCDEF:.") != String::npos) {
            error = "bad host";
            return false;
        }
    } else {
        // Splits at the first colon; with a second one, as in "a:1:2", the port text becomes "1:2"
        // and fails the digit test below.
        const size_t colon = host.find(':');
        if (colon != String::npos) {
            port = host.substr(colon + 1);
            host = host.substr(0, colon);
        }
        if (host.empty() || host.size() > 253 ||
            host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") !=
                String::npos ||
            host[0] == '-' || host[0] == '.') {
            error = "bad host";
            return false;
        }
    }
    out.host = lower(host);
    out.port = out.https ? 443 : 80;
    // "host:" with nothing after the colon keeps the scheme's default port.
    if (!port.empty()) {
        // At most five digits keeps stoi in range; the check after it then refuses 0 and 65536 to
        // 99999.
        if (port.size() > 5 || port.find_first_not_of("0123456789") != String::npos) {
            error = "bad port";
            return false;
        }
        out.port = Int(std::stoi(port));
        if (out.port < 1 || out.port > 65535) {
            error = "bad port";
            return false;
        }
    }
    String path = pathAt == String::npos ? String("/") : url.substr(pathAt);
    const size_t fragment = path.find('#');
    if (fragment != String::npos) path.resize(fragment);
    if (path.empty() || path[0] != '/') path = "/" + path;
    out.path = path;
    return true;
}

// [SECTION] Requests

HttpClient::Response HttpClient::readResponse(std::string_view bytes, const Url& url, const Options& options,
                                              size_t pieceBytes) {
    // The request is still built from url and then discarded by the transport. A small pieceBytes
    // shows whether parsing depends on how the answer is cut up.
    MemoryTransport memory(bytes, pieceBytes);
    return exchange(memory, url, options);
}

HttpClient::Response HttpClient::get(const String& address, const Options& options) {
    Url url;
    String error;
    if (!parseUrl(address, url, error)) return failure(error);
    // Started once, so lookup, connecting, handshake and transfer all draw on the same total.
    const Deadline deadline(options.totalTimeoutMs);
    // Declared before the transports and so destroyed after them; TlsTransport keeps a reference
    // to socket.fd.
    Socket socket;
    // Plain http is limited to loopback addresses; https may go anywhere, as its certificate is
    // checked against the host in open.
    if (!connectTo(url, !url.https, options, deadline, socket, error)) return failure(error);
    if (url.https) {
        TlsTransport tls(socket.fd, options, deadline);
        if (!tls.open(url.host, error)) return failure(error);
        return exchange(tls, url, options);
    }
    PlainTransport plain(socket.fd, options, deadline);
    return exchange(plain, url, options);
}

}  // namespace platform
