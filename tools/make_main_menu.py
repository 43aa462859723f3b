#!/usr/bin/env python3
"""Writes assets/scenes/main_menu.json: the main menu, the shops, the mode and
level selection and the daily bonus, laid out on canvases made for a
1280 x 720 screen. Run it after changing the layout or the shop data:

    tools/make_main_menu.py
"""

import json
import pathlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "scenes" / "main_menu.json"

UI_LAYER = 5
CLICK = "ClickSound"
MENU = "MenuController"

# ---- Shop and bonus data -------------------------------------------------------

# Item 1 is the starting pistol, items 2 to 6 the guns a level can offer,
# items 7 to 10 further equipment.
# Each with its picture of tools/art/pictures.py.
ITEMS = [
    ("Pistol", 0, "item_pistol"),
    ("Shotgun", 600, "item_shotgun"),
    ("Assault rifle", 900, "item_assault_rifle"),
    ("Submachine gun", 1300, "item_submachine_gun"),
    ("Sniper rifle", 1900, "item_sniper_rifle"),
    ("Machine gun", 2600, "item_machine_gun"),
    ("Body armour", 3200, "item_body_armour"),
    ("Medical kit", 3800, "item_medical_kit"),
    ("Grenade belt", 4500, "item_grenade_belt"),
    ("Night-vision goggles", 5500, "item_night_vision"),
]

# The gun shop's names; its prices are fixed in the game's code.
GUNS = [("Revolver", 1000, "gun_revolver"), ("Carbine", 1500, "gun_carbine"),
        ("Battle rifle", 2500, "gun_battle_rifle"), ("Combat shotgun", 3000, "gun_combat_shotgun"),
        ("Heavy rifle", 5000, "gun_heavy_rifle")]

DAILY_BONUSES = [("Cash", 100), ("Cash", 150), ("Cash", 200), ("Cash", 250), ("Gold", 5), ("Cash", 400),
                 ("Cash", 500)]

LEVELS = 10

# The layout holds from 1:1 to 20:9: the canvases scale with the screen's width and height alike, so a canvas is at
# least 960 units wide and 640 high on those shapes. Panels are anchored to the edges and corners they belong to;
# rows are laid out from the centre in canvas units, never in fractions of the width that would close up on a
# square screen. The ad banner takes the top-left corner of the menu (320 x 50 pixels, less than 430 x 70 units):
# nothing is laid out there.
MARGIN = 24

# ---- Colours -------------------------------------------------------------------

DARK = [0.08, 0.09, 0.1, 1]
SKY = [0.42, 0.30, 0.36, 1]  # the dusk of the town behind the menu
SHADE = [0.05, 0.04, 0.06, 0.35]  # over the town: it shows through the main panel
PANEL = [0.14, 0.16, 0.18, 0.96]
DIM = [0, 0, 0, 0.7]
BUTTON = [0.62, 0.12, 0.1, 1]
SECONDARY = [0.25, 0.28, 0.32, 1]
GOLD = [0.95, 0.75, 0.2, 1]
WHITE = [1, 1, 1, 1]
LIGHT = [0.92, 0.92, 0.9, 1]
INK = [0.1, 0.08, 0.05, 1]  # text on gold
SOLID = [0.14, 0.16, 0.18, 1]  # a notice's box: nothing shows through it
GREEN = [0.45, 0.85, 0.5, 1]
LOCKED = [0.3, 0.3, 0.32, 1]  # a locked level's button, through its disabled tint


# ---- Building blocks -----------------------------------------------------------

def rect(anchor_min=(0.5, 0.5), anchor_max=(0.5, 0.5), size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {
        "anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "pivot": list(pivot),
        "sizeDelta": list(size), "anchoredPosition": list(pos)}}


def at(x, y, w, h):
    """A w x h element centred at (x, y), in fractions of its parent."""
    return rect((x, y), (x, y), (w, h))


def corner(cx, cy, w, h, dx=0, dy=0):
    """A w x h element in the corner (cx, cy) of its parent (each 0, 0.5 or 1), moved in by (dx, dy) units."""
    return rect((cx, cy), (cx, cy), (w, h), (dx, dy), (cx, cy))


def inset(units):
    """An element covering its parent but `units` in from every edge."""
    return rect((0, 0), (1, 1), (-2 * units, -2 * units))


