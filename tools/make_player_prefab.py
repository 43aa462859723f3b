#!/usr/bin/env python3
"""Writes the player rig template assets/prefabs/player.json with its combat
HUD, the camera's and the guns' animator controllers and clips in
assets/animations/, and the HUD's crosshair sprites, from the guns' values in
assets/config/weapons.json. Run it after changing either; `--check` only
compares and fails when a committed file differs from what this script writes.

The rig, as the game's code finds it (every reference below is by path):
  Player                      the rig's root, placed at the level's start point
    Body                      FPSPlayer, FPSRigidBodyWalker, InputControl: the capsule on the player layer
      Lean                    the lean collider
      Feet                    a ball tagged "player" for the levels' ambushes
    Main Camera               CameraControl, SmoothMouseLook, Ironsights, Footsteps, the camera's animator
      CamAnim                 what the camera's animations move
        Weapons               PlayerWeapons, WeaponEffects, WeaponPivot, the weapons' audio sources
          Hands, Pistol, …    one WeaponBehavior per slot, each with its animator, model and muzzle flash
    Effects                   the impact effects and tracers, moved to each hit
    Pool                      the marks' and shells' shared pool
    CombatHUD                 the level's combat HUD and touch controls (a canvas made for 1280 × 720)
"""

import json
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent / "art"))
import generated  # noqa: E402
import make_art  # noqa: E402  (the placeholder art's primitives and PNG writer)
from make_level_scenes import ui  # noqa: E402  (a user-interface node, as the level scenes make them)

ASSETS = pathlib.Path(__file__).resolve().parent.parent / "assets"
PLAYER_LAYER = 11
UI_LAYER = 5
ROOT = "Player"
CAM = f"{ROOT}/Main Camera"
HOLDER = f"{CAM}/CamAnim/Weapons"
HUD = f"{ROOT}/CombatHUD"
# Everything but the player's own layers and the "ignore raycast" layer 2.
SHOT_MASK = ~((1 << 2) | (1 << PLAYER_LAYER) | (1 << 20)) & 0xFFFFFFFF
CLIP_MASK = SHOT_MASK & ~(1 << 13)  # the body walks through zombies' parts (they push it)


def signed(mask):
    return mask - (1 << 32) if mask >= 1 << 31 else mask


def audio(name):
    return f"audio/{name}.wav"


def source(**fields):
    return {"type": "AudioSource", "fields": {"playOnAwake": False, "spatialBlend": 0, **fields}}


# ---- Animations ----

def clip(length, curves, loop=False):
    return {"length": length, "loop": loop, "curves": [
        {"path": path, "property": prop, "keys": [{"time": t, "value": list(v)} for t, v in keys]}
        for path, prop, keys in curves]}


def moves(path, positions=None, rotations=None):
    out = []
    if positions:
        out.append((path, "Position", positions))
    if rotations:
        out.append((path, "Rotation", rotations))
    return out


REST = (0, 0, 0)
# The camera's motions move CamAnim, below the camera: the view itself stays on the mouse look.
CAMERA_CLIPS = {
    "CamIdle": clip(1, moves("CamAnim", [(0, REST)], [(0, REST)]), loop=True),
    "CamJump": clip(0.4, moves("CamAnim", [(0, REST), (0.15, (0, 0.03, 0)), (0.4, REST)],
                               [(0, REST), (0.15, (-3, 0, 0)), (0.4, REST)])),
    "CamLand": clip(0.45, moves("CamAnim", [(0, REST), (0.1, (0, -0.08, 0)), (0.45, REST)],
                                [(0, REST), (0.1, (4, 0, 1)), (0.45, REST)])),
    "CamSwitch": clip(0.6, moves("CamAnim", None, [(0, REST), (0.25, (3, 0, -2)), (0.6, REST)])),
    "CamReloadPistol": clip(1.2, moves("CamAnim", None, [(0, REST), (0.4, (3, 2, 4)), (1.2, REST)])),
    "CamReloadMP5": clip(1.6, moves("CamAnim", None, [(0, REST), (0.5, (4, -2, -5)), (1.6, REST)])),
    "CamReloadAK47": clip(2.0, moves("CamAnim", None, [(0, REST), (0.6, (5, -3, -7)), (2.0, REST)])),
    "CamReloadSingle": clip(0.5, moves("CamAnim", None, [(0, REST), (0.2, (2, 0, 2)), (0.5, REST)])),
}

