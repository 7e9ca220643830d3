/*
 * Makes a CA and host certificates with Mbed TLS, and serves a handler's replies over HTTP or
 * HTTPS on 127.0.0.1. The constructor listens before it starts the thread, so clients can connect
 * as soon as it returns. That thread takes one connection at a time: handshake if TLS is on,
 * request head, path recorded, handler asked, reply written. The mutex guards the recorded paths,
 * which tests read from their own thread, and together with the condition variable lets the
 * destructor wake a stalled reply.
 */
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/ecp.h>
#include <mbedtls/entropy.h>
#include <mbedtls/pk.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>
#include <mbedtls/x509_csr.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace testing_support {

namespace {

// For Mbed TLS calls that return 0 on success; any other code becomes an exception naming the
// step.
void check(int rc, const char* what) {
    if (rc != 0) throw std::runtime_error(std::string(what) + " failed: " + std::to_string(rc));
}

// The generator keeps a pointer to the entropy context and draws on it again when it reseeds, so
// entropy is set up first and freed last.
struct Random {
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
    Random() {
        mbedtls_entropy_init(&entropy);
        mbedtls_ctr_drbg_init(&drbg);
        check(mbedtls_ctr_drbg_seed(&drbg, mbedtls_entropy_func, &entropy, nullptr, 0), "seed");
    }
    ~Random() {
        mbedtls_ctr_drbg_free(&drbg);
        mbedtls_entropy_free(&entropy);
    }
};

struct Key {
    mbedtls_pk_context pk;
    explicit Key(Random& r) {
        mbedtls_pk_init(&pk);
        // Gives the context its EC type; only then can mbedtls_pk_ec reach the key that the next
        // call fills in.
        check(mbedtls_pk_setup(&pk, mbedtls_pk_info_from_type(MBEDTLS_PK_ECKEY)), "pk_setup");
        check(mbedtls_ecp_gen_key(MBEDTLS_ECP_DP_SECP256R1, mbedtls_pk_ec(pk), mbedtls_ctr_drbg_random,
                                  &r.drbg),
              "gen_key");
    }
    ~Key() { mbedtls_pk_free(&pk); }
    std::string pem() {
        unsigned char buf[2048];
        check(mbedtls_pk_write_key_pem(&pk, buf, sizeof buf), "write_key");
        // The PEM writer ends its text with a null byte, so the buffer converts without a length.
        return reinterpret_cast<char*>(buf);
    }
};

// The subject's key goes into the certificate and the issuer's key signs it. Passing the same key
// and name for both gives a self-signed root.
std::string writeCert(Random& r, Key& subject, Key& issuer, const std::string& subjectName,
                      const std::string& issuerName, bool ca, int serialNumber) {
    mbedtls_x509write_cert crt;
    mbedtls_x509write_crt_init(&crt);
    mbedtls_mpi serial;
    mbedtls_mpi_init(&serial);
    // Extensions such as the basic constraints below exist only in version 3.
    mbedtls_x509write_crt_set_version(&crt, MBEDTLS_X509_CRT_VERSION_3);
    mbedtls_x509write_crt_set_md_alg(&crt, MBEDTLS_MD_SHA256);
    mbedtls_x509write_crt_set_subject_key(&crt, &subject.pk);
    mbedtls_x509write_crt_set_issuer_key(&crt, &issuer.pk);
    check(mbedtls_x509write_crt_set_subject_name(&crt, subjectName.c_str()), "subject");
    check(mbedtls_x509write_crt_set_issuer_name(&crt, issuerName.c_str()), "issuer");
    check(mbedtls_mpi_lset(&serial, serialNumber), "serial");
    check(mbedtls_x509write_crt_set_serial(&crt, &serial), "serial");
    // Both times are written as year, month, day, hour, minute, second. The host's clock must lie
    // between them or clients refuse the certificate.
    check(mbedtls_x509write_crt_set_validity(&crt, "20200101000000", "20491231235959"), "validity");
    // The flag decides whether this certificate may sign others; -1 sets no limit on the length of
    // the chain.
    check(mbedtls_x509write_crt_set_basic_constraints(&crt, ca ? 1 : 0, -1), "constraints");
    if (ca)
        check(mbedtls_x509write_crt_set_key_usage(&crt,
                                                  MBEDTLS_X509_KU_KEY_CERT_SIGN | MBEDTLS_X509_KU_CRL_SIGN),
              "usage");
    unsigned char buf[4096];
    // Signing happens here. The code is kept and checked only after both contexts are freed,
    // because check() may throw.
    const int rc = mbedtls_x509write_crt_pem(&crt, buf, sizeof buf, mbedtls_ctr_drbg_random, &r.drbg);
    mbedtls_mpi_free(&serial);
    mbedtls_x509write_crt_free(&crt);
    check(rc, "write_crt");
    return reinterpret_cast<char*>(buf);
}

// send() may take only part of the data, so the loop moves on by what was accepted and gives up on
// an error.
bool sendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE
        // would end the test process.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

int bioSend(void* ctx, const unsigned char* data, size_t size) {
    const ssize_t n = ::send(*static_cast<int*>(ctx), data, size, MSG_NOSIGNAL);
    return n < 0 ? MBEDTLS_ERR_SSL_INTERNAL_ERROR : int(n);
}

// A result of 0 passes through as the end of the stream. Errors, a receive timeout among them,
// become one fatal code, so Mbed TLS gives up instead of retrying.
int bioRecv(void* ctx, unsigned char* data, size_t size) {
    const ssize_t n = ::recv(*static_cast<int*>(ctx), data, size, 0);
    return n < 0 ? MBEDTLS_ERR_SSL_INTERNAL_ERROR : int(n);
}

}  // namespace

