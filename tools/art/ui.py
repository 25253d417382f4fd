"""Screen pieces: combo bar, countdown backdrop, clock, name plates, damage indicators, the
waiting panel, buttons and panels, icons, the results screen and the four chests."""

import math

from svg import P, Doc, circle, ellipse, rect, path, poly, line, group, fmt, star_points, glow_stroke
import board

INK = P["ink"]


def panel(name, w, h, fill, edge, r=28, alpha=0.92):
    d = Doc(w, h, name)
    d.add(rect(4, 8, w - 8, h - 8, r, fill="#000000", fill_opacity=0.35))
    d.add(rect(4, 4, w - 8, h - 10, r, fill=fill, fill_opacity=alpha, stroke=edge, stroke_width=4))
    d.add(rect(12, 12, w - 24, (h - 24) * 0.45, max(r - 8, 4), fill=d.linear([(0, P["white"], 0.16), (1, P["white"], 0)])))
    return d


def button(name, top, bottom, w=320, h=96):
    d = Doc(w, h, name)
    d.add(rect(4, 10, w - 8, h - 12, h / 2 - 6, fill=INK))
    d.add(rect(4, 4, w - 8, h - 14, h / 2 - 6, fill=d.linear([(0, top, 1), (1, bottom, 1)]), stroke=INK, stroke_width=4))
    d.add(rect(18, 10, w - 36, (h - 24) * 0.4, (h - 24) * 0.2, fill=P["white"], fill_opacity=0.22))
    return d


def icon_button(name, glyph):
    d = Doc(96, 96, name)
    d.add(circle(48, 52, 42, fill=INK))
    d.add(circle(48, 46, 42, fill=d.linear([(0, P["haze"], 1), (1, P["violet"], 1)]), stroke=INK, stroke_width=4))
    d.add(group([glyph], fill="none", stroke=P["cream"], stroke_width=8, stroke_linecap="round", stroke_linejoin="round"))
    return d


def combo_frame():
    d = Doc(512, 64, "ComboFrame")
    d.add(rect(4, 8, 504, 48, 24, fill=INK, fill_opacity=0.8, stroke=P["brass"], stroke_width=4))
    for x in range(104, 500, 100):
        d.add(line([(x, 14), (x, 50)], stroke=P["brassDark"], stroke_width=2))
    return d


def combo_fill():
    d = Doc(512, 64, "ComboFill")
    d.add(rect(10, 14, 492, 36, 18, fill=d.linear([(0, P["rune"], 1), (0.6, P["ecto"], 1), (1, P["gold"], 1)], 0, 0, 1, 0)))
    d.add(rect(20, 18, 472, 10, 5, fill=P["white"], fill_opacity=0.35))
    return d


def combo_pop():
    d = Doc(192, 96, "ComboPop")
    d.add(poly(star_points(96, 48, 92, 52, 14, -90), fill=P["gold"], fill_opacity=0.25))
    d.add(ellipse(96, 48, 70, 34, fill=d.radial([(0, P["gold"], 0.9), (0.7, P["goldDeep"], 0.7), (1, P["goldDeep"], 0)])))
    d.add(ellipse(96, 48, 56, 26, fill="none", stroke=P["white"], stroke_width=3, stroke_opacity=0.8))
    return d


def countdown():
    d = Doc(256, 256, "Countdown")
    d.add(circle(128, 128, 126, fill=d.radial([(0.6, P["rune"], 0.35), (1, P["rune"], 0)])))
    d.add(circle(128, 128, 96, fill=INK, fill_opacity=0.85, stroke=P["rune"], stroke_width=6))
    d.add(circle(128, 128, 108, fill="none", stroke=P["haze"], stroke_width=3, stroke_dasharray="12 10"))
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        d.add(group([path(board.RUNES[i % 6], fill="none", stroke=P["runeSoft"], stroke_width=2, stroke_opacity=0.6)],
                    transform=f"translate({fmt(118 + 82 * math.cos(a))} {fmt(118 + 82 * math.sin(a))}) scale(1)"))
    return d


