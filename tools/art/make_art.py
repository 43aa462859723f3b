#!/usr/bin/env python3
"""Writes the game's placeholder art: models built from primitives (a zombie,
the gun in hand, town pieces) as templates, the town behind the main menu
(tools/make_main_menu.py places it), the round sprites of the user interface,
and a town preview with the HUD that the renderer benchmark also uses.
Low-poly, flat colours, a dusk palette. Run it from anywhere:
tools/art/make_art.py"""

import json
import math
import os
import random
import struct
import zlib

import pictures

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

# ---- Palette: dusk ----
SKY = [0.42, 0.30, 0.36, 1]
FOG = [0.42, 0.30, 0.36]
SKIN = [0.45, 0.55, 0.40, 1]
SKIN_DARK = [0.33, 0.42, 0.30, 1]
SHIRT = [0.30, 0.30, 0.38, 1]
PANTS = [0.22, 0.20, 0.17, 1]
BLOOD = [0.42, 0.05, 0.05, 1]
METAL = [0.2, 0.2, 0.23, 1]
WOOD = [0.42, 0.28, 0.16, 1]


def part(name, mesh, color, pos, scale, rot=(0, 0, 0), emission=None, shadows=True):
    mat = {"color": color}
    if emission:
        mat["emissionColor"] = emission
    renderer = {"sharedMaterial": mat}
    if not shadows:
        renderer["receiveShadows"] = False
    return {"name": name, "position": list(pos), "rotation": list(rot), "scale": list(scale),
            "components": [{"type": "MeshFilter", "fields": {"mesh": mesh}},
                           {"type": "MeshRenderer", "fields": renderer}]}


def group(name, children, pos=(0, 0, 0), rot=(0, 0, 0), **extra):
    g = {"name": name, "position": list(pos), "rotation": list(rot), "children": children}
    g.update(extra)
    return g


def write(path, doc):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full + ".partial", "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    os.replace(full + ".partial", full)


# ---- Models ----

def zombie():
    """Grey-green skin, torn clothes, arms reaching forward; feet at the origin, facing +Z."""
    p = []
    for side, x, lift in (("L", -0.12, 0.0), ("R", 0.12, 0.04)):
        p.append(part("Leg" + side, "cube", PANTS, (x, 0.42 + lift / 2, 0), (0.17, 0.84 - lift, 0.2)))
        p.append(part("Shin" + side, "cube", SKIN_DARK, (x, 0.12, 0.02), (0.15, 0.2 if side == "R" else 0.1, 0.16)))
        p.append(part("Foot" + side, "cube", [0.12, 0.1, 0.09, 1], (x, 0.04, 0.06), (0.16, 0.08, 0.28)))
    p.append(part("Hips", "cube", PANTS, (0, 0.86, 0), (0.42, 0.16, 0.22)))
    p.append(part("Torso", "cube", SHIRT, (0, 1.16, 0.02), (0.48, 0.48, 0.26), (8, 0, 0)))
    # Rips in the shirt show the skin, with old blood.
    p.append(part("Rip", "cube", SKIN, (0.12, 1.06, 0.145), (0.16, 0.2, 0.02), (8, 0, 12)))
    p.append(part("Blood", "cube", BLOOD, (-0.1, 1.24, 0.16), (0.14, 0.1, 0.02), (8, 0, -20)))
    p.append(part("Hem", "cube", SHIRT, (-0.14, 0.9, 0.03), (0.16, 0.12, 0.24), (0, 0, 18)))
    p.append(part("Neck", "cube", SKIN_DARK, (0, 1.44, 0.06), (0.12, 0.1, 0.12)))
    head = [part("Skull", "cube", SKIN, (0, 0, 0), (0.27, 0.3, 0.27)),
            part("Jaw", "cube", SKIN_DARK, (0, -0.14, 0.04), (0.22, 0.08, 0.2), (14, 0, 0)),
            part("EyeL", "cube", [1, 0.9, 0.5, 1], (-0.065, 0.03, 0.136), (0.05, 0.035, 0.01), emission=[0.9, 0.8, 0.3, 1]),
            part("EyeR", "cube", [1, 0.9, 0.5, 1], (0.065, 0.03, 0.136), (0.05, 0.035, 0.01), emission=[0.9, 0.8, 0.3, 1]),
            part("Hair", "cube", [0.1, 0.1, 0.08, 1], (0, 0.16, -0.02), (0.28, 0.05, 0.26))]
    p.append(group("Head", head, (0.02, 1.6, 0.1), (18, 6, 10)))
    for side, x, drop in (("L", -0.3, 0.0), ("R", 0.3, 0.08)):
        arm = [part("Sleeve", "cube", SHIRT, (0, 0, 0.1), (0.14, 0.14, 0.24)),
               part("Forearm", "cube", SKIN, (0, 0, 0.36), (0.1, 0.1, 0.3)),
               part("Hand", "cube", SKIN_DARK, (0, -0.01, 0.56), (0.12, 0.05, 0.12), (0, 0, 10))]
        p.append(group("Arm" + side, arm, (x, 1.34 - drop, 0.06), (8 + drop * 60, 4 if side == "L" else -4, 0)))
    return {"objects": [group("zombie_model", p)]}


