"""The board: night background, rune lane columns, portals, barriers, the occult gate with its
field states, and the two brass machines."""

import math
import random

from svg import P, Doc, circle, ellipse, rect, path, poly, line, group, fmt, star_points, glow_stroke

INK = P["ink"]

# Rune glyphs: short stroke sets on a 20 x 20 cell, our own marks, not letters of any script.
RUNES = [
    "M4 18 L10 2 L16 18 M7 11 L13 11",
    "M10 2 L10 18 M4 6 L16 14",
    "M4 4 L16 4 L10 12 L16 18 M4 18 L10 12",
    "M4 10 A6 6 0 1 1 16 10 M10 4 L10 18",
    "M4 2 L4 18 L16 18 M4 10 L14 4",
    "M10 2 L16 10 L10 18 L4 10 Z M10 7 L10 13",
]


def background(kind="match"):
    d = Doc(540, 960, f"Bg{kind}")
    rng = random.Random(7)
    sky = d.linear([(0, P["night"], 1), (0.5, P["board"], 1), (1, P["night"], 1)], 0, 0, 0, 1)
    d.add(rect(0, 0, 540, 960, fill=sky))
    d.add(ellipse(270, 480, 300, 520, fill=d.radial([(0, P["boardLift"], 0.9), (1, P["boardLift"], 0)])))
    d.add(circle(70, 70, 150, fill=d.radial([(0, "#9c8cff", 0.22), (1, "#9c8cff", 0)])))
    d.add(circle(62, 62, 26, fill="#e9e4ff", fill_opacity=0.75))
    d.add(circle(72, 56, 22, fill=P["night"], fill_opacity=0.85))
    for _ in range(70):
        x, y = rng.uniform(0, 540), rng.uniform(0, 960)
        d.add(circle(x, y, rng.uniform(0.6, 1.8), fill=P["runeSoft"], fill_opacity=rng.uniform(0.15, 0.5)))
    for y in (190, 330, 630, 770):
        d.add(ellipse(270 + rng.uniform(-40, 40), y, 300, 26, fill=P["haze"], fill_opacity=0.08))
    # graveyard at both margins, kept dark so the lanes stay the brightest thing
    for side in (0, 1):
        for i in range(5):
            y = 120 + i * 180 + rng.uniform(-20, 20)
            x = 22 if side == 0 else 518
            w, h = rng.uniform(18, 26), rng.uniform(26, 38)
            d.add(path(f"M{fmt(x - w / 2)} {fmt(y)} L{fmt(x - w / 2)} {fmt(y - h + w / 2)} "
                       f"A{fmt(w / 2)} {fmt(w / 2)} 0 0 1 {fmt(x + w / 2)} {fmt(y - h + w / 2)} L{fmt(x + w / 2)} {fmt(y)} Z",
                       fill="#0f0b26", stroke=P["violet"], stroke_width=1.5, stroke_opacity=0.6))
            d.add(ellipse(x, y + 2, w * 0.9, 4, fill="#0a0720", fill_opacity=0.8))
    # the portal line across the middle
    d.add(rect(0, 470, 540, 20, fill=d.linear([(0, P["rune"], 0), (0.5, P["rune"], 0.12), (1, P["rune"], 0)], 0, 0, 0, 1)))
    d.add(rect(0, 0, 540, 960, fill=d.radial([(0.55, "#000000", 0), (1, "#000000", 0.55)], 0.5, 0.5, 0.75)))
    return d


def lane_column():
    d = Doc(48, 640, "Lane")
    strip = d.linear([(0, P["rune"], 0.0), (0.18, P["rune"], 0.16), (0.5, P["violet"], 0.35),
                      (0.82, P["rune"], 0.16), (1, P["rune"], 0.0)], 0, 0, 1, 0)
    d.add(rect(0, 0, 48, 640, fill=strip))
    fade = d.linear([(0, P["rune"], 0.05), (0.5, P["rune"], 0.6), (1, P["rune"], 0.05)], 0, 0, 0, 1)
    for x in (5, 43):
        d.add(rect(x - 1.5, 0, 3, 640, fill=fade))
    for i, y in enumerate(range(30, 640, 58)):
        if abs(y + 10 - 320) < 40:
            continue
        glyph = RUNES[i % len(RUNES)]
        # faint and small: the lane symbol must stay the only clear mark on a lane
        d.add(group([path(glyph, fill="none", stroke=P["runeSoft"], stroke_width=2.4, stroke_opacity=0.22,
                          stroke_linecap="round", stroke_linejoin="round")], transform=f"translate(17 {y}) scale(0.7)"))
    return d


