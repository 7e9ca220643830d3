#pragma once

#include <memory>
#include <vector>

#include "platform/core/Types.h"
#include "platform/script/Value.h"

namespace platform::script {

// A node of an expression tree, as the parser makes it.
struct Expr {
    enum class Kind {
        CONST,   // value
        IDENT,   // name
        VAR,     // var name (: type) = args[0] (args empty without a value)
        FIELD,   // args[0].name
        INDEX,   // args[0][args[1]]
        CALL,    // args[0](args[1..])
        UNOP,    // op args[0]
        BINOP,   // args[0] op args[1]; op "=", "+=", ... assign
        ARRAY,   // [args...]
        RECORD,  // {names[i]: args[i]}
        IF,      // if (args[0]) args[1] else args[2]
        WHILE,   // while (args[0]) args[1]
        BLOCK,   // args separated by ';' (empty: null)
    };

    Kind kind = Kind::CONST;
    Value value;
    String name;
    String op;
    std::vector<String> names;
    std::vector<std::unique_ptr<Expr>> args;
    Int position = 0;  // of its first character in the text
    Int height = 1;    // of the tree below it, itself included
};

using ExprPtr = std::unique_ptr<Expr>;

}  // namespace platform::script
