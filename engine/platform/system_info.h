#pragma once
// What the device reports about itself, for diagnostics. Read once from the
// system on first use; the graphics values are the headless null device's
// until the windowed front end sets those of its context.

#include <string>

namespace zs {

struct SystemInfo {
  std::string deviceModel;
  std::string deviceName;
  std::string deviceType = "Desktop";  // Handheld, Console, Desktop or Unknown
  std::string deviceUniqueIdentifier;  // a hash of the machine's id, not the id itself
  std::string operatingSystem;
  int systemMemorySize = 0;  // megabytes
  int processorCount = 0;
  std::string processorType;
  std::string graphicsDeviceName = "Null Device";
  std::string graphicsDeviceVendor = "None";
  int graphicsMemorySize = 0;  // megabytes
  int maxTextureSize = 8192;   // pixels
  int screenDpi = 96;
  bool fullScreen = false;

  static const SystemInfo& Get();
  static SystemInfo& Mutable();  // the front end fills in its display and graphics values
};

}  // namespace zs
