/*
 * Draws the triangles under one object into a top-down picture with the help of a height buffer.
 * DrawTownFromAbove clears the picture, takes each enabled renderer's mesh to world space, shades
 * every triangle by its slope and passes it to Fill. Fill writes a pixel unless something higher
 * is already there, so drawing order matters only between surfaces of equal height, where the
 * later one wins.
 */
#include "game/level/town_map.h"

#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace game {
namespace {

struct Flat {
  float x, y, height;  // picture pixels, and world height
};

// Adding 0.5 before the cast rounds to the nearest value: 0.5 gives 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }

// Fills one triangle where it lies above what is drawn already.
void Fill(const Flat& a, const Flat& b, const Flat& c, const std::array<std::uint8_t, 4>& rgba, zs::Texture2D& out,
          std::vector<float>& heights) {
  float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  // A triangle with almost no area would make the divisions below blow up.
  if (std::abs(area) < 1e-6f) return;
  // The bounds are clipped to the picture, so a triangle wholly outside leaves an empty loop.
  int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
  int x1 = std::min(out.width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
  int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
  int y1 = std::min(out.height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      // Dividing by the signed area makes the weights of an inside point positive for either
      // winding, so no triangle is lost for facing down.
      float wa = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
      float wb = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
      float wc = 1 - wa - wb;
      if (wa < 0 || wb < 0 || wc < 0) continue;
      float h = wa * a.height + wb * b.height + wc * c.height;
      float& top = heights[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + x];
      if (h < top) continue;
      top = h;
      std::copy(rgba.begin(), rgba.end(), out.at(x, y));
    }
}

}  // namespace

zs::Texture2D DrawTownFromAbove(const zs::GameObject& root, zs::Vector2 centre, zs::Vector2 size, int pixels,
                                zs::Color empty) {
  zs::Texture2D out(pixels, pixels);
  for (int y = 0; y < pixels; ++y)
    for (int x = 0; x < pixels; ++x) {
      std::uint8_t* p = out.at(x, y);
      p[0] = Byte(empty.r), p[1] = Byte(empty.g), p[2] = Byte(empty.b), p[3] = Byte(empty.a);
    }
  // Minus infinity lets the first surface win at any height, even below 0.
  std::vector<float> heights(static_cast<std::size_t>(pixels) * pixels, -std::numeric_limits<float>::infinity());
  float scaleX = static_cast<float>(pixels) / size.x, scaleZ = static_cast<float>(pixels) / size.y;
  std::vector<zs::Renderer*> renderers;
  root.GetComponentsInChildren<zs::Renderer>(renderers);
  for (const zs::Renderer* r : renderers) {
    const zs::Mesh* mesh = r->drawnMesh();
    if (!mesh || !r->isActiveAndEnabled()) continue;
    zs::Color colour = r->sharedMaterial ? r->sharedMaterial->color : zs::Color::white();
    const zs::Matrix4& world = r->transform().localToWorldMatrix();
    const auto& vertices = mesh->data().vertices;
    const auto& indices = mesh->data().indices;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
      std::array<zs::Vector3, 3> w;
      for (int k = 0; k < 3; ++k) w[k] = zs::Vector3(world * zs::Vector4(vertices[indices[i + k]].position, 1));
      zs::Vector3 normal = glm::cross(w[1] - w[0], w[2] - w[0]);
      // 1 for level ground, 0 for an upright wall.
      float up = std::abs(normal.y) / std::max(glm::length(normal), 1e-6f);
      if (up < 0.2f) continue;  // a wall seen edge on
      float light = 0.55f + 0.45f * up;
      std::array<std::uint8_t, 4> rgba{Byte(colour.r * light), Byte(colour.g * light), Byte(colour.b * light), 255};
      auto flat = [&](const zs::Vector3& v) {
        // With 256 pixels over 200 m the scale is 1.28, so a point 50 m east of the centre lands
        // at 64 + 128 = 192.
        return Flat{(v.x - centre.x) * scaleX + static_cast<float>(pixels) / 2,
                    (v.z - centre.y) * scaleZ + static_cast<float>(pixels) / 2, v.y};
      };
      Fill(flat(w[0]), flat(w[1]), flat(w[2]), rgba, out, heights);
    }
  }
  return out;
}

}  // namespace game
