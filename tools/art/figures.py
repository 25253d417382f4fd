"""The two figures of a match and their weapons.

Every piece of a figure (body, head, upper body, hands, weapon) is drawn on the same 256 x 256
canvas, so the screen draws all pieces of one pose at the same place and size and they line
up. The local figure is seen from behind and aims up the screen; the opponent's figure is seen
from the front and aims down. Left and Right are screen directions for both figures.

A weapon is drawn in its own frame (barrel along +x, grip at the origin, handle toward +y) and
mounted with one affine matrix per pose; hands are placed with the same matrix, which is what
keeps hands on grips across all eight characters and ten weapons."""

import math

from svg import P, OUTLINE, Doc, circle, ellipse, rect, path, poly, line, group, fmt, star_points

CX = 128.0
FOOT = (128.0, 244.0)
SHOULDER_L = (101.0, 134.0)
SHOULDER_R = (155.0, 134.0)
HEAD = (128.0, 78.0)
HEAD_R = 44.0

DIRS = ("Left", "Mid", "Right")
LEAN = {"Left": -5.0, "Mid": 0.0, "Right": 5.0}
# Grip point and barrel angle (degrees, screen frame, y down) per view and direction.
MOUNT = {
    ("front", "Left"): ((110.0, 166.0), 128.0),
    ("front", "Mid"): ((128.0, 158.0), 90.0),
    ("front", "Right"): ((142.0, 162.0), 50.0),
    ("back", "Left"): ((104.0, 136.0), -128.0),
    ("back", "Mid"): ((170.0, 136.0), -92.0),
    ("back", "Right"): ((152.0, 136.0), -52.0),
}
# Hand points in the weapon's frame: pistol grip (HandA) and rifle grip (HandB).
HANDS = {"A": ((-1.0, 12.0), (9.0, 17.0)), "B": ((-1.0, 12.0), (44.0, 7.0))}


# ---------------------------------------------------------------- matrices
def mat_mul(m, n):
    a, b, c, d, e, f = m
    a2, b2, c2, d2, e2, f2 = n
    return (
        a * a2 + c * b2,
        b * a2 + d * b2,
        a * c2 + c * d2,
        b * c2 + d * d2,
        a * e2 + c * f2 + e,
        b * e2 + d * f2 + f,
    )


def mat_rot(deg, cx=0.0, cy=0.0):
    r = math.radians(deg)
    co, si = math.cos(r), math.sin(r)
    return (co, si, -si, co, cx - co * cx + si * cy, cy - si * cx - co * cy)


def mat_tr(x, y):
    return (1.0, 0.0, 0.0, 1.0, x, y)


def mat_scale(sx, sy):
    return (sx, 0.0, 0.0, sy, 0.0, 0.0)


def apply(m, p):
    a, b, c, d, e, f = m
    return (a * p[0] + c * p[1] + e, b * p[0] + d * p[1] + f)


def mat_str(m):
    return "matrix(" + " ".join(fmt(round(v, 4)) for v in m) + ")"


class Pose:
    """Where things are for one view, direction and aim/fire state."""

    def __init__(self, view, direction, fire):
        self.view = view
        self.direction = direction
        self.fire = fire
        grip, angle = MOUNT[(view, direction)]
        lean = mat_rot(LEAN[direction], *FOOT)
        # The opponent's weapon kicks back along its barrel; the local figure's weapon has no
        # fire picture, so only its body moves.
        recoil = (0.0, 0.0)
        if fire and view == "front":
            a = math.radians(angle)
            recoil = (-5.0 * math.cos(a), -5.0 * math.sin(a))
        body_shift = recoil if view == "front" else ((0.0, 2.5) if fire else (0.0, 0.0))
        self.body = mat_mul(mat_tr(*body_shift), lean)
        mirror = -1.0 if math.cos(math.radians(angle)) < -0.01 else 1.0
        self.weapon = mat_mul(
            mat_tr(*recoil),
            mat_mul(lean, mat_mul(mat_tr(*grip), mat_mul(mat_rot(angle), mat_scale(1.0, mirror)))),
        )
        self.angle = angle + LEAN[direction]
        self.face_shift = {"Left": -8.0, "Mid": 0.0, "Right": 8.0}[direction]

    def hands(self, posture):
        return [apply(self.weapon, h) for h in HANDS[posture]]


