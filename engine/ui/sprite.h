#pragma once
// A picture for the user interface: a PNG or JPEG file under assets/ (its
// size read from the file), or a texture made at run time (a downloaded icon).

#include "engine/core/math.h"
#include "engine/asset/texture.h"

#include <memory>
#include <string>
#include <string_view>

namespace zs {

class Sprite {
 public:
  static constexpr std::string_view kAssetKind = "sprite";

  // The sprite of a file under assets/ ("ui/logo.png"), shared while held; a
  // missing or unreadable picture logs an error and gives null.
  static std::shared_ptr<Sprite> Load(std::string_view path);
  // A sprite covering the whole texture; pivot in 0..1 of its size.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<const Texture2D> texture, Vector2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100);

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }  // empty for a sprite made at run time
  int width() const { return width_; }                // pixels
  int height() const { return height_; }
  Vector2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // The pixels of a sprite made at run time; null for a file, which the drawing backend reads itself.
  const std::shared_ptr<const Texture2D>& texture() const { return texture_; }

 private:
  std::string name_;
  std::string path_;
  std::shared_ptr<const Texture2D> texture_;
  Vector2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace zs
