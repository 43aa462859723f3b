#!/usr/bin/env python3
"""Checks that every include of engine/ and game/ runs along the declared layers.

The declarations it reads:
  engine/CMakeLists.txt  ZS_ENGINE_LAYERS, the engine's folders from the bottom up
  */CMakeLists.txt       zs_folder_library(NAME LINKS...), each folder's link line
  game/CMakeLists.txt    ZS_GAME_USES, which game folders each game folder may include

An include fails when it
  - goes from the engine into the game,
  - goes from an engine folder to one at or above it in ZS_ENGINE_LAYERS,
  - names a header of a library its own library does not link,
  - takes a game folder's header from a game folder whose ZS_GAME_USES lacks it,
  - takes an engine header under internal/ (those that show Bullet, GL or SDL
    types) or a header of those libraries themselves into the game,
  - takes either into a public engine header (one not under internal/), which
    would hand them on to the game.
Includes are read however they are written (`# include`, `<...>`, `"../../x.h"`).
"""

import argparse
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.MULTILINE)
FOLDER_LIBRARY = re.compile(r"\bzs_folder_library\s*\(([^)]*)\)", re.DOTALL)
# The engine keeps these libraries' types behind its own headers.
ENGINE_ONLY_HEADERS = re.compile(
    r"^(SDL2?[/_.]|SDL\.h|epoxy/|GL/|btBullet|LinearMath/|BulletCollision/|BulletDynamics/|"
    r"Recast|Detour|AL/)")
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl"}


def cmake_list(text, variable):
    """The items of `set(VARIABLE ...)`, comments removed; None when absent."""
    m = re.search(r"\bset\s*\(\s*" + variable + r"\b([^)]*)\)", text, re.DOTALL)
    if not m:
        return None
    body = re.sub(r"#[^\n]*", "", m.group(1))
    return body.split()


