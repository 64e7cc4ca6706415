#!/usr/bin/env python3
"""Writes the box costume and cover pictures into assets/art/ (box_costume_N.svg, box_cover_N.svg).

Costumes are tinted by the box colour, so they are drawn in white and greys with the neutral
outline; covers keep their own colours and lie over the box (same 200x200 frame). Run it after
changing a picture here; the SVGs it writes are the sources the build rasterises.
"""
import os
import sys

INK = "#383838"
W, G1, G2, G3, G4 = "#FFFFFF", "#F0F0F0", "#DCDCDC", "#C4C4C4", "#A8A8A8"
PLUM = "#3B2A3F"


def svg(body, note):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 200 200">\n'
            f'  <!-- {note} -->\n{body}</svg>\n')


def rr(x, y, w, h, r, fill, stroke=None, sw=9, extra=""):
    s = f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round"' if stroke else ""
    return f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{fill}"{s}{extra}/>\n'


def path(d, fill="none", stroke=None, sw=9, extra=""):
    s = f' stroke="{stroke}" stroke-width="{sw}" stroke-linecap="round" stroke-linejoin="round"' if stroke else ""
    return f'  <path d="{d}" fill="{fill}"{s}{extra}/>\n'


def circle(cx, cy, r, fill, stroke=None, sw=9):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    return f'  <circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"{s}/>\n'


def ellipse(cx, cy, rx, ry, fill, stroke=None, sw=9):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    return f'  <ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fill}"{s}/>\n'


def plain_box(r=24, shade=True):
    """The square body most costumes share: white face, a soft shade at the bottom, the outline."""
    b = rr(12, 14, 176, 174, r, W)
    if shade:
        b += f'  <path d="M12 158 h176 v{30 - r if r < 30 else 6} q0 {min(r, 24)} -{min(r, 24)} {min(r, 24)} h-{176 - 2 * min(r, 24)} q-{min(r, 24)} 0 -{min(r, 24)} -{min(r, 24)} z" fill="{G2}"/>\n'
    return b


def outline_box(r=24):
    return rr(12, 14, 176, 174, r, "none", INK)


def face(y=104, mood="smile", spread=34, ink=INK):
    """Two eyes and a mouth, in ink (they stay dark whatever the tint)."""
    f = circle(100 - spread, y, 10, ink) + circle(100 + spread, y, 10, ink)
    f += circle(100 - spread + 3, y - 3, 3.5, W) + circle(100 + spread + 3, y - 3, 3.5, W)
    if mood == "smile":
        f += path(f"M84 {y + 22} q16 16 32 0", stroke=ink, sw=7)
    elif mood == "o":
        f += ellipse(100, y + 28, 9, 11, ink)
    elif mood == "cat":
        f += path(f"M86 {y + 22} q7 8 14 0 q7 8 14 0", stroke=ink, sw=6)
    elif mood == "grin":
        f += path(f"M78 {y + 18} q22 26 44 0 z", fill=ink, stroke=ink, sw=5)
    return f


def cheeks(y=126, spread=56, fill="#FF8FA3"):
    return (f'  <ellipse cx="{100 - spread}" cy="{y}" rx="13" ry="8" fill="{fill}" opacity="0.7"/>\n'
            f'  <ellipse cx="{100 + spread}" cy="{y}" rx="13" ry="8" fill="{fill}" opacity="0.7"/>\n')


# ---------------------------------------------------------------- costumes (tinted bodies)

def c1():  # pillow box: puffy, soft corners, stitched edge
    b = path("M20 40 Q100 4 180 40 Q196 100 180 160 Q100 196 20 160 Q4 100 20 40 Z", fill=W)
    b += path("M30 150 Q100 182 170 150 Q176 162 172 166 Q100 194 28 166 Z", fill=G2)
    b += path("M34 50 Q100 22 166 50 Q178 100 166 150 Q100 176 34 150 Q22 100 34 50 Z", stroke=G3, sw=4,
              extra=' stroke-dasharray="9 8"')
    b += path("M46 56 q20 -10 40 -10", stroke=W, sw=8)
    b += path("M20 40 Q100 4 180 40 Q196 100 180 160 Q100 196 20 160 Q4 100 20 40 Z", stroke=INK)
    return b, "Puffy pillow box with stitched seams"


def c2():  # wooden crate
    b = rr(12, 14, 176, 174, 14, W)
    for y in (58, 102, 146):
        b += f'  <rect x="12" y="{y}" width="176" height="6" fill="{G3}"/>\n'
    b += path("M30 30 L170 172", stroke=G2, sw=20) + path("M30 30 L170 172", stroke=G3, sw=4)
    b += rr(12, 14, 22, 174, 8, G1) + rr(166, 14, 22, 174, 8, G1)
    for x, y in ((23, 30), (23, 172), (177, 30), (177, 172)):
        b += circle(x, y, 5, G4)
    b += rr(12, 14, 176, 174, 14, "none", INK)
    return b, "Wooden crate: planks, a diagonal brace and nailed corners"


