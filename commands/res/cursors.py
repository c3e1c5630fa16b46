#!/usr/bin/env python3
"""Draws the command plug-in's cursors as monochrome 32 x 32 .cur files.

Run once from this folder (python3 cursors.py); the files in cursors/ are committed.
Black strokes with a white rim, the hot spot in the middle (15, 15):
102-113 the directions of the scroll drag (106 the neutral one, also the move
drag's and the scroll drag's origin mark), 7011 the zoom drag's magnifier,
30978 the print preview's magnifier (hot spot in the lens).
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tools', 'pixelart'))
from pixelart import write_cursor  # noqa: E402

SIZE = 32
MID = 15

# The scroll directions: resource id and unit step.
DIRECTIONS = [(104, 0, -1), (113, 0, 1), (102, -1, 0), (110, 1, 0),
              (105, -1, -1), (103, 1, -1), (109, -1, 1), (107, 1, 1)]


def lround(v):
    return int(math.floor(v + 0.5)) if v >= 0 else -int(math.floor(-v + 0.5))


class Canvas:
    def __init__(self):
        self.ink = [[False] * SIZE for _ in range(SIZE)]

    def dot(self, x, y):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.ink[y][x] = True

    def arrow(self, dx, dy, start, length):
        """A stroke from the middle toward (dx, dy), with a head at its end."""
        for i in range(start, length + 1):
            self.dot(MID + dx * i, MID + dy * i)
        tx, ty = MID + dx * length, MID + dy * length
        for k in range(1, 5):
            self.dot(tx - dx * k - dy * k, ty - dy * k + dx * k)
            self.dot(tx - dx * k + dy * k, ty - dy * k - dx * k)

    def rows(self):
        """Ink black, its four neighbours white, the rest clear."""
        out = []
        for y in range(SIZE):
            row = ''
            for x in range(SIZE):
                if self.ink[y][x]:
                    row += 'k'
                elif any(0 <= x + nx < SIZE and 0 <= y + ny < SIZE and self.ink[y + ny][x + nx]
                         for nx, ny in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    row += 'w'
                else:
                    row += '.'
            out.append(row)
        return out


def neutral():
    c = Canvas()
    for _, dx, dy in DIRECTIONS:
        if dx == 0 or dy == 0:
            c.arrow(dx, dy, 0, 12)
    return c


def magnifier():
    c = Canvas()
    for a in range(0, 360, 4):
        r = math.radians(a)
        c.dot(12 + lround(7 * math.cos(r)), 12 + lround(7 * math.sin(r)))
    for i in range(8):
        c.dot(18 + i, 18 + i)
        c.dot(19 + i, 18 + i)
    for i in range(9, 16):
        c.dot(i, 12)
        c.dot(12, i)
    return c


def direction(dx, dy):
    c = Canvas()
    for y in range(MID - 1, MID + 2):
        for x in range(MID - 1, MID + 2):
            c.dot(x, y)
    c.arrow(dx, dy, 3, 9 if dx and dy else 12)
    return c


def main():
    folder = os.path.join(HERE, 'cursors')
    os.makedirs(folder, exist_ok=True)
    cursors = {106: neutral(), 7011: magnifier()}
    for nid, dx, dy in DIRECTIONS:
        cursors[nid] = direction(dx, dy)
    for nid, canvas in sorted(cursors.items()):
        write_cursor(os.path.join(folder, '%d.cur' % nid), canvas.rows(), (MID, MID))
    write_cursor(os.path.join(folder, '30978.cur'), magnifier().rows(), (12, 12))


if __name__ == '__main__':
    main()
