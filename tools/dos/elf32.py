"""ELF32 little-endian files as the DOS link tool needs them.

Reads a relocatable object (what `ld.lld -r` writes for a code group) into
sections, symbols and REL relocations, lets the tool rename and add symbols,
patch section bytes and retype relocations, and writes the object back out.
Also reads the linked executable's sections and symbols, from which the
tool takes the image and the figures.
"""

import struct

SHT_NULL, SHT_PROGBITS, SHT_SYMTAB, SHT_STRTAB, SHT_RELA = 0, 1, 2, 3, 4
SHT_NOBITS, SHT_REL, SHT_GROUP, SHT_SYMTAB_SHNDX = 8, 9, 17, 18
SHF_WRITE, SHF_ALLOC, SHF_EXECINSTR = 0x1, 0x2, 0x4
STB_LOCAL, STB_GLOBAL, STB_WEAK = 0, 1, 2
STT_NOTYPE, STT_OBJECT, STT_FUNC, STT_SECTION, STT_FILE = 0, 1, 2, 3, 4
SHN_UNDEF, SHN_LORESERVE, SHN_ABS, SHN_COMMON, SHN_XINDEX = 0, 0xFF00, 0xFFF1, 0xFFF2, 0xFFFF
EM_386 = 3

R_386_NONE, R_386_32, R_386_PC32, R_386_16, R_386_PC16 = 0, 1, 2, 20, 21


class ElfError(Exception):
    pass


class Section:
    def __init__(self, index, name_offset, fields, data):
        self.index = index
        self.name_offset = name_offset
        (self.type, self.flags, self.addr, self.offset, self.size, self.link, self.info,
         self.align, self.entsize) = fields
        self.data = data
        self.name = ""

    @property
    def is_code(self):
        return self.flags & SHF_ALLOC and self.flags & SHF_EXECINSTR

    @property
    def is_alloc(self):
        return bool(self.flags & SHF_ALLOC)


class Symbol:
    def __init__(self, name, value, size, info, other, shndx, name_offset=None):
        self.name = name
        self.read_as = (name, name_offset)
        self.value = value
        self.size = size
        self.info = info
        self.other = other
        self.shndx = shndx

    @property
    def bind(self):
        return self.info >> 4

    @property
    def type(self):
        return self.info & 0xF

    @property
    def defined(self):
        return self.shndx != SHN_UNDEF

    @property
    def in_section(self):
        return SHN_UNDEF < self.shndx < SHN_LORESERVE


class Rel:
    def __init__(self, offset, sym, type_):
        self.offset = offset
        self.sym = sym
        self.type = type_


