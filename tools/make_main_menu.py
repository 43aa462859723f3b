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
ITEMS = [
    ("Pistol", 0),
    ("Shotgun", 600),
    ("Assault rifle", 900),
    ("Submachine gun", 1300),
    ("Sniper rifle", 1900),
    ("Machine gun", 2600),
    ("Body armour", 3200),
    ("Medical kit", 3800),
    ("Grenade belt", 4500),
    ("Night-vision goggles", 5500),
]

# The gun shop's names; its prices are fixed in the game's code.
GUNS = [("Revolver", 1000), ("Carbine", 1500), ("Battle rifle", 2500), ("Combat shotgun", 3000),
        ("Heavy rifle", 5000)]

DAILY_BONUSES = [("Cash", 100), ("Cash", 150), ("Cash", 200), ("Cash", 250), ("Gold", 5), ("Cash", 400),
                 ("Cash", 500)]

LEVELS = 10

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


# ---- Building blocks -----------------------------------------------------------

def rect(anchor_min, anchor_max, size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {
        "anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "pivot": list(pivot),
        "sizeDelta": list(size), "anchoredPosition": list(pos)}}


def at(x, y, w, h):
    """A w x h element centred at (x, y), in fractions of its parent."""
    return rect((x, y), (x, y), (w, h))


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


def button(name, label, layout, on_click, color=BUTTON, size=28, children=(), active=True, components=()):
    """The label comes after `children`, so that it is drawn over them and they keep their places."""
    return obj(name, layout, [image(color), {"type": "Button", "fields": {"onClick": on_click}}, *components],
               [*children, text(name + "Label", label, stretch(), size)], active)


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
    return panel("MainMenuPanel", [
        text("Title", "ZOMBIE SHOOTER", at(0.5, 0.86, 900, 110), 72, GOLD),
        button("Play", "PLAY", at(0.5, 0.6, 340, 100), [menu_call("play")], size=44),
        button("Shop", "SHOP", at(0.5, 0.44, 280, 76), [menu_call("goToShop")], SECONDARY),
        button("SoundOn", "SOUND: ON", at(0.12, 0.9, 220, 64), [menu_call("sound_on_func")], SECONDARY, 24),
        button("SoundOff", "SOUND: OFF", at(0.12, 0.9, 220, 64), [menu_call("sound_off_func")], SECONDARY, 24,
               active=False),
        button("RateUs", "RATE US", at(0.3, 0.22, 220, 64), [menu_call("rate_us")], SECONDARY, 24),
        button("MoreGames", "MORE GAMES", at(0.5, 0.22, 220, 64), [menu_call("more_game")], SECONDARY, 24),
        button("Privacy", "PRIVACY", at(0.7, 0.22, 220, 64), [menu_call("privacy_policy")], SECONDARY, 24),
        button("Exit", "EXIT", at(0.88, 0.9, 180, 64),
               [menu_call("click_sound"), call("MenuCanvas/ExitPanel", "SetActive", True),
                call(p, "SetActive", False)], SECONDARY, 24),
        button("Promo1", "NEW GAME", at(0.1, 0.08, 200, 90), [menu_call("ad1_promo")], GOLD, 22),
        button("Promo2", "HOT GAME", at(0.9, 0.08, 200, 90), [menu_call("ad2_promo")], GOLD, 22),
        # The maker's promotions: hidden until the downloaded switch allows them or a cached copy exists.
        placed("more_games_menu_button", "MoreGamesIcon", at(0.12, 0.5, 120, 120)),
        placed("native_ads_slot", "NativeAds", at(0.88, 0.5, 140, 140)),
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
        text("ModeTitle", "CHOOSE A MODE", at(0.5, 0.86, 800, 90), 54, GOLD),
        button("Mode1", "MODE 1\nSTORY", at(0.33, 0.5, 320, 220), [menu_call("mode_select", 1)], size=34),
        button("Mode2", "MODE 2\nSURVIVAL", at(0.67, 0.5, 320, 220), [menu_call("mode_select", 2)], size=34,
               children=[lock]),
        button("ModeBack", "BACK", at(0.1, 0.1, 180, 64), [menu_call("back_from_mode_Selection")], SECONDARY, 24),
        panel("ModePopUp", [
            text("ModePopUpText", "Win level 10 of mode 1\nto open mode 2", at(0.5, 0.65, 520, 120), 30),
            button("ModePopUpOk", "OK", at(0.5, 0.22, 160, 64), [menu_call("hide_pop_up")]),
        ], PANEL, at(0.5, 0.5, 600, 320), active=False),
    ], SHADE, active=False)


