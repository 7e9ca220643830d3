#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// The engine's version record.
class VxVersion {
public:
    // The revision the engine was built from; empty by default.
    static inline String sha;
    static constexpr const char* PRODUCT = "Vexel";

    VxVersion(Int major_, Int minor_, Int patch_) {
        this->major = major_;
        this->minor = minor_;
        this->patch = patch_;
    }

    Int major = 0;
    Int minor = 0;
    Int patch = 0;

    // The product name, a blank, major.minor.patch, then "@" and the first seven
    // characters of sha when there is one.
    String toString() const;
};

}  // namespace vexel