// [SECTION] Certificates

struct TestCertificates::Impl {
    // Declared before caKey, whose initialiser already draws on it.
    Random random;
    Key caKey{random};
    std::string caName;
    // The CA takes 1 and issued certificates count on from 2, as serial numbers must differ within
    // one issuer.
    int serial = 1;
};

TestCertificates::TestCertificates(const std::string& caName) : impl_(std::make_unique<Impl>()) {
    // Kept because each issued certificate must name its issuer exactly as the CA names itself, or
    // no chain can be built. Commas separate the parts of the name, so caName should contain none.
    impl_->caName = "CN=" + caName + ",O=Pellox Tests";
    caPem_ = writeCert(impl_->random, impl_->caKey, impl_->caKey, impl_->caName, impl_->caName, true,
                       impl_->serial++);
}

TestCertificates::~TestCertificates() = default;

TestCertificates::Issued TestCertificates::issue(const std::string& hostName) {
    // A fresh key for each certificate; it leaves this function only as PEM.
    Key key(impl_->random);
    Issued out;
    out.certPem = writeCert(impl_->random, key, impl_->caKey, "CN=" + hostName + ",O=Pellox Tests",
                            impl_->caName, false, impl_->serial++);
    out.keyPem = key.pem();
    return out;
}

// [SECTION] Server

struct LoopbackServer::Tls {
    // The configuration stores pointers to the generator, certificate and key instead of copies.
    // They therefore live together here, and the configuration is freed first.
    Random random;
    mbedtls_x509_crt cert;
    mbedtls_pk_context key;
    mbedtls_ssl_config conf;
    explicit Tls(const TestCertificates::Issued& id) {
        mbedtls_x509_crt_init(&cert);
        mbedtls_pk_init(&key);
        mbedtls_ssl_config_init(&conf);
        // The length counts the closing null byte, which Mbed TLS requires to accept the input as
        // PEM.
        check(mbedtls_x509_crt_parse(&cert, reinterpret_cast<const unsigned char*>(id.certPem.c_str()),
                                     id.certPem.size() + 1),
              "parse cert");
        check(mbedtls_pk_parse_key(&key, reinterpret_cast<const unsigned char*>(id.keyPem.c_str()),
                                   id.keyPem.size() + 1, nullptr, 0),
              "parse key");
        check(mbedtls_ssl_config_defaults(&conf, MBEDTLS_SSL_IS_SERVER, MBEDTLS_SSL_TRANSPORT_STREAM,
                                          MBEDTLS_SSL_PRESET_DEFAULT),
              "config");
        mbedtls_ssl_conf_rng(&conf, mbedtls_ctr_drbg_random, &random.drbg);
        check(mbedtls_ssl_conf_own_cert(&conf, &cert, &key), "own cert");
    }
    ~Tls() {
        mbedtls_ssl_config_free(&conf);
        mbedtls_pk_free(&key);
        mbedtls_x509_crt_free(&cert);
    }
};

LoopbackServer::LoopbackServer(Handler handler) : handler_(std::move(handler)) { start(); }

LoopbackServer::LoopbackServer(Handler handler, const TestCertificates::Issued& identity)
    : handler_(std::move(handler)), tls_(std::make_unique<Tls>(identity)) {
    // Comes after tls_ is set, since the new thread may serve a client at once.
    start();
}