LOW = (0, -0.35, -0.05)
SPRINT_POS, SPRINT_ROT = (0.05, -0.12, -0.05), (20, -40, 10)
# The guns' motions move each gun's Model.
WEAPON_CLIPS = {
    "Idle": clip(2, moves("Model", [(0, REST), (1, (0, -0.004, 0)), (2, REST)], [(0, REST)]), loop=True),
    "Neutral": clip(0.1, moves("Model", [(0, REST)], [(0, REST)])),
    "IdleForward": clip(0.05, moves("Model", [(0, REST)], [(0, REST)])),
    "Ready": clip(0.5, moves("Model", [(0, LOW), (0.5, REST)], [(0, (30, 0, 0)), (0.5, REST)])),
    "Switch": clip(0.2, moves("Model", [(0, REST), (0.2, LOW)], [(0, REST), (0.2, (30, 0, 0))])),
    "SwitchReverse": clip(0.4, moves("Model", [(0, LOW), (0.4, REST)], [(0, (30, 0, 0)), (0.4, REST)])),
    "SprintBack": clip(0.3, moves("Model", [(0, SPRINT_POS), (0.3, REST)], [(0, SPRINT_ROT), (0.3, REST)])),
    "Sprinting": clip(0.3, moves("Model", [(0, REST), (0.3, SPRINT_POS)], [(0, REST), (0.3, SPRINT_ROT)])),
    "SprintingReverse": clip(0.3, moves("Model", [(0, SPRINT_POS), (0.3, REST)], [(0, SPRINT_ROT), (0.3, REST)])),
    "Reload": clip(1.0, moves("Model", [(0, REST), (0.3, (0, -0.08, 0)), (0.7, (0, -0.08, 0)), (1.0, REST)],
                              [(0, REST), (0.3, (-10, 25, 35)), (0.7, (-10, 25, 35)), (1.0, REST)])),
    "Fire": clip(0.1, moves("Model", [(0, REST), (0.03, (0, 0.005, -0.05)), (0.1, REST)],
                            [(0, REST), (0.03, (-4, 0, 0)), (0.1, REST)])),
}
# States that hold their last pose until told otherwise (the gun is lowered or sprinting).
WEAPON_HOLDS = {"Switch", "Sprinting", "Idle"}


def controller(clips, default, file_prefix, holds=()):
    states = []
    for name in clips:
        state = {"name": name, "clip": f"animations/{file_prefix}_{name.lower()}.json"}
        if name not in holds and name != default and not clips[name]["loop"]:
            state["transitions"] = [{"to": default, "exitTime": 1, "duration": 0.05}]
        states.append(state)
    return {"parameters": [{"name": name, "type": "Trigger"} for name in clips],
            "defaultState": default, "states": states,
            "anyState": [{"to": name, "duration": 0.05, "canTransitionToSelf": True, "conditions": [{"parameter": name}]}
                         for name in clips]}


def animation_files():
    files = {}
    for prefix, clips, default, holds in (("player_camera", CAMERA_CLIPS, "CamIdle", ()),
                                          ("weapon", WEAPON_CLIPS, "Idle", WEAPON_HOLDS)):
        files[f"animations/{prefix}.json"] = controller(clips, default, prefix, holds)
        for name, c in clips.items():
            files[f"animations/{prefix}_{name.lower()}.json"] = c
    return files


# ---- Gun models (camera space: below and right of the view, barrel forward) ----

STEEL, DARK, WOOD = [0.34, 0.35, 0.4, 1], [0.14, 0.14, 0.16, 1], [0.42, 0.28, 0.16, 1]
OLIVE, SAND = [0.3, 0.33, 0.22, 1], [0.55, 0.48, 0.34, 1]
GLOVE = [0.12, 0.11, 0.1, 1]