def level_button(n):
    """Level n: its spinners first and second, its marker third, then its label."""
    first = n == 1  # the level-1 button starts highlighted
    column, row = (n - 1) % 5, (n - 1) // 5
    spinners = [
        obj("Spinner1", at(0.5, 0.5, 150, 150),
            [image([1, 0.85, 0.3, 0.5], False), {"type": "rotate1", "enabled": first}]),
        obj("Spinner2", at(0.5, 0.5, 128, 128),
            [image([1, 0.5, 0.2, 0.4], False), {"type": "rotate2", "enabled": first}]),
        obj("Marker", rect((1, 1), (1, 1), (40, 40), (-6, -6), (1, 1)), [image(SECONDARY, False)],
            active=not first),
    ]
    pulse = {"type": "Animation", "enabled": first, "fields": {"clip": "animations/level_button_pulse.json"}}
    return button(f"Level{n}", str(n), at(0.18 + 0.16 * column, 0.62 - 0.3 * row, 120, 120),
                  [call("MenuCanvas/GameObject", "level_select", n, "level_selection")], size=48,
                  children=spinners, components=[pulse])


def level_selection():
    levels = "MenuCanvas/GameObject/LevelSelectionPanel"
    return obj("GameObject", stretch(), [{"type": "level_selection", "fields": {
        "btn1": f"{levels}/Level1",
        "level_btn": [f"{levels}/Level{n}" for n in range(2, LEVELS + 1)],
        "loading": f"{levels}/LevelLoading", "click": CLICK}}], [
        obj_with(panel("LevelSelectionPanel", [
            text("LevelTitle", "CHOOSE A LEVEL", at(0.5, 0.88, 800, 90), 54, GOLD),
            *[level_button(n) for n in range(1, LEVELS + 1)],
            button("LevelBack", "BACK", at(0.1, 0.1, 180, 64), [menu_call("back_fromlevel_Selection")], SECONDARY,
                   24),
            panel("LevelLoading", [text("LevelLoadingText", "LOADING...", stretch(), 48, GOLD)], DIM,
                  active=False),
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

def item_shop():
    shop = "GunSelection/ShopPanel/ItemShop"
    items = [panel(f"Item{i + 1}", [
        text(f"Item{i + 1}Name", name, at(0.5, 0.8, 560, 60), 36, GOLD),
        obj(f"Item{i + 1}Picture", at(0.5, 0.45, 260, 180), [image(SECONDARY, False)]),
    ], [0, 0, 0, 0], stretch(0.1, 0.3, 0.9, 0.95)) for i, (name, _) in enumerate(ITEMS)]
    return obj("ItemShop", stretch(0.02, 0.14, 0.56, 0.86), [image(PANEL), {"type": "item_selection", "fields": {
        "items": [f"{shop}/Item{i + 1}" for i in range(len(ITEMS))],
        "item_val": [price for _, price in ITEMS],
        "total_cash": ["GunSelection/ShopPanel/CashText"],
        "next_btn": f"{shop}/ItemNext", "back_btn": f"{shop}/ItemPrev",
        "cashBar": f"{shop}/CashBar", "cashBarText": f"{shop}/CashBarText", "buyBtn": f"{shop}/BuyItem",
        "not_enough_cash": f"{shop}/ItemNotEnoughCash", "next_panel": "MenuCanvas/ModePanel", "click": CLICK}}], [
        *items,
        button("ItemPrev", "<", at(0.07, 0.6, 70, 110), [call(shop, "prev_item", None, "item_selection")],
               SECONDARY, 48),
        button("ItemNext", ">", at(0.93, 0.6, 70, 110), [call(shop, "next_item", None, "item_selection")],
               SECONDARY, 48),
        obj("CashBar", at(0.35, 0.17, 240, 60), [image(DIM, False)]),
        obj("CashBarText", at(0.35, 0.17, 240, 60), [], [text("PriceText", "0", stretch(), 32, GOLD)]),
        button("BuyItem", "BUY", at(0.72, 0.17, 180, 64), [call(shop, "buy_item", None, "item_selection")]),
        panel("ItemNotEnoughCash", [text("ItemNotEnoughCashText", "Not enough cash", stretch(), 30, GOLD)], DIM,
              at(0.5, 0.5, 420, 90), active=False),
    ])


def gun_shop():
    shop = "GunSelection/ShopPanel/GunShop"
    rows = []
    for i, (name, price) in enumerate(GUNS):
        n = i + 1
        rows.append(obj(f"Gun{n}", rect((0, 0.82 - 0.14 * i), (1, 0.82 - 0.14 * i), (-20, 70)), [image(SECONDARY)], [
            text(f"Gun{n}Name", name, stretch(0.03, 0, 0.5, 1), 26, LIGHT, "MiddleLeft"),
            text(f"Gun{n}Price", str(price), stretch(0.5, 0, 0.7, 1), 26, GOLD),
            button(f"BuyGun{n}", "BUY", rect((1, 0.5), (1, 0.5), (130, 54), (-75, 0)),
                   [call(shop, "buy_Gun", n, "gun_selection")], size=24),
            panel(f"Gun{n}Owned", [text(f"Gun{n}OwnedText", "OWNED", stretch(), 24, GOLD)], DIM,
                  rect((1, 0.5), (1, 0.5), (130, 54), (-75, 0)), active=False),
        ]))
    return obj("GunShop", stretch(0.58, 0.14, 0.98, 0.86), [image(PANEL), {"type": "gun_selection", "fields": {
        "buy_btn": [f"{shop}/Gun{n}/BuyGun{n}" for n in range(1, len(GUNS) + 1)],
        "equi": [f"{shop}/Gun{n}/Gun{n}Owned" for n in range(1, len(GUNS) + 1)],
        "not_enough_cash": f"{shop}/GunNotEnoughCash", "total_cash": "GunSelection/ShopPanel/CashText"}}], [
        text("GunShopTitle", "GUNS", at(0.5, 0.94, 300, 50), 32, GOLD),
        *rows,
        button("GunShopNext", "QUICK PLAY", at(0.5, 0.07, 240, 56), [call(shop, "got_to_next", None, "gun_selection")],
               size=24),
        panel("GunNotEnoughCash", [text("GunNotEnoughCashText", "Not enough cash", stretch(), 30, GOLD)], DIM,
              at(0.5, 0.5, 420, 90), active=False),
    ])


def shop_canvas():
    return canvas("GunSelection", [panel("ShopPanel", [
        text("ShopTitle", "SHOP", at(0.5, 0.93, 400, 70), 48, GOLD),
        text("CashLabel", "CASH", rect((1, 1), (1, 1), (120, 50), (-312, -45)), 28, LIGHT, "MiddleRight"),
        text("CashText", "0", rect((1, 1), (1, 1), (220, 50), (-130, -45)), 32, GOLD, "MiddleLeft"),
        item_shop(),
        gun_shop(),
        button("ShopBack", "BACK", at(0.1, 0.06, 180, 60), [menu_call("back_from_Shop")], SECONDARY, 24),
        button("ItemShopNext", "NEXT", at(0.88, 0.06, 200, 60),
               [call("GunSelection/ShopPanel/ItemShop", "got_to_next", None, "item_selection")], size=28),
        placed("watch_video_button", "WatchVideo", at(0.5, 0.06, 260, 60),
               [{"type": "RewardedVideoManager", "fields": {"coin": "GunSelection/ShopPanel/CashText"}}]),
    ], DARK)], 1, enabled=False)


# ---- The daily bonus ---------------------------------------------------------------------

def bonus_canvas():
    days = "DailyBonusCanvas/DailyBonus/DailyBonusPanel/DailyBonusBox"
    entries, buttons = [], []
    for i, (kind, amount) in enumerate(DAILY_BONUSES):
        n = i + 1
        label = f"{amount} GOLD" if kind == "Gold" else f"{amount} CASH"
        buttons.append(obj(f"Day{n}", at(0.09 + 0.137 * i, 0.45, 150, 200), [
            image(SECONDARY), {"type": "Button", "fields": {
                "onClick": [call("DailyBonusCanvas/DailyBonus", "GiveBonus", i, "DailyBonus")]}}], [
            text(f"Day{n}Label", f"DAY {n}", at(0.5, 0.85, 140, 40), 24),
            obj(f"Day{n}Icon", at(0.5, 0.5, 80, 80), [image(GOLD, False)]),
            text(f"Day{n}Amount", label, at(0.5, 0.15, 140, 40), 22, GOLD),
        ]))
        entries.append({"bonusType": kind, "bonusAmount": amount,
                        "bonusAmountText": f"{days}/Day{n}/Day{n}Amount", "bonusButton": f"{days}/Day{n}"})
    return canvas("DailyBonusCanvas", [obj("DailyBonus", stretch(), [{"type": "DailyBonus", "fields": {
        "dailyBonusUIObject": "DailyBonusCanvas/DailyBonus/DailyBonusPanel", "dailyBonuses": entries}}], [
        panel("DailyBonusPanel", [panel("DailyBonusBox", [
            text("DailyBonusTitle", "DAILY BONUS", at(0.5, 0.88, 600, 70), 48, GOLD),
            *buttons,
        ], PANEL, at(0.5, 0.5, 1120, 420))], DIM, active=False)])], 2)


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
            "clip": "audio/menu_music.ogg", "volume": 0.5, "loop": True, "playOnAwake": True}}]},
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
