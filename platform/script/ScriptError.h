#pragma once

#include "platform/core/Error.h"
#include "platform/core/Types.h"

namespace platform::script {

// An error of the expression interpreter, parsing or evaluating. `detail` is the name,
// operator or limit the error is about; the message reads "<what>: <detail>".
class ScriptError : public Error {
public:
    enum class Kind {
        EInvalidChar,  // a character no token starts with
        EUnexpected,   // a token where another was expected (detail: the token)
        EUnterminatedString,
        EInvalidAccess,    // a field of null (detail: the field)
        EUnknownVariable,  // a name with no value (detail: the name)
        EUnknownField,     // a field the object does not have or does not let be reached
        EInvalidOp,        // an operator on values it does not take (detail: the operator)
        ECallNonFunction,
        EInvalidIndex,
        ERefused,  // the host refused a read, write or call (detail: its message)
        EBudget,   // a limit of the evaluation (detail: which)
    };

    ScriptError(Kind kind, String detail, std::source_location where = std::source_location::current());

    Kind kind;
    String detail;

    static const char* kindName(Kind kind);
};

}  // namespace platform::script
