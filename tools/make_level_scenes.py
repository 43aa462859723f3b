#!/usr/bin/env python3
"""Writes the level scenes assets/scenes/game_play.json and level_end.json.

The level scene holds every level of both modes (10 start points, 10 level
objects per mode, 30 wave objects), too many objects to keep consistent by
hand. Run it after changing the layout; `--check` only compares and fails
when a committed scene differs from what this script writes.

Screens are laid out on canvases made for 1280x720.
"""

import json
import pathlib
import sys

import generated
from levels import LEVELS_PER_MODE, level_object, start_point, turn, wave_names, wave_object

SCENES = pathlib.Path(__file__).resolve().parent.parent / "assets" / "scenes"
UI_LAYER = 5
PLAYER_LAYER = 11
PLACEHOLDER_URL = "https://promo.invalid/zshooter/more-games"

PANEL = [0.05, 0.07, 0.1, 0.85]
WINDOW = [0.12, 0.14, 0.2, 0.95]
BUTTON = [0.85, 0.55, 0.12, 1]
LIGHT_TEXT = [0.95, 0.95, 0.95, 1]


# ---- User-interface pieces ----

RECT_DEFAULTS = {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5], "sizeDelta": [100, 100],
                 "anchoredPosition": [0, 0]}


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), size=(100, 100), pos=(0, 0)):
    fields = {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min), "pivot": list(pivot),
              "sizeDelta": list(size), "anchoredPosition": list(pos)}
    return {"type": "RectTransform", "fields": {k: v for k, v in fields.items() if v != RECT_DEFAULTS[k]}}


def stretch(margin=0):
    return rect((0, 0), (1, 1), size=(-2 * margin, -2 * margin))


def ui(name, layout, *components, children=(), active=True):
    node = {"name": name, "layer": UI_LAYER, "components": [layout, *components]}
    if not active:
        node["active"] = False
    if children:
        node["children"] = list(children)
    return node


def image(color):
    return {"type": "Image", "fields": {"color": color}}


def label(text, size=28, align="MiddleCenter", color=LIGHT_TEXT):
    return {"type": "Text", "fields": {"text": text, "fontSize": size, "alignment": align, "color": color,
                                       "raycastTarget": False}}


def text(name, layout, value, size=28, align="MiddleCenter"):
    return ui(name, layout, label(value, size, align))


def button(name, layout, caption, calls, active=True):
    return ui(name, layout, image(BUTTON), {"type": "Button", "fields": {"onClick": calls}},
              children=[text("Label", stretch(), caption, 26)], active=active)


def call(target, type_name, method, arg=None):
    c = {"target": target, "type": type_name, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def canvas(name, components, children):
    return {"name": name, "layer": UI_LAYER,
            "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720],
                                                         "matchWidthOrHeight": 0.5}},
                           {"type": "RectTransform"}, *components],
            "children": children}


def column(top, step, index):
    """Anchored position of row `index` of a column of rows from `top` down."""
    return (0, top - step * index)


# ---- game_play ----

def director():
    fields = {
        "fps": "Player",
        "maps": ["Map"],
        "dir_light": ["Lights/Sun", "Lights/Fill"],
        "mode1_level": [f"Levels/Mode1/Level {i}" for i in range(1, LEVELS_PER_MODE + 1)],
        "mode2_level": [f"Levels/Mode2/Level {i}" for i in range(1, LEVELS_PER_MODE + 1)],
        "mode1_fps_position": [f"StartPoints/Mode1/Level {i}" for i in range(1, LEVELS_PER_MODE + 1)],
        "mode2_fps_position": [f"StartPoints/Mode2/Level {i}" for i in range(1, LEVELS_PER_MODE + 1)],
    }
    fields.update({name: f"Waves/{name}" for name in wave_names()})
    fields.update({"joystick": f"{PLAYER_HUD}/Controls/MoveStick", "jump_btn": f"{PLAYER_HUD}/Controls/Jump",
                   "ok_btn": "HUD/Instructions/Window/OK"})
    return {"name": "Level Director", "components": [{"type": "level_handeling", "fields": fields}]}


