/*
 * An overlay lets the player drag and resize the touch controls on a draft of the options, which
 * takes force only with Done. Open finds the scene's layout or copies one from the player prefab,
 * and Build then puts a frame over each control that has a key. Touches on a frame go through
 * Select, Move and Resize, and the last two end in Place, which clamps the placement, stores it in
 * the draft and lays the controls out again. Frames and controls share one index, so both lists
 * must keep the same order.
 */
#include "game/player/touch_layout_editor.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"

namespace game {

ZS_REGISTER_COMPONENT(TouchLayoutEditor)
ZS_REGISTER_COMPONENT(TouchLayoutHandle)

namespace {

constexpr const char* kEditorName = "TouchLayoutEditor";
constexpr int kEditorSortingOrder = 100;  // over every canvas of the game
constexpr zs::Color kFrameColor{1, 0.82f, 0.3f, 0.55f};
constexpr zs::Color kSelectedColor{1, 0.82f, 0.3f, 0.95f};

// Searches only under active roots, and gives null when none of them holds a layout.
TouchLayout* SceneTouchLayout() {
  for (zs::GameObject* root : zs::World::Current().roots())
    if (root && root->activeInHierarchy())
      if (auto* layout = root->GetComponentInChildren<TouchLayout>()) return layout;
  return nullptr;
}

}  // namespace

// ---- Opening ----

TouchLayoutEditor* TouchLayoutEditor::Current() {
  // The object's name is what marks an editor as open, so Open has to create its root under this
  // same name.
  zs::GameObject* open = zs::GameObject::Find(kEditorName);
  return open ? open->GetComponent<TouchLayoutEditor>() : nullptr;
}

TouchLayoutEditor* TouchLayoutEditor::Open(zs::Console* console, std::string& error) {
  if (TouchLayoutEditor* open = Current()) return open;
  zs::GameObject& root = zs::World::Current().Create(kEditorName);
  auto& canvas = root.AddComponent<zs::Canvas>();
  canvas.referenceResolution = {1280, 720};
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortingOrder = kEditorSortingOrder;
  root.AddComponent<zs::RectTransform>();
  auto& editor = root.AddComponent<TouchLayoutEditor>();
  editor.console_ = console;
  // A copy, so the edits stay out of the options in force until Done.
  editor.draft_ = CurrentOptions();
  editor.layout_ = SceneTouchLayout();
  if (!editor.layout_) {
    // No controls in this scene (a menu): a copy of the combat HUD's, to arrange.
    zs::GameObject* rig = zs::Prefabs::Get("player");
    zs::Transform* controls = rig ? rig->transform().Find("CombatHUD/Controls") : nullptr;
    if (controls) {
      zs::GameObject& copy = zs::Instantiate(controls->gameObject(), &root.transform());
      copy.name = "Controls";
      // Being set also tells OnDestroy that the controls are a copy, which hangs under the
      // editor's root and goes with it.
      editor.preview_ = &copy;
      editor.layout_ = copy.GetComponent<TouchLayout>();
    }
  }
  if (!editor.layout_) {
    error = "touch_layout: no touch controls to arrange";
    // The root was made before the search for controls, so it has to go again, or the next Open
    // would find it and take it for a working editor.
    zs::Destroy(root);
    return nullptr;
  }
  editor.Build();
  return &editor;
}

void TouchLayoutEditor::Build() {
  zs::Transform& root = transform();
  // Made before the frames and buttons, so that they lie above it and still receive touches.
  zs::GameObject& backdrop = Part("Backdrop", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& dim = backdrop.AddComponent<zs::Image>();
  dim.color = {0, 0, 0, 0.45f};  // and it takes the touches the game would have had

  TouchLayout& layout = *layout_;
  layout.Apply(draft_);  // a fresh copy of the controls has not started yet: this takes them in
  const auto& controls = layout.controls();
  // One entry per control, at the same index. Controls without a key cannot be placed, and their
  // entries stay null.
  handles_.resize(controls.size());
  zs::GameObject& frames = Part("Handles", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].key.empty()) continue;
    zs::GameObject& frame = Part("Handle", frames.transform(), {0, 0}, {0, 0}, {100, 100}, {0, 0});
    frame.name = "Handle " + controls[i].key;
    auto& image = frame.AddComponent<zs::Image>();
    image.sprite = zs::Sprite::Load("ui/ring.png");
    image.color = kFrameColor;
    auto& handle = frame.AddComponent<TouchLayoutHandle>();
    handle.control = static_cast<int>(i);
    handle.editor = this;
    handles_[i] = frame.GetComponent<zs::RectTransform>();
  }

