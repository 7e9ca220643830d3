#pragma once

#include <pugixml.hpp>

#include <optional>
#include <string_view>
#include <vector>

#include "vexel/VxTypes.h"

namespace vexel {

// A parsed XML document. Nodes never leave it while it lives: an element taken out of its
// parent (XmlNode::unparent) is moved under a hidden holder instead of being freed, so
// every XmlNode handle into the document stays valid.
class XmlDocument : public RefCounted {
public:
    // The document of a text. Document types are skipped, never loaded, and only the
    // predefined entities and character references are expanded, so no text can reach a
    // file or grow beyond its own size. Comments are kept. Malformed text throws Error with
    // the parser's reason and offset; a text without any element gives a document without
    // a root.
    static Ref<XmlDocument> parse(std::string_view text);

    pugi::xml_document doc;

    // The first element child of the document (the holder of detached nodes excluded).
    pugi::xml_node root() const;
    // Whether the node is the holder of the detached nodes.
    bool isHolder(const pugi::xml_node& node) const { return holder_ && node == holder_; }
    // The holder, made on first use.
    pugi::xml_node holder();

private:
    pugi::xml_node holder_;
};

// An element (or the document node) of a parsed document, holding the document alive; the
// null node is an empty handle. Copying a handle shares the document; it copies no XML.
//
// Converts to pugi::xml_node, which is what the attribute readers of U take, so a reader
// call costs no reference count.
class XmlNode {
public:
    XmlNode() = default;
    XmlNode(Ref<XmlDocument> document, pugi::xml_node node);

    // The root element of a text (null when it has none); errors as XmlDocument::parse.
    static XmlNode parse(std::string_view text);

    explicit operator bool() const { return !node_.empty(); }
    operator pugi::xml_node() const { return node_; }
    const pugi::xml_node& node() const { return node_; }
    const Ref<XmlDocument>& document() const { return document_; }

    pugi::xml_node_type type() const { return node_.type(); }
    // The element's name ("" for other nodes).
    std::string_view name() const { return node_.name(); }
    // The attribute's text; none when the element has no such attribute.
    std::optional<std::string_view> attribute(std::string_view name) const;
    bool hasAttribute(std::string_view name) const { return attribute(name).has_value(); }

    // The parent node; null for a root that was taken out of its document or has none.
    XmlNode parent() const;
    XmlNode firstElement() const;
    // The first element child of that name; null without one.
    XmlNode child(const char* name) const;
    // The element children, in order, optionally only those of one name.
    std::vector<XmlNode> elements(std::optional<std::string_view> named = std::nullopt) const;
    // The element's text content (its first text or CDATA child), "" without one.
    std::string_view text() const;

    // Takes the node out of its parent; the handle stays valid and keeps its subtree.
    void unparent();

    bool operator==(const XmlNode& other) const { return node_ == other.node_; }

    // The parser's name of a node type ("element", "document", "pcdata", ...).
    static const char* typeName(pugi::xml_node_type type);

private:
    Ref<XmlDocument> document_;
    pugi::xml_node node_;
};

}  // namespace vexel
