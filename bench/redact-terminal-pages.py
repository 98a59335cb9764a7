#!/usr/bin/env python3
"""glimra-cli redact on real terminal pages, checked with the tesseract command.

Shows a `.env` page of made-up secrets (cloud keys, vendor tokens, a JWT that
wraps, a private key body, passwords in URLs, a connection string, a card,
an IBAN, an address, a phone, a bearer header) between harmless lines in an
xterm (DejaVu Sans Mono, 11 and 14 px, dark and light), grabs the window,
redacts it with glimra-cli and reads both pictures with the tesseract command
at 3x. Prints, per page, the secrets readable before and after, the harmless
lines legible before and after, and the harmless lines whose ink pixels the
redaction changed (rows of xterm's character grid). Needs an X display (run it under
scripts/test-env.sh), xterm, maim, ffmpeg and tesseract.
  scripts/test-env.sh python3 bench/redact-terminal-pages.py [build-dir] [--keep DIR] [--seed N]
"""

import argparse
import base64
import json
import os
import random
import shutil
import string
import subprocess
import sys
import tempfile
import time

UP, LO, DIG = string.ascii_uppercase, string.ascii_lowercase, string.digits
ALNUM = UP + LO + DIG
B64 = ALNUM + "+/"
B64URL = ALNUM + "-_"

STYLES = [(11, True), (11, False), (14, True), (14, False)]
COLUMNS = 80
BORDER = 6  # xterm's inner border, pixels
READABLE_PIECE = 8  # characters of a secret that, read back in one run, count as readable


def luhn_complete(digits):
    total = 0
    for i, d in enumerate(reversed(digits)):
        d = int(d)
        if i % 2 == 0:
            d *= 2
            if d > 9:
                d -= 9
        total += d
    return digits + str((10 - total % 10) % 10)


def iban(rng):
    bank = "".join(rng.choice(UP) for _ in range(4))
    account = "".join(rng.choice(DIG) for _ in range(14))
    numeric = "".join(str(int(c, 36)) for c in bank + account + "GB00")
    check = 98 - int(numeric) % 97
    text = "GB%02d%s%s" % (check, bank, account)
    return " ".join(text[i:i + 4] for i in range(0, len(text), 4))


