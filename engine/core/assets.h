#pragma once
// Where the game's read-only files live: the assets folder. The program sets
// it from its command line or the ZS_ASSETS environment variable; the
// default is the source tree's assets folder.

#include <string>
#include <string_view>

namespace zs::Assets {

const std::string& Root();
void SetRoot(std::string root);
// Root()/relative; an absolute path is returned unchanged.
std::string PathOf(std::string_view relative);
// The file's name without its folders and extension: "audio/shot.wav" → "shot".
std::string NameOf(std::string_view path);

}  // namespace zs::Assets
