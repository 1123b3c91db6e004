"""The MZ .EXE the DOS link tool writes from the linked ELF file.

The load module is the code segments in order and DGROUP's initialised
data, each at its load address from the linker script. Every far pointer
word (the segment half of a far slot or thunk) gets its segment's paragraph
and one header relocation, so DOS adds the load segment. SS:SP is DGROUP and
the top of the stack, CS:IP is segment 0 and _start, and minalloc = maxalloc
= what DGROUP needs past the load module (bss, shadow stack, stack): DOS
gives the program no more, so a child it runs gets the rest.
"""

import struct

HEADER_FIXED = 0x1C
PSP_BYTES = 256


class Image:
    def __init__(self, elf, count):
        self.elf = elf
        self.count = count
        self.symbols = {s.name: s for s in elf.symbols if s.name and s.bind != 0}
        self.loads = [self.value(f"__mm_seg{g}_load") for g in range(count)]
        self.sizes = [self.value(f"__mm_seg{g}_size") for g in range(count)]
        self.segment_index = {elf.section_named(f".seg{g}").index: g for g in range(count)}
        self.dgroup_load = self.value("__mm_dgroup_load")
        self.data_size = self.value("__mm_data_size")
        self.bss_size = self.value("__mm_bss_size")
        self.stack_size = self.value("__mm_stack_size")
        self.dgroup_end = self.value("__mm_dgroup_end")
        self.module = bytearray(self.dgroup_load + self.data_size)
        for g in range(count):
            self.place(f".seg{g}", self.loads[g])
        self.place(".dgroup", self.dgroup_load)
        self.relocations = []

    def has_resident_part(self):
        # Only a program that links the swap has code past the header there.
        return self.symbol("tolma_dos_exec_swapped") is not None

    def value(self, name):
        return self.symbols[name].value

    def symbol(self, name):
        return self.symbols.get(name)

    def segment_of(self, sym):
        return self.segment_index.get(sym.shndx)

    def place(self, name, load):
        section = self.elf.section_named(name)
        self.module[load:load + len(section.data)] = section.data

    def add_far_word(self, segment, offset, callee):
        position = self.loads[segment] + offset
        struct.pack_into("<H", self.module, position, self.loads[callee] >> 4)
        self.relocations.append(position)

    def write(self, path, entry):
        if len(self.relocations) > 0xFFFF:
            raise ValueError("more than 65535 far pointers")
        header_size = HEADER_FIXED + 4 * len(self.relocations)
        header_size += -header_size % 16
        file_size = header_size + len(self.module)
        extra = self.dgroup_load + self.dgroup_end - len(self.module)
        extra_paras = (extra + 15) // 16
        header = bytearray(header_size)
        struct.pack_into("<2sHHHHHHHHHHHHH", header, 0, b"MZ", file_size % 512,
                         (file_size + 511) // 512, len(self.relocations), header_size // 16,
                         extra_paras, extra_paras, self.dgroup_load >> 4,
                         self.dgroup_end & 0xFFFF, 0, entry, 0, HEADER_FIXED, 0)
        for i, position in enumerate(sorted(self.relocations)):
            struct.pack_into("<HH", header, HEADER_FIXED + 4 * i, position & 0xF, position >> 4)
        with open(path, "wb") as f:
            f.write(header + self.module)
        self.file_size = file_size
        self.memory = len(self.module) + extra_paras * 16

    def report(self):
        lines = [f"mmlink: code segment {g}: {self.sizes[g]} bytes" for g in range(self.count)]
        total = self.dgroup_end
        lines.append(f"mmlink: DGROUP: data {self.data_size}, bss {self.bss_size}, "
                     f"stack {self.stack_size} ({total} of 65536 bytes)")
        lines.append(f"mmlink: image: {self.file_size} bytes on disk, {self.memory} bytes in "
                     f"memory, {len(self.relocations)} relocations")
        if self.has_resident_part():
            resident = PSP_BYTES + 16 * self.value("__mm_resident_paras")
            lines.append(f"mmlink: resident while a child runs: {resident} bytes (the PSP and "
                         f"code segment 0 up to offset {self.value('__mm_resident_end')})")
        return "\n".join(lines)
