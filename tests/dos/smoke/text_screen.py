"""Text screens drawn in the VGA font and compared with a window's pixels.

An expected screen file has a head and up to 25 rows after a line "----":

    # a comment
    cursor ROW COLUMN      the cursor cell (0-based), left out of the strict match
    attribute HH           the attribute of cells no row text reaches (07)
    ----
    C:\\>{0E}yellow text{07} light grey again

Rows are UTF-8 text written in code page 437 (its pictures for 01h-1Fh too); "{HH}" (two hex digits) sets the
attribute of the cells that follow, "{{" is a "{". Cells are drawn with the
8x16 font the machine's video BIOS gave (FONT.BIN) in the 16 standard text
colours, 8 dots wide: DOSBox 0.74 draws its VGA text screen 640x400, with no
ninth dot column.
Nothing is recognised from the pixels: each cell of the capture is matched
against the cell the expected screen says, pixel for pixel.
"""

import string
import struct
import zlib

COLUMNS = 80
ROWS = 25
CELL_WIDTH = 8
FONT_HEIGHT = 16
FONT_BYTES = 256 * FONT_HEIGHT

# The standard text palette as DOSBox's svga_s3 machine shows it (6-bit DAC
# values 00h, 15h, 2Ah, 3Fh as 00h, 55h, AAh, FFh); its vgaonly machine shows
# other values, so the smoke test's configuration names the machine.
PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]
COLOUR_BYTES = [bytes(rgb) for rgb in PALETTE]


class ScreenError(Exception):
    pass


class Screen:
    """80 x 25 cells of (code, attribute), and the cursor cell or None."""

    def __init__(self, cells, cursor, name):
        self.cells = cells
        self.cursor = cursor
        self.name = name


def _row_cells(text, attribute, name, number):
    cells = []
    at = 0
    while at < len(text):
        if text.startswith("{{", at):
            cells.append(("{", attribute))
            at += 2
        elif text[at] == "{":
            code = text[at + 1:at + 3]
            if len(code) != 2 or not all(c in string.hexdigits for c in code) or text[at + 3:at + 4] != "}":
                raise ScreenError(f"{name}: row {number}: '{{' needs two hex digits and '}}'")
            attribute = int(code, 16)
            at += 4
        else:
            cells.append((text[at], attribute))
            at += 1
    if len(cells) > COLUMNS:
        raise ScreenError(f"{name}: row {number} has {len(cells)} cells, more than {COLUMNS}")
    try:
        return [(_code(ch), attr) for ch, attr in cells]
    except UnicodeEncodeError as error:
        raise ScreenError(f"{name}: row {number}: {error}") from None


# The pictures code page 437 shows for 01h-1Fh and 7Fh (Python's codec
# takes those bytes for control characters).
_PICTURES = "\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c" \
            "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc"


def _code(ch):
    if ch in _PICTURES:
        return _PICTURES.index(ch) + 1
    if ch == "\u2302":
        return 0x7F
    return ch.encode("cp437")[0]


