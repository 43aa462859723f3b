#pragma once
// Names of objects as the console and error messages write them: the path
// of names from a root, with "#N" where several objects share that path
// (N counts from 0 in scene order).

#include <string>

namespace zs {

class GameObject;
class Object;

std::string PathOf(const GameObject& go);  // without #N
std::string UniquePathOf(const GameObject& go);  // with #N where needed

}  // namespace zs
