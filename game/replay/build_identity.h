#pragma once
// Which build this program is: a replay from another build may play out differently.

namespace game::replay {

const char* BuildIdentity();

}  // namespace game::replay
