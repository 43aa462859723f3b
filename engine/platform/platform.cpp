/*
 * Brings the services up in order, installs its preference store for the whole process and moves
 * the services on with each frame. The constructor needs the paths before the settings and the
 * store, which are both found through them.
 */
#include "engine/platform/platform.h"

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/player_prefs.h"

#include <cassert>

namespace zs {
namespace {
}

Platform::Platform(const PlatformOptions& options)
    : paths_(DataPaths::FromEnvironment(options.dataDir)) {
  DeviceClock::SetTimeZone(options.timeZone);  // an unknown zone is logged there
  settings_.LoadStandard(Assets::Root(), paths_, options.configFile);
  prefs_.Open((paths_.DataDir() / "prefs.db").string());
  PlayerPrefs::Install(&prefs_);
}

Platform::~Platform() {
  // Hands PlayerPrefs back to the platform that was current before this one, or to none. This runs
  // before prefs_ is destroyed, so PlayerPrefs is not left pointing at it.
  PlayerPrefs::Install(current_.previous() ? &current_.previous()->prefs_ : nullptr);
}

Platform& Platform::Current() { return CurrentService<Platform>::Get(); }
bool Platform::HasCurrent() { return CurrentService<Platform>::Find() != nullptr; }

void Platform::OnAfterUpdate() {
  web_.Poll();
  ads_.OnAfterUpdate();
  if (!toldCannotSave_ && !prefs_.saveTrouble().empty()) {
    toldCannotSave_ = true;  // once a run: the player cannot do anything about it mid-game
    Log::Errorf("prefs: progress is not being saved: {}", prefs_.saveTrouble());
    native::ShowToast(kCannotSaveNotice, true);
  }
}

void Platform::OnFrameEnd(float unscaledSeconds) {
  // A clock that is not simulated is left alone.
  if (clock_.IsSimulated()) clock_.Advance(unscaledSeconds);
}

}  // namespace zs
