/*
 * Gathers facts about the machine from Linux system files and POSIX calls into one shared record.
 * The first call of Get or Mutable runs Read; later calls return the same object, so changes made
 * through Mutable show up in Get.
 */
#include "engine/platform/system_info.h"

#include "engine/platform/files.h"

#include <fmt/format.h>

#include <cstdint>
#include <sstream>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>

namespace zs {
namespace {

std::string FirstLine(const char* path) {
  auto r = Files::Read(path);
  if (!r) return {};
  std::string line = r.value.substr(0, r.value.find('\n'));
  return line;
}

// The value after "key" and a separator in a "key = value" or "key: value" file.
std::string ValueOf(const char* path, std::string_view key, char separator) {
  auto r = Files::Read(path);
  std::istringstream in(r.value);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) != 0) continue;
    auto at = line.find(separator);
    if (at == std::string::npos) continue;
    std::string v = line.substr(at + 1);
    // PRETTY_NAME="Some Linux" gives Some Linux. For a blank value both searches return npos: the
    // first erase empties the text, and npos + 1 wraps to 0 in the second.
    v.erase(0, v.find_first_not_of(" \t\""));
    v.erase(v.find_last_not_of(" \t\"") + 1);
    return v;
  }
  return {};
}

// FNV-1a: stable across runs and builds.
std::uint64_t Hash(std::string_view text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

SystemInfo Read() {
  SystemInfo s;
  s.deviceModel = FirstLine("/sys/devices/virtual/dmi/id/product_name");
  if (s.deviceModel.empty()) s.deviceModel = "PC";
  // Zero-filled and passed one byte short, so the name stays terminated even when it is cut off.
  char host[256] = {};
  s.deviceName = gethostname(host, sizeof host - 1) == 0 ? host : "unknown";
  std::string machine = FirstLine("/etc/machine-id");
  // Without a machine id the host name is hashed instead, so the identifier then changes when the
  // machine is renamed.
  s.deviceUniqueIdentifier = fmt::format("{:016x}", Hash("zshooter:" + (machine.empty() ? s.deviceName : machine)));
  utsname u{};
  uname(&u);
  std::string distribution = ValueOf("/etc/os-release", "PRETTY_NAME", '=');
  s.operatingSystem = fmt::format("{} {}{}", u.sysname, u.release, distribution.empty() ? "" : " / " + distribution);
  long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  // Dividing by pages per megabyte avoids a large product in bytes: with 4096-byte pages, 4194304
  // / 256 gives 16384.
  s.systemMemorySize = pages > 0 && pageSize > 0 ? static_cast<int>(pages / (1024 * 1024 / pageSize)) : 0;
  s.processorCount = static_cast<int>(std::thread::hardware_concurrency());
  s.processorType = ValueOf("/proc/cpuinfo", "model name", ':');
  if (s.processorType.empty()) s.processorType = u.machine;
  return s;
}

}  // namespace

SystemInfo& SystemInfo::Mutable() {
  static SystemInfo info = Read();
  return info;
}
const SystemInfo& SystemInfo::Get() { return Mutable(); }

}  // namespace zs