def stretch(left=0.0, bottom=0.0, right=1.0, top=1.0):
    """An element covering that part of its parent."""
    return rect((left, bottom), (right, top))


def obj(name, layout, components=(), children=(), active=True):
    o = {"name": name, "layer": UI_LAYER, "components": [layout, *components]}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def image(color, raycast=True, **fields):
    return {"type": "Image", "fields": {"color": color, "raycastTarget": raycast, **fields}}


def text(name, words, layout, size=28, color=LIGHT, align="MiddleCenter", active=True):
    return obj(name, layout, [{"type": "Text", "fields": {
        "text": words, "fontSize": size, "alignment": align, "color": color, "raycastTarget": False}}],
        active=active)


def call(target, method, arg=None, kind=None):
    c = {"target": target, "method": method}
    if kind:
        c["type"] = kind
    if arg is not None:
        c["arg"] = arg
    return c


def menu_call(method, arg=None):
    return call(MENU, method, arg, "main_UI")


def button(name, label, layout, on_click, color=BUTTON, size=28, children=(), active=True, components=(),
           label_color=LIGHT, fields=None):
    """The label comes after `children`, so that it is drawn over them and they keep their places."""
    return obj(name, layout, [image(color), {"type": "Button", "fields": {"onClick": on_click, **(fields or {})}},
                              *components],
               [*children, text(name + "Label", label, stretch(), size, label_color)], active)


def picture(name, layout, sprite, color=WHITE):
    return obj(name, layout, [image(color, False, sprite=f"ui/{sprite}.png", preserveAspect=True)])


def notice(name, words, layout):
    """A message over the panel, on an opaque box with a gold edge."""
    return obj(name, layout, [image(GOLD)], [
        obj(name + "Box", inset(3), [image(SOLID)]),
        text(name + "Text", words, stretch(), 30, GOLD)], active=False)


def spinner_overlay(name, words, color=DIM):
    """A loading overlay: a turning square behind a ring, and the words; it takes every press meanwhile."""
    return panel(name, [
        obj(name + "Track", at(0.5, 0.56, 120, 120), [image([1, 1, 1, 0.15], False, sprite="ui/ring.png")]),
        obj(name + "Spinner", at(0.5, 0.56, 120, 120), [
            image(GOLD, False, sprite="ui/ring.png", type="Filled", fillMethod="Radial360", fillAmount=0.3),
            {"type": "rotate2"}]),
        text(name + "Text", words, at(0.5, 0.4, 500, 70), 40, GOLD),
    ], color, active=False)


def panel(name, children, color=PANEL, layout=None, active=True):
    return obj(name, layout or stretch(), [image(color)], children, active)


def canvas(name, children, order, components=(), enabled=True):
    c = {"type": "Canvas", "fields": {"referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
                                      "sortingOrder": order}}
    if not enabled:
        c["enabled"] = False
    return {"name": name, "layer": UI_LAYER, "components": [c, *components], "children": children}


# ---- The main canvas: loading, main panel, exit, modes, levels -----------------------

def placed(template, name, layout, overrides=()):
    """A template placed by name, its root laid out by `layout` (a RectTransform)."""
    return {"prefab": template, "name": name, "layer": UI_LAYER,
            "overrides": [{"type": "RectTransform", "fields": layout["fields"]}, *overrides]}


