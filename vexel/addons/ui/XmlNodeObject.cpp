/*
 * Exposes XML handles to callers that look members up by name. The registry maps each name to a
 * lambda that forwards to the wrapped handle, and elements coming back are wrapped again as
 * objects on the same document. Parsing goes through wrap, so a text without an element yields
 * null rather than an object around an empty handle.
 */
#include "vexel/addons/ui/XmlNodeObject.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

Ref<XmlNodeObject> XmlNodeObject::wrap(const XmlNode& node) {
    return node ? makeRef<XmlNodeObject>(node) : nullptr;
}

const VxPropertyRegistry& XmlNodeObject::staticProperties() {
    // Built once, on the first call; later calls return the same registry, so its address stays
    // constant.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.ui.XmlNode");
        VxPropertyRegistry::Builder<XmlNodeObject>(reg)
            .readOnly("name", [](XmlNodeObject& o) { return String(o.node.name()); })
            .readOnly("text", [](XmlNodeObject& o) { return String(o.node.text()); })
            .method("get",
                    [](XmlNodeObject& o, const String& attribute) -> std::optional<String> {
                        std::optional<std::string_view> v = o.node.attribute(attribute);
                        // A missing attribute stays distinct from an empty one, which gives an
                        // empty string.
                        return v ? std::optional<String>(String(*v)) : std::nullopt;
                    })
            .method("elements",
                    [](XmlNodeObject& o, std::optional<String> named) {
                        std::vector<Ref<XmlNodeObject>> out;
                        for (const XmlNode& e : o.node.elements(named))
                            out.push_back(makeRef<XmlNodeObject>(e));
                        return out;
                    })
            .staticMethod("parse", [](const String& text) { return wrap(XmlNode::parse(text)); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
