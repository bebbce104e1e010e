#!/usr/bin/env python3
"""Builds resources/presets/FactoryPresets.zip, the factory preset archive compiled into the
plug-in, from the table resources/presets/factory-presets.csv (one row per preset, one column per
parameter, plus an "Idea" column that only documents the preset).

    python3 scripts/make_factory_presets.py           # rewrite the archive
    python3 scripts/make_factory_presets.py --check   # fail if the committed archive is stale

Only the Python 3 standard library is used. The archive is written byte for byte the same on
every machine: fixed entry order, timestamps, attributes and compression level, and the ZIP
records are written here rather than by zipfile, whose header fields differ between Python
versions. Run it after every edit of the table; the "resources" ctest runs --check.
"""

import argparse
import csv
import io
import struct
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TABLE = ROOT / "resources" / "presets" / "factory-presets.csv"
ARCHIVE = ROOT / "resources" / "presets" / "FactoryPresets.zip"

EXTENSION = ".kvtpx"
FOLDERS = ["Presets/", "Presets/Factory/"]

# Presets are addressed by their entry index inside the archive, so the order is fixed: the table
# must list exactly these, in this order.
ARCHIVE_ORDER = [
    "Restless", "Shift", "Hunter", "Ternary Cutter", "Dunvarrow", "Techno", "Soft Hard",
    "Groovyxtrem", "Punch", "Math", "Is That Too Much?", "The Gater", "Muffled", "Triplets", "Sub",
    "Deep", "Groove", "Distortion", "Jig", "Short", "Hip hop", "Lazers", "Industrial",
    "Two bars drop", "Peaky Destruction", "Giant Steps", "Zap", "Rave", "Shuffle", "Polyrythm",
]

# Every host parameter but "Trigger": (minimum, maximum, whole numbers only).
PARAMETERS = {
    **{"Step%02d" % i: (0, 127, False) for i in range(1, 17)},
    "SequenceLength": (4, 16, True),
    "StepsPerBeat": (0, 4, True),
    "Groove": (50, 75, True),
    "KickWaveform": (0, 1, False),
    "KickHardness": (0, 100, False),
    "KickTune": (20, 100, False),
    "KickBody": (-18, 0, False),
    "KickImpact": (-36, 0, False),
    "KickPunch": (0, 100, False),
    "KickPunchDecay": (20, 500, False),
    "KickDecay": (200, 1000, False),
    "KickVolume": (-46, 6, False),
    "GhostMode": (0, 1, True),
    "CompressorAttack": (0, 100, False),
    "CompressorRelease": (20, 2000, False),
    "CompressorThreshold": (-60, 10, False),
    "CompressorRatio": (1, 100, False),
    "CompressorMakeUp": (-6, 12, False),
    "MidiNotes": (0, 1, True),
}

NAME_COLUMN = "Name"
NOTE_COLUMN = "Idea"

# These two values have always been stored as <integer> elements; the reader treats both kinds
# alike, but the files stay as they were.
INTEGER_ELEMENTS = {("The Gater", "CompressorThreshold"), ("Distortion", "KickVolume")}

HEADER = ('<?xml version="1.0" encoding="UTF-8"?>\n'
          '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
          '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
          '<plist version="1.0">\n'
          '<dict>\n')
FOOTER = '</dict>\n</plist>\n'

# 1980-01-01 00:00:00, the earliest time a ZIP header can hold.
DOS_TIME = 0
DOS_DATE = (1 << 5) | 1
COMPRESSION_LEVEL = 9
MSDOS_DIRECTORY_ATTRIBUTE = 0x10


class TableError(Exception):
    pass


def read_table(path):
    """Returns [(name, {key: float})] in table order, checked against the parameter ranges."""
    with open(path, newline="", encoding="utf-8") as file:
        reader = csv.DictReader(file)
        columns = reader.fieldnames or []
        expected = [NAME_COLUMN] + list(PARAMETERS) + [NOTE_COLUMN]

        if sorted(columns) != sorted(expected):
            missing = sorted(set(expected) - set(columns))
            extra = sorted(set(columns) - set(expected))
            raise TableError("columns differ: missing %s, unexpected %s" % (missing, extra))

        presets = []

        for line, row in enumerate(reader, start=2):
            name = row[NAME_COLUMN]
            values = {}

            for key, (minimum, maximum, whole) in PARAMETERS.items():
                text = (row[key] or "").strip()

                if text == "":
                    continue  # the key is left out of the file: loading keeps the default

                where = "line %d (%s), %s" % (line, name, key)

                try:
                    value = float(text)
                except ValueError:
                    raise TableError("%s: %r is not a number" % (where, text))

                if not minimum <= value <= maximum:
                    raise TableError("%s: %s is outside %s..%s" % (where, text, minimum, maximum))

                if (whole or (name, key) in INTEGER_ELEMENTS) and not value.is_integer():
                    raise TableError("%s: %s must be a whole number" % (where, text))

                values[key] = value

            presets.append((name, values))

    names = [name for name, _ in presets]

    if names != ARCHIVE_ORDER:
        raise TableError("the presets must be, in this order: %s" % ", ".join(ARCHIVE_ORDER))

    return presets


