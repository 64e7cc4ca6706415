#!/usr/bin/python3
"""Build-time tool: the characters the game can show, for subsetting the browser's fonts.

    web_text_chars.py OUT.txt SOURCE_DIR...

Every printable ASCII character (numbers, scores and any Latin text), plus every non-ASCII
character written anywhere in the C++ sources under the given folders (the Korean and English
texts live in the game's code). cmake/web.cmake runs it on every build and hands the result to
fontTools' subsetter; OUT.txt is rewritten only when the set changes, so the fonts are subset
again only then.
"""
import pathlib
import sys


def main() -> int:
    out = pathlib.Path(sys.argv[1])
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for folder in sys.argv[2:]:
        for path in sorted(pathlib.Path(folder).rglob("*")):
            if path.suffix in (".cpp", ".h") and path.is_file():
                text = path.read_text(encoding="utf-8")
                chars.update(ch for ch in text if ord(ch) >= 0x80)
    text = "".join(sorted(chars)) + "\n"
    if not out.exists() or out.read_text(encoding="utf-8") != text:
        out.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
