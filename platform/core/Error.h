#pragma once

#include <source_location>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// The one exception type of the system; the entry point and the frame handler catch it.
// It records where it was thrown and each frame boundary that passed it on (file
// positions for the crash report), and the native call stack at the throw.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message, std::source_location where = std::source_location::current());
    const char* message() const noexcept { return what(); }

    // The throw site first, then the boundaries in the order they passed it on.
    const std::vector<std::source_location>& sites() const { return sites_; }
    // Called by a boundary (the frame loop) that hands the error on.
    void passedThrough(std::source_location where = std::source_location::current()) {
        sites_.push_back(where);
    }
    // Return addresses of the native frames when it was made (innermost first).
    const std::vector<void*>& nativeFrames() const { return native_; }

private:
    std::vector<std::source_location> sites_;
    std::vector<void*> native_;
};

}  // namespace platform
