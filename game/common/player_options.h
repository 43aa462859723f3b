#pragma once
// What the player chooses on the settings screen: controls, graphics, sound
// and comfort. One record, kept in the user's settings file under "options";
// every default is the game as it plays without a settings file. Game code
// reads CurrentOptions() where the choice applies (the look in InputControl,
// the pain flash in FPSPlayer, ...) and never keeps its own copy, so a change
// on the screen reaches the next frame. Replays record this record too.
//
// As JSON it is the record's field names (zs::Codec, engine/scene/value_type.h);
// a file that names an unknown field or holds a value of the wrong kind is
// refused as a whole with an error naming the field.

#include "engine/scene/value_type.h"

#include <boost/describe.hpp>

#include <string>
#include <vector>

namespace game {

// Whether an action lasts while its input is held or flips at each press.
enum class PressMode { Hold, Toggle };
BOOST_DESCRIBE_ENUM(PressMode, Hold, Toggle)

// The crosshair-on-zombie auto-fire: never, at once, or once the crosshair
// has rested on the zombie for `aimAssistRest` seconds.
enum class AimAssist { Off, On, AfterRest };
BOOST_DESCRIBE_ENUM(AimAssist, Off, On, AfterRest)

enum class GraphicsPreset { Low, Medium, High, Custom };
BOOST_DESCRIBE_ENUM(GraphicsPreset, Low, Medium, High, Custom)

// Where the player moved one on-screen control: its centre as a fraction of
// the safe area (0…1 from the left and from the top) and its size as a
// factor of the shipped size. Controls not listed stay where the layout puts them.
struct TouchPlacement {
  std::string control;  // the named input the control drives ("Fire", "Jump", "Joystick Move", ...)
  float x = 0.5f, y = 0.5f;
  float scale = 1;
};
BOOST_DESCRIBE_STRUCT(TouchPlacement, (), (control, x, y, scale))

struct PlayerOptions {
  // ---- Look (factors on the rig's own sensitivity) ----
  float lookSensitivityX = 1, lookSensitivityY = 1;
  float aimSensitivity = 1;  // while zoomed, on top of X and Y
  bool invertLook = false;   // looking up pitches down

  // ---- Hold or toggle ----
  PressMode crouchMode = PressMode::Hold, sprintMode = PressMode::Hold, aimMode = PressMode::Hold;

  // ---- Graphics ----
  GraphicsPreset graphicsPreset = GraphicsPreset::High;  // Custom once a single setting is changed
  bool shadows = true;
  bool fog = true;             // the scene's own fog, when it has one
  float drawDistance = 1;      // factor on each camera's far plane (0.25…1)
  int frameCap = 60;           // frames per second; 0 leaves it to the display's refresh

  // ---- Sound (0…1; master 0 is the menu's sound toggle off) ----
  float masterVolume = 1, musicVolume = 1, effectsVolume = 1;

  // ---- Comfort (0…1 factors; 1 is the game as shipped) ----
  float painFlash = 1;         // the red flash when hurt
  float cameraKick = 1;        // the view kick of shots and blows
  float slowMotionOverlay = 1; // the tint over the screen in bullet time
  AimAssist aimAssist = AimAssist::On;
  float aimAssistRest = 0.3f;  // seconds, for AfterRest

  // ---- Touch layout ----
  bool leftHanded = false;     // the move stick right, fire and look left
  std::vector<TouchPlacement> touchPlacements;

  // ---- Cues ----
  bool noiseCues = false;      // an arrow at the screen's edge toward a zombie heard but not seen
  bool subtitles = false;      // voice lines written at the bottom of the screen
};
BOOST_DESCRIBE_STRUCT(PlayerOptions, (),
                      (lookSensitivityX, lookSensitivityY, aimSensitivity, invertLook, crouchMode, sprintMode, aimMode,
                       graphicsPreset, shadows, fog, drawDistance, frameCap, masterVolume, musicVolume, effectsVolume,
                       painFlash, cameraKick, slowMotionOverlay, aimAssist, aimAssistRest, leftHanded,
                       touchPlacements, noiseCues, subtitles))

// The options in force. Starts at the defaults; LoadPlayerOptions replaces it.
const PlayerOptions& CurrentOptions();
// Replaces the options in force (the settings screen, a replay, a test) and
// counts a change, so that what applies options outside the frame (volumes,
// frame cap, touch layout) can see that it must apply them again.
void SetCurrentOptions(const PlayerOptions& options);
unsigned OptionsGeneration();

// As JSON; FromJson leaves `out` untouched and fills `error` when refused.
zs::Json OptionsToJson(const PlayerOptions& options);
bool OptionsFromJson(const zs::Json& in, PlayerOptions& out, std::string& error);

}  // namespace game
