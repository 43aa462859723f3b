#pragma once
// The more-games image buttons: each shows the icon of a promoted game,
// downloaded afresh from the address in the store, and opens its store page
// when tapped. Neither shows unless "CanshowCustomPopup" is exactly "YES"
// and "RemoveAds" is 0.

#include "engine/run/scheduler.h"
#include "engine/ui/graphic.h"

#include <string>

namespace game {

// On the main menu: the shown game moves on every 15 s and each time the
// button becomes active; all such buttons share one game number.
class MoreGamesForMenu : public zs::Behaviour {
  ZS_COMPONENT(MoreGamesForMenu)
  static inline int currentIcon = 0;  // 1 to 6 once shown

  // ---- Fields ----
  float changeIconTimer = 15;  // seconds between changes
  float timer = 0;             // seconds since the last change
  zs::Ref<zs::Image> render;   // its own image, taken when activated

  // ---- Lifecycle ----
  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // ---- Operations ----
  void ChangeIcon();
  void ImageClicked();
  void BeginDrag();
  void EndDrag();
  void Drag() {}
  void Cross();

  BOOST_DESCRIBE_CLASS(MoreGamesForMenu, (), (currentIcon, changeIconTimer, timer, render, ChangeIcon, ImageClicked,
                                              BeginDrag, EndDrag, Drag, Cross),
                       (), ())
};

// On the level-end screen: buttons numbered N show game N on odd visits and
// game N + 3 on even ones.
class MoreGamesForEnd : public zs::Behaviour {
  ZS_COMPONENT(MoreGamesForEnd)
  static inline int number = 0;  // end-screen buttons ever created, never reset

  // ---- Fields ----
  int itemNumber = 1;
  int originalItemNumber = 0;
  int alternateItemNumber = 0;
  zs::Ref<zs::Image> render;

  // ---- Lifecycle ----
  void Awake() override;
  void Start() override;

  // ---- Operations ----
  void ChangeIcon();
  void ImageClicked();

  BOOST_DESCRIBE_CLASS(MoreGamesForEnd, (), (number, itemNumber, originalItemNumber, alternateItemNumber, render,
                                             ChangeIcon, ImageClicked),
                       (), ())
};

// Downloads a picture and shows it as the image's override sprite; a failed
// download or a body that is no picture leaves the image as it was.
zs::Routine DownloadIcon(zs::Ref<zs::Image> image, std::string url);

}  // namespace game
