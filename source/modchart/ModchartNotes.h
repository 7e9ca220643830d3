#pragma once

namespace game {

class LuaBridge;

// The script functions for the notes on screen ("getRenderedNotes" to
// "setRenderedNoteAngle"). A note is named by its index in the play screen's live note
// group, looked up afresh at every call; an index that holds no note fails the call.
class ModchartNotes {
public:
    static void registerFunctions(LuaBridge& bridge);
};

}  // namespace game