def model_parts(kind):
    p = make_art.part
    hands = [p("Glove", "cube", GLOVE, (0.0, -0.08, -0.04), (0.06, 0.07, 0.08), (-18, 0, 0))]
    if kind == "pistol":
        return [p("Slide", "cube", STEEL, (0, 0.02, 0.06), (0.04, 0.05, 0.2)),
                p("Frame", "cube", DARK, (0, -0.01, 0.05), (0.038, 0.03, 0.17)),
                p("Grip", "cube", DARK, (0, -0.07, -0.03), (0.036, 0.11, 0.05), (-15, 0, 0)),
                p("Muzzle", "cylinder", DARK, (0, 0.02, 0.17), (0.02, 0.02, 0.02), (90, 0, 0)), *hands]
    if kind == "shotgun":
        return [p("Receiver", "cube", DARK, (0, 0, -0.02), (0.06, 0.08, 0.22)),
                p("Barrel", "cylinder", STEEL, (0, 0.025, 0.3), (0.03, 0.22, 0.03), (90, 0, 0)),
                p("Tube", "cylinder", DARK, (0, -0.015, 0.24), (0.03, 0.16, 0.03), (90, 0, 0)),
                p("Pump", "cube", WOOD, (0, -0.015, 0.2), (0.055, 0.05, 0.14)),
                p("Stock", "cube", WOOD, (0, -0.03, -0.24), (0.05, 0.1, 0.2)), *hands]
    if kind == "rifle":
        return [p("Body", "cube", DARK, (0, 0, 0), (0.06, 0.08, 0.32)),
                p("Barrel", "cylinder", STEEL, (0, 0.012, 0.3), (0.025, 0.13, 0.025), (90, 0, 0)),
                p("Magazine", "cube", DARK, (0, -0.1, 0.06), (0.04, 0.15, 0.07), (18, 0, 0)),
                p("Guard", "cube", WOOD, (0, 0.0, 0.2), (0.065, 0.065, 0.15)),
                p("Stock", "cube", WOOD, (0, -0.025, -0.25), (0.05, 0.09, 0.18)), *hands]
    if kind == "smg":
        return [p("Body", "cube", STEEL, (0, 0, 0.02), (0.055, 0.075, 0.24)),
                p("Barrel", "cylinder", DARK, (0, 0.01, 0.19), (0.022, 0.06, 0.022), (90, 0, 0)),
                p("Magazine", "cube", DARK, (0, -0.12, 0.04), (0.035, 0.18, 0.045)),
                p("Stock", "cube", DARK, (0, 0.0, -0.17), (0.02, 0.05, 0.14)), *hands]
    if kind == "sniper":
        return [p("Body", "cube", OLIVE, (0, 0, -0.02), (0.06, 0.08, 0.46)),
                p("Barrel", "cylinder", DARK, (0, 0.015, 0.4), (0.022, 0.22, 0.022), (90, 0, 0)),
                p("Scope", "cylinder", DARK, (0, 0.075, 0.04), (0.04, 0.13, 0.04), (90, 0, 0)),
                p("Bolt", "cube", STEEL, (0.04, 0.02, -0.02), (0.03, 0.015, 0.015)),
                p("Stock", "cube", OLIVE, (0, -0.03, -0.3), (0.05, 0.11, 0.2)), *hands]
    return [p("Body", "cube", SAND, (0, 0, 0), (0.08, 0.1, 0.38)),  # the machine gun
            p("Barrel", "cylinder", DARK, (0, 0.01, 0.38), (0.035, 0.2, 0.035), (90, 0, 0)),
            p("Box", "cube", OLIVE, (-0.02, -0.1, 0.04), (0.1, 0.1, 0.12)),
            p("Handle", "cube", DARK, (0, 0.07, 0.08), (0.02, 0.04, 0.08)),
            p("Stock", "cube", SAND, (0, -0.02, -0.27), (0.06, 0.1, 0.16)), *hands]


MUZZLE_Z = {"pistol": 0.19, "shotgun": 0.53, "rifle": 0.44, "smg": 0.27, "sniper": 0.64, "mg": 0.6}


