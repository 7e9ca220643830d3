#pragma once

#include "platform/net/HttpClient.h"
#include "source/updating/UpdateSource.h"

namespace game {

// The update check's texts over HTTPS (plain HTTP only to this computer), with the peer
// verified, bounded waits and the body capped: 64 KiB for the version list and the change
// files, 256 KiB for the changelog.
class HttpsUpdateSource : public UpdateSource {
public:
    static constexpr size_t MAX_LIST_BYTES = 64 * 1024;
    static constexpr size_t MAX_CHANGELOG_BYTES = 256 * 1024;

    // The options' body cap is replaced per file.
    explicit HttpsUpdateSource(platform::HttpClient::Options options = {});

    Result fetchText(const platform::String& url) override;

private:
    platform::HttpClient::Options options_;
};

}  // namespace game
