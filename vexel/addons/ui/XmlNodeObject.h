#pragma once

#include <optional>
#include <vector>

#include "platform/core/Dynamic.h"
#include "vexel/addons/ui/XmlNode.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

// An element of a layout document as members by name see it: scripts and reflection pass
// one to the container's members that take XML nodes, and get one back from those that
// answer a node. It shares the document (edits through the container show in both).
class XmlNodeObject : public RefCounted {
    VX_PROPERTIES_ROOT(XmlNodeObject)

public:
    explicit XmlNodeObject(XmlNode node) : node(std::move(node)) {}

    XmlNode node;

    // Null for a null node, so that "no element" reads as null by name.
    static Ref<XmlNodeObject> wrap(const XmlNode& node);
};

namespace detail {

// An XML node parameter by name: a node object, or XML text parsed into a new document.
// Null (or text without an element) is refused: the members dereference the node.
template <>
struct MethodArg<XmlNode> : ValueArg<XmlNode> {
    static XmlNode from(const VxValue& v, size_t i) {
        if (v.isObject()) {
            void* p = v.object.registry->castTo(v.object.self, &XmlNodeObject::staticProperties());
            if (p && static_cast<XmlNodeObject*>(p)->node) return static_cast<XmlNodeObject*>(p)->node;
        } else if (v.value().is_string()) {
            XmlNode parsed;
            try {
                parsed = XmlNode::parse(v.value().get_ref<const String&>());
            } catch (const Error&) {
                throw VxArgMismatch{i, "an XML element"};
            }
            if (parsed) return parsed;
        }
        throw VxArgMismatch{i, "an XML element"};
    }
};

}  // namespace detail
}  // namespace vexel