# The look of the level: dusk, fog, and the town's streets of tools/art/make_art.py across the map.
# Each street runs from 40 m behind its placement to 80 m ahead, its crossroad 34 m ahead and 120 m
# wide: four streets 40 m apart make one town whose crossroads join into an avenue (tools/levels.py).
SKY = [0.42, 0.30, 0.36, 1]
LOOK = {"ambient": [0.36, 0.3, 0.4], "fog": True, "fogColor": SKY[:3], "fogDensity": 0.022}
STREETS = [([x, 0, -20], 0) for x in (-60, -20, 20, 60)]
TOWN_SIZE = 240  # the square of ground, centred on the origin


# Cover in the fields and at the ends of the avenue and the lanes: (prefab, x, z, yaw). The start points'
# lines of sight and the zombies' places keep clear of them (tests/game/npc/town_test.cpp).
FIELD = [
    ("wrecked_car_1", -12, -80, 30), ("wrecked_car_2", 14, -88, -70), ("crate", -7, -93, 10), ("crate", -6, -94.4, 40),
    ("crate", 22, -70, 5), ("fence", -26, -74, 0), ("fence", -22.9, -74, 6), ("fence", 28, -96, 90),
    ("wrecked_car_0", -20, 82, 110), ("crate", -54, 86, 20), ("crate", -55.2, 86.9, 65), ("wrecked_car_2", 12, 92, 200),
    ("fence", 20, 72, 0), ("fence", 23.1, 72, 0), ("fence", -70, 95, 90),
    ("wrecked_car_1", -96, -12, 80), ("crate", -100, 32, 15), ("crate", -101, 33, 50), ("fence", -92, 48, 90),
    ("wrecked_car_0", 94, 32, -20), ("crate", 100, -12, 30), ("fence", 88, -70, 0), ("fence", 91.1, -70, 0),
]


# Standing pieces of the town made here: (name, centre x, z, size x, y, z, colour, surface). The barricade
# leaves the third street's walks open; drums of mode-2 level 5 blow it away (tools/missions.py). The
# container on the second street is the roof that mode-2 level 10's spot stands on.
BLOCKS = [("Barricade", 20, -21, 8, 2.2, 0.8, [0.45, 0.3, 0.16, 1], "Wood"),
          ("Container", -20, 23, 3, 2.4, 6, [0.2, 0.35, 0.45, 1], "Metal")]


def drawn_wall(name, centre, size, tag, colour):
    """A box standing from the scene's load, drawn as a cube, that the navigation mesh leads around."""
    node = box(name, centre, size, 0, tag, False)
    node["components"][:0] = [{"type": "MeshFilter", "fields": {"mesh": "cube"}},
                              {"type": "MeshRenderer", "fields": {"sharedMaterial": {"color": colour}}}]
    return node


def blocks():
    return [drawn_wall(name, (x, sy / 2, z), (sx, sy, sz), tag, colour) for name, x, z, sx, sy, sz, colour, tag in BLOCKS]


# The town's edge: a wall round the ground, so that no one walks off the world and falls for ever.
EDGE_WALL = (3.0, 1.0, [0.38, 0.36, 0.34, 1])  # height, thickness, colour


def edge_walls():
    height, thick, colour = EDGE_WALL
    inner = TOWN_SIZE / 2 - thick / 2
    sides = [("North", (0, inner), (TOWN_SIZE, thick)), ("South", (0, -inner), (TOWN_SIZE, thick)),
             ("East", (inner, 0), (thick, TOWN_SIZE)), ("West", (-inner, 0), (thick, TOWN_SIZE))]
    return [drawn_wall(f"Edge {side}", (x, height / 2, z), (sx, height, sz), "Stone", colour)
            for side, (x, z), (sx, sz) in sides]


def field_pieces():
    return [{"prefab": prefab, "name": f"{prefab.title().replace('_', ' ')} {i + 1}", "position": [x, 0, z],
             "rotation": [0, yaw, 0]} for i, (prefab, x, z, yaw) in enumerate(FIELD)]