def gun(slot, index):
    name = slot["name"]
    fields = dict(slot["fields"])
    path = f"{HOLDER}/{name}"
    fields.update({"weaponNumber": index, "bulletMask": signed(SHOT_MASK), "noammoSnd": audio("click")})
    children = [{"name": "Model"}]  # empty hands: nothing to show, but the animations' part exists
    if not slot.get("unarmed"):
        kind = slot["model"]
        # The quad's face turned back toward the eye.
        flash = make_art.part("Flash", "quad", [1, 0.85, 0.45, 1], (0, 0, 0), (0.07, 0.07, 0.07), (0, 180, 0),
                              emission=[3, 2, 0.8, 1], shadows=False)
        children = [make_art.group("Model", model_parts(kind)),
                    {"name": "Muzzle", "position": [0, 0.015, MUZZLE_Z[kind]], "children": [
                        {**flash, "active": False},
                        {"name": "Light", "active": False, "components": [
                            {"type": "Light", "fields": {"type": "Point", "range": 6, "intensity": 2,
                                                         "color": [1, 0.75, 0.4, 1]}}]}]}]
        fields.update({"fireSnd": audio(slot["sound"]), "reloadSnd": audio("reload"),
                       "reloadLastSnd": audio("reload_last"), "readySnd": audio("weapon_ready"),
                       "muzzleFlash": f"{path}/Muzzle/Flash", "muzzleLightObj": f"{path}/Muzzle/Light",
                       "shotOrigin": f"{path}/Muzzle"})
    return {"name": name, "layer": PLAYER_LAYER, "active": index == 1, "position": [0.2, -0.2, 0.55],
            "components": [{"type": "WeaponBehavior", "fields": fields},
                           {"type": "Animator", "fields": {"controller": "animations/weapon.json"}}],
            "children": children}


# ---- Effects and pool ----

def burst(name, color, speed, size, count, gravity=1.0, lifetime=0.5):
    return {"name": name, "components": [{"type": "ParticleSystem", "fields": {
        "looping": False, "playOnAwake": False, "duration": 0.1, "startLifetime": lifetime, "startSpeed": speed,
        "startSize": size, "startColor": color, "gravityModifier": gravity, "maxParticles": 64,
        "emissionRate": count, "simulationSpace": "World", "shape": "Cone", "shapeAngle": 35, "shapeRadius": 0.02}}]}


SURFACES = {  # effect object: particles (colour, speed, size, count)
    "Dirt": ([0.35, 0.27, 0.18, 1], 2.5, 0.06, 10), "Metal": ([1, 0.8, 0.4, 1], 5, 0.025, 12),
    "Wood": ([0.5, 0.35, 0.2, 1], 3, 0.04, 9), "Water": ([0.7, 0.8, 0.9, 0.8], 3, 0.08, 12),
    "Glass": ([0.8, 0.9, 1, 0.9], 3, 0.03, 12), "Flesh": ([0.5, 0.03, 0.03, 1], 2, 0.07, 10),
    "Stone": ([0.55, 0.55, 0.52, 1], 3, 0.04, 10)}
MARK_COUNT = 24


def effects():
    impacts = [{"name": f"{tag}Impact", "children": [burst("Burst", *values)]} for tag, values in SURFACES.items()]
    tracer = burst("PlayerTracer", [1, 0.9, 0.6, 1], 180, 0.03, 1, gravity=0, lifetime=0.12)
    tracer["components"][0]["fields"].update({"shape": "Sphere", "shapeRadius": 0.001})
    npc_tracer = json.loads(json.dumps(tracer))
    npc_tracer["name"] = "NpcTracer"
    bubbles = burst("Bubbles", [0.8, 0.9, 1, 0.6], 1, 0.03, 12, gravity=-0.3, lifetime=1)
    explosion = {"name": "Explosion", "children": [burst("Fire", [1, 0.55, 0.2, 1], 6, 0.5, 30, 0, 0.6),
                                                   burst("Smoke", [0.2, 0.2, 0.2, 0.8], 2, 1.0, 20, -0.1, 1.5)]}
    return {"name": "Effects", "children": [*impacts, tracer, npc_tracer, bubbles, explosion]}


def mark(name, color):
    decal = make_art.part("Decal", "quad", color, (0, 0, 0), (0.1, 0.1, 0.1), (90, 0, 0), shadows=False)
    decal["components"].append({"type": "FadeOutDecals", "fields": {"markDuration": 10}})
    return {"name": name, "active": False, "children": [decal]}


MARKS = [("BulletMarkDirt", [0.08, 0.06, 0.05, 1]), ("BulletMarkMetal", [0.15, 0.15, 0.17, 1]),
         ("BulletMarkWood", [0.2, 0.12, 0.06, 1]), ("BulletMarkGlass", [0.75, 0.8, 0.85, 1]),
         ("BulletMarkStone", [0.12, 0.12, 0.12, 1])]


