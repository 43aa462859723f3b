#pragma once
// The player's options and key bindings in the user's settings file
// (<config folder>/settings.json, the file zs::Settings merges over the
// shipped defaults): the options under "options", the bindings under
// "input": {"bindings": {...}} in InputBindings' format. Saving rewrites the
// file through a temporary file and a rename and keeps every other key; a
// file that is not JSON at all is first copied aside to settings.json.unreadable,
// so that saving loses nothing of it.

#include "engine/scene/value_type.h"
#include "game/common/player_options.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace game::settings {

struct LoadedOptions {
  PlayerOptions options;           // the defaults where the file has nothing usable
  std::optional<zs::Json> bindings;  // the player's bindings, when the file has them
  std::string error;               // what was refused; empty when all was read
};

// A missing file is no error. A file that is not JSON, an "options" section
// that is refused or bindings that are not an object leave that part at its
// default and say why in `error`; the file itself is never written here.
LoadedOptions LoadOptionsFile(const std::filesystem::path& file);
// The same for a settings file's text; `name` names it in errors.
LoadedOptions ReadOptionsText(std::string_view text, const std::string& name);

// Writes the options, and the bindings when given, into the file; false with
// the reason when the file cannot be written (the old one then stays whole).
bool SaveOptionsFile(const std::filesystem::path& file, const PlayerOptions& options, const zs::Json* bindings,
                     std::string& error);

}  // namespace game::settings