# ---------------------------------------------------------------- characters
CHARACTERS = {
    "JonesJr": dict(
        skin="#e9b48c", hair="#4a2c17", top="#9a6235", trim="#e7d3a4", legs="#5b4a3a",
        shoes="#3a2616", gear="fedora", robe=False, note="adventurer in a fedora and leather jacket"),
    "NuttySci": dict(
        skin="#f1c8a5", hair="#f2f2f8", top="#eef2f6", trim="#3fb6a8", legs="#3b3f5c",
        shoes="#22243a", gear="goggles", robe=False, note="scientist with wild white hair, goggles and lab coat"),
    "ManInShad": dict(
        skin="#c98e66", hair="#15131c", top="#23243a", trim="#f4f4f8", legs="#1a1a26",
        shoes="#0c0c12", gear="shades", robe=False, note="agent in a black suit and sunglasses"),
    "HolyMaid": dict(
        skin="#f3d2b8", hair="#d9b45a", top="#2c3e8f", trim="#f4f0e6", legs="#2c3e8f",
        shoes="#1b2550", gear="veil", robe=True, note="priestess in a blue veil with a gold star medallion"),
    "Executor": dict(
        skin="#d7a27e", hair="#3a0f18", top="#6e1a2a", trim="#2a1a1e", legs="#241a1e",
        shoes="#130c0e", gear="hood", robe=True, note="hooded executor with ember eyes"),
    "WizKid": dict(
        skin="#f5c9a0", hair="#e0832f", top="#5b3bb5", trim="#ffd54a", legs="#5b3bb5",
        shoes="#3a2470", gear="wizard", robe=True, note="kid wizard with a starry hat and robe"),
    "ShrineMaid": dict(
        skin="#f6d5bd", hair="#16121f", top="#f7f4ef", trim="#c8283a", legs="#c8283a",
        shoes="#f4efe6", gear="ribbon", robe=True, note="shrine maiden in white and red with a red ribbon"),
    "Teddy": dict(
        skin="#a86b3c", hair="#a86b3c", top="#a86b3c", trim="#e0b689", legs="#a86b3c",
        shoes="#e8c39a", gear="bear", robe=False, note="teddy bear with a red bow tie"),
}

INK = P["ink"]


def outlined(shape_fn, *args, fill, width=OUTLINE, **kw):
    return shape_fn(*args, fill=fill, stroke=INK, stroke_width=width, stroke_linejoin="round", **kw)


TORSO = "M98 122 Q128 112 158 122 Q170 128 168 150 L166 200 Q128 208 90 200 L88 150 Q86 128 98 122 Z"
ROBE = "M98 122 Q128 112 158 122 Q170 128 170 150 L182 234 Q128 244 74 234 L86 150 Q86 128 98 122 Z"
COAT = "M98 122 Q128 112 158 122 Q170 128 170 150 L174 216 Q128 224 82 216 L86 150 Q86 128 98 122 Z"


def legs(c):
    out = []
    if not c["robe"]:
        out.append(outlined(rect, 104, 192, 18, 44, 6, fill=c["legs"]))
        out.append(outlined(rect, 134, 192, 18, 44, 6, fill=c["legs"]))
    out.append(outlined(ellipse, 112, 239, 13, 7, fill=c["shoes"]))
    out.append(outlined(ellipse, 144, 239, 13, 7, fill=c["shoes"]))
    return out


