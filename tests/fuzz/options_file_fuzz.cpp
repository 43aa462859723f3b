// The user's settings file as the options read it: the player's options and bindings, then
// the options written back out and the bindings through the settings screen's table.

#include "game/settings/bindings_table.h"
#include "game/settings/options_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zs::fuzz::Quiet();
  game::settings::LoadedOptions loaded = game::settings::ReadOptionsText(zs::fuzz::Text(data, size), "fuzz.json");
  game::OptionsToJson(loaded.options).dump();
  if (!loaded.bindings) return 0;
  game::settings::BindingsTable table;
  table.Reset(*loaded.bindings, {"Fire", "Jump"});
  for (const std::string& action : table.actions()) {
    table.Conflicts(action, game::settings::BindingColumn::Keys);
    table.Shown(action, game::settings::BindingColumn::Pad);
    table.Bind(action, game::settings::BindingColumn::Pad, "Pad A");
  }
  table.doc().dump();
  return 0;
}
