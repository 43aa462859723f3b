// Scene and template files: parsing, then building the objects (asleep) and removing them.

#include "engine/core/bounded_input.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/world.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zs::Engine& engine = zs::fuzz::SharedEngine();
  zs::Json doc;
  std::string error;
  if (!zs::ParseJsonText(zs::fuzz::Text(data, size), doc, error)) return 0;
  for (bool asTemplates : {false, true}) {
    zs::BuildResult built = zs::BuildObjects(doc, "fuzz.json", asTemplates);
    for (zs::GameObject* root : built.roots) engine.world().RemoveTreeNow(*root);
  }
  return 0;
}
