"""Pixel cells for tool bar images and the BMP writers the resource scripts share.

A cell is a 16 x 15 grid of colour keys; '.' is the background the writer maps to
the mask colour of its palette.
"""
import struct

W, H = 16, 15

# The inks both scripts draw with; each adds its own mask colour under '.'.
INKS = {
    'k': (0, 0, 0),
    'g': (112, 112, 112),
    'l': (184, 184, 184),
    'w': (255, 255, 255),
    'b': (0, 72, 200),
    'c': (96, 168, 232),
    'r': (208, 0, 0),
    'o': (240, 144, 0),
    'G': (0, 144, 48),
    'y': (248, 216, 64),
}


class Cell:
    def __init__(self):
        self.px = [['.'] * W for _ in range(H)]

    def dot(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c, dash=0):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err, n = dx + dy, 0
        while True:
            if not dash or (n // dash) % 2 == 0:
                self.dot(x0, y0, c)
            n += 1
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def rect(self, x0, y0, x1, y1, edge, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if x in (x0, x1) or y in (y0, y1):
                    self.dot(x, y, edge)
                elif fill:
                    self.dot(x, y, fill)

    def box(self, cx, cy, c, r=1):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                self.dot(x, y, c)

    def circle(self, cx, cy, r, c):
        x, y, err = r, 0, 1 - r
        while x >= y:
            for px, py in ((x, y), (y, x), (-y, x), (-x, y), (-x, -y), (-y, -x), (y, -x), (x, -y)):
                self.dot(cx + px, cy + py, c)
            y += 1
            if err < 0:
                err += 2 * y + 1
            else:
                x -= 1
                err += 2 * (y - x) + 1

    def art(self, rows, x0=0, y0=0):
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch != '.':
                    self.dot(x0 + x, y0 + y, ch)

    def recolour(self, mapping):
        c = Cell()
        c.px = [[mapping.get(ch, ch) for ch in row] for row in self.px]
        return c


def _file(name, info, table, pixels):
    offset = 14 + len(info) + len(table)
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    with open(name, 'wb') as f:
        f.write(header + info + table + pixels)


def write_indexed(name, cells, colours):
    """An 8-bit strip of cells side by side; colours maps keys to (r, g, b), '.' included."""
    keys = list(colours)
    width = W * len(cells)
    stride = (width + 3) & ~3
    rows = []
    for y in range(H - 1, -1, -1):  # bottom-up
        row = bytes(keys.index(cell.px[y][x]) for cell in cells for x in range(W))
        rows.append(row + b'\0' * (stride - width))
    pixels = b''.join(rows)
    table = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in colours.values())
    info = struct.pack('<IiiHHIIiiII', 40, width, H, 1, 8, 0, len(pixels), 2835, 2835, len(colours), 0)
    _file(name, info, table, pixels)


def write_rgb(name, cell, colours):
    """A 24-bit image of one cell; colours maps keys to (r, g, b), '.' included."""
    rows = []
    for y in range(H - 1, -1, -1):  # bottom-up; 16 pixels of 3 bytes need no padding
        rows.append(b''.join(struct.pack('<BBB', *reversed(colours[cell.px[y][x]])) for x in range(W)))
    pixels = b''.join(rows)
    info = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    _file(name, info, b'', pixels)


def write_cursor(name, rows, hotspot):
    """A monochrome .cur file of one square image; rows are strings of 'k' (black),
    'w' (white) and '.' (the screen shows through), top row first."""
    size = len(rows)
    stride = ((size + 31) // 32) * 4

    def plane(bit):
        out = []
        for y in range(size - 1, -1, -1):  # bottom-up
            row = bytearray(stride)
            for x, ch in enumerate(rows[y]):
                if bit(ch):
                    row[x // 8] |= 0x80 >> (x % 8)
            out.append(bytes(row))
        return b''.join(out)

    colours = plane(lambda ch: ch == 'w')  # palette index 1 is white
    mask = plane(lambda ch: ch == '.')
    table = struct.pack('<BBBBBBBB', 0, 0, 0, 0, 255, 255, 255, 0)
    info = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 1, 0, len(colours) + len(mask), 0, 0, 2, 0)
    image = info + table + colours + mask
    header = struct.pack('<HHH', 0, 2, 1)
    entry = struct.pack('<BBBBHHII', size, size, 2, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    with open(name, 'wb') as f:
        f.write(header + entry + image)


def write_icon(name, cell, colours):
    """A 16 x 16 .ico of one cell in 32 bits with alpha, the cell's rows under
    one clear row; colours maps keys to (r, g, b), '.' is transparent."""
    size = 16
    rows = [['.'] * W] + [list(r) for r in cell.px]
    pixels = []
    mask = []
    for y in range(size - 1, -1, -1):  # bottom-up
        bits = bytearray(4)
        for x in range(size):
            key = rows[y][x]
            if key == '.':
                pixels.append(struct.pack('<BBBB', 0, 0, 0, 0))
                bits[x // 8] |= 0x80 >> (x % 8)
            else:
                r, g, b = colours[key]
                pixels.append(struct.pack('<BBBB', b, g, r, 255))
        mask.append(bytes(bits))
    colour = b''.join(pixels)
    andmask = b''.join(mask)
    info = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 32, 0, len(colour) + len(andmask), 0, 0, 0, 0)
    image = info + colour + andmask
    header = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(image), 6 + 16)
    with open(name, 'wb') as f:
        f.write(header + entry + image)
