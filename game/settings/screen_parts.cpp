#include "game/settings/screen_parts.h"

#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"

namespace game::settings::parts {

Layout Stretch() { return {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}}; }

Layout FromLeft(float x, float w, float h) { return {{0, 0.5f}, {0, 0.5f}, {w, h}, {x, 0}, {0, 0.5f}}; }

Layout FromTop(float x, float y, float w, float h) { return {{0.5f, 1}, {0.5f, 1}, {w, h}, {x, -y}, {0.5f, 1}}; }

zs::GameObject& Node(std::string name, zs::GameObject& parent, const Layout& layout) {
  zs::GameObject& go = zs::World::Current().Create(std::move(name));
  go.set_layer(kUiLayer);
  go.transform().SetParent(&parent.transform(), false);
  auto& r = go.AddComponent<zs::RectTransform>();
  r.anchorMin = layout.anchorMin;
  r.anchorMax = layout.anchorMax;
  r.sizeDelta = layout.size;
  r.anchoredPosition = layout.position;
  r.pivot = layout.pivot;
  return go;
}

void Fill(zs::GameObject& go, zs::Color color, bool takesPresses) {
  auto& image = go.AddComponent<zs::Image>();
  image.color = color;
  image.raycastTarget = takesPresses;
}

zs::Text& Words(zs::GameObject& parent, std::string name, std::string_view words, const Layout& layout, int size,
                zs::TextAnchor align, zs::Color color) {
  zs::GameObject& go = Node(std::move(name), parent, layout);
  auto& text = go.AddComponent<zs::Text>();
  text.text = words;
  text.fontSize = size;
  text.alignment = align;
  text.color = color;
  text.raycastTarget = false;
  return text;
}

zs::Text& Press(zs::GameObject& parent, const std::string& name, std::string_view label, const Layout& layout,
                zs::Color color, std::function<void()> onPress, int size) {
  zs::GameObject& go = Node(name, parent, layout);
  Fill(go, color);
  go.AddComponent<zs::Button>().onClick.AddListener(std::move(onPress));
  return Words(go, name + " Text", label, Stretch(), size);
}

}  // namespace game::settings::parts