def c3():  # gift with ribbon
    b = plain_box(20)
    b += rr(86, 14, 28, 174, 0, G2) + rr(12, 86, 176, 28, 0, G2)
    b += path("M100 86 C70 50 50 78 76 92 Z", fill=G3, stroke=INK, sw=6)
    b += path("M100 86 C130 50 150 78 124 92 Z", fill=G3, stroke=INK, sw=6)
    b += circle(100, 94, 12, G2, INK, 6)
    b += outline_box(20)
    return b, "Gift box with a crossed ribbon and a bow"


def c4():  # polka dots
    b = plain_box(30)
    for x, y, r in ((44, 46, 12), (100, 40, 9), (156, 50, 13), (70, 92, 14), (134, 98, 11), (40, 140, 10),
                    (100, 142, 13), (158, 146, 9)):
        b += circle(x, y, r, G2)
    b += path("M34 30 h30", stroke=W, sw=8)
    b += outline_box(30)
    return b, "Round-cornered box covered in polka dots"


def c5():  # diagonal stripes
    b = '  <clipPath id="f"><rect x="12" y="14" width="176" height="174" rx="24"/></clipPath>\n'
    b += '  <g clip-path="url(#f)">\n' + rr(0, 0, 200, 200, 0, W)
    for i in range(-4, 6):
        x = i * 44
        b += f'  <path d="M{x} 200 L{x + 200} 0 L{x + 222} 0 L{x + 22} 200 Z" fill="{G2}"/>\n'
    b += '  <rect x="0" y="160" width="200" height="40" fill="#000" opacity="0.08"/>\n  </g>\n'
    b += outline_box()
    return b, "Candy-striped box"


def c6():  # barrel
    b = path("M40 16 Q100 6 160 16 Q186 100 160 184 Q100 194 40 184 Q14 100 40 16 Z", fill=W)
    for y in (48, 152):
        b += path(f"M26 {y} Q100 {y + 10} 174 {y}", stroke=G4, sw=12)
    b += path("M70 18 Q58 100 70 182", stroke=G2, sw=4) + path("M130 18 Q142 100 130 182", stroke=G2, sw=4)
    b += path("M100 14 V186", stroke=G2, sw=4)
    b += path("M40 16 Q100 6 160 16 Q186 100 160 184 Q100 194 40 184 Q14 100 40 16 Z", stroke=INK)
    return b, "Wooden barrel with two hoops"


def c7():  # cat
    b = plain_box(40) + face(100, "cat", 38) + cheeks(128, 60) + outline_box(40)
    return b, "Cat box: rounded, with a cat face (its ears and whiskers are cover 21)"


def c8():  # bear
    b = plain_box(46) + ellipse(100, 130, 38, 28, G1) + face(98, "smile", 40) + outline_box(46)
    return b, "Bear box with a soft muzzle (ears and nose are cover 0)"


def c9():  # jelly
    d = "M22 60 Q22 18 100 18 Q178 18 178 60 V150 Q178 186 150 186 H50 Q22 186 22 150 Z"
    b = path(d, fill=W) + path("M22 150 Q22 186 50 186 H150 Q178 186 178 150 V140 H22 Z", fill=G2)
    b += path("M40 46 Q60 30 90 30", stroke=W, sw=10) + circle(150, 44, 7, W)
    b += face(104, "o", 30) + path(d, stroke=INK)
    return b, "Wobbly jelly cube with a surprised face and a shine"


def c10():  # treasure chest
    b = path("M16 78 V60 Q16 18 100 18 Q184 18 184 60 V78 Z", fill=G1)
    b += rr(16, 78, 168, 108, 12, W) + rr(16, 160, 168, 26, 10, G2)
    for x in (40, 160):
        b += rr(x - 8, 22, 16, 164, 4, G3)
    b += rr(84, 68, 32, 40, 6, G3, INK, 6) + circle(100, 86, 5, INK)
    b += path("M16 78 H184", stroke=INK, sw=7)
    b += path("M16 78 V60 Q16 18 100 18 Q184 18 184 60 V174 Q184 186 172 186 H28 Q16 186 16 174 Z", stroke=INK)
    return b, "Treasure chest with bands and a lock"


