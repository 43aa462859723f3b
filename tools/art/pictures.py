"""Flat pictures for the user interface, drawn from shapes: the shop's item
and gun pictures (side views, muzzle to the right), the bonus icons (cash,
gold), the level selection's lock and tick, the map's player arrow and the
bonus tile's card. make_art.py writes them as PNG files under assets/ui/.

Coordinates are fractions of the picture, (0, 0) at the top left."""

import math

STEEL = (58, 60, 68)
STEEL_LIGHT = (104, 108, 120)
BLACK = (26, 26, 30)
WOOD = (120, 76, 40)
WOOD_DARK = (86, 52, 28)
OLIVE = (86, 96, 58)
GOLD = (242, 192, 52)
GOLD_DARK = (178, 122, 24)
GREEN = (70, 150, 80)
GREEN_DARK = (36, 96, 48)
WHITE = (240, 240, 232)
RED = (196, 40, 34)


class Picture:
    """Shapes painted in order, each over the last, sampled 4 times a pixel for soft edges."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[(0, 0, 0, 0.0)] * width for _ in range(height)]

    def _paint(self, inside, box, color, alpha=1.0):
        x0, y0, x1, y1 = box
        w, h = self.width, self.height
        for py in range(max(0, int(y0 * h) - 1), min(h, int(y1 * h) + 2)):
            for px in range(max(0, int(x0 * w) - 1), min(w, int(x1 * w) + 2)):
                hits = sum(inside((px + sx) / w, (py + sy) / h) for sx in (0.25, 0.75) for sy in (0.25, 0.75))
                if hits:
                    self._blend(px, py, color, alpha * hits / 4)

    def _blend(self, x, y, color, a):
        r, g, b, da = self.pixels[y][x]
        out = a + da * (1 - a)
        if out <= 0:
            return
        mix = [int((c * a + d * da * (1 - a)) / out) for c, d in zip(color, (r, g, b))]
        self.pixels[y][x] = (*mix, out)  # alpha 0..1 while painting

    def polygon(self, points, color, alpha=1.0):
        xs, ys = [p[0] for p in points], [p[1] for p in points]

        def inside(x, y):
            odd = False
            j = len(points) - 1
            for i, (xi, yi) in enumerate(points):
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    odd = not odd
                j = i
            return odd
        self._paint(inside, (min(xs), min(ys), max(xs), max(ys)), color, alpha)

    def rect(self, x0, y0, x1, y1, color, alpha=1.0):
        self.polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], color, alpha)

    def rounded(self, x0, y0, x1, y1, radius, color, alpha=1.0):
        """A rectangle with round corners; the radius in fractions of the height."""
        aspect = self.height / self.width
        rx, ry = radius * aspect, radius

        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            cx = min(max(x, x0 + rx), x1 - rx)
            cy = min(max(y, y0 + ry), y1 - ry)
            return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1
        self._paint(inside, (x0, y0, x1, y1), color, alpha)

    def circle(self, cx, cy, r, color, alpha=1.0, inner=0.0):
        """A disc (a ring with `inner` > 0); r in fractions of the height."""
        aspect = self.height / self.width

        def inside(x, y):
            d = math.hypot((x - cx) / aspect, y - cy)
            return inner * r <= d <= r
        self._paint(inside, (cx - r * aspect, cy - r, cx + r * aspect, cy + r), color, alpha)

    def line(self, points, width, color):
        """A thick polyline; width in fractions of the height."""
        aspect = self.height / self.width
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            dx, dy = (bx - ax) / aspect, by - ay
            n = math.hypot(dx, dy) or 1
            ox, oy = -dy / n * width / 2 * aspect, dx / n * width / 2
            self.polygon([(ax + ox, ay + oy), (bx + ox, by + oy), (bx - ox, by - oy), (ax - ox, ay - oy)], color)
            self.circle(bx, by, width / 2, color)

    def pixel(self, x, y):
        r, g, b, a = self.pixels[y][x]
        return (r, g, b, int(a * 255 + 0.5))


# ---- Guns: one drawer, the differences as data ----

def gun(barrel, body=0.34, stock="solid", magazine="box", scope=False, wood=False, bipod=False, pump=False,
        revolver=False, handle=False):
    """A side view, muzzle right. `barrel` and `body` are fractions of the width."""
    p = Picture(256, 128)
    furniture = WOOD if wood else BLACK
    x_body = 0.26 if stock != "none" else 0.3
    x_front = x_body + body
    top, bottom = 0.36, 0.54
    # The stock behind the body.
    if stock == "solid":
        p.polygon([(0.04, 0.44), (x_body, top + 0.02), (x_body, bottom), (0.04, 0.66)], furniture)
        p.rect(0.03, 0.44, 0.06, 0.67, WOOD_DARK if wood else STEEL)
    elif stock == "skeleton":
        p.line([(x_body, 0.42), (0.07, 0.44), (0.07, 0.62), (x_body, 0.52)], 0.05, STEEL)
    # Barrel, then the body over its back end.
    p.rect(x_front - 0.02, 0.39, min(0.97, x_front + barrel), 0.45, STEEL)
    p.rect(min(0.97, x_front + barrel) - 0.03, 0.37, min(0.97, x_front + barrel), 0.46, STEEL_LIGHT)
    p.rounded(x_body, top, x_front, bottom, 0.04, STEEL)
    p.rect(x_body + 0.02, top, x_front - 0.02, top + 0.03, STEEL_LIGHT)
    if revolver:
        p.circle(x_body + 0.15, 0.45, 0.11, STEEL_LIGHT)
        for dy in (-0.05, 0.05):
            p.rect(x_body + 0.1, 0.45 + dy - 0.015, x_body + 0.2, 0.45 + dy + 0.015, STEEL)
    # The grip and the trigger guard below.
    grip_x = x_body + 0.04
    p.polygon([(grip_x, bottom - 0.01), (grip_x + 0.08, bottom - 0.01), (grip_x + 0.05, 0.86), (grip_x - 0.04, 0.84)],
              furniture)
    p.line([(grip_x + 0.08, bottom), (grip_x + 0.1, 0.64), (grip_x + 0.16, 0.64), (grip_x + 0.17, bottom)], 0.025,
           STEEL)
    magazine_x = grip_x + 0.2
    if magazine == "box":
        p.polygon([(magazine_x, bottom), (magazine_x + 0.06, bottom), (magazine_x + 0.07, 0.82),
                   (magazine_x + 0.01, 0.82)], BLACK)
    elif magazine == "curved":
        p.polygon([(magazine_x, bottom), (magazine_x + 0.07, bottom), (magazine_x + 0.12, 0.8),
                   (magazine_x + 0.05, 0.84)], BLACK)
    elif magazine == "drum":
        p.circle(magazine_x + 0.05, 0.7, 0.16, BLACK)
        p.circle(magazine_x + 0.05, 0.7, 0.06, STEEL)
    elif magazine == "belt":
        p.rect(magazine_x - 0.06, bottom, magazine_x + 0.1, 0.74, OLIVE)
        for i in range(5):
            p.rect(magazine_x - 0.05 + i * 0.03, 0.74, magazine_x - 0.035 + i * 0.03, 0.84, GOLD)
    # The fore-end under the barrel.
    if pump or wood:
        p.rounded(x_front, 0.45, x_front + min(barrel * 0.5, 0.2), 0.53, 0.03, WOOD if wood or pump else BLACK)
    if handle:
        p.line([(x_body + 0.08, top), (x_body + 0.1, 0.24), (x_body + 0.22, 0.24), (x_body + 0.24, top)], 0.04, STEEL)
    if scope:
        p.rect(x_body + 0.07, 0.27, x_front - 0.03, 0.32, BLACK)
        p.rounded(x_body + 0.04, 0.22, x_front, 0.31, 0.04, BLACK)
        p.circle(x_front - 0.005, 0.265, 0.04, (120, 170, 220))
        p.rect(x_body + 0.12, 0.31, x_body + 0.16, top, STEEL)
    else:
        p.rect(x_front - 0.04, 0.31, x_front - 0.02, top, STEEL)  # front sight
    if bipod:
        bx = min(0.97, x_front + barrel) - 0.12
        p.line([(bx, 0.45), (bx - 0.05, 0.8)], 0.03, STEEL)
        p.line([(bx, 0.45), (bx + 0.05, 0.8)], 0.03, STEEL)
    return p


def body_armour():
    p = Picture(256, 128)
    vest = [(0.36, 0.1), (0.44, 0.1), (0.5, 0.22), (0.56, 0.1), (0.64, 0.1), (0.68, 0.34), (0.7, 0.9), (0.3, 0.9),
            (0.32, 0.34)]
    p.polygon(vest, OLIVE)
    for y in (0.5, 0.66):
        p.rect(0.34, y, 0.66, y + 0.1, (66, 74, 44))
    p.rect(0.36, 0.54, 0.46, 0.68, (100, 110, 70))
    p.rect(0.54, 0.54, 0.64, 0.68, (100, 110, 70))
    return p


def medical_kit():
    p = Picture(256, 128)
    p.line([(0.42, 0.24), (0.45, 0.12), (0.55, 0.12), (0.58, 0.24)], 0.05, (160, 160, 160))
    p.rounded(0.3, 0.22, 0.7, 0.88, 0.08, WHITE)
    p.rect(0.47, 0.34, 0.53, 0.78, RED)
    p.rect(0.42, 0.5, 0.58, 0.62, RED)
    return p


def grenade_belt():
    p = Picture(256, 128)
    p.rect(0.04, 0.56, 0.96, 0.68, (96, 76, 48))
    p.rect(0.44, 0.54, 0.56, 0.7, STEEL_LIGHT)
    for x in (0.14, 0.3, 0.7, 0.86):
        p.rounded(x - 0.05, 0.3, x + 0.05, 0.62, 0.05, OLIVE)
        p.rect(x - 0.02, 0.22, x + 0.03, 0.31, STEEL_LIGHT)
        p.line([(x + 0.03, 0.25), (x + 0.06, 0.36)], 0.03, STEEL_LIGHT)
    return p


def night_vision():
    p = Picture(256, 128)
    p.line([(0.1, 0.6), (0.22, 0.3), (0.5, 0.2), (0.78, 0.3), (0.9, 0.6)], 0.06, BLACK)
    p.rounded(0.3, 0.36, 0.7, 0.6, 0.06, STEEL)
    for x in (0.38, 0.62):
        p.rect(x - 0.07, 0.46, x + 0.07, 0.78, BLACK)
        p.circle(x, 0.76, 0.09, (60, 200, 90))
        p.circle(x, 0.76, 0.09, BLACK, inner=0.7)
    return p


# ---- Icons ----

def cash():
    p = Picture(128, 128)
    for i, shift in enumerate((0.1, 0.05, 0.0)):
        p.rounded(0.1 + shift, 0.3 - shift, 0.9 + shift * 0.2, 0.72 - shift, 0.04,
                  GREEN_DARK if i < 2 else GREEN)
    p.rounded(0.16, 0.36, 0.84, 0.66, 0.02, GREEN_DARK, 0.6)
    p.circle(0.5, 0.51, 0.13, (170, 220, 160))
    p.line([(0.53, 0.44), (0.47, 0.46), (0.47, 0.51), (0.53, 0.53), (0.53, 0.58), (0.47, 0.6)], 0.03, GREEN_DARK)
    return p


def gold():
    p = Picture(128, 128)
    for y in (0.72, 0.62):
        p.rounded(0.2, y - 0.06, 0.8, y + 0.08, 0.05, GOLD_DARK)
        p.rounded(0.2, y - 0.08, 0.8, y + 0.04, 0.05, GOLD)
    p.circle(0.5, 0.36, 0.26, GOLD_DARK)
    p.circle(0.5, 0.34, 0.24, GOLD)
    p.circle(0.5, 0.34, 0.17, GOLD_DARK, inner=0.82)
    p.polygon([(0.5, 0.22), (0.54, 0.31), (0.63, 0.32), (0.56, 0.38), (0.58, 0.47), (0.5, 0.42), (0.42, 0.47),
               (0.44, 0.38), (0.37, 0.32), (0.46, 0.31)], (255, 236, 150))
    return p


def lock():
    p = Picture(128, 128)
    p.circle(0.5, 0.4, 0.22, (210, 210, 216), inner=0.62)
    p.rect(0.28, 0.4, 0.36, 0.5, (210, 210, 216))
    p.rect(0.64, 0.4, 0.72, 0.5, (210, 210, 216))
    p.rounded(0.2, 0.46, 0.8, 0.92, 0.08, GOLD)
    p.circle(0.5, 0.64, 0.07, BLACK)
    p.rect(0.475, 0.64, 0.525, 0.8, BLACK)
    return p


def tick():
    p = Picture(128, 128)
    p.circle(0.5, 0.5, 0.46, (46, 140, 70))
    p.line([(0.28, 0.52), (0.44, 0.68), (0.74, 0.34)], 0.12, WHITE)
    return p


def arrow():
    """The player on the map, pointing up (the way the player looks)."""
    p = Picture(64, 64)
    p.polygon([(0.5, 0.04), (0.88, 0.92), (0.5, 0.72), (0.12, 0.92)], BLACK)
    p.polygon([(0.5, 0.14), (0.78, 0.82), (0.5, 0.66), (0.22, 0.82)], (255, 230, 80))
    return p


def card():
    """The bonus tile: dark with a gold edge; the tile's colour dims it for the days not on offer."""
    p = Picture(96, 128)
    p.rounded(0.0, 0.0, 1.0, 1.0, 0.1, GOLD)
    p.rounded(0.05, 0.04, 0.95, 0.96, 0.08, (40, 74, 86))
    return p