def clock_panel():
    d = panel("Clock", 256, 96, P["night"], P["brass"], r=30)
    d.add(circle(46, 46, 22, fill=P["cream"], stroke=INK, stroke_width=3))
    d.add(path("M46 46 L46 32 M46 46 L56 52", stroke=INK, stroke_width=3.5, stroke_linecap="round"))
    return d


def name_plate(opponent):
    edge = P["danger"] if opponent else P["rune"]
    d = panel("Plate" + ("Opp" if opponent else ""), 384, 80, P["night"], edge, r=24, alpha=0.85)
    d.add(circle(40, 38, 24, fill=P["violet"], stroke=edge, stroke_width=3))
    d.add(path("M28 50 Q40 30 52 50 M40 22 a8 8 0 1 0 0.1 0", fill=edge, fill_opacity=0.7))
    return d


def damage(opponent):
    d = Doc(540, 240, "Dmg" + ("Opp" if opponent else ""))
    g = d.linear([(0, P["danger"], 0.75), (0.5, P["danger"], 0.2), (1, P["danger"], 0)], 0, 1 if not opponent else 0, 0,
                 0 if not opponent else 1)
    d.add(rect(0, 0, 540, 240, fill=g))
    y = 232 if not opponent else 8
    for i in range(7):
        x = 40 + i * 76
        d.add(path(f"M{x} {y} l12 {-30 if not opponent else 30} l10 {18 if not opponent else -18} l14 {-26 if not opponent else 26}",
                   fill="none", stroke="#ffd0d8", stroke_width=3, stroke_opacity=0.7, stroke_linecap="round"))
    return d


def waiting_panel():
    d = panel("Waiting", 480, 270, P["night"], P["haze"], r=32)
    for i in range(3):
        d.add(circle(180 + i * 60, 190, 12, fill=P["rune"], fill_opacity=0.4 + i * 0.25))
    d.add(group([path("M0 -34 A34 34 0 0 1 34 0", fill="none", stroke=P["rune"], stroke_width=6, stroke_linecap="round")],
                transform="translate(240 100)"))
    d.add(circle(240, 100, 34, fill="none", stroke=P["violet"], stroke_width=6, stroke_opacity=0.6))
    return d


def spinner():
    d = Doc(96, 96, "Spinner")
    for i in range(8):
        a = math.radians(i * 45 - 90)
        d.add(circle(48 + 34 * math.cos(a), 48 + 34 * math.sin(a), 4 + i * 0.8, fill=P["rune"], fill_opacity=0.2 + i * 0.1))
    return d


def trophy():
    d = Doc(64, 64, "Trophy")
    gold = d.linear([(0, P["gold"], 1), (1, P["goldDeep"], 1)], 0, 0, 1, 1)
    d.add(path("M16 8 L48 8 L46 26 Q44 40 32 42 Q20 40 18 26 Z", fill=gold, stroke=INK, stroke_width=3, stroke_linejoin="round"))
    d.add(path("M16 12 Q4 12 8 22 Q12 30 20 30 M48 12 Q60 12 56 22 Q52 30 44 30", fill="none", stroke=INK, stroke_width=6))
    d.add(path("M16 12 Q4 12 8 22 Q12 30 20 30 M48 12 Q60 12 56 22 Q52 30 44 30", fill="none", stroke=P["gold"], stroke_width=3))
    d.add(rect(28, 40, 8, 10, 0, fill=P["goldDeep"], stroke=INK, stroke_width=2.5))
    d.add(rect(18, 50, 28, 8, 2, fill=P["brassDark"], stroke=INK, stroke_width=3))
    d.add(path("M24 14 L26 28", stroke=P["white"], stroke_width=3, stroke_opacity=0.7, stroke_linecap="round"))
    return d


def coin():
    d = Doc(64, 64, "Coin")
    d.add(circle(32, 34, 26, fill=P["goldDeep"], stroke=INK, stroke_width=3))
    d.add(circle(32, 31, 26, fill=d.linear([(0, P["gold"], 1), (1, P["goldDeep"], 1)], 0, 0, 1, 1), stroke=INK, stroke_width=3))
    d.add(circle(32, 31, 18, fill="none", stroke=P["brassDark"], stroke_width=2.5))
    d.add(poly(star_points(32, 31, 11, 5), fill=P["brassDark"]))
    return d


