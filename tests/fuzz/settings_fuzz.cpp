// Settings files (with comments), read over the shipped ones, then read through the typed accessors.

#include "engine/platform/settings.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zs::fuzz::Quiet();
  zs::Settings settings;
  settings.MergeText(R"({"window": {"width": 1280}, "mail": {"port": 587}})", "defaults");
  settings.MergeText(zs::fuzz::Text(data, size), "fuzz.json");
  settings.GetInt("window.width", 0);
  settings.GetFloat("window.width", 0);
  settings.GetString("mail.host");
  settings.GetBool("window.fullscreen", false);
  settings.GetSecret("mail.password", nullptr);
  settings.Dump();
  return 0;
}
