#!/usr/bin/env python3
"""Checks a WAV file written by Ardour's export: 32-bit float, the expected channels, rate and
length, every sample finite. Prints the peak. Usage: check_export.py file channels rate frames"""

import math
import struct
import sys


def read_chunks(data):
    position = 12
    while position + 8 <= len(data):
        chunk_id = data[position:position + 4]
        size = struct.unpack("<I", data[position + 4:position + 8])[0]
        yield chunk_id, data[position + 8:position + 8 + size]
        position += 8 + size + (size & 1)


def main():
    path, channels, rate, frames = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])

    with open(path, "rb") as f:
        data = f.read()

    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")

    chunks = dict(read_chunks(data))
    if b"fmt " not in chunks or b"data" not in chunks:
        sys.exit(f"{path}: no fmt or data chunk")

    tag, file_channels, file_rate, _, _, bits = struct.unpack("<HHIIHH", chunks[b"fmt "][:16])
    if tag == 0xFFFE:  # extensible: the sub-format's first two bytes are the real tag
        tag = struct.unpack("<H", chunks[b"fmt "][24:26])[0]

    if (tag, bits) != (3, 32):
        sys.exit(f"{path}: format {tag}, {bits} bits; expected 32-bit float")
    if (file_channels, file_rate) != (channels, rate):
        sys.exit(f"{path}: {file_channels} channels at {file_rate} Hz; expected {channels} at {rate}")

    samples = struct.unpack(f"<{len(chunks[b'data']) // 4}f", chunks[b"data"])
    if len(samples) != channels * frames:
        sys.exit(f"{path}: {len(samples) // channels} frames; expected {frames}")

    bad = sum(1 for s in samples if not math.isfinite(s))
    if bad:
        sys.exit(f"{path}: {bad} non-finite samples")

    print(f"{path}: {frames} frames, peak {max(abs(s) for s in samples):.6f}")


if __name__ == "__main__":
    main()
