#!/usr/bin/env python3
"""Draws Corvella's two house skins: pictures and description of each.

    python3 scripts/make-house-skins.py [OUT]

OUT (default data/skins) receives Corvella/ (light: soft neutral greys and
white with one blue accent) and CorvellaNight/ (dark, the same accent made
lighter). Each folder holds skin.ini and its pictures, ready for
`skinpack pack OUT/Corvella/skin.ini Corvella.skn`. Every run writes the same
bytes. Every text colour is checked twice, against the palette colours it is
meant for and against the picture pixels the description puts it on (the
middle of each state image, item image or caption band): below the WCAG AA
ratio of 4.5:1 the script stops with an error and writes nothing.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from skinpaint import Picture, contrast, mix, tcolor, vertical  # noqa: E402

KEY = (255, 0, 255)  # transparent colour of the check images
MIN_CONTRAST = 4.5

LIGHT = {
    "name": "Corvella",
    "comment": "Corvella's light house skin: soft greys and white with a blue accent",
    "chrome": ((250, 251, 252), (239, 241, 244)),
    "chrome_inactive": ((246, 247, 248), (241, 242, 244)),
    "outline": (166, 173, 185),
    "outline_inactive": (190, 195, 203),
    "separator": (221, 225, 231),
    "face": (243, 244, 246),
    "panel_border": (214, 218, 225),
    "surface": (255, 255, 255),
    "field_border": (188, 194, 204),
    "text": (31, 35, 41),
    "muted": (96, 102, 112),
    "accent": (29, 98, 204),
    "accent_text": (255, 255, 255),
    "accent_soft": (224, 234, 250),
    "button": ((255, 255, 255), (236, 238, 242)),
    "button_border": (190, 196, 206),
    "button_hot": ((248, 251, 255), (226, 236, 251)),
    "button_hot_border": (96, 142, 222),
    "button_down": ((214, 226, 245), (226, 235, 249)),
    "button_down_border": (29, 98, 204),
    "button_disabled": ((246, 247, 248), (246, 247, 248)),
    "button_disabled_border": (222, 225, 230),
    "tool_hot": (228, 236, 250),
    "tool_down": (212, 225, 246),
    "group_caption": (232, 235, 240),
    "track": (236, 238, 241),
    "thumb": (186, 192, 202),
    "thumb_hot": (150, 158, 172),
    "thumb_down": (29, 98, 204),
    "glyph": (70, 76, 86),
    "glyph_inactive": (150, 156, 166),
    "caption_glyph_hot_bg": (226, 229, 234),
    "caption_glyph_down_bg": (208, 213, 221),
    "close_hot": (205, 43, 49),
    "close_down": (170, 30, 36),
}

NIGHT = {
    "name": "Corvella Night",
    "comment": "Corvella's dark house skin: deep slate greys with a light blue accent",
    "chrome": ((40, 43, 50), (33, 36, 42)),
    "chrome_inactive": ((36, 38, 44), (33, 35, 40)),
    "outline": (76, 82, 95),
    "outline_inactive": (58, 62, 72),
    "separator": (24, 26, 31),
    "face": (44, 47, 54),
    "panel_border": (60, 65, 75),
    "surface": (29, 31, 36),
    "field_border": (76, 82, 95),
    "text": (231, 234, 239),
    "muted": (156, 162, 173),
    "accent": (108, 170, 255),
    "accent_text": (16, 18, 22),
    "accent_soft": (44, 66, 104),
    "button": ((66, 71, 81), (57, 61, 70)),
    "button_border": (84, 90, 103),
    "button_hot": ((74, 80, 93), (64, 70, 82)),
    "button_hot_border": (108, 170, 255),
    "button_down": ((44, 52, 66), (50, 58, 73)),
    "button_down_border": (108, 170, 255),
    "button_disabled": ((49, 52, 59), (49, 52, 59)),
    "button_disabled_border": (60, 64, 73),
    "tool_hot": (60, 66, 78),
    "tool_down": (44, 60, 88),
    "group_caption": (52, 56, 64),
    "track": (37, 40, 46),
    "thumb": (82, 88, 101),
    "thumb_hot": (108, 116, 132),
    "thumb_down": (108, 170, 255),
    "glyph": (214, 218, 226),
    "glyph_inactive": (130, 136, 148),
    "caption_glyph_hot_bg": (58, 62, 72),
    "caption_glyph_down_bg": (72, 78, 90),
    "close_hot": (196, 43, 49),
    "close_down": (160, 30, 36),
}

# --- The frame -----------------------------------------------------------------
FRAME_W, FRAME_H = 160, 100
CAPTION_H = 32            # top border including the caption band
BORDER = 4                # left, right and bottom borders
RADIUS = 8                # rounded top corners of the window shape
CLIENT = (BORDER, CAPTION_H, FRAME_W - BORDER, FRAME_H - BORDER)
CAPTION_RECT = (8, 4, FRAME_W - 6, 30)   # the caption object and the buttons' run
CBTN_W, CBTN_H = 34, 26   # caption buttons
SYS_W, SYS_H = 20, 20     # the system menu button (the Corvella mark)


def chrome_fill(p, active):
    top, bottom = p["chrome"] if active else p["chrome_inactive"]
    return vertical(top, bottom, 0, CAPTION_H)


def frame_picture(p, active):
    pic = Picture(FRAME_W, FRAME_H, p["face"])
    outline = p["outline"] if active else p["outline_inactive"]
    body = chrome_fill(p, active)
    bottom_chrome = (p["chrome"] if active else p["chrome_inactive"])[1]
    paint = lambda x, y: body(x, y) if y < CAPTION_H else bottom_chrome  # noqa: E731
    pic.fill((0, 0, FRAME_W, FRAME_H), outline)
    if active:  # an accent cap along the top edge marks the active window
        pic.rounded((1, 1, FRAME_W - 1, FRAME_H - 1), RADIUS - 1, p["accent"], corners=(1, 1, 0, 0))
        pic.rounded((1, 3, FRAME_W - 1, FRAME_H - 1), RADIUS - 1, paint, corners=(1, 1, 0, 0))
    else:
        pic.rounded((1, 1, FRAME_W - 1, FRAME_H - 1), RADIUS - 1, paint, corners=(1, 1, 0, 0))
    # The client area and a hairline between it and the frame.
    pic.fill((BORDER - 1, CAPTION_H - 1, FRAME_W - BORDER + 1, FRAME_H - BORDER + 1), p["separator"])
    pic.fill(CLIENT, p["face"])
    return pic


def frame_mask():
    """Black is inside: the window loses its top corners to a radius."""
    from skinpaint import rounded_sdf
    pic = Picture(FRAME_W, FRAME_H, (0, 0, 0))
    sdf = rounded_sdf((0, 0, FRAME_W, FRAME_H), RADIUS, (1, 1, 0, 0))
    for y in range(RADIUS):
        for x in list(range(RADIUS)) + list(range(FRAME_W - RADIUS, FRAME_W)):
            if sdf(x + 0.5, y + 0.5) > 0:
                pic.set(x, y, (255, 255, 255))
    return pic


def caption_buttons(p):
    """Active picture 1: the caption buttons, one row per button, one column
    per look (normal, hot, pressed, inactive), on the caption's own colours
    so they sit seamlessly on the frame. Below them the system menu mark."""
    top = CAPTION_RECT[1]
    pic = Picture(4 * CBTN_W, 4 * CBTN_H + SYS_H, p["face"])
    looks = []
    for col, look in enumerate(("normal", "hot", "down", "inactive")):
        looks.append((col, look))
    kinds = ("close", "max", "restore", "min")
    for row, kind in enumerate(kinds):
        for col, look in looks:
            x0, y0 = col * CBTN_W, row * CBTN_H
            bg = chrome_fill(p, look != "inactive")
            for y in range(CBTN_H):
                for x in range(CBTN_W):
                    pic.set(x0 + x, y0 + y, bg(0, top + y))
            box = (x0 + 2, y0 + 1, x0 + CBTN_W - 2, y0 + CBTN_H - 1)
            glyph = p["glyph"] if look != "inactive" else p["glyph_inactive"]
            if look in ("hot", "down"):
                fill = {"hot": p["caption_glyph_hot_bg"], "down": p["caption_glyph_down_bg"]}[look]
                if kind == "close":
                    fill = p["close_hot"] if look == "hot" else p["close_down"]
                    glyph = (255, 255, 255)
                pic.rounded(box, 5, fill)
            cx, cy = x0 + CBTN_W / 2.0, y0 + CBTN_H / 2.0
            clip = (x0, y0, x0 + CBTN_W, y0 + CBTN_H)
            if kind == "close":
                pic.stroke([(cx - 4.5, cy - 4.5), (cx + 4.5, cy + 4.5)], 1.4, glyph, clip)
                pic.stroke([(cx - 4.5, cy + 4.5), (cx + 4.5, cy - 4.5)], 1.4, glyph, clip)
            elif kind == "max":
                ring_rect(pic, (cx - 5, cy - 5, cx + 5, cy + 5), glyph, clip)
            elif kind == "restore":
                ring_rect(pic, (cx - 5, cy - 3, cx + 3, cy + 5), glyph, clip)
                pic.stroke([(cx - 2.5, cy - 5), (cx + 5, cy - 5), (cx + 5, cy + 2.5)], 1.3, glyph, clip)
            else:
                pic.stroke([(cx - 5, cy + 0.5), (cx + 5, cy + 0.5)], 1.4, glyph, clip)
    # The Corvella mark: an accent tile with a white open ring.
    y0 = 4 * CBTN_H
    for col, active in ((0, True), (1, False)):
        x0 = col * SYS_W
        bg = chrome_fill(p, active)
        sys_top = CAPTION_RECT[1] + (CAPTION_RECT[3] - CAPTION_RECT[1]) // 2 - SYS_H // 2
        for y in range(SYS_H):
            for x in range(SYS_W):
                pic.set(x0 + x, y0 + y, bg(0, sys_top + y))
        tile = p["accent"] if active else mix(p["accent"], bg(0, sys_top + 10), 0.45)
        pic.rounded((x0 + 2, y0 + 2, x0 + SYS_W - 2, y0 + SYS_H - 2), 4, tile)
        mark_c(pic, x0 + SYS_W / 2.0, y0 + SYS_H / 2.0, p["accent_text"] if active else bg(0, 0),
               (x0, y0, x0 + SYS_W, y0 + SYS_H))
    return pic


def ring_rect(pic, rect, colour, clip):
    l, t, r, b = rect
    pic.stroke([(l, t), (r, t), (r, b), (l, b), (l, t)], 1.3, colour, clip)


def mark_c(pic, cx, cy, colour, clip):
    import math
    points = []
    for i in range(0, 19):
        a = math.radians(45 + i * 15)
        points.append((cx + 4.2 * math.cos(a), cy - 4.2 * math.sin(a)))
    pic.stroke(points, 1.8, colour, clip)


# --- The controls picture ----------------------------------------------------------
CTRL_W, CTRL_H = 380, 204
BTN = (48, 22)
BTN_LT, BTN_RB = (6, 10), (42, 12)
EDIT = (60, 22)
COMBO = (80, 22)
SPIN = (60, 22)
CHECK = 15
SB_W, SB_H, SB_BTN = 17, 100, 17


def button_image(pic, p, x0, y0, look, tool=False):
    w, h = BTN
    pic.fill((x0, y0, x0 + w, y0 + h), p["face"])
    box = (x0, y0, x0 + w, y0 + h)
    if tool:
        if look == "normal" or look == "disabled":
            return
        fill = p["tool_hot"] if look == "hot" else p["tool_down"]
        pic.rounded(box, 5, fill, p["button_hot_border"] if look == "down" else fill)
        return
    grad = {"normal": p["button"], "hot": p["button_hot"], "down": p["button_down"],
            "disabled": p["button_disabled"]}[look]
    border = {"normal": p["button_border"], "hot": p["button_hot_border"],
              "down": p["button_down_border"], "disabled": p["button_disabled_border"]}[look]
    pic.rounded(box, 5, vertical(grad[0], grad[1], y0, y0 + h), border)


def arrow(pic, cx, cy, direction, colour, clip, size=3.5):
    s = size
    if direction == "up":
        points = [(cx - s, cy + s / 2), (cx, cy - s / 2), (cx + s, cy + s / 2)]
    elif direction == "down":
        points = [(cx - s, cy - s / 2), (cx, cy + s / 2), (cx + s, cy - s / 2)]
    pic.stroke(points, 1.5, colour, clip)


def field(pic, p, rect, look, radius=4):
    border = {"normal": p["field_border"], "active": p["accent"]}[look]
    pic.fill(rect, p["face"])
    pic.rounded(rect, radius, p["surface"], border)


def controls_picture(p):
    pic = Picture(CTRL_W, CTRL_H, p["face"])
    r = {}
    # Buttons (row 0) and tool bar buttons (row 1): normal, hot, pressed, disabled.
    for i, look in enumerate(("normal", "hot", "down", "disabled")):
        button_image(pic, p, i * BTN[0], 0, look)
        button_image(pic, p, i * BTN[0], BTN[1], look, tool=True)
        r["button_" + look] = (i * BTN[0], 0, (i + 1) * BTN[0], BTN[1])
        r["tool_" + look] = (i * BTN[0], BTN[1], (i + 1) * BTN[0], 2 * BTN[1])
    # Panel, 40 x 40 with a one-pixel border.
    pic.fill((0, 44, 40, 84), p["panel_border"])
    pic.fill((1, 45, 39, 83), p["face"])
    r["panel"] = (0, 44, 40, 84)
    # Group box, 60 x 60 with a caption band of 22 pixels.
    gx, gy = 40, 44
    pic.rounded((gx, gy, gx + 60, gy + 60), 5, p["face"], p["panel_border"])
    pic.rounded((gx + 1, gy + 1, gx + 59, gy + 22), 4, p["group_caption"], corners=(1, 1, 0, 0))
    pic.fill((gx + 1, gy + 22, gx + 59, gy + 23), p["panel_border"])
    r["groupbox"] = (gx, gy, gx + 60, gy + 60)
    # Memo, 40 x 40: normal and active.
    field(pic, p, (100, 44, 140, 84), "normal")
    field(pic, p, (140, 44, 180, 84), "active")
    r["memo"], r["memo_active"] = (100, 44, 140, 84), (140, 44, 180, 84)
    # Edit: normal and active.
    ey = 108
    field(pic, p, (0, ey, EDIT[0], ey + EDIT[1]), "normal")
    field(pic, p, (EDIT[0], ey, 2 * EDIT[0], ey + EDIT[1]), "active")
    r["edit"], r["edit_active"] = (0, ey, EDIT[0], ey + EDIT[1]), (EDIT[0], ey, 2 * EDIT[0], ey + EDIT[1])
    # Combo box body with its button, and the button's hot, pressed and disabled looks.
    cx0 = 120
    field(pic, p, (cx0, ey, cx0 + COMBO[0], ey + COMBO[1]), "normal")
    combo_button = (COMBO[0] - 21, 2, COMBO[0] - 2, COMBO[1] - 2)
    pic.fill((cx0 + combo_button[0] - 1, ey + 4, cx0 + combo_button[0], ey + COMBO[1] - 4), p["separator"])
    arrow(pic, cx0 + (combo_button[0] + combo_button[2]) / 2.0, ey + COMBO[1] / 2.0, "down", p["glyph"],
          (cx0, ey, cx0 + COMBO[0], ey + COMBO[1]))
    r["combo"] = (cx0, ey, cx0 + COMBO[0], ey + COMBO[1])
    r["combo_button"] = combo_button
    bw, bh = combo_button[2] - combo_button[0], combo_button[3] - combo_button[1]
    for i, look in enumerate(("hot", "down", "disabled")):
        x0, y0 = 200 + i * bw, ey + 2
        pic.fill((x0, y0, x0 + bw, y0 + bh), p["surface"])
        if look != "disabled":
            pic.rounded((x0, y0, x0 + bw, y0 + bh), 3, p["tool_hot"] if look == "hot" else p["tool_down"])
        arrow(pic, x0 + bw / 2.0, y0 + bh / 2.0, "down", p["glyph"] if look != "disabled" else p["glyph_inactive"],
              (x0, y0, x0 + bw, y0 + bh))
        r["combo_button_" + look] = (x0, y0, x0 + bw, y0 + bh)
    # The combo's text strip (normal and focused) and the drop-down list's rows.
    iy = 134
    field_h = COMBO[1] - 6
    pic.fill((0, iy, 40, iy + field_h), p["surface"])
    pic.fill((40, iy, 80, iy + field_h), p["surface"])
    pic.rounded((40, iy, 80, iy + field_h), 3, p["accent_soft"])
    r["combo_item"], r["combo_focus"] = (0, iy, 40, iy + field_h), (40, iy, 80, iy + field_h)
    pic.fill((80, iy, 120, iy + 20), p["surface"])
    pic.fill((120, iy, 160, iy + 20), p["accent"])
    r["list_item"], r["list_active"] = (80, iy, 120, iy + 20), (120, iy, 160, iy + 20)
    # Spin edit: normal and active bodies with their buttons, then the
    # buttons' hot and pressed looks.
    sy = 160
    spin_up = (SPIN[0] - 17, 2, SPIN[0] - 2, SPIN[1] // 2)
    spin_down = (SPIN[0] - 17, SPIN[1] // 2, SPIN[0] - 2, SPIN[1] - 2)
    for i, look in enumerate(("normal", "active")):
        x0 = i * SPIN[0]
        field(pic, p, (x0, sy, x0 + SPIN[0], sy + SPIN[1]), look)
        pic.fill((x0 + spin_up[0] - 1, sy + 4, x0 + spin_up[0], sy + SPIN[1] - 4), p["separator"])
        for rect, d in ((spin_up, "up"), (spin_down, "down")):
            arrow(pic, x0 + (rect[0] + rect[2]) / 2.0, sy + (rect[1] + rect[3]) / 2.0, d, p["glyph"],
                  (x0 + rect[0], sy + rect[1], x0 + rect[2], sy + rect[3]), size=3)
    r["spin"], r["spin_active"] = (0, sy, SPIN[0], sy + SPIN[1]), (SPIN[0], sy, 2 * SPIN[0], sy + SPIN[1])
    r["spin_up"], r["spin_down"] = spin_up, spin_down
    sw, sh = spin_up[2] - spin_up[0], spin_up[3] - spin_up[1]
    for i, look in enumerate(("hot", "down")):
        for j, (rect, d) in enumerate(((spin_up, "up"), (spin_down, "down"))):
            x0, y0 = 120 + i * sw, sy + 2 + j * sh
            pic.fill((x0, y0, x0 + sw, y0 + sh), p["surface"])
            pic.rounded((x0, y0, x0 + sw, y0 + sh), 2, p["tool_hot"] if look == "hot" else p["tool_down"])
            arrow(pic, x0 + sw / 2.0, y0 + sh / 2.0, d, p["glyph"], (x0, y0, x0 + sw, y0 + sh), size=3)
            r["spin_%s_%s" % (d, look)] = (x0, y0, x0 + sw, y0 + sh)
    # Radio and check images: checked, unchecked, hot checked, hot
    # unchecked, disabled checked, disabled unchecked. The bottom-left pixel
    # is the transparent colour.
    cy0 = 186
    looks = (("normal", True), ("normal", False), ("hot", True), ("hot", False), ("disabled", True),
             ("disabled", False))
    for kind, base_x in (("radio", 160), ("check", 250)):
        for i, (look, checked) in enumerate(looks):
            x0 = base_x + i * CHECK
            clip = (x0, cy0, x0 + CHECK, cy0 + CHECK)
            pic.fill(clip, p["face"])
            ring = {"normal": p["field_border"], "hot": p["accent"], "disabled": p["button_disabled_border"]}[look]
            inside = p["surface"] if look != "disabled" else p["button_disabled"][0]
            mark = p["accent"] if look != "disabled" else p["glyph_inactive"]
            c = x0 + CHECK / 2.0, cy0 + CHECK / 2.0
            if kind == "radio":
                if checked and look != "disabled":
                    pic.circle(c[0], c[1], 6.5, mark, clip)
                    pic.circle(c[0], c[1], 2.6, p["accent_text"], clip)
                else:
                    pic.circle(c[0], c[1], 6.5, ring, clip)
                    pic.circle(c[0], c[1], 5.4, inside, clip)
                    if checked:
                        pic.circle(c[0], c[1], 2.6, mark, clip)
            else:
                if checked and look != "disabled":
                    pic.rounded((x0 + 1, cy0 + 1, x0 + CHECK - 1, cy0 + CHECK - 1), 3, mark)
                    tick = p["accent_text"]
                else:
                    pic.rounded((x0 + 1, cy0 + 1, x0 + CHECK - 1, cy0 + CHECK - 1), 3, inside, ring)
                    tick = mark
                if checked:
                    pic.stroke([(c[0] - 3.5, c[1]), (c[0] - 1, c[1] + 2.5), (c[0] + 3.5, c[1] - 3)], 1.6, tick, clip)
            pic.set(x0, cy0 + CHECK - 1, KEY)
            r["%s_%d" % (kind, i)] = clip
    # Vertical scroll bar: the button at the top, the track, the button at
    # the bottom; then the buttons' hot and pressed looks and the thumb's.
    bx = CTRL_W - 2 * SB_W
    pic.fill((bx, 0, bx + SB_W, SB_H), p["track"])
    arrow(pic, bx + SB_W / 2.0, SB_BTN / 2.0, "up", p["glyph"], (bx, 0, bx + SB_W, SB_BTN), size=3)
    arrow(pic, bx + SB_W / 2.0, SB_H - SB_BTN / 2.0, "down", p["glyph"], (bx, SB_H - SB_BTN, bx + SB_W, SB_H), size=3)
    r["vscroll"] = (bx, 0, bx + SB_W, SB_H)
    hx = CTRL_W - SB_W
    for i, (look, d) in enumerate((("hot", "up"), ("down", "up"), ("hot", "down"), ("down", "down"))):
        y0 = i * SB_BTN
        pic.fill((hx, y0, hx + SB_W, y0 + SB_BTN), p["track"])
        pic.rounded((hx + 1, y0 + 1, hx + SB_W - 1, y0 + SB_BTN - 1), 3,
                    p["tool_hot"] if look == "hot" else p["tool_down"])
        arrow(pic, hx + SB_W / 2.0, y0 + SB_BTN / 2.0, d, p["glyph"], (hx, y0, hx + SB_W, y0 + SB_BTN), size=3)
        r["vscroll_%s_%s" % (d, look)] = (hx, y0, hx + SB_W, y0 + SB_BTN)
    for i, look in enumerate(("thumb", "thumb_hot", "thumb_down")):
        y0 = 4 * SB_BTN + i * 20
        pic.fill((hx, y0, hx + SB_W, y0 + 20), p["track"])
        pic.rounded((hx + 4, y0 + 1, hx + SB_W - 4, y0 + 19), 4.5, p[look])
        r["vscroll_" + look] = (hx, y0, hx + SB_W, y0 + 20)
    return pic, r


# --- The description ---------------------------------------------------------------
def rect(v):
    return ",".join(str(int(n)) for n in v)


def point(x, y):
    return "%d,%d" % (x, y)


def rel(r, origin):
    return (r[0] - origin[0], r[1] - origin[1], r[2] - origin[0], r[3] - origin[1])


def description(p, r):
    t = tcolor
    font = ["fontname=Arial", "fontheight=14"]
    caption_x = CAPTION_RECT
    objects = [
        "[SKINOBJECTS]", "count=5",
        "0=caption:caption", "1=close:stdbutton", "2=max:stdbutton", "3=min:stdbutton", "4=sysmenu:stdbutton",
        "[caption]",
        "skinrect=" + rect(caption_x),
        "textrect=" + rect((8, 0, caption_x[2] - caption_x[0] - 4, caption_x[3] - caption_x[1])),
        "fontname=Arial", "fontheight=15", "fontstyle=fsbold",
        "fontcolor=%d" % t(p["muted"]), "activefontcolor=%d" % t(p["text"]),
        "alignment=taleftjustify",
    ]

    def cbtn(name, command, row, restore_row=None):
        def cell(col, rrow):
            return rect((col * CBTN_W, rrow * CBTN_H, (col + 1) * CBTN_W, (rrow + 1) * CBTN_H))

        lines = ["[%s]" % name, "command=" + command, "skinrectinapicture=1", "activepictureindex=1",
                 "skinrect=" + cell(0, row), "activeskinrect=" + cell(1, row), "downrect=" + cell(2, row),
                 "inactiveskinrect=" + cell(3, row), "morphing=1", "morphkind=mkdefault"]
        if restore_row is not None:
            lines += ["restorerect=" + cell(0, restore_row), "restoreactiverect=" + cell(1, restore_row),
                      "restoredownrect=" + cell(2, restore_row), "restoreinactiverect=" + cell(3, restore_row)]
        return lines

    objects += cbtn("close", "cmclose", 0)
    objects += cbtn("max", "cmmaximize", 1, 2)
    objects += cbtn("min", "cmminimize", 3)
    sys_y = 4 * CBTN_H
    objects += ["[sysmenu]", "command=cmsysmenu", "skinrectinapicture=1", "activepictureindex=1",
                "skinrect=" + rect((0, sys_y, SYS_W, sys_y + SYS_H)),
                "activeskinrect=" + rect((0, sys_y, SYS_W, sys_y + SYS_H)),
                "inactiveskinrect=" + rect((SYS_W, sys_y, 2 * SYS_W, sys_y + SYS_H))]

    def nine(skin, lt, rb, client=None):
        w, h = skin[2] - skin[0], skin[3] - skin[1]
        right, bottom = w - rb[0], h - rb[1]
        client = client or (lt[0], lt[1], right, bottom)
        return ["skinrect=" + rect(skin), "lefttoppoint=" + point(*lt), "righttoppoint=" + point(right, lt[1]),
                "leftbottompoint=" + point(lt[0], bottom), "rightbottompoint=" + point(right, bottom),
                "clientrect=" + rect(client)]

    def horizontal(skin, left, right, client):
        w = skin[2] - skin[0]
        return ["skinrect=" + rect(skin), "lefttoppoint=" + point(left, 0),
                "righttoppoint=" + point(w - right, 0), "clientrect=" + rect(client)]

    controls = [
        "[SKINCONTROLS]", "count=16",
        "0=button:button", "1=toolbutton:button", "2=panel:panel", "3=groupbox:panel", "4=stdlabel:stdlabel",
        "5=radiobox:checkradio", "6=checkbox:checkradio", "7=vscrollbar:scrollbar", "8=edit:edit",
        "9=memo:memo", "10=combobox:combobox", "11=listbox:listbox", "12=spinedit:spinedit",
        "13=label:label", "14=hupdown:updown", "15=vupdown:updown",
    ]
    button_common = ["pictureindex=0"] + font + [
        "fontcolor=%d" % t(p["text"]), "activefontcolor=%d" % t(p["text"]),
        "downfontcolor=%d" % t(p["text"]), "disabledfontcolor=%d" % t(p["muted"]),
        "morphing=1", "morphkind=mkdefault"]
    lt = BTN_LT
    rb = (BTN[0] - BTN_RB[0], BTN[1] - BTN_RB[1])
    controls += ["[button]"] + button_common + nine(r["button_normal"], lt, rb) + [
        "activeskinrect=" + rect(r["button_hot"]), "downskinrect=" + rect(r["button_down"]),
        "disabledskinrect=" + rect(r["button_disabled"])]
    controls += ["[toolbutton]"] + button_common + nine(r["tool_normal"], lt, rb) + [
        "activeskinrect=" + rect(r["tool_hot"]), "downskinrect=" + rect(r["tool_down"]),
        "disabledskinrect=" + rect(r["tool_disabled"])]
    controls += ["[panel]", "pictureindex=0"] + nine(r["panel"], (2, 2), (2, 2)) + font + [
        "fontcolor=%d" % t(p["text"])]
    controls += ["[groupbox]", "pictureindex=0"] + nine(r["groupbox"], (10, 24), (10, 6)) + [
        "captionrect=" + rect((10, 1, 50, 22)), "alignment=taleftjustify", "fontname=Arial", "fontheight=14",
        "fontstyle=fsbold", "fontcolor=%d" % t(p["text"])]
    controls += ["[stdlabel]", "fontname=Arial", "fontheight=13"] + ["fontcolor=%d" % t(p["text"]), "activefontcolor=%d" % t(p["accent"])]
    controls += ["[label]"] + font + ["fontcolor=%d" % t(p["text"])]
    for name, kind in (("radiobox", "radio"), ("checkbox", "check")):
        controls += ["[%s]" % name, "pictureindex=0"] + font + [
            "fontcolor=%d" % t(p["text"]), "activefontcolor=%d" % t(p["text"]),
            "framefontcolor=%d" % t(p["text"]), "unenabledfontcolor=%d" % t(p["muted"]),
            "checkimagerect=" + rect(r[kind + "_0"]), "uncheckimagerect=" + rect(r[kind + "_1"]),
            "activecheckimagerect=" + rect(r[kind + "_2"]), "activeuncheckimagerect=" + rect(r[kind + "_3"]),
            "unenabledcheckimagerect=" + rect(r[kind + "_4"]), "unenableduncheckimagerect=" + rect(r[kind + "_5"])]
    sb = r["vscroll"]
    controls += ["[vscrollbar]", "pictureindex=0", "skinrect=" + rect(sb),
                 "lefttoppoint=" + point(0, SB_BTN), "leftbottompoint=" + point(0, SB_H - SB_BTN),
                 "clientrect=" + rect((0, SB_BTN, SB_W, SB_H - SB_BTN)),
                 "trackarea=" + rect((0, SB_BTN, SB_W, SB_H - SB_BTN)),
                 "downbuttonrect=" + rect((0, 0, SB_W, SB_BTN)),
                 "upbuttonrect=" + rect((0, SB_H - SB_BTN, SB_W, SB_H)),
                 "activedownbuttonrect=" + rect(r["vscroll_up_hot"]),
                 "downdownbuttonrect=" + rect(r["vscroll_up_down"]),
                 "activeupbuttonrect=" + rect(r["vscroll_down_hot"]),
                 "downupbuttonrect=" + rect(r["vscroll_down_down"]),
                 "thumbrect=" + rect(r["vscroll_thumb"]), "activethumbrect=" + rect(r["vscroll_thumb_hot"]),
                 "downthumbrect=" + rect(r["vscroll_thumb_down"]), "thumboffset1=6", "thumboffset2=6"]
    controls += ["[edit]", "pictureindex=0"] + horizontal(r["edit"], 5, 5, (5, 3, EDIT[0] - 5, EDIT[1] - 3)) + [
        "activeskinrect=" + rect(r["edit_active"])] + font + [
        "fontcolor=%d" % t(p["text"]), "activefontcolor=%d" % t(p["text"]),
        "disabledfontcolor=%d" % t(p["muted"])]
    controls += ["[memo]", "pictureindex=0"] + nine(r["memo"], (5, 5), (5, 5)) + [
        "activeskinrect=" + rect(r["memo_active"])] + font + [
        "fontcolor=%d" % t(p["text"]), "activefontcolor=%d" % t(p["text"]),
        "bgcolor=%d" % t(p["surface"]), "activebgcolor=%d" % t(p["surface"])]
    cb = r["combo_button"]
    controls += ["[combobox]", "pictureindex=0"] + horizontal(
        r["combo"], 5, COMBO[0] - cb[0] + 2, (5, 3, cb[0] - 2, COMBO[1] - 3)) + [
        "buttonrect=" + rect(cb), "activebuttonrect=" + rect(r["combo_button_hot"]),
        "downbuttonrect=" + rect(r["combo_button_down"]),
        "unenabledbuttonrect=" + rect(r["combo_button_disabled"]),
        "itemrect=" + rect(r["combo_item"]), "focusitemrect=" + rect(r["combo_focus"]),
        "itemleftoffset=4", "itemrightoffset=4", "itemtextrect=" + rect((2, 0, 38, COMBO[1] - 6))] + font + [
        "fontcolor=%d" % t(p["text"]), "focusfontcolor=%d" % t(p["text"]), "listboxname=listbox"]
    controls += ["[listbox]", "pictureindex=0", "itemrect=" + rect(r["list_item"]),
                 "activeitemrect=" + rect(r["list_active"]), "focusitemrect=" + rect(r["list_active"]),
                 "itemleftoffset=2", "itemrightoffset=2", "itemtextrect=" + rect((6, 0, 38, 20))] + font + [
        "fontcolor=%d" % t(p["text"]), "activefontcolor=%d" % t(p["accent_text"]),
        "focusfontcolor=%d" % t(p["accent_text"]), "vscrollbarname=vscrollbar"]
    su, sd = r["spin_up"], r["spin_down"]
    controls += ["[spinedit]", "pictureindex=0"] + horizontal(
        r["spin"], 5, SPIN[0] - su[0] + 2, (5, 3, su[0] - 2, SPIN[1] - 3)) + [
        "activeskinrect=" + rect(r["spin_active"]),
        "upbuttonrect=" + rect(su), "downbuttonrect=" + rect(sd),
        "activeupbuttonrect=" + rect(r["spin_up_hot"]), "downupbuttonrect=" + rect(r["spin_up_down"]),
        "activedownbuttonrect=" + rect(r["spin_down_hot"]), "downdownbuttonrect=" + rect(r["spin_down_down"]),
    ] + font + ["fontcolor=%d" % t(p["text"]), "activefontcolor=%d" % t(p["text"]),
                "disabledfontcolor=%d" % t(p["muted"])]
    # Stand-alone step buttons: the spin edit's button column.
    for name in ("hupdown", "vupdown"):
        controls += ["[%s]" % name, "pictureindex=0",
                     "skinrect=" + rect((su[0], r["spin"][1] + su[1], su[2], r["spin"][1] + sd[3])),
                     "upbuttonrect=" + rect((0, 0, su[2] - su[0], su[3] - su[1])),
                     "downbuttonrect=" + rect((0, su[3] - su[1], su[2] - su[0], sd[3] - su[1])),
                     "activeupbuttonrect=" + rect(r["spin_up_hot"]), "downupbuttonrect=" + rect(r["spin_up_down"]),
                     "activedownbuttonrect=" + rect(r["spin_down_hot"]),
                     "downdownbuttonrect=" + rect(r["spin_down_down"])]

    forminfo = [
        "[FORMINFO]",
        "clientrect=" + rect(CLIENT),
        "lefttoppoint=" + point(2 * RADIUS, CAPTION_H),
        "righttoppoint=" + point(FRAME_W - 2 * RADIUS, CAPTION_H),
        "leftbottompoint=" + point(2 * RADIUS, FRAME_H - BORDER),
        "rightbottompoint=" + point(FRAME_W - 2 * RADIUS, FRAME_H - BORDER),
        "captionrect=" + rect(CAPTION_RECT),
        "buttonsoffset=0",
        "borderwidth=%d" % BORDER,
        # The area inside the rounded corners; it ends at the client rect,
        # so the border below stays a border that sizes the window.
        "maskrectarea=" + rect((RADIUS, RADIUS, FRAME_W - RADIUS, FRAME_H - BORDER)),
        "hittestlefttoppoint=" + point(2 * RADIUS, 2 * RADIUS),
        "hittestrighttoppoint=" + point(FRAME_W - 2 * RADIUS, 2 * RADIUS),
        "hittestleftbottompoint=" + point(2 * RADIUS, FRAME_H - 2 * RADIUS),
        "hittestrightbottompoint=" + point(FRAME_W - 2 * RADIUS, FRAME_H - 2 * RADIUS),
        "inactiveeffect=iegrayscale",
    ]
    head = [
        "; Drawn by scripts/make-house-skins.py; change the script, not this file.",
        "[VERSION]", "skinname=" + p["name"], "skinauthor=Corvella", "skincomments=" + p["comment"],
        "[PICTURES]", "picture=frame.bmp", "inactivepicture=frameinactive.bmp", "mask=mask.bmp",
        "activepicturescount=2", "0=controls.bmp", "1=captionbuttons.bmp",
    ]
    return "\r\n".join(head + forminfo + objects + controls) + "\r\n"


def check_contrast(p, name):
    """Every text colour against every colour it is drawn on."""
    pairs = [
        ("caption text", p["text"], p["chrome"]),
        ("inactive caption text", p["muted"], p["chrome_inactive"]),
        ("label text", p["text"], (p["face"],)),
        ("link under the pointer", p["accent"], (p["face"],)),
        ("group box caption", p["text"], (p["group_caption"],)),
        ("button text", p["text"], p["button"] + p["button_hot"] + p["button_down"]),
        ("tool bar button text", p["text"], (p["face"], p["tool_hot"], p["tool_down"])),
        ("disabled button text", p["muted"], p["button_disabled"] + (p["face"],)),
        ("field text", p["text"], (p["surface"], p["accent_soft"])),
        ("disabled field text", p["muted"], (p["surface"],)),
        ("list text", p["text"], (p["surface"],)),
        ("selected list text", p["accent_text"], (p["accent"],)),
        ("radio text", p["text"], (p["face"],)),
        ("disabled radio text", p["muted"], (p["face"],)),
    ]
    failures = []
    for what, fg, backgrounds in pairs:
        for bg in backgrounds:
            ratio = contrast(fg, bg)
            if ratio < MIN_CONTRAST:
                failures.append("%s: %s %s on %s gives %.2f:1, below %.1f:1" % (name, what, fg, bg, ratio,
                                                                                 MIN_CONTRAST))
    return failures


def parse_ini(text):
    sections, current = {}, None
    for line in text.splitlines():
        line = line.strip()
        if not line or line.startswith(";"):
            continue
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1].lower(), {})
        elif current is not None and "=" in line:
            key, value = line.split("=", 1)
            current[key.strip().lower()] = value.strip()
    return sections


def from_tcolor(value):
    n = int(value)
    return (n & 255, (n >> 8) & 255, (n >> 16) & 255)


def check_drawn_contrast(name, text, frame, inactive, controls):
    """Every text colour of the written description against the picture
    pixels its text lies on: the middle of the state image, text area or
    band it is drawn in."""
    ini = parse_ini(text)

    def middle(picture, r, dy=0):
        l, t, rr, b = (int(v) for v in r.split(","))
        return picture.get((l + rr) // 2, (t + b) // 2 + dy)

    face = frame.get((CLIENT[0] + CLIENT[2]) // 2, (CLIENT[1] + CLIENT[3]) // 2)
    caption = ini["forminfo"]["captionrect"]
    pairs = [("caption", "activefontcolor", middle(frame, caption)),
             ("caption", "fontcolor", middle(inactive, caption))]
    for section, key, rect_key in (
            ("button", "fontcolor", "skinrect"), ("button", "activefontcolor", "activeskinrect"),
            ("button", "downfontcolor", "downskinrect"), ("button", "disabledfontcolor", "disabledskinrect"),
            ("toolbutton", "activefontcolor", "activeskinrect"), ("toolbutton", "downfontcolor", "downskinrect"),
            ("edit", "fontcolor", "skinrect"), ("edit", "activefontcolor", "activeskinrect"),
            ("edit", "disabledfontcolor", "skinrect"),
            ("spinedit", "fontcolor", "skinrect"), ("spinedit", "activefontcolor", "activeskinrect"),
            ("combobox", "fontcolor", "itemrect"), ("combobox", "focusfontcolor", "focusitemrect"),
            ("listbox", "fontcolor", "itemrect"), ("listbox", "activefontcolor", "activeitemrect")):
        pairs.append((section, key, middle(controls, ini[section][rect_key])))
    group = ini["groupbox"]
    l, t = (int(v) for v in group["skinrect"].split(",")[:2])
    cl, ct, cr, cb = (int(v) for v in group["captionrect"].split(","))
    pairs.append(("groupbox", "fontcolor", controls.get(l + (cl + cr) // 2, t + (ct + cb) // 2)))
    for key in ("bgcolor", "activebgcolor"):
        pairs.append(("memo", "fontcolor", from_tcolor(ini["memo"][key])))
    for section, key in (("stdlabel", "fontcolor"), ("stdlabel", "activefontcolor"), ("toolbutton", "fontcolor"),
                         ("radiobox", "framefontcolor"), ("radiobox", "unenabledfontcolor"),
                         ("checkbox", "framefontcolor")):
        pairs.append((section, key, face))
    failures = []
    for section, key, background in pairs:
        colour = from_tcolor(ini[section][key])
        ratio = contrast(colour, background)
        if ratio < MIN_CONTRAST:
            failures.append("%s: [%s] %s %s on the drawn %s gives %.2f:1, below %.1f:1"
                            % (name, section, key, colour, background, ratio, MIN_CONTRAST))
    return failures


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "skins")
    failures = check_contrast(LIGHT, "Corvella") + check_contrast(NIGHT, "CorvellaNight")
    skins = []
    for folder, p in (("Corvella", LIGHT), ("CorvellaNight", NIGHT)):
        pic, rects = controls_picture(p)
        skin = {"frame.bmp": frame_picture(p, True), "frameinactive.bmp": frame_picture(p, False),
                "mask.bmp": frame_mask(), "controls.bmp": pic, "captionbuttons.bmp": caption_buttons(p)}
        text = description(p, rects)
        failures += check_drawn_contrast(folder, text, skin["frame.bmp"], skin["frameinactive.bmp"], pic)
        skins.append((folder, skin, text))
    if failures:
        sys.exit("\n".join(failures))
    for folder, skin, text in skins:
        target = os.path.join(out, folder)
        os.makedirs(target, exist_ok=True)
        for file_name, picture in skin.items():
            picture.save(os.path.join(target, file_name))
        with open(os.path.join(target, "skin.ini"), "w", newline="") as f:
            f.write(text)


if __name__ == "__main__":
    main()
