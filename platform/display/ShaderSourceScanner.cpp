/*
 * Turns GLSL text into a list of declarations in two passes. The first splits a source into tokens
 * and collects the integer #defines; the second walks the tokens, tracking brace depth, and picks
 * up attribute and uniform statements outside braces. Both sources append to one list, which is
 * how a repeated name is noticed. The #defines are collected anew for each source, so one in the
 * vertex source does not size an array in the fragment source.
 */
#include "platform/display/ShaderSourceScanner.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <unordered_map>

#include "platform/core/Error.h"

namespace platform {

namespace {

// The text is a view into the source, which must outlive the tokens.
struct Token {
    enum Kind { IDENT, NUMBER, PUNCT } kind;
    std::string_view text;
};

bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The value of an integer literal (decimal, or hexadecimal after "0x"), saturated so that a
// long run of digits never wraps to a small size; -1 when the text is no literal.
int64_t literalValue(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    int base = 10;
    // Needs at least one character after the prefix. "0x10" is read in base 16 and gives 16.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
    if (ec == std::errc::result_out_of_range) return INT64_MAX;
    // Parsing stops at the first character that is no digit, so "8u" gives 8, while "(8)" starts
    // with none and gives -1.
    if (ec != std::errc() || end == text.data()) return -1;
    return v;
}

// Tokens of the code outside comments and directives; #define NAME <int> lines are noted
// so array sizes can be read.
void tokenize(std::string_view src, std::vector<Token>& tokens,
              std::unordered_map<std::string, int64_t>& defines) {
    size_t i = 0, n = src.size();
    bool lineStart = true;
    while (i < n) {
        char c = src[i];
        if (c == '\n') {
            lineStart = true;
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // The newline is left for the next turn, which marks the start of a line. A comment does
        // not clear that mark, so a directive may follow a block comment on its line.
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            while (i < n && src[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            size_t end = src.find("*/", i + 2);
            // An unclosed block comment swallows the rest of the source.
            i = end == std::string_view::npos ? n : end + 2;
            continue;
        }
        if (c == '#' && lineStart) {
            size_t end = i;
            while (end < n && src[end] != '\n') {
                // A backslash before the newline continues the directive, so both characters are
                // stepped over and the next line belongs to it.
                if (src[end] == '\\' && end + 1 < n && src[end + 1] == '\n') ++end;
                ++end;
            }
            std::string_view line = src.substr(i + 1, end - i - 1);
            size_t j = 0;
            while (j < line.size() && (line[j] == ' ' || line[j] == '\t')) ++j;
            if (line.substr(j, 6) == "define") {
                j += 6;
                while (j < line.size() && (line[j] == ' ' || line[j] == '\t')) ++j;
                size_t s = j;
                while (j < line.size() && isIdentChar(line[j])) ++j;
                std::string name(line.substr(s, j - s));
                // A parenthesis directly after the name makes it a macro with arguments, which
                // cannot be an array size.
                if (!name.empty() && (j >= line.size() || line[j] != '(')) {
                    // Only positive values are noted. "#define COUNT 8" lets "uniform vec4
                    // v[COUNT];" get size 8.
                    if (int64_t v = literalValue(line.substr(j)); v > 0) defines[name] = v;
                }
            }
            i = end;
            continue;
        }
        lineStart = false;
        if (isIdentStart(c)) {
            size_t s = i;
            while (i < n && isIdentChar(src[i])) ++i;
            tokens.push_back({Token::IDENT, src.substr(s, i - s)});
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t s = i;
            while (i < n && (isIdentChar(src[i]) || src[i] == '.')) ++i;
            tokens.push_back({Token::NUMBER, src.substr(s, i - s)});
        } else {
            tokens.push_back({Token::PUNCT, src.substr(i, 1)});
            ++i;
        }
    }
}

bool isPrecision(std::string_view t) { return t == "lowp" || t == "mediump" || t == "highp"; }

}  // namespace

void ShaderSourceScanner::scanInto(std::string_view source, std::vector<ShaderDeclaration>& out) {
    std::vector<Token> tokens;
    std::unordered_map<std::string, int64_t> defines;
    tokenize(source, tokens, defines);

    // Looks through the whole list, including what an earlier source added.
    auto known = [&](std::string_view name) {
        for (const ShaderDeclaration& d : out)
            if (d.name == name) return true;
        return false;
    };

    int depth = 0;
    size_t i = 0, n = tokens.size();
    while (i < n) {
        const Token& t = tokens[i];
        if (t.kind == Token::PUNCT) {
            if (t.text == "{") ++depth;
            // Never goes below zero, so a stray closing brace does not hide the declarations after
            // it.
            if (t.text == "}" && depth > 0) --depth;
            ++i;
            continue;
        }
        // Inside braces these words are passed over, so only top-level statements count.
        if (depth != 0 || t.kind != Token::IDENT || (t.text != "attribute" && t.text != "uniform")) {
            ++i;
            continue;
        }
        ShaderDeclaration::Storage storage = t.text == "attribute" ? ShaderDeclaration::Storage::ATTRIBUTE
                                                                   : ShaderDeclaration::Storage::UNIFORM;
        ++i;
        while (i < n && tokens[i].kind == Token::IDENT && isPrecision(tokens[i].text)) ++i;
        // The keyword is already consumed, so going back to the outer loop still makes progress.
        if (i >= n || tokens[i].kind != Token::IDENT) continue;
        std::string_view glslType = tokens[i].text;
        ++i;
        // A struct type is neither a known type nor a sampler: its names are walked but not
        // recorded. For a uniform block the next token is a brace, so the name loop does not start
        // and the depth check skips the members.
        auto type = shaderParameterTypeFromGlsl(glslType);
        bool sampler = glslType.substr(0, 7) == "sampler";
        // Name list up to the semicolon.
        while (i < n && tokens[i].kind == Token::IDENT) {
            std::string_view name = tokens[i].text;
            ++i;
            // Stays 1 for a plain name, and also when the size is a name with no noted #define.
            int64_t arraySize = 1;
            if (i < n && tokens[i].text == "[") {
                ++i;
                if (i < n && tokens[i].kind == Token::NUMBER) {
                    if (int64_t v = literalValue(tokens[i].text); v > 0) arraySize = v;
                } else if (i < n && tokens[i].kind == Token::IDENT) {
                    auto it = defines.find(std::string(tokens[i].text));
                    if (it != defines.end()) arraySize = it->second;
                }
                while (i < n && tokens[i].text != "]") ++i;
                // The bracket is stepped over only if found; otherwise the tokens have run out.
                if (i < n) ++i;
            }
            // Checked before the narrowing to int below, so the cast cannot overflow: 4096 passes,
            // 4097 throws, and so does a saturated literal.
            if (arraySize > ShaderSourceScanner::MAX_ARRAY_SIZE && (type || sampler)) {
                throw Error("Shader parameter \"" + std::string(name) + "\" is an array of " +
                            std::to_string(arraySize) + " elements; at most " +
                            std::to_string(ShaderSourceScanner::MAX_ARRAY_SIZE) + " are allowed");
            }
            // The first declaration of a name wins, with its type, storage and array size.
            if ((type || sampler) && !known(name)) {
                ShaderDeclaration d;
                d.storage = storage;
                d.name = std::string(name);
                d.glslType = std::string(glslType);
                d.type = type;
                d.arraySize = static_cast<int>(arraySize);
                out.push_back(std::move(d));
            }
            // In "uniform float a, b[2];" the comma leads to b, which shares the type but has its
            // own size of 2.
            if (i < n && tokens[i].text == ",") {
                ++i;
                continue;
            }
            break;
        }
    }
}

std::vector<ShaderDeclaration> ShaderSourceScanner::scan(std::string_view vertexSource,
                                                         std::string_view fragmentSource) {
    // The list is local, so when a source throws, the caller gets no partial result.
    std::vector<ShaderDeclaration> out;
    scanInto(vertexSource, out);
    scanInto(fragmentSource, out);
    return out;
}

}  // namespace platform
