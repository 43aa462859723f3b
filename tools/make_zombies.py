#!/usr/bin/env python3
"""Writes the zombie templates and the arena:

- assets/prefabs/zombie.json: the ragdoll zombie. Brain, navigation agent, animator, a melee blow,
  health; seven bones (Hips, Spine, Head, arms, legs) on layer 13 tagged "Flesh", each a kinematic body
  with a collider, a joint to its parent and a LocationDamage (the head doubles the player's damage and
  counts head shots); the body mesh on Hips/Body; appearance and death bursts; voices, steps, death sound.
- assets/prefabs/zombie_plain.json: one body for shots and pushes, its look on the same bones as plain
  transforms (so it walks, runs and strikes); it dies into zombie_dead.json, a body that falls.
- assets/scenes/arena.json: a flat 60 x 60 m yard with one wall across it, the player at the origin
  facing +Z, "NPC Manager", its navigation mesh and a light; for level designers and tests.

The zombie's look is tools/art/make_art.py's, hung on the bones the shipped animations move.
Run it after changing them; `--check` only compares and fails when a committed file differs."""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent / "art"))
from make_art import BLOOD, PANTS, SHIRT, SKIN, SKIN_DARK, part  # noqa: E402
import generated  # noqa: E402
from make_level_scenes import dump  # noqa: E402

ASSETS = pathlib.Path(__file__).resolve().parent.parent / "assets"
ZOMBIE_LAYER = 13
GROANS = ["audio/zombie_groan_1.wav", "audio/zombie_groan_2.wav", "audio/zombie_groan_3.wav"]
STEPS = ["audio/footstep_1.wav", "audio/footstep_2.wav"]
EYE = [1, 0.9, 0.5, 1]

# What every zombie's brain, blow and health share (the editor values of the templates).
BRAIN = {"runSpeed": 4.2, "walkSpeed": 1.0, "eyeHeight": 1.5, "shootRange": 1.8, "attackRange": 30,
         "listenRange": 30, "shootAngle": 20, "shotDuration": 0.3, "factionNum": 2, "tauntSnds": GROANS,
         "alertSnds": GROANS[:2], "footSteps": STEPS, "walkStepTime": 0.7, "runStepTime": 0.38,
         "footStepVol": 0.35}
BLOW = {"isMeleeAttack": True, "damage": 8, "inaccuracy": 0.1, "force": 2, "firesnd": "audio/zombie_strike.wav"}


def burst(name, color, count_rate, life, speed, size):
    """A one-shot particle burst, played by code."""
    return {"name": name, "components": [{"type": "ParticleSystem", "fields": {
        "playOnAwake": False, "looping": False, "duration": 0.4, "startLifetime": life, "startSpeed": speed,
        "startSize": size, "startColor": color, "emissionRate": count_rate, "maxParticles": 60,
        "simulationSpace": "World", "shape": "Sphere", "shapeRadius": 0.4}}]}


def effects(root):
    return {"name": "Effects", "children": [
        burst("Appear", [0.2, 0.22, 0.18, 0.7], 120, 0.9, 1.2, 0.8),
        burst("Death", [0.45, 0.04, 0.04, 0.9], 150, 0.7, 2.2, 0.5),
        {"name": "DeathSound", "components": [{"type": "AudioSource", "fields": {
            "clip": GROANS[2], "playOnAwake": False, "spatialBlend": 1, "volume": 0.9}}]}]}


def bone(name, pos, collider, visuals, parent_path=None, children=(), head=False, ragdoll=None):
    """A part the animations move. In a ragdoll (named by `ragdoll`) it is also a kinematic body on the zombie
    layer with its collider, damage and joint; otherwise a plain transform carrying its look."""
    node = {"name": name, "position": list(pos), "children": [*visuals, *children]}
    if ragdoll is None:
        return node
    components = [{"type": "Rigidbody", "fields": {"isKinematic": True, "mass": 6}}, collider,
                  {"type": "LocationDamage", "fields": {"AIComponent": ragdoll, **(
                      {"damageMultiplier": 2, "headShot": "audio/impact_flesh.wav"} if head else {})}}]
    if parent_path:
        components.append({"type": "CharacterJoint", "fields": {"connectedBody": f"{ragdoll}/{parent_path}",
                                                                 "axis": [1, 0, 0], "swingAxis": [0, 0, 1]}})
    return {"name": name, "layer": ZOMBIE_LAYER, "tag": "Flesh", "position": node["position"],
            "components": components, "children": node["children"]}


def box(size, center=(0, 0, 0)):
    return {"type": "BoxCollider", "fields": {"size": list(size), "center": list(center)}}


