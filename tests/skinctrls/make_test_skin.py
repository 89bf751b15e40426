#!/usr/bin/env python3
"""Writes the skinned controls' test skin: pictures and description.

    make_test_skin.py OUTDIR

OUTDIR receives two skin folders' worth of files side by side:
  skin.ini  + controls.bmp + buttonmask.bmp   the first skin
  skin2.ini + controls2.bmp + buttonmask.bmp  the same geometry, other colours

Every state image is a solid fill inside a two-pixel border, so a test can
compare a control's pixel with the pixel of the skin rectangle it comes from.
The check images keep a magenta bottom-left pixel, their transparent colour.
"""

import os
import struct
import sys

WIDTH, HEIGHT = 240, 150
MAGENTA = (255, 0, 255)


class Picture:
    def __init__(self, width, height, colour=(255, 255, 255)):
        self.width, self.height = width, height
        self.rows = [[colour] * width for _ in range(height)]

    def fill(self, rect, colour):
        left, top, right, bottom = rect
        for y in range(top, bottom):
            for x in range(left, right):
                self.rows[y][x] = colour

    def boxed(self, rect, fill, border=(40, 40, 40), thickness=2):
        self.fill(rect, border)
        left, top, right, bottom = rect
        self.fill((left + thickness, top + thickness, right - thickness, bottom - thickness), fill)

    def save(self, path):
        stride = (self.width * 3 + 3) & ~3
        pixels = bytearray()
        for y in range(self.height - 1, -1, -1):
            row = bytearray()
            for r, g, b in self.rows[y]:
                row += bytes((b, g, r))
            row += b"\0" * (stride - self.width * 3)
            pixels += row
        header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
        with open(path, "wb") as out:
            out.write(header + info + pixels)


def rect(r):
    return ",".join(str(v) for v in r)


def controls_picture(shift):
    """The control images; shift rotates the colour channels for skin 2."""

    def c(r, g, b):
        return (r, g, b)[shift:] + (r, g, b)[:shift]

    p = Picture(WIDTH, HEIGHT)
    # Button states: normal, active, pressed, disabled.
    p.boxed((0, 0, 40, 20), c(200, 60, 60))
    p.boxed((40, 0, 80, 20), c(60, 200, 60))
    p.boxed((80, 0, 120, 20), c(60, 60, 200))
    p.boxed((120, 0, 160, 20), c(150, 150, 150))
    # Panel and group box (with a caption bar).
    p.boxed((0, 20, 60, 60), c(220, 210, 150), c(30, 30, 90))
    p.boxed((60, 20, 120, 80), c(150, 210, 220), c(90, 30, 30))
    p.fill((62, 22, 118, 36), c(120, 40, 40))
    # Check images, 13 x 13: checked, unchecked, active ..., disabled ...
    for i, fill in enumerate([c(10, 120, 10), c(200, 200, 200), c(10, 200, 10), c(240, 240, 150),
                              c(100, 100, 100), c(180, 180, 180)]):
        left = i * 13
        p.boxed((left, 80, left + 13, 93), fill, c(0, 0, 0), 1)
        p.rows[92][left] = MAGENTA
    # Vertical scroll bar: down button on top, track, up button below.
    p.fill((160, 0, 179, 100), c(120, 120, 160))
    p.fill((160, 0, 179, 17), c(200, 100, 0))
    p.fill((160, 17, 179, 83), c(230, 230, 230))
    p.fill((160, 83, 179, 100), c(0, 100, 200))
    # Its hot and pressed arrows and the thumb states.
    p.fill((180, 20, 199, 37), c(255, 150, 50))
    p.fill((180, 40, 199, 57), c(50, 150, 255))
    p.fill((180, 60, 199, 77), c(128, 0, 0))
    p.fill((180, 80, 199, 97), c(0, 0, 128))
    p.fill((200, 0, 219, 16), c(90, 90, 90))
    p.fill((200, 20, 219, 36), c(140, 140, 140))
    p.fill((200, 40, 219, 56), c(20, 20, 20))
    # Edit, 60 x 18: normal and active; the text area is inside a 3-pixel
    # border with a lighter fill.
    p.boxed((0, 100, 60, 118), c(240, 220, 200), c(100, 50, 0), 3)
    p.boxed((60, 100, 120, 118), c(200, 240, 220), c(0, 100, 50), 3)
    # Memo, 40 x 30: normal and active, 4-pixel borders.
    p.boxed((120, 60, 160, 90), c(250, 250, 210), c(70, 0, 70), 4)
    p.boxed((120, 90, 160, 120), c(210, 250, 250), c(0, 70, 70), 4)
    # Combo box, 60 x 20: the body with its button at the right, and the
    # hot button.
    p.boxed((160, 100, 220, 120), c(230, 230, 180), c(60, 60, 20), 2)
    p.boxed((202, 102, 218, 118), c(180, 180, 230), c(20, 20, 60), 1)
    p.boxed((220, 102, 236, 118), c(255, 120, 120), c(20, 20, 60), 1)
    # Drop-down list rows, 40 x 16: normal and selected.
    p.boxed((120, 20, 160, 36), c(200, 230, 200), c(0, 80, 0), 1)
    p.boxed((120, 40, 160, 56), c(80, 40, 120), c(0, 80, 0), 1)
    # Spin edit: normal and active bodies with the buttons at the right,
    # then the hot and pressed up and down buttons.
    p.boxed((0, 125, 60, 145), c(240, 240, 200))
    p.boxed((60, 125, 120, 145), c(200, 240, 240))
    p.fill((120, 125, 134, 133), c(255, 0, 0))
    p.fill((120, 135, 134, 143), c(0, 255, 0))
    p.fill((140, 125, 154, 133), c(255, 255, 0))
    p.fill((140, 135, 154, 143), c(0, 255, 255))
    # The button a spin edit that follows its height draws: normal, active
    # and pressed, 20 x 20.
    p.boxed((160, 125, 180, 145), c(170, 120, 60))
    p.boxed((180, 125, 200, 145), c(60, 120, 170))
    p.boxed((200, 125, 220, 145), c(120, 60, 170))
    # A drop-down list's frame, 20 x 20 with a 3-pixel border.
    p.boxed((220, 0, 240, 20), c(255, 255, 255), c(200, 0, 200), 3)
    # A drop-down list's caption bar, 40 x 20.
    p.boxed((0, 60, 40, 80), c(250, 180, 20), c(20, 20, 20))
    return p


