#pragma once
// The console's `options get [FIELD]`, `options set FIELD VALUE`, `options
// save`, and `settings open [PAGE]`, `settings close`, `settings page`, so that
// scripts set options and drive the settings screen as a player would.

namespace zs {
class Console;
}

namespace game::settings {

void AddOptionsCommands(zs::Console& console);

}  // namespace game::settings