def page(seed):
    """The page's lines and its secrets: (name, value, lines the value takes)."""
    rng = random.Random(seed)

    def s(alphabet, n):
        return "".join(rng.choice(alphabet) for _ in range(n))

    def b64url(raw):
        return base64.urlsafe_b64encode(raw.encode()).decode().rstrip("=")

    jwt = ".".join([
        b64url('{"alg":"HS256","typ":"JWT"}'),
        b64url('{"sub":"%s","name":"%s","iat":%d}' % (s(DIG, 10), s(LO, 9), 1700000000 + rng.randrange(10**7))),
        s(B64URL, 43),
    ])
    card = luhn_complete("4" + s(DIG, 14))
    pem = ["MIIEv" + s(B64, 59), s(B64, 64), s(B64, 64), s(B64, 22) + "=="]
    secrets = [
        ("AWS_ACCESS_KEY_ID=", "AKIA" + s(UP + DIG, 16)),
        ("AWS_SECRET_ACCESS_KEY=", s(B64, 40)),
        ("GITHUB_TOKEN=", "ghp_" + s(ALNUM, 36)),
        ("GITHUB_PAT=", "github_pat_" + s(ALNUM, 22) + "_" + s(ALNUM, 59)),
        ("GITLAB_TOKEN=", "glpat-" + s(ALNUM, 20)),
        ("SLACK_BOT_TOKEN=", "xoxb-" + s(DIG, 12) + "-" + s(DIG, 13) + "-" + s(ALNUM, 24)),
        ("SLACK_WEBHOOK=", "https://hooks.slack.com/services/T%s/B%s/%s" % (s(UP + DIG, 8), s(UP + DIG, 10),
                                                                                s(ALNUM, 24))),
        ("STRIPE_SECRET_KEY=", "sk_live_" + s(ALNUM, 40)),
        ("NPM_TOKEN=", "npm_" + s(ALNUM, 36)),
        ("HF_TOKEN=", "hf_" + s(ALNUM, 34)),
        ("GOOGLE_API_KEY=", "AIza" + s(ALNUM + "-_", 35)),
        ("SESSION_JWT=", jwt),
        ("REDIS_URL=redis://default:", s(ALNUM, 18), "@cache-01:6379/0"),
        ("SMTP_URL=smtp://mailer:", s(ALNUM, 8) + "-" + s(ALNUM, 8), "@smtp.example.net:587"),
        ("DATABASE_URL=postgres://app_user:", s(ALNUM, 20), "@db.internal:5432/app"),
        ("AZURE_STORAGE=DefaultEndpointsProtocol=https;AccountName=glimrastage;AccountKey=", s(B64, 86) + "==",
         ";EndpointSuffix=core.windows.net"),
        ("CARD_NUMBER=", " ".join(card[i:i + 4] for i in range(0, 16, 4))),
        ("PAYOUT_IBAN=", iban(rng)),
        ("ADMIN_EMAIL=", "%s.%s@%s.example.com" % (s(LO, 6), s(LO, 8), s(LO, 5))),
        ("SUPPORT_PHONE=", "+44 %s %s %s" % (s(DIG, 2), s(DIG, 4), s(DIG, 4))),
        ("AUTH_HEADER=Authorization: ", "Bearer " + s(B64URL, 40)),
    ]
    harmless = ["NODE_ENV=production", "PORT=8080", "LOG_LEVEL=debug", "APP_NAME=glimra-staging", "WORKERS=4",
                "TIMEOUT_SECONDS=30", "FEATURE_FLAGS=beta,ocr", "CACHE_TTL=3600", "REGION=eu-west-1",
                "MAX_UPLOAD_MB=25", "TZ=Europe/Istanbul", "SENTRY_ENVIRONMENT=staging", "DEBUG=false",
                "RETRY_LIMIT=5", "MAX_TOKENS=4096", "TOKENIZER=bert-base-uncased", "$ cat deploy_key.pem"]
    lines = ["$ cat .env"]
    found = []
    for i, entry in enumerate(secrets):
        before, value = entry[0], entry[1]
        after = entry[2] if len(entry) > 2 else ""
        lines.append(before + value + after)
        found.append({"name": before.split("=")[0], "value": value})
        if i < len(harmless) - 1:
            lines.append(harmless[i])
    lines.append(harmless[-1])
    lines.append("-----BEGIN PRIVATE KEY-----")
    lines += pem
    lines.append("-----END PRIVATE KEY-----")
    found.append({"name": "PRIVATE_KEY", "value": "".join(pem)})
    return lines, found, harmless


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, **kw)


def wait_for(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise SystemExit("redact-terminal-pages: timed out waiting for " + what)


def grab_xterm(text_file, pixel_size, dark, png, rows):
    title = "glimra-redact-probe-%d" % os.getpid()
    colours = ["-bg", "#1e1e1e", "-fg", "#d4d4d4"] if dark else ["-bg", "#ffffff", "-fg", "#1c1c20"]
    xterm = subprocess.Popen(["xterm", "-T", title, "-fa", "DejaVu Sans Mono:pixelsize=%d" % pixel_size,
                              "-geometry", "%dx%d+0+0" % (COLUMNS, rows), "-b", str(BORDER), "+sb"] + colours +
                             ["-e", "sh", "-c", 'printf "$ cat .env\\n"; cat "$0"; printf "$ "; exec sleep 600', text_file])
    try:
        window = wait_for(lambda: subprocess.run(["xdotool", "search", "--name", title], capture_output=True,
                                                 text=True).stdout.split(), 30, "the xterm window")[0]
        previous = None

        def settled():
            nonlocal previous
            subprocess.run(["maim", "-i", window, png], check=True)
            with open(png, "rb") as f:
                data = f.read()
            same = data == previous
            previous = data
            return same
        wait_for(settled, 30, "the xterm page to settle")
    finally:
        xterm.terminate()
        xterm.wait()


def enlarge(src, dst):
    run(["ffmpeg", "-loglevel", "error", "-y", "-i", src, "-vf", "scale=iw*3:ih*3:flags=bicubic", dst])


def read(png):
    # One column of lines: the automatic layout takes a page of blurred boxes for pictures.
    return run(["tesseract", png, "-", "-l", "eng", "--psm", "4"], env=dict(os.environ, OMP_THREAD_LIMIT="1")).stdout


def grey_pixels(png):
    """The picture's size and its grey levels, row by row."""
    size = run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height",
                "-of", "csv=p=0", png]).stdout.strip().split(",")
    width, height = int(size[0]), int(size[1])
    data = subprocess.run(["ffmpeg", "-loglevel", "error", "-i", png, "-f", "rawvideo", "-pix_fmt", "gray", "-"],
                          check=True, capture_output=True).stdout
    return width, height, data


