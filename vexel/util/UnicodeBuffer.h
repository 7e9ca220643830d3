#pragma once

#include <string_view>

#include "vexel/VxTypes.h"
#include "vexel/util/VxUnicodeUtil.h"

namespace vexel {

// A text that grows by code points.
class UnicodeBuffer {
public:
    UnicodeBuffer() = default;
    explicit UnicodeBuffer(std::string_view text) : _text(text) {}

    // Appends the character; a surrogate or a code above 0x10FFFF appends U+FFFD.
    UnicodeBuffer& addChar(Int code) {
        VxUnicodeUtil::append(_text, code);
        return *this;
    }
    const String& toString() const { return _text; }

private:
    String _text;
};

}  // namespace vexel
