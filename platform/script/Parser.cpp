/*
 * Turns script text into an expression tree by recursive descent. parseString sets up the state
 * and reads a sequence; parseExpr goes down through assignment, the binary levels, unary and
 * postfix operators to parsePrimary, which comes back to parseExpr for whatever stands in
 * parentheses or brackets. The tree is built from the leaves up with node and attach. Tokens are
 * pulled by peek and next, which have lexOne read them as needed. Text length, nesting and tree
 * height have limits, and errors in the text are thrown as ScriptErrors.
 */
#include "platform/script/Parser.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/script/ScriptError.h"

namespace platform::script {

using Kind = ScriptError::Kind;

namespace {

bool identStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool identPart(char c) { return identStart(c) || (c >= '0' && c <= '9'); }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool hexDigit(char c) { return digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Longest first.
constexpr const char* kOperators[] = {"<<=", ">>=", "==", "!=", "<=", ">=", "&&", "||", "<<", ">>", "+=",
                                      "-=",  "*=",  "/=", "%=", "&=", "|=", "^=", "+",  "-",  "*",  "/",
                                      "%",   "<",   ">",  "=",  "!",  "~",  "&",  "|",  "^",  "(",  ")",
                                      "[",   "]",   "{",  "}",  ".",  ",",  ":",  ";",  "?"};

// Binary operators by level, loosest first.
const std::vector<std::vector<const char*>> kLevels = {
    {"||"},       {"&&"},     {"|"},           {"^"}, {"&"}, {"==", "!="}, {"<", "<=", ">", ">="},
    {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"},
};

constexpr const char* kAssignments[] = {"=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="};

}  // namespace

// Stops deep recursion, such as a long run of `(`, with EBudget before it can use up the call
// stack.
Parser::DepthGuard::DepthGuard(Parser& parser) : p(parser) {
    if (++p.depth_ > p.maxDepth)
        throw ScriptError(Kind::EBudget, "nesting deeper than " + std::to_string(p.maxDepth));
}

// [SECTION] Tokens

void Parser::tokenize(const String& text) {
    tokens_.clear();
    if (Int(text.size()) > maxSourceLength)
        throw ScriptError(Kind::EBudget, "text longer than " + std::to_string(maxSourceLength) + " bytes");
    // Only a pointer is kept: text has to live until parseString is done with it.
    text_ = &text;
    lexed_ = 0;
}

// Tokens are read as the parser reaches them, so that text it stops early in is not read
// to its end.
void Parser::lexOne() {
    const String& text = *text_;
    size_t i = lexed_;
    const size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    if (i >= n) {
        Token end;
        end.position = Int(n);
        tokens_.push_back(end);
        lexed_ = n;
        return;
    }
    {
        const char c = text[i];
        const Int pos = Int(i);
        Token t;
        t.position = pos;
        if (digit(c) || (c == '.' && i + 1 < n && digit(text[i + 1]))) {
            size_t j = i;
            if (c == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
                j = i + 2;
                while (j < n && hexDigit(text[j])) ++j;
                if (j == i + 2) throw ScriptError(Kind::EInvalidChar, text.substr(i, 2));
                const String digits = text.substr(i + 2, j - i - 2);
                // 0xFFFFFFFF becomes the Int -1, and 0x100000000, one bit longer, the Float
                // 4294967296.
                const unsigned long long v =
                    digits.size() > 16 ? ~0ull : std::strtoull(digits.c_str(), nullptr, 16);
                // Hexadecimal literals are 32-bit patterns, as the language's Int.
                if (v <= 0xFFFFFFFFull) {
                    t.type = Token::Type::INT;
                    t.value = Int(uint32_t(v));
                } else {
                    t.type = Token::Type::FLOAT;
                    t.value = Float(v);
                }
            } else {
                bool isFloat = false;
                while (j < n && digit(text[j])) ++j;
                if (j < n && text[j] == '.' && !(j + 1 < n && text[j + 1] == '.')) {
                    isFloat = true;
                    ++j;
                    while (j < n && digit(text[j])) ++j;
                }
                if (j < n && (text[j] == 'e' || text[j] == 'E')) {
                    // k looks ahead so that j moves only if a digit follows: `2e3` is the Float
                    // 2000, while `2e` is the number 2 and then the name e.
                    size_t k = j + 1;
                    if (k < n && (text[k] == '+' || text[k] == '-')) ++k;
                    if (k < n && digit(text[k])) {
                        isFloat = true;
                        j = k;
                        while (j < n && digit(text[j])) ++j;
                    }
                }
                const String literal = text.substr(i, j - i);
                const Float f = std::strtod(literal.c_str(), nullptr);
                // The size is tested on the Float first, so strtol gets only what fits: 2147483647
                // is an Int, 2147483648 a Float. A minus sign is never part of a literal;
                // parseUnary reads it.
                if (!isFloat && f <= Float(std::numeric_limits<Int>::max())) {
                    t.type = Token::Type::INT;
                    t.value = Int(std::strtol(literal.c_str(), nullptr, 10));
                } else {
                    t.type = Token::Type::FLOAT;
                    t.value = f;
                }
            }
            t.text = text.substr(i, j - i);
            i = j;
        } else if (identStart(c)) {
            size_t j = i;
            while (j < n && identPart(text[j])) ++j;
            t.type = Token::Type::IDENT;
            t.text = text.substr(i, j - i);
            i = j;
        } else if (c == '"' || c == '\'') {
            // Either quote opens a text and only the same one closes it. A backslash takes the
            // next character with it, so an escaped quote does not end the text; an unknown escape
            // such as `\q` gives the character itself.
            String s;
            size_t j = i + 1;
            bool closed = false;
            while (j < n) {
                char d = text[j++];
                if (d == c) {
                    closed = true;
                    break;
                }
                if (d == '\\' && j < n) {
                    const char e = text[j++];
                    switch (e) {
                        case 'n': d = '\n'; break;
                        case 't': d = '\t'; break;
                        case 'r': d = '\r'; break;
                        case '0': d = '\0'; break;
                        default: d = e; break;
                    }
                }
                s += d;
                if (Int(s.size()) > maxStringLength)
                    throw ScriptError(Kind::EBudget,
                                      "text longer than " + std::to_string(maxStringLength) + " bytes");
            }
            if (!closed) throw ScriptError(Kind::EUnterminatedString, std::to_string(pos));
            t.type = Token::Type::STRING;
            t.text = text.substr(i, j - i);
            t.value = std::move(s);
            i = j;
        } else {
            // The first match wins, so `<<=` has to come before `<<` and `<` in kOperators, or it
            // would be split in two.
            const char* found = nullptr;
            for (const char* op : kOperators)
                if (text.compare(i, std::strlen(op), op) == 0) {
                    found = op;
                    break;
                }
            if (!found) throw ScriptError(Kind::EInvalidChar, String(1, c));
            t.type = Token::Type::OP;
            t.text = found;
            i += t.text.size();
        }
        tokens_.push_back(std::move(t));
        lexed_ = i;
    }
}

// Reads just as many tokens as are needed. Past the end it gives the END token for any distance,
// so callers need no bounds check.
const Parser::Token& Parser::peek(size_t ahead) {
    const size_t i = at_ + ahead;
    while (tokens_.size() <= i && (tokens_.empty() || tokens_.back().type != Token::Type::END)) lexOne();
    return i < tokens_.size() ? tokens_[i] : tokens_.back();
}

// Never steps over END, so a loop that meets the end of the text gets END again and fails there
// instead of running on.
Parser::Token Parser::next() {
    Token t = peek();
    if (t.type != Token::Type::END) ++at_;
    return t;
}

bool Parser::isOp(const char* op, size_t ahead) {
    const Token& t = peek(ahead);
    return t.type == Token::Type::OP && t.text == op;
}

bool Parser::isIdent(const char* word, size_t ahead) {
    const Token& t = peek(ahead);
    return t.type == Token::Type::IDENT && t.text == word;
}

void Parser::expectOp(const char* op) {
    if (!isOp(op)) unexpected(peek());
    next();
}

void Parser::unexpected(const Token& t) const {
    throw ScriptError(Kind::EUnexpected, t.type == Token::Type::END ? String("<end>") : t.text);
}

// [SECTION] Expressions

void Parser::attach(Expr& parent, ExprPtr child) const {
    // Heights are passed up only here, so child must be complete before it is attached. They are
    // needed beside DepthGuard: `1 + 2 + 3` is read by a loop without deeper recursion, yet each
    // `+` makes the tree a level higher (1 + 2 is 2 high, with + 3 it is 3), and evaluating it
    // recurses that deep.
    if (child->height + 1 > parent.height) parent.height = child->height + 1;
    if (parent.height > maxDepth)
        throw ScriptError(Kind::EBudget, "nesting deeper than " + std::to_string(maxDepth));
    parent.args.push_back(std::move(child));
}

ExprPtr Parser::node(Expr::Kind kind, Int position) const {
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->position = position;
    return e;
}

ExprPtr Parser::parseString(const String& text) {
    tokenize(text);
    at_ = 0;
    depth_ = 0;
    // Its destructor runs on an exception too, so no pointer to the caller's text is left behind
    // when parseString ends.
    struct Done {
        Parser& p;
        ~Done() {
            p.text_ = nullptr;
            p.tokens_.clear();
        }
    } done{*this};
    ExprPtr e = parseSequence(nullptr);
    if (peek().type != Token::Type::END) unexpected(peek());
    return e;
}

// Expressions separated by ';' up to the closing operator (or the end).
ExprPtr Parser::parseSequence(const char* closing) {
    ExprPtr block = node(Expr::Kind::BLOCK, peek().position);
    auto atClose = [&] { return closing ? isOp(closing) : peek().type == Token::Type::END; };
    while (!atClose()) {
        if (isOp(";")) {
            next();
            continue;
        }
        attach(*block, parseExpr());
        // Neighbours need a `;` even after a closing brace: `if (a) { b; } c` fails at c. The
        // closing operator is left for the caller to take.
        if (!atClose() && !isOp(";")) unexpected(peek());
    }
    return block;
}

ExprPtr Parser::parseExpr() {
    DepthGuard guard(*this);
    return parseAssign();
}

ExprPtr Parser::parseAssign() {
    ExprPtr left = parseBinary(0);
    for (const char* op : kAssignments) {
        if (!isOp(op)) continue;
        const Token t = next();
        // Only a name, a field or an index can be written to, so `1 = 2` throws EInvalidOp.
        // Parentheses leave no node, which makes `(a) = 2` the same as `a = 2`.
        if (left->kind != Expr::Kind::IDENT && left->kind != Expr::Kind::FIELD &&
            left->kind != Expr::Kind::INDEX)
            throw ScriptError(Kind::EInvalidOp, t.text);
        ExprPtr e = node(Expr::Kind::BINOP, t.position);
        e->op = op;
        attach(*e, std::move(left));
        {
            DepthGuard guard(*this);
            // Calling itself for the right side makes assignment group from the right: `a = b = 3`
            // sets b, then a.
            attach(*e, parseAssign());
        }
        return e;
    }
    return left;
}

// Each level reads its operands one level tighter, then loops over its own operators. In `1 + 2 *
// 3` the level of `+` gets `2 * 3` as its right operand. The loop groups from the left: `8 - 3 -
// 2` is (8 - 3) - 2, which is 3; reading the right side at the same level would give 8 - (3 - 2),
// which is 7.
ExprPtr Parser::parseBinary(int level) {
    if (level >= int(kLevels.size())) return parseUnary();
    ExprPtr left = parseBinary(level + 1);
    for (;;) {
        const char* found = nullptr;
        for (const char* op : kLevels[size_t(level)])
            if (isOp(op)) found = op;
        if (!found) return left;
        const Token t = next();
        DepthGuard guard(*this);
        ExprPtr e = node(Expr::Kind::BINOP, t.position);
        e->op = found;
        attach(*e, std::move(left));
        attach(*e, parseBinary(level + 1));
        left = std::move(e);
    }
}

// Binds looser than postfix and tighter than binary operators: `-a.b` negates the field, `-a * b`
// negates a and then multiplies.
ExprPtr Parser::parseUnary() {
    DepthGuard guard(*this);
    if (isOp("-") || isOp("!") || isOp("~")) {
        const Token t = next();
        ExprPtr e = node(Expr::Kind::UNOP, t.position);
        e->op = t.text;
        attach(*e, parseUnary());
        return e;
    }
    return parsePostfix();
}

// Wraps what it has read so far again and again, so `a.b[0](1)` becomes a CALL of an INDEX of a
// FIELD.
ExprPtr Parser::parsePostfix() {
    ExprPtr e = parsePrimary();
    for (;;) {
        DepthGuard guard(*this);
        const Int pos = peek().position;
        if (isOp(".")) {
            next();
            const Token name = next();
            if (name.type != Token::Type::IDENT) unexpected(name);
            ExprPtr f = node(Expr::Kind::FIELD, pos);
            f->name = name.text;
            attach(*f, std::move(e));
            e = std::move(f);
        } else if (isOp("[")) {
            next();
            ExprPtr f = node(Expr::Kind::INDEX, pos);
            attach(*f, std::move(e));
            attach(*f, parseExpr());
            expectOp("]");
            e = std::move(f);
        } else if (isOp("(")) {
            next();
            ExprPtr f = node(Expr::Kind::CALL, pos);
            attach(*f, std::move(e));
            // The comma is taken before the loop looks for `)`, so `f(1,)` is the same as `f(1)`.
            // Arrays and records allow a last comma in the same way.
            while (!isOp(")")) {
                attach(*f, parseExpr());
                if (!isOp(")")) expectOp(",");
            }
            next();
            e = std::move(f);
        } else {
            return e;
        }
    }
}

ExprPtr Parser::parsePrimary() {
    const Token& t = peek();
    const Int pos = t.position;
    switch (t.type) {
        case Token::Type::INT:
        case Token::Type::FLOAT:
        case Token::Type::STRING: {
            ExprPtr e = node(Expr::Kind::CONST, pos);
            e->value = next().value;
            return e;
        }
        case Token::Type::IDENT: {
            if (t.text == "var") return parseVar(pos);
            if (t.text == "if" || t.text == "while") {
                // Read before next and expectOp, since reading on can append to the tokens that t
                // refers into.
                const bool isIf = t.text == "if";
                next();
                expectOp("(");
                ExprPtr e = node(isIf ? Expr::Kind::IF : Expr::Kind::WHILE, pos);
                attach(*e, parseExpr());
                expectOp(")");
                attach(*e, parseExpr());
                if (isIf && isIdent("else")) {
                    next();
                    attach(*e, parseExpr());
                }
                return e;
            }
            // Reached by an `else` without its `if`. `if (a) b; else c` ends up here because the
            // `;` has already closed the `if`.
            if (t.text == "else") unexpected(t);
            ExprPtr e = node(Expr::Kind::IDENT, pos);
            e->name = next().text;
            return e;
        }
        case Token::Type::OP: {
            if (t.text == "(") {
                next();
                ExprPtr e = parseExpr();
                expectOp(")");
                return e;
            }
            if (t.text == "[") {
                next();
                ExprPtr e = node(Expr::Kind::ARRAY, pos);
                while (!isOp("]")) {
                    attach(*e, parseExpr());
                    if (!isOp("]")) expectOp(",");
                }
                next();
                return e;
            }
            if (t.text == "{") return parseBraces(pos);
            unexpected(t);
        }
        case Token::Type::END: unexpected(t);
    }
    unexpected(t);
}

ExprPtr Parser::parseBraces(Int position) {
    next();  // {
    // With allowJSON, `{}` and a brace followed by a key and `:` are records, while `{a; b}` is a
    // block. Without it every brace opens a block, so `{}` evaluates to null.
    const bool record =
        allowJSON &&
        (isOp("}") ||
         ((peek().type == Token::Type::STRING || peek().type == Token::Type::IDENT) && isOp(":", 1)));
    if (!record) {
        ExprPtr block = parseSequence("}");
        next();
        return block;
    }
    ExprPtr e = node(Expr::Kind::RECORD, position);
    while (!isOp("}")) {
        // names and args grow together, as the interpreter pairs them by index. A quoted key uses
        // value, in which the quotes are gone and the escapes resolved.
        const Token key = next();
        if (key.type == Token::Type::STRING)
            e->names.push_back(key.value.asString());
        else if (key.type == Token::Type::IDENT)
            e->names.push_back(key.text);
        else
            unexpected(key);
        expectOp(":");
        attach(*e, parseExpr());
        if (!isOp("}")) expectOp(",");
    }
    next();
    return e;
}

ExprPtr Parser::parseVar(Int position) {
    next();  // var
    const Token name = next();
    if (name.type != Token::Type::IDENT) unexpected(name);
    ExprPtr e = node(Expr::Kind::VAR, position);
    e->name = name.text;
    if (isOp(":")) {
        if (!allowTypes) unexpected(peek());
        next();
        // The type is checked for its form and then dropped; the node does not hold it. A count
        // left over means one `>` too many, as in `var x:A<B>>`.
        int pendingClose = 0;
        parseType(pendingClose);
        if (pendingClose != 0) unexpected(peek());
    }
    if (isOp("=")) {
        next();
        attach(*e, parseExpr());
    }
    return e;
}

// A type path with optional parameters; `>>` closes two levels at once.
void Parser::parseType(int& pendingClose) {
    DepthGuard guard(*this);
    const Token name = next();
    if (name.type != Token::Type::IDENT) unexpected(name);
    while (isOp(".")) {
        next();
        if (next().type != Token::Type::IDENT) unexpected(peek());
    }
    if (!isOp("<")) return;
    next();
    for (;;) {
        parseType(pendingClose);
        // In `A<B<C>>` the inner call, reading B, meets `>>`, takes it and sets pendingClose to 1.
        // The outer one, reading A, sees the 1, sets it back to 0 and returns without looking for
        // a `>` of its own.
        if (pendingClose > 0) {
            --pendingClose;
            return;
        }
        if (isOp(",")) {
            next();
            continue;
        }
        if (isOp(">")) {
            next();
            return;
        }
        if (isOp(">>")) {
            next();
            ++pendingClose;
            return;
        }
        unexpected(peek());
    }
}

}  // namespace platform::script
