#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// A certificate authority made at run time, and certificates it signs (EC P-256 keys,
// SHA-256 signatures), all in PEM.
class TestCertificates {
public:
    struct Issued {
        std::string certPem;
        std::string keyPem;
    };

    // A new CA named by its common name.
    explicit TestCertificates(const std::string& caName = "Pellox Test CA");
    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    const std::string& caPem() const { return caPem_; }
    // A server certificate for the host name (its common name).
    Issued issue(const std::string& hostName);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string caPem_;
};

// An HTTP or HTTPS server on 127.0.0.1 at a free port, on its own thread. Each request's
// path goes to the handler, whose reply is written raw (status line, headers, body).
class LoopbackServer {
public:
    struct Reply {
        std::string raw;
        // Accept the request and answer nothing until the server stops.
        bool stall = false;
    };
    using Handler = std::function<Reply(const std::string& path)>;

    // Plain HTTP.
    explicit LoopbackServer(Handler handler);
    // HTTPS with the certificate and key given (PEM).
    LoopbackServer(Handler handler, const TestCertificates::Issued& identity);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // The paths requested so far.
    std::vector<std::string> paths() const;

    // A 200 reply with the body; chunked sends it in chunks of chunkSize.
    static Reply ok(const std::string& body, bool chunked = false, size_t chunkSize = 1000);
    static Reply status(int code, const std::string& extraHeaders = "");

private:
    struct Tls;
    void start();
    void run();
    void serve(int fd);

    Handler handler_;
    std::unique_ptr<Tls> tls_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    std::vector<std::string> paths_;
    std::thread thread_;
};

}  // namespace testing_support
