#!/usr/bin/env python3
"""Links clang -m16 objects into a medium-model DOS .EXE.

Each code group becomes one code segment of at most 64 KB; all data, bss,
the shadow return stack and the stack form one DGROUP (SS = DS = ES), so
data pointers stay near. A call into another segment reaches a thunk in the
caller's own segment; a function whose address is taken is reached through
the far-pointer table, which sits at the same offset in every segment, so
one pointer value is callable and compares equal everywhere. See
docs/design.md ("Build rules") for the mechanism and the refusals.

  mmlink.py --work DIR --output PROG.EXE --group A.o B.o --group C.o \\
            --replicate memcpy.o ... [--stack BYTES] [--shadow-depth N] [--auto BYTES]
"""

import argparse
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import elf32  # noqa: E402
import mmgen  # noqa: E402
import mzexe  # noqa: E402
from elf32 import (R_386_16, R_386_32, R_386_NONE, R_386_PC16, R_386_PC32, STB_LOCAL,  # noqa: E402
                   STB_WEAK, STT_FUNC, STT_SECTION, SHT_GROUP)

# Sections the final link throws away: their references need no rewriting.
DISCARDED = re.compile(r"^\.(comment|note.*|eh_frame|debug.*|llvm_addrsig|stab.*)$")
ABSOLUTE = (R_386_32, R_386_16)
RELATIVE = (R_386_PC32, R_386_PC16)
# lld reports its own tables as orphans too.
OWN_SECTIONS = re.compile(r"<internal>:\(\.(symtab|strtab|shstrtab)\) is being placed")
# What stays in memory while a child runs (runtime/swap.asm): placed right
# after segment 0's header.
RESIDENT = re.compile(r"^\.resident(\..*)?$")
NASM_NAME = re.compile(r"^[A-Za-z_.?][A-Za-z0-9_$#@~.?]*$")


class LinkError(Exception):
    pass


class Target:
    """What a relocation points at, after looking through every group."""

    def __init__(self, kind, group=None, key=None, addend=0, text=""):
        self.kind = kind  # func, label (named non-function code), code (inside a function), data, undef
        self.group = group
        self.key = key
        self.addend = addend
        self.text = text


class Group:
    def __init__(self, index, objects):
        self.index = index
        self.objects = objects
        self.elf = None
        self.path = None