def value_text(value):
    """The value as the factory files have always written it: "0.0", whole numbers plainly,
    anything else with 17 significant digits (36.91 is "36.909999999999997")."""
    if value == 0:
        return "0.0"

    if value.is_integer():
        return str(int(value))

    return format(value, ".17g")


def preset_document(name, values):
    lines = [HEADER]

    for key in sorted(values):
        value = values[key]

        if (name, key) in INTEGER_ELEMENTS:
            element, text = "integer", str(int(value))
        else:
            element, text = "real", value_text(value)

        lines.append("\t<key>%s</key>\n" % key)
        lines.append("\t<%s>%s</%s>\n" % (element, text, element))

    lines.append(FOOTER)
    return "".join(lines).encode("utf-8")


def deflate(data):
    compressor = zlib.compressobj(COMPRESSION_LEVEL, zlib.DEFLATED, -15, 8, zlib.Z_DEFAULT_STRATEGY)
    return compressor.compress(data) + compressor.flush()


def zip_archive(entries):
    """entries: [(name, data or None for a folder)]. Folders are stored, files deflated."""
    body = io.BytesIO()
    directory = io.BytesIO()

    for name, data in entries:
        encoded_name = name.encode("ascii")
        offset = body.tell()

        if data is None:
            method, version, stored, crc, size = 0, 10, b"", 0, 0
            attributes = MSDOS_DIRECTORY_ATTRIBUTE
        else:
            method, version, stored = 8, 20, deflate(data)
            crc, size = zlib.crc32(data) & 0xffffffff, len(data)
            attributes = 0

        body.write(struct.pack("<IHHHHHIIIHH", 0x04034b50, version, 0, method, DOS_TIME,
                                 DOS_DATE, crc, len(stored), size, len(encoded_name), 0))
        body.write(encoded_name)
        body.write(stored)

        # Made by version 2.0 on MS-DOS: no Unix permission bits that depend on the machine.
        directory.write(struct.pack("<IHHHHHHIIIHHHHHII", 0x02014b50, 20, version, 0, method,
                                      DOS_TIME, DOS_DATE, crc, len(stored), size,
                                      len(encoded_name), 0, 0, 0, 0, attributes, offset))
        directory.write(encoded_name)

    start = body.tell()
    central = directory.getvalue()
    body.write(central)
    body.write(struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, len(entries), len(entries),
                             len(central), start, 0))
    return body.getvalue()


def build(table_path):
    entries = [(folder, None) for folder in FOLDERS]

    for name, values in read_table(table_path):
        entries.append((FOLDERS[-1] + name + EXTENSION, preset_document(name, values)))

    return zip_archive(entries)


def describe_difference(expected, committed):
    """Tells a stale table apart from a zlib that compresses differently."""
    import zipfile

    try:
        with zipfile.ZipFile(io.BytesIO(committed)) as old, \
             zipfile.ZipFile(io.BytesIO(expected)) as new:
            old_files = [(i.filename, old.read(i)) for i in old.infolist()]
            new_files = [(i.filename, new.read(i)) for i in new.infolist()]
    except zipfile.BadZipFile:
        return "the committed archive is not a readable ZIP"

    if old_files == new_files:
        return ("the entries hold the same files, only the compressed bytes differ (this zlib: %s)"
                % zlib.ZLIB_RUNTIME_VERSION)

    old_names = [name for name, _ in old_files]
    new_names = [name for name, _ in new_files]

    if old_names != new_names:
        return "the entries differ: committed %s, table gives %s" % (old_names, new_names)

    changed = [name for (name, a), (_, b) in zip(old_files, new_files) if a != b]
    return "these files differ from the table: %s" % ", ".join(changed)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                         help="regenerate in memory and fail if the committed archive differs")
    arguments = parser.parse_args()

    try:
        archive = build(TABLE)
    except (TableError, OSError) as error:
        print("%s: %s" % (TABLE.name, error), file=sys.stderr)
        return 1

    if arguments.check:
        committed = ARCHIVE.read_bytes() if ARCHIVE.exists() else b""

        if committed != archive:
            print("%s is out of date with %s: %s. Run scripts/make_factory_presets.py."
                   % (ARCHIVE.relative_to(ROOT), TABLE.relative_to(ROOT),
                      describe_difference(archive, committed)), file=sys.stderr)
            return 1

        print("%s matches %s" % (ARCHIVE.relative_to(ROOT), TABLE.relative_to(ROOT)))
        return 0

    ARCHIVE.write_bytes(archive)
    print("wrote %s (%d bytes)" % (ARCHIVE.relative_to(ROOT), len(archive)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
