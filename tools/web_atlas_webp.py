#!/usr/bin/python3
"""Build-time tool: the browser's atlas pages as WebP pictures the browser decodes itself.

    web_atlas_webp.py IN_DIR OUT_DIR INDEX_OUT [--quality Q] [--alpha-levels N]
                      [--max-mean E] [--max-p99 E]

IN_DIR holds the packer's atlas.txt and PNG pages (tools/atlas_pack.cpp --png): RGBA with the
colours multiplied by alpha. Every page is written to OUT_DIR as a lossy WebP of straight
(unmultiplied) colours: the page decodes it with createImageBitmap(..., premultiplyAlpha:
"premultiply"), off its main thread, and gets back exactly the premultiplied texels the renderer
blends with; lossy coding of straight colours keeps the edges of translucent art clean, where
coding premultiplied ones would darken them. INDEX_OUT is atlas.txt with the page files renamed
to .webp; it is written last, since it is what the build waits for. Pages of an earlier run that
are no longer listed are removed, and so are PNG pages beside INDEX_OUT (where the preloaded
content once held them). Prints the bytes of each page.

WebP keeps alpha without loss (this PIL passes no alpha quality to libwebp), and the soft edges
of the art's outlines made alpha about a third of the bytes: alpha is first rounded to N evenly
spaced levels (0 and 255 stay exact, so opaque and empty areas are untouched), at most
255 / (2 (N - 1)) off, which halves what alpha costs. --alpha-levels 256 keeps it as it is.
The defaults, quality 50 and 24 levels, cost about 0.4 more on average than quality 75 with
lossless alpha, on a scale of 0..255, for a quarter fewer bytes.

Every page is decoded again and compared with the packer's page, premultiplied as the renderer
blends, over its pixels that are not empty: the build fails when the mean difference of a
channel value (0..255) is over --max-mean or its 99th percentile over --max-p99, so a setting
that spoils the art cannot slip in.
"""
import argparse
import os
import re
import sys

from PIL import Image, ImageChops, features


def difference(reference: Image.Image, coded_path: str) -> tuple:
    """Mean and 99th percentile of |coded - reference| over the channels of non-empty pixels,
    both premultiplied (the reference, the packer's page, already is)."""
    coded = Image.open(coded_path).convert("RGBA").convert("RGBa")
    coded = Image.frombytes("RGBA", coded.size, coded.tobytes())
    mask = reference.getchannel("A").point(lambda v: 255 if v else 0)
    histogram = ImageChops.difference(coded, reference).histogram(mask=mask)
    counts = [sum(histogram[channel * 256 + d] for channel in range(4)) for d in range(256)]
    total = sum(counts)
    if total == 0:
        return 0.0, 0
    mean = sum(d * n for d, n in enumerate(counts)) / total
    seen = 0
    for d, n in enumerate(counts):
        seen += n
        if seen >= 0.99 * total:
            return mean, d
    return mean, 255


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("input_dir")
    parser.add_argument("output_dir")
    parser.add_argument("index_out")
    parser.add_argument("--quality", type=int, default=50)
    parser.add_argument("--alpha-levels", type=int, default=24)
    parser.add_argument("--max-mean", type=float, default=3.0)
    parser.add_argument("--max-p99", type=int, default=40)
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
    step = 255 / (max(2, min(256, args.alpha_levels)) - 1)
    levels = [min(255, round(round(v / step) * step)) for v in range(256)]
    total = 0
    spoilt = []
    for page in pages:
        source = Image.open(os.path.join(args.input_dir, page[: -len(".webp")] + ".png"))
        source.load()
        straight = Image.frombytes("RGBa", source.size, source.convert("RGBA").tobytes()).convert("RGBA")
        if args.alpha_levels < 256:
            straight.putalpha(straight.getchannel("A").point(levels))
        out = os.path.join(args.output_dir, page)
        straight.save(out, "WEBP", quality=args.quality, method=6)
        size = os.path.getsize(out)
        total += size
        mean, p99 = difference(source.convert("RGBA"), out)
        print(f"web_atlas_webp: {page} {source.size[0]}x{source.size[1]}: {size} bytes, "
              f"off by {mean:.2f} on average, {p99} at the 99th percentile")
        if mean > args.max_mean or p99 > args.max_p99:
            spoilt.append(f"{page} (mean {mean:.2f} > {args.max_mean} or 99th percentile {p99} > {args.max_p99})")
    if spoilt:
        print("web_atlas_webp: the coding spoils " + ", ".join(spoilt), file=sys.stderr)
        return 1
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