def pool():
    templates = [mark(name, color) for name, color in MARKS]
    entries = [{"prefab": f"{ROOT}/Pool/Templates/{name}", "poolSize": MARK_COUNT, "ignorePlayerCollision": True}
               for name, _ in MARKS]
    return {"name": "Pool", "components": [{"type": "ObjectPool", "fields": {"objRegistry": entries}}],
            "children": [{"name": "Templates", "active": False, "children": templates}]}


def weapon_effects_fields():
    e = f"{ROOT}/Effects"
    fields = {f"{tag.lower()}Impact": f"{e}/{tag}Impact" for tag in SURFACES}
    fields.update({"explosion": f"{e}/Explosion", "playerTracerParticles": f"{e}/PlayerTracer",
                   "npcTracerParticles": f"{e}/NpcTracer", "bubbleParticles": f"{e}/Bubbles",
                   "dirtMarksID": [0], "metalMarksID": [1], "woodMarksID": [2], "glassMarksID": [3],
                   "stoneMarksID": [4], "dirtMarksMeleeID": [0], "metalMarksMeleeID": [1], "woodMarksMeleeID": [2],
                   "defaultImpactSounds": [audio("impact_dirt")], "metalImpactSounds": [audio("impact_metal")],
                   "woodImpactSounds": [audio("impact_dirt")], "waterImpactSounds": [audio("impact_water")],
                   "glassImpactSounds": [audio("impact_metal")], "fleshImpactSounds": [audio("impact_flesh")],
                   "stoneImpactSounds": [audio("impact_dirt")], "defaultImpactSoundsMelee": [audio("impact_dirt")],
                   "fleshImpactSoundsMelee": [audio("impact_flesh")]})
    return fields


# ---- Combat HUD ----

def rect(anchor=(0.5, 0.5), pivot=None, size=(100, 100), pos=(0, 0), anchor_max=None):
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
                                                "pivot": list(pivot or anchor), "sizeDelta": list(size),
                                                "anchoredPosition": list(pos)}}


def stretch():
    return rect((0, 0), (0.5, 0.5), (0, 0), (0, 0), (1, 1))


def image(color, sprite=None, hits=False, **extra):
    fields = {"color": color, "raycastTarget": hits, **extra}
    if sprite:
        fields["sprite"] = sprite
    return {"type": "Image", "fields": fields}


def label(text, size, align="MiddleCenter", color=(0.95, 0.95, 0.95, 1)):
    return {"type": "Text", "fields": {"text": text, "fontSize": size, "alignment": align, "color": list(color),
                                       "raycastTarget": False}}


def shadowed(name, layout_of, text, size, align, extra=()):
    """A text with its shadow drawn two units down and right, under it."""
    return [ui(f"{name}Shadow", layout_of((2, -2)), label(text, size, align, (0, 0, 0, 0.7)), *extra[1:]),
            ui(name, layout_of((0, 0)), label(text, size, align), *extra[:1])]


GOLD = [0.95, 0.75, 0.2, 1]
BUTTON = [1, 1, 1, 0.22]


def touch_button(name, caption, button, anchor, pos, size=130, extra=()):
    return ui(name, rect(anchor, size=(size, size), pos=pos), image(BUTTON, "ui/disc.png", hits=True),
              {"type": "TouchButton", "fields": {"button": button}}, *extra,
              children=[ui("Label", stretch(), label(caption, 22))])


