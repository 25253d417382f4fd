"""Ghosts of the three types on a 128 x 128 canvas.

"Up" pictures float up the screen (head at the top, tail trailing below): the opponent's side.
"Down" pictures float down toward the local player (head low, tail trailing above). The face
stays upright in both. Four walking frames bob and wave the tail; the frozen look is the
first frame tinted blue inside a block of ice."""

import math

from svg import P, Doc, circle, ellipse, path, poly, group, fmt, star_points

TYPES = {
    # width, body length below the head centre, taper of the tail, tint, opacity
    "Normal": dict(w=66.0, top=20.0, length=64.0, taper=0.92, waves=3, tint=P["ghost"], alpha=0.82,
                   note="round pale ghost with big eyes"),
    "Fast": dict(w=48.0, top=12.0, length=72.0, taper=0.55, waves=2, tint="#e4fbff", alpha=0.78,
                 note="slim ghost with trailing wisps and a grin"),
    "Slow": dict(w=94.0, top=8.0, length=70.0, taper=1.0, waves=4, tint="#ece6ff", alpha=0.88,
                 note="large heavy ghost with drooping eyes"),
}


def body_path(t, phase):
    w = t["w"]
    r = w / 2
    cx = 64.0
    hy = t["top"] + r
    bottom = hy + t["length"] - r * 0.2
    half_b = r * t["taper"]
    n = t["waves"]
    amp = 6.0 if n > 2 else 8.0
    d = [f"M{fmt(cx - r)} {fmt(hy)}", f"A{fmt(r)} {fmt(r)} 0 0 1 {fmt(cx + r)} {fmt(hy)}"]
    d.append(f"Q{fmt(cx + r + 2)} {fmt((hy + bottom) / 2)} {fmt(cx + half_b)} {fmt(bottom)}")
    seg = 2 * half_b / n
    for i in range(n):
        x0 = cx + half_b - i * seg
        x1 = x0 - seg
        wave = amp * (1.0 + 0.45 * math.sin(phase + i * 1.7))
        d.append(f"Q{fmt(x0 - seg * 0.25)} {fmt(bottom - wave)} {fmt((x0 + x1) / 2)} {fmt(bottom - wave * 0.4)}")
        d.append(f"Q{fmt(x1 + seg * 0.25)} {fmt(bottom + wave * 0.5)} {fmt(x1)} {fmt(bottom)}")
    d.append(f"Q{fmt(cx - r - 2)} {fmt((hy + bottom) / 2)} {fmt(cx - r)} {fmt(hy)} Z")
    return " ".join(d), hy, bottom


def wisps(t, phase, bottom):
    out = []
    for i, off in enumerate((-12.0, 0.0, 12.0)):
        sway = 5.0 * math.sin(phase + i)
        x = 64 + off
        d = (f"M{fmt(x)} {fmt(bottom - 6)} q{fmt(sway)} 10 {fmt(-sway * 0.5)} 18 "
             f"t{fmt(sway)} 12")
        out.append(path(d, fill="none", stroke=t["tint"], stroke_width=5 - abs(off) / 6,
                        stroke_opacity=0.55, stroke_linecap="round"))
    return out


def face(kind, cx, cy, mood="walk"):
    ink = P["ink"]
    out = []
    if kind == "Normal":
        for x in (cx - 12, cx + 12):
            out.append(ellipse(x, cy, 6.5, 8.5, fill=ink))
            out.append(circle(x - 2, cy - 3, 2.2, fill=P["white"]))
        out.append(ellipse(cx, cy + 15, 5, 4 if mood == "walk" else 6, fill=ink))
        out += [circle(cx - 21, cy + 9, 4.5, fill="#ff8fb0", fill_opacity=0.35),
                circle(cx + 21, cy + 9, 4.5, fill="#ff8fb0", fill_opacity=0.35)]
    elif kind == "Fast":
        for x, s in ((cx - 8, 1), (cx + 8, -1)):
            out.append(path(f"M{fmt(x - 5)} {fmt(cy - 2 - s * 2)} L{fmt(x + 5)} {fmt(cy - 2 + s * 2)} "
                            f"L{fmt(x + 3)} {fmt(cy + 4)} L{fmt(x - 4)} {fmt(cy + 4)} Z", fill=ink))
        out.append(path(f"M{fmt(cx - 9)} {fmt(cy + 11)} Q{fmt(cx)} {fmt(cy + 20)} {fmt(cx + 9)} {fmt(cy + 11)} Z",
                        fill=ink))
        out.append(path(f"M{fmt(cx - 4)} {fmt(cy + 12.5)} l3 3 l3 -3", fill=P["white"]))
    else:
        for x in (cx - 20, cx + 20):
            out.append(ellipse(x, cy + 2, 9, 7, fill=ink))
            out.append(path(f"M{fmt(x - 11)} {fmt(cy)} Q{fmt(x)} {fmt(cy - 8)} {fmt(x + 11)} {fmt(cy)} Z",
                            fill="#c9bff0"))
            out.append(circle(x - 3, cy + 3, 2.2, fill=P["white"]))
        out.append(path(f"M{fmt(cx - 16)} {fmt(cy + 24)} Q{fmt(cx)} {fmt(cy + 14)} {fmt(cx + 16)} {fmt(cy + 24)}",
                        fill="none", stroke=ink, stroke_width=4, stroke_linecap="round"))
        out.append(ellipse(cx, cy + 36, 30, 5, fill=P["ghostDeep"], fill_opacity=0.25))
    return out


