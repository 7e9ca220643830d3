// Answers to the HTTPS client's GET, read without a socket: the first byte picks the size
// of the reads (answers arrive in pieces) and the body cap, the rest is what the server
// sent. Any bytes give a body within the cap or a failure that says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/net/HttpClient.h"

using platform::HttpClient;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const HttpClient::Url url = [] {
        HttpClient::Url u;
        platform::String error;
        HttpClient::parseUrl("https://example.org/_changes/list.txt", u, error);
        return u;
    }();
    const size_t piece = size_t(data[0] & 0x3F) + 1;
    HttpClient::Options options;
    options.maxBodyBytes = data[0] & 0x40 ? 64 : 64 * 1024;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const HttpClient::Response r = HttpClient::readResponse(bytes, url, options, piece);
    if (r.ok && (r.status != 200 || r.body.size() > options.maxBodyBytes)) std::abort();
    if (!r.ok && r.error.empty()) std::abort();
    // The same answer read in one piece reads the same.
    const HttpClient::Response whole = HttpClient::readResponse(bytes, url, options, bytes.size() + 1);
    if (whole.ok != r.ok || whole.body != r.body || whole.error != r.error) std::abort();
    return 0;
}
