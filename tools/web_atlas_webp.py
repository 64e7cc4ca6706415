#!/usr/bin/python3
"""Build-time tool: the browser's atlas pages as WebP pictures the browser decodes itself.

    web_atlas_webp.py IN_DIR OUT_DIR INDEX_OUT [--quality Q] [--alpha-quality Q]

IN_DIR holds the packer's atlas.txt and PNG pages (tools/atlas_pack.cpp --png): RGBA with the
colours multiplied by alpha. Every page is written to OUT_DIR as a lossy WebP of straight
(unmultiplied) colours: the page decodes it with createImageBitmap(..., premultiplyAlpha:
"premultiply"), off its main thread, and gets back exactly the premultiplied texels the renderer
blends with; lossy coding of straight colours keeps the edges of translucent art clean, where
coding premultiplied ones would darken them. INDEX_OUT is atlas.txt with the page files renamed
to .webp; it is written last, since it is what the build waits for. Pages of an earlier run that
are no longer listed are removed, and so are PNG pages beside INDEX_OUT (where the preloaded
content once held them). Prints the bytes of each page.
"""
import argparse
import os
import re
import sys

from PIL import Image, features


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("input_dir")
    parser.add_argument("output_dir")
    parser.add_argument("index_out")
    parser.add_argument("--quality", type=int, default=75)
    parser.add_argument("--alpha-quality", type=int, default=70)
    args = parser.parse_args()
    if not features.check("webp"):
        print("web_atlas_webp: this PIL cannot write WebP (python3-pil with libwebp)", file=sys.stderr)
        return 1

    with open(os.path.join(args.input_dir, "atlas.txt")) as index:
        lines = index.read().splitlines()
    out_lines, pages = [], []
    for line in lines:
        fields = line.split()
        if fields and fields[0] == "page":
            fields[2] = re.sub(r"\.png$", ".webp", fields[2])
            pages.append(fields[2])
            line = " ".join(fields)
        out_lines.append(line)

    os.makedirs(args.output_dir, exist_ok=True)
    for old in os.listdir(args.output_dir):
        if re.fullmatch(r"page[0-9]+\.webp", old) and old not in pages:
            os.remove(os.path.join(args.output_dir, old))
    total = 0
    for page in pages:
        source = Image.open(os.path.join(args.input_dir, page[: -len(".webp")] + ".png"))
        source.load()
        straight = Image.frombytes("RGBa", source.size, source.convert("RGBA").tobytes()).convert("RGBA")
        out = os.path.join(args.output_dir, page)
        straight.save(out, "WEBP", quality=args.quality, alpha_quality=args.alpha_quality, method=6)
        size = os.path.getsize(out)
        total += size
        print(f"web_atlas_webp: {page} {source.size[0]}x{source.size[1]}: {size} bytes")
    # The preloaded content once held the pages themselves; an old build folder must not ship them.
    content = os.path.dirname(os.path.abspath(args.index_out))
    for old in os.listdir(content):
        if re.fullmatch(r"page[0-9]+\.png", old):
            os.remove(os.path.join(content, old))
    with open(args.index_out, "w") as index:
        index.write("\n".join(out_lines) + "\n")
    print(f"web_atlas_webp: {len(pages)} pages, {total} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
