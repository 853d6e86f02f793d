"""Writes the expected bytes of every character of JIS X 0208 and of the
single-byte sets, as Python's own codecs give them, for the Japanese
transcoder's tests: one line per character, the character and its
Shift-JIS, packed-EUC and ISO-2022-JP bytes in hexadecimal ("-" where a
codec has none). Usage: WriteJISOracle.py output"""
import sys


def encoded(character, codec):
    try:
        return character.encode(codec).hex()
    except UnicodeError:
        return "-"


def main():
    characters = [chr(c) for c in range(0x20, 0x7F)]
    characters += [chr(c) for c in range(0xFF61, 0xFFA0)]
    for high in range(0xA1, 0xFF):
        for low in range(0xA1, 0xFF):
            try:
                text = bytes([high, low]).decode("euc_jp")
            except UnicodeError:
                continue
            if len(text) == 1:
                characters.append(text)
    lines = ["%04X %s %s %s" % (ord(c), encoded(c, "shift_jis"), encoded(c, "euc_jp"), encoded(c, "iso2022_jp"))
             for c in characters]
    temporary = sys.argv[1] + ".part"
    with open(temporary, "w") as out:
        out.write("\n".join(lines) + "\n")
    import os
    os.replace(temporary, sys.argv[1])


main()