def c11():  # robot
    b = plain_box(16) + rr(36, 60, 128, 70, 16, G2, INK, 6)
    b += path("M60 156 h80", stroke=G3, sw=10) + path("M70 156 h4 M96 156 h8 M126 156 h4", stroke=W, sw=10)
    b += outline_box(16)
    return b, "Robot body with a screen (eyes, antenna and bolts are cover 1)"


def c12():  # cupcake wrapper
    d = "M18 70 H182 L160 188 H40 Z"
    b = path(d, fill=W)
    for x in range(38, 170, 24):
        b += path(f"M{x} 72 L{x + 6 if x < 100 else x - 6} 186", stroke=G2, sw=8)
    b += path("M28 150 H172 L160 188 H40 Z", fill=G2, extra=' opacity="0.7"')
    b += path(d, stroke=INK)
    return b, "Cupcake wrapper (the cream and cherry are cover 2)"


def c13():  # flower pot
    d = "M26 70 H174 L156 188 H44 Z"
    b = rr(14, 50, 172, 36, 12, G1, INK) + path(d, fill=W) + rr(14, 50, 172, 36, 12, G1, INK)
    b += path("M36 120 q64 18 128 0", stroke=G2, sw=10) + path(d, stroke=INK)
    b += rr(14, 50, 172, 36, 12, "none", INK)
    return b, "Flower pot with a rim (the flowers are cover 3)"


def c14():  # aquarium
    b = rr(12, 14, 176, 174, 18, W) + rr(22, 40, 156, 138, 12, G1)
    b += path("M22 70 q20 -10 39 0 t39 0 t39 0 t39 0", stroke=G3, sw=5)
    b += rr(22, 150, 156, 28, 10, G2) + rr(12, 14, 176, 26, 12, G3)
    b += outline_box(18)
    return b, "Little aquarium: glass, water line, sand and lid (the fish are cover 4)"


def c15():  # heart
    d = "M100 186 C40 150 10 110 14 70 C18 30 66 14 100 52 C134 14 182 30 186 70 C190 110 160 150 100 186 Z"
    b = path(d, fill=W) + path("M40 60 q12 -22 36 -20", stroke=W, sw=10)
    b += path("M26 118 C46 150 70 166 100 182 C130 166 154 150 174 118 C150 150 130 160 100 172 C70 160 50 150 26 118 Z",
              fill=G2)
    b += face(96, "smile", 28) + path(d, stroke=INK)
    return b, "Heart-shaped box with a smile"


def c16():  # star
    d = "M100 10 L124 70 L188 74 L138 114 L156 180 L100 144 L44 180 L62 114 L12 74 L76 70 Z"
    b = path(d, fill=W) + path("M100 144 L156 180 L138 114 L100 130 L62 114 L44 180 Z", fill=G2, extra=' opacity="0.8"')
    b += face(98, "smile", 22) + path(d, stroke=INK)
    return b, "Star-shaped box"


def c17():  # frog
    b = plain_box(44) + ellipse(100, 146, 60, 24, G1) + path("M62 130 q38 30 76 0", stroke=INK, sw=7)
    b += cheeks(126, 62) + outline_box(44)
    return b, "Frog box with a wide grin (the eyes on top are cover 5)"


def c18():  # ghost
    d = "M26 80 Q26 14 100 14 Q174 14 174 80 V186 L150 168 L125 186 L100 168 L75 186 L50 168 L26 186 Z"
    b = path(d, fill=W) + path("M26 150 V186 L50 168 L75 186 L100 168 L125 186 L150 168 L174 186 V150 Z", fill=G2)
    b += path("M48 50 q16 -20 40 -22", stroke=W, sw=10) + path(d, stroke=INK)
    return b, "Ghost box with a wavy hem (its face is cover 6)"


def c19():  # milk carton
    b = path("M30 60 L50 16 H150 L170 60 Z", fill=G2) + rr(30, 60, 140, 128, 10, W)
    b += rr(30, 60, 140, 128, 10, "none", INK) + path("M30 60 L50 16 H150 L170 60", stroke=INK)
    b += path("M100 16 L100 60", stroke=INK, sw=5) + rr(48, 92, 104, 54, 10, G1, G3, 4)
    b += face(112, "smile", 22)
    return b, "Milk carton with a label and a smile"


def c20():  # pumpkin
    d = "M100 32 C40 20 10 60 14 110 C18 170 60 190 100 184 C140 190 182 170 186 110 C190 60 160 20 100 32 Z"
    b = path(d, fill=W)
    for dx in (-50, -22, 22, 50):
        b += path(f"M{100 + dx * 0.4} 36 Q{100 + dx * 1.5} 110 {100 + dx * 0.5} 182", stroke=G2, sw=7)
    b += path(d, stroke=INK)
    return b, "Pumpkin box with ribs (stem, leaf and face are cover 7)"


