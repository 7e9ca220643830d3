#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "platform/core/Types.h"

struct addrinfo;

namespace platform {

// A GET-only HTTP/1.1 client. HTTPS goes through mbedTLS with the peer's certificate
// verified against the system's CA bundle (or the CA given in the options) and its name
// checked against the host; plain HTTP is only allowed to loopback addresses. Connect and
// read waits are bounded (the name lookup by the connect wait), the body is capped, redirects are not
// followed, and nothing is written to disk. Safe to call from any thread (each call has its own connection).
class HttpClient {
public:
    static constexpr const char* SYSTEM_CA_FILE = "/etc/ssl/certs/ca-certificates.crt";

    struct Options {
        Int connectTimeoutMs = 5000;
        // The longest wait for the next bytes from the server.
        Int readTimeoutMs = 5000;
        // The longest the whole request may take.
        Int totalTimeoutMs = 20000;
        size_t maxBodyBytes = 64 * 1024;
        // PEM text of the trusted CAs; empty means the file caFile.
        String caPem;
        String caFile = SYSTEM_CA_FILE;
        // The name lookup, getaddrinfo's contract (the answer is freed with freeaddrinfo);
        // empty means getaddrinfo. It runs on a thread of its own and may outlive the request.
        std::function<int(const String& host, const String& port, const addrinfo& hints, addrinfo** found)>
            resolver;
    };

    struct Response {
        bool ok = false;
        Int status = 0;
        String body;
        // Why the request failed (also set for a status other than 200).
        String error;
    };

    // The parts of an address the client accepts: "http" or "https" (any case), a host
    // name or IPv4 address (or an IPv6 address in brackets), an optional port and a path
    // without white space or control characters. No user name or password.
    struct Url {
        bool https = false;
        String host;
        Int port = 0;
        String path;
    };
    static bool parseUrl(const String& url, Url& out, String& error);

    static Response get(const String& url, const Options& options);
    static Response get(const String& url) { return get(url, Options()); }

    // Reads an answer to a GET of url from bytes, as get reads it from the connection
    // (status line, headers, length or chunked body, the caps of the options), in reads of
    // at most pieceBytes; the bytes end where the connection would close.
    static Response readResponse(std::string_view bytes, const Url& url, const Options& options,
                                 size_t pieceBytes = 16 * 1024);
};

}  // namespace platform
