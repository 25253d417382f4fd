"""Small helpers shared by the sprite generators: the palette, document framing, and a few
shape builders. Every picture is plain SVG 1.1 that librsvg draws without filters."""

import math
import os

# The palette of assets/STYLE.md. Keep the two in step.
P = {
    # night and board
    "void": "#0b0819",
    "night": "#141033",
    "board": "#1d1747",
    "boardLift": "#2a2163",
    "violet": "#3e2f8a",
    "haze": "#6d5fc9",
    "ink": "#100c26",
    # spectral light
    "rune": "#5ef2e0",
    "runeSoft": "#b4fff6",
    "ecto": "#7dff9a",
    "ectoDeep": "#2fae5a",
    # ghosts
    "ghost": "#e9f1ff",
    "ghostShade": "#a4b6ea",
    "ghostDeep": "#6f7fc2",
    # metal
    "brass": "#c9963b",
    "brassLight": "#f3d27a",
    "brassDark": "#7a5420",
    "steel": "#8e94b8",
    "steelDark": "#4a4f72",
    # accents
    "danger": "#ff4d6d",
    "dangerDeep": "#a3173a",
    "ember": "#ff9e3d",
    "ice": "#c4f1ff",
    "iceDeep": "#5cc6f2",
    "gold": "#ffd54a",
    "goldDeep": "#e08a00",
    "cream": "#f4e9c8",
    "white": "#ffffff",
}

# Line weights on a 256 canvas; halve for 128 canvases.
OUTLINE = 4.0
DETAIL = 2.5


def fmt(v):
    """Numbers with at most two decimals keep the files short and diffs quiet."""
    if isinstance(v, float):
        s = f"{v:.2f}".rstrip("0").rstrip(".")
        return s if s not in ("-0", "") else "0"
    return str(v)


def pts(points):
    return " ".join(f"{fmt(float(x))},{fmt(float(y))}" for x, y in points)


class Doc:
    """One SVG document. Gradient ids are prefixed with the document's name so pictures can be
    inlined together (contact sheet) without clashing."""

    def __init__(self, width, height, name="pic"):
        self.w = width
        self.h = height
        self.prefix = "".join(c for c in name if c.isalnum()) or "pic"
        self.defs = []
        self.body = []
        self._n = 0

    def uid(self, stem):
        self._n += 1
        return f"{self.prefix}{stem}{self._n}"

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = self.uid("lg")
        s = "".join(
            f'<stop offset="{fmt(float(o))}" stop-color="{c}" stop-opacity="{fmt(float(a))}"/>'
            for o, c, a in stops
        )
        self.defs.append(
            f'<linearGradient id="{gid}" x1="{fmt(float(x1))}" y1="{fmt(float(y1))}" '
            f'x2="{fmt(float(x2))}" y2="{fmt(float(y2))}">{s}</linearGradient>'
        )
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        gid = self.uid("rg")
        s = "".join(
            f'<stop offset="{fmt(float(o))}" stop-color="{c}" stop-opacity="{fmt(float(a))}"/>'
            for o, c, a in stops
        )
        focus = ""
        if fx is not None:
            focus = f' fx="{fmt(float(fx))}" fy="{fmt(float(fy))}"'
        self.defs.append(
            f'<radialGradient id="{gid}" cx="{fmt(float(cx))}" cy="{fmt(float(cy))}" '
            f'r="{fmt(float(r))}"{focus}>{s}</radialGradient>'
        )
        return f"url(#{gid})"

    def add(self, *elements):
        for e in elements:
            if e:
                self.body.append(e)

    def text(self):
        head = (
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
            f'viewBox="0 0 {self.w} {self.h}">'
        )
        defs = f"<defs>{''.join(self.defs)}</defs>" if self.defs else ""
        return head + "\n" + (defs + "\n" if defs else "") + "\n".join(self.body) + "\n</svg>\n"


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        key = k.rstrip("_").replace("_", "-")
        out.append(f'{key}="{fmt(v) if isinstance(v, (int, float)) else v}"')
    return " ".join(out)


def circle(cx, cy, r, **kw):
    return f'<circle cx="{fmt(float(cx))}" cy="{fmt(float(cy))}" r="{fmt(float(r))}" {attrs(**kw)}/>'


def ellipse(cx, cy, rx, ry, **kw):
    return (
        f'<ellipse cx="{fmt(float(cx))}" cy="{fmt(float(cy))}" rx="{fmt(float(rx))}" '
        f'ry="{fmt(float(ry))}" {attrs(**kw)}/>'
    )


def rect(x, y, w, h, rx=0, **kw):
    return (
        f'<rect x="{fmt(float(x))}" y="{fmt(float(y))}" width="{fmt(float(w))}" '
        f'height="{fmt(float(h))}" rx="{fmt(float(rx))}" {attrs(**kw)}/>'
    )


def path(d, **kw):
    return f'<path d="{d}" {attrs(**kw)}/>'


def poly(points, **kw):
    return f'<polygon points="{pts(points)}" {attrs(**kw)}/>'


def line(points, **kw):
    return f'<polyline points="{pts(points)}" {attrs(**kw)}/>'


def group(children, transform=None, **kw):
    t = f' transform="{transform}"' if transform else ""
    a = attrs(**kw)
    a = " " + a if a else ""
    return f"<g{t}{a}>" + "".join(c for c in children if c) + "</g>"


def star_points(cx, cy, r_out, r_in, n=5, rot=-90.0):
    out = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def glow_circle(doc, cx, cy, r, color, strength=0.55):
    """Soft halo: a radial gradient from the colour to nothing."""
    fill = doc.radial([(0, color, strength), (0.45, color, strength * 0.45), (1, color, 0)])
    return circle(cx, cy, r, fill=fill)


def glow_stroke(d, color, width, core=None):
    """Glowing line: two wide translucent strokes under a bright core."""
    core = core or P["white"]
    return group(
        [
            path(d, stroke=color, stroke_width=width * 3.2, stroke_opacity=0.16),
            path(d, stroke=color, stroke_width=width * 1.8, stroke_opacity=0.35),
            path(d, stroke=color, stroke_width=width),
            path(d, stroke=core, stroke_width=width * 0.4, stroke_opacity=0.85),
        ],
        fill="none",
        stroke_linecap="round",
        stroke_linejoin="round",
    )


def rot(x, y, deg, cx=0.0, cy=0.0):
    a = math.radians(deg)
    dx, dy = x - cx, y - cy
    return cx + dx * math.cos(a) - dy * math.sin(a), cy + dx * math.sin(a) + dy * math.cos(a)


class Writer:
    """Collects every generated file with a one-line description for the style guide."""

    def __init__(self, root):
        self.root = root
        self.entries = []

    def save(self, rel, doc, note):
        full = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(doc.text())
        self.entries.append((rel, doc.w, doc.h, note))
