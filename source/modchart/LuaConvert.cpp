/*
 * Picks a conversion by the start of the type name and hands each text, or each comma-separated
 * piece of it, to the platform's number parsers. A list is built piece by piece in the order of
 * the text, with the element type deciding how a piece is read.
 */
#include "source/modchart/LuaConvert.h"

#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"

namespace game {

namespace {

// Text that does not parse gives a null value, so a script can tell it from a real 0.
platform::Dynamic intOf(std::string_view text) {
    const std::optional<platform::Int> v = platform::num::parseInt(text);
    return v ? platform::Dynamic(*v) : platform::Dynamic();
}

// What follows "array": the element type, past any bracket or separator ("array<int>").
std::string_view elementType(std::string_view rest) {
    while (!rest.empty() && (rest.front() == '<' || rest.front() == '[' || rest.front() == ' ' ||
                             rest.front() == '_' || rest.front() == ':'))
        rest.remove_prefix(1);
    return rest;
}

}  // namespace

platform::Dynamic LuaConvert::convert(const platform::Dynamic& value, std::optional<std::string_view> type) {
    if (!type || !value.is_string()) return value;
    const std::string& text = value.get_ref<const std::string&>();
    const std::string_view t = *type;
    if (t.starts_with("array")) {
        const std::string_view element = elementType(t.substr(5));
        platform::Dynamic list = platform::Dynamic::array();
        size_t start = 0;
        // Runs once more than there are commas: "4,,7" gives the pieces "4", "" and "7", and an
        // empty text still gives one empty piece.
        while (true) {
            const size_t comma = text.find(',', start);
            const std::string_view piece = std::string_view(text).substr(
                start, comma == std::string::npos ? std::string::npos : comma - start);
            if (element.starts_with("float"))
                list.push_back(platform::num::parseFloat(piece));
            else if (element.starts_with("int"))
                list.push_back(intOf(piece));
            else
                list.push_back(std::string(piece));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        return list;
    }
    if (t == "float") return platform::num::parseFloat(text);
    if (t == "int") return intOf(text);
    // Exact comparison: "True" and "1" both read as false.
    if (t == "bool") return text == "true";
    return value;
}

}  // namespace game
