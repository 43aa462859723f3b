/*
 * Keeps the placement and parent-child links of objects, working out world matrices only when they
 * are read. A setter stores local values and calls Invalidate, which raises a change count, marks
 * the subtree stale and notifies watchers; UpdateWorld later recomputes from the topmost stale
 * parent down. Children form a doubly linked list, and SetParent moves a transform between such
 * lists or the world's root list. Code that changes a local value directly must call Invalidate
 * afterwards, or readers keep getting the old matrix.
 */
#include "engine/scene/transform.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstdlib>

namespace zs {

ZS_REGISTER_COMPONENT(Transform)

// ---- Watchers ----

void TransformWatcher::Watch(Transform& t, List& list) {
  // Leaves the former transform first, since a watcher has one next_ link and can be in one chain
  // at a time.
  Unwatch();
  watched_ = &t;
  list_ = &list;
  next_ = t.watchers_;
  t.watchers_ = this;
  // watchedBelow_ counts the watchers on a transform and on everything under it, so the whole line
  // of parents goes up by one.
  for (Transform* p = &t; p; p = p->parent_) ++p->watchedBelow_;
}

void TransformWatcher::Unwatch() {
  if (listed_) {
    // Rare (a watcher leaving in the step it moved): the list keeps its place, empty.
    std::replace(list_->begin(), list_->end(), this, static_cast<TransformWatcher*>(nullptr));
    listed_ = false;
  }
  if (watched_) {
    // Walks the links rather than the nodes, so the first watcher needs no special case.
    TransformWatcher** at = &watched_->watchers_;
    while (*at != this) at = &(*at)->next_;
    *at = next_;
    // Must take the same line of parents that carries the count; LinkChild and UnlinkChild move
    // the counts along when a subtree changes its parent.
    for (Transform* p = watched_; p; p = p->parent_) --p->watchedBelow_;
  }
  // With these cleared, a second Unwatch does nothing.
  watched_ = nullptr;
  next_ = nullptr;
  list_ = nullptr;
}

Transform::~Transform() {
  while (watchers_) watchers_->Unwatch();
}

void Transform::Invalidate() {
  // Every change counts, read or not: a reader that wrote the placement itself
  // must still see a later move by someone else.
  ++changes_;
  MarkMoved();
}

// A read refreshes the parents first, so a stale transform has only stale ones
// below it: the walk stops there, unless someone below watches. A zombie's
// model then costs nothing to move again until its bones are read.
void Transform::MarkMoved() {
  // Own watchers are told even if this transform was stale already. A child is skipped when it is
  // stale and has no watcher in its subtree.
  dirty_ = true;
  for (TransformWatcher* w = watchers_; w; w = w->next_) w->Notice();
  for (Transform* child = firstChild_; child; child = child->nextSibling_)
    if (!child->dirty_ || child->watchedBelow_ > 0) child->MarkMoved();
}

// The sum of the change counts up to the root, so a parent's move shows here too: with 3 of its
// own and 2 in the parent it is 5, and 6 after the parent moves. It may wrap around, so compare it
// for equality, not for order.
std::uint32_t Transform::version() const {
  std::uint32_t sum = 0;
  for (const Transform* t = this; t; t = t->parent_) sum += t->changes_;
  return sum;
}

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  // Read from right to left: scale, then turn, then move.
  Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(Matrix4(1.0f), localScale_);
  if (parent_) {
    parent_->UpdateWorld();
    world_ = parent_->world_ * local;
    // Kept apart from the matrix, where scale is mixed in; normalizing stops rounding errors from
    // growing down a deep hierarchy.
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

// ---- Local placement ----

void Transform::set_localPosition(Vector3 p) {
  localPosition_ = p;
  Invalidate();
}
void Transform::set_localRotation(Quaternion q) {
  localRotation_ = glm::normalize(q);
  Invalidate();
}
void Transform::set_localScale(Vector3 s) {
  localScale_ = s;
  Invalidate();
}
Vector3 Transform::localEulerAngles() const { return Quat::EulerAngles(localRotation_); }
void Transform::set_localEulerAngles(Vector3 degrees) { set_localRotation(Quat::Euler(degrees)); }

// ---- World placement ----

Vector3 Transform::position() const {
  UpdateWorld();
  // The fourth column of the matrix holds the translation.
  return Vector3(world_[3]);
}
void Transform::set_position(Vector3 p) {
  set_localPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
Quaternion Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}
void Transform::set_rotation(Quaternion q) {
  // World rotation is parent times local, so local is the parent's inverse times world.
  set_localRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
Vector3 Transform::eulerAngles() const { return Quat::EulerAngles(rotation()); }
void Transform::set_eulerAngles(Vector3 degrees) { set_rotation(Quat::Euler(degrees)); }
Vector3 Transform::lossyScale() const {
  UpdateWorld();
  // Lengths of the matrix axes, hence without sign: a scale of (-1, 1, 1) reads back as (1, 1, 1).
  return {glm::length(Vector3(world_[0])), glm::length(Vector3(world_[1])), glm::length(Vector3(world_[2]))};
}
// One change, not two: moving things are placed and turned together every step.
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  // Writes the fields directly, because the two setters would each call Invalidate and notify
  // watchers twice.
  if (parent_) {
    localPosition_ = parent_->InverseTransformPoint(p);
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
  } else {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
  }
  Invalidate();
}

Vector3 Transform::forward() const { return rotation() * Vector3(0, 0, 1); }
Vector3 Transform::right() const { return rotation() * Vector3(1, 0, 0); }
Vector3 Transform::up() const { return rotation() * Vector3(0, 1, 0); }
void Transform::set_forward(Vector3 direction) { set_rotation(Quat::LookRotation(direction)); }

const Matrix4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return world_;
}
Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
// A w of 1 includes the translation and suits points; the vector versions use 0 and leave it out.
// The direction versions apply rotation alone, so the length stays the same.
Vector3 Transform::TransformPoint(Vector3 p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1)); }
Vector3 Transform::InverseTransformPoint(Vector3 p) const { return Vector3(worldToLocalMatrix() * Vector4(p, 1)); }
Vector3 Transform::TransformDirection(Vector3 d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(Vector3 d) const { return glm::inverse(rotation()) * d; }
Vector3 Transform::TransformVector(Vector3 v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0)); }
Vector3 Transform::InverseTransformVector(Vector3 v) const { return Vector3(worldToLocalMatrix() * Vector4(v, 0)); }