def combat_hud():
    at_health = lambda off: rect((0, 0), (0, 0), (200, 40), (40 + off[0], 150 + off[1]))
    at_ammo = lambda off: rect((1, 0), (1, 0), (300, 36), (-40 + off[0], 300 + off[1]))
    health = ui("Health", rect((0, 0), (0, 0), (300, 110), (30, 250)), children=[
        ui("Bar", rect((0, 0), (0, 0), (260, 16), (10, 10)), image([0, 0, 0, 0.5]), children=[
            ui("health_slider", stretch(), image([0.85, 0.12, 0.1, 0.9], type="Filled", fillMethod="Horizontal"))]),
        ui("Icon", rect((0, 0), (0, 0), (34, 34), (10, 36)), image([0.85, 0.12, 0.1, 1], "ui/cross.png")),
        *shadowed("HealthText", lambda off: rect((0, 0), (0, 0), (200, 40), (54 + off[0], 32 + off[1])), "100", 34,
                  "MiddleLeft", ({"type": "HealthText", "fields": {}},) * 2),
        *shadowed("Hunger", lambda off: rect((0, 0), (0, 0), (240, 28), (10 + off[0], 74 + off[1])), "", 22,
                  "MiddleLeft", ({"type": "HungerText", "fields": {}},) * 2),
        *shadowed("Thirst", lambda off: rect((0, 0), (0, 0), (240, 28), (150 + off[0], 74 + off[1])), "", 22,
                  "MiddleLeft", ({"type": "ThirstText", "fields": {}},) * 2)])
    # Under the level's zombie counter, clear of the touch buttons on the right.
    ammo = ui("Ammo", rect((0, 1), (0, 1), (320, 100), (20, -100)), children=[
        ui("bullet_bsar", rect((0, 1), (0, 1), (260, 56), (0, 0)), image([0, 0, 0, 0.45]), children=[
            ui("Icon", rect((0, 0.5), (0, 0.5), (16, 40), (14, 0)), image(GOLD, "ui/bullet.png")),
            ui("t_bullet", rect((1, 0.5), (1, 0.5), (210, 50), (-12, 0)), label("0/0", 30, "MiddleRight", GOLD))]),
        *shadowed("AmmoText", lambda off: rect((0, 1), (0, 1), (320, 30), (4 + off[0], -60 + off[1])), "", 22,
                  "MiddleLeft", ({"type": "AmmoText", "fields": {}},) * 2)])
    sticks = [
        ui("LookArea", rect((0.5, 0), (0, 0), (0, 0), (0, 0), (1, 1)), image([1, 1, 1, 0], hits=True),
           {"type": "TouchLookArea", "fields": {"sensitivity": 0.08}}),
        ui("MoveStick", rect((0, 0), (0, 0), (220, 220), (40, 20)), image([1, 1, 1, 0.18], "ui/disc.png", hits=True),
           {"type": "TouchStick", "fields": {"radius": 80, "handle": f"{HUD}/Controls/MoveStick/Knob"}},
           children=[ui("Knob", rect(size=(90, 90)), image([1, 1, 1, 0.45], "ui/disc.png"))])]
    buttons = [
        touch_button("Fire", "FIRE", "Fire", (1, 0), (-120, 110), 150),
        touch_button("Aim", "AIM", "Zoom", (1, 0), (-270, 70), 100),
        touch_button("Reload", "R", "Reload", (1, 0), (-250, 190), 84),
        touch_button("Jump", "JUMP", "Jump", (1, 0), (-90, 250), 100),
        touch_button("Crouch", "CROUCH", "Crouch", (1, 0), (-380, 60), 90),
        ui("GunChange", rect((0, 0), size=(150, 56), pos=(40, 380)), image(BUTTON, hits=True),
           {"type": "Button", "fields": {"onClick": [{"target": HOLDER, "type": "PlayerWeapons", "method": "gun_change"}]}},
           children=[ui("Label", stretch(), label("GUN", 26)),
                     ui("img_plus", rect((0, 0.5), (0, 0.5), (30, 30), (8, 0)), image(GOLD, "ui/plus.png"))])]
    centre = [
        ui("Crosshair", rect(size=(44, 44)), image([1, 1, 1, 0.9], "ui/crosshair.png")),
        ui("HitMarker", rect(size=(40, 40)), image([1, 1, 1, 0.7], "ui/hitmarker.png"))]
    # The arrows toward zombies heard off screen are made by SoundCues itself, a pool of them.
    cues = ui("SoundCues", stretch(), {"type": "SoundCues", "fields": {
        "arrowSprite": "ui/map_arrow.png", "subtitleText": f"{HUD}/SoundCues/Subtitles"}}, children=[
        ui("Subtitles", rect((0.5, 0), (0.5, 0), (900, 110), (0, 96)), label("", 28, "LowerCenter"))])
    overlays = [
        ui("SlowMotionTint", stretch(), {**image([0.35, 0.55, 0.85, 0], "ui/vignette.png"), "enabled": False}),
        ui("PainFade", stretch(), image([0.8, 0.05, 0.05, 0.4]), {"type": "PainFade"},
           active=False),
        ui("LevelFade", stretch(), image([0, 0, 0, 0]), {"type": "LevelLoadFade",
                                                           "fields": {"LevelLoadFadeobj": f"{HUD}/LevelFade",
                                                                      "fadeImage": f"{HUD}/LevelFade"}})]
    canvas = [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
                                            "sortingOrder": -1}}, {"type": "RectTransform"}]
    return {"name": "CombatHUD", "layer": UI_LAYER, "components": canvas, "children": [
        ui("Controls", stretch(), {"type": "TouchLayout", "fields": {"mirroredToo": [f"{HUD}/Health"]}},
           children=[*sticks, *buttons]), *centre, health, ammo,
        cues, *overlays]}


