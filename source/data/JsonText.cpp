#include "source/data/JsonText.h"

namespace game {

using platform::Dynamic;
using platform::String;

int JsonText::nestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '{':
            case '[':
                if (++depth > deepest) {
                    deepest = depth;
                    if (deepest > limit) return deepest;
                }
                break;
            case '}':
            case ']': --depth; break;
            default: break;
        }
    }
    return deepest;
}

bool JsonText::parse(std::string_view text, size_t maxBytes, int maxDepth, Dynamic& out, String& error,
                     const Dynamic::parser_callback_t& keep) {
    if (text.size() > maxBytes) {
        error = "the text is " + std::to_string(text.size()) + " bytes, far more than expected";
        return false;
    }
    if (nestingDepth(text, maxDepth) > maxDepth) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    try {
        out = Dynamic::parse(text, keep);
    } catch (const Dynamic::exception& e) {
        // nlohmann's messages start with "[json.exception.parse_error.101] ".
        std::string_view m = e.what();
        if (!m.empty() && m.front() == '[') {
            auto close = m.find("] ");
            if (close != std::string_view::npos) m.remove_prefix(close + 2);
        }
        error = "not valid JSON (" + String(m) + ")";
        return false;
    }
    return true;
}

}  // namespace game
