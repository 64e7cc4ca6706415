#!/usr/bin/python3
"""Build-time tool: the browser's fonts, cut down to what the game draws with each one.

    web_font_subset.py CHARS.txt OUT_DIR BOLD REGULAR HANGUL_FALLBACK SYMBOL_FALLBACK

The game picks a face per character (platform/gl/font_set.h): the text face its text asks for
(bold or regular), then the Hangul fallback, then the symbol fallback. So the two text faces keep
every character of CHARS.txt (tools/web_text_chars.py), the Hangul fallback only those a text
face does not draw, and the symbol fallback only those no face before it draws: each character is
shipped in the faces that can draw it for the game, and a fallback is a few glyphs, not a
second copy of the text. No hinting (stb_truetype does not read it); kerning kept.

The fonts' licences (the SIL Open Font License for Nanum, the Bitstream Vera licence for DejaVu)
ask that a modified font not be presented under the original's reserved names: each subset is
renamed "Loading Bay <role>" in its name table; the copyright and licence entries stay.
Each output keeps its source's file name (the game looks the faces up by it).
"""
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

ROLES = ("Text Bold", "Text Regular", "Hangul Fallback", "Symbol Fallback")


def drawn(font: TTFont, chars: set) -> set:
    """The characters of `chars` the font has a glyph with an outline for."""
    cmap = font.getBestCmap()
    glyf = font["glyf"]
    out = set()
    for ch in chars:
        name = cmap.get(ord(ch))
        if name is not None and glyf[name].numberOfContours != 0:
            out.add(ch)
    return out


def rename(font: TTFont, role: str) -> None:
    family = "Loading Bay " + role
    postscript = family.replace(" ", "")
    table = font["name"]
    for record in list(table.names):
        if record.nameID in (1, 3, 4, 16, 17, 18, 21, 22):
            table.removeNames(nameID=record.nameID)
    table.setName(family, 1, 3, 1, 0x409)
    table.setName("Regular", 2, 3, 1, 0x409)
    table.setName(family + "; subset for the browser build", 3, 3, 1, 0x409)
    table.setName(family, 4, 3, 1, 0x409)
    table.setName(postscript, 6, 3, 1, 0x409)
    for record in list(table.names):
        if record.nameID in (2, 6) and not (record.platformID == 3 and record.langID == 0x409):
            table.removeNames(nameID=record.nameID, platformID=record.platformID, langID=record.langID)


def main() -> int:
    if len(sys.argv) != 7:
        print(__doc__, file=sys.stderr)
        return 2
    chars = set(pathlib.Path(sys.argv[1]).read_text(encoding="utf-8")) - {"\n"}
    out_dir = pathlib.Path(sys.argv[2])
    sources = [pathlib.Path(p) for p in sys.argv[3:]]
    fonts = [TTFont(p) for p in sources]
    bold, regular, hangul, _ = fonts
    # Blank characters (the space) stay in the text faces, which keep them as they are.
    text_drawn = drawn(bold, chars) & drawn(regular, chars)
    wanted = [chars, chars, chars - text_drawn, chars - text_drawn - drawn(hangul, chars - text_drawn)]
    out_dir.mkdir(parents=True, exist_ok=True)
    for font, source, role, keep in zip(fonts, sources, ROLES, wanted):
        options = subset.Options()
        options.hinting = False
        options.layout_features = ["kern"]
        options.name_IDs = ["*"]
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes={ord(ch) for ch in keep})
        subsetter.subset(font)
        rename(font, role)
        target = out_dir / source.name
        temp = target.with_suffix(".tmp")
        font.save(temp)
        temp.replace(target)
        print(f"{target.name}: {len(keep)} characters, {target.stat().st_size} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
