/*
 * Works out the user's language and region. An installed provider answers first, then SDL's
 * preferred list, then the POSIX variables, and the fixed en/US pair comes last. Texts from SDL
 * and the environment go through parse, whose empty language tells systemLocale to try the next
 * source.
 */
#include "platform/app/Locale.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace platform {

namespace {

Locale::Provider& provider() {
    static Locale::Provider p;
    return p;
}

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

Locale::Provider Locale::setProvider(Provider p) {
    Provider previous = std::move(provider());
    provider() = std::move(p);
    return previous;
}

Locale Locale::parse(std::string_view text) {
    // The encoding and modifier follow the region: de_DE.UTF-8@euro.
    text = text.substr(0, text.find_first_of(".@"));
    Locale out;
    if (text == "C" || text == "POSIX") return out;
    size_t sep = text.find_first_of("_-");
    std::string_view lang = text.substr(0, sep);
    // One character other than an ASCII letter rejects the whole text, so the caller gets an empty
    // language.
    for (char c : lang)
        if (!isAlpha(c)) return out;
    out.language = String(lang);
    if (sep != std::string_view::npos) {
        std::string_view region = text.substr(sep + 1);
        // Anything after a second separator is dropped: "ca_ES_valencia" gives "ES". Digits are
        // accepted below for regions such as "419".
        region = region.substr(0, region.find_first_of("_-"));
        bool ok = !region.empty();
        for (char c : region) ok = ok && (isAlpha(c) || (c >= '0' && c <= '9'));
        if (ok) out.region = String(region);
    }
    return out;
}

Locale Locale::systemLocale() {
    if (provider()) return provider()();
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        // SDL passes "C" through from LANG=C.UTF-8; parse drops it.
        Locale first = list[0].language ? parse(list[0].language) : Locale();
        if (!first.language.empty() && list[0].country) first.region = list[0].country;
        SDL_free(list);
        if (!first.language.empty()) return first;
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // A variable set to "C" doesn't end the search: LC_ALL=C with LANG=de_DE.UTF-8 still gives
        // de and DE.
        if (!v || !*v) continue;
        Locale l = parse(v);
        if (!l.language.empty()) return l;
    }
    return Locale{"en", "US"};
}

}  // namespace platform