def c21():  # penguin
    b = plain_box(50) + ellipse(100, 124, 52, 56, G1) + outline_box(50)
    return b, "Penguin box (belly patch, face and beak are cover 8)"


def c22():  # egg
    d = "M100 12 C50 12 22 90 22 130 C22 168 56 190 100 190 C144 190 178 168 178 130 C178 90 150 12 100 12 Z"
    b = path(d, fill=W) + path("M40 160 C60 184 140 184 160 160 C150 178 130 188 100 188 C70 188 50 178 40 160 Z", fill=G2)
    b += path("M60 50 q12 -20 30 -26", stroke=W, sw=10) + path(d, stroke=INK)
    return b, "Egg box (the chick peeking out is cover 9)"


def c23():  # dice
    b = plain_box(30)
    for x, y in ((56, 56), (144, 56), (56, 100), (144, 100), (56, 144), (144, 144)):
        b += circle(x, y, 14, G4)
    b += outline_box(30)
    return b, "Dice box showing six"


def c24():  # shopping bag
    b = path("M66 60 Q66 18 100 18 Q134 18 134 60", stroke=INK, sw=9)
    b += path("M20 60 H180 L172 188 H28 Z", fill=W) + path("M24 156 H176 L172 188 H28 Z", fill=G2)
    b += path("M20 60 H180 L172 188 H28 Z", stroke=INK) + circle(66, 80, 6, INK) + circle(134, 80, 6, INK)
    b += face(120, "smile", 26)
    return b, "Shopping bag with handles"


def c25():  # sushi
    b = rr(14, 60, 172, 128, 40, W) + rr(14, 150, 172, 38, 20, G2)
    b += path("M40 80 q30 20 60 0 t60 0", stroke=G1, sw=10)
    b += rr(14, 60, 172, 128, 40, "none", INK)
    return b, "Sushi topping (the rice and the seaweed band are cover 10)"


def c26():  # gem
    d = "M50 20 H150 L188 70 L100 188 L12 70 Z"
    b = path(d, fill=W) + path("M12 70 H188 L100 188 Z", fill=G1) + path("M50 20 L70 70 L100 20 L130 70 L150 20", stroke=G3, sw=5)
    b += path("M12 70 L100 188 L188 70 M70 70 L100 188 L130 70", stroke=G2, sw=5) + path(d, stroke=INK)
    return b, "Cut gem"


def c27():  # cloud
    d = "M48 176 C14 176 6 130 36 118 C26 76 74 60 92 82 C104 44 168 48 164 98 C196 100 196 176 156 176 Z"
    b = path(d, fill=W) + path("M26 150 C40 176 60 176 70 176 H150 C176 176 190 160 186 140 C180 160 160 164 150 164 H60 C44 164 32 160 26 150 Z", fill=G2)
    b += face(128, "smile", 30) + cheeks(146, 52) + path(d, stroke=INK)
    return b, "Fluffy cloud"


def c28():  # bunny
    b = plain_box(46) + ellipse(100, 136, 26, 18, G1) + face(104, "cat", 36) + cheeks(128, 58) + outline_box(46)
    return b, "Bunny box (the long ears are cover 11)"


def c29():  # ice cube
    b = rr(12, 14, 176, 174, 26, W) + path("M30 34 h50 M30 34 v40", stroke=W, sw=12)
    b += path("M150 40 l14 14 M140 60 l8 8", stroke=G2, sw=6) + rr(12, 150, 176, 38, 20, G1)
    b += path("M40 188 q6 10 0 16", stroke=G2, sw=8) + face(104, "o", 30) + outline_box(26)
    return b, "Ice cube with a shine and a drip"


def c30():  # paper lantern
    d = "M40 30 H160 Q196 100 160 170 H40 Q4 100 40 30 Z"
    b = rr(60, 10, 80, 24, 6, G3, INK, 6) + rr(60, 166, 80, 24, 6, G3, INK, 6)
    b += path(d, fill=W)
    for y in (60, 100, 140):
        b += path(f"M26 {y} Q100 {y + 10} 174 {y}", stroke=G2, sw=5)
    b += path(d, stroke=INK)
    return b, "Paper lantern with ribs"


def c31():  # king
    b = plain_box(28) + face(112, "smile", 36) + cheeks(136, 58) + outline_box(28)
    return b, "Royal box (the crown is cover 12)"


def c32():  # pirate
    b = plain_box(28) + circle(136, 112, 10, INK) + circle(139, 109, 3.5, W)
    b += path("M80 140 q20 10 40 0", stroke=INK, sw=7) + outline_box(28)
    return b, "Pirate box with one eye (hat and patch are cover 13)"


