"""Reads the parts of a Windows PE executable that the build's checks look at: the file and
optional headers, the resource directory and the import tables."""
import struct

# Data directories of the optional header.
IMPORT_DIRECTORY, RESOURCE_DIRECTORY, BASE_RELOCATION_DIRECTORY = 1, 2, 5


class PeFile:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not an MZ executable")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        (self.machine, sections, self.time_stamp, _, self.symbol_count, optional_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        self.magic = struct.unpack_from("<H", data, optional)[0]
        self.is_64_bit = self.magic == 0x20B
        self.os_version = struct.unpack_from("<HH", data, optional + 40)
        self.subsystem_version = struct.unpack_from("<HH", data, optional + 48)
        self.subsystem, self.dll_characteristics = struct.unpack_from("<HH", data, optional + 68)
        directories = optional + (112 if self.is_64_bit else 96)
        count = struct.unpack_from("<I", data, directories - 4)[0]
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i)
                            for i in range(count)]
        self.sections = []
        for i in range(sections):
            header = optional + optional_size + 40 * i
            virtual_size, rva, raw_size, raw_offset = struct.unpack_from("<IIII", data, header + 8)
            self.sections.append((rva, max(virtual_size, raw_size), raw_offset))

    def directory(self, index):
        """(address, size) of a data directory; (0, 0) when the file has none."""
        return self.directories[index] if index < len(self.directories) else (0, 0)

    def offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"address 0x{rva:x} is in no section")

    def text(self, rva):
        """The zero-terminated ASCII text at the address."""
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def resources(self):
        """{(type, name): bytes} with numeric or string types and names, first language."""
        resource_rva = self.directory(RESOURCE_DIRECTORY)[0]
        if resource_rva == 0:
            return {}
        base = self.offset(resource_rva)

        def entries(directory):
            named, numbered = struct.unpack_from("<HH", self.data, base + directory + 12)
            for i in range(named + numbered):
                key, target = struct.unpack_from("<II", self.data, base + directory + 16 + 8 * i)
                if key & 0x80000000:
                    at = base + (key & 0x7FFFFFFF)
                    length = struct.unpack_from("<H", self.data, at)[0]
                    key = self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
                yield key, target

        found = {}
        for kind, names in entries(0):
            for name, languages in entries(names & 0x7FFFFFFF):
                _, leaf = next(entries(languages & 0x7FFFFFFF))
                rva, size = struct.unpack_from("<II", self.data, base + leaf)
                start = self.offset(rva)
                found[(kind, name)] = self.data[start:start + size]
        return found

    def imports(self):
        """(dll, function) for each import; the function is a name, or an int: an ordinal."""
        import_rva = self.directory(IMPORT_DIRECTORY)[0]
        if import_rva == 0:
            return
        thunk_format, ordinal_flag = ("<Q", 1 << 63) if self.is_64_bit else ("<I", 1 << 31)
        thunk_size = struct.calcsize(thunk_format)
        descriptor = self.offset(import_rva)
        while True:
            lookup, _, _, name, address = struct.unpack_from("<IIIII", self.data, descriptor)
            if name == 0:
                return
            dll = self.text(name)
            # The lookup table names the functions; old linkers leave it out and the address
            # table holds the same entries before loading.
            thunk = self.offset(lookup or address)
            while True:
                entry = struct.unpack_from(thunk_format, self.data, thunk)[0]
                if entry == 0:
                    break
                if entry & ordinal_flag:
                    yield dll, entry & 0xFFFF
                else:
                    yield dll, self.text((entry & 0x7FFFFFFF) + 2)  # after the hint
                thunk += thunk_size
            descriptor += 20
