#!/usr/bin/python3
"""Build-time tool: the browser's texture atlas pages, made small for the download.

    web_atlas_shrink.py IN_DIR OUT_DIR [--quality MIN-MAX | --lossless]

IN_DIR holds the packer's atlas.txt and PNG pages (tools/atlas_pack.cpp --png): RGBA with the
colours multiplied by alpha, which is what the renderer loads. OUT_DIR receives atlas.txt and
every page shrunk as below (pages of an earlier run that are no longer listed are removed). The game's art is flat colours and soft gradients, so 256
colours chosen by pngquant, dithered, look the same on a phone and take about a third of the
bytes. pngquant weighs its errors for straight alpha, so the atlas is divided by alpha first,
quantised, and the palette is multiplied by alpha again afterwards (per pixel, so it may be done
on the palette): OUT.png is a palette PNG of premultiplied colours, and every fully transparent
pixel is (0, 0, 0, 0) as before, so nothing glows at a sprite's rim. When pngquant cannot reach
the minimum quality, or with --lossless, the page is recompressed without loss. Prints what it did.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops, ImageStat


def premultiplied_palette(quantised: Image.Image) -> Image.Image:
    palette = quantised.getpalette()[: 256 * 3]
    count = len(palette) // 3
    transparency = quantised.info.get("transparency", b"")
    alphas = list(transparency) if isinstance(transparency, bytes) else []
    alphas += [255] * (count - len(alphas))
    out = []
    for i in range(count):
        a = alphas[i]
        out += [(palette[3 * i + c] * a + 127) // 255 for c in range(3)]
    result = quantised.copy()
    result.putpalette(out)
    result.info["transparency"] = bytes(alphas)
    return result


def mean_error(a: Image.Image, b: Image.Image) -> float:
    """Mean absolute difference per channel of two RGBA images, in 0..255 units."""
    diff = ImageChops.difference(a.convert("RGBA"), b.convert("RGBA"))
    return sum(ImageStat.Stat(diff).mean) / 4


def shrink(source_path: str, out_path: str, quality: str, lossless: bool) -> str:
    """Writes out_path from source_path; returns what it did, or raises RuntimeError."""
    source = Image.open(source_path)
    source.load()
    if lossless:
        source.save(out_path, optimize=True)
        return "lossless"
    premultiplied = Image.frombytes("RGBa", source.size, source.convert("RGBA").tobytes())
    straight = premultiplied.convert("RGBA")
    with tempfile.TemporaryDirectory() as work:
        straight_png = os.path.join(work, "straight.png")
        quantised_png = os.path.join(work, "quantised.png")
        straight.save(straight_png, compress_level=1)
        run = subprocess.run(["pngquant", "--quality=" + quality, "--speed=1", "--strip", "--force",
                              "--output", quantised_png, "--", straight_png], capture_output=True, text=True)
        if run.returncode == 0:
            quantised = Image.open(quantised_png)
            quantised.load()
            result = premultiplied_palette(quantised)
            result.save(out_path, optimize=True, transparency=result.info["transparency"])
            error = mean_error(Image.open(out_path), source)
            return f"256 colours, mean error {error:.2f}/255 per channel"
        if run.returncode == 99:  # the quality floor was not reached
            source.save(out_path, optimize=True)
            return f"kept lossless (pngquant could not reach quality {quality})"
        raise RuntimeError(f"pngquant failed: {run.stderr.strip()}")


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("input_dir")
    parser.add_argument("output_dir")
    parser.add_argument("--quality", default="85-100")
    parser.add_argument("--lossless", action="store_true")
    args = parser.parse_args()

    with open(os.path.join(args.input_dir, "atlas.txt")) as index:
        lines = index.read()
    pages = [line.split()[2] for line in lines.splitlines() if line.startswith("page ")]
    os.makedirs(args.output_dir, exist_ok=True)
    for old in os.listdir(args.output_dir):
        if re.fullmatch(r"page[0-9]+\.png", old) and old not in pages:
            os.remove(os.path.join(args.output_dir, old))
    for page in pages:
        source = os.path.join(args.input_dir, page)
        out = os.path.join(args.output_dir, page)
        try:
            how = shrink(source, out, args.quality, args.lossless)
        except RuntimeError as e:
            print(f"web_atlas_shrink: {page}: {e}", file=sys.stderr)
            return 1
        print(f"web_atlas_shrink: {page}: {os.path.getsize(source)} -> {os.path.getsize(out)} bytes, {how}")
    # The index last: it is what the build waits for.
    with open(os.path.join(args.output_dir, "atlas.txt"), "w") as index:
        index.write(lines)
    return 0


if __name__ == "__main__":
    sys.exit(main())