def portal(blink=False):
    d = Doc(128, 128, "Portal" + ("Glow" if blink else ""))
    if blink:
        d.add(circle(64, 64, 64, fill=d.radial([(0, P["white"], 0.0), (0.55, P["rune"], 0.55), (1, P["rune"], 0)])))
        return d
    d.add(circle(64, 64, 62, fill=d.radial([(0.6, P["haze"], 0.5), (1, P["haze"], 0)])))
    d.add(circle(64, 64, 50, fill=d.radial([(0, "#07051a", 1), (0.75, P["night"], 1), (1, P["violet"], 1)])))
    for i in range(6):
        a0 = i * 60
        r = 50
        x0, y0 = 64 + r * math.cos(math.radians(a0)), 64 + r * math.sin(math.radians(a0))
        x1, y1 = 64 + (r - 14) * math.cos(math.radians(a0 + 50)), 64 + (r - 14) * math.sin(math.radians(a0 + 50))
        d.add(path(f"M{fmt(x0)} {fmt(y0)} Q{fmt(64 + 56 * math.cos(math.radians(a0 + 30)))} "
                   f"{fmt(64 + 56 * math.sin(math.radians(a0 + 30)))} {fmt(x1)} {fmt(y1)}",
                   fill="none", stroke=P["rune"], stroke_width=3, stroke_opacity=0.6, stroke_linecap="round"))
    d.add(circle(64, 64, 50, fill="none", stroke=P["rune"], stroke_width=3.5))
    d.add(circle(64, 64, 55, fill="none", stroke=P["haze"], stroke_width=2, stroke_opacity=0.8,
                 stroke_dasharray="6 8"))
    return d


def pattern_plate():
    d = Doc(128, 128, "Plate")
    d.add(circle(64, 64, 58, fill=P["ink"], fill_opacity=0.72, stroke=P["cream"], stroke_width=2.5, stroke_opacity=0.5))
    return d


def barrier():
    d = Doc(1024, 64, "Barrier")
    band = d.linear([(0, P["rune"], 0), (0.5, P["rune"], 0.35), (1, P["rune"], 0)], 0, 0, 0, 1)
    d.add(rect(0, 8, 1024, 48, fill=band))
    d.add(glow_stroke("M8 32 L1016 32", P["rune"], 4))
    for i, x in enumerate(range(40, 1000, 64)):
        d.add(group([path(RUNES[i % len(RUNES)], fill="none", stroke=P["runeSoft"], stroke_width=2.5,
                          stroke_linecap="round", stroke_linejoin="round", stroke_opacity=0.8)],
                    transform=f"translate({x} 12) scale(0.8)"))
    return d


def gate_arch():
    d = Doc(1024, 288, "Arch")
    stone = d.linear([(0, "#5a5488", 1), (1, "#2a2550", 1)], 0, 0, 1, 0)
    arch = "M60 288 L60 110 Q512 -40 964 110 L964 288 L904 288 L904 138 Q512 20 120 138 L120 288 Z"
    d.add(path(arch, fill=stone, stroke=INK, stroke_width=5, stroke_linejoin="round"))
    d.add(path("M120 138 Q512 20 904 138", fill="none", stroke=P["brass"], stroke_width=6))
    for x in (60, 904):
        d.add(rect(x - 10, 96, 80, 26, 6, fill=P["brass"], stroke=INK, stroke_width=4))
        d.add(rect(x - 8, 262, 76, 26, 4, fill=P["brassDark"], stroke=INK, stroke_width=4))
        d.add(circle(x + 30, 190, 14, fill=P["rune"], fill_opacity=0.85, stroke=INK, stroke_width=3))
        d.add(circle(x + 30, 190, 26, fill=d.radial([(0, P["rune"], 0.5), (1, P["rune"], 0)])))
    d.add(circle(512, 46, 20, fill=P["brass"], stroke=INK, stroke_width=4))
    d.add(circle(512, 46, 9, fill=P["rune"]))
    for i, x in enumerate(range(220, 820, 100)):
        t = (x - 120) / 784.0
        y = 138 - 118 * 4 * t * (1 - t) * 0.92 + 4
        d.add(group([path(RUNES[i % len(RUNES)], fill="none", stroke=P["runeSoft"], stroke_width=2.5,
                          stroke_linecap="round")], transform=f"translate({fmt(x - 10)} {fmt(y - 30)})"))
    return d


