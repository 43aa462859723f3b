#include "game/settings/options_service.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/platform/player_prefs.h"
#include "engine/render/graphics_options.h"
#include "engine/window/input_bindings.h"
#include "game/common/store_keys.h"
#include "game/settings/options_file.h"

namespace game::settings {

void ApplyPreset(PlayerOptions& options, GraphicsPreset preset) {
  struct Look {
    bool shadows, fog;
    float drawDistance;
    int frameCap;
  };
  // Low spares a slow phone everything; Medium keeps the fog that hides the town's far end.
  static constexpr Look kLow{false, false, 0.5f, 30}, kMedium{false, true, 0.75f, 60}, kHigh{true, true, 1, 60};
  const Look* look = preset == GraphicsPreset::Low      ? &kLow
                     : preset == GraphicsPreset::Medium ? &kMedium
                     : preset == GraphicsPreset::High   ? &kHigh
                                                        : nullptr;
  options.graphicsPreset = preset;
  if (!look) return;
  options.shadows = look->shadows;
  options.fog = look->fog;
  options.drawDistance = look->drawDistance;
  options.frameCap = look->frameCap;
}

void ChangeOptions(const PlayerOptions& options) {
  if (OptionsService* service = OptionsService::Current())
    service->Change(options);
  else
    SetCurrentOptions(options);
}

namespace {

// The shipped bindings, and the order their file lists the actions in.
zs::Json ReadShippedBindings(const std::filesystem::path& file, std::vector<std::string>& order) {
  auto text = zs::Files::Read(file);
  if (!text) {
    zs::Log::Errorf("options: the shipped bindings: {}", text.error);
    return zs::Json::object();
  }
  nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(text.value, nullptr, false);
  if (ordered.is_discarded() || !ordered.is_object()) {
    zs::Log::Errorf("options: the shipped bindings {} are not a JSON object", file.string());
    return zs::Json::object();
  }
  if (auto buttons = ordered.find("buttons"); buttons != ordered.end() && buttons->is_object())
    for (const auto& [name, sources] : buttons->items()) order.push_back(name);
  return zs::Json(ordered);
}

}  // namespace

OptionsService::OptionsService(zs::Engine& engine, std::filesystem::path settingsFile,
                               std::filesystem::path shippedBindings)
    : engine_(engine), file_(std::move(settingsFile)) {
  shipped_ = ReadShippedBindings(shippedBindings, order_);
  LoadedOptions loaded = LoadOptionsFile(file_);
  if (!loaded.error.empty()) zs::Log::Errorf("options: {}; the defaults stand for it", loaded.error);
  ownBindings_ = loaded.bindings.has_value();
  bindings_.Reset(ownBindings_ ? *loaded.bindings : shipped_, order_);
  if (loaded.options.masterVolume > 0) audibleMaster_ = loaded.options.masterVolume;
  SetCurrentOptions(loaded.options);
  Apply();
  engine_.AddSystem(this);
}

OptionsService::~OptionsService() { engine_.RemoveSystem(this); }

OptionsService* OptionsService::Current() { return zs::CurrentService<OptionsService>::Find(); }

void OptionsService::Change(const PlayerOptions& options) {
  bool wasAudible = CurrentOptions().masterVolume > 0, audible = options.masterVolume > 0;
  if (audible) audibleMaster_ = options.masterVolume;
  SetCurrentOptions(options);
  if (wasAudible != audible) zs::PlayerPrefs::SetInt(keys::kSound, audible ? 1 : 0);
  Apply();
}

void OptionsService::SetSoundOn(bool on) {
  PlayerOptions next = CurrentOptions();
  next.masterVolume = on ? audibleMaster_ : 0;
  Change(next);
  std::string error;
  if (!Save(error)) zs::Log::Errorf("options: {}", error);
}

bool OptionsService::Save(std::string& error) {
  return SaveOptionsFile(file_, CurrentOptions(), ownBindings_ ? &bindings_.doc() : nullptr, error);
}

bool OptionsService::Bind(const std::string& action, BindingColumn column, const std::string& source) {
  if (!bindings_.Bind(action, column, source)) return false;
  BindingsChanged();
  return true;
}

bool OptionsService::ClearBinding(const std::string& action, BindingColumn column) {
  if (!bindings_.Clear(action, column)) return false;
  BindingsChanged();
  return true;
}

void OptionsService::RestoreDefaultBindings() {
  bindings_.Reset(shipped_, order_);
  BindingsChanged();
}

void OptionsService::BindingsChanged() {
  ownBindings_ = true;
  std::string error;
  if (zs::InputBindings* devices = zs::InputBindings::Active(); devices && !devices->Load(bindings_.doc(), error))
    zs::Log::Errorf("options: the devices refuse the new bindings: {}", error);
}

void OptionsService::OnAfterUpdate() {
  if (applied_ != OptionsGeneration()) Apply();
}

void OptionsService::Apply() {
  applied_ = OptionsGeneration();
  const PlayerOptions& o = CurrentOptions();
  zs::AudioMix::SetGain(zs::AudioGroup::Music, o.masterVolume * o.musicVolume);
  zs::AudioMix::SetGain(zs::AudioGroup::Effects, o.masterVolume * o.effectsVolume);
  zs::GraphicsOptions& g = zs::GraphicsOptions::Current();
  g.shadows = o.shadows;
  g.fog = o.fog;
  g.drawDistance = o.drawDistance;
  g.frameCap = o.frameCap;
}

}  // namespace game::settings