def map_object():
    grass = {"type": "MeshRenderer", "fields": {"sharedMaterial": {"color": [0.24, 0.27, 0.18, 1]}}}
    streets = [{"prefab": "town_street", "name": f"Street {i + 1}", "position": at, "rotation": [0, yaw, 0]}
               for i, (at, yaw) in enumerate(STREETS)]
    return {"name": "Map", "active": False, "children": [
        {"name": "Ground", "scale": [TOWN_SIZE / 10, 1, TOWN_SIZE / 10], "tag": "Dirt",
         "components": [{"type": "MeshFilter", "fields": {"mesh": "plane"}}, grass]}, *streets,
        {"name": "Field", "children": field_pieces()}]}


# ---- The fight: the town's colliders and navigation mesh, the NPC manager, the zombies ----

PREFABS = pathlib.Path(__file__).resolve().parent.parent / "assets" / "prefabs"
NAVIGATION = {"agentRadius": 0.35, "agentHeight": 1.8, "agentMaxClimb": 0.4, "maxAgents": 512}
# Solid parts of the town's pieces in their own frame: (centre, size, surface tag).
SOLIDS = {
    "house": [((0, 1.6, 0), (6, 3.2, 5), "Stone"), ((2.2, 1.7, -2.54), (0.8, 0.9, 0.04), "Glass")],
    "fence": [((0, 0.5, 0), (3.1, 1.0, 0.1), "Wood")],
    "wrecked_car": [((0, 0.6, 0), (1.8, 0.6, 4.2), "Metal"), ((0, 1.15, -0.2), (1.6, 0.55, 2.0), "Metal"),
                    ((0, 1.15, 0.82), (1.5, 0.45, 0.04), "Glass")],
    "crate": [((0, 0.4, 0), (0.8, 0.8, 0.8), "Wood")],
    "street_light": [((0, 2.2, 0), (0.14, 4.4, 0.14), "Metal")],
}
# Parts of a street that are ground to walk on.
PAVING = {"Road": "Stone", "CrossRoad": "Stone", "WalkL": "Stone", "WalkR": "Stone"}


def box(name, centre, size, yaw, tag, walkable):
    return {"name": name, "tag": tag, "position": [round(c, 4) for c in centre], "rotation": [0, round(yaw, 4), 0],
            "scale": list(size), "components": [{"type": "BoxCollider"},
                                                {"type": "NavMeshSource", "fields": {"walkable": walkable}}]}


def solids_of(prefix, children, at=(0, 0, 0), yaw=0):
    """Boxes for the solid parts and the paving among `children` (town pieces placed in a frame at `at`
    turned `yaw`)."""
    out = []
    for child in children:
        kind = child.get("prefab", "").rstrip("0123456789").rstrip("_")
        local, child_yaw = child["position"], child.get("rotation", [0, 0, 0])[1]
        if kind in SOLIDS:
            pieces = [(turn(c, child_yaw), size, child_yaw, tag, False) for c, size, tag in SOLIDS[kind]]
        elif child["name"] in PAVING:
            pieces = [((0, 0, 0), child["scale"], 0, PAVING[child["name"]], True)]
        else:
            continue
        for k, (offset, size, piece_yaw, tag, walkable) in enumerate(pieces):
            centre = turn([local[i] + offset[i] for i in range(3)], yaw)
            out.append(box(f"{prefix} {child['name']} {k}", [at[i] + centre[i] for i in range(3)], size,
                           yaw + piece_yaw, tag, walkable))
    return out


def town_solids():
    """Colliders and navigation sources of the map, active from the scene's load (the map itself is
    activated later by the director), so that the mesh is built before the first Awake."""
    ground = box("Ground", (0, -0.1, 0), (TOWN_SIZE, 0.2, TOWN_SIZE), 0, "Dirt", True)
    street = json.loads((PREFABS / "town_street.json").read_text())["objects"][0]["children"]
    streets = [s for i, (at, yaw) in enumerate(STREETS) for s in solids_of(f"Street {i + 1}", street, at, yaw)]
    return {"name": "Town", "children": [ground, *streets, *solids_of("Field", field_pieces()), *blocks(),
                                      *edge_walls()]}


def npc_manager():
    return {"name": "NPC Manager", "components": [{"type": "NPCRegistry"}]}


