/*
 * Holds the one options record in force with a change counter beside it, and converts records to
 * and from JSON.
 */
#include "game/common/player_options.h"

namespace game {

namespace {
PlayerOptions& Stored() {
  // Built at the first call, so code that runs during static initialisation already finds the
  // defaults.
  static PlayerOptions options;
  return options;
}
unsigned generation = 0;
}  // namespace

const PlayerOptions& CurrentOptions() { return Stored(); }

void SetCurrentOptions(const PlayerOptions& options) {
  Stored() = options;
  ++generation;
}

unsigned OptionsGeneration() { return generation; }

zs::Json OptionsToJson(const PlayerOptions& options) {
  zs::Json out;
  zs::Codec<PlayerOptions>::ToJson(options, out);
  return out;
}

bool OptionsFromJson(const zs::Json& in, PlayerOptions& out, std::string& error) {
  PlayerOptions read = out;  // fields the file leaves out keep their values
  zs::ReadContext ctx;
  if (!zs::Codec<PlayerOptions>::FromJson(read, in, ctx)) {
    error = "options: " + ctx.error;
    return false;
  }
  out = std::move(read);
  return true;
}

}  // namespace game
