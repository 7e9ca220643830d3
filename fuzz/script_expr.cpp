// The console's expression language: any text parses to a tree or is refused, and any tree
// evaluates to a value or an error within the interpreter's budget.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/script/Interp.h"
#include "platform/script/Parser.h"
#include "platform/script/ScriptError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::script::Parser parser;
    parser.allowJSON = true;
    parser.allowTypes = true;
    platform::script::Interp interp;
    try {
        platform::script::ExprPtr tree = parser.parseString(text);
        interp.expr(*tree);
    } catch (const platform::script::ScriptError&) {
    }
    return 0;
}
