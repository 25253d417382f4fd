"""Bullets, power-up effects, unit effects and particles. Bullets point up the screen (the
bullet turns toward its ghost from there). Particles are near-white so a tint colours them."""

import math

from svg import P, Doc, circle, ellipse, rect, path, poly, line, group, fmt, star_points, glow_stroke
import figures

INK = P["ink"]


def bolt(d, color, core=P["white"]):
    return [
        ellipse(16, 32, 14, 30, fill=d.radial([(0, color, 0.55), (1, color, 0)])),
        path("M16 4 Q24 22 20 48 Q16 60 12 48 Q8 22 16 4 Z", fill=color),
        path("M16 10 Q20 24 18 42 Q16 50 14 42 Q12 24 16 10 Z", fill=core, fill_opacity=0.9),
    ]


def bullet(wtype):
    d = Doc(32, 64, f"Bullet{wtype}")
    c = figures.BOLT.get(wtype, P["rune"])
    if wtype == "QuantumFreeze":
        d.add(ellipse(16, 32, 14, 30, fill=d.radial([(0, c, 0.5), (1, c, 0)])))
        d.add(poly([(16, 2), (25, 30), (16, 60), (7, 30)], fill=P["ice"], stroke=P["iceDeep"], stroke_width=2))
        d.add(line([(16, 6), (16, 56)], stroke=P["white"], stroke_width=2))
    elif wtype == "TimeLag":
        d.add(*bolt(d, c))
        d.add(circle(16, 18, 9, fill=P["cream"], stroke=P["brassDark"], stroke_width=2))
        d.add(path("M16 18 L16 12 M16 18 L20 20", stroke=INK, stroke_width=1.8))
    elif wtype == "DevolveParticle":
        d.add(ellipse(16, 36, 7, 22, fill=d.radial([(0, c, 0.6), (1, c, 0)])))
        d.add(circle(16, 18, 12, fill=c, fill_opacity=0.45, stroke=P["white"], stroke_width=2))
        d.add(circle(12, 14, 3, fill=P["white"]))
    elif wtype == "EctoBlast":
        d.add(ellipse(16, 48, 8, 14, fill=P["ember"], fill_opacity=0.6))
        d.add(path("M8 44 L8 22 Q16 2 24 22 L24 44 Z", fill="#3b8f4f", stroke=INK, stroke_width=2.5))
        d.add(rect(8, 30, 16, 5, 0, fill=P["ecto"]))
    elif wtype == "LaserBeam":
        d.add(*bolt(d, c))
        d.add(line([(16, 2), (16, 62)], stroke=c, stroke_width=3, stroke_opacity=0.6))
    elif wtype == "EctoRadiation":
        d.add(*bolt(d, c))
        d.add(path("M16 6 L20 20 L13 28 L19 40", fill="none", stroke=P["white"], stroke_width=2))
    elif wtype == "PhotonWave":
        d.add(circle(16, 22, 15, fill=d.radial([(0, c, 0.8), (1, c, 0)])))
        d.add(circle(16, 22, 8, fill=P["white"]))
        d.add(path("M10 32 Q16 62 22 32", fill=c, fill_opacity=0.5))
    elif wtype == "SingleNote":
        d.add(circle(16, 32, 16, fill=d.radial([(0, c, 0.5), (1, c, 0)])))
        d.add(path("M19 40 L19 12 L27 16", fill="none", stroke=c, stroke_width=3.5, stroke_linecap="round"))
        d.add(ellipse(14, 41, 6, 4.5, fill=c))
    elif wtype == "DualShot":
        for x in (9, 23):
            d.add(ellipse(x, 30, 6, 22, fill=c, fill_opacity=0.35))
            d.add(path(f"M{x} 10 Q{x + 4} 26 {x} 50 Q{x - 4} 26 {x} 10 Z", fill=c))
            d.add(path(f"M{x} 16 Q{x + 2} 26 {x} 42 Q{x - 2} 26 {x} 16 Z", fill=P["white"]))
    else:
        d.add(*bolt(d, c))
    return d


