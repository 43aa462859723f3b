#pragma once
// The settings screen's building blocks, made in code in the menus' look
// (tools/make_main_menu.py): laid-out elements, fills, words and buttons
// whose click runs a function. Sizes are canvas units.

#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"

#include <functional>
#include <string>
#include <string_view>

namespace game::settings::parts {

inline constexpr int kUiLayer = 5;
inline constexpr zs::Color kBackdrop{0.08f, 0.09f, 0.1f, 1};
inline constexpr zs::Color kRowShade{0.14f, 0.16f, 0.18f, 1};
inline constexpr zs::Color kRed{0.62f, 0.12f, 0.1f, 1};
inline constexpr zs::Color kGrey{0.25f, 0.28f, 0.32f, 1};
inline constexpr zs::Color kField{0.19f, 0.21f, 0.24f, 1};  // a value, darker than the buttons beside it
inline constexpr zs::Color kGold{0.95f, 0.75f, 0.2f, 1};
inline constexpr zs::Color kLight{0.92f, 0.92f, 0.9f, 1};
inline constexpr zs::Color kConflict{1, 0.45f, 0.35f, 1};

// Where an element sits in its parent (as a RectTransform has it).
struct Layout {
  zs::Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, size{0, 0}, position{0, 0}, pivot{0.5f, 0.5f};
};
// Covering the parent.
Layout Stretch();
// A w × h element whose left edge sits x units right of the parent's left, centred in height.
Layout FromLeft(float x, float w, float h);
// A w × h element x units right of the parent's top centre and y units down.
Layout FromTop(float x, float y, float w, float h);

zs::GameObject& Node(std::string name, zs::GameObject& parent, const Layout& layout);
void Fill(zs::GameObject& go, zs::Color color, bool takesPresses = true);
zs::Text& Words(zs::GameObject& parent, std::string name, std::string_view words, const Layout& layout, int size,
                zs::TextAnchor align = zs::TextAnchor::MiddleCenter, zs::Color color = kLight);
// A button named `name` with its label ("NAME Text", returned); a click runs `onPress`.
zs::Text& Press(zs::GameObject& parent, const std::string& name, std::string_view label, const Layout& layout,
                zs::Color color, std::function<void()> onPress, int size = 26);

}  // namespace game::settings::parts
