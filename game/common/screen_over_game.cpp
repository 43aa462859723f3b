/*
 * Keeps a single flag for the whole process, false until someone sets it.
 */
#include "game/common/screen_over_game.h"

namespace game {

namespace {
bool screenOverGame = false;
}  // namespace

bool ScreenOverGame() { return screenOverGame; }
void SetScreenOverGame(bool open) { screenOverGame = open; }

}  // namespace game
