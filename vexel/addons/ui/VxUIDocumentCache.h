#pragma once

#include <cstddef>
#include <string_view>

#include "vexel/VxTypes.h"
#include "vexel/addons/ui/XmlNode.h"

namespace vexel {

// Layout documents by id, each read and parsed once. An id names the text asset
// folder + id + "." + extension; a "raw:" (or "RAW:") prefix drops the folder. Every id
// resolves through the asset libraries and stays inside their roots: one that would leave
// them (absolute, "..", NUL) is refused with a trace line and counts as missing, and so is
// a text larger than MAX_SIZE. A document whose library has been replaced since it was
// read is read again.
//
// The cached elements are shared: the loader edits documents (injections, definitions
// taken out), so it loads copies.
class VxUIDocumentCache {
public:
    static constexpr size_t MAX_SIZE = size_t(4) << 20;

    // The document's root element; null when there is no such document. Malformed text
    // throws Error, again on every later request, without being parsed again.
    static XmlNode get(std::string_view id, std::string_view extension = "xml",
                       std::string_view folder = "assets/xml/");
    // A deep copy of get's element, free to edit.
    static XmlNode copy(std::string_view id, std::string_view extension = "xml",
                        std::string_view folder = "assets/xml/");
    // The size of the text of a cached document; 0 when it is not cached.
    static size_t sizeOf(std::string_view id, std::string_view extension = "xml",
                         std::string_view folder = "assets/xml/");
    // A deep copy of an element as the root of a document of its own (no text round trip).
    static XmlNode copyElement(const XmlNode& element);
    static void clear();
    // The texts parsed since the start or the last clear.
    static Int get_parseCount();
};

}  // namespace vexel
