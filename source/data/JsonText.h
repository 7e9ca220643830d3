#pragma once

#include <string_view>

#include "platform/core/Dynamic.h"
#include "platform/core/Types.h"

namespace game {

class SectionNoteLists;

// Parses JSON text from outside data with bounds: text longer than maxBytes or nested
// deeper than maxDepth is refused before parsing, so no later walk of the value can run
// out of stack.
class JsonText {
public:
    // The value, or false with the fault in error ("not valid JSON (...)", "nested deeper
    // than N levels", ...). With `keep`, the parser's callback, the whole text is still
    // checked but only what it keeps is built.
    static bool parse(std::string_view text, size_t maxBytes, int maxDepth, platform::Dynamic& out,
                      platform::String& error, const platform::Dynamic::parser_callback_t& keep = nullptr);
    // As parse, for a chart document: the "sectionNotes" lists of the sections of its
    // "song" record's "notes" go into `notes` (their keys left in place with null), read
    // without a JSON value per entry. Text it does not read that way (a key of that path
    // given twice, faults) is parsed whole as by parse, with no list taken.
    static bool parseChart(std::string_view text, size_t maxBytes, int maxDepth, platform::Dynamic& out,
                           SectionNoteLists& notes, platform::String& error);
    // The deepest nesting of arrays and objects, counted without parsing; the count stops
    // once it passes limit.
    static int nestingDepth(std::string_view text, int limit);
};

}  // namespace game
