#!/usr/bin/env bash
# Makes the preview picture of every page template in data/Templates.
#
# Each template is filled with a fixed set of sample entries the way the page
# renderer fills it (line breaks made CR LF, placeholders replaced in the
# renderer's order, the list item of an empty bullet removed), rendered in
# headless Chromium and scaled to a 400 x 290 JPEG named after the template's
# display name, which is where the template list looks for it.
#
# The previews are committed with the templates: run this after changing or
# adding a template. Nothing in the build or the tests runs it. What every
# template must hold (placeholders, the exact bullet list items, ASCII text with
# CR LF line ends, nothing loaded from outside) is checked by tests_app.
#
# Usage: scripts/make-template-previews.sh [template-folder]
set -euo pipefail
cd "$(dirname "$0")/.."

folder=${1:-data/Templates}
# The picture box of the template list is 400 x 290; the page is laid out in a
# desktop-sized window of the same shape and scaled down into it.
preview_size=400x290
window_size=1000,725

need=()
command -v chromium >/dev/null 2>&1 || need+=(chromium)
command -v convert >/dev/null 2>&1 || need+=(imagemagick)
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  sudo=""
  if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Fills every template, writes <display name>.html into the work folder and
# lists the display names in names.txt there.
python3 - "$folder" "$work" <<'PYTHON'
import os
import sys

folder, work = sys.argv[1], sys.argv[2]

CRLF = "\r\n"
# Sample entries, as the wizard would hand them over: memo lines joined by
# CR LF, colours as #RRGGBB, sizes in decimal.
SAMPLE = {
    "TITLE": "Free Guide: Grow Your Own Food in Small Spaces",
    "METATAGS": '<meta name="description" content="A free guide to growing '
                'vegetables on balconies, patios and window sills.">',
    "HEADLINE": "Grow Twice the Vegetables in Half the Space",
    "INTRO": "Discover the simple methods that let city gardeners harvest fresh "
             "food from a balcony, a patio or a sunny window sill." + CRLF +
             "Enter your name and e-mail address below and the free guide is on its way.",
    "HCOLOR": "#1A2B48", "HFONT": "Arial", "HSIZE": "38",
    "ICOLOR": "#333333", "IFONT": "Arial", "ISIZE": "17",
    "BCOLOR": "#222222", "BFONT": "Arial", "BSIZE": "16",
    "BULLET1": "How to choose the five crops that thrive in pots",
    "BULLET2": "The watering routine that takes two minutes a day",
    "BULLET3": "Vertical planting tricks for the smallest balcony",
    "BULLET4": "Which soil mix to buy, and which to avoid",
    "BULLET5": "A season plan you can print and pin to the wall",
    "BULLET6": "",
    "AUTORESPONDER": CRLF.join([
        '<form action="#" method="post">',
        '<label for="signup-name">First name</label>',
        '<input type="text" id="signup-name" name="name">',
        '<label for="signup-email">E-mail address</label>',
        '<input type="email" id="signup-email" name="email">',
        '<input type="submit" value="Send Me the Free Guide">',
        '</form>']),
}
# A template may look best with other sample fonts or colours.
OVERRIDES = {
    "Notebook": {"HFONT": "Times New Roman", "HCOLOR": "#7A1E1E"},
    "Sunrise": {"HCOLOR": "#5B2208"},
    "Spotlight": {"HCOLOR": "#0B3B37"},
    "Minimal": {"HCOLOR": "#111111"},
}
ORDER = ["HCOLOR", "HFONT", "HSIZE", "ICOLOR", "IFONT", "ISIZE", "BCOLOR",
         "BFONT", "BSIZE", "TITLE", "METATAGS", "HEADLINE", "INTRO"]
SNIPPETS = ['<li class="list_bullet" style="margin-top: 0px;">%%BULLET1%%</li>'] + \
           ['<li class="list_bullet">%%%%BULLET%d%%%%</li>' % n for n in range(2, 7)]


def display_name(file_name):
    name = file_name.replace(".tem", "")
    if name and "a" <= name[0] <= "z":
        name = name[0].upper() + name[1:]
    return name


def strip_trailing_crlf(text):
    return text[:-2] if text.endswith(CRLF) else text


def render(template_bytes, values):
    # Bytes pass through unchanged: latin-1 maps each byte to one character.
    text = template_bytes.split(b"\0", 1)[0].decode("latin-1")
    lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    page = "".join(line + CRLF for line in lines)
    for key in ORDER:
        page = page.replace("%%" + key + "%%", values[key])
    for n in range(1, 7):
        if strip_trailing_crlf(values["BULLET%d" % n]) == "":
            page = page.replace(SNIPPETS[n - 1], "")
    for n in range(1, 7):
        page = page.replace("%%%%BULLET%d%%%%" % n, values["BULLET%d" % n])
    page = page.replace("%%AUTORESPONDER%%", values["AUTORESPONDER"])
    return page.encode("latin-1")


entries = sorted((e for e in os.scandir(folder)
                  if e.is_file() and not e.name.startswith(".")
                  and e.name.lower().endswith(".tem")),
                 key=lambda e: e.name.upper())
by_lower_name = {e.name.lower(): e.path for e in entries}
names = []
for entry in entries:
    name = display_name(entry.name)
    path = by_lower_name.get((name + ".tem").lower())
    if path is None:
        print("skipped %s: its display name %s names no template" % (entry.name, name),
              file=sys.stderr)
        continue
    values = dict(SAMPLE, **OVERRIDES.get(name, {}))
    values = {k: strip_trailing_crlf(v) for k, v in values.items()}
    with open(path, "rb") as f:
        page = render(f.read(), values)
    with open(os.path.join(work, name + ".html"), "wb") as f:
        f.write(page)
    names.append(name)
with open(os.path.join(work, "names.txt"), "w") as f:
    f.write("".join(name + "\n" for name in names))
PYTHON

while IFS= read -r name; do
  page="$work/$name.html"
  shot="$work/$name.png"
  # Root may not use Chromium's sandbox; the page is our own local file.
  chromium --headless --no-sandbox --disable-gpu --no-first-run \
    --user-data-dir="$work/profile" --hide-scrollbars --force-device-scale-factor=1 \
    --window-size="$window_size" --virtual-time-budget=2000 \
    --screenshot="$shot" "file://$(realpath "$page")" >/dev/null 2>&1
  if [ ! -s "$shot" ]; then
    echo "Chromium made no screenshot of $name" >&2
    exit 1
  fi
  convert "$shot" -resize "$preview_size!" -unsharp 0x0.6 -strip \
    -sampling-factor 4:2:0 -quality 90 "$folder/$name.jpg"
  echo "$folder/$name.jpg"
done <"$work/names.txt"