def world_objects():
    sun = {"type": "Light", "fields": {"type": "Directional", "intensity": 0.95, "color": [1, 0.62, 0.42, 1]}}
    fill = {"type": "Light", "fields": {"type": "Directional", "intensity": 0.25, "color": [0.55, 0.55, 0.8, 1]}}
    return [
        # Ahead of the director on purpose: execution order, not scene order,
        # makes it start after the director has set the mission's ammunition.
        {"name": "Bullet Counter", "components": [
            {"type": "Bullet_counter", "fields": {"gun": MAIN_GUN}}]},
        director(),
        map_object(),
        town_solids(),
        npc_manager(),
        {"name": "Lights", "children": [
            {"name": "Sun", "active": False, "rotation": [24, -50, 0], "components": [sun]},
            {"name": "Fill", "active": False, "rotation": [30, 150, 0], "components": [fill]}]},
        {"name": "StartPoints", "children": [
            {"name": f"Mode{m}", "children": [start_point(m, i) for i in range(1, LEVELS_PER_MODE + 1)]}
            for m in (1, 2)]},
        {"name": "Levels", "children": [
            {"name": f"Mode{m}", "children": [level_object(m, i) for i in range(1, LEVELS_PER_MODE + 1)]}
            for m in (1, 2)]},
        {"name": "Waves", "children": [wave_object(n) for n in wave_names()]},
        player_rig(),
    ]


MAP_DOTS = 24  # zombies shown at once on the map
MAP_FRAME = [0.06, 0.07, 0.08, 1]


def minimap():
    """The map at the top right: the town drawn from above in an opaque frame, the player's arrow, a dot per
    zombie that has shown itself, a ring per mission spot of the level on; and its show and hide buttons."""
    view = "HUD/MapView"
    spots = [f"Levels/Mode2/Level {i}/Mission" for i in range(1, LEVELS_PER_MODE + 1)]  # mode 1 has none
    dot = lambda i: ui(f"Zombie{i + 1}", rect(size=(10, 10)), {"type": "Image", "fields": {
        "color": [0.9, 0.15, 0.1, 1], "sprite": "ui/disc.png", "raycastTarget": False}}, active=False)
    ring = lambda i: ui(f"Spot{i + 1}", rect(size=(16, 16)), {"type": "Image", "fields": {
        "color": [1, 0.8, 0.2, 1], "sprite": "ui/ring.png", "raycastTarget": False}}, active=False)
    town = ui("Town", stretch(4), {"type": "Image", "fields": {"color": [0.16, 0.2, 0.14, 1], "raycastTarget": False}},
              children=[*[ring(i) for i in range(len(spots))], *[dot(i) for i in range(MAP_DOTS)],
                        ui("Marker", rect(size=(26, 26)), {"type": "Image", "fields": {
                            "sprite": "ui/map_arrow.png", "raycastTarget": False}})])
    map_view = ui("MapView", rect((1, 1), pivot=(1, 1), size=(220, 220), pos=(-20, -20)), image(MAP_FRAME),
                  {"type": "MapDisplay", "fields": {
                      "target": "Player", "marker": f"{view}/Town/Marker", "worldCentre": [0, 0],
                      "worldSize": [TOWN_SIZE, TOWN_SIZE], "town": "Map", "picture": f"{view}/Town",
                      "zombieDots": [f"{view}/Town/Zombie{i + 1}" for i in range(MAP_DOTS)],
                      "spots": spots, "spotMarks": [f"{view}/Town/Spot{i + 1}" for i in range(len(spots))]}},
                  children=[town])
    buttons = [
        button("HideMap", rect((1, 1), pivot=(1, 1), size=(130, 44), pos=(-20, -250)), "Hide map", hud_call("hide_map")),
        button("ShowMap", rect((1, 1), pivot=(1, 1), size=(110, 44), pos=(-20, -20)), "Map", hud_call("show_map"),
               active=False)]
    return map_view, buttons


def hud_call(method, arg=None):
    return [call("HUD", "playUI", method, arg)]


# ---- The player rig (tools/make_player_prefab.py writes its template, with the combat HUD) ----

PLAYER_HUD = "Player/CombatHUD"
MAIN_GUN = "Player/Main Camera/CamAnim/Weapons/Pistol"  # the gun the level's allowance feeds