def button_mask():
    """Black is inside: the button loses a 2 x 2 corner at each end of its
    top edge."""
    p = Picture(40, 20, (0, 0, 0))
    p.fill((0, 0, 2, 2), (255, 255, 255))
    p.fill((38, 0, 40, 2), (255, 255, 255))
    return p


def description(picture, name, font_colour):
    lines = [
        "[VERSION]",
        "skinname=" + name,
        "[PICTURES]",
        "activepicturescount=2",
        "0=" + picture,
        "1=buttonmask.bmp",
        "[FORMINFO]",
        "[SKINOBJECTS]",
        "count=0",
        "[SKINCONTROLS]",
        "count=15",
        "0=button:button",
        "1=panel:panel",
        "2=groupbox:panel",
        "3=stdlabel:stdlabel",
        "4=radiobox:checkradio",
        "5=checkbox:checkradio",
        "6=vscrollbar:scrollbar",
        "7=edit:edit",
        "8=memo:memo",
        "9=combobox:combobox",
        "10=listbox:listbox",
        "11=spinedit:spinedit",
        "12=resizebutton:button",
        "13=framedcombo:combobox",
        "14=framedlist:listbox",
        # A combo box whose list has a frame of its own.
        "[framedcombo]",
        "pictureindex=0",
        "skinrect=160,100,220,120",
        "lefttoppoint=3,0",
        "righttoppoint=40,0",
        "clientrect=3,3,40,17",
        "buttonrect=42,2,58,18",
        "fontname=Arial",
        "fontheight=12",
        "fontcolor=%d" % font_colour,
        "listboxname=framedlist",
        "[framedlist]",
        "pictureindex=0",
        "skinrect=220,0,240,20",
        "lefttoppoint=3,3",
        "righttoppoint=17,3",
        "leftbottompoint=3,17",
        "rightbottompoint=17,17",
        "clientrect=3,3,17,17",
        "itemrect=120,20,160,36",
        "activeitemrect=120,40,160,56",
        "itemleftoffset=2",
        "itemrightoffset=2",
        "itemtextrect=3,0,17,16",
        "fontcolor=%d" % font_colour,
        "[listbox]",
        "pictureindex=0",
        "itemrect=120,20,160,36",
        "activeitemrect=120,40,160,56",
        "itemleftoffset=2",
        "itemrightoffset=2",
        "itemtextrect=3,0,37,16",
        "fontname=Arial",
        "fontheight=12",
        "fontcolor=%d" % font_colour,
        "activefontcolor=16777215",
        "captionrect=0,60,40,80",
        "captionfontheight=12",
        "captionfontcolor=16777215",
        "[combobox]",
        "pictureindex=0",
        "skinrect=160,100,220,120",
        "lefttoppoint=3,0",
        "righttoppoint=40,0",
        "clientrect=3,3,40,17",
        "buttonrect=42,2,58,18",
        "activebuttonrect=220,102,236,118",
        "fontname=Arial",
        "fontheight=12",
        "fontcolor=%d" % font_colour,
        "focusfontcolor=255",
        "listboxname=listbox",
        "[edit]",
        "pictureindex=0",
        "skinrect=0,100,60,118",
        "activeskinrect=60,100,120,118",
        "lefttoppoint=3,0",
        "righttoppoint=57,0",
        "clientrect=3,3,57,15",
        "fontname=Arial",
        "fontheight=12",
        "fontcolor=%d" % font_colour,
        "activefontcolor=255",
        "disabledfontcolor=8421504",
        "[memo]",
        "pictureindex=0",
        "skinrect=120,60,160,90",
        "activeskinrect=120,90,160,120",
        "lefttoppoint=4,4",
        "righttoppoint=36,4",
        "leftbottompoint=4,26",
        "rightbottompoint=36,26",
        "clientrect=4,4,36,26",
        "fontname=Arial",
        "fontheight=14",
        "fontcolor=%d" % font_colour,
        "activefontcolor=255",
        "bgcolor=%d" % 0xE0FFFF,
        "activebgcolor=%d" % 0xFFFFE0,
        "[button]",
        "pictureindex=0",
        "maskpictureindex=1",
        "skinrect=0,0,40,20",
        "lefttoppoint=3,3",
        "righttoppoint=37,3",
        "leftbottompoint=3,17",
        "rightbottompoint=37,17",
        "clientrect=3,3,37,17",
        "activeskinrect=40,0,80,20",
        "downskinrect=80,0,120,20",
        "disabledskinrect=120,0,160,20",
        "fontname=Arial",
        "fontheight=14",
        "fontcolor=%d" % font_colour,
        "activefontcolor=%d" % font_colour,
        "downfontcolor=%d" % font_colour,
        "disabledfontcolor=8421504",
        "morphing=1",
        "morphkind=mkdefault",
        "[panel]",
        "pictureindex=0",
        "skinrect=0,20,60,60",
        "lefttoppoint=2,2",
        "righttoppoint=58,2",
        "leftbottompoint=2,38",
        "rightbottompoint=58,38",
        "clientrect=2,2,58,38",
        "fontcolor=%d" % font_colour,
        "[groupbox]",
        "pictureindex=0",
        "skinrect=60,20,120,80",
        "lefttoppoint=4,18",
        "righttoppoint=56,18",
        "leftbottompoint=4,56",
        "rightbottompoint=56,56",
        "clientrect=4,18,56,56",
        "captionrect=4,2,56,16",
        "alignment=taleftjustify",
        "fontcolor=16777215",
        "[stdlabel]",
        "fontname=Arial",
        "fontheight=14",
        "fontcolor=%d" % font_colour,
        "activefontcolor=16711680",
        "[radiobox]",
        "pictureindex=0",
        "checkimagerect=0,80,13,93",
        "uncheckimagerect=13,80,26,93",
        "activecheckimagerect=26,80,39,93",
        "activeuncheckimagerect=39,80,52,93",
        "unenabledcheckimagerect=52,80,65,93",
        "unenableduncheckimagerect=65,80,78,93",
        "framefontcolor=%d" % font_colour,
        "unenabledfontcolor=8421504",
        "[checkbox]",
        "pictureindex=0",
        "checkimagerect=0,80,13,93",
        "uncheckimagerect=13,80,26,93",
        "framefontcolor=%d" % font_colour,
        "[vscrollbar]",
        "pictureindex=0",
        "skinrect=160,0,179,100",
        "lefttoppoint=1,17",
        "leftbottompoint=1,83",
        "clientrect=0,17,19,83",
        "trackarea=0,17,19,83",
        "downbuttonrect=0,0,19,17",
        "upbuttonrect=0,83,19,100",
        "activedownbuttonrect=180,20,199,37",
        "activeupbuttonrect=180,40,199,57",
        "downdownbuttonrect=180,60,199,77",
        "downupbuttonrect=180,80,199,97",
        "thumbrect=200,0,219,16",
        "activethumbrect=200,20,219,36",
        "downthumbrect=200,40,219,56",
        "[resizebutton]",
        "pictureindex=0",
        "skinrect=160,125,180,145",
        "activeskinrect=180,125,200,145",
        "downskinrect=200,125,220,145",
        "lefttoppoint=2,2",
        "righttoppoint=18,2",
        "leftbottompoint=2,18",
        "rightbottompoint=18,18",
        "clientrect=2,2,18,18",
        "fontcolor=0",
        "activefontcolor=16777215",
        "downfontcolor=255",
        "[spinedit]",
        "pictureindex=0",
        "skinrect=0,125,60,145",
        "activeskinrect=60,125,120,145",
        "lefttoppoint=3,3",
        "righttoppoint=42,3",
        "leftbottompoint=3,17",
        "rightbottompoint=42,17",
        "clientrect=3,3,42,17",
        "upbuttonrect=44,2,58,10",
        "downbuttonrect=44,10,58,18",
        "activeupbuttonrect=120,125,134,133",
        "activedownbuttonrect=120,135,134,143",
        "downupbuttonrect=140,125,154,133",
        "downdownbuttonrect=140,135,154,143",
        "fontname=Arial",
        "fontheight=14",
        "fontcolor=%d" % font_colour,
        "activefontcolor=255",
        "disabledfontcolor=8421504",
    ]
    return "\r\n".join(lines) + "\r\n"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    controls_picture(0).save(os.path.join(out, "controls.bmp"))
    controls_picture(1).save(os.path.join(out, "controls2.bmp"))
    button_mask().save(os.path.join(out, "buttonmask.bmp"))
    with open(os.path.join(out, "skin.ini"), "w", newline="") as f:
        f.write(description("controls.bmp", "Controls test skin", 0x000080))
    with open(os.path.join(out, "skin2.ini"), "w", newline="") as f:
        f.write(description("controls2.bmp", "Controls test skin 2", 0x008000))


if __name__ == "__main__":
    main()