def blast_shell():
    d = Doc(32, 64, "Shell")
    d.add(ellipse(16, 50, 9, 14, fill=P["ecto"], fill_opacity=0.5))
    d.add(path("M7 48 L7 24 Q16 0 25 24 L25 48 Z", fill=P["ecto"], stroke=INK, stroke_width=2.5))
    d.add(path("M7 48 L3 58 L13 50 M25 48 L29 58 L19 50", fill=P["ectoDeep"], stroke=INK, stroke_width=2))
    d.add(circle(16, 26, 4, fill=P["white"]))
    return d


def hit(d_name="Hit"):
    d = Doc(64, 64, d_name)
    d.add(circle(32, 32, 30, fill=d.radial([(0, P["white"], 0.8), (1, P["white"], 0)])))
    d.add(poly(star_points(32, 32, 26, 8, 8), fill=P["white"], fill_opacity=0.9))
    d.add(circle(32, 32, 7, fill=P["white"]))
    return d


def ice(stage):
    d = Doc(128, 128, f"Ice{stage}")
    block = [(20, 16), (64, 6), (108, 18), (118, 70), (102, 120), (30, 122), (10, 70)]
    if stage == "Shatter":
        for i, (x, y) in enumerate(((24, 24), (100, 20), (112, 80), (64, 112), (14, 84), (60, 14))):
            a = i * 60
            shard = [(x, y), (x + 12 * math.cos(math.radians(a)), y + 12 * math.sin(math.radians(a))),
                     (x + 6 * math.cos(math.radians(a + 90)), y + 6 * math.sin(math.radians(a + 90)))]
            d.add(poly(shard, fill=P["ice"], fill_opacity=0.8, stroke=P["white"], stroke_width=1.5))
        d.add(circle(64, 64, 40, fill=d.radial([(0, P["white"], 0.5), (1, P["ice"], 0)])))
        return d
    d.add(poly(block, fill=P["iceDeep"], fill_opacity=0.35, stroke=P["ice"], stroke_width=3, stroke_linejoin="round"))
    d.add(path("M28 32 L46 18 M92 24 L106 44", stroke=P["white"], stroke_width=3, stroke_opacity=0.8,
               stroke_linecap="round"))
    if stage == "Cracking":
        d.add(path("M64 8 L58 40 L72 58 L60 86 L70 120 M58 40 L30 52 M72 58 L106 60 M60 86 L34 100",
                   fill="none", stroke=P["white"], stroke_width=2.5, stroke_linejoin="round"))
    return d


def burst(name, color, rays=12, rings=2):
    d = Doc(256, 256, name)
    d.add(circle(128, 128, 126, fill=d.radial([(0, P["white"], 0.6), (0.3, color, 0.45), (1, color, 0)])))
    for k in range(rings):
        d.add(circle(128, 128, 60 + k * 36, fill="none", stroke=color, stroke_width=6 - k * 2, stroke_opacity=0.7))
    for i in range(rays):
        a = math.radians(i * 360 / rays)
        d.add(line([(128 + 40 * math.cos(a), 128 + 40 * math.sin(a)), (128 + 118 * math.cos(a), 128 + 118 * math.sin(a))],
                   stroke=color, stroke_width=4, stroke_opacity=0.55, stroke_linecap="round"))
    return d


def snowflake():
    d = Doc(32, 32, "Snow")
    arms = []
    for i in range(6):
        a = math.radians(i * 60)
        x, y = 16 + 13 * math.cos(a), 16 + 13 * math.sin(a)
        arms.append(f"M16 16 L{fmt(x)} {fmt(y)}")
    d.add(path(" ".join(arms), stroke=P["white"], stroke_width=2.5, stroke_linecap="round"))
    d.add(circle(16, 16, 3, fill=P["white"]))
    return d