class ElfFile:
    """One ELF32 file; relocatable objects can be changed and saved."""

    def __init__(self, path):
        self.path = path
        with open(path, "rb") as f:
            raw = f.read()
        if raw[:4] != b"\x7fELF" or raw[4] != 1 or raw[5] != 1:
            raise ElfError(f"{path}: not a 32-bit little-endian ELF file")
        header = struct.unpack_from("<HHIIIIIHHHHHH", raw, 16)
        (self.e_type, machine, _, self.e_entry, _, shoff, self.e_flags, _, _, _, shentsize,
         shnum, self.shstrndx) = header
        if machine != EM_386:
            raise ElfError(f"{path}: not an i386 object (machine {machine})")
        self.ident = raw[:16]
        self.sections = []
        for i in range(shnum):
            base = shoff + i * shentsize
            name_offset, *fields = struct.unpack_from("<IIIIIIIIII", raw, base)
            sh_type, size, offset = fields[0], fields[4], fields[3]
            data = bytearray(raw[offset:offset + size]) if sh_type != SHT_NOBITS else bytearray()
            self.sections.append(Section(i, name_offset, fields, data))
        names = self.sections[self.shstrndx].data
        for s in self.sections:
            s.name = _c_string(names, s.name_offset)
        if any(s.type == SHT_SYMTAB_SHNDX for s in self.sections):
            raise ElfError(f"{path}: too many sections (extended section indices)")
        self.symtab = next((s for s in self.sections if s.type == SHT_SYMTAB), None)
        self.symbols = self._read_symbols()
        self.rels = {s.index: self._read_rels(s) for s in self.sections if s.type == SHT_REL}
        if any(s.type == SHT_RELA for s in self.sections):
            raise ElfError(f"{path}: RELA relocations are not i386 objects")

    def _read_symbols(self):
        if self.symtab is None:
            return []
        strings = self.sections[self.symtab.link].data
        symbols = []
        for base in range(0, len(self.symtab.data), 16):
            name, value, size, info, other, shndx = struct.unpack_from("<IIIBBH", self.symtab.data,
                                                                       base)
            symbols.append(
                Symbol(_c_string(strings, name), value, size, info, other, shndx, name))
        return symbols

    def _read_rels(self, section):
        rels = []
        for base in range(0, len(section.data), 8):
            offset, info = struct.unpack_from("<II", section.data, base)
            rels.append(Rel(offset, info >> 8, info & 0xFF))
        return rels

    def symbol_named(self, name):
        return next((s for s in self.symbols if s.name == name and s.bind != STB_LOCAL), None)

    def section_named(self, name):
        return next((s for s in self.sections if s.name == name), None)

    def group_members(self, section):
        """The member section indices of a COMDAT group section."""
        words = struct.unpack_from(f"<{len(section.data) // 4}I", section.data)
        return list(words[1:])

    def read_addend(self, section, rel):
        size = 2 if rel.type in (R_386_16, R_386_PC16) else 4
        value = int.from_bytes(section.data[rel.offset:rel.offset + size], "little")
        if value >= 1 << (8 * size - 1):
            value -= 1 << (8 * size)
        return value

    def write_place(self, section, rel, value):
        size = 2 if rel.type in (R_386_16, R_386_PC16) else 4
        section.data[rel.offset:rel.offset + size] = (value & ((1 << (8 * size)) - 1)).to_bytes(
            size, "little")

    def add_symbol(self, symbol):
        self.symbols.append(symbol)
        return len(self.symbols) - 1

    def save(self, path):
        """Writes the object with the changed symbols, relocations and bytes."""
        if self.symtab is not None:
            self._store_symbols()
        for index, rels in self.rels.items():
            self.sections[index].data = bytearray(
                b"".join(struct.pack("<II", r.offset, (r.sym << 8) | r.type) for r in rels))
        out = bytearray(52)
        for s in self.sections[1:]:
            if s.type == SHT_NOBITS:
                s.offset = len(out)
                continue
            align = max(s.align, 1)
            out += bytes(-len(out) % align)
            s.offset = len(out)
            s.size = len(s.data)
            out += s.data
        out += bytes(-len(out) % 4)
        shoff = len(out)
        for s in self.sections:
            out += struct.pack("<IIIIIIIIII", s.name_offset, s.type, s.flags, s.addr, s.offset,
                               s.size, s.link, s.info, s.align, s.entsize)
        out[0:16] = self.ident
        struct.pack_into("<HHIIIIIHHHHHH", out, 16, self.e_type, EM_386, 1, self.e_entry, 0, shoff,
                         self.e_flags, 52, 0, 0, 40, len(self.sections), self.shstrndx)
        with open(path, "wb") as f:
            f.write(out)

    def _store_symbols(self):
        # Old names keep their offsets (the table may be shared); new names
        # are appended.
        strtab = self.sections[self.symtab.link]
        strings = strtab.data
        added = {}
        entries = bytearray()
        for sym in self.symbols:
            if sym.read_as[0] == sym.name and sym.read_as[1] is not None:
                offset = sym.read_as[1]
            elif sym.name in added:
                offset = added[sym.name]
            else:
                offset = len(strings)
                strings += sym.name.encode("latin-1") + b"\0"
                added[sym.name] = offset
            entries += struct.pack("<IIIBBH", offset, sym.value, sym.size, sym.info, sym.other,
                                   sym.shndx)
        self.symtab.data = entries
        self.symtab.info = next(
            (i for i, s in enumerate(self.symbols) if i > 0 and s.bind != STB_LOCAL),
            len(self.symbols))


def _c_string(data, offset):
    end = data.index(0, offset)
    return data[offset:end].decode("latin-1")

