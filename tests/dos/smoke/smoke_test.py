#!/usr/bin/env python3
"""The smoke test: real keys typed into a DOSBox window, its screen compared.

  smoke_test.py --dosbox DOSBOX --dir DIR --copy FILE... --script SCRIPT

Starts Xvfb on a free display (-displayfd), DOSBox on it in a window whose
pixels are the VGA text screen one to one (no scaler, no aspect correction,
the window at the machine's own size), and follows the script, one step a
line:

    expect SCREEN     wait until the window shows SCREEN (a file beside the
                      script, see text_screen.py) in two captures in a row
    type TEXT         type TEXT with xdotool (real key presses)
    key KEY...        press keys by their X names (Return, Escape, F1, ...)

The drive C: holds the --copy files (NAME=FILE copies FILE as NAME).
DOSBox's start-up runs FONTDUMP.EXE (the 8x16 font of its video BIOS into
FONT.BIN) and CLS before the first step. Each capture is an xwd dump of the
DOSBox window: it reads what the X server shows, so it needs no key of
DOSBox's own and works the same while a program runs. An expect step fails
once STUCK_SECONDS bring no new difference; every wait has the one bound of
the whole run (--timeout). Exit status 77 when Xvfb, xdotool, xwd or DOSBox
is not installed.
"""

import argparse
import os
import select
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import text_screen  # noqa: E402

SKIP = 77
TOOLS = [("Xvfb", "xvfb"), ("xdotool", "xdotool"), ("xwd", "x11-apps")]
# Two captures this far apart that both show the expected screen.
SETTLE_SECONDS = 0.3
# A screen that shows no new differences this long has stopped changing
# (a blinking cursor or attribute may flip between two): the step fails then
# rather than at the bound of the run.
STUCK_SECONDS = 15
KEY_DELAY_MS = 60


class Failure(Exception):
    pass