void LoopbackServer::start() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname below reads back which.
    a.sin_port = 0;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listenFd_, 8) != 0)
        throw std::runtime_error("the loopback server cannot listen");
    socklen_t len = sizeof a;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
}

LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock although it is atomic: otherwise serve() could test it, miss the
        // notification and then wait for ever.
        stop_ = true;
    }
    stopped_.notify_all();
    // The thread still polls the listening socket, so it must end before the socket is closed.
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
}

std::vector<std::string> LoopbackServer::paths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_;
}

LoopbackServer::Reply LoopbackServer::ok(const std::string& body, bool chunked, size_t chunkSize) {
    if (!chunked)
        return {"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body,
                false};
    std::string raw = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    char size[32];
    // 2500 bytes in chunks of 1000 give the hexadecimal sizes 3e8, 3e8 and 1f4, then the closing 0
    // chunk. An empty body gives only that last one. chunkSize must be above 0 or the loop does
    // not advance.
    for (size_t at = 0; at < body.size(); at += chunkSize) {
        const std::string part = body.substr(at, chunkSize);
        std::snprintf(size, sizeof size, "%zx\r\n", part.size());
        raw += size + part + "\r\n";
    }
    return {raw + "0\r\n\r\n", false};
}

// Each extra header must bring its own line end, because the Connection line follows directly.
LoopbackServer::Reply LoopbackServer::status(int code, const std::string& extraHeaders) {
    return {"HTTP/1.1 " + std::to_string(code) + " Status\r\nContent-Length: 0\r\n" + extraHeaders +
                "Connection: close\r\n\r\n",
            false};
}

void LoopbackServer::run() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The short wait bounds how long an idle server takes to notice stop_.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Runs on this same thread, so a stalled reply holds back later connections until the
        // server stops.
        serve(fd);
        ::close(fd);
    }
}

void LoopbackServer::serve(int fd) {
    // A client that sends nothing for 2 seconds fails the read, so it cannot keep the destructor
    // waiting in join.
    timeval tv{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    mbedtls_ssl_context ssl;
    // Done for plain HTTP too, so that the free at the end is valid either way.
    mbedtls_ssl_init(&ssl);
    int sock = fd;
    auto read = [&](char* buf, size_t size) -> long {
        if (!tls_) return long(::recv(fd, buf, size, 0));
        const int rc = mbedtls_ssl_read(&ssl, reinterpret_cast<unsigned char*>(buf), size);
        return rc < 0 ? -1 : rc;
    };
    auto write = [&](const std::string& data) {
        if (!tls_) return sendAll(fd, data.data(), data.size());
        size_t at = 0;
        while (at < data.size()) {
            // One call may accept only part of a long reply, as a TLS record holds at most 16384
            // bytes; hence the loop.
            const int rc = mbedtls_ssl_write(&ssl, reinterpret_cast<const unsigned char*>(data.data()) + at,
                                             data.size() - at);
            if (rc <= 0) return false;
            at += size_t(rc);
        }
        return true;
    };
    // A failed handshake returns before any path is recorded, so refused clients do not show up in
    // paths().
    if (tls_) {
        if (mbedtls_ssl_setup(&ssl, &tls_->conf) != 0) return mbedtls_ssl_free(&ssl);
        mbedtls_ssl_set_bio(&ssl, &sock, bioSend, bioRecv, nullptr);
        // A client that refuses the certificate ends the handshake here.
        if (mbedtls_ssl_handshake(&ssl) != 0) return mbedtls_ssl_free(&ssl);
    }
    std::string request;
    char buf[4096];
    // Reads up to the blank line that ends the headers; the size limit stops a head that never
    // ends.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        const long n = read(buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, size_t(n));
    }
    std::string path;
    const size_t sp = request.find(' ');
    // For GET /a.txt HTTP/1.1 the spaces are at 3 and 10, so 6 characters from index 4 give
    // /a.txt. Without any space the path stays empty and still goes to the handler.
    if (sp != std::string::npos) path = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
    {
        // Recorded before the reply is written, so a client that has its answer finds its path in
        // paths().
        std::lock_guard<std::mutex> lock(mutex_);
        paths_.push_back(path);
    }
    const Reply reply = handler_(path);
    if (reply.stall) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Waiting releases the mutex, so paths() and the destructor can still take it.
        stopped_.wait(lock, [this] { return stop_.load(); });
    } else {
        write(reply.raw);
        // Tells the client that the data ended on purpose and was not cut off.
        if (tls_) mbedtls_ssl_close_notify(&ssl);
    }
    mbedtls_ssl_free(&ssl);
}

}  // namespace testing_support
