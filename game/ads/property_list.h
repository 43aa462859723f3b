#pragma once
// The reader of the maker's property-list documents: a text scan, not an
// XML parser. The text is cut at every "<key>", "<string>" and "<integer>";
// a piece holding "</key>" gives a key, one holding "</string>" (or else
// "</integer>") a value, in document order, and the i-th key gets the i-th
// value. Integers stay in their decimal text. The last value before
// "</dict>" is cut at its first closing tag, and there an empty value adds
// nothing (one value fewer than keys).
//
// Mended faults: keys left without a value read as the empty text, and a
// key given twice keeps its later value; neither is an error.

#include <map>
#include <string>
#include <string_view>

namespace game {

std::map<std::string, std::string> ReadPropertyList(std::string_view text);

}  // namespace game