def mist():
    d = Doc(128, 128, "Mist")
    for x, y, r, a in ((40, 70, 34, 0.35), (86, 64, 30, 0.3), (64, 90, 38, 0.3), (62, 48, 26, 0.25)):
        d.add(circle(x, y, r, fill=d.radial([(0, P["brassLight"], a), (1, P["brassLight"], 0)])))
    for r, dash in ((46, "10 14"), (34, "6 10")):
        d.add(circle(64, 64, r, fill="none", stroke=P["brassLight"], stroke_width=2.5, stroke_opacity=0.6,
                     stroke_dasharray=dash))
    return d


def clock_sigil():
    d = Doc(256, 256, "Sigil")
    d.add(circle(128, 128, 124, fill=d.radial([(0.6, P["brassLight"], 0.0), (0.85, P["brassLight"], 0.3), (1, P["brassLight"], 0)])))
    d.add(circle(128, 128, 100, fill="none", stroke=P["brassLight"], stroke_width=5, stroke_opacity=0.8))
    for i in range(12):
        a = math.radians(i * 30)
        d.add(line([(128 + 86 * math.cos(a), 128 + 86 * math.sin(a)), (128 + 98 * math.cos(a), 128 + 98 * math.sin(a))],
                   stroke=P["brassLight"], stroke_width=5, stroke_linecap="round"))
    d.add(line([(128, 128), (128, 58)], stroke=P["brassLight"], stroke_width=6, stroke_linecap="round"))
    d.add(line([(128, 128), (172, 150)], stroke=P["brassLight"], stroke_width=6, stroke_linecap="round"))
    return d


def bubble():
    d = Doc(128, 128, "Bubble")
    d.add(circle(64, 64, 56, fill=d.radial([(0.6, P["ecto"], 0.08), (0.92, P["ecto"], 0.4), (1, P["ecto"], 0.7)])))
    d.add(circle(64, 64, 56, fill="none", stroke=P["ecto"], stroke_width=2.5))
    d.add(path("M34 40 Q44 24 62 22", fill="none", stroke=P["white"], stroke_width=5, stroke_linecap="round",
               stroke_opacity=0.8))
    for x, y, r in ((92, 86, 5), (84, 100, 3), (30, 84, 4)):
        d.add(circle(x, y, r, fill="none", stroke=P["white"], stroke_width=1.5, stroke_opacity=0.7))
    return d


def explosion():
    d = Doc(256, 256, "Explosion")
    d.add(circle(128, 128, 126, fill=d.radial([(0, P["white"], 0.9), (0.25, P["ecto"], 0.8), (0.7, P["ectoDeep"], 0.4), (1, P["ectoDeep"], 0)])))
    d.add(poly(star_points(128, 128, 110, 60, 11, -80), fill=P["ecto"], fill_opacity=0.55))
    d.add(poly(star_points(128, 128, 70, 36, 9, -60), fill="#c8ffd2", fill_opacity=0.8))
    for i in range(8):
        a = math.radians(i * 45 + 20)
        d.add(circle(128 + 96 * math.cos(a), 128 + 96 * math.sin(a), 9, fill=P["ecto"], fill_opacity=0.8))
    return d


def beam():
    d = Doc(64, 1024, "Beam")
    d.add(rect(0, 0, 64, 1024, fill=d.linear([(0, P["danger"], 0), (0.25, P["danger"], 0.45), (0.5, P["white"], 1),
                                               (0.75, P["danger"], 0.45), (1, P["danger"], 0)], 0, 0, 1, 0)))
    d.add(rect(26, 0, 12, 1024, 6, fill=P["white"]))
    for y in range(40, 1024, 120):
        d.add(ellipse(32, y, 22, 8, fill="none", stroke="#ffb3c1", stroke_width=2, stroke_opacity=0.6))
    return d


