#pragma once
// Loading of assets that are JSON files under assets/ (materials, clips,
// controllers): one copy per path while held, a logged error and null for a
// missing or malformed file.

#include "engine/core/asset_cache.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/scene/file_asset.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/value_type.h"

#include <memory>
#include <string>
#include <string_view>

namespace zs {

// `parse(doc, error)` builds the asset from the file's document, or gives null with `error` set.
template <class A, class Parse>
std::shared_ptr<A> LoadJsonAsset(AssetCache<A>& cache, std::string_view path, Parse&& parse) {
  return cache.Get(path, [&]() -> std::shared_ptr<A> {
    std::string file = Assets::PathOf(path);
    Json doc;
    std::string error;
    if (!ReadJsonFile(file, doc, error)) {
      Log::Errorf("{}: {}", A::kAssetKind, error);
      return nullptr;
    }
    std::shared_ptr<A> asset = parse(doc, error);
    if (!asset) Log::Errorf("{} {}: {}", A::kAssetKind, file, error);
    return asset;
  });
}

template <class A>
std::shared_ptr<A> FileAsset<A>::Load(std::string_view path) {
  static AssetCache<A> cache;
  return LoadJsonAsset(cache, path, [&](const Json& doc, std::string& error) -> std::shared_ptr<A> {
    auto asset = std::make_shared<A>();
    ReadContext ctx;
    if (!Codec<A>::FromJson(*asset, doc, ctx)) {
      error = ctx.error;
      return nullptr;
    }
    asset->path_ = std::string(path);
    asset->name_ = Assets::NameOf(path);
    return asset;
  });
}

}  // namespace zs
