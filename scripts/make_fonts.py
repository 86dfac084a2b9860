#!/usr/bin/env python3
"""Lays the Vazirmatn files that the client ships into fonts/ from an unpacked
npm package, so the build itself never needs npm:

    npm pack vazirmatn@33.0.3 && tar xzf vazirmatn-33.0.3.tgz
    python3 scripts/make_fonts.py package

The static weights are copied as they are. The style sheet also asks for
weight 650, which no static file has (Qt would draw it as SemiBold), so that
one is cut from the package's variable font at wght=650 and named as a member
of the same family. Needs fontTools (Debian: python3-fonttools)."""
import shutil
import sys
from pathlib import Path

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

STATIC_WEIGHTS = ["Regular", "Medium", "SemiBold", "Bold", "ExtraBold"]
CUT_WEIGHT = 650
CUT_STYLE = "SemiBold 650"
CUT_FILE = "Vazirmatn-SemiBold650.ttf"
WINDOWS_ENGLISH = (3, 1, 0x409)


def cut_instance(variable_font, out):
    font = instancer.instantiateVariableFont(TTFont(variable_font), {"wght": CUT_WEIGHT})
    names = font["name"]
    for name_id in (1, 2, 3, 4, 6, 16, 17):
        names.removeNames(nameID=name_id)
    # Typographic family "Vazirmatn" makes it one family with the static files.
    for name_id, text in (
        (1, "Vazirmatn " + CUT_STYLE),
        (2, "Regular"),
        (3, "Vazirmatn-SemiBold650;wght=650"),
        (4, "Vazirmatn " + CUT_STYLE),
        (6, "Vazirmatn-SemiBold650"),
        (16, "Vazirmatn"),
        (17, CUT_STYLE),
    ):
        names.setName(text, name_id, *WINDOWS_ENGLISH)
    font["OS/2"].usWeightClass = CUT_WEIGHT
    font.save(out)


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: make_fonts.py UNPACKED_NPM_PACKAGE [FONTS_DIR]")
    package = Path(sys.argv[1])
    out = Path(sys.argv[2]) if len(sys.argv) > 2 else Path(__file__).resolve().parent.parent / "fonts"
    out.mkdir(parents=True, exist_ok=True)
    for weight in STATIC_WEIGHTS:
        name = f"Vazirmatn-{weight}.ttf"
        shutil.copyfile(package / "fonts" / "ttf" / name, out / name)
    shutil.copyfile(package / "OFL.txt", out / "OFL.txt")
    cut_instance(package / "fonts" / "variable" / "Vazirmatn[wght].ttf", out / CUT_FILE)


if __name__ == "__main__":
    main()
