#!/usr/bin/python3
"""Writes the symbol font doRizeviZED.ttf (face "doRizeviZED"): simple
geometric-tolerance symbols at the codes 0x41-0x5A that texts select with the
private-use characters U+E041-U+E05A, and the frame marker's "o".
The font is a symbol font (Windows symbol cmap, codes 0xF000 + code).

    python3 tools/symbolfont/mksymbolfont.py kernel/res/doRizeviZED.ttf
"""
import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

EM = 1000
W = 60  # stroke width


def bar(pen, x0, y0, x1, y1, w=W):
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy) or 1
    ox, oy = -dy / n * w / 2, dx / n * w / 2
    pts = [(x0 + ox, y0 + oy), (x0 - ox, y0 - oy), (x1 - ox, y1 - oy), (x1 + ox, y1 + oy)]
    pen.moveTo(tuple(map(round, pts[0])))
    for p in pts[1:]:
        pen.lineTo(tuple(map(round, p)))
    pen.closePath()


def ring(pen, cx, cy, r, w=W, start=0, sweep=360):
    if sweep >= 360:
        for rad, rev in ((r + w / 2, False), (r - w / 2, True)):
            pts = [(cx + rad * math.cos(2 * math.pi * k / 48), cy + rad * math.sin(2 * math.pi * k / 48)) for k in range(48)]
            if rev:
                pts.reverse()
            pen.moveTo(tuple(map(round, pts[0])))
            for p in pts[1:]:
                pen.lineTo(tuple(map(round, p)))
            pen.closePath()
        return
    steps = 24
    a = [math.radians(start + sweep * k / steps) for k in range(steps + 1)]
    outer = [(cx + (r + w / 2) * math.cos(t), cy + (r + w / 2) * math.sin(t)) for t in a]
    inner = [(cx + (r - w / 2) * math.cos(t), cy + (r - w / 2) * math.sin(t)) for t in reversed(a)]
    pts = outer + inner
    pen.moveTo(tuple(map(round, pts[0])))
    for p in pts[1:]:
        pen.lineTo(tuple(map(round, p)))
    pen.closePath()


def glyph(letter):
    pen = TTGlyphPen(None)
    c = 500
    if letter == 'a':    # straightness
        bar(pen, 100, 350, 900, 350)
    elif letter == 'b':  # flatness
        for p, q in (((250, 550), (900, 550)), ((100, 150), (750, 150)), ((100, 150), (250, 550)), ((750, 150), (900, 550))):
            bar(pen, *p, *q)
    elif letter == 'c':  # circularity
        ring(pen, c, 350, 300)
    elif letter == 'd':  # cylindricity
        ring(pen, c, 350, 250)
        bar(pen, 150, 50, 450, 700)
        bar(pen, 550, 0, 850, 650)
    elif letter == 'e':  # profile of a line
        ring(pen, c, 150, 350, start=0, sweep=180)
    elif letter == 'f':  # profile of a surface
        ring(pen, c, 150, 350, start=0, sweep=180)
        bar(pen, 150, 150, 850, 150)
    elif letter == 'g':  # parallelism
        bar(pen, 200, 50, 500, 700)
        bar(pen, 500, 50, 800, 700)
    elif letter == 'h':  # perpendicularity
        bar(pen, 100, 50, 900, 50)
        bar(pen, c, 50, c, 700)
    elif letter == 'i':  # angularity
        bar(pen, 100, 50, 900, 50)
        bar(pen, 100, 50, 800, 600)
    elif letter == 'j':  # position
        ring(pen, c, 350, 250)
        bar(pen, 150, 350, 850, 350)
        bar(pen, c, 0, c, 700)
    elif letter == 'k':  # concentricity
        ring(pen, c, 350, 320)
        ring(pen, c, 350, 150)
    elif letter == 'l':  # symmetry
        bar(pen, 300, 600, 700, 600)
        bar(pen, 100, 350, 900, 350)
        bar(pen, 300, 100, 700, 100)
    elif letter == 'm':  # circular run-out
        bar(pen, 200, 50, 800, 650)
        bar(pen, 800, 650, 550, 600)
        bar(pen, 800, 650, 750, 400)
    elif letter == 'n':  # total run-out
        bar(pen, 150, 50, 650, 650)
        bar(pen, 400, 50, 900, 650)
        bar(pen, 150, 50, 400, 50)
    elif letter == 'o':  # frame marker
        ring(pen, c, 350, 200)
    else:                # the other letters: a square with a mark by their place
        k = ord(letter) - ord('a')
        for p, q in (((150, 50), (850, 50)), ((850, 50), (850, 750)), ((850, 750), (150, 750)), ((150, 750), (150, 50))):
            bar(pen, *p, *q)
        bar(pen, 250, 100 + 25 * k, 750, 100 + 25 * k)
    return pen.glyph()


def main(path):
    letters = [chr(c) for c in range(ord('a'), ord('z') + 1)]
    names = ['.notdef'] + ['sym_' + l for l in letters]
    glyphs = {'.notdef': TTGlyphPen(None).glyph()}
    for l in letters:
        glyphs['sym_' + l] = glyph(l)
    cmap = {}
    for i, l in enumerate(letters):
        cmap[0xF041 + i] = 'sym_' + l  # 0x41-0x5A: the tolerance symbols
    cmap[0xF06F] = 'sym_o'             # 'o': the frame marker
    fb = FontBuilder(EM, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap(cmap, allowFallback=True)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (EM, 0) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({'familyName': 'doRizeviZED', 'styleName': 'Regular'})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200,
                ulCodePageRange1=1 << 31)  # symbol character set
    fb.setupPost()
    # A symbol font: its characters live in the Windows symbol encoding.
    for t in fb.font['cmap'].tables:
        if t.platformID == 3:
            t.platEncID = 0
    fb.save(path)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'doRizeviZED.ttf')