def main_panel():
    p = "MenuCanvas/MainMenuPanel"
    row = lambda i: rect((0.5, 0), (0.5, 0), (210, 64), (230 * i - 345, 150))
    return panel("MainMenuPanel", [
        text("Title", "ZOMBIE SHOOTER", rect((0.5, 1), (0.5, 1), (760, 100), (0, -96), (0.5, 1)), 64, GOLD),
        button("Play", "PLAY", rect((0.5, 0.5), (0.5, 0.5), (340, 100), (0, 30)), [menu_call("play")], size=44),
        button("Shop", "SHOP", rect((0.5, 0.5), (0.5, 0.5), (280, 76), (0, -90)), [menu_call("goToShop")], SECONDARY),
        # Top right: the banner has the top left.
        button("SoundOn", "SOUND: ON", corner(1, 1, 220, 64, -(MARGIN + 196), -MARGIN),
               [menu_call("sound_on_func")], SECONDARY, 24),
        button("SoundOff", "SOUND: OFF", corner(1, 1, 220, 64, -(MARGIN + 196), -MARGIN),
               [menu_call("sound_off_func")], SECONDARY, 24, active=False),
        button("Exit", "EXIT", corner(1, 1, 180, 64, -MARGIN, -MARGIN),
               [menu_call("click_sound"), call("MenuCanvas/ExitPanel", "SetActive", True),
                call(p, "SetActive", False)], SECONDARY, 24),
        button("Settings", "SETTINGS", row(0),
               [menu_call("click_sound"), call(p + "/Settings", "open_settings", kind="OpenSettings")], SECONDARY, 24,
               components=[{"type": "OpenSettings"}]),
        button("RateUs", "RATE US", row(1), [menu_call("rate_us")], SECONDARY, 24),
        button("MoreGames", "MORE GAMES", row(2), [menu_call("more_game")], SECONDARY, 24),
        button("Privacy", "PRIVACY", row(3), [menu_call("privacy_policy")], SECONDARY, 24),
        button("Promo1", "NEW GAME", corner(0, 0, 200, 80, MARGIN, MARGIN), [menu_call("ad1_promo")], GOLD, 24,
               label_color=INK),
        button("Promo2", "HOT GAME", corner(1, 0, 200, 80, -MARGIN, MARGIN), [menu_call("ad2_promo")], GOLD, 24,
               label_color=INK),
        # The maker's promotions: hidden until the downloaded switch allows them or a cached copy exists.
        placed("more_games_menu_button", "MoreGamesIcon", corner(0, 0.5, 120, 120, MARGIN, 0)),
        placed("native_ads_slot", "NativeAds", corner(1, 0.5, 140, 140, -MARGIN, 0)),
        {"prefab": "rating_popup", "name": "RatingCheck", "layer": UI_LAYER},
    ], SHADE)


def exit_panel():
    return panel("ExitPanel", [
        panel("ExitBox", [
            text("ExitQuestion", "Leave the game?", at(0.5, 0.7, 500, 80), 36),
            button("Yes", "YES", at(0.3, 0.25, 180, 70), [menu_call("yes")]),
            button("No", "NO", at(0.7, 0.25, 180, 70), [menu_call("no")], SECONDARY),
        ], PANEL, at(0.5, 0.5, 600, 320)),
    ], DIM, active=False)


def mode_panel():
    lock = panel("Mode2Lock", [text("Mode2LockText", "LOCKED", stretch(), 22, GOLD)], DIM,
                 rect((0, 0), (1, 0), (0, 36), (0, 18)))
    return panel("ModePanel", [
        text("ModeTitle", "CHOOSE A MODE", rect((0.5, 1), (0.5, 1), (800, 90), (0, -40), (0.5, 1)), 54, GOLD),
        button("Mode1", "MODE 1\nSTORY", rect(size=(320, 220), pos=(-180, 0)), [menu_call("mode_select", 1)], size=34),
        button("Mode2", "MODE 2\nSURVIVAL", rect(size=(320, 220), pos=(180, 0)), [menu_call("mode_select", 2)],
               size=34, children=[lock]),
        button("ModeBack", "BACK", corner(0, 0, 180, 64, MARGIN, MARGIN), [menu_call("back_from_mode_Selection")],
               SECONDARY, 24),
        panel("ModePopUp", [
            text("ModePopUpText", "Win level 10 of mode 1\nto open mode 2", at(0.5, 0.65, 520, 120), 30),
            button("ModePopUpOk", "OK", at(0.5, 0.22, 160, 64), [menu_call("hide_pop_up")]),
        ], PANEL, at(0.5, 0.5, 600, 320), active=False),
    ], SHADE, active=False)