class Linker:
    def __init__(self, args):
        self.args = args
        self.work = os.path.abspath(args.work)
        self.groups = []
        self.errors = []
        self.defs = {}  # global name -> [(group, symbol index)]
        self.canonical = {}  # name defined in several groups -> (group, renamed name)
        self.copy_group = {}  # renamed canonical copy -> its group
        self.original = {}  # (group, symbol index) -> name before renaming
        self.slots = []  # far-pointer table: keys in slot order
        self.slot_of = {}  # key -> slot index
        self.slot_target = {}  # key -> (group, symbol name in that group)
        self.thunks = {}  # (calling group, key) -> thunk symbol name
        self.far_calls = []  # (group, key) in first-use order, for the generated code

    # -- driver ---------------------------------------------------------------

    def run(self):
        os.makedirs(self.work, exist_ok=True)
        replicated = self.check_replicated()
        grouping = self.grouping()
        for index, objects in enumerate(grouping):
            group = Group(index, objects)
            group.path = os.path.join(self.work, f"mm.g{index}.r.o")
            self.run_tool([
                self.args.ld, "-m", "elf_i386", "-r", "-o", group.path, *objects,
                *self.args.replicate
            ])
            group.elf = elf32.ElfFile(group.path)
            self.groups.append(group)
        self.index_definitions()
        self.check_resident_part()
        self.rename_copies(replicated)
        self.fail_if_errors()
        patches, renames = self.rewrite_relocations()
        self.fail_if_errors()
        self.apply(patches, renames)
        elf_path = self.final_link()
        return self.write_exe(elf_path)

    def run_tool(self, command):
        done = subprocess.run(command, capture_output=True, text=True)
        if done.returncode != 0:
            lines = [
                line for line in (done.stderr + done.stdout).splitlines()
                if line.strip() and not OWN_SECTIONS.search(line)
            ]
            raise LinkError("\n".join(lines) or f"{command[0]} failed ({done.returncode})")
        return done

    def fail_if_errors(self):
        if self.errors:
            raise LinkError("\n".join(dict.fromkeys(self.errors)))

    # -- inputs ---------------------------------------------------------------

    def check_replicated(self):
        """The objects copied into every segment: functions only, no writable data."""
        names = set()
        for path in self.args.replicate:
            obj = elf32.ElfFile(path)
            for section in obj.sections:
                if section.is_alloc and section.flags & elf32.SHF_WRITE and section.size:
                    raise LinkError(f"replicated object {path} has writable data "
                                    f"(section {section.name}): it would be copied per segment")
            for sym in obj.symbols:
                if sym.in_section and sym.bind != STB_LOCAL:
                    names.add(sym.name)
        return names

    def grouping(self):
        if not self.args.auto:
            return self.args.group
        objects = [path for group in self.args.group for path in group]
        # The start-up, then the resident part, which must be in segment 0.
        start = [p for p in objects if self.defines(p, "_start")][:1]
        start += [p for p in objects if p not in start and self.has_resident_part(p)]
        objects = start + [p for p in objects if p not in start]
        groups, used = [[]], 0
        for path in objects:
            size = sum(s.size for s in elf32.ElfFile(path).sections if s.is_code)
            if groups[-1] and used + size > self.args.auto:
                groups.append([])
                used = 0
            groups[-1].append(path)
            used += size
        return groups

    @staticmethod
    def has_resident_part(path):
        return any(RESIDENT.match(s.name) for s in elf32.ElfFile(path).sections)

    def check_resident_part(self):
        for group in self.groups[1:]:
            for section in group.elf.sections:
                if RESIDENT.match(section.name):
                    self.errors.append(f"resident part (section {section.name}) in group "
                                       f"{group.index}: it must be in group 0 (code segment 0)")

    @staticmethod
    def defines(path, name):
        sym = elf32.ElfFile(path).symbol_named(name)
        return sym is not None and sym.defined

    def index_definitions(self):
        for group in self.groups:
            for index, sym in enumerate(group.elf.symbols):
                self.original[(group.index, index)] = sym.name
                if sym.in_section and sym.bind != STB_LOCAL and sym.name:
                    self.defs.setdefault(sym.name, []).append((group.index, index))

    def is_comdat_member(self, group, shndx):
        members = getattr(group, "comdat_members", None)
        if members is None:
            members = set()
            for section in group.elf.sections:
                if section.type == SHT_GROUP:
                    members.update(group.elf.group_members(section))
            group.comdat_members = members
        return shndx in members

    def rename_copies(self, replicated):
        """A function in several groups: each segment keeps its own near copy."""
        for name, places in self.defs.items():
            groups = sorted({g for g, _ in places})
            code = [(g, i) for g, i in places if self.section_of(g, i).is_code]
            if len(groups) < 2 or not code:
                continue
            inline = all(
                self.groups[g].elf.symbols[i].bind == STB_WEAK or
                self.is_comdat_member(self.groups[g], self.groups[g].elf.symbols[i].shndx)
                for g, i in places)
            if name not in replicated and not inline:
                self.errors.append(f"function {name} is defined in groups {groups} "
                                   f"(not inline/weak)")
                continue
            for g, i in places:
                self.groups[g].elf.symbols[i].name = f"{name}.g{g}"
            self.canonical[name] = (groups[0], f"{name}.g{groups[0]}")
            self.copy_group[f"{name}.g{groups[0]}"] = groups[0]
        self.rename_comdat_signatures()

    def rename_comdat_signatures(self):
        # The copies must not be merged again by the final link: a code
        # COMDAT group gets its group's name too.
        seen = {}
        for group in self.groups:
            for section in group.elf.sections:
                if section.type == SHT_GROUP and any(
                        group.elf.sections[m].is_code for m in group.elf.group_members(section)):
                    seen.setdefault(self.original[(group.index, section.info)], []).append(
                        (group, section.info))
        for name, places in seen.items():
            if len(places) < 2:
                continue
            for group, index in places:
                sym = group.elf.symbols[index]
                if sym.name == name:
                    sym.name = f"{name}.g{group.index}"

    def section_of(self, g, index):
        return self.groups[g].elf.sections[self.groups[g].elf.symbols[index].shndx]

    # -- relocations ----------------------------------------------------------

    def rewrite_relocations(self):
        patches = []  # (group, section, rel, key)
        renames = {}  # (group, undefined symbol index) -> key of the function it calls
        for group in self.groups:
            obj = group.elf
            for rel_index, rels in obj.rels.items():
                section = obj.sections[obj.sections[rel_index].info]
                if not section.is_alloc or DISCARDED.match(section.name):
                    continue
                for rel in rels:
                    self.rewrite_one(group, section, rel, patches, renames)
        return patches, renames

    def rewrite_one(self, group, section, rel, patches, renames):
        obj = group.elf
        sym = obj.symbols[rel.sym]
        if rel.type == R_386_NONE:
            return
        if rel.type not in ABSOLUTE + RELATIVE:
            self.errors.append(f"relocation type {rel.type} against {self.name_of(group, sym)} "
                               f"is not supported (in {section.name} of group {group.index})")
            return
        if rel.type in RELATIVE:
            if sym.defined:
                return  # the same group: resolved inside the segment
            target = self.resolve(group, rel.sym, 0)
            if target.kind in ("data", "undef") or target.group == group.index:
                return
            if not section.is_code:
                self.errors.append(f"PC-relative reference to {sym.name} from data section "
                                   f"{section.name} of group {group.index}")
            elif target.kind != "func":
                self.errors.append(f"call from group {group.index} to code label {sym.name} of "
                                   f"group {target.group}: not typed as a function")
            else:
                self.thunk_for(group.index, target.key)
                renames[(group.index, rel.sym)] = target.key
            return
        target = self.resolve(group, rel.sym, obj.read_addend(section, rel))
        if target.kind == "func" and target.addend == 0:
            self.add_slot(target.key)
            patches.append((group, section, rel, target.key))
        elif target.kind == "label":
            self.errors.append(f"address of code label {target.text} of group {target.group} "
                               f"taken (in {section.name} of group {group.index}): "
                               f"not typed as a function")
        elif target.kind in ("func", "code") and target.group != group.index:
            self.errors.append(f"address of {target.text} (code of group {target.group}) taken "
                               f"in group {group.index}: not a function pointer")

    def name_of(self, group, sym):
        if sym.type == STT_SECTION:
            return group.elf.sections[sym.shndx].name
        return sym.name or "(no symbol)"

    def resolve(self, group, index, addend):
        sym = group.elf.symbols[index]
        if not sym.defined:
            name = self.original[(group.index, index)]
            if name in self.canonical:
                g, renamed = self.canonical[name]
                return Target("func", g, ("name", renamed), addend, f"{name}+{addend}")
            places = self.defs.get(name)
            if not places:
                return Target("undef")
            g, other = places[0]
            target_group = self.groups[g]
            return self.classify(target_group, other, addend)
        return self.classify(group, index, addend)

    def classify(self, group, index, addend):
        sym = group.elf.symbols[index]
        if not sym.in_section or not group.elf.sections[sym.shndx].is_code:
            return Target("data")
        section = group.elf.sections[sym.shndx]
        if sym.type == STT_SECTION:
            fn = self.function_at(group, sym.shndx, addend)
            if fn is not None:
                return Target("func", group.index, self.key_of(group, fn), 0)
            return Target("code", group.index, text=f"{section.name}+{addend}")
        if sym.type == STT_FUNC:
            fn = index
        else:
            fn = self.function_at(group, sym.shndx, sym.value)
            if fn is None:
                return Target("label", group.index, text=sym.name)
        text = f"{self.original[(group.index, fn)]}+{addend}"
        return Target("func", group.index, self.key_of(group, fn), addend, text)

    def function_at(self, group, shndx, value):
        table = getattr(group, "functions", None)
        if table is None:
            table = {}
            for index, sym in enumerate(group.elf.symbols):
                if sym.type == STT_FUNC and sym.in_section:
                    place = (sym.shndx, sym.value)
                    best = table.get(place)
                    if best is None or group.elf.symbols[best].bind == STB_LOCAL:
                        table[place] = index
            group.functions = table
        return table.get((shndx, value))

    def key_of(self, group, index):
        sym = group.elf.symbols[index]
        if sym.bind != STB_LOCAL:
            name = self.original[(group.index, index)]
            if name in self.canonical:
                return ("name", self.canonical[name][1])
            return ("name", sym.name)
        return ("local", group.index, sym.shndx, sym.value)

    def group_of(self, key):
        if key[0] == "local":
            return key[1]
        if key[1] in self.copy_group:
            return self.copy_group[key[1]]
        return self.defs[key[1]][0][0]

    def add_slot(self, key):
        if key not in self.slot_of:
            self.slot_of[key] = len(self.slots)
            self.slots.append(key)

    def thunk_for(self, g, key):
        if (g, key) not in self.thunks:
            self.thunks[(g, key)] = f"__mmT{g}_{len(self.far_calls)}"
            self.far_calls.append((g, key))
        return self.thunks[(g, key)]

    def target_name(self, key):
        """The symbol a slot or thunk jumps to (an alias for a static function)."""
        if key in self.slot_target:
            return self.slot_target[key]
        if key[0] == "name":
            name = key[1]
        else:
            _, g, shndx, value = key
            name = f"__mmL{g}_{shndx}_{value}"
            self.groups[g].elf.add_symbol(
                elf32.Symbol(name, value, 0, (elf32.STB_GLOBAL << 4) | STT_FUNC, 0, shndx))
        if not NASM_NAME.match(name):
            raise LinkError(f"function name {name} cannot be written for the assembler")
        self.slot_target[key] = name
        return name

    def apply(self, patches, renames):
        for group, section, rel, key in patches:
            group.elf.write_place(section, rel, mmgen.TABLE_OFFSET + mmgen.SLOT_SIZE *
                                  self.slot_of[key])
            rel.type, rel.sym = R_386_NONE, 0
        for (g, index), key in renames.items():
            # A function in the table is called through its slot: no thunk.
            if key in self.slot_of:
                thunk = mmgen.slot_label(g, self.slot_of[key])
            else:
                thunk = self.thunks[(g, key)]
            self.groups[g].elf.symbols[index].name = thunk
        for key in self.slots + [k for _, k in self.far_calls]:
            self.target_name(key)
        for group in self.groups:
            group.path = os.path.join(self.work, f"mm.g{group.index}.o")
            group.elf.save(group.path)

    # -- final link and image -------------------------------------------------

    def final_link(self):
        count = len(self.groups)
        slots = [(self.target_name(k), self.group_of(k)) for k in self.slots]
        thunks = {}
        for g, key in self.far_calls:
            if key not in self.slot_of:
                thunks.setdefault(g, []).append(
                    (self.thunks[(g, key)], self.target_name(key), self.group_of(key)))
        self.layout = mmgen.Layout(count, slots, thunks)
        objects = []
        for g in range(count):
            objects.append(self.assemble(f"mm.h{g}", self.layout.segment_asm(g)))
        objects.append(self.assemble("mm.d", mmgen.dgroup_asm(self.args.shadow_depth)))
        script = os.path.join(self.work, "mm.ld")
        with open(script, "w") as f:
            f.write(mmgen.linker_script(count, self.args.stack))
        elf_path = os.path.join(self.work, "mm.elf")
        done = self.run_tool([
            self.args.ld, "-m", "elf_i386", "-T", script, "--gc-sections", "--no-check-sections",
            "--orphan-handling=warn", "-o", elf_path, *[g.path for g in self.groups], *objects
        ])
        self.check_orphans(done.stderr)
        return elf_path

    def assemble(self, stem, text):
        source = os.path.join(self.work, stem + ".asm")
        with open(source, "w") as f:
            f.write(text)
        obj = os.path.join(self.work, stem + ".o")
        self.run_tool([self.args.nasm, "-f", "elf32", "-o", obj, source])
        return obj

    def check_orphans(self, messages):
        unplaced = []
        for line in messages.splitlines():
            found = re.search(r"warning: (.*):\((.*)\) is being placed in", line)
            if found and found.group(2) not in (".symtab", ".strtab", ".shstrtab"):
                unplaced.append(f"section {found.group(2)} of {os.path.basename(found.group(1))} "
                                f"is not placed by the linker script")
        if unplaced:
            raise LinkError("\n".join(unplaced))

    def write_exe(self, elf_path):
        image = mzexe.Image(elf32.ElfFile(elf_path), len(self.groups))
        start = image.symbol("_start")
        if start is None or image.segment_of(start) != 0:
            raise LinkError("_start must be defined in group 0 (code segment 0)")
        for g in range(len(self.groups)):
            for offset, callee in self.layout.far_words(g):
                image.add_far_word(g, offset, callee)
            for thunk, callee in self.layout.thunk_words(g):
                sym = image.symbol(thunk)
                if sym is not None:  # kept by the final link
                    image.add_far_word(g, sym.value + mmgen.FAR_WORD_AT, callee)
        image.write(self.args.output, start.value)
        return image.report()


