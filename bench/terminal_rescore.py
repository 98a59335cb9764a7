#!/usr/bin/env python3
"""Scores a run of bench/redact-terminal-pages.py again from the readings it kept.

  python3 bench/terminal_rescore.py RUN.json KEPT-DIR OUT.json

Nothing is grabbed, redacted or read again: for each result of RUN.json the page truth
(page.json, neighbour-page.json) and the readings (KIND-LABEL-after-distance.txt,
-after-plain.txt and, on the kinds read before redaction, -before-*.txt) are taken from
KEPT-DIR (the run's --keep folder) and scored with the bench's own check (score_readings),
so a run made before the check changed counts as a run made after it. What the readings
decide is rebuilt: the totals, secrets_after, contacts_after, addresses_after, the counts
readable before and unread_before. What comes from the pictures is kept as the run wrote it:
harmless_changed (ink compared pixel by pixel), window_offset, cell, the redaction's summary
and its wall and CPU seconds. A result that failed stays as it was.

Prints, per grab and terminal, the items whose verdict after redaction changed; writes OUT.json
in the run's form (terminal_findings.py reads it).
"""

import argparse
import importlib.util
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
READING_PARTS = ("distance", "plain")  # in the order the bench joins them


def load_bench():
    spec = importlib.util.spec_from_file_location("redact_terminal_pages",
                                                  os.path.join(HERE, "redact-terminal-pages.py"))
    bench = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(bench)
    return bench


def kept_reading(stem, when):
    """The text the bench read of a terminal's part of a picture, as it joined it; None when the run
    did not read it (no file of either part)."""
    paths = ["%s-%s-%s.txt" % (stem, when, part) for part in READING_PARTS]
    present = [os.path.isfile(path) for path in paths]
    if not any(present):
        return None
    if not all(present):
        raise RuntimeError("only part of the reading %s-%s was kept" % (os.path.basename(stem), when))
    texts = []
    for path in paths:
        with open(path) as f:
            texts.append(f.read())
    return "\n".join(texts)


def page_terminals(bench, folder, style, labels):
    """The truth of each terminal the grabs of a page hold, as the bench built it when it measured."""
    with open(os.path.join(folder, "page.json")) as f:
        page = json.load(f)
    terminals = {}
    if "A" in labels:
        terminals["A"] = bench.terminal_of(page, style, "A", os.path.join(folder, "aligned-window.png"))
    if "B" in labels:
        with open(os.path.join(folder, "neighbour-page.json")) as f:
            other = json.load(f)
        terminals["B"] = bench.terminal_of(other, labels["B"], "B", os.path.join(folder, "neighbour-window.png"))
    if "C" in labels:
        terminals["C"] = bench.control_of(page, style, os.path.join(folder, "control-window.png"))
    return terminals


def item_key(item):
    return item["kind"], item["line"], item["name"], item["secret"]


def rescore_result(bench, result, kept):
    """The result with what its kept readings decide scored again; the changes as text lines."""
    if "error" in result:
        return result, []
    folder = os.path.join(kept, "seed-%d" % result["seed"], result["style"])
    labels = {t["label"]: t["style"] for t in result["terminals"]}
    terminals = page_terminals(bench, folder, result["style"], labels)
    rescored, changes = dict(result), []
    rescored["terminals"] = []
    for old in result["terminals"]:
        terminal = terminals[old["label"]]
        stem = os.path.join(folder, "%s-%s" % (result["kind"], old["label"]))
        read_after = kept_reading(stem, "after")
        if read_after is None:
            raise RuntimeError("no kept reading %s-after (was the run made with --keep?)" % stem)
        read_before = kept_reading(stem, "before")
        if (read_before is None) != (old["secrets_before"] is None):
            raise RuntimeError("the kept readings of %s before redaction do not match the run" % stem)
        new = dict(old)
        new.update(bench.score_readings(terminal, bench.address_items(terminal), read_before, read_after))
        for key in ("secrets_total", "contacts_total", "addresses_total"):
            if key in old and old[key] != new[key]:
                raise RuntimeError("%s: %s was %d, the kept page gives %d" % (stem, key, old[key], new[key]))
        for what in ("secrets_after", "contacts_after", "addresses_after"):
            was = {item_key(s) for s in old.get(what, [])}
            now = {item_key(s) for s in new[what]}
            for sign, keys in (("+", now - was), ("-", was - now)):
                for kind, line, name, value in sorted(keys):
                    changes.append("%s %s %s %s: %s %s line %d %s" % (
                        sign, result["style"], result["kind"], old["label"], kind, name, line + 1, value))
        rescored["terminals"].append(new)
    return rescored, changes


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("run", help="the --json of the run")
    parser.add_argument("kept", help="the run's --keep folder")
    parser.add_argument("out", help="where to write the results scored again")
    args = parser.parse_args()
    bench = load_bench()
    with open(args.run) as f:
        run = json.load(f)
    results, changes = [], []
    for result in run["results"]:
        try:
            rescored, changed = rescore_result(bench, result, os.path.abspath(args.kept))
        except (OSError, RuntimeError, KeyError) as error:
            raise SystemExit("terminal_rescore: %s %s: %s" % (result["style"], result["kind"], error))
        results.append(rescored)
        changes.extend(changed)
    for line in changes:
        print(line)
    print("%d verdicts after redaction changed (+ now readable, - no longer)" % len(changes))
    with open(args.out, "w") as f:
        json.dump(dict(run, results=results, rescored_from=os.path.abspath(args.run)), f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
