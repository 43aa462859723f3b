// The console's `autoplay on|off`.

#include "engine/automation/console.h"
#include "game/bot/autoplay.h"

namespace game::bot {

// Adds a console command that switches the bot on or off when given a word, and answers with its
// state in either case. The lambda holds `bot` by reference, so the bot must outlive the command.
void AddAutoplayCommand(zs::Console& console, Autoplay& bot) {
  console.AddCommand("autoplay", [&bot](zs::Console&, std::string_view rest) {
    std::string_view word = zs::NextWord(rest);
    if (!rest.empty() || (word != "on" && word != "off" && !word.empty()))
      return zs::ConsoleReply::Bad("autoplay on|off");
    if (!word.empty()) bot.SetOn(word == "on");
    return zs::ConsoleReply::Value(bot.on());
  });
}

}  // namespace game::bot