def gem():
    d = Doc(64, 64, "Gem")
    d.add(poly([(14, 24), (24, 10), (40, 10), (50, 24), (32, 56)], fill="#37d6ff", stroke=INK, stroke_width=3,
               stroke_linejoin="round"))
    d.add(poly([(14, 24), (50, 24), (32, 56)], fill="#1a8fd6"))
    d.add(poly([(24, 10), (32, 24), (40, 10)], fill="#a6f0ff"))
    d.add(poly([(14, 24), (24, 10), (40, 10), (50, 24), (32, 56)], fill="none", stroke=INK, stroke_width=3,
               stroke_linejoin="round"))
    return d


def arrow(gain):
    d = Doc(64, 64, "ArrowGain" if gain else "ArrowLoss")
    col = P["ecto"] if gain else P["danger"]
    pts_ = [(32, 6), (56, 32), (42, 32), (42, 58), (22, 58), (22, 32), (8, 32)]
    if not gain:
        pts_ = [(x, 64 - y) for x, y in pts_]
    d.add(poly(pts_, fill=col, stroke=INK, stroke_width=3.5, stroke_linejoin="round"))
    return d


def result_star(filled):
    d = Doc(128, 128, "StarF" if filled else "StarE")
    pts_ = star_points(64, 68, 58, 26)
    if filled:
        d.add(circle(64, 66, 62, fill=d.radial([(0, P["gold"], 0.5), (1, P["gold"], 0)])))
        d.add(poly(pts_, fill=d.linear([(0, "#fff1a8", 1), (0.5, P["gold"], 1), (1, P["goldDeep"], 1)]), stroke=INK,
                   stroke_width=5, stroke_linejoin="round"))
        d.add(poly(star_points(58, 56, 18, 8), fill=P["white"], fill_opacity=0.45))
    else:
        d.add(poly(pts_, fill=INK, fill_opacity=0.75, stroke=P["haze"], stroke_width=5, stroke_linejoin="round"))
    return d


def banner(kind):
    d = Doc(512, 160, f"Banner{kind}")
    col = {"Win": (P["gold"], P["goldDeep"]), "Lose": ("#8a7bd8", "#3e2f8a"), "Draw": (P["rune"], "#2a8f9c")}[kind]
    d.add(path("M10 60 L60 50 L60 130 L10 140 L34 100 Z", fill=col[1], stroke=INK, stroke_width=4, stroke_linejoin="round"))
    d.add(path("M502 60 L452 50 L452 130 L502 140 L478 100 Z", fill=col[1], stroke=INK, stroke_width=4, stroke_linejoin="round"))
    d.add(path("M50 30 Q256 0 462 30 L462 120 Q256 90 50 120 Z", fill=d.linear([(0, col[0], 1), (1, col[1], 1)]),
               stroke=INK, stroke_width=5, stroke_linejoin="round"))
    d.add(path("M66 42 Q256 14 446 42", fill="none", stroke=P["white"], stroke_width=4, stroke_opacity=0.5))
    if kind == "Win":
        for x in (120, 392):
            d.add(poly(star_points(x, 70, 16, 7), fill=P["white"], fill_opacity=0.8))
    elif kind == "Lose":
        for x in (110, 402):
            d.add(path(f"M{x - 10} 60 q10 -16 20 0 q0 20 -10 24 q-10 -4 -10 -24", fill=P["ghost"], fill_opacity=0.7))
    return d


def result_bg(kind):
    d = Doc(540, 960, f"Bg{kind}")
    col = {"Win": P["gold"], "Lose": "#5a4bb0", "Draw": P["rune"]}[kind]
    d.add(rect(0, 0, 540, 960, fill=d.linear([(0, P["night"], 1), (1, P["void"], 1)])))
    for i in range(16):
        a = math.radians(i * 22.5)
        x1, y1 = 270 + 900 * math.cos(a - 0.06), 300 + 900 * math.sin(a - 0.06)
        x2, y2 = 270 + 900 * math.cos(a + 0.06), 300 + 900 * math.sin(a + 0.06)
        d.add(poly([(270, 300), (x1, y1), (x2, y2)], fill=col, fill_opacity=0.07 if kind != "Lose" else 0.04))
    d.add(circle(270, 300, 260, fill=d.radial([(0, col, 0.4), (1, col, 0)])))
    if kind == "Lose":
        for x, y in ((90, 700), (450, 760), (270, 860)):
            d.add(path(f"M{x - 20} {y} q20 -40 40 0 q0 30 -20 36 q-20 -6 -20 -36", fill=P["ghost"], fill_opacity=0.12))
    return d