def c33():  # chef
    b = plain_box(28) + face(116, "smile", 36) + cheeks(140, 58) + outline_box(28)
    return b, "Chef box (the tall hat and moustache are cover 14)"


def c34():  # astronaut
    b = rr(12, 14, 176, 174, 60, W) + rr(12, 150, 176, 38, 30, G2) + rr(150, 110, 24, 40, 8, G2, INK, 5)
    b += rr(12, 14, 176, 174, 60, "none", INK)
    return b, "Space suit (the helmet visor and antenna are cover 15)"


def c35():  # wizard robe
    b = plain_box(28)
    for x, y in ((40, 150), (160, 140), (150, 170)):
        b += path(f"M{x} {y - 10} l3 7 l7 3 l-7 3 l-3 7 l-3 -7 l-7 -3 l7 -3 z", fill=G3)
    b += face(116, "smile", 36) + outline_box(28)
    return b, "Wizard box with starry robe (hat and beard are cover 16)"


def c36():  # panda
    b = plain_box(46) + ellipse(100, 138, 30, 20, G1) + outline_box(46)
    return b, "Panda box (ears, eye patches and nose are cover 17)"


def c37():  # monster
    d = "M20 40 Q20 14 46 14 H154 Q180 14 180 40 V186 L160 170 L140 186 L120 170 L100 186 L80 170 L60 186 L40 170 L20 186 Z"
    b = path(d, fill=W)
    for x, y, r in ((40, 150, 8), (160, 60, 10), (150, 150, 6)):
        b += circle(x, y, r, G2)
    b += path(d, stroke=INK)
    return b, "Furry monster with spots (horns, big eye and teeth are cover 18)"


def c38():  # party
    b = plain_box(28) + face(116, "grin", 36) + cheeks(140, 60) + outline_box(28)
    return b, "Party box with a big grin (hat and confetti are cover 19)"


def c39():  # dragon
    b = plain_box(36)
    for y in (60, 96, 132):
        for x in range(36, 180, 36):
            b += path(f"M{x - 14} {y} q14 18 28 0", stroke=G2, sw=5)
    b += outline_box(36)
    return b, "Scaly dragon box (horns, eyes and snout are cover 20)"


def c40():  # velvet jewellery box
    b = rr(12, 14, 176, 174, 34, W) + rr(12, 88, 176, 10, 0, G3)
    b += path("M40 40 q60 -24 120 0", stroke=G1, sw=10)
    for x in (40, 100, 160):
        b += path(f"M{x} 120 l8 14 l-8 14 l-8 -14 z", fill=G2)
    b += rr(84, 80, 32, 26, 8, G3, INK, 6) + rr(12, 158, 176, 30, 16, G2)
    b += rr(12, 14, 176, 174, 34, "none", INK)
    return b, "Velvet jewellery box with a clasp and diamond pattern"


COSTUMES = [None, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14, c15, c16, c17, c18, c19, c20,
            c21, c22, c23, c24, c25, c26, c27, c28, c29, c30, c31, c32, c33, c34, c35, c36, c37, c38, c39, c40]

# ---------------------------------------------------------------- covers (own colours)

PINK, GOLD, GOLD_D, RED, ORANGE, GREEN, BROWN, BLACK = "#FF8FA3", "#FFC83D", "#D99A16", "#E84B4B", "#FF9A3C", "#5BC96B", "#8A5A3C", "#2B2B30"


def k0():  # bear ears and nose (costume 8)
    b = circle(40, 28, 24, BROWN, PLUM, 7) + circle(40, 28, 11, "#D9A57E")
    b += circle(160, 28, 24, BROWN, PLUM, 7) + circle(160, 28, 11, "#D9A57E")
    b += ellipse(100, 120, 14, 10, BLACK)
    return b, "Bear ears and a nose"


def k1():  # robot
    b = path("M100 14 V-2", stroke=PLUM, sw=7) + circle(100, 8, 9, RED, PLUM, 5)
    b += circle(72, 94, 14, "#63E6FF", PLUM, 5) + circle(128, 94, 14, "#63E6FF", PLUM, 5)
    b += circle(76, 90, 4, W) + circle(132, 90, 4, W)
    for x, y in ((26, 28), (174, 28), (26, 174), (174, 174)):
        b += circle(x, y, 6, "#9AA3AD", PLUM, 3)
    return b, "Robot eyes, antenna light and bolts"


