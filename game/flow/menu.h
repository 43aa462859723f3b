#pragma once
// Small steps shared by the menu screens. Each one does nothing when its
// reference is empty or its object cannot be found, so that a scene with a
// missing piece still runs the rest of a button's work.

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

#include <cstdint>
#include <string_view>

namespace game::menu {

// The scene objects the menus look up by name.
inline constexpr std::string_view kShopObject = "GunSelection";
inline constexpr std::string_view kLevelSelectionObject = "GameObject";
inline constexpr std::string_view kMusicObject = "bg_music";
inline constexpr std::string_view kLevelScene = "game_play";

// The component of an active object found by name; null (with a warning)
// when there is none, and the caller leaves that step out.
template <class T>
T* FindNamed(std::string_view objectName) {
  zs::GameObject* go = zs::GameObject::Find(objectName);
  T* component = go ? go->GetComponent<T>() : nullptr;
  if (!component) zs::Log::Warningf("menu: no active object \"{}\" with a {}", objectName, T::StaticType().name);
  return component;
}

void SetShown(const zs::Ref<zs::GameObject>& object, bool shown);
void SetInteractable(const zs::Ref<zs::Button>& button, bool interactable);
void SetInteractable(const zs::Ref<zs::GameObject>& object, bool interactable);
// Plays the click when the sound setting ("Sound") is on.
void PlayClick(const zs::Ref<zs::AudioSource>& click);
void ShowNumber(const zs::Ref<zs::Text>& label, std::int64_t value);
// Whether "TotalCash" covers the price; when not, the shop's notice shows
// and its timed call "RemoveCashImage" hides it 2 s later.
bool CanAfford(zs::Behaviour& shop, int price, const zs::Ref<zs::GameObject>& notice);
// Enables or disables the canvas of the shop object.
void SetShopCanvas(bool enabled);

}  // namespace game::menu
