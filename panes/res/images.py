#!/usr/bin/env python3
"""Draws the panes' button images as 8-bit BMP strips of 16 x 15 cells.

Run once from this folder (python3 images.py); the strips are committed.
Magenta (255, 0, 255) is the mask colour: those pixels stay transparent.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'pixelart'))
from pixelart import INKS, Cell, write_icon, write_indexed  # noqa: E402

COLOURS = {'.': (255, 0, 255), **INKS}  # '.' the mask
HOT = {'b': 'r', 'c': 'o', 'y': 'o'}  # the hot image of a pair: its accents turn warm


def arrow():
    c = Cell()
    c.art(["................",
           ".k..............",
           ".kk.............",
           ".kck............",
           ".kcck...........",
           ".kccck..........",
           ".kcccck.........",
           ".kccccck........",
           ".kcccccck.......",
           ".kccckkkkk......",
           ".kckck..........",
           ".kk.kck.........",
           ".k...kck........",
           "......kk........",
           "................"])
    return c


def raster():
    c = Cell()
    for y in (1, 5, 9, 13):
        for x in (1, 5, 9, 13):
            c.box(x, y, 'g', 0)
    c.box(9, 9, 'b')
    return c


def centre():
    c = Cell()
    c.circle(7, 7, 6, 'k')
    c.box(7, 7, 'b')
    return c


def quadrant():
    c = Cell()
    c.circle(7, 7, 5, 'k')
    for x, y in ((7, 2), (12, 7), (7, 12), (2, 7)):
        c.box(x, y, 'b')
    return c


def middle():
    c = Cell()
    c.line(1, 13, 13, 1, 'k')
    c.box(7, 7, 'b')
    return c


def end():
    c = Cell()
    c.line(3, 11, 11, 3, 'k')
    c.box(3, 11, 'b')
    c.box(11, 3, 'b')
    return c


def cross():
    c = Cell()
    c.line(1, 1, 13, 13, 'k')
    c.line(1, 13, 13, 1, 'k')
    c.box(7, 7, 'b')
    return c


def navigation():
    c = Cell()
    c.line(0, 9, 15, 9, 'b', dash=2)
    c.line(5, 0, 5, 14, 'b', dash=2)
    c.line(5, 9, 14, 1, 'k')
    c.box(5, 9, 'k')
    return c


def grid():
    c = Cell()
    for v in (1, 5, 9, 13):
        c.line(v, 1, v, 13, 'b')
        c.line(1, v, 13, v, 'b')
    return c


def recognition():
    c = Cell()
    c.rect(3, 3, 12, 11, 'b')
    c.rect(4, 4, 11, 10, 'b')
    for x, y in ((3, 3), (12, 3), (3, 11), (12, 11)):
        c.box(x, y, 'k')
    return c


def sheet(c, x0, y0, edge, fill='w'):
    c.rect(x0, y0, x0 + 9, y0 + 6, edge, fill)


def stack(edge='k', fill='w'):
    c = Cell()
    for x0, y0 in ((1, 1), (3, 4), (5, 7)):
        sheet(c, x0, y0, edge, fill)
    return c


def contents(c, x0, y0):
    c.line(x0 + 2, y0 + 5, x0 + 7, y0 + 2, 'b')
    c.circle(x0 + 3, y0 + 3, 1, 'b')


def state(referenced=False, hidden=False):
    c = Cell()
    c.rect(1, 1, 13, 12, 'l' if hidden else 'k', 'w')
    if not hidden:
        c.line(3, 10, 11, 3, 'b')
        c.circle(5, 5, 2, 'b')
    if referenced:
        c.line(12, 8, 12, 14, 'r')
        c.line(9, 11, 15, 11, 'r')
    return c


def funnel(fill):
    c = Cell()
    c.art(["................",
           ".kkkkkkkkkkkkk..",
           ".kFFFFFFFFFFFk..",
           "..kFFFFFFFFFk...",
           "...kFFFFFFFk....",
           "....kFFFFFk.....",
           ".....kFFFk......",
           "......kFk.......",
           "......kFk.......",
           "......kFk.......",
           "......kFk.......",
           "......kFk.......",
           "......kkk.......",
           "................",
           "................"])
    c.px = [[fill if ch == 'F' else ch for ch in row] for row in c.px]
    return c


def printer(crossed):
    c = Cell()
    ink = 'l' if crossed else 'k'
    c.rect(4, 1, 11, 5, ink, 'w')
    c.rect(1, 5, 14, 10, ink, 'l' if crossed else 'g')
    c.rect(4, 9, 11, 13, ink, 'w')
    c.dot(12, 7, 'G')
    if crossed:
        c.line(1, 1, 14, 13, 'r')
        c.line(1, 13, 14, 1, 'r')
    return c


def list_view():
    c = Cell()
    for y in (2, 6, 10):
        c.box(2, y, 'b')
        c.line(5, y, 13, y, 'k')
    return c


def thumbnails(n):
    c = Cell()
    size = 6 if n == 2 else 4
    step = size + 1
    for j in range(n):
        for i in range(n):
            x0, y0 = 1 + i * step, 1 + j * step
            c.rect(x0, y0, x0 + size - 1, y0 + size - 1, 'k', 'c')
    if n == 3:
        c.line(12, 12, 15, 12, 'k')
        c.line(13, 13, 14, 13, 'k')
    return c


def all_states(kind):
    c = stack('l' if kind == 'hidden' else 'k')
    if kind != 'hidden':
        contents(c, 5, 7)
    if kind == 'referenced':
        c.line(13, 0, 13, 5, 'r')
        c.line(11, 2, 15, 2, 'r')
    return c


def dialog():
    c = Cell()
    c.rect(1, 1, 14, 13, 'k', 'w')
    c.line(2, 2, 13, 2, 'b')
    c.line(2, 3, 13, 3, 'b')
    c.rect(3, 6, 8, 9, 'k', 'w')
    c.rect(5, 8, 10, 11, 'k', 'w')
    c.line(12, 11, 12, 11, 'k')
    return c


def record():
    c = Cell()
    c.rect(1, 2, 11, 10, 'k')
    c.line(2, 4, 10, 4, 'l', dash=1)
    c.circle(11, 10, 3, 'r')
    c.box(11, 10, 'r')
    return c


def preset():
    c = Cell()
    c.rect(5, 4, 14, 12, 'k')
    c.line(0, 1, 8, 8, 'b')
    c.line(8, 8, 8, 5, 'b')
    c.line(8, 8, 5, 8, 'b')
    return c


def sync():
    c = Cell()
    c.rect(0, 2, 6, 9, 'k', 'w')
    c.rect(9, 5, 15, 12, 'k', 'w')
    c.line(0, 3, 6, 3, 'b')
    c.line(9, 6, 15, 6, 'b')
    c.line(4, 12, 10, 12, 'G')
    c.line(9, 11, 10, 12, 'G')
    c.line(5, 1, 11, 1, 'G')
    c.line(5, 1, 6, 2, 'G')
    return c


def pair(cell):
    return [cell, cell.recolour(HOT)]


def write(name, cells):
    write_indexed(name, cells, COLOURS)


# The snap bar: pairs (normal, hot) in the bar's order of images.
write('snapbar.bmp', pair(arrow()) + pair(raster()) + pair(centre()) + pair(quadrant()) + pair(middle()) +
      pair(end()) + pair(cross()) + pair(navigation()) + pair(grid()) + pair(recognition()))
# Layers, hidden, displayed, referenced, the filter pair, print, no print.
write('layers.bmp', [stack(), state(hidden=True), state(), state(referenced=True), funnel('y'), funnel('o'),
                     printer(False), printer(True)])
# The layer pane's tool bar: list, images, image overview, all referenced, displayed, hidden, settings.
write('layertools.bmp', [list_view(), thumbnails(2), thumbnails(3), all_states('referenced'),
                         all_states('displayed'), all_states('hidden'), dialog()])
# The overview's tool bar: record, preset, synchronise.
write('overview.bmp', [record(), preset(), sync()])


def information():
    c = Cell()
    c.circle(7, 7, 6, 'b')
    c.art(["................",
           "................",
           "................",
           ".......bb.......",
           ".......bb.......",
           "................",
           "......bbb.......",
           ".......bb.......",
           ".......bb.......",
           ".......bb.......",
           ".......bb.......",
           "......bbbb......"], 0, 1)
    return c


def properties():
    c = Cell()
    c.rect(1, 1, 14, 13, 'k', 'w')
    for y in (4, 7, 10):
        c.line(2, y, 13, y, 'l')
    c.line(6, 2, 6, 12, 'l')
    for y in (3, 6, 9, 12):
        c.line(2, y - 1, 5, y - 1, 'b')
    return c


# The docking panes' small icons (resources 101, 102, 103 and 107).
write_icon('information.ico', information(), COLOURS)
write_icon('properties.ico', properties(), COLOURS)
write_icon('layerpane.ico', stack(), COLOURS)
write_icon('elemmask.ico', funnel('y'), COLOURS)
