"""Sets the package code and the dates in an MSI file's summary information, in place.

An MSI file is an OLE compound file; its summary information is the property set stream
"\\x05SummaryInformation". wixl fills the package code (the revision number) with a random
GUID and both dates with the current time. Each keeps its length when rewritten here, so
only those bytes of the file change: the stream is read through the file's allocation
tables, changed, and written back to the same places.
"""
import struct

END_OF_CHAIN = 0xFFFFFFFE
SIGNATURE = bytes.fromhex("D0CF11E0A1B11AE1")
STREAM_NAME = "\x05SummaryInformation"
# Property identifiers and types of the summary information (MS-OLEPS).
REVISION_NUMBER = 9
CREATED = 12
LAST_SAVED = 13
VT_LPSTR = 0x1E
VT_FILETIME = 0x40
# FILETIME: 100-nanosecond intervals since 1601-01-01 (UTC).
SECONDS_1601_TO_1970 = 11644473600


def filetime(epoch_seconds):
    return (epoch_seconds + SECONDS_1601_TO_1970) * 10_000_000


class CompoundFile:
    """The streams of an OLE compound file, as lists of (file offset, length) pieces."""

    def __init__(self, data):
        if data[:8] != SIGNATURE:
            raise ValueError("not an OLE compound file")
        self.data = data
        self.sector_size = 1 << struct.unpack_from("<H", data, 0x1E)[0]
        self.mini_sector_size = 1 << struct.unpack_from("<H", data, 0x20)[0]
        (fat_count, first_directory, _, self.mini_cutoff, first_mini_fat, _, first_difat,
         difat_count) = struct.unpack_from("<8I", data, 0x2C)
        fat_sectors = list(struct.unpack_from("<109I", data, 0x4C))
        next_difat = first_difat
        for _ in range(difat_count):
            entries = struct.unpack_from(f"<{self.sector_size // 4}I", data,
                                         self.offset(next_difat))
            fat_sectors += entries[:-1]
            next_difat = entries[-1]
        self.fat = []
        for sector in fat_sectors[:fat_count]:
            self.fat += struct.unpack_from(f"<{self.sector_size // 4}I", data,
                                           self.offset(sector))
        self.mini_fat = []
        for sector in self.chain(self.fat, first_mini_fat):
            self.mini_fat += struct.unpack_from(f"<{self.sector_size // 4}I", data,
                                                self.offset(sector))
        directory = b"".join(self.data[self.offset(s):self.offset(s) + self.sector_size]
                             for s in self.chain(self.fat, first_directory))
        self.entries = [directory[i:i + 128] for i in range(0, len(directory), 128)]
        root = self.entries[0]
        self.mini_stream = self.sector_pieces(*struct.unpack_from("<IQ", root, 0x74))

    def offset(self, sector):
        return (sector + 1) * self.sector_size

    @staticmethod
    def chain(table, start):
        sector, seen = start, set()
        while sector != END_OF_CHAIN:
            if sector in seen or sector >= len(table):
                raise ValueError("a broken sector chain")
            seen.add(sector)
            yield sector
            sector = table[sector]

    def sector_pieces(self, start, size):
        pieces = [(self.offset(s), self.sector_size) for s in self.chain(self.fat, start)]
        return trim(pieces, size)

    def mini_pieces(self, start, size):
        pieces = []
        for mini_sector in self.chain(self.mini_fat, start):
            position = mini_sector * self.mini_sector_size
            file_offset, _ = self.mini_stream[position // self.sector_size]
            pieces.append((file_offset + position % self.sector_size, self.mini_sector_size))
        return trim(pieces, size)

    def stream(self, name):
        for entry in self.entries:
            name_length = struct.unpack_from("<H", entry, 0x40)[0]
            object_type = entry[0x42]
            if object_type == 2 and entry[:max(name_length - 2, 0)].decode("utf-16-le") == name:
                start, size = struct.unpack_from("<IQ", entry, 0x74)
                if size < self.mini_cutoff:
                    return self.mini_pieces(start, size)
                return self.sector_pieces(start, size)
        raise ValueError(f"no stream {name!r}")


def trim(pieces, size):
    trimmed = []
    for file_offset, length in pieces:
        if size <= 0:
            break
        trimmed.append((file_offset, min(length, size)))
        size -= length
    if size > 0:
        raise ValueError("a stream is longer than its sectors")
    return trimmed


def property_offsets(stream):
    """The offset of each property's value (after its type) in a property set stream."""
    if stream[:2] != b"\xfe\xff":
        raise ValueError("the summary information is no property set")
    section = struct.unpack_from("<I", stream, 44)[0]
    count = struct.unpack_from("<I", stream, section + 4)[0]
    offsets = {}
    for index in range(count):
        identifier, offset = struct.unpack_from("<II", stream, section + 8 + 8 * index)
        offsets[identifier] = (struct.unpack_from("<H", stream, section + offset)[0],
                               section + offset + 4)
    return offsets


def set_summary(path, package_code, epoch_seconds):
    """Writes the package code ("{...}", upper case) and, as both dates, the time."""
    with open(path, "r+b") as file:
        data = file.read()
        pieces = CompoundFile(data).stream(STREAM_NAME)
        stream = bytearray(b"".join(data[o:o + n] for o, n in pieces))
        offsets = property_offsets(stream)

        kind, at = offsets[REVISION_NUMBER]
        text = package_code.encode("ascii") + b"\0"
        if kind != VT_LPSTR or struct.unpack_from("<I", stream, at)[0] != len(text):
            raise ValueError("the package code is not a GUID string")
        stream[at + 4:at + 4 + len(text)] = text
        for identifier in (CREATED, LAST_SAVED):
            kind, at = offsets[identifier]
            if kind != VT_FILETIME:
                raise ValueError(f"summary property {identifier} is not a time")
            struct.pack_into("<Q", stream, at, filetime(epoch_seconds))

        position = 0
        for file_offset, length in pieces:
            file.seek(file_offset)
            file.write(stream[position:position + length])
            position += length
