#!/usr/bin/env python3
"""The layer check on scratch trees: a clean tree passes, and each kind of
wrong edge fails with its own message."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECK = Path(__file__).resolve().parents[2] / "tools" / "check_layers.py"

# Three engine layers and two game folders, every include where it may be.
CLEAN = {
    "engine/CMakeLists.txt": "set(ZS_ENGINE_LAYERS core scene physics)\n",
    "engine/core/CMakeLists.txt": "zs_folder_library(zs_engine_core glm::glm)\n",
    "engine/core/math.h": "#pragma once\n",
    "engine/scene/CMakeLists.txt": "zs_folder_library(zs_engine_scene zs_engine_core)\n",
    "engine/scene/world.h": '#pragma once\n#include "engine/core/math.h"\n',
    "engine/physics/CMakeLists.txt": "zs_folder_library(zs_engine_physics\n  zs_engine_scene PkgConfig::BULLET)\n",
    "engine/physics/physics.h": '#pragma once\n#include "engine/core/math.h"\n#include "engine/scene/world.h"\n',
    "engine/physics/internal/world_state.h": "#pragma once\n#include <btBulletDynamicsCommon.h>\n",
    "engine/physics/world.cpp": '#include "engine/physics/internal/world_state.h"\n#include "physics.h"\n',
    "game/CMakeLists.txt": "set(ZS_GAME_USES\n  common:\n  npc:common,player\n  player:common,npc)\n",
    "game/common/CMakeLists.txt": "zs_folder_library(zs_game_common zs_engine)\n",
    "game/common/layers.h": '#pragma once\n#include "engine/physics/physics.h"\n',
    "game/npc/CMakeLists.txt": "zs_folder_library(zs_game_npc zs_engine)\n",
    "game/npc/ai.cpp": '#include "game/player/fps_player.h"\n#include "game/common/layers.h"\n',
    "game/player/CMakeLists.txt": "zs_folder_library(zs_game_player zs_engine)\n",
    "game/player/fps_player.h": '#pragma once\n#include "game/npc/ai.h"\n',
    "game/npc/ai.h": "#pragma once\n",
}

# A change to the clean tree, and what the check must say about it.
WRONG = [
    ("an engine include of the game written with a space",
     {"engine/scene/world.cpp": '# include "game/npc/ai.h"\n'}, "the engine includes a game header"),
    ("an engine include of the game through a relative path",
     {"engine/scene/world.cpp": '#include "../../game/npc/ai.h"\n'}, "the engine includes a game header"),
    ("an engine folder using one above it",
     {"engine/scene/world.cpp": '#include <engine/physics/physics.h>\n'}, "not below it in ZS_ENGINE_LAYERS"),
    ("an include of a library not on the link line",
     {"engine/physics/CMakeLists.txt": "zs_folder_library(zs_engine_physics zs_engine_core)\n"},
     "zs_engine_physics does not link zs_engine_scene"),
    ("a game include of an engine-internal header",
     {"game/common/physics_bits.cpp": '#include "engine/physics/internal/world_state.h"\n'},
     "game code includes an engine-internal header"),
    ("a game include of Bullet itself",
     {"game/common/physics_bits.cpp": "#include <btBulletDynamicsCommon.h>\n"}, "a library the engine keeps to itself"),
    ("a public engine header showing an internal one",
     {"engine/physics/physics.h": '#pragma once\n#include "engine/physics/internal/world_state.h"\n'},
     "a public engine header includes an internal one"),
    ("a game folder using one its table entry lacks",
     {"game/common/cash.cpp": '#include "game/npc/ai.h"\n'}, "game/common may not use game/npc"),
    ("a game folder missing from the table",
     {"game/share/CMakeLists.txt": "zs_folder_library(zs_game_share zs_engine)\n"}, "game/share: not in ZS_GAME_USES"),
    ("an engine folder missing from the order",
     {"engine/nav/CMakeLists.txt": "zs_folder_library(zs_engine_nav zs_engine_core)\n"},
     "engine/nav: not in ZS_ENGINE_LAYERS"),
]


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = Path(root) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        done = subprocess.run([sys.executable, str(CHECK), "--root", root], capture_output=True, text=True)
        return done.returncode, done.stdout


class LayerCheck(unittest.TestCase):
    def test_a_clean_tree_passes(self):
        code, out = run_check(CLEAN)
        self.assertEqual(code, 0, out)

    def test_each_wrong_edge_fails_by_name(self):
        for what, change, message in WRONG:
            with self.subTest(what):
                code, out = run_check({**CLEAN, **change})
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)

    def test_an_include_in_a_comment_or_a_string_is_no_edge(self):
        code, out = run_check({**CLEAN, "engine/scene/notes.cpp": '// #include "game/npc/ai.h"\nauto s = "#include \\"game/x.h\\"";\n'})
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