def torso(doc, name, c, view):
    shape = ROBE if c["robe"] else (COAT if name == "NuttySci" else TORSO)
    shade = doc.linear([(0, "#ffffff", 0.18), (0.55, "#ffffff", 0), (1, "#000000", 0.22)], 0, 0, 1, 1)
    out = [outlined(path, shape, fill=c["top"]), path(shape, fill=shade)]
    front = view == "front"
    if name == "JonesJr":
        if front:
            out.append(poly([(116, 121), (140, 121), (128, 160)], fill=c["trim"], stroke=INK, stroke_width=2))
        out.append(line([(100, 126), (160, 196)], stroke="#5a3a1c", stroke_width=7, fill="none"))
        out.append(outlined(rect, 148, 178, 20, 16, 3, fill="#7a4c25", width=2.5))
    elif name == "NuttySci":
        if front:
            out.append(poly([(114, 120), (142, 120), (128, 168)], fill=c["trim"], stroke=INK, stroke_width=2))
            out.append(line([(128, 168), (128, 214)], stroke=INK, stroke_width=2.5, fill="none"))
            out.append(outlined(rect, 140, 150, 16, 14, 2, fill="#dfe6ee", width=2))
            out.append(line([(145, 150), (145, 143)], stroke="#e0402f", stroke_width=3))
            out.append(line([(151, 150), (151, 144)], stroke="#3a7bd5", stroke_width=3))
        else:
            out.append(line([(128, 170), (128, 216)], stroke=INK, stroke_width=2.5, fill="none"))
    elif name == "ManInShad":
        if front:
            out.append(poly([(114, 120), (142, 120), (128, 170)], fill=c["trim"], stroke=INK, stroke_width=2))
            out.append(poly([(125, 126), (131, 126), (133, 160), (128, 168), (123, 160)], fill="#0d0d14"))
        else:
            out.append(line([(128, 124), (128, 200)], stroke="#0d0d14", stroke_width=2.5, fill="none"))
    elif name == "HolyMaid":
        if front:
            out.append(path("M106 122 Q128 146 150 122 Q140 120 128 124 Q116 120 106 122 Z",
                            fill=c["trim"], stroke=INK, stroke_width=2.5))
            out.append(poly(star_points(128, 158, 11, 5), fill=P["gold"], stroke=P["goldDeep"], stroke_width=2))
        out.append(path("M80 226 Q128 236 176 226", fill="none", stroke=c["trim"], stroke_width=5))
    elif name == "Executor":
        out.append(outlined(rect, 86, 170, 84, 12, 3, fill=c["trim"], width=2.5))
        out.append(outlined(rect, 121, 168, 14, 16, 2, fill=P["brass"], width=2))
        if front:
            out.append(line([(102, 124), (140, 170)], stroke=c["trim"], stroke_width=6, fill="none"))
            out.append(line([(154, 124), (116, 170)], stroke=c["trim"], stroke_width=6, fill="none"))
    elif name == "WizKid":
        out.append(path("M76 228 Q128 240 180 228", fill="none", stroke=c["trim"], stroke_width=6))
        for sx, sy, r in ((108, 150, 6), (150, 176, 7), (118, 204, 6), (146, 140, 4)):
            out.append(poly(star_points(sx, sy, r, r * 0.45), fill=c["trim"]))
    elif name == "ShrineMaid":
        hakama = "M86 170 L170 170 L182 234 Q128 244 74 234 Z"
        out.append(outlined(path, hakama, fill=c["trim"]))
        out.append(line([(128, 176), (128, 238)], stroke="#8f1827", stroke_width=2.5, fill="none"))
        if front:
            out.append(path("M112 120 L128 150 L144 120", fill="none", stroke=INK, stroke_width=2.5))
            out.append(circle(128, 166, 6, fill=c["trim"], stroke=INK, stroke_width=2))
        else:
            # long black hair down the back
            out.append(outlined(path, "M100 110 Q96 160 108 196 L148 196 Q160 160 156 110 Z", fill=c["hair"]))
            out.append(outlined(rect, 118, 132, 20, 10, 4, fill=c["trim"], width=2))
    elif name == "Teddy":
        if front:
            out.append(ellipse(128, 168, 26, 30, fill=c["trim"]))
            out.append(poly([(128, 124), (110, 116), (110, 134)], fill="#d8334a", stroke=INK, stroke_width=2.5))
            out.append(poly([(128, 124), (146, 116), (146, 134)], fill="#d8334a", stroke=INK, stroke_width=2.5))
            out.append(circle(128, 125, 5, fill="#b0223a", stroke=INK, stroke_width=2))
        else:
            out.append(outlined(circle, 128, 196, 9, fill=c["trim"], width=2.5))
    return out


def face(c, name, dx, fire):
    out = []
    ex1, ex2, ey = 112 + dx, 144 + dx, 84
    if name == "ManInShad":
        out.append(outlined(rect, ex1 - 14, ey - 8, 27, 15, 5, fill="#0a0a10", width=2.5))
        out.append(outlined(rect, ex2 - 13, ey - 8, 27, 15, 5, fill="#0a0a10", width=2.5))
        out.append(line([(ex1 + 13, ey - 3), (ex2 - 13, ey - 3)], stroke="#0a0a10", stroke_width=3))
        out.append(line([(ex1 - 9, ey - 4), (ex1 - 3, ey - 4)], stroke="#8a8fb0", stroke_width=2.5))
        out.append(line([(ex2 - 8, ey - 4), (ex2 - 2, ey - 4)], stroke="#8a8fb0", stroke_width=2.5))
    elif name == "Executor":
        out.append(ellipse(128 + dx * 0.6, 88, 30, 26, fill="#0b0508"))
        glow = P["ember"]
        for x in (ex1 + 4, ex2 - 4):
            out.append(circle(x, ey + 2, 8, fill=glow, fill_opacity=0.25))
            out.append(ellipse(x, ey + 2, 5, 3 if fire else 4, fill=glow))
        return out
    elif name == "Teddy":
        out.append(ellipse(128 + dx, 102, 20, 15, fill=c["shoes"], stroke=INK, stroke_width=2.5))
        out.append(ellipse(128 + dx, 96, 7, 5, fill=INK))
        for x in (ex1, ex2):
            out.append(circle(x, ey, 6, fill=INK))
            out.append(circle(x - 2, ey - 2, 1.8, fill=P["white"]))
        if fire:
            out.append(path(f"M{fmt(120 + dx)} 106 Q{fmt(128 + dx)} 116 {fmt(136 + dx)} 106 Z", fill="#5a1020"))
        else:
            out.append(path(f"M{fmt(121 + dx)} 106 Q{fmt(128 + dx)} 111 {fmt(135 + dx)} 106", fill="none",
                            stroke=INK, stroke_width=2.5))
        return out
    else:
        for x in (ex1, ex2):
            if fire:
                out.append(ellipse(x, ey + 1, 5, 4, fill=INK))
            else:
                out.append(ellipse(x, ey, 5, 6.5, fill=INK))
            out.append(circle(x - 1.5, ey - 2, 1.8, fill=P["white"]))
        # brows: level when aiming, drawn down toward the nose when firing
        tilt = 4 if fire else 0
        out.append(line([(ex1 - 7, ey - 11 - tilt), (ex1 + 6, ey - 11 + tilt)], stroke=INK, stroke_width=3,
                        stroke_linecap="round"))
        out.append(line([(ex2 - 6, ey - 11 + tilt), (ex2 + 7, ey - 11 - tilt)], stroke=INK, stroke_width=3,
                        stroke_linecap="round"))
        out.append(circle(ex1 - 6, ey + 12, 5, fill="#ff7a8a", fill_opacity=0.35))
        out.append(circle(ex2 + 6, ey + 12, 5, fill="#ff7a8a", fill_opacity=0.35))
    mx = 128 + dx
    if fire:
        out.append(path(f"M{fmt(mx - 8)} 104 Q{fmt(mx)} 118 {fmt(mx + 8)} 104 Z", fill="#5a1020",
                        stroke=INK, stroke_width=2.5, stroke_linejoin="round"))
    else:
        out.append(path(f"M{fmt(mx - 7)} 105 Q{fmt(mx)} 110 {fmt(mx + 7)} 105", fill="none", stroke=INK,
                        stroke_width=2.5, stroke_linecap="round"))
    return out


