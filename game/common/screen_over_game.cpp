#include "game/common/screen_over_game.h"

namespace game {

namespace {
bool screenOverGame = false;
bool panelWantsPointer = false;
}  // namespace

bool ScreenOverGame() { return screenOverGame; }
void SetScreenOverGame(bool open) { screenOverGame = open; }
bool PanelWantsPointer() { return panelWantsPointer; }
void SetPanelWantsPointer(bool wants) { panelWantsPointer = wants; }

}  // namespace game