CHESTS = {
    "Wooden": dict(body="#8a5a2e", dark="#5a3818", band=P["steel"], gem=None, note="wooden chest with iron bands"),
    "Sealed": dict(body="#4a4a7a", dark="#2a2a50", band=P["haze"], gem=P["rune"], note="stone-violet chest with a glowing seal"),
    "Ancient": dict(body="#2f7f7a", dark="#1a4c4a", band=P["gold"], gem=P["danger"], note="teal and gold chest with a red gem"),
    "Mystery": dict(body="#3a1f6e", dark="#1e0f40", band="#c77dff", gem=None, note="dark purple chest with a glowing question mark"),
}


def chest(kind, state):
    c = CHESTS[kind]
    d = Doc(128, 128, f"Chest{kind}{state}")
    d.add(ellipse(64, 116, 52, 8, fill="#000000", fill_opacity=0.35))
    d.add(rect(14, 58, 100, 56, 8, fill=c["body"], stroke=INK, stroke_width=4))
    d.add(rect(14, 58, 100, 56, 8, fill=d.linear([(0, P["white"], 0.15), (1, "#000000", 0.25)])))
    for x in (30, 90):
        d.add(rect(x, 58, 10, 56, 0, fill=c["band"], stroke=INK, stroke_width=2.5))
    if state == "Open":
        d.add(path("M14 58 L114 58 L104 68 L24 68 Z", fill=c["dark"], stroke=INK, stroke_width=3))
        d.add(ellipse(64, 54, 56, 24, fill=d.radial([(0, P["white"], 0.9), (0.4, P["gold"], 0.7), (1, P["gold"], 0)])))
        d.add(path("M16 56 L24 12 Q64 0 104 12 L112 56 Z", fill=c["body"], stroke=INK, stroke_width=4, stroke_linejoin="round",
                   transform="translate(0 2) rotate(-8 64 56)"))
        for x, y in ((40, 30), (64, 18), (88, 30)):
            d.add(poly(star_points(x, y, 8, 3, 4), fill=P["white"]))
    else:
        d.add(path("M14 62 L14 40 Q14 22 64 20 Q114 22 114 40 L114 62 Z", fill=c["body"], stroke=INK, stroke_width=4,
                   stroke_linejoin="round"))
        d.add(path("M14 62 L14 40 Q14 22 64 20 Q114 22 114 40 L114 62 Z", fill=d.linear([(0, P["white"], 0.2), (1, P["white"], 0)])))
        for x in (30, 90):
            d.add(path(f"M{x} 62 L{x} 26 L{x + 10} 24 L{x + 10} 62 Z", fill=c["band"], stroke=INK, stroke_width=2.5))
        d.add(rect(52, 52, 24, 26, 5, fill=c["band"], stroke=INK, stroke_width=3))
        d.add(circle(64, 62, 4, fill=INK))
        if c["gem"]:
            d.add(circle(64, 94, 8, fill=c["gem"], stroke=INK, stroke_width=2.5))
        if kind == "Mystery":
            d.add(path("M56 88 Q56 80 64 80 Q72 80 72 87 Q72 92 64 95 L64 100", fill="none", stroke="#e7c8ff",
                       stroke_width=5, stroke_linecap="round"))
            d.add(circle(64, 107, 2.8, fill="#e7c8ff"))
        if state == "Locked":
            d.add(path("M52 78 L52 70 Q52 58 64 58 Q76 58 76 70 L76 78", fill="none", stroke=INK, stroke_width=8))
            d.add(path("M52 78 L52 70 Q52 58 64 58 Q76 58 76 70 L76 78", fill="none", stroke=P["steel"], stroke_width=4))
            d.add(rect(46, 76, 36, 28, 5, fill=P["steel"], stroke=INK, stroke_width=3))
            d.add(circle(64, 88, 4, fill=INK))
            d.add(rect(62, 88, 4, 9, 1, fill=INK))
    return d


