#!/usr/bin/env python3
"""Lays every picture under assets/sprites/ (or those whose path starts with a prefix) on one
sheet and renders it to PNG with rsvg-convert, for looking at the set as a whole.

    python3 tools/art/contact_sheet.py OUT.png [PREFIX ...] [--cell N] [--cols N]
    python3 tools/art/contact_sheet.py docs/art-contact-sheet.png --overview
"""

import argparse
import os
import re
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SPRITES = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "sprites"))


def inline(text, tag, x, y, size):
    text = re.sub(r"<\?xml[^>]*>", "", text)
    text = re.sub(r'id="([^"]+)"', lambda m: f'id="{tag}{m.group(1)}"', text)
    text = re.sub(r"url\(#([^)]+)\)", lambda m: f"url(#{tag}{m.group(1)})", text)
    text = re.sub(r'href="#([^"]+)"', lambda m: f'href="#{tag}{m.group(1)}"', text)
    text = re.sub(r'\s(width|height)="[^"]*"', "", text, count=2)
    return text.replace("<svg ", f'<svg x="{x}" y="{y}" width="{size}" height="{size}" ', 1)


def overview():
    """One or two pictures of every family: the sheet kept in docs/."""
    picks = ["Board/Portal", "Gate/FieldOn", "Machines/", "Ghosts/Normal/WalkUp1", "Ghosts/Normal/WalkDown1",
             "Ghosts/Normal/FrozenUp", "Ghosts/Fast/WalkUp1", "Ghosts/Fast/WalkDown1", "Ghosts/Slow/WalkUp1",
             "Ghosts/Slow/WalkDown1", "Ghosts/Death2", "Bullets/", "Results/StarFilled", "Results/BannerWin",
             "Icons/Trophy", "Icons/Coin", "patterns/"]
    for c in ("JonesJr", "NuttySci", "ManInShad", "HolyMaid", "Executor", "WizKid", "ShrineMaid", "Teddy"):
        picks += [f"Characters/{c}/EnemyLeftAimBody", f"Characters/{c}/PlayerLeftAimBody"]
    for w in ("Default", "QuantumFreeze", "TimeLag", "DevolveParticle", "EctoBlast", "LaserBeam", "EctoRadiation",
              "PhotonWave", "SingleNote", "DualShot"):
        picks.append(f"Weapons/{w}/EnemyLeftFire")
    picks += [f"Chests/{c}/Closed" for c in ("Wooden", "Sealed", "Ancient", "Mystery")]
    return picks


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("prefixes", nargs="*")
    ap.add_argument("--cell", type=int, default=96)
    ap.add_argument("--cols", type=int, default=16)
    ap.add_argument("--bg", default="#1d1747")
    ap.add_argument("--overview", action="store_true", help="the docs sheet: a few of each family")
    a = ap.parse_args()
    if a.overview:
        a.prefixes = overview()
        a.cell = 64
    files = []
    for base, _, names in os.walk(SPRITES):
        for n in names:
            if n.endswith(".svg"):
                rel = os.path.relpath(os.path.join(base, n), SPRITES)
                if not a.prefixes or any(rel.startswith(p) for p in a.prefixes):
                    files.append(rel)
    files.sort()
    cell, cols = a.cell, a.cols
    label = 12
    rows = (len(files) + cols - 1) // cols
    W, H = cols * cell, rows * (cell + label)
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}">',
             f'<rect width="{W}" height="{H}" fill="{a.bg}"/>']
    for i, rel in enumerate(files):
        x, y = (i % cols) * cell, (i // cols) * (cell + label)
        with open(os.path.join(SPRITES, rel), encoding="utf-8") as f:
            parts.append(inline(f.read(), f"c{i}_", x + 2, y + 2, cell - 4))
        short = rel[:-4].replace("Characters/", "").replace("Weapons/", "")
        if len(short) > cell // 5:
            short = "…" + short[-(cell // 5):]
        parts.append(f'<text x="{x + 2}" y="{y + cell + 9}" font-family="DejaVu Sans" font-size="8" '
                     f'fill="#b4fff6">{short}</text>')
    parts.append("</svg>")
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as t:
        t.write("\n".join(parts))
        tmp = t.name
    subprocess.run(["rsvg-convert", tmp, "-o", a.out], check=True)
    os.unlink(tmp)
    print(f"{len(files)} pictures -> {a.out}")


if __name__ == "__main__":
    main()
