/*
 * Forwards a message to a static method of the Java helper class, together with the activity read
 * from the player class.
 */
#include "game/share/toast_helper.h"

namespace ToastPlugin {

void ToastHelper::ShowToast(const std::string& toastMsg, bool isLong) {
  zs::native::JavaClass(kNativeClass).CallStatic("showToast", {toastMsg, getActivity(), isLong});
}

zs::native::NativeObject ToastHelper::getActivity() {
  return zs::native::JavaClass(std::string(zs::native::kPlayerClass)).GetStatic("currentActivity");
}

}  // namespace ToastPlugin