def level_button(n):
    """Level n: its spinners first and second, its marker third (the tick of a level won), its lock (shown while
    the level is locked) and then its label."""
    first = n == 1  # the level-1 button starts highlighted
    column, row = (n - 1) % 5, (n - 1) // 5
    spinners = [
        obj("Spinner1", at(0.5, 0.5, 150, 150),
            [image([1, 0.85, 0.3, 0.22], False), {"type": "rotate1", "enabled": first}]),
        obj("Spinner2", at(0.5, 0.5, 128, 128),
            [image([1, 0.5, 0.2, 0.18], False), {"type": "rotate2", "enabled": first}]),
        obj("Marker", corner(1, 1, 44, 44, 10, 10), [image(WHITE, False, sprite="ui/tick.png")], active=False),
        obj("Lock", corner(0.5, 0, 56, 56, 0, -18), [image(WHITE, False, sprite="ui/lock.png")], active=False),
    ]
    pulse = {"type": "Animation", "enabled": first, "fields": {"clip": "animations/level_button_pulse.json"}}
    levels = "MenuCanvas/GameObject/LevelSelectionPanel"
    look = {"type": "LevelButtonLook", "fields": {
        "lockSign": f"{levels}/Level{n}/Lock", "label": f"{levels}/Level{n}/Level{n}Label"}}
    colors = {"colors": {"normalColor": WHITE, "highlightedColor": [0.96, 0.96, 0.96, 1],
                         "pressedColor": [0.78, 0.78, 0.78, 1], "disabledColor": LOCKED, "colorMultiplier": 1,
                         "fadeDuration": 0.1}}
    return button(f"Level{n}", str(n), rect(size=(120, 120), pos=(170 * (column - 2), 80 - 190 * row)),
                  [call("MenuCanvas/GameObject", "level_select", n, "level_selection")], size=48,
                  children=spinners, components=[pulse, look], fields=colors)


def level_selection():
    levels = "MenuCanvas/GameObject/LevelSelectionPanel"
    return obj("GameObject", stretch(), [{"type": "level_selection", "fields": {
        "btn1": f"{levels}/Level1",
        "level_btn": [f"{levels}/Level{n}" for n in range(2, LEVELS + 1)],
        "loading": f"{levels}/LevelLoading", "click": CLICK}}], [
        obj_with(panel("LevelSelectionPanel", [
            text("LevelTitle", "CHOOSE A LEVEL", rect((0.5, 1), (0.5, 1), (800, 90), (0, -40), (0.5, 1)), 54, GOLD),
            *[level_button(n) for n in range(1, LEVELS + 1)],
            button("LevelBack", "BACK", corner(0, 0, 180, 64, MARGIN, MARGIN), [menu_call("back_fromlevel_Selection")],
                   SECONDARY, 24),
            spinner_overlay("LevelLoading", "LOADING..."),
        ], DARK, active=False), {"type": "selectionads"}),
    ])


def obj_with(node, *components):
    node["components"] = [*node["components"], *components]
    return node


def loading_panel():
    return panel("MainLoading", [
        text("LoadingTitle", "ZOMBIE SHOOTER", at(0.5, 0.7, 900, 110), 72, GOLD),
        obj("CountdownTrack", at(0.5, 0.38, 160, 160), [image([1, 1, 1, 0.12], False, sprite="ui/disc.png")]),
        obj("Countdown", at(0.5, 0.38, 160, 160),
            [image(GOLD, False, sprite="ui/ring.png", type="Filled", fillMethod="Radial360")]),
        text("LoadingText", "LOADING", at(0.5, 0.15, 400, 60), 30),
    ], [0, 0, 0, 1])


def menu_canvas():
    components = [{"type": "loadingscreen", "fields": {"countdownImage": "MenuCanvas/MainLoading/Countdown"}}]
    loading = loading_panel()
    loading["components"] += components
    return canvas("MenuCanvas", [main_panel(), exit_panel(), mode_panel(), level_selection(), loading], 0)


# ---- The shop canvas on "GunSelection" -----------------------------------------------

def owned_sign(name, layout, active=True):
    return panel(name, [text(name + "Text", "OWNED", stretch(), 24, GOLD)], DIM, layout, active)


def buy_place():
    """The right half of the item shop's bottom row."""
    return rect((0.54, 0.06), (0.96, 0.06), (0, 60), (0, 0), (0, 0))