def head(doc, name, c, view, dx, fire):
    """The head with its headgear; `dx` turns the face toward the aim."""
    hx, hy = HEAD
    front = view == "front"
    out = []
    gear = c["gear"]
    # what sits behind the head
    if gear == "veil":
        out.append(outlined(path, "M78 70 Q80 24 128 24 Q176 24 178 70 L186 150 Q128 162 70 150 Z", fill=c["top"]))
    if gear == "hood":
        out.append(outlined(path, "M80 96 Q78 40 128 14 Q178 40 176 96 L182 140 Q128 150 74 140 Z", fill=c["top"]))
    if gear == "ribbon" and front:
        out.append(outlined(path, "M86 70 Q84 120 92 150 L164 150 Q172 120 170 70 Z", fill=c["hair"]))
    if gear == "goggles":
        spikes = []
        for i in range(15):
            a = math.radians(-200 + i * (220 / 14))
            r = 58 if i % 2 == 0 else 44
            spikes.append((hx + r * math.cos(a), hy - 6 + r * math.sin(a)))
        out.append(outlined(poly, spikes, fill=c["hair"]))
    if gear == "bear":
        for ex in (88, 168):
            out.append(outlined(circle, ex + dx * 0.3, 44, 17, fill=c["skin"]))
            out.append(circle(ex + dx * 0.3, 44, 9, fill=c["trim"]))
    # the head itself
    skin = c["skin"] if front else (c["skin"] if gear == "bear" else c["hair"])
    if not front and gear in ("veil", "hood"):
        skin = c["top"]
    if gear != "hood" or not front:
        out.append(outlined(circle, hx, hy, HEAD_R, fill=skin))
    light = doc.radial([(0, "#ffffff", 0.28), (1, "#ffffff", 0)], 0.35, 0.3, 0.6)
    if front:
        # ears sit behind the face's turn
        if gear not in ("veil", "hood", "bear", "ribbon"):
            out.insert(len(out) - 1, outlined(circle, hx - 44 + dx * 0.2, hy + 6, 8, fill=c["skin"]))
            out.insert(len(out) - 1, outlined(circle, hx + 44 + dx * 0.2, hy + 6, 8, fill=c["skin"]))
        if gear == "hood":
            out.append(outlined(ellipse, hx + dx * 0.5, hy + 8, 36, 38, fill="#2a0810"))
        # hair and hats over the face
        if gear == "fedora":
            out.append(outlined(path, f"M86 74 Q88 42 128 40 Q168 42 170 74 Q150 60 128 62 Q106 60 86 74 Z",
                                fill=c["hair"]))
        elif gear == "goggles":
            out.append(outlined(path, "M86 70 Q92 40 128 38 Q164 40 170 70 Q150 56 128 58 Q106 56 86 70 Z",
                                fill=c["hair"]))
        elif gear == "shades":
            out.append(outlined(path, "M84 74 Q84 34 128 32 Q172 34 172 74 Q158 50 128 52 Q98 50 84 74 Z",
                                fill=c["hair"]))
        elif gear == "veil":
            out.append(outlined(path, "M86 90 Q86 40 128 40 Q170 40 170 90 Q168 58 128 56 Q88 58 86 90 Z",
                                fill=c["trim"]))
            out.append(path("M100 58 Q128 48 156 58", fill="none", stroke=c["hair"], stroke_width=6))
        elif gear == "wizard":
            out.append(outlined(path, "M86 84 Q84 44 128 42 Q172 44 170 84 Q160 62 150 70 Q140 58 128 66 "
                                      "Q116 58 106 70 Q96 62 86 84 Z", fill=c["hair"]))
        elif gear == "ribbon":
            out.append(outlined(path, "M84 86 Q82 36 128 34 Q174 36 172 86 Q166 60 152 66 Q146 54 128 60 "
                                      "Q110 54 104 66 Q90 60 84 86 Z", fill=c["hair"]))
        out.extend(face(c, name, dx, fire))
    else:
        if gear in ("fedora", "goggles", "shades", "wizard", "ribbon"):
            out.append(outlined(circle, hx - 44 - dx * 0.2, hy + 8, 8, fill=c["skin"]))
            out.append(outlined(circle, hx + 44 - dx * 0.2, hy + 8, 8, fill=c["skin"]))
            out.append(outlined(circle, hx, hy, HEAD_R, fill=c["hair"]))
        if gear == "shades":
            out.append(path(f"M{fmt(170 - dx * 0.2)} 86 q6 10 -2 20", fill="none", stroke="#30323f", stroke_width=2.5))
        if gear == "ribbon":
            out.append(outlined(path, "M104 100 Q96 150 104 190 L152 190 Q160 150 152 100 Z", fill=c["hair"]))
        if gear == "goggles":
            out.append(line([(86, 66), (170, 66)], stroke="#5a3d1a", stroke_width=7))
    out.append(circle(hx, hy, HEAD_R - 2, fill=light))
    # headgear on top, the same from both sides
    if gear == "fedora":
        out.append(outlined(ellipse, hx, 46, 60, 12, fill="#6b4524"))
        out.append(outlined(path, "M94 46 Q92 14 128 12 Q164 14 162 46 Z", fill="#6b4524"))
        out.append(rect(94, 34, 68, 9, 0, fill="#2b1a0e"))
    elif gear == "goggles" and front:
        for gx in (110 + dx, 146 + dx):
            out.append(outlined(circle, gx, 56, 13, fill=P["brass"]))
            out.append(circle(gx, 56, 8, fill=c["trim"], fill_opacity=0.9))
            out.append(circle(gx - 3, 53, 2.5, fill=P["white"]))
        out.append(line([(123 + dx, 56), (133 + dx, 56)], stroke=P["brassDark"], stroke_width=4))
    elif gear == "goggles":
        out.append(outlined(rect, 118, 60, 20, 12, 3, fill=P["brass"], width=2.5))
    elif gear == "veil" and not front:
        out.append(path("M90 70 Q128 56 166 70", fill="none", stroke=c["trim"], stroke_width=5))
    elif gear == "hood" and not front:
        out.append(path("M128 20 Q134 70 128 120", fill="none", stroke="#4a0f1c", stroke_width=3))
    elif gear == "wizard":
        out.append(outlined(ellipse, hx, 48, 58, 11, fill=c["top"]))
        out.append(outlined(path, "M92 48 Q108 -2 150 0 Q138 8 132 18 Q150 30 164 48 Z", fill=c["top"]))
        out.append(path("M96 44 Q128 54 160 44", fill="none", stroke=c["trim"], stroke_width=5))
        out.append(poly(star_points(128, 30, 9, 4), fill=c["trim"]))
    elif gear == "ribbon":
        bx = 150 if front else 106
        out.append(outlined(path, f"M{bx} 36 l-18 -12 l0 24 Z", fill=c["trim"], width=2.5))
        out.append(outlined(path, f"M{bx} 36 l18 -12 l0 24 Z", fill=c["trim"], width=2.5))
        out.append(outlined(circle, bx, 36, 5, fill=c["trim"], width=2))
    elif gear == "shades" and front:
        out.append(path(f"M{fmt(84 + dx * 0.2)} 86 q-6 10 2 20", fill="none", stroke="#30323f", stroke_width=2.5))
    return out


