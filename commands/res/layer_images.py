#!/usr/bin/env python3
"""Draws the layer sheet's images as 8-bit BMP strips.

Run once from this folder (python3 layer_images.py); the strips in layer/ are committed.
toolbar.bmp: the sheet's and the batch list's bar buttons, 17 cells of 16 x 15, light grey
             (192, 192, 192) the mask; cell 11 the batch list's details.
states.bmp:  the list's state images, 8 cells of 16 x 15, light grey the background.
ticks.bmp:   the tick list's images, 3 cells of 12 x 12, red (255, 0, 0) the mask.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tools', 'pixelart'))
from pixelart import INKS, Cell, write_indexed  # noqa: E402

GREY = {'.': (192, 192, 192), **INKS}


def page(c, x, y):
    """A 9 x 12 sheet of paper with a folded corner, from (x, y)."""
    c.rect(x, y, x + 8, y + 11, 'k', 'w')
    c.line(x + 6, y, x + 8, y + 2, 'k')
    c.dot(x + 7, y, '.')
    c.dot(x + 8, y, '.')
    c.dot(x + 8, y + 1, '.')


def new():
    c = Cell()
    page(c, 2, 2)
    c.art(['.y.', 'yyy', '.y.'], 10, 1)
    return c


def delete():
    c = Cell()
    for d in (0, 1):
        c.line(3 + d, 3, 11 + d, 11, 'r')
        c.line(11 + d, 3, 3 + d, 11, 'r')
    return c


def arrow(up):
    rows = ['...b...',
            '..bbb..',
            '.bbbbb.',
            'bbbbbbb',
            '..bbb..',
            '..bbb..',
            '..bbb..',
            '..bbb..']
    c = Cell()
    c.art(rows if up else rows[::-1], 4, 3)
    return c


def edit():
    c = Cell()
    page(c, 1, 2)
    for i in range(7):
        c.dot(7 + i, 12 - i, 'o')
        c.dot(8 + i, 12 - i, 'y')
    c.dot(6, 13, 'k')
    c.dot(14, 5, 'k')
    return c


def view_style():
    c = Cell()
    for x in (2, 9):
        for y in (2, 9):
            c.rect(x, y, x + 4, y + 3, 'k', 'c')
    return c


def details():
    """A sheet with lines of text and a magnifier: the batch list's details."""
    c = Cell()
    page(c, 1, 1)
    for y in (4, 6, 8):
        c.line(3, y, 7, y, 'b')
    for a, b in ((10, 8), (12, 8), (10, 12), (12, 12), (9, 10), (13, 10), (9, 9), (13, 11), (9, 11), (13, 9)):
        c.dot(a, b, 'k')
    c.line(13, 12, 15, 14, 'k')
    return c


def blank():
    return Cell()


def eye(ink, pupil):
    c = Cell()
    c.art(['...kkkkk...',
           '.kk.....kk.',
           'k...' + pupil * 3 + '...k',
           '.kk.....kk.',
           '...kkkkk...'], 2, 5)
    if pupil != '.':
        c.dot(7, 6, ink)
        c.dot(7, 8, ink)
    return c


def hidden():
    c = eye('g', '.')
    c.line(3, 12, 12, 2, 'g')
    return c


def prints():
    c = Cell()
    c.rect(4, 1, 11, 5, 'k', 'w')
    c.rect(1, 5, 14, 10, 'k', 'g')
    c.dot(12, 7, 'G')
    c.rect(4, 9, 11, 13, 'k', 'w')
    return c


def no_print():
    c = prints()
    for d in (0, 1):
        c.line(1 + d, 1, 13 + d, 13, 'r')
    return c


TOOLBAR = ([new(), delete(), arrow(True), arrow(False)] + [blank()] * 4 + [edit()] + [blank()] * 2 + [details()] +
           [blank()] * 4 + [view_style()])
STATES = [blank(), hidden(), eye('k', 'k'), eye('b', 'b'), blank(), blank(), prints(), no_print()]

write_indexed(os.path.join(HERE, 'layer', 'toolbar.bmp'), TOOLBAR, GREY)
write_indexed(os.path.join(HERE, 'layer', 'states.bmp'), STATES, GREY)


# The tick images: an empty box, a ticked box and a box with a grey tick.
TICKS = [
    ['kkkkkkkkkkkk'] + ['kwwwwwwwwwwk'] * 10 + ['kkkkkkkkkkkk'],
    ['kkkkkkkkkkkk',
     'kwwwwwwwwwwk',
     'kwwwwwwwwkwk',
     'kwwwwwwwkkwk',
     'kwwwwwwkkkwk',
     'kwkwwwkkkwwk',
     'kwkkwkkkwwwk',
     'kwkkkkkwwwwk',
     'kwwkkkwwwwwk',
     'kwwwkwwwwwwk',
     'kwwwwwwwwwwk',
     'kkkkkkkkkkkk'],
]
TICKS.append([row[0] + row[1:-1].replace('k', 'g') + row[-1] if 0 < y < 11 else row for y, row in enumerate(TICKS[1])])
TICK_COLOURS = {'.': (255, 0, 0), 'k': (64, 64, 64), 'w': (255, 255, 255), 'g': (128, 128, 128)}


def write_ticks(name):
    """An 8-bit strip of the 12 x 12 tick images side by side."""
    keys = list(TICK_COLOURS)
    size = 12
    width = size * len(TICKS)
    stride = (width + 3) & ~3
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        row = bytes(keys.index(tick[y][x]) for tick in TICKS for x in range(size))
        rows.append(row + b'\0' * (stride - width))
    pixels = b''.join(rows)
    table = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in TICK_COLOURS.values())
    info = struct.pack('<IiiHHIIiiII', 40, width, size, 1, 8, 0, len(pixels), 2835, 2835, len(TICK_COLOURS), 0)
    offset = 14 + len(info) + len(table)
    with open(name, 'wb') as f:
        f.write(struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset) + info + table + pixels)


write_ticks(os.path.join(HERE, 'layer', 'ticks.bmp'))