def beam_muzzle():
    d = Doc(128, 128, "BeamMuzzle")
    d.add(circle(64, 64, 62, fill=d.radial([(0, P["white"], 1), (0.3, P["danger"], 0.8), (1, P["danger"], 0)])))
    d.add(poly(star_points(64, 64, 56, 14, 6, -90), fill=P["white"], fill_opacity=0.8))
    return d


def wave():
    d = Doc(512, 256, "Wave")
    d.add(path("M16 240 Q256 -40 496 240 L460 240 Q256 30 52 240 Z",
               fill=d.linear([(0, P["gold"], 0.9), (1, P["goldDeep"], 0.3)], 0, 0, 0, 1)))
    d.add(path("M16 240 Q256 -40 496 240", fill="none", stroke=P["white"], stroke_width=6, stroke_linecap="round"))
    d.add(path("M90 240 Q256 60 422 240", fill="none", stroke=P["gold"], stroke_width=4, stroke_opacity=0.6))
    for x in (80, 170, 256, 342, 432):
        d.add(poly(star_points(x, 120 + abs(x - 256) * 0.5, 12, 4, 4), fill=P["white"]))
    return d


def note_aura():
    d = Doc(128, 128, "NoteAura")
    c = figures.BOLT["SingleNote"]
    d.add(circle(64, 64, 62, fill=d.radial([(0.55, c, 0), (0.8, c, 0.55), (1, c, 0)])))
    for i in range(4):
        a = math.radians(i * 90 + 45)
        x, y = 64 + 54 * math.cos(a), 64 + 54 * math.sin(a)
        d.add(path(f"M{fmt(x + 3)} {fmt(y + 4)} l0 -12 l5 2", fill="none", stroke=c, stroke_width=2.5))
        d.add(ellipse(x, y + 4, 3.5, 2.6, fill=c))
    return d


def note_burst():
    d = burst("NoteBurst", figures.BOLT["SingleNote"], 8, 1)
    d.add(path("M140 160 L140 80 L170 92", fill="none", stroke=P["white"], stroke_width=10, stroke_linecap="round"))
    d.add(ellipse(126, 162, 18, 13, fill=P["white"]))
    return d


def twin_aura():
    d = Doc(128, 128, "TwinAura")
    c = figures.BOLT["DualShot"]
    d.add(circle(64, 64, 62, fill=d.radial([(0.5, c, 0), (0.85, c, 0.45), (1, c, 0)])))
    for x in (46, 82):
        d.add(path(f"M{x - 12} 78 L{x} 54 L{x + 12} 78", fill="none", stroke=c, stroke_width=6, stroke_linecap="round",
                   stroke_linejoin="round"))
        d.add(path(f"M{x - 12} 96 L{x} 72 L{x + 12} 96", fill="none", stroke=P["white"], stroke_width=4,
                   stroke_linecap="round", stroke_linejoin="round", stroke_opacity=0.8))
    return d


def ready_glow():
    d = Doc(256, 256, "Ready")
    d.add(ellipse(128, 230, 100, 24, fill=d.radial([(0, P["gold"], 0.7), (1, P["gold"], 0)])))
    d.add(ellipse(128, 230, 80, 16, fill="none", stroke=P["gold"], stroke_width=4))
    d.add(rect(20, 20, 216, 216, 108, fill=d.radial([(0.5, P["gold"], 0), (0.9, P["gold"], 0.3), (1, P["gold"], 0)])))
    for x, y, r in ((50, 120, 8), (206, 90, 7), (70, 50, 6), (190, 190, 8), (128, 24, 7)):
        d.add(poly(star_points(x, y, r * 1.5, r * 0.4, 4), fill=P["white"]))
    return d


