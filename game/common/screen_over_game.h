#pragma once
// Whether a screen over a level (the settings screen) has the player's
// attention: its own Back answers the pause input then, so that pausing or
// resuming the level underneath waits until it closes.

namespace game {

bool ScreenOverGame();
void SetScreenOverGame(bool open);

}  // namespace game
