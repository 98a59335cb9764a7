"""Made-up terminal pages for the redaction bench.

A page is a shell transcript in an 80-column terminal: `cat` of `.env`,
YAML, JSON and TOML/INI files, `export` lines, `kubectl get secret -o yaml`,
a Python dict printed, command lines with flags, `curl -H` headers,
connection strings, `git remote -v`, `git push`, a contact line and a
private key block; and of more formats (NEW_BLOCKS): .properties, XML,
Dockerfile, compose `environment:`, systemd units, `declare -x`/`printenv`/
`set`, URL query tokens, .netrc, .pgpass, `git config` URLs, .npmrc,
pip.conf, a service-account key file and a connection string whose
`Password` the row's end cuts. Secrets of the common shapes sit under names mostly
without KEY/SECRET/TOKEN, hex credentials under names that say they
authenticate, and harmless look-alikes beside them (URLs and paths without
credentials, booleans, numbers, versions, dates, words, UUIDs, hex digests,
prompts). Values long enough wrap past the 80th column.

Text comes from the seed; the ANSI colours (the 16 of the palette, xterm's
or another, normal and bright) from the seed and the ground, so the dark and light pages of a seed
hold the same text and each ground draws every colour visible on it.
"""

import random

import terminal_values as v
from terminal_values import B64, HEX, Draw

COLUMNS = 80
# What fits on the 1080-pixel test screen inside a window frame at 16 px (19-pixel rows).
MAX_ROWS = 53

# xterm's default palette: colours 0-7 and their bright forms 8-15.
PALETTE = [(0x00, 0x00, 0x00), (0xcd, 0x00, 0x00), (0x00, 0xcd, 0x00), (0xcd, 0xcd, 0x00), (0x00, 0x00, 0xee),
           (0xcd, 0x00, 0xcd), (0x00, 0xcd, 0xcd), (0xe5, 0xe5, 0xe5), (0x7f, 0x7f, 0x7f), (0xff, 0x00, 0x00),
           (0x00, 0xff, 0x00), (0xff, 0xff, 0x00), (0x5c, 0x5c, 0xff), (0xff, 0x00, 0xff), (0x00, 0xff, 0xff),
           (0xff, 0xff, 0xff)]


def _hex_colours(text):
    return [tuple(int(c[i:i + 2], 16) for i in (0, 2, 4)) for c in text.split()]


# Other terminals' palettes, 0-15 like xterm's.
PALETTES = {
    "xterm": PALETTE,
    "solarized": _hex_colours("073642 dc322f 859900 b58900 268bd2 d33682 2aa198 eee8d5 "
                              "002b36 cb4b16 586e75 657b83 839496 6c71c4 93a1a1 fdf6e3"),
    "tango": _hex_colours("000000 cc0000 4e9a06 c4a000 3465a4 75507b 06989a d3d7cf "
                          "555753 ef2929 8ae234 fce94f 729fcf ad7fa8 34e2e2 eeeeec"),
}
COLOUR_NAMES = ["black", "red", "green", "yellow", "blue", "magenta", "cyan", "white", "bright-black",
                "bright-red", "bright-green", "bright-yellow", "bright-blue", "bright-magenta", "bright-cyan",
                "bright-white"]
INVISIBLE = 24  # a colour this close to the ground (RGB distance) draws nothing anyone can see


def distance(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b)) ** 0.5


