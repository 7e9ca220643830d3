/*
 * Lets a song's script read and move the notes held in the play screen's note group. The functions
 * take their arguments from the LuaCall by position, turn a note index into a Note through a
 * bounds-checked lookup, and then return a value or write to the note. The setters raise
 * modifiedByLua before they write. Nothing is kept between calls, so an index means whatever the
 * group holds at that moment. A thrown Error is how a bad index or a missing screen reaches the
 * script.
 */
#include "source/modchart/ModchartNotes.h"

#include <cmath>

#include "platform/core/Error.h"
#include "platform/core/Num.h"
#include "source/modchart/LuaBridge.h"
#include "source/modchart/ModchartState.h"
#include "source/notes/Note.h"
#include "source/notes/StrumNote.h"
#include "source/play/PlayState.h"
#include "vexel/group/VxTypedGroup.h"

namespace game {

namespace {

// The throw on a null group lets callers work with a reference; screen() throws first when no play
// screen is running.
vexel::VxTypedGroup<Note>& notes() {
    vexel::VxTypedGroup<Note>* g = ModchartState::screen().judge().notes.get();
    if (!g) throw platform::Error("the play screen has no notes");
    return *g;
}

// The argument position varies: the getters pass 0, alpha and angle pass 1, scale passes 2. A slot
// in range but empty fails just as an index past the end does.
Note& note(LuaCall& c, size_t argument) {
    const Int id = c.toInt(argument);
    const auto& members = notes().members;
    if (id < 0 || static_cast<size_t>(id) >= members.size() || !members[static_cast<size_t>(id)])
        throw platform::Error("no rendered note at index " + platform::num::toString(id));
    return *members[static_cast<size_t>(id)];
}

void getRenderedNotes(LuaCall& c) { c.returnInt(notes().length); }
// Looks at the members array, which can hold empty slots, so true does not promise a note at index
// 0.
void anyNotes(LuaCall& c) { c.returnBool(!notes().members.empty()); }
void getRenderedNoteX(LuaCall& c) { c.returnFloat(note(c, 0).x); }
void getRenderedNoteY(LuaCall& c) { c.returnFloat(note(c, 0).y); }
void getRenderedNoteType(LuaCall& c) { c.returnInt(note(c, 0).noteData); }
void isSustain(LuaCall& c) { c.returnBool(note(c, 0).isSustainNote); }
// A note without a note before it is its own parent.
void isParentSustain(LuaCall& c) { c.returnBool(note(c, 0).get_prevNote().isSustainNote); }
void getRenderedNoteParentX(LuaCall& c) { c.returnFloat(note(c, 0).get_prevNote().x); }
void getRenderedNoteParentY(LuaCall& c) { c.returnFloat(note(c, 0).get_prevNote().y); }
// The answer is the mustPress flag, the same one getRenderedNoteCalcX uses to choose a strum
// group.
void getRenderedNoteHit(LuaCall& c) { c.returnBool(note(c, 0).mustPress); }
// Gives the x of the arrow in the note's lane, not of the note. With noteData 2, a mustPress note
// reads member 2 of playerStrums and any other note reads member 2 of strumLineNotes.
void getRenderedNoteCalcX(LuaCall& c) {
    const Note& n = note(c, 0);
    const auto& group = n.mustPress ? PlayState::playerStrums : PlayState::strumLineNotes;
    // The sign is dropped, so -1 reads lane 1. The range test below is done on the Float, before
    // the cast to an index.
    const Float lane = std::floor(std::abs(Float(n.noteData)));
    if (!group || lane >= Float(group->members.size()) || !group->members[static_cast<size_t>(lane)])
        throw platform::Error("no strum arrow for lane " + platform::num::toString(n.noteData));
    c.returnFloat(group->members[static_cast<size_t>(lane)]->x);
}
void getRenderedNoteStrumtime(LuaCall& c) { c.returnFloat(note(c, 0).strumTime); }
void getRenderedNoteScaleX(LuaCall& c) {
    const Note& n = note(c, 0);
    c.returnFloat(n.scale ? n.scale->x : 0);
}
void getRenderedNoteWidth(LuaCall& c) { c.returnFloat(note(c, 0).width); }

// The arguments are x, y and then the index. The index is checked before x and y are read, and the
// check is written out here so that the script gets its own message.
void setRenderedNotePos(LuaCall& c) {
    const Int id = c.toInt(2);
    const auto& members = notes().members;
    if (id < 0 || static_cast<size_t>(id) >= members.size() || !members[static_cast<size_t>(id)])
        throw platform::Error("error! you cannot set a rendered notes position when it doesnt exist! ID: " +
                              platform::num::toString(id));
    Note& n = *members[static_cast<size_t>(id)];
    n.modifiedByLua = true;
    n.set_x(c.toFloat(0));
    n.set_y(c.toFloat(1));
}
void setRenderedNoteAlpha(LuaCall& c) {
    Note& n = note(c, 1);
    n.modifiedByLua = true;
    n.set_alpha(c.toFloat(0));
}
// Arguments 0 and 1 are read with toInt, unlike the values of the other setters, and the index
// comes last.
void setRenderedNoteScale(LuaCall& c) {
    Note& n = note(c, 2);
    n.modifiedByLua = true;
    n.setGraphicSize(c.toInt(0), c.toInt(1));
}
void setRenderedNoteAngle(LuaCall& c) {
    Note& n = note(c, 1);
    n.modifiedByLua = true;
    n.set_angle(c.toFloat(0));
}

}  // namespace

// The quoted names are what songs' scripts call, so they must stay as they are even if the C++
// functions are renamed.
void ModchartNotes::registerFunctions(LuaBridge& bridge) {
    bridge.registerFunction("getRenderedNotes", getRenderedNotes);
    bridge.registerFunction("getRenderedNoteX", getRenderedNoteX);
    bridge.registerFunction("getRenderedNoteY", getRenderedNoteY);
    bridge.registerFunction("getRenderedNoteType", getRenderedNoteType);
    bridge.registerFunction("isSustain", isSustain);
    bridge.registerFunction("isParentSustain", isParentSustain);
    bridge.registerFunction("getRenderedNoteParentX", getRenderedNoteParentX);
    bridge.registerFunction("getRenderedNoteParentY", getRenderedNoteParentY);
    bridge.registerFunction("getRenderedNoteHit", getRenderedNoteHit);
    bridge.registerFunction("getRenderedNoteCalcX", getRenderedNoteCalcX);
    bridge.registerFunction("anyNotes", anyNotes);
    bridge.registerFunction("getRenderedNoteStrumtime", getRenderedNoteStrumtime);
    bridge.registerFunction("getRenderedNoteScaleX", getRenderedNoteScaleX);
    bridge.registerFunction("setRenderedNotePos", setRenderedNotePos);
    bridge.registerFunction("setRenderedNoteAlpha", setRenderedNoteAlpha);
    // Registered twice: the second registration replaces the first.
    bridge.registerFunction("setRenderedNoteScale", setRenderedNoteScale);
    bridge.registerFunction("setRenderedNoteScale", setRenderedNoteScale);
    bridge.registerFunction("getRenderedNoteWidth", getRenderedNoteWidth);
    bridge.registerFunction("setRenderedNoteAngle", setRenderedNoteAngle);
}

}  // namespace game
