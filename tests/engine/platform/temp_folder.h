#pragma once
// A fresh folder for one test, removed with everything in it afterwards, and
// a guard that keeps expected error lines off the test output.

#include "engine/core/log.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zs::test {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zs-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : "";
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

struct QuietLog {
  QuietLog() { Log::SetStderr(false); }
  ~QuietLog() { Log::SetStderr(true); }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;
};

}  // namespace zs::test
