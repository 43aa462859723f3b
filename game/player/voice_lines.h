#pragma once
// What a spoken clip says, for the subtitles: one table from the clip's name
// to the line written at the bottom of the screen.

#include <string_view>

namespace game {

// The subtitle of a clip by its name ("zombie_groan_1"), or empty when the clip is no voice.
std::string_view VoiceLineOf(std::string_view clipName);

}  // namespace game