def item_shop():
    shop = "GunSelection/ShopPanel/ItemShop"
    items = [panel(f"Item{i + 1}", [
        text(f"Item{i + 1}Name", name, rect((0.5, 1), (0.5, 1), (560, 60), (0, -10), (0.5, 1)), 36, GOLD),
        picture(f"Item{i + 1}Picture", stretch(0.14, 0.12, 0.86, 0.8), sprite),
    ], [0, 0, 0, 0], stretch(0, 0.3, 1, 0.97)) for i, (name, _, sprite) in enumerate(ITEMS)]
    return obj("ItemShop", stretch(0.02, 0.14, 0.46, 0.86), [image(PANEL), {"type": "item_selection", "fields": {
        "items": [f"{shop}/Item{i + 1}" for i in range(len(ITEMS))],
        "item_val": [price for _, price, _ in ITEMS],
        "total_cash": ["GunSelection/ShopPanel/CashText"],
        "next_btn": f"{shop}/ItemNext", "back_btn": f"{shop}/ItemPrev",
        "cashBar": f"{shop}/CashBar", "cashBarText": f"{shop}/CashBarText", "buyBtn": f"{shop}/BuyItem",
        "not_enough_cash": f"{shop}/ItemNotEnoughCash", "next_panel": "MenuCanvas/ModePanel", "click": CLICK}}], [
        *items,
        button("ItemPrev", "<", corner(0, 0.5, 64, 110, 12, 40), [call(shop, "prev_item", None, "item_selection")],
               SECONDARY, 48),
        button("ItemNext", ">", corner(1, 0.5, 64, 110, -12, 40), [call(shop, "next_item", None, "item_selection")],
               SECONDARY, 48),
        # The price on the left half of the bottom row, the buy button on the right half.
        obj("CashBar", rect((0.04, 0.06), (0.5, 0.06), (0, 60), (0, 0), (0, 0)), [image(DIM, False)]),
        obj("CashBarText", rect((0.04, 0.06), (0.5, 0.06), (0, 60), (0, 0), (0, 0)), [],
            [text("PriceText", "0", stretch(), 32, GOLD)]),
        # The owned sign lies under the buy button, which covers it while the item is for sale; the shop hides
        # the button once the item is owned, and the sign shows.
        owned_sign("ItemOwned", buy_place()),
        button("BuyItem", "BUY", buy_place(), [call(shop, "buy_item", None, "item_selection")]),
        notice("ItemNotEnoughCash", "Not enough cash", at(0.5, 0.3, 300, 80)),
    ])


def gun_row(shop, i, name, price, sprite):
    """Picture, name over price, and the buy button (or the owned sign) at the right end."""
    n = i + 1
    centre = 0.775 - 0.135 * i
    right = lambda: rect((1, 0.12), (1, 0.88), (124, 0), (-8, 0), (1, 0.5))
    return obj(f"Gun{n}", rect((0, centre - 0.06), (1, centre + 0.06), (-20, 0)), [image(SECONDARY)], [
        picture(f"Gun{n}Picture", rect((0, 0), (0, 1), (96, -8), (6, 0), (0, 0.5)), sprite),
        text(f"Gun{n}Name", name, rect((0, 0.5), (1, 1), (-240, 0), (108, 0), (0, 0.5)), 24, LIGHT, "MiddleLeft"),
        text(f"Gun{n}Price", str(price), rect((0, 0), (1, 0.5), (-240, 0), (108, 0), (0, 0.5)), 24, GOLD,
             "MiddleLeft"),
        button(f"BuyGun{n}", "BUY", right(), [call(shop, "buy_Gun", n, "gun_selection")], size=24),
        owned_sign(f"Gun{n}Owned", right(), active=False),
    ])


def gun_shop():
    shop = "GunSelection/ShopPanel/GunShop"
    return obj("GunShop", stretch(0.48, 0.14, 0.98, 0.86), [image(PANEL), {"type": "gun_selection", "fields": {
        "buy_btn": [f"{shop}/Gun{n}/BuyGun{n}" for n in range(1, len(GUNS) + 1)],
        "equi": [f"{shop}/Gun{n}/Gun{n}Owned" for n in range(1, len(GUNS) + 1)],
        "not_enough_cash": f"{shop}/GunNotEnoughCash", "total_cash": "GunSelection/ShopPanel/CashText"}}], [
        text("GunShopTitle", "GUNS", rect((0.5, 1), (0.5, 1), (300, 50), (0, -6), (0.5, 1)), 32, GOLD),
        *[gun_row(shop, i, name, price, sprite) for i, (name, price, sprite) in enumerate(GUNS)],
        # The shop's wait before the level loads shows as a loading overlay over the whole shop.
        button("GunShopNext", "QUICK PLAY", rect((0.5, 0), (0.5, 0), (240, 56), (0, 8), (0.5, 0)),
               [call(shop, "got_to_next", None, "gun_selection"),
                call("GunSelection/ShopPanel/QuickPlayLoading", "SetActive", True)], size=24),
        notice("GunNotEnoughCash", "Not enough cash", at(0.5, 0.5, 380, 90)),
    ])


