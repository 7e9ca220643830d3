#pragma once

#include "source/updating/UpdateSource.h"

namespace game {

// The source of a build without an update address: every fetch fails at once, without any
// network use, so the check ends on its failed-fetch path.
class NoAddressSource : public UpdateSource {
public:
    static inline const platform::String ERROR_TEXT = "no update address is configured";

    Result fetchText(const platform::String& url) override;
};

}  // namespace game
