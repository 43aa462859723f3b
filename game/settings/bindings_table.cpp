/*
 * Keeps the bindings JSON as the single source of truth and answers questions about one action's
 * column by filtering its mixed source list. Reset has to run first, as it sets up the "buttons"
 * object and the action list that the other methods read. Bind and Clear edit the JSON directly,
 * so doc() shows a change at once.
 */
#include "game/settings/bindings_table.h"

#include <algorithm>
#include <cctype>

namespace game::settings {

namespace {

// Ignores case, so "pad a" equals "Pad A". The sizes are compared first because std::equal would
// otherwise read past a shorter b.
bool SameSource(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

void BindingsTable::Reset(zs::Json doc, const std::vector<std::string>& order) {
  doc_ = std::move(doc);
  if (!doc_.is_object()) doc_ = zs::Json::object();
  // Sources looks this key up in a const document, so it has to exist even when there are no
  // bindings.
  if (!doc_["buttons"].is_object()) doc_["buttons"] = zs::Json::object();
  actions_.clear();
  const zs::Json& buttons = doc_["buttons"];
  // With order Jump, Fire and buttons Crouch, Fire, Jump the list becomes Jump, Fire, Crouch;
  // ordered names without a button entry are dropped.
  for (const std::string& name : order)
    if (buttons.contains(name)) actions_.push_back(name);
  for (const auto& [name, sources] : buttons.items())
    if (std::find(actions_.begin(), actions_.end(), name) == actions_.end()) actions_.push_back(name);
}

BindingColumn BindingsTable::ColumnOf(std::string_view source) {
  return source.size() > 4 && SameSource(source.substr(0, 4), "Pad ") ? BindingColumn::Pad : BindingColumn::Keys;
}

std::vector<std::string> BindingsTable::Sources(const std::string& action, BindingColumn column) const {
  std::vector<std::string> out;
  auto it = doc_["buttons"].find(action);
  if (it == doc_["buttons"].end() || !it->is_array()) return out;
  for (const zs::Json& s : *it)
    if (s.is_string() && ColumnOf(s.get<std::string>()) == column) out.push_back(s.get<std::string>());
  return out;
}

std::string BindingsTable::Shown(const std::string& action, BindingColumn column) const {
  std::string out;
  for (const std::string& s : Sources(action, column)) out += (out.empty() ? "" : ", ") + s;
  return out;
}

// Clearing first also leaves an array to append to: binding Q in the keys column turns [W, Pad A]
// into [Pad A, Q]. The source's own prefix decides where it is shown, so it must belong to
// `column`.
bool BindingsTable::Bind(const std::string& action, BindingColumn column, const std::string& source) {
  if (!Clear(action, column)) return false;
  doc_["buttons"][action].push_back(source);
  return true;
}

// Entries that are not strings are kept, and a value that is not an array becomes an empty one.
bool BindingsTable::Clear(const std::string& action, BindingColumn column) {
  auto it = doc_["buttons"].find(action);
  if (it == doc_["buttons"].end()) return false;
  zs::Json kept = zs::Json::array();
  if (it->is_array())
    for (const zs::Json& s : *it)
      if (!s.is_string() || ColumnOf(s.get<std::string>()) != column) kept.push_back(s);
  *it = std::move(kept);
  return true;
}

std::vector<std::string> BindingsTable::Conflicts(const std::string& action, BindingColumn column) const {
  std::vector<std::string> out;
  for (const std::string& mine : Sources(action, column))
    for (const std::string& other : actions_) {
      if (other == action) continue;
      std::vector<std::string> theirs = Sources(other, column);
      if (std::any_of(theirs.begin(), theirs.end(), [&](const std::string& s) { return SameSource(s, mine); })) {
        out.push_back(mine);
        // One other user is enough, so a source shared with two more actions is listed once.
        break;
      }
    }
  return out;
}

}  // namespace game::settings
