#pragma once
// Shares one loaded asset (clip, sprite, material, mesh) between everything
// that names the same path, for as long as something holds it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace zs {

template <class A>
class AssetCache {
 public:
  // The asset of that path; `load` runs when nobody holds it yet. A failed
  // load (null) is not remembered, so a file fixed later loads next time.
  std::shared_ptr<A> Get(std::string_view path, const std::function<std::shared_ptr<A>()>& load) {
    auto it = entries_.find(path);
    if (it != entries_.end())
      if (std::shared_ptr<A> held = it->second.lock()) return held;
    std::shared_ptr<A> loaded = load();
    if (loaded) entries_.insert_or_assign(std::string(path), loaded);
    return loaded;
  }

 private:
  std::map<std::string, std::weak_ptr<A>, std::less<>> entries_;
};

}  // namespace zs