  // Below the top edge, where an ad banner may sit.
  zs::GameObject& title = Part("Title", root, {0.5f, 1}, {0.5f, 1}, {900, 40}, {0, -80});
  auto& heading = title.AddComponent<zs::Text>();
  heading.text = "Drag a control to move it. Pinch it, or press - and +, to resize it.";
  heading.fontSize = 24;
  heading.alignment = zs::TextAnchor::MiddleCenter;
  heading.color = zs::Color::white();
  heading.raycastTarget = false;
  zs::GameObject& status = Part("Status", root, {0.5f, 1}, {0.5f, 1}, {600, 34}, {0, -118});
  auto& line = status.AddComponent<zs::Text>();
  line.fontSize = 22;
  line.alignment = zs::TextAnchor::MiddleCenter;
  line.color = kSelectedColor;
  line.raycastTarget = false;
  status_ = &line;

  // The callbacks read selected_ when pressed, not now, so they act on whichever control was
  // touched last. Smaller uses the inverse of Bigger's factor, so one press undoes the other
  // unless a limit was reached.
  AddButton("Smaller", "-", 90, {-270, -180}, [this] { Resize(selected_, 1 / kResizeStep); });
  AddButton("Bigger", "+", 90, {-150, -180}, [this] { Resize(selected_, kResizeStep); });
  AddButton("Reset", "RESET", 140, {0, -180}, [this] { Reset(); });
  AddButton("Done", "DONE", 140, {170, -180}, [this] { Done(); });

  // The first control with a key starts out selected, which gives the resize buttons something to
  // act on before any touch.
  for (std::size_t i = 0; i < controls.size(); ++i)
    if (!controls[i].key.empty()) {
      Select(static_cast<int>(i));
      break;
    }
  // Frames are made at a placeholder size, and this fits them to their controls at once.
  LateUpdate();
}

zs::GameObject& TouchLayoutEditor::Part(const char* name, zs::Transform& parent, zs::Vector2 anchorMin,
                                        zs::Vector2 anchorMax, zs::Vector2 size, zs::Vector2 position) {
  zs::GameObject& part = zs::World::Current().Create(name);
  part.transform().SetParent(&parent, false);
  auto& rect = part.AddComponent<zs::RectTransform>();
  rect.anchorMin = anchorMin;
  rect.anchorMax = anchorMax;
  rect.sizeDelta = size;
  rect.anchoredPosition = position;
  return part;
}