def shop_canvas():
    return canvas("GunSelection", [panel("ShopPanel", [
        text("ShopTitle", "SHOP", rect((0.5, 1), (0.5, 1), (240, 70), (0, -14), (0.5, 1)), 48, GOLD),
        text("CashLabel", "CASH", corner(1, 1, 120, 50, -(MARGIN + 200), -24), 28, LIGHT, "MiddleRight"),
        text("CashText", "0", corner(1, 1, 190, 50, -MARGIN, -24), 32, GOLD, "MiddleLeft"),
        item_shop(),
        gun_shop(),
        button("ShopBack", "BACK", corner(0, 0, 180, 60, MARGIN, MARGIN / 2), [menu_call("back_from_Shop")],
               SECONDARY, 24),
        button("ItemShopNext", "NEXT", corner(1, 0, 200, 60, -MARGIN, MARGIN / 2),
               [call("GunSelection/ShopPanel/ItemShop", "got_to_next", None, "item_selection")], size=28),
        placed("watch_video_button", "WatchVideo", corner(0.5, 0, 300, 60, 0, MARGIN / 2), [
            {"type": "RewardedVideoManager", "fields": {"coin": "GunSelection/ShopPanel/CashText"}},
            # Dressed as the menu's other ad buttons: gold with dark words; its notice in the shop's gold.
            {"type": "Image", "fields": {"color": GOLD}},
            {"path": "Label", **stretch()},
            {"path": "Label", "type": "Text", "fields": {"text": "WATCH A VIDEO: +30", "fontSize": 24, "color": INK}},
            {"path": "Notice", **rect(size=(460, 40), pos=(0, 60))},
            {"path": "Notice", "type": "Text", "fields": {"fontSize": 24, "color": GOLD}}]),
        spinner_overlay("QuickPlayLoading", "LOADING...", [0.05, 0.05, 0.07, 0.92]),
    ], DARK)], 1, enabled=False)


# ---- The daily bonus ---------------------------------------------------------------------

def bonus_tile(i, kind, amount, days):
    """Day i + 1: the claim button is the tile's card; the words and the icon lie over it, not under it, so that
    the offer's tinting of the button's images leaves them readable. The state line says claimed or today."""
    n = i + 1
    label = f"{amount} GOLD" if kind == "Gold" else f"{amount} CASH"
    return obj(f"Day{n}Tile", stretch((i + 0.05) / 7, 0.08, (i + 0.95) / 7, 0.78), [], [
        obj(f"Day{n}", stretch(), [image(WHITE, sprite="ui/bonus_card.png"), {"type": "Button", "fields": {
            "onClick": [call("DailyBonusCanvas/DailyBonus", "GiveBonus", i, "DailyBonus")]}}]),
        text(f"Day{n}Label", f"DAY {n}", rect((0, 1), (1, 1), (0, 40), (0, -8), (0.5, 1)), 22),
        obj(f"Day{n}Icon", rect((0.5, 0.6), (0.5, 0.6), (84, 84)),
            [image(WHITE, False, sprite=f"ui/{kind.lower()}.png", preserveAspect=True)]),
        text(f"Day{n}Amount", label, rect((0, 0.32), (1, 0.32), (0, 36)), 20, GOLD),
        text(f"Day{n}State", "", rect((0, 0), (1, 0), (0, 32), (0, 8), (0.5, 0)), 18, GREEN),
    ])


