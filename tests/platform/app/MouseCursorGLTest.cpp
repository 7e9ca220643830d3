#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/app/Application.h"
#include "platform/app/Mouse.h"

using namespace platform;

namespace {

std::unique_ptr<Application> openWindow() {
    Application::Config config;
    config.window.width = 320;
    config.window.height = 200;
    return std::make_unique<Application>(config);
}

}  // namespace

TEST(MouseCursorGL, ThePointerIsTheSystemHandAndTheLastShapeIsKept) {
    Mouse::setCursor(MouseCursor::DEFAULT);
    // Set before any window: kept and applied when the window opens.
    Mouse::setCursor(MouseCursor::POINTER);
    auto app = openWindow();
    ASSERT_TRUE(app->window());
    EXPECT_EQ(Mouse::get_cursor(), MouseCursor::POINTER);
    SDL_Cursor* hand = SDL_GetCursor();
    EXPECT_NE(hand, SDL_GetDefaultCursor());

    Mouse::setCursor(MouseCursor::POINTER);
    EXPECT_EQ(SDL_GetCursor(), hand);
    Mouse::setCursor(MouseCursor::DEFAULT);
    EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());
    Mouse::setCursor(MouseCursor::POINTER);
    EXPECT_EQ(SDL_GetCursor(), hand);

    // The hand goes with the video subsystem; a later window makes it again.
    app.reset();
    EXPECT_EQ(Mouse::get_cursor(), MouseCursor::POINTER);
    app = openWindow();
    EXPECT_NE(SDL_GetCursor(), SDL_GetDefaultCursor());
    Mouse::setCursor(MouseCursor::DEFAULT);
}