void TouchLayoutEditor::AddButton(const char* name, const char* caption, float width, zs::Vector2 position,
                                  std::function<void()> onClick) {
  // Anchored to the middle of the top edge, so a negative y in position runs down the screen.
  zs::GameObject& button = Part(name, transform(), {0.5f, 1}, {0.5f, 1}, {width, 64}, position);
  auto& image = button.AddComponent<zs::Image>();
  image.color = {1, 1, 1, 0.3f};
  button.AddComponent<zs::Button>().onClick.AddListener(std::move(onClick));
  zs::GameObject& label = Part("Label", button.transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& text = label.AddComponent<zs::Text>();
  text.text = caption;
  text.fontSize = 28;
  text.alignment = zs::TextAnchor::MiddleCenter;
  text.color = zs::Color::white();
  // The label covers the whole button, and as a raycast target it would stand in the way of the
  // touch.
  text.raycastTarget = false;
}

// ---- Lifecycle ----

void TouchLayoutEditor::LateUpdate() {
  // Runs after the updates, so the frames follow a layout that changed during this frame. It is
  // also called directly after an edit.
  TouchLayout* layout = layout_.get();
  if (!layout) return;
  float scale = 1;
  zs::Rect canvasRect = zs::RectTransform::ScreenRectOf(gameObject(), &scale);
  const auto& controls = layout->controls();
  for (std::size_t i = 0; i < handles_.size() && i < controls.size(); ++i) {
    zs::RectTransform* handle = handles_[i].get();
    zs::RectTransform* control = controls[i].rect.get();
    if (!handle || !control) continue;
    zs::Rect r = control->ScreenRect();
    // The frame is anchored at the canvas's lower left corner, so its position is the distance
    // from there in canvas units: 960 pixels at scale 1.5 give 640.
    handle->anchoredPosition = (r.center() - canvasRect.min()) / scale;
    // The 16 extra units leave the ring 8 units outside the control on each side.
    handle->sizeDelta = zs::Vector2{r.width, r.height} / scale + zs::Vector2{16, 16};
  }
}

// After Done the options in force already hold the draft's placements, so the same call keeps the
// new layout.
void TouchLayoutEditor::OnDestroy() {
  // Leaving without Done: the controls go back to the options in force.
  if (TouchLayout* layout = layout_.get(); layout && !preview_) layout->Apply(CurrentOptions());
}

// ---- Operations ----

int TouchLayoutEditor::IndexOf(std::string_view key) const {
  if (TouchLayout* layout = layout_.get()) {
    const auto& controls = layout->controls();
    for (std::size_t i = 0; i < controls.size(); ++i)
      if (controls[i].key == key) return static_cast<int>(i);
  }
  return -1;
}

// Position is read from the screen, not from the draft, so a control that was never placed starts
// its first move from where it is shown, mirrored or not.
TouchPlacement TouchLayoutEditor::PlacementNow(int control) const {
  const TouchLayout::Control& c = layout_->controls()[static_cast<std::size_t>(control)];
  zs::Rect area = zs::RectTransform::ScreenRectOf(layout_->gameObject());
  zs::Rect r = c.rect ? c.rect->ScreenRect() : zs::Rect{};
  TouchPlacement p;
  p.control = c.key;
  p.x = area.width > 0 ? (r.center().x - area.x) / area.width : 0.5f;
  p.y = area.height > 0 ? 1 - (r.center().y - area.y) / area.height : 0.5f;
  const TouchPlacement* placed = PlacementOf(draft_, c.key);
  // Scale comes from the draft, and 1 stands for the shipped size.
  p.scale = placed ? placed->scale : 1;
  return p;
}

// The placement must name a control of the layout, since its index is used without a check. Move
// and Resize meet this by starting from PlacementNow.
void TouchLayoutEditor::Place(const TouchPlacement& placement) {
  const TouchLayout::Control& c = layout_->controls()[static_cast<std::size_t>(IndexOf(placement.control))];
  // Clamping comes before storing, so the draft holds what is really shown and later edits start
  // from that.
  TouchPlacement kept = layout_->Clamped(placement, c.sizeDelta, layout_->AreaSize());
  auto& list = draft_.touchPlacements;
  // Each control has at most one entry in the draft, so an existing one is overwritten.
  auto at = std::find_if(list.begin(), list.end(), [&](const TouchPlacement& p) { return p.control == kept.control; });
  if (at != list.end())
    *at = kept;
  else
    list.push_back(kept);
  layout_->Apply(draft_);
  LateUpdate();
  ShowSelection();
}

void TouchLayoutEditor::Select(int control) {
  // A null frame belongs to a control without a key, which cannot be selected.
  if (!layout_ || control < 0 || control >= static_cast<int>(handles_.size()) || !handles_[static_cast<std::size_t>(control)]) return;
  selected_ = control;
  handles_[static_cast<std::size_t>(control)]->transform().SetAsLastSibling();  // on top of the others it overlaps
  for (std::size_t i = 0; i < handles_.size(); ++i)
    if (zs::RectTransform* h = handles_[i].get())
      if (auto* image = h->GetComponent<zs::Image>()) image->color = static_cast<int>(i) == control ? kSelectedColor : kFrameColor;
  ShowSelection();
}

void TouchLayoutEditor::ShowSelection() {
  zs::Text* status = status_.get();
  if (!status || selected_ < 0 || !layout_) return;
  const TouchLayout::Control& c = layout_->controls()[static_cast<std::size_t>(selected_)];
  const TouchPlacement* placed = PlacementOf(draft_, c.key);
  std::string_view name = c.rect ? std::string_view(c.rect->gameObject().name) : std::string_view(c.key);
  // The scale is shown as a rounded percentage, so 1.25 reads 125%.
  status->text = fmt::format("{}: {}%", name, static_cast<int>(std::lround((placed ? placed->scale : 1) * 100)));
}

void TouchLayoutEditor::Move(int control, zs::Vector2 screenDelta) {
  if (!layout_ || control < 0 || control >= static_cast<int>(handles_.size())) return;
  zs::Rect area = zs::RectTransform::ScreenRectOf(layout_->gameObject());
  TouchPlacement p = PlacementNow(control);
  // Pixels become a fraction of the area: 64 pixels across a width of 1280 add 0.05. The y below
  // is subtracted because placements count downward.
  if (area.width > 0) p.x += screenDelta.x / area.width;
  if (area.height > 0) p.y -= screenDelta.y / area.height;
  Place(p);
}

void TouchLayoutEditor::Resize(int control, float factor) {
  // Written as a negated comparison so that a factor that is not a number is refused along with
  // zero and negative ones.
  if (!layout_ || control < 0 || control >= static_cast<int>(handles_.size()) || !(factor > 0)) return;
  TouchPlacement p = PlacementNow(control);
  p.scale *= factor;
  Place(p);
}

void TouchLayoutEditor::Reset() {
  // Only the draft is emptied. Leaving without Done still brings the earlier placements back.
  draft_.touchPlacements.clear();
  if (TouchLayout* layout = layout_.get()) layout->Apply(draft_);
  LateUpdate();
  ShowSelection();
}

void TouchLayoutEditor::Done() {
  // Only the layout is the editor's; anything else changed meanwhile stays as it is now.
  PlayerOptions options = CurrentOptions();
  options.touchPlacements = draft_.touchPlacements;
  // The options take force before the save command runs. If saving fails, the new layout still
  // holds for this session and only a warning is logged.
  SetCurrentOptions(options);
  if (console_) {
    zs::ConsoleReply saved = console_->Execute("options save");
    if (saved.kind != zs::ConsoleReply::Kind::Ok) zs::Log::Warningf("touch layout: not saved: {}", saved.error);
  }
  zs::Destroy(gameObject());
}

// ---- The handles ----

void TouchLayoutHandle::OnPointerDown(const zs::PointerEventData& e) {
  if (TouchLayoutEditor* owner = editor.get()) owner->Select(control);
  // A negative id marks a free slot. A finger that finds none is not tracked, and its drags are
  // ignored.
  for (Finger& f : fingers_)
    if (f.id < 0) {
      f = {e.pointerId, e.position};
      return;
    }
}

void TouchLayoutHandle::OnPointerUp(const zs::PointerEventData& e) {
  for (Finger& f : fingers_)
    if (f.id == e.pointerId) f.id = -1;
}

void TouchLayoutHandle::OnDrag(const zs::PointerEventData& e) {
  TouchLayoutEditor* owner = editor.get();
  if (!owner) return;
  Finger* moving = nullptr;
  Finger* other = nullptr;
  for (Finger& f : fingers_) {
    // Sorts the tracked fingers into the one this event is about and one that rests, which decides
    // between moving and resizing.
    if (f.id < 0) continue;
    (f.id == e.pointerId ? moving : other) = &f;
  }
  if (!moving) return;
  if (other) {
    // Two fingers: the control grows and shrinks with their spread.
    float before = zs::Vec::Distance(moving->at, other->at);
    float after = zs::Vec::Distance(e.position, other->at);
    // The ratio of the spreads is the factor: from 200 to 220 pixels gives 1.1. Fingers within a
    // pixel of each other are skipped, as the ratio would jump wildly or divide by zero.
    if (before > 1 && after > 1) owner->Resize(control, after / before);
  } else {
    owner->Move(control, e.position - moving->at);
  }
  // Updated after use, so the next event measures only the step since this one.
  moving->at = e.position;
}

// ---- The console ----

void AddTouchLayoutCommand(zs::Console& console) {
  console.AddCommand("touch_layout", [](zs::Console& c, std::string_view rest) {
    std::string_view word = zs::NextWord(rest);
    // NextWord has taken the first word off rest, so anything left over is refused as well.
    if (word != "edit" || !rest.empty()) return zs::ConsoleReply::Bad("touch_layout edit");
    std::string error;
    // An editor that is already open is returned as it is, so repeating the command succeeds.
    if (!TouchLayoutEditor::Open(&c, error)) return zs::ConsoleReply::Fail(error);
    return zs::ConsoleReply::Value(true);
  });
}

}  // namespace game