def gun():
    """The gun in hand, in the camera's space: below and right of the view, barrel forward."""
    steel = [0.34, 0.35, 0.4, 1]  # lighter than the street's metal: the gun reads against the road
    p = [part("Body", "cube", steel, (0, 0, 0), (0.06, 0.08, 0.36)),
         part("Barrel", "cylinder", steel, (0, 0.012, 0.28), (0.03, 0.11, 0.03), (90, 0, 0)),
         part("Guard", "cube", [0.2, 0.2, 0.22, 1], (0, 0.01, 0.2), (0.07, 0.06, 0.16)),
         part("Magazine", "cube", [0.09, 0.09, 0.1, 1], (0, -0.09, 0.05), (0.04, 0.14, 0.07), (12, 0, 0)),
         part("Grip", "cube", WOOD, (0, -0.08, -0.1), (0.05, 0.13, 0.06), (-18, 0, 0)),
         part("Stock", "cube", WOOD, (0, -0.02, -0.26), (0.05, 0.09, 0.16)),
         part("SightFront", "cube", METAL, (0, 0.055, 0.16), (0.012, 0.03, 0.012)),
         part("SightRear", "cube", METAL, (0, 0.05, -0.1), (0.035, 0.02, 0.02)),
         part("Sleeve", "cube", [0.25, 0.28, 0.2, 1], (0.05, -0.13, -0.2), (0.1, 0.1, 0.24), (-20, 10, 0)),
         part("Glove", "cube", [0.12, 0.11, 0.1, 1], (0.02, -0.09, -0.09), (0.08, 0.08, 0.1), (-18, 0, 0)),
         part("HandFront", "cube", [0.12, 0.11, 0.1, 1], (0, -0.04, 0.2), (0.09, 0.05, 0.1))]
    # Held close to the eye, the gun would be shadowed by its own parts and whatever the player stands by.
    for q in p:
        q["components"][1]["fields"]["receiveShadows"] = False
    return {"objects": [group("gun_model", p)]}


def house(wall, roof):
    p = [part("Walls", "cube", wall, (0, 1.6, 0), (6, 3.2, 5)),
         part("RoofL", "cube", roof, (-1.55, 3.95, 0), (3.6, 0.18, 5.6), (0, 0, 32)),
         part("RoofR", "cube", roof, (1.55, 3.95, 0), (3.6, 0.18, 5.6), (0, 0, -32)),
         part("Gable", "cube", wall, (0, 3.55, 0), (3.2, 0.9, 4.9)),
         part("Door", "cube", [0.25, 0.15, 0.1, 1], (0.9, 1.0, -2.51), (0.9, 2.0, 0.06)),
         part("Step", "cube", [0.35, 0.33, 0.32, 1], (0.9, 0.08, -2.8), (1.4, 0.16, 0.6)),
         part("WindowL", "cube", [0.08, 0.08, 0.1, 1], (-1.6, 1.7, -2.51), (1.1, 1.0, 0.05)),
         part("BoardL", "cube", WOOD, (-1.6, 1.7, -2.56), (1.3, 0.14, 0.04), (0, 0, 25)),
         part("WindowR", "cube", [0.9, 0.65, 0.3, 1], (2.2, 1.7, -2.51), (0.8, 0.9, 0.05), emission=[0.5, 0.3, 0.08, 1]),
         part("Chimney", "cube", [0.35, 0.2, 0.18, 1], (1.8, 4.4, 1.2), (0.5, 1.4, 0.5))]
    return {"objects": [group("house", p)]}


