/*
 * Builds the message of an interpreter error: the constructor gets the fixed phrase for the kind
 * from kindName, puts the detail after it and hands the text to the Error base.
 */
#include "platform/script/ScriptError.h"

namespace platform::script {

const char* ScriptError::kindName(Kind kind) {
    switch (kind) {
        case Kind::EInvalidChar: return "Invalid character";
        case Kind::EUnexpected: return "Unexpected";
        case Kind::EUnterminatedString: return "Unterminated string";
        case Kind::EInvalidAccess: return "Invalid access to field";
        case Kind::EUnknownVariable: return "Unknown variable";
        case Kind::EUnknownField: return "Unknown field";
        case Kind::EInvalidOp: return "Invalid operation";
        case Kind::ECallNonFunction: return "Call of a value that is not a function";
        case Kind::EInvalidIndex: return "Invalid index";
        case Kind::ERefused: return "Refused";
        case Kind::EBudget: return "Evaluation limit reached";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "Error";
}

// The base is initialised before the members, so the message reads detail_ before it is moved
// away.
ScriptError::ScriptError(Kind kind_, String detail_, std::source_location where)
    : Error(String(kindName(kind_)) + ": " + detail_, where), kind(kind_), detail(std::move(detail_)) {}

}  // namespace platform::script
