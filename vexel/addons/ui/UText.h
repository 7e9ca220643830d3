/*
 * These inline helpers change case, compare, search, split and replace text, and keep no state.
 * They read through string views and return owned strings, so a result doesn't depend on the
 * lifetime of its input. The case functions work byte by byte through lower and upper, without the
 * locale, which leaves the bytes of non-ASCII UTF-8 characters as they are.
 */
#pragma once

#include <string_view>
#include <vector>

#include "vexel/VxTypes.h"

// Small text helpers shared by the sources of the widget library (ASCII case rules).
namespace vexel::utext {

inline char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline String toLower(std::string_view s) {
    String out(s);
    for (char& c : out) c = lower(c);
    return out;
}
inline String toUpper(std::string_view s) {
    String out(s);
    for (char& c : out) c = upper(c);
    return out;
}
// Equal ignoring ASCII case, without building a lower-cased copy.
inline bool equalsLower(std::string_view s, std::string_view lowerCased) {
    // The second text must already be in lower case, as only the first is converted.
    if (s.size() != lowerCased.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (lower(s[i]) != lowerCased[i]) return false;
    return true;
}
inline bool startsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}
inline bool contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// Every piece between separators, empty ones included ("a,,b" gives three).
inline std::vector<String> split(std::string_view s, std::string_view separator) {
    // The separator must not be empty, since the search moves on by its length. An empty text
    // gives one empty piece.
    std::vector<String> out;
    size_t start = 0;
    while (true) {
        size_t at = s.find(separator, start);
        if (at == std::string_view::npos) {
            out.emplace_back(s.substr(start));
            return out;
        }
        out.emplace_back(s.substr(start, at - start));
        start = at + separator.size();
    }
}

inline String replaceAll(std::string_view s, std::string_view from, std::string_view to) {
    String out;
    size_t start = 0;
    while (true) {
        size_t at = s.find(from, start);
        if (at == std::string_view::npos) break;
        out.append(s.substr(start, at - start));
        out.append(to);
        // The search goes on behind the match in the source, so inserted text is never searched
        // again: replacing "a" with "aa" in "aba" gives "aabaa".
        start = at + from.size();
    }
    out.append(s.substr(start));
    return out;
}

}  // namespace vexel::utext