def fence():
    p = [part("Post%d" % i, "cube", WOOD, (-1.5 + i * 1.0, 0.5, 0), (0.1, 1.0, 0.1)) for i in range(4)]
    p += [part("RailTop", "cube", WOOD, (0, 0.8, 0), (3.1, 0.08, 0.05)),
          part("RailLow", "cube", WOOD, (0.2, 0.35, 0), (2.7, 0.08, 0.05), (0, 0, -4))]
    return {"objects": [group("fence", p)]}


def wrecked_car(paint, smoke=False):
    rust = [0.35, 0.18, 0.1, 1]
    p = [part("Body", "cube", paint, (0, 0.6, 0), (1.8, 0.6, 4.2)),
         part("Cabin", "cube", paint, (0, 1.15, -0.2), (1.6, 0.55, 2.0), (0, 0, 2)),
         part("Glass", "cube", [0.15, 0.18, 0.22, 1], (0, 1.15, 0.81), (1.5, 0.45, 0.04), (-20, 0, 0)),
         part("Rust", "cube", rust, (0.91, 0.55, 0.8), (0.02, 0.35, 1.2)),
         part("Hood", "cube", paint, (0, 0.98, 1.55), (1.7, 0.08, 1.1), (-14, 0, 4)),
         part("LightL", "cube", [0.8, 0.8, 0.7, 1], (-0.6, 0.65, 2.11), (0.3, 0.15, 0.02)),
         part("LightR", "cube", [0.2, 0.2, 0.2, 1], (0.6, 0.65, 2.11), (0.3, 0.15, 0.02))]
    for i, (x, z) in enumerate(((-0.9, 1.3), (0.9, 1.3), (-0.9, -1.3), (0.9, -1.3))):
        flat = 0.08 if i == 1 else 0
        p.append(part("Wheel%d" % i, "cylinder", [0.06, 0.06, 0.06, 1], (x, 0.35 - flat, z), (0.7, 0.12, 0.7), (0, 0, 90)))
    if smoke:
        # Still smouldering: grey smoke rising from under the hood.
        p.append({"name": "Smoke", "position": [0, 1.0, 1.4], "rotation": [-90, 0, 0], "components": [
            {"type": "ParticleSystem", "fields": {
                "startLifetime": 4, "startSpeed": 0.9, "startSize": 1.4, "startColor": [0.3, 0.28, 0.3, 0.45],
                "emissionRate": 5, "maxParticles": 40, "simulationSpace": "World", "shape": "Cone",
                "shapeRadius": 0.3, "shapeAngle": 12}}]})
    return {"objects": [group("wrecked_car", p, rot=(0, 0, 3))]}


def crate():
    p = [part("Box", "cube", WOOD, (0, 0.4, 0), (0.8, 0.8, 0.8)),
         part("Slat1", "cube", [0.32, 0.2, 0.1, 1], (0, 0.4, -0.41), (0.82, 0.12, 0.02), (0, 0, 45)),
         part("Slat2", "cube", [0.32, 0.2, 0.1, 1], (0, 0.4, -0.41), (0.82, 0.12, 0.02), (0, 0, -45))]
    return {"objects": [group("crate", p)]}


def street_light():
    p = [part("Pole", "cylinder", METAL, (0, 2.2, 0), (0.14, 2.2, 0.14)),
         part("Arm", "cube", METAL, (0, 4.3, 0.5), (0.08, 0.08, 1.1)),
         part("Lamp", "cube", [1, 0.85, 0.55, 1], (0, 4.2, 1.0), (0.35, 0.12, 0.25), emission=[1, 0.8, 0.45, 1]),
         {"name": "Glow", "position": [0, 3.9, 1.0],
          "components": [{"type": "Light", "fields": {"type": "Point", "color": [1, 0.72, 0.4, 1], "intensity": 1.6, "range": 9}}]}]
    return {"objects": [group("street_light", p)]}


# ---- Sprites (PNG, written by hand: no imaging library needed) ----

