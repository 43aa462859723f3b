/*
 * Turns tagged text into a map by position, not by nesting. Split cuts the text into views, the
 * reader sorts their contents into a list of keys and a list of values, and the two lists are
 * joined by index at the end, so a value missing in the middle shifts the pairs after it.
 */
#include "game/ads/property_list.h"

#include <array>
#include <vector>

namespace game {
namespace {

std::string_view Trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  auto first = s.find_first_not_of(kSpace);
  // A blank view must leave here: substr with a start of npos would throw.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

std::string RemoveAll(std::string_view s, std::string_view what) {
  std::string out;
  // `what` must not be empty: an empty match is found at 0 and removes nothing, so the loop would
  // not end.
  for (std::size_t at; (at = s.find(what)) != std::string_view::npos; s.remove_prefix(at + what.size()))
    out.append(s.substr(0, at));
  out.append(s);
  return out;
}

bool Has(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }

// The pieces between the openers; empty pieces are kept.
std::vector<std::string_view> Split(std::string_view text) {
  constexpr std::array<std::string_view, 3> kOpeners{"<key>", "<string>", "<integer>"};
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    std::size_t best = std::string_view::npos, length = 0;
    // The nearest opener wins, whichever kind it is; an absent one gives npos, which is never
    // below `best`.
    for (std::string_view o : kOpeners)
      if (std::size_t at = text.find(o, start); at < best) best = at, length = o.size();
    if (best == std::string_view::npos) break;
    pieces.push_back(text.substr(start, best - start));
    start = best + length;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace

std::map<std::string, std::string> ReadPropertyList(std::string_view text) {
  std::vector<std::string> keys, values;
  for (std::string_view piece : Split(text)) {
    // Trim's view points into RemoveAll's temporary, which lives just long enough for emplace_back
    // to copy it.
    if (Has(piece, "</key>")) keys.emplace_back(Trim(RemoveAll(piece, "</key>")));
    std::string_view close = Has(piece, "</string>") ? "</string>" : Has(piece, "</integer>") ? "</integer>" : "";
    if (close.empty()) continue;
    if (Has(piece, "</dict>")) {
      // In "30</integer></dict></plist>" the first "</" is at 2, which leaves "30".
      std::size_t end = piece.find("</");
      if (end > 0) values.emplace_back(Trim(piece.substr(0, end)));
    } else {
      values.emplace_back(Trim(RemoveAll(piece, close)));
    }
  }
  std::map<std::string, std::string> map;
  for (std::size_t i = 0; i < keys.size(); ++i) map[keys[i]] = i < values.size() ? values[i] : std::string();
  return map;
}

}  // namespace game
