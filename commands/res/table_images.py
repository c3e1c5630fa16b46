#!/usr/bin/env python3
"""Draws the command table's tool bar images: one 24-bit BMP of 16 x 15 per command.

Run once from this folder (python3 table_images.py); the images in table/ are committed.
Light grey (192, 192, 192) is the mask colour: those pixels stay transparent.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tools', 'pixelart'))
from pixelart import INKS, Cell, write_rgb  # noqa: E402

# '.' the mask; the light grey stays well apart from it.
COLOURS = {'.': (192, 192, 192), **INKS, 'l': (224, 224, 224)}

# 3 x 5 glyphs for digits and short words.
GLYPHS = {
    '1': ['.k.', 'kk.', '.k.', '.k.', 'kkk'],
    '2': ['kk.', '..k', '.k.', 'k..', 'kkk'],
    '3': ['kk.', '..k', '.k.', '..k', 'kk.'],
    'P': ['kk.', 'k.k', 'kk.', 'k..', 'k..'],
    'D': ['kk.', 'k.k', 'k.k', 'k.k', 'kk.'],
    'F': ['kkk', 'k..', 'kk.', 'k..', 'k..'],
}


def text(c, x, y, word, ink):
    for ch in word:
        c.art([row.replace('k', ink) for row in GLYPHS[ch]], x, y)
        x += 4


# Parts drawn at a position, so that pictures combine.

def magnifier(c, x, y, mark=None, glass='w'):
    """A lens of radius 4 centred at (x, y) with its handle to the lower right."""
    c.box(x, y, glass, 2)
    c.circle(x, y, 4, 'k')
    c.line(x + 3, y + 3, x + 6, y + 6, 'g')
    c.line(x + 4, y + 3, x + 7, y + 6, 'k')
    c.line(x + 3, y + 4, x + 6, y + 7, 'k')
    if mark in ('+', '-'):
        c.line(x - 2, y, x + 2, y, 'b')
    if mark == '+':
        c.line(x, y - 2, x, y + 2, 'b')


def gear(c, x, y):
    """A 7 x 7 cog with its top left corner at (x, y)."""
    c.art(['..g.g..',
           '.ggggg.',
           'ggg.ggg',
           '.g...g.',
           'ggg.ggg',
           '.ggggg.',
           '..g.g..'], x, y)


def cross(c, x, y, r=2):
    """A red cross centred at (x, y)."""
    c.line(x - r, y - r, x + r, y + r, 'r')
    c.line(x - r + 1, y - r, x + r + 1, y + r, 'r')
    c.line(x - r, y + r, x + r, y - r, 'r')
    c.line(x - r + 1, y + r, x + r + 1, y - r, 'r')


def printer(c, x, y):
    """A 12 x 10 printer with its top left corner at (x, y)."""
    c.rect(x + 3, y, x + 8, y + 3, 'k', 'w')
    c.rect(x, y + 3, x + 11, y + 7, 'k', 'g')
    c.dot(x + 9, y + 5, 'G')
    c.rect(x + 3, y + 6, x + 8, y + 9, 'k', 'w')


def plotter(c, x, y):
    """A 14 x 9 plotter, a wide body on legs with the paper below, from (x, y)."""
    c.rect(x, y, x + 13, y + 4, 'k', 'g')
    c.line(x + 2, y + 2, x + 11, y + 2, 'c')
    c.rect(x + 2, y + 4, x + 11, y + 7, 'k', 'w')
    c.line(x + 4, y + 6, x + 8, y + 6, 'b')
    c.line(x + 1, y + 5, x + 1, y + 8, 'k')
    c.line(x + 12, y + 5, x + 12, y + 8, 'k')


def page(c, x0, y0, x1, y1):
    c.rect(x0, y0, x1, y1, 'k', 'w')
    for y in range(y0 + 2, y1 - 1, 2):
        c.line(x0 + 2, y, x1 - 2, y, 'g')


def envelope(c, x, y):
    """A 13 x 9 envelope from (x, y)."""
    c.rect(x, y, x + 12, y + 8, 'k', 'w')
    c.line(x, y, x + 6, y + 5, 'k')
    c.line(x + 12, y, x + 6, y + 5, 'k')


def pdf(c, x, y):
    """The word PDF on a red label, 13 x 7 from (x, y)."""
    c.rect(x, y, x + 12, y + 6, 'r', 'r')
    text(c, x + 1, y + 1, 'PDF', 'w')


def frame(c, x0, y0, x1, y1):
    """A dashed selection frame."""
    for a, b in (((x0, y0), (x1, y0)), ((x1, y0), (x1, y1)), ((x1, y1), (x0, y1)), ((x0, y1), (x0, y0))):
        c.line(*a, *b, 'b', dash=2)


def sheets(c, x, y, n=3, edge='k'):
    """Layer sheets seen slanted, n of them from (x, y) downwards."""
    for i in range(n):
        yy = y + 3 * (n - 1 - i)
        fill = 'c' if i == n - 1 else 'w'
        for row in range(4):
            c.line(x + 3 - row, yy + row, x + 10 - row, yy + row, fill)
        c.line(x + 3, yy, x + 10, yy, edge)
        c.line(x, yy + 3, x + 7, yy + 3, edge)
        c.line(x + 3, yy, x, yy + 3, edge)
        c.line(x + 10, yy, x + 7, yy + 3, edge)


def stacked(c, x0, y0, x1, y1, n=3):
    """Pages stacked to the lower right, (x1, y1) the corner of the front one."""
    for i in range(n):
        c.rect(x0 + i * 2, y0 + i * 2, x1 - (n - 1 - i) * 2, y1 - (n - 1 - i) * 2, 'k', 'w')


def windows(c, n=2):
    """n small windows side by side, as a view each."""
    spots = {2: ((0, 1), (8, 5)), 3: ((0, 0), (5, 4), (10, 8))}[n]
    size = 7 if n == 2 else 5
    for x, y in spots:
        c.rect(x, y, x + size, y + size - 1, 'k', 'w')
        c.line(x + 1, y + 1, x + size - 1, y + 1, 'b')
    return c


def link(c, x, y, broken=False):
    """Two chain links from (x, y), 9 x 4 hooked into each other, or pulled apart and cut."""
    gap = 4 if broken else 0
    c.rect(x, y, x + 4, y + 3, 'G')
    c.rect(x + 4 + gap, y, x + 8 + gap, y + 3, 'G')
    if broken:
        c.line(x + 7, y - 1, x + 5, y + 4, 'r')


def floppy(c, x, y):
    """An 11 x 11 disk from (x, y)."""
    c.rect(x, y, x + 10, y + 10, 'k', 'b')
    c.rect(x + 2, y, x + 8, y + 3, 'k', 'l')
    c.rect(x + 2, y + 6, x + 8, y + 10, 'k', 'w')


def arrow(c, x, y, direction, ink='b'):
    """A filled arrow of 7 x 7 pointing up, down, left or right from (x, y)."""
    rows = ['...k...',
            '..kkk..',
            '.kkkkk.',
            'kkkkkkk',
            '..kkk..',
            '..kkk..',
            '..kkk..']
    if direction == 'down':
        rows = rows[::-1]
    elif direction in ('left', 'right'):
        rows = [''.join(r[i] for r in rows) for i in range(7)]
        if direction == 'right':
            rows = [r[::-1] for r in rows]
    c.art([r.replace('k', ink) for r in rows], x, y)


def check(c, x, y, ink='G'):
    """A bold tick, 9 x 7 from (x, y)."""
    for d in (0, 1):
        c.line(x, y + 3 + d, x + 3, y + 6 + d - 1, ink)
        c.line(x + 3, y + 6 + d - 1, x + 8, y + 1 + d - 1, ink)


def mask(c, x0, y0, x1, y1):
    """A stencil: a dark sheet with a window cut out."""
    c.rect(x0, y0, x1, y1, 'k', 'g')
    c.rect(x0 + 3, y0 + 3, x1 - 3, y1 - 3, 'k', 'w')


def turn(c, cx, cy):
    """A clockwise circular arrow around (cx, cy), its head at the top."""
    c.circle(cx, cy, 5, 'b')
    c.circle(cx, cy, 4, 'b')
    for y in range(cy - 5, cy - 1):
        for x in range(cx + 1, cx + 6):
            c.dot(x, y, '.')
    c.art(['b..',
           'bb.',
           'bbb',
           'bb.',
           'b..'], cx + 1, cy - 6)


def back(c, x, y):
    """A hooked arrow turning back to the left, 14 x 10 from (x, y)."""
    c.art(['...b..........',
           '..bb..........',
           '.bbbbbbbbbb...',
           'bbbbbbbbbbbb..',
           '.bbbbbbbbbbbb.',
           '..bb.......bbb',
           '...b........bb',
           '............bb',
           '...........bbb',
           '.......bbbbbb.'], x, y)


# The pictures, one per command.

def new():
    return Cell()


def zoom(mark):
    c = new()
    magnifier(c, 6, 5, mark)
    return c


def fit():
    c = new()
    for x, y, dx, dy in ((0, 0, 1, 1), (15, 0, -1, 1), (0, 14, 1, -1), (15, 14, -1, -1)):
        c.line(x, y, x + 3 * dx, y, 'b')
        c.line(x, y, x, y + 3 * dy, 'b')
    magnifier(c, 6, 6)
    return c


def home():
    c = new()
    c.art(['.......k........',
           '......kkk.......',
           '.....kkrkk......',
           '....kkrrrkk.....',
           '...kkrrrrrkk....',
           '..kkrrrrrrrkk...',
           '.kkrrrrrrrrrkk..',
           'kkkkkkkkkkkkkkk.',
           '..kwwwwwwwwwk...',
           '..kwkkwwwwwwk...',
           '..kwkkwwkkkwk...',
           '..kwkkwwkwkwk...',
           '..kwkkwwkkkwk...',
           '..kwkkwwwwwwk...',
           '..kkkkkkkkkkk...'])
    return c


def redraw():
    c = new()
    turn(c, 7, 7)
    return c


def by_element():
    c = new()
    c.circle(3, 3, 2, 'b')
    c.line(7, 3, 14, 3, 'k')
    c.rect(1, 9, 5, 13, 'G')
    c.line(7, 11, 14, 11, 'k')
    c.line(7, 12, 14, 12, 'g', dash=2)
    return c


def move():
    c = new()
    c.line(7, 2, 7, 12, 'b')
    c.line(2, 7, 12, 7, 'b')
    head = ['..b..', '.bbb.', 'bbbbb']
    c.art(head, 5, 0)
    c.art(head[::-1], 5, 12)
    c.art([''.join(r[i] for r in head) for i in range(5)], 0, 5)
    c.art([''.join(r[i] for r in head)[::-1] for i in range(5)], 12, 5)
    return c


def shift(direction):
    c = new()
    c.rect(0, 0, 15, 14, 'g')
    big = {'up': (4, 2), 'down': (4, 5), 'left': (2, 4), 'right': (6, 4)}[direction]
    arrow(c, *big, direction)
    return c


def layer_save(n):
    c = new()
    floppy(c, 0, 3)
    c.line(3, 11, 7, 11, 'c')
    c.line(3, 12, 7, 12, 'b')
    text(c, 12, 0, n, 'r')
    return c


def layer_apply(n):
    c = new()
    sheets(c, 0, 4, 3)
    if n == 'first':
        c.line(12, 1, 12, 7, 'r')
        c.art(['...r', '..rr', '.rrr', 'rrrr', '.rrr', '..rr', '...r'], 8, 1)
    else:
        text(c, 12, 0, n, 'r')
    arrow(c, 10, 8, 'left', 'G')
    return c


def mask_ref_off():
    c = new()
    mask(c, 0, 0, 12, 12)
    cross(c, 12, 11, 3)
    return c


def mask_all_on():
    c = new()
    mask(c, 0, 0, 12, 12)
    check(c, 6, 7)
    return c


def sync_all():
    c = windows(new(), 3)
    link(c, 0, 10)
    return c


def sync_release():
    c = new()
    windows(c, 2)
    link(c, 0, 10, broken=True)
    return c


def sync_stop():
    c = new()
    windows(c, 2)
    c.rect(0, 10, 4, 14, 'r', 'r')
    return c


def align(side):
    c = new()
    if side in ('left', 'right'):
        edge = 1 if side == 'left' else 14
        c.line(edge, 0, edge, 14, 'k')
        for y, length in ((2, 11), (6, 7), (10, 9)):
            x0 = 3 if side == 'left' else 12 - length + 1
            c.rect(x0, y, x0 + length - 1, y + 2, 'b', 'c')
    else:
        edge = 1 if side == 'up' else 13
        c.line(0, edge, 15, edge, 'k')
        for x, length in ((2, 10), (6, 6), (10, 8)):
            y0 = 3 if side == 'up' else 11 - length + 1
            c.rect(x, y0, x + 2, y0 + length - 1, 'b', 'c')
    return c


def element():
    c = new()
    c.circle(5, 8, 5, 'k')
    c.rect(10, 0, 15, 6, 'b', 'b')
    c.line(12, 1, 13, 1, 'w')
    c.line(12, 3, 13, 3, 'w')
    c.line(12, 4, 13, 4, 'w')
    c.line(12, 5, 13, 5, 'w')
    return c


def distance():
    c = new()
    c.line(1, 2, 1, 12, 'k')
    c.line(14, 2, 14, 12, 'k')
    c.line(2, 7, 13, 7, 'b')
    c.art(['..b', '.bb', 'bbb', '.bb', '..b'], 2, 5)
    c.art(['b..', 'bb.', 'bbb', 'bb.', 'b..'], 11, 5)
    return c


def angle():
    c = new()
    c.line(1, 13, 15, 13, 'k')
    c.line(1, 13, 10, 1, 'k')
    for x, y in ((10, 12), (10, 11), (9, 10), (9, 9), (8, 8), (7, 7)):
        c.dot(x, y, 'r')
    return c


def ruler():
    c = new()
    c.rect(0, 4, 15, 10, 'k', 'y')
    for x in range(2, 15, 2):
        c.line(x, 5, x, 6 if x % 4 else 7, 'k')
    return c


def area():
    c = new()
    outline = [(1, 12), (3, 2), (13, 4), (14, 12)]
    for y in range(3, 12):
        for x in range(3, 14):
            if (x + y) % 3 == 0:
                c.dot(x, y, 'c')
    for a, b in zip(outline, outline[1:] + outline[:1]):
        c.line(*a, *b, 'k')
    return c


def end_points():
    c = new()
    c.line(2, 12, 8, 4, 'k')
    c.line(8, 4, 13, 10, 'k')
    for x, y in ((2, 12), (13, 10)):
        c.rect(x - 2, y - 2, x + 2, y + 2, 'r')
    return c


def drawing_info():
    c = new()
    page(c, 1, 0, 11, 14)
    c.circle(11, 10, 4, 'b')
    c.box(11, 10, 'b', 3)
    c.dot(11, 8, 'w')
    c.line(11, 10, 11, 12, 'w')
    return c


def colours():
    c = new()
    for (x, y), ink in zip(((0, 0), (8, 0), (0, 7), (8, 7)), 'rGby'):
        c.rect(x, y, x + 6, y + 6, 'k', ink)
    return c


def with_gear(c):
    gear(c, 9, 8)
    return c


def layer_settings():
    c = new()
    sheets(c, 0, 0, 3)
    return with_gear(c)


def grid(c):
    for v in (1, 5, 9, 13):
        c.line(v, 1, v, 13, 'b')
        c.line(1, v, 13, v, 'b')
    return c


def grid_settings():
    return with_gear(grid(new()))


def grid_off():
    c = grid(new())
    cross(c, 11, 10, 3)
    return c


def display_settings():
    c = new()
    c.rect(0, 0, 13, 9, 'k', 'c')
    c.line(5, 10, 8, 10, 'k')
    c.line(3, 11, 10, 11, 'k')
    return with_gear(c)


def picture():
    c = new()
    c.rect(0, 1, 15, 13, 'k', 'w')
    c.box(11, 4, 'o')
    for y in range(6, 13):
        c.line(max(1, 6 - (y - 6)), y, min(14, 6 + (y - 6)), y, 'G')
    return c


def origin():
    c = new()
    c.line(1, 13, 10, 13, 'k')
    c.line(1, 4, 1, 13, 'k')
    c.line(8, 11, 10, 13, 'k')
    c.line(1, 4, 3, 6, 'k')
    c.box(1, 13, 'r')
    c.line(4, 10, 12, 2, 'b')
    c.art(['bbb', '.bb', 'b.b'], 11, 1)
    return c


def part_open():
    c = new()
    c.art(['.kkkk...........',
           'kyyyyk..........',
           'kyyyykkkkkkk....',
           'kyyyyyyyyyyk....',
           'kyy.kkkkkkkkkkk.',
           'kyykooooooooook.',
           'kykooooooooook..',
           'kykooooooooook..',
           'kkooooooooook...',
           'kkkkkkkkkkkkk...'], 0, 4)
    frame(c, 6, 0, 14, 6)
    return c


def group_total():
    c = new()
    c.art(['kkkkkkk',
           'kk....k',
           '.kk....',
           '..kk...',
           '...kk..',
           '..kk...',
           '.kk....',
           'kk....k',
           'kkkkkkk'], 0, 3)
    for y in (3, 7, 11):
        c.rect(9, y, 14, y + 2, 'b', 'c')
    return c


def system_settings():
    c = new()
    c.art(['......gg......',
           '..gg..gg..gg..',
           '..gggggggggg..',
           '...gggggggg...',
           '..ggg....ggg..',
           'gggg......gggg',
           'gggg......gggg',
           '..ggg....ggg..',
           '...gggggggg...',
           '..gggggggggg..',
           '..gg..gg..gg..',
           '......gg......'], 1, 1)
    c.circle(7, 6, 2, 'k')
    return c


def user_settings():
    c = new()
    c.circle(5, 3, 2, 'k')
    c.box(5, 3, 'o')
    c.art(['..kkkkk..',
           '.koooook.',
           'koooooook',
           'koooooook',
           'kkkkkkkkk'], 1, 7)
    return with_gear(c)


def copy():
    c = new()
    page(c, 0, 0, 8, 10)
    page(c, 6, 4, 14, 14)
    return c


def range_copy():
    c = new()
    frame(c, 0, 0, 10, 8)
    page(c, 6, 4, 14, 14)
    return c


def save_view():
    c = new()
    floppy(c, 4, 4)
    c.rect(0, 0, 8, 6, 'k', 'w')
    c.line(1, 5, 4, 2, 'G')
    c.line(4, 2, 7, 5, 'G')
    return c


def commit():
    c = new()
    check(c, 1, 2)
    check(c, 2, 3)
    c.art(['.........GG....',
           '........GGG....',
           '.......GGG.....',
           '......GGG......'], 1, 0)
    return c


def operation_back():
    c = new()
    back(c, 1, 2)
    return c


def from_start():
    c = new()
    c.rect(1, 2, 3, 12, 'b', 'b')
    for x in (4, 10):
        for y in range(6):
            c.line(x + 5 - y, 2 + y, x + 5 - y, 12 - y, 'b')
    return c


def find_next():
    c = new()
    magnifier(c, 5, 5)
    arrow(c, 9, 0, 'right', 'G')
    return c


def select_all():
    c = new()
    frame(c, 0, 0, 15, 14)
    c.circle(5, 5, 2, 'r')
    c.line(8, 10, 12, 4, 'r')
    c.rect(3, 9, 6, 11, 'r')
    return c


def command_end():
    c = new()
    c.rect(1, 0, 8, 14, 'k', 'o')
    c.dot(7, 8, 'k')
    arrow(c, 9, 4, 'right', 'b')
    return c


def cancel():
    c = new()
    cross(c, 7, 7, 5)
    return c


def navigation_next():
    c = new()
    c.line(0, 9, 11, 9, 'b', dash=2)
    c.line(5, 0, 5, 14, 'b', dash=2)
    c.box(5, 9, 'k')
    arrow(c, 9, 1, 'right', 'G')
    return c


def previous_command():
    c = new()
    c.rect(0, 9, 15, 14, 'k', 'w')
    c.line(2, 11, 2, 12, 'k')
    c.art(['...b...b',
           '..bb..bb',
           '.bbb.bbb',
           'bbbbbbbb',
           '.bbb.bbb',
           '..bb..bb',
           '...b...b'], 4, 0)
    return c


def eye(c, y):
    c.art(['....kkkkkk....',
           '..kk......kk..',
           '.k....bb....k.',
           'k....bkkb....k',
           '.k....bb....k.',
           '..kk......kk..',
           '....kkkkkk....'], 1, y)


def reference():
    c = new()
    eye(c, 4)
    return c


def mask_settings():
    c = new()
    mask(c, 0, 0, 12, 12)
    c.line(8, 14, 15, 7, 'o')
    c.line(9, 14, 15, 8, 'o')
    c.dot(7, 14, 'k')
    return c


def mask_reference():
    c = new()
    mask(c, 0, 0, 10, 10)
    magnifier(c, 10, 8, glass='c')
    return c


def area_control():
    c = new()
    c.rect(0, 1, 15, 13, 'k', 'w')
    c.line(1, 2, 14, 2, 'b')
    c.rect(9, 3, 13, 11, 'k', 'c')
    c.line(10, 5, 12, 5, 'k')
    c.line(10, 7, 12, 7, 'k')
    c.line(10, 9, 12, 9, 'k')
    return c


def alone(draw, x, y):
    c = new()
    draw(c, x, y)
    return c


def preview(x1, y1):
    """A page with a magnifier over it."""
    c = new()
    page(c, 0, 0, x1, y1)
    magnifier(c, 9, 7, glass='c')
    return c


def mail(two=False):
    c = new()
    if two:
        envelope(c, 3, 1)
        envelope(c, 0, 5)
    else:
        envelope(c, 1, 3)
    return c


def pdf_image():
    c = new()
    page(c, 2, 0, 12, 14)
    pdf(c, 1, 4)
    return c


def pdf_mail():
    c = new()
    envelope(c, 2, 6)
    pdf(c, 0, 0)
    return c


def range_of(draw, x, y):
    c = new()
    frame(c, 0, 0, 15, 14)
    draw(c, x, y)
    return c


def settings(draw):
    c = new()
    draw(c, 0, 0)
    return with_gear(c)


def batch(draw):
    """A stack of pages with a device or result in front."""
    c = new()
    stacked(c, 0, 0, 10, 9)
    draw(c)
    return c


def convert():
    c = new()
    stacked(c, 0, 0, 8, 10)
    c.art(['..G..',
           '..GG.',
           'GGGGG',
           '..GG.',
           '..G..'], 10, 2)
    c.rect(9, 8, 15, 14, 'k', 'c')
    return c


def part_register():
    c = new()
    page(c, 0, 0, 11, 14)
    frame(c, 2, 2, 9, 8)
    c.rect(9, 8, 15, 14, 'G', 'G')
    c.line(12, 9, 12, 13, 'w')
    c.line(10, 11, 14, 11, 'w')
    return c


IMAGES = {
    20021: drawing_info(),
    20022: colours(),
    20030: layer_settings(),
    20032: grid_settings(),
    20033: grid_off(),
    20034: display_settings(),
    20038: picture(),
    20100: system_settings(),
    20101: user_settings(),
    20200: origin(),
    20211: group_total(),
    20400: redraw(),
    20401: home(),
    20402: fit(),
    20403: zoom('+'),
    20404: zoom('-'),
    20405: by_element(),
    20406: move(),
    20407: shift('up'),
    20408: shift('down'),
    20409: shift('left'),
    20410: shift('right'),
    20415: sync_all(),
    20416: with_gear(windows(new(), 2)),
    20417: sync_release(),
    20418: sync_stop(),
    20420: layer_save('1'),
    20421: layer_save('2'),
    20422: layer_save('3'),
    20423: layer_apply('first'),
    20424: layer_apply('1'),
    20425: layer_apply('2'),
    20426: layer_apply('3'),
    20500: commit(),
    20501: operation_back(),
    20502: from_start(),
    20503: find_next(),
    20504: select_all(),
    20505: command_end(),
    20506: cancel(),
    20507: navigation_next(),
    20508: previous_command(),
    20509: reference(),
    20520: mask_settings(),
    20521: mask_reference(),
    20527: mask_ref_off(),
    20528: mask_all_on(),
    20600: element(),
    20601: distance(),
    20602: angle(),
    20603: ruler(),
    20604: area(),
    20605: end_points(),
    21752: part_register(),
    21803: zoom('+'),
    21804: zoom('-'),
    21985: batch(lambda c: printer(c, 4, 5)),
    21986: batch(lambda c: plotter(c, 2, 6)),
    21987: batch(lambda c: (c.rect(5, 5, 15, 14, 'k', 'w'), c.box(12, 8, 'o', 1),
                             [c.line(7, y, 14, y, 'G') for y in (12, 13)])),
    21988: convert(),
    21990: alone(printer, 2, 3),
    21991: preview(9, 13),
    21992: settings(printer),
    21995: alone(plotter, 1, 3),
    21996: preview(14, 8),
    21997: settings(plotter),
    21998: mail(),
    21999: mail(two=True),
    22003: align('left'),
    22004: align('right'),
    22005: align('up'),
    22006: align('down'),
    22008: pdf_image(),
    22009: settings(pdf),
    22010: pdf_mail(),
    22025: range_of(printer, 2, 3),
    22026: range_of(plotter, 1, 3),
    22027: range_of(pdf, 2, 4),
    25000: copy(),
    25002: range_copy(),
    25003: save_view(),
    25010: part_open(),
    25011: area_control(),
}

for number, cell in IMAGES.items():
    write_rgb(os.path.join(HERE, 'table', '%d.bmp' % number), cell, COLOURS)
