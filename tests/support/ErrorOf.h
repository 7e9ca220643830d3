#pragma once

#include <functional>
#include <string>

#include "platform/core/Error.h"

// The message of the Error that f throws, or "" when it throws none.
inline std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::Error& e) {
        return e.what();
    }
    return "";
}
