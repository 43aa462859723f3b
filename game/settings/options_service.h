#pragma once
// The player's options for one run of the program: read from the user's
// settings file at start, applied where the engine holds them (volumes per
// sound group, shadows, fog, draw distance, frame cap) whenever they change,
// and saved on request. It also keeps the player's key bindings and hands
// every change of them to the devices at once.
//
// The menu's sound toggle and the master volume agree: the toggle off sets
// the master volume to 0 and the toggle on gives back the volume it had (full
// when it had none); a master volume moved to 0 on the settings screen writes
// "Sound" = 0, moved up from 0 "Sound" = 1. "Sound" keeps deciding the clicks.

#include "engine/core/current_service.h"
#include "engine/run/engine.h"
#include "game/common/player_options.h"
#include "game/settings/bindings_table.h"

#include <filesystem>
#include <string>

namespace game::settings {

// The graphics settings a preset stands for (Custom changes nothing).
void ApplyPreset(PlayerOptions& options, GraphicsPreset preset);

// Puts the options in force: through the run's OptionsService when there is one, so that "Sound" follows.
void ChangeOptions(const PlayerOptions& options);

class OptionsService final : public zs::EngineSystem {
 public:
  // `settingsFile` is the user's settings file; `shippedBindings` the bindings
  // file the devices fall back on (and "restore defaults" goes back to).
  OptionsService(zs::Engine& engine, std::filesystem::path settingsFile, std::filesystem::path shippedBindings);
  ~OptionsService() override;
  OptionsService(const OptionsService&) = delete;
  OptionsService& operator=(const OptionsService&) = delete;
  // The service of this run, or null (a bare test).
  static OptionsService* Current();

  // Replaces the options in force, keeping "Sound" in step with the master volume.
  void Change(const PlayerOptions& options);
  // The menu's sound toggle.
  void SetSoundOn(bool on);
  // Writes the options in force and the bindings to the settings file.
  bool Save(std::string& error);

  const BindingsTable& bindings() const { return bindings_; }
  bool Bind(const std::string& action, BindingColumn column, const std::string& source);
  bool ClearBinding(const std::string& action, BindingColumn column);
  void RestoreDefaultBindings();

  // Applies changed options before the frame is drawn.
  void OnAfterUpdate() override;

 private:
  void Apply();
  void BindingsChanged();

  zs::Engine& engine_;
  std::filesystem::path file_;
  zs::Json shipped_;
  std::vector<std::string> order_;  // the shipped file's order of actions
  BindingsTable bindings_;
  bool ownBindings_ = false;  // the player has bindings of his own (saved with the options)
  float audibleMaster_ = 1;   // what the sound toggle gives back
  unsigned applied_ = ~0u;    // OptionsGeneration() last applied
  zs::CurrentService<OptionsService> current_{this};
};

}  // namespace game::settings
