"""The ten mode-2 levels: their places, zombies and the mission objects that decide them.

Read tools/levels.py first: places are (side, ahead) in the start point's frame, as there.
"""

from levels import Level, hunt, patrol, spawner, watch

MODE2 = [
    Level("the south field, the hostage in the west yard", (-40, -100, 0), [
        watch(2, 0, 30), patrol(2, 0, 24, [(-3, 20), (3, 36)])]),
    Level("the west field, the spot at the west yard's mouth", (-100, -40, 90), [
        watch(2, 0, 30), patrol(3, 0, 44, [(0, 38), (0, 56)])]),
    Level("the north end of the fourth street, the bomb at its crossroad", (60, 44, 180), [
        watch(4, 0, 26), patrol(6, 0, 16, [(-3, 10), (-3, 30)]), hunt(4, 0, 60, "zombie")]),
    Level("the north lane of the middle yard, guarding the yard's mouth", (0, 58, 180), [
        watch(4, 0, 20), patrol(4, 0, 44, [(0, 30), (0, 4)], once=True),
        patrol(4, 0, 56, [(0, 40), (0, 4)], once=True), patrol(4, 0, 68, [(0, 50), (0, 4)], once=True)]),
    Level("the south end of the third street, among the drums", (20, -56, 0), [
        watch(4, 0, 20), patrol(4, 0, 30, [(-3, 24), (3, 40)])]),
    Level("the north end of the first street, ambushed on the way down", (-60, 52, 180), [
        watch(4, 0, 30, "zombie_plain"), patrol(4, 0, 40, [(-2, 34), (2, 50)], template="zombie_plain")]),
    Level("the east field, walkers on the south lane", (100, -40, 270), [
        watch(4, 0, 26), patrol(6, 0, 40, [(0, 34), (0, 4)], once=True), hunt(4, 0, 70), spawner(4, 0, 90)]),
    Level("the avenue by the second street, the hostage at the third", (-30, 14, 90), [
        watch(6, 0, 24), spawner(7, 0, 40), spawner(7, 0, 62)]),
    Level("the east field, the bomb at the fourth street's north end", (105, 55, 270), [
        watch(4, 0, 30, "zombie_plain"), patrol(6, 0, 40, [(-2, 34), (2, 50)], template="zombie_plain")]),
    Level("the middle of the second street, a way through the wall at the avenue", (-20, -22, 0), [
        watch(4, 0, 20), patrol(4, 0, 30, [(-2, 24), (2, 44)]), spawner(4, 0, 62)]),
]
