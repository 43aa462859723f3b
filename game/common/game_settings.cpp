/*
 * Reads a text or integer setting from the current platform, checking first that one exists and
 * otherwise returning the caller's default.
 */
#include "game/common/game_settings.h"

#include "engine/platform/platform.h"

namespace game {

std::string SettingText(std::string_view path, std::string_view def) {
  return zs::Platform::HasCurrent() ? zs::Platform::Current().settings().GetString(path, def) : std::string(def);
}

int SettingInt(std::string_view path, int def) {
  return zs::Platform::HasCurrent() ? zs::Platform::Current().settings().GetInt(path, def) : def;
}

}  // namespace game
