#!/usr/bin/env python3
"""Checks that the page bench still draws what an earlier revision drew: the styles a style seed gives
with the earlier revision's axes (redact-terminal-pages.py's DRAW_AXES) and the default styles, and the page
of each seed in each of those styles (text, colours, secrets and harmless items), compared as JSON. A new
axis or syntax list must come from Randoms of its own, so that runs of earlier rounds can be repeated.

  python3 bench/check-page-identity.py [--base main] [--seeds 714521,733946,540479] [--style-seed 1,2]
      [--count 12]
  python3 bench/check-page-identity.py --truth [--seeds …] [--style-seed …] [--count …]

With --truth it checks the worktree's pages instead, drawn with all of its axes: that each secret's text lies on
the row the page's truth names for it and that no harmless item's text holds a secret of the page (8 characters
or more), so that a new syntax's look-alikes are not counted as secrets' rows or its secrets as harmless text.

Needs git (the base's bench files are read with `git show`). Pages shown in vim are compared before vim lays
them out (no vim is run). Exits 1 and names the first differences when anything differs.
"""

import argparse
import importlib.util
import json
import os
import subprocess
import sys
import tempfile

BENCH_FILES = ("redact-terminal-pages.py", "terminal_pages.py", "terminal_values.py")


def load(folder):
    sys.path.insert(0, folder)
    spec = importlib.util.spec_from_file_location("bench_under_check", os.path.join(folder, BENCH_FILES[0]))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    # vim lays out its page by running vim: the page before it is what the generator draws.
    module.vim_view = lambda page: page
    return module


def dump(folder, axes, seeds, style_seeds, count):
    """Styles and pages as the bench in `folder` draws them, as JSON on stdout."""
    bench = load(folder)
    styles = list(bench.DEFAULT_STYLES)
    for style_seed in style_seeds:
        styles += bench.draw_styles(count, style_seed, axes)
    pages = {}
    for seed in seeds:
        for style in styles:
            try:
                pages["%d %s" % (seed, style)] = bench.style_page(seed, style)
            except SystemExit as error:
                pages["%d %s" % (seed, style)] = {"refused": str(error)}
    json.dump({"axes": list(bench.DRAW_AXES), "styles": styles, "pages": pages}, sys.stdout, sort_keys=True)


def drawn(folder, axes, args):
    command = [sys.executable, os.path.abspath(__file__), "--dump", folder, "--seeds", ",".join(map(str, args.seeds)),
               "--style-seed", ",".join(map(str, args.style_seed)), "--count", str(args.count)]
    if axes is not None:
        command += ["--axes", ",".join(axes)]
    return json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)


def differences(old, new, where="", limit=5):
    """Up to `limit` places where the JSON values `old` and `new` differ."""
    if type(old) is not type(new):
        return ["%s: %r != %r" % (where, old, new)]
    if isinstance(old, dict):
        found = []
        for key in sorted(set(old) | set(new)):
            if key not in old or key not in new:
                found.append("%s/%s: only in the %s" % (where, key, "base" if key in old else "worktree"))
            else:
                found += differences(old[key], new[key], "%s/%s" % (where, key), limit - len(found))
            if len(found) >= limit:
                break
        return found[:limit]
    if isinstance(old, list):
        if len(old) != len(new):
            return ["%s: %d items != %d" % (where, len(old), len(new))]
        found = []
        for index, (a, b) in enumerate(zip(old, new)):
            found += differences(a, b, "%s[%d]" % (where, index), limit - len(found))
            if len(found) >= limit:
                break
        return found
    return [] if old == new else ["%s: %r != %r" % (where, old, new)]


def squeezed(text):
    return "".join(text.split())


def truth_errors(page):
    """Where the page's truth contradicts its text (check_truth)."""
    errors = []
    secrets = []
    for secret in page["secrets"]:
        row = secret.get("text", "")
        if secret.get("match") == "digits":
            part, where = "".join(c for c in secret["secret"] if c.isdigit()), "".join(c for c in row if c.isdigit())
        else:
            part, where = squeezed(secret["secret"]), squeezed(row)
        if part not in where:
            errors.append("secret %r (%s) not on its row %r" % (secret["secret"], secret.get("syntax"), row[:80]))
        if len(part) >= 8 and secret.get("match") != "digits":
            secrets.append((part, secret.get("syntax")))
    for item in page["harmless"]:
        text = squeezed(item.get("text", ""))
        for part, syntax in secrets:
            if part in text:
                errors.append("harmless %r (%s) holds the secret of %s" % (item.get("text", "")[:80],
                                                                        item.get("name"), syntax))
    return errors


def check_truth(seeds, style_seeds, count):
    """The truth of the worktree's pages, drawn with all its axes: exits 1 naming the first contradictions."""
    bench = load(os.path.dirname(os.path.abspath(__file__)))
    styles = []
    for style_seed in style_seeds:
        styles += bench.draw_styles(count, style_seed, bench.DRAW_AXES)
    found, pages = [], 0
    for seed in seeds:
        for style in styles:
            try:
                page = bench.style_page(seed, style)
            except SystemExit:
                continue
            pages += 1
            found += ["%d %s: %s" % (seed, style, error) for error in truth_errors(page)]
    print("%d pages of %d styles drawn with the axes %s" % (pages, len(styles), ",".join(bench.DRAW_AXES)))
    if found:
        print("%d contradictions:\n  %s" % (len(found), "\n  ".join(found[:20])))
        return 1
    print("truth agrees with the text")
    return 0


def numbers(text):
    return [int(x) for x in text.split(",") if x]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--base", default="main", help="the revision to compare with (default main)")
    parser.add_argument("--seeds", type=numbers, default=[714521, 733946, 540479])
    parser.add_argument("--style-seed", type=numbers, default=[1, 2, 3], help="style seeds drawn from")
    parser.add_argument("--count", type=int, default=12, help="styles drawn from each style seed")
    parser.add_argument("--truth", action="store_true", help="check the worktree's pages' truth against their text")
    parser.add_argument("--dump", help=argparse.SUPPRESS)
    parser.add_argument("--axes", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.dump:
        dump(args.dump, [a for a in (args.axes or "").split(",") if a], args.seeds, args.style_seed, args.count)
        return 0
    if args.truth:
        return check_truth(args.seeds, args.style_seed, args.count)
    here = os.path.dirname(os.path.abspath(__file__))
    top = subprocess.run(["git", "-C", here, "rev-parse", "--show-toplevel"], check=True, capture_output=True,
                         text=True).stdout.strip()
    with tempfile.TemporaryDirectory(prefix="page-identity-") as base:
        for name in BENCH_FILES:
            text = subprocess.run(["git", "-C", top, "show", "%s:bench/%s" % (args.base, name)], check=True,
                                  capture_output=True, text=True).stdout
            with open(os.path.join(base, name), "w") as f:
                f.write(text)
        # The base's axes, asked of the base first; then both drawn with them.
        axes = drawn(base, [], argparse.Namespace(seeds=[], style_seed=[], count=0))["axes"]
        old = drawn(base, axes, args)
        new = drawn(here, axes, args)
    found = differences(old["styles"], new["styles"], "styles") + differences(old["pages"], new["pages"], "pages")
    print("%d styles, %d pages of %s's axes (%s) compared with %s" % (
        len(old["styles"]), len(old["pages"]), args.base, ",".join(axes), "the worktree"))
    if found:
        print("differ:\n  " + "\n  ".join(found))
        return 1
    print("identical")
    return 0


if __name__ == "__main__":
    sys.exit(main())