// ---- Moving ----

void Transform::Translate(Vector3 delta, Space relativeTo) {
  // Self follows the object's axes but ignores its scale: if forward() is (1, 0, 0), a delta of
  // (0, 0, 2) moves it by (2, 0, 0) in the world.
  set_position(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) { RotateBy(Quat::Euler(eulerDegrees), relativeTo); }

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
  RotateBy(Quat::AngleAxis(degrees, axis), relativeTo);
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void Transform::RotateBy(Quaternion q, Space relativeTo) {
  if (relativeTo == Space::Self)
    set_localRotation(localRotation_ * q);
  else
    set_rotation(q * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion q = Quat::AngleAxis(degrees, axis);
  // Swings the offset from the point, then turns the object by the same rotation, so it keeps the
  // same side towards the point.
  set_position(point + q * (position() - point));
  set_rotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  Vector3 d = target - position();
  // Closer than about a millionth of a unit there is no usable direction, so the rotation stays as
  // it is.
  if (glm::dot(d, d) < 1e-12f) return;
  set_rotation(Quat::LookRotation(d, worldUp));
}

// ---- Hierarchy ----

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // The same parent again changes nothing, not even the order among siblings.
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a loop
  GameObject& go = gameObject();
  // These have to be read before relinking, while they still come through the old parent.
  bool was = go.activeInHierarchy();
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  const std::uint32_t before = version();
  World& world = World::Current();
  if (parent_)
    parent_->UnlinkChild(*this);
  else
    world.RemoveRoot(go);
  parent_ = parent;
  if (parent_)
    parent_->LinkChild(*this, nullptr);
  else
    world.AddRoot(go);
  // Otherwise the local values are kept and the object moves along with its new parent.
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(worldPos);
      localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
      // World scale 6 under a parent scale of 2 gives a local 3. An axis on which the parent has
      // scale 0 gets 0, avoiding a division by zero.
      Vector3 ps = parent_->lossyScale();
      localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                     ps.z != 0 ? worldScale.z / ps.z : 0};
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  // The new parents' changes are summed in now: start from the old sum, so
  // that the one change below makes a version this transform never had.
  changes_ += before - version();
  // If the old sum was 7 and the new parents make it 12, changes_ drops by 5, wrapping if need be,
  // and this call makes the version 8. Transforms below sum through this one and so also step by
  // one.
  Invalidate();
  // Has to follow the relinking, as the new parent decides the state; the world is then given the
  // former state to compare.
  World::RecomputeActive(go);
  world.OnActiveChanged(go, was);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// Puts `child` in front of `before`, or at the end when that is null. It does not set the child's
// parent_; that is up to the caller.
void Transform::LinkChild(Transform& child, Transform* before) {
  child.nextSibling_ = before;
  child.previousSibling_ = before ? before->previousSibling_ : lastChild_;
  (child.previousSibling_ ? child.previousSibling_->nextSibling_ : firstChild_) = &child;
  (before ? before->previousSibling_ : lastChild_) = &child;
  ++childCount_;
  // The remembered position may be off by one after any change to the list.
  cursor_ = nullptr;
  // The new line of parents takes over the watchers of the whole subtree.
  for (Transform* p = this; p; p = p->parent_) p->watchedBelow_ += child.watchedBelow_;
}

// Leaves parent_ as it was, which SetSiblingIndex relies on to link the child back in.
void Transform::UnlinkChild(Transform& child) {
  (child.previousSibling_ ? child.previousSibling_->nextSibling_ : firstChild_) = child.nextSibling_;
  (child.nextSibling_ ? child.nextSibling_->previousSibling_ : lastChild_) = child.previousSibling_;
  child.previousSibling_ = child.nextSibling_ = nullptr;
  --childCount_;
  cursor_ = nullptr;
  for (Transform* p = this; p; p = p->parent_) p->watchedBelow_ -= child.watchedBelow_;
}

// Null when out of range. With 100 children and index 60 the last child is 39 steps away and the
// first 60; if index 58 was found last, it takes 2. A loop over rising indices thus costs about
// one step per call.
Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount_) return nullptr;
  // From whichever is nearest: the first child, the last, or the one found last.
  const Transform* at = firstChild_;
  int i = 0;
  if (childCount_ - 1 - index < index) {
    at = lastChild_;
    i = childCount_ - 1;
  }
  if (cursor_ && std::abs(cursorIndex_ - index) < std::abs(i - index)) {
    at = cursor_;
    i = cursorIndex_;
  }
  for (; i < index; ++i) at = at->nextSibling_;
  for (; i > index; --i) at = at->previousSibling_;
  cursor_ = at;
  cursorIndex_ = index;
  return const_cast<Transform*>(at);
}

