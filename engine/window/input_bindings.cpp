/*
 * Turns a JSON document into slots of source values and drives the controls from them. Load gives
 * each distinct source one index, shared by values_ and motion_, through which buttons and axes
 * refer to it. SetSource and AddMotion only write the slots; Apply turns them into Hold, Release
 * and SetAxis calls, so input reaches the controls at the next Apply. The last press is kept
 * apart, in one static string shared by all instances.
 */
#include "engine/window/input_bindings.h"

#include "engine/core/bounded_input.h"
#include "engine/run/controls.h"
#include "engine/scene/scene_file.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace zs {
namespace {
constexpr float kHeldAbove = 0.5f;
bool IsMotion(std::string_view name) {
  auto lower = [](std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  std::string n = lower(name);
  return n == "mouse x" || n == "mouse y" || n == "mouse wheel";
}
}  // namespace

bool InputBindings::NoCase::operator()(std::string_view a, std::string_view b) const {
  // Two names are the same key when neither sorts before the other, so "Space" and "SPACE" share
  // one entry. The casts are needed because tolower is undefined for negative char values.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

// Returns the slot of a source, adding it at first sight. The index is the old size of values_,
// and motion must grow in step with it: the third new name gets 2 in both. A source used by a
// button and an axis keeps one slot.
int InputBindings::SourceIndex(const std::string& name, std::vector<bool>& motion) {
  auto [it, added] = sources_.emplace(name, static_cast<int>(values_.size()));
  if (added) {
    values_.push_back(0);
    motion.push_back(IsMotion(name));
  }
  return it->second;
}

bool InputBindings::Load(const Json& doc, std::string& error) {
  // Everything is built in a separate object, so a failure halfway through leaves the current
  // bindings untouched.
  InputBindings next;
  auto fail = [&](const std::string& what) {
    error = what;
    return false;
  };
  if (!doc.is_object()) return fail("the bindings are not a JSON object");
  for (const auto& [key, value] : doc.items())
    if (key != "buttons" && key != "axes") return fail("unknown section '" + key + "' (buttons, axes)");
  if (doc.contains("buttons")) {
    if (!doc["buttons"].is_object()) return fail("buttons: not an object of name → list of sources");
    for (const auto& [name, list] : doc["buttons"].items()) {
      if (!list.is_array()) return fail("buttons." + name + ": not a list of sources");
      ButtonBinding b{name, {}, false};
      for (const Json& s : list) {
        if (!s.is_string()) return fail("buttons." + name + ": a source is not a string");
        b.sources.push_back(next.SourceIndex(s.get<std::string>(), next.motion_));
      }
      next.buttons_.push_back(std::move(b));
    }
  }
  if (doc.contains("axes")) {
    if (!doc["axes"].is_object()) return fail("axes: not an object of name → list of sources");
    for (const auto& [name, list] : doc["axes"].items()) {
      if (!list.is_array()) return fail("axes." + name + ": not a list of sources");
      AxisBinding a{name, {}, 0};
      for (const Json& part : list) {
        if (!part.is_object() || !part.contains("source") || !part["source"].is_string())
          return fail("axes." + name + ": each part needs a \"source\" string");
        float scale = 1;
        if (part.contains("scale")) {
          if (!IsFloat32(part["scale"])) return fail("axes." + name + ": scale is not a number in the range of a float");
          scale = part["scale"].get<float>();
        }
        a.parts.push_back({next.SourceIndex(part["source"].get<std::string>(), next.motion_), scale});
      }
      next.axes_.push_back(std::move(a));
    }
  }
  // Inputs this file no longer binds go up.
  ReleaseAll();
  // Must run before the move: ReleaseAll zeroes only the values, and the old buttons_ and axes_
  // are what remember which names are still held.
  Apply();
  *this = std::move(next);
  return true;
}

bool InputBindings::LoadFile(const std::filesystem::path& file, std::string& error) {
  Json doc;
  if (!ReadJsonFile(file.string(), doc, error)) return false;
  if (!Load(doc, error)) {
    error = file.string() + ": " + error;
    return false;
  }
  return true;
}

bool InputBindings::LoadFileOrShipped(const std::filesystem::path& file, const std::filesystem::path& shipped,
                                      std::string& error) {
  if (LoadFile(file, error)) return true;
  std::string shippedError;
  // If both files fail, the bindings in use stay and error carries both messages.
  if (file != shipped && !LoadFile(shipped, shippedError)) error += "; the shipped bindings fail too: " + shippedError;
  return false;
}

void InputBindings::SetSource(std::string_view source, float value) {
  auto it = sources_.find(source);
  float& held = it != sources_.end() ? values_[static_cast<std::size_t>(it->second)] : unboundValue_;
  // A press is the step across the threshold: 0.3 to 0.7 counts, 0.7 to 0.9 does not. Unbound
  // sources share unboundValue_, which cannot tell whose value it holds, so each of their reports
  // above 0.5 counts.
  if (value > kHeldAbove && (held <= kHeldAbove || it == sources_.end())) NotePress(source);
  held = value;
}

namespace {
InputBindings* activeBindings = nullptr;
std::string& LastPress() {
  static std::string last;
  return last;
}
}  // namespace

InputBindings* InputBindings::Active() { return activeBindings; }
void InputBindings::SetActive(InputBindings* bindings) { activeBindings = bindings; }

std::string InputBindings::TakeLastPress() { return std::exchange(LastPress(), std::string()); }
void InputBindings::NotePress(std::string_view source) { LastPress().assign(source); }

void InputBindings::AddMotion(std::string_view source, float delta) {
  auto it = sources_.find(source);
  if (it != sources_.end()) values_[static_cast<std::size_t>(it->second)] += delta;
}

void InputBindings::ReleaseAll() { std::fill(values_.begin(), values_.end(), 0.0f); }

void InputBindings::Apply() {
  for (ButtonBinding& b : buttons_) {
    bool held = std::any_of(b.sources.begin(), b.sources.end(),
                            [&](int s) { return values_[static_cast<std::size_t>(s)] > kHeldAbove; });
    if (held == b.held) continue;
    b.held = held;
    if (held)
      Controls::Hold(b.name);
    else
      Controls::Release(b.name);
  }
  for (AxisBinding& a : axes_) {
    float v = 0;
    bool motion = false;
    for (const AxisPart& p : a.parts) {
      v += values_[static_cast<std::size_t>(p.source)] * p.scale;
      motion |= motion_[static_cast<std::size_t>(p.source)];
    }
    // One motion part leaves the whole sum unclamped. Otherwise a key at 1 and a stick at 0.8,
    // both with scale 1, give 1.8, cut to 1.
    if (!motion) v = std::clamp(v, -1.0f, 1.0f);
    if (v == a.value) continue;
    a.value = v;
    Controls::SetAxis(a.name, v);
  }
  // Motion starts again from zero, while a held key keeps its value until its next report. This
  // comes last because both loops above read the same slots.
  for (std::size_t i = 0; i < values_.size(); ++i)
    if (motion_[i]) values_[i] = 0;
}

}  // namespace zs
