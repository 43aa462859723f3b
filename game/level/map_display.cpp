#include "game/level/map_display.h"

#include <algorithm>

namespace game {

ZS_REGISTER_COMPONENT(MapDisplay)

void MapDisplay::Update() {
  zs::GameObject* player = target.get();
  zs::RectTransform* sign = marker.get();
  if (!player || !sign || worldSize.x <= 0 || worldSize.y <= 0) return;
  zs::Vector3 p = player->transform().position();
  // Anchored at the player's spot in the map's rectangle; off the map it sticks to the edge.
  zs::Vector2 spot{std::clamp((p.x - worldCentre.x) / worldSize.x + 0.5f, 0.0f, 1.0f),
                   std::clamp((p.z - worldCentre.y) / worldSize.y + 0.5f, 0.0f, 1.0f)};
  sign->anchorMin = sign->anchorMax = spot;
  sign->anchoredPosition = {0, 0};
}

}  // namespace game