def gate_field(state):
    d = Doc(1024, 288, f"Field{state}")
    inner = "M120 288 L120 138 Q512 20 904 138 L904 288 Z"
    if state == "On":
        col, alpha = P["rune"], 0.38
    elif state == "Damaged":
        col, alpha = "#c77dff", 0.26
    else:
        col, alpha = P["steel"], 0.07
    fill = d.linear([(0, col, alpha * 0.5), (0.6, col, alpha), (1, col, alpha * 1.3)], 0, 0, 0, 1)
    d.add(path(inner, fill=fill))
    if state != "Spent":
        for x in range(160, 900, 56):
            d.add(line([(x, 130 if 300 < x < 730 else 150), (x, 288)], stroke=col, stroke_width=2,
                       stroke_opacity=alpha * 1.2, fill="none"))
        d.add(path("M120 288 L120 138 Q512 20 904 138 L904 288", fill="none", stroke=col, stroke_width=5,
                   stroke_opacity=0.8))
    if state == "Damaged":
        for cx, cy in ((330, 180), (690, 210)):
            d.add(path(f"M{cx} {cy} l-30 -26 m30 26 l34 -18 m-34 18 l-6 40 m6 -40 l28 30",
                       fill="none", stroke=P["white"], stroke_width=3, stroke_opacity=0.7, stroke_linecap="round"))
    if state == "Spent":
        for x, y in ((260, 220), (512, 150), (770, 240)):
            d.add(poly(star_points(x, y, 10, 3, 4), fill=P["steel"], fill_opacity=0.5))
    return d


def gate_floor():
    d = Doc(1024, 96, "Floor")
    d.add(rect(40, 8, 944, 80, 20, fill=P["violet"], fill_opacity=0.55, stroke=P["rune"], stroke_width=3,
               stroke_opacity=0.6))
    for i, x in enumerate(range(90, 960, 72)):
        d.add(group([path(RUNES[(i + 2) % len(RUNES)], fill="none", stroke=P["rune"], stroke_width=2.5,
                          stroke_opacity=0.55, stroke_linecap="round")], transform=f"translate({x} 30) scale(1.3)"))
    return d


def machine(kind, ready):
    d = Doc(128, 128, f"{kind}{'Ready' if ready else 'Spent'}")
    brass = d.linear([(0, P["brassLight"], 1), (0.5, P["brass"], 1), (1, P["brassDark"], 1)], 0, 0, 1, 0)
    dull = d.linear([(0, "#8a7a62", 1), (1, "#4a3e2e", 1)], 0, 0, 1, 0)
    metal = brass if ready else dull
    d.add(ellipse(64, 116, 44, 9, fill="#000000", fill_opacity=0.35))
    d.add(path("M28 116 L36 92 L92 92 L100 116 Z", fill=metal, stroke=INK, stroke_width=3.5, stroke_linejoin="round"))
    d.add(rect(26, 110, 76, 10, 3, fill=P["brassDark"] if ready else "#3b3226", stroke=INK, stroke_width=3))
    if kind == "Stunner":
        d.add(rect(52, 44, 24, 50, 4, fill=metal, stroke=INK, stroke_width=3.5))
        for y in range(50, 92, 8):
            d.add(line([(50, y), (78, y + 3)], stroke=P["brassDark"] if ready else "#2e261c", stroke_width=3))
        if ready:
            d.add(circle(64, 32, 30, fill=d.radial([(0, P["rune"], 0.55), (1, P["rune"], 0)])))
            d.add(circle(64, 32, 15, fill=P["runeSoft"], stroke=INK, stroke_width=3))
            d.add(circle(60, 28, 5, fill=P["white"]))
            for a in (200, 270, 340):
                r = math.radians(a)
                x, y = 64 + 18 * math.cos(r), 32 + 18 * math.sin(r)
                d.add(path(f"M{fmt(x)} {fmt(y)} l{fmt(8 * math.cos(r) - 4)} {fmt(8 * math.sin(r))} "
                           f"l{fmt(6)} {fmt(2)} l{fmt(6 * math.cos(r))} {fmt(8 * math.sin(r))}",
                           fill="none", stroke=P["rune"], stroke_width=3, stroke_linecap="round"))
        else:
            d.add(circle(64, 34, 14, fill="#3a3550", stroke=INK, stroke_width=3))
            d.add(path("M56 26 L64 36 L60 44 M68 24 L66 34", fill="none", stroke=INK, stroke_width=2.5))
            for i, (x, y, r) in enumerate(((58, 14, 7), (70, 6, 9), (62, -2, 6))):
                d.add(circle(x, y + 4, r, fill=P["steel"], fill_opacity=0.3 - i * 0.07))
    else:
        d.add(circle(64, 58, 36, fill=metal, stroke=INK, stroke_width=3.5))
        d.add(circle(64, 58, 25, fill="#05030f", stroke=INK, stroke_width=3))
        if ready:
            d.add(circle(64, 58, 25, fill=d.radial([(0, "#05030f", 1), (0.7, "#4b1f9c", 0.8), (1, "#c77dff", 0.9)])))
            for i in range(3):
                a = i * 120
                r1 = math.radians(a)
                r2 = math.radians(a + 110)
                d.add(path(f"M{fmt(64 + 22 * math.cos(r1))} {fmt(58 + 22 * math.sin(r1))} "
                           f"Q{fmt(64 + 4 * math.cos(r1 + 1))} {fmt(58 + 4 * math.sin(r1 + 1))} "
                           f"{fmt(64 + 10 * math.cos(r2))} {fmt(58 + 10 * math.sin(r2))}",
                           fill="none", stroke="#d9b8ff", stroke_width=2.5, stroke_linecap="round"))
            d.add(circle(64, 58, 4, fill=P["white"]))
            for a in range(0, 360, 45):
                r = math.radians(a)
                d.add(circle(64 + 31 * math.cos(r), 58 + 31 * math.sin(r), 3, fill=P["brassLight"], stroke=INK,
                             stroke_width=1.5))
        else:
            d.add(path("M40 40 L58 56 L50 70 M86 46 L72 58", fill="none", stroke=INK, stroke_width=3))
            d.add(path("M88 30 L100 20 L96 34 Z", fill="#6e6250", stroke=INK, stroke_width=2.5))
    return d