def png(path, w, h, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


def disc(size, ring=0.0):
    def pixel(x, y):
        r = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) / (size / 2)
        a = min(1.0, max(0.0, (1 - r) * size / 2))  # one pixel of soft edge
        if ring:
            a = min(a, min(1.0, max(0.0, (r - (1 - ring)) * size / 2)))
        return (255, 255, 255, int(a * 255))
    return pixel


def vignette(size):
    def pixel(x, y):
        r = math.hypot((x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5) / 0.7071
        return (0, 0, 0, int(min(1.0, max(0.0, (r - 0.45) / 0.55)) ** 1.6 * 230))
    return pixel


# ---- Scenes ----

def rt(anchor_min=(0.5, 0.5), anchor_max=None, size=(100, 100), pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
                                                "sizeDelta": list(size), "anchoredPosition": list(pos), "pivot": list(pivot)}}


def full():
    return rt((0, 0), (1, 1), (0, 0))


def image(color, sprite=None, **fields):
    f = {"color": color}
    if sprite:
        f["sprite"] = sprite
    f.update(fields)
    return {"type": "Image", "fields": f}


def text(s, size, color=(1, 1, 1, 1), align="MiddleCenter", raycast=False):
    return {"type": "Text", "fields": {"text": s, "fontSize": size, "alignment": align, "color": list(color),
                                       "raycastTarget": raycast}}


def ui(name, *components, children=None, active=True):
    o = {"name": name, "layer": 5, "components": list(components)}
    if not active:
        o["active"] = False
    if children:
        o["children"] = children
    return o


def button(name, label, pos, size=(360, 96), color=(0.62, 0.12, 0.08, 1), font=44, on_click=None, anchor=(0.5, 0.5)):
    fields = {"colors": {"normalColor": [1, 1, 1, 1], "highlightedColor": [1.15, 1.1, 1.05, 1],
                         "pressedColor": [0.7, 0.7, 0.7, 1], "disabledColor": [0.5, 0.5, 0.5, 0.6],
                         "colorMultiplier": 1, "fadeDuration": 0.1}}
    if on_click:
        fields["onClick"] = on_click
    return ui(name, rt(anchor, None, size, pos), image(list(color)), {"type": "Button", "fields": fields},
              children=[ui("Shade", rt((0, 0), (1, 0), (0, 10), (0, 0), (0.5, 0)), image([0, 0, 0, 0.3], raycastTarget=False)),
                        ui("Label", full(), text(label, font))])


GRASS = [0.24, 0.27, 0.18, 1]


def ground(size):
    return part("Ground", "plane", GRASS, (0, 0, 0), (size / 10, 1, size / 10))


def town(rng, zombies):
    """A street of the town (along +Z, from 30 m behind the origin to 80 m ahead), its houses, fences,
    wrecked cars, crates and street lights, and zombies on the road."""
    objs = [part("Road", "cube", [0.16, 0.16, 0.17, 1], (0, 0.01, 20), (8, 0.02, 120)),
            part("CrossRoad", "cube", [0.16, 0.16, 0.17, 1], (0, 0.012, 34), (120, 0.02, 8)),
            part("WalkL", "cube", [0.4, 0.38, 0.36, 1], (-5.2, 0.08, 20), (2.4, 0.16, 120)),
            part("WalkR", "cube", [0.4, 0.38, 0.36, 1], (5.2, 0.08, 20), (2.4, 0.16, 120))]
    for i in range(-8, 30):
        objs.append(part("Line%d" % i, "cube", [0.75, 0.7, 0.5, 1], (0, 0.025, i * 4), (0.15, 0.01, 1.6)))
    n = 0
    for side in (-1, 1):
        for k in range(7):
            z = -6 + k * 11 + (4 if side > 0 else 0)
            if abs(z - 34) < 7:
                continue
            n += 1
            objs.append({"prefab": "house_%d" % (n % 4), "name": "House %d" % n,
                         "position": [side * 13, 0, z], "rotation": [0, 90 if side < 0 else -90, 0]})
            objs.append({"prefab": "fence", "name": "Fence %d" % n, "position": [side * 8.2, 0, z - 2.5], "rotation": [0, 90, 0]})
            objs.append({"prefab": "fence", "name": "Fence %db" % n, "position": [side * 8.2, 0, z + 2.5], "rotation": [0, 90, rng.choice([0, 0, 8])]})
    for i, (x, z, yaw) in enumerate(((2.3, 14, 18), (-2.8, 28, -160), (6, 37, 75), (-1.5, 48, 95))):
        objs.append({"prefab": "wrecked_car_%d" % (i % 3), "name": "Car %d" % i, "position": [x, 0, z], "rotation": [0, yaw, 0]})
    for i in range(8):
        objs.append({"prefab": "crate", "name": "Crate %d" % i,
                     "position": [rng.uniform(-6, 6), 0, rng.uniform(5, 50)], "rotation": [0, rng.uniform(0, 90), 0]})
    for i in range(6):
        side = -1 if i % 2 else 1
        objs.append({"prefab": "street_light", "name": "Street Light %d" % i, "position": [side * 4.6, 0, 3 + i * 9],
                     "rotation": [0, -90 if side > 0 else 90, 0]})
    for i in range(zombies):
        row, col = divmod(i, 10)
        objs.append({"prefab": "zombie_model", "name": "Zombie %d" % (i + 1),
                     "position": [(col - 4.5) * 1.3 + rng.uniform(-0.4, 0.4), 0, 9 + row * 2.6 + rng.uniform(-0.6, 0.6)],
                     "rotation": [0, 180 + rng.uniform(-35, 35), 0]})
    return objs


