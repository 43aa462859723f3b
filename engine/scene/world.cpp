#include "engine/scene/world.h"

#include "engine/core/log.h"
#include "engine/scene/guarded_call.h"

#include <algorithm>
#include <cassert>

namespace zs {
namespace {
}  // namespace

World::World() = default;

World::~World() {
  Clear();
}

World& World::Current() { return CurrentService<World>::Get(); }

bool World::HasCurrent() { return CurrentService<World>::Find() != nullptr; }

void World::RemoveObserver(WorldObserver* o) { std::erase(observers_, o); }

// ---- Registration and roots ----

GameObject& World::NewObject(std::string name) {
  auto* go = new GameObject(std::move(name));
  auto* t = new Transform();
  t->owner_ = go;
  t->transform_ = t;
  t->sequence_ = nextSequence_++;
  go->components_.emplace_back(t);
  go->transform_ = t;
  go->worldIndex_ = objects_.size();
  objects_.emplace_back(go);
  AddRoot(*go);
  return *go;
}

void World::AddRoot(GameObject& go) {
  if (go.template_) return;
  if (go.kept_) {
    roots_.push_back(&go);
    return;
  }
  // Scene roots come before the objects kept across loads.
  auto firstKept = std::find_if(roots_.begin(), roots_.end(), [](GameObject* r) { return r->kept_; });
  roots_.insert(firstKept, &go);
}

void World::RemoveRoot(GameObject& go) { std::erase(roots_, &go); }

void World::MarkKept(GameObject& root) {
  if (root.kept_ || root.template_) return;
  RemoveRoot(root);
  root.kept_ = true;
  AddRoot(root);
}

GameObject& World::Create(std::string name) {
  GameObject& go = NewObject(std::move(name));
  RecomputeActive(go);
  if (!building()) Activate(go);
  return go;
}

GameObject& World::CreateDormant(std::string name, Transform* parent, bool asTemplate) {
  BuildScope scope(*this);
  GameObject* go = &NewObject(std::move(name));
  if (asTemplate || (parent && parent->gameObject().template_)) {
    RemoveRoot(*go);
    go->template_ = true;
  }
  if (parent) go->transform_->SetParent(parent, false);
  RecomputeActive(*go);
  return *go;
}

GameObject* World::Visit(GameObject& go, const std::function<bool(GameObject&)>& predicate, bool activeOnly) {
  if (activeOnly && !go.activeInHierarchy_) return nullptr;
  if (predicate(go)) return &go;
  for (Transform* child : go.transform_->children())
    if (GameObject* found = Visit(child->gameObject(), predicate, activeOnly)) return found;
  return nullptr;
}

GameObject* World::FindFirst(const std::function<bool(GameObject&)>& predicate, bool includeTemplates) const {
  for (GameObject* root : roots_)
    if (GameObject* found = Visit(*root, predicate, false)) return found;
  if (includeTemplates)
    for (const auto& go : objects_)
      if (go->template_ && !go->transform_->parent_)
        if (GameObject* found = Visit(*go, predicate, false)) return found;
  return nullptr;
}

GameObject* World::FindFirstActive(const std::function<bool(GameObject&)>& predicate) const {
  for (GameObject* root : roots_)
    if (GameObject* found = Visit(*root, predicate, true)) return found;
  return nullptr;
}

// ---- Activation ----

void World::RecomputeActive(GameObject& go) {
  const Transform* parent = go.transform_->parent_;
  bool parentActive = parent ? parent->gameObject().activeInHierarchy_ : true;
  go.activeInHierarchy_ = !go.template_ && go.activeSelf_ && parentActive;
  for (Transform* child : go.transform_->children()) RecomputeActive(child->gameObject());
}

void World::OnActiveChanged(GameObject& go, bool was) {
  if (building() || go.template_) return;
  if (!was && go.activeInHierarchy_)
    WakeTree(go);
  else if (was && !go.activeInHierarchy_)
    SleepTree(go);
}

void World::Activate(GameObject& root) {
  if (root.activeInHierarchy_) WakeTree(root);
}

void World::WakeTree(GameObject& root) {
  if (scratch_.size() <= scratchDepth_) scratch_.emplace_back();
  std::vector<Ordered>& list = scratch_[scratchDepth_++];
  list.clear();
  auto collect = [&](auto& self, GameObject& go) -> void {
    if (!go.activeInHierarchy_) return;
    for (const auto& c : go.components_) list.push_back({c->type().executionOrder, list.size(), c.get()});
    for (Transform* child : go.transform_->children()) self(self, child->gameObject());
  };
  collect(collect, root);
  // In place, no allocation (a pooled bullet mark wakes in play); the ranks keep tree order.
  std::sort(list.begin(), list.end());
  // Callbacks may add components or objects; `list` is ours alone at this depth.
  for (std::size_t i = 0; i < list.size(); ++i) {
    Component& c = *list[i].component;
    if (c.removing_ || !c.owner_->activeInHierarchy_) continue;
    if (!c.awoken_) {
      c.awoken_ = true;
      GuardedCall(c, "Awake", [&] { c.Awake(); });
    }
    if (c.enabled_ && !c.live_ && !c.removing_ && c.owner_->activeInHierarchy_) Enable(c);
  }
  list.clear();
  --scratchDepth_;
}

void World::SleepTree(GameObject& root) {
  auto visit = [&](auto& self, GameObject& go) -> void {
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
      Component& c = *go.components_[i];
      if (c.live_) Disable(c);
      c.OnEngineDeactivated();
      for (WorldObserver* o : observers_) o->OnComponentDeactivated(c);
    }
    // By index: callbacks may change the children on the way.
    for (int i = 0; i < go.transform_->childCount(); ++i) self(self, go.transform_->GetChild(i)->gameObject());
  };
  visit(visit, root);
}

