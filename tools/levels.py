"""The twenty levels of the level scene: where each starts, its zombies and the waves it releases.

One table row per level. Places are given in the start point's own frame: (side, ahead) in metres,
side to the right of the way the player faces, ahead along it. A level object holds its zombies
(watching, patrolling a route, hunting the player, or coming out of a spawner) and its mission
objects; it stays inactive until the player presses OK.

The town (tools/make_level_scenes.py) is four streets running north (+Z) at x = -60, -20, 20 and 60,
their roads from z = -60 to 60, joined by one avenue along z = 14 from x = -120 to 120. Between the
streets' back gardens run yards at x = -40, 0 and 40; south of z = -30 and north of z = 48 open
lanes cross the town, and fields lie beyond it to z = +-120.
"""

import collections
import math

LEVELS_PER_MODE = 10
# Waves per wave group K (the fields mode1_l<K>_wave<W>).
WAVES_PER_GROUP = {1: 2, 2: 2, 3: 2, 4: 2, 5: 3, 6: 3, 7: 4, 8: 4, 9: 4, 10: 4}
# The wave schedule (level number: wave group, release thresholds) as game/level/missions.cpp has it;
# it runs in both modes. Groups 7 to 10 belong to level numbers past 10 and stay empty.
SCHEDULE = {1: (2, (8, 4)), 2: (1, (10, 5)), 5: (5, (22, 14, 7)), 6: (6, (24, 16, 8)), 9: (3, (14, 7)),
            10: (4, (16, 8))}
# Killable zombies of mode-1 levels 1 to 10: `i_totSoldier` of the mission table's rows 1 to 10.
MODE1_TOTALS = (12, 15, 8, 11, 30, 32, 13, 14, 21, 24)


def wave_sizes(level):
    """Zombies of each released wave: a wave holds what the counter must fall by before the next one
    comes out, and the last wave what is left, so every level can always be played to 0."""
    thresholds = SCHEDULE.get(level, (None, ()))[1]
    return [a - b for a, b in zip(thresholds, thresholds[1:])] + list(thresholds[-1:])


# ---- Zombies ----

# kind: "watch" stands guard where it is put; "patrol" walks `route` back and forth (once, to its last
# point, with `once`); "hunt" runs for the player from the start; "spawn" is a spawner that lets out
# `count` hunters in all, `active` at a time, one every `delay` seconds.
Group = collections.namedtuple("Group", "kind count side ahead route once active delay",
                               defaults=((), False, 3, 4.0))
# Every zombie is the ragdoll template, whose body parts take shots by their own multipliers.
TEMPLATE = "zombie"


def watch(n, side, ahead):
    return Group("watch", n, side, ahead)


def patrol(n, side, ahead, route, once=False):
    return Group("patrol", n, side, ahead, route=tuple(route), once=once)


def hunt(n, side, ahead):
    return Group("hunt", n, side, ahead)


def spawner(n, side, ahead, active=3, delay=4.0):
    return Group("spawn", n, side, ahead, active=active, delay=delay)


def killable(groups):
    return sum(g.count for g in groups)


# ---- The levels ----

# start: (x, z, facing yaw in degrees; 0 faces +Z, 90 faces +X); groups: the level object's zombies;
# mission: mode 2's mission objects (tools/missions.py), None in mode 1.
Level = collections.namedtuple("Level", "where start groups mission", defaults=(None,))

MODE1 = [
    Level("the south end of the second street, looking up it", (-20, -54, 0), [
        watch(2, 0, 22), patrol(2, 0, 28, [(-3, 18), (3, 36)])]),
    Level("the north end of the third street, looking down it", (20, 56, 180), [
        watch(2, 0, 24), patrol(3, 0, 18, [(-2, 14), (2, 34)])]),
    Level("the west end of the avenue, looking along it", (-112, 14, 90), [
        watch(2, 0, 20), watch(2, 0, 44), patrol(4, 0, 30, [(-2, 24), (0, 46)])]),
    Level("the south end of the fourth street", (60, -56, 0), [
        watch(4, 0, 20), patrol(4, 0, 34, [(-3, 26), (-3, 48)]), hunt(3, 0, 70)]),
    Level("the south field, facing the middle yard", (0, -104, 0), [
        watch(4, 0, 22), spawner(4, 0, 44)]),
    Level("the north field, facing the west yard", (-40, 104, 180), [
        watch(3, 0, 20), patrol(5, 0, 30, [(-8, 24), (8, 36)])]),
    Level("the middle of the first street", (-60, -22, 0), [
        patrol(5, 0, 18, [(-2, 12), (2, 30)]), watch(4, 0, 40), spawner(4, 0, 58)]),
    Level("the east yard, behind the houses", (40, -52, 0), [
        watch(4, 0, 18), patrol(5, 0, 30, [(0, 24), (0, 60)]), hunt(5, 0, 84)]),
    Level("the east end of the avenue", (112, 14, 270), [
        watch(4, 0, 22), spawner(3, 0, 46)]),
    Level("the north end of the second street", (-20, 52, 180), [
        patrol(4, 0, 20, [(-3, 14), (-3, 26)]), watch(4, 0, 34)]),
]


# ---- Placing it all in the world ----

