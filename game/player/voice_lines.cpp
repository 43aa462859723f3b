/*
 * Finds a clip's subtitle by walking a small constant table from the front.
 */
#include "game/player/voice_lines.h"

#include <array>
#include <utility>

namespace game {

namespace {

// The zombies' alerts and taunts, then the player's own voice.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kVoiceLines{{
    {"zombie_groan_1", "[zombie growls]"},
    {"zombie_groan_2", "[zombie screams]"},
    {"zombie_groan_3", "[zombie moans]"},
    {"pain_little", "[you grunt]"},
    {"pain_big", "[you cry out in pain]"},
    {"player_die", "[you scream]"},
    {"catch_breath", "[you gasp for breath]"},
}};

}  // namespace

std::string_view VoiceLineOf(std::string_view clipName) {
  // The match is exact and case-sensitive. The returned view points at a string literal, so it
  // outlives the call and the clip's name.
  for (const auto& [clip, line] : kVoiceLines)
    if (clip == clipName) return line;
  return {};
}

}  // namespace game
