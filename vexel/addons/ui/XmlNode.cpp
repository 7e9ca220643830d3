/*
 * Wraps a pugixml tree in handles that share ownership of their document. Parsing builds the
 * document, and navigation hands out further handles carrying the same reference. Detached
 * elements move under a holder element that is itself part of the tree, so the root, parent and
 * element lookups have to test for it. Document and node are null together: the constructor clears
 * both if either is missing.
 */
#include "vexel/addons/ui/XmlNode.h"

#include <cstring>

#include "vexel/util/VxXml.h"

namespace vexel {

// [SECTION] XmlDocument

Ref<XmlDocument> XmlDocument::parse(std::string_view text) {
    auto document = makeRef<XmlDocument>();
    pugi::xml_parse_result result = VxXml::parse(document->doc, text, true);
    // pugixml reports a text without an element as an error; that status is let through, and
    // root() then finds nothing.
    if (!result && result.status != pugi::status_no_document_element)
        throw Error("Malformed XML: " + VxXml::describe(result));
    return document;
}

pugi::xml_node XmlDocument::root() const {
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && n != holder_) return n;
    return {};
}

pugi::xml_node XmlDocument::holder() {
    if (!holder_) holder_ = doc.append_child(pugi::node_element);
    return holder_;
}

// [SECTION] XmlNode

XmlNode::XmlNode(Ref<XmlDocument> document, pugi::xml_node node)
    : document_(node ? std::move(document) : nullptr), node_(document_ ? node : pugi::xml_node()) {}

XmlNode XmlNode::parse(std::string_view text) {
    Ref<XmlDocument> document = XmlDocument::parse(text);
    pugi::xml_node root = document->root();
    return XmlNode(document, root);
}

std::optional<std::string_view> XmlNode::attribute(std::string_view name) const {
    // Length is compared before bytes because the name need not be null-terminated: "id" fails
    // against "idx" at 2 versus 3. An attribute that is present but empty gives "", not nullopt.
    for (pugi::xml_attribute a = node_.first_attribute(); a; a = a.next_attribute()) {
        const char* n = a.name();
        if (std::strlen(n) == name.size() && std::memcmp(n, name.data(), name.size()) == 0)
            return std::string_view(a.value());
    }
    return std::nullopt;
}

XmlNode XmlNode::parent() const {
    pugi::xml_node p = node_.parent();
    // A detached element's real parent is the holder, reported here as none. A root still in place
    // gives a handle to the document node.
    if (!p || document_->isHolder(p)) return {};
    return XmlNode(document_, p);
}

XmlNode XmlNode::firstElement() const {
    for (pugi::xml_node n = node_.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && !(document_ && document_->isHolder(n)))
            return XmlNode(document_, n);
    return {};
}

XmlNode XmlNode::child(const char* name) const {
    pugi::xml_node n = node_.child(name);
    return n ? XmlNode(document_, n) : XmlNode();
}

std::vector<XmlNode> XmlNode::elements(std::optional<std::string_view> named) const {
    std::vector<XmlNode> out;
    for (pugi::xml_node n = node_.first_child(); n; n = n.next_sibling()) {
        // A null handle has no document to ask, but it has no children either, so this line is not
        // reached.
        if (n.type() != pugi::node_element || document_->isHolder(n)) continue;
        if (named && std::string_view(n.name()) != *named) continue;
        out.emplace_back(document_, n);
    }
    return out;
}

std::string_view XmlNode::text() const {
    for (pugi::xml_node n = node_.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) return n.value();
    return {};
}

void XmlNode::unparent() {
    pugi::xml_node p = node_.parent();
    // A second call stops here, as the element already lies under the holder.
    if (!p || document_->isHolder(p)) return;
    document_->holder().append_move(node_);
}

const char* XmlNode::typeName(pugi::xml_node_type type) {
    switch (type) {
        case pugi::node_null: return "null";
        case pugi::node_document: return "document";
        case pugi::node_element: return "element";
        case pugi::node_pcdata: return "pcdata";
        case pugi::node_cdata: return "cdata";
        case pugi::node_comment: return "comment";
        case pugi::node_pi: return "pi";
        case pugi::node_declaration: return "declaration";
        case pugi::node_doctype: return "doctype";
    }
    return "unknown";
}

}  // namespace vexel
