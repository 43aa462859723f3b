#pragma once
// Placement of a scene object: local position, rotation and scale relative
// to its parent, and the world placement derived from them. Y is up, +Z is
// forward, +X is right; angles are degrees.

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/reflect.h"

#include <string_view>
#include <vector>

namespace zs {

enum class Space { World, Self };

class Transform;

// Something that keeps its own copy of a transform's world placement (a
// physics body or collider). While it watches a transform, each change of
// that transform's world placement (its own or a parent's) puts it once on
// the list it watches for. Whoever reads the copies takes the list at its
// next read and so looks only at what moved, not at every copy.
class TransformWatcher {
 public:
  using List = std::vector<TransformWatcher*>;

  TransformWatcher() = default;
  // A copied component starts watching nothing.
  TransformWatcher(const TransformWatcher&) {}
  TransformWatcher& operator=(const TransformWatcher&) { return *this; }
  ~TransformWatcher() { Unwatch(); }

  void Watch(Transform& t, List& list);
  void Unwatch();
  // Calls f(watcher) on each watcher on the list, once each, and empties it.
  template <class F>
  static void Take(List& list, F&& f) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (TransformWatcher* w = list[i]) {
        w->listed_ = false;
        f(*w);
      }
    list.clear();
  }

 private:
  friend class Transform;
  void Notice() {
    if (listed_) return;
    listed_ = true;
    list_->push_back(this);
  }

  Transform* watched_ = nullptr;
  TransformWatcher* next_ = nullptr;  // the transform's next watcher
  List* list_ = nullptr;
  bool listed_ = false;
};

class Transform final : public Component {
  ZS_COMPONENT(Transform)

  ~Transform() override;

  // ---- Local placement ----
  Vector3 localPosition() const { return localPosition_; }
  void set_localPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void set_localRotation(Quaternion q);
  Vector3 localScale() const { return localScale_; }
  void set_localScale(Vector3 s);
  Vector3 localEulerAngles() const;
  void set_localEulerAngles(Vector3 degrees);

  // ---- World placement ----
  Vector3 position() const;
  void set_position(Vector3 p);
  Quaternion rotation() const;
  void set_rotation(Quaternion q);
  Vector3 eulerAngles() const;  // each in [0, 360)
  void set_eulerAngles(Vector3 degrees);
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const;
  Vector3 right() const;
  Vector3 up() const;
  void set_forward(Vector3 direction);

  const Matrix4& localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const;
  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const;  // rotation only
  Vector3 InverseTransformDirection(Vector3 d) const;
  Vector3 TransformVector(Vector3 v) const;  // rotation and scale
  Vector3 InverseTransformVector(Vector3 v) const;

  // ---- Moving ----
  void Translate(Vector3 delta, Space relativeTo = Space::Self);
  void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void LookAt(Vector3 target, Vector3 worldUp = {0, 1, 0});
  void LookAt(const Transform& target, Vector3 worldUp = {0, 1, 0}) { LookAt(target.position(), worldUp); }

  // ---- Hierarchy ----
  Transform* parent() const { return parent_; }
  // Keeps the world placement (worldPositionStays) or the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  void set_parent(Transform* parent) { SetParent(parent, true); }
  Transform& root();
  int childCount() const { return childCount_; }
  // Loops over the index cost one step each: the last child asked for is remembered.
  Transform* GetChild(int index) const;
  // A child by name, or by a path "Child/Grandchild", active or not.
  Transform* Find(std::string_view path) const;
  void DetachChildren();
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform& other) const;

  // Counts every change of this transform's world placement (its own or a
  // parent's), so that physics and rendering can tell when to re-read it.
  // Only equality means anything: it is the sum of the changes counted on
  // each transform up to the root, so a move writes one counter, not one per
  // transform below.
  std::uint32_t version() const;

  BOOST_DESCRIBE_CLASS(Transform, (), (), (), ())

 private:
  friend class World;
  friend class TransformWatcher;
  void Invalidate();
  void MarkMoved();
  void UpdateWorld() const;
  void RotateBy(Quaternion q, Space relativeTo);
  // The children are linked through their siblings, so moving an object to
  // another parent (a pooled bullet mark) never allocates.
  void LinkChild(Transform& child, Transform* before);  // at the end when before is null
  void UnlinkChild(Transform& child);
  struct ChildIterator {
    Transform* at;
    Transform* operator*() const { return at; }
    ChildIterator& operator++() {
      at = at->nextSibling_;
      return *this;
    }
    bool operator!=(const ChildIterator& other) const { return at != other.at; }
  };
  struct ChildRange {
    Transform* first;
    ChildIterator begin() const { return {first}; }
    ChildIterator end() const { return {nullptr}; }
  };
  // For walks that do not change this transform's children.
  ChildRange children() const { return {firstChild_}; }

  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  Transform* firstChild_ = nullptr;
  Transform* lastChild_ = nullptr;
  Transform* previousSibling_ = nullptr;
  Transform* nextSibling_ = nullptr;
  int childCount_ = 0;
  mutable const Transform* cursor_ = nullptr;  // the child GetChild found last, and its index
  mutable int cursorIndex_ = 0;
  TransformWatcher* watchers_ = nullptr;
  int watchedBelow_ = 0;        // watchers of this transform and of every one below it
  std::uint32_t changes_ = 0;   // this transform's own part of version()
  mutable bool dirty_ = true;   // world_ is stale; then it is stale below too
  mutable Matrix4 world_{1.0f};
  mutable Quaternion worldRotation_{1, 0, 0, 0};
};

}  // namespace zs