def all_ui(w):
    w.save("UI/ComboBar/Frame.svg", combo_frame(), "combo bar frame (brass rim, five steps)")
    w.save("UI/ComboBar/Fill.svg", combo_fill(), "combo bar fill, cyan to gold; scale or clip its x to the count")
    w.save("UI/ComboBar/PopUp.svg", combo_pop(), "golden burst behind a combo count pop-up")
    w.save("UI/Countdown/Backdrop.svg", countdown(), "rune disc behind the start countdown numbers")
    w.save("UI/ClockPanel.svg", clock_panel(), "match clock panel with a clock icon on the left; time text on the right two thirds")
    w.save("UI/NamePlate/Local.svg", name_plate(False), "local player's name plate (cyan rim; name text right of the avatar circle)")
    w.save("UI/NamePlate/Opponent.svg", name_plate(True), "opponent's name plate (red rim)")
    w.save("UI/DamageIndicator/Player.svg", damage(False), "local player hit: red glow rising from the bottom edge")
    w.save("UI/DamageIndicator/Opponent.svg", damage(True), "opponent hit: red glow hanging from the top edge")
    w.save("UI/WaitingPanel.svg", waiting_panel(), "waiting for the other player: panel with spinner and dots; text goes in its lower half")
    w.save("UI/Spinner.svg", spinner(), "loading spinner (turn it)")
    w.save("UI/Panel.svg", panel("Panel", 512, 512, P["board"], P["haze"], r=32), "general panel, 32 px rounded corners")
    w.save("UI/PanelDark.svg", panel("PanelD", 512, 512, P["void"], P["violet"], r=32), "dark panel for popups and message boxes")
    w.save("UI/Buttons/Primary.svg", button("BtnP", "#6ff7c8", "#1f9f78"), "primary button (proceed, confirm)")
    w.save("UI/Buttons/Secondary.svg", button("BtnS", P["haze"], P["violet"]), "secondary button (skip, cancel)")
    w.save("UI/Buttons/Danger.svg", button("BtnD", "#ff8098", P["dangerDeep"]), "danger button (leave the match)")
    w.save("UI/Buttons/Home.svg", icon_button("BtnHome", path("M24 50 L48 28 L72 50 M32 44 L32 68 L64 68 L64 44")), "round home button")
    w.save("UI/Buttons/Close.svg", icon_button("BtnClose", path("M32 30 L64 62 M64 30 L32 62")), "round close button")
    w.save("UI/Buttons/Skip.svg", icon_button("BtnSkip", path("M30 30 L50 46 L30 62 M52 30 L72 46 L52 62")), "round skip button")
    w.save("Icons/Trophy.svg", trophy(), "trophy icon")
    w.save("Icons/Coin.svg", coin(), "coin icon")
    w.save("Icons/Gem.svg", gem(), "gem icon")
    w.save("Icons/TrophyGain.svg", arrow(True), "green up arrow beside a trophy gain")
    w.save("Icons/TrophyLoss.svg", arrow(False), "red down arrow beside a trophy loss")
    w.save("Results/StarFilled.svg", result_star(True), "results star, earned")
    w.save("Results/StarEmpty.svg", result_star(False), "results star, not earned")
    for k, note in (("Win", "gold ribbon"), ("Lose", "violet ribbon with two ghosts"), ("Draw", "cyan ribbon")):
        w.save(f"Results/Banner{k}.svg", banner(k), f"{k.lower()} banner: {note}; the banner text is drawn on its middle")
        w.save(f"Results/Bg{k}.svg", result_bg(k), f"results background for a {k.lower()} (fills the screen, 9:16)")
    for kind, c in CHESTS.items():
        for state, note in (("Closed", "closed (unlocked picture)"), ("Locked", "closed with a padlock (not unlocked)"),
                            ("Open", "open, light spilling out")):
            w.save(f"Chests/{kind}/{state}.svg", chest(kind, state), f"{c['note']}, {note}")