def arm(shoulder, hand, c, name):
    sx, sy = shoulder
    hx, hy = hand
    mx, my = (sx + hx) / 2, (sy + hy) / 2
    out_dir = -1.0 if sx < CX else 1.0
    ctrl = (mx + out_dir * 10, my + 4)
    d = f"M{fmt(sx)} {fmt(sy)} Q{fmt(ctrl[0])} {fmt(ctrl[1])} {fmt(hx)} {fmt(hy)}"
    sleeve = c["top"]
    if name == "ShrineMaid":
        sleeve = c["top"]
    hand_fill = c["skin"] if name != "Executor" else "#2a1a1e"
    if name == "Teddy":
        hand_fill = c["trim"]
    return [
        path(d, fill="none", stroke=INK, stroke_width=23, stroke_linecap="round"),
        path(d, fill="none", stroke=sleeve, stroke_width=16, stroke_linecap="round"),
        circle(hx, hy, 9.5, fill=hand_fill, stroke=INK, stroke_width=3),
    ]


def arms_for(pose, hands, c, name):
    """Each hand goes to the shoulder that keeps the arms shortest."""
    sl = apply(pose.body, SHOULDER_L)
    sr = apply(pose.body, SHOULDER_R)
    h1, h2 = hands

    def dist(a, b):
        return math.hypot(a[0] - b[0], a[1] - b[1])

    if dist(sl, h1) + dist(sr, h2) <= dist(sl, h2) + dist(sr, h1):
        pairs = [(sl, h1), (sr, h2)]
    else:
        pairs = [(sl, h2), (sr, h1)]
    return pairs


