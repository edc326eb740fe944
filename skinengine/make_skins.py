#!/usr/bin/env python3
"""Writes the skin files skins/skin-NN.she, one per distinct skin.

Skin numbers run from 0 to 60; 1, 35, 40 and 48 use the files of 0, 2, 39 and
18, so 57 files are written, each named after the lowest number that uses it.
Every skin comes from its own hue and one of three looks (classic, dark,
light), so any two skins differ in most of their colours. Run it again after a
change here: the output is the same on every run.
"""

import colorsys
import pathlib

SHARED_NUMBERS = {1, 35, 40, 48}
STARTUP_NUMBER = 12
STARTUP_HUE = 210
# A step coprime with 57 scatters the hues, so neighbouring numbers look apart.
HUE_STEP = 360 * 8 / 57
LOOKS = ("classic", "dark", "light")
FONT = "WenQuanYi Micro Hei,9"


def colour(hue, lightness, saturation):
    red, green, blue = colorsys.hls_to_rgb((hue % 360) / 360, lightness, saturation)
    return "#%02x%02x%02x" % (round(red * 255), round(green * 255), round(blue * 255))


def mix(first, second, share):
    a = [int(first[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(second[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(round(x + (y - x) * share) for x, y in zip(a, b))


# Lightness and saturation of each colour, per look.
SHADES = {
    "classic": dict(window=(.78, .45), base=(.97, .50), alternate=(.92, .45), text=(.08, .40),
                    button=(.82, .45), button_top=(.90, .45), button_bottom=(.72, .45),
                    highlight=(.32, .70), border=(.45, .40), grid=(.75, .35),
                    header_top=(.86, .40), header_bottom=(.70, .40), status=(.72, .40),
                    link=(.35, .80)),
    "dark": dict(window=(.17, .22), base=(.11, .20), alternate=(.15, .20), text=(.90, .15),
                 button=(.24, .22), button_top=(.30, .22), button_bottom=(.20, .22),
                 highlight=(.48, .55), border=(.40, .20), grid=(.27, .20),
                 header_top=(.29, .20), header_bottom=(.21, .20), status=(.13, .20),
                 link=(.72, .70)),
    "light": dict(window=(.91, .30), base=(.985, .40), alternate=(.95, .35), text=(.10, .30),
                  button=(.88, .30), button_top=(.96, .30), button_bottom=(.84, .30),
                  highlight=(.45, .60), border=(.60, .25), grid=(.82, .25),
                  header_top=(.94, .35), header_bottom=(.81, .35), status=(.86, .30),
                  link=(.38, .75)),
}

STYLE_SHEET = """\
QPushButton {{
    color: {text};
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 {button_top}, stop: 1 {button_bottom});
    border: 1px solid {border};
    border-radius: 2px;
}}
QPushButton:hover {{
    border: 1px solid {highlight};
}}
QPushButton:pressed {{
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 {button_bottom}, stop: 1 {button_top});
}}
QPushButton:default, QPushButton:focus {{
    border: 1px solid {highlight};
}}
QPushButton:disabled {{
    color: {disabled_text};
}}
QLineEdit {{
    color: {text};
    background-color: {base};
    border: 1px solid {border};
    selection-color: {highlighted_text};
    selection-background-color: {highlight};
}}
QLineEdit:focus {{
    border: 1px solid {highlight};
}}
QAbstractItemView {{
    color: {text};
    background-color: {base};
    alternate-background-color: {alternate};
    gridline-color: {grid};
    border: 1px solid {border};
    selection-color: {highlighted_text};
    selection-background-color: {highlight};
}}
QHeaderView::section {{
    color: {text};
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 {header_top}, stop: 1 {header_bottom});
    border: none;
    border-right: 1px solid {grid};
    border-bottom: 1px solid {border};
}}
QStatusBar {{
    color: {text};
    background-color: {status};
}}
QStatusBar::item {{
    border: 1px solid {border};
}}
QStatusBar QLabel {{
    color: {text};
}}
QToolTip {{
    color: {text};
    background-color: {base};
    border: 1px solid {border};
}}
"""


def skin(file_index):
    look = LOOKS[file_index % len(LOOKS)]
    startup_index = STARTUP_NUMBER - sum(1 for n in SHARED_NUMBERS if n < STARTUP_NUMBER)
    hue = STARTUP_HUE + (file_index - startup_index) * HUE_STEP
    c = {name: colour(hue, *shade) for name, shade in SHADES[look].items()}
    c["highlighted_text"] = "#ffffff" if look != "dark" else colour(hue, .97, .10)
    c["disabled_text"] = mix(c["text"], c["window"], .55)
    lighter = "#ffffff" if look != "dark" else colour(hue, .45, .20)
    palette = [
        ("Window", c["window"]), ("WindowText", c["text"]), ("Base", c["base"]),
        ("AlternateBase", c["alternate"]), ("ToolTipBase", c["base"]),
        ("ToolTipText", c["text"]), ("PlaceholderText", mix(c["text"], c["base"], .5)),
        ("Text", c["text"]), ("Button", c["button"]), ("ButtonText", c["text"]),
        ("BrightText", "#ffffff"), ("Light", mix(c["button"], lighter, .6)),
        ("Midlight", mix(c["button"], lighter, .3)), ("Mid", mix(c["button"], c["border"], .5)),
        ("Dark", c["border"]), ("Shadow", mix(c["border"], "#000000", .5)),
        ("Highlight", c["highlight"]), ("HighlightedText", c["highlighted_text"]),
        ("Link", c["link"]), ("LinkVisited", mix(c["link"], c["text"], .4)),
        ("Disabled.WindowText", c["disabled_text"]), ("Disabled.Text", c["disabled_text"]),
        ("Disabled.ButtonText", c["disabled_text"]),
        ("Disabled.Highlight", mix(c["highlight"], c["window"], .5)),
    ]
    lines = ["LodexaSkin 1", "Name=%s %d" % (look, round(hue) % 360), "Font=" + FONT, "",
             "[Palette]"]
    lines += ["%s=%s" % entry for entry in palette]
    lines += ["", "[StyleSheet]"]
    return "\n".join(lines) + "\n" + STYLE_SHEET.format(**c)


def main():
    folder = pathlib.Path(__file__).resolve().parent / "skins"
    folder.mkdir(exist_ok=True)
    numbers = [n for n in range(61) if n not in SHARED_NUMBERS]
    for file_index, number in enumerate(numbers):
        (folder / ("skin-%02d.she" % number)).write_text(skin(file_index), encoding="ascii")


if __name__ == "__main__":
    main()