# ---- The rig ----

def player_fields():
    h = HUD
    return {
        "removeRigRoot": False, "rayMask": signed(SHOT_MASK), "weaponCameraObj": CAM,
        "painFadeObj": f"{h}/PainFade", "levelLoadFadeObj": f"{h}/LevelFade", "hudCanvas": h,
        "healthUiObj": f"{h}/Health/HealthText", "healthUiObjShadow": f"{h}/Health/HealthTextShadow",
        "hungerUiObj": f"{h}/Health/Hunger", "hungerUiObjShadow": f"{h}/Health/HungerShadow",
        "thirstUiObj": f"{h}/Health/Thirst", "thirstUiObjShadow": f"{h}/Health/ThirstShadow",
        # The line "Ammo : magazine / reserve" stays hidden: the panel above it already counts the same rounds the
        # other way round (reserve/magazine), and the two side by side read as a contradiction.
        "showAmmo": False,
        "ammoUiObj": f"{h}/Ammo/AmmoText", "ammoUiObjShadow": f"{h}/Ammo/AmmoTextShadow",
        "crosshairImage": f"{h}/Crosshair", "hitmarkerImage": f"{h}/HitMarker",
        "slowMotionTintImage": f"{h}/SlowMotionTint",
        "painLittle": audio("pain_little"), "painBig": audio("pain_big"), "die": audio("player_die"),
        "dieDrown": audio("player_die"), "painDrown": audio("pain_big"), "gasp": audio("catch_breath"),
        "catchBreath": audio("catch_breath"), "jumpfx": audio("jump"), "hitMarker": audio("hit_marker"),
        "enterBulletTimeFx": audio("bullet_time_in"), "exitBulletTimeFx": audio("bullet_time_out"),
        "crossHairSprites": ["ui/crosshair.png", "ui/crosshair_target.png"],
        "aimingReticle": "ui/crosshair.png", "hitmarkerReticle": "ui/hitmarker.png",
        "pickupReticle": "ui/plus.png", "swapReticle": "ui/plus.png", "noPickupReticle": "ui/crosshair.png"}


def body():
    walker = {"clipMask": signed(CLIP_MASK), "mainObj": ROOT, "CameraObj": CAM, "weaponObj": HOLDER,
              "leanObj": f"{ROOT}/Body/Lean"}
    lean = {"name": "Lean", "tag": "Player", "layer": PLAYER_LAYER, "components": [
        {"type": "CapsuleCollider", "enabled": False, "fields": {"radius": 0.3, "height": 1.5, "center": [0, 0.3, 0]}}]}
    # The ambushes of the levels wait for "player" in lower case; the ball sits inside the body's capsule,
    # so it changes nothing of how the body collides.
    feet = {"name": "Feet", "tag": "player", "layer": PLAYER_LAYER, "position": [0, -0.7, 0], "components": [
        {"type": "SphereCollider", "fields": {"radius": 0.25}}]}
    return {"name": "Body", "tag": "Player", "layer": PLAYER_LAYER, "components": [
        {"type": "Rigidbody", "fields": {"mass": 70, "freezeRotation": True, "drag": 0, "angularDrag": 0}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 2}},
        {"type": "SphereCollider", "fields": {"radius": 0.3, "center": [0, 0.6, 0]}},
        {"type": "FPSPlayer", "fields": player_fields()},
        {"type": "FPSRigidBodyWalker", "fields": walker},
        {"type": "InputControl"},
        source(volume=0.8), source(volume=0.6)], "children": [lean, feet]}