def harmless_ink_lost(before, after, lines, harmless, rows, dark):
    """Per harmless line that lost any: the share of its ink pixels the redaction changed.
    None when the grab is not whole cells (a window frame around it shifts xterm's grid)."""
    width, height, old = grey_pixels(before)
    if (width - 2 * BORDER) % COLUMNS or (height - 2 * BORDER) % rows:
        return None
    _, _, new = grey_pixels(after)
    cell_w, cell_h = (width - 2 * BORDER) // COLUMNS, (height - 2 * BORDER) // rows
    ground, text = (0x1e, 0xd4) if dark else (0xff, 0x1c)
    lost = {}
    row = 0
    for line in lines:
        if line in harmless:
            ink = changed = 0
            for y in range(BORDER + row * cell_h, BORDER + (row + 1) * cell_h):
                for x in range(BORDER, BORDER + COLUMNS * cell_w):
                    i = y * width + x
                    # Ink: at least 40 % of the way from the ground to the text colour.
                    if abs(old[i] - ground) * 5 >= abs(text - ground) * 2:
                        ink += 1
                        changed += old[i] != new[i]
            if changed:
                lost[line] = changed / ink
        row += max(1, (len(line) + COLUMNS - 1) // COLUMNS)
    return lost


def compact(text):
    return "".join(text.split()).lower()


def readable(secret, text):
    value = compact(secret)
    piece = min(READABLE_PIECE, len(value))
    return any(value[i:i + piece] in text for i in range(len(value) - piece + 1))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--keep", help="folder to keep the pictures and the page in")
    parser.add_argument("--seed", type=int, default=55)
    args = parser.parse_args()
    cli = os.path.join(args.build, "bin", "glimra-cli")
    work = args.keep or tempfile.mkdtemp(prefix="glimra-redact-pages.")
    os.makedirs(work, exist_ok=True)
    lines, secrets, harmless = page(args.seed)
    text_file = os.path.join(work, "page.env")
    with open(text_file, "w") as f:
        f.write("\n".join(lines[1:]) + "\n")
    with open(os.path.join(work, "secrets.json"), "w") as f:
        json.dump({"secrets": secrets, "harmless": harmless}, f, indent=1)
    rows = sum((len(line) + COLUMNS - 1) // COLUMNS for line in lines) + 2
    totals = [0, 0, 0, 0]
    for pixel_size, dark in STYLES:
        name = "xterm-%d-%s" % (pixel_size, "dark" if dark else "light")
        shot = os.path.join(work, name + ".png")
        redacted = os.path.join(work, name + "-redacted.png")
        grab_xterm(text_file, pixel_size, dark, shot, rows)
        started = time.monotonic()
        summary = run([cli, "redact", shot, "--out", redacted]).stdout.strip()
        seconds = time.monotonic() - started
        texts = []
        for png in (shot, redacted):
            big = png[:-4] + "-3x.png"
            enlarge(png, big)
            texts.append(compact(read(big)))
        counts = [sum(readable(s["value"], t) for s in secrets) for t in texts]
        legible = [sum(compact(h) in t for h in harmless) for t in texts]
        lost = [h for h in harmless if compact(h) in texts[0] and compact(h) not in texts[1]]
        ink_lost = harmless_ink_lost(shot, redacted, lines, harmless, rows, dark)
        left = [s["name"] for s in secrets if readable(s["value"], texts[1])]
        print("%-16s secrets readable %2d/%d before, %2d after; harmless legible %2d/%d before, %2d after; "
              "redact %.1f s: %s" % (name, counts[0], len(secrets), counts[1], legible[0], len(harmless), legible[1],
                                     seconds, summary))
        if left:
            print("    still readable: " + ", ".join(left))
        if lost:
            print("    lost: " + ", ".join(lost))
        if ink_lost is None:
            print("    harmless lines that lost ink: not counted, the grab is not whole cells (a window frame?)")
        else:
            print("    harmless lines that lost ink: %d%s" % (len(ink_lost), "".join(
                "; %s %.1f %%" % (line, 100 * share) for line, share in ink_lost.items())))
        totals = [totals[0] + counts[0], totals[1] + counts[1], totals[2] + legible[0], totals[3] + legible[1]]
    print("all pages        secrets readable %d before, %d after; harmless legible %d before, %d after"
          % tuple(totals))
    if not args.keep:
        shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