def kick_marks(pose):
    """The local figure's weapon has no fire picture; short recoil strokes behind the grip say
    that it fired."""
    if not pose.fire:
        return []
    a = math.radians(pose.angle)
    ux, uy = math.cos(a), math.sin(a)
    px, py = -uy, ux
    gx, gy = apply(pose.weapon, (-6.0, 6.0))
    out = []
    for k in (-1, 0, 1):
        x0, y0 = gx - ux * 16 + px * k * 11, gy - uy * 16 + py * k * 11
        x1, y1 = x0 - ux * (12 - abs(k) * 4), y0 - uy * (12 - abs(k) * 4)
        out.append(line([(x0, y0), (x1, y1)], stroke=P["white"], stroke_width=3.5, stroke_opacity=0.75,
                        stroke_linecap="round", fill="none"))
    return out


def body_group(children, pose):
    return group(children, transform=mat_str(pose.body))


def character_pictures(name):
    """All 24 pictures of one character: {file stem: Doc}."""
    c = CHARACTERS[name]
    out = {}
    for direction in DIRS:
        for fire in (False, True):
            state = "Fire" if fire else "Aim"
            # ---- opponent figure, front view
            pose = Pose("front", direction, fire)
            dx = pose.face_shift
            stem = f"Enemy{direction}{state}"
            if direction == "Mid":
                d = Doc(256, 256, f"{name}{stem}Body")
                d.add(body_group(legs(c) + torso(d, name, c, "front"), pose))
                for s, h in arms_for(pose, pose.hands("A"), c, name):
                    d.add(*arm(s, h, c, name))
                out[f"{stem}Body"] = d
                h = Doc(256, 256, f"{name}{stem}Head")
                h.add(body_group(head(h, name, c, "front", dx, fire), pose))
                out[f"{stem}Head"] = h
            elif direction == "Left":
                d = Doc(256, 256, f"{name}{stem}Body")
                d.add(body_group(legs(c) + torso(d, name, c, "front") + head(d, name, c, "front", dx, fire), pose))
                for s, hp in arms_for(pose, pose.hands("A"), c, name):
                    d.add(*arm(s, hp, c, name))
                out[f"{stem}Body"] = d
            else:
                d = Doc(256, 256, f"{name}{stem}Body")
                d.add(body_group(legs(c) + torso(d, name, c, "front") + head(d, name, c, "front", dx, fire), pose))
                out[f"{stem}Body"] = d
                for posture in ("A", "B"):
                    pairs = arms_for(pose, pose.hands(posture), c, name)
                    # the grip hand (first hand point) stays behind the weapon
                    grip = pose.hands(posture)[0]
                    for layer in ("Back", "Front"):
                        hd = Doc(256, 256, f"{name}{stem}Hand{posture}{layer}")
                        for s, hp in pairs:
                            is_grip = hp == grip
                            if (layer == "Back") == is_grip:
                                hd.add(*arm(s, hp, c, name))
                        out[f"{stem}Hand{posture}{layer}"] = hd
            # ---- local figure, back view
            pose = Pose("back", direction, fire)
            dx = pose.face_shift
            stem = f"Player{direction}{state}"
            pairs = arms_for(pose, pose.hands("A"), c, name)
            if direction in ("Left", "Mid"):
                d = Doc(256, 256, f"{name}{stem}Body")
                d.add(body_group(legs(c) + torso(d, name, c, "back") + head(d, name, c, "back", dx, fire), pose))
                for s, hp in pairs:
                    d.add(*arm(s, hp, c, name))
                d.add(*kick_marks(pose))
                out[f"{stem}Body"] = d
            else:
                d = Doc(256, 256, f"{name}{stem}Body")
                d.add(body_group(legs(c) + torso(d, name, c, "back") + head(d, name, c, "back", dx, fire), pose))
                out[f"{stem}Body"] = d
                u = Doc(256, 256, f"{name}{stem}UpperBody")
                for s, hp in pairs:
                    u.add(*arm(s, hp, c, name))
                u.add(*kick_marks(pose))
                out[f"{stem}UpperBody"] = u
    return out


# ---------------------------------------------------------------- weapons
def _o(fn, *args, fill, w=3.0, **kw):
    return fn(*args, fill=fill, stroke=INK, stroke_width=w, stroke_linejoin="round", **kw)


