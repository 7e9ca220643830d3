#pragma once

#include "platform/core/Types.h"

namespace vexel {
class VxPropertyRegistry;
}

namespace game {

// Where the published builds are described: the raw-file base address of the code-hosting
// service and the build repository's owner and name. The addresses of the update check
// are made from them.
class UpdateUtil {
public:
    // Empty in this build: no update address is configured.
    static inline platform::String baseAddress;
    static inline platform::String repoOwner = "quaverly";
    static inline platform::String repoName = "pellox";

    // baseAddress + owner + "/" + repository + "/main/_changes/" + file.
    static platform::String changesAddress(const platform::String& file);

    static const vexel::VxPropertyRegistry& staticProperties();
};

}  // namespace game
