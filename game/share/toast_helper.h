#pragma once
// Toasts through the app's native Android side: the toast helper class of
// the native plugin shows the message over the current activity.

#include "engine/platform/native_bridge.h"

#include <string>

namespace ToastPlugin {

class ToastHelper {
 public:
  static constexpr const char* kNativeClass = "missing.toastplugin.ToastHelper";

  static void ShowToast(const std::string& toastMsg, bool isLong);
  // The activity that the engine's player class holds as its current one.
  static zs::native::NativeObject getActivity();
};

}  // namespace ToastPlugin
