#include "engine/scene/scene_file.h"

#include "engine/core/assets.h"
#include "engine/core/bounded_input.h"
#include "engine/core/log.h"
#include "engine/scene/object_path.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace zs {
namespace {

struct PendingFields {
  Component* component;
  const Json* fields;
  std::string objectPath;
};

class Builder {
 public:
  Builder(std::string file, bool asTemplates) : file_(std::move(file)), templates_(asTemplates) {}

  bool Build(const Json& doc, std::vector<GameObject*>& roots) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      return Fail("", "the file needs a list \"objects\"");
    World::BuildScope scope(World::Current());
    for (const Json& obj : doc["objects"]) {
      bool ok = BuildObject(obj, nullptr, "") != nullptr;
      roots = roots_;  // a root that failed half-way is handed back too, to be removed
      if (!ok) return false;
    }
    for (const PendingFields& p : pending_)
      if (!ApplyFields(*p.component, *p.fields, p.objectPath)) return false;
    return true;
  }

  std::string error;

 private:
  bool Fail(const std::string& object, const std::string& message) {
    if (error.empty()) error = file_ + (object.empty() ? "" : ": object '" + object + "'") + ": " + message;
    return false;
  }

  // A member that must be a string when present; another type is an error, not a throw.
  bool ReadString(const Json& obj, const char* key, std::string& out, const std::string& path) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_string()) return Fail(path, std::string("\"") + key + "\" must be a string");
    out = it->get<std::string>();
    return true;
  }

  GameObject* BuildObject(const Json& obj, Transform* parent, const std::string& parentPath) {
    if (!obj.is_object()) {
      Fail(parentPath, "an object entry must be a JSON object");
      return nullptr;
    }
    std::string name;
    if (!ReadString(obj, "name", name, parentPath)) return nullptr;
    if (obj.contains("prefab")) return BuildPrefabInstance(obj, parent, parentPath);
    if (name.empty()) {
      Fail(parentPath, "an object needs a \"name\"");
      return nullptr;
    }
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    GameObject& go = World::Current().CreateDormant(name, parent, templates_);
    if (!parent) roots_.push_back(&go);
    if (!ApplyObjectProperties(go, obj, path)) return nullptr;
    if (obj.contains("components")) {
      if (!obj["components"].is_array()) {
        Fail(path, "\"components\" must be a list");
        return nullptr;
      }
      for (const Json& cj : obj["components"])
        if (!AddComponent(go, cj, path)) return nullptr;
    }
    if (obj.contains("children")) {
      if (!obj["children"].is_array()) {
        Fail(path, "\"children\" must be a list");
        return nullptr;
      }
      for (const Json& child : obj["children"])
        if (!BuildObject(child, &go.transform(), path)) return nullptr;
    }
    return &go;
  }

  GameObject* BuildPrefabInstance(const Json& obj, Transform* parent, const std::string& parentPath) {
    std::string prefab = obj["prefab"].is_string() ? obj["prefab"].get<std::string>() : "";
    GameObject* tmpl = Prefabs::Get(prefab);
    if (!tmpl) {
      Fail(parentPath, "unknown template '" + prefab + "'");
      return nullptr;
    }
    std::string name = tmpl->name;
    if (!ReadString(obj, "name", name, parentPath)) return nullptr;
    GameObject& go = World::Current().Copy(*tmpl, parent);
    if (!parent) roots_.push_back(&go);
    go.name = name;
    std::string path = parentPath.empty() ? go.name : parentPath + "/" + go.name;
    if (!ApplyObjectProperties(go, obj, path)) return nullptr;
    if (obj.contains("overrides")) {
      if (!obj["overrides"].is_array()) {
        Fail(path, "\"overrides\" must be a list");
        return nullptr;
      }
      for (const Json& o : obj["overrides"]) {
        std::string sub, typeName;
        if (!o.is_object()) return Fail(path, "an override must be a JSON object"), nullptr;
        if (!ReadString(o, "path", sub, path) || !ReadString(o, "type", typeName, path)) return nullptr;
        Transform* t = sub.empty() ? &go.transform() : go.transform().Find(sub);
        const TypeInfo* type = TypeRegistry::Find(typeName);
        Component* c = t && type ? t->gameObject().GetComponent(*type) : nullptr;
        if (!c || !o.contains("fields")) {
          Fail(path, "override of '" + sub + "' " + typeName + " names no component of the template");
          return nullptr;
        }
        pending_.push_back({c, &o["fields"], sub.empty() ? path : path + "/" + sub});
      }
    }
    return &go;
  }

  bool ApplyObjectProperties(GameObject& go, const Json& obj, const std::string& path) {
    ReadContext ctx;
    Transform& t = go.transform();
    if (obj.contains("tag")) {
      if (!obj["tag"].is_string()) return Fail(path, "\"tag\" must be a string");
      go.tag = obj["tag"].get<std::string>();
    }
    if (obj.contains("layer")) {
      if (!obj["layer"].is_number_integer() || obj["layer"].get<std::int64_t>() < 0 || obj["layer"].get<std::int64_t>() > 31)
        return Fail(path, "\"layer\" must be a number from 0 to 31");
      go.set_layer(obj["layer"].get<int>());
    }
    if (obj.contains("active")) {
      if (!obj["active"].is_boolean()) return Fail(path, "\"active\" must be true or false");
      go.SetActive(obj["active"].get<bool>());
    }
    Vector3 v;
    Quaternion q;
    if (obj.contains("position")) {
      if (!Codec<Vector3>::FromJson(v, obj["position"], ctx)) return Fail(path, "position: " + ctx.error);
      t.set_localPosition(v);
    }
    if (obj.contains("rotation")) {
      if (!Codec<Quaternion>::FromJson(q, obj["rotation"], ctx)) return Fail(path, "rotation: " + ctx.error);
      t.set_localRotation(q);
    }
    if (obj.contains("scale")) {
      if (!Codec<Vector3>::FromJson(v, obj["scale"], ctx)) return Fail(path, "scale: " + ctx.error);
      t.set_localScale(v);
    }
    return true;
  }

  bool AddComponent(GameObject& go, const Json& cj, const std::string& path) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
      return Fail(path, "a component needs a \"type\"");
    std::string typeName = cj["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) return Fail(path, "unknown component type '" + typeName + "'");
    if (!type->create) return Fail(path, "component type '" + typeName + "' is abstract");
    Component* c = typeName == "Transform" ? &go.transform() : &World::Current().AddComponentTo(go, *type);
    if (cj.contains("enabled")) {
      if (!cj["enabled"].is_boolean()) return Fail(path, typeName + ".enabled must be true or false");
      c->set_enabled(cj["enabled"].get<bool>());
    }
    if (cj.contains("fields")) {
      if (!cj["fields"].is_object()) return Fail(path, typeName + ": \"fields\" must be an object");
      pending_.push_back({c, &cj["fields"], path});
    }
    return true;
  }

  bool ApplyFields(Component& c, const Json& fields, const std::string& path) {
    const TypeInfo& type = c.type();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      const FieldInfo* f = type.FindField(it.key());
      if (!f) return Fail(path, type.name + " has no field '" + it.key() + "'");
      ReadContext ctx;
      ctx.resolver = &Builder::ResolveThunk;
      ctx.resolverSelf = this;
      bool ok = f->address ? f->type->fromJson(f->address(c), it.value(), ctx)
                           : (f->set && f->set(c, it.value(), ctx));
      if (!ok) return Fail(path, type.name + "." + it.key() + ": " + (ctx.error.empty() ? "read-only" : ctx.error));
    }
    return true;
  }

  static GameObject* ResolveThunk(void* self, const Json& ref, std::string& err) {
    return static_cast<Builder*>(self)->Resolve(ref, err);
  }

  GameObject* Resolve(const Json& ref, std::string& err) {
    if (ref.is_object() && ref.contains("prefab") && ref["prefab"].is_string()) {
      GameObject* t = Prefabs::Get(ref["prefab"].get<std::string>());
      if (!t) err = "unknown template " + ref.dump();
      return t;
    }
    if (!ref.is_string()) {
      err = "a reference must be an object path or {\"prefab\": NAME}, got " + ref.dump();
      return nullptr;
    }
    std::string_view path = ref.get_ref<const std::string&>();
    auto slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (GameObject* root : roots_) {
      if (root->name != rootName) continue;
      if (slash == std::string_view::npos) return root;
      if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    err = "no object '" + std::string(path) + "' in this file";
    return nullptr;
  }

  std::string file_;
  bool templates_;
  std::vector<GameObject*> roots_;
  std::vector<PendingFields> pending_;
};

}  // namespace

