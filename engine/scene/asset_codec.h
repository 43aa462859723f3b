#pragma once
// Asset fields (clips, sprites, materials, meshes) are shared pointers to
// assets loaded from files under assets/. In scene files they are written as
// the file's path relative to assets/, or null. An asset whose type is a
// described record (a material) may also be written inline as an object.
// A missing or bad file is a logged error and leaves the field null, so that
// one lost sound does not stop a scene from loading.

#include "engine/scene/value_type.h"

#include <memory>
#include <string>
#include <string_view>

namespace zs {

// An asset type: `static std::shared_ptr<A> Load(std::string_view path)`
// (logs and returns null on failure), `path()` (empty for assets made at run
// time), `name()`, and `kAssetKind` ("audio clip") for messages.
template <class A>
concept AssetType = requires(std::string_view p, const A& a) {
  { A::Load(p) } -> std::same_as<std::shared_ptr<A>>;
  { a.path() } -> std::convertible_to<std::string>;
  { a.name() } -> std::convertible_to<std::string>;
  { A::kAssetKind } -> std::convertible_to<std::string_view>;
};

template <AssetType A>
struct Codec<std::shared_ptr<A>> {
  static std::string Name() { return std::string(A::kAssetKind); }
  static void ToJson(const std::shared_ptr<A>& v, Json& out) {
    if (!v) {
      out = nullptr;
    } else if (!std::string(v->path()).empty()) {
      out = v->path();
    } else if constexpr (DescribedRecord<A>) {
      Codec<A>::ToJson(*v, out);  // made at run time: its values
    } else {
      out = Json{{"name", v->name()}};
    }
  }
  static bool FromJson(std::shared_ptr<A>& v, const Json& in, ReadContext& ctx) {
    if (in.is_null()) {
      v.reset();
      return true;
    }
    if (in.is_string()) {
      v = A::Load(in.get<std::string>());
      return true;
    }
    if constexpr (DescribedRecord<A>) {
      if (in.is_object()) {
        auto made = std::make_shared<A>();
        if (!Codec<A>::FromJson(*made, in, ctx)) return false;
        v = std::move(made);
        return true;
      }
    }
    return ctx.Fail("expected a file path for the " + Name() + " or null, got " + in.dump());
  }
  // The console steps into an asset's values (a material's colour).
  static Cursor Member(std::shared_ptr<A>& v, std::string_view name)
    requires DescribedRecord<A>
  {
    return v ? Codec<A>::Member(*v, name) : Cursor{};
  }
};

}  // namespace zs