def ghost(kind, frame, down, frozen=False):
    t = TYPES[kind]
    name = f"{kind}{'Down' if down else 'Up'}{'Frozen' if frozen else frame}"
    d = Doc(128, 128, name)
    phase = frame * math.pi / 2
    bob = (0.0, -2.5, 0.0, 2.5)[frame % 4]
    shape, hy, bottom = body_path(t, phase)
    tint = P["ice"] if frozen else t["tint"]
    fill = d.linear([(0, tint, t["alpha"]), (0.55, tint, t["alpha"] * 0.9), (1, tint, 0.22)], 0, 0, 0, 1)
    halo = d.radial([(0, tint, 0.32), (0.6, tint, 0.1), (1, tint, 0)])
    shade = d.linear([(0, P["ghostDeep"], 0), (0.7, P["ghostDeep"], 0), (1, P["ghostDeep"], 0.35)], 0, 0, 1, 0)
    parts = [ellipse(64, (hy + bottom) / 2, t["w"] / 2 + 18, (bottom - t["top"]) / 2 + 14, fill=halo)]
    if kind == "Fast":
        parts += wisps(t, phase, bottom)
    parts += [
        path(shape, fill=fill, stroke=P["ghostDeep"], stroke_width=2.5, stroke_opacity=0.7, stroke_linejoin="round"),
        path(shape, fill=shade),
        ellipse(64 - t["w"] * 0.2, hy - t["w"] * 0.22, t["w"] * 0.16, t["w"] * 0.09, fill=P["white"], fill_opacity=0.55),
    ]
    body = group(parts, transform=f"translate(0 {fmt(bob)})" if not down else f"rotate(180 64 64) translate(0 {fmt(bob)})")
    d.add(body)
    face_y = hy + bob + (4 if kind != "Slow" else 0)
    if down:
        face_y = 128 - hy - bob + (2 if kind != "Slow" else -6)
    d.add(*face(kind, 64, face_y, "frozen" if frozen else "walk"))
    if frozen:
        block = [(18, 14), (64, 4), (110, 16), (120, 70), (104, 122), (30, 124), (8, 70)]
        d.add(poly(block, fill=P["iceDeep"], fill_opacity=0.28, stroke=P["ice"], stroke_width=3,
                   stroke_linejoin="round"))
        d.add(path("M26 30 L44 18 M90 22 L104 40 M20 80 L30 100", stroke=P["white"], stroke_width=3,
                   stroke_opacity=0.8, stroke_linecap="round"))
    return d


def death_puff(frame):
    """Four frames: a pale burst that spreads and fades."""
    d = Doc(128, 128, f"Death{frame}")
    k = frame / 3.0
    alpha = 0.9 - 0.7 * k
    r = 18 + 30 * k
    d.add(circle(64, 64, r + 10, fill=d.radial([(0, P["ghost"], alpha * 0.6), (1, P["ghost"], 0)])))
    for i in range(7):
        a = math.radians(i * 360 / 7 + frame * 12)
        px, py = 64 + r * math.cos(a), 64 + r * math.sin(a)
        d.add(circle(px, py, 9 - 5 * k, fill=P["ghost"], fill_opacity=alpha))
    for i in range(5):
        a = math.radians(i * 72 + 36 + frame * 20)
        rr = r * 1.25
        d.add(poly(star_points(64 + rr * math.cos(a), 64 + rr * math.sin(a), 6, 2, 4, 45), fill=P["runeSoft"],
                   fill_opacity=alpha))
    if frame < 2:
        d.add(circle(64, 64, 12 - 6 * frame, fill=P["white"], fill_opacity=0.9))
    return d


def all_ghosts(writer):
    for kind, t in TYPES.items():
        for down in (False, True):
            tag = "Down" if down else "Up"
            for f in range(4):
                writer.save(f"Ghosts/{kind}/Walk{tag}{f + 1}.svg", ghost(kind, f, down),
                            f"{t['note']}, floating {tag.lower()} the screen, walking frame {f + 1} of 4")
            writer.save(f"Ghosts/{kind}/Frozen{tag}.svg", ghost(kind, 0, down, frozen=True),
                        f"{kind} ghost floating {tag.lower()}, frozen in ice (standing still)")
    for f in range(4):
        writer.save(f"Ghosts/Death{f + 1}.svg", death_puff(f), f"ghost death puff, frame {f + 1} of 4")
