#!/usr/bin/env python3
"""glimra-cli redact on real terminal pages, grabbed the ways people grab them.

Shows made-up `.env` pages (bench/terminal_pages.py: secrets of the common
shapes under names teams give them, wrapped values, a private key block, a
contact line and harmless look-alikes) in an xterm (DejaVu Sans Mono, 11 and
14 px, dark and light), grabs each page several ways, redacts every grab with
glimra-cli and reads it before and after with the tesseract command at 3x.

Grab kinds (--kinds):
  window         the xterm window alone (maim -i)
  frame          the window manager's frame around it (maim -i of the client's parent)
  border         a rectangle 1 px larger than the window on each side (maim -g)
  off-DX-DY      the window's rectangle moved DX, DY px right and down, cut from a
                 whole-screen maim grab
  cli-DX-DY      the same cut from a whole-screen `glimra-cli capture --out`
                 (the application's own X11 grab)
  app-drag-DX-DY the running Glimra: Ctrl+Alt+2 and a drag over the moved rectangle,
                 the picture taken from its history
  app-pick       the running Glimra: Ctrl+Alt+2, Space and a click on the xterm (window pick)

Per grab: the secrets readable before and after (a secret is readable when 8
of its characters in a row read back, compared without white space and case;
or 8 in a row with "_" and "-" also left out of both, as recognition reads "_"
as a space), the harmless rows of which an ink pixel (40 % of the way from the
ground to the text colour) changed, and the wall and processor seconds
`redact` took (--jobs redactions run at once, which stretches the wall time
on a busy machine; the processor time stretches less). The
character grid is found in each grab by locating the aligned window grab in
it, so framed, bordered and moved grabs are measured too.

  scripts/test-env.sh python3 bench/redact-terminal-pages.py [build-dir] [--cli PATH] [--app PATH]
      [--seeds 1,2,...] [--styles 11-dark,...] [--kinds window,frame,...] [--jobs N]
      [--json FILE] [--keep DIR]

Needs an X display with a window manager (scripts/test-env.sh starts Xvfb and
openbox), xterm, maim, xdotool, xwininfo, ffmpeg and tesseract.
"""

import argparse
import concurrent.futures
import json
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import terminal_pages  # noqa: E402

DEFAULT_SEEDS = [1207, 2318, 3461, 4592, 5623, 6734, 7865, 8976, 9187, 10298]
STYLES = {"11-dark": (11, True), "11-light": (11, False), "14-dark": (14, True), "14-light": (14, False)}
COLOURS = {True: ((0x1e, 0x1e, 0x1e), (0xd4, 0xd4, 0xd4)), False: ((0xff, 0xff, 0xff), (0x1c, 0x1c, 0x20))}
DEFAULT_KINDS = ["window", "frame", "border", "off-1-2", "off-3-1", "app-drag-2-3", "app-pick"]
BORDER = 6  # xterm's inner border, pixels
WINDOW_AT = (40, 0)  # where the xterm's frame goes; the 14 px pages need the screen's height
READABLE_PIECE = 8
INK_SHARE = 0.4
SETTLE_SECONDS = 30
APP_SECONDS = 20


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, **kw)


def wait_for(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise RuntimeError("timed out waiting for " + what)


# --- X windows -----------------------------------------------------------

def window_info(window):
    """Absolute position, size and parent of an X window."""
    text = run(["xwininfo", "-tree", "-id", window]).stdout + run(["xwininfo", "-id", window]).stdout
    number = lambda label: int(re.search(label + r":\s+(-?\d+)", text).group(1))  # noqa: E731
    parent = re.search(r"Parent window id: (0x[0-9a-f]+)", text).group(1)
    return {"x": number("Absolute upper-left X"), "y": number("Absolute upper-left Y"), "w": number("Width"),
            "h": number("Height"), "parent": parent}


def visible_window(name):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(name)],
                           capture_output=True, text=True).stdout.split()
    return found[0] if found else None


def park_pointer():
    run(["xdotool", "mousemove", "1919", "1079"])


def maim(png, *where):
    run(["maim", "-u"] + list(where) + [png])


