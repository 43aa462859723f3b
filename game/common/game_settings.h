#pragma once
// The game's settings (addresses, identifiers, the mail account) as game
// code reads them; without platform services (a bare test) every setting
// reads as its default.

#include <string>
#include <string_view>

namespace game {

std::string SettingText(std::string_view path, std::string_view def = {});
int SettingInt(std::string_view path, int def = 0);

}  // namespace game
