#!/usr/bin/python3
"""Decodes a GIF with Pillow, as a program other than ours reads it, and
prints its frames as JSON: the canvas's width and height, and for every
frame its duration in milliseconds and its RGBA pixels in base64, every
undrawn pixel (alpha 0) as 0, 0, 0, 0.

    gif_frames.py ANIMATION.gif
"""
import base64
import json
import sys

try:
    from PIL import Image
except ImportError:
    sys.exit("Pillow is missing: scripts/install_deps.sh test installs python3-pil")


def main():
    image = Image.open(sys.argv[1])
    frames = []
    for number in range(image.n_frames):
        image.seek(number)
        rgba = image.convert('RGBA')
        blank = Image.new('RGBA', rgba.size, (0, 0, 0, 0))
        drawn = Image.composite(rgba, blank, rgba.getchannel('A').point(lambda a: 255 if a else 0))
        frames.append({'duration': image.info.get('duration'),
                       'rgba': base64.b64encode(drawn.tobytes()).decode('ascii')})
    print(json.dumps({'width': image.size[0], 'height': image.size[1], 'frames': frames}))


main()