def player_rig():
    """The rig at the scene's start; the director moves it to the level's start point. Escape, P and
    the HUD's pause button open the level's pause screen."""
    return {"prefab": "player", "name": "Player", "position": [0, 1, 0],
            "overrides": [{"path": "Body", "type": "FPSPlayer", "fields": {"pauseUiObj": "HUD"}}]}


def hud():
    counter = ui("Counter", rect((0, 1), pivot=(0, 1), size=(260, 70), pos=(20, -20)), image(PANEL), children=[
        text("Label", rect((0, 0.5), pivot=(0, 0.5), size=(150, 60), pos=(14, 0)), "Zombies", 26, "MiddleLeft"),
        text("t_soldierText", rect((1, 0.5), pivot=(1, 0.5), size=(90, 60), pos=(-14, 0)), "0", 34, "MiddleRight")])
    map_view, map_buttons = minimap()
    # The bomb defusal's progress: empty, so unseen, until the player stands by a bomb with no zombie left.
    defusal = ui("Defusal", rect((0.5, 1), pivot=(0.5, 1), size=(360, 18), pos=(0, -84)), children=[
        ui("img_fill", stretch(), {"type": "Image", "fields": {
            "color": [0.95, 0.75, 0.2, 1], "type": "Filled", "fillMethod": "Horizontal", "fillOrigin": 0,
            "fillAmount": 0, "raycastTarget": False}})])
    pause_button = button("Pause", rect((0.5, 1), pivot=(0.5, 1), size=(120, 50), pos=(0, -20)), "Pause",
                          hud_call("pause"))
    instructions = ui("Instructions", stretch(), image([0, 0, 0, 0.6]), children=[
        ui("Window", rect(size=(760, 380)), image(WINDOW), children=[
            text("Title", rect((0.5, 1), pivot=(0.5, 1), size=(700, 60), pos=(0, -20)), "Mission", 40),
            text("instruction_text", rect(size=(680, 180), pos=(0, 10)), "", 30),
            button("OK", rect((0.5, 0), pivot=(0.5, 0), size=(200, 64), pos=(0, 28)), "OK", hud_call("press_ok"),
                   active=False)])])
    # Settings opens the settings screen over the pause menu; the level stays paused behind it.
    settings = button("Settings", rect(size=(300, 64), pos=column(130, 84, 3)), "Settings",
                      [call("HUD/PauseMenu/Window/Settings", "OpenSettings", "open_settings")])
    settings["components"].append({"type": "OpenSettings"})
    pause_menu = ui("PauseMenu", stretch(), image([0, 0, 0, 0.6]), active=False, children=[
        ui("Window", rect(size=(460, 540)), image(WINDOW), children=[
            text("Title", rect((0.5, 1), pivot=(0.5, 1), size=(400, 60), pos=(0, -24)), "Paused", 40),
            *[button(name, rect(size=(300, 64), pos=column(130, 84, i)), caption, hud_call(method))
              for i, (name, caption, method) in enumerate([("Resume", "Resume", "resume"), ("Retry", "Retry", "retry"),
                                                           ("Menu", "Menu", "menu")])],
            settings,
            button("MoreGames", rect(size=(300, 64), pos=column(130, 84, 4)), "More games",
                   hud_call("adshow", PLACEHOLDER_URL))])])
    fields = {"pause_panel": "HUD/PauseMenu", "instructional_panel": "HUD/Instructions", "map_view": "HUD/MapView",
              "show_map_btn": "HUD/ShowMap", "hide_map_btn": "HUD/HideMap"}
    return canvas("HUD", [{"type": "playUI", "fields": fields}],
                  [counter, map_view, *map_buttons, defusal, pause_button, instructions, pause_menu])


def game_play():
    return {"render": LOOK, "navigation": NAVIGATION, "objects": [*world_objects(), hud()]}


# ---- level_end ----

