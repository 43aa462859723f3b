#pragma once
// The Android native bridge's stand-in: static calls on a named native class
// with plain arguments, as game code makes them on a phone. This platform has
// no Java side, so every call is logged, the latest are recorded, and goes to the
// stand-in of its class when there is one. The app's toast helper has one:
// its toast is logged and kept as the toast on screen.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zs::native {

// A native object handed through the bridge (such as the current activity).
struct NativeObject {
  std::string className;
  std::string name;
  bool operator==(const NativeObject&) const = default;
};

using NativeValue = std::variant<bool, int, std::string, NativeObject>;

struct NativeCall {
  std::string className;
  std::string method;
  std::vector<NativeValue> args;
};

struct Toast {
  std::string text;
  bool isLong = false;
  double shownAt = 0;  // real seconds since start-up
  double seconds() const { return isLong ? 3.5 : 2.0; }
};

class JavaClass {
 public:
  explicit JavaClass(std::string name) : name_(std::move(name)) {}
  void CallStatic(std::string_view method, std::vector<NativeValue> args) const;
  // A static field holding an object; the player class's "currentActivity" is the one there is.
  NativeObject GetStatic(std::string_view field) const;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// The engine's player class, which holds the current activity.
inline constexpr std::string_view kPlayerClass = "zs.engine.PlayerActivity";

// The latest calls, oldest first: at most kMaxRecordedCalls (a long run makes calls without end).
inline constexpr std::size_t kMaxRecordedCalls = 256;
const std::deque<NativeCall>& Calls();
void ClearCalls();
// Shows a toast as the app's toast helper does (the engine's own notices use it).
void ShowToast(std::string text, bool isLong);
// The last toast shown, if any (the front end draws it while it lasts).
const Toast* CurrentToast();

}  // namespace zs::native
