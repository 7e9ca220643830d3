#pragma once

#include <vector>

#include "platform/core/Types.h"
#include "platform/script/Expr.h"

namespace platform::script {

// Turns one line of expression text into a tree. The language: numbers (decimal, hex after
// 0x), texts in single or double quotes, names, field access, indexing, calls, the unary
// operators - ! ~, the binary operators of arithmetic, comparison, logic and bits,
// assignment (= and the compound forms), array literals, `var name = value`, `if`,
// `while`, blocks in braces and expressions separated by ';'. With allowJSON, a brace that
// starts `{}` or `{key: ...}` is a record literal; with allowTypes, `var` takes a type
// annotation (`var x : Int = 1`), which is read and ignored.
//
// Errors are ScriptErrors; text longer than maxSourceLength, literals longer than
// maxStringLength and nesting deeper than maxDepth stop with the EBudget error, never
// with an overflow of the stack.
class Parser {
public:
    bool allowJSON = false;
    bool allowTypes = false;
    Int maxDepth = 200;
    Int maxSourceLength = 65536;
    Int maxStringLength = 1 << 18;

    // An empty text gives an empty block, whose value is null.
    ExprPtr parseString(const String& text);

    struct Token {
        enum class Type { INT, FLOAT, STRING, IDENT, OP, END };
        Type type = Type::END;
        String text;
        Value value;
        Int position = 0;
    };

private:
    std::vector<Token> tokens_;
    const String* text_ = nullptr;
    size_t lexed_ = 0;
    size_t at_ = 0;
    Int depth_ = 0;

    void tokenize(const String& text);
    void lexOne();
    const Token& peek(size_t ahead = 0);
    Token next();
    bool isOp(const char* op, size_t ahead = 0);
    bool isIdent(const char* word, size_t ahead = 0);
    void expectOp(const char* op);
    [[noreturn]] void unexpected(const Token& t) const;

    struct DepthGuard {
        Parser& p;
        explicit DepthGuard(Parser& parser);
        ~DepthGuard() { --p.depth_; }
    };

    ExprPtr node(Expr::Kind kind, Int position) const;
    // Adds a child; a tree taller than maxDepth stops with EBudget.
    void attach(Expr& parent, ExprPtr child) const;
    ExprPtr parseSequence(const char* closing);
    ExprPtr parseExpr();
    ExprPtr parseAssign();
    ExprPtr parseBinary(int level);
    ExprPtr parseUnary();
    ExprPtr parsePostfix();
    ExprPtr parsePrimary();
    ExprPtr parseBraces(Int position);
    ExprPtr parseVar(Int position);
    void parseType(int& pendingClose);
};

}  // namespace platform::script
