#pragma once
// The World owns every scene object and drives the component lifecycle:
// activation (Awake, OnEnable), pending Starts, the per-frame callback
// lists, and removal at the end of the frame. One World is current at a time.

#include "engine/core/current_service.h"
#include "engine/scene/callback_list.h"
#include "engine/scene/game_object.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zs {

// Engine modules (physics, navigation, rendering, audio) hear about scene
// events through this; the frame loop adds the per-frame hooks (run/engine.h).
class WorldObserver {
 public:
  virtual ~WorldObserver() = default;
  // Objects of a newly loaded scene exist but have not woken yet.
  // `settings` is the scene file's top level (navigation settings and the like).
  virtual void OnSceneBuilt(const std::vector<GameObject*>& /*roots*/, const Json& /*settings*/) {}
  // The old scene's objects are gone.
  virtual void OnSceneUnloaded() {}
  // A component's object stopped being active in the hierarchy.
  virtual void OnComponentDeactivated(Component& /*c*/) {}
  // A component is being removed (before it is deleted).
  virtual void OnComponentRemoved(Component& /*c*/) {}
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static bool HasCurrent();

  // ---- Objects ----
  // A new root object, active, woken at once (or when the build in progress activates).
  // This is how code makes objects; the world owns them and Destroy removes them.
  GameObject& Create(std::string name = "GameObject");
  // Root objects in scene order: the current scene's, then those kept across loads.
  const std::vector<GameObject*>& roots() const { return roots_; }
  // Calls f for every live object, depth-first in scene order; stops when f returns true.
  GameObject* FindFirst(const std::function<bool(GameObject&)>& predicate, bool includeTemplates = false) const;
  // The same over the objects active in the hierarchy only: inactive trees (a level's
  // sleeping zombies) are not walked.
  GameObject* FindFirstActive(const std::function<bool(GameObject&)>& predicate) const;
  std::size_t objectCount() const { return objects_.size(); }

  // ---- Lifecycle ----
  void RunPendingStarts();
  CallbackList& fixedUpdates() { return fixedUpdates_; }
  CallbackList& updates() { return updates_; }
  CallbackList& lateUpdates() { return lateUpdates_; }
  // Removes what Destroy asked for (and what is due of delayed removals).
  void ProcessRemovals(double now);
  // Removes every object of the current scene, keeping those kept across loads.
  void UnloadScene();
  // Removes everything, kept objects and templates included.
  void Clear();

  void RequestDestroy(Object& object, float delaySeconds, double now);
  void MarkKept(GameObject& root);

  // ---- Building (scene files, templates, copies) ----
  // A new object that stays asleep until Activate: used while a scene or a copy is built.
  GameObject& CreateDormant(std::string name, Transform* parent, bool asTemplate);
  // Wakes a built tree whose root is active in the hierarchy: every Awake and OnEnable.
  void Activate(GameObject& root);
  // True while a scene or copy is being built: activation waits until Activate.
  bool building() const { return building_ > 0; }
  struct BuildScope {
    explicit BuildScope(World& w) : world(w) { ++world.building_; }
    ~BuildScope() { --world.building_; }
    World& world;
  };

  GameObject& Copy(const GameObject& original, Transform* parent);
  // Removes a tree at once (scene loads; a built tree that failed half-way).
  void RemoveTreeNow(GameObject& root) { RemoveNow(root); }
  Component& AddComponentTo(GameObject& go, const TypeInfo& type);
  void Quit();  // OnApplicationQuit on every component

  void AddObserver(WorldObserver* o) { observers_.push_back(o); }
  void RemoveObserver(WorldObserver* o);
  const std::vector<WorldObserver*>& observers() const { return observers_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  // Depth-first from go; with activeOnly, trees not active in the hierarchy are skipped whole.
  static GameObject* Visit(GameObject& go, const std::function<bool(GameObject&)>& predicate, bool activeOnly);
  GameObject& NewObject(std::string name);  // registered as a root, asleep
  void OnActiveChanged(GameObject& go, bool wasActiveInHierarchy);
  void WakeTree(GameObject& root);
  void SleepTree(GameObject& root);
  void Enable(Component& c);
  void Disable(Component& c);
  void AddToLists(Component& c);
  void RemoveFromLists(Component& c);
  void RemoveNow(GameObject& go);
  void RemoveComponentNow(Component& c);
  void DeleteObject(GameObject& go);
  void AddRoot(GameObject& go);
  void RemoveRoot(GameObject& go);
  static void RecomputeActive(GameObject& go);

  // A component and the keys it is woken or started in: its type's execution
  // order, then `rank` (tree order when waking, creation order when starting).
  // Read once, so that sorting a wave of objects touches no component.
  struct Ordered {
    int order;
    std::uint64_t rank;
    Component* component;
    friend bool operator<(const Ordered& a, const Ordered& b) {
      return a.order != b.order ? a.order < b.order : a.rank < b.rank;
    }
  };

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> pendingStarts_;
  std::vector<ObjectId> pendingRemovals_;
  struct Delayed {
    double due;
    ObjectId target;
  };
  std::vector<Delayed> delayedRemovals_;
  CallbackList fixedUpdates_{ListBit::kFixedUpdates};
  CallbackList updates_{ListBit::kUpdates};
  CallbackList lateUpdates_{ListBit::kLateUpdates};
  std::vector<WorldObserver*> observers_;
  // One list per nesting depth of activations; a deque, so that an activation
  // nested in an Awake can add a depth without moving the outer lists.
  std::deque<std::vector<Ordered>> scratch_;
  std::size_t scratchDepth_ = 0;
  std::uint64_t nextSequence_ = 1;
  int building_ = 0;
  CurrentService<World> current_{this};
};

}  // namespace zs
