/*
 * Answers whatever address it is given with one fixed error.
 */
#include "source/updating/NoAddressSource.h"

namespace game {

UpdateSource::Result NoAddressSource::fetchText(const platform::String&) {
    return Result::failure(ERROR_TEXT);
}

}  // namespace game
