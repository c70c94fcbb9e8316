# Decodes a picture with PIL and writes its pixels as raw RGB, top row first.
import sys
from PIL import Image

with Image.open(sys.argv[1]) as im:
    im.load()
    sys.stdout.buffer.write(b"%d %d\n" % im.size)
    sys.stdout.buffer.write(im.convert("RGB").tobytes())