// An empty path gives this transform. At each level the first child of that name is taken for
// good: if it lacks the rest of the path, a later sibling of the same name is not tried.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : at->children())
      if (child->gameObject().name == part) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

// SetParent takes the last child off the list each time, so the loop comes to an end.
void Transform::DetachChildren() {
  while (lastChild_) lastChild_->SetParent(nullptr, true);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    const auto& roots = World::Current().roots();
    auto it = std::find(roots.begin(), roots.end(), &gameObject());
    // A root missing from the world's list counts as 0.
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
  }
  int index = 0;
  for (const Transform* t = previousSibling_; t; t = t->previousSibling_) ++index;
  return index;
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;  // root order is scene order and stays
  Transform& p = *parent_;
  // Taken out first, so that the index counts the other children: moving A to 1 in A, B, C leaves
  // B, C, finds C and gives B, A, C. The placement does not depend on the order, so no Invalidate
  // is needed.
  p.UnlinkChild(*this);
  index = std::clamp(index, 0, p.childCount_);
  // An index equal to the count makes GetChild return null, which links at the end.
  p.LinkChild(*this, p.GetChild(index));
}

void Transform::SetAsLastSibling() {
  // One more than the last index once this child is out; the clamp brings it back to the end.
  if (parent_) SetSiblingIndex(parent_->childCount_);
}

// True for the transform itself as well.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

}  // namespace zs