class Xterm:
    """An xterm showing one page, placed where the whole page fits on the screen."""

    def __init__(self, text_file, rows, pixel_size, dark):
        self.title = "glimra-redact-probe-%d-%d" % (os.getpid(), time.monotonic_ns())
        ground, text = COLOURS[dark]
        colours = ["-bg", "#%02x%02x%02x" % ground, "-fg", "#%02x%02x%02x" % text]
        self.process = subprocess.Popen(
            ["xterm", "-T", self.title, "-fa", "DejaVu Sans Mono:pixelsize=%d" % pixel_size, "-geometry",
             "%dx%d+%d+%d" % (terminal_pages.COLUMNS, rows, WINDOW_AT[0], WINDOW_AT[1]), "-b", str(BORDER), "+sb"] +
            colours + ["-e", "sh", "-c", 'printf "\\033[?25l"; cat "$0"; exec sleep 86400', text_file])
        try:
            self.window = wait_for(lambda: visible_window(self.title), 30, "the xterm window")
        except Exception:
            self.close()
            raise

    def settle(self, png):
        previous = None

        def settled():
            nonlocal previous
            maim(png, "-i", self.window)
            with open(png, "rb") as f:
                data = f.read()
            same = data == previous
            previous = data
            return same
        wait_for(settled, SETTLE_SECONDS, "the xterm page to settle")
        self.client = window_info(self.window)
        # maim takes window ids in decimal only.
        self.frame_window = str(int(self.client["parent"], 16))

    def close(self):
        self.process.terminate()
        self.process.wait()


# --- the real application --------------------------------------------------