def particle(kind):
    d = Doc(32, 32, f"P{kind}")
    if kind == "Spark":
        d.add(circle(16, 16, 15, fill=d.radial([(0, P["white"], 0.8), (1, P["white"], 0)])))
        d.add(poly(star_points(16, 16, 14, 3, 4), fill=P["white"]))
    elif kind == "Wisp":
        d.add(path("M16 30 Q4 20 14 12 Q22 6 16 2 Q30 10 22 20 Q18 26 16 30 Z", fill=P["white"], fill_opacity=0.7))
    elif kind == "Ember":
        d.add(circle(16, 16, 14, fill=d.radial([(0, P["white"], 1), (0.4, P["white"], 0.6), (1, P["white"], 0)])))
    elif kind == "Smoke":
        for x, y, r in ((12, 18, 9), (20, 14, 9), (16, 22, 8)):
            d.add(circle(x, y, r, fill=P["white"], fill_opacity=0.35))
    elif kind == "Star":
        d.add(poly(star_points(16, 16, 15, 6.5), fill=P["white"]))
    return d


def all_effects(w):
    for wt in figures.WEAPONS:
        w.save(f"Bullets/{wt}.svg", bullet(wt), f"bullet of {wt}, pointing up ({figures.WEAPON_NOTES[wt]})")
    w.save("Bullets/EctoBlastShell.svg", blast_shell(), "EctoBlast power-up bullet: green finned shell, pointing up")
    w.save("Bullets/RadiationBolt.svg", bullet("EctoRadiation"), "EctoRadiation homing bolt, pointing up")
    w.save("Effects/BulletHit.svg", hit(), "bullet hitting a ghost: white star splash (tint it with the bullet colour)")
    w.save("Effects/Radiation/Splash.svg", burst("RadSplash", P["ecto"], 8, 1), "EctoRadiation bolt hitting: green splash")
    for st, note in (("Frozen", "frozen stage"), ("Cracking", "cracking stage"), ("Shatter", "shattering stage")):
        w.save(f"Effects/Freeze/Ice{st}.svg", ice(st), f"QuantumFreeze unit effect on a ghost, {note}")
    w.save("Effects/Freeze/Activate.svg", burst("FreezeBurst", P["iceDeep"]), "QuantumFreeze going off: icy burst")
    w.save("Effects/Freeze/Snowflake.svg", snowflake(), "QuantumFreeze particle")
    w.save("Effects/TimeLag/Mist.svg", mist(), "TimeLag unit effect (also stunned ghosts): golden slowing mist")
    w.save("Effects/TimeLag/Activate.svg", clock_sigil(), "TimeLag going off: clock sigil")
    w.save("Effects/Devolve/Bubble.svg", bubble(), "DevolveParticle unit effect: green bubble around a ghost")
    w.save("Effects/Devolve/Burst.svg", burst("DevBurst", P["ecto"], 10, 1), "DevolveParticle bubble bursting (knock-back)")
    w.save("Effects/Blast/Explosion.svg", explosion(), "EctoBlast explosion (scale to the blast radius)")
    w.save("Effects/Beam/Beam.svg", beam(), "LaserBeam: vertical red beam, its x scale is the beam width")
    w.save("Effects/Beam/Muzzle.svg", beam_muzzle(), "LaserBeam muzzle flash")
    w.save("Effects/Wave/PhotonWave.svg", wave(), "PhotonWave explosion: golden arc wave sweeping up the side")
    w.save("Effects/Wave/Activate.svg", burst("WaveBurst", P["gold"], 16, 2), "PhotonWave going off: golden burst")
    w.save("Effects/SingleNote/Aura.svg", note_aura(), "SingleNote: pink ring behind each lane symbol while active")
    w.save("Effects/SingleNote/Activate.svg", note_burst(), "SingleNote going off: burst with a note")
    w.save("Effects/DualShot/Aura.svg", twin_aura(), "DualShot active: twin chevrons around the figure")
    w.save("Effects/PowerUpReady.svg", ready_glow(), "a figure's power-up ready glow (same canvas as the figures)")
    for k, note in (("Spark", "four-point spark"), ("Wisp", "ghost wisp"), ("Ember", "soft dot"), ("Smoke", "smoke puff"), ("Star", "five-point star")):
        w.save(f"Particles/{k}.svg", particle(k), f"particle: {note}, white for tinting")
