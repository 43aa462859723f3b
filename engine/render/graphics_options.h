#pragma once
// What the player may turn down for a slower device, read by the drawing
// every frame: the sun's shadows, the scene's fog, how far the cameras see,
// and the frame cap of the windowed loop. The defaults draw a scene as its
// file asks.

namespace zs {

struct GraphicsOptions {
  bool shadows = true;
  bool fog = true;          // off: no fog even where the scene asks for it
  float drawDistance = 1;   // factor on each camera's far plane, 0.05 to 1
  int frameCap = -1;        // frames per second; 0 no cap; negative: the setting window.frameCap

  // The options in force (one per program).
  static GraphicsOptions& Current();
  // The far plane a camera draws to (metres), after the draw-distance factor.
  float FarPlane(float cameraFar) const;
};

}  // namespace zs