def k2():  # cupcake cream & cherry
    d = "M12 78 Q6 52 34 50 Q36 26 66 30 Q80 6 110 20 Q140 8 150 34 Q184 30 180 60 Q198 70 188 84 Z"
    b = path(d, fill="#FFF1F4", stroke=PLUM, sw=7) + path("M40 62 q20 -10 40 0 M110 50 q20 -10 40 4", stroke="#FFC6D3", sw=6)
    b += circle(110, 16, 16, RED, PLUM, 6) + path("M112 2 q8 -12 20 -10", stroke=PLUM, sw=5)
    for x, y, c in ((50, 70, "#6EC6FF"), (80, 52, GOLD), (150, 66, GREEN), (130, 40, "#B57BFF")):
        b += f'  <rect x="{x}" y="{y}" width="12" height="5" rx="2" fill="{c}" transform="rotate(30 {x} {y})"/>\n'
    return b, "Cream swirl with sprinkles and a cherry"


def k3():  # flowers
    b = ""
    for cx, cy, c in ((56, 30, "#FF6B9A"), (100, 20, GOLD), (144, 32, "#8C7BFF")):
        b += path(f"M{cx} {cy + 18} V60", stroke="#3E9B4F", sw=7)
        for dx, dy in ((0, -14), (13, -4), (8, 12), (-8, 12), (-13, -4)):
            b += circle(cx + dx, cy + dy, 10, c, PLUM, 4)
        b += circle(cx, cy, 8, "#FFF3B0", PLUM, 4)
    b += path("M80 58 q-14 -16 -26 -4 q12 10 26 4 Z", fill=GREEN, stroke=PLUM, sw=4)
    return b, "Three flowers sprouting from the pot"


def k4():  # fish & bubbles
    b = path("M60 110 q24 -22 48 0 q-24 22 -48 0 Z", fill=ORANGE, stroke=PLUM, sw=5) + path("M108 110 l16 -12 v24 z", fill=ORANGE, stroke=PLUM, sw=5)
    b += circle(74, 106, 4, PLUM)
    b += path("M118 150 q16 -14 32 0 q-16 14 -32 0 Z", fill="#6EC6FF", stroke=PLUM, sw=4) + path("M150 150 l10 -8 v16 z", fill="#6EC6FF", stroke=PLUM, sw=4)
    for x, y, r in ((140, 80, 7), (150, 62, 5), (46, 80, 5)):
        b += circle(x, y, r, "#E6F9FF", PLUM, 3)
    b += path("M40 176 q6 -30 12 0 M150 176 q-6 -26 -12 0", stroke=GREEN, sw=6)
    return b, "Two fish, bubbles and water weed"


def k5():  # frog eyes
    b = circle(56, 30, 26, "#7BD36B", PLUM, 7) + circle(144, 30, 26, "#7BD36B", PLUM, 7)
    b += circle(56, 30, 14, W) + circle(144, 30, 14, W) + circle(60, 32, 8, BLACK) + circle(148, 32, 8, BLACK)
    return b, "Frog eyes on top"


def k6():  # ghost face
    b = ellipse(74, 90, 12, 18, BLACK) + ellipse(126, 90, 12, 18, BLACK) + circle(78, 84, 4, W) + circle(130, 84, 4, W)
    b += ellipse(100, 130, 12, 15, BLACK) + cheeks(116, 48)
    return b, "Ghost face: round eyes and an 'oo' mouth"


def k7():  # pumpkin stem, leaf, jack-o face
    b = path("M96 36 q-4 -20 10 -30 l8 6 q-10 8 -6 24 Z", fill="#6B8E23", stroke=PLUM, sw=5)
    b += path("M108 22 q24 -18 44 -4 q-22 14 -44 4 Z", fill=GREEN, stroke=PLUM, sw=5)
    b += path("M58 96 l16 -20 l16 20 Z M110 96 l16 -20 l16 20 Z", fill=GOLD, stroke=PLUM, sw=5)
    b += path("M58 126 q42 40 84 0 l-12 6 l-8 -8 l-10 10 l-10 -10 l-10 10 l-10 -10 l-8 8 Z", fill=GOLD, stroke=PLUM, sw=5)
    return b, "Pumpkin stem, leaf and a friendly lantern face"


def k8():  # penguin face & belly
    b = path("M100 58 C64 58 52 92 52 130 C52 170 74 186 100 186 C126 186 148 170 148 130 C148 92 136 58 100 58 Z", fill="#FFFFFF", stroke=PLUM, sw=5)
    b += circle(80, 100, 8, BLACK) + circle(120, 100, 8, BLACK) + circle(82, 97, 3, W) + circle(122, 97, 3, W)
    b += path("M88 116 l12 14 l12 -14 Z", fill=ORANGE, stroke=PLUM, sw=4) + cheeks(122, 40)
    return b, "Penguin's white belly, eyes and orange beak"