# What make_art.py writes: file name under assets/ui/ → drawer.
SHOP = {
    # The item shop's ten items (tools/make_main_menu.py ITEMS).
    "item_pistol": lambda: gun(0.12, body=0.26, stock="none", magazine="none"),
    "item_shotgun": lambda: gun(0.42, body=0.24, magazine="none", wood=True, pump=True),
    "item_assault_rifle": lambda: gun(0.3, magazine="curved", wood=True),
    "item_submachine_gun": lambda: gun(0.14, body=0.3, stock="skeleton", magazine="box"),
    "item_sniper_rifle": lambda: gun(0.44, body=0.3, magazine="box", scope=True, wood=True, bipod=True),
    "item_machine_gun": lambda: gun(0.36, body=0.36, magazine="belt", bipod=True, handle=True),
    "item_body_armour": body_armour,
    "item_medical_kit": medical_kit,
    "item_grenade_belt": grenade_belt,
    "item_night_vision": night_vision,
    # The gun shop's five guns (GUNS).
    "gun_revolver": lambda: gun(0.16, body=0.24, stock="none", magazine="none", revolver=True, wood=True),
    "gun_carbine": lambda: gun(0.24, body=0.3, magazine="box", wood=True),
    "gun_battle_rifle": lambda: gun(0.34, body=0.34, magazine="box", scope=True),
    "gun_combat_shotgun": lambda: gun(0.34, body=0.28, stock="skeleton", magazine="drum", pump=True),
    "gun_heavy_rifle": lambda: gun(0.46, body=0.32, magazine="box", scope=True, bipod=True),
}
ICONS = {"cash": cash, "gold": gold, "lock": lock, "tick": tick, "map_arrow": arrow, "bonus_card": card}
