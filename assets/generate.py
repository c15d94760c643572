#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws Tralikon's image assets.

Writes, next to this script:
  glyphs/Rock.bmp, glyphs/Paper.bmp, glyphs/Scissors.bmp   player's throw glyphs
  glyphs/Rock@2x.bmp, ...                                  the same at twice the density
  pictures/Kamien.bmp, pictures/Papier.bmp, pictures/Nozyce.bmp  computer's pictures
  Tralikon.ico                                             application icon
  icons/<N>x<N>/tralikon.png, icons/scalable/tralikon.svg  the launcher's icon theme

The hands are rendered from Debian's Noto Color Emoji font (fonts-noto-color-emoji)
with PIL (python3-pil); the icon is drawn pixel by pixel. The output is committed,
so building the game never needs the font. Re-running rewrites every file with the
same bytes.
"""

import os
import struct
import sys

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:
    # A pyenv or venv python3 often lacks Debian's PIL; the system one has it.
    SYSTEM_PYTHON = "/usr/bin/python3"
    if os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON) and os.path.exists(SYSTEM_PYTHON):
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + sys.argv)
    sys.exit("generate.py needs PIL: apt-get install python3-pil")

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
FONT_SIZE = 109  # the one size the CBDT bitmap strike renders at

# (glyph name, picture name, code point): fist, flat raised hand, victory hand.
HANDS = [
    ("Rock", "Kamien", 0x270A),
    ("Paper", "Papier", 0x270B),
    ("Scissors", "Nozyce", 0x270C),
]

GLYPH_SIZE = 70
GLYPH_FILE_SIZE = 19654
# Drawn afresh from the emoji at 140 x 140 for screens of twice the density, not scaled up.
GLYPH_SCALE_2X = 2
PICTURE_SIZE = 73
PELS_PER_METRE = 2835  # 72 dpi
WHITE = (255, 255, 255)
# Edge pixels fainter than this stay background; the rest count as the hand.
MIN_ALPHA = 16


def render_hand(code_point):
    """The emoji on a transparent canvas, cropped to its ink."""
    font = ImageFont.truetype(FONT, FONT_SIZE)
    canvas = Image.new("RGBA", (256, 256), (0, 0, 0, 0))
    ImageDraw.Draw(canvas).text((0, 0), chr(code_point), font=font, embedded_color=True)
    box = canvas.getbbox()
    if box is None:
        sys.exit(f"U+{code_point:04X} rendered empty: is {FONT} the colour emoji font?")
    return canvas.crop(box)


def hand_on_white(hand, size, margin, mirror):
    """Scales the hand to fit size x size less margin and lays it on white.

    The hand's own pixels are kept off pure white, so keying out the background
    colour (the bottom-left pixel) never punches holes into the hand.
    """
    inner = size - 2 * margin
    scale = min(inner / hand.width, inner / hand.height)
    w = max(1, round(hand.width * scale))
    h = max(1, round(hand.height * scale))
    scaled = hand.resize((w, h), Image.LANCZOS)
    if mirror:
        scaled = scaled.transpose(Image.FLIP_LEFT_RIGHT)
    layer = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    layer.paste(scaled, ((size - w) // 2, (size - h) // 2))

    out = Image.new("RGB", (size, size), WHITE)
    src = layer.load()
    dst = out.load()
    for y in range(size):
        for x in range(size):
            r, g, b, a = src[x, y]
            if a < MIN_ALPHA:
                continue
            # Composite onto white, then clamp so no hand pixel is pure white.
            mix = [(c * a + 255 * (255 - a) + 127) // 255 for c in (r, g, b)]
            dst[x, y] = tuple(min(c, 254) for c in mix)
    return out


def bmp_bytes(image, bits):
    """A bottom-up BI_RGB Windows BMP of 24 or 32 bits per pixel.

    The 32-bit form carries 255 in every pixel's fourth byte.
    """
    assert bits in (24, 32)
    width, height = image.size
    row_bytes = width * bits // 8
    stride = (row_bytes + 3) & ~3
    pixels = image.load()
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixels[x, y]
            row += bytes((b, g, r, 255)) if bits == 32 else bytes((b, g, r))
        row += bytes(stride - row_bytes)
        data += row
    offset = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data),
                              PELS_PER_METRE, PELS_PER_METRE, 0, 0)
    return file_header + info_header + bytes(data)


# The standard 16-colour VGA palette, in Windows index order, as (R, G, B).
VGA = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, NAVY, SILVER, GREY, YELLOW, BLUE, CYAN = 0, 4, 7, 8, 11, 12, 14
ICON_SIZE = 32
ICON_IMAGE_BYTES = 40 + 16 * 4 + ICON_SIZE * ICON_SIZE // 2 + ICON_SIZE * 4  # 744


def draw_city():
    """Four blue tower blocks, two tall ones behind and two lower ones in front.

    Returns rows of palette indices, None for a transparent pixel.
    """
    grid = [[None] * ICON_SIZE for _ in range(ICON_SIZE)]

    def tower(left, top, width, body, shade, seed):
        right = left + width - 1
        for y in range(top, ICON_SIZE):
            for x in range(left, right + 1):
                grid[y][x] = body
        # Lit cyan roof and left edge, a darker right edge for depth.
        for x in range(left, right + 1):
            grid[top][x] = CYAN
        for y in range(top, ICON_SIZE):
            grid[y][left] = CYAN
            grid[y][right] = shade
        # 2 x 2 windows on a 3-pixel pitch; a fixed pattern picks lit or dark.
        row = 0
        for wy in range(top + 2, ICON_SIZE - 2, 3):
            col = 0
            for wx in range(left + 2, right - 1, 3):
                lit = (row * 5 + col * 3 + seed) % 7 < 4
                colour = YELLOW if lit else SILVER if (row + col + seed) % 2 else GREY
                for dy in (0, 1):
                    for dx in (0, 1):
                        grid[wy + dy][wx + dx] = colour
                col += 1
            row += 1

    # Back row: the upper roof line.
    tower(1, 2, 11, NAVY, BLACK, 0)
    tower(17, 2, 11, NAVY, BLACK, 3)
    # Front row: the lower roof line, overlapping the back row.
    tower(7, 13, 11, BLUE, NAVY, 1)
    tower(21, 13, 10, BLUE, NAVY, 5)
    return grid


def ico_bytes(grid):
    """A one-image ICO: 32 x 32, 4 bpp VGA palette, 1-bit AND mask."""
    n = ICON_SIZE
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in VGA)
    xor = bytearray()
    mask = bytearray()
    for y in range(n - 1, -1, -1):  # bottom-up like any DIB
        row = grid[y]
        for x in range(0, n, 2):
            hi = row[x] if row[x] is not None else BLACK
            lo = row[x + 1] if row[x + 1] is not None else BLACK
            xor.append(hi << 4 | lo)
        bits = 0
        for x in range(n):
            bits = bits << 1 | (row[x] is None)
        mask += struct.pack(">I", bits)  # 32 px = 4 bytes, already DWORD-aligned
    # biHeight counts the XOR and AND halves together.
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 4, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + palette + bytes(xor) + bytes(mask)
    assert len(image) == ICON_IMAGE_BYTES, len(image)
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", n, n, 16, 0, 1, 4, len(image), 6 + 16)
    return icondir + entry + image


def write(relative, data):
    path = os.path.join(HERE, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return path


def check_glyph(path, side=GLYPH_SIZE):
    """Reads a written glyph back and checks the layout the buttons expect."""
    with open(path, "rb") as f:
        data = f.read()
    pixel_bytes = side * side * 4
    file_size = 54 + pixel_bytes
    assert side != GLYPH_SIZE or file_size == GLYPH_FILE_SIZE
    assert len(data) == file_size, (path, len(data))
    magic, size, r1, r2, offset = struct.unpack_from("<2sIHHI", data, 0)
    assert (magic, size, r1, r2, offset) == (b"BM", file_size, 0, 0, 54), path
    (hsize, w, h, planes, bpp, comp, image_size, xppm, yppm, used, important) = \
        struct.unpack_from("<IiiHHIIiiII", data, 14)
    assert (hsize, w, h, planes, bpp, comp) == (40, side, side, 1, 32, 0), path
    assert (image_size, xppm, yppm, used, important) == (pixel_bytes, 2835, 2835, 0, 0), path
    pixels = data[54:]
    assert len(pixels) == pixel_bytes
    assert all(pixels[i] == 255 for i in range(3, len(pixels), 4)), path
    assert pixels[0:4] == b"\xff\xff\xff\xff", path  # bottom-left pure white
    white = sum(1 for i in range(0, len(pixels), 4) if pixels[i:i + 3] == b"\xff\xff\xff")
    assert 0 < white < side * side, path  # some background, some hand
    print(f"{os.path.relpath(path, HERE)}: {len(data)} bytes, {side}x{side}x32 BI_RGB, "
          f"{white} background pixels")


def write_glyph_2x(glyph, hand):
    """The glyph for screens of twice the density: same layout, twice the pixels.

    The file name's @2x tells Qt's image reader to give it a device pixel ratio of 2.
    """
    side = GLYPH_SIZE * GLYPH_SCALE_2X
    image = hand_on_white(hand, side, 3 * GLYPH_SCALE_2X, False)
    path = write(f"glyphs/{glyph}@2x.bmp", bmp_bytes(image, 32))
    check_glyph(path, side)


def check_picture(path):
    with open(path, "rb") as f:
        data = f.read()
    w, h, planes, bpp, comp = struct.unpack_from("<iiHHI", data, 18)
    assert data[:2] == b"BM" and (w, h, planes, bpp, comp) == (73, 73, 1, 24, 0), path
    assert len(data) == 54 + 73 * 220, (path, len(data))
    print(f"{os.path.relpath(path, HERE)}: {len(data)} bytes, 73x73x24")


def check_icon(path):
    with open(path, "rb") as f:
        data = f.read()
    assert struct.unpack_from("<HHH", data, 0) == (0, 1, 1), path
    w, h, colours, _, planes, bpp, size, offset = struct.unpack_from("<BBBBHHII", data, 6)
    assert (w, h, colours, planes, bpp, size, offset) == (32, 32, 16, 1, 4, 744, 22), path
    assert len(data) == 22 + 744, len(data)
    print(f"{os.path.relpath(path, HERE)}: {len(data)} bytes, one 32x32x4 image of 744 bytes")


def main():
    for glyph, picture, code_point in HANDS:
        hand = render_hand(code_point)
        # The glyph fills most of its 70 x 70 and sits centred on the 73 x 73 button.
        path = write(f"glyphs/{glyph}.bmp", bmp_bytes(hand_on_white(hand, GLYPH_SIZE, 3, False), 32))
        check_glyph(path)
        write_glyph_2x(glyph, hand)
        # Mirrored, so the computer's hand faces the player's.
        path = write(f"pictures/{picture}.bmp",
                     bmp_bytes(hand_on_white(hand, PICTURE_SIZE, 4, True), 24))
        check_picture(path)
    city = draw_city()
    path = write("Tralikon.ico", ico_bytes(city))
    check_icon(path)
    # Desktop icon themes take PNG and SVG, not ICO: the same picture for the installed launcher.
    write_icon_theme(city)


ICON_THEME_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def icon_image(grid):
    image = Image.new("RGBA", (ICON_SIZE, ICON_SIZE), (0, 0, 0, 0))
    for y, row in enumerate(grid):
        for x, index in enumerate(row):
            if index is not None:
                image.putpixel((x, y), VGA[index] + (255,))
    return image


def icon_at(grid, size):
    """Whole multiples of 32 stay sharp pixel art; other sizes are averaged down from 8x."""
    image = icon_image(grid)
    if size % ICON_SIZE == 0:
        return image.resize((size, size), Image.NEAREST)
    big = image.resize((ICON_SIZE * 8, ICON_SIZE * 8), Image.NEAREST)
    # Averaged with premultiplied alpha, so transparent pixels lend no colour to the edges.
    return big.convert("RGBa").resize((size, size), Image.BOX).convert("RGBA")


def png_bytes(image):
    import io
    out = io.BytesIO()
    image.save(out, "PNG", optimize=True)
    return out.getvalue()


def svg_bytes(grid):
    """The icon as vector art: one square-edged rectangle per run of a colour in a row."""
    rects = []
    for y, row in enumerate(grid):
        x = 0
        while x < ICON_SIZE:
            index = row[x]
            end = x + 1
            while end < ICON_SIZE and row[end] == index:
                end += 1
            if index is not None:
                r, g, b = VGA[index]
                rects.append(f'<rect x="{x}" y="{y}" width="{end - x}" height="1" '
                             f'fill="#{r:02x}{g:02x}{b:02x}"/>')
            x = end
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
            f'viewBox="0 0 {ICON_SIZE} {ICON_SIZE}" shape-rendering="crispEdges">\n'
            '<title>Tralikon</title>\n' + "\n".join(rects) + "\n</svg>\n").encode()


def write_icon_theme(grid):
    """The launcher's icon for the hicolor theme, at every size it asks for and scalable."""
    for size in ICON_THEME_SIZES:
        path = write(f"icons/{size}x{size}/tralikon.png", png_bytes(icon_at(grid, size)))
        with Image.open(path) as written:
            assert written.size == (size, size) and written.mode == "RGBA", path
        print(f"{os.path.relpath(path, HERE)}: {size}x{size} RGBA")
    path = write("icons/scalable/tralikon.svg", svg_bytes(grid))
    print(f"{os.path.relpath(path, HERE)}: {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
