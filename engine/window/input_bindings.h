#pragma once
// Desktop bindings: keyboard keys, mouse buttons and motion, and gamepad
// buttons and sticks mapped onto the named inputs of the touch controls
// (run/controls.h), from a JSON file the player can edit:
//   {"buttons": {"Fire": ["Mouse Left", "Pad RightShoulder"], "Jump": ["Space", "Pad A"]},
//    "axes": {"Mouse X": [{"source": "Mouse X", "scale": 0.1}],
//             "Joystick Move X": [{"source": "Pad LeftX", "scale": 1}]}}
// Sources are key names as SDL writes them ("W", "Space", "Left Shift"),
// "Mouse Left|Middle|Right", "Mouse X|Y|Wheel" (motion, summed per frame),
// and "Pad NAME" for SDL's game-controller button and axis names ("Pad A",
// "Pad LeftX", "Pad TriggerRight"); names compare without case. A button is
// held while any of its sources is above half way; an axis is the sum of its
// sources × scale (sticks clamped to −1…1, motion not). Only changes reach
// the controls, so the on-screen controls and the console drive the same
// names without being overwritten every frame.

#include "engine/scene/type_info.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zs {

class InputBindings {
 public:
  // Replaces the bindings; false (keeping the old ones) with an error that names the entry.
  bool Load(const Json& doc, std::string& error);
  bool LoadFile(const std::filesystem::path& file, std::string& error);
  // The player's file, or the shipped one when the player's is missing or
  // malformed (devices never end up driving nothing). False, with the error
  // about the player's file, when it fell back.
  bool LoadFileOrShipped(const std::filesystem::path& file, const std::filesystem::path& shipped, std::string& error);

  // A device reports a source's value: 1/0 for keys and buttons, −1…1 for sticks.
  void SetSource(std::string_view source, float value);
  // Motion since the last Apply (mouse pixels, wheel steps).
  void AddMotion(std::string_view source, float delta);
  // Everything held goes up (the window lost the focus).
  void ReleaseAll();
  // Drives the controls for what changed, then clears the motion.
  void Apply();

  bool Binds(std::string_view source) const { return sources_.contains(source); }

  // The bindings the devices go through (the window's), or null headless.
  static InputBindings* Active();
  static void SetActive(InputBindings* bindings);
  // The last source pressed on any device, bound or not ("K", "Pad X"), for a
  // screen that waits for a key to bind; empty when none since the last take.
  static std::string TakeLastPress();
  static void NotePress(std::string_view source);

 private:
  struct NoCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  struct ButtonBinding {
    std::string name;
    std::vector<int> sources;
    bool held = false;
  };
  struct AxisPart {
    int source;
    float scale;
  };
  struct AxisBinding {
    std::string name;
    std::vector<AxisPart> parts;
    float value = 0;
  };

  int SourceIndex(const std::string& name, std::vector<bool>& motion);

  std::map<std::string, int, NoCase> sources_;
  std::vector<float> values_;
  std::vector<bool> motion_;
  std::vector<ButtonBinding> buttons_;
  std::vector<AxisBinding> axes_;
  float unboundValue_ = 0;  // where a source that drives nothing lands
};

}  // namespace zs