def k9():  # chick in egg
    b = path("M22 110 L40 92 L58 112 L76 90 L94 112 L112 90 L130 112 L148 92 L166 112 L178 100", stroke=PLUM, sw=6)
    b += circle(100, 68, 36, "#FFE14D", PLUM, 6) + path("M100 34 q4 -14 14 -12 M100 34 q-6 -12 -14 -8", stroke=PLUM, sw=5)
    b += circle(86, 64, 6, BLACK) + circle(114, 64, 6, BLACK) + path("M92 78 l8 8 l8 -8 Z", fill=ORANGE, stroke=PLUM, sw=4)
    return b, "A chick peeking out of a cracked shell"


def k10():  # sushi rice & nori
    b = rr(14, 136, 172, 52, 22, "#FBFBF5", PLUM, 6)
    for x, y in ((40, 160), (70, 170), (110, 162), (150, 172), (160, 150)):
        b += ellipse(x, y, 8, 5, "#ECEBDD")
    b += rr(82, 52, 36, 140, 6, "#24352C", PLUM, 5) + path("M88 60 V184", stroke="#3C5446", sw=3)
    return b, "Rice bed and a seaweed band"


def k11():  # bunny ears
    b = ellipse(62, 20, 18, 40, "#FFFFFF", PLUM, 7) + ellipse(62, 24, 8, 28, PINK)
    b += ellipse(138, 20, 18, 40, "#FFFFFF", PLUM, 7) + ellipse(138, 24, 8, 28, PINK)
    b += path("M92 128 l8 8 l8 -8 Z", fill=PINK, stroke=PLUM, sw=4)
    return b, "Long bunny ears and a pink nose"


def k12():  # crown
    b = path("M44 56 L40 8 L72 34 L100 0 L128 34 L160 8 L156 56 Z", fill=GOLD, stroke=PLUM, sw=7)
    b += rr(40, 48, 120, 16, 6, GOLD_D, PLUM, 6)
    for x, c in ((70, RED), (100, "#4FA3FF"), (130, GREEN)):
        b += circle(x, 56, 5, c)
    b += circle(40, 8, 6, W, PLUM, 4) + circle(100, 2, 6, W, PLUM, 4) + circle(160, 8, 6, W, PLUM, 4)
    return b, "A golden crown with jewels"


def k13():  # pirate hat & eyepatch
    b = path("M10 58 Q100 -10 190 58 Q100 38 10 58 Z", fill=BLACK, stroke=PLUM, sw=6)
    b += circle(100, 34, 10, W) + path("M94 30 l12 8 M106 30 l-12 8", stroke=BLACK, sw=3)
    b += path("M30 70 L150 128", stroke=BLACK, sw=5) + ellipse(72, 110, 20, 16, BLACK)
    return b, "Pirate hat with a skull badge and an eye patch"


def k14():  # chef hat & moustache
    b = path("M52 60 Q20 60 26 32 Q32 4 62 16 Q78 -8 100 8 Q122 -8 138 16 Q168 4 174 32 Q180 60 148 60 Z", fill=W, stroke=PLUM, sw=7)
    b += rr(50, 52, 100, 22, 6, W, PLUM, 7) + path("M100 70 V20 M74 70 V30 M126 70 V30", stroke="#E2E2E2", sw=4)
    b += path("M100 142 q-20 -14 -40 0 q10 10 40 0 q30 10 40 0 q-20 -14 -40 0 Z", fill=BROWN, stroke=PLUM, sw=4)
    return b, "A tall chef's hat and a curly moustache"


def k15():  # astronaut visor
    b = rr(34, 52, 132, 88, 40, "#2E4E7A", PLUM, 7) + path("M56 76 q18 -14 40 -10", stroke="#9FD6FF", sw=8)
    b += circle(142, 110, 6, "#9FD6FF") + path("M160 26 V6", stroke=PLUM, sw=6) + circle(160, 6, 7, RED, PLUM, 4)
    return b, "Space helmet visor with a glint and an antenna light"


def k16():  # wizard hat & beard
    b = path("M30 58 Q100 40 170 58 L118 -2 Q100 -6 96 6 Z", fill="#5B4BC4", stroke=PLUM, sw=7)
    b += path("M24 60 Q100 36 176 60 Q100 74 24 60 Z", fill="#4435A0", stroke=PLUM, sw=6)
    b += path("M120 24 l3 7 l7 3 l-7 3 l-3 7 l-3 -7 l-7 -3 l7 -3 z", fill=GOLD)
    b += path("M64 140 Q100 200 136 140 Q118 156 100 150 Q82 156 64 140 Z", fill="#F2F2F2", stroke=PLUM, sw=5)
    return b, "A pointed wizard hat with a star and a white beard"


