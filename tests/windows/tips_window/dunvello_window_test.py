#!/usr/bin/python3
"""Runs the real main program under the test run's Wine session and checks what a user would see and
what reaches the outside: its window on the screen, the requests of its browser panes (a loopback
HTTP server) and the addresses it hands to the shell's "open" (a recorder program).

    dunvello_window_test.py --state DIR --work DIR --ports SITE GAME SCORES --probe EXE
        --recorder EXE --server PY --pictures DIR --program EXE
        window|input|focus-return|window-120dpi|error-in-load|error-in-timer

Everything it starts it stops by process id, on failure too.
"""
import argparse
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image

TITLE = "Quorvant Software - Zizezav Dunvello"
OTHER_TITLE = "Another window"
BOX_CAPTION = "Dunvello"
CLIENT = (1079, 679)
PURPLE = (64, 0, 64)
PALE_YELLOW = (255, 255, 192)
STRIP = (8, 128, 1033, 521)  # left, top, width, height in the client area
HEADER_HEIGHT = 32
HEADER_GAP = 2  # between a header and the next
HEADER_DROP = 4  # an inactive header's top below the active one's
STRIP_CLASS = "DunvelloTabStrip"
PANE_CLASS = "AtlAxWin"
TAB_CAPTIONS = ["Sports Fun", "Betting Tips", "dunvellotips.example", "Play in Live Scores",
                "Free Slots Games"]

# Places in pixels: on the window, or inside the tab strip for the controls of its tabs.
ON_WINDOW = {
    "Image8": (120, 24, 850, 100),
    "Image2": (464, 376, 300, 171),
    "Label1": (456, 656, 193, 17),
    "WebBrowser1": (1040, 632, 1057, 369),
}
TABS = [
    {"Label3": (24, 56, 489, 33), "Image1": (56, 112, 180, 222), "Image3": (344, 192, 220, 209),
     "Label4": (264, 416, 425, 65), "Label5": (624, 40, 393, 57), "Image4": (704, 104, 230, 258)},
    {"Image9": (24, 72, 300, 170), "Image11": (368, 72, 300, 170), "Image12": (712, 72, 300, 170),
     "Image15": (24, 280, 300, 170), "Image14": (368, 280, 300, 170),
     "Image13": (712, 280, 300, 170)},
    {"Label2": (64, 120, 905, 113), "Image10": (368, 232, 300, 110)},
    {"WebBrowser2": (16, 32, 993, 433)},
    {"Label11": (40, 56, 305, 33), "Label6": (40, 112, 217, 33), "Label7": (40, 168, 177, 41),
     "Label8": (40, 224, 233, 33), "Label9": (40, 288, 129, 33), "Label10": (40, 352, 217, 41),
     "Command1": (48, 424, 233, 65), "WebBrowser3": (360, 56, 633, 441)},
]
PICTURE_FILES = {
    "Image1": "image1_figure_skater.jpg", "Image2": "image2_horse_racing.jpg",
    "Image3": "image3_football_match.jpg", "Image4": "image4_tennis_player.jpg",
    "Image8": "image8_banner.jpg", "Image9": "image9_cycling.jpg",
    "Image10": "image10_site_logo.jpg", "Image11": "image11_skiing.jpg",
    "Image12": "image12_basketball.jpg", "Image13": "image13_cricket.jpg",
    "Image14": "image14_stadium.jpg", "Image15": "image15_tennis_ball.jpg",
}
# The picture links, in the order the test clicks them.
PICTURE_PATHS = [
    ("Image1", "/impressive-olympic-figures/"), ("Image3", "/top-football-matches/"),
    ("Image4", "/beautiful-women-in-sports/"),
    ("Image9", "/cycling/"), ("Image11", "/ski/"), ("Image12", "/basketball/"),
    ("Image15", "/tennis/"), ("Image14", "/football/"), ("Image13", "/cricket/"),
    ("Image10", "/"),
]
GAMES = [("Label6", 221), ("Label7", 308), ("Label8", 194), ("Label9", 228), ("Label10", 247)]

# How each label draws its text: system colour index, centred or left, font size in hundredths of a
# point.
LABEL_TEXT = {
    "Label1": (18, True, 825), "Label2": (6, True, 975),
    "Label3": (18, False, 1575), "Label4": (18, False, 1575), "Label5": (18, False, 1575),
    "Label11": (18, False, 1800), "Label6": (18, False, 1425), "Label7": (18, False, 1575),
    "Label8": (18, False, 1425), "Label9": (18, False, 1425), "Label10": (18, False, 1425),
}
TEXT_COLOURS = (6, 18)
# Each label's face and weight.
LABEL_FACE = {
    "Label1": ("MS Sans Serif", 400), "Label2": ("MS Sans Serif", 700),
    "Label3": ("Papyrus", 700), "Label4": ("Papyrus", 700), "Label5": ("Papyrus", 700),
    "Label11": ("ToxicPowers", 400), "Label6": ("Oliver", 400), "Label7": ("Oliver", 400),
    "Label8": ("Oliver", 400), "Label9": ("Oliver", 400), "Label10": ("Oliver", 400),
}
# The headers' captions: face, size in hundredths of a point, weight, text colour and the colour
# their box ends in (at its bottom), for the active tab and for the others.
ACTIVE_HEADER = ("MV Boli", 1425, 700, PURPLE, PALE_YELLOW)
INACTIVE_HEADER = ("Segoe Print", 825, 700, (255, 255, 255), PURPLE)
# The faces that the window may not find, whose stand-ins may cut a text off.
STAND_IN_FACES = {"Papyrus", "Oliver", "ToxicPowers", "NFL RedZone", "MV Boli", "Segoe Print"}
# DrawText's formats: a label's text broken at words, a header's caption on one line.
DT_CENTER, DT_VCENTER, DT_WORDBREAK, DT_SINGLELINE = 0x1, 0x4, 0x10, 0x20
DT_NOPREFIX, DT_END_ELLIPSIS = 0x800, 0x8000

