#pragma once

#include "source/updating/UpdateSource.h"

namespace game {

// The source of a build without an update address: every fetch fails at once, without any
// network use, and the check reports that nothing was checked.
class NoAddressSource : public UpdateSource {
public:
    static inline const platform::String ERROR_TEXT = "no update address is configured";

    Result fetchText(const platform::String& url) override;
    bool configured() const override { return false; }
};

}  // namespace game
