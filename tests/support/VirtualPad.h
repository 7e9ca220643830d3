#pragma once

#include <string>

struct _SDL_Joystick;

// A game controller that exists only in SDL (a virtual joystick with the full controller
// layout), so that the controller path runs without hardware. Needs SDL's game-controller
// subsystem, which the object holds a reference to while it lives.
class VirtualPad {
public:
    // Whether SDL's game-controller subsystem can start here; the reason otherwise.
    static bool available(std::string* why = nullptr);
    // Hands every waiting SDL event to the game-controller services.
    static void pump();

    explicit VirtualPad(const std::string& name = "Virtual Test Pad");
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool attached() const { return joystick_ != nullptr; }
    // Values in SDL units: axes -32768..32767 (triggers 0..32767), buttons by SDL index.
    void setAxis(int axis, int value);
    void setButton(int button, bool down);
    void detach();

private:
    _SDL_Joystick* joystick_ = nullptr;
    int deviceIndex_ = -1;
    bool subsystem_ = false;
};
