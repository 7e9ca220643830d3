#pragma once

#include <optional>
#include <vector>

#include "source/data/Ratings.h"
#include "source/notes/RGBPalette.h"
#include "source/notes/RGBShaderReference.h"
#include "vexel/VxSprite.h"
#include "vexel/util/VxClass.h"

namespace game {

using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// A note's splash colours by name; -1 each until a script sets them.
class NoteSplashData {
    VX_PROPERTIES_ROOT(NoteSplashData)
public:
    Int r = -1;
    Int g = -1;
    Int b = -1;
    virtual ~NoteSplashData() = default;
};

// One chart note, or one piece of a sustain trail: a sprite with its time, lane, type and
// hit state. Every frame update() works out from the song clock whether the player may hit
// it (player notes) or whether it has been sung (opponent notes); the play loop moves it.
// Its look (image, animations, size, recolouring) comes from the note skin rules (NoteSkin).
//
// Construction is two-phase, because the look calls overridable sprite steps: the
// constructor sets the fields, init() runs the rest; make notes with create().
//
// The note owns its rgbShader handle; prevNote and the lane palettes are shared.
class Note : public vexel::VxSprite {
    VX_CLASS_NAME(Note, "Note");
    VX_PROPERTIES(Note)
public:
    // [SECTION] Statics
    static inline Float swagWidth = 112;
    static inline Int PURP_NOTE = 0;
    static inline Int BLUE_NOTE = 1;
    static inline Int GREEN_NOTE = 2;
    static inline Int RED_NOTE = 3;
    // One shared palette per lane, made on first use; kept for the run.
    static inline std::vector<Ref<RGBPalette>> globalRgbShaders;
    // Lanes above this have no shared palette, so scripts cannot grow the list without bound.
    static constexpr Int MAX_PALETTE_LANE = 63;
    // A head's sustain gets at most this many pieces.
    static constexpr Int MAX_SUSTAIN_PIECES = 10000;

    // The lane's shared palette, made (and coloured from GameConfig.arrowRGB for lanes 0 to 3)
    // on first use; null for lanes below 0 or above MAX_PALETTE_LANE.
    static Ref<RGBPalette> initializeGlobalRGBShader(Int lane);
    // The lane scroll animation names, by lane 0 to 3.
    static const char* scrollAnimation(Int lane);
    // The class-level names by name: the lane constants, swagWidth and globalRgbShaders (read
    // and assigned) and initializeGlobalRGBShader.
    static const vexel::VxPropertyRegistry& classStatics();

    // The constructor's arguments in order, with their defaults.
    struct Options {
        Note* prevNote = nullptr;
        bool sustainNote = false;
        Int noteType = 0;
        String noteSkin = "funky";
        String noteStyle = "default";
        bool defaultSetup = true;
    };
    static Ref<Note> create(Float strumTime, Int noteData, Note* prevNote = nullptr, bool sustainNote = false,
                            Int noteType = 0, const String& noteSkin = "funky",
                            const String& noteStyle = "default", bool defaultSetup = true);
    static Ref<Note> vxCreate() { return create(0, 0); }

    // [SECTION] Sustain trails
    // How many pieces follow a head with this sustain length: floor(length / stepCrochet), none
    // when either is not a positive finite number, at most MAX_SUSTAIN_PIECES (with a trace).
    static Int sustainPieceCount(Float sustainLength, Float stepCrochet);
    // Makes the head's sustain pieces and appends them to out: the i-th at the head's time +
    // stepCrochet × (i + 1), each continuing the one before, with the head's lane, type and
    // side. noteStyle is what the head was made with.
    static void appendSustainTrail(Note& head, Float sustainLength, Float stepCrochet, const String& noteSkin,
                                   const String& noteStyle, std::vector<Ref<Note>>& out);

    // [SECTION] Fields
    // By size (numbers, then flags), so that a note's own fields take no padding.
    Float strumTime = 0;
    Float modAngle = 0;
    Float localAngle = 0;
    Float originAngle = 0;
    Float sustainLength = 0;
    Float distance = 2000;
    Float offsetX = 0;
    Float offsetY = 0;
    Float offsetAngle = 0;
    Float multAlpha = 1;
    Float originalHeightForCalcs = 6;
    Float earlyHitMult = 0.5;
    Float noteScore = 1;
    Int noteData = 0;
    Int noteType = 0;
    bool mustPress = false;
    bool canBeHit = false;
    bool tooLate = false;
    bool wasGoodHit = false;
    bool modifiedByLua = false;
    bool isSustainNote = false;
    bool copyX = true;
    bool copyY = true;
    bool copyAngle = false;
    bool copyAlpha = false;
    bool hitByOpponent = false;
    bool ignoreNote = false;
    bool isParent = false;
    // The last judgement of the note; its name by name. With the flags, in their padding.
    Rating rating = Rating::SHIT;
    NoteSplashData noteSplashData;
    // Null for lanes below 0.
    Ref<RGBShaderReference> rgbShader;

    // The note before this one in its lane (for a sustain piece, the piece or head it
    // continues); the note itself when there is none.
    Note& get_prevNote() { return _prevNote ? *_prevNote : *this; }
    // Null (or the note itself) makes the note its own previous note.
    Note* set_prevNote(Note* note);

    ~Note() override;

    // The hit-window maths of the frame; allocates nothing.
    void update(Float elapsed) override;

protected:
    Note();
    // The constructor's steps after the fields: the look, the lane and the sustain set-up.
    virtual void init(Float strumTime, Int noteData, const Options& options);

private:
    // Another note only: the note itself is kept as null, so a note never holds itself.
    Ref<Note> _prevNote;
};

}  // namespace game
