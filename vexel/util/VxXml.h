#pragma once

#include <pugixml.hpp>

#include <string_view>

#include "vexel/VxTypes.h"

namespace vexel {

// The engine's one way into the XML parser. Document types are skipped, never loaded, and
// only the predefined entities and character references are expanded, so no text can
// reach a file or grow beyond its own size.
class VxXml {
public:
    VxXml() = delete;

    // Parses the text into the document, keeping comment nodes when asked.
    static pugi::xml_parse_result parse(pugi::xml_document& document, std::string_view text,
                                        bool comments = false);
    // The parser's reason and where it stopped: "<description> at offset <n>".
    static String describe(const pugi::xml_parse_result& result);
};

}  // namespace vexel