class GlimraApp:
    """The Glimra executable with its own folders, driven with xdotool."""

    PREFERENCES = {"launchBehavior": "openStudioPanel", "defaultDelaySeconds": 0, "playCaptureSound": False,
                   "postCaptureBehavior": "silentCopyOnly", "captureOutputAction": "copyToClipboard",
                   "includeCursorInScreenshots": False}

    def __init__(self, binary, home):
        self.history = os.path.join(home, "data", "Glimra", "History")
        os.makedirs(os.path.join(home, "config", "Glimra"), exist_ok=True)
        with open(os.path.join(home, "config", "Glimra", "preferences.json"), "w") as f:
            json.dump(self.PREFERENCES, f)
        env = dict(os.environ)
        for name in ("config", "data", "state", "cache"):
            env["XDG_%s_HOME" % name.upper()] = os.path.join(home, name)
        env.pop("QT_QPA_PLATFORM", None)
        self.log = open(os.path.join(home, "glimra.log"), "w")
        self.process = subprocess.Popen([binary], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        try:
            studio = wait_for(lambda: visible_window("Glimra"), 60, "Glimra's studio window")
            run(["xdotool", "windowactivate", "--sync", studio])
            run(["xdotool", "key", "ctrl+w"])
            wait_for(lambda: not visible_window("Glimra"), 15, "Glimra's studio window to hide")
        except Exception:
            self.close()
            raise

    def _pictures(self):
        if not os.path.isdir(self.history):
            return set()
        return {name for name in os.listdir(self.history) if name.endswith(".png")}

    def _capture(self, gesture, out):
        before = self._pictures()
        run(["xdotool", "key", "ctrl+alt+2"])
        try:
            wait_for(lambda: visible_window("Glimra Region Selection"), APP_SECONDS, "the region selection")
            time.sleep(0.3)
            gesture()
            new = wait_for(lambda: self._pictures() - before, APP_SECONDS, "the capture in Glimra's history")
        except (subprocess.CalledProcessError, RuntimeError):
            # A selection left open would cover the next pages.
            if visible_window("Glimra Region Selection"):
                subprocess.run(["xdotool", "key", "Escape"])
            park_pointer()
            raise
        path = os.path.join(self.history, sorted(new)[0])
        index = os.path.join(self.history, "history.json")

        def listed():
            try:
                with open(index) as f:
                    return os.path.basename(path) in f.read()
            except OSError:
                return False
        wait_for(listed, APP_SECONDS, "the capture in Glimra's history index")
        wait_for(lambda: not visible_window("Glimra Region Selection"), APP_SECONDS, "the selection to close")
        shutil.copyfile(path, out)
        park_pointer()

    def drag(self, x0, y0, x1, y1, out):
        run(["xdotool", "mousemove", str(x0), str(y0)])

        def gesture():
            run(["xdotool", "mousedown", "1"])
            for step in (1, 2, 3):
                run(["xdotool", "mousemove", str(x0 + (x1 - x0) * step // 4), str(y0 + (y1 - y0) * step // 4)])
                time.sleep(0.03)
            run(["xdotool", "mousemove", str(x1), str(y1)])
            time.sleep(0.05)
            run(["xdotool", "mouseup", "1"])
        self._capture(gesture, out)

    def pick(self, x, y, out):
        run(["xdotool", "mousemove", str(x), str(y)])

        def gesture():
            # Space turns the area selection into the window pick.
            run(["xdotool", "key", "space"])
            time.sleep(0.1)
            run(["xdotool", "mousemove", str(x + 1), str(y + 1)])
            time.sleep(0.2)
            run(["xdotool", "click", "1"])
        self._capture(gesture, out)

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


# --- grabs -----------------------------------------------------------------

KIND_PATTERN = re.compile(r"(window|frame|border|app-pick)|(off|cli|app-drag)-(\d+)-(\d+)")


def parse_kind(kind):
    match = KIND_PATTERN.fullmatch(kind)
    if not match:
        raise SystemExit("redact-terminal-pages: unknown grab kind %r" % kind)
    if match.group(1):
        return match.group(1), 0, 0
    return match.group(2), int(match.group(3)), int(match.group(4))


def crop(src, x, y, w, h, dst):
    run(["ffmpeg", "-loglevel", "error", "-y", "-i", src, "-vf", "crop=%d:%d:%d:%d" % (w, h, x, y), dst])


def grab(kind, xterm, folder, cli, app):
    """The grab of `kind` as a PNG in `folder`."""
    source, dx, dy = parse_kind(kind)
    c = xterm.client
    out = os.path.join(folder, kind + ".png")
    if source == "window":
        maim(out, "-i", xterm.window)
    elif source == "frame":
        maim(out, "-i", xterm.frame_window)
    elif source == "border":
        maim(out, "-g", "%dx%d+%d+%d" % (c["w"] + 2, c["h"] + 2, c["x"] - 1, c["y"] - 1))
    elif source in ("off", "cli"):
        screen = os.path.join(folder, "screen-%s.png" % source)
        if not os.path.exists(screen):
            if source == "off":
                maim(screen)
            else:
                run([cli, "capture", "--out", screen])
        crop(screen, c["x"] + dx, c["y"] + dy, c["w"], c["h"], out)
    elif source == "app-drag":
        app.drag(c["x"] + dx, c["y"] + dy, c["x"] + dx + c["w"], c["y"] + dy + c["h"], out)
    elif source == "app-pick":
        app.pick(c["x"] + c["w"] // 2, c["y"] + c["h"] // 2, out)
    return out


# --- measuring ---------------------------------------------------------------

def rgb_pixels(png):
    """The picture's size and its pixels, 3 bytes each, row by row."""
    size = run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height",
                "-of", "csv=p=0", png]).stdout.strip().split(",")
    width, height = int(size[0]), int(size[1])
    data = subprocess.run(["ffmpeg", "-loglevel", "error", "-i", png, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                          check=True, capture_output=True).stdout
    return width, height, data


def locate(reference, picture):
    """Where the aligned window grab lies inside `picture`: the offset of its
    top-left corner (negative when the picture starts inside the window), or
    None. A middle stretch of one of the window's busiest rows is searched
    for; the offset counts when nearly every overlapping row then matches."""
    rw, rh, rp = reference
    pw, ph, pp = picture
    margin = min(16, rw // 8)
    ranked = sorted(range(rh), key=lambda y: -len(set(rp[y * rw * 3:(y + 1) * rw * 3:3])))
    for y0 in ranked[:6]:
        needle = rp[(y0 * rw + margin) * 3:(y0 * rw + rw - margin) * 3]
        start = 0
        while True:
            i = pp.find(needle, start)
            if i < 0:
                break
            start = i + 1
            if i % 3:
                continue
            ty, px = divmod(i // 3, pw)
            if px + rw - 2 * margin > pw:
                continue
            ox, oy = px - margin, ty - y0
            if matches(reference, picture, ox, oy):
                return ox, oy
    return None


def matches(reference, picture, ox, oy):
    rw, rh, rp = reference
    pw, ph, pp = picture
    x0, x1 = max(0, -ox), min(rw, pw - ox)
    rows = range(max(0, -oy), min(rh, ph - oy))
    if x1 - x0 < rw // 2 or len(rows) < rh // 2:
        return False

    def row_matches(y):
        theirs = ((y + oy) * pw + x0 + ox) * 3
        return rp[(y * rw + x0) * 3:(y * rw + x1) * 3] == pp[theirs:theirs + (x1 - x0) * 3]
    return sum(row_matches(y) for y in rows) >= 0.98 * len(rows)


def luminance(r, g, b):
    return (r * 299 + g * 587 + b * 114) / 1000


def harmless_changes(job, before, after):
    """Harmless rows of which an ink pixel changed: {name: changed ink pixels}.
    Also returns the offset the grid was found at."""
    reference = rgb_pixels(job["reference"])
    rw, rh, _ = reference
    columns, rows = terminal_pages.COLUMNS, job["rows"]
    if (rw - 2 * BORDER) % columns or (rh - 2 * BORDER) % rows:
        raise RuntimeError("the window grab is %dx%d, not %d cells of %d rows in a %d px border"
                           % (rw, rh, columns, rows, BORDER))
    cell_w, cell_h = (rw - 2 * BORDER) // columns, (rh - 2 * BORDER) // rows
    offset = locate(reference, before)
    if offset is None:
        raise RuntimeError("the page's window was not found in the grab")
    width, height, old = before
    new_width, new_height, new = after
    if (new_width, new_height) != (width, height):
        raise RuntimeError("redact changed the picture's size")
    ground, text = (luminance(*c) for c in COLOURS[job["dark"]])
    left = max(0, offset[0] + BORDER)
    right = min(width, offset[0] + BORDER + columns * cell_w)
    changed = {}
    for row in job["harmless"]:
        top = offset[1] + BORDER + row["row"] * cell_h
        count = 0
        for y in range(max(0, top), min(height, top + row["rows"] * cell_h)):
            a, b = (y * width + left) * 3, (y * width + right) * 3
            if old[a:b] == new[a:b]:
                continue
            for i in range(a, b, 3):
                if old[i:i + 3] != new[i:i + 3] and \
                        abs(luminance(*old[i:i + 3]) - ground) >= INK_SHARE * abs(text - ground):
                    count += 1
        if count:
            changed[row["name"]] = count
    return changed, offset, (cell_w, cell_h)


def squeeze(text, drop=""):
    return "".join(c for c in text.lower() if not c.isspace() and c not in drop)


def readable(secret, reading):
    for drop in ("", "_-"):
        value, text = squeeze(secret, drop), squeeze(reading, drop)
        piece = min(READABLE_PIECE, len(value))
        if any(value[i:i + piece] in text for i in range(len(value) - piece + 1)):
            return True
    return False


def read_3x(png, keep_text):
    big = png[:-4] + "-3x.png"
    run(["ffmpeg", "-loglevel", "error", "-y", "-i", png, "-vf", "scale=iw*3:ih*3:flags=bicubic", big])
    try:
        # One column of lines: the automatic layout takes a page of blurred boxes for pictures.
        text = run(["tesseract", big, "-", "-l", "eng", "--psm", "4"],
                   env=dict(os.environ, OMP_THREAD_LIMIT="1")).stdout
    finally:
        os.remove(big)
    if keep_text:
        with open(png[:-4] + ".txt", "w") as f:
            f.write(text)
    return text


def measure(job):
    """Redacts one grab and measures it (runs in a worker process)."""
    result = {k: job[k] for k in ("seed", "style", "kind", "grab")}
    redacted = job["grab"][:-4] + "-redacted.png"
    try:
        # A worker runs one job at a time, so the children's usage grows by the redaction's alone.
        used = resource.getrusage(resource.RUSAGE_CHILDREN)
        started = time.monotonic()
        summary = run([job["cli"], "redact", job["grab"], "--out", redacted]).stdout.strip()
        result["redact_seconds"] = time.monotonic() - started
        now = resource.getrusage(resource.RUSAGE_CHILDREN)
        result["redact_cpu_seconds"] = now.ru_utime + now.ru_stime - used.ru_utime - used.ru_stime
        result["summary"] = summary
        readings = [read_3x(job["grab"], job["keep"]), read_3x(redacted, job["keep"])]
        result["readable_before"] = [s["name"] for s in job["secrets"] if readable(s["secret"], readings[0])]
        result["readable_after"] = [s["name"] for s in job["secrets"] if readable(s["secret"], readings[1])]
        changed, offset, cell = harmless_changes(job, rgb_pixels(job["grab"]), rgb_pixels(redacted))
        result["harmless_changed"] = changed
        result["window_offset"] = offset
        result["cell"] = cell
    except (subprocess.CalledProcessError, RuntimeError, OSError, ValueError) as error:
        result["error"] = describe(error)
    return result


def describe(error):
    if isinstance(error, subprocess.CalledProcessError):
        return "%s exited with %d: %s" % (" ".join(map(str, error.cmd[:2])), error.returncode,
                                         (error.stderr or "").strip())
    return str(error)


# --- the bench ---------------------------------------------------------------

def comma_list(text):
    return [item for item in text.split(",") if item]


def page_jobs(page, style, kinds, folder, cli, app, keep):
    """Shows the page in an xterm, grabs it every way asked, and returns one job per grab."""
    pixel_size, dark = STYLES[style]
    text_file = os.path.join(folder, "page.env")
    with open(text_file, "w") as f:
        f.write("\n".join(page["lines"]) + "\n")
    park_pointer()
    xterm = Xterm(text_file, page["rows"], pixel_size, dark)
    reference = os.path.join(folder, "aligned-window.png")
    grabs = {}
    try:
        xterm.settle(reference)
        for kind in kinds:
            try:
                grabs[kind] = grab(kind, xterm, folder, cli, app)
            except (subprocess.CalledProcessError, RuntimeError) as error:
                grabs[kind] = error
        if any(parse_kind(kind)[0].startswith("app") for kind in kinds):
            # Nothing of the application may stay over the page for the next grabs.
            check = os.path.join(folder, "after-app.png")
            maim(check, "-i", xterm.window)
            with open(check, "rb") as a, open(reference, "rb") as b:
                if a.read() != b.read():
                    print("    %s: the window looked different after the application's grabs" % style,
                          file=sys.stderr)
    finally:
        xterm.close()
    harmless_rows = [{"name": h["name"], "row": page["row_starts"][h["line"]],
                      "rows": terminal_pages.rows_of(page["lines"][h["line"]])} for h in page["harmless"]]
    jobs = []
    for kind, path in grabs.items():
        job = {"seed": page["seed"], "style": style, "kind": kind, "grab": path, "cli": cli, "keep": keep,
               "reference": reference, "rows": page["rows"], "dark": dark, "secrets": page["secrets"],
               "harmless": harmless_rows}
        if isinstance(path, Exception):
            job["grab"] = None
            job["error"] = "grab failed: " + describe(path)
        jobs.append(job)
    return jobs


def names(items, limit=6):
    items = list(items)
    if not items:
        return "-"
    shown = ", ".join(items[:limit])
    return shown + (" +%d" % (len(items) - limit) if len(items) > limit else "")


def print_table(results, secrets_per_seed):
    print("%-6s %-9s %-13s %7s %6s %8s %7s %6s  %s" % (
        "seed", "style", "kind", "before", "after", "harmless", "redact", "cpu",
        "readable after / harmless rows with changed ink"))
    for r in results:
        total = secrets_per_seed[r["seed"]]
        if "error" in r:
            print("%-6s %-9s %-13s  error: %s" % (r["seed"], r["style"], r["kind"], r["error"][:200]))
            continue
        print("%-6s %-9s %-13s %3d/%-3d %6d %8d %6.1fs %5.1fs  %s / %s" % (
            r["seed"], r["style"], r["kind"], len(r["readable_before"]), total, len(r["readable_after"]),
            len(r["harmless_changed"]), r["redact_seconds"], r["redact_cpu_seconds"], names(r["readable_after"]),
            names("%s (%d px)" % item for item in r["harmless_changed"].items())))
    print()
    print("%-13s %6s %7s %14s %12s %14s %12s %9s %9s" % (
        "kind", "grabs", "failed", "grabs leaking", "secrets read", "grabs grazing", "rows changed", "median s",
        "cpu s"))
    kinds = list(dict.fromkeys(r["kind"] for r in results)) + ["all"]
    for kind in kinds:
        done = [r for r in results if (kind == "all" or r["kind"] == kind) and "error" not in r]
        failed = sum(1 for r in results if (kind == "all" or r["kind"] == kind) and "error" in r)
        seconds = [r["redact_seconds"] for r in done]
        cpu = [r["redact_cpu_seconds"] for r in done]
        print("%-13s %6d %7d %14d %12d %14d %12d %9s %9s" % (
            kind, len(done), failed,
            sum(1 for r in done if r["readable_after"]), sum(len(r["readable_after"]) for r in done),
            sum(1 for r in done if r["harmless_changed"]), sum(len(r["harmless_changed"]) for r in done),
            "%.1f" % statistics.median(seconds) if seconds else "-", "%.1f" % statistics.median(cpu) if cpu else "-"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--cli", help="the glimra-cli to measure (default: <build>/bin/glimra-cli)")
    parser.add_argument("--app", help="the Glimra executable for the app-* kinds (default: beside the glimra-cli)")
    parser.add_argument("--seeds", type=lambda t: [int(s) for s in comma_list(t)], default=DEFAULT_SEEDS)
    parser.add_argument("--styles", type=comma_list, default=list(STYLES))
    parser.add_argument("--kinds", type=comma_list, default=DEFAULT_KINDS)
    parser.add_argument("--jobs", type=int, default=4, help="redactions run at once (grabs are serial)")
    parser.add_argument("--json", help="file to write every result to")
    parser.add_argument("--keep", help="folder to keep the pages, pictures and readings in")
    args = parser.parse_args()
    for style in args.styles:
        if style not in STYLES:
            raise SystemExit("redact-terminal-pages: unknown style %r (%s)" % (style, ", ".join(STYLES)))
    for kind in args.kinds:
        parse_kind(kind)
    cli = os.path.abspath(args.cli or os.path.join(args.build, "bin", "glimra-cli"))
    if not os.access(cli, os.X_OK):
        raise SystemExit("redact-terminal-pages: no glimra-cli at " + cli)
    work = os.path.abspath(args.keep or tempfile.mkdtemp(prefix="glimra-redact-pages."))
    os.makedirs(work, exist_ok=True)

    app = None
    if any(parse_kind(kind)[0].startswith("app") for kind in args.kinds):
        binary = os.path.abspath(args.app or os.path.join(os.path.dirname(cli), "Glimra"))
        if not os.access(binary, os.X_OK):
            raise SystemExit("redact-terminal-pages: no Glimra at %s for the app-* kinds (--app, or leave "
                             "those kinds out)" % binary)
        app = GlimraApp(binary, os.path.join(work, "app-home"))

    started = time.monotonic()
    futures, secrets_per_seed = [], {}
    try:
        with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for seed in args.seeds:
                page = terminal_pages.make_page(seed)
                secrets_per_seed[seed] = len(page["secrets"])
                seed_folder = os.path.join(work, "seed-%d" % seed)
                os.makedirs(seed_folder, exist_ok=True)
                with open(os.path.join(seed_folder, "page.json"), "w") as f:
                    json.dump(page, f, indent=1)
                for style in args.styles:
                    folder = os.path.join(seed_folder, style)
                    os.makedirs(folder, exist_ok=True)
                    print("seed %d %s: grabbing (%.0f s)" % (seed, style, time.monotonic() - started),
                          file=sys.stderr)
                    try:
                        jobs = page_jobs(page, style, args.kinds, folder, cli, app, bool(args.keep))
                    except (subprocess.CalledProcessError, RuntimeError) as error:
                        jobs = [{"seed": seed, "style": style, "kind": kind, "grab": None,
                                 "error": "page not shown: " + describe(error)} for kind in args.kinds]
                    for job in jobs:
                        if job["grab"] is None:
                            futures.append(job)
                        else:
                            futures.append(pool.submit(measure, job))
            results = []
            for item in futures:
                if isinstance(item, dict):
                    results.append({k: item[k] for k in ("seed", "style", "kind", "grab", "error")})
                else:
                    results.append(item.result())
    finally:
        if app:
            app.close()
    wall = time.monotonic() - started

    print("glimra-cli: %s; seeds %s; %d grabs in %.0f s with %d redactions at once" % (
        cli, ",".join(map(str, args.seeds)), len(results), wall, args.jobs))
    print_table(results, secrets_per_seed)
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"cli": cli, "seeds": args.seeds, "styles": args.styles, "kinds": args.kinds,
                       "jobs": args.jobs, "wall_seconds": wall, "secrets_per_seed": secrets_per_seed,
                       "results": results}, f, indent=1)
    if not args.keep:
        shutil.rmtree(work)
    return 1 if any("error" in r for r in results) else 0


if __name__ == "__main__":
    sys.exit(main())
