#!/usr/bin/env python3
"""Prints the rows of the upper-case table in presets/PresetNames.cpp: every code point whose
simple upper case is one other code point, in runs of equal offset (step 1, or step 2 where
upper and lower case alternate). Made from this Python's Unicode data (14.0 for the committed
table); Georgian Mkhedruli is left out on purpose (its Mtavruli capitals are not used for names
and most fonts lack them)."""
import unicodedata

pairs = {}
for cp in range(0x110000):
    c = chr(cp)
    if unicodedata.category(c) == "Cs":
        continue
    upper = c.upper()
    if len(upper) == 1 and upper != c:
        pairs[cp] = ord(upper)

# Greek letters with iota subscript: their full upper case has two code points, their simple one
# is the capital with the subscript.
for base in (0x1F80, 0x1F90, 0x1FA0):
    for i in range(8):
        pairs[base + i] = base + 8 + i
pairs[0x1FB3] = 0x1FBC
pairs[0x1FC3] = 0x1FCC
pairs[0x1FF3] = 0x1FFC

for cp in [cp for cp in pairs if 0x10D0 <= cp <= 0x10FF]:
    del pairs[cp]

codes = sorted(pairs)
i = 0
print("// Made by scripts/make_upper_case_table.py (Unicode %s)." % unicodedata.unidata_version)
while i < len(codes):
    first = codes[i]
    delta = pairs[first] - first

    def run(step):
        j = i
        while (j + 1 < len(codes) and codes[j + 1] == codes[j] + step
               and pairs[codes[j + 1]] - codes[j + 1] == delta):
            j += 1
        return j

    ones, twos = run(1), run(2)
    step, last = (2, twos) if twos > ones else (1, ones)
    print("{ 0x%04x, 0x%04x, %d, %d }," % (first, codes[last], delta, step))
    i = last + 1