def rows_of(line):
    return max(1, (len(line) + COLUMNS - 1) // COLUMNS)


# --- lines -------------------------------------------------------------------

class Line:
    """A line of the transcript as coloured pieces. A piece may be a secret's
    (its info) or one that must keep its ink (a name)."""

    def __init__(self, armour=False):
        self.pieces = []  # (text, colour or None, ("secret", info) | ("keep", name) | None)
        self.armour = armour

    def put(self, text, colour=None, tag=None):
        if text:
            self.pieces.append((text, colour, tag))
        return self

    @property
    def text(self):
        return "".join(p[0] for p in self.pieces)

    def ansi(self):
        out = []
        for text, colour, _ in self.pieces:
            if colour is None:
                out.append(text)
            else:
                out.append("\033[%dm%s\033[0m" % (30 + colour if colour < 8 else 90 + colour - 8, text))
        return "".join(out)


class Painter:
    """The page's colours: every visible colour in turn for secrets and for
    harmless text, and for each block a way of colouring (none, values,
    names and values, whole lines) like `cat`, `jq`, `bat` or `grep --color`."""

    def __init__(self, seed, ground, palette=PALETTE):
        self.rng = random.Random("%s-%s" % (seed, ground))
        self.visible = [i for i, c in enumerate(palette) if distance(c, ground) >= INVISIBLE]
        self.turns = {"secret": [], "harmless": []}
        self.style = "plain"

    def next(self, role):
        turn = self.turns[role]
        if not turn:
            turn.extend(self.rng.sample(self.visible, len(self.visible)))
        return turn.pop()

    def new_block(self):
        self.style = self.rng.choice(["plain", "values", "values", "keys", "lines", "lines"])
        self.line_colour = self.next("harmless")

    def name_colour(self):
        if self.style == "keys":
            return self.next("harmless")
        return self.line_colour if self.style == "lines" else None

    def value_colour(self, role):
        if self.style == "plain":
            return None
        if self.style == "lines":
            return self.line_colour
        return self.next(role)

    def text_colour(self):
        return self.line_colour if self.style == "lines" else None

    def prompt_colours(self):
        return self.next("harmless"), self.next("harmless")


# --- entries: a name and a value ----------------------------------------------

class Entry:
    """`role` is secret, contact or harmless; `info` describes the secret."""

    def __init__(self, role, parts, value, kind, secret=None, before="", after="", match="text"):
        self.role, self.parts, self.value, self.kind = role, parts, value, kind
        self.before, self.after = before, after
        self.secret = secret if secret is not None else value
        self.match = match

    @property
    def shown(self):
        return self.before + self.value + self.after

    def info(self, name, syntax):
        return {"name": name, "shape": self.kind, "value": self.value, "secret": self.secret, "syntax": syntax,
                "kind": "contact" if self.role == "contact" else "secret", "match": self.match}


def url_password_entry(d):
    before, value, after, secret = v.shape_url_password(d)
    parts = ([d.choice(v.TEAMS)] if d.between(0, 1) else []) + [d.choice(["db", "database", "cache", "broker",
                                                                         "mq", "mail", "registry", "queue"]),
                                                              d.choice(["url", "dsn", "uri", "conn"])]
    return Entry("secret", parts, value, "url-password", secret, before, after)


def phone_entry(d):
    country, text = v.phone(d)
    return Entry("contact", list(d.choice(v.PHONE_NAMES)), text, "phone-" + country, v.phone_digits(text),
                 match="digits")


def email_entry(d):
    address = v.email(d)
    return Entry("contact", d.choice([["owner", "email"], ["admin", "email"], ["contact"], ["billing", "contact"],
                                      ["reply", "to"]]), address, "email", v.private_part(address))


def draw_entry(d, allow_harmless=True):
    """One name and value of a config file, drawn by weight."""
    roll = d.between(0, 99)
    if roll < 36:
        kind, make = d.choice(v.SHAPES)
        before, value, after, secret = make(d)
        return Entry("secret", v.secret_parts(d), value, kind, secret, before, after)
    if roll < 44:
        return Entry("secret", v.auth_parts(d), v.hex_credential(d), "hex-credential")
    if roll < 50:
        return Entry("secret", v.password_parts(d), v.password(d), "password")
    if roll < 55:
        return url_password_entry(d)
    if roll < 60:
        return phone_entry(d) if d.between(0, 3) else email_entry(d)
    if not allow_harmless:
        return draw_entry(d, False)
    kind, parts, value = v.lookalike(d)
    return Entry("harmless", parts, value, kind)


def bare(value):
    """A JSON or TOML value that goes unquoted."""
    return value in ("true", "false") or value.isdigit()


def put_entry(line, paint, entry, name, syntax, value_text=None, quote=""):
    """Puts `name` (already with its syntax's signs) and the quoted value on the line."""
    role = "harmless" if entry.role == "harmless" else "secret"
    value_text = entry.shown if value_text is None else value_text
    if entry.role == "harmless":
        colour = paint.value_colour("harmless")
        line.put(name, paint.name_colour(), ("keep", entry.kind))
        line.put(quote + value_text + quote, colour, ("keep", entry.kind))
        return
    line.put(name, paint.name_colour())
    colour = paint.value_colour(role)
    info = entry.info("".join(p for p in entry.parts), syntax)
    info["colour"] = COLOUR_NAMES[colour] if colour is not None else "default"
    info["display_name"] = name.strip(" =:\"'-")
    line.put(quote + value_text + quote, colour, ("secret", info))


# --- blocks of the transcript -----------------------------------------------------

class Page:
    def __init__(self, seed, ground, palette=PALETTE):
        self.d = Draw(seed)
        self.paint = Painter(seed, ground, palette)
        self.prompt_kind = self.d.choice(["plain", "user", "bracket"])
        first, _ = v.person(self.d)
        self.user, self.host = first, self.d.choice(["build-07", "devbox", "ops-jump", "laptop", "ci-runner-3"])
        self.folder = self.d.choice(["app", "svc/billing", "infra", "deploy", "src/api"])

    def prompt(self, command, line=None):
        """A prompt line running `command` (or `line` with the prompt put first)."""
        line = line or Line()
        prompt = Line()
        if self.prompt_kind == "plain":
            prompt.put("$ ", None, ("keep", "prompt"))
        else:
            a, b = self.paint.prompt_colours()
            who = "%s@%s" % (self.user, self.host)
            if self.prompt_kind == "user":
                prompt.put(who, a, ("keep", "prompt")).put(":", None, ("keep", "prompt"))
                prompt.put("~/" + self.folder, b, ("keep", "prompt")).put("$ ", None, ("keep", "prompt"))
            else:
                prompt.put("[" + who + " ", None, ("keep", "prompt"))
                prompt.put(self.folder.split("/")[-1], b, ("keep", "prompt")).put("]$ ", None, ("keep", "prompt"))
        if command:
            prompt.put(command, None, ("keep", "command"))
        prompt.pieces.extend(line.pieces)
        return prompt

    def entries(self, low, high, allow_harmless=True):
        return [draw_entry(self.d, allow_harmless) for _ in range(self.d.between(low, high))]

    # Each block returns its lines.

    def env_file(self):
        d, paint = self.d, self.paint
        lines = [self.prompt("cat " + d.choice([".env", ".env.production", "deploy/.env", "config/app.env"]))]
        for e in self.entries(3, 6):
            if d.between(0, 7) == 0:
                lines.append(Line().put("# rotated %s" % d.date(2024, 2026), paint.text_colour()))
            name = v.render_name(e.parts, "upper")
            quote = d.choice(["", "", "", '"', "'"])
            line = Line()
            put_entry(line, paint, e, name + "=", "env", quote=quote)
            lines.append(line)
        return lines

    def exports(self):
        lines = []
        for e in self.entries(1, 3):
            line = Line()
            put_entry(line, self.paint, e, "export " + v.render_name(e.parts, "upper") + "=", "export",
                      quote=self.d.choice(["", '"']))
            lines.append(self.prompt("", line))
        return lines

    def yaml_file(self):
        d, paint = self.d, self.paint
        lines = [self.prompt("cat " + d.choice(["config/app.yaml", "values.yaml", "docker-compose.yml",
                                                "settings.yml"]))]
        style = d.choice(["snake", "kebab", "camel"])
        for section in d.rng.sample(["database", "mail", "payments", "auth", "integrations", "storage", "queue",
                                     "monitoring"], d.between(1, 2)):
            lines.append(Line().put(section + ":", paint.name_colour(), ("keep", "yaml section")))
            for e in self.entries(2, 4):
                line = Line()
                quote = d.choice(["", "", '"', "'"]) if e.role != "harmless" or not bare(e.value) else ""
                put_entry(line, paint, e, "  %s: " % v.render_name(e.parts, style), "yaml", quote=quote)
                lines.append(line)
        if d.between(0, 1):
            lines.append(Line().put(d.choice(["providers:", "webhooks:", "accounts:"]), paint.name_colour(),
                                    ("keep", "yaml section")))
            for _ in range(d.between(1, 2)):
                lines.append(Line().put("  - name: " + d.choice(v.VENDORS), paint.text_colour(), ("keep", "word")))
                e = draw_entry(d, False)
                line = Line()
                # Hex and plain passwords are secrets by their name only.
                keys = {"hex-credential": ["auth", "credential", "api_key", "token"],
                        "password": ["password", "pass", "pwd"]}.get(e.kind, ["api", "value", "login", "access",
                                                                              "client", "dsn"])
                put_entry(line, paint, e, "    %s: " % d.choice(keys), "yaml list item")
                lines.append(line)
        return lines

    def kube_secret(self):
        d, paint = self.d, self.paint
        name = d.choice(["app-secrets", "billing-creds", "db-auth", "smtp-relay", "registry-pull"])
        lines = [self.prompt("kubectl get secret %s -o yaml" % name),
                 Line().put("apiVersion: v1", paint.text_colour(), ("keep", "kubectl")),
                 Line().put("data:", paint.name_colour(), ("keep", "kubectl"))]
        for e in self.entries(2, 4, allow_harmless=False):
            encoded = v.base64.b64encode(e.shown.encode()).decode()
            e.before, e.after = "", ""
            e.value, e.secret, e.kind, e.match, e.role = encoded, encoded, "base64-" + e.kind, "text", "secret"
            line = Line()
            put_entry(line, paint, e, "  %s: " % v.render_name(e.parts, d.choice(["snake", "kebab", "upper"])),
                      "kubectl data")
            lines.append(line)
        lines += [Line().put("kind: Secret", paint.text_colour(), ("keep", "kubectl")),
                  Line().put("metadata:", paint.name_colour(), ("keep", "kubectl")),
                  Line().put("  name: " + name, paint.text_colour(), ("keep", "kubectl")),
                  Line().put("  namespace: " + d.choice(["prod", "default", "billing"]), paint.text_colour(),
                             ("keep", "kubectl")),
                  Line().put("type: Opaque", paint.text_colour(), ("keep", "kubectl"))]
        return lines

    def json_file(self):
        d, paint = self.d, self.paint
        lines = [self.prompt(d.choice(["cat config.json", "jq . credentials.json", "cat appsettings.json",
                                       "jq .integrations settings.json"]))]
        style = d.choice(["snake", "camel"])
        lines.append(Line().put("{", paint.text_colour(), ("keep", "json")))
        groups = d.between(1, 2)
        for g in range(groups):
            nested = d.between(0, 1)
            indent = "  "
            if nested:
                section = d.choice(["smtp", "stripe", "twilio", "newsletter", "storage", "oauth", "sms"])
                lines.append(Line().put('  "%s": {' % section, paint.name_colour(), ("keep", "json")))
                indent = "    "
            entries = self.entries(2, 4)
            for i, e in enumerate(entries):
                line = Line()
                last = i == len(entries) - 1 and (nested or g == groups - 1)
                quote = "" if e.role == "harmless" and bare(e.value) else '"'
                put_entry(line, paint, e, '%s"%s": ' % (indent, v.render_name(e.parts, style)), "json", quote=quote)
                line.put("" if last else ",", paint.text_colour())
                lines.append(line)
            if nested:
                lines.append(Line().put("  }" + ("" if g == groups - 1 else ","), paint.text_colour(),
                                        ("keep", "json")))
        lines.append(Line().put("}", paint.text_colour(), ("keep", "json")))
        return lines

    def python_dict(self):
        """A dict printed by Python: single quotes, on one line that wraps."""
        paint = self.paint
        lines = [self.prompt("python3 -c 'from settings import CONFIG; print(CONFIG)'")]
        line = Line().put("{", paint.text_colour())
        entries = self.entries(2, 4)
        for i, e in enumerate(entries):
            quote = "" if e.role == "harmless" and e.value.isdigit() else "'"
            put_entry(line, paint, e, "'%s': " % v.render_name(e.parts, "snake"), "python dict", quote=quote)
            line.put(", " if i < len(entries) - 1 else "}", paint.text_colour())
        lines.append(line)
        return lines

    def toml_file(self):
        d, paint = self.d, self.paint
        lines = [self.prompt("cat " + d.choice(["config.toml", "Cargo.toml.local", "settings.toml", "app.ini"]))]
        for section in d.rng.sample(["database", "mail", "api", "billing", "deploy", "sentry"], d.between(1, 2)):
            lines.append(Line().put("[%s]" % section, paint.name_colour(), ("keep", "toml section")))
            for e in self.entries(2, 3):
                line = Line()
                quote = "" if e.role == "harmless" and bare(e.value) else d.choice(['"', '"', ""])
                put_entry(line, paint, e, v.render_name(e.parts, "snake") + d.choice([" = ", "="]), "toml",
                          quote=quote)
                lines.append(line)
        return lines

    def ini_file(self):
        """Credential files people `cat`: ~/.aws/credentials, ~/.pypirc, ~/.my.cnf."""
        d, paint = self.d, self.paint
        which = d.choice(["aws", "pypi", "mysql"])
        if which == "aws":
            lines = [self.prompt("cat ~/.aws/credentials"), Line().put("[default]", paint.name_colour(),
                                                                       ("keep", "ini section"))]
            for parts, kind, make in ((["aws", "access", "key", "id"], "aws-id", v.shape_aws_id),
                                      (["aws", "secret", "access", "key"], "aws-secret", v.shape_aws_secret)):
                _, value, _, secret = make(d)
                line = Line()
                put_entry(line, paint, Entry("secret", parts, value, kind, secret), "_".join(parts) + " = ", "ini")
                lines.append(line)
            return lines
        if which == "pypi":
            lines = [self.prompt("cat ~/.pypirc"), Line().put("[pypi]", paint.name_colour(), ("keep", "ini")),
                     Line().put("username = __token__", paint.text_colour(), ("keep", "ini"))]
            _, value, _, secret = v.shape_pypi(d)
            line = Line()
            put_entry(line, paint, Entry("secret", ["password"], value, "pypi", secret), "password = ", "ini")
            return lines + [line]
        lines = [self.prompt("cat ~/.my.cnf"), Line().put("[client]", paint.name_colour(), ("keep", "ini")),
                 Line().put("user = " + d.choice(["app", "report_ro", "root"]), paint.text_colour(),
                            ("keep", "ini"))]
        line = Line()
        put_entry(line, paint, Entry("secret", ["password"], v.password(d), "password"), "password=", "ini")
        return lines + [line, Line().put("host = db.internal", paint.text_colour(), ("keep", "ini"))]

    def command_lines(self):
        d, paint = self.d, self.paint
        lines = []
        for _ in range(d.between(1, 3)):
            form = d.choice(["long", "equals", "docker", "mysql", "psql-env"])
            line = Line()
            if form in ("long", "equals"):
                e = draw_entry(d, False)
                line.put(d.choice(["./bin/deploy", "terraform apply -var", "app serve", "./sync.sh",
                                   "python3 manage.py push"]) + " ", None, ("keep", "command"))
                flag = "--" + v.render_name(e.parts, "kebab")
                put_entry(line, paint, e, flag + (" " if form == "long" else "="), "flag " + form)
                line.put(" --region " + d.choice(["eu-west-1", "us-east-2"]), None, ("keep", "command"))
            elif form == "docker":
                _, value, _, secret = d.choice([v.shape_docker, v.shape_github_classic])(d)
                line.put("docker login -u ci-bot ", None, ("keep", "command"))
                put_entry(line, paint, Entry("secret", ["p"], value, "docker", secret), "-p ", "flag -p")
                line.put(" registry.example.com", None, ("keep", "command"))
            elif form == "mysql":
                line.put("mysql -h db.internal -u root ", None, ("keep", "command"))
                put_entry(line, paint, Entry("secret", ["p"], v.password(d), "password"), "-p", "flag -p attached")
                line.put(" shop", None, ("keep", "command"))
            else:
                line.put("PGPASSWORD=", None)
                info_entry = Entry("secret", ["pgpassword"], v.password(d), "password")
                put_entry(line, paint, info_entry, "", "env prefix")
                line.put(" psql -h db.internal -U app ledger", None, ("keep", "command"))
            lines.append(self.prompt("", line))
        return lines

    def http_headers(self):
        d, paint = self.d, self.paint
        lines = []
        for _ in range(d.between(1, 2)):
            line = Line().put("curl -s " + d.choice(["", "-X POST "]) + "-H ", None, ("keep", "command"))
            quote = d.choice(['"', "'"])
            form = d.choice(["bearer", "bearer", "apikey", "basic", "hex"])
            if form == "bearer":
                before, value, after, secret = d.choice([v.shape_bearer, v.shape_jwt, v.shape_github_classic])(d)
                e = Entry("secret", ["authorization"], value, "bearer", secret)
                put_entry(line, paint, e, quote + "Authorization: Bearer ", "http header")
            elif form == "apikey":
                _, value, _, secret = d.choice(v.SHAPES[:14])[1](d)
                header = d.choice(["X-Api-Key", "X-Auth", "Api-Key", "X-Partner-Access", "X-Client-Credential"])
                put_entry(line, paint, Entry("secret", [header], value, "api-key-header", secret),
                          quote + header + ": ", "http header")
            elif form == "basic":
                secret = v.base64.b64encode(("%s:%s" % (d.choice(["deploy", "admin", "ci"]),
                                                        v.password(d))).encode()).decode()
                put_entry(line, paint, Entry("secret", ["authorization"], secret, "basic-auth"),
                          quote + "Authorization: Basic ", "http header")
            else:
                header = d.choice(["X-Auth-Token", "X-Signing-Key", "X-Session-Cookie", "X-Api-Key"])
                put_entry(line, paint, Entry("secret", [header], d.s(HEX, 32), "hex-credential"),
                          quote + header + ": ", "http header")
            line.put(quote + " ", None)
            line.put("https://api.%s/v%d/%s" % (d.choice(["example.com", "partner.example.net", "acme-corp.example"]),
                                               d.between(1, 3), d.choice(["items", "invoices", "users/me",
                                                                          "messages"])),
                     paint.text_colour(), ("keep", "url after a header"))
            lines.append(self.prompt("", line))
        return lines

    def connection_strings(self):
        d, paint = self.d, self.paint
        form = d.choice(["sqlserver", "azure", "libpq"])
        if form == "sqlserver":
            lines = [self.prompt("echo $" + d.choice(["SQL_CONN", "LEDGER_DB", "REPORTING"]))]
            line = Line().put("Server=tcp:%s.database.windows.net,1433;Database=%s;User ID=%s;Password=" % (
                d.choice(["ledger-prod", "acme-sql", "reports"]), d.choice(["ledger", "crm", "shop"]),
                d.choice(["app", "sa", "report_ro"])), paint.text_colour())
            put_entry(line, paint, Entry("secret", ["password"], v.password(d), "password"), "", "connection string")
            line.put(";Encrypt=True;", paint.text_colour())
            return lines + [line]
        if form == "azure":
            lines = [self.prompt("az storage account show-connection-string -n " + d.choice(["acmelogs", "media01"]))]
            before, value, after, secret = v.shape_azure(d)
            line = Line().put(before, paint.text_colour())
            put_entry(line, paint, Entry("secret", ["account", "key"], value, "azure", secret), "", "connection string")
            line.put(after, paint.text_colour())
            return lines + [line]
        lines = [self.prompt("grep conninfo " + d.choice(["recovery.conf", "pgbouncer.ini"]))]
        line = Line().put("primary_conninfo = 'host=%s port=5432 user=%s " % (
            d.choice(["10.0.3.7", "pg-01.internal"]), d.choice(["replicator", "app"])), paint.text_colour())
        put_entry(line, paint, Entry("secret", ["password"], v.password(d), "password"), "password=",
                  "connection string")
        line.put(" sslmode=require'", paint.text_colour())
        return lines + [line]

    def git_remote(self):
        d, paint = self.d, self.paint
        lines = [self.prompt("git remote -v")]
        before, value, after, secret = d.choice([
            lambda: ("", "ghp_" + d.s(v.ALNUM, 36), "", None), lambda: ("", "glpat-" + d.s(v.ALNUM + "-_", 20), "",
                                                                       None),
            lambda: ("", v.password(d), "", None)])()
        user = d.choice(["deploy", "ci-bot", self.user, "oauth2", "x-access-token"])
        host = d.choice(["github.com", "gitlab.com", "git.example.com"])
        repo = "%s/%s.git" % (d.choice(["acme", "platform", self.user]), d.choice(["billing", "web", "infra"]))
        colour = paint.value_colour("secret")
        for what in ("fetch", "push"):
            line = Line().put("origin  ", paint.text_colour(), ("keep", "git remote name"))
            line.put("https://%s:" % user, paint.text_colour())
            e = Entry("secret", ["origin"], value, "git-remote")
            info = e.info("origin", "git remote")
            info["colour"] = COLOUR_NAMES[colour] if colour is not None else "default"
            line.put(value, colour, ("secret", info))
            line.put("@%s/%s " % (host, repo), paint.text_colour())
            line.put("(%s)" % what, paint.text_colour(), ("keep", "git remote name"))
            lines.append(line)
        if d.between(0, 1):
            lines.append(Line().put("upstream  https://%s/%s (fetch)" % (host, repo), paint.text_colour(),
                                    ("keep", "url")))
        return lines

    def git_push(self):
        d, paint = self.d, self.paint
        old, new = d.s(HEX, 7), d.s(HEX, 7)
        branch = d.choice(["main", "release/2.4", "fix-login"])
        return [self.prompt("git push origin " + branch),
                Line().put("To %s:%s/%s.git" % (d.choice(["github.com", "gitlab.com"]), d.choice(["acme", "ops"]),
                                                d.choice(["web", "billing", "infra"])), paint.text_colour(),
                           ("keep", "git push")),
                Line().put("   %s..%s  %s -> %s" % (old, new, branch, branch), paint.text_colour(),
                           ("keep", "git push"))]

    def misc(self):
        d, paint = self.d, self.paint
        form = d.choice(["echo", "date", "ls"])
        if form == "echo":
            kind, parts, value = v.lookalike(d)
            return [self.prompt("echo $" + v.render_name(parts, "upper")),
                    Line().put(value, paint.value_colour("harmless"), ("keep", kind))]
        if form == "date":
            return [self.prompt("date -u"), Line().put("%s %s %2d %02d:%02d:%02d UTC %d" % (
                d.choice(["Mon", "Tue", "Wed", "Thu", "Fri"]), d.choice(["Jan", "Mar", "Jun", "Oct", "Dec"]),
                d.between(1, 28), d.between(0, 23), d.between(0, 59), d.between(0, 59), d.between(2024, 2026)),
                paint.text_colour(), ("keep", "date"))]
        return [self.prompt("ls " + d.choice(["config", "deploy", "."])),
                Line().put("  ".join(d.rng.sample(["app.yaml", "Dockerfile", "README.md", "secrets.enc", "main.go",
                                                   "deploy_key.pem", "values.yaml", "Makefile"], 4)),
                           paint.text_colour(), ("keep", "file names"))]

    def contact(self):
        d, paint = self.d, self.paint
        first, last = v.person(d)
        address = "%s.%s@%s" % (first, last, d.choice(["example.com", "example.org", "corp.example.net"]))
        country, number = v.phone(d)
        line = Line()
        label = d.choice(["contact: ", "# owner: ", "Contact ", "on-call: "])
        line.put(label, paint.text_colour(), ("keep", "contact label"))
        mail = Entry("contact", ["contact", "email"], address, "email", v.private_part(address))
        put_entry(line, paint, mail, "", "contact line")
        line.put(d.choice(["  phone: ", ", tel. ", " / "]), paint.text_colour())
        tel = Entry("contact", ["contact", "phone"], number, "phone-" + country, v.phone_digits(number),
                    match="digits")
        put_entry(line, paint, tel, "", "contact line")
        return [self.prompt(d.choice(["cat OWNERS", "cat CONTACTS", "grep -i owner README.md"])), line]

    def key_block(self):
        d, paint = self.d, self.paint
        key_start = d.choice(["MIIEvQIBADANBgkqhkiG9w0BAQEFAASC", "MIIEpAIBAAKCAQEA", "MHcCAQEEI",
                              "b3BlbnNzaC1rZXktdjEAAAAA"])
        bodies = [key_start + d.s(B64, 64 - len(key_start))]
        bodies += [d.s(B64, 64) for _ in range(d.between(2, 3))]
        bodies.append(d.s(B64, d.between(16, 56)) + d.choice(["", "=", "=="]))
        kind = d.choice(["PRIVATE KEY", "RSA PRIVATE KEY", "EC PRIVATE KEY", "OPENSSH PRIVATE KEY"])
        colour = paint.value_colour("secret")
        lines = [self.prompt("cat " + d.choice(["deploy_key.pem", "~/.ssh/id_rsa", "certs/tls.key"])),
                 Line(armour=True).put("-----BEGIN %s-----" % kind, colour)]
        for i, body in enumerate(bodies):
            info = {"name": "private key line %d" % (i + 1), "shape": "private-key", "value": body,
                    "secret": body[len(key_start):] if i == 0 else body, "syntax": "key block", "kind": "secret",
                    "match": "text", "colour": COLOUR_NAMES[colour] if colour is not None else "default"}
            lines.append(Line().put(body, colour, ("secret", info)))
        lines.append(Line(armour=True).put("-----END %s-----" % kind, colour))
        return lines


    # --- more file formats and tools' output ---

    def properties_file(self):
        """Java .properties: dotted names, `key=value`, `key = value` or `key: value`."""
        d, paint = self.d, self.paint
        lines = [self.prompt("cat " + d.choice(["application.properties", "src/main/resources/app.properties",
                                                "gradle.properties", "config/prod.properties"]))]
        sign = d.choice(["=", " = ", ": "])
        prefix = d.choice(["spring.", "app.", "", "quarkus."])
        for e in self.entries(3, 5):
            if d.between(0, 6) == 0:
                lines.append(Line().put("# " + d.choice(["managed by ops", "do not commit", "prod values"]),
                                        paint.text_colour(), ("keep", "comment")))
            line = Line()
            put_entry(line, paint, e, prefix + v.render_name(e.parts, "dotted") + sign, "properties")
            lines.append(line)
        return lines

    def xml_file(self):
        """Maven settings.xml servers (elements) and web.config appSettings (attributes)."""
        d, paint = self.d, self.paint
        if d.between(0, 1):
            lines = [self.prompt("cat ~/.m2/settings.xml"),
                     Line().put("<servers>", paint.text_colour(), ("keep", "xml"))]
            for _ in range(d.between(1, 2)):
                lines += [Line().put("  <server>", paint.text_colour(), ("keep", "xml")),
                          Line().put("    <id>%s</id>" % d.choice(["nexus", "releases", "github", "central"]),
                                     paint.text_colour(), ("keep", "xml")),
                          Line().put("    <username>%s</username>" % d.choice(["deploy", "ci-bot", self.user]),
                                     paint.text_colour(), ("keep", "xml"))]
                tag = d.choice(["password", "password", "passphrase", "privateKeyPassword"])
                if d.between(0, 1):
                    _, value, _, secret = d.choice([v.shape_github_classic, v.shape_gitlab, v.shape_npm])(d)
                    e = Entry("secret", [tag], value, "xml-token", secret)
                else:
                    e = Entry("secret", [tag], v.password(d), "password")
                line = Line()
                put_entry(line, paint, e, "    <%s>" % tag, "xml element")
                line.put("</%s>" % tag, paint.name_colour(), ("keep", "xml"))
                lines += [line, Line().put("  </server>", paint.text_colour(), ("keep", "xml"))]
            return lines + [Line().put("</servers>", paint.text_colour(), ("keep", "xml"))]
        lines = [self.prompt("grep -A6 appSettings web.config"),
                 Line().put("<appSettings>", paint.text_colour(), ("keep", "xml"))]
        for e in self.entries(2, 4):
            line = Line()
            put_entry(line, paint, e, '  <add key="%s" value=' % v.render_name(e.parts, "camel"),
                      "xml attribute", quote='"')
            line.put(" />", paint.text_colour(), ("keep", "xml") if e.role == "harmless" else None)
            lines.append(line)
        line = Line().put('<connection host="db.internal" user="app" ', paint.text_colour(), ("keep", "xml"))
        put_entry(line, paint, Entry("secret", ["password"], v.password(d), "password"), "password=",
                  "xml attribute", quote='"')
        line.put(" />", paint.text_colour(), ("keep", "xml"))
        return lines + [line, Line().put("</appSettings>", paint.text_colour(), ("keep", "xml"))]

    def dockerfile(self):
        d, paint = self.d, self.paint
        lines = [self.prompt("cat Dockerfile"),
                 Line().put("FROM " + d.choice(["python:3.12-slim", "node:20-alpine", "debian:bookworm"]),
                            paint.text_colour(), ("keep", "dockerfile"))]
        for e in self.entries(2, 4):
            form = d.choice(["ENV spaced", "ENV equals", "ARG"])
            name = v.render_name(e.parts, "upper")
            line = Line()
            put_entry(line, paint, e, "%s %s%s" % (form.split()[0], name, " " if form == "ENV spaced" else "="),
                      "dockerfile " + form.lower(), quote=d.choice(["", "", '"']) if form != "ENV spaced" else "")
            lines.append(line)
        lines.append(Line().put("RUN pip install --no-cache-dir -r requirements.txt", paint.text_colour(),
                                ("keep", "dockerfile")))
        return lines

    def compose_environment(self):
        d, paint = self.d, self.paint
        lines = [self.prompt("cat docker-compose.yml"), Line().put("services:", paint.name_colour(),
                                                                   ("keep", "compose")),
                 Line().put("  %s:" % d.choice(["api", "worker", "web"]), paint.name_colour(), ("keep", "compose")),
                 Line().put("    image: acme/%s:%s" % (d.choice(["api", "web"]), d.choice(["1.4.2", "latest"])),
                            paint.text_colour(), ("keep", "compose")),
                 Line().put("    environment:", paint.name_colour(), ("keep", "compose"))]
        listed = d.between(0, 2) > 0
        for e in self.entries(2, 4):
            line = Line()
            name = v.render_name(e.parts, "upper")
            if listed:
                put_entry(line, paint, e, "      - %s=" % name, "compose list")
            else:
                put_entry(line, paint, e, "      %s: " % name, "compose map",
                          quote=d.choice(["", '"']) if not bare(e.value) else "")
            lines.append(line)
        return lines

    def systemd_unit(self):
        d, paint = self.d, self.paint
        unit = d.choice(["app.service", "billing-worker.service", "sync.service"])
        lines = [self.prompt("systemctl cat " + unit), Line().put("# /etc/systemd/system/" + unit,
                                                                 paint.text_colour(), ("keep", "systemd")),
                 Line().put("[Service]", paint.name_colour(), ("keep", "systemd"))]
        for e in self.entries(2, 3):
            line = Line()
            name = v.render_name(e.parts, "upper")
            if d.between(0, 1):
                put_entry(line, paint, e, "Environment=%s=" % name, "systemd environment")
            else:
                put_entry(line, paint, e, 'Environment="%s=' % name, "systemd environment quoted")
                line.put('"', paint.text_colour())
            lines.append(line)
        lines.append(Line().put("ExecStart=/usr/bin/%s --config /etc/app/app.yaml" % d.choice(["app", "worker"]),
                                paint.text_colour(), ("keep", "systemd")))
        return lines

    def declared(self):
        """`declare -x` (export -p) and `printenv` output."""
        d, paint = self.d, self.paint
        form = d.choice(["declare", "printenv", "set"])
        command = {"declare": "export -p | grep -v PATH", "printenv": "printenv | grep -v PATH",
                   "set": "set | grep -i " + d.choice(["_", "api", "db"])}[form]
        lines = [self.prompt(command)]
        for e in self.entries(2, 4):
            line = Line()
            name = v.render_name(e.parts, "upper")
            if form == "declare":
                put_entry(line, paint, e, "declare -x %s=" % name, "declare -x", quote='"')
            elif form == "set":
                put_entry(line, paint, e, "%s=" % name, "set", quote="'" if not bare(e.value) else "")
            else:
                put_entry(line, paint, e, "%s=" % name, "printenv")
            lines.append(line)
        return lines

    def url_query(self):
        """Tokens in URLs' query strings, on a command line or in a log."""
        d, paint = self.d, self.paint
        lines = []
        for _ in range(d.between(1, 2)):
            param = d.choice(["access_token", "token", "api_key", "key", "sig", "code", "auth", "apikey",
                              "client_secret"])
            _, value, _, secret = d.choice([v.shape_bearer, v.shape_google, v.shape_github_classic,
                                            lambda d: ("", d.s(HEX, 40), "", None),
                                            lambda d: ("", d.mixed(32), "", None)])(d)
            e = Entry("secret", [param], value, "query-" + param, secret)
            host = "https://%s/%s" % (d.choice(["api.example.com", "hooks.partner.example.net", "maps.example.org"]),
                                      d.choice(["v2/items", "callback", "export.csv", "oauth/callback"]))
            if d.between(0, 1):
                line = Line().put('curl -s "%s?page=%d&' % (host, d.between(1, 9)), None, ("keep", "command"))
                put_entry(line, paint, e, param + "=", "url query")
                line.put('&format=json"', None, ("keep", "command"))
                lines.append(self.prompt("", line))
            else:
                line = Line().put("%s 10.0.%d.%d GET %s?" % (d.date(2026, 2026), d.between(0, 9), d.between(2, 250),
                                                             host.split("/", 3)[3] if "/" in host[8:] else "/"),
                                  paint.text_colour(), ("keep", "log"))
                put_entry(line, paint, e, param + "=", "url query")
                line.put("&state=%s 200" % d.s(v.LO + v.DIG, 8), paint.text_colour(), ("keep", "log"))
                lines += [self.prompt("tail -n1 /var/log/nginx/access.log"), line]
        return lines

    def netrc(self):
        d, paint = self.d, self.paint
        lines = [self.prompt("cat ~/.netrc")]
        for _ in range(d.between(1, 2)):
            host = d.choice(["api.heroku.com", "git.example.com", "ftp.example.net", "nexus.internal"])
            login = d.choice(["deploy", "ci-bot", "jane.doe@example.com", self.user])
            _, value, _, secret = d.choice([lambda: ("", v.password(d), "", None), lambda: v.shape_github_classic(d),
                                            lambda: ("", d.s(HEX, 32), "", None)])()
            e = Entry("secret", ["password"], value, "netrc-password", secret)
            if d.between(0, 1):
                line = Line().put("machine %s login %s " % (host, login), paint.text_colour())
                put_entry(line, paint, e, "password ", "netrc line")
                lines.append(line)
            else:
                lines += [Line().put("machine " + host, paint.text_colour(), ("keep", "netrc")),
                          Line().put("  login " + login, paint.text_colour(), ("keep", "netrc"))]
                line = Line()
                put_entry(line, paint, e, "  password ", "netrc block")
                lines.append(line)
        return lines

    def pgpass(self):
        d, paint = self.d, self.paint
        lines = [self.prompt("cat ~/.pgpass")]
        for _ in range(d.between(1, 3)):
            line = Line().put("%s:%s:%s:%s:" % (d.choice(["db.internal", "10.0.3.7", "pg-02.prod.example", "*"]),
                                                d.choice(["5432", "6432", "*"]), d.choice(["ledger", "app", "*"]),
                                                d.choice(["app", "replicator", "report_ro"])), paint.text_colour())
            put_entry(line, paint, Entry("secret", ["pgpass"], v.password(d), "password"), "", "pgpass")
            lines.append(line)
        return lines

    def git_config(self):
        d, paint = self.d, self.paint
        lines = [self.prompt("git config --list | grep url")]
        _, value, _, secret = d.choice([v.shape_github_classic, v.shape_gitlab, v.shape_github_fine])(d)
        user = d.choice(["oauth2", "x-access-token", "ci-bot"])
        host = d.choice(["github.com", "gitlab.com"])
        e = Entry("secret", ["url"], value, "git-url-token", secret)
        line = Line()
        if d.between(0, 1):
            line.put("remote.origin.url=https://%s:" % user, paint.text_colour())
            put_entry(line, paint, e, "", "git config url")
            line.put("@%s/acme/%s.git" % (host, d.choice(["web", "billing"])), paint.text_colour())
        else:
            line.put("url.https://%s:" % user, paint.text_colour())
            put_entry(line, paint, e, "", "git config insteadof")
            line.put("@%s/.insteadof=https://%s/" % (host, host), paint.text_colour())
        lines.append(line)
        lines.append(Line().put("branch.main.remote=origin", paint.text_colour(), ("keep", "git config")))
        return lines

    def npmrc(self):
        d, paint = self.d, self.paint
        lines = [self.prompt("cat ~/.npmrc"), Line().put("@acme:registry=https://npm.pkg.github.com",
                                                         paint.text_colour(), ("keep", "npmrc"))]
        for registry, shape in (("//registry.npmjs.org/", v.shape_npm), ("//npm.pkg.github.com/",
                                                                          v.shape_github_classic)):
            if len(lines) > 2 and d.between(0, 1):
                continue
            _, value, _, secret = shape(d)
            line = Line()
            put_entry(line, paint, Entry("secret", ["authtoken"], value, "npmrc", secret), registry + ":_authToken=",
                      "npmrc")
            lines.append(line)
        return lines + [Line().put("always-auth=true", paint.text_colour(), ("keep", "npmrc"))]

    def pip_conf(self):
        d, paint = self.d, self.paint
        host = d.choice(["pypi.example.com", "nexus.internal", "artifacts.acme-corp.example"])
        lines = [self.prompt("cat ~/.config/pip/pip.conf"), Line().put("[global]", paint.name_colour(),
                                                                       ("keep", "pip.conf"))]
        line = Line().put(d.choice(["index-url", "extra-index-url"]) + " = https://%s:" % d.choice(["deploy",
                                                                                                    "ci", "pypi"]),
                          paint.text_colour())
        put_entry(line, paint, Entry("secret", ["index", "url"], v.password(d), "url-password"), "", "pip.conf url")
        line.put("@%s/simple" % host, paint.text_colour())
        return lines + [line, Line().put("trusted-host = " + host, paint.text_colour(), ("keep", "pip.conf"))]

    def service_account(self):
        """A cloud service-account key file: the private key on one JSON line with \\n escapes."""
        d, paint = self.d, self.paint
        project = d.choice(["acme-prod", "billing-4711", "glimra-ci"])
        lines = [self.prompt("cat " + d.choice(["sa-key.json", "credentials/service-account.json"])),
                 Line().put("{", paint.text_colour(), ("keep", "json")),
                 Line().put('  "type": "service_account",', paint.text_colour(), ("keep", "json")),
                 Line().put('  "project_id": "%s",' % project, paint.text_colour(), ("keep", "json"))]
        line = Line()
        put_entry(line, paint, Entry("secret", ["private", "key", "id"], d.s(HEX, 40), "hex-credential"),
                  '  "private_key_id": ', "service account json", quote='"')
        line.put(",", paint.text_colour())
        lines.append(line)
        colour = paint.value_colour("secret")
        line = Line().put('  "private_key": "', paint.name_colour())
        line.put("-----BEGIN PRIVATE KEY-----\\n", colour)
        start = "MIIEvQIBADANBgkqhkiG9w0BAQEFAASC"
        for i in range(d.between(3, 5)):
            body = (start if i == 0 else "") + d.s(B64, 64 - (len(start) if i == 0 else 0))
            info = {"name": "private_key", "shape": "private-key-json", "value": body,
                    "secret": body[len(start):] if i == 0 else body, "syntax": "service account json",
                    "kind": "secret", "match": "text", "colour": COLOUR_NAMES[colour] if colour is not None
                    else "default", "display_name": "private_key"}
            line.put(body, colour, ("secret", info)).put("\\n", colour)
        line.put("-----END PRIVATE KEY-----\\n", colour).put('",', paint.text_colour())
        lines.append(line)
        first, last = v.person(d)
        lines += [Line().put('  "client_email": "%s@%s.iam.gserviceaccount.com",' % (d.choice(["deployer", "ci",
                                                                                              "sync"]), project),
                             paint.text_colour(), ("keep", "json")),
                  Line().put('  "client_id": "%s"' % d.s(v.DIG, 21), paint.text_colour(), ("keep", "json")),
                  Line().put("}", paint.text_colour(), ("keep", "json"))]
        return lines

    def cut_connection_string(self):
        """A connection string whose `Password` the row's end cuts in two."""
        d, paint = self.d, self.paint
        lines = [self.prompt("echo $" + d.choice(["SQL_CONN", "LEDGER_DB", "ConnectionStrings__Default"]))]
        database, user = d.choice(["ledger", "crm", "shop"]), d.choice(["app", "sa", "report_ro"])
        cut = d.between(2, 7)  # letters of "Password" on the first row
        base = len("Server=db-.internal;Database=;User ID=;") + len(database) + len(user)
        host = "db-" + d.s(v.LO + v.DIG, COLUMNS - cut - base) + ".internal"
        head = "Server=%s;Database=%s;User ID=%s;" % (host, database, user)
        line = Line().put(head, paint.text_colour())
        put_entry(line, paint, Entry("secret", ["password"], v.password(d), "password"), "Password=",
                  "connection string cut")
        line.put(";Encrypt=True;", paint.text_colour())
        return lines + [line]

BLOCKS = ["env_file", "exports", "yaml_file", "kube_secret", "json_file", "python_dict", "toml_file", "ini_file",
          "command_lines", "http_headers", "connection_strings", "git_remote", "git_push", "misc"]
# Blocks of more formats. A page draws some blocks of each list (fewer fit at the larger sizes).
NEW_BLOCKS = ["properties_file", "xml_file", "dockerfile", "compose_environment", "systemd_unit", "declared",
              "url_query", "netrc", "pgpass", "git_config", "npmrc", "pip_conf", "service_account",
              "cut_connection_string"]
CLASSIC_BLOCKS_PER_PAGE = 7
NEW_BLOCKS_PER_PAGE = 7


def make_page(seed, ground=(0x1e, 0x1e, 0x1e), max_rows=MAX_ROWS, palette=PALETTE):
    """The page's lines (plain and with colours) and what each holds:
    `secrets` (name, shape, syntax, colour, shown value, secret part, how
    to match it, line index; kind "secret" or "contact") and `harmless`
    (name, line index, the columns of the line that must keep their ink,
    and the colours drawn there)."""
    page = Page(seed, tuple(ground), palette)
    d = page.d
    order = d.rng.sample(BLOCKS, CLASSIC_BLOCKS_PER_PAGE) + d.rng.sample(NEW_BLOCKS, NEW_BLOCKS_PER_PAGE)
    d.rng.shuffle(order)
    order.insert(d.between(0, len(order)), "contact")
    order.insert(d.between(0, len(order)), "key_block")
    budget = max_rows - 1  # the prompt row after the last line
    made = []
    for name in order:
        page.paint.new_block()
        lines = getattr(page, name)()
        made.append((name, lines, sum(rows_of(line.text) for line in lines)))
    required = ("contact", "key_block")
    used = sum(rows for name, _, rows in made if name in required)
    blocks = []
    for name, lines, rows in made:
        if name in required or used + rows <= budget:
            blocks.append((name, lines))
            used += 0 if name in required else rows
    lines = [line for _, block in blocks for line in block]

    secrets, harmless = [], []
    for index, line in enumerate(lines):
        offset = 0
        holds_secret = any(tag and tag[0] == "secret" for _, _, tag in line.pieces)
        for text, colour, tag in line.pieces:
            if tag and tag[0] == "secret":
                secrets.append(dict(tag[1], line=index))
            elif tag and tag[0] == "keep" and holds_secret:
                if harmless and harmless[-1]["line"] == index and harmless[-1]["end"] == offset and \
                        harmless[-1]["name"] == tag[1]:
                    harmless[-1]["end"] += len(text)
                    harmless[-1]["colours"] = sorted(set(harmless[-1]["colours"]) | {colour if colour is not None
                                                                                      else -1})
                else:
                    harmless.append({"name": tag[1], "line": index, "start": offset, "end": offset + len(text),
                                     "colours": [colour if colour is not None else -1]})
            offset += len(text)
        if not holds_secret and not line.armour:
            names = [tag[1] for _, _, tag in line.pieces if tag and tag[0] == "keep"]
            colours = sorted({c if c is not None else -1 for t, c, _ in line.pieces if t.strip()})
            harmless.append({"name": names[-1] if names else "text", "line": index, "start": 0,
                             "end": len(line.text), "colours": colours or [-1], "whole": True})
    texts = [line.text for line in lines]
    total_rows = sum(rows_of(text) for text in texts) + 1
    if total_rows > max_rows:
        raise SystemExit("terminal page of seed %d takes %d rows; the screen holds %d" % (seed, total_rows, max_rows))
    starts, row = [], 0
    for text in texts:
        starts.append(row)
        row += rows_of(text)
    for h in harmless:
        h["text"] = texts[h["line"]][h["start"]:h["end"]]
    for secret in secrets:
        secret["text"] = texts[secret["line"]]
    return {"seed": seed, "lines": texts, "ansi": [line.ansi() for line in lines], "row_starts": starts,
            "rows": total_rows, "secrets": secrets, "harmless": harmless, "blocks": [name for name, _ in blocks]}
