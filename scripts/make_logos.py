#!/usr/bin/env python3
"""Writes the two logos that the editor's header and about box show, as SVG documents with a
400 x 400 view box:

    resources/logos/MakerLogo.svg    the maker's mark: a cream ring around a bold "T" of two bars
    resources/logos/ProductLogo.svg  the product's icon: a dark rounded square holding a kick drum
                                     seen from the front in the accent blue, with a ducking curve

    python3 scripts/make_logos.py           # rewrite both files
    python3 scripts/make_logos.py --check   # fail if a committed file differs from this recipe

Only plain shapes (rect, circle, path) with flat fills and strokes are used, so JUCE's SVG parser
draws them as written. The "resources" ctest runs --check.
"""

import argparse
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FOLDER = ROOT / "resources" / "logos"

DARK = "#1d1d1d"
ACCENT = "#00b8f8"
CREAM = "#eee2df"

HEADER = ('<?xml version="1.0" encoding="UTF-8"?>\n'
          '<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="400" height="400" '
          'viewBox="0 0 400 400">\n')


def maker_logo():
    return (HEADER
            + f'  <circle cx="200" cy="200" r="176" fill="none" stroke="{CREAM}" stroke-width="24"/>\n'
            + f'  <rect x="100" y="110" width="200" height="44" fill="{CREAM}"/>\n'
            + f'  <rect x="178" y="110" width="44" height="190" fill="{CREAM}"/>\n'
            + '</svg>\n')


def product_logo():
    # The drum: an outer hoop, the head and eight lugs around it.
    lugs = []
    for x, y in ((200, 52), (305, 95), (348, 200), (305, 305),
                 (200, 348), (95, 305), (52, 200), (95, 95)):
        lugs.append(f'  <circle cx="{x}" cy="{y}" r="12" fill="{ACCENT}"/>\n')

    # A ducked signal across the head: loud, pushed down by the kick, recovering.
    curve = "M 92 168 L 150 168 L 162 256 C 200 256 226 200 308 176"

    return (HEADER
            + f'  <rect x="0" y="0" width="400" height="400" rx="64" ry="64" fill="{DARK}"/>\n'
            + f'  <circle cx="200" cy="200" r="148" fill="none" stroke="{ACCENT}" stroke-width="20"/>\n'
            + "".join(lugs)
            + f'  <circle cx="200" cy="200" r="118" fill="none" stroke="{ACCENT}" stroke-width="6"/>\n'
            + f'  <path d="{curve}" fill="none" stroke="{ACCENT}" stroke-width="18" '
              'stroke-linecap="round" stroke-linejoin="round"/>\n'
            + '</svg>\n')


FILES = {"MakerLogo.svg": maker_logo, "ProductLogo.svg": product_logo}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()

    stale = []
    for name, make in FILES.items():
        path = FOLDER / name
        text = make()
        if args.check:
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                stale.append(name)
        else:
            FOLDER.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")

    if stale:
        print("stale logos: " + ", ".join(stale) + " (run scripts/make_logos.py)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
