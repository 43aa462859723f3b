"""The ten mode-2 levels: their places, zombies and the mission objects that decide them.

Read tools/levels.py first: places are (side, ahead) in the start point's frame, as there. Each
mission builder takes the level's start and the path of its "Mission" object and returns that object,
placed at the mission's spot (the map rings it). Tags the triggers test: "Player" is on the player's
body, "player" on its feet (tools/make_player_prefab.py), "Flesh" on the zombies' body colliders.
"""

from levels import Level, hunt, patrol, spawner, watch, world_of

PROP_LAYER = 0  # props the player's shots and the blasts damage
TRIGGER_LAYER = 2  # trigger volumes: the player's shots and the zombies' sight pass through them
# The blast reaches props, the player and the zombies' body parts.
BLAST_MASK = (1 << 0) | (1 << 11) | (1 << 13)


def visual(name, mesh, colour, position=(0, 0, 0), scale=(1, 1, 1), rotation=(0, 0, 0)):
    return {"name": name, "position": list(position), "rotation": list(rotation), "scale": list(scale),
            "components": [{"type": "MeshFilter", "fields": {"mesh": mesh}},
                           {"type": "MeshRenderer", "fields": {"sharedMaterial": {"color": colour}}}]}


def trigger_box(size, height=2.5):
    return {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [size, height, size],
                                              "center": [0, height / 2, 0]}}


def person(colour):
    """A standing figure, 1.75 m: body and head, no colliders (a survivor, a hostage)."""
    return [visual("Body", "capsule", colour, (0, 0.75, 0), (0.5, 0.75, 0.35)),
            visual("Head", "sphere", [0.85, 0.7, 0.55, 1], (0, 1.6, 0), (0.26, 0.26, 0.26))]


def mission_at(start, spot, yaw, children, components=()):
    x, z = world_of(start, *spot)
    return {"name": "Mission", "position": [x, 0, z], "rotation": [0, yaw, 0], "components": list(components),
            "children": children}


# ---- The missions ----

def hostage(spot):
    """A hostage tied up at `spot`: walking up to it once every zombie is dead wins."""
    def build(start, path):
        return mission_at(start, spot, start[2] + 180, [
            {"name": "Hostage", "children": person([0.2, 0.35, 0.7, 1]) + [
                visual("Chair", "cube", [0.35, 0.22, 0.12, 1], (0, 0.25, -0.25), (0.5, 0.5, 0.5))]},
            {"name": "Zone", "layer": TRIGGER_LAYER, "components": [trigger_box(3), {"type": "hostage_save"}]}])
    return build


def reach(spot):
    """A glowing post at `spot`: reaching it with the counter at exactly 0 wins."""
    def build(start, path):
        return mission_at(start, spot, 0, [{"name": "Marker", "layer": TRIGGER_LAYER, "position": [0, 1.5, 0], "scale": [1.2, 1.5, 1.2],
                                            "components": [
            {"type": "MeshFilter", "fields": {"mesh": "capsule"}},
            {"type": "MeshRenderer", "fields": {"sharedMaterial": {"color": [1, 0.8, 0.2, 0.8]}}},
            {"type": "CapsuleCollider", "fields": {"isTrigger": True, "radius": 0.5, "height": 2}},
            {"type": "player_enter"}]}])
    return build


def bomb(spot):
    """A bomb at `spot`: standing by it for 500 physics steps once every zombie is dead defuses it."""
    def build(start, path):
        return mission_at(start, spot, start[2], [
            visual("Bomb", "cube", [0.5, 0.12, 0.1, 1], (0, 0.3, 0), (0.9, 0.6, 0.6)),
            visual("Timer", "cube", [0.9, 0.9, 0.2, 1], (0, 0.62, -0.2), (0.4, 0.05, 0.2)),
            {"name": "Zone", "layer": TRIGGER_LAYER, "components": [trigger_box(3), {"type": "diffuse_bomb"}]}])
    return build


def guarded(spot, size=4):
    """Survivors on a yellow square at `spot`, behind the player's start: a zombie reaching the square
    loses the level."""
    def build(start, path):
        return mission_at(start, spot, start[2], [
            visual("Square", "cube", [0.9, 0.75, 0.1, 1], (0, 0.03, 0), (size, 0.04, size)),
            {"name": "Survivor 1", "position": [-0.8, 0, 0.6], "children": person([0.6, 0.3, 0.2, 1])},
            {"name": "Survivor 2", "position": [0.9, 0, -0.4], "rotation": [0, 40, 0],
             "children": person([0.3, 0.5, 0.3, 1])},
            {"name": "Zone", "layer": TRIGGER_LAYER, "components": [trigger_box(size), {"type": "soldier_enter"}]}])
    return build


