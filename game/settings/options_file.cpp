/*
 * Loads the options and bindings out of a larger settings document and writes them back into it.
 * Both loading functions parse to an optional document and hand it to FromSettings, which takes
 * the two parts out independently. Saving reads the file again and replaces just its own parts, so
 * the other keys pass through.
 */
#include "game/settings/options_file.h"

#include "engine/core/bounded_input.h"
#include "engine/platform/files.h"

namespace game::settings {

namespace {

// Shared by loading and saving, which have to agree on it.
constexpr const char* kOptionsKey = "options";

// A settings file's JSON; nullopt (with the reason) when it is not a JSON object.
std::optional<zs::Json> ParseSettings(std::string_view text, const std::string& name, std::string& error) {
  zs::Json doc;
  if (!zs::ParseJsonText(text, doc, error)) {
    error = name + ": " + error;
    return std::nullopt;
  }
  if (!doc.is_object()) {
    error = name + ": not a JSON object";
    return std::nullopt;
  }
  return doc;
}

// The file's JSON, an empty object when there is no file; nullopt (with the reason) when it cannot be used.
std::optional<zs::Json> ReadSettingsJson(const std::filesystem::path& file, std::string& error) {
  // A missing file counts as empty settings: loading then gives defaults without an error, and
  // saving starts a new document.
  if (!zs::Files::Exists(file)) return zs::Json::object();
  auto text = zs::Files::Read(file);
  if (!text) {
    error = text.error;
    return std::nullopt;
  }
  return ParseSettings(text.value, file.string(), error);
}

// A missing document means `error` already holds the reason, and the defaults are returned with
// it. Refused options do not stop the bindings from being read; if both are bad, the two messages
// are joined with "; ".
LoadedOptions FromSettings(std::optional<zs::Json> doc, const std::string& name, std::string error) {
  LoadedOptions out;
  out.error = std::move(error);
  if (!doc) return out;
  if (auto it = doc->find(kOptionsKey); it != doc->end()) {
    std::string refused;
    if (!OptionsFromJson(*it, out.options, refused)) out.error = name + ": " + refused;
  }
  // An "input" that is absent or not an object counts as having no bindings and adds no error.
  if (auto input = doc->find("input"); input != doc->end() && input->is_object()) {
    if (auto b = input->find("bindings"); b != input->end()) {
      if (b->is_object())
        out.bindings = *b;
      else
        out.error += (out.error.empty() ? "" : "; ") + name + ": input.bindings is not an object";
    }
  }
  return out;
}

}  // namespace

LoadedOptions LoadOptionsFile(const std::filesystem::path& file) {
  std::string error;
  std::optional<zs::Json> doc = ReadSettingsJson(file, error);
  return FromSettings(std::move(doc), file.string(), std::move(error));
}

LoadedOptions ReadOptionsText(std::string_view text, const std::string& name) {
  std::string error;
  std::optional<zs::Json> doc = ParseSettings(text, name, error);
  return FromSettings(std::move(doc), name, std::move(error));
}

bool SaveOptionsFile(const std::filesystem::path& file, const PlayerOptions& options, const zs::Json* bindings,
                     std::string& error) {
  std::string readError;
  // Read afresh at each save, so keys changed in the file since it was loaded are kept.
  std::optional<zs::Json> doc = ReadSettingsJson(file, readError);
  if (!doc) {
    // Unreadable as settings: keep what it holds beside it before writing a new one.
    std::filesystem::path aside = file;
    // Appends to the whole name, where replace_extension would drop ".json".
    aside += ".unreadable";
    auto bytes = zs::Files::Read(file);
    // The raw bytes are copied, since parsing has failed. If they cannot be read or stored, the
    // save stops before the original is touched.
    if (!bytes || !zs::Files::WriteAtomic(aside, bytes.value)) {
      error = "cannot keep the unreadable " + file.string() + " aside; not saving over it";
      return false;
    }
    doc = zs::Json::object();
  }
  (*doc)[kOptionsKey] = OptionsToJson(options);
  // Null leaves the bindings already in the file as they are.
  if (bindings) {
    zs::Json& input = (*doc)["input"];
    // A value of another type cannot hold the "bindings" key, so it gives way to an object.
    if (!input.is_object()) input = zs::Json::object();
    input["bindings"] = *bindings;
  }
  // The folder comes first, because on a first run it may not exist yet.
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
