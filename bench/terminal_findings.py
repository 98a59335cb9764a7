#!/usr/bin/env python3
"""What the terminal-page bench found, by class.

Reads one or more --json files of bench/redact-terminal-pages.py and prints
the secrets and contact items readable after redaction grouped by syntax,
value shape, colour, name, grab kind, style and text attribute, with example lines; the
harmless rows whose ink changed, by kind; and what even the unredacted
grabs did not read (by colour), so a colour the bench cannot read is seen.

  python3 bench/terminal_findings.py results.json [more.json ...] [--examples N] [--table]

--table prints instead a Markdown table, page x grab kind: secrets readable /
contact items readable / IP addresses readable / harmless rows with changed
ink / redact CPU seconds (a desk grab's two terminals as A + B), and below it
the sums per grab kind. IP addresses (other than 127.0.0.1 and 0.0.0.0) are
items the redactor must cover, counted apart from contact items; results
written before the bench counted them show "-" there.

Where a page was also grabbed as its control (the `control` kind: its text
without colours in DejaVu Sans Mono on white), each leak is put in a cause:
"rule missing" when the same secret stays readable on the control too,
"reading lost" when the control covers it (so the characters were not read
in that font, size or colour).
"""

import argparse
import collections
import json
import re

SECRET_WORDS = re.compile(r"key|secret|token|pass|pwd|cred|auth|pat", re.I)
PROGRAMS = ("urxvt", "vte", "st", "kitty", "alacritty", "mlterm", "mousepad", "qterminal", "pterm")
# The parts a style may end with after its program: views, attributes, syntax lists and spacing.
TAIL_PART = r"attr|less|cg|hl|mux|vim|b\d+|lh\d+|lsp\d+|letsp\d+"
STYLE_TAIL = r"(?:-(?:%s))*$" % TAIL_PART
RENDERING = re.compile(r"-(gray|rgb|bgr|mono)-h(none|slight|full)(?:-split3?)?(?:-w[a-z]+)?(?:-(?:%s))?"
                       % "|".join(PROGRAMS) + STYLE_TAIL)
WEIGHT = re.compile(r"-w([a-z]+)(?:-(?:%s))?" % "|".join(PROGRAMS) + STYLE_TAIL)


def terminals(files):
    for path in files:
        with open(path) as f:
            data = json.load(f)
        for result in data["results"]:
            if "error" in result:
                continue
            for t in result["terminals"]:
                yield result, t


def secret_key(seed, style, secret):
    return seed, style, secret["line"], secret["name"], secret["secret"]


def contrast_band(secret):
    c = secret.get("contrast")
    if c is None:
        return "palette (classic page)"
    for top in (2, 3, 4.5, 7, 12):
        if c < top:
            return "contrast < %s:1" % top
    return "contrast >= 12:1"


def style_part(style, index):
    parts = style.split("-")
    if index == "columns":
        return next((p for p in parts if p.endswith("c") and p[:-1].isdigit()), "80c")
    while re.fullmatch(TAIL_PART, parts[-1]):
        parts = parts[:-1]
    if index == "program":
        return parts[-1] if parts[-1] in PROGRAMS else "xterm"
    if index == "weight":
        found = WEIGHT.search(style)
        return found.group(1) if found else "regular"
    if index == "rendering":
        found = RENDERING.search(style)
        if found:
            return "%s, hinting %s" % found.groups()
        return "core bitmap font (no Xft)" if parts[0].startswith("fixed") else "the font's default"
    return parts[index] if not parts[0].isdigit() else (["dejavu"] + parts)[index]


def highlighting(secret):
    """A secret's highlighting: its value's token class and colour form, the value's contrast band,
    and whether its name took a colour of its own."""
    h = secret.get("hilite")
    if not h:
        return "none"
    value = h["value"]
    name = h.get("name")
    return "%s in %s at %s%s%s" % (h["class"], value["form"], contrast_band(value),
                                   ", name in %s at %s" % (name["form"], contrast_band(name)) if name else "",
                                   ", redrawn on a cell ground" if h.get("recoloured") else "")


