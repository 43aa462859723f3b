"""A small RGB picture for the scripts' plots, written as PNG with the standard library
alone (no plotting package on the build machines): filled boxes, lines, and labels in a
3 x 5 pixel font."""

import struct
import zlib

# Each glyph is five rows of three bits; letters are drawn in lower case.
GLYPHS = {
    "0": "111 101 101 101 111", "1": "010 110 010 010 111", "2": "111 001 111 100 111", "3": "111 001 111 001 111",
    "4": "101 101 111 001 001", "5": "111 100 111 001 111", "6": "111 100 111 101 111", "7": "111 001 010 010 010",
    "8": "111 101 111 101 111", "9": "111 101 111 001 111", "a": "010 101 111 101 101", "b": "110 101 110 101 110",
    "c": "011 100 100 100 011", "d": "110 101 101 101 110", "e": "111 100 110 100 111", "f": "111 100 110 100 100",
    "g": "011 100 101 101 011", "h": "101 101 111 101 101", "i": "111 010 010 010 111", "j": "001 001 001 101 010",
    "k": "101 110 100 110 101", "l": "100 100 100 100 111", "m": "101 111 111 101 101", "n": "110 101 101 101 101",
    "o": "010 101 101 101 010", "p": "110 101 110 100 100", "q": "010 101 101 110 011", "r": "110 101 110 101 101",
    "s": "011 100 010 001 110", "t": "111 010 010 010 010", "u": "101 101 101 101 111", "v": "101 101 101 101 010",
    "w": "101 101 111 111 101", "x": "101 101 010 101 101", "y": "101 101 010 010 010", "z": "111 001 010 100 111",
    ".": "000 000 000 000 010", ":": "000 010 000 010 000", "-": "000 000 111 000 000", " ": "000 000 000 000 000",
    ",": "000 000 000 010 100", "/": "001 001 010 100 100", "(": "010 100 100 100 010", ")": "010 001 001 001 010",
    "+": "000 010 111 010 000", "'": "010 010 000 000 000", "=": "000 111 000 111 000", "%": "101 001 010 100 101",
}


def text_width(text, scale=2):
    return len(text) * 4 * scale


class Picture:
    """Pixels in rows from the top; drawing outside the picture is clipped."""

    def __init__(self, width, height, background=(255, 255, 255)):
        self.width, self.height = width, height
        self.pixels = [[background] * width for _ in range(height)]

    def dot(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def box(self, x0, y0, x1, y1, colour):
        """Fills the box from (x0, y0) to (x1, y1), both corners included."""
        for y in range(max(0, min(y0, y1)), min(self.height, max(y0, y1) + 1)):
            row = self.pixels[y]
            for x in range(max(0, min(x0, x1)), min(self.width, max(x0, x1) + 1)):
                row[x] = colour

    def line(self, x0, y0, x1, y1, colour, thickness=1, dash=0):
        """A straight line, thickness pixels high; with dash > 0, dash pixels drawn and dash left out in turn."""
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for s in range(steps + 1):
            if dash and (s // dash) % 2:
                continue
            x = x0 + (x1 - x0) * s // steps
            y = y0 + (y1 - y0) * s // steps
            for d in range(thickness):
                self.dot(x, y + d, colour)

    def text(self, x, y, text, colour=(60, 60, 60), scale=2):
        for ch in text.lower():
            rows = GLYPHS.get(ch, GLYPHS[" "]).split()
            for r, bits in enumerate(rows):
                for c, bit in enumerate(bits):
                    if bit == "1":
                        self.box(x + c * scale, y + r * scale, x + (c + 1) * scale - 1, y + (r + 1) * scale - 1, colour)
            x += 4 * scale

    def save(self, path):
        raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in self.pixels)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            f.write(chunk(b"IEND", b""))