def weapon_shape(doc, wtype):
    """(elements, muzzle x, bolt colour) of a weapon in its own frame."""
    e = []
    grip = _o(path, "M-8 4 L8 4 L4 24 Q-4 27 -12 23 Z", fill=P["steelDark"])
    sheen = doc.linear([(0, "#ffffff", 0.35), (0.5, "#ffffff", 0), (1, "#000000", 0.25)], 0, 0, 0, 1)
    if wtype == "Default":
        e += [grip, _o(rect, -14, -11, 60, 17, 6, fill=P["steel"]), _o(rect, 44, -8, 24, 11, 3, fill=P["steelDark"]),
              rect(-14, -11, 60, 17, 6, fill=sheen), _o(circle, 70, -2.5, 6, fill=P["rune"]),
              rect(2, -6, 26, 4, 2, fill=P["rune"], fill_opacity=0.8)]
        return e, 74, P["rune"]
    if wtype == "QuantumFreeze":
        e += [grip, _o(rect, -14, -12, 58, 19, 7, fill="#6fc8f0"), rect(-14, -12, 58, 19, 7, fill=sheen),
              _o(rect, 42, -8, 22, 11, 3, fill="#b9e9ff")]
        for x in (6, 20, 34):
            e.append(_o(poly, [(x, -12), (x + 6, -26), (x + 12, -12)], fill=P["ice"], w=2.5))
        e.append(_o(poly, [(64, -12), (82, -2.5), (64, 7)], fill=P["ice"], w=2.5))
        e.append(path("M14 -3 l8 0 M18 -7 l0 8 M15 -6 l6 6 M21 -6 l-6 6", stroke=P["white"], stroke_width=2))
        return e, 82, P["iceDeep"]
    if wtype == "TimeLag":
        e += [grip, _o(rect, -12, -10, 56, 16, 5, fill=P["brass"]), rect(-12, -10, 56, 16, 5, fill=sheen)]
        for x in (46, 54):
            e.append(_o(rect, x, -8, 7, 12, 2, fill=P["brassDark"], w=2.5))
        e.append(_o(path, "M60 -9 L76 -15 L76 10 L60 4 Z", fill=P["brassLight"]))
        e.append(_o(circle, 16, -2, 13, fill=P["cream"]))
        e.append(line([(16, -2), (16, -11)], stroke=INK, stroke_width=2.5))
        e.append(line([(16, -2), (22, 1)], stroke=INK, stroke_width=2.5))
        return e, 78, P["brassLight"]
    if wtype == "DevolveParticle":
        e += [grip, _o(rect, -14, -7, 70, 12, 4, fill=P["steel"]), rect(-14, -7, 70, 12, 4, fill=sheen)]
        liquid = doc.radial([(0, "#c8ffd2", 1), (0.6, P["ecto"], 1), (1, P["ectoDeep"], 1)], 0.4, 0.35, 0.7)
        e.append(_o(circle, 14, -6, 15, fill=liquid))
        e += [circle(9, -10, 3, fill=P["white"], fill_opacity=0.8), circle(18, -2, 2, fill=P["white"], fill_opacity=0.6)]
        e.append(_o(rect, 56, -10, 8, 18, 3, fill=P["steelDark"], w=2.5))
        e.append(_o(circle, 70, -1, 6, fill=P["ecto"]))
        return e, 74, P["ecto"]
    if wtype == "EctoBlast":
        e += [_o(path, "M-6 8 L8 8 L4 26 Q-4 29 -10 25 Z", fill=P["steelDark"]),
              _o(path, "M34 8 L44 8 L42 22 L34 22 Z", fill=P["steelDark"]),
              _o(rect, -28, -15, 98, 24, 8, fill="#3b8f4f"), rect(-28, -15, 98, 24, 8, fill=sheen)]
        for x in (-8, 18, 44):
            e.append(rect(x, -15, 6, 24, 0, fill="#245e33"))
        e.append(_o(rect, 66, -19, 12, 32, 4, fill="#245e33"))
        e.append(ellipse(78, -3, 3, 12, fill=P["ecto"]))
        e.append(_o(rect, 6, -24, 16, 8, 2, fill=P["steelDark"], w=2.5))
        return e, 80, P["ecto"]
    if wtype == "LaserBeam":
        e += [_o(path, "M-4 6 L10 6 L6 24 Q-2 27 -8 23 Z", fill=P["steelDark"]),
              _o(path, "M36 4 L46 4 L44 18 L36 18 Z", fill=P["steelDark"]),
              _o(path, "M-30 -4 L-14 -12 L60 -12 L64 -6 L64 6 L-14 6 L-30 8 Z", fill="#d7dcef"),
              _o(rect, 62, -6, 34, 8, 2, fill="#b9bfdc"),
              rect(-10, -4, 64, 4, 0, fill=P["danger"]),
              _o(rect, 4, -24, 30, 9, 4, fill=P["steelDark"], w=2.5),
              circle(34, -19.5, 3.5, fill=P["danger"])]
        e.append(circle(98, -2, 9, fill=P["danger"], fill_opacity=0.35))
        e.append(_o(circle, 98, -2, 5, fill=P["danger"], w=2))
        return e, 102, P["danger"]
    if wtype == "EctoRadiation":
        e += [grip, _o(rect, -14, -12, 46, 20, 6, fill=P["steelDark"]), rect(-14, -12, 46, 20, 6, fill=sheen),
              _o(rect, 30, -6, 36, 9, 3, fill=P["steel"])]
        for x in (36, 46, 56):
            e.append(_o(rect, x, -11, 5, 19, 2, fill=P["ecto"], w=2))
        e.append(_o(circle, 9, -2, 8, fill=P["gold"], w=2))
        for a in (-90, 30, 150):
            r = math.radians(a)
            e.append(circle(9 + 4.5 * math.cos(r), -2 + 4.5 * math.sin(r), 2.4, fill=INK))
        e.append(circle(72, -1.5, 10, fill=P["ecto"], fill_opacity=0.3))
        e.append(_o(circle, 72, -1.5, 6, fill=P["ecto"], w=2))
        return e, 76, P["ecto"]
    if wtype == "PhotonWave":
        e += [_o(path, "M-6 6 L8 6 L4 24 Q-4 27 -10 23 Z", fill=P["steelDark"]),
              _o(path, "M30 6 L40 6 L38 20 L30 20 Z", fill=P["steelDark"]),
              _o(rect, -22, -10, 74, 18, 6, fill="#ffcf3f"), rect(-22, -10, 74, 18, 6, fill=sheen),
              _o(rect, 48, -5, 14, 9, 2, fill=P["steelDark"], w=2.5),
              _o(path, "M60 -22 Q84 -1 60 20 L66 20 Q78 -1 66 -22 Z", fill=P["brassLight"]),
              circle(70, -1, 6, fill=P["white"]), circle(70, -1, 12, fill=P["gold"], fill_opacity=0.35)]
        return e, 78, P["gold"]
    if wtype == "SingleNote":
        e += [grip, _o(path, "M-14 -8 L40 -8 L62 -20 L80 -24 L80 18 L62 14 L40 4 L-14 4 Z", fill=P["brass"]),
              path("M-14 -8 L40 -8 L62 -20 L80 -24 L80 -14 L62 -10 L40 -2 L-14 -2 Z", fill=P["brassLight"],
                   fill_opacity=0.6),
              _o(ellipse, 80, -3, 5, 21, fill=P["brassDark"], w=2.5)]
        for x in (4, 14, 24):
            e.append(_o(rect, x, -18, 6, 10, 2, fill=P["brassLight"], w=2))
        e.append(path("M30 10 l0 -11 l7 2", fill="none", stroke="#ff7ad9", stroke_width=2.5))
        e.append(ellipse(28, 10, 3.2, 2.4, fill="#ff7ad9"))
        return e, 84, "#ff7ad9"
    if wtype == "DualShot":
        e += [grip, _o(rect, -14, -16, 44, 22, 6, fill="#e0552b"), rect(-14, -16, 44, 22, 6, fill=sheen),
              _o(rect, 28, -16, 40, 9, 3, fill=P["steel"]), _o(rect, 28, -5, 40, 9, 3, fill=P["steel"]),
              _o(rect, 64, -17, 8, 23, 2, fill=P["steelDark"], w=2.5),
              circle(2, -5, 4, fill=P["ember"])]
        return e, 74, P["ember"]
    raise ValueError(wtype)


