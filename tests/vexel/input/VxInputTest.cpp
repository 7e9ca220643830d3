/*
 * Drives single inputs by hand, with no engine or keyboard around them. A table of start states
 * and operation strings fixes how last and current change, the queries are then compared with
 * hasState, and finally the same members are reached by name. press and release stand for the
 * events between two steps and update for the step itself, so their order decides which state a
 * step sees. Cases share nothing, since each builds its own input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Error.h"
#include "vexel/input/VxInput.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;

namespace {
constexpr Int JR = VxInputState::JUST_RELEASED, R = VxInputState::RELEASED, P = VxInputState::PRESSED,
              JP = VxInputState::JUST_PRESSED;

// Runs "p" (press), "r" (release), "u" (update) and "x" (reset) on an input.
void run(VxInput& input, const std::string& ops) {
    for (char op : ops) {
        switch (op) {
            case 'p': input.press(); break;
            case 'r': input.release(); break;
            case 'u': input.update(); break;
            case 'x': input.reset(); break;
        }
    }
}
}  // namespace

TEST(VxInput, EventsAndStepsFollowTheFourStateMachine) {
    struct Case {
        const char* what;
        Int last, current;  // start
        const char* ops;
        Int expectLast, expectCurrent;
    };
    // For example "puu" from released: press sets current to JUST_PRESSED, the first update copies
    // that into last, and the second finds both equal and settles them to PRESSED.
    const Case cases[] = {
        {"press, then the step that sees it", R, R, "pu", JP, JP},
        {"the step after settles to pressed", R, R, "puu", P, P},
        {"release of a held key", P, P, "ru", JR, JR},
        {"and settles to released", P, P, "ruu", R, R},
        {"down and up between two steps lose the press", R, R, "pru", JR, JR},
        {"a second down before the step hides just-pressed", R, R, "ppu", P, P},
        {"repeats while held stay pressed", P, P, "pppu", P, P},
        {"release of a released input", R, R, "r", R, R},
        {"release of a just-released input skips a step", P, JR, "r", JR, R},
        {"a state written into current", P, JP, "u", JP, JP},
        {"and its next step", P, JP, "uu", P, P},
        {"reset has no just-released step", P, P, "x", R, R},
        {"press after just-released", JR, JR, "p", JR, JP},
    };
    for (const Case& c : cases) {
        VxInput input(7);
        // Both fields are written directly so that a case can start anywhere, even with last
        // PRESSED and current JUST_RELEASED.
        input.last = c.last;
        input.current = c.current;
        run(input, c.ops);
        EXPECT_EQ(input.last, c.expectLast) << c.what;
        EXPECT_EQ(input.current, c.expectCurrent) << c.what;
    }
}

TEST(VxInput, StateQueriesAgreeWithHasState) {
    const Int states[] = {JR, R, P, JP};
    for (Int s : states) {
        VxInput input(1);
        input.current = s;
        EXPECT_EQ(input.get_released(), input.hasState(R)) << s;
        EXPECT_EQ(input.get_pressed(), input.hasState(P)) << s;
        EXPECT_EQ(input.get_justPressed(), input.hasState(JP)) << s;
        EXPECT_EQ(input.get_justReleased(), input.hasState(JR)) << s;
        // The just states count as their wider state too, so released also holds for JUST_RELEASED
        // and pressed for JUST_PRESSED.
        EXPECT_EQ(input.get_released(), s == R || s == JR) << s;
        EXPECT_EQ(input.get_pressed(), s == P || s == JP) << s;
        EXPECT_FALSE(input.hasState(3)) << s;
        EXPECT_FALSE(input.hasState(-2)) << s;
    }
    VxInput fresh(2);
    EXPECT_TRUE(fresh.get_released());
    // A new input must not look as if it had just been let go.
    EXPECT_FALSE(fresh.get_justReleased());
}

TEST(VxInput, MembersByNameAreTyped) {
    Ref<VxInput> input = makeRef<VxInput>(13);
    input->press();
    const VxPropertyRegistry& reg = input->propertyRegistry();
    void* self = input->propertySelf();
    EXPECT_EQ(reg.get<Int>(self, "ID"), 13);
    EXPECT_EQ(reg.get<Int>(self, "current"), JP);
    EXPECT_EQ(reg.get<bool>(self, "justPressed"), true);
    reg.set(self, "current", P);
    EXPECT_TRUE(input->get_pressed());
    EXPECT_THROW(reg.set(self, "current", "pressed"), platform::Error);
    // pressed is computed from current and cannot be written; the state is changed through current
    // alone.
    EXPECT_THROW(reg.set(self, "pressed", false), platform::Error);
    // Neither refused write left a trace.
    EXPECT_EQ(input->current, P);
}
