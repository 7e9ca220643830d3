/*
 * Feeds the parser and interpreter with generated scripts for up to three seconds. Each round
 * either strings random tokens together or damages one of the valid seeds, then parses and
 * evaluates the text with a small step budget. A ScriptError is as good an outcome as a value;
 * what fails the test is another exception, a slow run or too many steps.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "platform/script/Interp.h"
#include "platform/script/Parser.h"
#include "platform/script/ScriptError.h"

using namespace platform::script;
using platform::String;

// Random and mutated command text, for a bounded time: every run ends in a value or a
// ScriptError, within its budget.
TEST(ScriptFuzz, RandomAndMutatedCommandsEndWithinTheirBudget) {
    const std::vector<String> seeds = {
        "var a = [1, 2, {b: 'c'}]; a[2].b + a.length",
        "var i = 0; while (i < 100) { i += 1; if (i % 7 == 0) trace(i) }",
        "{\"x\": [1, 2.5e3, -0x10], y: {z: null}}.x[1] * 2",
        "var t : Array<Map<String, Int>> = []; t.push({k: 1}); t[0].k",
        "!(1 < 2) || (3 >= 4) && ~5 ^ 6 << 2 >> 1",
        "var s = 'q'; while (s.length < 64) s = s + s; s",
    };
    const std::vector<String> atoms = {
        "(",      ")", "[",    "]",   "{",          "}",     ",",     ";",    ".",     ":",     "=",
        "+=",     "+", "-",    "*",   "/",          "%",     "==",    "<",    ">>",    "&&",    "||",
        "!",      "~", "var ", "if",  "else",       "while", "true",  "null", "x",     "a",     "push",
        "length", "0", "1",    "2.5", "0x7fffffff", "'s'",   "\"t\"", " ",    "trace", "1e308", "pop",
    };
    // A fixed seed gives the same texts in the same order each time, so a failure can be repeated.
    std::mt19937 rng(67);
    auto pick = [&](size_t n) { return size_t(rng() % n); };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int runs = 0;
    for (; runs < 20000 && std::chrono::steady_clock::now() < deadline; ++runs) {
        String text;
        if (rng() % 2) {
            const size_t n = 1 + pick(40);
            for (size_t i = 0; i < n; ++i) text += atoms[pick(atoms.size())];
        } else {
            text = seeds[pick(seeds.size())];
            const size_t edits = 1 + pick(6);
            // An erase can leave the text empty, and pick(0) would then divide by zero, so the
            // edits stop there.
            for (size_t k = 0; k < edits && !text.empty(); ++k) {
                const size_t at = pick(text.size());
                switch (rng() % 4) {
                    case 0: text.erase(at, 1 + pick(4)); break;
                    case 1: text.insert(at, atoms[pick(atoms.size())]); break;
                    // 32 + 0..94 covers the printable ASCII characters, from space to "~".
                    case 2: text[at] = char(32 + pick(95)); break;
                    default: text.insert(at, text.substr(pick(text.size()), pick(12))); break;
                }
            }
        }
        Parser parser;
        parser.allowJSON = true;
        parser.allowTypes = true;
        Interp interp;
        interp.maxSteps = 20000;
        const auto start = std::chrono::steady_clock::now();
        try {
            ExprPtr e = parser.parseString(text);
            interp.expr(*e);
        } catch (const ScriptError&) {
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The text is printed with the failure, ready to be tried by itself.
        ASSERT_LT(ms, 250) << text;
        ASSERT_LE(interp.get_stepsUsed(), interp.maxSteps + 1) << text;
    }
    // Keeps the test from passing when the deadline cut it off after only a handful of scripts.
    EXPECT_GT(runs, 100);
}