def group(title, items, key, examples):
    counts = collections.Counter()
    shown = collections.defaultdict(list)
    for item in items:
        k = key(item)
        counts[k] += 1
        if len(shown[k]) < examples:
            shown[k].append(item)
    print("\n## %s" % title)
    for k, n in counts.most_common():
        print("%5d  %s" % (n, k))
        seen = set()
        for item in shown[k]:
            line = item["secret"]["text"] if "secret" in item else item["text"]
            if line in seen:
                continue
            seen.add(line)
            print("         %s" % line[:150])


def addresses(t):
    return "%d" % len(t["addresses_after"]) if "addresses_after" in t else "-"


def table(files):
    cells, kinds, pages, results = {}, [], [], []
    for path in files:
        with open(path) as f:
            data = json.load(f)
        for r in data["results"]:
            results.append(r)
            page = "%s %s" % (r["seed"], r["style"])
            if r["kind"] not in kinds:
                kinds.append(r["kind"])
            if page not in pages:
                pages.append(page)
            if "error" in r:
                cells[page, r["kind"]] = "failed"
                continue
            parts = ["%d/%d/%s/%d" % (len(t["secrets_after"]), len(t["contacts_after"]), addresses(t),
                                      len(t["harmless_changed"])) for t in r["terminals"]]
            cells[page, r["kind"]] = "%s, %.0f s" % (" + ".join(parts), r["redact_cpu_seconds"])
    print("| page | " + " | ".join(kinds) + " |")
    print("|---" * (len(kinds) + 1) + "|")
    for page in pages:
        print("| %s | %s |" % (page, " | ".join(cells.get((page, k), "") for k in kinds)))
    print()
    print("Cells: secrets / contact items / IP addresses readable / harmless rows changed, redact CPU s.")
    print()
    print("| grab kind | grabs | failed | grabs leaking | secrets readable | contact items readable | "
          "IP addresses readable | harmless rows changed | median CPU s |")
    print("|---" * 9 + "|")
    for kind in kinds + ["all"]:
        done = [r for r in results if kind in ("all", r["kind"]) and "error" not in r]
        terms = [t for r in done for t in r["terminals"]]
        cpu = sorted(r["redact_cpu_seconds"] for r in done)
        print("| %s | %d | %d | %d | %d | %d | %s | %d | %s |" % (
            kind, len(done), sum(1 for r in results if kind in ("all", r["kind"]) and "error" in r),
            sum(1 for r in done if any(t["secrets_after"] or t["contacts_after"] or t.get("addresses_after")
                                       for t in r["terminals"])),
            sum(len(t["secrets_after"]) for t in terms), sum(len(t["contacts_after"]) for t in terms),
            sum(len(t["addresses_after"]) for t in terms) if all("addresses_after" in t for t in terms) else "-",
            sum(len(t["harmless_changed"]) for t in terms),
            "%.1f" % ((cpu[(len(cpu) - 1) // 2] + cpu[len(cpu) // 2]) / 2) if cpu else "-"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("json", nargs="+")
    parser.add_argument("--examples", type=int, default=2)
    parser.add_argument("--table", action="store_true")
    args = parser.parse_args()
    if args.table:
        table(args.json)
        return
    leaks, grazes, unread, addressed = [], [], [], []
    grabs = collections.Counter()
    controlled, control_leaks = set(), set()
    for result, t in terminals(args.json):
        if result["kind"] == "control":
            controlled.add((t["seed"], t["style"]))
            for s in t["secrets_after"] + t["contacts_after"]:
                control_leaks.add(secret_key(t["seed"], t["style"], s))
    for result, t in terminals(args.json):
        grabs[result["kind"]] += 1
        where = {"kind": result["kind"], "style": t["style"], "terminal": t["label"], "seed": t["seed"]}
        for s in t["secrets_after"] + t["contacts_after"]:
            leaks.append(dict(where, secret=s))
        for s in t.get("addresses_after", []):
            addressed.append(dict(where, secret=s))
        for s in t["unread_before"]:
            unread.append(dict(where, secret=s))
        for name, pixels in t["harmless_changed"].items():
            grazes.append(dict(where, text=name, pixels=pixels, name=name.split(" (line")[0]))
    print("terminal grabs measured: %s" % dict(grabs))
    print("readable after: %d (%d distinct lines)" % (len(leaks), len({(x["seed"], x["secret"]["line"],
                                                                       x["secret"]["name"]) for x in leaks})))
    ex = args.examples
    group("readable after, by syntax", leaks, lambda x: x["secret"]["syntax"], ex)
    group("readable after, by value shape", leaks, lambda x: x["secret"]["shape"], ex)
    group("readable after, by colour", leaks, lambda x: x["secret"]["colour"], ex)
    group("readable after, by the name's words", leaks,
          lambda x: "name with KEY/SECRET/TOKEN/PASS/AUTH/CRED" if SECRET_WORDS.search(
              x["secret"].get("display_name", x["secret"]["name"])) else "neutral name", 0)
    group("readable after, by grab kind and terminal", leaks, lambda x: "%s %s" % (x["kind"], x["terminal"]), 0)
    group("readable after, by style", leaks, lambda x: x["style"], 0)
    group("readable after, by font", leaks, lambda x: style_part(x["style"], 0), 0)
    group("readable after, by pixel size", leaks, lambda x: style_part(x["style"], 1) + " px", 0)
    group("readable after, by ground", leaks, lambda x: style_part(x["style"], 2), 0)
    group("readable after, by width", leaks, lambda x: style_part(x["style"], "columns"), 0)
    group("readable after, by terminal program", leaks, lambda x: style_part(x["style"], "program"), 0)
    group("readable after, by font rendering", leaks, lambda x: style_part(x["style"], "rendering"), 0)
    group("readable after, by font weight", leaks, lambda x: style_part(x["style"], "weight"), 0)
    group("readable after, by contrast with the ground", leaks, lambda x: contrast_band(x["secret"]), 0)
    group("readable after, by text attribute", leaks, lambda x: x["secret"].get("attribute") or (
        "none (page with attributes)" if "-attr" in x["style"] else "none"), 0)
    group("readable after, by view", leaks, lambda x: "less -N" if "-less" in x["style"] else
          "vim" if x["style"].endswith("-vim") else "cat", 0)
    group("readable after, by cell ground", leaks, lambda x: "on a ground of its cells" if x["secret"].get(
        "attribute") == "ground" else "on a ground of its row" if x["secret"].get("row_ground") else
        "none (page with cell grounds)" if "-cg" in x["style"] else "none", 0)

    group("readable after, by highlighting (the value's token class, colour form and contrast)", leaks,
          lambda x: highlighting(x["secret"]), 0)

    def cause(x):
        if x["kind"] == "control":
            return "rule missing (on the control page itself)"
        if (x["seed"], x["style"]) not in controlled:
            return "no control grab of the page (a desk grab's second terminal)"
        if secret_key(x["seed"], x["style"], x["secret"]) in control_leaks:
            return "rule missing (readable on the control page too)"
        return "reading lost (covered on the control page)"
    group("readable after, by cause", leaks, cause, 0)
    group("readable after, by cause and value shape", leaks, lambda x: "%s: %s" % (cause(x).split(" (")[0],
                                                                                  x["secret"]["shape"]), ex)
    group("readable after, by cause and syntax", leaks, lambda x: "%s: %s" % (cause(x).split(" (")[0],
                                                                             x["secret"]["syntax"]), ex)
    print("\nIP addresses readable after: %d" % len(addressed))
    group("IP addresses readable after, by the row they are in", addressed, lambda x: x["secret"]["syntax"], ex)
    group("IP addresses readable after, by grab kind and terminal", addressed,
          lambda x: "%s %s" % (x["kind"], x["terminal"]), 0)
    group("harmless ink changed, by kind", grazes, lambda x: x["name"], ex)
    group("harmless ink changed, by the style's text attributes", grazes,
          lambda x: "page with attributes" if "-attr" in x["style"] else "page without", 0)
    group("harmless ink changed, by the style's cell grounds", grazes,
          lambda x: "page with cell grounds" if "-cg" in x["style"] else "page without", 0)
    group("harmless ink changed, by the style's highlighting", grazes,
          lambda x: "page with highlighting" if x["style"].endswith("-hl") else "page without", 0)
    group("harmless ink changed, by grab kind and terminal", grazes, lambda x: "%s %s" % (x["kind"], x["terminal"]),
          0)
    group("not read even before redaction, by colour", unread, lambda x: "%s %s" % (x["secret"]["colour"],
                                                                                   style_part(x["style"], 2)), ex)
    group("not read even before redaction, by contrast with the ground", unread,
          lambda x: contrast_band(x["secret"]), 0)


if __name__ == "__main__":
    main()