def drum(name, x, z, blown=()):
    fields = {"blastMask": BLAST_MASK, "objectPoolIndex": 0}
    fields.update(dict(zip(("destroy_obj", "destroy_obj2"), blown)))
    return {"name": name, "layer": PROP_LAYER, "tag": "Metal", "position": [x, 0.6, z], "scale": [0.6, 0.6, 0.6],
            "components": [{"type": "MeshFilter", "fields": {"mesh": "cylinder"}},
                           {"type": "MeshRenderer", "fields": {"sharedMaterial": {"color": [0.7, 0.12, 0.08, 1]}}},
                           {"type": "MeshCollider", "fields": {"sharedMesh": "cylinder", "convex": True}},
                           {"type": "AudioSource", "fields": {"clip": "audio/explosion.wav", "playOnAwake": False,
                                                             "spatialBlend": 1, "volume": 1}},
                           {"type": "ExplosiveObject", "fields": fields}]}


def drums(places, blows=None):
    """Explosive drums at `places` (side, ahead); `blows`: drum number -> the objects it blows away.
    With drums placed, the last to go off with no zombie left wins too."""
    def build(start, path):
        sx, sz = world_of(start, *places[0])
        nodes = []
        for i, (s, a) in enumerate(places):
            x, z = world_of(start, s, a)
            nodes.append(drum(f"Drum {i + 1}", round(x - sx, 3), round(z - sz, 3), (blows or {}).get(i + 1, ())))
        return mission_at(start, places[0], 0, nodes)
    return build


def ambushers(places, height=3.5):
    """Zombies that drop from the roofs at `places` as the player walks under them."""
    def build(start, path):
        sx, sz = world_of(start, *places[0])
        nodes = []
        for i, (s, a) in enumerate(places):
            x, z = world_of(start, s, a)
            nodes.append({"name": f"Ambusher {i + 1}", "layer": TRIGGER_LAYER, "position": [round(x - sx, 3), height, round(z - sz, 3)],
                          "rotation": [0, (start[2] + 180) % 360, 0], "components": [
                {"type": "Rigidbody", "fields": {"isKinematic": True, "mass": 60}},
                {"type": "BoxCollider", "fields": {"size": [0.6, 1.7, 0.4], "center": [0, 0.85, 0]}},
                {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [9, 6, 4], "center": [0, -1.5, 0]}},
                {"type": "SkinnedMeshRenderer", "enabled": False, "fields": {
                    "sharedMesh": "capsule", "sharedMaterial": {"color": [0.33, 0.42, 0.3, 1]}}},
                {"type": "enemyactive", "fields": {"act": f"{path}/Dust {i + 1}"}}]})
            nodes.append({"name": f"Dust {i + 1}", "components": [{"type": "ParticleSystem", "fields": {
                "playOnAwake": False, "looping": False, "duration": 0.5, "startLifetime": 1.2, "startSpeed": 1.5,
                "startSize": 1.0, "startColor": [0.35, 0.32, 0.3, 0.7], "emissionRate": 100, "maxParticles": 60,
                "simulationSpace": "World", "shape": "Sphere", "shapeRadius": 0.6}}]})
        return mission_at(start, places[0], 0, nodes)
    return build


def path_of(name, points, start, origin):
    """A waypoint path's holder and its points, (side, ahead) places relative to the mission's spot."""
    nodes = []
    for i, (s, a) in enumerate(points):
        x, z = world_of(start, s, a)
        nodes.append({"name": f"Point {i + 1}", "position": [round(x - origin[0], 3), 0, round(z - origin[1], 3)]})
    return {"name": name, "children": nodes}


def walkers(spot, survivors, runner, size=4):
    """A guarded square at `spot` (see `guarded`), survivors pacing behind it (`survivors`: a loop of
    (side, ahead) places), one running errands across the lane on the navigation mesh (`runner`), and
    the player's dog following him about."""
    def build(start, path):
        node = guarded(spot, size)(start, path)
        origin = world_of(start, *spot)
        node["children"] += [path_of("Pacing", survivors, start, origin), path_of("Errands", runner, start, origin)]
        walk_path = [f"{path}/Pacing/Point {i + 1}" for i in range(len(survivors))]
        run_path = [f"{path}/Errands/Point {i + 1}" for i in range(len(runner))]
        node["children"] += [
            {"name": "Walker 1", "children": person([0.5, 0.5, 0.2, 1]),
             "components": [{"type": "char_walk", "fields": {"path": walk_path}}]},
            {"name": "Walker 2", "children": person([0.3, 0.3, 0.5, 1]),
             "components": [{"type": "pathFollower", "fields": {"path": walk_path[::-1]}}]},
            {"name": "Runner", "children": person([0.6, 0.2, 0.4, 1]), "components": [
                {"type": "NavMeshAgent", "fields": {"radius": 0.3, "height": 1.7, "speed": 3}},
                {"type": "pathFollower2", "fields": {"path": run_path}}]},
            # It heads for the player's placement, which stands 1 m above his feet.
            {"name": "Dog", "position": [1.5, 1, 1], "children": [
                visual("Body", "cube", [0.35, 0.25, 0.15, 1], (0, -0.65, 0), (0.3, 0.3, 0.7)),
                visual("Head", "cube", [0.35, 0.25, 0.15, 1], (0, -0.45, 0.4), (0.22, 0.22, 0.25))],
             "components": [{"type": "move_towasdssss", "fields": {"target": "Player", "speed": 2}}]}]
        return node
    return build