# A second run at 120 dots per inch: every place in twips, the window's client area and Label1 among
# them, turns into pixels at that resolution, and so do the font sizes.
LARGE_DPI = 120
CLIENT_TWIPS = (16185, 10185)
LABEL1_TWIPS = (6840, 9840, 2895, 255)
IMAGE8_TWIPS = (1800, 360)
STRIP_TWIPS = (120, 1920)
HEADER_HEIGHT_TWIPS = 480

# Limits for things that happen on their own time; reaching one is a failure, never a measure.
LIMIT = 60


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, poll, limit=LIMIT):
    """Polls until poll() gives something true and returns it."""
    deadline = time.monotonic() + limit
    while True:
        value = poll()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"gave up waiting for {what}")
        time.sleep(0.1)


def read_lines(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return [line.rstrip("\n") for line in f if line.strip()]
    except FileNotFoundError:
        return []


class Wine:
    def __init__(self, state):
        self.env = dict(os.environ)
        for key in [k for k in self.env if k.lower().endswith("_proxy")]:
            del self.env[key]  # the panes must reach the loopback server directly
        with open(os.path.join(state, "env"), encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if line.startswith("export ") and "=" in line:
                    key, value = line[len("export "):].split("=", 1)
                    self.env[key] = value.strip("'")
        self.loader = self.env["WINELOADER"]

    def run(self, *args, check_exit=True):
        # Output through files, not pipes: a Wine process may start the wineserver, which would
        # keep a pipe open for as long as it runs.
        with tempfile.TemporaryFile("w+") as out, tempfile.TemporaryFile("w+") as err:
            done = subprocess.run([self.loader, *args], env=self.env, stdout=out, stderr=err,
                                  timeout=LIMIT)
            out.seek(0)
            err.seek(0)
            done.stdout, done.stderr = out.read(), err.read()
        if check_exit and done.returncode != 0:
            raise Failure(f"{args} exited with {done.returncode}: {done.stderr.strip()}")
        return done

    def start(self, *args):
        return subprocess.Popen([self.loader, *args], env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def x(self, *args):
        subprocess.run(list(args), env=self.env, check=True, stdout=subprocess.DEVNULL,
                       timeout=LIMIT)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Probe:
    def __init__(self, wine, exe):
        self.wine, self.exe = wine, exe

    def query(self, command, *arguments):
        done = self.wine.run(self.exe, command, *arguments, check_exit=False)
        if done.returncode != 0:
            return None
        return dict(line.split("=", 1) for line in done.stdout.splitlines() if "=" in line)


class Screen:
    """The test display, read in the program window's client coordinates."""

    def __init__(self, wine, work, origin):
        self.wine, self.work, self.origin = wine, work, origin

    def whole(self, name):
        # A retry overwrites its stage's picture: the last one is what a failure reports.
        path = os.path.join(self.work, f"{name}.png")
        self.wine.x("import", "-window", "root", path)
        return Image.open(path).convert("RGB")

    def shot(self, name, client=CLIENT):
        ox, oy = self.origin
        return self.whole(name).crop((ox, oy, ox + client[0], oy + client[1]))

    def key(self, name):
        # Keys go to the window under the pointer, which rests on the background.
        self.wine.x("xdotool", "key", name)

    def click(self, x, y):
        ox, oy = self.origin
        self.wine.x("xdotool", "mousemove", "--sync", str(ox + x), str(oy + y), "click", "1")
        self.park()

    def double_click(self, x, y):
        # Two presses well within the double-click time, at one spot.
        ox, oy = self.origin
        self.wine.x("xdotool", "mousemove", "--sync", str(ox + x), str(oy + y),
                    "click", "--repeat", "2", "--delay", "80", "1")
        self.park()

    def park(self):
        # On the background, where the pointer covers nothing the next check reads.
        ox, oy = self.origin
        self.wine.x("xdotool", "mousemove", "--sync", str(ox + 2), str(oy + 2))


def on_strip(rect):
    x, y, w, h = rect
    return (STRIP[0] + x, STRIP[1] + y, w, h)


def centre(rect):
    x, y, w, h = rect
    return (x + w // 2, y + h // 2)


def header_rect(tab):
    left = STRIP[0] + STRIP[2] * tab // 5
    right = STRIP[0] + STRIP[2] * (tab + 1) // 5
    return (left, STRIP[1], right - left, HEADER_HEIGHT)


def focus_mark_rows(a, b, tab):
    """Rows where two shots differ on the left edge of a focus rectangle inside the header of the
    active tab `tab` (3 pixels in from its edges)."""
    x, y, _, h = header_rect(tab)
    return sum(1 for row in range(y + 3, y + h - 3)
               if sum(abs(p - q) for p, q in zip(a.getpixel((x + 3, row)),
                                                 b.getpixel((x + 3, row)))) > 30)


# Stops of the Tab key: a control's window class and its place in the client area.
WEB_BROWSER1 = (PANE_CLASS, ON_WINDOW["WebBrowser1"][:2])
XTAB1 = (STRIP_CLASS, STRIP[:2])


def stop_on_tab(tab, name, kind):
    return (kind, on_strip(TABS[tab][name])[:2])


# The stops after the strip on each tab, in the order of their tab indexes.
STOPS_ON_TAB = [[], [], [], [stop_on_tab(3, "WebBrowser2", PANE_CLASS)],
                [stop_on_tab(4, "WebBrowser3", PANE_CLASS), stop_on_tab(4, "Command1", "Button")]]


def close_to(a, b, tolerance):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def pixels(twips, dpi):
    """Twips to pixels at dpi, to the nearest pixel."""
    return (twips * dpi + 720) // 1440


def em_pixels(hundredths, dpi):
    """A font's character height in pixels at dpi."""
    return (hundredths * dpi + 3600) // 7200


def text_lines(shot, rect, background=lambda row: PALE_YELLOW):
    """The text inside a box as lines of ink: for each run of rows holding pixels far from the
    box's colour (in that row), its first and last row and its leftmost and rightmost column,
    relative to the box; and the most frequent ink colour (a glyph's solid inside)."""
    x, y, w, h = rect
    image = shot.load()
    lines, current, inks = [], None, {}
    for row in range(h):
        columns = []
        back = background(row)
        for column in range(w):
            p = image[x + column, y + row]
            if max(abs(a - b) for a, b in zip(p, back)) > 64:
                columns.append(column)
                inks[p] = inks.get(p, 0) + 1
        if columns and current:
            current = [current[0], row, min(current[2], columns[0]), max(current[3], columns[-1])]
        elif columns:
            current = [row, row, columns[0], columns[-1]]
        elif current:
            lines.append(tuple(current))
            current = None
    if current:
        lines.append(tuple(current))
    return lines, max(inks, key=inks.get) if inks else None


def same_lines(shown, drawn, height, tolerance=1):
    """Whether the lines of ink `shown` in a box `height` high are the lines `drawn` for the whole
    text, cut at the box's bottom: the same rows, and for each line shown whole the same columns."""
    expected = [(first, min(last, height - 1), left, right) for first, last, left, right in drawn
                if first < height]
    if len(shown) != len(expected):
        return False
    for got, want in zip(shown, expected):
        cut = want[1] == height - 1
        if not close_to(got[:2], want[:2], tolerance):
            return False
        if not cut and not close_to(got[2:], want[2:], tolerance):
            return False
    return True


class Checks:
    def __init__(self, pictures_dir, button_face, text_colours=None, dpi=96, drawn=None):
        self.pictures_dir = pictures_dir
        self.button_face = button_face
        self.text_colours = text_colours or {}
        self.dpi = dpi
        # drawn(text key, face, hundredths, weight, width, height, format, fore, back): the text
        # as DrawTextA draws it in that box, as an image, and the face the system chose.
        self.drawn = drawn
        self.errors = []

    def expect(self, condition, message):
        if not condition:
            self.errors.append(message)

    def raise_if_any(self, stage):
        if self.errors:
            raise Failure(f"{stage}:\n  " + "\n  ".join(self.errors))

    def colour_at(self, shot, point, colour, what, tolerance=0):
        got = shot.getpixel(point)
        self.expect(close_to(got, colour, tolerance),
                    f"{what} at {point}: {got}, expected {colour}")

    def label(self, shot, name, rect, outside):
        """An opaque pale-yellow box exactly at rect: its top corners are the box's colour, the
        pixels just outside them the container's, and most of the box is pale yellow."""
        x, y, w, h = rect
        self.colour_at(shot, (x, y), PALE_YELLOW, f"{name} top-left corner")
        self.colour_at(shot, (x + w - 1, y), PALE_YELLOW, f"{name} top-right corner")
        self.colour_at(shot, (x - 1, y), outside, f"left of {name}")
        self.colour_at(shot, (x + w, y), outside, f"right of {name}")
        self.colour_at(shot, (x, y - 1), outside, f"above {name}")
        box = shot.crop((x, y, x + w, y + h))
        share = sum(1 for p in box.getdata() if p == PALE_YELLOW) / (w * h)
        self.expect(share > 0.4, f"{name}: only {share:.0%} of its box is pale yellow")

    def label_text(self, shot, name, rect):
        """The label's caption drawn in its box: from the top, in its text colour, at its font's
        height, each line centred or against the left edge as the label is aligned."""
        colour_index, centred, hundredths = LABEL_TEXT[name]
        colour = self.text_colours[colour_index]
        em = em_pixels(hundredths, self.dpi)
        lines, ink = text_lines(shot, rect)
        if not lines:
            self.expect(False, f"{name}: no text in its box")
            return
        self.expect(close_to(ink, colour, 8), f"{name}: text in {ink}, expected {colour}")
        top, bottom = lines[0][:2]
        self.expect(top <= em // 3 + 1, f"{name}: the text begins {top} pixels below the top")
        height = bottom - top + 1
        self.expect(0.65 * em <= height <= 1.1 * em,
                    f"{name}: its first line is {height} pixels high, for a font of {em}")
        # Lines cut off at the bottom show only their tallest glyphs: they say nothing of alignment.
        gaps = [(left, rect[2] - 1 - right) for first, last, left, right in lines
                if last - first + 1 >= em // 2]
        if centred:
            self.expect(all(abs(left - right) <= 3 for left, right in gaps),
                        f"{name}: lines not centred, gaps left and right {gaps}")
            # Wider than the tolerance above, so that a left-aligned line cannot pass.
            self.expect(any(left >= 4 for left, _ in gaps),
                        f"{name}: no line narrow enough to show that it is centred: {gaps}")
        else:
            self.expect(all(left <= 3 for left, _ in gaps),
                        f"{name}: lines not against the left edge, gaps {gaps}")
            self.expect(any(right >= left + 6 for left, right in gaps),
                        f"{name}: no line narrow enough to show that it is left-aligned: {gaps}")

    def whole_text(self, shot, name, rect):
        """The label's whole text as the system draws it in the label's face and box: every line,
        not only the first. A text in a face that Windows has is drawn in that face and shows
        whole; one in a face that may be missing may be cut off at the bottom."""
        colour_index, centred, hundredths = LABEL_TEXT[name]
        face, weight = LABEL_FACE[name]
        x, y, w, h = rect
        tall = 3 * h + 100
        image, chosen = self.drawn((name, centre(rect)), face, hundredths, weight, w, tall,
                                   DT_WORDBREAK | DT_NOPREFIX | (DT_CENTER if centred else 0),
                                   self.text_colours[colour_index], PALE_YELLOW)
        drawn, _ = text_lines(image, (0, 0, w, tall))
        shown, _ = text_lines(shot, rect)
        self.expect(same_lines(shown, drawn, h),
                    f"{name}: shows lines {shown}, its text in {chosen} is {drawn} (box {h} high)")
        if face not in STAND_IN_FACES:
            self.expect(chosen == face, f"{name}: drawn in {chosen}, not in {face}")
            self.expect(all(last < h for _, last, _, _ in drawn),
                        f"{name}: its text in {chosen} needs {drawn[-1][1] + 1 if drawn else 0} "
                        f"pixels, the box is {h} high")

    def header_caption(self, shot, tab, active_tab):
        """The header's caption as the system draws it on one line in the header's font, centred:
        shortened with an ellipsis only where the face may be missing."""
        active = tab == active_tab
        face, hundredths, weight, fore, back = ACTIVE_HEADER if active else INACTIVE_HEADER
        # The header's own box: a gap before the next one, and lower unless it is active.
        x, y, w, h = header_rect(tab)
        top = 0 if active else HEADER_DROP
        y, w, h = y + top, w - HEADER_GAP, h - top
        image, chosen = self.drawn(f"header{tab}", face, hundredths, weight, w, h,
                                   DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX |
                                   DT_END_ELLIPSIS, fore, back)
        whole, _ = self.drawn(f"header{tab}", face, hundredths, weight, 4 * w, h,
                              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, fore, back)
        # Inside the focus rectangle's place; the header's colour in each row is the one at its
        # left edge, which no caption reaches.
        inner = (x + 4, y + 4, w - 8, h - 8)
        pixels = shot.load()
        shown, _ = text_lines(shot, inner, lambda row: pixels[x + 1, y + 4 + row])
        drawn, _ = text_lines(image, (4, 4, w - 8, h - 8), lambda row: back)
        extent = lambda lines: (lines[0][0], lines[-1][1], min(l[2] for l in lines),
                                max(l[3] for l in lines)) if lines else None
        self.expect(extent(shown) and extent(drawn) and close_to(extent(shown), extent(drawn), 2),
                    f"header {tab}: its caption covers {extent(shown)}, drawn in {chosen} "
                    f"{extent(drawn)}")
        if face not in STAND_IN_FACES:
            self.expect(chosen == face, f"header {tab}: drawn in {chosen}, not in {face}")
            full, _ = text_lines(whole, (0, 0, 4 * w, h), lambda row: back)
            width = max(l[3] for l in full) - min(l[2] for l in full) + 1 if full else 0
            self.expect(width <= w - 8, f"header {tab}: its caption in {face} is {width} pixels "
                                        f"wide, the header {w}")

    def picture(self, shot, name, rect, outside):
        """The picture's own pixels at rect, at its natural size: next to its right and bottom edges
        the container shows."""
        x, y, w, h = rect
        with Image.open(os.path.join(self.pictures_dir, PICTURE_FILES[name])) as jpeg:
            expected = jpeg.convert("RGB")
        self.expect(expected.size == (w, h), f"{name}: the file is {expected.size}, not {(w, h)}")
        shown = shot.crop((x, y, x + w, y + h))
        diff = sum(abs(a - b) for p, q in zip(shown.getdata(), expected.getdata())
                   for a, b in zip(p, q)) / (w * h * 3)
        self.expect(diff < 8,
                    f"{name} at {rect}: differs from its picture by {diff:.1f} per channel")
        self.colour_at(shot, (x + w, y + h // 2), outside, f"right of {name}")
        self.colour_at(shot, (x + w // 2, y + h), outside, f"below {name}")

    def strip_body_plain(self, shot, shown):
        """Below the headers the strip shows its own colour everywhere but where the controls of the
        active tab lie: nothing of another tab, nor the picture the strip covers."""
        boxes = [on_strip(r) for r in shown]
        boxes.append(ON_WINDOW["WebBrowser1"])  # above the strip's last column at the bottom
        left, top = STRIP[0], STRIP[1] + HEADER_HEIGHT
        right, bottom = STRIP[0] + STRIP[2], STRIP[1] + STRIP[3]
        stray = []
        pixels = shot.load()
        for py in range(top, bottom):
            for px in range(left, right):
                if any(bx <= px < bx + bw and by <= py < by + bh for bx, by, bw, bh in boxes):
                    continue
                if pixels[px, py] != self.button_face:
                    stray.append((px, py, pixels[px, py]))
        self.expect(not stray, f"{len(stray)} pixels of the strip's body are not its colour "
                               f"{self.button_face}, first {stray[:5]}")

    def headers(self, shot, active, start_colour):
        for tab in range(5):
            x, y, w, h = header_rect(tab)
            bottom = (x + 3, y + h - 1)
            if tab == active:
                self.colour_at(shot, (x + 3, y), start_colour,
                               f"top of the active header {tab}", 12)
                self.colour_at(shot, bottom, PALE_YELLOW, f"bottom of the active header {tab}", 12)
            else:
                self.colour_at(shot, bottom, PURPLE, f"bottom of the inactive header {tab}", 12)


def shows_icon(screen, window, client, icon_path):
    """Whether the title bar, between the window's top-left corner and its client area, shows the
    16 x 16 image of the icon file: every opaque pixel of it, somewhere near the left end."""
    with Image.open(icon_path) as ico:
        small = ico.ico.getimage((16, 16)).convert("RGBA")
    opaque = [(x, y, small.getpixel((x, y))[:3]) for y in range(16) for x in range(16)
              if small.getpixel((x, y))[3] == 255]
    pixels = screen.load()
    for top in range(window[1], client[1] - 15):
        for left in range(window[0], window[0] + 40):
            if all(pixels[left + x, top + y] == rgb for x, y, rgb in opaque):
                return True
    return False


class Run:
    def __init__(self, args):
        self.args = args
        self.wine = Wine(args.state)
        self.work = os.path.join(args.work, args.scenario)
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.http_log = os.path.join(self.work, "requests.txt")
        self.opens = os.path.join(self.work, "opens.txt")
        self.probe = Probe(self.wine, args.probe)
        self.site, self.game, self.scores = args.ports
        self.server = None
        self.program = None
        self.other = None
        self.texts = {}
        self.drawings = {}

    # Processes of the test: started here, stopped here by their ids.
    def start_server(self):
        ready = os.path.join(self.work, "server-ready")
        with open(os.path.join(self.work, "server.err"), "w") as err:
            self.server = subprocess.Popen(
                [sys.executable, self.args.server, self.http_log, ready,
                 *map(str, self.args.ports)],
                stderr=err)
        wait_for("the HTTP server", lambda: os.path.exists(ready) or self.server.poll() is not None)
        check(self.server.poll() is None, "the HTTP server could not listen on its ports "
              f"{self.args.ports}: {open(os.path.join(self.work, 'server.err')).read()}")

    def start_program(self, *args):
        self.program = self.wine.start(self.args.program, *args)

    def stop_all(self):
        if self.other and self.other.poll() is None:
            self.other.kill()
            self.other.wait(timeout=LIMIT)
        if self.program and self.program.poll() is None:
            self.program.kill()
            self.program.wait(timeout=LIMIT)
        if self.server and self.server.poll() is None:
            self.server.terminate()
            self.server.wait(timeout=LIMIT)

    def requests(self):
        return read_lines(self.http_log)

    def request(self, port, path):
        return f"{port} {path}"

    def wait_requests(self, count, what):
        return wait_for(what, lambda: len(self.requests()) >= count and self.requests())

    def wait_opens(self, count, what):
        return wait_for(what,
                        lambda: len(read_lines(self.opens)) >= count and read_lines(self.opens))

    def wait_exit(self):
        wait_for("the program to end", lambda: self.program.poll() is not None)
        return self.program.returncode

    def register_recorder(self):
        command = f'"{windows_path(self.args.recorder)}" "{windows_path(self.opens)}" "%1"'
        for scheme in ("http", "https"):
            self.wine.run("reg", "add", f"HKCR\\{scheme}\\shell\\open\\command", "/ve", "/t",
                          "REG_SZ", "/d", command, "/f")

    def text_of(self, key):
        """A header's caption ("header<n>"), or the text of a label (its name and a client point
        on it) read from its window; as ANSI bytes in hex."""
        if isinstance(key, str):
            return TAB_CAPTIONS[int(key[len("header"):])].encode("cp1252").hex()
        if key not in self.texts:
            got = self.probe.query("text", TITLE, *map(str, key[1]))
            check(got is not None, f"the text of {key[0]} could not be read")
            self.texts[key] = got["text"]
        return self.texts[key]

    def drawn(self, key, face, hundredths, weight, width, height, format, fore, back):
        """The text of `key` as DrawTextA draws it, as an image, and the face the system chose."""
        args = (key, face, hundredths, weight, width, height, format, fore, back)
        if args not in self.drawings:
            path = os.path.join(self.work, f"drawn-{len(self.drawings)}.bmp")
            got = self.probe.query("drawtext", windows_path(path), str(width), str(height), face,
                                   str(hundredths), str(weight), str(format),
                                   ",".join(map(str, fore)), ",".join(map(str, back)),
                                   self.text_of(key))
            check(got is not None, f"the text of {key} could not be drawn")
            with Image.open(path) as image:
                self.drawings[args] = (image.convert("RGB"), got["face"])
        return self.drawings[args]

    def start_other(self):
        """Shows the test's own small window, which becomes the active one; its client area's
        origin on the screen."""
        out = open(os.path.join(self.work, "other.out"), "w+")
        self.other = subprocess.Popen([self.wine.loader, self.args.probe, "other", OTHER_TITLE],
                                      env=self.wine.env, stdout=out, stderr=subprocess.DEVNULL)

        def origin():
            out.seek(0)
            values = dict(line.strip().split("=", 1) for line in out if "=" in line)
            return values if "client_y" in values else None
        values = wait_for("the other window", origin)
        return int(values["client_x"]), int(values["client_y"])

    def expect_active(self, title, active, what):
        """Whether the window of that title is the active one."""
        want = "1" if active else "0"
        try:
            wait_for("the active window",
                     lambda: (self.probe.query("window", title) or {}).get("active") == want,
                     limit=10)
        except Failure:
            raise Failure(f"{what}: {title!r} is {'not ' if active else ''}the active window")

    def window(self):
        def shown():
            info = self.probe.query("window", TITLE)
            return info if info and info["visible"] == "1" else None
        return wait_for("the main window to be shown", shown)

    def system_colour(self, index):
        c = self.probe.query("syscolor", str(index))
        return (int(c["red"]), int(c["green"]), int(c["blue"]))

    def site_address(self, path):
        return f"http://127.0.0.1:{self.site}{path}"

    def expect_tab(self, screen, checks, tab, app_workspace):
        """The window with `tab` active, as soon as it has been drawn: the window's own controls,
        the labels and pictures of that tab at their places, nothing of any other tab."""
        deadline = time.monotonic() + LIMIT
        while True:
            checks.errors = []
            shot = screen.shot(f"tab{tab}")
            for point in [(2, 2), (1076, 2), (60, 60), (2, 676), (1076, 300), (300, 660)]:
                checks.colour_at(shot, point, PURPLE, "window background")
            checks.picture(shot, "Image8", ON_WINDOW["Image8"], PURPLE)
            checks.label(shot, "Label1", ON_WINDOW["Label1"], PURPLE)
            checks.label_text(shot, "Label1", ON_WINDOW["Label1"])
            checks.whole_text(shot, "Label1", ON_WINDOW["Label1"])
            for name, rect in TABS[tab].items():
                if name.startswith("Label"):
                    checks.label(shot, name, on_strip(rect), checks.button_face)
                    checks.label_text(shot, name, on_strip(rect))
                    checks.whole_text(shot, name, on_strip(rect))
                elif name.startswith("Image"):
                    checks.picture(shot, name, on_strip(rect), checks.button_face)
            checks.strip_body_plain(shot, TABS[tab].values())
            checks.headers(shot, tab, app_workspace)
            for header in range(5):
                checks.header_caption(shot, header, tab)
            if not checks.errors or time.monotonic() > deadline:
                checks.raise_if_any(f"the window on tab {tab}")
                return
            time.sleep(0.2)

    def expect_focus(self, stop, what):
        """The control with the keyboard focus is of the stop's class, at its place."""
        kind, place = stop
        expected = {"class": kind, "x": str(place[0]), "y": str(place[1])}
        seen = {}

        def focus_reached():
            seen["focus"] = self.probe.query("focus", TITLE)
            return seen["focus"] == expected
        try:
            wait_for("the focus", focus_reached, limit=10)
        except Failure:
            raise Failure(f"{what}: the focus is on {seen['focus']}, expected {expected}") from None

    def walk_focus(self, screen, key, stops, what):
        """Presses `key` once per stop and expects the focus on each stop in turn."""
        for step, stop in enumerate(stops, 1):
            screen.key(key)
            self.expect_focus(stop, f"{what}, after {step} x {key}")

    def expect_dialog_walk_on(self, tab):
        """The dialog manager's own Tab walk (what anything driving the window as a dialog sees)
        goes once round the stops that the Tab key visits, in the same order: the first pane, then
        the stops of the active tab, nothing of a hidden tab. The strip holds controls of its own,
        so the dialog manager walks into it instead of stopping on it."""
        walk = self.probe.query("tabwalk", TITLE)
        check(walk is not None, "the dialog manager's Tab walk could not be read")
        stops = []
        for n in range(len(walk)):
            kind, x, y = walk.get(f"stop{n}", "?,0,0").rsplit(",", 2)
            stops.append((kind, (int(x), int(y))))
        expected = [WEB_BROWSER1] + STOPS_ON_TAB[tab]
        check(stops == expected,
              f"on tab {tab} the dialog manager's Tab walk stops on {stops}, expected {expected}")

    def expect_focus_mark_change(self, screen, tab, reference, what):
        """The header of the active tab comes to differ from `reference` along the left edge of
        its focus rectangle: the rectangle has appeared or gone."""
        wait_for(what,
                 lambda: focus_mark_rows(reference, screen.shot(f"focus-tab{tab}"), tab) >= 4)

    def expect_tab_order(self, screen):
        """The Tab key walks the controls that take the focus in the order of their tab indexes,
        starting at the first; the strip is one of them, and the controls of hidden tabs are
        passed over."""
        self.expect_focus(WEB_BROWSER1, "at start")
        self.walk_focus(screen, "Tab", [XTAB1, WEB_BROWSER1], "on tab 0")

    # The scenarios.
    def scenario_window(self):
        self.register_recorder()
        self.start_server()
        self.start_program()
        info = self.window()
        check(int(info["client_width"]) == CLIENT[0] and int(info["client_height"]) == CLIENT[1],
              f"client area {info['client_width']} x {info['client_height']}, expected {CLIENT}")
        check(info["sizable"] == "1", f"window state {info}")
        client = (int(info["client_x"]), int(info["client_y"]))
        screen = Screen(self.wine, self.work, client)
        screen.park()
        corner = (int(info["window_x"]), int(info["window_y"]))
        icon = os.path.join(self.args.pictures, "dunvello.ico")
        wait_for("the program's icon in the title bar",
                 lambda: shows_icon(screen.whole("title-bar"), corner, client, icon))

        # The slot-games pane loads at start, the scores pane at the first tick, once.
        start = self.wait_requests(2, "the start-up requests")
        first = [self.request(self.site, "/cycling/"), self.request(self.scores, "/soft/")]
        check(start[:2] == first, f"start-up requests {start}")

        checks = Checks(self.args.pictures, self.system_colour(15),
                        {i: self.system_colour(i) for i in TEXT_COLOURS}, drawn=self.drawn)
        app_workspace = self.system_colour(12)
        self.expect_tab(screen, checks, 0, app_workspace)
        self.expect_tab_order(screen)

        # Nothing is bound to these: the banner, the headings, the notice line, the strip over
        # the covered picture, and the header of the tab already shown.
        for point in [centre(ON_WINDOW["Image8"]), centre(ON_WINDOW["Label1"]),
                      centre(on_strip(TABS[0]["Label3"])), centre(on_strip(TABS[0]["Label4"])),
                      centre(on_strip(TABS[0]["Label5"])), centre(ON_WINDOW["Image2"]),
                      centre(header_rect(0))]:
            screen.click(*point)

        opened = []
        for tab in range(3):
            if tab:
                screen.click(*centre(header_rect(tab)))
                self.expect_tab(screen, checks, tab, app_workspace)
            if tab == 2:
                screen.click(*centre(on_strip(TABS[2]["Label2"])))  # no handler either
            for name, path in PICTURE_PATHS:
                if name in TABS[tab]:
                    screen.click(*centre(on_strip(TABS[tab][name])))
                    opened.append(self.site_address(path))
                    got = self.wait_opens(len(opened), f"the shell's open for {name}")
                    check(got == opened, f"after a click on {name} the shell opened {got}, "
                                         f"expected {opened}")

        for tab in (3, 4):
            screen.click(*centre(header_rect(tab)))
            self.expect_tab(screen, checks, tab, app_workspace)

        screen.click(*centre(on_strip(TABS[4]["Label11"])))  # the heading: nothing
        expected = [self.request(self.site, "/cycling/"), self.request(self.scores, "/soft/")]
        for label, game in GAMES:
            screen.click(*centre(on_strip(TABS[4][label])))
            expected.append(self.request(self.game, f"/cwguestlogin.do?bankId=675&gameId={game}"))
            got = self.wait_requests(len(expected), f"the guest-play request of {label}")
            check(got == expected, f"after a click on {label} the panes requested {got}")
        screen.click(*centre(on_strip(TABS[4]["Command1"])))
        expected.append(self.request(self.site, "/ski/"))
        got = self.wait_requests(len(expected), "the request of the button")
        check(got == expected, f"after the button the panes requested {got}")

        self.close_and_expect(expected, opened)

    def close_and_expect(self, requests, opened):
        """Closes the window; the program ends with exit code 0, the panes having requested
        exactly `requests` and the shell having opened exactly `opened`."""
        check(self.probe.query("close", TITLE) is not None,
              "the window could not be asked to close")
        code = self.wait_exit()
        check(code == 0, f"the program ended with exit code {code} after its window closed")
        check(self.requests() == requests, f"requests {self.requests()}, expected {requests}")
        check(read_lines(self.opens) == opened, f"opened {read_lines(self.opens)}")

    def expect_after_double_click(self, screen, double, single, wait, expected, what):
        """A double-click on `double`, then a click on `single`: the log is then exactly
        `expected`, which ends with the double-click's outcome and then the click's."""
        screen.double_click(*double)
        screen.click(*single)
        got = wait(len(expected), what)
        check(got == expected, f"{what}: {got}, expected {expected}")

    def start_and_settle(self):
        """Starts the server and the program and waits for the two start-up requests; the screen,
        those requests and the checks of what the window shows."""
        self.start_server()
        self.start_program()
        info = self.window()
        screen = Screen(self.wine, self.work, (int(info["client_x"]), int(info["client_y"])))
        screen.park()
        requests = [self.request(self.site, "/cycling/"), self.request(self.scores, "/soft/")]
        check(self.wait_requests(2, "the start-up requests") == requests,
              f"start-up requests {self.requests()}")
        checks = Checks(self.args.pictures, self.system_colour(15),
                        {i: self.system_colour(i) for i in TEXT_COLOURS}, drawn=self.drawn)
        return screen, requests, checks

    def scenario_input(self):
        """The keyboard alone reaches every tab; a double-click is one click on a picture or a label
        and two on the button."""
        self.register_recorder()
        screen, requests, checks = self.start_and_settle()
        app_workspace = self.system_colour(12)
        self.expect_tab(screen, checks, 0, app_workspace)

        # Tab reaches the strip after WebBrowser1 (Label1 takes no focus), which shows it on the
        # active header; on tab 0 every other stop lies on a hidden tab, so Tab and Shift+Tab
        # only ever alternate between the two.
        self.expect_focus(WEB_BROWSER1, "at start")
        self.expect_dialog_walk_on(0)
        unfocused = screen.shot("tab0-unfocused")
        self.walk_focus(screen, "Tab", [XTAB1], "from the start")
        self.expect_focus_mark_change(screen, 0, unfocused, "a focus rectangle on header 0")
        self.walk_focus(screen, "Tab", [WEB_BROWSER1, XTAB1] * 3, "on tab 0")
        self.walk_focus(screen, "shift+Tab", [WEB_BROWSER1, XTAB1] * 3, "on tab 0")

        # Right goes on to the next tab and the focus stays on the strip; Tab then stops on the
        # controls of that tab only, forwards and backwards.
        for tab in range(1, 5):
            screen.key("Right")
            self.expect_tab(screen, checks, tab, app_workspace)
            self.expect_focus(XTAB1, f"after Right to tab {tab}")
            self.expect_dialog_walk_on(tab)
            focused = screen.shot(f"tab{tab}-focused")
            self.walk_focus(screen, "Tab", STOPS_ON_TAB[tab] + [WEB_BROWSER1], f"on tab {tab}")
            self.expect_focus_mark_change(screen, tab, focused,
                                          f"the focus rectangle on header {tab} to go")
            self.walk_focus(screen, "Tab", [XTAB1], f"on tab {tab}")
            self.walk_focus(screen, "shift+Tab",
                            [WEB_BROWSER1] + STOPS_ON_TAB[tab][::-1] + [XTAB1], f"on tab {tab}")
        screen.key("Left")
        self.expect_tab(screen, checks, 3, app_workspace)
        self.expect_dialog_walk_on(3)
        screen.key("Right")
        self.expect_tab(screen, checks, 4, app_workspace)

        # On the button, Enter and Space each click it once.
        self.walk_focus(screen, "Tab", STOPS_ON_TAB[4], "to the button")
        for key in ("Return", "space"):
            screen.key(key)
            requests.append(self.request(self.site, "/ski/"))
            got = self.wait_requests(len(requests), f"the request of {key} on the button")
            check(got == requests, f"after {key} on the button the panes requested {got}")

        # A double-click on a label is one click: its second press does nothing. The push button
        # takes each press for a click.
        games = dict(GAMES)
        for double, single in [("Label6", "Label7"), ("Command1", "Label8")]:
            if double == "Command1":
                requests += [self.request(self.site, "/ski/")] * 2
            else:
                requests.append(self.request(
                    self.game, f"/cwguestlogin.do?bankId=675&gameId={games[double]}"))
            requests.append(self.request(
                self.game, f"/cwguestlogin.do?bankId=675&gameId={games[single]}"))
            self.expect_after_double_click(screen, centre(on_strip(TABS[4][double])),
                                           centre(on_strip(TABS[4][single])), self.wait_requests,
                                           requests, f"requests after a double-click on {double}")
        # The button had the focus; a click on a header hides it with its tab, and the focus goes to
        # the strip, where Space clicks nothing.
        screen.click(*centre(header_rect(0)))
        self.expect_tab(screen, checks, 0, app_workspace)
        self.expect_focus(XTAB1, "after a click on header 0")
        screen.key("space")
        opened = [self.site_address("/impressive-olympic-figures/"),
                  self.site_address("/top-football-matches/")]
        self.expect_after_double_click(screen, centre(on_strip(TABS[0]["Image1"])),
                                       centre(on_strip(TABS[0]["Image3"])), self.wait_opens,
                                       opened, "the shell's opens after a double-click on Image1")

        self.close_and_expect(requests, opened)

    def scenario_focus_return(self):
        """The window gives the keyboard focus back to the control that had it when it is activated
        again: by a click on its caption bar, by the closing of the window that was active, and by
        a restore after a minimise. Each time Space then clicks the button once."""
        screen, requests, checks = self.start_and_settle()
        screen.click(*centre(header_rect(4)))
        self.expect_tab(screen, checks, 4, self.system_colour(12))
        self.expect_focus(XTAB1, "after a click on header 4")
        self.walk_focus(screen, "Tab", STOPS_ON_TAB[4], "to the button")
        button = STOPS_ON_TAB[4][-1]
        # On the middle of the caption bar, clear of the icon and the caption buttons.
        info = self.window()
        caption = (int(info["window_x"]) + 400,
                   (int(info["window_y"]) + int(info["client_y"])) // 2)

        def space_clicks_the_button(how):
            self.expect_active(TITLE, True, how)
            self.expect_focus(button, how)
            screen.key("space")
            requests.append(self.request(self.site, "/ski/"))
            got = self.wait_requests(len(requests), f"the request of Space {how}")
            check(got == requests, f"after Space {how} the panes requested {got}")

        other = self.start_other()
        self.expect_active(TITLE, False, "with another window shown")
        self.wine.x("xdotool", "mousemove", "--sync", *map(str, caption), "click", "1")
        screen.park()
        space_clicks_the_button("after a click on the caption bar")

        def minimise_and_restore():
            # Wine 8 without a window manager leaves a minimised window the active one.
            check(self.probe.query("minimize", TITLE) is not None,
                  "the window could not be minimised")
            wait_for("the window to be minimised",
                     lambda: (self.probe.query("window", TITLE) or {}).get("minimized") == "1")
            check(self.probe.query("restore", TITLE) is not None,
                  "the window could not be restored")
            wait_for("the window to be restored",
                     lambda: (self.probe.query("window", TITLE) or {}).get("minimized") == "0")

        minimise_and_restore()
        space_clicks_the_button("after a restore")
        # With the focus on the pane: the pane has it again, not the control that had it at an
        # earlier deactivation.
        pane = STOPS_ON_TAB[4][0]
        self.walk_focus(screen, "shift+Tab", [pane], "to the pane")
        minimise_and_restore()
        self.expect_focus(pane, "after a restore with the focus on the pane")
        self.walk_focus(screen, "Tab", [button], "back to the button")

        self.wine.x("xdotool", "mousemove", "--sync", str(other[0] + 40), str(other[1] + 40),
                    "click", "1")
        screen.park()
        self.expect_active(OTHER_TITLE, True, "after a click on the other window")
        self.expect_active(TITLE, False, "after a click on the other window")
        check(self.probe.query("close", OTHER_TITLE) is not None,
              "the other window could not be asked to close")
        wait_for("the other window's program to end", lambda: self.other.poll() is not None)
        space_clicks_the_button("after the other window closed")

        self.close_and_expect(requests, [])

    @contextlib.contextmanager
    def screen_dpi(self, dpi):
        """The prefix's screen resolution set to dpi for the programs started inside, then put back
        as it was for the other tests of the shared prefix (they wait for this one: display lock).
        Wine reads it when a program starts; the wineserver need not restart."""
        key = r"HKCU\Control Panel\Desktop"
        before = self.wine.run("reg", "query", key, "/v", "LogPixels", check_exit=False)
        self.wine.run("reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f")
        try:
            yield
        finally:
            old = [line.split()[-1] for line in before.stdout.splitlines() if "LogPixels" in line]
            if before.returncode == 0 and old:
                self.wine.run("reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                              str(int(old[0], 16)), "/f")
            else:
                self.wine.run("reg", "delete", key, "/v", "LogPixels", "/f")

    def scenario_window_120dpi(self):
        """At 120 dots per inch the window, Label1's box and Label1's text all grow by 120/96, and
        the strip's headers with them; pictures keep their natural size."""
        dpi = LARGE_DPI
        with self.screen_dpi(dpi):
            self.start_program()
            info = self.window()
            client = tuple(pixels(t, dpi) for t in CLIENT_TWIPS)
            got = (int(info["client_width"]), int(info["client_height"]))
            check(got == client, f"client area {got} at {dpi} dpi, expected {client}")
            screen = Screen(self.wine, self.work, (int(info["client_x"]), int(info["client_y"])))
            screen.park()
            button_face = self.system_colour(15)
            checks = Checks(self.args.pictures, button_face,
                            {i: self.system_colour(i) for i in TEXT_COLOURS}, dpi, self.drawn)
            label1 = tuple(pixels(t, dpi) for t in LABEL1_TWIPS)
            image8 = (pixels(IMAGE8_TWIPS[0], dpi), pixels(IMAGE8_TWIPS[1], dpi), 850, 100)
            strip_x, strip_y = (pixels(t, dpi) for t in STRIP_TWIPS)
            band = pixels(HEADER_HEIGHT_TWIPS, dpi)
            deadline = time.monotonic() + LIMIT
            while True:
                checks.errors = []
                shot = screen.shot(f"{dpi}dpi", client)
                checks.label(shot, "Label1", label1, PURPLE)
                checks.label_text(shot, "Label1", label1)
                checks.whole_text(shot, "Label1", label1)
                checks.picture(shot, "Image8", image8, PURPLE)
                checks.colour_at(shot, (strip_x + 3, strip_y + band - 1), PALE_YELLOW,
                                 "bottom of the active header", 12)
                checks.colour_at(shot, (strip_x + 3, strip_y + band), button_face,
                                 "the strip just below its headers")
                if not checks.errors or time.monotonic() > deadline:
                    checks.raise_if_any(f"the window at {dpi} dpi")
                    break
                time.sleep(0.2)
            check(self.probe.query("close", TITLE) is not None,
                  "the window could not be asked to close")
            code = self.wait_exit()
            check(code == 0, f"the program ended with exit code {code}")

    def error_box(self):
        return wait_for("the error message box", lambda: self.probe.query("box", BOX_CAPTION))

    def scenario_error_in_load(self):
        self.start_server()
        self.start_program("load")
        box = self.error_box()
        check("Form_Load" in box["text"] and "WebBrowser3.Navigate" in box["text"],
              f"message box text {box['text']!r}")
        check(box["owner_visible"] == "0", "the window was shown before its load handler ended")
        code = self.wait_exit()
        check(code == 1, f"the program ended with exit code {code}, expected 1")
        check(self.requests() == [], f"requests after a failed load: {self.requests()}")

    def scenario_error_in_timer(self):
        self.start_server()
        self.start_program("timer")
        box = self.error_box()
        check("Timer1_Timer" in box["text"] and "Timer1.Enabled" in box["text"],
              f"message box text {box['text']!r}")
        check(box["owner_visible"] == "1", "the window was not shown before the first tick")
        code = self.wait_exit()
        check(code == 1, f"the program ended with exit code {code}, expected 1")
        # The load's request arrives on the pane's own time; the scores pane is never touched.
        self.wait_requests(1, "the load request")
        check(self.requests() == [self.request(self.site, "/cycling/")],
              f"requests after a failed tick: {self.requests()}")


def main():
    parser = argparse.ArgumentParser()
    for option in ("state", "work", "probe", "recorder", "server", "pictures", "program"):
        parser.add_argument(f"--{option}", required=True)
    parser.add_argument("--ports", type=int, nargs=3, required=True)
    parser.add_argument("scenario", choices=["window", "input", "focus-return", "window-120dpi",
                                             "error-in-load", "error-in-timer"])
    args = parser.parse_args()
    run = Run(args)
    try:
        getattr(run, "scenario_" + args.scenario.replace("-", "_"))()
    except (Failure, subprocess.SubprocessError) as failure:
        print(f"FAIL: {failure}\n(screenshots and logs in {run.work})", file=sys.stderr)
        return 1
    finally:
        run.stop_all()
    print(f"{args.scenario}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
