/*
 * Fetches one text with a GET whose size cap depends on the address, and passes on the body or the
 * error.
 */
#include "source/updating/HttpsUpdateSource.h"

namespace game {

HttpsUpdateSource::HttpsUpdateSource(platform::HttpClient::Options options) : options_(std::move(options)) {}

UpdateSource::Result HttpsUpdateSource::fetchText(const platform::String& url) {
    static const platform::String changelog = "/changelog.txt";
    // A copy, so options_ stays as given.
    platform::HttpClient::Options o = options_;
    // Length first: the subtraction would wrap for a shorter address.
    const bool isChangelog = url.size() >= changelog.size() &&
                             url.compare(url.size() - changelog.size(), changelog.size(), changelog) == 0;
    o.maxBodyBytes = isChangelog ? MAX_CHANGELOG_BYTES : MAX_LIST_BYTES;
    platform::HttpClient::Response r = platform::HttpClient::get(url, o);
    if (!r.ok) return Result::failure(r.error);
    return Result::success(std::move(r.body));
}

}  // namespace game