def world_look():
    return {"ambient": [0.36, 0.3, 0.4], "fog": True, "fogColor": FOG, "fogDensity": 0.028}


def camera(pos, rot, fov=60):
    return {"name": "Main Camera", "tag": "MainCamera", "position": list(pos), "rotation": list(rot),
            "components": [{"type": "Camera", "fields": {"fieldOfView": fov, "backgroundColor": SKY, "farClipPlane": 200}},
                           {"type": "AudioListener"}]}


def sun():
    return {"name": "Directional Light", "rotation": [24, -50, 0],
            "components": [{"type": "Light", "fields": {"type": "Directional", "color": [1, 0.62, 0.42, 1], "intensity": 0.95}}]}


def menu_backdrop():
    """The dusk town behind the main menu, zombies coming up the street (the menu's camera looks up it
    from (1.5, 1.7, -3))."""
    rng = random.Random(3)
    objs = [sun(), ground(120)] + town(rng, 0)
    # Each zombie's model under a stand that plays its clip, so the clip moves the body, not the placement.
    clips = ("menu_zombie_idle", "menu_zombie_shuffle", "menu_zombie_sway")
    for i, (x, z, yaw) in enumerate(((-1.9, 4.2, 195), (-0.9, 6.8, 170), (4.9, 5.0, 200), (6.2, 8.5, 215), (0.8, 16, 185))):
        objs.append({"name": "Menu Zombie %d" % i, "position": [x, 0, z], "rotation": [0, yaw, 0],
                     "components": [{"type": "Animation", "fields": {"clip": "animations/%s.json" % clips[i % 3]}}],
                     "children": [{"prefab": "zombie_model", "name": "Body"}]})
    return {"objects": [group("menu_backdrop", objs, components=[{"type": "LightFlicker"}])]}


def keys(times, values):
    return [{"time": t, "value": list(v)} for t, v in zip(times, values)]