WEAPONS = ("Default", "QuantumFreeze", "TimeLag", "DevolveParticle", "EctoBlast", "LaserBeam",
           "EctoRadiation", "PhotonWave", "SingleNote", "DualShot")
WEAPON_NOTES = {
    "Default": "grey spectre pistol with a cyan emitter",
    "QuantumFreeze": "ice-blue blaster with crystal fins",
    "TimeLag": "brass clock gun with a bell muzzle",
    "DevolveParticle": "steel nozzle with a bubbling green bulb",
    "EctoBlast": "fat green launcher tube (two-handed)",
    "LaserBeam": "long white rifle with a red lens (two-handed)",
    "EctoRadiation": "dark emitter with glowing green coils",
    "PhotonWave": "yellow dish projector (two-handed)",
    "SingleNote": "brass horn with valves",
    "DualShot": "orange double-barrel pistol",
}
BOLT = {}


def muzzle_flash(x, color):
    pts_ = star_points(x + 10, 0, 18, 7, n=6, rot=0)
    return group([
        circle(x + 8, 0, 16, fill=color, fill_opacity=0.3),
        poly(pts_, fill=color, stroke=P["white"], stroke_width=1.5),
        circle(x + 8, 0, 6, fill=P["white"]),
    ])


def weapon_pictures(wtype):
    out = {}
    for direction in DIRS:
        for view, fires in (("front", (False, True)), ("back", (False,))):
            for fire in fires:
                pose = Pose(view, direction, fire)
                if view == "front":
                    stem = f"Enemy{direction}{'Fire' if fire else 'Aim'}"
                else:
                    stem = f"Player{direction}"
                d = Doc(256, 256, f"{wtype}{stem}")
                elements, mx, bolt = weapon_shape(d, wtype)
                BOLT[wtype] = bolt
                if fire:
                    elements = elements + [muzzle_flash(mx, bolt)]
                d.add(group(elements, transform=mat_str(pose.weapon)))
                out[stem] = d
    return out


def muzzle_points():
    """Muzzle of an 80-unit barrel per pose, for the style guide."""
    rows = []
    for view in ("front", "back"):
        for direction in DIRS:
            pose = Pose(view, direction, False)
            x, y = apply(pose.weapon, (80.0, 0.0))
            rows.append((view, direction, x, y))
    return rows
