#pragma once
// The main menu's flag that survives scene loads: the level-end screen's
// "next" sets it so that the menu opens directly on the level selection.

namespace game {

class main_UI {
 public:
  static inline bool isFromNext = false;
};

}  // namespace game
