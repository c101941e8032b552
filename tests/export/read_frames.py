#!/usr/bin/python3
"""Reads a frame list the way a game framework's sprite-sheet loader does,
through the fields such loaders take (frames in order, frame, sourceSize,
pivot, duration; meta's image and size), decodes the sheet or the GIF with
Pillow, and holds every frame to the exported picture of its name, also
decoded by Pillow: the same pixels drawn, in the same colours, around the
origin that the manifest gives. Prints one line per frame that differs and
exits 1 then; prints the number of frames held otherwise.

    read_frames.py FOLDER LIST.json
"""
import json
import os
import sys

try:
    from PIL import Image
except ImportError:
    sys.exit("Pillow is missing: scripts/install_deps.sh test installs python3-pil")


def opaque_only(picture):
    """The picture with every undrawn pixel (alpha 0) as 0, 0, 0, 0."""
    blank = Image.new('RGBA', picture.size, (0, 0, 0, 0))
    return Image.composite(picture, blank, picture.getchannel('A').point(lambda a: 255 if a else 0))


def same_around(frame, frame_origin, picture, picture_origin):
    """Whether the two draw the same pixels, in the same colours, around their origins."""
    shift_x, shift_y = frame_origin[0] - picture_origin[0], frame_origin[1] - picture_origin[1]
    left, top = min(0, shift_x), min(0, shift_y)
    right = max(frame.size[0], shift_x + picture.size[0])
    bottom = max(frame.size[1], shift_y + picture.size[1])
    placed = []
    for image, x, y in ((frame, 0, 0), (picture, shift_x, shift_y)):
        canvas = Image.new('RGBA', (right - left, bottom - top), (0, 0, 0, 0))
        canvas.paste(opaque_only(image), (x - left, y - top))
        placed.append(canvas.tobytes())
    return placed[0] == placed[1]


def main():
    folder, listing = sys.argv[1], sys.argv[2]
    with open(os.path.join(folder, listing)) as text:
        frames = json.load(text)  # an object keeps its order
    with open(os.path.join(folder, 'manifest.json')) as text:
        origins = {row['picture']: (row['origin_x'], row['origin_y']) for row in json.load(text)}
    meta = frames['meta']
    image = Image.open(os.path.join(folder, meta['image']))
    problems = []
    if image.size != (meta['size']['w'], meta['size']['h']):
        problems.append('meta size %s, the picture is %s' % (meta['size'], image.size))
    listed = list(frames['frames'].items())
    animated = meta['image'].endswith('.gif')
    if animated and image.n_frames != len(listed):
        problems.append('%d frames listed, %d in the GIF' % (len(listed), image.n_frames))
    if animated and image.info.get('loop') != 0:
        problems.append('the GIF does not loop for ever: %s' % image.info.get('loop'))
    whole = None if animated else image.convert('RGBA')
    for number, (name, frame) in enumerate(listed if not problems else []):
        if animated:
            image.seek(number)
            whole = image.convert('RGBA')
            if image.info.get('duration') != frame['duration']:
                problems.append('%s: shown %s ms, listed %s' % (name, image.info.get('duration'), frame['duration']))
        box = frame['frame']
        cell = whole.crop((box['x'], box['y'], box['x'] + box['w'], box['y'] + box['h']))
        pivot_x = round(frame['pivot']['x'] * frame['sourceSize']['w'])
        pivot_y = round(frame['pivot']['y'] * frame['sourceSize']['h'])
        picture = Image.open(os.path.join(folder, name)).convert('RGBA')
        if not same_around(cell, (pivot_x, pivot_y), picture, origins[name]):
            problems.append('%s: frame %d differs from the picture around the origin' % (name, number))
    for problem in problems:
        print(problem)
    if problems:
        sys.exit(1)
    print('%d frames held' % len(listed))


main()
