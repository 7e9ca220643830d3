/*
 * Loads text into a pugixml document and words the parse result for messages.
 */
#include "vexel/util/VxXml.h"

#include <string>

namespace vexel {

pugi::xml_parse_result VxXml::parse(pugi::xml_document& document, std::string_view text, bool comments) {
    const unsigned options = pugi::parse_default | (comments ? pugi::parse_comments : 0u);
    // The document keeps its own copy of the buffer, so text need not outlive this call.
    return document.load_buffer(text.data(), text.size(), options, pugi::encoding_auto);
}

String VxXml::describe(const pugi::xml_parse_result& result) {
    return String(result.description()) + " at offset " + std::to_string(result.offset);
}

}  // namespace vexel
