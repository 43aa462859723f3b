// The player's input bindings file, then a frame of device input through it.

#include "engine/core/bounded_input.h"
#include "engine/run/controls.h"
#include "engine/window/input_bindings.h"
#include "tests/fuzz/fuzz_support.h"

// Text that fails to parse or load ends the run early. Otherwise four sources are pressed,
// applied, released and applied again, so the loaded bindings see both the held and the let-go
// state.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zs::fuzz::Quiet();
  zs::Json doc;
  std::string error;
  if (!zs::ParseJsonText(zs::fuzz::Text(data, size), doc, error)) return 0;
  zs::InputBindings bindings;
  if (!bindings.Load(doc, error)) return 0;
  for (const char* source : {"W", "Space", "Mouse Left", "Pad LeftX"}) bindings.SetSource(source, 1);
  bindings.AddMotion("Mouse X", 12);
  bindings.Apply();
  bindings.ReleaseAll();
  bindings.Apply();
  // Controls is static and outlives this call, so nothing carries over to the next input.
  zs::Controls::Reset();
  return 0;
}