def read_screen(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if "----" not in lines:
        raise ScreenError(f"{path}: no '----' line before the rows")
    split = lines.index("----")
    cursor = None
    blank = 0x07
    for line in lines[:split]:
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if words[0] == "cursor" and len(words) == 3:
            cursor = (int(words[1]), int(words[2]))
        elif words[0] == "attribute" and len(words) == 2:
            blank = int(words[1], 16)
        else:
            raise ScreenError(f"{path}: not understood: {line}")
    rows = lines[split + 1:]
    while rows and rows[-1] == "":
        rows.pop()
    if len(rows) > ROWS:
        raise ScreenError(f"{path}: {len(rows)} rows, more than {ROWS}")
    cells = []
    for number in range(ROWS):
        row = _row_cells(rows[number], blank, path, number) if number < len(rows) else []
        cells.append(row + [(0x20, blank)] * (COLUMNS - len(row)))
    return Screen(cells, cursor, path)


def read_font(path):
    with open(path, "rb") as f:
        font = f.read()
    if len(font) != FONT_BYTES:
        raise ScreenError(f"{path}: {len(font)} bytes, a 8x16 font has {FONT_BYTES}")
    return font


class Image:
    """Pixels as RGB bytes, row after row."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb

    def block(self, x, y, width, height):
        rows = []
        for line in range(y, y + height):
            start = (line * self.width + x) * 3
            rows.append(bytes(self.rgb[start:start + width * 3]))
        return rows


def read_xwd(path):
    """An xwd window dump of a TrueColor visual, 24 or 32 bits a pixel."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 100:
        raise ScreenError(f"{path}: too short for an xwd dump")
    head = struct.unpack(">25I", data[:100])
    header_size, version, pixmap_format, _depth, width, height = head[:6]
    byte_order, bits_per_pixel, bytes_per_line = head[7], head[11], head[12]
    masks, colours = head[14:17], head[19]
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ScreenError(f"{path}: not a ZPixmap of 24 or 32 bits a pixel")
    shifts = []
    for mask in masks:
        shift = (mask & -mask).bit_length() - 1
        if mask >> shift != 0xFF or shift % 8:
            raise ScreenError(f"{path}: colour mask {mask:#x} is not one byte")
        shifts.append(shift // 8)
    size = bits_per_pixel // 8
    # The byte of each channel within a pixel, as the server's byte order puts it.
    channel = [shift if byte_order == 0 else size - 1 - shift for shift in shifts]
    pixels = data[header_size + colours * 12:]
    if len(pixels) < bytes_per_line * height:
        raise ScreenError(f"{path}: {len(pixels)} bytes of pixels, {bytes_per_line * height} needed")
    rgb = bytearray(width * height * 3)
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + width * size]
        out = y * width * 3
        for c in range(3):
            rgb[out + c:out + width * 3:3] = line[channel[c]::size]
    return Image(width, height, rgb)


def check_size(image):
    width, height = COLUMNS * CELL_WIDTH, ROWS * FONT_HEIGHT
    if (image.width, image.height) != (width, height):
        raise ScreenError(f"the capture is {image.width}x{image.height}, not the {width}x{height} "
                          f"of {COLUMNS}x{ROWS} cells of {CELL_WIDTH}x{FONT_HEIGHT} dots")


def draw_cell(font, code, attribute, shown=True):
    """The cell's scan lines as RGB bytes; shown=False is a blinking cell's
    off phase (foreground hidden)."""
    background = (attribute >> 4) & 0x07
    foreground = attribute & 0x0F if shown else background
    colours = (COLOUR_BYTES[background], COLOUR_BYTES[foreground])
    lines = font[code * FONT_HEIGHT:(code + 1) * FONT_HEIGHT]
    return [b"".join(colours[bool(bits & (0x80 >> x))] for x in range(CELL_WIDTH)) for bits in lines]


def _matches(found, drawn, foreground_line, cursor_cell):
    if found == drawn:
        return True
    # The cursor blinks: in its cell a scan line may also be all foreground.
    return cursor_cell and all(f == d or f == foreground_line for f, d in zip(found, drawn))


def _describe(code, attribute):
    ch = bytes([code]).decode("cp437")
    shown = f"'{ch}'" if ch.isprintable() else f"{code:02X}h"
    return f"{shown} attribute {attribute:02X}"


def _recognise(font, found):
    """The character and attribute whose drawing is exactly this cell, if one
    is (for the report only: tried over every code and colour pair found)."""
    colours = {found[line][x * 3:x * 3 + 3] for line in range(FONT_HEIGHT) for x in range(CELL_WIDTH)}
    numbers = sorted(COLOUR_BYTES.index(c) for c in colours if c in COLOUR_BYTES)
    if len(numbers) != len(colours):
        return "colours outside the text palette"
    if len(numbers) == 1:
        return f"a blank cell in colour {numbers[0]}"
    for background in [n for n in numbers if n < 8]:
        for foreground in numbers:
            attribute = background << 4 | foreground
            for code in range(256):
                if draw_cell(font, code, attribute) == found:
                    return _describe(code, attribute)
    return "no character of the font"


def compare(image, screen, font, limit=10):
    """The cells that differ, as texts naming row, column, the expected
    character and attribute and what the capture shows there."""
    check_size(image)
    differences = []
    for row in range(ROWS):
        for column in range(COLUMNS):
            code, attribute = screen.cells[row][column]
            found = image.block(column * CELL_WIDTH, row * FONT_HEIGHT, CELL_WIDTH, FONT_HEIGHT)
            cursor_cell = screen.cursor == (row, column)
            foreground_line = COLOUR_BYTES[attribute & 0x0F] * CELL_WIDTH
            phases = [True, False] if attribute & 0x80 else [True]
            if any(_matches(found, draw_cell(font, code, attribute, shown), foreground_line,
                            cursor_cell) for shown in phases):
                continue
            if len(differences) < limit:
                differences.append(f"row {row} column {column}: expected {_describe(code, attribute)}, "
                                   f"the capture shows {_recognise(font, found)}")
            else:
                differences.append(None)
    more = differences.count(None)
    listed = [d for d in differences if d is not None]
    if more:
        listed.append(f"... and {more} more cells")
    return listed


def draw_screen(screen, font):
    rgb = bytearray()
    for row in range(ROWS):
        drawn = [draw_cell(font, code, attr) for code, attr in screen.cells[row]]
        for line in range(FONT_HEIGHT):
            rgb += b"".join(cell[line] for cell in drawn)
    return Image(COLUMNS * CELL_WIDTH, ROWS * FONT_HEIGHT, rgb)


def write_png(path, image):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    stride = image.width * 3
    raw = b"".join(b"\0" + bytes(image.rgb[y * stride:(y + 1) * stride]) for y in range(image.height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw)))
        f.write(chunk(b"IEND", b""))