def menu_zombie_clips():
    """The menu's zombies: standing and lolling, shuffling on the spot, swaying; loops of different lengths so
    that they never move together. The rest poses are the model's own (zombie())."""
    head, arm_l, arm_r = (18, 6, 10), (8, 4, 0), (12.8, -4, 0)
    def clip(length, body_rot, body_pos, head_rot, arm_l_rot, arm_r_rot, legs=None):
        n = len(body_rot)
        times = [length * k / (n - 1) for k in range(n)]
        curves = [{"path": "Body", "property": "Rotation", "keys": keys(times, body_rot)},
                  {"path": "Body", "property": "Position", "keys": keys(times, body_pos)},
                  {"path": "Body/Head", "property": "Rotation", "keys": keys(times, head_rot)},
                  {"path": "Body/ArmL", "property": "Rotation", "keys": keys(times, arm_l_rot)},
                  {"path": "Body/ArmR", "property": "Rotation", "keys": keys(times, arm_r_rot)}]
        for side, rot in (legs or {}).items():
            curves.append({"path": "Body/Leg" + side, "property": "Rotation", "keys": keys(times, rot)})
        return {"loop": True, "curves": curves}
    add = lambda a, b: tuple(x + y for x, y in zip(a, b))
    still = [(0, 0, 0)] * 5
    idle = clip(2.6, [(0, 0, -2), (1, 0, 0), (0, 0, 2), (1, 0, 0), (0, 0, -2)], still,
                [head, add(head, (8, -10, -6)), add(head, (4, -4, -12)), add(head, (10, 4, -2)), head],
                [arm_l, add(arm_l, (-8, 0, 0)), arm_l, add(arm_l, (-5, 0, 0)), arm_l],
                [arm_r, add(arm_r, (6, 0, 0)), arm_r, add(arm_r, (10, 0, 0)), arm_r])
    shuffle = clip(1.7, [(2, 0, -5), (4, 0, 0), (2, 0, 5), (4, 0, 0), (2, 0, -5)],
                   [(0, 0, 0), (0, 0.04, 0.06), (0, 0, 0.1), (0, 0.04, 0.05), (0, 0, 0)],
                   [head, add(head, (6, 0, 6)), add(head, (2, 0, -4)), add(head, (6, 0, 8)), head],
                   [arm_l, add(arm_l, (-12, 0, 0)), add(arm_l, (4, 0, 0)), add(arm_l, (-10, 0, 0)), arm_l],
                   [arm_r, add(arm_r, (4, 0, 0)), add(arm_r, (-10, 0, 0)), add(arm_r, (6, 0, 0)), arm_r],
                   {"L": [(0, 0, 0), (-14, 0, 0), (0, 0, 0), (8, 0, 0), (0, 0, 0)],
                    "R": [(0, 0, 0), (8, 0, 0), (0, 0, 0), (-14, 0, 0), (0, 0, 0)]})
    sway = clip(3.4, [(0, -6, -4), (3, 0, 0), (0, 6, 4), (3, 0, 0), (0, -6, -4)], still,
                [head, add(head, (-6, 8, 10)), add(head, (4, 0, 14)), add(head, (-4, -8, 6)), head],
                [arm_l, add(arm_l, (6, 0, 0)), add(arm_l, (-6, 0, 0)), add(arm_l, (4, 0, 0)), arm_l],
                [arm_r, add(arm_r, (-6, 0, 0)), add(arm_r, (8, 0, 0)), add(arm_r, (-4, 0, 0)), arm_r])
    return {"menu_zombie_idle": idle, "menu_zombie_shuffle": shuffle, "menu_zombie_sway": sway}


