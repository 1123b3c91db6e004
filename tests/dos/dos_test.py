#!/usr/bin/env python3
"""The DOS link tool's test driver.

  dos_test.py link-fails REGEX -- COMMAND...
      the link must fail and say REGEX on its error output.
  dos_test.py size-gate REPORT MARGIN
      every code segment and DGROUP in the link's report must leave at
      least MARGIN bytes of their 64 KB free.
  dos_test.py run --dosbox DOSBOX --dir DIR --copy FILE... --program "PROG ARGS"
                  --exit CODE [--after "PROG ARGS"] [--same FILE EXPECTED]
                  [--at-least FILE NUMBER] [--less-than FILE NUMBER]
                  [--has-line FILE TEXT] [--config SECTION SETTING]
                  [--copy-as FILE NAME] [--mkdir NAME]
                  [--make-config TOOL [--settings FILE] [--setting NAME=VALUE]...]
                  [--exact FILE EXPECTED] [--lines-match FILE PATTERNS]
                  [--absent FILE]
      runs the program in DOSBox with no screen (SDL's dummy drivers), and
      each --after program once its exit code is kept (a screen dump), then
      checks its exit code, a file it wrote line by line against the expected
      one, and a number it wrote against a floor or a ceiling; --has-line
      wants one line of the file (a screen dump's row) to read TEXT, trailing
      blanks aside. --config adds
      a setting to DOSBox's configuration (dos xms=false: no XMS driver).
      Before the run, --copy-as copies a file under another name (a key
      script as KEYS.TXT), --mkdir makes a directory on the drive, and
      --make-config writes C:\TOLMA.CFG with the program's own codec
      (tolma-make-config) from the NAME=VALUE lines of --settings and then
      the --setting values (a later one wins). After it, --exact wants a
      file byte for byte, --lines-match each line of a file to match the
      regular expression on the same line of PATTERNS (a log with times),
      --absent a file not to be there. A KEYS.ERR the test build's key
      script wrote (a line it could not read) fails the run.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

SKIP = 77


def link_fails(pattern, command):
    done = subprocess.run(command, capture_output=True, text=True, stdin=subprocess.DEVNULL)
    output = done.stderr + done.stdout
    print(output, end="")
    if done.returncode == 0:
        print("the link succeeded; it must fail")
        return 1
    if not re.search(pattern, output):
        print(f"the link failed without saying: {pattern}")
        return 1
    return 0


def size_gate(report, margin):
    limit = 65536 - margin
    with open(report) as f:
        text = f.read()
    print(text, end="")
    sizes = [(f"code segment {n}", int(size))
             for n, size in re.findall(r"code segment (\d+): (\d+) bytes", text)]
    sizes += [("DGROUP", int(size)) for size in re.findall(r"DGROUP: .*\((\d+) of 65536", text)]
    if not sizes:
        print(f"{report} names no segment")
        return 1
    over = [f"{name}: {size} bytes" for name, size in sizes if size > limit]
    for line in over:
        print(f"{line}, more than {limit} (64 KB less a margin of {margin})")
    return 1 if over else 0


def batch(program, after):
    # DOSBox's shell cannot print ERRORLEVEL, and it opens a redirection
    # even when the IF before it fails: the first IF ERRORLEVEL that holds,
    # from 255 down, jumps to the one line that writes that code.
    lines = ["@echo off", program]
    lines += [f"if errorlevel {code} goto code{code}" for code in range(255, -1, -1)]
    for code in range(256):
        lines += [f":code{code}", f"echo {code} >EXIT.TXT", "goto end"]
    lines += [":end", *after, "exit"]
    return "\r\n".join(lines) + "\r\n"


def run_dosbox(args):
    dosbox = shutil.which(args.dosbox)
    if dosbox is None:
        print(f"skipped: {args.dosbox} is not installed (Debian package dosbox)")
        return None
    if os.path.isdir(args.dir):
        shutil.rmtree(args.dir)
    drive = os.path.join(args.dir, "c")
    os.makedirs(drive)
    for path in args.copy:
        shutil.copy(path, os.path.join(drive, os.path.basename(path).upper()))
    for path, name in args.copy_as:
        shutil.copy(path, os.path.join(drive, name))
    for name in args.mkdir:
        os.makedirs(os.path.join(drive, name), exist_ok=True)
    if args.make_config:
        settings = read_lines(args.settings) if args.settings else []
        settings = [line for line in settings if line] + args.setting
        made = subprocess.run([args.make_config, os.path.join(drive, "TOLMA.CFG"), *settings],
                              capture_output=True, text=True, stdin=subprocess.DEVNULL)
        if made.returncode != 0:
            print(f"TOLMA.CFG was not made: {made.stderr}{made.stdout}")
            return False
    with open(os.path.join(drive, "RUN.BAT"), "w", newline="") as f:
        f.write(batch(args.program, args.after))
    config = os.path.join(args.dir, "dosbox.conf")
    with open(config, "w") as f:
        f.write("[sdl]\noutput=surface\n[dosbox]\nmemsize=16\n[cpu]\ncore=normal\ncycles=max\n"
                "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n")
        for section, setting in args.config:
            f.write(f"[{section}]\n{setting}\n")
        f.write(f"[autoexec]\nmount c \"{drive}\"\nc:\nRUN.BAT\n")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=args.dir)
    try:
        done = subprocess.run([dosbox, "-conf", config], env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=args.timeout)
    except subprocess.TimeoutExpired:
        print(f"DOSBox did not end within {args.timeout} seconds")
        return False
    exit_file = os.path.join(drive, "EXIT.TXT")
    if not os.path.exists(exit_file):
        print(f"the program did not run (DOSBox exit {done.returncode}):\n{done.stderr}")
        return False
    return drive


def read_lines(path):
    with open(path, "rb") as f:
        return f.read().decode("latin-1").replace("\r\n", "\n").rstrip("\n").split("\n")


def run(args):
    drive = run_dosbox(args)
    if drive is None:
        return SKIP
    if drive is False:
        return 1
    failed = False
    code = int(read_lines(os.path.join(drive, "EXIT.TXT"))[0].strip())
    if code != args.exit:
        print(f"exit code {code}, want {args.exit}")
        failed = True
    for name, expected in args.same:
        path = os.path.join(drive, name)
        if not os.path.exists(path):
            print(f"{name} was not written")
            failed = True
            continue
        got = read_lines(path)
        if not os.path.exists(expected):
            print(f"{name}: no {expected} to compare with")
            failed = True
            continue
        want = read_lines(expected)
        for line in got:
            print(f"{name}: {line}")
        if got != want:
            missing = [line for line in want if line not in got]
            extra = [line for line in got if line not in want]
            print(f"{name} differs from {expected}: missing {missing}, unexpected {extra}")
            failed = True
    for name, expected in args.exact:
        path = os.path.join(drive, name)
        with open(expected, "rb") as f:
            want = f.read()
        got = open(path, "rb").read() if os.path.exists(path) else None
        if got != want:
            print(f"{name} is not {expected} byte for byte:\n  got  {got!r}\n  want {want!r}")
            failed = True
    for name, patterns in args.lines_match:
        path = os.path.join(drive, name)
        got = read_lines(path) if os.path.exists(path) else []
        for line in got:
            print(f"{name}: {line}")
        want = read_lines(patterns)
        if len(got) != len(want) or not all(
                re.fullmatch(p, line) for p, line in zip(want, got)):
            print(f"{name} does not match the lines of {patterns}")
            failed = True
    for name in args.absent:
        if os.path.exists(os.path.join(drive, name)):
            print(f"{name} was left behind")
            failed = True
    script_error = os.path.join(drive, "KEYS.ERR")
    if os.path.exists(script_error):
        print(f"the key script stopped: {read_lines(script_error)}")
        failed = True
    for name, text in args.has_line:
        path = os.path.join(drive, name)
        lines = [line.rstrip() for line in read_lines(path)] if os.path.exists(path) else []
        if text.rstrip() not in lines:
            print(f"{name} has no line {text!r}: {lines}")
            failed = True
    for name, floor in args.at_least:
        value = first_number(drive, name)
        print(f"{name}: {value} (at least {floor})")
        if value is None or value < int(floor):
            failed = True
    for name, ceiling in args.less_than:
        value = first_number(drive, name)
        print(f"{name}: {value} (less than {ceiling})")
        if value is None or value >= int(ceiling):
            failed = True
    return 1 if failed else 0


def first_number(drive, name):
    path = os.path.join(drive, name)
    return int(read_lines(path)[0]) if os.path.exists(path) else None


def main(argv):
    if argv[:1] == ["link-fails"]:
        split = argv.index("--")
        return link_fails(argv[1], argv[split + 1:])
    if argv[:1] == ["size-gate"]:
        return size_gate(argv[1], int(argv[2]))
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["run"])
    parser.add_argument("--dosbox", default="dosbox")
    parser.add_argument("--dir", required=True)
    parser.add_argument("--copy", nargs="+", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--exit", type=int, required=True)
    parser.add_argument("--after", action="append", default=[])
    parser.add_argument("--same", nargs=2, action="append", default=[])
    parser.add_argument("--at-least", nargs=2, action="append", default=[])
    parser.add_argument("--less-than", nargs=2, action="append", default=[])
    parser.add_argument("--has-line", nargs=2, action="append", default=[])
    parser.add_argument("--config", nargs=2, action="append", default=[])
    parser.add_argument("--copy-as", nargs=2, action="append", default=[])
    parser.add_argument("--mkdir", action="append", default=[])
    parser.add_argument("--make-config")
    parser.add_argument("--settings")
    parser.add_argument("--setting", action="append", default=[])
    parser.add_argument("--exact", nargs=2, action="append", default=[])
    parser.add_argument("--lines-match", nargs=2, action="append", default=[])
    parser.add_argument("--absent", action="append", default=[])
    parser.add_argument("--timeout", type=int, default=120)
    return run(parser.parse_args(argv))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
