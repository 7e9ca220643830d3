#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The one exception type of the system; the entry point and the frame handler catch it.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    const char* message() const noexcept { return what(); }
};

}  // namespace platform