def black_hole_vortex():
    d = Doc(256, 256, "Vortex")
    d.add(circle(128, 128, 126, fill=d.radial([(0, "#05030f", 1), (0.35, "#2a0f5e", 0.9), (0.7, "#7b3fe4", 0.45),
                                                (1, "#c77dff", 0)])))
    for i in range(5):
        a = i * 72
        pts_d = []
        for k in range(12):
            t = k / 11
            r = 110 * (1 - t) + 14
            ang = math.radians(a + t * 260)
            pts_d.append((128 + r * math.cos(ang), 128 + r * math.sin(ang)))
        d.add(line(pts_d, fill="none", stroke="#d9b8ff", stroke_width=4, stroke_opacity=0.7, stroke_linecap="round"))
    d.add(circle(128, 128, 16, fill="#000000"))
    return d


def stun_burst():
    d = Doc(128, 128, "StunBurst")
    d.add(circle(64, 64, 60, fill=d.radial([(0, P["rune"], 0.5), (1, P["rune"], 0)])))
    for a in range(0, 360, 60):
        r = math.radians(a)
        x0, y0 = 64 + 14 * math.cos(r), 64 + 14 * math.sin(r)
        pts_ = [(x0, y0)]
        for k in range(1, 4):
            rr = 14 + k * 14
            jitter = math.radians(a + (12 if k % 2 else -12))
            pts_.append((64 + rr * math.cos(jitter), 64 + rr * math.sin(jitter)))
        d.add(line(pts_, fill="none", stroke=P["runeSoft"], stroke_width=4, stroke_linecap="round",
                   stroke_linejoin="round"))
    d.add(circle(64, 64, 10, fill=P["white"]))
    return d


def all_board(w):
    w.save("Board/Background.svg", background(), "night board: blue-violet ground, moon glow, graves at the margins, portal line across the middle (fills the screen, 9:16)")
    w.save("Board/LaneColumn.svg", lane_column(), "one lane as a glowing rune column, portal end to barrier end (3 x 40 world units; the portal sits at its middle)")
    w.save("Board/Portal.svg", portal(), "portal ring with a dark centre; the lane symbol is drawn on it at about 70% of its size")
    w.save("Board/PortalGlow.svg", portal(True), "soft cyan halo behind a portal, for highlight and blinking")
    w.save("Board/PatternPlate.svg", pattern_plate(), "dark disc behind a lane symbol where no portal is drawn (keeps the cream symbol legible)")
    w.save("Board/Barrier.svg", barrier(), "a player's barrier: glowing rune line across all four lanes (16 x 1 world units)")
    w.save("Gate/Arch.svg", gate_arch(), "occult gate: stone arch with brass caps and rune lamps (drawn over the field; turn 180 degrees for the opponent)")
    for state, note in (("On", "both machines ready: bright cyan curtain"), ("Damaged", "one machine spent: dim violet flickering curtain with cracks"), ("Spent", "no machine left: field gone, grey embers")):
        w.save(f"Gate/Field{state}.svg", gate_field(state), f"gate field, {note} (same view box as the arch)")
    w.save("Gate/Floor.svg", gate_floor(), "gate flooring: rune slab under the gate (its opacity drops once both machines are spent)")
    for kind, note in (("Stunner", "brass coil with a cyan orb"), ("BlackHole", "brass ring around a violet singularity")):
        w.save(f"Machines/{kind}Ready.svg", machine(kind, True), f"{kind} machine ready: {note}")
        w.save(f"Machines/{kind}Spent.svg", machine(kind, False), f"{kind} machine spent: dull, cracked, dark")
    w.save("Effects/BlackHole/Vortex.svg", black_hole_vortex(), "black hole machine going off: violet vortex (sweeps its half of the lanes)")
    w.save("Effects/Stunner/Burst.svg", stun_burst(), "stunner machine going off: cyan lightning burst")
