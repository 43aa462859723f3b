#pragma once
// The player's view of the key bindings: every button action of the bindings
// (InputBindings' JSON), each with a keyboard-and-mouse column and a gamepad
// column ("Pad ..." sources). Rebinding a column replaces what that column
// had; clearing leaves it empty. A conflict is one source bound to two actions.

#include "engine/scene/value_type.h"

#include <string>
#include <string_view>
#include <vector>

namespace game::settings {

enum class BindingColumn { Keys, Pad };

class BindingsTable {
 public:
  // `doc` is InputBindings' JSON; `order` the actions in the order to list
  // them (the shipped file's), actions it leaves out follow in name order.
  void Reset(zs::Json doc, const std::vector<std::string>& order);

  const zs::Json& doc() const { return doc_; }
  const std::vector<std::string>& actions() const { return actions_; }
  static BindingColumn ColumnOf(std::string_view source);

  // The column's sources, as "W, Up"; empty when unbound.
  std::string Shown(const std::string& action, BindingColumn column) const;
  // False when the action is not one of the table's.
  bool Bind(const std::string& action, BindingColumn column, const std::string& source);
  bool Clear(const std::string& action, BindingColumn column);
  // The sources of that column that another action also uses.
  std::vector<std::string> Conflicts(const std::string& action, BindingColumn column) const;

 private:
  std::vector<std::string> Sources(const std::string& action, BindingColumn column) const;

  zs::Json doc_ = zs::Json::object();
  std::vector<std::string> actions_;
};

}  // namespace game::settings