void World::Enable(Component& c) {
  c.live_ = true;
  GuardedCall(c, "OnEnable", [&] { c.OnEnable(); });
  if (!c.live_) return;  // OnEnable turned it off again
  if (c.started_) {
    AddToLists(c);
  } else if (!(c.lists_ & ListBit::kPendingStart)) {
    c.lists_ |= ListBit::kPendingStart;
    pendingStarts_.push_back(&c);
  }
}

void World::Disable(Component& c) {
  c.live_ = false;
  RemoveFromLists(c);
  GuardedCall(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::AddToLists(Component& c) {
  const TypeInfo& t = c.type();
  if (t.hasFixedUpdate) fixedUpdates_.Add(c);
  if (t.hasUpdate) updates_.Add(c);
  if (t.hasLateUpdate) lateUpdates_.Add(c);
}

void World::RemoveFromLists(Component& c) {
  fixedUpdates_.Remove(c);
  updates_.Remove(c);
  lateUpdates_.Remove(c);
}

void World::RunPendingStarts() {
  std::vector<Ordered> batch;
  while (!pendingStarts_.empty()) {
    batch.clear();
    batch.reserve(pendingStarts_.size());
    for (Component* c : pendingStarts_) batch.push_back({c->type().executionOrder, c->sequence_, c});
    pendingStarts_.clear();
    std::sort(batch.begin(), batch.end());
    for (const Ordered& e : batch) e.component->lists_ &= ~ListBit::kPendingStart;
    for (const Ordered& e : batch) {
      Component* c = e.component;
      if (!c->live_ || c->started_ || c->removing_) continue;
      c->started_ = true;
      GuardedCall(*c, "Start", [c] { c->Start(); });
      if (c->live_) AddToLists(*c);
    }
  }
}

Component& World::AddComponentTo(GameObject& go, const TypeInfo& type) {
  assert(type.create && "cannot add an abstract component type");
  Component* c = type.create();
  c->owner_ = &go;
  c->transform_ = go.transform_;
  c->sequence_ = nextSequence_++;
  go.components_.emplace_back(c);
  if (!building() && go.activeInHierarchy_) {
    c->awoken_ = true;
    GuardedCall(*c, "Awake", [c] { c->Awake(); });
    if (c->enabled_ && !c->live_ && !c->removing_ && go.activeInHierarchy_) Enable(*c);
  }
  return *c;
}

// ---- Copies ----

GameObject& World::Copy(const GameObject& original, Transform* parent) {
  BuildScope scope(*this);
  RemapTable table;
  std::vector<std::pair<const Component*, Component*>> pairs;
  auto copyTree = [&](auto& self, const GameObject& src, Transform* into, bool isRoot) -> GameObject& {
    GameObject& dst = CreateDormant(isRoot ? src.name + "(Clone)" : src.name, into, false);
    dst.tag = src.tag;
    dst.layer_ = src.layer_;
    dst.activeSelf_ = src.activeSelf_;
    Transform& dt = *dst.transform_;
    const Transform& st = *src.transform_;
    dt.localPosition_ = st.localPosition_;
    dt.localRotation_ = st.localRotation_;
    dt.localScale_ = st.localScale_;
    dt.Invalidate();
    table.Add(&src, &dst);
    table.Add(src.transform_, dst.transform_);
    for (const auto& sc : src.components_) {
      if (sc.get() == src.transform_) continue;
      Component& dc = AddComponentTo(dst, sc->type());
      dc.enabled_ = sc->enabled_;
      table.Add(sc.get(), &dc);
      pairs.emplace_back(sc.get(), &dc);
    }
    // A copy made below its original (or below one of its objects) is the last
    // child of `parent`, and is not copied into itself.
    const int n = st.childCount() - (&st == parent ? 1 : 0);
    for (int i = 0; i < n; ++i) self(self, st.GetChild(i)->gameObject(), &dt, false);
    return dst;
  };
  GameObject& root = copyTree(copyTree, original, parent, true);
  table.Seal();
  std::vector<const FieldInfo*> fields;
  for (auto& [src, dst] : pairs) {
    fields.clear();
    src->type().AllFields(fields);
    for (const FieldInfo* f : fields) {
      if (!f->address) {
        // A computed property that can be written back is part of the state (fill amounts, switches).
        ReadContext ctx;
        if (f->get && f->set) f->set(*dst, f->get(*src), ctx);
        continue;
      }
      void* d = f->address(*dst);
      f->type->copy(d, f->address(const_cast<Component&>(*src)));
      if (f->type->remap) f->type->remap(d, table);
    }
  }
  RecomputeActive(root);
  return root;
}

// ---- Removal ----

void World::RequestDestroy(Object& object, float delaySeconds, double now) {
  if (delaySeconds > 0) {
    delayedRemovals_.push_back({now + delaySeconds, object.id()});
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    if (go->removing_) return;
    go->removing_ = true;
  } else if (auto* c = dynamic_cast<Component*>(&object)) {
    if (c->removing_) return;
    if (c == c->owner_->transform_) {
      Log::Errorf("the transform of '{}' cannot be removed; remove the object instead", c->owner_->name);
      return;
    }
    c->removing_ = true;
  }
  pendingRemovals_.push_back(object.id());
}

void World::ProcessRemovals(double now) {
  if (!delayedRemovals_.empty()) {
    std::vector<ObjectId> due;
    std::erase_if(delayedRemovals_, [&](const Delayed& d) {
      if (d.due > now + 1e-6) return false;
      due.push_back(d.target);
      return true;
    });
    for (ObjectId id : due)
      if (Object* o = Object::Resolve(id)) RequestDestroy(*o, 0, now);
  }
  for (std::size_t i = 0; i < pendingRemovals_.size(); ++i) {
    Object* o = Object::Resolve(pendingRemovals_[i]);
    if (!o) continue;
    if (auto* go = dynamic_cast<GameObject*>(o))
      RemoveNow(*go);
    else if (auto* c = dynamic_cast<Component*>(o))
      RemoveComponentNow(*c);
  }
  pendingRemovals_.clear();
}

void World::RemoveComponentNow(Component& c) {
  c.removing_ = true;
  if (c.live_) Disable(c);
  if (c.awoken_) GuardedCall(c, "OnDestroy", [&] { c.OnDestroy(); });
  c.OnEngineRemoved();
  for (WorldObserver* o : observers_) o->OnComponentRemoved(c);
  if (c.lists_ & ListBit::kPendingStart) std::erase(pendingStarts_, &c);
  auto& list = c.owner_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
}

void World::RemoveNow(GameObject& root) {
  // Every OnDisable of the tree, then every OnDestroy, then the objects go.
  std::vector<GameObject*> tree;
  auto collect = [&](auto& self, GameObject& go) -> void {
    go.removing_ = true;
    tree.push_back(&go);
    for (Transform* child : go.transform_->children()) self(self, child->gameObject());
  };
  collect(collect, root);
  for (GameObject* go : tree)
    for (const auto& c : go->components_) {
      c->removing_ = true;
      if (c->live_) Disable(*c);
    }
  for (GameObject* go : tree)
    for (const auto& c : go->components_) {
      if (c->awoken_) GuardedCall(*c, "OnDestroy", [&c] { c->OnDestroy(); });
      c->OnEngineRemoved();
      for (WorldObserver* o : observers_) o->OnComponentRemoved(*c);
      if (c->lists_ & ListBit::kPendingStart) std::erase(pendingStarts_, c.get());
    }
  Transform& t = *root.transform_;
  if (t.parent_) {
    t.parent_->UnlinkChild(t);
    t.parent_ = nullptr;
  } else {
    RemoveRoot(root);
  }
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) DeleteObject(**it);
}

void World::DeleteObject(GameObject& go) {
  std::size_t index = go.worldIndex_;
  assert(objects_[index].get() == &go);
  std::unique_ptr<GameObject> doomed = std::move(objects_[index]);
  if (index + 1 != objects_.size()) {
    objects_[index] = std::move(objects_.back());
    objects_[index]->worldIndex_ = index;
  }
  objects_.pop_back();
  // Its children went before it (or go with it): nothing walks their links again.
  Transform& t = *doomed->transform_;
  t.firstChild_ = t.lastChild_ = nullptr;
  t.childCount_ = 0;
  // Components go before the object, the transform last.
  auto& comps = doomed->components_;
  while (comps.size() > 1) comps.pop_back();
}

void World::UnloadScene() {
  // The scene's roots leave the list in one pass, before their trees go:
  // taking them out one by one would cost the whole list each.
  std::vector<GameObject*> doomed;
  std::erase_if(roots_, [&](GameObject* root) {
    if (root->kept_) return false;
    doomed.push_back(root);
    return true;
  });
  for (GameObject* root : doomed) RemoveNow(*root);
  for (WorldObserver* o : observers_) o->OnSceneUnloaded();
}

void World::Clear() {
  while (!roots_.empty()) RemoveNow(*roots_.back());
  // What is left are templates: never woken, so no callbacks.
  while (!objects_.empty()) {
    GameObject& go = *objects_.back();
    Transform& t = *go.transform_;
    if (t.parent_) t.parent_->UnlinkChild(t);
    while (t.firstChild_) {
      t.firstChild_->parent_ = nullptr;
      t.UnlinkChild(*t.firstChild_);
    }
    DeleteObject(go);
  }
  pendingRemovals_.clear();
  delayedRemovals_.clear();
  pendingStarts_.clear();
}

void World::Quit() {
  std::vector<Ref<Component>> all;
  FindFirst([&](GameObject& go) {
    for (const auto& c : go.components_) all.emplace_back(c.get());
    return false;
  });
  for (const Ref<Component>& ref : all)
    if (Component* c = ref.get()) GuardedCall(*c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
}

}  // namespace zs