def climb(spot, height=2.4, depth=6):
    """The spot on the roof of the town's container (tools/make_level_scenes.py) at `spot`: the ledge's
    climbing zone on its near side pulls the player up, and a step in front of it re-arms the zone
    that the player left."""
    def build(start, path):
        marker = reach((0, 0))(start, path)["children"][0]
        marker["position"] = [0, height + 1.5, 0]
        return mission_at(start, spot, start[2], [
            {"name": "Ledge", "layer": TRIGGER_LAYER, "position": [0, height / 2 + 0.3, -depth / 2 - 0.3], "components": [
                {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [2, height + 0.6, 0.6]}},
                {"type": "EdgeClimbTrigger", "fields": {"upwardPullForce": 0.5}}]},
            {"name": "Step", "layer": TRIGGER_LAYER, "position": [0, 0.5, -depth / 2 - 1.6], "components": [
                {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [3, 1, 1]}},
                {"type": "EdgeClimbTriggerActivate", "fields": {"triggerToActivate": f"{path}/Ledge"}}]},
            marker])
    return build


def together(*builders):
    """Several missions in one level: the first one's spot is the Mission's, the others' objects under it."""
    def build(start, path):
        node = builders[0](start, path)
        origin = node["position"]
        for b in builders[1:]:
            other = b(start, path)
            for child in other["children"]:
                child["position"] = [round(c + o - p, 3) for c, o, p in
                                     zip(child.get("position", [0, 0, 0]), other["position"], origin)]
                names = {c["name"] for c in node["children"]}
                if child["name"] in names:  # paths name one object: "Zone", then "Zone 2"
                    child["name"] = next(f"{child['name']} {n}" for n in range(2, 99)
                                         if f"{child['name']} {n}" not in names)
                node["children"].append(child)
        return node
    return build


# ---- The levels (the counts exclude the waves of the schedule, which levels 1, 2, 5, 6, 9 and 10 release) ----

MODE2 = [
    Level("the south field, the hostage in the west yard", (-40, -100, 0), [
        watch(2, 0, 30), patrol(2, 0, 24, [(-3, 20), (3, 36)])], hostage((0, 40))),
    Level("the west field, the spot at the west yard's mouth", (-100, -40, 90), [
        watch(2, 0, 30), patrol(3, 0, 44, [(0, 38), (0, 56)])], reach((0, 60))),
    Level("the north end of the fourth street, the bomb at its crossroad", (60, 44, 180), [
        watch(4, 0, 26), patrol(6, 0, 16, [(-3, 10), (-3, 30)]), hunt(4, 0, 60)], bomb((2, 30))),
    Level("the north lane of the middle yard, guarding the yard's mouth, the hostage down the yard", (0, 58, 180), [
        watch(4, 0, 20), patrol(4, 0, 44, [(0, 30), (0, -5)], once=True),
        patrol(4, 0, 56, [(0, 40), (0, -5)], once=True), patrol(4, 0, 68, [(0, 50), (0, -5)], once=True)],
        together(guarded((0, -5)), hostage((0, 52)))),
    Level("the south end of the third street, among the drums", (20, -56, 0), [
        watch(4, 0, 20), patrol(4, 0, 30, [(-3, 24), (3, 40)])],
        drums([(-2, 14), (2, 21), (-4, 32), (3, 33)], blows={4: ["Town/Barricade"]})),
    Level("the north end of the first street, ambushed on the way down to the crossing", (-60, 52, 180), [
        watch(4, 0, 30), patrol(4, 0, 40, [(-2, 34), (2, 50)])],
        together(ambushers([(-3, 12), (3, 22), (-3, 34)]), reach((0, 38)))),
    Level("the east field, walkers on the south lane, the hostage in the field", (100, -40, 270), [
        watch(4, 0, 26), patrol(6, 0, 40, [(0, 34), (0, -6)], once=True), hunt(4, 0, 70), spawner(4, 0, 90)],
        together(walkers((0, -6), [(-4, -4), (-4, -9), (4, -9), (4, -4)], [(-8, -2), (-8, -14), (8, -14), (8, -2)]),
                 hostage((0, 20)))),
    Level("the avenue by the second street, the hostage at the third", (-30, 14, 90), [
        watch(6, 0, 24), spawner(7, 0, 40), spawner(7, 0, 62)], hostage((0, 50))),
    Level("the east field, the bomb at the fourth street's north end", (105, 55, 270), [
        watch(4, 0, 30), patrol(6, 0, 40, [(-2, 34), (2, 50)])],
        bomb((0, 45))),
    Level("the middle of the second street, the spot on the container's roof", (-20, -22, 0), [
        watch(4, 0, 20), patrol(4, 0, 30, [(-2, 24), (-2, 36)]), spawner(4, 0, 62)],
        together(climb((0, 45)), drums([(-3, 36), (3, 26)]))),
]
