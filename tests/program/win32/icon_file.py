"""Reads a Windows icon, from an .ico file or from an executable's icon resource, and checks
its images: each size once, each image of its size with 32 bits a pixel, the 256 one PNG-
compressed (Windows Vista and later read it) and the others bitmaps (which every Windows
reads)."""
import struct

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
PNG_RGBA = 6  # the PNG colour type with an alpha channel


def _directory(data, entry_size):
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1:
        raise ValueError("not an icon")
    for i in range(count):
        width, height = struct.unpack_from("<BB", data, 6 + entry_size * i)
        # 0 stands for 256.
        yield width or 256, height or 256, 6 + entry_size * i


def ico_images(data):
    """[(width, height, image bytes)] of an .ico file, in its order."""
    images = []
    for width, height, entry in _directory(data, 16):
        size, offset = struct.unpack_from("<II", data, entry + 8)
        images.append((width, height, data[offset:offset + size]))
    return images


def resource_images(group, icons):
    """The same of an icon resource: its RT_GROUP_ICON and {id: RT_ICON bytes}."""
    images = []
    for width, height, entry in _directory(group, 14):
        icon_id = struct.unpack_from("<H", group, entry + 12)[0]
        images.append((width, height, icons.get(icon_id, b"")))
    return images


def _image_format(data):
    """(kind, width, height, bits a pixel) of an icon's image."""
    if data.startswith(PNG_SIGNATURE):
        width, height, depth, colour = struct.unpack_from(">IIBB", data, 16)
        return "PNG", width, height, depth * 4 if colour == PNG_RGBA else depth
    _, width, height, _, bits = struct.unpack_from("<IiiHH", data, 0)
    return "bitmap", width, height // 2, bits  # the colours above the mask


def image_problems(images, sizes):
    found = [width for width, _, _ in images]
    if sorted(found) != sorted(sizes):
        yield f"the icon's sizes are {found}, expected {sorted(sizes)}"
    for width, height, data in images:
        try:
            kind, image_width, image_height, bits = _image_format(data)
        except struct.error:
            yield f"the {width}x{height} image cannot be read"
            continue
        if (image_width, image_height) != (width, height):
            yield f"the {width}x{height} entry holds a {image_width}x{image_height} {kind}"
        if bits != 32:
            yield f"the {width}x{height} image has {bits} bits a pixel, not 32"
        if (kind == "PNG") != (width == 256):
            yield f"the {width}x{height} image is a {kind}"
