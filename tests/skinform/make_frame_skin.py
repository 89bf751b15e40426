#!/usr/bin/env python3
"""Writes the frame test skin: its pictures and description, ready for
`skinpack pack OUT/skin.ini OUT/dbskin.dat`.

The frame picture is 300 x 200: a dark blue border, a lighter caption band
and a pale client part (5, 30, 295, 195) that tiles as the client background.
The mask cuts a 3 x 3 square off both top corners. Three caption buttons
(close, maximize, minimize) float at the right of the caption, each with a
hot image, and maximize with a restore image, all in one active picture.
Menus (the system menu) show in a 40 x 40 popup picture, a 4-pixel border
round its items, with items from a 20 x 40 strip: normal above hot.

usage: make_frame_skin.py OUT_FOLDER
"""
import os
import struct
import sys

# Colours as (red, green, blue); e2e/frame.sh checks these on the screen.
BORDER = (40, 80, 160)
CAPTION = (60, 110, 200)
CLIENT = (230, 230, 210)
CLOSE, CLOSE_HOT = (200, 40, 40), (255, 90, 90)
MAX, MAX_HOT, RESTORE = (40, 160, 40), (90, 220, 90), (20, 90, 20)
MIN, MIN_HOT = (200, 200, 40), (250, 250, 110)
MENU_BORDER, MENU_FILL = (120, 40, 120), (240, 220, 240)
MENU_ITEM, MENU_ITEM_HOT = (220, 200, 230), (90, 30, 90)


def write_bmp(path, width, height, pixel):
    """A 24-bit bottom-up BMP; pixel(x, y) gives (r, g, b), y from the top."""
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - width * 3)
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def frame(x, y):
    if 5 <= x < 295 and 30 <= y < 195:
        return CLIENT
    if 5 <= x < 295 and 5 <= y < 25:
        return CAPTION
    return BORDER


def mask(x, y):
    cut = y < 3 and (x < 3 or x >= 297)
    return (255, 255, 255) if cut else (0, 0, 0)


# 16 x 14 button images side by side.
BUTTON_IMAGES = [CLOSE, CLOSE_HOT, MAX, MAX_HOT, RESTORE, MIN, MIN_HOT]


def buttons(x, y):
    return BUTTON_IMAGES[x // 16]


def popup(x, y):
    return MENU_FILL if 4 <= x < 36 and 4 <= y < 36 else MENU_BORDER


def menu_item(x, y):
    return MENU_ITEM if y < 20 else MENU_ITEM_HOT


def rect(index):
    return "%d,0,%d,14" % (index * 16, index * 16 + 16)


DESCRIPTION = """[VERSION]
skinname=Frame test
skinauthor=Corvella tests
[PICTURES]
picture=frame.bmp
mask=mask.bmp
activepicturescount=3
0=buttons.bmp
1=popup.bmp
2=menuitem.bmp
[FORMINFO]
clientrect=5,30,295,195
lefttoppoint=10,30
righttoppoint=290,30
leftbottompoint=10,195
rightbottompoint=290,195
captionrect=5,5,295,25
buttonsoffset=2
borderwidth=4
maskrectarea=5,5,295,195
hittestlefttoppoint=10,10
hittestrighttoppoint=290,10
hittestleftbottompoint=10,190
hittestrightbottompoint=290,190
[POPUPWINDOW]
windowpictureindex=1
lefttoppoint=4,4
righttoppoint=36,4
leftbottompoint=4,36
rightbottompoint=36,36
itemsrect=4,4,36,36
[SKINOBJECTS]
count=5
0=caption:caption
1=close:stdbutton
2=max:stdbutton
3=min:stdbutton
4=menuitem:menuitem
[caption]
skinrect=5,5,295,25
textrect=5,0,285,20
fontname=Arial
fontheight=14
fontcolor=14737632
activefontcolor=16777215
alignment=taleftjustify
[close]
command=cmclose
skinrectinapicture=1
activepictureindex=0
skinrect={close}
activeskinrect={close_hot}
[max]
command=cmmaximize
skinrectinapicture=1
activepictureindex=0
skinrect={max}
activeskinrect={max_hot}
restorerect={restore}
restoreactiverect={restore}
[min]
command=cmminimize
skinrectinapicture=1
activepictureindex=0
skinrect={min}
activeskinrect={min_hot}
[menuitem]
activepictureindex=2
skinrect=0,0,20,20
activeskinrect=0,20,20,40
itemleftoffset=2
itemrightoffset=2
fontcolor=0
activefontcolor=16777215
unenabledfontcolor=8421504
[SKINCONTROLS]
count=0
""".format(close=rect(0), close_hot=rect(1), max=rect(2), max_hot=rect(3), restore=rect(4),
           min=rect(5), min_hot=rect(6))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, "frame.bmp"), 300, 200, frame)
    write_bmp(os.path.join(out, "mask.bmp"), 300, 200, mask)
    write_bmp(os.path.join(out, "buttons.bmp"), 16 * len(BUTTON_IMAGES), 14, buttons)
    write_bmp(os.path.join(out, "popup.bmp"), 40, 40, popup)
    write_bmp(os.path.join(out, "menuitem.bmp"), 20, 40, menu_item)
    with open(os.path.join(out, "skin.ini"), "w", newline="\r\n") as f:
        f.write(DESCRIPTION)


if __name__ == "__main__":
    main()