BuildResult BuildObjects(const Json& document, const std::string& fileName, bool asTemplates) {
  BuildResult result;
  Builder builder(fileName, asTemplates);
  if (!builder.Build(document, result.roots)) {
    result.error = builder.error;
    for (GameObject* root : result.roots) World::Current().RemoveTreeNow(*root);
    result.roots.clear();
  }
  return result;
}

bool ReadJsonFile(const std::string& path, Json& out, std::string& error) {
  std::string text;
  std::string cause;
  if (!ReadBoundedFile(path, text, cause)) {
    error = path + ": cannot be read (" + cause.substr(cause.rfind(": ") + 2) + ")";
    return false;
  }
  if (!ParseJsonText(text, out, error)) {
    error = path + ": malformed JSON: " + error;
    return false;
  }
  return true;
}

namespace Prefabs {
namespace {
std::map<std::string, Ref<GameObject>, std::less<>>& cache() {
  static std::map<std::string, Ref<GameObject>, std::less<>> c;
  return c;
}
}  // namespace

GameObject* Get(std::string_view name) {
  auto it = cache().find(name);
  if (it != cache().end() && it->second) return it->second.get();
  static std::vector<std::string> loading;  // guards against a template that names itself
  if (std::find(loading.begin(), loading.end(), name) != loading.end()) {
    Log::Errorf("template '{}' refers to itself", name);
    return nullptr;
  }
  std::string file = Assets::PathOf("prefabs/" + std::string(name) + ".json");
  Json doc;
  std::string error;
  if (!ReadJsonFile(file, doc, error)) {
    Log::Errorf("template '{}': {}", name, error);
    return nullptr;
  }
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array() || doc["objects"].size() != 1) {
    Log::Errorf("template '{}': {}: a template file holds exactly one object", name, file);
    return nullptr;
  }
  loading.emplace_back(name);
  BuildResult built = BuildObjects(doc, file, true);
  loading.pop_back();
  if (!built.error.empty()) {
    Log::Error(built.error);
    return nullptr;
  }
  cache()[std::string(name)] = built.roots.front();
  return built.roots.front();
}

void Clear() { cache().clear(); }
}  // namespace Prefabs

}  // namespace zs