def capsule(height, radius, center):
    return {"type": "CapsuleCollider", "fields": {"height": height, "radius": radius, "center": list(center)}}


def arm(side, x, drop, ragdoll):
    visuals = [part("Sleeve", "cube", SHIRT, (0, -0.12, 0), (0.14, 0.26, 0.14)),
               part("Forearm", "cube", SKIN, (0, -0.4, 0), (0.1, 0.32, 0.1)),
               part("Hand", "cube", SKIN_DARK, (0, -0.6, 0.01), (0.12, 0.12, 0.05))]
    return bone(side + "Arm", (x, 0.36 - drop, 0.04), box((0.16, 0.72, 0.16), (0, -0.33, 0)), visuals, "Hips/Spine",
                ragdoll=ragdoll)


def leg(side, x, lift, ragdoll):
    visuals = [part("Leg", "cube", PANTS, (0, -0.4 + lift / 2, 0), (0.17, 0.8 - lift, 0.2)),
               part("Shin", "cube", SKIN_DARK, (0, -0.74, 0.02), (0.15, 0.12, 0.16)),
               part("Foot", "cube", [0.12, 0.1, 0.09, 1], (0, -0.84, 0.06), (0.16, 0.08, 0.28))]
    return bone(side + "UpLeg", (x, -0.04, 0), box((0.18, 0.88, 0.18), (0, -0.44, 0)), visuals, "Hips", ragdoll=ragdoll)


def skeleton(owner, ragdoll):
    """Hips at 0.88 m and the bones below it, named as the zombie's animations name them; the body mesh
    (Hips/Body) first under Hips, as the death effect expects. With `ragdoll` the bones are bodies (see bone)."""
    ragdoll = owner if ragdoll else None
    body = {"name": "Body", "position": [0, 0, 0], "scale": [0.42, 0.18, 0.23], "components": [
        {"type": "SkinnedMeshRenderer", "fields": {"sharedMesh": "cube", "sharedMaterial": {"color": PANTS},
                                                   "rootBone": f"{owner}/Hips"}}]}
    head = bone("Head", (0.02, 0.56, 0.06), {"type": "SphereCollider", "fields": {"radius": 0.17}}, [
        part("Skull", "cube", SKIN, (0, 0, 0), (0.27, 0.3, 0.27), (18, 6, 10)),
        part("Jaw", "cube", SKIN_DARK, (0, -0.14, 0.06), (0.22, 0.08, 0.2), (30, 6, 10)),
        part("EyeL", "cube", EYE, (-0.065, 0.05, 0.13), (0.05, 0.035, 0.01), (18, 6, 10), emission=[0.9, 0.8, 0.3, 1]),
        part("EyeR", "cube", EYE, (0.065, 0.06, 0.13), (0.05, 0.035, 0.01), (18, 6, 10), emission=[0.9, 0.8, 0.3, 1]),
        part("Hair", "cube", [0.1, 0.1, 0.08, 1], (0, 0.16, 0.0), (0.28, 0.05, 0.26), (18, 6, 10))],
        "Hips/Spine", head=True, ragdoll=ragdoll)
    spine = bone("Spine", (0, 0.1, 0), box((0.48, 0.5, 0.27), (0, 0.22, 0.02)), [
        part("Torso", "cube", SHIRT, (0, 0.22, 0.02), (0.48, 0.48, 0.26)),
        part("Rip", "cube", SKIN, (0.12, 0.12, 0.15), (0.16, 0.2, 0.02), (0, 0, 12)),
        part("Blood", "cube", BLOOD, (-0.1, 0.3, 0.16), (0.14, 0.1, 0.02), (0, 0, -20)),
        part("Neck", "cube", SKIN_DARK, (0, 0.5, 0.04), (0.12, 0.1, 0.12))], "Hips",
        children=[head, arm("Left", -0.31, 0.0, ragdoll), arm("Right", 0.31, 0.04, ragdoll)], ragdoll=ragdoll)
    return bone("Hips", (0, 0.88, 0), box((0.42, 0.2, 0.24)), [body], None,
                children=[spine, leg("Left", -0.12, 0.0, ragdoll), leg("Right", 0.12, 0.04, ragdoll)], ragdoll=ragdoll)


