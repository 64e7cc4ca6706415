#!/usr/bin/python3
"""Build-time tool: the browser's texture atlas, made small for the download.

    web_atlas_shrink.py IN.png OUT.png [--quality MIN-MAX]

IN.png is the packer's atlas (tools/atlas_pack.cpp): RGBA with the colours multiplied by alpha,
which is what the renderer loads. The game's art is flat colours and soft gradients, so 256
colours chosen by pngquant, dithered, look the same on a phone and take about a third of the
bytes. pngquant weighs its errors for straight alpha, so the atlas is divided by alpha first,
quantised, and the palette is multiplied by alpha again afterwards (per pixel, so it may be done
on the palette): OUT.png is a palette PNG of premultiplied colours, and every fully transparent
pixel is (0, 0, 0, 0) as before, so nothing glows at a sprite's rim. When pngquant cannot reach
the minimum quality, OUT.png is IN.png recompressed without loss. Prints what it did.
"""
import argparse
import os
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


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("input")
    parser.add_argument("output")
    parser.add_argument("--quality", default="85-100")
    args = parser.parse_args()

    source = Image.open(args.input)
    source.load()
    premultiplied = Image.frombytes("RGBa", source.size, source.convert("RGBA").tobytes())
    straight = premultiplied.convert("RGBA")
    with tempfile.TemporaryDirectory() as work:
        straight_png = os.path.join(work, "straight.png")
        quantised_png = os.path.join(work, "quantised.png")
        straight.save(straight_png, compress_level=1)
        run = subprocess.run(["pngquant", "--quality=" + args.quality, "--speed=1", "--strip", "--force",
                              "--output", quantised_png, "--", straight_png], capture_output=True, text=True)
        if run.returncode == 0:
            quantised = Image.open(quantised_png)
            quantised.load()
            result = premultiplied_palette(quantised)
            result.save(args.output, optimize=True, transparency=result.info["transparency"])
            error = mean_error(Image.open(args.output), source)
            how = f"256 colours, mean error {error:.2f}/255 per channel"
        elif run.returncode == 99:  # the quality floor was not reached
            source.save(args.output, optimize=True)
            how = f"kept lossless (pngquant could not reach quality {args.quality})"
        else:
            print(f"web_atlas_shrink: pngquant failed: {run.stderr.strip()}", file=sys.stderr)
            return 1
    print(f"web_atlas_shrink: {os.path.getsize(args.input)} -> {os.path.getsize(args.output)} bytes, {how}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
