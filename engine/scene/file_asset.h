#pragma once
// An asset whose described fields are a JSON file under assets/, as a
// material is. Loads of one path share one copy while it is held; a missing
// or malformed file logs an error and gives null. Derive as
//   class Material : public FileAsset<Material> { static constexpr std::string_view kAssetKind = "material"; ... };
// and instantiate `template class FileAsset<Material>;` beside json_asset.h in one .cpp.

#include <memory>
#include <string>
#include <string_view>

namespace zs {

template <class A>
class FileAsset {
 public:
  // The asset of a file under assets/ ("materials/zombie.json").
  static std::shared_ptr<A> Load(std::string_view path);
  // A copy of this one, owned by whoever asked ("NAME (Instance)").
  std::shared_ptr<A> Instance() const {
    auto copy = std::make_shared<A>(static_cast<const A&>(*this));
    copy->path_.clear();
    copy->name_ = name_ + " (Instance)";
    return copy;
  }

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }  // empty for a copy or one made in code

 private:
  std::string name_;
  std::string path_;
};

}  // namespace zs