class Run:
    def __init__(self, args):
        self.args = args
        self.deadline = time.monotonic() + args.timeout
        self.processes = []
        self.display = None
        self.window = None
        self.dosbox = None
        self.font = None
        self.drive = os.path.join(args.dir, "c")
        self.captures = 0

    def remaining(self):
        left = self.deadline - time.monotonic()
        if left <= 0:
            raise Failure(f"the run took more than {self.args.timeout} seconds")
        return left

    def env(self):
        return dict(os.environ, DISPLAY=self.display, HOME=self.args.dir, SDL_VIDEODRIVER="x11",
                    SDL_AUDIODRIVER="dummy")

    def tool(self, *command):
        done = subprocess.run(command, env=self.env(), stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=self.remaining())
        if done.returncode != 0:
            raise Failure(f"{' '.join(command)} failed ({done.returncode}): {done.stderr.strip()}")
        return done.stdout

    def prepare(self):
        if os.path.isdir(self.args.dir):
            shutil.rmtree(self.args.dir)
        os.makedirs(self.drive)
        for item in self.args.copy:
            name, _, path = item.partition("=") if "=" in item else (None, None, item)
            shutil.copy(path, os.path.join(self.drive, (name or os.path.basename(path)).upper()))
        self.config = os.path.join(self.args.dir, "dosbox.conf")
        with open(self.config, "w") as f:
            f.write("[sdl]\nfullscreen=false\noutput=surface\nwindowresolution=original\n"
                    "autolock=false\n[render]\naspect=false\nscaler=none\nframeskip=0\n"
                    "[dosbox]\nmachine=svga_s3\nmemsize=16\n[cpu]\ncore=normal\ncycles=max\n"
                    "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n"
                    f"[autoexec]\nmount c \"{self.drive}\"\nc:\nFONTDUMP.EXE\ncls\n")

    def start_x(self):
        read_end, write_end = os.pipe()
        log = open(os.path.join(self.args.dir, "xvfb.log"), "w")
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self.processes.append(server)
        os.close(write_end)
        # Xvfb writes the display number it took once it accepts clients.
        answer = b""
        while not answer.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], self.remaining())
            piece = os.read(read_end, 64) if ready else b""
            if not piece:
                os.close(read_end)
                raise Failure(f"Xvfb did not start (see {log.name})")
            answer += piece
        os.close(read_end)
        self.display = ":" + answer.decode().strip()
        print(f"Xvfb on display {self.display}")

    def start_dosbox(self):
        log = open(os.path.join(self.args.dir, "dosbox.log"), "w")
        dosbox = subprocess.Popen([self.args.dosbox, "-conf", self.config], env=self.env(),
                                  stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self.processes.append(dosbox)
        self.dosbox = dosbox
        found = self.tool("xdotool", "search", "--sync", "--onlyvisible", "--pid", str(dosbox.pid))
        self.window = found.split()[0]
        geometry = self.tool("xdotool", "getwindowgeometry", self.window).split()
        print(f"DOSBox window {self.window}: {geometry[-1]}")
        self.tool("xdotool", "windowfocus", "--sync", self.window)

    def capture(self):
        self.captures += 1
        path = os.path.join(self.args.dir, "capture.xwd")
        self.tool("xwd", "-id", self.window, "-silent", "-out", path)
        return text_screen.read_xwd(path)

    def load_font(self):
        path = os.path.join(self.drive, "FONT.BIN")
        if self.font is None and os.path.exists(path) and os.path.getsize(path) == text_screen.FONT_BYTES:
            self.font = text_screen.read_font(path)
        return self.font

    def expect(self, name):
        screen = text_screen.read_screen(os.path.join(os.path.dirname(self.args.script), name))
        matched_at = None
        differences = ["no capture taken"]
        image = None
        seen = set()
        same_since = time.monotonic()
        while time.monotonic() < self.deadline:
            if self.dosbox.poll() is not None:
                raise Failure(f"DOSBox ended (exit {self.dosbox.returncode}) while waiting for {name}")
            image = self.capture()
            if self.load_font() is None:
                differences = ["FONTDUMP.EXE wrote no FONT.BIN"]
            else:
                differences = text_screen.compare(image, screen, self.font)
            now = time.monotonic()
            if tuple(differences) not in seen:
                seen.add(tuple(differences))
                same_since = now
            if differences:
                matched_at = None
                if now - same_since >= STUCK_SECONDS:
                    break
            elif matched_at is None:
                matched_at = now
            elif now - matched_at >= SETTLE_SECONDS:
                print(f"{name}: the window shows it")
                return
            time.sleep(0.1)
        self.save(name, image, screen)
        why = (f"the run's bound of {self.args.timeout} s" if time.monotonic() >= self.deadline else
               f"{STUCK_SECONDS} s with no new difference")
        raise Failure(f"the window did not show {name} ({why}); the last capture differs:\n  " +
                      "\n  ".join(differences))

    def save(self, name, image, screen):
        base = os.path.join(self.args.dir, os.path.splitext(os.path.basename(name))[0])
        if image is not None:
            text_screen.write_png(base + ".capture.png", image)
            if self.font is not None:
                text_screen.write_png(base + ".expected.png", text_screen.draw_screen(screen, self.font))
                print(f"saved {base}.capture.png and {base}.expected.png")

    def type_keys(self, text):
        self.tool("xdotool", "windowfocus", "--sync", self.window)
        self.tool("xdotool", "type", "--delay", str(KEY_DELAY_MS), text)

    def press(self, keys):
        self.tool("xdotool", "windowfocus", "--sync", self.window)
        self.tool("xdotool", "key", "--delay", str(KEY_DELAY_MS), *keys)

    def follow(self):
        with open(self.args.script) as f:
            steps = [line.rstrip("\n") for line in f]
        for number, line in enumerate(steps, 1):
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            verb, _, rest = line.partition(" ")
            if verb == "expect":
                self.expect(rest.strip())
            elif verb == "type":
                self.type_keys(rest)
            elif verb == "key":
                self.press(rest.split())
            else:
                raise Failure(f"{self.args.script}:{number}: not understood: {line}")

    def stop(self):
        # DOSBox's shell ends DOSBox on EXIT; what does not end in time is ended.
        if self.window and self.dosbox and self.dosbox.poll() is None:
            try:
                self.type_keys("exit")
                self.press(["Return"])
                self.dosbox.wait(timeout=min(5, max(self.deadline - time.monotonic(), 1)))
            except (Failure, subprocess.SubprocessError):
                pass
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def missing_tools(dosbox):
    missing = [f"{name} (Debian package {package})" for name, package in TOOLS if not shutil.which(name)]
    if not shutil.which(dosbox):
        missing.append(f"{dosbox} (Debian package dosbox)")
    return missing


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--dosbox", default="dosbox")
    parser.add_argument("--dir", required=True)
    parser.add_argument("--copy", nargs="+", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--timeout", type=int, default=100)
    args = parser.parse_args(argv)
    missing = missing_tools(args.dosbox)
    if missing:
        print("skipped: not installed: " + ", ".join(missing))
        return SKIP
    args.dosbox = shutil.which(args.dosbox)
    # ctest ends a test that runs too long with SIGTERM: the X server and
    # DOSBox go with it.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    run = Run(args)
    try:
        run.prepare()
        run.start_x()
        run.start_dosbox()
        run.follow()
    except (Failure, text_screen.ScreenError, subprocess.TimeoutExpired) as error:
        print(f"FAILED: {error}")
        return 1
    finally:
        run.stop()
    print(f"passed: every screen of {os.path.basename(args.script)} shown ({run.captures} captures)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
