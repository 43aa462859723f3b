/*
 * The rectangles of the child controls are recorded once as shipped, and every layout is computed
 * afresh from that record. Apply restores a control, mirrors it for the left hand, then lets a
 * stored placement override the result. Update repeats this when the options' generation or the
 * area's size differs from what was last applied.
 */
#include "game/player/touch_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/touch_controls.h"

namespace game {

ZS_REGISTER_COMPONENT(TouchLayout)

const TouchPlacement* PlacementOf(const PlayerOptions& options, std::string_view key) {
  for (const TouchPlacement& p : options.touchPlacements)
    if (!key.empty() && p.control == key) return &p;
  return nullptr;
}

// ---- Lifecycle ----

void TouchLayout::Start() {
  Capture();
  Apply(CurrentOptions());
}

void TouchLayout::Update() {
  // A turned phone or new insets change the area the placements are kept inside.
  zs::Vector2 area = AreaSize();
  if (appliedGeneration_ != OptionsGeneration() || area.x != appliedArea_.x || area.y != appliedArea_.y)
    Apply(CurrentOptions());
}

void TouchLayout::Capture() {
  // A second capture would record rectangles that Apply has already moved as if they were the
  // shipped ones.
  if (captured_) return;
  captured_ = true;
  auto keep = [this](zs::RectTransform* rect, std::string key) {
    if (rect)
      controls_.push_back({rect, std::move(key), rect->anchorMin, rect->anchorMax, rect->pivot, rect->sizeDelta,
                           rect->anchoredPosition});
  };
  const zs::Transform& t = transform();
  for (int i = 0; i < t.childCount(); ++i) {
    zs::GameObject& child = t.GetChild(i)->gameObject();
    keep(child.GetComponent<zs::RectTransform>(), PlacementKey(child));
  }
  for (const auto& part : mirroredToo) keep(part.get(), {});
}

// ---- Operations ----

std::string TouchLayout::PlacementKey(const zs::GameObject& control) {
  if (auto* button = control.GetComponent<zs::TouchButton>()) return button->button;
  if (auto* stick = control.GetComponent<zs::TouchStick>()) {
    std::string_view axis = stick->axisX;
    // The axis name loses its suffix, so "Joystick Move X" gives the key "Joystick Move".
    if (axis.size() > 2 && axis.substr(axis.size() - 2) == " X") axis.remove_suffix(2);
    return std::string(axis);
  }
  return {};
}

zs::Vector2 TouchLayout::AreaSize() const {
  float scale = 1;
  zs::Rect area = zs::RectTransform::ScreenRectOf(gameObject(), &scale);
  return {area.width / scale, area.height / scale};
}

TouchPlacement TouchLayout::Clamped(TouchPlacement p, zs::Vector2 shipped, zs::Vector2 area) const {
  auto finite = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
  float scale = std::clamp(finite(p.scale, 1), minScale, maxScale);
  float shortest = std::max(std::min(shipped.x, shipped.y), 1.0f);
  // The minimum side wins over maxScale: a control 20 units across with minSide 64 gets scale 3.2.
  scale = std::max(scale, minSide / shortest);
  // Never larger than the area itself.
  if (shipped.x > 0 && shipped.y > 0) scale = std::min({scale, area.x / shipped.x, area.y / shipped.y});
  p.scale = scale;
  // Half the control's size as a fraction of the area: 128 units in 1280 give 0.05, so x stays in
  // 0.05…0.95. The cap of 0.5 keeps the lower bound from passing the upper.
  float halfX = area.x > 0 ? std::min(shipped.x * scale / (2 * area.x), 0.5f) : 0.5f;
  float halfY = area.y > 0 ? std::min(shipped.y * scale / (2 * area.y), 0.5f) : 0.5f;
  p.x = std::clamp(finite(p.x, 0.5f), halfX, 1 - halfX);
  p.y = std::clamp(finite(p.y, 0.5f), halfY, 1 - halfY);
  return p;
}

void TouchLayout::Apply(const PlayerOptions& options) {
  Capture();
  // Recorded for a draft too, so Update leaves the draft in place until the options or the area
  // next change.
  appliedGeneration_ = OptionsGeneration();
  zs::Vector2 area = appliedArea_ = AreaSize();
  for (const Control& c : controls_) {
    zs::RectTransform* rect = c.rect.get();
    if (!rect) continue;
    rect->anchorMin = c.anchorMin;
    rect->anchorMax = c.anchorMax;
    rect->pivot = c.pivot;
    rect->sizeDelta = c.sizeDelta;
    rect->anchoredPosition = c.anchoredPosition;
    if (options.leftHanded) {
      // Minimum and maximum trade places when mirrored: anchors 0…0.2 become 0.8…1.
      rect->anchorMin.x = 1 - c.anchorMax.x;
      rect->anchorMax.x = 1 - c.anchorMin.x;
      rect->pivot.x = 1 - c.pivot.x;
      rect->anchoredPosition.x = -c.anchoredPosition.x;
    }
    const TouchPlacement* placed = PlacementOf(options, c.key);
    if (!placed) continue;
    TouchPlacement p = Clamped(*placed, c.sizeDelta, area);
    // Placements measure y down from the top while anchors measure it up from the bottom.
    rect->anchorMin = rect->anchorMax = {p.x, 1 - p.y};
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = c.sizeDelta * p.scale;
  }
}

}  // namespace game
