#include "game/settings/options_file.h"

#include "engine/platform/files.h"

namespace game::settings {

namespace {

constexpr const char* kOptionsKey = "options";

// The file's JSON; nullopt (with the reason) when it exists but is not JSON.
std::optional<zs::Json> ReadSettingsJson(const std::filesystem::path& file, std::string& error) {
  if (!zs::Files::Exists(file)) return zs::Json::object();
  auto text = zs::Files::Read(file);
  if (!text) {
    error = text.error;
    return std::nullopt;
  }
  zs::Json doc = zs::Json::parse(text.value, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = file.string() + ": not a JSON object";
    return std::nullopt;
  }
  return doc;
}

}  // namespace

LoadedOptions LoadOptionsFile(const std::filesystem::path& file) {
  LoadedOptions out;
  std::optional<zs::Json> doc = ReadSettingsJson(file, out.error);
  if (!doc) return out;
  if (auto it = doc->find(kOptionsKey); it != doc->end()) {
    std::string error;
    if (!OptionsFromJson(*it, out.options, error)) out.error = file.string() + ": " + error;
  }
  if (auto input = doc->find("input"); input != doc->end() && input->is_object()) {
    if (auto b = input->find("bindings"); b != input->end()) {
      if (b->is_object())
        out.bindings = *b;
      else
        out.error += (out.error.empty() ? "" : "; ") + file.string() + ": input.bindings is not an object";
    }
  }
  return out;
}

bool SaveOptionsFile(const std::filesystem::path& file, const PlayerOptions& options, const zs::Json* bindings,
                     std::string& error) {
  std::string readError;
  std::optional<zs::Json> doc = ReadSettingsJson(file, readError);
  if (!doc) {
    // Unreadable as settings: keep what it holds beside it before writing a new one.
    std::filesystem::path aside = file;
    aside += ".unreadable";
    auto bytes = zs::Files::Read(file);
    if (!bytes || !zs::Files::WriteAtomic(aside, bytes.value)) {
      error = "cannot keep the unreadable " + file.string() + " aside; not saving over it";
      return false;
    }
    doc = zs::Json::object();
  }
  (*doc)[kOptionsKey] = OptionsToJson(options);
  if (bindings) {
    zs::Json& input = (*doc)["input"];
    if (!input.is_object()) input = zs::Json::object();
    input["bindings"] = *bindings;
  }
  if (auto made = zs::Files::MakeFolders(file.parent_path()); !made) {
    error = made.error;
    return false;
  }
  if (auto written = zs::Files::WriteAtomic(file, doc->dump(2) + "\n"); !written) {
    error = written.error;
    return false;
  }
  return true;
}

}  // namespace game::settings
