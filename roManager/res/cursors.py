#!/usr/bin/env python3
"""Draws the manager library's cursors as monochrome 32 x 32 .cur files.

Run once from this folder (python3 cursors.py); the files in cursors/ are committed.
Black strokes with a white rim, the hot spot in the middle (15, 15): a cross-hair,
and beside it below right what the cursor picks:
7009 input (the cross alone), 7017 reference point (a ring round the middle),
7018 angle, 7019 radius, 7020 diameter, 7021 length, 7022 text (value references),
7027 touch drag (a finger mark).
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tools', 'pixelart'))
from pixelart import write_cursor  # noqa: E402

SIZE = 32
MID = 15

# Glyphs of 7 columns by 9 rows, drawn below right of the cross.
GLYPHS = {
    'angle': ['......#',
              '.....#.',
              '....#..',
              '...#...',
              '..#.#..',
              '.#...#.',
              '#.....#',
              '#.....#',
              '#######'],
    'R': ['#####..',
          '#....#.',
          '#....#.',
          '#....#.',
          '#####..',
          '#..#...',
          '#...#..',
          '#....#.',
          '#.....#'],
    'phi': ['......#',
            '..###.#',
            '.#...#.',
            '#...#.#',
            '#..#..#',
            '#.#...#',
            '.#...#.',
            '#.###..',
            '#......'],
    'length': ['#.....#',
               '#.....#',
               '#.#.#.#',
               '##...##',
               '#######',
               '##...##',
               '#.#.#.#',
               '#.....#',
               '#.....#'],
    'A': ['...#...',
          '..#.#..',
          '..#.#..',
          '.#...#.',
          '.#...#.',
          '#######',
          '#.....#',
          '#.....#',
          '#.....#'],
}


def lround(v):
    return int(math.floor(v + 0.5)) if v >= 0 else -int(math.floor(-v + 0.5))


class Canvas:
    def __init__(self):
        self.ink = [[False] * SIZE for _ in range(SIZE)]

    def dot(self, x, y):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.ink[y][x] = True

    def cross(self, arm):
        for i in range(MID - arm, MID + arm + 1):
            self.dot(i, MID)
            self.dot(MID, i)

    def glyph(self, name, left=21, top=20):
        for y, row in enumerate(GLYPHS[name]):
            for x, ch in enumerate(row):
                if ch == '#':
                    self.dot(left + x, top + y)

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


def plain():
    c = Canvas()
    c.cross(11)
    return c


def reference():
    c = plain()
    for a in range(0, 360, 5):
        r = math.radians(a)
        c.dot(MID + lround(6 * math.cos(r)), MID + lround(6 * math.sin(r)))
    return c


def value(glyph):
    c = Canvas()
    c.cross(8)
    c.glyph(glyph)
    return c


def touch():
    c = plain()
    for y in range(22, 30):
        for x in range(22, 30):
            c.dot(x, y)
    return c


def main():
    folder = os.path.join(HERE, 'cursors')
    os.makedirs(folder, exist_ok=True)
    cursors = {7009: plain(), 7017: reference(), 7018: value('angle'), 7019: value('R'),
               7020: value('phi'), 7021: value('length'), 7022: value('A'), 7027: touch()}
    for nid, canvas in sorted(cursors.items()):
        write_cursor(os.path.join(folder, '%d.cur' % nid), canvas.rows(), (MID, MID))


if __name__ == '__main__':
    main()