class Layers:
    def __init__(self, root):
        self.root = root
        self.errors = []
        engine_cmake = (root / "engine" / "CMakeLists.txt").read_text()
        order = cmake_list(engine_cmake, "ZS_ENGINE_LAYERS")
        if order is None:
            raise SystemExit("engine/CMakeLists.txt declares no ZS_ENGINE_LAYERS")
        self.rank = {folder: i for i, folder in enumerate(order)}
        self.uses = {}
        game_cmake = root / "game" / "CMakeLists.txt"
        game_uses = cmake_list(game_cmake.read_text(), "ZS_GAME_USES") if game_cmake.exists() else None
        for item in game_uses or []:
            folder, _, allowed = item.partition(":")
            self.uses[folder] = set(filter(None, allowed.split(",")))
        self.library_of = {}  # ("engine", "core") -> "zs_engine_core"
        self.links = {}  # library -> the libraries on its link line
        for cmake in sorted(root.glob("*/*/CMakeLists.txt")):
            area, folder = cmake.parent.parent.name, cmake.parent.name
            if area not in ("engine", "game"):
                continue
            for m in FOLDER_LIBRARY.finditer(cmake.read_text()):
                name, *links = m.group(1).split()
                self.library_of[(area, folder)] = name
                self.links[name] = [link for link in links if link.startswith("zs_")]
        # zs_engine is every engine folder's library.
        self.links["zs_engine"] = [lib for (area, _), lib in self.library_of.items() if area == "engine"]
        for folder in self.rank:
            if (root / "engine" / folder).is_dir() and ("engine", folder) not in self.library_of:
                self.errors.append(f"engine/{folder}: a layer without a zs_folder_library")
        for folder in sorted(p.name for p in (root / "engine").iterdir() if p.is_dir()):
            if folder not in self.rank:
                self.errors.append(f"engine/{folder}: not in ZS_ENGINE_LAYERS")
        game_folders = (root / "game").iterdir() if (root / "game").is_dir() else []
        for folder in sorted(p.name for p in game_folders if p.is_dir()):
            if folder not in self.uses:
                self.errors.append(f"game/{folder}: not in ZS_GAME_USES")

    def linked(self, library):
        """Every library that `library` links, directly or through others."""
        seen, todo = set(), [library]
        while todo:
            for dep in self.links.get(todo.pop(), []):
                if dep not in seen:
                    seen.add(dep)
                    todo.append(dep)
        return seen

    def unit_of(self, path):
        """("engine" | "game", folder) for a file of engine/ or game/, else None."""
        try:
            parts = path.relative_to(self.root).parts
        except ValueError:
            return None
        if len(parts) >= 3 and parts[0] in ("engine", "game"):
            return parts[0], parts[1]
        return None

    def resolve(self, source, quote, name):
        """The repository file an include names, or None for a library's header."""
        candidates = [self.root / name]
        if quote == '"':
            candidates.insert(0, source.parent / name)
        for candidate in candidates:
            candidate = Path(*_normalise(candidate.parts))
            if candidate.is_file():
                return candidate
        # A header that does not exist yet still belongs where its path says.
        for candidate in candidates:
            candidate = Path(*_normalise(candidate.parts))
            if self.unit_of(candidate):
                return candidate
        return None

    def check_include(self, source, line, quote, name):
        here = self.unit_of(source)
        where = f"{source.relative_to(self.root)}:{line}: {quote}{name}{'>' if quote == '<' else quote}"
        public_header = here[0] == "engine" and source.suffix == ".h" and "internal" not in source.parts
        target = self.resolve(source, quote, name)
        if target is None:
            if here[0] == "game" and ENGINE_ONLY_HEADERS.match(name):
                self.errors.append(f"{where}: game code reaches a library the engine keeps to itself")
            elif public_header and ENGINE_ONLY_HEADERS.match(name):
                self.errors.append(f"{where}: a public engine header shows a library's types (move it under internal/)")
            return
        if not target.is_relative_to(self.root):
            return
        relative = target.relative_to(self.root).as_posix()
        if public_header and "/internal/" in relative:
            self.errors.append(f"{where}: a public engine header includes an internal one")
            return
        there = self.unit_of(target)
        if there is None or there == here:
            return
        if here[0] == "engine" and there[0] == "game":
            self.errors.append(f"{where}: the engine includes a game header")
            return
        if here[0] == "game" and there[0] == "engine" and "/internal/" in relative:
            self.errors.append(f"{where}: game code includes an engine-internal header")
            return
        if here[0] == "engine":
            if there[1] not in self.rank or here[1] not in self.rank:
                return  # reported as an undeclared folder
            if self.rank[there[1]] >= self.rank[here[1]]:
                self.errors.append(f"{where}: engine/{here[1]} may not use engine/{there[1]}, "
                                   "which is not below it in ZS_ENGINE_LAYERS")
                return
        if here[0] == "game" and there[0] == "game":
            if there[1] not in self.uses.get(here[1], set()):
                self.errors.append(f"{where}: game/{here[1]} may not use game/{there[1]} (ZS_GAME_USES)")
            return
        library, wanted = self.library_of.get(here), self.library_of.get(there)
        if library and wanted and wanted not in self.linked(library):
            self.errors.append(f"{where}: {library} does not link {wanted}")

    def check(self):
        for area in ("engine", "game"):
            for source in sorted((self.root / area).rglob("*")):
                if source.suffix not in SOURCE_SUFFIXES or not self.unit_of(source):
                    continue
                text = source.read_text(errors="replace")
                for m in INCLUDE.finditer(text):
                    line = text.count("\n", 0, m.start()) + 1
                    self.check_include(source, line, m.group(1), m.group(2).strip())
        return self.errors


def _normalise(parts):
    out = []
    for part in parts:
        if part == "..":
            if out:
                out.pop()
        elif part != ".":
            out.append(part)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent)
    args = parser.parse_args()
    errors = Layers(args.root.resolve()).check()
    for error in errors:
        print(error)
    print(f"layers: {'ok' if not errors else f'{len(errors)} wrong'}")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
