#pragma once
// Whether a screen over a level (the settings screen) has the player's
// attention: its own Back answers the pause input then, so that pausing or
// resuming the level underneath waits until it closes.

namespace game {

bool ScreenOverGame();
void SetScreenOverGame(bool open);

// Whether a panel over a running level (the mission's instructions) waits
// for a click: the mouse look leaves the cursor free meanwhile, or a desktop
// player could not reach the panel's button (a locked cursor only fires).
bool PanelWantsPointer();
void SetPanelWantsPointer(bool wants);

}  // namespace game