def result_panel(name, title, prefix, buttons, ads):
    rows = [("Kills", "Zombies killed", f"{prefix}_zomb_kill"), ("HeadShots", "Head shots", f"{prefix}_head_shot"),
            ("Total", "Reward", f"{prefix}_total")]
    row_nodes = [ui(row, rect(size=(560, 56), pos=column(80, 64, i)), children=[
        text("Label", rect((0, 0.5), pivot=(0, 0.5), size=(280, 56)), caption, 28, "MiddleLeft"),
        text(value, rect((1, 0.5), pivot=(1, 0.5), size=(280, 56)), "", 28, "MiddleRight")])
        for i, (row, caption, value) in enumerate(rows)]
    width = 200
    button_nodes = [button(b, rect((0.5, 0), pivot=(0.5, 0), size=(width - 20, 64),
                                   pos=((i - (len(buttons) - 1) / 2) * width, 30)), b,
                           [call("Canvas", "level_end", b.lower())])
                    for i, b in enumerate(buttons)]
    # Hidden until level_end shows the one that applies, so that only its panel's ad script acts. Hung from the
    # top just below the cash, so that a wide screen (a shorter canvas) does not push the two together.
    layout = rect((0.5, 1), pivot=(0.5, 1), size=(660, 420), pos=(0, -154))
    return ui(name, layout, image(WINDOW), {"type": ads}, children=[
        text("Title", rect((0.5, 1), pivot=(0.5, 1), size=(600, 70), pos=(0, -20)), title, 44),
        *row_nodes, *button_nodes], active=False)


def more_games_end(n):
    """The end screen's promoted-game buttons 1 to 3 (games 4 to 6 on every second visit)."""
    return {"prefab": "more_games_end_button", "name": f"MoreGamesEnd{n}", "layer": UI_LAYER, "overrides": [
        {"type": "MoreGamesForEnd", "fields": {"itemNumber": n}},
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                             "sizeDelta": [110, 110], "anchoredPosition": [20 + 125 * (n - 1), 20]}}]}


def level_end():
    fields = {"level_complete": "Canvas/LevelComplete", "level_fail": "Canvas/LevelFailed",
              "total_cash": "Canvas/TotalCash/Value"}
    for prefix, panel in (("t", "LevelComplete"), ("tf", "LevelFailed")):
        for line, row in (("zomb_kill", "Kills"), ("head_shot", "HeadShots"), ("total", "Total")):
            fields[f"{prefix}_{line}"] = f"Canvas/{panel}/{row}/{prefix}_{line}"
    # Below the band of the banner the screen asks for (top left, 320 x 50 pixels).
    cash = ui("TotalCash", rect((0.5, 1), pivot=(0.5, 1), size=(420, 60), pos=(0, -84)), image(PANEL), children=[
        text("Label", rect((0, 0.5), pivot=(0, 0.5), size=(200, 60), pos=(16, 0)), "Cash", 30, "MiddleLeft"),
        text("Value", rect((1, 0.5), pivot=(1, 0.5), size=(200, 60), pos=(-16, 0)), "0", 30, "MiddleRight")])
    more = button("MoreGames", rect((1, 0), pivot=(1, 0), size=(200, 56), pos=(-20, 20)), "More games",
                  [call("Canvas", "level_end", "showingad", PLACEHOLDER_URL)])
    return {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1.6, -10],
         "components": [{"type": "Camera"}, {"type": "AudioListener"}]},
        canvas("Canvas", [{"type": "level_end", "fields": fields}], [
            ui("Background", stretch(), image([0.08, 0.06, 0.06, 1])),
            cash,
            result_panel("LevelComplete", "Level Complete", "t", ["Next", "Retry", "Menu"], "adshow"),
            result_panel("LevelFailed", "Level Failed", "tf", ["Retry", "Menu"], "LosePanalAds"),
            more,
            *[more_games_end(n) for n in (1, 2, 3)]])]}


def dump(value, indent=0):
    """JSON with whatever fits in a line on one line, and the rest indented."""
    pad = " " * indent
    flat = json.dumps(value)
    if len(flat) + indent <= 110:
        return flat
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [f'{pad} {json.dumps(k)}: {dump(v, indent + 1)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        items = [pad + " " + dump(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value)


def main():
    scenes = {"game_play": game_play(), "level_end": level_end()}
    return generated.write_or_check({SCENES / f"{name}.json": dump(scene) + "\n" for name, scene in scenes.items()},
                                    "make_level_scenes.py")


if __name__ == "__main__":
    sys.exit(main())