def bonus_canvas():
    days = "DailyBonusCanvas/DailyBonus/DailyBonusPanel/DailyBonusBox"
    entries = [{"bonusType": kind, "bonusAmount": amount,
                "bonusAmountText": f"{days}/Day{i + 1}Tile/Day{i + 1}Amount", "bonusButton": f"{days}/Day{i + 1}Tile/Day{i + 1}"}
               for i, (kind, amount) in enumerate(DAILY_BONUSES)]
    tiles = {"type": "DailyBonusTiles", "fields": {
        "bonus": "DailyBonusCanvas/DailyBonus",
        "states": [f"{days}/Day{i + 1}Tile/Day{i + 1}State" for i in range(len(DAILY_BONUSES))],
        "icons": [f"{days}/Day{i + 1}Tile/Day{i + 1}Icon" for i in range(len(DAILY_BONUSES))]}}
    box = obj("DailyBonusBox", rect((0.03, 0.5), (0.97, 0.5), (0, 420)), [image(GOLD)], [
        obj("DailyBonusBoxInside", inset(3), [image(SOLID)]),
        text("DailyBonusTitle", "DAILY BONUS", rect((0.5, 1), (0.5, 1), (600, 70), (0, -10), (0.5, 1)), 44, GOLD),
        *[bonus_tile(i, kind, amount, days) for i, (kind, amount) in enumerate(DAILY_BONUSES)],
    ])
    return canvas("DailyBonusCanvas", [obj("DailyBonus", stretch(), [{"type": "DailyBonus", "fields": {
        "dailyBonusUIObject": "DailyBonusCanvas/DailyBonus/DailyBonusPanel", "dailyBonuses": entries}}, tiles], [
        panel("DailyBonusPanel", [box], [0, 0, 0, 0.82], active=False)])], 2)


# ---- The scene ---------------------------------------------------------------------------

def scene():
    return {"render": {"ambient": [0.36, 0.3, 0.4], "fog": True, "fogColor": SKY[:3], "fogDensity": 0.028},
            "objects": [
        # The dusk town of tools/art/make_art.py behind the menu, seen up its street.
        {"name": "Main Camera", "tag": "MainCamera", "position": [1.5, 1.7, -3], "rotation": [4, 8, 0],
         "components": [{"type": "Camera", "fields": {"backgroundColor": SKY, "fieldOfView": 55, "farClipPlane": 200}},
                        {"type": "AudioListener"}]},
        {"prefab": "menu_backdrop", "name": "Backdrop"},
        {"name": "bg_music", "components": [{"type": "AudioSource", "fields": {
            "clip": "audio/menu_music.ogg", "volume": 0.5, "loop": True, "playOnAwake": True, "group": "Music"}}]},
        {"name": CLICK, "components": [{"type": "AudioSource", "fields": {
            "clip": "audio/click.wav", "playOnAwake": False}}]},
        {"name": "DailyBonusTimer", "components": [{"type": "TimeManagement"}]},
        {"name": MENU, "components": [{"type": "main_UI", "fields": {
            "loading_panel": "MenuCanvas/MainLoading",
            "main_menu_panel": "MenuCanvas/MainMenuPanel",
            "level_selection": "MenuCanvas/GameObject/LevelSelectionPanel",
            "exit_panel": "MenuCanvas/ExitPanel",
            "sound_on": "MenuCanvas/MainMenuPanel/SoundOn",
            "soundOff": "MenuCanvas/MainMenuPanel/SoundOff",
            "mode_selection_pannel": "MenuCanvas/ModePanel",
            "mode_pop_up": "MenuCanvas/ModePanel/ModePopUp",
            "click": CLICK,
            "mode_lock": ["MenuCanvas/ModePanel/Mode2/Mode2Lock"]}}]},
        menu_canvas(),
        shop_canvas(),
        bonus_canvas(),
        # Ads, promotion and sharing; the ad facade then lives for the whole run.
        {"prefab": "ads_facade"},
        {"prefab": "promo_links"},
        {"name": "SplashCrossPromotion", "components": [
            {"type": "SelfCrossPromotionHandler", "fields": {"SplashLoadCrossPromotion": True}}]},
        {"prefab": "general_script"},
    ]}


def dump(value, indent=0, width=118):
    """JSON two spaces a level, with every value that fits on its line kept on one line."""
    flat = json.dumps(value)
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [f"{pad}{json.dumps(k)}: {dump(v, indent + 2, width)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    return "[\n" + ",\n".join(pad + dump(v, indent + 2, width) for v in value) + "\n" + " " * indent + "]"


if __name__ == "__main__":
    OUT.write_text(dump(scene()) + "\n")
    print(f"wrote {OUT}")