def k17():  # panda
    b = circle(38, 28, 24, BLACK) + circle(162, 28, 24, BLACK)
    b += ellipse(68, 100, 22, 26, BLACK) + ellipse(132, 100, 22, 26, BLACK)
    b += circle(72, 98, 8, W) + circle(128, 98, 8, W) + circle(74, 98, 4, BLACK) + circle(130, 98, 4, BLACK)
    b += ellipse(100, 130, 12, 8, BLACK) + path("M90 146 q10 8 20 0", stroke=BLACK, sw=5)
    return b, "Panda ears, eye patches and nose"


def k18():  # monster
    b = path("M40 30 Q30 0 56 -2 Q50 18 62 32 Z", fill="#F2E6C8", stroke=PLUM, sw=6)
    b += path("M160 30 Q170 0 144 -2 Q150 18 138 32 Z", fill="#F2E6C8", stroke=PLUM, sw=6)
    b += circle(100, 84, 32, W, PLUM, 7) + circle(106, 88, 16, "#53C26B") + circle(108, 90, 8, BLACK) + circle(112, 84, 4, W)
    b += path("M58 136 Q100 168 142 136 Z", fill=PLUM) + path("M70 140 l8 12 l8 -10 M116 142 l8 10 l8 -12", fill=W)
    return b, "Monster horns, one big eye and a toothy mouth"


def k19():  # party hat & confetti
    b = path("M70 58 L100 -4 L130 58 Z", fill="#FF6B9A", stroke=PLUM, sw=6)
    b += path("M80 38 L120 38 M88 20 L112 20", stroke=GOLD, sw=6) + circle(100, -2, 8, GOLD, PLUM, 4)
    for x, y, c, a in ((24, 40, "#6EC6FF", 20), (170, 34, GOLD, -30), (30, 170, GREEN, 40), (172, 160, "#B57BFF", -20), (150, 80, RED, 10)):
        b += f'  <rect x="{x}" y="{y}" width="16" height="7" rx="2" fill="{c}" transform="rotate({a} {x} {y})"/>\n'
    return b, "A striped party hat and confetti"


def k20():  # dragon
    b = path("M46 40 Q40 6 64 -2 Q58 22 70 40 Z", fill=GOLD, stroke=PLUM, sw=6)
    b += path("M154 40 Q160 6 136 -2 Q142 22 130 40 Z", fill=GOLD, stroke=PLUM, sw=6)
    b += ellipse(68, 96, 14, 16, "#FFE14D", PLUM, 5) + ellipse(132, 96, 14, 16, "#FFE14D", PLUM, 5)
    b += rr(66, 86, 4, 22, 2, BLACK) + rr(130, 86, 4, 22, 2, BLACK)
    b += ellipse(100, 140, 34, 20, "#FFD9A0", PLUM, 5) + circle(88, 136, 4, PLUM) + circle(112, 136, 4, PLUM)
    b += path("M84 172 l6 10 l6 -10 M104 172 l6 10 l6 -10", fill=W, stroke=PLUM, sw=3)
    return b, "Dragon horns, golden eyes and a snout with fangs"


def k21():  # cat ears & whiskers (costume 7)
    b = path("M22 52 L30 4 L70 30 Z", fill="#FFB347", stroke=PLUM, sw=7) + path("M32 40 L36 16 L56 30 Z", fill=PINK)
    b += path("M178 52 L170 4 L130 30 Z", fill="#FFB347", stroke=PLUM, sw=7) + path("M168 40 L164 16 L144 30 Z", fill=PINK)
    b += path("M92 116 l8 8 l8 -8 Z", fill=PINK, stroke=PLUM, sw=4)
    b += path("M20 118 l44 6 M22 136 l42 -4 M180 118 l-44 6 M178 136 l-42 -4", stroke=PLUM, sw=4)
    return b, "Cat ears, a pink nose and whiskers"


COVERS = [k0, k1, k2, k3, k4, k5, k6, k7, k8, k9, k10, k11, k12, k13, k14, k15, k16, k17, k18, k19, k20, k21]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "art")
    for n, make in enumerate(COSTUMES):
        if make is None:
            continue
        body, note = make()
        with open(os.path.join(out, f"box_costume_{n}.svg"), "w") as f:
            f.write(svg(body, f"Box costume {n}: {note}. White and greys only: tinted with the box colour."))
    for n, make in enumerate(COVERS):
        body, note = make()
        with open(os.path.join(out, f"box_cover_{n}.svg"), "w") as f:
            f.write(svg(body, f"Box cover {n}: {note}. Its own colours, drawn over the box untinted."))


if __name__ == "__main__":
    main()