def turn(v, yaw):
    """v turned `yaw` degrees about the vertical (yaw 90 takes +Z to +X)."""
    r = math.radians(yaw)
    return (v[0] * math.cos(r) + v[2] * math.sin(r), v[1], v[2] * math.cos(r) - v[0] * math.sin(r))


def world_of(start, side, ahead):
    """The world point (x, z) `side` to the right and `ahead` in front of a start (x, z, yaw)."""
    x, z, yaw = start
    d = turn((side, 0, ahead), yaw)
    return round(x + d[0], 3) + 0.0, round(z + d[2], 3) + 0.0  # + 0.0: no -0.0 in the scene


def start_point(mode, level):
    x, z, yaw = levels_of(mode)[level - 1].start
    return {"name": f"Level {level}", "position": [x, 1, z], "rotation": [0, yaw, 0]}


def levels_of(mode):
    import missions  # the mode-2 levels need the mission objects' builders
    return MODE1 if mode == 1 else missions.MODE2


def spread(count, side, ahead, step=2.5):
    """`count` places side by side across the way, in two rows when there are many."""
    per_row = 4
    out = []
    for i in range(count):
        row, col = divmod(i, per_row)
        in_row = min(per_row, count - row * per_row)
        out.append((side + (col - (in_row - 1) / 2) * step, ahead + row * 2.2))
    return out


def zombie(name, x, z, yaw, ai):
    node = {"prefab": TEMPLATE, "name": name, "position": [x, 0, z], "rotation": [0, round(yaw % 360, 3), 0]}
    if ai:
        node["overrides"] = [{"type": "AI", "fields": ai}]
    return node


def build_groups(start, groups, path):
    """The zombies, spawners and routes of `groups` for the object at scene path `path`: (zombies,
    spawners, routes) nodes."""
    facing = (start[2] + 180) % 360  # zombies face the player's start
    zombies, spawners, routes = [], [], []
    for g in groups:
        if g.kind == "spawn":
            x, z = world_of(start, g.side, g.ahead)
            spawners.append({"name": f"Spawner {len(spawners) + 1}", "position": [x, 0, z],
                             "rotation": [0, facing, 0], "components": [{"type": "NPCSpawner", "fields": {
                                 "NPCTemplate": {"prefab": TEMPLATE}, "spawnDelay": g.delay,
                                 "unlimitedSpawning": False, "NpcsToSpawn": g.count, "maxActiveNpcs": g.active,
                                 "huntPlayer": True}}]})
            continue
        ai = {"watch": {"standWatch": True}, "hunt": {"huntPlayer": True}}.get(g.kind, {})
        if g.kind == "patrol":
            route = f"Route {len(routes) + 1}"
            points = [world_of(start, s, a) for s, a in g.route]
            routes.append({"name": route, "components": [{"type": "WaypointGroup", "fields": {
                "wayPoints": [f"{path}/Routes/{route}/Point {i + 1}" for i in range(len(points))]}}],
                "children": [{"name": f"Point {i + 1}", "position": [x, 0, z]} for i, (x, z) in enumerate(points)]})
            ai = {"waypointGroup": f"{path}/Routes/{route}", "walkOnPatrol": True, "patrolOnce": g.once}
        for side, ahead in spread(g.count, g.side, g.ahead):
            x, z = world_of(start, side, ahead)
            zombies.append(zombie(f"Zombie {len(zombies) + 1}", x, z, facing, ai))
    return zombies, spawners, routes


def content(start, groups, path, extra=()):
    """The children of a level or wave object at `path`."""
    zombies, spawners, routes = build_groups(start, groups, path)
    out = [{"name": "Zombies", "children": zombies}]
    if spawners:
        out.append({"name": "Spawners", "children": spawners})
    if routes:
        out.append({"name": "Routes", "children": routes})
    return out + list(extra)


def level_object(mode, level):
    row = levels_of(mode)[level - 1]
    path = f"Levels/Mode{mode}/Level {level}"
    if mode == 1:
        want = MODE1_TOTALS[level - 1] - sum(wave_sizes(level))
        assert killable(row.groups) == want, f"mode-1 level {level} holds {killable(row.groups)}, not {want}"
    # A mode-2 level's mission objects stand under "Mission", placed where the map rings its spot.
    mission = [row.mission(row.start, f"{path}/Mission")] if row.mission else []
    return {"name": f"Level {level}", "active": False, "children": [*content(row.start, row.groups, path), *mission]}


# The zombies of each wave group come from farther along the way of the mode-1 level that releases
# them, hunting the player: the mode-2 level of the same number releases them too, and its fight lies
# within reach of theirs.
WAVE_AHEAD = {1: 46, 2: 58, 3: 70, 4: 82}


def wave_object(name):
    group = int(name.split("_l")[1].split("_")[0])
    wave = int(name.rsplit("wave", 1)[1])
    level = next((lv for lv, (g, _) in SCHEDULE.items() if g == group), None)
    path = f"Waves/{name}"
    if level is None:  # released by no level of ten
        return {"name": name, "active": False, "children": [{"name": "Zombies"}]}
    count = wave_sizes(level)[wave - 1]
    start = MODE1[level - 1].start
    return {"name": name, "active": False, "children": content(start, [hunt(count, 0, WAVE_AHEAD[wave])], path)}


def wave_names():
    return [f"mode1_l{k}_wave{w}" for k, n in WAVES_PER_GROUP.items() for w in range(1, n + 1)]
