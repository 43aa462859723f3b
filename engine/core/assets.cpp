/*
 * Keeps one assets folder for the whole process in a function-local static, filled on first use
 * and replaceable afterwards, and builds paths by joining text, without touching the disk.
 */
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

std::string NameOf(std::string_view path) {
  std::string_view file = path.substr(path.find_last_of('/') + 1);  // npos + 1 is 0
  // Cuts at the last dot only: "a.tar.gz" gives "a.tar", and a name without a dot stays whole.
  return std::string(file.substr(0, file.find_last_of('.')));
}

}  // namespace zs::Assets
