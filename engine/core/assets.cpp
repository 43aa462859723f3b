#include "engine/core/assets.h"

#include <cstdlib>

namespace zs::Assets {
namespace {
std::string& root() {
  static std::string r = [] {
    if (const char* env = std::getenv("ZS_ASSETS"); env && *env) return std::string(env);
    return std::string(ZS_DEFAULT_ASSETS);
  }();
  return r;
}
}  // namespace

const std::string& Root() { return root(); }
void SetRoot(std::string r) { root() = std::move(r); }
std::string PathOf(std::string_view relative) {
  if (!relative.empty() && relative.front() == '/') return std::string(relative);
  return root() + "/" + std::string(relative);
}

}  // namespace zs::Assets
