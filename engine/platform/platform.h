#pragma once
// The platform services of one run of the program: data and config
// folders, settings, the preference store, the device's wall clock, the web
// client that moves network transfers on, the ad SDK's stand-in. The
// program (or a test) makes one and adds it to the engine's systems; game
// code reaches it through Current().

#include "engine/core/current_service.h"
#include "engine/platform/ad_service.h"
#include "engine/platform/device_clock.h"
#include "engine/platform/paths.h"
#include "engine/platform/prefs.h"
#include "engine/platform/settings.h"
#include "engine/platform/transfer.h"
#include "engine/run/engine.h"

#include <filesystem>
#include <string>

namespace zs {

struct PlatformOptions {
  std::filesystem::path dataDir;     // empty: the XDG data folder
  std::filesystem::path configFile;  // --config, optional
  std::string timeZone = "UTC";
};

class Platform : public EngineSystem {
 public:
  explicit Platform(const PlatformOptions& options);
  ~Platform() override;
  static Platform& Current();
  static bool HasCurrent();

  DataPaths& paths() { return paths_; }
  Settings& settings() { return settings_; }
  PrefStore& prefs() { return prefs_; }
  DeviceClock& clock() { return clock_; }
  WebClient& web() { return web_; }
  ads::AdService& ads() { return ads_; }

  // What the player is told, once, when the store cannot save.
  static constexpr const char* kCannotSaveNotice = "Progress cannot be saved on this device";

  // Network transfers and ad events move on after the frame's Updates;
  // the player is told once when the store stops saving.
  void OnAfterUpdate() override;
  // A simulated wall clock runs on with the frames.
  void OnFrameEnd(float unscaledSeconds) override;

 private:
  DataPaths paths_;
  Settings settings_;
  PrefStore prefs_;
  DeviceClock clock_;
  WebClient web_;
  ads::AdService ads_;
  bool toldCannotSave_ = false;
  CurrentService<Platform> current_{this};
};

}  // namespace zs
