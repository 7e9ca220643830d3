/*
 * Runs script commands against C++ objects and checks both the value a command yields and what it
 * did to the object. A name registered with the console leads to an object, whose property
 * registry decides which members a script can reach and whether through a getter, a setter or a
 * field. Failures come back as script errors sorted by kind, including a budget error for commands
 * that would not end. The parser and interpreter are static, shared by the whole process, so init
 * has to run before any command and each fixture clears them when it goes.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/core/Dynamic.h"
#include "platform/script/ScriptError.h"
#include "support/Sanitizers.h"
#include "support/VxTestEngine.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/system/debug/console/ConsoleUtil.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;
using platform::script::ScriptError;
using Value = ConsoleUtil::Value;
using EKind = ScriptError::Kind;

namespace {

// An object with members by name: a getter that counts its reads, a setter that clamps,
// a read-only field, an object field, a method and accessor-named members.
class Probe : public RefCounted {
    VX_PROPERTIES_ROOT(Probe)
public:
    Int reads = 0;
    Int level = 0;
    String name = "probe";
    Ref<Probe> child;
    Int _secret = 7;  // not listed by name

    // Counts each call, so a test can tell how often a command went through the getter; C++ code
    // that reads the field directly leaves the count alone.
    Int get_level() {
        ++reads;
        return level;
    }
    // Clamps to 0..10 and returns the stored value, not the one passed in: 99 gives 10 and -20
    // gives 0.
    Int set_level(Int v) { return level = v < 0 ? 0 : (v > 10 ? 10 : v); }
    Int add(Int a, Int b) { return a + b; }
};

const VxPropertyRegistry& Probe::staticProperties() {
    // Built once, on first use, and shared by every Probe. The accessors therefore take the object
    // as an argument and capture nothing.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("test.Probe");
        // The builder fills reg in place. The get_ and set_ names are there for the completion
        // test: x is registered alongside its accessor names, while y exists through them alone.
        VxPropertyRegistry::Builder<Probe>(reg)
            .prop("level", &Probe::get_level, &Probe::set_level)
            .field("name", &Probe::name)
            .readOnlyField("reads", &Probe::reads)
            .object<Probe>(
                "child", [](Probe& p) { return p.child.get(); },
                [](Probe& p, Probe* c) { p.child = Ref<Probe>(c); })
            .readOnly("get_x", [](Probe&) { return 1; })
            .readOnly("set_x", [](Probe&) { return 1; })
            .readOnly("x", [](Probe&) { return 1; })
            .readOnly("get_y", [](Probe&) { return 2; })
            .readOnly("set_y", [](Probe&) { return 2; })
            .readOnly("_hidden", [](Probe&) { return 0; })
            .method("add", &Probe::add);
        return reg;
    }();
    return r;
}

struct ConsoleFixture {
    test::VxTestEngine engine;
    Ref<Probe> probe = makeRef<Probe>();
    // init comes first because it starts a fresh interpreter without registered names; registering
    // before it would lose the probe.
    ConsoleFixture() {
        ConsoleUtil::init();
        ConsoleUtil::registerObject("probe", ConsoleUtil::objectOf(probe.get()));
    }
    // The body of a destructor runs before the members are destroyed, so the interpreter drops its
    // hold on the probe while the probe and the engine still exist.
    ~ConsoleFixture() {
        ConsoleUtil::interp.reset();
        ConsoleUtil::parser.reset();
    }
};

// Empty means the command ran to its end. An exception of another type is not caught here and
// fails the calling test.
std::optional<ScriptError> errorOf(const String& command) {
    try {
        ConsoleUtil::runCommand(command);
    } catch (const ScriptError& e) {
        return e;
    }
    return std::nullopt;
}

}  // namespace

TEST(ConsoleUtil, CommandsReadThroughGettersAndWriteThroughSetters) {
    ConsoleFixture f;
    struct Case {
        const char* command;
        const char* value;
    };
    // The order matters, since all the commands act on one probe. Level goes to 4, then 99 clamps
    // to 10, then 10 - 30 = -20 clamps to 0; the name is read before it is changed, and the last
    // command leaves the 3 checked below.
    const Case cases[] = {
        {"probe.level", "0"},
        {"probe.level = 4", "4"},
        {"probe.level = 99; probe.level", "10"},  // the setter clamps
        {"probe.level -= 30; probe.level", "0"},
        {"probe.name + '!'", "probe!"},
        {"probe.name = 'renamed';", "renamed"},
        {"probe.add(20, 22)", "42"},
        {"probe.child", "null"},
        {"var p : test.Probe = probe; p.level = 3; probe.level", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(ConsoleUtil::runCommand(c.command).toString(), c.value);
    }
    EXPECT_EQ(f.probe->level, 3);
    EXPECT_EQ(f.probe->name, "renamed");
    // Taken from the field itself, which does not count as a read, so the command must add exactly
    // one getter call.
    const Int before = f.probe->reads;
    ConsoleUtil::runCommand("probe.level");
    EXPECT_EQ(f.probe->reads, before + 1);

    // Objects through object properties.
    auto child = makeRef<Probe>();
    ConsoleUtil::registerObject("other", ConsoleUtil::objectOf(child.get()));
    ConsoleUtil::runCommand("probe.child = other; probe.child.level = 6");
    EXPECT_EQ(f.probe->child, child);
    EXPECT_EQ(child->level, 6);

    // An engine sprite: x through its setter, alpha clamped by its setter, its scale point.
    auto sprite = makeRef<VxSprite>(10, 20);
    ConsoleUtil::registerObject("sprite", ConsoleUtil::objectOf(sprite.get()));
    EXPECT_EQ(ConsoleUtil::runCommand("sprite.x += 5; sprite.alpha = 7; sprite.alpha").toString(), "1");
    EXPECT_EQ(sprite->x, 15);
    ConsoleUtil::runCommand("sprite.scale.x = 2.5");
    EXPECT_EQ(sprite->scale->x, 2.5);
    EXPECT_EQ(ConsoleUtil::runCommand("sprite.visible").toString(), "true");
}

TEST(ConsoleUtil, TheVocabularyIsClosedAndWritesAreChecked) {
    ConsoleFixture f;
    struct Case {
        const char* command;
        EKind kind;
    };
    // The kinds separate four failures: reaching into null, a member the registry does not list, a
    // write or call whose target or argument types do not allow it, and a name never registered.
    // C++ class names fall in the last group, even that of the registered probe's own class.
    const Case cases[] = {
        {"var n = null; n.level", EKind::EInvalidAccess},
        {"var n = null; n.level = 1", EKind::EInvalidAccess},
        {"probe.child.level", EKind::EInvalidAccess},
        {"probe.unknown", EKind::EUnknownField},
        {"probe._secret", EKind::EUnknownField},
        {"probe._secret = 1", EKind::EUnknownField},
        {"probe.level = 'high'", EKind::ERefused},
        {"probe.reads = 3", EKind::ERefused},
        {"probe.add('a', 1)", EKind::ERefused},
        {"probe.child = 5", EKind::ERefused},
        {"probe.level = probe", EKind::ERefused},
        {"Probe", EKind::EUnknownVariable},
        {"VxG", EKind::EUnknownVariable},
        {"VxSprite.staticProperties", EKind::EUnknownVariable},
        {"Type.resolveClass('vexel.VxG')", EKind::EUnknownVariable},
        {"Sys.command('ls')", EKind::EUnknownVariable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        auto e = errorOf(c.command);
        // Has to stop the test here, because the next line dereferences the optional.
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->kind, c.kind) << e->what();
    }
    const auto e = errorOf("var n = null; n.level");
    EXPECT_EQ(e->detail, "level");
    // The refused writes must leave nothing behind, so both fields still hold their initial
    // values.
    EXPECT_EQ(f.probe->level, 0);
    EXPECT_EQ(f.probe->_secret, 7);
}

TEST(ConsoleUtil, RunawayCommandsStopWithTheBudgetErrorQuickly) {
    ConsoleFixture f;
    // Depth alone must exhaust the budget: the expression inside the 5000 parentheses is a single
    // cheap read.
    const String deep = String(5000, '(') + "probe.level" + String(5000, ')');
    // The last command doubles a string each round. Starting from the five letters of "probe", 30
    // rounds would pass five billion characters, so counting loop rounds alone would stop it far
    // too late.
    for (const String& command : {String("while (true) probe.level += 1"), deep,
                                  String("var s = probe.name; while (true) s = s + s")}) {
        SCOPED_TRACE(command.substr(0, 40));
        const auto start = std::chrono::steady_clock::now();
        auto e = errorOf(command);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->kind, EKind::EBudget);
        // Sanitizer builds run slower, so the limit of 50 ms is scaled for them.
        EXPECT_LT(ms, 50 * sanitizerSlowdown);
    }
}

TEST(ConsoleUtil, ParsingRegistrationAndGlobals) {
    ConsoleFixture f;
    // One trailing semicolon goes; a second is parsed (an empty expression after it).
    EXPECT_EQ(ConsoleUtil::runCommand("1 + 1;;").toString(), "2");
    // Once its one trailing semicolon is gone, this is the same as the empty command below.
    EXPECT_EQ(ConsoleUtil::runCommand(";").toString(), "null");
    EXPECT_EQ(ConsoleUtil::runCommand("").toString(), "null");

    // A second init drops the fixture's probe too, which is why the lists of globals here do not
    // contain it.
    ConsoleUtil::init();
    EXPECT_EQ(ConsoleUtil::interp->getGlobals(), (std::vector<String>{"false", "null", "trace", "true"}));
    auto before = ConsoleUtil::interp->variables.size();
    // None of these four adds a variable: registerFunction skips a number and null, registerObject
    // skips a number and a boolean.
    ConsoleUtil::registerFunction("n", Value(Int(3)));
    ConsoleUtil::registerFunction("none", Value());
    ConsoleUtil::registerObject("num", Value(1.5));
    ConsoleUtil::registerObject("flag", Value(true));
    EXPECT_EQ(ConsoleUtil::interp->variables.size(), before);
    // Unlike registerFunction, registerObject keeps null, as a variable that exists and holds
    // null. With the text and the function that makes the three new entries.
    ConsoleUtil::registerObject("nothing", Value());
    ConsoleUtil::registerObject("text", Value("t"));
    ConsoleUtil::registerFunction("twice", ConsoleUtil::function("twice", [](const std::vector<Value>& a) {
                                      return Value(a.at(0).asInt() * 2);
                                  }));
    EXPECT_EQ(ConsoleUtil::interp->variables.size(), before + 3);
    EXPECT_TRUE(ConsoleUtil::interp->variables.at("nothing").isNull());
    EXPECT_EQ(ConsoleUtil::runCommand("var v = twice(4); v").toString(), "8");
    // The variable declared by a command comes first, ahead of the sorted registered and built-in
    // names. It also shows that v outlives the command that declared it.
    EXPECT_EQ(ConsoleUtil::interp->getGlobals(),
              (std::vector<String>{"v", "false", "nothing", "null", "text", "trace", "true", "twice"}));
    // init forgets every name.
    ConsoleUtil::init();
    EXPECT_EQ(errorOf("twice(1)")->kind, EKind::EUnknownVariable);
    ConsoleUtil::log("goes nowhere");
}

TEST(ConsoleUtil, FieldsForCompletion) {
    ConsoleFixture f;
    // get_x, set_x and x fold into a single x, and y is listed though just its accessor names are
    // registered. Names with a leading underscore go last.
    EXPECT_EQ(ConsoleUtil::getFields(ConsoleUtil::objectOf(f.probe.get())),
              (std::vector<String>{"add", "child", "level", "name", "reads", "x", "y", "_hidden"}));
    // Case is ignored within each group, so alpha precedes Zed and _A precedes _b.
    EXPECT_EQ(ConsoleUtil::sortFields({"_b", "Zed", "alpha", "_A"}),
              (std::vector<String>{"alpha", "Zed", "_A", "_b"}));
    EXPECT_EQ(ConsoleUtil::getFields(ConsoleUtil::runCommand("{zeta: 1, Alpha: 2, _u: 3}")),
              (std::vector<String>{"Alpha", "zeta", "_u"}));
    // Null and plain numbers have no members, and asking for them gives an empty list rather than
    // an error.
    EXPECT_TRUE(ConsoleUtil::getFields(Value()).empty());
    EXPECT_TRUE(ConsoleUtil::getFields(Value(Int(4))).empty());
    // An engine object lists its own members and its ancestors'.
    auto sprite = makeRef<VxSprite>();
    const auto fields = ConsoleUtil::getFields(ConsoleUtil::objectOf(sprite.get()));
    for (const char* name : {"alpha", "x", "visible", "scale"})
        EXPECT_NE(std::find(fields.begin(), fields.end(), name), fields.end()) << name;
    // An iterator read by name.
    auto left = std::make_shared<int>(3);
    Ref<platform::script::Record> it = ConsoleUtil::interp->makeRecord();
    it->fields.emplace_back("hasNext", ConsoleUtil::function("hasNext", [left](const std::vector<Value>&) {
                                return Value(*left > 0);
                            }));
    it->fields.emplace_back("next", ConsoleUtil::function("next", [left](const std::vector<Value>&) {
                                // Returns the count before lowering it, giving 3, 2, 1; hasNext
                                // then sees 0 and toArray stops with three items.
                                return Value(Int((*left)--));
                            }));
    const auto items = ConsoleUtil::interp->toArray(Value(it));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].asInt(), 3);
    EXPECT_EQ(items[2].asInt(), 1);
}