def main(argv):
    parser = argparse.ArgumentParser(description="Links a medium-model DOS .EXE.")
    parser.add_argument("--work", required=True, help="folder for the intermediate files")
    parser.add_argument("--output", required=True, help="the .EXE to write")
    parser.add_argument("--group", nargs="+", action="append", required=True,
                        help="the objects of one code segment (group 0 holds _start)")
    parser.add_argument("--replicate", nargs="*", default=[],
                        help="objects linked into every segment (no writable data)")
    parser.add_argument("--stack", type=int, default=16384, help="stack bytes in DGROUP")
    parser.add_argument("--shadow-depth", type=int, default=512,
                        help="how many far calls may be nested (4 bytes each in DGROUP)")
    parser.add_argument("--auto", type=int, default=0,
                        help="ignore the grouping: pack objects in order, this many code bytes "
                        "per segment")
    parser.add_argument("--ld", default="ld.lld")
    parser.add_argument("--nasm", default="nasm")
    args = parser.parse_args(argv)
    try:
        report = Linker(args).run()
    except (LinkError, elf32.ElfError) as failure:
        for line in str(failure).splitlines():
            print(f"mmlink: {line}", file=sys.stderr)
        return 1
    print(report)
    # Kept beside the intermediate files for the size gate's test.
    with open(os.path.join(args.work, "report.txt"), "w") as f:
        f.write(report + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