def npc(name, body_children, damage_fields, extra_components=()):
    brain = dict(BRAIN, activ=f"{name}/Effects/Appear")
    # The agent stops about 1.3 m short of the player (feet to body centre 1.65 m, inside the blow's 1.8): close
    # enough to strike a player up to 0.2 m above its feet (on a kerb), far enough that the striking zombie
    # stands in view rather than around the camera.
    components = [
        {"type": "NavMeshAgent", "fields": {"radius": 0.35, "height": 1.8, "speed": 4.2, "angularSpeed": 360,
                                            "stoppingDistance": 1.4}},
        {"type": "Animator", "fields": {"controller": "animations/zombie.json"}},
        {"type": "AudioSource", "fields": {"playOnAwake": False, "spatialBlend": 1, "volume": 0.8}},
        {"type": "AI", "fields": brain},
        {"type": "NPCAttack", "fields": BLOW},
        {"type": "CharacterDamage", "fields": dict(damage_fields, deathact=f"{name}/Effects/Death",
                                                    deth=f"{name}/Effects/DeathSound", dieSound=GROANS[2])},
        *extra_components]
    return {"objects": [{"name": name, "components": components,
                         "children": [*body_children, effects(name)]}]}


def zombie():
    return npc("zombie", [skeleton("zombie", ragdoll=True)], {"hitPoints": 100, "removeBody": True, "bodyStayTime": 15},
               [{"type": "RemoveBody"}])


def zombie_plain():
    """One stiff body for shots and pushes; the same bones as the ragdoll carry its look, so the animations
    move it, but as plain transforms without bodies of their own."""
    return npc("zombie_plain", [skeleton("zombie_plain", ragdoll=False), {"name": "Body", "layer": ZOMBIE_LAYER, "tag": "Flesh",
                                                             "components": [
        {"type": "Rigidbody", "fields": {"isKinematic": True, "mass": 60}},
        capsule(1.75, 0.3, (0, 0.88, 0)),
        {"type": "LocationDamage", "fields": {"AIComponent": "zombie_plain"}}]}],
        {"hitPoints": 100, "deadReplacement": {"prefab": "zombie_dead"}, "removeBody": True, "bodyStayTime": 15})


def zombie_dead():
    """What a plain zombie leaves: a body that falls (its "Chest" takes the push) and goes after a while."""
    return {"objects": [{"name": "zombie_dead", "layer": ZOMBIE_LAYER, "tag": "Flesh",
                         "components": [{"type": "RemoveBody"}],
                         "children": [{"name": "Chest", "layer": ZOMBIE_LAYER, "tag": "Flesh", "components": [
                             {"type": "Rigidbody", "fields": {"mass": 60}},
                             {"type": "BoxCollider", "fields": {"size": [0.5, 1.7, 0.3], "center": [0, 0.86, 0]}}],
                             "children": [{"prefab": "zombie_model", "name": "Model"}]}]}]}


# ---- The arena ----

def solid(name, pos, size, tag, color, walkable=True):
    """A box the player walks on or against, that zombies see as ground or wall, drawn as a cube."""
    return {"name": name, "tag": tag, "position": list(pos), "scale": list(size), "components": [
        {"type": "BoxCollider"},
        {"type": "NavMeshSource", "fields": {"walkable": walkable}},
        {"type": "MeshFilter", "fields": {"mesh": "cube"}},
        {"type": "MeshRenderer", "fields": {"sharedMaterial": {"color": color}}}]}


def player_rig():
    """The player's own rig (the player template), at the origin facing +Z."""
    return {"prefab": "player", "name": "Player", "position": [0, 1, 0]}


def arena():
    return {
        "render": {"ambient": [0.4, 0.36, 0.42], "fog": True, "fogColor": [0.42, 0.3, 0.36], "fogDensity": 0.015},
        "navigation": {"agentRadius": 0.35, "agentHeight": 1.8, "maxAgents": 512},
        "objects": [
            {"name": "Sun", "rotation": [40, -30, 0], "components": [
                {"type": "Light", "fields": {"type": "Directional", "intensity": 1.0, "color": [1, 0.8, 0.65, 1]}}]},
            solid("Ground", [0, -0.1, 0], [60, 0.2, 60], "Dirt", [0.3, 0.32, 0.22, 1]),
            solid("Wall", [0, 1.5, 15], [40, 3, 0.5], "Stone", [0.5, 0.47, 0.44, 1], walkable=False),
            {"name": "NPC Manager", "components": [{"type": "NPCRegistry"}]},
            player_rig()]}


FILES = {"prefabs/zombie.json": zombie, "prefabs/zombie_plain.json": zombie_plain,
         "prefabs/zombie_dead.json": zombie_dead, "scenes/arena.json": arena}


def main():
    return generated.write_or_check({ASSETS / name: dump(make()) + "\n" for name, make in FILES.items()},
                                    "make_zombies.py")


if __name__ == "__main__":
    sys.exit(main())