def camera(slots):
    holder_fields = {"weaponOrder": [f"{HOLDER}/{s['name']}" for s in slots], "firstWeapon": 1, "backupWeapon": 1,
                     "changesnd": audio("weapon_change"), "img_plus": f"{HUD}/Controls/GunChange/img_plus",
                     "bullet_bsar": f"{HUD}/Ammo/bullet_bsar"}
    holder = {"name": "Weapons", "layer": PLAYER_LAYER, "components": [
        {"type": "PlayerWeapons", "fields": holder_fields},
        {"type": "WeaponEffects", "fields": weapon_effects_fields()},
        {"type": "WeaponPivot"},
        source(volume=0.9), source(volume=0.8), source(volume=0.9)],
        "children": [gun(s, i) for i, s in enumerate(slots)]}
    steps = [audio("footstep_1"), audio("footstep_2")]
    footsteps = {"dirtSteps": steps, "woodSteps": steps, "metalSteps": steps, "stoneSteps": steps,
                 "waterSteps": steps, "dirtLand": audio("land"), "woodLand": audio("land"),
                 "metalLand": audio("land"), "stoneLand": audio("land"), "waterLand": audio("land")}
    return {"name": "Main Camera", "tag": "MainCamera", "layer": PLAYER_LAYER, "position": [0, 0.89, 0],
            "components": [
                {"type": "Camera", "fields": {"fieldOfView": 65, "nearClipPlane": 0.05, "farClipPlane": 250,
                                              "backgroundColor": make_art.SKY}},
                {"type": "AudioListener"},
                {"type": "CameraControl", "fields": {"playerObj": f"{ROOT}/Body", "weaponObj": HOLDER}},
                {"type": "SmoothMouseLook"},
                {"type": "Ironsights", "fields": {"weaponPivot": HOLDER}},
                {"type": "Footsteps", "fields": footsteps},
                {"type": "Animator", "fields": {"controller": "animations/player_camera.json"}},
                source(volume=0.5)],
            "children": [{"name": "CamAnim", "layer": PLAYER_LAYER, "children": [holder]}]}


def player_prefab():
    slots = json.loads((ASSETS / "config" / "weapons.json").read_text())["slots"]
    return {"objects": [{"name": ROOT, "layer": PLAYER_LAYER, "children": [
        body(), camera(slots), effects(), pool(), combat_hud()]}]}


# ---- Sprites ----

def line_sprite(size, inside):
    """White where inside(u, v) holds (u, v from −1 to 1), with a soft edge by supersampling."""
    def pixel(x, y):
        hits = sum(inside((x + (i + 0.5) / 3) / size * 2 - 1, (y + (j + 0.5) / 3) / size * 2 - 1)
                   for i in range(3) for j in range(3))
        return (255, 255, 255, int(255 * hits / 9))
    return pixel


def plus(u, v, w=0.12, gap=0.0, reach=1.0):
    return (abs(u) < w and gap < abs(v) < reach) or (abs(v) < w and gap < abs(u) < reach)


SPRITES = {
    "ui/crosshair.png": lambda u, v: plus(u, v, 0.07, 0.35, 0.95) or math.hypot(u, v) < 0.09,
    "ui/crosshair_target.png": lambda u, v: plus(u, v, 0.09, 0.2, 0.95) or 0.6 < math.hypot(u, v) < 0.72,
    "ui/hitmarker.png": lambda u, v: abs(abs(u) - abs(v)) < 0.12 and 0.35 < abs(u) < 0.9,
    "ui/plus.png": lambda u, v: plus(u, v, 0.22),
    "ui/cross.png": lambda u, v: plus(u, v, 0.3),
    "ui/bullet.png": lambda u, v: abs(u) < 0.45 and (v > -0.3 or math.hypot(u, (v + 0.3) * 0.7) < 0.45),
}


# ---- Writing ----

def text_files():
    files = {"prefabs/player.json": player_prefab(), **animation_files()}
    return {path: json.dumps(doc, indent=1) + "\n" for path, doc in files.items()}


def main():
    status = generated.write_or_check({ASSETS / rel: content for rel, content in text_files().items()},
                                      "make_player_prefab.py")
    if not generated.checking():
        for rel, inside in SPRITES.items():
            make_art.png(rel, 64, 64, line_sprite(64, inside))
    return status


if __name__ == "__main__":
    sys.exit(main())