def hud():
    cross = [ui("Cross%d" % i, rt(size=s, pos=p), image([1, 1, 1, 0.9])) for i, (s, p) in
             enumerate((((4, 22), (0, 22)), ((4, 22), (0, -22)), ((22, 4), (22, 0)), ((22, 4), (-22, 0))))]
    left_stick = ui("MoveStick", rt((0, 0), None, (260, 260), (190, 190)), image([1, 1, 1, 0.14], "ui/disc.png"),
                    {"type": "TouchStick", "fields": {"axisX": "Joystick Move X", "axisY": "Joystick Move Y", "radius": 90,
                                                      "handle": "HUD/MoveStick/Knob"}},
                    children=[ui("Knob", rt(size=(110, 110)), image([1, 1, 1, 0.4], "ui/disc.png", raycastTarget=False))])
    look = ui("LookArea", rt((0.5, 0), (1, 1), (0, 0), (0, 0)), image([0, 0, 0, 0]),
              {"type": "TouchLookArea"})
    fire = ui("FireButton", rt((1, 0), None, (170, 170), (-170, 200)), image([0.85, 0.2, 0.12, 0.7], "ui/disc.png"),
              {"type": "TouchButton", "fields": {"button": "Fire"}}, children=[ui("Label", full(), text("FIRE", 34))])
    jump = ui("JumpButton", rt((1, 0), None, (110, 110), (-330, 110)), image([1, 1, 1, 0.25], "ui/disc.png"),
              {"type": "TouchButton", "fields": {"button": "Jump"}}, children=[ui("Label", full(), text("JUMP", 22))])
    reload = ui("ReloadButton", rt((1, 0), None, (110, 110), (-110, 380)), image([1, 1, 1, 0.25], "ui/disc.png"),
                {"type": "TouchButton", "fields": {"button": "Reload"}}, children=[ui("Label", full(), text("R", 40))])
    health = ui("Health", rt((0, 1), None, (340, 36), (40, -40), (0, 1)), image([0, 0, 0, 0.5]), children=[
        ui("Fill", rt((0, 0), (1, 1), (-6, -6)), image([0.78, 0.12, 0.1, 1], type="Filled", fillMethod="Horizontal", fillAmount=0.72)),
        ui("Label", full(), text("HEALTH 72", 22))])
    enemies = ui("t_soldierText", rt((0.5, 1), None, (520, 60), (0, -24), (0.5, 1)), text("Zombies left: 12", 36, (1, 0.9, 0.75, 1)))
    ammo = ui("Ammo", rt((1, 1), None, (300, 70), (-40, -30), (1, 1)), text("24 / 120", 48, (1, 0.95, 0.85, 1), "MiddleRight"))
    pause = button("Pause", "II", (60, -60), (90, 90), (0.1, 0.1, 0.12, 0.6), 40, anchor=(0, 1))
    pause["components"][0]["fields"]["anchoredPosition"] = [450, -58]
    return {"name": "HUD", "layer": 5, "components": [
        {"type": "Canvas", "fields": {"referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}}, {"type": "RectTransform"}],
        "children": [look, ui("Crosshair", rt(size=(80, 80)), children=cross), left_stick, fire, jump, reload, health, enemies, ammo, pause]}


def town_preview(zombies):
    rng = random.Random(5)
    cam = camera((0.4, 1.65, 1), (3, 0, 0), 60)
    cam["components"][0]["fields"]["nearClipPlane"] = 0.05
    cam["children"] = [{"prefab": "gun_model", "name": "Gun", "position": [0.3, -0.27, 0.62], "rotation": [4, -10, 0],
                        "scale": [0.8, 0.8, 0.8]}]
    return {"render": world_look(), "objects": [cam, sun(), ground(120)] + town(rng, zombies) + [hud()]}


def main():
    write("prefabs/zombie_model.json", zombie())
    write("prefabs/gun_model.json", gun())
    roofs = ([0.28, 0.14, 0.12, 1], [0.2, 0.22, 0.26, 1], [0.32, 0.26, 0.18, 1], [0.25, 0.2, 0.2, 1])
    walls = ([0.55, 0.5, 0.42, 1], [0.42, 0.45, 0.5, 1], [0.5, 0.38, 0.32, 1], [0.6, 0.58, 0.5, 1])
    for i, (wall, roof) in enumerate(zip(walls, roofs)):
        doc = house(wall, roof)
        doc["objects"][0]["name"] = "house_%d" % i
        write("prefabs/house_%d.json" % i, doc)
    write("prefabs/fence.json", fence())
    for i, paint in enumerate(([0.45, 0.12, 0.1, 1], [0.2, 0.3, 0.42, 1], [0.55, 0.52, 0.4, 1])):
        doc = wrecked_car(paint, smoke=i == 0)
        doc["objects"][0]["name"] = "wrecked_car_%d" % i
        write("prefabs/wrecked_car_%d.json" % i, doc)
    write("prefabs/crate.json", crate())
    write("prefabs/street_light.json", street_light())
    png("ui/disc.png", 128, 128, disc(128))
    png("ui/ring.png", 128, 128, disc(128, 0.22))
    png("ui/vignette.png", 64, 64, vignette(64))
    for name, draw in {**pictures.SHOP, **pictures.ICONS}.items():
        picture = draw()
        png("ui/%s.png" % name, picture.width, picture.height, picture.pixel)
    write("prefabs/menu_backdrop.json", menu_backdrop())
    for name, doc in menu_zombie_clips().items():
        write("animations/%s.json" % name, doc)
    write("prefabs/town_street.json", {"objects": [group("town_street", town(random.Random(7), 0))]})
    write("scenes/town_preview.json", town_preview(12))


if __name__ == "__main__":
    main()
