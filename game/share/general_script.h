#pragma once
// Sharing and diagnostics: screenshots saved into the data folder for
// sharing, and a diagnostic mail with the device's details sent to the
// maker's reporting account. The mail goes out without the game waiting for
// the server; a send that fails or times out is logged and not retried.

#include "engine/core/log.h"
#include "engine/platform/device_clock.h"
#include "engine/platform/system_info.h"
#include "engine/asset/texture.h"
#include "engine/run/scheduler.h"

#include <memory>
#include <string>
#include <string_view>

namespace game {

class GeneralScript : public zs::Behaviour {
  ZS_COMPONENT(GeneralScript)
  static inline zs::Ref<GeneralScript> _instance;  // the first live one
  static constexpr const char* kFolder = "Vostria";
  static constexpr const char* kPicturePrefix = "TempImages";

  // ---- Fields ----
  std::shared_ptr<zs::Texture2D> textureToSave;  // the last captured screen (not scene data)
  zs::LocalTime currentDateTime;                 // local time of the last capture request (not scene data)
  std::string fileNameByDate;
  std::string imageFinalPath;
  bool isExceptionHandlingSetup = false;

  // ---- Lifecycle ----
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // ---- Operations ----
  void TakeScreenShot(zs::GameObject* objectToTempHide, zs::GameObject* objectToShowOnScreenShot);
  // Refuses folder and picture names that are empty or hold a separator or "..".
  void SaveImageForSharing(const zs::Texture2D& texture, const std::string& directoryName,
                           const std::string& pictureName);
  void ShareImage() {}
  void SendExceptionEmail(std::string exception, std::string function);
  void SendEmail(std::string Exception);
  void SetupExceptionHandling();
  void HandleException(std::string_view condition, std::string_view stackTrace, zs::LogLevel type);

  // Year, month, day, "_", hour, minute, second, in decimal without leading zeros.
  static std::string TimeStamp(const zs::LocalTime& t);
  // The caller's message, then the device block, each value before its label.
  static std::string MailBody(std::string_view message, const zs::SystemInfo& device, int screenWidth,
                              int screenHeight);

  BOOST_DESCRIBE_CLASS(GeneralScript, (), (_instance, fileNameByDate, imageFinalPath, isExceptionHandlingSetup,
                                           TakeScreenShot, ShareImage, SendExceptionEmail, SendEmail,
                                           SetupExceptionHandling),
                       (), ())

 private:
  zs::Routine ScreenShot(zs::Ref<zs::GameObject> hide, zs::Ref<zs::GameObject> show);
  zs::Routine Sending(std::string body);

  int listener_ = 0;  // the log listener's id, removed with this object
};

}  // namespace game
