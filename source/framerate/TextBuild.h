#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>

#include "platform/core/Num.h"
#include "platform/core/Types.h"
#include "platform/text/TextField.h"

namespace game::textbuild {

// Appending into a kept buffer: after the first frames its capacity suffices and
// rebuilding a text allocates nothing.
inline void appendInt(platform::String& out, int64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Sets the field's text only when it differs, so an unchanged text is not laid out again.
inline void assignIfChanged(platform::TextField& field, const platform::String& text) {
    if (field.get_text() != text) field.set_text(text);
}

}  // namespace game::textbuild
