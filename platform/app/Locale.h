#pragma once

#include <functional>
#include <string_view>

#include "platform/core/Types.h"

namespace platform {

// A language and region as the system prefers them.
struct Locale {
    String language;  // "de"
    String region;    // "DE"; empty when the system names none

    // The first of SDL's preferred locales, else LC_ALL, LC_MESSAGES or LANG (POSIX form,
    // "de_DE.UTF-8@euro"); "en-US" when none names a language.
    static Locale systemLocale();
    // Reads "de_DE.UTF-8", "de-DE" or "de"; "C", "POSIX" and empty texts name no language.
    static Locale parse(std::string_view text);

    // Replaces where systemLocale comes from (tests); an empty function restores the
    // system. Returns the previous one.
    using Provider = std::function<Locale()>;
    static Provider setProvider(Provider provider);
};

}  // namespace platform
