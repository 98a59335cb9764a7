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

Wide pages (make_wide_page) draw from a wider distribution and leave the
classic pages' draws as they were: names of products, teams, environments,
vendors and abbreviations in any case style, vendor shapes and random values
of any alphabet and length 16-128, hex credentials and digests, phones of
40 countries, more look-alikes; more syntaxes (WIDE_BLOCKS); any width; and
colours drawn per page (a ground of any hue, dark, mid or light, and a
default text colour), per block, per row and per value (any hue, contrast
with the ground from 2.5:1 up), in the 256-colour palette's slots 16-255.

Pages of MorePage (make_wide_page(..., more=True)) also draw the syntaxes of
MORE_BLOCKS, every other block: numbered lines (`cat -n`, a gutter), JSON log
lines, tokens in `git clone` URLs, passwords on `mysql`/`mysqldump`/
`docker login`/`redis-cli` command lines, SQL `CREATE USER … PASSWORD` and
`IDENTIFIED BY`, `set -x` traces, `env | sort` and contacts in CSV rows and
JS arrays, each beside its harmless look-alikes.

Pages of a class with ThirdBlocks or FourthBlocks (make_wide_page(..., third=True, fourth=True)) also
draw the syntaxes of BLOCKS3 or BLOCKS4; BLOCKS4: variables set for one command and in a crontab,
Windows `set`/`setx`, platform CLIs (`heroku config:set`, `fly secrets set`, `dotnet user-secrets set`,
`gcloud --set-env-vars`...), `git config --global`, variables set from source code (`os.environ[]`,
`process.env`, `os.Setenv`, `putenv`...), credentials as call arguments and setters, secret stores'
listings (`vault kv get`, `heroku config`, `op item get`, a box-drawn table), logfmt and inventory
`key=value` lines, database and cache shells (redis `AUTH`, mongosh `db.createUser`, MySQL `SET
PASSWORD`) and a PGP private key block beside a public SSH key; BLOCKS5: `curl -v` dumps, Kubernetes
`stringData:`, proxies setting request headers, Go struct literals, PHP `$config[...]`, WireGuard keys,
Wi-Fi passphrases, mail clients' files, LDAP bind passwords and Docker's `auths`; BLOCKS6 (SixthBlocks,
sixth=True): property lists, the Windows registry, C `#define`s, make variables, Nix attribute paths,
Erlang and Elixir terms, EDN maps, YAML block scalars, JSON escaped in a JSON string and passphrases on
tools' command lines (`pass:…`, `-storepass`, `zip -P`, `7z -p…`); BLOCKS7 (SeventhBlocks, seventh=True):
`docker inspect`'s `"Env"` arrays, `kubectl -o jsonpath` base64 fields, `repr()` of settings objects, Lua
tables, HCL `sensitive = true` variables and `terraform output -json`, SQL `INSERT` rows, `git log`
authors, LDIF records, `/etc/hosts` and `ip addr` rows and PowerShell's `Env:` drive listed; BLOCKS8
(EighthBlocks, eighth=True): `.git-credentials` and `git credential fill`, cloud CLIs' tokens (`gcloud auth
print-access-token`, `az account get-access-token`, `aws sts`) beside `aws configure list`'s masked keys, CIFS
mount options, variables listed on one row (supervisord, `systemctl show`), records whose name is a field's
value (Postman, `aws ssm`, `consul kv`), test locals (`pytest -l`, rich), `.http` files and HTTPie, Kotlin,
Swift, Dart, Scala and C# constants, and contacts in vCards, GECOS fields and TSV rows with national phones;
BLOCKS9 (NinthBlocks, ninth=True): `git diff`/`git show` hunks, `grep -rn`/`rg -n` matches, log rows behind
timestamps and levels (ISO, journalctl, `docker compose logs`), `.htpasswd` hashes, `wp-config.php` defines and
salts, REPL outputs (IPython, irb, node), platforms' variable listings (dokku, netlify, railway) beside `fly
secrets list`'s digests, shell history rows and process listings (`ps aux`, `/proc/PID/cmdline`); BLOCKS10
(TenthBlocks, tenth=True): `.s3cfg`, `rclone.conf`, `.wgetrc`/`.curlrc`, `.gitlab-ci.yml` variables, positional
passwords (`rabbitmqctl`, `mc alias set`, `smbclient -U user%pass`, `mosquitto_pub -P`, `az login -p`, `vault login`),
`NuGet.Config` credentials, Composer's `auth.json`, `.yarnrc.yml`, `sops -d` and age keys, and JDBC URLs; BLOCKS11
(EleventhBlocks, eleventh=True): `docker build --build-arg` and `docker history`'s `|N NAME=…` rows, `docker secret
create`, SQL clients' logins (`sqlcmd -P`, `sqlplus user/pass@`, `db2 … using`, `isql`, `cqlsh`, `influx`), broker
and cache URLs (`amqp://`, `rediss://:pass@`, `mongodb://` of several hosts, `nats://`, Kafka JAAS), a kubeconfig,
presigned URLs (S3, Azure SAS, GCS), password managers' output (`pass`, `op read`, `bw get`, `secret-tool`,
`keepassxc-cli`, `gopass`), `ansible-vault view`, INI files with `;` comments, `.properties` values continued with
`\\`, systemd credentials and CLIs' auth status (`gh`, `glab`, `heroku`); BLOCKS12 (TwelfthBlocks, twelfth=True):
file transfer clients' passwords (`wget --http-password=`, `lftp -u user,pass`, `ncftpput -p`, `RSYNC_PASSWORD`, rsyncd
secrets), backup tools' passphrases (restic, borg, duplicity, kopia), NetworkManager, iwd and hostapd Wi-Fi secrets,
OpenVPN profiles' private and static keys, PowerShell and cmd credentials (`ConvertTo-SecureString … -AsPlainText`,
`net user`, `net use`, `cmdkey /pass:`), remote consoles (`xfreerdp /p:`, `rdesktop -p`, `ipmitool -P`, VNC),
network devices' shared secrets (RADIUS, SNMP, `chap-secrets`), CI pipelines' literal secrets (Jenkins, Travis,
Azure, Bitbucket, CircleCI, Drone), package and container registries' tokens and logins, and password changes
(`chpasswd`, `passwd`, `kinit`, `ldappasswd`, `smbpasswd`, `mysqladmin`, `openssl passwd`); BLOCKS13
(ThirteenthBlocks, thirteenth=True): web frameworks' keys (Django, Flask, Laravel, Rails), SMTP `AUTH PLAIN`/`AUTH
LOGIN` sessions and `swaks`, `wg show` dumps and private keys, `.htdigest` and `/etc/shadow` hashes, TOTP seeds
(`oathtool`, `~/.google_authenticator`, `otpauth://` read from a QR code), cloud CLIs' files (AWS profiles and session
tokens, doctl, hcloud, linode-cli, OCI), tunnel and login tokens (ngrok, Tailscale, cloudflared, Pulumi, npm), vendors'
SDK calls in code, database clients' files (`pg_service.conf`, `cqlshrc`, dbt) and development servers' tokens
(Jupyter, code-server); BLOCKS14 (FourteenthBlocks, fourteenth=True): Consul and Nomad ACL tokens, Vault's init and
login output, Terraform state and `TF_VAR_` exports, Azure service principals and storage keys, archive, key and PDF
passwords (`unzip -P`, `ssh-keygen -N`, `openssl enc -k`, `qpdf`, `pdftk`), database shells' logins (ClickHouse,
etcd, Neo4j, Cassandra, MongoDB Atlas), `expect` scripts, monitoring agents' keys (Datadog, New Relic, Grafana,
Elasticsearch), a container's env in Kubernetes and Helm values; BLOCKS15 (FifteenthBlocks, fifteenth=True): Maven's
`settings.xml` servers, mail relays' files (Postfix `sasl_passwd`, mbsync, offlineimap, Dovecot users), IRC clients'
logins (irssi, WeeChat, NickServ, ZNC), DNS and ACME credentials (certbot, acme.sh, ddclient, DuckDNS), OpenStack's
`clouds.yaml` and openrc, hypervisors (govc, Proxmox API tokens, libvirt VNC, QEMU secrets), blockchain nodes
(`bitcoin.conf`, a deployer's private key and mnemonic beside addresses and transaction hashes), stream keys (Icecast,
RTMP URLs, OBS), FTP servers' virtual users and Jenkins' credentials.

With cell grounds (make_wide_page(..., cell_grounds=True)) text also stands on grounds of its own
cells: match highlights, reverse video, selections, diff and status rows, powerline prompts
(draw_cell_grounds).
"""

import base64
import random
import re
import urllib.parse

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
    # Popular colour schemes' 16 colours (the themes axis), dark and light, with the low-contrast pairs they
    # have (a bright black near a dark ground, a yellow or white near a light one).
    "dracula": _hex_colours("21222c ff5555 50fa7b f1fa8c bd93f9 ff79c6 8be9fd f8f8f2 "
                            "6272a4 ff6e6e 69ff94 ffffa5 d6acff ff92df a4ffff ffffff"),
    "gruvdark": _hex_colours("282828 cc241d 98971a d79921 458588 b16286 689d6a a89984 "
                             "928374 fb4934 b8bb26 fabd2f 83a598 d3869b 8ec07c ebdbb2"),
    "gruvlight": _hex_colours("fbf1c7 cc241d 98971a d79921 458588 b16286 689d6a 7c6f64 "
                              "928374 9d0006 79740e b57614 076678 8f3f71 427b58 3c3836"),
    "nord": _hex_colours("3b4252 bf616a a3be8c ebcb8b 81a1c1 b48ead 88c0d0 e5e9f0 "
                         "4c566a bf616a a3be8c ebcb8b 81a1c1 b48ead 8fbcbb eceff4"),
    "onedark": _hex_colours("282c34 e06c75 98c379 e5c07b 61afef c678dd 56b6c2 abb2bf "
                            "5c6370 e06c75 98c379 e5c07b 61afef c678dd 56b6c2 ffffff"),
    "onelight": _hex_colours("383a42 e45649 50a14f c18401 0184bc a626a4 0997b3 fafafa "
                             "4f525e e06c75 98c379 e5c07b 61afef c678dd 56b6c2 ffffff"),
    "monokai": _hex_colours("272822 f92672 a6e22e f4bf75 66d9ef ae81ff a1efe4 f8f8f2 "
                            "75715e f92672 a6e22e f4bf75 66d9ef ae81ff a1efe4 f9f8f5"),
    "tomorrownight": _hex_colours("1d1f21 cc6666 b5bd68 f0c674 81a2be b294bb 8abeb7 c5c8c6 "
                                  "969896 cc6666 b5bd68 f0c674 81a2be b294bb 8abeb7 ffffff"),
    "tomorrowlight": _hex_colours("000000 c82829 718c00 eab700 4271ae 8959a8 3e999f ffffff "
                                  "000000 c82829 718c00 eab700 4271ae 8959a8 3e999f ffffff"),
    "mocha": _hex_colours("45475a f38ba8 a6e3a1 f9e2af 89b4fa f5c2e7 94e2d5 bac2de "
                          "585b70 f38ba8 a6e3a1 f9e2af 89b4fa f5c2e7 94e2d5 a6adc8"),
    "latte": _hex_colours("5c5f77 d20f39 40a02b df8e1d 1e66f5 ea76cb 179299 acb0be "
                          "6c6f85 d20f39 40a02b df8e1d 1e66f5 ea76cb 179299 bcc0cc"),
    "tokyonight": _hex_colours("15161e f7768e 9ece6a e0af68 7aa2f7 bb9af7 7dcfff a9b1d6 "
                               "414868 f7768e 9ece6a e0af68 7aa2f7 bb9af7 7dcfff c0caf5"),
    "papercolor": _hex_colours("eeeeee af0000 008700 5f8700 0087af 878787 005f87 444444 "
                               "bcbcbc d70000 d70087 8700af d75f00 d75f00 005faf 005f87"),
    # More schemes (the themes2 axis): a mid-dark ground (zenburn, its blue close to it), pastel and muted dark
    # ones, light ones with pale yellows and greys, and a console's own (campbell, its dark blue on near-black).
    "zenburn": _hex_colours("4d4d4d 705050 60b48a dfaf8f 506070 dc8cc3 8cd0d3 dcdccc "
                            "709080 dca3a3 c3bf9f f0dfaf 94bff3 ec93d3 93e0e3 ffffff"),
    "rosepine": _hex_colours("26233a eb6f92 31748f f6c177 9ccfd8 c4a7e7 ebbcba e0def4 "
                             "6e6a86 eb6f92 31748f f6c177 9ccfd8 c4a7e7 ebbcba e0def4"),
    "rosedawn": _hex_colours("f2e9e1 b4637a 286983 ea9d34 56949f 907aa9 d7827e 575279 "
                             "9893a5 b4637a 286983 ea9d34 56949f 907aa9 d7827e 575279"),
    "everforest": _hex_colours("475258 e67e80 a7c080 dbbc7f 7fbbb3 d699b6 83c092 d3c6aa "
                               "475258 e67e80 a7c080 dbbc7f 7fbbb3 d699b6 83c092 d3c6aa"),
    "kanagawa": _hex_colours("16161d c34043 76946a c0a36e 7e9cd8 957fb8 6a9589 c8c093 "
                             "727169 e82424 98bb6c e6c384 7fb4ca 938aa9 7aa89f dcd7ba"),
    "ghlight": _hex_colours("24292f cf222e 116329 4d2d00 0969da 8250df 1b7c83 6e7781 "
                            "57606a a40e26 1a7f37 633c01 218bff a475f9 3192aa 8c959f"),
    "icebergdark": _hex_colours("1e2132 e27878 b4be82 e2a478 84a0c6 a093c7 89b8c2 c6c8d1 "
                                "6b7089 e98989 c0ca8e e9b189 91acd1 ada0d3 95c4ce d2d4de"),
    "iceberglight": _hex_colours("dcdfe7 cc517a 668e3d c57339 2d539e 7759b4 3f83a6 33374c "
                                 "8389a3 cc3768 598030 b6662d 22478e 6845ad 327698 262a3f"),
    "campbell": _hex_colours("0c0c0c c50f1f 13a10e c19c00 0037da 881798 3a96dd cccccc "
                             "767676 e74856 16c60c f9f1a5 3b78ff b4009e 61d6d6 f2f2f2"),
}
COLOUR_NAMES = ["black", "red", "green", "yellow", "blue", "magenta", "cyan", "white", "bright-black",
                "bright-red", "bright-green", "bright-yellow", "bright-blue", "bright-magenta", "bright-cyan",
                "bright-white"]
INVISIBLE = 24  # a colour this close to the ground (RGB distance) draws nothing anyone can see


def distance(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b)) ** 0.5


def rows_of(line, columns=COLUMNS):
    return max(1, (len(line) + columns - 1) // columns)


# --- syntax highlighting -----------------------------------------------------------
# Highlighters (bat, jq -C, git diff --color, ls --color, an editor) colour the tokens of a line apart:
# names, strings, numbers, punctuation and words, each class in a colour of the page's theme, from the
# 16 ANSI colours, the 256-colour cube (SGR 38;5) or 24-bit colours (SGR 38;2). A secret's value stays one
# piece and takes one class's colour.

TRUE_COLOUR = 256  # a piece colour from here up is a 24-bit colour: TRUE_COLOUR + 0xRRGGBB
HILITE_FORMS = ("ansi16", "cube", "rgb24")
HILITE_CLASSES = ("key", "string", "number", "punct", "word")
HILITE_BLOCK_SHARE = 0.75  # of a page's blocks go through the highlighter
HILITE_MIXED_SHARE = 0.2  # of the themes take each class's colour in a form of its own
# Each class's chance of a colour of low contrast with the ground, and how low, as real themes draw their
# punctuation, comments and some names (solarized's grey, a dark blue on black) and now and then a string.
HILITE_LOW_SHARE = {"key": 0.25, "string": 0.1, "number": 0.1, "punct": 0.4, "word": 0.1}
HILITE_LOW_CONTRAST = {"key": (1.6, 2.5), "string": (2.0, 2.5), "number": (2.0, 2.5), "punct": (1.6, 2.5),
                       "word": (1.6, 2.5)}
HILITE_CONTRAST = 2.5  # the other colours' least contrast
CUBE_ROOM = 24  # palette slots left free above the page's for the cell grounds drawn after the highlighting
HILITE_TOKEN = re.compile(r"""(?P<key>"[^"]*"(?=\s*:)|[A-Za-z_$@][\w.$@-]*(?=\s*(?:=>|=|:(?!//))))"""
                          r"""|(?P<string>"[^"]*"|'[^']*')|(?P<number>\b\d[\d.]*\b)"""
                          r"""|(?P<punct>[{}\[\]()<>,;:=|&*#]+)|(?P<word>[^\s{}\[\]()<>,;:=|&*#"']+)|(?P<space>\s+)"""
                          r"""|(?P<other>.)""")


def cube_rgb(index):
    """The colour xterm's 256-colour palette gives slot `index` (16-231 the 6x6x6 cube, 232-255 greys)."""
    if index >= 232:
        level = 8 + 10 * (index - 232)
        return level, level, level
    steps = (0, 95, 135, 175, 215, 255)
    index -= 16
    return steps[index // 36], steps[index // 6 % 6], steps[index % 6]


def slot_rgb(palette, colour):
    """A piece colour's RGB: a slot of the page's palette, a slot past it (the terminal's own 256-colour
    palette), or a 24-bit colour."""
    if colour >= TRUE_COLOUR:
        value = colour - TRUE_COLOUR
        return value >> 16, value >> 8 & 0xff, value & 0xff
    return tuple(palette[colour]) if colour < len(palette) else cube_rgb(colour)


def fg_codes(colour):
    """SGR parameters for a piece colour: ANSI 30-37/90-97, 38;5;N or 38;2;R;G;B."""
    if colour >= TRUE_COLOUR:
        return "38;2;%d;%d;%d" % slot_rgb((), colour)
    if colour >= 16:
        return "38;5;%d" % colour
    return "%d" % (30 + colour if colour < 8 else 90 + colour - 8)


def hilite_colour(rng, paint, form, low, high):
    """A colour (piece colour) of `form` at a contrast with the ground between `low` and `high`; a cube
    colour in a slot the page has not set, or a 24-bit one where none fits."""
    ground = paint.ground
    if form == "ansi16":
        slots = [i for i in range(16) if low <= contrast(paint.palette[i], ground) <= high
                 and distance(paint.palette[i], ground) >= INVISIBLE]
        if slots:
            return rng.choice(slots), form
        form = "rgb24"
    if form == "cube":
        slots = [i for i in range(max(FIRST_SLOT, len(paint.palette) + CUBE_ROOM), LAST_SLOT + 1)
                 if low <= contrast(cube_rgb(i), ground) <= high and distance(cube_rgb(i), ground) >= INVISIBLE]
        if slots:
            return rng.choice(slots), form
        form = "rgb24"
    rgb = draw_text_colour(rng, ground, low, high)
    return TRUE_COLOUR + (rgb[0] << 16 | rgb[1] << 8 | rgb[2]), form


def hilite_theme(rng, paint):
    """Each token class's colour and form: one form for the theme, or (a share) one per class."""
    form = rng.choice(HILITE_FORMS)
    theme = {}
    for cls in HILITE_CLASSES:
        if cls == "word" and rng.random() < 0.5:
            theme[cls] = (None, "default")  # plain words in the default text colour
            continue
        low_band = rng.random() < HILITE_LOW_SHARE[cls]
        low, high = HILITE_LOW_CONTRAST[cls] if low_band else (HILITE_CONTRAST, 21.0)
        theme[cls] = hilite_colour(rng, paint, rng.choice(HILITE_FORMS) if rng.random() < HILITE_MIXED_SHARE
                                   else form, low, high)
    return theme


def hilite_name(paint, colour, form):
    rgb = paint.fg if colour is None else slot_rgb(paint.palette, colour)
    return {"form": form, "rgb": hex_name(rgb), "contrast": round(contrast(rgb, paint.ground), 2)}


def draw_hilite(blocks, rng, paint):
    """Colours the tokens of a share of the blocks' lines as a highlighter does (rows of a ground of
    their own and prompts keep their colours); returns the theme. A secret's record says in what class
    and colour its value was drawn, and the colour of the name before it."""
    theme = hilite_theme(rng, paint)
    cube = [colour for colour, form in theme.values() if form == "cube"]
    if cube:
        paint.last_slot = min(cube) - 1  # the slots drawn later stay below the cube's
    for _, lines in blocks:
        if rng.random() >= HILITE_BLOCK_SHARE:
            continue
        for line in lines:
            if line.ground is not None:
                continue
            pieces, name = [], None
            for text, colour, tag in line.pieces:
                if tag and tag[0] == "keep" and tag[1] == "prompt":
                    pieces.append((text, colour, tag))
                    continue
                if tag and tag[0] == "secret":
                    cls = "number" if text.isdigit() else "string"
                    new, form = theme[cls]
                    info = dict(tag[1], colour="hilite " + form,
                                hilite={"class": cls, "value": hilite_name(paint, new, form),
                                        "name": name})
                    pieces.append((text, new, ("secret", info)))
                    continue
                for token in HILITE_TOKEN.finditer(text):
                    cls = token.lastgroup
                    if cls in ("space", "other"):
                        # Blanks and stray signs in the colour of what stands before them.
                        pieces.append((token.group(), pieces[-1][1] if pieces else colour, tag))
                        continue
                    new, form = theme[cls]
                    if cls == "key":
                        name = hilite_name(paint, new, form)
                    pieces.append((token.group(), new, tag))
            merged = []
            for piece in pieces:
                if merged and merged[-1][1:] == piece[1:] and not (piece[2] and piece[2][0] == "secret"):
                    merged[-1] = (merged[-1][0] + piece[0],) + piece[1:]
                else:
                    merged.append(piece)
            line.pieces = merged
    return {cls: hilite_name(paint, *theme[cls]) for cls in HILITE_CLASSES}


# --- lines -------------------------------------------------------------------

class Line:
    """A line of the transcript as coloured pieces. A piece may be a secret's
    (its info) or one that must keep its ink (a name)."""

    ground = None  # a palette slot: the row's own ground (wide pages)
    bold = False  # drawn in the font's bold face (wide pages)

    def __init__(self, armour=False):
        self.pieces = []  # (text, colour or None, ("secret", info) | ("keep", name) | None)
        self.armour = armour
        self.sgr = []  # text attributes of the whole row (SGR codes)
        self.piece_sgr = {}  # piece index: its own SGR codes (attributes, a ground of its own)
        self.looks = {}  # piece index: (attribute, ink RGB, ground RGB) where an attribute changes them

    def put(self, text, colour=None, tag=None):
        if text:
            self.pieces.append((text, colour, tag))
        return self

    @property
    def text(self):
        return "".join(p[0] for p in self.pieces)

    def ansi(self, columns=COLUMNS):
        bold = "\033[1m" if self.bold else ""
        if self.ground is not None:
            # The row's ground: set for every piece, and to the row's end by erasing the rest of the line
            # (not when the text fills the row: the erase would take the last character).
            out = [bold + "\033[%sm" % ";".join(map(str, ansi_ground_codes(self.ground)))]
            for text, colour, _ in self.pieces:
                out.append(text if colour is None else "\033[%sm%s\033[39m" % (
                    fg_codes(colour) if colour >= TRUE_COLOUR else "38;5;%d" % colour, text))
            return "".join(out) + ("\033[K" if len(self.text) % columns else "") + "\033[0m"
        out = []
        for index, (text, colour, _) in enumerate(self.pieces):
            codes = self.sgr + self.piece_sgr.get(index, [])
            start = bold + ("\033[%sm" % ";".join(map(str, codes)) if codes else "")
            if colour is None:
                out.append(start + text + ("\033[0m" if start else ""))
            else:
                out.append(start + "\033[%sm%s\033[0m" % (fg_codes(colour), text))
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

    def colour_rows(self, lines):
        pass

    def name_of(self, colour):
        return COLOUR_NAMES[colour] if colour is not None else "default"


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


def contact_entries(address, country, number):
    """The truth of a person's address and phone (`country`'s grouping) as a page shows them."""
    return (Entry("contact", ["email"], address, "email", v.private_part(address)),
            Entry("contact", ["phone"], number, "phone-" + country, v.wide_phone_digits(number), match="digits"))


def made_up_person(d):
    """A made-up person's names and the truth of their address and phone (any country's grouping)."""
    first, last = v.person(d)
    address = "%s.%s@%s" % (first, last, d.choice(["example.com", "mail.example.org", "corp.example.net"]))
    country, number = v.wide_phone(d)
    return (first, last) + contact_entries(address, country, number)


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
    info["colour"] = paint.name_of(colour)
    info["display_name"] = name.strip(" =:\"'-")
    line.put(quote + value_text + quote, colour, ("secret", info))


# --- blocks of the transcript -----------------------------------------------------

def entry_row(paint, e, name, syntax, quote="", indent="", after=""):
    """A row of `indent`, `name` (with its signs) and the entry's value, then `after`."""
    line = Line().put(indent, None, piece_tag(e, syntax))
    put_entry(line, paint, e, name, syntax, quote=quote)
    if after:
        line.put(after, paint.text_colour(), piece_tag(e, syntax))
    return line


class Page:
    def __init__(self, seed, ground, palette=PALETTE):
        self.d = Draw(seed)
        self.paint = Painter(seed, ground, palette)
        self.prompt_kind = self.d.choice(["plain", "user", "bracket"])
        first, _ = v.person(self.d)
        self.user, self.host = first, self.d.choice(["build-07", "devbox", "ops-jump", "laptop", "ci-runner-3"])
        self.folder = self.d.choice(["app", "svc/billing", "infra", "deploy", "src/api"])
        self.columns = COLUMNS

    # What a wide page draws otherwise.
    def name(self, parts, style):
        return v.render_name(parts, style)

    def draw_entry(self, allow_harmless=True):
        return draw_entry(self.d, allow_harmless)

    def lookalike(self):
        return v.lookalike(self.d)

    def phone(self):
        return v.phone(self.d)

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
        return [self.draw_entry(allow_harmless) for _ in range(self.d.between(low, high))]

    # Each block returns its lines.

    def env_file(self):
        d, paint = self.d, self.paint
        lines = [self.prompt("cat " + d.choice([".env", ".env.production", "deploy/.env", "config/app.env"]))]
        for e in self.entries(3, 6):
            if d.between(0, 7) == 0:
                lines.append(Line().put("# rotated %s" % d.date(2024, 2026), paint.text_colour()))
            name = self.name(e.parts, "upper")
            quote = d.choice(["", "", "", '"', "'"])
            line = Line()
            put_entry(line, paint, e, name + "=", "env", quote=quote)
            lines.append(line)
        return lines

    def exports(self):
        lines = []
        for e in self.entries(1, 3):
            line = Line()
            put_entry(line, self.paint, e, "export " + self.name(e.parts, "upper") + "=", "export",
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
                put_entry(line, paint, e, "  %s: " % self.name(e.parts, style), "yaml", quote=quote)
                lines.append(line)
        if d.between(0, 1):
            lines.append(Line().put(d.choice(["providers:", "webhooks:", "accounts:"]), paint.name_colour(),
                                    ("keep", "yaml section")))
            for _ in range(d.between(1, 2)):
                lines.append(Line().put("  - name: " + d.choice(v.VENDORS), paint.text_colour(), ("keep", "word")))
                e = self.draw_entry(False)
                line = Line()
                # Hex and plain passwords are secrets by their name only.
                keys = {"hex-credential": ["auth", "credential", "api_key", "token"],
                        "password": ["password", "pass", "pwd"]}.get(e.kind, ["api", "value", "login", "access",
                                                                              "client", "dsn"])
                put_entry(line, paint, e, "    %s: " % d.choice(keys), "yaml list item")
                lines.append(line)
        return lines

    def secret_entry(self):
        """An entry of the page's draw that is a secret."""
        e = self.draw_entry(False)
        while e.role != "secret":
            e = self.draw_entry(False)
        return e

    def password_entry(self, parts=("password",)):
        return Entry("secret", list(parts), v.password(self.d), "password")

    def shaped_entry(self, parts, make, kind):
        """A secret of the shape `make` draws: (text before, value, text after, the secret's part)."""
        before, value, after, secret = make(self.d)
        return Entry("secret", list(parts), value, kind, secret, before, after)

    def kept_line(self, text, tag):
        """A harmless row in the text's colour, kept under `tag`."""
        return Line().put(text, self.paint.text_colour(), ("keep", tag))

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
            put_entry(line, paint, e, "  %s: " % self.name(e.parts, d.choice(["snake", "kebab", "upper"])),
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
                put_entry(line, paint, e, '%s"%s": ' % (indent, self.name(e.parts, style)), "json", quote=quote)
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
            put_entry(line, paint, e, "'%s': " % self.name(e.parts, "snake"), "python dict", quote=quote)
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
                put_entry(line, paint, e, self.name(e.parts, "snake") + d.choice([" = ", "="]), "toml",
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
                e = self.draw_entry(False)
                line.put(d.choice(["./bin/deploy", "terraform apply -var", "app serve", "./sync.sh",
                                   "python3 manage.py push"]) + " ", None, ("keep", "command"))
                flag = "--" + self.name(e.parts, "kebab")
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
            info["colour"] = paint.name_of(colour)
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
            kind, parts, value = self.lookalike()
            return [self.prompt("echo $" + self.name(parts, "upper")),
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
        country, number = self.phone()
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
                    "match": "text", "colour": paint.name_of(colour)}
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
            put_entry(line, paint, e, prefix + self.name(e.parts, "dotted") + sign, "properties")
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
            put_entry(line, paint, e, '  <add key="%s" value=' % self.name(e.parts, "camel"),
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
            name = self.name(e.parts, "upper")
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
            name = self.name(e.parts, "upper")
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
            name = self.name(e.parts, "upper")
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
            name = self.name(e.parts, "upper")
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
        # The key's id names the key; it does not open anything.
        put_entry(line, paint, Entry("harmless", ["private", "key", "id"], d.s(HEX, 40), "key-id"),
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
                    "kind": "secret", "match": "text", "colour": paint.name_of(colour),
                    "display_name": "private_key"}
            line.put(body, colour, ("secret", info)).put("\\n", colour)
        line.put("-----END PRIVATE KEY-----\\n", colour).put('",', paint.text_colour())
        lines.append(line)
        first, last = v.person(d)
        # The account's address is an address like any other: the redactor covers every one.
        address = "%s@%s.iam.gserviceaccount.com" % (d.choice(["deployer", "ci", "sync"]), project)
        colour = paint.text_colour()
        info = Entry("contact", ["client", "email"], address, "email", v.private_part(address)).info(
            "clientemail", "service account json")
        # Drawn in the colours the row had as a harmless one, so the pages stay as they were.
        info.update({"colour": paint.name_of(colour), "display_name": "client_email", "drawn_as": "harmless"})
        # One piece, as before, so the draws per piece stay the same.
        lines += [Line().put('  "client_email": "%s",' % address, colour, ("secret", info)),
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
        host = "db-" + d.s(v.LO + v.DIG, self.columns - cut - base) + ".internal"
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
    return lay_out(page, seed, order, max_rows)


def lay_out(page, seed, order, max_rows, columns=COLUMNS, extra_rows=0, colour_of=None, keep_lines=False,
            attributes=None, grounds=None, hilite=None):
    """Makes the blocks in `order` and keeps those that fit in `max_rows`
    (the contact line and the key block always); `extra_rows` empty rows
    are left below the prompt. `colour_of` gives a secret's colour record.
    With `keep_lines`, the result also holds the Line objects (under "_lines").
    `attributes` (a Random) draws text attributes on rows and values (draw_attributes), `grounds` (a
    Random, with the page's `own_grounds` for rows) cell grounds (draw_cell_grounds), `hilite` (a Random)
    colours the tokens of the lines as a highlighter does, before both (draw_hilite)."""
    budget = max_rows - 1 - extra_rows  # the prompt row after the last line
    made = []
    for name in order:
        page.paint.new_block()
        lines = getattr(page, name)()
        page.paint.colour_rows(lines)
        made.append((name, lines, sum(rows_of(line.text, columns) for line in lines)))
    required = ("contact", "key_block")
    if sum(rows for name, _, rows in made if name in required) > budget:
        # A page of few rows (large type) keeps the contact line alone.
        required = ("contact",)
    used = sum(rows for name, _, rows in made if name in required)
    blocks = []
    for name, lines, rows in made:
        if name in required or used + rows <= budget:
            blocks.append((name, lines))
            used += 0 if name in required else rows
    lines = [line for _, block in blocks for line in block]
    theme = draw_hilite(blocks, hilite, page.paint) if hilite is not None else None
    if attributes is not None:
        draw_attributes(lines, attributes, page.paint)
    if grounds is not None:
        draw_cell_grounds(lines, grounds, page.paint, columns, page.paint.own_grounds)

    secrets, harmless = [], []
    for index, line in enumerate(lines):
        offset = 0
        holds_secret = any(tag and tag[0] == "secret" for _, _, tag in line.pieces)
        for at, (text, colour, tag) in enumerate(line.pieces):
            look = line.looks.get(at)
            if tag and tag[0] == "secret":
                record = colour_of(colour, line.ground) if colour_of else {}
                if look:
                    record = dict(record, attribute=look[0], contrast=round(contrast(look[1], look[2]), 2))
                secrets.append(dict(tag[1], line=index, **record))
            elif tag and tag[0] == "keep" and holds_secret:
                if harmless and harmless[-1]["line"] == index and harmless[-1]["end"] == offset and \
                        harmless[-1]["name"] == tag[1]:
                    harmless[-1]["end"] += len(text)
                    harmless[-1]["colours"] = sorted(set(harmless[-1]["colours"]) | {colour if colour is not None
                                                                                      else -1})
                    harmless[-1]["_pieces"].append(at)
                else:
                    harmless.append({"name": tag[1], "line": index, "start": offset, "end": offset + len(text),
                                     "colours": [colour if colour is not None else -1], "_pieces": [at]})
            offset += len(text)
        if not holds_secret and not line.armour:
            names = [tag[1] for _, _, tag in line.pieces if tag and tag[0] == "keep"]
            colours = sorted({c if c is not None else -1 for t, c, _ in line.pieces if t.strip()})
            harmless.append({"name": names[-1] if names else "text", "line": index, "start": 0,
                             "end": len(line.text), "colours": colours or [-1], "whole": True,
                             "_pieces": [at for at, (t, _, _) in enumerate(line.pieces) if t.strip()]})
    for h in harmless:
        line = lines[h["line"]]
        at = h.pop("_pieces")
        if line.looks:
            # The ink and ground an attribute draws, per piece: what the ink measure compares.
            h["looks"] = [[list(x) for x in piece_look(line, i, page.paint)[1:]] for i in at]
            h["attributes"] = sorted({piece_look(line, i, page.paint)[0] for i in at} - {None})
    texts = [line.text for line in lines]
    total_rows = sum(rows_of(text, columns) for text in texts) + 1 + extra_rows
    if total_rows > max_rows:
        raise SystemExit("terminal page of seed %d takes %d rows; the screen holds %d" % (seed, total_rows, max_rows))
    starts, row = [], 0
    for text in texts:
        starts.append(row)
        row += rows_of(text, columns)
    for h in harmless:
        h["text"] = texts[h["line"]][h["start"]:h["end"]]
        if lines[h["line"]].ground is not None:
            h["ground"] = list(page.paint.palette[lines[h["line"]].ground])
    for secret in secrets:
        secret["text"] = texts[secret["line"]]
    result = {"seed": seed, "lines": texts, "ansi": [line.ansi(columns) for line in lines], "row_starts": starts,
              "rows": total_rows, "secrets": secrets, "harmless": harmless, "blocks": [name for name, _ in blocks]}
    grounds = {}
    for index, line in enumerate(lines):
        if line.ground is not None:
            for row in range(starts[index], starts[index] + rows_of(texts[index], columns)):
                grounds[str(row)] = list(page.paint.palette[line.ground])
    if grounds:
        result["row_grounds"] = grounds
    cell_grounds = []
    for index, line in enumerate(lines):
        offset = 0
        for at, (text, _, _) in enumerate(line.pieces):
            look = line.looks.get(at)
            if look and look[0] in ("inverse", "span", "ground"):
                for row, col0, col1 in cells_of(starts[index], offset, offset + len(text), columns):
                    cell_grounds.append([row, col0, col1, list(look[2])])
            offset += len(text)
    if cell_grounds:
        result["cell_grounds"] = cell_grounds
    if theme:
        result["hilite"] = theme
    if keep_lines:
        result["_lines"] = lines
    return result


def cells_of(start_row, begin, end, columns):
    """(row, first column, column after the last) of the characters begin..end of a line
    starting on `start_row`, as the terminal wraps them."""
    pieces, at = [], begin
    while at < end:
        row, col = divmod(at, columns)
        stop = min(end, (row + 1) * columns)
        pieces.append((start_row + row, col, col + stop - at))
        at = stop
    return pieces


# --- text attributes -------------------------------------------------------------
# SGR 2 faint, 3 italic, 4 underlined, 7 inverse (a selected row), and a ground of a value's own
# (a span, SGR 48): on whole rows and on values, of secrets and of harmless rows alike.

ATTRIBUTE_CODES = {"faint": 2, "italic": 3, "underline": 4, "inverse": 7}
ROW_ATTRIBUTES = ("faint", "italic", "underline", "inverse")
ROW_SHARE = 0.16  # of the rows take an attribute over the whole row
VALUE_SHARE = 0.3  # of the values of the other rows take one
SPAN_CONTRAST = 2.5  # a span's ground with the text on it, at least


def value_pieces(line):
    """Indexes of the pieces that are values: a secret's, and a harmless entry's value (the
    piece after its name, of the same kind)."""
    found = []
    for at, (text, _, tag) in enumerate(line.pieces):
        if not text.strip() or not tag:
            continue
        if tag[0] == "secret" or (at and tag[0] == "keep" and line.pieces[at - 1][2] == tag
                                  and tag[1] not in ("prompt", "command")):
            found.append(at)
    return found


def piece_look(line, at, paint):
    """(attribute or None, ink RGB, ground RGB) of a piece as drawn."""
    text, colour, _ = line.pieces[at]
    if at in line.looks:
        return line.looks[at]
    ink = paint.fg if colour is None else slot_rgb(paint.palette, colour)
    ground = paint.ground if line.ground is None else paint.palette[line.ground]
    return None, tuple(ink), tuple(ground)


def draw_attributes(lines, rng, paint):
    """Gives a share of the rows an attribute over the row, and a share of the values of the other
    rows one of their own or a ground of their own; records how each such piece draws (Line.looks).
    Rows of their own ground keep theirs."""
    for line in lines:
        if line.ground is not None or not line.text.strip():
            continue
        if rng.random() < ROW_SHARE:
            attribute = rng.choice(ROW_ATTRIBUTES)
            line.sgr = [ATTRIBUTE_CODES[attribute]]
            for at in range(len(line.pieces)):
                line.looks[at] = attributed(attribute, *piece_look(line, at, paint)[1:])
            continue
        for at in value_pieces(line):
            if rng.random() >= VALUE_SHARE:
                continue
            text = line.pieces[at][0]
            choices = ["faint", "italic", "underline", "inverse", "span", "span"]
            if "://" in text or "@" in text:
                choices += ["underline", "underline"]
            attribute = rng.choice(choices)
            _, ink, ground = piece_look(line, at, paint)
            if attribute == "span":
                span = None
                for _ in range(20):
                    tried = draw_ground(rng, rng.choice(["dark", "mid", "light"]))
                    if contrast(tried, ink) >= SPAN_CONTRAST and distance(tried, ground) >= INVISIBLE:
                        span = tried
                        break
                slot = paint.slot(span) if span else None
                if slot is None:
                    continue
                line.piece_sgr[at] = [48, 5, slot]
                line.looks[at] = ("span", tuple(ink), tuple(span))
            else:
                line.piece_sgr[at] = [ATTRIBUTE_CODES[attribute]]
                line.looks[at] = attributed(attribute, ink, ground)


def attributed(attribute, ink, ground):
    """How an attribute draws a piece of `ink` on `ground`: faint halfway to the ground,
    inverse swapped."""
    if attribute == "faint":
        return attribute, tuple(round((a + b) / 2) for a, b in zip(ink, ground)), tuple(ground)
    if attribute == "inverse":
        return attribute, tuple(ground), tuple(ink)
    return attribute, tuple(ink), tuple(ground)


# --- cell grounds ------------------------------------------------------------------
# Text on grounds of its own cells, as programs draw it: a grep/ripgrep match highlight on a name, a
# value or a word, less's search highlight and reverse video, a selected run of lines, a diff's red and
# green rows, a status bar row and a prompt of powerline-style segments; the 16 ANSI grounds (SGR 40-47,
# 100-107) and the 256-colour palette's (SGR 48;5), on secrets, contact items and harmless text alike.

CELL_ROW_SHARE = 0.08  # of the lines take a ground across their rows (diff, status bar)
CELL_PIECE_SHARE = 0.25  # of the others a ground on some of their pieces
CELL_SELECTION_SHARE = 0.04  # of the lines start a selected run of 2-3 lines
POWERLINE_SHARE = 0.35  # of the prompts are drawn as coloured segments
CELL_INK_CONTRAST = 2.0  # the ink on a cell ground, at least (a piece's own ink kept where it reaches this)


def ansi_ground_codes(slot):
    """SGR codes of a ground in palette slot `slot`: the 16 ANSI grounds by their own codes."""
    if slot < 8:
        return [40 + slot]
    if slot < 16:
        return [100 + slot - 8]
    return [48, 5, slot]


def draw_cell_ground(rng, paint, kind):
    """(slot, RGB) of a cell ground: one of the 16 ANSI colours or a drawn one in a slot of its own; a
    diff's rows red or green, dark on a dark page and light on a light one. None when the palette is
    full or no ground stands apart from the page's."""
    for _ in range(20):
        if kind in ("added", "removed"):
            hue = rng.uniform(0.28, 0.4) if kind == "added" else rng.uniform(-0.03, 0.03) % 1.0
            light = luminance(paint.ground) > 0.2
            target = rng.uniform(0.5, 0.85) if light else rng.uniform(0.02, 0.12)
            rgb = colour_of_luminance(target, hue, rng.uniform(0.35, 0.9))
            if rng.random() < 0.25:
                slot = 2 if kind == "added" else 1
                rgb = paint.palette[slot]
            else:
                slot = None
        elif rng.random() < 0.5:
            slot = rng.randrange(16)
            rgb = paint.palette[slot]
        else:
            slot, rgb = None, draw_ground(rng, rng.choice(["dark", "mid", "light"]))
        if distance(rgb, paint.ground) < INVISIBLE:
            continue
        if slot is None:
            slot = paint.slot(rgb)
            if slot is None:
                return None
        return slot, tuple(rgb)
    return None


def ink_on(rng, paint, colour, ground):
    """The colour (a palette slot, or None for the default) a piece of `colour` takes on `ground`: its
    own where it stands out enough, else black or white of the palette where one does, else a drawn one."""
    ink = paint.fg if colour is None else slot_rgb(paint.palette, colour)
    if contrast(ink, ground) >= CELL_INK_CONTRAST and distance(ink, ground) >= INVISIBLE:
        return colour
    plain = [slot for slot in (0, 7, 15, 8) if contrast(paint.palette[slot], ground) >= 3.0]
    if plain and rng.random() < 0.7:
        return rng.choice(plain)
    return paint.slot(draw_text_colour(rng, ground, low=3.0))


def recolour(line, at, colour):
    """Gives piece `at` the colour `colour`, and a secret's record the colour's name."""
    text, _, tag = line.pieces[at]
    if tag and tag[0] == "secret":
        tag = ("secret", dict(tag[1], colour="default" if colour is None else
                              COLOUR_NAMES[colour] if colour < 16 else "drawn"))
        if "hilite" in tag[1]:
            tag[1]["hilite"] = dict(tag[1]["hilite"], recoloured=True)  # its cell ground's ink, not the theme's
    line.pieces[at] = (text, colour, tag)


def ground_piece(line, at, slot, rgb, rng, paint, attribute="ground"):
    """Draws piece `at` on the cell ground `slot` (or in reverse video), keeping the ink readable."""
    text, colour, _ = line.pieces[at]
    if attribute == "inverse":
        _, ink, under = piece_look(line, at, paint)
        line.piece_sgr[at] = [ATTRIBUTE_CODES["inverse"]]
        line.looks[at] = attributed("inverse", ink, under)
        return True
    new = ink_on(rng, paint, colour, rgb)
    if new is None and colour is not None:
        return False
    if new != colour:
        recolour(line, at, new)
    ink = paint.fg if new is None else slot_rgb(paint.palette, new)
    line.piece_sgr[at] = ansi_ground_codes(slot)
    line.looks[at] = ("ground", tuple(ink), tuple(rgb))
    return True


def split_word(line, at, rng):
    """Cuts a word out of harmless piece `at` (a grep match inside a row): the word's piece index, or
    `at` when the piece is one word or a secret's."""
    text, colour, tag = line.pieces[at]
    if tag and tag[0] == "secret":
        return at
    words = [m for m in re.finditer(r"[A-Za-z0-9_.@:/-]{3,}", text)]
    if len(words) < 2:
        return at
    word = rng.choice(words)
    parts = [(text[:word.start()], colour, tag), (text[word.start():word.end()], colour, tag),
             (text[word.end():], colour, tag)]
    kept = [p for p in parts if p[0]]
    line.pieces[at:at + 1] = kept
    return at + (1 if parts[0][0] else 0)


def powerline(line, rng, paint, columns):
    """A prompt's pieces as segments of grounds of their own, padded with a space each side where the
    row has room (the padding keeps the line's row count)."""
    prompt = [at for at, (text, _, tag) in enumerate(line.pieces) if tag == ("keep", "prompt") and text.strip()]
    if not prompt:
        return
    pad = rows_of(line.text + "  " * len(prompt), columns) == rows_of(line.text, columns)
    for at in prompt:
        ground = draw_cell_ground(rng, paint, "segment")
        if ground is None:
            return
        if pad:
            text, colour, tag = line.pieces[at]
            line.pieces[at] = (" " + text.strip() + " ", colour, tag)
        ground_piece(line, at, ground[0], ground[1], rng, paint)


def draw_cell_grounds(lines, rng, paint, columns, whole_rows=True):
    """Draws cell grounds over the page's lines (after draw_attributes, on lines it left alone):
    rows of a ground across the row (diff rows, a status bar; not with `whole_rows` false, where no
    erase draws them), runs of selected lines, grep matches on names, values and words, reverse
    video, and powerline prompts. Records how each piece draws (Line.looks, Line.ground)."""
    selected, selection = 0, None
    for line in lines:
        if len(paint.palette) > LAST_SLOT - 8:
            return  # no slots left for the grounds and inks drawn
        if line.ground is not None or line.sgr or line.looks or line.armour or not line.text.strip():
            selected = 0
            continue
        if selected:
            selected -= 1
            for at, (text, _, _) in enumerate(line.pieces):
                if text.strip():
                    ground_piece(line, at, selection[0], selection[1], rng, paint)
            continue
        roll = rng.random()
        if whole_rows and roll < CELL_ROW_SHARE:
            kind = rng.choice(["added", "removed", "added", "removed", "status", "status", "row"])
            ground = draw_cell_ground(rng, paint, kind)
            if ground is None:
                continue
            line.ground = ground[0]
            for at, (_, colour, _) in enumerate(list(line.pieces)):
                new = ink_on(rng, paint, colour, ground[1])
                if new is None and colour is not None:
                    line.ground = None
                    break
                if new != colour:
                    recolour(line, at, new)
            continue
        if roll < CELL_ROW_SHARE + CELL_SELECTION_SHARE:
            selection = draw_cell_ground(rng, paint, "selection")
            if selection is None:
                continue
            selected = rng.randint(1, 2)
            for at, (text, _, _) in enumerate(line.pieces):
                if text.strip():
                    ground_piece(line, at, selection[0], selection[1], rng, paint)
            continue
        if any(tag == ("keep", "prompt") for _, _, tag in line.pieces):
            if rng.random() < POWERLINE_SHARE:
                powerline(line, rng, paint, columns)
            continue
        if roll >= CELL_ROW_SHARE + CELL_SELECTION_SHARE + CELL_PIECE_SHARE:
            continue
        values = value_pieces(line)
        names = [at - 1 for at in values if at and line.pieces[at - 1][0].strip()]
        words = [at for at, (text, _, tag) in enumerate(line.pieces) if text.strip() and tag and tag[0] == "keep"]
        choices = [c for c in (values, values, names, words) if c]
        if not choices:
            continue
        at = rng.choice(rng.choice(choices))
        if at in words and at not in values:
            at = split_word(line, at, rng)
        attribute = "inverse" if rng.random() < 0.2 else "ground"
        ground = draw_cell_ground(rng, paint, "match")
        if ground is not None:
            ground_piece(line, at, ground[0], ground[1], rng, paint, attribute)


# --- wide pages: drawn colours, any width, more syntaxes ----------------------------
# A wide page draws from a wider distribution than the classic one: its
# ground (any hue, dark, mid or light) and text colours (any hue, contrast
# from 2.5:1 up) per page, per block, per row and per value, in the 256-colour
# palette's slots 16-255; names and values of the wider vocabulary; more
# syntaxes (WIDE_BLOCKS); any width and row count.

import colorsys  # noqa: E402
import math  # noqa: E402

LOW_CONTRAST = 2.5
ANSI_CONTRAST = 2.0  # an ANSI colour this far from the ground (WCAG ratio) may be drawn on it
GROUND_LUMINANCE = {"dark": (0.0, 0.035), "mid": (0.1, 0.3), "light": (0.55, 1.0)}
FIRST_SLOT, LAST_SLOT = 16, 255


def luminance(colour):
    """WCAG relative luminance of an sRGB colour."""
    def linear(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in colour)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)))
    return (lb + 0.05) / (la + 0.05)


def colour_of_luminance(target, hue, saturation):
    """The colour of that hue and saturation (HLS) whose luminance is nearest `target`."""
    low, high = 0.0, 1.0
    for _ in range(30):
        middle = (low + high) / 2
        colour = tuple(round(c * 255) for c in colorsys.hls_to_rgb(hue, middle, saturation))
        if luminance(colour) < target:
            low = middle
        else:
            high = middle
    return tuple(round(c * 255) for c in colorsys.hls_to_rgb(hue, (low + high) / 2, saturation))


def draw_ground(rng, kind):
    low, high = GROUND_LUMINANCE[kind]
    saturation = rng.choice([0.0, rng.uniform(0.05, 0.4), rng.uniform(0.2, 1.0)])
    return colour_of_luminance(rng.uniform(low, high), rng.random(), saturation)


def draw_text_colour(rng, ground, low=LOW_CONTRAST, high=None):
    """A colour of any hue whose contrast with `ground` is drawn between `low` and
    `high` (the most the ground allows when None), evenly on a log scale."""
    lg = luminance(ground)
    most_up, most_down = 1.05 / (lg + 0.05), (lg + 0.05) / 0.05
    directions = [d for d, most in (("up", most_up), ("down", most_down)) if most >= low]
    if not directions:
        directions = ["up" if most_up > most_down else "down"]
    direction = rng.choice(directions)
    most = most_up if direction == "up" else most_down
    top = min(most, high) if high else most
    ratio = math.exp(rng.uniform(math.log(min(low, top)), math.log(top)))
    target = ratio * (lg + 0.05) - 0.05 if direction == "up" else (lg + 0.05) / ratio - 0.05
    saturation = rng.choice([0.0, rng.uniform(0.2, 1.0), rng.uniform(0.5, 1.0)])
    return colour_of_luminance(min(1.0, max(0.0, target)), rng.random(), saturation)


def hex_name(colour):
    return "#%02x%02x%02x" % tuple(colour)


class WidePainter(Painter):
    """Colours drawn from a distribution: besides the visible colours of the
    ANSI palette, new colours of any hue at a contrast drawn from 2.5:1 up,
    each in a palette slot of its own (16-255); a block may colour each row
    differently. The ground and the default text colour are given or drawn."""

    def __init__(self, key, ground, fg, palette):
        self.rng = random.Random("wide-colours-%s" % key)
        self.weights = random.Random("wide-bold-%s" % key)  # apart, so the colours stay as drawn before
        self.bold = False
        self.ground, self.fg = tuple(ground), tuple(fg)
        self.palette = [tuple(c) for c in palette[:16]]
        self.visible = [i for i, c in enumerate(self.palette)
                        if distance(c, ground) >= INVISIBLE and contrast(c, ground) >= ANSI_CONTRAST]
        self.turns = {"secret": [], "harmless": []}
        self.style = "plain"
        self.line_colour = None

    last_slot = LAST_SLOT  # the last palette slot the page may set (a highlighter's cube colours lie above)

    def drawn(self):
        if len(self.palette) > self.last_slot:
            return self.rng.randrange(FIRST_SLOT, self.last_slot + 1)
        self.palette.append(draw_text_colour(self.rng, self.ground))
        return len(self.palette) - 1

    def next(self, role):
        if self.visible and self.rng.random() < 0.35:
            return Painter.next(self, role)
        return self.drawn()

    own_grounds = True  # rows may take a ground of their own (not in a pane: the erase would cross the divider)

    def new_block(self):
        self.style = self.rng.choice(["plain", "values", "values", "keys", "lines", "lines", "rows", "rows",
                                      "grounds"])
        if self.style == "grounds" and not self.own_grounds:
            self.style = "rows"
        self.line_colour = self.next("harmless")
        self.bold = self.weights.random() < 0.2

    def name_colour(self):
        return self.next("harmless") if self.style == "keys" else Painter.name_colour(self)

    def name_of(self, colour):
        if colour is None:
            return "default"
        return COLOUR_NAMES[colour] if colour < 16 else "drawn"

    def record(self, colour, ground=None):
        """A secret's colour as drawn: RGB and contrast with the ground (the row's own, if it has one)."""
        rgb = self.fg if colour is None else slot_rgb(self.palette, colour)
        under = self.ground if ground is None else self.palette[ground]
        return {"rgb": hex_name(rgb), "contrast": round(contrast(rgb, under), 2),
                **({"row_ground": hex_name(under)} if ground is not None else {})}

    def slot(self, colour):
        if len(self.palette) > self.last_slot:
            return None
        self.palette.append(colour)
        return len(self.palette) - 1

    def ground_rows(self, lines):
        """Rows of their own ground (a selection, a highlighted line, a diff): any kind of ground, every
        piece in a colour drawn against it."""
        for line in lines:
            if self.rng.random() < 0.4:
                continue
            ground = draw_ground(self.rng, self.rng.choice(["dark", "mid", "light"]))
            slot = self.slot(ground)
            colours = [self.slot(draw_text_colour(self.rng, ground)) for _ in range(2)]
            if slot is None or None in colours:
                return
            line.ground = slot
            pieces = []
            for text, old, tag in line.pieces:
                colour = self.rng.choice(colours)
                if tag and tag[0] == "secret":
                    tag = ("secret", dict(tag[1], colour="drawn"))
                pieces.append((text, colour, tag))
            line.pieces = pieces

    def colour_rows(self, lines):
        """In a block of the "rows" style, each row takes a colour of its own; of the "grounds" style, a
        ground of its own. A fifth of the blocks are bold."""
        for line in lines:
            line.bold = self.bold
        if self.style == "grounds":
            self.ground_rows(lines)
            return
        if self.style != "rows":
            return
        for line in lines:
            colour = self.next("harmless" if not any(t and t[0] == "secret" and t[1].get("drawn_as") != "harmless"
                                                     for _, _, t in line.pieces) else "secret")
            pieces = []
            for text, old, tag in line.pieces:
                if tag and tag[0] == "secret":
                    tag = ("secret", dict(tag[1], colour=self.name_of(colour)))
                pieces.append((text, colour, tag))
            line.pieces = pieces


def wide_draw_entry(d, allow_harmless=True):
    """One name and value of the wider vocabulary, drawn by weight."""
    roll = d.between(0, 99)
    if roll < 34:
        kind, before, value, after, secret = v.wide_secret_value(d)
        return Entry("secret", v.wide_secret_parts(d), value, kind, secret, before, after)
    if roll < 42:
        return Entry("secret", v.wide_auth_parts(d), v.hex_credential_wide(d), "hex-credential")
    if roll < 48:
        return Entry("secret", v.password_parts(d), v.password(d), "password")
    if roll < 52:
        return url_password_entry(d)
    if roll < 59:
        if d.between(0, 3):
            country, text = v.wide_phone(d)
            return Entry("contact", list(d.choice(v.PHONE_NAMES)), text, "phone-" + country,
                         v.wide_phone_digits(text), match="digits")
        return email_entry(d)
    if not allow_harmless:
        return wide_draw_entry(d, False)
    kind, parts, value = v.wide_lookalike(d)
    return Entry("harmless", parts, value, kind)


def piece_tag(entry, name):
    """What a piece beside a value is: kept ink on a harmless entry's row, nothing on a secret's."""
    return ("keep", name) if entry.role == "harmless" else None


class WidePage(Page):
    """A page of the wider distribution: names, values, phones and look-alikes
    of the wider vocabularies, names now and then in another case style, and
    more syntaxes."""

    def __init__(self, seed, paint, columns):
        self.d = Draw("wide-%s" % seed)
        self.paint = paint
        self.prompt_kind = self.d.choice(["plain", "user", "bracket", "venv", "percent"])
        first, _ = v.person(self.d)
        self.user, self.host = first, self.d.choice(["build-07", "devbox", "ops-jump", "laptop", "ci-runner-3",
                                                     "bastion", "mbp-%s" % first, "wsl", "k8s-admin"])
        self.folder = self.d.choice(["app", "svc/billing", "infra", "deploy", "src/api", "work/platform",
                                     "repos/%s" % self.d.choice(v.PRODUCTS)])
        self.columns = columns

    def name(self, parts, style):
        if self.d.between(0, 4) == 0:
            style = self.d.choice(v.NAME_STYLES)
        return v.render_wide_name(parts, style)

    def draw_entry(self, allow_harmless=True):
        return wide_draw_entry(self.d, allow_harmless)

    def lookalike(self):
        return v.wide_lookalike(self.d)

    def phone(self):
        return v.wide_phone(self.d)

    def prompt(self, command, line=None):
        if self.prompt_kind not in ("venv", "percent"):
            return Page.prompt(self, command, line)
        prompt = Line()
        if self.prompt_kind == "venv":
            a, b = self.paint.prompt_colours()
            prompt.put("(.venv) ", None, ("keep", "prompt")).put("%s@%s" % (self.user, self.host), a,
                                                                  ("keep", "prompt"))
            prompt.put(":", None, ("keep", "prompt")).put("~/" + self.folder, b, ("keep", "prompt"))
            prompt.put("$ ", None, ("keep", "prompt"))
        else:
            prompt.put("%s %% " % self.folder.split("/")[-1], self.paint.prompt_colours()[0], ("keep", "prompt"))
        if command:
            prompt.put(command, None, ("keep", "command"))
        if line:
            prompt.pieces.extend(line.pieces)
        return prompt

    def quote(self, entry, choices=('"', "'", "")):
        return "" if entry.role == "harmless" and bare(entry.value) else self.d.choice(choices)

    # --- the wide blocks ---

    def dotenv_wide(self):
        """A .env file in the ways people write them: spaces around `=`, `export`, comments after the value."""
        d, paint = self.d, self.paint
        lines = [self.prompt("cat " + d.choice([".env.local", ".env.%s" % d.choice(v.ENVIRONMENTS), "env/.env",
                                                "%s.env" % d.choice(v.PRODUCTS)]))]
        for e in self.entries(3, 6):
            line = Line()
            prefix = "export " if d.between(0, 4) == 0 else ""
            sign = d.choice(["=", "=", " = ", "= "])
            put_entry(line, paint, e, prefix + self.name(e.parts, "upper") + sign, "env wide",
                      quote=self.quote(e, ('"', "'", "", "")))
            if d.between(0, 5) == 0:
                line.put("  # " + d.choice(["rotated " + d.date(2024, 2026), "ask ops", "prod", "TODO move to vault"]),
                         paint.text_colour(), piece_tag(e, "comment"))
            lines.append(line)
        return lines

    def powershell(self):
        d, paint = self.d, self.paint
        where = d.choice(["/home/%s/%s" % (self.user, self.folder), "C:\\Users\\%s\\src" % self.user, "/srv/deploy"])
        lines = []
        for e in self.entries(2, 4):
            line = Line().put("PS %s> " % where, None, ("keep", "prompt"))
            form = d.choice(["env", "env", "variable", "setenv"])
            if form == "env":
                put_entry(line, paint, e, "$env:%s%s" % (self.name(e.parts, "upper"), d.choice([" = ", "="])),
                          "powershell env", quote=d.choice(['"', "'"]))
            elif form == "variable":
                put_entry(line, paint, e, "$%s = " % self.name(e.parts, "camel"), "powershell variable",
                          quote=self.quote(e, ('"', "'")))
            else:
                put_entry(line, paint, e, '[Environment]::SetEnvironmentVariable("%s", ' % self.name(e.parts, "upper"),
                          "powershell setenv", quote='"')
                line.put(', "User")', None, piece_tag(e, "command"))
            lines.append(line)
        if d.between(0, 1):
            line = Line().put("PS %s> " % where, None, ("keep", "prompt"))
            line.put("$secure = ConvertTo-SecureString ", None, ("keep", "command"))
            put_entry(line, paint, Entry("secret", ["password"], v.password(d), "password"), "",
                      "powershell securestring", quote='"')
            line.put(" -AsPlainText -Force", None, ("keep", "command"))
            lines.append(line)
        return lines

    SOURCES = {
        "js": ("src/config.js", ["import Stripe from 'stripe';"], []),
        "ts": ("src/settings.ts", ["import { env } from './env';"], []),
        "python": ("app/settings.py", ["import os", ""], []),
        "go": ("internal/config/config.go", ["package config", ""], []),
        "java": ("src/main/java/Config.java", ["public final class Config {"], ["}"]),
        "csharp": ("Settings.cs", ["public static class Settings", "{"], ["}"]),
        "ruby": ("config/initializers/vendors.rb", ["Rails.application.configure do"], ["end"]),
        "php": ("config/app.php", ["<?php"], []),
        "rust": ("src/secrets.rs", ["// generated, do not edit"], []),
    }

    def source_code(self):
        """Credentials written into source: JS/TS consts, Python, Go, Java, C#, Ruby, PHP and Rust."""
        d, paint = self.d, self.paint
        language = d.choice(list(self.SOURCES))
        path, head, foot = self.SOURCES[language]
        lines = [self.prompt("cat " + path)]
        lines += [Line().put(text, paint.text_colour(), ("keep", "source")) for text in head]
        for e in self.entries(2, 5):
            line = Line()
            q = '"' if language in ("go", "java", "csharp", "rust") else d.choice(['"', "'"])
            q = "" if e.role == "harmless" and bare(e.value) and language not in ("go", "rust") else q
            end = ";"
            if language in ("js", "ts"):
                name = self.name(e.parts, d.choice(["camel", "upper"]))
                sign = d.choice(["const %s = ", "export const %s = ", "let %s = "]) % name
                if language == "ts" and q:
                    sign = sign.replace(" = ", ": string = ")
            elif language == "python":
                name = self.name(e.parts, d.choice(["upper", "upper", "snake"]))
                sign, end = d.choice([("%s = " % name, ""), ('%s = os.getenv("%s", ' % (name, name), ")")])
            elif language == "go":
                name = self.name(e.parts, d.choice(["camel", "pascal"]))
                # gofmt indents with a tab; cat shows it as 8 columns, which the layout counts as spaces.
                sign, end = d.choice([" " * 8 + "%s := ", "const %s = ", "var %s = "]) % name, ""
                q = "" if e.role == "harmless" and e.value.isdigit() else q
            elif language == "java":
                sign = "    private static final String %s = " % self.name(e.parts, "upper")
            elif language == "csharp":
                sign = "    public const string %s = " % self.name(e.parts, "pascal")
            elif language == "ruby":
                sign, end = "  config.%s = " % self.name(e.parts, "snake"), ""
            elif language == "php":
                name = self.name(e.parts, d.choice(["camel", "upper"]))
                sign, end = d.choice([("$%s = " % name, ";"), ("define('%s', " % name.upper(), ");")])
            else:
                sign = "pub const %s: &str = " % self.name(e.parts, "upper")
                q = '"'
            put_entry(line, paint, e, sign, "source " + language, quote=q)
            line.put(end, paint.text_colour(), piece_tag(e, "source"))
            lines.append(line)
        return lines + [Line().put(text, paint.text_colour(), ("keep", "source")) for text in foot]

    def aws_credentials(self):
        """~/.aws/credentials with profiles and a session token that wraps over several rows."""
        d, paint = self.d, self.paint
        lines = [self.prompt("cat ~/.aws/credentials")]
        for profile in ["default"] + d.rng.sample(v.ENVIRONMENTS + v.TEAMS, d.between(0, 1)):
            lines.append(Line().put("[%s]" % profile, paint.name_colour(), ("keep", "ini section")))
            for parts, kind, make in ((["aws", "access", "key", "id"], "aws-id", v.shape_aws_id),
                                      (["aws", "secret", "access", "key"], "aws-secret", v.shape_aws_secret),
                                      (["aws", "session", "token"], "aws-session", v.shape_aws_session)):
                if kind == "aws-session" and profile == "default" and d.between(0, 1):
                    continue
                _, value, _, secret = make(d)
                line = Line()
                put_entry(line, paint, Entry("secret", parts, value, kind, secret),
                          "_".join(parts) + d.choice([" = ", "="]), "aws credentials")
                lines.append(line)
            if d.between(0, 1):
                lines.append(Line().put("region = " + d.choice(["eu-west-1", "us-east-1", "ap-southeast-2"]),
                                        paint.text_colour(), ("keep", "ini")))
        return lines

    def docker_run(self):
        """`docker run -e NAME=value` with several variables on one long command line."""
        d, paint = self.d, self.paint
        lines = []
        for _ in range(d.between(1, 2)):
            line = Line().put("docker run %s--name %s " % (d.choice(["-d ", "--rm ", "-it --rm "]),
                                                          d.choice(v.PRODUCTS)), None, ("keep", "command"))
            for e in self.entries(1, 3):
                flag = d.choice(["-e ", "-e ", "--env ", "--env="])
                q = self.quote(e, ("", "", '"'))
                name = self.name(e.parts, "upper")
                if q:
                    put_entry(line, paint, e, flag + q + name + "=", "docker run -e")
                    line.put(q + " ", None, piece_tag(e, "command"))
                else:
                    put_entry(line, paint, e, flag + name + "=", "docker run -e")
                    line.put(" ", None, piece_tag(e, "command"))
            line.put("-p %d:8080 acme/%s:%s" % (d.choice([80, 8080, 3000]), d.choice(v.PRODUCTS),
                                                 d.choice(["latest", "1.4.2", "sha-" + d.s(HEX, 7)])),
                     None, ("keep", "command"))
            lines.append(self.prompt("", line))
        return lines

    COOKIE_NAMES = ["session", "sid", "connect.sid", "_session_id", "remember_token", "JSESSIONID", "PHPSESSID",
                    "laravel_session", "__Host-sid", "_gh_sess", "auth", "csrftoken", "access_token"]

    def cookie_value(self, name):
        d = self.d
        if name == "JSESSIONID":
            return d.s("0123456789ABCDEF", 32)
        if name == "PHPSESSID":
            return d.s("abcdefghijklmnopqrstuv0123456789", 26)
        if name == "access_token" or d.between(0, 5) == 0:
            return v.shape_jwt(d)[1]
        if name == "connect.sid":
            return "s%3A" + d.s(v.B64URL, 32) + "." + d.s(v.B64URL, 43)
        return d.s(v.B64URL if d.between(0, 1) else v.ALNUM, d.between(24, 64))

    def cookies(self):
        """Cookie: request headers and Set-Cookie: response headers."""
        d, paint = self.d, self.paint
        host = "https://%s.example.com" % d.choice(["app", "admin", "shop", "portal"])
        lines = []
        line = Line().put("curl -s -H '", None, ("keep", "command"))
        line.put("Cookie: ", paint.name_colour(), None)
        names = d.rng.sample(self.COOKIE_NAMES, d.between(1, 2))
        pieces = [("theme", "dark")] if d.between(0, 1) else []
        pieces += [(n, None) for n in names]
        if d.between(0, 1):
            pieces.append(("lang", d.choice(["en", "de", "tr", "pt-BR"])))
        d.rng.shuffle(pieces)
        for i, (name, value) in enumerate(pieces):
            sep = "; " if i < len(pieces) - 1 else ""
            if value is None:
                secret = self.cookie_value(name)
                put_entry(line, paint, Entry("secret", [name], secret, "cookie"), name + "=", "cookie header")
                line.put(sep, None)
            else:
                line.put("%s=%s%s" % (name, value, sep), None)
        line.put("' %s/api/me" % host, None, ("keep", "url after a header"))
        lines.append(self.prompt("", line))
        lines.append(self.prompt("curl -sI %s/login" % host))
        lines.append(Line().put("HTTP/2 302", paint.text_colour(), ("keep", "http")))
        lines.append(Line().put("location: /dashboard", paint.text_colour(), ("keep", "http")))
        for name in d.rng.sample(self.COOKIE_NAMES, d.between(1, 2)):
            line = Line()
            header = d.choice(["set-cookie: ", "Set-Cookie: "])
            put_entry(line, paint, Entry("secret", [name], self.cookie_value(name), "set-cookie"), header + name + "=",
                      "set-cookie header")
            line.put("; " + d.choice(["Path=/; HttpOnly; Secure; SameSite=Lax",
                                      "Expires=%s, %02d Oct 2026 07:28:00 GMT; Path=/" % (d.choice(["Wed", "Fri"]),
                                                                                           d.between(1, 28)),
                                      "Max-Age=86400; Path=/; Secure"]), paint.text_colour(),
                     ("keep", "cookie attributes"))
            lines.append(line)
        lines.append(Line().put("x-request-id: " + d.uuid(), paint.text_colour(), ("keep", "http")))
        return lines

    def terraform(self):
        """Terraform/HCL: a provider's argument, a variable's default, a resource's password, a .tfvars file."""
        d, paint = self.d, self.paint
        if d.between(0, 2) == 0:
            lines = [self.prompt("cat " + d.choice(["terraform.tfvars", "envs/%s.tfvars" % d.choice(v.ENVIRONMENTS)]))]
            for e in self.entries(2, 5):
                line = Line()
                put_entry(line, paint, e, self.name(e.parts, "snake") + d.choice([" = ", "  = "]), "tfvars",
                          quote='"' if not (e.role == "harmless" and bare(e.value)) else "")
                lines.append(line)
            return lines
        lines = [self.prompt("cat " + d.choice(["main.tf", "providers.tf", "infra/%s.tf" % d.choice(v.PRODUCTS)]))]
        vendor = d.choice(["github", "datadog", "cloudflare", "stripe", "pagerduty", "grafana", "okta", "mongodbatlas"])
        lines.append(Line().put('provider "%s" {' % vendor, paint.name_colour(), ("keep", "hcl")))
        for e in self.entries(1, 3):
            line = Line()
            put_entry(line, paint, e, "  %s = " % self.name(e.parts, "snake"), "hcl argument",
                      quote='"' if not (e.role == "harmless" and bare(e.value)) else "")
            lines.append(line)
        lines.append(Line().put("}", paint.text_colour(), ("keep", "hcl")))
        e = self.draw_entry(False)
        lines += [Line().put('variable "%s" {' % self.name(e.parts, "snake"), paint.name_colour(), ("keep", "hcl")),
                  Line().put("  type      = string", paint.text_colour(), ("keep", "hcl"))]
        line = Line()
        put_entry(line, paint, e, "  default   = ", "hcl variable default", quote='"')
        lines += [line, Line().put("  sensitive = true", paint.text_colour(), ("keep", "hcl")),
                  Line().put("}", paint.text_colour(), ("keep", "hcl"))]
        if d.between(0, 1):
            lines += [Line().put('resource "aws_db_instance" "%s" {' % d.choice(["main", "ledger"]),
                                 paint.name_colour(), ("keep", "hcl")),
                      Line().put('  username = "%s"' % d.choice(["admin", "app"]), paint.text_colour(),
                                 ("keep", "hcl"))]
            line = Line()
            put_entry(line, paint, Entry("secret", ["password"], v.password(d), "password"), "  password = ",
                      "hcl resource", quote='"')
            lines += [line, Line().put("}", paint.text_colour(), ("keep", "hcl"))]
        return lines

    def github_actions(self):
        """A workflow's `env:` at the top and under a step, and an action's `with:` token."""
        d, paint = self.d, self.paint
        lines = [self.prompt("cat .github/workflows/%s.yml" % d.choice(["deploy", "ci", "release"])),
                 Line().put("name: " + d.choice(["deploy", "ci", "release"]), paint.text_colour(), ("keep", "actions")),
                 Line().put("env:", paint.name_colour(), ("keep", "actions"))]
        for e in self.entries(2, 3):
            line = Line()
            if e.role == "harmless" and d.between(0, 2) == 0:
                name = self.name(e.parts, "upper")
                line.put("  %s: ${{ secrets.%s }}" % (name, name), paint.text_colour(), ("keep", "actions secret ref"))
            else:
                put_entry(line, paint, e, "  %s: " % self.name(e.parts, "upper"), "actions env",
                          quote=self.quote(e, ("", "", "'", '"')))
            lines.append(line)
        lines += [Line().put("jobs:", paint.name_colour(), ("keep", "actions")),
                  Line().put("  deploy:", paint.name_colour(), ("keep", "actions")),
                  Line().put("    steps:", paint.name_colour(), ("keep", "actions")),
                  Line().put("      - run: ./scripts/deploy.sh", paint.text_colour(), ("keep", "actions")),
                  Line().put("        env:", paint.name_colour(), ("keep", "actions"))]
        for e in self.entries(1, 2, allow_harmless=False):
            line = Line()
            put_entry(line, paint, e, "          %s: " % self.name(e.parts, "upper"), "actions step env",
                      quote=self.quote(e, ("", "'", '"')))
            lines.append(line)
        if d.between(0, 1):
            lines += [Line().put("      - uses: %s" % d.choice(["softprops/action-gh-release@v2",
                                                                "docker/login-action@v3"]),
                                 paint.text_colour(), ("keep", "actions")),
                      Line().put("        with:", paint.name_colour(), ("keep", "actions"))]
            _, value, _, secret = d.choice([v.shape_github_classic, v.shape_docker, v.shape_github_fine])(d)
            line = Line()
            put_entry(line, paint, Entry("secret", ["token"], value, "actions-with", secret),
                      "          %s: " % d.choice(["token", "password", "github_token"]), "actions with")
            lines.append(line)
        return lines

    def yaml_lists(self):
        """Kubernetes `env:` lists (`- name:` then `value:`), `- NAME=value` items and `args:` flags."""
        d, paint = self.d, self.paint
        lines = [self.prompt("kubectl get deploy %s -o yaml | grep -A14 'env:'" % d.choice(v.PRODUCTS)),
                 Line().put("        env:", paint.name_colour(), ("keep", "yaml"))]
        for e in self.entries(2, 4):
            lines.append(Line().put("        - name: " + self.name(e.parts, "upper"), paint.name_colour(),
                                    ("keep", "yaml list name")))
            line = Line()
            put_entry(line, paint, e, "          value: ", "yaml list value", quote=self.quote(e, ("", "", '"')))
            lines.append(line)
        if d.between(0, 1):
            lines.append(Line().put("        args:", paint.name_colour(), ("keep", "yaml")))
            for e in self.entries(1, 2, allow_harmless=False):
                line = Line()
                flag = "--" + self.name(e.parts, "kebab")
                if d.between(0, 1):
                    put_entry(line, paint, e, "        - %s=" % flag, "yaml list flag")
                else:
                    lines.append(Line().put('        - "%s"' % flag, paint.text_colour(), ("keep", "yaml list flag")))
                    put_entry(line, paint, e, "        - ", "yaml list flag value", quote='"')
                lines.append(line)
        else:
            lines.append(Line().put("    environment:", paint.name_colour(), ("keep", "yaml")))
            for e in self.entries(1, 3):
                line = Line()
                put_entry(line, paint, e, "      - %s=" % self.name(e.parts, "upper"), "yaml list item")
                lines.append(line)
        return lines

    def js_object(self):
        """A config object printed by Node or written as JSON5: single-quoted and bare keys and values."""
        d, paint = self.d, self.paint
        lines = [self.prompt(d.choice(["node -p \"require('./config')\"", "cat config.json5",
                                       "cat .eslintrc.js | head -20"])), Line().put("{", paint.text_colour(),
                                                                                   ("keep", "json"))]
        entries = self.entries(2, 5)
        for i, e in enumerate(entries):
            line = Line()
            name = self.name(e.parts, d.choice(["camel", "snake", "kebab"]))
            key = name if re.fullmatch(r"[A-Za-z_$][\w$]*", name) and d.between(0, 1) else "'%s'" % name
            put_entry(line, paint, e, "  %s: " % key, "js object", quote=self.quote(e, ("'",)))
            line.put("," if i < len(entries) - 1 or d.between(0, 1) else "", paint.text_colour(),
                     piece_tag(e, "json"))
            lines.append(line)
        return lines + [Line().put("}", paint.text_colour(), ("keep", "json"))]

    def connection_strings_wide(self):
        """`key=value;` connection strings of several drivers."""
        d, paint = self.d, self.paint
        lines = []
        for _ in range(d.between(1, 2)):
            form = d.choice(["npgsql", "sqlclient", "redis", "servicebus", "cosmos", "odbc"])
            shown = d.choice(["echo", "json", "env"])
            host = d.choice(["db-01.internal", "10.0.%d.%d" % (d.between(0, 9), d.between(2, 250)),
                             "%s.postgres.database.azure.com" % d.choice(v.PRODUCTS)])
            if form in ("servicebus", "cosmos"):
                secret = d.s(B64, 43) + "=" if form == "servicebus" else d.s(B64, 86) + "=="
                head = ("Endpoint=sb://%s.servicebus.windows.net/;SharedAccessKeyName=RootManageSharedAccessKey;"
                        "SharedAccessKey=" % d.choice(v.PRODUCTS)) if form == "servicebus" else \
                    "AccountEndpoint=https://%s.documents.azure.com:443/;AccountKey=" % d.choice(v.PRODUCTS)
                entry, tail = Entry("secret", ["shared", "access", "key"], secret, form), ";"
            else:
                user = d.choice(["app", "sa", "report_ro", "svc_" + d.choice(v.PRODUCTS)])
                head = {"npgsql": "Host=%s;Port=5432;Username=%s;Password=" % (host, user),
                        "sqlclient": "Data Source=%s;Initial Catalog=%s;User Id=%s;Pwd=" % (host, d.choice(v.PRODUCTS),
                                                                                           user),
                        "redis": "%s:6380,password=" % host,
                        "odbc": "Driver={PostgreSQL Unicode};Server=%s;Uid=%s;Pwd=" % (host, user)}[form]
                tail = {"npgsql": ";Database=%s;SSL Mode=Require" % d.choice(v.PRODUCTS),
                        "sqlclient": ";Encrypt=True;", "redis": ",ssl=True,abortConnect=False",
                        "odbc": ";Port=5432;"}[form]
                entry = Entry("secret", ["password"], v.password(d) if d.between(0, 1) else d.mixed(d.between(16, 32)),
                              "password")
            name = self.name([d.choice(v.PRODUCTS), d.choice(["db", "conn", "connection", "cs", "dsn", "bus"])],
                             "upper")
            line = Line()
            if shown == "echo":
                lines.append(self.prompt("echo $" + name))
                line.put(head, paint.text_colour())
            elif shown == "json":
                lines.append(self.prompt("jq .ConnectionStrings appsettings.json"))
                line.put('  "%s": "%s' % (d.choice(["Default", "Ledger", "Cache", "Bus"]), head), paint.text_colour())
                tail += '"'
            else:
                line.put("%s=%s" % (name, head), paint.text_colour())
            put_entry(line, paint, entry, "", "connection string " + form)
            line.put(tail, paint.text_colour())
            lines.append(line)
        return lines

    def flags_wide(self):
        """Secrets on command lines of the usual tools: `--name value`, `--name=value`, `-p value`, `-u user:pass`."""
        d, paint = self.d, self.paint
        lines = []
        for _ in range(d.between(2, 3)):
            form = d.choice(["long", "equals", "helm", "vault", "aws", "kubectl", "curl-u", "sshpass", "gh", "npm",
                             "mysql"])
            line = Line()
            if form in ("long", "equals", "helm", "vault", "kubectl"):
                e = self.draw_entry(False)
                kebab, snake = self.name(e.parts, "kebab"), self.name(e.parts, "snake")
                before = {"long": "%s --%s " % (d.choice(["./bin/deploy", "app serve", "python3 -m sync"]), kebab),
                          "equals": "%s --%s=" % (d.choice(["./bin/migrate", "terraform apply -var",
                                                             "java -jar app.jar"]), kebab),
                          "helm": "helm upgrade --install %s ./chart --set secrets.%s=" % (d.choice(v.PRODUCTS),
                                                                                           self.name(e.parts, "camel")),
                          "vault": "vault kv put secret/%s %s=" % (d.choice(v.PRODUCTS), snake),
                          "kubectl": "kubectl create secret generic %s --from-literal=%s=" % (d.choice(v.PRODUCTS),
                                                                                             kebab)}[form]
                line.put(before, None, ("keep", "command"))
                put_entry(line, paint, e, "", "flag " + form)
            elif form == "aws":
                _, value, _, secret = v.shape_aws_secret(d)
                line.put("aws configure set aws_secret_access_key ", None, ("keep", "command"))
                put_entry(line, paint, Entry("secret", ["aws", "secret"], value, "aws-secret", secret), "", "flag aws")
            elif form == "curl-u":
                line.put("curl -u %s:" % d.choice(["admin", "deploy", "api"]), None, ("keep", "command"))
                put_entry(line, paint, Entry("secret", ["u"], v.password(d), "password"), "", "flag -u user:pass")
                line.put(" https://%s/api/health" % d.choice(["jenkins.internal", "nexus.example.com"]), None,
                         ("keep", "command"))
            elif form == "sshpass":
                line.put("sshpass ", None, ("keep", "command"))
                put_entry(line, paint, Entry("secret", ["p"], v.password(d), "password"), "-p ", "flag -p value",
                          quote="'")
                line.put(" ssh deploy@%s" % d.choice(["10.0.3.7", "bastion.internal"]), None, ("keep", "command"))
            elif form == "gh":
                kind, before, value, after, secret = v.wide_secret_value(d)
                line.put("gh secret set %s --body " % self.name(v.wide_secret_parts(d), "upper"), None,
                         ("keep", "command"))
                put_entry(line, paint, Entry("secret", ["body"], value, kind, secret, before, after), "", "flag --body",
                          quote='"')
            elif form == "npm":
                _, value, _, secret = v.shape_npm(d)
                line.put("npm config set //registry.npmjs.org/:_authToken ", None, ("keep", "command"))
                put_entry(line, paint, Entry("secret", ["authtoken"], value, "npm", secret), "", "flag npm config")
            else:
                line.put("mysql -h db.internal -u root ", None, ("keep", "command"))
                put_entry(line, paint, Entry("secret", ["password"], v.password(d), "password"), "--password=",
                          "flag --password=")
            lines.append(self.prompt("", line))
        return lines

    def headers_wide(self):
        """Request headers as `curl -v` prints them."""
        d, paint = self.d, self.paint
        host = d.choice(["api.example.com", "gitlab.example.com", "vault.internal:8200", "api.partner.example.net"])
        lines = [self.prompt("curl -sv https://%s/v1/%s 2>&1 | grep '^>'" % (host, d.choice(["items", "projects",
                                                                                          "secret/data/app"]))),
                 Line().put("> GET /v1/items HTTP/2", paint.text_colour(), ("keep", "http")),
                 Line().put("> Host: " + host, paint.text_colour(), ("keep", "http"))]
        forms = d.rng.sample(["bearer", "apikey", "private", "vault", "proxy", "amz", "custom"], d.between(2, 3))
        for form in forms:
            line = Line()
            if form == "bearer":
                _, value, _, secret = d.choice([v.shape_jwt, v.shape_bearer, v.shape_openai])(d)
                put_entry(line, paint, Entry("secret", ["authorization"], value, "bearer", secret),
                          "> %s: Bearer " % d.choice(["Authorization", "authorization"]), "http header wide")
            elif form == "private":
                _, value, _, secret = v.shape_gitlab(d)
                put_entry(line, paint, Entry("secret", ["private", "token"], value, "gitlab", secret),
                          "> PRIVATE-TOKEN: ", "http header wide")
            elif form == "vault":
                _, value, _, secret = v.shape_vault(d)
                put_entry(line, paint, Entry("secret", ["vault", "token"], value, "vault", secret),
                          "> X-Vault-Token: ", "http header wide")
            elif form == "proxy":
                value = v.base64.b64encode(("%s:%s" % (self.user, v.password(d))).encode()).decode()
                put_entry(line, paint, Entry("secret", ["proxy", "authorization"], value, "basic-auth"),
                          "> Proxy-Authorization: Basic ", "http header wide")
            elif form == "amz":
                _, value, _, secret = v.shape_aws_session(d)
                put_entry(line, paint, Entry("secret", ["amz", "security", "token"], value, "aws-session", secret),
                          "> X-Amz-Security-Token: ", "http header wide")
            else:
                kind, before, value, after, secret = v.wide_secret_value(d)
                header = self.name(v.wide_secret_parts(d), "title")
                put_entry(line, paint, Entry("secret", [header], value, kind, secret, before, after),
                          "> X-%s: " % header, "http header wide")
            lines.append(line)
        lines.append(Line().put("> Accept: */*", paint.text_colour(), ("keep", "http")))
        return lines

    def kube_decoded(self):
        """A secret's field decoded on its own line: no name beside the value."""
        d, paint = self.d, self.paint
        e = self.draw_entry(False)
        field = self.name(e.parts, d.choice(["snake", "kebab", "upper"]))
        lines = [self.prompt("kubectl get secret %s -o jsonpath='{.data.%s}' | base64 -d; echo" % (
            d.choice(["app-secrets", "db-auth", "%s-creds" % d.choice(v.PRODUCTS)]), field))]
        line = Line()
        put_entry(line, paint, e, "", "decoded alone")
        return lines + [line]

    def team_contacts(self):
        """Phones and addresses in YAML list items, a vCard and a signature line."""
        d, paint = self.d, self.paint
        lines = []
        form = d.choice(["yaml", "vcard", "signature"])
        first, last = v.person(d)
        address = "%s.%s@%s" % (first, last, d.choice(["example.com", "corp.example.net", "%s.example.org" %
                                                       d.choice(v.PRODUCTS)]))
        country, number = v.wide_phone(d)
        mail, tel = contact_entries(address, country, number)
        if form == "yaml":
            lines.append(self.prompt("cat oncall.yaml"))
            lines.append(Line().put("oncall:", paint.name_colour(), ("keep", "yaml")))
            lines.append(Line().put("  - name: %s %s" % (first.capitalize(), last.capitalize()), paint.text_colour(),
                                    ("keep", "yaml")))
            line = Line()
            put_entry(line, paint, tel, "    %s: " % d.choice(["phone", "mobile", "tel"]), "yaml contact",
                      quote=d.choice(["", '"']))
            lines.append(line)
            line = Line()
            put_entry(line, paint, mail, "    email: ", "yaml contact")
            lines.append(line)
        elif form == "vcard":
            lines += [self.prompt("cat %s.vcf" % first),
                      Line().put("BEGIN:VCARD", paint.text_colour(), ("keep", "vcard")),
                      Line().put("FN:%s %s" % (first.capitalize(), last.capitalize()), paint.text_colour(),
                                 ("keep", "vcard"))]
            line = Line()
            put_entry(line, paint, tel, "TEL;TYPE=%s:" % d.choice(["cell", "work", "CELL"]), "vcard")
            lines.append(line)
            line = Line()
            put_entry(line, paint, mail, "EMAIL:", "vcard")
            lines += [line, Line().put("END:VCARD", paint.text_colour(), ("keep", "vcard"))]
        else:
            lines.append(self.prompt("tail -3 " + d.choice(["mail/draft.txt", "README.md"])))
            line = Line().put("%s %s | %s | " % (first.capitalize(), last.capitalize(), d.choice(["SRE", "Billing",
                                                                                                 "Platform"])),
                              paint.text_colour(), ("keep", "signature"))
            put_entry(line, paint, tel, d.choice(["", "M: ", "Tel. "]), "signature")
            line.put(" | ", paint.text_colour())
            put_entry(line, paint, mail, "", "signature")
            lines.append(line)
        return lines


class MorePage(WidePage):
    """A wide page that also draws the syntaxes of MORE_BLOCKS: numbered lines, JSON log lines, tokens in
    `git clone` URLs, passwords on database and registry command lines, SQL users, `set -x` traces,
    `env | sort` and contacts in CSV rows and JS arrays."""

    def numbered_file(self):
        """A config file with line numbers before the text: `cat -n`, or an editor's or `bat`'s gutter."""
        d, paint = self.d, self.paint
        form = d.choice(["cat", "bat", "editor"])
        path = d.choice([".env", ".env.%s" % d.choice(v.ENVIRONMENTS), "config/app.env", "deploy/%s.env" %
                         d.choice(v.PRODUCTS)])
        lines = [self.prompt({"cat": "cat -n ", "bat": "bat --style=numbers,grid ", "editor": "nl -ba "}[form]
                             + path)]
        number = 1 if form != "editor" else d.between(1, 40)
        bar = d.choice(["│", "|"]) if form == "bat" else ""
        for e in self.entries(3, 6):
            gutter = ("%6d  " % number) if form != "bat" else ("%4d %s " % (number, bar))
            number += 1
            line = Line().put(gutter, paint.text_colour() if d.between(0, 2) else paint.next("harmless"),
                              ("keep", "line number"))
            put_entry(line, paint, e, self.name(e.parts, "upper") + "=", "numbered " + form,
                      quote=self.quote(e, ('"', "", "")))
            lines.append(line)
        return lines

    def json_log(self):
        """Structured log lines, one JSON object a line, a credential or a contact in a field."""
        d, paint = self.d, self.paint
        app = d.choice(v.PRODUCTS)
        lines = [self.prompt(d.choice(["kubectl logs deploy/%s --tail 4" % app, "tail -n 4 /var/log/%s/app.json" % app,
                                       "journalctl -u %s -o cat -n 4" % app, "docker logs %s 2>&1 | tail -4" % app]))]
        style = d.choice(["snake", "camel"])
        for e in self.entries(2, 4):
            stamp = "%sT%02d:%02d:%02d.%03dZ" % (d.date(2025, 2026), d.between(0, 23), d.between(0, 59),
                                                d.between(0, 59), d.between(0, 999))
            head = '{"%s":"%s","level":"%s","msg":"%s",' % (
                d.choice(["ts", "time", "@timestamp"]), stamp, d.choice(["info", "debug", "warn", "error"]),
                d.choice(["config loaded", "token refreshed", "request", "retrying upstream", "user created",
                          "webhook sent"]))
            line = Line().put(head, paint.text_colour(), ("keep", "json log"))
            q = '' if e.role == "harmless" and bare(e.value) else '"'
            put_entry(line, paint, e, '"%s":' % self.name(e.parts, style), "json log", quote=q)
            if d.between(0, 1):
                line.put(',"%s":"%s"' % (d.choice(["req_id", "trace_id", "span"]), d.s(HEX, 16)),
                         paint.text_colour(), piece_tag(e, "json log"))
            line.put("}", paint.text_colour(), piece_tag(e, "json log"))
            lines.append(line)
        return lines

    def git_clone(self):
        """A token as the user or password of a `git clone` URL, beside a clone without one."""
        d, paint = self.d, self.paint
        lines = []
        host, user, make = d.choice([("gitlab.example.com", "oauth2", v.shape_gitlab),
                                     ("github.com", "x-access-token", v.shape_github_classic),
                                     ("git.%s.example" % d.choice(v.PRODUCTS), d.choice(["ci", "deploy", "build"]),
                                      lambda dd: ("", v.password(dd), "", None)),
                                     ("dev.azure.com", d.choice(["pat", self.user]),
                                      lambda dd: ("", dd.s(v.LO + v.DIG, 52), "", None))])
        _, value, _, secret = make(d)
        repo = "%s/%s" % (d.choice(["platform", "acme", "team-" + d.choice(v.TEAMS)]), d.choice(v.PRODUCTS))
        line = Line().put("git clone ", None, ("keep", "command"))
        entry = Entry("secret", ["git", "url"], value, "url-token", secret if secret else value)
        put_entry(line, paint, entry, "https://%s:" % user, "git clone url")
        line.put("@%s/%s.git" % (host, repo), None)
        lines.append(self.prompt("", line))
        lines.append(Line().put("Cloning into '%s'..." % repo.split("/")[1], paint.text_colour(), ("keep", "git")))
        if d.between(0, 1):
            lines.append(self.prompt("git clone https://%s/%s/%s.git" % (d.choice(["github.com", "gitlab.com"]),
                                                                        d.choice(["torvalds", "acme", "kubernetes"]),
                                                                        d.choice(v.PRODUCTS))))
        return lines

    def cli_passwords(self):
        """Passwords on command lines: `mysql -p'…'`, `-pSECRET`, `mysqldump --password=`, `docker login -p`,
        `redis-cli -a`; and the same commands without one."""
        d, paint = self.d, self.paint
        lines = []
        for _ in range(d.between(2, 3)):
            form = d.choice(["mysql-quoted", "mysql-attached", "mysqldump", "docker", "redis", "harmless"])
            line = Line()
            who = d.choice(["app", "root", "report_ro", "svc_" + d.choice(v.PRODUCTS)])
            if form in ("mysql-quoted", "mysql-attached"):
                q = "'" if form == "mysql-quoted" else ""
                line.put("mysql %s-u%s%s " % (d.choice(["", "-h db.internal ", "-h 10.0.3.%d " % d.between(2, 250)]),
                                               d.choice(["", " "]), who), None, ("keep", "command"))
                put_entry(line, paint, Entry("secret", ["p"], v.password(d), "password"), "-p",
                          "flag -p " + form.split("-")[1], quote=q)
                line.put(" " + d.choice(v.PRODUCTS), None)
            elif form == "mysqldump":
                line.put("mysqldump -u %s " % who, None, ("keep", "command"))
                put_entry(line, paint, Entry("secret", ["password"], v.password(d), "password"), "--password=",
                          "flag --password", quote=d.choice(["", "'", '"']))
                line.put(" --single-transaction %s > dump.sql" % d.choice(v.PRODUCTS), None)
            elif form == "docker":
                _, value, _, secret = d.choice([v.shape_docker, v.shape_github_classic, v.shape_gitlab])(d)
                line.put("docker login -u %s " % d.choice(["ci-bot", self.user, "AWS"]), None, ("keep", "command"))
                put_entry(line, paint, Entry("secret", ["p"], value, "docker", secret),
                          d.choice(["-p ", "--password ", "--password="]), "flag -p")
                line.put(" " + d.choice(["ghcr.io", "registry.example.com", "docker.io"]), None)
                lines.append(self.prompt("", line))
                line = Line().put("WARNING! Using --password via the CLI is insecure. Use --password-stdin.",
                                  paint.text_colour(), ("keep", "warning"))
                lines.append(line)
                continue
            elif form == "redis":
                line.put("redis-cli -h cache-01 -p 6379 ", None, ("keep", "command"))
                put_entry(line, paint, Entry("secret", ["a"], v.password(d), "password"), "-a ", "flag -a",
                          quote=d.choice(["", "'"]))
                line.put(" --no-auth-warning ping", None)
            else:
                command, output = d.choice([
                    ("mysql -u %s -p -h db.internal %s" % (who, d.choice(v.PRODUCTS)), "Enter password: "),
                    ('echo "$CR_PAT" | docker login ghcr.io -u %s --password-stdin' % self.user, "Login Succeeded"),
                    ("mysqldump -u %s -p --no-data %s" % (who, d.choice(v.PRODUCTS)), "Enter password: ")])
                line.put(command, None, ("keep", "command"))
                lines.append(self.prompt("", line))
                lines.append(Line().put(output, paint.text_colour(), ("keep", "output")))
                continue
            lines.append(self.prompt("", line))
        return lines

    def sql_users(self):
        """Users and roles made at a psql or mysql prompt, with their passwords; grants and queries beside."""
        d, paint = self.d, self.paint
        dialect = d.choice(["psql", "mysql"])
        db = d.choice(v.PRODUCTS)
        prompt = "%s=# " % db if dialect == "psql" else "mysql> "
        lines = [self.prompt("psql -h db.internal -U postgres %s" % db if dialect == "psql" else
                             "mysql -h db.internal -u root -p")]
        for _ in range(d.between(2, 3)):
            role = d.choice(["app_rw", "report_ro", "svc_%s" % d.choice(v.PRODUCTS), "grafana", "etl"])
            secret = Entry("secret", ["password"], v.password(d), "password")
            line = Line().put(prompt, None, ("keep", "prompt"))
            if dialect == "psql":
                form = d.choice(["CREATE USER %s WITH PASSWORD " % role, "ALTER ROLE %s PASSWORD " % role,
                                 "CREATE ROLE %s LOGIN PASSWORD " % role, "ALTER USER %s WITH PASSWORD " % role])
                put_entry(line, paint, secret, form, "sql password", quote="'")
                line.put(";", None)
                lines += [line, Line().put(form.split()[0] + " ROLE", paint.text_colour(), ("keep", "output"))]
            else:
                host = d.choice(["%", "localhost", "10.0.%"])
                form = d.choice(["CREATE USER '%s'@'%s' IDENTIFIED BY " % (role, host),
                                 "ALTER USER '%s'@'%s' IDENTIFIED BY " % (role, host),
                                 "CREATE USER '%s'@'%s' IDENTIFIED WITH mysql_native_password BY " % (role, host)])
                put_entry(line, paint, secret, form, "sql identified by", quote="'")
                line.put(";", None)
                lines += [line, Line().put("Query OK, 0 rows affected (0.0%d sec)" % d.between(1, 9),
                                           paint.text_colour(), ("keep", "output"))]
        lines.append(Line().put(prompt, None, ("keep", "prompt")).put(
            d.choice(["GRANT SELECT ON ALL TABLES IN SCHEMA public TO report_ro;", "SELECT version();"]
                     if dialect == "psql" else ["GRANT ALL PRIVILEGES ON %s.* TO 'app_rw'@'%%';" % db,
                                                "SHOW GRANTS;"]), None,
            ("keep", "sql")))
        return lines

    def set_x_trace(self):
        """A shell script's `set -x` trace: `+ export NAME=…`, `+ NAME=…`, `+ curl -H …`, harmless `+ echo`."""
        d, paint = self.d, self.paint
        lines = [self.prompt(d.choice(["bash -x ./deploy.sh", "sh -x scripts/release.sh", "make deploy V=1"]))]
        for e in self.entries(2, 4):
            depth = d.choice(["+", "+", "++"])
            line = Line().put(depth + " ", paint.text_colour(), ("keep", "trace"))
            prefix = d.choice(["export ", "export ", ""])
            put_entry(line, paint, e, prefix + self.name(e.parts, "upper") + "=", "set -x trace",
                      quote=self.quote(e, ("", "", "'")))
            lines.append(line)
            if d.between(0, 2) == 0:
                lines.append(Line().put("+ echo 'deploying %s %s'" % (d.choice(v.PRODUCTS), "v%d.%d.%d" % (
                    d.between(0, 4), d.between(0, 20), d.between(0, 30))), paint.text_colour(), ("keep", "trace")))
        _, value, _, secret = d.choice([v.shape_bearer, v.shape_jwt, v.shape_github_classic])(d)
        line = Line().put("+ curl -sf -H ", paint.text_colour(), ("keep", "trace"))
        put_entry(line, paint, Entry("secret", ["authorization"], value, "bearer", secret),
                  "'Authorization: Bearer ", "set -x curl header")
        line.put("' https://api.example.com/v2/deploys", paint.text_colour())
        lines.append(line)
        return lines

    SYSTEM_ENV = [("HOME", "/home/%s"), ("LANG", "en_US.UTF-8"), ("LOGNAME", "%s"), ("PATH",
                  "/usr/local/bin:/usr/bin:/bin"), ("PWD", "/home/%s/src"), ("SHELL", "/bin/bash"), ("SHLVL", "1"),
                  ("TERM", "xterm-256color"), ("USER", "%s"), ("EDITOR", "vim"), ("TZ", "UTC")]

    def env_sorted(self):
        """`env | sort`: the system's variables and the project's, sorted by name."""
        d, paint = self.d, self.paint
        rows = []
        for name, value in d.rng.sample(self.SYSTEM_ENV, d.between(3, 5)):
            rows.append((name, Line().put("%s=%s" % (name, value.replace("%s", self.user)), paint.text_colour(),
                                          ("keep", "env"))))
        for e in self.entries(2, 4):
            name = self.name(e.parts, "upper")
            line = Line()
            put_entry(line, paint, e, name + "=", "env sorted")
            rows.append((name, line))
        rows.sort(key=lambda row: row[0])
        return [self.prompt(d.choice(["env | sort", "env | sort | grep -v LS_COLORS", "printenv | sort"]))] + \
            [line for _, line in rows]

    def csv_contacts(self):
        """Contacts in CSV rows or in a JS array of objects, beside ids, plans, dates and versions."""
        d, paint = self.d, self.paint
        form = d.choice(["csv", "csv", "js"])
        lines = [self.prompt(d.choice(["head -4 customers.csv", "csvlook -I owners.csv | head", "cat export.csv"])
                             if form == "csv" else d.choice(["cat src/owners.js", "node -p 'require(\"./team\")'"]))]
        if form == "csv":
            lines.append(Line().put("id,name,email,phone,plan,created", paint.text_colour(), ("keep", "csv header")))
        else:
            lines.append(Line().put(d.choice(["const owners = [", "module.exports = ["]), paint.text_colour(),
                                    ("keep", "js")))
        for _ in range(d.between(2, 3)):
            first, last, mail, tel = made_up_person(d)
            line = Line()
            who = "%s %s" % (first.capitalize(), last.capitalize())
            if form == "csv":
                line.put("%d,%s," % (d.between(1000, 9999), who), paint.text_colour(), ("keep", "csv"))
                put_entry(line, paint, mail, "", "csv row")
                q = d.choice(["", '"'])
                put_entry(line, paint, tel, ",", "csv row", quote=q)
                line.put(",%s,%s" % (d.choice(["free", "pro", "team"]), d.date(2022, 2026)), paint.text_colour())
            else:
                q = d.choice(["'", '"'])
                line.put("  { name: %s%s%s, " % (q, who, q), paint.text_colour(), ("keep", "js"))
                put_entry(line, paint, mail, "email: ", "js array", quote=q)
                put_entry(line, paint, tel, ", phone: ", "js array", quote=q)
                line.put(" },", paint.text_colour())
            lines.append(line)
        if form == "js":
            lines.append(Line().put("];", paint.text_colour(), ("keep", "js")))
        return lines


class ThirdBlocks:
    """The syntaxes of BLOCKS3, for a wide page's class: heredocs typed at the prompt, YAML flow
    mappings, `=>` hashes, fish/csh variables, config files of `name value` directives, Java `-D`
    properties, form-encoded bodies and SQL result tables."""

    def heredoc(self):
        """A file written with a heredoc at the prompt: each typed row after the shell's `> `."""
        d, paint = self.d, self.paint
        path = d.choice([".env", ".env.%s" % d.choice(v.ENVIRONMENTS), "/etc/default/%s" % d.choice(v.PRODUCTS),
                         "deploy/secrets.env"])
        marker = d.choice(["EOF", "EOF", "END", "ENV"])
        opening = d.choice(["cat > %s <<%s", "cat <<'%s' > %s", "tee %s <<-%s", "cat >> %s << %s"])
        command = opening % ((marker, path) if opening.startswith("cat <<'") else (path, marker))
        lines = [self.prompt(command)]
        for e in self.entries(3, 5):
            line = Line().put("> ", None, ("keep", "continuation"))
            prefix = "export " if d.between(0, 5) == 0 else ""
            put_entry(line, paint, e, prefix + self.name(e.parts, "upper") + "=", "heredoc",
                      quote=self.quote(e, ('"', "'", "", "")))
            lines.append(line)
        lines.append(Line().put("> " + marker, None, ("keep", "continuation")))
        return lines

    def yaml_flow(self):
        """YAML flow mappings: `name: {user: app, password: VALUE}` and a list of `{name: X, value: Y}`."""
        d, paint = self.d, self.paint
        lines = [self.prompt("cat " + d.choice(["values.yaml", "config/%s.yml" % d.choice(v.ENVIRONMENTS),
                                                "docker-compose.override.yml", "ansible/group_vars/all.yml"]))]
        for _ in range(d.between(1, 2)):
            e = self.draw_entry()
            owner = d.choice(["database", "db", "redis", "smtp", "registry", d.choice(v.PRODUCTS)])
            line = Line().put("%s: {user: %s, " % (owner, d.choice(["app", "admin", "deploy", self.user])),
                              paint.text_colour(), ("keep", "yaml flow"))
            q = self.quote(e, ('"', "'", "", ""))
            put_entry(line, paint, e, self.name(e.parts, "snake") + ": ", "yaml flow", quote=q)
            line.put(", port: %d}" % d.choice([5432, 3306, 6379, 587, 443]), paint.text_colour(),
                     piece_tag(e, "yaml flow"))
            lines.append(line)
        lines.append(Line().put("env:", paint.name_colour(), ("keep", "yaml flow")))
        for e in self.entries(2, 3):
            line = Line().put("  - {name: %s, value: " % self.name(e.parts, "upper"), paint.text_colour(),
                              ("keep", "yaml flow"))
            put_entry(line, paint, e, "", "yaml flow list", quote=self.quote(e, ('"', "'", "")))
            line.put("}", paint.text_colour(), piece_tag(e, "yaml flow"))
            lines.append(line)
        return lines

    def hash_rocket(self):
        """`'name' => 'value'` pairs: a PHP config array, a Ruby hash, a Perl hash."""
        d, paint = self.d, self.paint
        form = d.choice(["php", "ruby", "perl"])
        lines = [self.prompt("cat " + {"php": d.choice(["config/database.php", "wp-settings.php",
                                                        "config/services.php"]),
                                       "ruby": d.choice(["config/initializers/%s.rb" % d.choice(v.PRODUCTS),
                                                         "Vagrantfile", "config/deploy.rb"]),
                                       "perl": d.choice(["lib/Config.pm", "conf/app.pl"])}[form])]
        lines.append(Line().put({"php": "return [", "ruby": "CONFIG = {", "perl": "my %config = ("}[form],
                                paint.text_colour(), ("keep", "hash")))
        for e in self.entries(3, 5):
            q = d.choice(["'", '"']) if form != "ruby" or d.between(0, 1) else ""
            if form == "ruby" and not q:
                name = "    :%s => " % v.render_wide_name(e.parts, "snake")
            else:
                name = "    %s%s%s => " % (q, self.name(e.parts, "snake"), q)
            line = Line()
            put_entry(line, paint, e, name, "hash rocket " + form, quote=self.quote(e, ("'", '"')))
            line.put(",", paint.text_colour(), piece_tag(e, "hash"))
            lines.append(line)
        lines.append(Line().put({"php": "];", "ruby": "}", "perl": ");"}[form], paint.text_colour(), ("keep", "hash")))
        return lines

    def shell_set(self):
        """Variables set with a space between name and value: fish's `set -gx`, csh's `setenv`."""
        d, paint = self.d, self.paint
        form = d.choice(["fish", "csh"])
        if form == "fish":
            lines = [self.prompt("cat ~/.config/fish/conf.d/%s.fish" % d.choice(["env", "work", d.choice(v.PRODUCTS)]))]
        else:
            lines = [self.prompt("cat " + d.choice(["~/.cshrc", "~/.tcshrc", "setup.csh"]))]
        for e in self.entries(3, 5):
            line = Line()
            command = d.choice(["set -gx ", "set -Ux ", "set -x "]) if form == "fish" else "setenv "
            put_entry(line, paint, e, command + self.name(e.parts, "upper") + " ", "shell set " + form,
                      quote=self.quote(e, ('"', "'", "", "")))
            lines.append(line)
        return lines

    def directives(self):
        """Config files of `name value` directives: redis.conf, nginx `fastcgi_param`/`env`, Apache `SetEnv`."""
        d, paint = self.d, self.paint
        form = d.choice(["redis", "nginx", "apache"])
        path = {"redis": "/etc/redis/redis.conf", "nginx": "/etc/nginx/sites-enabled/%s" % d.choice(v.PRODUCTS),
                "apache": "/etc/apache2/sites-enabled/%s.conf" % d.choice(v.PRODUCTS)}[form]
        lines = [self.prompt(d.choice(["cat ", "grep -v '^#' ", "sudo cat "]) + path)]
        if form == "redis":
            lines.append(Line().put("bind 127.0.0.1 ::1", paint.text_colour(), ("keep", "directive")))
            for name in d.rng.sample(["requirepass", "masterauth", "masterauth"], d.between(1, 2)):
                line = Line()
                put_entry(line, paint, Entry("secret", [name], v.password(d), "password"), name + " ",
                          "directive " + form)
                lines.append(line)
            lines.append(Line().put("port %d" % d.choice([6379, 6380, 7000]), paint.text_colour(),
                                    ("keep", "directive")))
            return lines
        if form == "nginx":
            lines.append(Line().put("location ~ \\.php$ {", paint.text_colour(), ("keep", "directive")))
        else:
            lines.append(Line().put("<VirtualHost *:443>", paint.text_colour(), ("keep", "directive")))
        for e in self.entries(2, 4):
            line = Line()
            name = self.name(e.parts, "upper")
            if form == "nginx":
                put_entry(line, paint, e, "    fastcgi_param %s " % name, "directive nginx",
                          quote=self.quote(e, ('"', "", "")))
                line.put(";", paint.text_colour(), piece_tag(e, "directive"))
            else:
                put_entry(line, paint, e, "    SetEnv %s " % name, "directive apache",
                          quote=self.quote(e, ('"', "", "")))
            lines.append(line)
        lines.append(Line().put("}" if form == "nginx" else "</VirtualHost>", paint.text_colour(),
                                ("keep", "directive")))
        return lines

    def java_properties(self):
        """System properties on a JVM's command line: `-Dname=value` before `-jar`, in JAVA_OPTS, to Maven."""
        d, paint = self.d, self.paint
        lines = []
        for _ in range(d.between(1, 2)):
            form = d.choice(["java", "opts", "mvn"])
            line = Line()
            head = {"java": "java -Xmx%dm " % d.choice([512, 1024, 2048]), "opts": 'export JAVA_OPTS="',
                    "mvn": "mvn -B deploy "}[form]
            line.put(head, None, ("keep", "command"))
            for index, e in enumerate(self.entries(1, 2)):
                prefix = d.choice(["spring.datasource.", "app.", "sonar.", "db.", ""])
                put_entry(line, paint, e, ("" if index == 0 else " ") + "-D" + prefix + self.name(e.parts, "dotted")
                          + "=", "java -D", quote=self.quote(e, ("", "", '"')) if form != "opts" else "")
            if form == "java":
                line.put(" -jar %s.jar" % d.choice(v.PRODUCTS), None, ("keep", "command"))
            elif form == "opts":
                line.put('"', None)
            lines.append(self.prompt("", line))
        return lines

    def form_body(self):
        """Form-encoded bodies on `curl -d`: `username=admin&password=VALUE&grant_type=...`."""
        d, paint = self.d, self.paint
        lines = []
        for _ in range(d.between(1, 2)):
            line = Line().put("curl -s -X POST %s " % d.choice(["https://auth.%s.example/oauth/token" %
                                                                  d.choice(v.PRODUCTS),
                                                                  "https://login.example.com/api/session",
                                                                  "http://localhost:8080/login"]),
                              None, ("keep", "command"))
            line.put(d.choice(["-d '", "--data '", "--data-urlencode '"]), None, ("keep", "command"))
            first = d.choice(["grant_type=password&username=%s" % self.user, "username=admin",
                              "client_id=%s" % d.choice(v.PRODUCTS)])
            line.put(first, None, ("keep", "command"))
            for e in self.entries(1, 2):
                put_entry(line, paint, e, "&" + self.name(e.parts, "snake") + "=", "form body")
            line.put("'", None)
            lines.append(self.prompt("", line))
        return lines

    def sql_table(self):
        """A settings table as `psql` or `mysql` prints it: the name in one cell, the value in the next."""
        d, paint = self.d, self.paint
        form = d.choice(["mysql", "psql"])
        table = d.choice(["settings", "app_config", "integrations", "credentials"])
        query = "SELECT name, value FROM %s;" % table
        if form == "mysql":
            lines = [Line().put("mysql> ", paint.text_colour(), ("keep", "prompt")).put(query, None,
                                                                                      ("keep", "command"))]
        else:
            lines = [Line().put("%s=> " % d.choice(v.PRODUCTS), paint.text_colour(), ("keep", "prompt")).put(
                query, None, ("keep", "command"))]
        entries = self.entries(3, 5)
        names = [self.name(e.parts, "snake") for e in entries]
        width = max(len(n) for n in names + ["name"])
        value_width = max(len(e.shown) for e in entries)
        rule = "+-%s-+-%s-+" % ("-" * width, "-" * value_width)
        if form == "mysql":
            lines.append(Line().put(rule, paint.text_colour(), ("keep", "table")))
            lines.append(Line().put("| %s | %s |" % ("name".ljust(width), "value".ljust(value_width)),
                                    paint.text_colour(), ("keep", "table")))
            lines.append(Line().put(rule, paint.text_colour(), ("keep", "table")))
        else:
            lines.append(Line().put(" %s | value" % "name".ljust(width), paint.text_colour(), ("keep", "table")))
            lines.append(Line().put("-%s-+-%s" % ("-" * width, "-" * value_width), paint.text_colour(),
                                    ("keep", "table")))
        for e, name in zip(entries, names):
            line = Line()
            cell = ("| %s | " if form == "mysql" else " %s | ") % name.ljust(width)
            put_entry(line, paint, e, cell, "sql table " + form)
            if form == "mysql":
                line.put(" " * (value_width - len(e.shown)) + " |", paint.text_colour(), piece_tag(e, "table"))
            lines.append(line)
        if form == "mysql":
            lines.append(Line().put(rule, paint.text_colour(), ("keep", "table")))
            lines.append(Line().put("%d rows in set (0.00 sec)" % len(entries), paint.text_colour(), ("keep", "table")))
        else:
            lines.append(Line().put("(%d rows)" % len(entries), paint.text_colour(), ("keep", "table")))
        return lines


class FourthBlocks:
    """The syntaxes of BLOCKS4, for a wide page's class: variables set for one command and in a crontab,
    Windows `set`/`setx`, platform CLIs setting secrets, `git config --global`, variables set from source
    code, credentials as call arguments and setters, secret stores' listings, `key=value` pairs on log
    and inventory lines, database and cache shells' AUTH and password commands and a PGP private key
    block beside a public SSH key."""

    def shell_quote(self, entry, choices):
        """A quote drawn from `choices`, and always one around a value with a space (a shell word)."""
        quote = self.quote(entry, choices)
        return quote or ('"' if " " in entry.shown else "")

    def env_prefix(self):
        """Variables set for one command (`NAME=value cmd`, `env`, `sudo`) and in a crontab."""
        d, paint = self.d, self.paint
        if d.between(0, 2) == 0:
            lines = [self.prompt("crontab -l"),
                     Line().put("# m h  dom mon dow   command", paint.text_colour(), ("keep", "crontab"))]
            if d.between(0, 1):
                mail = v.email(d)
                address = Entry("contact", ["mailto"], mail, "email", v.private_part(mail))
                line = Line()
                put_entry(line, paint, address, "MAILTO=", "crontab mailto")
                lines.append(line)
            for e in self.entries(1, 2):
                line = Line()
                put_entry(line, paint, e, self.name(e.parts, "upper") + "=", "crontab variable",
                          quote=self.shell_quote(e, ("",)))
                lines.append(line)
            e = self.draw_entry(False)
            line = Line().put("%d %d * * %s " % (d.between(0, 59), d.between(0, 23), d.choice(["*", "1-5", "0"])),
                              paint.text_colour(), ("keep", "crontab"))
            put_entry(line, paint, e, self.name(e.parts, "upper") + "=", "crontab command prefix",
                      quote=self.shell_quote(e, ("", "", "'")))
            line.put(" ", paint.text_colour(), piece_tag(e, "crontab"))
            line.put("/usr/local/bin/%s.sh >> /var/log/%s.log 2>&1" % (d.choice(["backup", "sync", "report"]),
                                                                        d.choice(v.PRODUCTS)),
                     paint.text_colour(), ("keep", "crontab"))
            return lines + [line]
        lines = []
        for _ in range(d.between(1, 3)):
            head = d.choice(["", "", "env ", "sudo ", "sudo -E env "])
            line = Line().put(head, None, ("keep", "command"))
            entries = self.entries(1, 2)
            for index, e in enumerate(entries):
                put_entry(line, paint, e, ("" if index == 0 else " ") + self.name(e.parts, "upper") + "=",
                          "env prefix" + (" " + head.split()[0] if head else ""),
                          quote=self.shell_quote(e, ("", "", '"', "'")))
            line.put(" ", None, piece_tag(entries[-1], "command"))
            line.put(d.choice(["./bin/deploy --env %s" % d.choice(v.ENVIRONMENTS), "npm run migrate",
                               "python3 manage.py sync_%s" % d.choice(v.PRODUCTS), "make release",
                               "docker compose up -d", "go run ./cmd/%s" % d.choice(v.PRODUCTS)]),
                     None, ("keep", "command"))
            lines.append(self.prompt("", line))
        return lines

    def windows_set(self):
        """Windows cmd: `set NAME=value`, `set "NAME=value"` and `setx NAME "value"` at a drive prompt."""
        d, paint = self.d, self.paint
        where = "C:\\Users\\%s\\%s>" % (self.user, d.choice(["src\\%s" % d.choice(v.PRODUCTS), "deploy", "Desktop"]))
        lines = []
        for e in self.entries(2, 4):
            line = Line().put(where, None, ("keep", "prompt"))
            form = d.choice(["set", "set", "set quoted", "setx"])
            name = self.name(e.parts, "upper")
            if form == "set":
                put_entry(line, paint, e, "set %s=" % name, "cmd set")
            elif form == "set quoted":
                put_entry(line, paint, e, 'set "%s=' % name, "cmd set quoted")
                line.put('"', None, piece_tag(e, "command"))
            else:
                put_entry(line, paint, e, "setx %s " % name, "cmd setx", quote='"')
            lines.append(line)
            if form == "setx":
                lines.append(Line().put("SUCCESS: Specified value was saved.", paint.text_colour(), ("keep", "output")))
        lines.append(Line().put(where, None, ("keep", "prompt")).put(
            d.choice(["echo %PATH%", "dir /b", "npm start"]), None, ("keep", "command")))
        return lines

    def platform_secrets(self):
        """Platform CLIs setting variables: `heroku config:set`, `fly secrets set`, `netlify env:set`,
        `dotnet user-secrets set`, `firebase functions:config:set`, `gcloud run deploy --set-env-vars`,
        `kubectl set env`; and `gh variable set`, which holds nothing secret."""
        d, paint = self.d, self.paint
        lines = []
        app = d.choice(v.PRODUCTS)
        for form in d.rng.sample(["heroku", "fly", "netlify", "dotnet", "firebase", "gcloud", "kubectl",
                                  "gh-variable"], d.between(2, 3)):
            line = Line()
            if form in ("heroku", "fly", "kubectl", "gcloud"):
                head = {"heroku": "heroku config:set ", "fly": "fly secrets set ",
                        "kubectl": "kubectl set env deployment/%s " % app,
                        "gcloud": "gcloud run deploy %s --image gcr.io/acme/%s --set-env-vars " % (app, app)}[form]
                line.put(head, None, ("keep", "command"))
                entries = self.entries(1, 2)
                for index, e in enumerate(entries):
                    sep = "" if index == 0 else ("," if form == "gcloud" else " ")
                    put_entry(line, paint, e, sep + self.name(e.parts, "upper") + "=", "cli " + form,
                              quote=self.shell_quote(e, ("",)))
                tail = {"heroku": " -a %s" % app, "fly": " --app %s" % app, "kubectl": "",
                        "gcloud": " --region %s" % d.choice(["europe-west1", "us-central1"])}[form]
                if tail:
                    line.put(" ", None, piece_tag(entries[-1], "command"))
                    line.put(tail.strip(), None, ("keep", "command"))
                lines.append(self.prompt("", line))
                if form == "heroku":
                    lines.append(Line().put("Setting %s and restarting %s... done, v%d" % (
                        ", ".join(self.name(e.parts, "upper") for e in entries), app, d.between(10, 400)),
                        paint.text_colour(), ("keep", "output")))
            elif form == "netlify":
                e = self.draw_entry()
                name = self.name(e.parts, "upper")
                line.put("netlify env:set ", None, ("keep", "command"))
                put_entry(line, paint, e, name + " ", "cli netlify", quote=self.shell_quote(e, ("", '"', "'")))
                lines.append(self.prompt("", line))
                lines.append(Line().put("Set environment variable %s in the all context" % name, paint.text_colour(),
                                        ("keep", "output")))
            elif form == "dotnet":
                e = self.draw_entry()
                name = "%s:%s" % (d.choice(["ConnectionStrings", "Stripe", "Smtp", "Auth", self.name([app], "pascal")]),
                                  self.name(e.parts, "pascal"))
                line.put("dotnet user-secrets set ", None, ("keep", "command"))
                put_entry(line, paint, e, '"%s" ' % name, "cli dotnet user-secrets", quote='"')
                lines.append(self.prompt("", line))
                lines.append(Line().put("Successfully saved %s to the secret store." % name, paint.text_colour(),
                                        ("keep", "output")))
            elif form == "firebase":
                e = self.draw_entry()
                line.put("firebase functions:config:set ", None, ("keep", "command"))
                put_entry(line, paint, e, "%s.%s=" % (d.choice(v.VENDORS), self.name(e.parts, "snake")),
                          "cli firebase", quote='"')
                lines.append(self.prompt("", line))
                lines.append(Line().put("Functions config updated.", paint.text_colour(), ("keep", "output")))
            else:
                kind, parts, value = self.lookalike()
                line.put("gh variable set %s --body %s" % (self.name(parts, "upper"), value), None,
                         ("keep", "gh variable " + kind))
                lines.append(self.prompt("", line))
        return lines

    def git_config_global(self):
        """`git config --global KEY VALUE`: a token, an extra header, a mail password beside the user's
        name, address and harmless settings."""
        d, paint = self.d, self.paint
        lines = []
        for form in d.rng.sample(["token", "header", "smtp", "email", "name", "helper", "editor"], d.between(3, 4)):
            line = Line().put("git config --global ", None, ("keep", "command"))
            if form == "token":
                _, value, _, secret = d.choice([v.shape_github_classic, v.shape_gitlab, v.shape_github_fine])(d)
                put_entry(line, paint, Entry("secret", ["token"], value, "git-config-token", secret),
                          d.choice(["github.token ", "gitlab.token ", "hub.oauthtoken "]), "git config global")
            elif form == "header":
                host = d.choice(["github.com", "gitlab.example.com", "dev.azure.com/acme"])
                if d.between(0, 1):
                    _, value, _, secret = d.choice([v.shape_github_classic, v.shape_bearer])(d)
                    auth = "bearer "
                    e = Entry("secret", ["authorization"], value, "bearer", secret)
                else:
                    value = v.base64.b64encode(("%s:%s" % (self.user, v.password(d))).encode()).decode()
                    auth = "basic "
                    e = Entry("secret", ["authorization"], value, "basic-auth")
                put_entry(line, paint, e, 'http.https://%s/.extraheader "AUTHORIZATION: %s' % (host, auth),
                          "git config extraheader")
                line.put('"', None, piece_tag(e, "command"))
            elif form == "smtp":
                put_entry(line, paint, Entry("secret", ["smtppass"], v.password(d), "password"),
                          "sendemail.smtpPass ", "git config global", quote=d.choice(["", '"', "'"]))
            elif form == "email":
                first, last = v.person(d)
                address = "%s.%s@%s" % (first, last, d.choice(["example.com", "corp.example.net"]))
                put_entry(line, paint, Entry("contact", ["user", "email"], address, "email", v.private_part(address)),
                          "user.email ", "git config global", quote=d.choice(["", '"']))
            elif form == "name":
                first, last = v.person(d)
                line.put('user.name "%s %s"' % (first.capitalize(), last.capitalize()), None, ("keep", "command"))
            elif form == "helper":
                line.put("credential.helper " + d.choice(["store", "cache --timeout=3600", "manager"]), None,
                         ("keep", "command"))
            else:
                line.put("core.editor " + d.choice(["vim", "nano", '"code --wait"']), None, ("keep", "command"))
            lines.append(self.prompt("", line))
        return lines

    SETENV_FORMS = {
        "python": ('os.environ["%s"] = ', ""), "python-default": ('os.environ.setdefault("%s", ', ")"),
        "js": ("process.env.%s = ", ";"), "js-index": ('process.env["%s"] = ', ";"),
        "go": ('os.Setenv("%s", ', ")"), "ruby": ('ENV["%s"] = ', ""), "php": ('putenv("%s=', '");'),
        "rust": ('std::env::set_var("%s", ', ");"), "java": ('System.setProperty("%s", ', ");"),
    }

    def code_setenv(self):
        """Variables set from source code: os.environ, process.env, os.Setenv, ENV[], putenv, set_var,
        System.setProperty; in a file or typed at a REPL."""
        d, paint = self.d, self.paint
        language = d.choice(["python", "js", "go", "ruby", "php", "rust", "java"])
        forms = [f for f in self.SETENV_FORMS if f.split("-")[0] == language]
        repl = {"python": ">>> ", "js": "> ", "ruby": "irb(main):%03d:0> "}.get(language) if d.between(0, 1) else None
        lines = [self.prompt({"python": "python3", "js": "node", "ruby": "irb"}[language]) if repl else
                 self.prompt("cat " + {"python": "conftest.py", "js": "test/setup.js", "go": "cmd/%s/env.go" %
                                       d.choice(v.PRODUCTS), "ruby": "spec/spec_helper.rb", "php": "bootstrap.php",
                                       "rust": "tests/common/mod.rs", "java": "src/test/java/Env.java"}[language])]
        if language == "python" and not repl:
            lines.append(Line().put("import os", paint.text_colour(), ("keep", "source")))
        for index, e in enumerate(self.entries(2, 4)):
            form = d.choice(forms)
            name = self.name(e.parts, "dotted" if language == "java" else "upper")
            if form == "js" and not re.fullmatch(r"[A-Za-z_$][\w$]*", name):
                form = "js-index"
            head, end = self.SETENV_FORMS[form]
            line = Line()
            if repl:
                line.put(repl % (index + 1) if "%" in repl else repl, None, ("keep", "prompt"))
            if language == "php":
                put_entry(line, paint, e, head % name, "setenv php")
            else:
                put_entry(line, paint, e, head % name, "setenv " + form, quote=d.choice(['"', "'"]) if language in
                          ("python", "js", "ruby") else '"')
            line.put(end, paint.text_colour(), piece_tag(e, "source"))
            lines.append(line)
        return lines

    def call_arguments(self):
        """Credentials passed to calls: keyword arguments, a tuple after a user, setters and builders."""
        d, paint = self.d, self.paint
        language = d.choice(["python", "java", "csharp", "kotlin"])
        lines = [self.prompt("cat " + {"python": d.choice(["app/clients.py", "scripts/sync.py"]),
                                       "java": "src/main/java/DataConfig.java", "csharp": "Program.cs",
                                       "kotlin": "src/main/kotlin/Clients.kt"}[language])]
        for _ in range(d.between(2, 3)):
            line = Line()
            e = self.draw_entry()
            if language == "python":
                form = d.choice(["kwarg", "kwarg", "auth", "boto"])
                if form == "kwarg":
                    line.put("client = %s(" % self.name([d.choice(v.VENDORS + v.MORE_VENDORS), "client"], "pascal"),
                             paint.text_colour(), ("keep", "source"))
                    put_entry(line, paint, e, v.render_wide_name(e.parts, "snake") + "=", "call kwarg",
                              quote=self.quote(e, ('"', "'")))
                    line.put(", ", paint.text_colour(), piece_tag(e, "source"))
                    line.put("timeout=%d)" % d.choice([5, 10, 30]), paint.text_colour(), ("keep", "source"))
                elif form == "auth":
                    line.put('r = requests.get(url, auth=("%s", ' % d.choice(["deploy", "admin", self.user]),
                             paint.text_colour(), ("keep", "source"))
                    put_entry(line, paint, Entry("secret", ["auth"], v.password(d), "password"), "",
                              "call auth tuple", quote='"')
                    line.put("))", paint.text_colour())
                else:
                    line.put('s3 = boto3.client("s3", ', paint.text_colour(), ("keep", "source"))
                    for parts, kind, make, sep in ((["aws", "access", "key", "id"], "aws-id", v.shape_aws_id, ", "),
                                                   (["aws", "secret", "access", "key"], "aws-secret",
                                                    v.shape_aws_secret, ")")):
                        _, value, _, secret = make(d)
                        put_entry(line, paint, Entry("secret", parts, value, kind, secret), "_".join(parts) + "=",
                                  "call kwarg", quote='"')
                        line.put(sep, paint.text_colour())
            elif language == "java" or language == "kotlin":
                form = d.choice(["setter", "builder"])
                end = ";" if language == "java" else ""
                if form == "setter":
                    line.put("%s.set" % d.choice(["ds", "config", "props", "factory"]), paint.text_colour(),
                             ("keep", "source"))
                    put_entry(line, paint, e, v.render_wide_name(e.parts, "pascal") + "(", "call setter", quote='"')
                    line.put(")" + end, paint.text_colour(), piece_tag(e, "source"))
                else:
                    line.put("    .", paint.text_colour(), ("keep", "source"))
                    put_entry(line, paint, e, v.render_wide_name(e.parts, "camel") + "(", "call builder", quote='"')
                    line.put(")", paint.text_colour(), piece_tag(e, "source"))
            else:
                if d.between(0, 1):
                    line.put('var credential = new NetworkCredential("%s", ' % d.choice(["svc-report", self.user]),
                             paint.text_colour(), ("keep", "source"))
                    put_entry(line, paint, Entry("secret", ["credential"], v.password(d), "password"), "",
                              "call positional", quote='"')
                    line.put(");", paint.text_colour())
                else:
                    line.put("options.", paint.text_colour(), ("keep", "source"))
                    put_entry(line, paint, e, v.render_wide_name(e.parts, "pascal") + " = ", "csharp property",
                              quote='"')
                    line.put(";", paint.text_colour(), piece_tag(e, "source"))
            lines.append(line)
        return lines

    def store_listing(self):
        """Secret stores listing their values: `vault kv get`'s table, `heroku config`, `op item get`'s
        fields and `doppler secrets` in a box-drawn table."""
        d, paint = self.d, self.paint
        form = d.choice(["vault", "heroku", "op", "doppler"])
        app = d.choice(v.PRODUCTS)
        entries = self.entries(2, 4)
        style = "snake" if form in ("vault", "op") else "upper"
        names = [self.name(e.parts, style) for e in entries]
        if form == "vault":
            width = max(len(n) for n in names + ["Key"]) + 4
            lines = [self.prompt("vault kv get secret/%s" % app),
                     Line().put("====== Data ======", paint.text_colour(), ("keep", "table")),
                     Line().put("Key".ljust(width) + "Value", paint.text_colour(), ("keep", "table")),
                     Line().put("---".ljust(width) + "-----", paint.text_colour(), ("keep", "table"))]
            for e, name in zip(entries, names):
                line = Line()
                put_entry(line, paint, e, name.ljust(width), "vault table")
                lines.append(line)
            return lines
        if form == "heroku":
            width = max(len(n) for n in names) + 2
            lines = [self.prompt("heroku config -a %s" % app),
                     Line().put("=== %s Config Vars" % app, paint.text_colour(), ("keep", "table"))]
            for e, name in zip(entries, names):
                line = Line()
                put_entry(line, paint, e, (name + ":").ljust(width + 1), "heroku config")
                lines.append(line)
            return lines
        if form == "op":
            width = max(len(n) for n in names + ["username"]) + 4
            lines = [self.prompt("op item get %s --vault %s" % (app, d.choice(["Private", "Ops", "Shared"]))),
                     Line().put("ID:          %s" % d.s(v.LO + v.DIG, 26), paint.text_colour(), ("keep", "op")),
                     Line().put("Title:       %s" % app, paint.text_colour(), ("keep", "op")),
                     Line().put("Fields:", paint.text_colour(), ("keep", "op")),
                     Line().put("  " + ("username:").ljust(width) + d.choice(["app", "deploy", self.user]),
                                paint.text_colour(), ("keep", "op"))]
            for e, name in zip(entries, names):
                line = Line()
                put_entry(line, paint, e, "  " + (name + ":").ljust(width), "op fields")
                lines.append(line)
            return lines
        width = max(len(n) for n in names + ["NAME"])
        value_width = max(len(e.shown) for e in entries)
        rule = lambda left, middle, right: "%s─%s─%s─%s─%s" % (left, "─" * width, middle, "─" * value_width, right)
        lines = [self.prompt("doppler secrets --project %s --config %s" % (app, d.choice(["prd", "stg", "dev"]))),
                 Line().put(rule("┌", "┬", "┐"), paint.text_colour(), ("keep", "table")),
                 Line().put("│ %s │ %s │" % ("NAME".ljust(width), "VALUE".ljust(value_width)), paint.text_colour(),
                            ("keep", "table")),
                 Line().put(rule("├", "┼", "┤"), paint.text_colour(), ("keep", "table"))]
        for e, name in zip(entries, names):
            line = Line()
            put_entry(line, paint, e, "│ %s │ " % name.ljust(width), "box table")
            line.put(" " * (value_width - len(e.shown)) + " │", paint.text_colour(), piece_tag(e, "table"))
            lines.append(line)
        return lines + [Line().put(rule("└", "┴", "┘"), paint.text_colour(), ("keep", "table"))]

    def key_value_pairs(self):
        """`key=value` pairs among others on one line: logfmt log lines and an Ansible inventory."""
        d, paint = self.d, self.paint
        if d.between(0, 1):
            app = d.choice(v.PRODUCTS)
            lines = [self.prompt(d.choice(["kubectl logs deploy/%s --tail 3" % app, "journalctl -u %s -o cat -n 3" %
                                           app, "tail -3 /var/log/%s.log" % app]))]
            for e in self.entries(2, 3):
                line = Line().put('%s=%sT%02d:%02d:%02dZ level=%s msg="%s" ' % (
                    d.choice(["time", "ts"]), d.date(2025, 2026), d.between(0, 23), d.between(0, 59), d.between(0, 59),
                    d.choice(["info", "debug", "warn"]),
                    d.choice(["config loaded", "connecting", "client ready", "retrying"])),
                    paint.text_colour(), ("keep", "logfmt"))
                put_entry(line, paint, e, self.name(e.parts, d.choice(["snake", "snake", "dotted"])) + "=", "logfmt",
                          quote=self.shell_quote(e, ("", "", '"')))
                line.put(" ", paint.text_colour(), piece_tag(e, "logfmt"))
                line.put("duration=%dms" % d.between(1, 900), paint.text_colour(), ("keep", "logfmt"))
                lines.append(line)
            return lines
        lines = [self.prompt("cat " + d.choice(["inventory/hosts.ini", "hosts", "inventories/%s/hosts" %
                                                d.choice(v.ENVIRONMENTS)])),
                 Line().put("[%s]" % d.choice(["web", "app", "db", "workers"]), paint.name_colour(), ("keep", "ini"))]
        for index in range(d.between(1, 2)):
            line = Line().put("%s-%02d ansible_host=10.0.%d.%d ansible_user=%s " % (
                d.choice(v.PRODUCTS), index + 1, d.between(0, 9), d.between(2, 250), d.choice(["deploy", "ansible"])),
                paint.text_colour(), ("keep", "inventory host"))
            put_entry(line, paint, Entry("secret", ["ansible", "password"], v.password(d), "password"),
                      d.choice(["ansible_password=", "ansible_ssh_pass="]), "inventory",
                      quote=d.choice(["", "'"]))
            lines.append(line)
        lines.append(Line().put("[all:vars]", paint.name_colour(), ("keep", "ini")))
        for e in self.entries(1, 3):
            line = Line()
            put_entry(line, paint, e, self.name(e.parts, "snake") + "=", "inventory vars",
                      quote=self.shell_quote(e, ("",)))
            lines.append(line)
        if d.between(0, 1):
            line = Line()
            put_entry(line, paint, Entry("secret", ["ansible", "become", "pass"], v.password(d), "password"),
                      "ansible_become_pass=", "inventory vars")
            lines.append(line)
        return lines

    def database_shells(self):
        """Passwords typed at database and cache shells: redis `AUTH` and `CONFIG SET requirepass`, mongosh
        `db.createUser`/`db.auth`, MySQL `SET PASSWORD`; a query beside them."""
        d, paint = self.d, self.paint
        form = d.choice(["redis", "mongo", "mysql"])
        if form == "redis":
            host = d.choice(["127.0.0.1", "cache-01", "redis.internal"])
            prompt = "%s:%d> " % (host, d.choice([6379, 6380]))
            lines = [self.prompt("redis-cli -h %s" % host)]
            for command in d.rng.sample(["AUTH ", "AUTH default ", "CONFIG SET requirepass ", "CONFIG SET masterauth "],
                                        d.between(1, 2)):
                line = Line().put(prompt, None, ("keep", "prompt"))
                put_entry(line, paint, Entry("secret", [command.split()[-1].lower()], v.password(d), "password"),
                          command, "redis " + command.split()[0].lower(), quote=d.choice(["", '"']))
                lines += [line, Line().put("OK", paint.text_colour(), ("keep", "output"))]
            lines.append(Line().put(prompt, None, ("keep", "prompt")).put(
                "GET session:%s" % d.s(HEX, 8), None, ("keep", "command")))
            lines.append(Line().put("(nil)", paint.text_colour(), ("keep", "output")))
            return lines
        if form == "mongo":
            db = d.choice(["admin", d.choice(v.PRODUCTS)])
            lines = [self.prompt("mongosh mongodb://db.internal:27017/%s" % db)]
            for _ in range(d.between(1, 2)):
                user = d.choice(["app", "report", "svc_" + d.choice(v.PRODUCTS)])
                line = Line().put("%s> " % db, None, ("keep", "prompt"))
                secret = Entry("secret", ["pwd"], v.password(d), "password")
                if d.between(0, 2):
                    put_entry(line, paint, secret, 'db.createUser({user: "%s", pwd: ' % user, "mongo createUser",
                              quote='"')
                    line.put(', roles: ["%s"]})' % d.choice(["readWrite", "read", "dbOwner"]), None)
                else:
                    put_entry(line, paint, secret, 'db.%s("%s", ' % (d.choice(["auth", "changeUserPassword"]), user),
                              "mongo call", quote='"')
                    line.put(")", None)
                lines += [line, Line().put("{ ok: 1 }", paint.text_colour(), ("keep", "output"))]
            return lines
        lines = [self.prompt("mysql -h db.internal -u root -p")]
        for _ in range(d.between(1, 2)):
            line = Line().put("mysql> ", None, ("keep", "prompt"))
            secret = Entry("secret", ["password"], v.password(d), "password")
            user, host = d.choice(["app", "report_ro", "grafana"]), d.choice(["%", "localhost"])
            put_entry(line, paint, secret, "SET PASSWORD FOR '%s'@'%s' = " % (user, host), "mysql set password",
                      quote="'")
            line.put(";", None)
            lines += [line, Line().put("Query OK, 0 rows affected (0.01 sec)", paint.text_colour(), ("keep", "output"))]
        return lines

    def pgp_block(self):
        """A PGP private key exported in ASCII armour (a blank line after the header, the checksum row)
        and a public SSH key, which anyone may see, beside it."""
        d, paint = self.d, self.paint
        key_id = d.s("0123456789ABCDEF", 16)
        colour = paint.value_colour("secret")
        lines = [self.prompt("gpg --export-secret-keys --armor %s" % key_id),
                 Line(armour=True).put("-----BEGIN PGP PRIVATE KEY BLOCK-----", colour), Line(armour=True)]
        start = d.choice(["lQdGBG", "lQVYBG", "lFgEZ"])
        bodies = [start + d.s(B64, 64 - len(start))] + [d.s(B64, 64) for _ in range(d.between(2, 4))]
        bodies.append(d.s(B64, d.between(20, 60)) + d.choice(["", "=", "=="]))
        for i, body in enumerate(bodies):
            info = {"name": "pgp key line %d" % (i + 1), "shape": "pgp-private-key", "value": body,
                    "secret": body[len(start):] if i == 0 else body, "syntax": "pgp armour", "kind": "secret",
                    "match": "text", "colour": paint.name_of(colour)}
            lines.append(Line().put(body, colour, ("secret", info)))
        lines.append(Line(armour=True).put("=" + d.s(B64, 4), colour))
        lines.append(Line(armour=True).put("-----END PGP PRIVATE KEY BLOCK-----", colour))
        if d.between(0, 2):
            kind = d.choice(["ed25519", "rsa"])
            body = ("AAAAC3NzaC1lZDI1NTE5AAAAI" + d.s(B64, 43) if kind == "ed25519" else
                    "AAAAB3NzaC1yc2EAAAADAQABAAABgQ" + d.s(B64, d.between(90, 140)))
            lines += [self.prompt("cat ~/.ssh/id_%s.pub" % kind),
                      Line().put("ssh-%s %s %s@%s" % (kind, body, self.user, self.host), paint.text_colour(),
                                 ("keep", "ssh public key"))]
        return lines


class FifthBlocks:
    """The syntaxes of BLOCKS5, for a wide page's class: `curl -v` request and response dumps, a
    Kubernetes Secret's `stringData:` beside `secretKeyRef` references, proxies setting request
    headers (nginx `proxy_set_header`, Apache `RequestHeader set`), Go struct literals, PHP
    `$config[...]` arrays and object properties, WireGuard configurations, Wi-Fi credentials
    (wpa_supplicant, nmcli), mail clients' files (msmtp, mutt, fetchmail), LDAP bind passwords and
    Docker's `auths` file."""

    def curl_verbose(self):
        """`curl -v`: the request's `>` headers (Basic credentials, a key header) and the response's `<`
        headers (a session cookie), beside the harmless ones."""
        d, paint = self.d, self.paint
        host = "%s.%s" % (d.choice(["api", "auth", "billing", "internal"]), d.choice(["example.com", "acme.example",
                                                                                    "corp.example.net"]))
        path = "/%s/%s" % (d.choice(["v1", "v2", "api"]), d.choice(["orders", "session", "users/me", "reports"]))
        lines = [self.prompt("curl -v https://%s%s" % (host, path)),
                 Line().put("*   Trying %s:443..." % host, paint.text_colour(), ("keep", "curl trace")),
                 Line().put("> GET %s HTTP/1.1" % path, paint.text_colour(), ("keep", "curl request")),
                 Line().put("> Host: %s" % host, paint.text_colour(), ("keep", "curl request"))]
        user = d.choice(["deploy", "admin", self.user, "svc-" + d.choice(v.PRODUCTS)])
        secret = v.password(d)
        basic = base64.b64encode(("%s:%s" % (user, secret)).encode()).decode()
        line = Line()
        put_entry(line, paint, Entry("secret", ["authorization"], basic, "basic-auth"), "> Authorization: Basic ",
                  "curl -v request header")
        lines.append(line)
        if d.between(0, 1):
            e = self.draw_entry(False)
            line = Line()
            put_entry(line, paint, e, "> %s: " % self.name(e.parts, "title").replace(" ", "-"),
                      "curl -v request header")
            lines.append(line)
        lines += [Line().put("> User-Agent: curl/8.%d.0" % d.between(1, 9), paint.text_colour(),
                             ("keep", "curl request")),
                  Line().put("< HTTP/1.1 200 OK", paint.text_colour(), ("keep", "curl response")),
                  Line().put("< Content-Type: application/json", paint.text_colour(), ("keep", "curl response"))]
        line = Line()
        cookie = d.choice(["session", "sid", "_%s_session" % d.choice(v.PRODUCTS), "connect.sid"])
        put_entry(line, paint, Entry("secret", [cookie], d.s(v.B64URL, d.between(24, 48)), "session-cookie"),
                  "< Set-Cookie: %s=" % cookie, "curl -v set-cookie")
        line.put("; Path=/; HttpOnly; Secure", paint.text_colour())
        lines.append(line)
        lines.append(Line().put("< Set-Cookie: theme=%s; Path=/" % d.choice(["dark", "light", "auto"]),
                                paint.text_colour(), ("keep", "curl response")))
        return lines

    def kube_string_data(self):
        """A Kubernetes Secret written with `stringData:` (plain values) and a Deployment's env taking
        them through `secretKeyRef` (names of keys, nothing secret)."""
        d, paint = self.d, self.paint
        app = d.choice(v.PRODUCTS)
        lines = [self.prompt("cat k8s/%s-secret.yaml" % app),
                 Line().put("apiVersion: v1", paint.text_colour(), ("keep", "yaml")),
                 Line().put("kind: Secret", paint.text_colour(), ("keep", "yaml")),
                 Line().put("metadata:", paint.text_colour(), ("keep", "yaml")),
                 Line().put("  name: %s-env" % app, paint.text_colour(), ("keep", "yaml")),
                 Line().put("type: Opaque", paint.text_colour(), ("keep", "yaml")),
                 Line().put("stringData:", paint.text_colour(), ("keep", "yaml"))]
        keys = []
        for e in self.entries(2, 4):
            name = self.name(e.parts, d.choice(["upper", "snake", "kebab", "dotted"]))
            keys.append(name)
            line = Line()
            put_entry(line, paint, e, "  %s: " % name, "kube stringData", quote=self.quote(e, ('"', "'", "", "")))
            lines.append(line)
        lines += [Line().put("---", paint.text_colour(), ("keep", "yaml")),
                  Line().put("        env:", paint.text_colour(), ("keep", "yaml"))]
        for key in keys[:2]:
            lines += [Line().put("        - name: %s" % key.upper().replace("-", "_").replace(".", "_"),
                                 paint.text_colour(), ("keep", "yaml")),
                      Line().put("          valueFrom: {secretKeyRef: {name: %s-env, key: %s}}" % (app, key),
                                 paint.text_colour(), ("keep", "secret reference"))]
        return lines

    def proxy_headers(self):
        """A reverse proxy adding credentials to the requests it passes: nginx `proxy_set_header` and
        Apache `RequestHeader set`, beside the harmless headers it sets."""
        d, paint = self.d, self.paint
        nginx = d.between(0, 2) > 0
        lines = [self.prompt("cat /etc/%s" % ("nginx/conf.d/%s.conf" % d.choice(v.PRODUCTS) if nginx else
                                              "apache2/sites-enabled/%s.conf" % d.choice(v.PRODUCTS)))]
        if nginx:
            lines += [Line().put("location /%s/ {" % d.choice(["api", "upstream", "hooks"]), paint.text_colour(),
                                 ("keep", "nginx")),
                      Line().put("    proxy_pass http://%s:%d;" % (d.choice(v.PRODUCTS), d.choice([8080, 3000, 9000])),
                                 paint.text_colour(), ("keep", "nginx")),
                      Line().put("    proxy_set_header Host $host;", paint.text_colour(), ("keep", "nginx"))]
        head, end = ("    proxy_set_header ", ";") if nginx else ("RequestHeader set ", "")
        _, before, value, after, secret = v.wide_secret_value(d)
        token = Entry("secret", ["authorization"], value, "bearer", secret, before, after)
        line = Line().put(head, None)
        put_entry(line, paint, token, "Authorization ", "proxy header", value_text="Bearer " + token.shown, quote='"')
        line.put(end, None)
        lines.append(line)
        for e in self.entries(1, 2):
            line = Line()
            put_entry(line, paint, e, head + "X-%s " % self.name(e.parts, "title").replace(" ", "-"),
                      "proxy header", quote=self.quote(e, ('"', "")))
            line.put(end, paint.text_colour(), piece_tag(e, "nginx"))
            lines.append(line)
        lines.append(Line().put(head + "X-Forwarded-For $proxy_add_x_forwarded_for" + end if nginx else
                                head + "X-Forwarded-Proto https", paint.text_colour(), ("keep", "proxy header")))
        if nginx:
            lines.append(Line().put("}", paint.text_colour(), ("keep", "nginx")))
        return lines

    def go_struct(self):
        """A Go struct literal with its credential fields (`APIKey: "…",`) beside durations, hosts and flags."""
        d, paint = self.d, self.paint
        kind = d.choice(["Config", "Options", "ClientConfig"])
        lines = [self.prompt("cat internal/%s/config.go" % d.choice(v.PRODUCTS)),
                 Line().put("cfg := &%s.%s{" % (d.choice(["client", "store", "mailer", "billing"]), kind),
                            paint.text_colour(), ("keep", "source"))]
        rows = [Line().put('\tAddr:    "%s:%d",' % (d.choice(v.PRODUCTS), d.choice([6379, 5432, 443])),
                           paint.text_colour(), ("keep", "source")),
                Line().put("\tTimeout: %d * time.Second," % d.choice([5, 10, 30]), paint.text_colour(),
                           ("keep", "source"))]
        for e in self.entries(2, 3):
            line = Line()
            field = v.render_wide_name(e.parts, "pascal").replace("Api", "API").replace("Id", "ID")
            put_entry(line, paint, e, "\t%s: " % field, "go struct field", quote='"' if not bare(e.value) else "")
            line.put(",", paint.text_colour(), piece_tag(e, "source"))
            rows.append(line)
        d.rng.shuffle(rows)
        lines += rows
        lines.append(Line().put("}", paint.text_colour(), ("keep", "source")))
        return [tabs_to_spaces(line) for line in lines]

    def php_config(self):
        """PHP settings as array items (`$config['db']['password'] = '…';`) and object properties
        (`$CFG->dbpass = '…';`)."""
        d, paint = self.d, self.paint
        lines = [self.prompt("cat %s" % d.choice(["config/config.php", "application/config/database.php",
                                                  "config.php", "settings.local.php"])),
                 Line().put("<?php", paint.text_colour(), ("keep", "source"))]
        form = d.choice(["array", "nested", "object"])
        for e in self.entries(3, 5):
            key = self.name(e.parts, d.choice(["snake", "snake", "camel"]))
            if form == "array":
                name = "$config['%s'] = " % key
            elif form == "nested":
                name = "$db['%s']['%s'] = " % (d.choice(["default", "replica"]), key)
            else:
                name = "$CFG->%s = " % key.replace("_", "")
            line = Line()
            put_entry(line, paint, e, name, "php " + form, quote="" if bare(e.value) else d.choice(["'", "'", '"']))
            line.put(";", paint.text_colour(), piece_tag(e, "source"))
            lines.append(line)
        return lines

    def wireguard_conf(self):
        """A WireGuard configuration: the interface's private key and a peer's preshared key, beside the
        peer's public key (of the same shape, and public), addresses and the endpoint."""
        d, paint = self.d, self.paint
        lines = [self.prompt("sudo cat /etc/wireguard/wg%d.conf" % d.between(0, 2)),
                 Line().put("[Interface]", paint.text_colour(), ("keep", "wireguard"))]
        private = d.s(B64, 43) + "="
        line = Line()
        put_entry(line, paint, Entry("secret", ["private", "key"], private, "wireguard-key"), "PrivateKey = ",
                  "wireguard")
        lines += [line,
                  Line().put("Address = 10.%d.0.%d/24" % (d.between(0, 99), d.between(2, 250)), paint.text_colour(),
                             ("keep", "wireguard")),
                  Line().put("ListenPort = %d" % d.choice([51820, 51821, 41194]), paint.text_colour(),
                             ("keep", "wireguard")),
                  Line(), Line().put("[Peer]", paint.text_colour(), ("keep", "wireguard"))]
        line = Line()
        put_entry(line, paint, Entry("harmless", ["public", "key"], d.s(B64, 43) + "=", "public-key"), "PublicKey = ",
                  "wireguard")
        lines.append(line)
        if d.between(0, 1):
            line = Line()
            put_entry(line, paint, Entry("secret", ["preshared", "key"], d.s(B64, 43) + "=", "wireguard-key"),
                      "PresharedKey = ", "wireguard")
            lines.append(line)
        lines += [Line().put("Endpoint = vpn.%s.example:51820" % d.choice(v.PRODUCTS), paint.text_colour(),
                             ("keep", "wireguard")),
                  Line().put("AllowedIPs = 0.0.0.0/0, ::/0", paint.text_colour(), ("keep", "wireguard"))]
        return lines

    def wifi_credentials(self):
        """Wi-Fi passphrases: a wpa_supplicant `network={…}` block (`psk="…"`) or `nmcli … password …`, and
        the network's name beside them."""
        d, paint = self.d, self.paint
        ssid = d.choice(["HomeNet", "Office-5G", "FRITZ!Box 7590", "guest", "Lab-%s" % d.choice(v.PRODUCTS)])
        passphrase = v.password(d)
        if d.between(0, 1):
            lines = [self.prompt("sudo cat /etc/wpa_supplicant/wpa_supplicant.conf"),
                     Line().put("ctrl_interface=DIR=/var/run/wpa_supplicant GROUP=netdev", paint.text_colour(),
                                ("keep", "wpa")),
                     Line().put("network={", paint.text_colour(), ("keep", "wpa")),
                     Line().put('    ssid="%s"' % ssid, paint.text_colour(), ("keep", "wpa"))]
            line = Line()
            put_entry(line, paint, Entry("secret", ["psk"], passphrase, "password"), "    psk=", "wpa psk", quote='"')
            lines += [line, Line().put("    key_mgmt=WPA-PSK", paint.text_colour(), ("keep", "wpa")),
                      Line().put("}", paint.text_colour(), ("keep", "wpa"))]
            return lines
        line = Line()
        put_entry(line, paint, Entry("secret", ["password"], passphrase, "password"),
                  "nmcli device wifi connect '%s' password " % ssid, "nmcli password", quote=d.choice(["", "'", '"']))
        return [self.prompt("", line),
                Line().put("Device 'wlp2s0' successfully activated with '%s'." % d.uuid(), paint.text_colour(),
                           ("keep", "output"))]

    def mail_client(self):
        """Mail clients' files: msmtp's `password`, mutt's `set imap_pass`/`smtp_pass`, fetchmail's `poll`
        line; the account's address and server beside them."""
        d, paint = self.d, self.paint
        address = v.email(d)
        form = d.choice(["msmtp", "mutt", "fetchmail"])
        secret = Entry("secret", ["password"], v.password(d), "password")
        if form == "msmtp":
            lines = [self.prompt("cat ~/.msmtprc"),
                     Line().put("account default", paint.text_colour(), ("keep", "msmtp")),
                     Line().put("host smtp.%s" % address.split("@")[1], paint.text_colour(), ("keep", "msmtp")),
                     Line().put("port 587", paint.text_colour(), ("keep", "msmtp"))]
            line = Line()
            put_entry(line, paint, Entry("contact", ["from"], address, "email", v.private_part(address)), "from ",
                      "msmtp from")
            lines.append(line)
            line = Line()
            put_entry(line, paint, secret, "password ", "msmtp password")
            return lines + [line, Line().put("tls on", paint.text_colour(), ("keep", "msmtp"))]
        if form == "mutt":
            lines = [self.prompt("cat ~/.muttrc"),
                     Line().put('set imap_user = "%s"' % address.split("@")[0], paint.text_colour(),
                                ("keep", "mutt"))]
            for name in d.rng.sample(["imap_pass", "smtp_pass"], d.between(1, 2)):
                line = Line()
                put_entry(line, paint, Entry("secret", [name], v.password(d), "password"), "set %s = " % name,
                          "mutt set", quote=d.choice(['"', "'"]))
                lines.append(line)
            return lines + [Line().put('set folder = "imaps://imap.%s/"' % address.split("@")[1], paint.text_colour(),
                                       ("keep", "mutt"))]
        line = Line().put("poll imap.%s protocol IMAP user \"%s\" " % (address.split("@")[1], address.split("@")[0]),
                          paint.text_colour())
        put_entry(line, paint, secret, "password ", "fetchmail password", quote='"')
        line.put(" ssl", paint.text_colour())
        return [self.prompt("cat ~/.fetchmailrc"), Line().put("set daemon 300", paint.text_colour(),
                                                              ("keep", "fetchmail")), line]

    def ldap_bind(self):
        """LDAP bind passwords: `bindpw` in nslcd.conf or sssd.conf's `ldap_default_authtok`, and
        `ldapsearch -w`; the bind DN beside them."""
        d, paint = self.d, self.paint
        base = "dc=%s,dc=%s" % (d.choice(["acme", "corp", "example"]), d.choice(["com", "local", "internal"]))
        who = "cn=%s,%s" % (d.choice(["admin", "readonly", "svc-ldap"]), base)
        secret = Entry("secret", ["bindpw"], v.password(d), "password")
        form = d.choice(["nslcd", "sssd", "ldapsearch"])
        if form == "ldapsearch":
            line = Line().put('ldapsearch -x -H ldaps://ldap.internal -D "%s" ' % who, None, ("keep", "command"))
            put_entry(line, paint, secret, "-w ", "ldapsearch -w", quote=d.choice(["", "'", '"']))
            line.put(' -b "%s" "(uid=%s)"' % (base, self.user), None, ("keep", "command"))
            return [self.prompt("", line),
                    Line().put("# numEntries: 1", paint.text_colour(), ("keep", "output"))]
        if form == "nslcd":
            lines = [self.prompt("sudo cat /etc/nslcd.conf"),
                     Line().put("uri ldaps://ldap.internal/", paint.text_colour(), ("keep", "nslcd")),
                     Line().put("base %s" % base, paint.text_colour(), ("keep", "nslcd")),
                     Line().put("binddn %s" % who, paint.text_colour(), ("keep", "nslcd"))]
            line = Line()
            put_entry(line, paint, secret, "bindpw ", "nslcd bindpw")
            return lines + [line]
        lines = [self.prompt("sudo cat /etc/sssd/sssd.conf"),
                 Line().put("[domain/%s]" % base.split(",")[0][3:], paint.text_colour(), ("keep", "sssd")),
                 Line().put("ldap_default_bind_dn = %s" % who, paint.text_colour(), ("keep", "sssd")),
                 Line().put("ldap_default_authtok_type = password", paint.text_colour(), ("keep", "sssd"))]
        line = Line()
        put_entry(line, paint, Entry("secret", ["authtok"], v.password(d), "password"), "ldap_default_authtok = ",
                  "sssd authtok")
        return lines + [line]

    def docker_auths(self):
        """Docker's config.json: a registry's `auth` (base64 of the user and password) and an
        `identitytoken`, beside the credential helper's name and the registries' hosts."""
        d, paint = self.d, self.paint
        lines = [self.prompt("cat ~/.docker/config.json"), Line().put("{", paint.text_colour(), ("keep", "json")),
                 Line().put('  "auths": {', paint.text_colour(), ("keep", "json"))]
        registries = d.rng.sample(["https://index.docker.io/v1/", "ghcr.io", "registry.gitlab.com",
                                   "%s.dkr.ecr.eu-west-1.amazonaws.com" % d.s(v.DIG, 12), "harbor.internal:5000"],
                                  d.between(1, 2))
        for index, registry in enumerate(registries):
            lines.append(Line().put('    "%s": {' % registry, paint.text_colour(), ("keep", "json")))
            user = d.choice(["ci-bot", self.user, "deploy", "AWS"])
            auth = base64.b64encode(("%s:%s" % (user, v.password(d))).encode()).decode()
            line = Line()
            key = d.choice(["auth", "auth", "identitytoken"])
            put_entry(line, paint, Entry("secret", [key], auth if key == "auth" else d.s(v.B64URL, 40), "docker-auth"),
                      '      "%s": ' % key, "docker config auths", quote='"')
            lines += [line, Line().put("    }" + ("," if index < len(registries) - 1 else ""), paint.text_colour(),
                                       ("keep", "json"))]
        lines += [Line().put("  },", paint.text_colour(), ("keep", "json")),
                  Line().put('  "credsStore": "%s"' % d.choice(["desktop", "pass", "secretservice"]),
                             paint.text_colour(), ("keep", "json")),
                  Line().put("}", paint.text_colour(), ("keep", "json"))]
        return lines


class SixthBlocks:
    """The syntaxes of BLOCKS6, for a wide page's class: macOS property lists (a `<key>` and the
    `<string>` on the next line, `defaults read`), the Windows registry (`reg query` columns, .reg
    files), C headers (`#define`, `static const char`), make variables (`?=`, `:=`, `override`, on
    make's command line), Nix attribute paths, Erlang and Elixir terms (`{name, <<"…">>}`, keyword
    lists after `config :app`), EDN maps of `:keywords`, YAML block scalars (the value on the line below
    its name), JSON escaped inside a JSON string (a secret store's `SecretString`) and passphrases as
    tools take them (`-passout pass:…`, `-storepass`, `zip -P`, `7z -p…`, `gpg --passphrase`)."""

    def plist_file(self):
        """A property list: each name in a `<key>` and its value in the element on the next line, or
        `Name = value;` as `defaults read` prints it; beside the bundle's identifier and version."""
        d, paint = self.d, self.paint
        app = d.choice(v.PRODUCTS)
        bundle = "com.%s.%s" % (d.choice(["acme", "example", "northwind"]), app)
        version = "%d.%d.%d" % (d.between(1, 9), d.between(0, 30), d.between(0, 99))
        entries = self.entries(2, 4)
        if d.between(0, 1):
            lines = [self.prompt("cat ~/Library/Preferences/%s.plist" % bundle),
                     Line().put("<plist version=\"1.0\">", paint.text_colour(), ("keep", "plist")),
                     Line().put("<dict>", paint.text_colour(), ("keep", "plist")),
                     Line().put("    <key>CFBundleIdentifier</key>", paint.text_colour(), ("keep", "plist")),
                     Line().put("    <string>%s</string>" % bundle, paint.text_colour(), ("keep", "plist")),
                     Line().put("    <key>CFBundleShortVersionString</key>", paint.text_colour(), ("keep", "plist")),
                     Line().put("    <string>%s</string>" % version, paint.text_colour(), ("keep", "plist"))]
            for e in entries:
                element = "integer" if e.role == "harmless" and e.value.isdigit() else "string"
                lines.append(Line().put("    <key>%s</key>" % self.name(e.parts, d.choice(["pascal", "camel"])),
                                        paint.name_colour(), ("keep", "plist")))
                line = Line()
                put_entry(line, paint, e, "    <%s>" % element, "plist " + element)
                line.put("</%s>" % element, paint.text_colour(), piece_tag(e, "plist"))
                lines.append(line)
            return lines + [Line().put("</dict>", paint.text_colour(), ("keep", "plist")),
                            Line().put("</plist>", paint.text_colour(), ("keep", "plist"))]
        lines = [self.prompt("defaults read %s" % bundle), Line().put("{", paint.text_colour(), ("keep", "plist")),
                 Line().put('    CFBundleShortVersionString = "%s";' % version, paint.text_colour(),
                            ("keep", "plist"))]
        for e in entries:
            line = Line()
            plain = re.fullmatch(r"[A-Za-z0-9_.]+", e.shown) is not None
            put_entry(line, paint, e, "    %s = " % self.name(e.parts, d.choice(["pascal", "camel", "dotted"])),
                      "defaults read", quote="" if plain else '"')
            line.put(";", paint.text_colour(), piece_tag(e, "plist"))
            lines.append(line)
        return lines + [Line().put("}", paint.text_colour(), ("keep", "plist"))]

    def registry_values(self):
        """The Windows registry: `reg query` listing a key's values in columns (name, type, data) or a
        .reg file's `"Name"="value"` lines; beside paths, DWORDs and the key's own path."""
        d, paint = self.d, self.paint
        key = "Software\\%s\\%s" % (d.choice(["Acme", "Northwind", "Contoso"]), d.choice(v.PRODUCTS).title())
        folder = "C:\\Program Files\\%s" % key.split("\\")[1]
        entries = self.entries(2, 4)
        if d.between(0, 1):
            hive = d.choice(["HKCU", "HKLM"])
            lines = [self.prompt('reg.exe query "%s\\%s"' % (hive, key)),
                     Line().put("%s\\%s" % ({"HKCU": "HKEY_CURRENT_USER", "HKLM": "HKEY_LOCAL_MACHINE"}[hive], key),
                                paint.text_colour(), ("keep", "registry")),
                     Line().put("    InstallDir    REG_SZ    %s" % folder, paint.text_colour(), ("keep", "registry"))]
            for e in entries:
                line = Line()
                kind = "REG_DWORD" if e.role == "harmless" and e.value.isdigit() else "REG_SZ"
                value = "0x%x" % int(e.value) if kind == "REG_DWORD" else None
                put_entry(line, paint, e, "    %s    %s    " % (self.name(e.parts, "pascal"), kind), "reg query",
                          value_text=value)
                lines.append(line)
            return lines
        lines = [self.prompt("cat %s.reg" % key.split("\\")[-1].lower()),
                 Line().put("Windows Registry Editor Version 5.00", paint.text_colour(), ("keep", "registry")),
                 Line(),
                 Line().put("[HKEY_LOCAL_MACHINE\\%s]" % key.upper(), paint.text_colour(), ("keep", "registry")),
                 Line().put('"InstallDir"="%s"' % folder.replace("\\", "\\\\"), paint.text_colour(),
                            ("keep", "registry"))]
        for e in entries:
            line = Line()
            name = '"%s"=' % self.name(e.parts, d.choice(["pascal", "pascal", "snake"]))
            if e.role == "harmless" and e.value.isdigit():
                put_entry(line, paint, e, name, ".reg value", value_text="dword:%08x" % int(e.value))
            else:
                put_entry(line, paint, e, name, ".reg value", quote='"')
            lines.append(line)
        return lines

    def c_defines(self):
        """A C or C++ header: `#define NAME "value"`, `static const char kName[] = "value";` and
        `constexpr auto kName = "value";`, beside the version, limits and the build's digest."""
        d, paint = self.d, self.paint
        lines = [self.prompt("cat %s" % d.choice(["include/config.h", "src/secrets.h", "src/build_config.hpp",
                                                  "firmware/credentials.h"])),
                 Line().put("#pragma once", paint.text_colour(), ("keep", "source")),
                 Line().put('#define APP_VERSION "%d.%d.%d"' % (d.between(1, 9), d.between(0, 30), d.between(0, 99)),
                            paint.text_colour(), ("keep", "source"))]
        rows = [Line().put("#define MAX_RETRIES %d" % d.between(2, 9), paint.text_colour(), ("keep", "source")),
                Line().put('#define BUILD_SHA "%s"' % d.s(HEX, 40), paint.text_colour(), ("keep", "source"))]
        for e in self.entries(2, 4):
            line = Line()
            form = d.choice(["define", "define", "array", "constexpr"])
            quote = "" if e.role == "harmless" and bare(e.value) else '"'
            if form == "define":
                put_entry(line, paint, e, "#define %s " % self.name(e.parts, "upper"), "c #define", quote=quote)
            else:
                name = "k" + self.name(e.parts, "pascal")
                head = "static const char %s[] = " % name if form == "array" else "constexpr auto %s = " % name
                put_entry(line, paint, e, head, "c constant", quote=quote)
                line.put(";", paint.text_colour(), piece_tag(e, "source"))
            rows.append(line)
        d.rng.shuffle(rows)
        return lines + rows

    def make_vars(self):
        """Make variables: `NAME ?= value`, `NAME := value`, `export NAME = value`, `override NAME =
        value` in a Makefile, or set on make's command line; beside the image, version and a recipe."""
        d, paint = self.d, self.paint
        app = d.choice(v.PRODUCTS)
        if d.between(0, 2) == 0:
            line = Line().put("make %s " % d.choice(["deploy", "release", "migrate", "publish"]), None,
                              ("keep", "command"))
            for index, e in enumerate(self.entries(1, 2, allow_harmless=False)):
                put_entry(line, paint, e, (" " if index else "") + self.name(e.parts, "upper") + "=", "make argument",
                          quote=d.choice(["", "", "'"]))
            line.put(" ENV=%s" % d.choice(v.ENVIRONMENTS), None, ("keep", "command"))
            return [self.prompt("", line),
                    Line().put("docker build -t registry.internal/%s:latest ." % app, paint.text_colour(),
                               ("keep", "output"))]
        lines = [self.prompt("cat Makefile"),
                 Line().put("IMAGE ?= registry.internal/%s" % app, paint.text_colour(), ("keep", "make")),
                 Line().put("VERSION := $(shell git describe --tags)", paint.text_colour(), ("keep", "make"))]
        for e in self.entries(2, 4):
            line = Line()
            sign = d.choice(["?=", ":=", "=", "::="])
            head = d.choice(["", "", "export ", "override "])
            put_entry(line, paint, e, "%s%s %s " % (head, self.name(e.parts, "upper"), sign), "make " + sign)
            lines.append(line)
        return lines + [Line(), Line().put("deploy:", paint.text_colour(), ("keep", "make")),
                        Line().put("    docker push $(IMAGE):$(VERSION)", paint.text_colour(), ("keep", "make"))]

    def nix_attrs(self):
        """A NixOS configuration: dotted attribute paths (`services.x.settings.password = "…";`) and
        names in a nested set, beside the host's name, the state version and a fetched source's hash."""
        d, paint = self.d, self.paint
        service = d.choice(["grafana", "gitea", "nextcloud", "keycloak", d.choice(v.PRODUCTS)])
        lines = [self.prompt("cat /etc/nixos/%s" % d.choice(["configuration.nix", "services.nix", "secrets.nix"])),
                 Line().put("{ config, pkgs, ... }:", paint.text_colour(), ("keep", "nix")),
                 Line().put("{", paint.text_colour(), ("keep", "nix")),
                 Line().put('  networking.hostName = "%s";' % self.host, paint.text_colour(), ("keep", "nix"))]
        nested = d.between(0, 1)
        if nested:
            lines.append(Line().put("  services.%s.settings = {" % service, paint.text_colour(), ("keep", "nix")))
        for e in self.entries(2, 4):
            line = Line()
            name = self.name(e.parts, d.choice(["camel", "snake"]))
            head = "    %s = " % name if nested else "  services.%s.%s = " % (service, name)
            put_entry(line, paint, e, head, "nix attribute", quote="" if e.role == "harmless" and bare(e.value)
                      else '"')
            line.put(";", paint.text_colour(), piece_tag(e, "nix"))
            lines.append(line)
        if nested:
            lines.append(Line().put("  };", paint.text_colour(), ("keep", "nix")))
        lines += [Line().put('  src.sha256 = "%s";' % d.s("0123456789abcdfghijklmnpqrsvwxyz", 52), paint.text_colour(),
                             ("keep", "nix")),
                  Line().put('  system.stateVersion = "%d.%s";' % (d.between(22, 25), d.choice(["05", "11"])),
                             paint.text_colour(), ("keep", "nix")),
                  Line().put("}", paint.text_colour(), ("keep", "nix"))]
        return lines

    def beam_config(self):
        """Erlang terms (`{name, "value"}`, binaries `<<"value">>`) in a sys.config, or Elixir keyword
        lists after `config :app, Module,`; beside ports, pool sizes and hosts."""
        d, paint = self.d, self.paint
        app = d.choice(v.PRODUCTS)
        if d.between(0, 1):
            lines = [self.prompt("cat config/sys.config"),
                     Line().put("[{%s, [" % app, paint.text_colour(), ("keep", "erlang")),
                     Line().put("    {http_port, %d}," % d.choice([8080, 4000, 8443]), paint.text_colour(),
                                ("keep", "erlang"))]
            for e in self.entries(2, 4):
                line = Line()
                binary = d.between(0, 1) and not (e.role == "harmless" and bare(e.value))
                quote = "" if e.role == "harmless" and bare(e.value) else '"'
                value = (("<<" + quote) if binary else quote) + e.shown + ((quote + ">>") if binary else quote)
                put_entry(line, paint, e, "    {%s, " % self.name(e.parts, "snake"), "erlang tuple",
                          value_text=value)
                line.put("},", paint.text_colour(), piece_tag(e, "erlang"))
                lines.append(line)
            return lines + [Line().put("    {pool_size, %d}" % d.between(5, 20), paint.text_colour(),
                                       ("keep", "erlang")),
                            Line().put("]}].", paint.text_colour(), ("keep", "erlang"))]
        module = app.title()
        lines = [self.prompt("cat config/runtime.exs"),
                 Line().put("config :%s, %s.Repo," % (app, module), paint.text_colour(), ("keep", "elixir")),
                 Line().put('  hostname: "db.internal",', paint.text_colour(), ("keep", "elixir"))]
        for e in self.entries(2, 3):
            line = Line()
            put_entry(line, paint, e, "  %s: " % self.name(e.parts, "snake"), "elixir keyword",
                      quote="" if e.role == "harmless" and bare(e.value) else '"')
            line.put(",", paint.text_colour(), piece_tag(e, "elixir"))
            lines.append(line)
        lines.append(Line().put("  pool_size: %d" % d.between(5, 20), paint.text_colour(), ("keep", "elixir")))
        e = self.draw_entry()
        line = Line().put("config :%s, %sWeb.Endpoint, " % (app, module), paint.text_colour(), piece_tag(e, "elixir"))
        put_entry(line, paint, e, "%s: " % self.name(e.parts, "snake"), "elixir keyword inline",
                  quote="" if e.role == "harmless" and bare(e.value) else '"')
        return lines + [line]

    def edn_config(self):
        """A Clojure EDN map: `:keyword value` pairs, some on one line, in nested maps; beside ports,
        hosts and flags."""
        d, paint = self.d, self.paint
        lines = [self.prompt("cat %s" % d.choice(["resources/config.edn", "config/prod.edn", "secrets.edn"])),
                 Line().put("{:http {:port %d :host \"0.0.0.0\"}" % d.choice([3000, 8080, 8890]),
                            paint.text_colour(), ("keep", "edn"))]
        for index, e in enumerate(self.entries(2, 4)):
            line = Line()
            if index == 0:
                line.put(" :db {:dbtype \"postgresql\" ", paint.text_colour(), ("keep", "edn"))
                head = ":%s " % self.name(e.parts, "kebab")
            else:
                head = " :%s " % self.name(e.parts, "kebab")
            put_entry(line, paint, e, head, "edn keyword", quote="" if e.role == "harmless" and bare(e.value)
                      else '"')
            if index == 0:
                line.put("}", paint.text_colour(), piece_tag(e, "edn"))
            lines.append(line)
        lines.append(Line().put(" :feature-flags #{:beta :audit}}", paint.text_colour(), ("keep", "edn")))
        return lines

    def yaml_block_scalar(self):
        """YAML block scalars: a name ending in `|` or `>-` and its value on the line below, indented; in
        Helm values or Ansible variables, beside an image tag and a plain note."""
        d, paint = self.d, self.paint
        lines = [self.prompt("cat %s" % d.choice(["values.yaml", "group_vars/all/vars.yml", "charts/%s/values.yaml"
                                                  % d.choice(v.PRODUCTS), "host_vars/%s.yml" % self.host])),
                 Line().put("%s:" % d.choice(["app", "config", "secrets", "vault"]), paint.text_colour(),
                            ("keep", "yaml")),
                 Line().put("  image: registry.internal/%s:%d.%d" % (d.choice(v.PRODUCTS), d.between(1, 9),
                                                                    d.between(0, 40)), paint.text_colour(),
                            ("keep", "yaml"))]
        for e in self.entries(2, 4):
            marker = d.choice(["|", "|-", ">-", ">"])
            lines.append(Line().put("  %s: %s" % (self.name(e.parts, d.choice(["camel", "snake"])), marker),
                                    paint.name_colour(), ("keep", "yaml")))
            line = Line()
            put_entry(line, paint, e, "    ", "yaml block scalar " + marker[0])
            lines.append(line)
        lines += [Line().put("  note: |", paint.text_colour(), ("keep", "yaml")),
                  Line().put("    rotated on %s by %s" % (d.date(2024, 2026), self.user), paint.text_colour(),
                             ("keep", "yaml"))]
        return lines

    def escaped_json(self):
        """JSON escaped inside a JSON string: a secret store's `SecretString` (`{\\"password\\":\\"…\\"}`)
        or a log line's escaped body; beside the ARN, version id and dates."""
        d, paint = self.d, self.paint
        entries = [Entry("harmless", ["username"], d.choice(["app", "admin", "postgres", self.user]), "word")] + \
            self.entries(1, 3)
        line = Line()
        if d.between(0, 2):
            path = "%s/%s/%s" % (d.choice(v.ENVIRONMENTS), d.choice(v.PRODUCTS), d.choice(["db", "api", "smtp"]))
            lines = [self.prompt("aws secretsmanager get-secret-value --secret-id %s" % path),
                     Line().put("{", paint.text_colour(), ("keep", "json")),
                     Line().put('    "ARN": "arn:aws:secretsmanager:eu-west-1:%s:secret:%s-%s",' % (
                         d.s(v.DIG, 12), path, d.s(v.ALNUM, 6)), paint.text_colour(), ("keep", "json")),
                     Line().put('    "Name": "%s",' % path, paint.text_colour(), ("keep", "json")),
                     Line().put('    "VersionId": "%s",' % d.uuid(), paint.text_colour(), ("keep", "json"))]
            line.put('    "SecretString": "{', None, ("keep", "json"))
            end, after = '}",', [Line().put('    "CreatedDate": "%sT%02d:%02d:11Z"' % (
                d.date(2024, 2026), d.between(0, 23), d.between(0, 59)), paint.text_colour(), ("keep", "json")),
                Line().put("}", paint.text_colour(), ("keep", "json"))]
        else:
            lines = [self.prompt("tail -n 1 /var/log/%s/app.json" % d.choice(v.PRODUCTS))]
            line.put('{"level":"debug","ts":"%sT08:%02d:00Z","msg":"config loaded","body":"{' % (
                d.date(2024, 2026), d.between(0, 59)), None, ("keep", "log"))
            end, after = '}"}', []
        for index, e in enumerate(entries):
            sep = "," if index else ""
            quote = "" if e.role == "harmless" and bare(e.value) else '\\"'
            put_entry(line, paint, e, '%s\\"%s\\":' % (sep, self.name(e.parts, d.choice(["snake", "camel"]))),
                      "escaped json", quote=quote)
        line.put(end, None, ("keep", "json"))
        return lines + [line] + after

    def pass_arguments(self):
        """Passphrases as tools take them: openssl's `-passout pass:…`, keytool's `-storepass`, `zip -P`,
        `7z -p…` (no space), `gpg --passphrase`; beside the harmless `env:`/`file:` references."""
        d, paint = self.d, self.paint
        lines = []
        for form in d.rng.sample(["openssl", "keytool", "zip", "7z", "gpg"], d.between(2, 3)):
            secret = Entry("secret", ["pass"], v.password(d), "password")
            line = Line()
            if form == "openssl":
                line.put("openssl pkcs12 -export -in tls.crt -inkey tls.key -out tls.p12 ", None, ("keep", "command"))
                put_entry(line, paint, secret, "-passout pass:", "openssl pass:")
            elif form == "keytool":
                line.put("keytool -importkeystore -srckeystore tls.p12 -destkeystore app.jks ", None,
                         ("keep", "command"))
                put_entry(line, paint, secret, "-deststorepass ", "keytool -storepass")
                line.put(" -srcstorepass:env SRC_PASS", None, ("keep", "command"))
            elif form == "zip":
                line.put("zip -r ", None, ("keep", "command"))
                put_entry(line, paint, secret, "-P ", "zip -P", quote=d.choice(["", "'"]))
                line.put(" backup-%s.zip dump/" % d.date(2024, 2026), None, ("keep", "command"))
            elif form == "7z":
                line.put("7z a ", None, ("keep", "command"))
                put_entry(line, paint, secret, "-p", "7z -p")
                line.put(" -mhe=on backup.7z dump/", None, ("keep", "command"))
            else:
                line.put("gpg --batch --yes ", None, ("keep", "command"))
                put_entry(line, paint, secret, "--passphrase ", "gpg --passphrase", quote=d.choice(["", "'", '"']))
                line.put(" -c notes.txt", None, ("keep", "command"))
            lines.append(self.prompt("", line))
        reference = d.choice(["openssl enc -aes-256-cbc -pbkdf2 -in dump.sql -out dump.enc -pass env:BACKUP_PASS",
                              "openssl rsa -in key.pem -passin file:/run/secrets/key_pass -out key.der",
                              "openssl req -new -key tls.key -passin env:TLS_KEY_PASS -out tls.csr"])
        lines.insert(d.between(0, len(lines)), self.prompt(reference))
        return lines


class SeventhBlocks:
    """The syntaxes of BLOCKS7, for a wide page's class: `docker inspect`'s `"Env"` arrays, a Kubernetes
    secret's base64 fields printed by `kubectl get secret -o jsonpath` (and decoded), the `repr()` of
    settings objects (Python dataclasses and `Namespace`, Ruby structs), Lua tables, HCL variables marked
    `sensitive = true` and `terraform output -json`, SQL `INSERT` rows, `git log` and `git shortlog`
    author rows, LDIF records, `/etc/hosts` and `ip addr` rows and PowerShell's `Env:` drive listed."""

    def docker_inspect(self):
        """`docker inspect`'s `"Env"` array: one `"NAME=value"` string a row, or the whole array on one
        line from `--format '{{json .Config.Env}}'`; beside PATH, versions and the image's digest."""
        d, paint = self.d, self.paint
        app = d.choice(v.PRODUCTS)
        harmless = ["PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
                    "%s_VERSION=%d.%d.%d" % (d.choice(["NODE", "PYTHON", "GOLANG", "JAVA"]), d.between(1, 22),
                                             d.between(0, 20), d.between(0, 9)),
                    "LANG=C.UTF-8", "TZ=%s" % d.choice(["UTC", "Europe/Berlin", "America/Chicago"])]
        entries = self.entries(2, 4)
        if d.between(0, 1):
            lines = [self.prompt("docker inspect %s | grep -A%d '\"Env\"'" % (app, len(entries) + 3)),
                     Line().put('            "Env": [', paint.text_colour(), ("keep", "docker inspect"))]
            rows = [Line().put('                "%s",' % h, paint.text_colour(), ("keep", "docker inspect"))
                    for h in d.rng.sample(harmless, 2)]
            for e in entries:
                line = Line()
                put_entry(line, paint, e, '                "%s=' % self.name(e.parts, "upper"), "docker inspect env")
                line.put('",', paint.text_colour(), piece_tag(e, "docker inspect"))
                rows.insert(d.between(0, len(rows)), line)
            last = rows[-1]
            text, colour, tag = last.pieces[-1]
            last.pieces[-1] = (text.rstrip(","), colour, tag)
            return lines + rows + [Line().put("            ],", paint.text_colour(), ("keep", "docker inspect")),
                                   Line().put('            "Cmd": ["%s"],' % d.choice(["node", "gunicorn", "java"]),
                                              paint.text_colour(), ("keep", "docker inspect"))]
        line = Line().put("[", paint.text_colour())
        items = [("harmless", h) for h in d.rng.sample(harmless, 2)] + [("entry", e) for e in entries]
        d.rng.shuffle(items)
        for index, (kind, item) in enumerate(items):
            sep = "," if index else ""
            if kind == "harmless":
                line.put('%s"%s"' % (sep, item), paint.text_colour())
            else:
                put_entry(line, paint, item, '%s"%s=' % (sep, self.name(item.parts, "upper")), "docker inspect json")
                line.put('"', paint.text_colour())
        line.put("]", paint.text_colour())
        return [self.prompt("docker inspect --format '{{json .Config.Env}}' %s" % app), line]

    def kube_jsonpath(self):
        """A Kubernetes secret's fields as `kubectl` prints them: base64 from `-o jsonpath`, alone on
        its row or in a `{.data}` map, decoded through `base64 -d`, and `kubectl describe`'s sizes
        (nothing secret) beside them."""
        d, paint = self.d, self.paint
        name = "%s-%s" % (d.choice(v.PRODUCTS), d.choice(["env", "credentials", "db", "api"]))
        key = self.name(v.password_parts(d) if d.between(0, 1) else v.wide_secret_parts(d),
                        d.choice(["snake", "kebab", "upper", "camel"]))
        if d.between(0, 1):
            shape, plain = "password", v.password(d)
        else:
            shape, plain = v.generic_secret(d)
            plain = plain[:48]
        encoded = base64.b64encode(plain.encode()).decode()
        lines = []
        form = d.choice(["alone", "map", "decoded"])
        if form == "alone":
            line = Line()
            put_entry(line, paint, Entry("secret", [key], encoded, "base64-secret"), "", "kubectl jsonpath")
            lines += [self.prompt("kubectl get secret %s -o jsonpath='{.data.%s}{\"\\n\"}'" % (name, key)), line]
        elif form == "map":
            user = d.choice(["deploy", "app", "admin", self.user])
            line = Line().put('{"', paint.text_colour())
            put_entry(line, paint, Entry("secret", [key], encoded, "base64-secret"), '%s":"' % key,
                      "kubectl jsonpath map")
            line.put('","username":"%s"}' % base64.b64encode(user.encode()).decode(), paint.text_colour())
            lines += [self.prompt("kubectl get secret %s -o jsonpath='{.data}'" % name), line]
        else:
            line = Line()
            put_entry(line, paint, Entry("secret", [key], plain, shape), "", "kubectl jsonpath decoded")
            lines += [self.prompt("kubectl get secret %s -o jsonpath='{.data.%s}' | base64 -d; echo" % (name, key)),
                      line]
        lines += [self.prompt("kubectl describe secret %s" % name),
                  Line().put("Name:         %s" % name, paint.text_colour(), ("keep", "kubectl describe")),
                  Line().put("Type:  Opaque", paint.text_colour(), ("keep", "kubectl describe")),
                  Line().put("Data", paint.text_colour(), ("keep", "kubectl describe")),
                  Line().put("====", paint.text_colour(), ("keep", "kubectl describe")),
                  Line().put("%s:  %d bytes" % (key, len(plain)), paint.text_colour(), ("keep", "kubectl describe")),
                  Line().put("username:  %d bytes" % d.between(4, 12), paint.text_colour(),
                             ("keep", "kubectl describe"))]
        return lines

    def object_reprs(self):
        """Settings objects printed with `repr()`: a Python dataclass or `Namespace(name='value', …)` on
        one line that wraps, pydantic's masked `SecretStr('**********')` (harmless), a Ruby struct's
        `#<struct Config name="value", …>`."""
        d, paint = self.d, self.paint
        form = d.choice(["dataclass", "namespace", "ruby"])
        entries = self.entries(3, 5)
        if form == "ruby":
            opening, sign, quote = "#<struct %s " % d.choice(["Config", "Settings", "AppConfig"]), "=", '"'
            command = d.choice(["bin/rails runner 'p Rails.configuration.x.%s'" % d.choice(v.PRODUCTS),
                                "ruby -r ./config -e 'p CONFIG'"])
            closing = ">"
        else:
            opening = ("Namespace(" if form == "namespace" else
                       "%s(" % d.choice(["Settings", "AppConfig", "DatabaseSettings", "Config"]))
            sign, quote, closing = "=", "'", ")"
            command = d.choice(["python -c 'from app.settings import settings; print(repr(settings))'",
                                "python manage.py shell -c 'print(settings)'", "python -m app --dump-args"])
        line = Line().put(opening, paint.text_colour())
        for index, e in enumerate(entries):
            sep = ", " if index else ""
            value_quote = "" if e.role == "harmless" and bare(e.value) else quote
            put_entry(line, paint, e, "%s%s%s" % (sep, self.name(e.parts, "snake"), sign), "%s repr" % form,
                      quote=value_quote)
        if form != "ruby" and d.between(0, 1):
            line.put(", %s=SecretStr('**********')" % self.name(v.wide_secret_parts(d), "snake"), paint.text_colour())
        line.put(closing, paint.text_colour())
        return [self.prompt(command), line]

    def lua_table(self):
        """Lua tables: a config module returning nested tables (`name = "value",`, `["name-with-dash"] =
        "value",`) or a Neovim init setting `vim.g.name = "value"`; beside ports, flags and hosts."""
        d, paint = self.d, self.paint
        entries = self.entries(3, 5)
        if d.between(0, 2):
            section = d.choice(["db", "api", "smtp", "upstream", "auth"])
            lines = [self.prompt("cat %s" % d.choice(["config.lua", "conf/app.lua", "lua/settings.lua"])),
                     Line().put("return {", paint.text_colour(), ("keep", "lua")),
                     Line().put("  %s = {" % section, paint.text_colour(), ("keep", "lua"))]
            for index, e in enumerate(entries):
                indent = "    " if index < len(entries) - 1 else "  "
                if index == len(entries) - 1:
                    lines.append(Line().put("  },", paint.text_colour(), ("keep", "lua")))
                name = self.name(e.parts, d.choice(["snake", "snake", "kebab", "camel"]))
                key = '["%s"]' % name if "-" in name or "." in name else name
                line = Line()
                put_entry(line, paint, e, "%s%s = " % (indent, key), "lua table",
                          quote="" if e.role == "harmless" and bare(e.value) else d.choice(['"', "'"]))
                line.put(",", paint.text_colour(), piece_tag(e, "lua"))
                lines.append(line)
            return lines + [Line().put("}", paint.text_colour(), ("keep", "lua"))]
        lines = [self.prompt("grep -n 'vim.g' ~/.config/nvim/init.lua")]
        for index, e in enumerate(entries):
            line = Line().put("%d:" % (d.between(3, 9) + 4 * index), paint.text_colour(), ("keep", "grep -n"))
            put_entry(line, paint, e, "vim.g.%s = " % self.name(e.parts, "snake"), "lua vim.g",
                      quote="" if e.role == "harmless" and bare(e.value) else '"')
            lines.append(line)
        return lines

    def hcl_sensitive(self):
        """Terraform variables marked `sensitive = true` with a default three rows under the name, and
        `terraform output -json` with each value two rows under its name; `terraform output`'s own
        `<sensitive>` (nothing shown) beside them."""
        d, paint = self.d, self.paint
        e = self.draw_entry(False)
        while e.role != "secret":
            e = self.draw_entry(False)
        name = self.name(e.parts, "snake")
        if d.between(0, 1):
            lines = [self.prompt("cat %s" % d.choice(["variables.tf", "infra/vars.tf", "modules/db/variables.tf"])),
                     Line().put('variable "%s" {' % name, paint.name_colour(), ("keep", "hcl")),
                     Line().put("  type      = string", paint.text_colour(), ("keep", "hcl")),
                     Line().put("  sensitive = true", paint.text_colour(), ("keep", "hcl"))]
            line = Line()
            put_entry(line, paint, e, "  default   = ", "hcl sensitive default", quote='"')
            return lines + [line, Line().put("}", paint.text_colour(), ("keep", "hcl"))]
        region = d.choice(["eu-west-1", "us-east-2", "ap-south-1"])
        lines = [self.prompt("terraform output"),
                 Line().put("%s = <sensitive>" % name, paint.text_colour(), ("keep", "terraform output")),
                 Line().put('region = "%s"' % region, paint.text_colour(), ("keep", "terraform output")),
                 self.prompt("terraform output -json | head -%d" % 11),
                 Line().put("{", paint.text_colour(), ("keep", "json")),
                 Line().put('  "%s": {' % name, paint.name_colour(), ("keep", "json")),
                 Line().put('    "sensitive": true,', paint.text_colour(), ("keep", "json")),
                 Line().put('    "type": "string",', paint.text_colour(), ("keep", "json"))]
        line = Line()
        put_entry(line, paint, e, '    "value": ', "terraform output json", quote='"')
        lines += [line, Line().put("  },", paint.text_colour(), ("keep", "json")),
                  Line().put('  "region": {', paint.text_colour(), ("keep", "json")),
                  Line().put('    "sensitive": false,', paint.text_colour(), ("keep", "json")),
                  Line().put('    "type": "string",', paint.text_colour(), ("keep", "json")),
                  Line().put('    "value": "%s"' % region, paint.text_colour(), ("keep", "json")),
                  Line().put("  }", paint.text_colour(), ("keep", "json"))]
        return lines

    def sql_insert(self):
        """SQL `INSERT INTO … VALUES (…)` rows at a database prompt or in a dump: addresses, phones and
        an API token among ids, names, plans and dates."""
        d, paint = self.d, self.paint
        table = d.choice(["users", "customers", "accounts", "members"])
        token_column = d.choice(["api_token", "api_key", "reset_token", "access_token", "webhook_secret"])
        dump = d.between(0, 1)
        lines = [self.prompt("grep -m3 'INSERT INTO `%s`' dump.sql" % table if dump else
                             "psql -d %s -f seed.sql -e" % d.choice(v.PRODUCTS))]
        for _ in range(d.between(2, 3)):
            first, last, mail, tel = made_up_person(d)
            line = Line()
            if dump:
                line.put("INSERT INTO `%s` VALUES (%d,'%s %s'," % (table, d.between(1, 9999), first.capitalize(),
                                                                  last.capitalize()), paint.text_colour())
            else:
                line.put("INSERT INTO %s (id, name, email, phone, %s, plan) VALUES (%d, '%s %s', " % (
                    table, token_column, d.between(1, 9999), first.capitalize(), last.capitalize()),
                    paint.text_colour())
            sep = "," if dump else ", "
            put_entry(line, paint, mail, "", "sql insert", quote="'")
            put_entry(line, paint, tel, sep, "sql insert", quote="'")
            if d.between(0, 2):
                kind, before, value, after, secret = v.wide_secret_value(d)
                put_entry(line, paint, Entry("secret", [token_column], value, kind, secret, before, after), sep,
                          "sql insert", quote="'")
            else:
                line.put(sep + "NULL", paint.text_colour())
            line.put("%s'%s');" % (sep, d.choice(["free", "pro", "team"])), paint.text_colour())
            lines.append(line)
        lines.append(Line().put("INSERT 0 1" if not dump else "-- Dump completed on %s" % d.date(2024, 2026),
                                paint.text_colour(), ("keep", "sql")))
        return lines

    def git_authors(self):
        """Authors' addresses in `git log --format='%h %an <%ae>'` and `git shortlog -sne` rows and a
        `Co-authored-by:` trailer, beside commit hashes, dates and counts."""
        d, paint = self.d, self.paint
        form = d.choice(["log", "shortlog", "trailer"])
        people = []
        for _ in range(d.between(2, 4)):
            first, last = v.person(d)
            address = d.choice(["%s.%s@%s", "%s@%s", "%s%s@%s"])
            address = (address % (first, last, d.choice(["example.com", "acme-corp.example", "mail.example.net"]))
                       if address.count("%s") == 3 else address % (first, d.choice(["example.com", "corp.example"])))
            people.append(("%s %s" % (first.capitalize(), last.capitalize()),
                           Entry("contact", ["email"], address, "email", v.private_part(address))))
        lines = []
        if form == "log":
            lines.append(self.prompt("git log -%d --format='%%h %%an <%%ae> %%ad' --date=short" % len(people)))
            for who, mail in people:
                line = Line().put("%s %s " % (d.s(HEX, 7), who), paint.text_colour())
                put_entry(line, paint, mail, "<", "git log author")
                line.put("> %s" % d.date(2024, 2026), paint.text_colour())
                lines.append(line)
        elif form == "shortlog":
            lines.append(self.prompt("git shortlog -sne --all | head -%d" % len(people)))
            counts = sorted((d.between(1, 900) for _ in people), reverse=True)
            for (who, mail), count in zip(people, counts):
                line = Line().put("%6d\t%s " % (count, who), paint.text_colour())
                put_entry(line, paint, mail, "<", "git shortlog")
                line.put(">", paint.text_colour())
                lines.append(tabs_to_spaces(line))
        else:
            lines.append(self.prompt("git log -1"))
            lines += [Line().put("commit %s" % d.s(HEX, 40), paint.text_colour(), ("keep", "git log")),
                      Line()]
            who, mail = people[0]
            line = Line().put("Author: %s " % who, paint.text_colour())
            put_entry(line, paint, mail, "<", "git log author")
            line.put(">", paint.text_colour())
            lines += [line, Line().put("Date:   %s" % d.date(2024, 2026), paint.text_colour(), ("keep", "git log")),
                      Line(), Line().put("    %s" % d.choice(["Fix the retry loop", "Bump the chart", "Add a cache"]),
                                         paint.text_colour(), ("keep", "git log")), Line()]
            for who, mail in people[1:]:
                line = Line().put("    Co-authored-by: %s " % who, paint.text_colour())
                put_entry(line, paint, mail, "<", "co-authored-by")
                line.put(">", paint.text_colour())
                lines.append(line)
        return lines

    def ldif_records(self):
        """LDIF records as `ldapsearch -LLL` prints them: `mail:`, `telephoneNumber:` and `mobile:`,
        `userPassword:: ` base64 beside the `dn:` and `cn:` rows and a public `sshPublicKey:` (harmless)."""
        d, paint = self.d, self.paint
        base = "dc=%s,dc=%s" % (d.choice(["example", "acme", "corp"]), d.choice(["com", "org", "net"]))
        lines = [self.prompt("ldapsearch -LLL -x -H ldap://ldap.%s -b ou=people,%s '(uid=*)' mail "
                             "telephoneNumber userPassword" % (d.choice(["internal", "example.com"]), base))]
        for index in range(d.between(1, 2)):
            first, last = v.person(d)
            uid = first[0] + last
            address = "%s.%s@%s" % (first, last, d.choice(["example.com", "corp.example.net"]))
            country, number = v.wide_phone(d)
            if index:
                lines.append(Line())
            lines += [Line().put("dn: uid=%s,ou=people,%s" % (uid, base), paint.text_colour(), ("keep", "ldif")),
                      Line().put("cn: %s %s" % (first.capitalize(), last.capitalize()), paint.text_colour(),
                                 ("keep", "ldif"))]
            line = Line()
            put_entry(line, paint, Entry("contact", ["mail"], address, "email", v.private_part(address)), "mail: ",
                      "ldif")
            lines.append(line)
            line = Line()
            put_entry(line, paint, Entry("contact", ["phone"], number, "phone-" + country,
                                         v.wide_phone_digits(number), match="digits"),
                      "%s: " % d.choice(["telephoneNumber", "mobile"]), "ldif")
            lines.append(line)
            if d.between(0, 1):
                encoded = base64.b64encode(v.password(d).encode()).decode()
                line = Line()
                put_entry(line, paint, Entry("secret", ["userPassword"], encoded, "base64-secret"), "userPassword:: ",
                          "ldif base64")
                lines.append(line)
            if d.between(0, 2) == 0:
                lines.append(Line().put("sshPublicKey: ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAI%s %s@%s" % (
                    d.s(B64, 43), uid, d.choice(["laptop", "workstation", "mbp"])), paint.text_colour(),
                    ("keep", "public key")))
        return lines

    def host_addresses(self):
        """Addresses beside host names and words: `/etc/hosts` rows and `ip addr`/`ip route` rows (the
        loopback's own rows too)."""
        d, paint = self.d, self.paint

        def address():
            return d.choice(["10.%d.%d.%d" % (d.between(0, 255), d.between(0, 255), d.between(2, 250)),
                             "192.168.%d.%d" % (d.between(0, 9), d.between(2, 250)),
                             "172.%d.%d.%d" % (d.between(16, 31), d.between(0, 255), d.between(2, 250))])

        lines = []
        if d.between(0, 1):
            lines += [self.prompt("cat /etc/hosts"),
                      Line().put("127.0.0.1\tlocalhost", paint.text_colour(), ("keep", "hosts")),
                      Line().put("::1\t\tlocalhost ip6-localhost ip6-loopback", paint.text_colour(), ("keep", "hosts"))]
            for _ in range(d.between(2, 4)):
                host = d.choice(v.PRODUCTS) + d.choice(["", "-db", "-cache", "-01", "-primary"])
                lines.append(Line().put("%s\t%s.%s %s" % (address(), host, d.choice(["internal", "lan", "corp"]), host),
                                        paint.text_colour(), ("keep", "hosts")))
        else:
            own, device = address(), d.choice(["eth0", "ens3", "enp0s31f6", "wlan0"])
            prefix, net = d.choice([16, 20, 24]), own.rsplit(".", 1)[0]
            rows = [("ip addr", "2: %s: <BROADCAST,MULTICAST,UP,LOWER_UP> mtu 1500 qdisc fq_codel state UP" % device),
                    ("ip addr", "    inet %s/%d brd %s.255 scope global dynamic %s" % (own, prefix, net, device)),
                    ("ip addr", "       valid_lft %dsec preferred_lft %dsec" % (d.between(600, 86400),
                                                                             d.between(600, 86400)))]
            lines.append(self.prompt("ip -4 addr show %s" % device))
            lines += [Line().put(text, paint.text_colour(), ("keep", name)) for name, text in rows]
            lines.append(self.prompt("ip route"))
            rows = [("ip route", "default via %s.1 dev %s proto dhcp metric 100" % (net, device)),
                    ("ip route", "%s.0/%d dev %s proto kernel scope link src %s" % (net, prefix, device, own))]
            lines += [Line().put(text, paint.text_colour(), ("keep", name)) for name, text in rows]
        return [tabs_to_spaces(line) for line in lines]

    def powershell_env(self):
        """PowerShell's `Env:` drive listed: `Get-ChildItem Env:` as a table of names and values in two
        columns, or one variable as `Format-List` prints it (`Name  : …` above `Value : …`)."""
        d, paint = self.d, self.paint
        where = d.choice(["C:\\Users\\%s" % self.user, "C:\\src\\%s" % d.choice(v.PRODUCTS), "/home/%s" % self.user])
        entries = self.entries(2, 4)
        if d.between(0, 2):
            command = d.choice(["Get-ChildItem Env:", "gci env: | sort Name", "dir env:"])
            lines = [Line().put("PS %s> " % where, None, ("keep", "prompt")).put(command, None, ("keep", "command")),
                     Line(),
                     Line().put("Name                           Value", paint.text_colour(), ("keep", "table header")),
                     Line().put("----                           -----", paint.text_colour(), ("keep", "table header"))]
            rows = [Line().put("%-30s %s" % (name, value), paint.text_colour(), ("keep", "env table"))
                    for name, value in d.rng.sample([("APPDATA", "C:\\Users\\%s\\AppData\\Roaming" % self.user),
                                                     ("COMPUTERNAME", self.host.upper()),
                                                     ("NUMBER_OF_PROCESSORS", str(d.choice([4, 8, 16]))),
                                                     ("PROCESSOR_ARCHITECTURE", "AMD64"),
                                                     ("USERNAME", self.user)], 3)]
            for e in entries:
                line = Line()
                put_entry(line, paint, e, "%-30s " % self.name(e.parts, "upper"), "powershell env table")
                rows.insert(d.between(0, len(rows)), line)
            return lines + rows
        e = self.draw_entry(False)
        name = self.name(e.parts, "upper")
        line = Line()
        put_entry(line, paint, e, "Value : ", "powershell format-list")
        return [Line().put("PS %s> " % where, None, ("keep", "prompt")).put(
                    "Get-Item Env:%s | Format-List" % name, None, ("keep", "command")),
                Line(),
                Line().put("Name  : %s" % name, paint.name_colour(), ("keep", "format-list")), line]


class EighthBlocks:
    """The syntaxes of BLOCKS8, for a wide page's class: `~/.git-credentials` and `git credential fill`,
    cloud CLIs printing their tokens (`gcloud auth print-access-token`, `az account get-access-token`, `aws
    sts get-session-token`) beside `aws configure list`'s masked table, CIFS mount options (`/etc/fstab`,
    `mount -o`, a credentials file), variables listed on one row (supervisord's `environment=`, `systemctl
    show -p Environment`), records whose name is a field's value (Postman environments, `aws ssm
    get-parameter`, `consul kv get -recurse`), a failing test's locals (`pytest -l`, rich's boxed locals),
    REST client `.http` files and HTTPie's `Name:value` and `name=value` items, constants of Kotlin, Swift,
    Dart, Scala and C# object initialisers, and contacts in vCards, `getent passwd` GECOS fields and TSV
    rows with phones as their country writes them at home."""

    def secret_entry(self):
        e = self.draw_entry(False)
        while e.role != "secret":
            e = self.draw_entry(False)
        return e

    def git_credentials(self):
        """`~/.git-credentials` rows (`https://user:token@host`) and `git credential fill`'s answer
        (`protocol=`, `host=`, `username=`, `password=`), beside a remote's plain URL."""
        d, paint = self.d, self.paint
        hosts = ["github.com", "gitlab.com", "bitbucket.org", "git.%s.example" % d.choice(v.PRODUCTS),
                 "dev.azure.com"]

        def token():
            kind, make = d.choice([("github-classic", v.shape_github_classic), ("github-fine", v.shape_github_fine),
                                   ("gitlab", v.shape_gitlab), ("password", None)])
            if make is None:
                value = v.password(d)
                return kind, value, value
            _, value, _, secret = make(d)
            return kind, value, secret

        if d.between(0, 1):
            lines = [self.prompt("cat ~/.git-credentials")]
            for host in d.rng.sample(hosts, d.between(2, 3)):
                user = d.choice([self.user, "oauth2", "x-access-token", "%s-bot" % d.choice(v.PRODUCTS)])
                kind, value, secret = token()
                line = Line().put("https://%s:" % user, paint.text_colour())
                put_entry(line, paint, Entry("secret", ["git", "credential"], value, kind, secret), "",
                          "git-credentials url")
                line.put("@%s" % host, paint.text_colour())
                lines.append(line)
            lines.append(self.prompt("git remote get-url origin"))
            lines.append(Line().put("https://%s/%s/%s.git" % (hosts[0], d.choice(v.TEAMS), d.choice(v.PRODUCTS)),
                                    paint.text_colour(), ("keep", "url")))
            return lines
        host = d.choice(hosts)
        kind, value, secret = token()
        lines = [self.prompt("printf 'protocol=https\\nhost=%s\\n' | git credential fill" % host)]
        lines += [Line().put(text, paint.text_colour(), ("keep", "git credential"))
                  for text in ("protocol=https", "host=%s" % host, "username=%s" % self.user)]
        line = Line()
        put_entry(line, paint, Entry("secret", ["password"], value, kind, secret), "password=",
                  "git credential fill")
        return lines + [line]

    def cloud_tokens(self):
        """Tokens cloud CLIs print: `gcloud auth print-access-token` alone on its row, `az account
        get-access-token`'s JSON, `aws sts get-session-token`'s JSON; beside `aws configure list`'s table of
        masked keys (nothing readable), expiry dates, tenant and subscription ids."""
        d, paint = self.d, self.paint
        form = d.choice(["gcloud", "az", "sts", "configure"])
        if form == "gcloud":
            secret = "a0" + d.s(v.B64URL, d.between(140, 200))
            line = Line()
            put_entry(line, paint, Entry("secret", ["access", "token"], "ya29." + secret, "google-oauth", secret), "",
                      "gcloud print-access-token")
            return [self.prompt(d.choice(["gcloud auth print-access-token",
                                          "gcloud auth application-default print-access-token"])), line,
                    self.prompt("gcloud config get-value account"),
                    Line().put("%s@%s.iam.gserviceaccount.com" % (d.choice(["deployer", "ci", "terraform"]),
                                                                   d.choice(v.PRODUCTS)), paint.text_colour(),
                               ("keep", "service account"))]
        if form == "az":
            _, value, _, secret = v.shape_jwt(d)
            line = Line()
            put_entry(line, paint, Entry("secret", ["accessToken"], value, "jwt", secret), '  "accessToken": ',
                      "az access token json", quote='"')
            line.put(",", paint.text_colour())
            return [self.prompt("az account get-access-token"), Line().put("{", paint.text_colour(), ("keep", "json")),
                    line,
                    Line().put('  "expiresOn": "%s %02d:%02d:00.000000",' % (d.date(2025, 2026), d.between(0, 23),
                                                                           d.between(0, 59)),
                               paint.text_colour(), ("keep", "json")),
                    Line().put('  "subscription": "%s",' % d.uuid(), paint.text_colour(), ("keep", "json")),
                    Line().put('  "tenant": "%s",' % d.uuid(), paint.text_colour(), ("keep", "json")),
                    Line().put('  "tokenType": "Bearer"', paint.text_colour(), ("keep", "json")),
                    Line().put("}", paint.text_colour(), ("keep", "json"))]
        if form == "sts":
            lines = [self.prompt("aws sts get-session-token --duration-seconds %d" % d.choice([900, 3600, 43200])),
                     Line().put("{", paint.text_colour(), ("keep", "json")),
                     Line().put('    "Credentials": {', paint.text_colour(), ("keep", "json"))]
            for name, make in (("AccessKeyId", v.shape_aws_id), ("SecretAccessKey", v.shape_aws_secret),
                               ("SessionToken", v.shape_aws_session)):
                _, value, _, secret = make(d)
                kind = {"AccessKeyId": "aws-id", "SecretAccessKey": "aws-secret", "SessionToken": "aws-session"}[name]
                line = Line()
                put_entry(line, paint, Entry("secret", [name], value, kind, secret), '        "%s": ' % name,
                          "aws sts json", quote='"')
                line.put(",", paint.text_colour())
                lines.append(line)
            return lines + [Line().put('        "Expiration": "%sT%02d:00:00+00:00"' % (d.date(2025, 2026),
                                                                                   d.between(0, 23)),
                                       paint.text_colour(), ("keep", "json")),
                            Line().put("    }", paint.text_colour(), ("keep", "json")),
                            Line().put("}", paint.text_colour(), ("keep", "json"))]
        profile = d.choice(["default", "prod", "ci"])
        rows = [("      Name", "                   Value", "             Type", "   Location"),
                ("      ----", "                   -----", "             ----", "   --------"),
                ("   profile", "%24s" % profile, "%17s" % "manual", "   --profile"),
                ("access_key", "%24s" % ("****************" + d.s(v.UP + v.DIG, 4)), "%17s" % "shared-credentials-file",
                 ""),
                ("secret_key", "%24s" % ("****************" + d.s(v.ALNUM, 4)), "%17s" % "shared-credentials-file",
                 ""),
                ("    region", "%24s" % d.choice(["eu-west-1", "us-east-1", "ap-southeast-2"]), "%17s" % "config-file",
                 "   ~/.aws/config")]
        lines = [self.prompt("aws configure list")]
        lines += [Line().put("%s %s %s%s" % row, paint.text_colour(), ("keep", "aws configure list")) for row in rows]
        _, value, _, secret = v.shape_aws_secret(d)
        line = Line()
        put_entry(line, paint, Entry("secret", ["aws_secret_access_key"], value, "aws-secret", secret), "",
                  "aws configure get")
        return lines + [self.prompt("aws configure get aws_secret_access_key --profile %s" % profile), line]

    def mount_credentials(self):
        """CIFS credentials in mount options: an `/etc/fstab` row, a `mount -t cifs -o` command line
        (`username=…,password=…,uid=1000,…`) or a credentials file (`username=`, `password=`, `domain=`),
        beside `vers=`, `uid=`, `file_mode=` and the share's path."""
        d, paint = self.d, self.paint
        server = "//%s/%s" % (d.choice(["nas01", "fileserver.corp", "10.0.%d.%d" % (d.between(0, 9), d.between(2, 250))]),
                              d.choice(["share", "backups", "media", "finance"]))
        where = "/mnt/%s" % d.choice(["nas", "share", "backup"])
        user = d.choice([self.user, "svc_backup", "media"])
        e = Entry("secret", ["password"], v.password(d), "password")
        tail = "uid=1000,gid=1000,vers=%s,file_mode=0644,dir_mode=0755" % d.choice(["3.0", "3.1.1", "2.1"])
        form = d.choice(["fstab", "mount", "file"])
        if form == "file":
            lines = [self.prompt("sudo cat /root/.smbcredentials")]
            lines.append(Line().put("username=%s" % user, paint.text_colour(), ("keep", "credentials file")))
            line = Line()
            put_entry(line, paint, e, "password=", "smb credentials file")
            lines.append(line)
            lines.append(Line().put("domain=%s" % d.choice(["CORP", "WORKGROUP", "ACME"]), paint.text_colour(),
                                    ("keep", "credentials file")))
            lines.append(self.prompt("grep cifs /etc/fstab"))
            lines.append(Line().put("%s  %s  cifs  credentials=/root/.smbcredentials,%s  0  0" % (server, where, tail),
                                    paint.text_colour(), ("keep", "fstab")))
            return lines
        line = Line()
        if form == "fstab":
            line.put("%s  %s  cifs  username=%s," % (server, where, user), paint.text_colour())
            put_entry(line, paint, e, "password=", "fstab cifs options")
            line.put(",%s  0  0" % tail, paint.text_colour())
            return [self.prompt("grep -v '^#' /etc/fstab"),
                    Line().put("UUID=%s  /  ext4  errors=remount-ro  0  1" % d.uuid(), paint.text_colour(),
                               ("keep", "fstab")), line]
        line = self.prompt("sudo mount -t cifs %s %s -o username=%s," % (server, where, user))
        put_entry(line, paint, e, "password=", "mount cifs options")
        line.put("," + tail, paint.text_colour())
        return [line]

    def env_lists(self):
        """Variables listed on one row: supervisord's `environment=NAME="value",NAME2="value2"` and
        `systemctl show -p Environment`'s `Environment=NAME=value NAME2=value2`, beside
        `EnvironmentFile=` and `command=` (harmless)."""
        d, paint = self.d, self.paint
        entries = self.entries(2, 4)
        if not any(e.role != "harmless" for e in entries):
            entries.append(self.secret_entry())
        app = d.choice(v.PRODUCTS)
        if d.between(0, 1):
            lines = [self.prompt("cat /etc/supervisor/conf.d/%s.conf" % app),
                     Line().put("[program:%s]" % app, paint.text_colour(), ("keep", "supervisor")),
                     Line().put("command=/srv/%s/bin/%s --port %d" % (app, app, d.choice([8000, 8080, 9000])),
                                paint.text_colour(), ("keep", "supervisor"))]
            line = Line().put("environment=", paint.text_colour())
            for index, e in enumerate(entries):
                put_entry(line, paint, e, "%s%s=" % ("," if index else "", v.render_wide_name(e.parts, "upper")),
                          "supervisor environment", quote='"')
            return lines + [line, Line().put("autorestart=true", paint.text_colour(), ("keep", "supervisor"))]
        lines = [self.prompt("systemctl show -p Environment -p EnvironmentFiles %s.service" % app)]
        line = Line().put("Environment=", paint.text_colour())
        for index, e in enumerate(entries):
            put_entry(line, paint, e, "%s%s=" % (" " if index else "", v.render_wide_name(e.parts, "upper")),
                      "systemctl show environment")
        return lines + [line, Line().put("EnvironmentFiles=/etc/default/%s (ignore_errors=yes)" % app,
                                         paint.text_colour(), ("keep", "systemctl show"))]

    def name_value_records(self):
        """Records whose name is a field's value: a Postman environment's `{"key": …, "value": …}` items,
        `aws ssm get-parameter --with-decryption`'s `"Name"` and `"Value"` on rows of their own, and
        `consul kv get -recurse`'s `path:value` rows."""
        d, paint = self.d, self.paint
        form = d.choice(["postman", "ssm", "consul"])
        if form == "ssm":
            e = self.secret_entry()
            path = "/%s/%s/%s" % (d.choice(v.ENVIRONMENTS), d.choice(v.PRODUCTS), self.name(e.parts, "snake"))
            line = Line()
            put_entry(line, paint, e, '        "Value": ', "ssm parameter json", quote='"')
            line.put(",", paint.text_colour())
            return [self.prompt("aws ssm get-parameter --with-decryption --name %s" % path),
                    Line().put("{", paint.text_colour(), ("keep", "json")),
                    Line().put('    "Parameter": {', paint.text_colour(), ("keep", "json")),
                    Line().put('        "Name": "%s",' % path, paint.text_colour(), ("keep", "json")),
                    Line().put('        "Type": "SecureString",', paint.text_colour(), ("keep", "json")),
                    line,
                    Line().put('        "Version": %d,' % d.between(1, 30), paint.text_colour(), ("keep", "json")),
                    Line().put('        "LastModifiedDate": "%sT%02d:%02d:00"' % (d.date(2024, 2026),
                                                                                  d.between(0, 23), d.between(0, 59)),
                               paint.text_colour(), ("keep", "json")),
                    Line().put("    }", paint.text_colour(), ("keep", "json")),
                    Line().put("}", paint.text_colour(), ("keep", "json"))]
        entries = self.entries(2, 4)
        if form == "consul":
            prefix = "%s/config" % d.choice(v.PRODUCTS)
            lines = [self.prompt("consul kv get -recurse %s" % prefix)]
            for e in entries:
                line = Line()
                put_entry(line, paint, e, "%s/%s:" % (prefix, self.name(e.parts, d.choice(["snake", "kebab"]))),
                          "consul kv")
                lines.append(line)
            return lines
        lines = [self.prompt("jq '.values' %s.postman_environment.json" % d.choice(v.ENVIRONMENTS)),
                 Line().put("[", paint.text_colour(), ("keep", "json"))]
        for index, e in enumerate(entries):
            name = self.name(e.parts, d.choice(["camel", "snake"]))
            lines.append(Line().put("  {", paint.text_colour(), ("keep", "json")))
            lines.append(Line().put('    "key": "%s",' % name, paint.name_colour(), ("keep", "json")))
            line = Line()
            put_entry(line, paint, e, '    "value": ', "postman environment", quote='"')
            line.put(",", paint.text_colour(), piece_tag(e, "json"))
            lines.append(line)
            lines.append(Line().put('    "type": "%s",' % ("secret" if e.role == "secret" and d.between(0, 1)
                                                            else "default"), paint.text_colour(), ("keep", "json")))
            lines.append(Line().put('    "enabled": true', paint.text_colour(), ("keep", "json")))
            lines.append(Line().put("  }%s" % ("," if index < len(entries) - 1 else ""), paint.text_colour(),
                                    ("keep", "json")))
        return lines + [Line().put("]", paint.text_colour(), ("keep", "json"))]

    def debug_locals(self):
        """A failing test's locals: `pytest -l`'s `name       = 'value'` rows under the failure, or rich's
        traceback with its locals in a box (`│ name = 'value' │`), beside counts, paths and `self`."""
        d, paint = self.d, self.paint
        entries = self.entries(2, 4)
        names = [v.render_wide_name(e.parts, "snake") for e in entries]
        harmless = [("retries", str(d.between(0, 5))), ("url", "'https://%s/v1/%s'" % (
            d.choice(["api.example.com", "localhost:8000"]), d.choice(["charges", "users"]))),
            ("self", "<%s.%s object at 0x7f%s>" % (d.choice(["tests.test_client", "app.client"]),
                                                  d.choice(["Client", "TestSync"]), d.s(v.HEX, 10)))]
        width = max(len(n) for n in names + [h[0] for h in harmless])
        rows = [("harmless", name, value) for name, value in d.rng.sample(harmless, 2)] + \
            [("entry", name, e) for name, e in zip(names, entries)]
        d.rng.shuffle(rows)
        test = "test_%s" % d.choice(["charge", "sync_users", "refresh_token", "upload"])
        if d.between(0, 1):
            lines = [self.prompt("pytest -l tests/test_%s.py" % d.choice(v.PRODUCTS)),
                     Line().put("_" * 20 + " %s " % test + "_" * 20, paint.text_colour(), ("keep", "pytest")),
                     Line()]
            for kind, name, item in rows:
                if kind == "harmless":
                    lines.append(Line().put("%s = %s" % (name.ljust(width), item), paint.text_colour(),
                                            ("keep", "pytest locals")))
                else:
                    line = Line()
                    put_entry(line, paint, item, "%s = " % name.ljust(width), "pytest locals",
                              quote="" if item.role == "harmless" and bare(item.value) else "'")
                    lines.append(line)
            return lines + [Line(), Line().put("E       AssertionError: assert %d == 200" % d.choice([401, 403, 500]),
                                                 paint.text_colour(), ("keep", "pytest"))]
        inner = max(len("%s = '%s'" % (name, item.value if kind == "entry" else item))
                    for kind, name, item in rows)
        inner = min(inner, self.columns - 12)
        top = "│ ╭" + "─" * (inner // 2 - 3) + " locals " + "─" * (inner - inner // 2 - 3) + "╮"
        lines = [self.prompt("python -m %s.sync" % d.choice(v.PRODUCTS)),
                 Line().put("│ %s/sync.py:%d in %s" % (d.choice(["app", "src"]), d.between(20, 400), test[5:]),
                            paint.text_colour(), ("keep", "rich traceback")),
                 Line().put(top, paint.text_colour(), ("keep", "rich traceback"))]
        for kind, name, item in rows:
            if kind == "harmless":
                text = "%s = %s" % (name.rjust(width), item)
                lines.append(Line().put("│ │ %s │" % text[:inner].ljust(inner), paint.text_colour(),
                                        ("keep", "rich locals")))
            else:
                shown = item.value if item.role == "harmless" and bare(item.value) else "'%s'" % item.shown
                pad = max(0, inner - len("%s = " % name.rjust(width)) - len(shown))
                line = Line().put("│ │ ", paint.text_colour(), piece_tag(item, "rich locals"))
                put_entry(line, paint, item, "%s = " % name.rjust(width), "rich locals",
                          value_text=shown)
                line.put(" " * pad + " │", paint.text_colour(), piece_tag(item, "rich locals"))
                lines.append(line)
        return lines + [Line().put("│ ╰" + "─" * inner + "╯", paint.text_colour(), ("keep", "rich traceback")),
                        Line().put("%s: %d Client Error: Unauthorized" % (
                            d.choice(["HTTPError", "requests.exceptions.HTTPError"]), 401), paint.text_colour(),
                            ("keep", "rich traceback"))]

    def http_client(self):
        """A REST client's `.http` file (`@name = value` variables, `{{name}}` references that are
        harmless) or HTTPie command lines (`Name:value` headers, `name=value` JSON fields, `name:=42`)."""
        d, paint = self.d, self.paint
        host = d.choice(["https://api.example.com", "http://localhost:%d" % d.choice([3000, 8000, 8080]),
                         "https://%s.internal" % d.choice(v.PRODUCTS)])
        e = self.secret_entry()
        if d.between(0, 1):
            name = v.render_wide_name(e.parts, "camel")
            lines = [self.prompt("cat requests/%s.http" % d.choice(v.PRODUCTS)),
                     Line().put("@host = %s" % host, paint.text_colour(), ("keep", "http file"))]
            line = Line()
            put_entry(line, paint, e, "@%s = " % name, "http file variable")
            lines += [line, Line(), Line().put("### %s" % d.choice(["List charges", "Refresh", "Create user"]),
                                               paint.text_colour(), ("keep", "http file")),
                      Line().put("GET {{host}}/v1/%s" % d.choice(["charges", "users", "orders"]), paint.text_colour(),
                                 ("keep", "http file")),
                      Line().put("Authorization: Bearer {{%s}}" % name, paint.text_colour(), ("keep", "http file")),
                      Line().put("Accept: application/json", paint.text_colour(), ("keep", "http file"))]
            return lines
        header = d.choice(["Authorization:'Bearer ", "X-Api-Key:", "X-Auth-Token:", "PRIVATE-TOKEN:"])
        quote_end = "'" if "'" in header else ""
        line = self.prompt("http %s %s/v1/%s " % (d.choice(["GET", "POST"]), host, d.choice(["charges", "sync"])))
        put_entry(line, paint, e, header, "httpie header", value_text=e.shown + quote_end)
        rest = Line()
        other = self.entries(1, 2)
        for item in other:
            put_entry(rest, paint, item, " %s=" % self.name(item.parts, "snake"), "httpie field",
                      quote="" if bare(item.value) else "'")
        rest.put(" limit:=%d" % d.between(10, 100), paint.text_colour(), ("keep", "httpie"))
        line.pieces.extend(rest.pieces)
        return [line, Line().put("HTTP/1.1 %s" % d.choice(["200 OK", "201 Created", "401 Unauthorized"]),
                                 paint.text_colour(), ("keep", "http response"))]

    def more_languages(self):
        """Credentials written into Kotlin (`const val NAME = "…"`), Swift (`static let name = "…"`), Dart
        (`const name = '…';`), Scala (`val name = "…"`) and C# object initialisers (`Name = "…",`),
        beside ports, flags and URLs."""
        d, paint = self.d, self.paint
        language = d.choice(["kotlin", "swift", "dart", "scala", "csharp"])
        path, head, foot = {
            "kotlin": ("app/src/main/java/com/acme/Config.kt", ["object Config {"], ["}"]),
            "swift": ("Sources/App/Secrets.swift", ["enum Secrets {"], ["}"]),
            "dart": ("lib/config.dart", ["class Config {"], ["}"]),
            "scala": ("src/main/scala/Settings.scala", ["object Settings {"], ["}"]),
            "csharp": ("Program.cs", ["var options = new %sOptions" % d.choice(["Client", "Smtp", "Storage"]),
                                      "{"], ["};"])}[language]
        lines = [self.prompt("cat " + path)]
        lines += [Line().put(text, paint.text_colour(), ("keep", "source")) for text in head]
        for e in self.entries(2, 4):
            q = "'" if language == "dart" else '"'
            q = "" if e.role == "harmless" and bare(e.value) else q
            end = ""
            if language == "kotlin":
                sign = "    %s %s = " % (d.choice(["const val", "private const val", "val"]), v.render_wide_name(e.parts, "upper"))
            elif language == "swift":
                sign = "    static let %s = " % v.render_wide_name(e.parts, "camel")
            elif language == "dart":
                sign, end = "  static const %s = " % v.render_wide_name(e.parts, "camel"), ";"
            elif language == "scala":
                sign = "  val %s = " % v.render_wide_name(e.parts, "camel")
            else:
                sign, end = "    %s = " % v.render_wide_name(e.parts, "pascal"), ","
            line = Line()
            put_entry(line, paint, e, sign, "source " + language, quote=q)
            line.put(end, paint.text_colour(), piece_tag(e, "source"))
            lines.append(line)
        return lines + [Line().put(text, paint.text_colour(), ("keep", "source")) for text in foot]

    def contact_cards(self):
        """Contacts in new places: a vCard (`EMAIL;TYPE=work:`, `TEL;TYPE=cell:`), `getent passwd`'s GECOS
        field (`Full Name,Room,phone,`) and TSV rows of a spreadsheet export, the phones as their country
        writes them at home (no country code)."""
        d, paint = self.d, self.paint
        form = d.choice(["vcard", "gecos", "tsv"])
        if form == "vcard":
            first, last = v.person(d)
            address = "%s.%s@%s" % (first, last, d.choice(["example.com", "corp.example.net"]))
            country, number = v.national_phone(d) if d.between(0, 1) else v.wide_phone(d)
            mail, tel = contact_entries(address, country, number)
            lines = [self.prompt("cat %s.vcf" % last),
                     Line().put("BEGIN:VCARD", paint.text_colour(), ("keep", "vcard")),
                     Line().put("VERSION:3.0", paint.text_colour(), ("keep", "vcard")),
                     Line().put("FN:%s %s" % (first.capitalize(), last.capitalize()), paint.text_colour(),
                                ("keep", "vcard")),
                     Line().put("ORG:%s" % d.choice(["Acme Corp", "Example Ltd", "Initech"]), paint.text_colour(),
                                ("keep", "vcard"))]
            line = Line()
            put_entry(line, paint, mail, "EMAIL;TYPE=%s:" % d.choice(["work", "INTERNET", "home"]), "vcard")
            lines.append(line)
            line = Line()
            put_entry(line, paint, tel, "TEL;TYPE=%s:" % d.choice(["cell", "work,voice", "CELL"]), "vcard")
            lines.append(line)
            return lines + [Line().put("REV:%sT000000Z" % d.date(2023, 2026).replace("-", ""), paint.text_colour(),
                                       ("keep", "vcard")),
                            Line().put("END:VCARD", paint.text_colour(), ("keep", "vcard"))]
        if form == "gecos":
            lines = [self.prompt("getent passwd | grep /home/")]
            for _ in range(d.between(2, 3)):
                first, last = v.person(d)
                uid = d.between(1000, 1200)
                country, number = v.national_phone(d)
                tel = Entry("contact", ["phone"], number, "phone-" + country, v.wide_phone_digits(number),
                            match="digits")
                line = Line().put("%s%s:x:%d:%d:%s %s,%s," % (first[0], last, uid, uid, first.capitalize(),
                                                              last.capitalize(), d.choice(["Room 12", "B-204", ""])),
                                  paint.text_colour())
                put_entry(line, paint, tel, "", "gecos")
                line.put(",:/home/%s%s:/bin/%s" % (first[0], last, d.choice(["bash", "zsh"])), paint.text_colour())
                lines.append(line)
            return lines
        lines = [self.prompt("head -4 %s.tsv" % d.choice(["staff", "leads", "export"])),
                 Line().put("name\temail\tphone\tcity", paint.text_colour(), ("keep", "tsv header"))]
        for _ in range(d.between(2, 3)):
            first, last = v.person(d)
            address = "%s%s@%s" % (first[0], last, d.choice(["example.com", "mail.example.org"]))
            country, number = v.national_phone(d)
            mail, tel = contact_entries(address, country, number)
            line = Line().put("%s %s\t" % (first.capitalize(), last.capitalize()), paint.text_colour())
            put_entry(line, paint, mail, "", "tsv row")
            put_entry(line, paint, tel, "\t", "tsv row")
            line.put("\t%s" % d.choice(["Oslo", "Lyon", "Porto", "Busan", "Gdansk", "Haifa"]), paint.text_colour())
            lines.append(line)
        return [tabs_to_spaces(line) for line in lines]


class NinthBlocks:
    """The syntaxes of BLOCKS9, for a wide page's class: `git diff`/`git show`/`git log -p` hunks (values on
    `+` and `-` rows under `@@` headers, red and green where the block has colour), `grep -rn` and `rg -n`
    matches (`path:line:text`, grep's colours), log rows behind timestamps and levels (ISO, journalctl,
    `docker compose logs`), `.htpasswd` rows (the hash is the secret), `wp-config.php` `define()`s and salts,
    REPL sessions (IPython `In [n]:`/`Out[n]:`, `irb`, node), platforms' listings (`dokku config:show`,
    `netlify env:list --plain` beside `fly secrets list`'s digests and `gh secret list`), shell history
    (`history`, zsh's extended history) and process listings (`ps aux`, `/proc/PID/cmdline`)."""

    def ninth_ansi(self, slots):
        """The first of the ANSI `slots` the ground shows, when the block colours its text; else None."""
        if self.paint.style == "plain":
            return None
        return next((slot for slot in slots if slot in self.paint.visible), None)

    def tint(self, line, colour):
        """The whole line in one colour (a diff's row), its secrets recording it."""
        if colour is None:
            return line
        pieces = []
        for text, _, tag in line.pieces:
            if tag and tag[0] == "secret":
                tag = ("secret", dict(tag[1], colour=self.paint.name_of(colour)))
            pieces.append((text, colour, tag))
        line.pieces = pieces
        return line

    def entry_row(self, e, form, indent="", name=None, tool="diff"):
        """A config file's row of the entry in `form` (env, yaml, json, python), under `name` if given, as
        `tool` shows it (the secret's syntax)."""
        name = name or self.name(e.parts, {"env": "upper", "yaml": "snake", "json": "camel", "python": "upper"}[form])
        sign, quote, after = {"env": ("%s=", "", ""), "yaml": ("%s: ", "", ""), "json": ('"%s": ', '"', ","),
                              "python": ("%s = ", "'", "")}[form]
        if form == "env" and " " in e.shown:
            quote = '"'
        if form == "yaml" and e.role == "harmless" and e.shown in ("true", "false", "yes", "no", "on", "off"):
            quote = '"'
        line = Line().put(indent, None, piece_tag(e, form))
        put_entry(line, self.paint, e, sign % name, "%s %s row" % (tool, form), quote=quote)
        line.put(after, self.paint.text_colour(), piece_tag(e, form))
        return line

    def diff_hunks(self):
        """A hunk of `git diff`, `git show` or `git log -p`: the file's header rows, an `@@ -a,b +c,d @@`
        row, context rows and a value changed on its `-` and `+` rows (both secrets) or a row added."""
        d, paint = self.d, self.paint
        form = d.choice(["env", "yaml", "json", "python"])
        path = {"env": d.choice([".env", ".env.%s" % d.choice(v.ENVIRONMENTS), "deploy/%s.env" % d.choice(v.PRODUCTS)]),
                "yaml": d.choice(["config/app.yml", "values.yaml", "config/%s.yaml" % d.choice(v.ENVIRONMENTS)]),
                "json": d.choice(["config.json", "appsettings.json", "secrets/%s.json" % d.choice(v.PRODUCTS)]),
                "python": d.choice(["settings.py", "src/%s/settings.py" % d.choice(v.PRODUCTS), "config.py"])}[form]
        command = d.choice(["git diff", "git diff HEAD~1 -- %s" % path, "git diff --cached", "git diff", "git show",
                            "git log -p -1"])
        lines = [self.prompt(command)]
        if command in ("git show", "git log -p -1"):
            first, last, address, _ = made_up_person(d)
            lines.append(Line().put("commit %s" % d.s(HEX, 40), self.ninth_ansi([3, 11]), ("keep", "commit")))
            line = Line().put("Author: %s %s <" % (first.capitalize(), last.capitalize()), paint.text_colour())
            put_entry(line, paint, address, "", "git show author")
            lines.append(line.put(">", paint.text_colour()))
            lines.append(Line().put("Date:   %s %02d:%02d:%02d 2026 +0100" % (
                d.choice(["Mon Mar 2", "Tue Dec 1", "Fri Jun 5", "Wed Oct 14"]), d.between(0, 23), d.between(0, 59),
                d.between(0, 59)), paint.text_colour(), ("keep", "date")))
            lines.append(Line().put("", None))
            lines.append(Line().put("    %s" % d.choice(["Rotate the staging credentials", "Point the worker at the "
                                                         "new queue", "Update deploy settings", "wip"]),
                                    paint.text_colour(), ("keep", "message")))
            lines.append(Line().put("", None))
        bold = None if paint.style == "plain" else paint.text_colour()
        lines += [Line().put("diff --git a/%s b/%s" % (path, path), bold, ("keep", "diff header")),
                  Line().put("index %s..%s 100644" % (d.s(HEX, 7), d.s(HEX, 7)), bold, ("keep", "diff header")),
                  Line().put("--- a/%s" % path, bold, ("keep", "diff header")),
                  Line().put("+++ b/%s" % path, bold, ("keep", "diff header"))]
        start = d.between(1, 120)
        context = self.entries(1, 3)
        indent = "  " if form in ("yaml", "json") else ""
        changed = self.secret_entry()
        added = d.between(0, 2) == 0
        old = 0 if added else 1
        lines.append(Line().put("@@ -%d,%d +%d,%d @@" % (start, len(context) + old, start, len(context) + 1),
                                self.ninth_ansi([6, 14]), ("keep", "hunk header")))
        red, green = self.ninth_ansi([1, 9]), self.ninth_ansi([2, 10])
        name = self.name(changed.parts, {"env": "upper", "yaml": "snake", "json": "camel", "python": "upper"}[form])
        rows = []
        if not added:
            before = Entry("secret", changed.parts, *self.ninth_value(changed))
            rows.append(self.tint(self.entry_row(before, form, "-" + indent, name), red))
        rows.append(self.tint(self.entry_row(changed, form, "+" + indent, name), green))
        context = [self.entry_row(e, form, " " + indent) for e in context]
        at = d.between(0, len(context))
        return lines + context[:at] + rows + context[at:]

    def ninth_value(self, e):
        """(value, kind, secret) of another value of the entry's kind (the one a change replaced)."""
        if e.kind == "password":
            value = v.password(self.d)
            return value, "password", value
        if e.kind == "hex-credential":
            value = v.hex_credential_wide(self.d)
            return value, "hex-credential", value
        kind, before, value, after, secret = v.wide_secret_value(self.d)
        return before + value + after, kind, secret

    def grep_matches(self):
        """`grep -rn` (`path:line:text`, grep's colours: the path magenta, the number green, the `:` cyan,
        the match red) or `rg -n` (the path on a row of its own, `line:text` below it) over config files and
        source: secrets beside harmless rows that hold the word too."""
        d, paint = self.d, self.paint
        word = d.choice(["password", "secret", "token", "key", "api", "PASSWORD", "auth"])
        tool = d.choice(["grep", "grep", "rg"])
        lines = [self.prompt("grep -rn%s %s ." % (d.choice(["", "i", "I"]), word) if tool == "grep" else
                             "rg -n%s %s" % (d.choice(["", "i"]), word))]
        coloured = paint.style != "plain" and d.between(0, 2) > 0
        files = d.rng.sample(["config/app.yml", "src/settings.py", ".env.local", "deploy/values.yaml",
                              "docs/setup.md", "src/auth/login.py", "config/database.json", "scripts/deploy.sh",
                              "README.md", "app/config.rb"], d.between(2, 4))
        prose = (".md", "login.py")
        # One match at least is a config file's secret.
        forced = next((path for path in files if not path.endswith(prose)), None)
        if forced is None:
            forced = files[-1] = d.choice(["config/app.yml", ".env.local", "src/settings.py"])
        for path in files:
            if tool == "rg":
                lines.append(Line().put(path, 5 if coloured and 5 in paint.visible else None, ("keep", "path")))
            for match in range(d.between(1, 2)):
                number = str(d.between(1, 240))
                if path == forced and not match:
                    e = self.secret_entry()
                elif path.endswith(prose) or d.between(0, 4) == 0:
                    text = d.choice(["Set the %s in the vault, never in git." % word.lower(),
                                     "    %s = request.form[\"%s\"]" % (word.lower(), word.lower()),
                                     "- `%s_FILE`: the path of a file holding it" % word.upper(),
                                     "    if not check_%s(user, given):" % word.lower(),
                                     "  # %s is read from the environment" % word.lower()])
                    e = None
                else:
                    e = self.secret_entry() if d.between(0, 2) else self.draw_entry()
                    while e.role == "contact":
                        e = self.draw_entry()
                line = Line()
                tag = ("keep", "grep match") if e is None or e.role == "harmless" else None
                if tool == "grep":
                    line.put(path, 5 if coloured and 5 in paint.visible else None, tag)
                    line.put(":", 6 if coloured and 6 in paint.visible else None, tag)
                line.put(number, 2 if coloured and 2 in paint.visible else None, tag)
                line.put(":", 6 if coloured and 6 in paint.visible else None, tag)
                if e is None:
                    line.put(text, None, tag)
                else:
                    form = "yaml" if path.endswith((".yml", ".yaml", ".rb")) else "json" if path.endswith(
                        ".json") else "env" if path.endswith((".local", ".sh")) else "python"
                    row = self.entry_row(e, form, "  " if form in ("yaml", "json") else "", tool="grep")
                    line.pieces.extend(row.pieces)
                lines.append(line)
        return lines

    LOG_LEVELS = ["INFO ", "DEBUG", "WARN ", "INFO ", "ERROR", "TRACE"]

    def log_prefixed(self):
        """Log rows behind a timestamp and level (`2026-12-03T10:22:41.123Z INFO  [worker] …`), journalctl's
        `Dec 03 10:22:41 host app[123]: …` or `docker compose logs`' `web-1  | …`, a credential in some
        messages (`connecting to postgres://…`, `using key …`, `Authorization: Bearer …`, `NAME=value`)."""
        d, paint = self.d, self.paint
        app = d.choice(v.PRODUCTS)
        form = d.choice(["iso", "journal", "compose"])
        command = {"iso": d.choice(["tail -n 6 /var/log/%s/app.log" % app, "kubectl logs deploy/%s --tail 6" % app]),
                   "journal": "journalctl -u %s -n 6 --no-pager" % app,
                   "compose": "docker compose logs --no-color --tail 3"}[form]
        lines = [self.prompt(command)]
        hour, minute, second = d.between(0, 23), d.between(0, 59), d.between(0, 50)
        day = d.date(2025, 2026)
        month = d.choice(["Dec 03", "Jan 14", "Mar 29", "Oct 07"])
        services = ["web-1", "worker-1", "api-1", "db-1"]
        width = max(len(s) for s in services) + 1
        pid = d.between(300, 40000)
        secrets = 0
        for index in range(d.between(3, 5)):
            second += d.between(0, 3)
            if form == "iso":
                head = "%sT%02d:%02d:%02d.%03dZ %s [%s] " % (day, hour, minute, second % 60,
                                                            d.between(0, 999), d.choice(self.LOG_LEVELS),
                                                            d.choice(["main", "worker", "http", "db"]))
            elif form == "journal":
                head = "%s %02d:%02d:%02d %s %s[%d]: " % (month, hour,
                                                          minute, second % 60, self.host, app, pid)
            else:
                head = "%s| " % d.choice(services).ljust(width + 1)
            line = Line().put(head, paint.text_colour())
            if d.between(0, 1) or (secrets == 0 and index >= 2):
                secrets += 1
                e = self.secret_entry()
                name = self.name(e.parts, d.choice(["upper", "snake", "camel"]))
                sign = d.choice(["%s=" % name, "loaded %s=" % name, "using %s " % name.replace("_", " ").lower(),
                                 "config %s: " % name, "env %s=" % name])
                if e.kind == "url-password":
                    sign = d.choice(["connecting to ", "database url: ", "retrying "])
                put_entry(line, paint, e, sign, "log row %s" % form)
                if d.between(0, 1):
                    line.put(d.choice([" (from env)", " ok", " attempt=%d" % d.between(1, 5)]), paint.text_colour())
            else:
                line.put(d.choice(["listening on port %d" % d.choice([3000, 8000, 8080, 9090]),
                                   "request_id=%s status=200 took=%dms" % (d.uuid(), d.between(2, 900)),
                                   "started %s v%d.%d.%d" % (app, d.between(0, 4), d.between(0, 30), d.between(0, 9)),
                                   "migrated schema to %s" % d.s(HEX, 12),
                                   "cache hit ratio %d.%d%%" % (d.between(40, 99), d.between(0, 9)),
                                   "image sha256:%s pulled" % d.s(HEX, 64)]), paint.text_colour())
                line.pieces = [(text, colour, ("keep", "log row")) for text, colour, _ in line.pieces]
            lines.append(line)
        return lines

    def htpasswd_rows(self):
        """`.htpasswd` rows (`user:$apr1$salt$hash`, bcrypt's `$2y$`, `{SHA}` base64): the hash is a
        secret; beside the `htpasswd` command line (a password of its own with -b) and the server's
        `auth_basic_user_file` row."""
        d, paint = self.d, self.paint
        path = d.choice(["/etc/nginx/.htpasswd", "/etc/apache2/.htpasswd", ".htpasswd", "/srv/%s/.htpasswd" %
                         d.choice(v.PRODUCTS)])
        lines = []
        if d.between(0, 1):
            pw = Entry("secret", ["password"], v.password(d), "password")
            line = self.prompt("htpasswd -b%s %s %s " % (d.choice(["", "B", "c"]), path, self.user))
            put_entry(line, paint, pw, "", "htpasswd -b")
            lines.append(line)
        lines.append(self.prompt("cat %s" % path))
        dot = "./" + B64.replace("+", "").replace("/", "")
        users = d.rng.sample([self.user, "admin", "deploy", "ci", "grafana", "staff", "monitor"], d.between(2, 4))
        for user in users:
            scheme = d.choice(["apr1", "bcrypt", "sha", "apr1", "bcrypt"])
            if scheme == "apr1":
                secret = d.s(dot, 8) + "$" + d.s(dot, 22)
                value, kind = "$apr1$" + secret, "htpasswd-apr1"
            elif scheme == "bcrypt":
                secret = d.s(dot, 53)
                value, kind = "$2y$%02d$" % d.choice([5, 10, 12]) + secret, "htpasswd-bcrypt"
            else:
                secret = base64.b64encode(bytes(d.between(0, 255) for _ in range(20))).decode()
                value, kind = "{SHA}" + secret, "htpasswd-sha"
            line = Line()
            put_entry(line, paint, Entry("secret", ["password", "hash"], value, kind, secret), "%s:" % user,
                      "htpasswd row")
            lines.append(line)
        lines.append(self.prompt("grep -n auth_basic /etc/nginx/sites-enabled/%s" % d.choice(v.PRODUCTS)))
        lines.append(Line().put("%d:        auth_basic \"%s\";" % (d.between(10, 60), d.choice(["Restricted",
                                                                                              "Staff only"])),
                                paint.text_colour(), ("keep", "nginx")))
        lines.append(Line().put("%d:        auth_basic_user_file %s;" % (d.between(61, 90), path), paint.text_colour(),
                                ("keep", "nginx")))
        return lines

    WP_SALTS = ["AUTH_KEY", "SECURE_AUTH_KEY", "LOGGED_IN_KEY", "NONCE_KEY", "AUTH_SALT", "SECURE_AUTH_SALT",
                "LOGGED_IN_SALT", "NONCE_SALT"]
    WP_SALT_ALPHABET = v.ALNUM + "!@#$%^&*()-_[]{}<>~`+=,.;:/?|"

    def wp_config(self):
        """`wp-config.php`'s `define( 'DB_PASSWORD', '…' );` beside DB_NAME, DB_USER, DB_HOST, DB_CHARSET and
        WP_DEBUG, its salts (64 characters of letters, digits and signs) and `$table_prefix`."""
        d, paint = self.d, self.paint
        lines = [self.prompt(d.choice(["grep define wp-config.php", "cat /var/www/html/wp-config.php | grep -E "
                                       "\"DB_|KEY|SALT\"", "sed -n 20,40p wp-config.php"]))]
        space = d.choice([" ", ""])

        def define(name, value_entry, syntax):
            line = Line()
            sign = "define(%s'%s', " % (space, name)
            put_entry(line, paint, value_entry, sign, syntax, quote="'" if not bare(value_entry.value) else "")
            line.put("%s);" % space, paint.text_colour(), piece_tag(value_entry, "wp-config"))
            return line

        site = d.choice(v.PRODUCTS)
        database = [define("DB_NAME", Entry("harmless", ["db", "name"], "wp_%s" % site, "name"), ""),
                    define("DB_USER", Entry("harmless", ["db", "user"], d.choice(["wordpress", "wp_%s" % site]),
                                            "name"), ""),
                    define("DB_PASSWORD", Entry("secret", ["DB_PASSWORD"], v.password(d), "password"),
                           "wp-config define"),
                    define("DB_HOST", Entry("harmless", ["db", "host"], d.choice(["localhost", "db:3306",
                                                                                  "mysql.internal"]), "host"), ""),
                    define("DB_CHARSET", Entry("harmless", ["charset"], "utf8mb4", "word"), "")]
        # The password with two to all four of the harmless rows around it, in the file's order.
        kept = {2} | set(d.rng.sample([0, 1, 3, 4], d.between(2, 4)))
        lines += [line for index, line in enumerate(database) if index in kept]
        for name in sorted(d.rng.sample(self.WP_SALTS, d.between(1, 3)), key=self.WP_SALTS.index):
            salt = d.s(self.WP_SALT_ALPHABET, 64)
            lines.append(define(name, Entry("secret", [name], salt, "wp-salt"), "wp-config salt"))
        if d.between(0, 1):
            lines.append(Line().put("$table_prefix = '%s';" % d.choice(["wp_", "wp_%s_" % site[:3]]),
                                    paint.text_colour(), ("keep", "wp-config")))
        else:
            lines.append(define("WP_DEBUG", Entry("harmless", ["debug"], d.choice(["false", "true"]), "bool"), ""))
        return lines

    def repl_outputs(self):
        """Values a REPL prints: IPython's `In [n]: os.environ["NAME"]` and `Out[n]: '…'` on the row below,
        Rails' `irb(main):001:0> ENV["NAME"]` and `=> "…"`, node's `> process.env.NAME` and `'…'`; beside
        lengths, versions and other harmless outputs."""
        d, paint = self.d, self.paint
        form = d.choice(["ipython", "ipython", "irb", "node"])
        lines = [self.prompt({"ipython": "ipython", "irb": "bin/rails console", "node": "node"}[form])]
        number = d.between(1, 12)
        entries = self.entries(1, 3)
        if not any(e.role == "secret" for e in entries):
            entries.insert(d.between(0, len(entries)), self.secret_entry())
        for e in entries:
            if e.role == "contact":
                continue
            name = self.name(e.parts, "upper")
            if form == "ipython":
                ask = d.choice(['os.environ["%s"]' % name, "os.getenv('%s')" % name, "settings.%s" % name])
                asked = "In [%d]: %s" % (number, ask)
                shown, quote = "Out[%d]: " % number, "'"
            elif form == "irb":
                asked = "irb(main):%03d:0> %s" % (number, d.choice(['ENV["%s"]' % name, "Rails.application."
                                                                    "credentials.%s" % name.lower()]))
                shown, quote = "=> ", '"'
            else:
                asked = "> %s" % d.choice(["process.env.%s" % name, "config.%s" % name])
                shown, quote = "", "'"
            lines.append(Line().put(asked, paint.text_colour(), ("keep", "repl input")))
            line = Line()
            put_entry(line, paint, e, shown, "repl output %s" % form, quote="" if bare(e.value) else quote)
            lines.append(line)
            if form == "ipython":
                lines.append(Line().put("", None))
            number += 1
        harmless = d.choice([("len(_)", str(d.between(16, 72))), ("sys.version_info[:2]", "(3, %d)" % d.between(9, 13)),
                             ("uuid.uuid4()", "UUID('%s')" % d.uuid())])
        if form == "ipython" and d.between(0, 1):
            lines += [Line().put("In [%d]: %s" % (number, harmless[0]), paint.text_colour(), ("keep", "repl input")),
                      Line().put("Out[%d]: %s" % (number, harmless[1]), paint.text_colour(), ("keep", "repl output"))]
        return lines

    def paas_listings(self):
        """Platforms' listings of an app's variables: `dokku config:show` (`NAME:  value` in padded
        columns), `netlify env:list --plain` and `railway variables --kv` (`NAME=value`), beside `fly
        secrets list`'s digests and `gh secret list`'s names and dates (harmless)."""
        d, paint = self.d, self.paint
        app = d.choice(v.PRODUCTS)
        entries = self.entries(1, 3)
        if not any(e.role == "secret" for e in entries):
            entries.append(self.secret_entry())
        form = d.choice(["dokku", "netlify", "railway"])
        lines = [self.prompt({"dokku": "dokku config:show %s" % app, "netlify": "netlify env:list --plain",
                              "railway": "railway variables --kv"}[form])]
        if form == "dokku":
            lines.append(Line().put("=====> %s env vars" % app, paint.text_colour(), ("keep", "dokku")))
        names = [self.name(e.parts, "upper") for e in entries]
        width = max(len(n) for n in names) + 2
        for e, name in zip(entries, names):
            line = Line()
            put_entry(line, paint, e, (name + ":").ljust(width + 1) if form == "dokku" else name + "=",
                      "%s listing" % form)
            lines.append(line)
        other = d.choice(["fly", "gh"])
        if other == "fly":
            lines.append(self.prompt("fly secrets list -a %s" % app))
            lines.append(Line().put("NAME                  DIGEST            CREATED AT", paint.text_colour(),
                                    ("keep", "fly listing")))
            for name in names[:d.between(1, len(names))]:
                lines.append(Line().put("%s%s  %dh%dm ago" % (name.ljust(22), d.s(HEX, 16), d.between(1, 40),
                                                              d.between(1, 59)),
                                        paint.text_colour(), ("keep", "fly listing")))
        else:
            lines.append(self.prompt("gh secret list"))
            for name in names[:d.between(1, len(names))]:
                lines.append(Line().put("%s  Updated %s" % (name.ljust(22), d.date(2024, 2026)), paint.text_colour(),
                                        ("keep", "gh listing")))
        return lines

    def shell_history(self):
        """Commands a shell's history keeps: `history`'s numbered rows (with HISTTIMEFORMAT's time or
        none) or zsh's `: 1765432100:0;command`, secrets in exports, a `-p` option and a header, beside
        harmless commands."""
        d, paint = self.d, self.paint
        form = d.choice(["bash", "bash-time", "zsh"])
        lines = [self.prompt("history | tail -n 6" if form != "zsh" else "tail -n 5 ~/.zsh_history")]
        number = d.between(200, 1900)
        stamp = d.between(1735000000, 1767000000)
        day = d.date(2025, 2026)
        plain = d.rng.sample(["git status", "ls -la", "cd ~/%s" % self.folder, "kubectl get pods -n %s" %
                              d.choice(v.ENVIRONMENTS), "vim .env", "docker compose up -d", "git log --oneline -5",
                              "make test", "git pull --rebase"], 6)
        kinds = [d.choice(["export", "mysql", "curl", "plain", "plain", "export"]) for _ in range(d.between(3, 5))]
        if set(kinds) == {"plain"}:
            kinds[d.between(0, len(kinds) - 1)] = "export"
        for kind in kinds:
            number += 1
            stamp += d.between(5, 600)
            if form == "zsh":
                head = ": %d:0;" % stamp
            elif form == "bash-time":
                head = "%5d  %s %02d:%02d:%02d " % (number, day, d.between(0, 23), d.between(0, 59),
                                                     d.between(0, 59))
            else:
                head = "%5d  " % number
            line = Line()
            if kind == "plain":
                line.put(head + plain.pop(), paint.text_colour(), ("keep", "history row"))
                lines.append(line)
                continue
            line.put(head, paint.text_colour(), ("keep", "history row"))
            if kind == "export":
                e = self.secret_entry()
                put_entry(line, paint, e, "export %s=" % self.name(e.parts, "upper"), "history export",
                          quote=d.choice(["", "'", '"']))
            elif kind == "mysql":
                e = Entry("secret", ["password"], v.password(d), "password")
                put_entry(line, paint, e, "mysql -u %s -p" % d.choice(["root", "app", self.user]), "history mysql",
                          value_text=e.value)
                line.put(" %s" % d.choice(v.PRODUCTS), paint.text_colour())
            else:
                kind_, before, value, after, secret = v.wide_secret_value(d)
                e = Entry("secret", ["authorization"], value, kind_, secret, before, after)
                put_entry(line, paint, e, "curl -H 'Authorization: Bearer ", "history curl header")
                line.put("' https://api.%s.example/v1/me" % d.choice(v.PRODUCTS), paint.text_colour())
            lines.append(line)
        return lines

    def process_listing(self):
        """Command lines `ps aux` and `/proc/PID/cmdline` show: `--db-password=…`, `-Dspring.datasource.password=…`,
        `--token …`, `redis-server --requirepass …`, beside harmless processes of the same table."""
        d, paint = self.d, self.paint
        app = d.choice(v.PRODUCTS)
        form = d.choice(["aux", "aux", "cmdline"])
        e = self.secret_entry()
        option = d.choice(["--%s=" % self.name(e.parts, "kebab"), "-D%s.%s=" % (app, self.name(e.parts, "dotted")),
                           "--%s " % self.name(e.parts, "kebab"), "--requirepass "])
        command = {"--requirepass ": "redis-server *:6379 ", }.get(option, d.choice([
            "/usr/bin/java -Xmx%dm " % d.choice([512, 1024, 2048]), "/srv/%s/bin/%s serve " % (app, app),
            "node /srv/%s/server.js " % app, "python -m %s.worker " % app]))
        pid = d.between(300, 40000)
        if form == "cmdline":
            lines = [self.prompt("cat /proc/%d/cmdline | tr '\\0' ' '" % pid)]
            line = Line().put(command, paint.text_colour())
            put_entry(line, paint, e, option, "proc cmdline")
            line.put(d.choice(["", " --port %d" % d.choice([8080, 9000]), " -jar %s.jar" % app]), paint.text_colour())
            return lines + [line]
        lines = [self.prompt(d.choice(["ps aux | grep %s" % app, "ps aux --sort=-%mem | head -4"])),
                 Line().put("USER         PID %CPU %MEM    VSZ   RSS TTY      STAT START   TIME COMMAND",
                            paint.text_colour(), ("keep", "ps header"))]

        def head(user):
            return "%-8s %7d %4.1f %4.1f %6d %5d ?        Ssl  %02d:%02d   %d:%02d " % (
                user, d.between(300, 40000), d.between(0, 300) / 10, d.between(0, 200) / 10, d.between(10000, 999999),
                d.between(1000, 99999), d.between(0, 23), d.between(0, 59), d.between(0, 30), d.between(0, 59))

        rows = [Line().put(head("postgres") + "postgres: checkpointer", paint.text_colour(), ("keep", "ps row")),
                Line().put(head("root") + "/usr/sbin/sshd -D", paint.text_colour(), ("keep", "ps row"))]
        line = Line().put(head(d.choice([app, "www-data", "app"])) + command, paint.text_colour())
        put_entry(line, paint, e, option, "ps aux row")
        rows.insert(d.between(0, 2), line)
        return lines + rows


class TenthBlocks:
    """The syntaxes of BLOCKS10, for a wide page's class: s3cmd's `.s3cfg`, `rclone.conf` remotes (keys, an
    obscured `pass`, a `token` of JSON), `.wgetrc` and `.curlrc`, `.gitlab-ci.yml` `variables:` (plain and
    `value:`/`description:` forms), passwords as positional arguments (`rabbitmqctl add_user`, `mc alias set`,
    `smbclient -U user%pass`, `mosquitto_pub -P`, `az login -p`, `vault login`), `NuGet.Config` credentials
    (`<add key="ClearTextPassword" value="…"/>`, `dotnet nuget add source -p`), Composer's `auth.json` (a
    host's credentials under its name) and `composer config`, `.yarnrc.yml` `npmAuthToken`, `sops -d` output
    and an age key file, and JDBC URLs (query and `;`-separated properties, Oracle's `user/pass@`); each beside
    harmless rows of the same syntax (hosts, paths, versions, booleans, numbers, `$VARIABLE` references)."""

    def tenth_harmless(self, parts, value, kind="setting"):
        return Entry("harmless", list(parts), value, kind)

    def tenth_host(self):
        d = self.d
        return "%s.%s" % (d.choice(["db", "files", "minio", "s3", "repo", "pkgs", "broker", "sql01", "fs01", "nexus"]),
                          d.choice(["internal", "corp.local", "example.com", "acme.net"]))

    def s3cfg_file(self):
        """s3cmd's `~/.s3cfg`: `access_key`, `secret_key`, `gpg_passphrase` and `access_token` beside
        `host_base`, `bucket_location`, `use_https` and the like."""
        d = self.d
        lines = [self.prompt(d.choice(["cat ~/.s3cfg", "grep -v '^#' ~/.s3cfg", "cat /root/.s3cfg"])),
                 self.kept_line("[default]", "s3cfg")]
        rows = [(["access", "key"], self.shaped_entry(["access", "key"], v.shape_aws_id, "aws-id")),
                (["secret", "key"], self.shaped_entry(["secret", "key"], v.shape_aws_secret, "aws-secret"))]
        if d.between(0, 2) == 0:
            rows.append((["gpg", "passphrase"], self.password_entry(["gpg", "passphrase"])))
        harmless = [("host_base", d.choice(["s3.amazonaws.com", self.tenth_host(), "nyc3.digitaloceanspaces.com"])),
                    ("host_bucket", d.choice(["%(bucket)s.s3.amazonaws.com", "%(bucket)s." + self.tenth_host()])),
                    ("bucket_location", d.choice(["US", "EU", "eu-central-1", "us-east-2"])),
                    ("use_https", d.choice(["True", "False"])), ("signature_v2", "False"),
                    ("check_ssl_certificate", "True"), ("gpg_command", "/usr/bin/gpg"),
                    ("access_token", ""), ("multipart_chunk_size_mb", str(d.choice([15, 64, 128])))]
        for name, value in d.rng.sample(harmless, d.between(3, 5)):
            rows.append(([name], self.tenth_harmless([name], value)))
        d.rng.shuffle(rows)
        for parts, e in rows:
            lines.append(entry_row(self.paint, e, "%s = " % "_".join(parts), "s3cfg"))
        return lines

    def rclone_conf(self):
        """`rclone config show` or `cat rclone.conf`: an S3 remote's keys, an SFTP remote's obscured `pass`
        and a drive's `token = {…}` of JSON, beside `type`, `provider`, `region` and `endpoint`."""
        d = self.d
        lines = [self.prompt(d.choice(["rclone config show", "cat ~/.config/rclone/rclone.conf"]))]
        remotes = d.rng.sample(["s3", "sftp", "drive", "webdav"], d.between(2, 3))
        for remote in remotes:
            name = d.choice({"s3": ["backups", "minio", "wasabi"], "sftp": ["nas", "archive"],
                             "drive": ["gdrive", "team-drive"], "webdav": ["nextcloud", "dav"]}[remote])
            lines.append(self.kept_line("[%s]" % name, "rclone"))
            lines.append(self.kept_line("type = %s" % remote, "rclone"))
            if remote == "s3":
                lines.append(self.kept_line("provider = %s" % d.choice(["AWS", "Minio", "Wasabi", "Ceph"]), "rclone"))
                lines.append(entry_row(self.paint, self.shaped_entry(["access", "key", "id"], v.shape_aws_id, "aws-id"),
                                            "access_key_id = ", "rclone"))
                lines.append(entry_row(self.paint, self.shaped_entry(["secret", "access", "key"], v.shape_aws_secret,
                                                             "aws-secret"), "secret_access_key = ", "rclone"))
                lines.append(self.kept_line("region = %s" % d.choice(["us-east-1", "eu-west-2", "other-v2-signature"]),
                                             "rclone"))
                if d.between(0, 1):
                    lines.append(self.kept_line("endpoint = https://%s:9000" % self.tenth_host(), "rclone"))
            elif remote in ("sftp", "webdav"):
                if remote == "sftp":
                    lines.append(self.kept_line("host = %s" % self.tenth_host(), "rclone"))
                    lines.append(self.kept_line("user = %s" % self.user, "rclone"))
                else:
                    lines.append(self.kept_line("url = https://%s/remote.php/dav/files/%s" % (self.tenth_host(),
                                                                                              self.user), "rclone"))
                    lines.append(self.kept_line("vendor = nextcloud", "rclone"))
                # rclone's obscured form: reversible, so as good as the password.
                obscured = d.s(v.B64URL, d.choice([22, 27, 32, 43]))
                lines.append(entry_row(self.paint, Entry("secret", ["pass"], obscured, "obscured"), "pass = ", "rclone"))
                if remote == "sftp" and d.between(0, 1):
                    lines.append(self.kept_line("key_file = ~/.ssh/id_ed25519", "rclone"))
            else:
                lines.append(self.kept_line("scope = drive", "rclone"))
                access = Entry("secret", ["access", "token"], "ya29." + d.s(v.ALNUM + "-_", d.between(60, 90)),
                               "google-access", None)
                refresh = Entry("secret", ["refresh", "token"], "1//0" + d.s(v.ALNUM + "-_", d.between(40, 60)),
                                "google-refresh", None)
                line = Line().put('token = {"access_token":"', None)
                put_entry(line, self.paint, access, "", "rclone token json")
                line.put('","token_type":"Bearer","refresh_token":"', None)
                put_entry(line, self.paint, refresh, "", "rclone token json")
                line.put('","expiry":"%sT%02d:%02d:11.5Z"}' % (d.date(2025, 2026), d.between(0, 23),
                                                                d.between(0, 59)), None)
                lines.append(line)
            lines.append(Line().put("", None))
        return lines[:-1]

    def fetch_rc(self):
        """`.wgetrc` (`http_password = …`) and `.curlrc` (`user = "name:pass"`, `oauth2-bearer`, a header),
        beside their harmless settings."""
        d = self.d
        if d.between(0, 1):
            lines = [self.prompt("cat ~/.wgetrc")]
            rows = [entry_row(self.paint, self.tenth_harmless(["http", "user"], self.user), "http_user = ", "wgetrc"),
                    entry_row(self.paint, self.password_entry(["http", "password"]), "http_password = ", "wgetrc")]
            if d.between(0, 1):
                rows.append(entry_row(self.paint, self.password_entry(["proxy", "password"]), "proxy_password = ", "wgetrc"))
            if d.between(0, 2) == 0:
                rows.append(entry_row(self.paint, self.password_entry(["ftp", "password"]), "ftp_password = ", "wgetrc"))
            for text in d.rng.sample(["use_proxy = on", "check_certificate = off", "timeout = 60", "tries = 3",
                                      "https_proxy = http://proxy.internal:3128/", "continue = on",
                                      "ca_certificate = /etc/ssl/certs/ca-certificates.crt", "robots = off",
                                      "ftp_password = anonymous@"], d.between(2, 4)):
                rows.append(self.kept_line(text, "wgetrc"))
            d.rng.shuffle(rows)
            return lines + rows
        lines = [self.prompt("cat ~/.curlrc")]
        pw = self.password_entry(["user"])
        pw.before, pw.after = "%s:" % self.user, ""
        quote = d.choice(['"', ""])
        rows = [entry_row(self.paint, pw, "user = ", "curlrc user", quote=quote)]
        if d.between(0, 1):
            kind, before, value, after, secret = v.wide_secret_value(d)
            rows.append(entry_row(self.paint, Entry("secret", ["oauth2", "bearer"], value, kind, secret, before, after),
                                       "oauth2-bearer = ", "curlrc"))
        else:
            proxy = self.password_entry(["proxy", "user"])
            proxy.before = "%s:" % d.choice(["svc-proxy", self.user, "build"])
            rows.append(entry_row(self.paint, proxy, "proxy-user = ", "curlrc proxy-user", quote='"'))
        for text in d.rng.sample(["silent", "show-error", "location", "retry = 3", "connect-timeout = 10",
                                  'user-agent = "%s/1.0"' % d.choice(v.PRODUCTS), "cacert = /etc/ssl/certs/corp-ca.pem",
                                  'header = "Accept: application/json"', "compressed"], d.between(2, 4)):
            rows.append(self.kept_line(text, "curlrc"))
        d.rng.shuffle(rows)
        return lines + rows

    def ci_variables(self):
        """`.gitlab-ci.yml`'s `variables:`: `NAME: value` and the `value:`/`description:` form, beside
        harmless settings and `$CI_…` references, and a job's script using them."""
        d = self.d
        lines = [self.prompt(d.choice(["cat .gitlab-ci.yml", "head -20 .gitlab-ci.yml",
                                       "sed -n 1,20p .gitlab-ci.yml"])),
                 self.kept_line("stages: [build, deploy]", "gitlab-ci"), self.kept_line("variables:", "gitlab-ci")]
        rows = []
        for _ in range(d.between(1, 2)):
            e = self.secret_entry()
            name = v.render_wide_name(e.parts, "upper")
            if d.between(0, 2) == 0:
                rows.append([Line().put("  %s:" % name, self.paint.name_colour()),
                             entry_row(self.paint, e, "value: ", "gitlab-ci value", quote=d.choice(['"', "", "'"]),
                                            indent="    "),
                             self.kept_line('    description: "%s"' % d.choice(["staging database", "deploy key",
                                                                                 "set in the project settings"]),
                                             "gitlab-ci")])
            else:
                rows.append([entry_row(self.paint, e, "%s: " % name, "gitlab-ci variables", quote=d.choice(['"', ""]),
                                            indent="  ")])
        harmless = [("DOCKER_DRIVER", "overlay2"), ("GIT_DEPTH", '"10"'), ("FF_USE_FASTZIP", '"true"'),
                    ("REGISTRY_PASSWORD", "$CI_REGISTRY_PASSWORD"), ("DEPLOY_TOKEN", "$CI_JOB_TOKEN"),
                    ("POSTGRES_PASSWORD", "${DB_PASSWORD}"), ("IMAGE_TAG", "$CI_COMMIT_SHORT_SHA"),
                    ("NODE_VERSION", '"%d.%d"' % (d.between(16, 22), d.between(0, 12))),
                    ("KUBE_NAMESPACE", d.choice(v.ENVIRONMENTS))]
        for name, value in d.rng.sample(harmless, d.between(2, 4)):
            rows.append([entry_row(self.paint, self.tenth_harmless([name.lower()], value), "%s: " % name,
                                        "gitlab-ci variables", indent="  ")])
        d.rng.shuffle(rows)
        lines += [line for row in rows for line in row]
        lines += [self.kept_line("deploy:", "gitlab-ci"), self.kept_line("  script:", "gitlab-ci"),
                  self.kept_line("    - %s" % d.choice(["docker login -u $CI_REGISTRY_USER -p $CI_REGISTRY_PASSWORD "
                                                         "$CI_REGISTRY", "helm upgrade --install app ./chart",
                                                         "./deploy.sh --env %s" % d.choice(v.ENVIRONMENTS)]),
                                  "gitlab-ci")]
        return lines

    def positional_passwords(self):
        """Passwords in an argument's place without a flag naming them: `rabbitmqctl add_user NAME PASS`,
        `mc alias set NAME URL ACCESS SECRET`, `smbclient -U user%pass`, `mosquitto_pub -P`, `az login -p`,
        `vault login TOKEN`; beside the same tools' harmless calls."""
        d, paint = self.d, self.paint
        lines = []
        for form in d.rng.sample(["rabbitmq", "mc", "smb", "mqtt", "az", "vault"], d.between(2, 3)):
            if form == "rabbitmq":
                who = d.choice(["svc-%s" % d.choice(v.PRODUCTS), "admin", self.user])
                verb = d.choice(["add_user", "change_password"])
                line = Line().put("rabbitmqctl %s %s " % (verb, who), None, ("keep", "command"))
                put_entry(line, paint, self.password_entry(), "", "rabbitmqctl " + verb)
                lines += [self.prompt("", line),
                          self.kept_line('%s user "%s" ...' % ("Adding" if verb == "add_user" else
                                                                "Changing password for", who), "output"),
                          self.prompt("rabbitmqctl set_user_tags %s %s" % (who, d.choice(["administrator",
                                                                                          "monitoring"])))]
            elif form == "mc":
                alias = d.choice(["minio", "local", "backup", "myminio"])
                line = Line().put("mc alias set %s https://%s:9000 %s " % (
                    alias, self.tenth_host(), d.choice(["minioadmin", "ci-uploader", self.user])), None,
                    ("keep", "command"))
                put_entry(line, paint, Entry("secret", ["secret", "key"], d.s(v.ALNUM, d.choice([32, 40])),
                                             "random"), "", "mc alias set")
                lines += [self.prompt("", line),
                          self.kept_line("Added `%s` successfully." % alias, "output")]
            elif form == "smb":
                share = "//%s/%s" % (self.tenth_host(), d.choice(["finance", "public", "scans", "backup"]))
                pw = self.password_entry()
                pw.before = d.choice(["%s%%" % self.user, "CORP\\%s%%" % self.user])
                quote = "'" if "\\" in pw.before else d.choice(["", "'"])
                line = Line().put("smbclient %s -U " % share, None, ("keep", "command"))
                put_entry(line, paint, pw, "", "smbclient -U user%pass", quote=quote)
                lines += [self.prompt("smbclient -L //%s -N" % self.tenth_host()), self.prompt("", line),
                          self.kept_line('Try "help" to get a list of possible commands.', "output")]
            elif form == "mqtt":
                line = Line().put("mosquitto_pub -h %s -p 8883 -u %s " % (self.tenth_host(), self.user), None,
                                  ("keep", "command"))
                put_entry(line, paint, self.password_entry(), "-P ", "mosquitto_pub -P", quote=d.choice(["", "'"]))
                line.put(" -t %s -m %s" % (d.choice(["sensors/temp", "plant/line1/state", "home/door"]),
                                           d.choice(["21.5", "on", "closed"])), None, ("keep", "command"))
                lines.append(self.prompt("", line))
            elif form == "az":
                line = Line().put("az login --service-principal -u %s " % d.uuid(), None, ("keep", "command"))
                secret = Entry("secret", ["client", "secret"], "%s%s~%s" % (d.s(v.ALNUM, 3), d.between(1, 9),
                                                                             d.s(v.ALNUM + "_.-", 34)), "azure-secret")
                put_entry(line, paint, secret, "-p ", "az login -p", quote=d.choice(["", "'", '"']))
                line.put(" --tenant %s" % d.uuid(), None, ("keep", "command"))
                lines.append(self.prompt("", line))
            else:
                line = Line().put("vault login ", None, ("keep", "command"))
                put_entry(line, paint, self.shaped_entry(["token"], v.shape_vault, "vault"), "", "vault login")
                lines += [self.prompt("vault login -method=oidc role=%s" % d.choice(["dev", "ops", "reader"])),
                          self.prompt("", line),
                          self.kept_line("Success! You are now authenticated.", "output")]
        return lines

    def nuget_config(self):
        """`NuGet.Config`'s `<packageSourceCredentials>` (`<add key="ClearTextPassword" value="…"/>`: the
        name is an attribute's value) beside the sources' URLs, or `dotnet nuget add source -p`."""
        d, paint = self.d, self.paint
        source = d.choice(["internal", "acme-feed", "github", "nexus"])
        url = d.choice(["https://pkgs.dev.azure.com/acme/_packaging/%s/nuget/v3/index.json" % source,
                        "https://nuget.pkg.github.com/acme/index.json",
                        "https://%s/repository/nuget-hosted/" % self.tenth_host()])
        secret = self.secret_entry() if d.between(0, 1) else self.password_entry()
        if d.between(0, 3) == 0:
            line = Line().put("dotnet nuget add source %s -n %s -u %s " % (url, source, self.user), None,
                              ("keep", "command"))
            put_entry(line, paint, secret, "-p ", "dotnet nuget -p")
            line.put(" --store-password-in-clear-text", None, ("keep", "command"))
            return [self.prompt("", line), self.kept_line("Package source with Name: %s added successfully." % source,
                                                           "output")]
        lines = [self.prompt(d.choice(["cat NuGet.Config", "cat ~/.nuget/NuGet/NuGet.Config"])),
                 self.kept_line('<?xml version="1.0" encoding="utf-8"?>', "xml"), self.kept_line("<configuration>",
                                                                                                  "xml"),
                 self.kept_line("  <packageSources>", "xml"),
                 self.kept_line('    <add key="nuget.org" value="https://api.nuget.org/v3/index.json" '
                                 'protocolVersion="3" />', "xml"),
                 self.kept_line('    <add key="%s" value="%s" />' % (source, url), "xml"),
                 self.kept_line("  </packageSources>", "xml"), self.kept_line("  <packageSourceCredentials>", "xml"),
                 self.kept_line("    <%s>" % source, "xml"),
                 self.kept_line('      <add key="Username" value="%s" />' % self.user, "xml"),
                 entry_row(self.paint, secret, '<add key="ClearTextPassword" value=', "nuget credentials", quote='"',
                                indent="      ", after=" />"),
                 self.kept_line("    </%s>" % source, "xml"), self.kept_line("  </packageSourceCredentials>", "xml")]
        if d.between(0, 1):
            lines += [self.kept_line("  <config>", "xml"),
                      self.kept_line('    <add key="%s" value="%s" />' % d.choice([
                          ("defaultPushSource", url), ("globalPackagesFolder", "/srv/nuget/packages"),
                          ("signatureValidationMode", "require"),
                          ("http_proxy", "http://proxy.internal:3128")]), "xml"),
                      self.kept_line("  </config>", "xml")]
        return lines + [self.kept_line("</configuration>", "xml")]

    def composer_auth(self):
        """Composer's `auth.json`: a host's username and password under `http-basic`, tokens under a host's name
        (`github-oauth`, `gitlab-token`, `bearer`); or `composer config --global http-basic.HOST user pass`."""
        d, paint = self.d, self.paint
        host = d.choice(["repo.packagist.com", "satis.%s" % self.tenth_host(), "composer.example.com"])
        if d.between(0, 3) == 0:
            line = Line().put("composer config --global http-basic.%s %s " % (host, d.choice(["token", self.user])),
                              None, ("keep", "command"))
            put_entry(line, paint, self.password_entry(), "", "composer config http-basic")
            github = Line().put("composer config -g github-oauth.github.com ", None, ("keep", "command"))
            put_entry(github, paint, self.shaped_entry(["github", "oauth"], v.shape_github_classic, "github-classic"),
                      "", "composer config github-oauth")
            return [self.prompt("", line), self.prompt("", github),
                    self.prompt("composer config -g --list | grep -c auth")]
        lines = [self.prompt(d.choice(["cat auth.json", "cat ~/.config/composer/auth.json"])),
                 self.kept_line("{", "json"), self.kept_line('    "http-basic": {', "json"),
                 self.kept_line('        "%s": {' % host, "json"),
                 self.kept_line('            "username": "%s",' % d.choice(["token", self.user]), "json"),
                 entry_row(self.paint, self.password_entry(), '"password": ', "composer auth", quote='"', indent=" " * 12),
                 self.kept_line("        }", "json"), self.kept_line("    },", "json")]
        for kind in d.rng.sample(["github-oauth", "gitlab-token", "bearer"], d.between(1, 2)):
            token = {"github-oauth": lambda: self.shaped_entry(["github", "oauth"], v.shape_github_classic,
                                                              "github-classic"),
                     "gitlab-token": lambda: self.shaped_entry(["gitlab", "token"], v.shape_gitlab, "gitlab"),
                     "bearer": lambda: self.secret_entry()}[kind]()
            at = {"github-oauth": "github.com", "gitlab-token": "gitlab.%s" % self.tenth_host().split(".", 1)[1],
                  "bearer": "packages.%s" % self.tenth_host().split(".", 1)[1]}[kind]
            lines += [self.kept_line('    "%s": {' % kind, "json"),
                      entry_row(self.paint, token, '"%s": ' % at, "composer auth host", quote='"', indent=" " * 8),
                      self.kept_line("    },", "json")]
        lines.append(self.kept_line('    "gitlab-domains": ["gitlab.%s"]' % self.tenth_host().split(".", 1)[1],
                                     "json"))
        return lines + [self.kept_line("}", "json")]

    def yarn_rc(self):
        """`.yarnrc.yml`: `npmAuthToken` and `npmAuthIdent` under a scope or registry, beside `npmRegistryServer`,
        `npmAlwaysAuth` and `yarnPath`; or `yarn config set npmAuthToken …`."""
        d, paint = self.d, self.paint
        token = self.shaped_entry(["npm", "auth", "token"], d.choice([v.shape_npm, v.shape_github_classic]), "npm")
        if d.between(0, 3) == 0:
            line = Line().put("yarn config set %s" % d.choice(["", "-H "]), None, ("keep", "command"))
            put_entry(line, paint, token, "npmAuthToken ", "yarn config set")
            return [self.prompt("", line), self.kept_line("YN0000: Successfully set npmAuthToken", "output")]
        scope = d.choice(["acme", "internal", self.user])
        registry = d.choice(["https://npm.pkg.github.com", "https://%s/repository/npm/" % self.tenth_host()])
        lines = [self.prompt("cat .yarnrc.yml"), self.kept_line("nodeLinker: node-modules", "yarnrc"),
                 self.kept_line("npmScopes:", "yarnrc"), self.kept_line("  %s:" % scope, "yarnrc"),
                 self.kept_line('    npmRegistryServer: "%s"' % registry, "yarnrc"),
                 entry_row(self.paint, token, "npmAuthToken: ", "yarnrc", quote=d.choice(['"', ""]), indent="    "),
                 self.kept_line("    npmAlwaysAuth: true", "yarnrc")]
        if d.between(0, 1):
            ident = self.password_entry()
            ident.before = "%s:" % self.user
            lines += [self.kept_line("npmRegistries:", "yarnrc"), self.kept_line('  "%s":' % registry, "yarnrc"),
                      entry_row(self.paint, ident, "npmAuthIdent: ", "yarnrc ident", quote='"', indent="    ")]
        return lines + [self.kept_line("yarnPath: .yarn/releases/yarn-%d.%d.%d.cjs" % (
            d.between(3, 4), d.between(0, 9), d.between(0, 9)), "yarnrc")]

    def sops_age(self):
        """`sops -d` of an encrypted YAML or dotenv file (the plain values), an age key file
        (`AGE-SECRET-KEY-1…` alone on its row under its public key) and `.sops.yaml`'s rules (public
        recipients, harmless)."""
        d = self.d
        bech32 = "qpzry9x8gf2tvdw0s3jn54khce6mua7l"
        recipient = "age1" + d.s(bech32, 58)
        lines = []
        for form in d.rng.sample(["decrypt", "keys", "rules"], d.between(2, 3)):
            if form == "decrypt":
                env = d.between(0, 2) == 0
                lines.append(self.prompt("sops -d %s" % d.choice(["secrets/%s.enc.%s" % (d.choice(v.ENVIRONMENTS),
                                                                                         "env" if env else "yaml"),
                                                                   "%s.sops.%s" % (d.choice(v.PRODUCTS),
                                                                                   "env" if env else "yaml")])))
                entries = [self.secret_entry() for _ in range(d.between(1, 2))]
                for _ in range(d.between(1, 2)):
                    kind, parts, value = self.lookalike()
                    entries.insert(d.between(0, len(entries)), Entry("harmless", parts, value, kind))
                for e in entries:
                    if env:
                        lines.append(entry_row(self.paint, e, "%s=" % v.render_wide_name(e.parts, "upper"), "sops dotenv"))
                    else:
                        lines.append(entry_row(self.paint, e, "%s: " % v.render_wide_name(e.parts, "snake"), "sops yaml",
                                                    quote="" if e.role == "harmless" else d.choice(["", '"'])))
            elif form == "keys":
                secret = Entry("secret", ["age", "secret", "key"], "AGE-SECRET-KEY-1" + d.s(v.UP + v.DIG, 58), "age",
                               None)
                secret.secret = secret.value[len("AGE-SECRET-KEY-1"):]
                line = Line()
                put_entry(line, self.paint, secret, "", "age key file")
                lines += [self.prompt(d.choice(["cat ~/.config/sops/age/keys.txt", "cat key.txt"])),
                          self.kept_line("# created: %sT%02d:%02d:%02d+01:00" % (d.date(2024, 2026), d.between(0, 23),
                                                                                  d.between(0, 59), d.between(0, 59)),
                                          "age"),
                          self.kept_line("# public key: %s" % recipient, "age"), line]
            else:
                lines += [self.prompt("cat .sops.yaml"), self.kept_line("creation_rules:", "sops rules"),
                          self.kept_line("  - path_regex: secrets/.*\\.yaml$", "sops rules"),
                          self.kept_line("    encrypted_regex: ^(data|stringData|password|token)$", "sops rules"),
                          self.kept_line("    age: %s" % recipient, "sops rules")]
        return lines

    def jdbc_urls(self):
        """JDBC URLs with credentials: `?user=…&password=…`, SQL Server's `;user=…;password=…;`, Oracle's
        `user/pass@//host`, in `application.properties` or on a command line; beside URLs without them."""
        d, paint = self.d, self.paint
        host = self.tenth_host()
        db = d.choice(v.PRODUCTS)
        lines = [self.prompt(d.choice(["cat src/main/resources/application.properties",
                                       "grep -r datasource config/", "cat application-%s.properties" % d.choice(
                                           v.ENVIRONMENTS)]))]
        prefix = "spring.datasource."
        rows = [self.kept_line("%susername=%s" % (prefix, d.choice(["app", db, "sa", "svc_" + db])), "properties"),
                self.kept_line("%shikari.maximum-pool-size=%d" % (prefix, d.choice([5, 10, 20])), "properties"),
                self.kept_line("%sdriver-class-name=%s" % (prefix, d.choice(["org.postgresql.Driver",
                                                                             "com.mysql.cj.jdbc.Driver"])),
                                "properties")]
        form = d.choice(["query", "sqlserver", "oracle"])
        pw = self.password_entry()
        line = Line().put("%surl=" % prefix, None)
        if form == "query":
            line.put("jdbc:%s://%s:%d/%s?user=%s&password=" % (d.choice(["postgresql", "mysql", "mariadb"]), host,
                                                               d.choice([5432, 3306]), db, db), None)
            put_entry(line, paint, pw, "", "jdbc query password")
            line.put(d.choice(["", "&ssl=true", "&sslmode=require"]), None)
        elif form == "sqlserver":
            line.put("jdbc:sqlserver://%s:1433;databaseName=%s;user=sa;password=" % (host, db), None)
            put_entry(line, paint, pw, "", "jdbc properties password")
            line.put(";encrypt=true", None)
        else:
            line.put("jdbc:oracle:thin:%s/" % db, None)
            put_entry(line, paint, pw, "", "jdbc oracle password")
            line.put("@//%s:1521/%sPDB" % (host, db.upper()), None)
        rows.append(line)
        # The same URLs without credentials.
        rows.append(self.kept_line("%s.replica.url=jdbc:postgresql://%s:5432/%s?sslmode=require" % (
            prefix.rstrip("."), self.tenth_host(), db), "properties"))
        d.rng.shuffle(rows)
        lines += rows
        if d.between(0, 1):
            other = self.password_entry()
            line = Line().put("java -jar %s.jar --spring.datasource.url=jdbc:%s://%s/%s " % (
                db, d.choice(["postgresql", "mysql"]), host, db), None, ("keep", "command"))
            put_entry(line, paint, other, "--spring.datasource.password=", "spring password argument")
            lines.append(self.prompt("", line))
        return lines


class EleventhBlocks:
    """The syntaxes of BLOCKS11, for a wide page's class: `docker build --build-arg NAME=…` (and the value again
    in `docker history --no-trunc`'s `|N NAME=…` row), a Dockerfile's `ARG` default beside `ARG NAME` and
    BuildKit's secret mounts, `echo … | docker secret create`; SQL clients' logins (`sqlcmd -P`, `bcp -P`,
    `sqlplus user/pass@`, `db2 connect … using`, `isql DSN user pass`, `cqlsh -p`, `influx -password`,
    `influx config create --token`); broker and cache URLs with a user's password (`amqp://`, `amqps://`,
    `rediss://:pass@`, `mongodb://` of several hosts, `nats://`, a Kafka JAAS `password="…"`); a kubeconfig
    (`client-key-data`, `token`, `password`, an OIDC provider's tokens) beside its public certificate data,
    `server:` and `kubectl config view`'s `DATA+OMITTED`/`REDACTED`; presigned URLs (S3's `X-Amz-Credential`
    and `X-Amz-Signature`, Azure SAS `sig=`, GCS `x-goog-signature`) beside the same objects' plain URLs;
    password managers' output (`pass show`, `op read`, `bw get`, `secret-tool`, `keepassxc-cli show`, `gopass
    show -o`: a password alone on its row, or under a label, beside `PROTECTED` and user names); `ansible-vault
    view` (`vault_…_password:`) beside `{{ vault_… }}` references and vault ciphertext; INI files with `;`
    comments (php.ini's `mysqli.default_pw`, odbc.ini's `Password`, a secret commented out, a comment after the
    value); `.properties` values continued with `\\`, `:` and blank separators and `!` comments; systemd
    credentials (`SetCredential=`, `systemd-creds encrypt`/`cat`) beside `LoadCredential=` paths; and CLIs'
    auth status (`gh auth status --show-token`, `glab auth status -t`, `gh auth token`, `heroku auth:token`)
    beside their masked tokens. Each beside harmless rows of its syntax (hosts, paths, versions, booleans,
    numbers, `${VAR}`/`env:`/`file:` references, public certificates, URLs without credentials)."""

    def eleventh_alone(self, e, syntax):
        """A row holding the entry's value alone, as a tool prints it."""
        line = Line()
        put_entry(line, self.paint, e, "", syntax)
        return line

    def eleventh_row(self, e, name, syntax, quote="", indent="", after=""):
        line = Line().put(indent, None, piece_tag(e, syntax))
        put_entry(line, self.paint, e, name, syntax, quote=quote)
        if after:
            line.put(after, self.paint.text_colour(), piece_tag(e, syntax) if e.role == "harmless" else
                     ("keep", "comment") if after.strip().startswith((";", "#")) else None)
        return line

    def eleventh_host(self):
        d = self.d
        return "%s.%s" % (d.choice(["db", "mq", "cache", "broker", "sql01", "redis", "mongo-0", "rabbit", "ora01",
                                    "cass-01", "influx", "nats"]),
                          d.choice(["internal", "corp.local", "example.com", "prod.example.net"]))

    def eleventh_version(self):
        d = self.d
        return "%d.%d.%d" % (d.between(0, 4), d.between(0, 24), d.between(0, 12))

    # --- docker build arguments ---

    def docker_build_args(self):
        """`docker build --build-arg NAME=…` beside harmless arguments and names passed from the environment;
        the value again in `docker history --no-trunc`'s `RUN |N NAME=…` row; a Dockerfile's `ARG NAME=…` default
        beside `ARG NAME` and BuildKit's `--mount=type=secret`; `echo … | docker secret create` beside the
        secret's ID and `docker secret ls`."""
        d, paint = self.d, self.paint
        image = "%s/%s:%s" % (d.choice(["acme", "registry.example.com/platform", "ghcr.io/acme"]), d.choice(v.PRODUCTS),
                              self.eleventh_version())
        token = self.secret_entry()
        token_name = v.render_wide_name(token.parts, "upper")
        version = self.eleventh_version()
        plain = [("VERSION", version), ("BUILD_DATE", d.date(2025, 2026)),
                 ("NODE_ENV", d.choice(["production", "staging"])), ("HTTP_PROXY", "http://proxy.internal:3128"),
                 ("GIT_SHA", d.s(HEX, 7)), ("PYTHON_VERSION", "3.%d" % d.between(9, 13)),
                 ("BASE_IMAGE", d.choice(["debian:bookworm-slim", "node:20-alpine", "python:3.12-slim"])),
                 ("ENABLE_CACHE", d.choice(["true", "false"])), ("CONFIG_PATH", "/etc/%s/app.yaml" % d.choice(
                     v.PRODUCTS))]
        references = ["--build-arg %s" % d.choice(["NPM_TOKEN", "GITHUB_TOKEN", "PIP_EXTRA_INDEX_URL", "SSH_KEY"]),
                      "--build-arg %s=$%s" % ((d.choice(["NPM_TOKEN", "GH_TOKEN", "SENTRY_AUTH_TOKEN"]),) * 2),
                      "--secret id=npmrc,src=$HOME/.npmrc", "--build-arg REGISTRY_PASSWORD=${REGISTRY_PASSWORD}"]
        lines = []
        for form in d.rng.sample(["build", "dockerfile", "history", "secret"], d.between(1, 2)):
            if form == "build":
                line = Line().put(d.choice(["docker build", "docker buildx build --push", "podman build",
                                            "DOCKER_BUILDKIT=1 docker build"]) + " ", None, ("keep", "command"))
                args = [token] + [Entry("harmless", [name.lower()], value, "build-arg")
                                  for name, value in d.rng.sample(plain, d.between(1, 3))] + \
                    d.rng.sample(references, d.between(0, 2))
                d.rng.shuffle(args)
                for item in args:
                    if isinstance(item, str):
                        line.put(item + " ", None, ("keep", "build-arg reference"))
                        continue
                    sign = d.choice(["--build-arg ", "--build-arg ", "--build-arg="])
                    name = token_name if item is token else item.parts[0].upper()
                    put_entry(line, paint, item, sign + name + "=", "docker build-arg",
                              quote=d.choice(["", "", '"', "'"]) if item is token else "")
                    line.put(" ", None, piece_tag(item, "build-arg"))
                line.put("-t %s ." % image, None, ("keep", "command"))
                lines.append(self.prompt("", line))
            elif form == "history":
                lines.append(self.prompt("docker history --no-trunc --format '{{.CreatedBy}}' %s | head -4" % image))
                others = [Entry("harmless", [name.lower()], value, "build-arg")
                          for name, value in d.rng.sample(plain[:3], d.between(0, 2))]
                line = Line().put("RUN |%d " % (1 + len(others)), None)
                put_entry(line, paint, token, token_name + "=", "docker history build-arg")
                for other in others:
                    line.put(" ", None)
                    put_entry(line, paint, other, other.parts[0].upper() + "=", "docker history build-arg")
                line.put(" /bin/sh -c %s # buildkit" % d.choice(["npm ci && npm run build", "pip install -r "
                                                                 "requirements.txt", "make release"]),
                         None, ("keep", "docker history"))
                lines += [line, self.kept_line("ARG %s" % token_name, "docker history"),
                          self.kept_line("ARG VERSION=%s" % version, "docker history"),
                          self.kept_line("WORKDIR /app", "docker history")]
            elif form == "dockerfile":
                default = self.secret_entry()
                lines += [self.prompt(d.choice(["cat Dockerfile", "head -12 Dockerfile", "cat docker/Dockerfile"])),
                          self.kept_line("FROM %s AS build" % d.choice(["node:20-alpine", "python:3.12-slim",
                                                                              "golang:1.22"]), "dockerfile"),
                          self.kept_line("ARG %s" % token_name, "dockerfile"),
                          self.eleventh_row(default, "ARG %s=" % v.render_wide_name(default.parts, "upper"),
                                            "dockerfile arg default", quote=d.choice(["", '"'])),
                          self.kept_line("ARG VERSION=%s" % version, "dockerfile"),
                          self.kept_line("RUN --mount=type=secret,id=npmrc,target=/root/.npmrc npm ci",
                                             "dockerfile"),
                          self.kept_line('RUN echo "//registry.npmjs.org/:_authToken=${%s}" > .npmrc' % token_name,
                                             "dockerfile")]
            else:
                name = d.choice(["db_password", "smtp_pass", "%s_api_key" % d.choice(v.PRODUCTS), "redis_auth"])
                pw = self.password_entry([name])
                line = Line().put("%s " % d.choice(["echo -n", "printf '%s'"]), None, ("keep", "command"))
                put_entry(line, paint, pw, "", "docker secret create", quote=d.choice(["'", '"', ""]))
                line.put(" | docker secret create %s -" % name, None, ("keep", "command"))
                ident = d.s(v.LO + v.DIG, 25)
                lines += [self.prompt("", line), self.kept_line(ident, "docker secret id"),
                          self.prompt("printf '%%s' \"$%s\" | docker secret create %s_v2 -" % (name.upper(), name)),
                          self.prompt("docker secret ls"),
                          self.kept_line("ID                          NAME              DRIVER    CREATED",
                                             "docker secret ls"),
                          self.kept_line("%s   %-17s           %d minutes ago" % (ident, name, d.between(2, 9)),
                                             "docker secret ls")]
        return lines

    # --- SQL clients ---

    def sql_cli_logins(self):
        """Passwords on SQL clients' command lines: `sqlcmd -P`, `bcp -P`, `sqlplus user/pass@`, `db2 connect …
        using`, `isql DSN user pass`, `cqlsh -p`, `influx -password` and `influx config create --token`; beside
        the same tools' logins without one (`sqlcmd -E`, `sqlplus / as sysdba`) and their banners."""
        d, paint = self.d, self.paint
        lines = []
        for form in d.rng.sample(["sqlcmd", "bcp", "sqlplus", "db2", "isql", "cqlsh", "influx"], d.between(2, 3)):
            host = self.eleventh_host()
            pw = self.password_entry()
            quote = d.choice(["", "'", '"'])
            if form == "sqlcmd":
                line = Line().put("sqlcmd -S tcp:%s,1433 -U %s " % (host, d.choice(["sa", "svc_etl", self.user])),
                                  None, ("keep", "command"))
                put_entry(line, paint, pw, "-P ", "sqlcmd -P", quote=quote)
                line.put(' -d %s -Q "SELECT @@VERSION"' % d.choice(["master", "ledger", "crm"]), None,
                         ("keep", "command"))
                lines += [self.prompt("", line),
                          self.kept_line("Microsoft SQL Server 2022 (RTM-CU%d) - 16.0.%d.%d (X64)" % (
                              d.between(1, 16), d.between(4000, 4200), d.between(1, 9)), "sqlcmd output"),
                          self.prompt('sqlcmd -S %s -E -Q "SELECT name FROM sys.databases"' % host)]
            elif form == "bcp":
                line = Line().put("bcp dbo.%s out %s.dat -S %s -U etl " % (
                    d.choice(["Orders", "Invoices", "Events"]), d.choice(["orders", "export"]), host), None,
                    ("keep", "command"))
                put_entry(line, paint, pw, "-P ", "bcp -P", quote=quote)
                line.put(" -c -t,", None, ("keep", "command"))
                lines += [self.prompt("", line), self.kept_line("%d rows copied." % d.between(100, 90000),
                                                                   "bcp output")]
            elif form == "sqlplus":
                user = d.choice(["system", "scott", "app_owner", "rpt"])
                line = Line().put("sqlplus %s%s/" % (d.choice(["", "-S ", "-L "]), user), None, ("keep", "command"))
                put_entry(line, paint, pw, "", "sqlplus user/pass@")
                line.put("@//%s:1521/%s" % (host, d.choice(["ORCLPDB1", "FREEPDB1", "LEDGER"])), None,
                         ("keep", "command"))
                lines += [self.prompt("sqlplus -V"),
                          self.kept_line("SQL*Plus: Release 19.0.0.0.0 - Production", "sqlplus output"),
                          self.prompt("", line), self.prompt("sqlplus / as sysdba")]
            elif form == "db2":
                user = d.choice(["db2inst1", "etl", "app"])
                line = Line().put("db2 connect to %s user %s " % (d.choice(["SAMPLE", "LEDGER", "WHDB"]), user), None,
                                  ("keep", "command"))
                put_entry(line, paint, pw, "using ", "db2 connect using")
                lines += [self.prompt("", line),
                          self.kept_line("   Database server        = DB2/LINUXX8664 11.5.%d.0" % d.between(4, 9),
                                             "db2 output"),
                          self.kept_line("   SQL authorization ID   = %s" % user.upper(), "db2 output")]
            elif form == "isql":
                dsn = d.choice(["PROD_DSN", "ledger", "Reporting"])
                line = Line().put("isql -v %s %s " % (dsn, d.choice(["app", "svc_report", "sa"])), None,
                                  ("keep", "command"))
                put_entry(line, paint, pw, "", "isql DSN user pass")
                lines += [self.prompt("", line), self.kept_line("| Connected!                            |",
                                                                   "isql output")]
            elif form == "cqlsh":
                line = Line().put("cqlsh -u %s " % d.choice(["cassandra", "app", self.user]), None,
                                  ("keep", "command"))
                put_entry(line, paint, pw, "-p ", "cqlsh -p", quote=quote)
                line.put(" %s 9042" % host, None, ("keep", "command"))
                lines += [self.prompt("", line),
                          self.kept_line("Connected to %s at %s:9042" % (d.choice(["Prod Cluster", "Test Cluster"]),
                                                                            host), "cqlsh output")]
            else:
                if d.between(0, 1):
                    line = Line().put("influx -host %s -username admin " % host, None, ("keep", "command"))
                    put_entry(line, paint, pw, "-password ", "influx -password", quote=quote)
                    line.put(" -database metrics", None, ("keep", "command"))
                else:
                    token = Entry("secret", ["token"], d.s(v.B64URL, 86) + "==", "influx-token")
                    line = Line().put("influx config create --config-name %s --host-url https://%s:8086 --org acme " % (
                        d.choice(v.ENVIRONMENTS), host), None, ("keep", "command"))
                    put_entry(line, paint, token, "--token ", "influx --token")
                    line.put(" --active", None, ("keep", "command"))
                lines += [self.prompt("", line), self.prompt("influx ping --host https://%s:8086" % host),
                          self.kept_line("OK", "influx output")]
        return lines

    # --- broker and cache URLs ---

    def broker_urls(self):
        """URLs of brokers and caches with a user's password (`amqp://user:pass@host:5672/vhost`, `amqps://`,
        `rediss://:pass@host`, `redis://default:pass@`, `mongodb://` of several hosts with options, `nats://`,
        the password percent-encoded now and then) and a Kafka client's JAAS `password="…"`, in `.env`, YAML or
        Python settings; beside the same URLs without credentials and the client's other settings."""
        d, paint = self.d, self.paint
        form = d.choice(["env", "yaml", "python"])
        lines = [self.prompt({"env": d.choice(["cat .env", "printenv | grep _URL", "grep URL .env.%s" % d.choice(
            v.ENVIRONMENTS)]), "yaml": d.choice(["cat config/queues.yaml", "yq .brokers values.yaml"]),
            "python": d.choice(["cat celeryconfig.py", "grep -n _url settings/%s.py" % d.choice(v.ENVIRONMENTS)])}[
            form])]

        def row(name, e):
            if form == "env":
                return self.eleventh_row(e, "%s=" % name.upper(), "broker url env")
            if form == "yaml":
                return self.eleventh_row(e, "%s: " % name.lower(), "broker url yaml", quote=d.choice(["", '"']),
                                         indent="  ")
            return self.eleventh_row(e, "%s = " % name.lower(), "broker url python", quote=d.choice(["'", '"']))

        if form == "yaml":
            lines.append(self.kept_line(d.choice(["brokers:", "queues:", "connections:"]), "yaml"))
        rows = []
        for scheme in d.rng.sample(["amqp", "amqps", "rediss", "redis", "mongodb", "nats"], d.between(2, 3)):
            # Signs a URL does not take as they are, percent-encoded.
            shown = urllib.parse.quote(v.password(d) if d.between(0, 1) else d.mixed(d.between(16, 32)), safe="-._~")
            host = self.eleventh_host()
            if scheme in ("amqp", "amqps"):
                user = d.choice(["worker", "celery", "svc-%s" % d.choice(v.PRODUCTS)])
                before = "%s://%s:" % (scheme, user)
                after = "@%s:%d/%s" % (host, 5672 if scheme == "amqp" else 5671, d.choice(["%2F", "jobs", "prod",
                                                                                          d.choice(v.PRODUCTS)]))
                name = d.choice(["celery_broker_url", "broker_url", "amqp_url", "rabbitmq_url"])
            elif scheme in ("rediss", "redis"):
                before = "%s://%s:" % (scheme, d.choice(["", "", "default", "app"]))
                after = "@%s:%d/%d" % (host, 6380 if scheme == "rediss" else 6379, d.between(0, 15))
                name = d.choice(["redis_url", "cache_url", "celery_result_backend", "session_redis"])
            elif scheme == "mongodb":
                before = "mongodb://%s:" % d.choice(["app", "svc_sync", "root"])
                hosts = ",".join("mongo-%d.%s:27017" % (i, d.choice(["internal", "corp.local"]))
                                 for i in range(d.between(1, 3)))
                after = "@%s/%s?%s" % (hosts, d.choice(v.PRODUCTS), "&".join(d.rng.sample(
                    ["replicaSet=rs0", "authSource=admin", "tls=true", "retryWrites=true", "w=majority"],
                    d.between(1, 3))))
                name = d.choice(["mongo_uri", "mongodb_url", "database_url"])
            else:
                before = "nats://%s:" % d.choice(["app", "ingest", self.user])
                after = "@%s:4222" % host
                name = d.choice(["nats_url", "events_url"])
            rows.append(row(name, Entry("secret", [name], shown, "url-password", shown, before, after)))
        plain = [("redis_url", "redis://localhost:6379/0"), ("amqp_url", "amqp://rabbit.internal:5672/%2F"),
                 ("mongo_uri", "mongodb://mongo-0.internal:27017/?authSource=admin&tls=true"),
                 ("nats_url", "nats://nats.internal:4222"), ("broker_pool_limit", "10"),
                 ("result_expires", "3600"), ("broker_use_ssl", "true"), ("task_default_queue", "default"),
                 ("redis_password_file", "/run/secrets/redis_password"), ("amqp_password", "${AMQP_PASSWORD}"),
                 ("mongo_password", "env:MONGO_PASSWORD")]
        for name, value in d.rng.sample(plain, d.between(2, 3)):
            rows.append(row(name, Entry("harmless", [name], value, "broker setting")))
        d.rng.shuffle(rows)
        lines += rows
        if d.between(0, 1):
            jaas = Line().put('sasl.jaas.config=org.apache.kafka.common.security.%s required username="%s" ' % (
                d.choice(["plain.PlainLoginModule", "scram.ScramLoginModule"]),
                d.choice(["app", "svc-ingest", self.user])), None)
            put_entry(jaas, paint, self.password_entry(), "password=", "kafka jaas", quote='"')
            jaas.put(";", None)
            rows = [jaas, self.kept_line("sasl.mechanism=%s" % d.choice(["PLAIN", "SCRAM-SHA-512"]), "kafka"),
                    self.kept_line("security.protocol=SASL_SSL", "kafka"),
                    self.kept_line("bootstrap.servers=kafka-1.internal:9092,kafka-2.internal:9092", "kafka")]
            d.rng.shuffle(rows)
            lines += [self.prompt(d.choice(["cat config/client.properties", "cat kafka/consumer.properties"]))] + rows
        return lines

    # --- kubeconfig ---

    def pem_base64(self, label, body):
        """A PEM block of `body` base64 characters, base64-encoded as kubeconfig holds it, and where the bytes
        past the fixed header start in it."""
        d = self.d
        pem = "-----BEGIN %s-----\n" % label
        header = len(pem)
        drawn = d.s(B64, body)
        text = pem + "".join(drawn[at:at + 64] + "\n" for at in range(0, body, 64)) + "-----END %s-----\n" % label
        return base64.b64encode(text.encode()).decode(), header // 3 * 4

    def kubeconfig_file(self):
        """`kubectl config view --raw` or `cat ~/.kube/config`: a cluster's public `certificate-authority-data`
        and `server:`, users with `client-key-data` (beside the public `client-certificate-data`), a `token`, a
        `password` or an OIDC provider's `id-token`/`refresh-token`/`client-secret`, or an `exec` plugin (no
        secret); now and then `kubectl config view`'s `DATA+OMITTED` and `REDACTED` first."""
        d = self.d
        cluster = d.choice(["prod", "staging", "kind-dev", "eks-%s" % d.choice(v.PRODUCTS), "gke_acme_%s" % d.choice(
            ["europe-west1", "us-central1"])])
        lines = []
        users = d.rng.sample(["cert", "token", "basic", "oidc", "exec"], 1 if d.between(0, 2) else 2)
        if d.between(0, 2) == 0:
            lines += [self.prompt("kubectl config view --minify | grep -A3 '  user:'"),
                      self.kept_line("  user:", "kubeconfig omitted"),
                      self.kept_line("    client-certificate-data: DATA+OMITTED", "kubeconfig omitted"),
                      self.kept_line("    client-key-data: DATA+OMITTED", "kubeconfig omitted"),
                      self.kept_line("    token: REDACTED", "kubeconfig omitted")]
        ca, _ = self.pem_base64("CERTIFICATE", d.between(30, 110))
        grep = d.between(0, 1)
        start = len(lines)
        lines += [self.prompt(d.choice(["kubectl config view --raw", "cat ~/.kube/config", "cat $KUBECONFIG"])),
                  self.kept_line("apiVersion: v1", "kubeconfig"), self.kept_line("clusters:", "kubeconfig"),
                  self.kept_line("- cluster:", "kubeconfig"),
                  self.eleventh_row(Entry("harmless", ["certificate", "authority", "data"], ca, "public certificate"),
                                    "certificate-authority-data: ", "kubeconfig", indent="    "),
                  self.kept_line("    server: https://%s:6443" % d.choice([
                      "k8s-%s.internal" % cluster.split("_")[0], "api.%s.example.com" % cluster.replace("_", "-"),
                      "127.0.0.1"]),
                      "kubeconfig"),
                  self.kept_line("  name: %s" % cluster, "kubeconfig"),
                  self.kept_line("current-context: %s" % cluster, "kubeconfig"),
                  self.kept_line("users:", "kubeconfig")]
        for user in users:
            lines += [self.kept_line("- name: %s" % {"cert": "admin@" + cluster, "token": "ci-bot",
                                                         "basic": "admin", "oidc": self.user,
                                                         "exec": "aws-" + cluster}[user], "kubeconfig"),
                      self.kept_line("  user:", "kubeconfig")]
            if user == "cert":
                cert, _ = self.pem_base64("CERTIFICATE", d.between(30, 110))
                key, fixed = self.pem_base64(d.choice(["RSA PRIVATE KEY", "EC PRIVATE KEY", "PRIVATE KEY"]),
                                             d.between(60, 150))
                rows = [self.eleventh_row(Entry("harmless", ["client", "certificate", "data"], cert,
                                                "public certificate"), "client-certificate-data: ", "kubeconfig",
                                          indent="    "),
                        self.eleventh_row(Entry("secret", ["client", "key", "data"], key, "base64-private-key",
                                                key[fixed:]), "client-key-data: ", "kubeconfig client-key-data",
                                          indent="    ")]
                lines += rows
            elif user == "token":
                if d.between(0, 2):
                    token = self.shaped_entry(["token"], v.shape_jwt, "jwt")
                else:  # a bootstrap token: its ID is public, the part after the dot is not
                    secret = d.s(v.LO + v.DIG, 16)
                    token = Entry("secret", ["token"], "%s.%s" % (d.s(v.LO + v.DIG, 6), secret), "bootstrap-token",
                                  secret)
                lines.append(self.eleventh_row(token, "token: ", "kubeconfig token", indent="    "))
            elif user == "basic":
                lines += [self.kept_line("    username: admin", "kubeconfig"),
                          self.eleventh_row(self.password_entry(), "password: ", "kubeconfig password",
                                            indent="    ")]
            elif user == "oidc":
                lines += [self.kept_line("    auth-provider:", "kubeconfig"),
                          self.kept_line("      config:", "kubeconfig"),
                          self.kept_line("        client-id: kubernetes", "kubeconfig")]
                rows = [self.eleventh_row(self.shaped_entry(["id", "token"], v.shape_jwt, "jwt"), "id-token: ",
                                          "kubeconfig oidc", indent="        "),
                        self.eleventh_row(Entry("secret", ["client", "secret"], d.mixed(d.between(24, 40)), "random"),
                                          "client-secret: ", "kubeconfig oidc", indent="        "),
                        self.kept_line("        idp-issuer-url: https://sso.%s/realms/%s" % (
                            d.choice(["example.com", "acme.net"]), d.choice(["ops", "acme"])), "kubeconfig")]
                d.rng.shuffle(rows)
                lines += rows + [self.kept_line("      name: oidc", "kubeconfig")]
            else:
                lines += [self.kept_line("    exec:", "kubeconfig"),
                          self.kept_line("      apiVersion: client.authentication.k8s.io/v1beta1", "kubeconfig"),
                          self.kept_line("      command: aws", "kubeconfig"),
                          self.kept_line("      args: [eks, get-token, --cluster-name, %s]" % cluster,
                                             "kubeconfig"),
                          self.kept_line("      env: [{name: AWS_PROFILE, value: %s}]" % d.choice(v.ENVIRONMENTS),
                                             "kubeconfig")]
        if grep:
            # The file's rows a grep for its credentials' words keeps.
            words = ("server", "-data", "token", "password", "secret")
            lines[start:] = [self.prompt("grep -E '%s' ~/.kube/config" % "|".join(words))] + [
                line for line in lines[start + 1:] if any(word in line.text for word in words)]
        return lines

    # --- presigned URLs ---

    def presigned_urls(self):
        """Presigned URLs: `aws s3 presign` (the access key ID in `X-Amz-Credential`, the hex
        `X-Amz-Signature`, now and then an `X-Amz-Security-Token`), `az storage blob generate-sas --full-uri` and
        an `AZURE_STORAGE_SAS_TOKEN` (the base64 `sig=`, percent-encoded), `gcloud storage sign-url` (the hex
        `x-goog-signature` of an RSA or HMAC key, an HMAC key's access ID); beside the objects' plain URLs,
        `aws s3 ls` rows and the SAS's other fields."""
        d, paint = self.d, self.paint
        lines = []
        day = "%d%02d%02d" % (d.between(2025, 2026), d.between(1, 12), d.between(1, 28))
        at = "%sT%02d%02d%02dZ" % (day, d.between(0, 23), d.between(0, 59), d.between(0, 59))
        obj = "%s/%s" % (d.choice(["exports", "reports", "uploads/%s" % self.user, "backups"]),
                         d.choice(["report-%s.csv" % day, "invoice-%d.pdf" % d.between(1000, 9999), "dump.sql.gz",
                                   "avatar.png"]))
        bucket = "%s-%s" % (d.choice(["acme", "glimra", "corp"]), d.choice(["exports", "media", "uploads", "logs"]))
        for form in d.rng.sample(["s3", "azure", "gcs"], 1 if d.between(0, 2) else 2):
            if form == "s3":
                region = d.choice(["us-east-1", "eu-west-1", "eu-central-1", "ap-southeast-2"])
                base = "https://%s.s3.%s.amazonaws.com/%s" % (bucket, region, obj)
                lines += [self.prompt("aws s3 ls s3://%s/%s/" % (bucket, obj.split("/")[0])),
                          self.kept_line("%s %02d:%02d:%02d %10d %s" % (d.date(2025, 2026), d.between(0, 23),
                                                                            d.between(0, 59), d.between(0, 59),
                                                                            d.between(1000, 10 ** 8),
                                                                            obj.split("/")[-1]), "s3 ls"),
                          self.prompt("aws s3 presign s3://%s/%s --expires-in %d" % (bucket, obj, d.choice(
                              [300, 3600, 86400, 604800])))]
                session = d.between(0, 3) == 0
                _, key_id, _, key_secret = v.shape_aws_id(d)
                if session:
                    key_id = "ASIA" + key_id[4:]
                line = Line().put(base + "?X-Amz-Algorithm=AWS4-HMAC-SHA256&X-Amz-Credential=", None)
                put_entry(line, paint, Entry("secret", ["x", "amz", "credential"], key_id, "aws-id", key_id[4:]), "",
                          "presigned s3 credential")
                line.put("%%2F%s%%2F%s%%2Fs3%%2Faws4_request&X-Amz-Date=%s&X-Amz-Expires=%d" % (
                    day, region, at, d.choice([300, 3600, 86400])), None)
                if session:
                    token = "IQoJb3JpZ2luX2Vj" + d.s(B64, d.between(120, 200))
                    token = urllib.parse.quote(token, safe="")
                    put_entry(line, paint, Entry("secret", ["x", "amz", "security", "token"], token, "aws-session",
                                                 token[16:]), "&X-Amz-Security-Token=", "presigned s3 token")
                line.put("&X-Amz-SignedHeaders=host", None)
                put_entry(line, paint, Entry("secret", ["x", "amz", "signature"], d.s(HEX, 64), "signature"),
                          "&X-Amz-Signature=", "presigned s3 signature")
                lines += [line, self.prompt("echo %s" % d.choice(["$PUBLIC_URL", "$ASSET_URL"])),
                          self.kept_line(base, "url")]
            elif form == "azure":
                account = "%s%s" % (d.choice(["acme", "corp", "glimra"]), d.choice(["media", "logs", "exports"]))
                container = obj.split("/")[0]
                base = "https://%s.blob.core.windows.net/%s/%s" % (account, container, obj.split("/", 1)[1])
                sig = urllib.parse.quote(d.s(B64, 43) + "=", safe="")
                expiry = "%s-%02d-%02dT00%%3A00%%3A00Z" % (d.between(2025, 2027), d.between(1, 12), d.between(1, 28))
                fields = "sv=%s&ss=b&srt=sco&sp=%s&se=%s&spr=https" % (
                    d.choice(["2022-11-02", "2021-08-06", "2023-11-03"]), d.choice(["r", "rl", "rwdlac"]), expiry)
                if d.between(0, 1):
                    lines.append(self.prompt("az storage blob generate-sas --account-name %s -c %s -n %s "
                                             "--permissions r --expiry %s --full-uri -o tsv" % (
                                                 account, container, obj.split("/", 1)[1], d.date(2025, 2027))))
                    line = Line().put(base + "?" + fields, None)
                    put_entry(line, paint, Entry("secret", ["sig"], sig, "sas-signature"), "&sig=",
                              "azure sas url")
                else:
                    lines.append(self.prompt(d.choice(["grep SAS .env", "printenv AZURE_STORAGE_SAS_TOKEN"])))
                    line = Line().put("AZURE_STORAGE_SAS_TOKEN=" if d.between(0, 1) else "", None)
                    line.put('"?' + fields, None)
                    put_entry(line, paint, Entry("secret", ["sig"], sig, "sas-signature"), "&sig=", "azure sas token")
                    line.put('"', None)
                lines += [line, self.kept_line("AZURE_STORAGE_ACCOUNT=%s" % account, "env"),
                          self.kept_line("BLOB_URL=%s" % base, "env")]
            else:
                hmac = d.between(0, 1)
                gcs = "gs://%s/%s" % (bucket, obj)
                lines += [self.prompt("gcloud storage sign-url %s --duration=10m %s" % (
                    gcs, "--hmac-key=$HMAC_ID --hmac-secret=$HMAC_SECRET" if hmac else "--private-key-file=sa.json")),
                          self.kept_line("expiration: '%s %02d:%02d:%02d'" % (d.date(2025, 2026), d.between(0, 23),
                                                                                 d.between(0, 59), d.between(0, 59)),
                                             "gcloud output"),
                          self.kept_line("http_verb: GET", "gcloud output"),
                          self.kept_line("resource: %s" % gcs, "gcloud output")]
                line = Line().put("signed_url: https://storage.googleapis.com/%s/%s?x-goog-signature=" % (bucket, obj),
                                  None)
                put_entry(line, paint, Entry("secret", ["x", "goog", "signature"], d.s(HEX, 64 if hmac else 512),
                                             "signature"), "", "presigned gcs signature")
                line.put("&x-goog-algorithm=%s&x-goog-credential=" % ("GOOG4-HMAC-SHA256" if hmac else
                                                                      "GOOG4-RSA-SHA256"), None)
                if hmac:
                    access = "GOOG1E" + d.s(v.UP + v.DIG, 55)
                    put_entry(line, paint, Entry("secret", ["x", "goog", "credential"], access, "gcs-hmac-id",
                                                 access[6:]), "", "presigned gcs credential")
                else:
                    line.put("%s%%40%s.iam.gserviceaccount.com" % (d.choice(["signer", "exports-sa"]),
                                                                   d.choice(v.PRODUCTS)), None)
                line.put("%%2F%s%%2Fauto%%2Fstorage%%2Fgoog4_request&x-goog-date=%s&x-goog-expires=600"
                         "&x-goog-signedheaders=host" % (day, at), None)
                lines += [line, self.prompt("gcloud storage objects describe %s --format='value(mediaLink)'" % gcs),
                          self.kept_line("https://storage.googleapis.com/download/storage/v1/b/%s/o/%s?alt=media"
                                             % (bucket, urllib.parse.quote(obj, safe="")), "url")]
        return lines

    # --- password managers ---

    def password_managers(self):
        """Password managers' command lines printing a secret: `pass show` (the password on the first row above
        `login:` and `url:`, now and then an `otpauth://` seed), `op read op://…` (a token alone on its row,
        beside a user name read the same way), `bw get password`, `secret-tool lookup`/`search`, `keepassxc-cli
        show` (`Password: PROTECTED` without `-s`) and `gopass show -o`."""
        d, paint = self.d, self.paint
        lines = []
        site = d.choice(["github.com", "gitlab.%s" % d.choice(["example.com", "acme.net"]), "vpn.example.com",
                         "%s-admin" % d.choice(v.PRODUCTS), "aws-console"])
        url = "https://%s" % (site if "." in site else site + ".example.com")
        for form in d.rng.sample(["pass", "op", "bw", "secret-tool", "keepassxc", "gopass"], d.between(1, 2)):
            pw = self.password_entry()
            if form == "pass":
                lines += [self.prompt("pass show %s/%s" % (d.choice(["web", "infra", "work"]), site)),
                          self.eleventh_alone(pw, "pass show"),
                          self.kept_line("login: %s" % d.choice([self.user, "admin", "ops-%s" % self.user]),
                                             "pass show"),
                          self.kept_line("url: %s/login" % url, "pass show")]
                if d.between(0, 2) == 0:
                    seed = d.s("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567", d.choice([16, 32]))
                    line = Line().put("otpauth://totp/%s:%s?" % (site, self.user), None)
                    put_entry(line, paint, Entry("secret", ["totp", "secret"], seed, "totp-seed"), "secret=",
                              "otpauth url")
                    line.put("&issuer=%s" % site.split(".")[0], None)
                    lines.append(line)
                lines += [self.prompt("pass show -c %s/%s" % ("web", site)),
                          self.kept_line("Copied web/%s to clipboard. Will clear in 45 seconds." % site,
                                             "pass output")]
            elif form == "op":
                vault = d.choice(["Private", "Infra", "Shared", "Engineering"])
                item = d.choice(["db-%s" % d.choice(v.ENVIRONMENTS), "GitHub", "Stripe", "smtp-relay"])
                token = self.secret_entry()
                lines += [self.prompt('op read "op://%s/%s/username"' % (vault, item)),
                          self.kept_line(d.choice(["svc_%s" % d.choice(v.PRODUCTS), self.user, "admin"]),
                                             "op read"),
                          self.prompt('op read "op://%s/%s/%s"' % (vault, item, d.choice(["credential", "token",
                                                                                        "api key", "password"]))),
                          self.eleventh_alone(token, "op read")]
                if d.between(0, 1):
                    line = Line().put("%s," % d.choice(["admin", self.user]), None, ("keep", "op item get"))
                    put_entry(line, paint, pw, "", "op item get fields")
                    lines += [self.prompt("op item get %s --fields username,password --reveal" % item), line]
            elif form == "bw":
                lines += [self.prompt("bw get username %s" % site),
                          self.kept_line(d.choice([self.user, "admin", "deploy"]), "bw get"),
                          self.prompt("bw get password %s" % site), self.eleventh_alone(pw, "bw get password")]
                if d.between(0, 1):
                    lines += [self.prompt("bw status | jq -c '{serverUrl, status}'"),
                              self.kept_line('{"serverUrl":"https://vault.%s","status":"unlocked"}' % d.choice(
                                  ["bitwarden.com", "example.com"]), "bw status")]
            elif form == "secret-tool":
                service = d.choice(["smtp", "ldap", "nextcloud", "db-%s" % d.choice(v.PRODUCTS)])
                if d.between(0, 1):
                    lines += [self.prompt("secret-tool lookup service %s user %s" % (service, self.user)),
                              self.eleventh_alone(pw, "secret-tool lookup")]
                else:
                    lines += [self.prompt("secret-tool search service %s" % service),
                              self.kept_line("[/org/freedesktop/secrets/collection/login/%d]" % d.between(1, 40),
                                                 "secret-tool"),
                              self.kept_line("label = %s for %s" % (service, self.user), "secret-tool"),
                              self.eleventh_row(pw, "secret = ", "secret-tool search"),
                              self.kept_line("created = %s %02d:%02d:%02d" % (d.date(2024, 2026), d.between(0, 23),
                                                                                   d.between(0, 59), d.between(0, 59)),
                                                 "secret-tool"),
                              self.kept_line("attribute.service = %s" % service, "secret-tool"),
                              self.kept_line("attribute.user = %s" % self.user, "secret-tool")]
            elif form == "keepassxc":
                entry = "%s/%s" % (d.choice(["Infra", "Work", "Root"]), site)
                head = [self.kept_line("Title: %s" % site, "keepassxc"),
                        self.kept_line("UserName: %s" % d.choice([self.user, "admin", "root"]), "keepassxc")]
                tail = [self.kept_line("URL: %s" % url, "keepassxc"),
                        self.kept_line("Notes: %s" % d.choice(["rotate quarterly", "", "shared with ops"]),
                                           "keepassxc")]
                lines += [self.prompt("keepassxc-cli show vault.kdbx %s" % entry)] + head + \
                    [self.kept_line("Password: PROTECTED", "keepassxc")] + tail + \
                    [self.prompt("keepassxc-cli show -s vault.kdbx %s" % entry)] + head + \
                    [self.eleventh_row(pw, "Password: ", "keepassxc show -s")] + tail[:1]
            else:
                lines += [self.prompt("gopass show -o %s/%s" % (d.choice(["infra", "team"]), site)),
                          self.eleventh_alone(pw, "gopass show -o"),
                          self.prompt("gopass ls --flat | grep -c %s" % site.split(".")[0]),
                          self.kept_line(str(d.between(1, 9)), "gopass output")]
        return lines

    # --- ansible-vault ---

    def ansible_vault(self):
        """`ansible-vault view` of a vault file (`vault_…_password:`, tokens) beside its harmless rows, the
        `{{ vault_… }}` references in the plain vars file, the vault file's ciphertext (`$ANSIBLE_VAULT;1.1;AES256`
        and rows of hex) and `ansible-vault encrypt_string` (the plain value on its command line)."""
        d, paint = self.d, self.paint
        env = d.choice(["prod", "production", "staging", "all"])
        path = "group_vars/%s/vault.yml" % env
        lines = []
        for form in [f for f in ["view", "vars", "cipher", "encrypt"] if f == "view" or d.between(0, 2) == 0]:
            if form == "view":
                lines += [self.prompt("ansible-vault view %s%s" % (path, d.choice(
                    ["", " --vault-password-file ~/.vault_pass", " --ask-vault-pass"]))),
                          self.kept_line("---", "yaml")]
                rows = [self.eleventh_row(self.password_entry(["vault", "db", "password"]), "vault_db_password: ",
                                          "ansible vault", quote=d.choice(["", '"', "'"]))]
                for _ in range(d.between(0, 1)):
                    e = self.secret_entry()
                    rows.append(self.eleventh_row(e, "vault_%s: " % v.render_wide_name(e.parts, "snake"),
                                                  "ansible vault", quote=d.choice(["", '"'])))
                for name, value in d.rng.sample([("vault_db_user", d.choice(["app", "svc_" + d.choice(v.PRODUCTS)])),
                                                 ("vault_db_host", self.eleventh_host()), ("vault_smtp_port", "587"),
                                                 ("vault_enable_tls", "true"), ("vault_cert_path",
                                                                                "/etc/ssl/certs/app.pem"),
                                                 ("vault_api_version", self.eleventh_version())], d.between(2, 3)):
                    rows.append(self.eleventh_row(Entry("harmless", [name], value, "ansible var"), name + ": ",
                                                  "ansible vault"))
                d.rng.shuffle(rows)
                lines += rows
            elif form == "vars":
                lines += [self.prompt("cat group_vars/%s/vars.yml" % env),
                          self.kept_line('db_password: "{{ vault_db_password }}"', "ansible vars"),
                          self.kept_line('db_user: "{{ vault_db_user }}"', "ansible vars"),
                          self.kept_line("db_port: 5432", "ansible vars")]
            elif form == "cipher":
                lines += [self.prompt("head -4 %s" % path), self.kept_line("$ANSIBLE_VAULT;1.1;AES256",
                                                                               "vault ciphertext")]
                lines += [self.kept_line(d.s(HEX, 80), "vault ciphertext")
                          for _ in range(3)]
            else:
                name = d.choice(["smtp_password", "api_token", "registry_password"])
                line = Line().put("ansible-vault encrypt_string ", None, ("keep", "command"))
                put_entry(line, paint, self.password_entry([name]), "", "ansible-vault encrypt_string", quote="'")
                line.put(" --name '%s'" % name, None, ("keep", "command"))
                lines += [self.prompt("", line), self.kept_line("%s: !vault |" % name, "vault ciphertext"),
                          self.kept_line("          $ANSIBLE_VAULT;1.1;AES256", "vault ciphertext"),
                          self.kept_line("          " + d.s(HEX, 64), "vault ciphertext"),
                          self.kept_line("Encryption successful", "vault output")]
        return lines

    # --- INI files with ; comments ---

    def ini_comments(self):
        """INI files with `;` comments: php.ini's `mysqli.default_pw` and `ldap` settings, odbc.ini's `Password`
        under a DSN's section; a secret commented out (`;Password=…`, still a password), a `;` comment after a
        value; beside empty and commented-out settings, paths, ports, `${VAR}` and `Yes`/`On` values."""
        d = self.d
        if d.between(0, 1):
            lines = [self.prompt(d.choice(["grep -A8 '^\\[MySQLi\\]' /etc/php/8.2/fpm/php.ini",
                                           "sed -n '/\\[MySQLi\\]/,/^$/p' php.ini"])),
                     self.kept_line("[MySQLi]", "ini")]
            rows = [[self.kept_line("; Default password for mysqli_connect() (doesn't apply in safe mode).",
                                        "ini comment"),
                     self.eleventh_row(self.password_entry(["mysqli", "default", "pw"]), "mysqli.default_pw = ",
                                       "php ini")],
                    [self.kept_line("mysqli.default_host = %s" % self.eleventh_host(), "ini")],
                    [self.kept_line("mysqli.default_port = 3306", "ini")],
                    [self.kept_line("mysqli.default_user = %s" % d.choice(["app", "wp", "shop"]), "ini")],
                    [self.kept_line("; mysqli.default_socket =", "ini comment")],
                    [self.kept_line("mysqli.reconnect = Off", "ini")]]
            if d.between(0, 1):
                rows.append([self.kept_line(";mysqli.default_pw =", "ini comment")])
            d.rng.shuffle(rows)
            return lines + [line for row in rows for line in row]
        dsn = d.choice(["ledger", "PROD_SQL", "reporting", "%s_dsn" % d.choice(v.PRODUCTS)])
        lines = [self.prompt(d.choice(["cat /etc/odbc.ini", "cat ~/.odbc.ini"])),
                 self.kept_line("; DSNs for the %s jobs" % d.choice(["nightly", "billing", "export"]),
                                    "ini comment"),
                 self.kept_line("[%s]" % dsn, "ini")]
        rows = [self.kept_line("Driver = %s" % d.choice(["ODBC Driver 18 for SQL Server", "PostgreSQL Unicode",
                                                              "/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so"]), "ini"),
                self.kept_line("Server = %s" % self.eleventh_host(), "ini"),
                self.kept_line("Port = %d" % d.choice([1433, 5432]), "ini"),
                self.kept_line("UID = %s" % d.choice(["svc_etl", "report_ro", "app"]), "ini")]
        pw = self.password_entry()
        comment = d.choice(["", "", "  ; rotated %s" % d.date(2025, 2026), " ; ask ops before changing"])
        rows.append(self.eleventh_row(pw, d.choice(["Password = ", "PWD=", "Password="]), "odbc ini", after=comment))
        if d.between(0, 1):
            old = self.password_entry()
            rows.append(self.eleventh_row(old, d.choice([";Password = ", "; PWD="]), "ini commented out"))
        for text in d.rng.sample(["Trusted_Connection = No", "Encrypt = yes", ";Password =", "SSLmode = require",
                                  "PasswordFile = /etc/odbc/%s.pw" % dsn, "Database = %s" % d.choice(v.PRODUCTS),
                                  "Pwd = ${ODBC_PASSWORD}", "ReadOnly = Yes"], d.between(2, 3)):
            rows.append(self.kept_line(text, "ini"))
        d.rng.shuffle(rows)
        return lines + rows

    # --- .properties continued ---

    def properties_continued(self):
        """Java `.properties` as the format allows them: a value continued on the next rows with `\\` (a signing
        key or secret in pieces, each row's piece a secret of its own), `:` and blank separators, `!` and `#`
        comments; beside continued lists of hosts, `${VAR}`, `classpath:` and `file:` references, ports and
        booleans."""
        d, paint = self.d, self.paint
        prefix = d.choice(["app.", "spring.", "quarkus.", "mp.jwt.", ""])
        lines = [self.prompt(d.choice(["cat src/main/resources/application.properties", "cat config/%s.properties" %
                                       d.choice(v.ENVIRONMENTS), "cat gradle.properties"])),
                 self.kept_line(d.choice(["! generated by the %s job" % d.choice(["release", "deploy"]),
                                              "# do not commit real values"]), "comment")]
        rows = []
        # A value in pieces, continued with `\`.
        name = prefix + d.choice(["jwt.signing-key", "oauth.client-secret", "crypto.master-key", "hmac.secret"])
        pieces = [d.s(v.ALNUM + "+/", d.between(16, 30)) for _ in range(d.between(2, 3))]
        block = []
        for index, piece in enumerate(pieces):
            line = Line().put(name + d.choice(["=", " = "]) if index == 0 else " " * d.choice([4, 8]), None)
            put_entry(line, paint, Entry("secret", name.split(".")[-1:], piece, "continued"), "",
                      "properties continued")
            if index < len(pieces) - 1:
                line.put("\\", None)
            block.append(line)
        rows.append(block)
        for _ in range(d.between(1, 2)):
            e = self.secret_entry()
            sign = d.choice([": ", ":", " ", "   "])
            rows.append([self.eleventh_row(e, prefix + v.render_wide_name(e.parts, "dotted") + sign,
                                           "properties separator")])
        hosts = ["https://%s.example.com" % d.choice(["app", "admin", "www", "api"]) for _ in range(3)]
        rows.append([self.kept_line("%scors.allowed-origins=%s,\\" % (prefix, hosts[0]), "properties"),
                     self.kept_line("    %s,\\" % hosts[1], "properties"),
                     self.kept_line("    %s" % hosts[2], "properties")])
        for text in d.rng.sample(["%sdatasource.password=${DB_PASSWORD}" % prefix,
                                  "%skeystore.path=classpath:keystore.p12" % prefix,
                                  "%struststore.path=file:/etc/app/truststore.jks" % prefix,
                                  "%sserver.port: %d" % (prefix, d.choice([8080, 8443, 9000])),
                                  "%sfeature.signup.enabled true" % prefix,
                                  "%ssecret.ref=env:APP_SECRET" % prefix,
                                  "%smail.smtp.password=" % prefix], d.between(2, 3)):
            rows.append([self.kept_line(text, "properties")])
        d.rng.shuffle(rows)
        return lines + [line for row in rows for line in row]

    # --- systemd credentials ---

    def systemd_credentials(self):
        """systemd credentials: a unit's `SetCredential=name:value` beside `LoadCredential=name:path`,
        `LoadCredentialEncrypted=` and `ImportCredential=`; `echo … | systemd-creds encrypt` (the value on the
        command line); `systemd-creds decrypt`/`cat` printing a value alone on its row; `systemd-creds list`."""
        d, paint = self.d, self.paint
        unit = "%s.service" % d.choice(v.PRODUCTS)
        name = d.choice(["db-password", "api-token", "smtp-pass", "%s-key" % d.choice(v.PRODUCTS)])
        lines = []
        for form in d.rng.sample(["unit", "encrypt", "decrypt", "list"], d.between(2, 3)):
            if form == "unit":
                lines += [self.prompt("systemctl cat %s" % unit), self.kept_line("[Service]", "systemd")]
                rows = [self.kept_line("LoadCredential=%s:/etc/credstore/%s" % (name, name), "systemd"),
                        self.kept_line("LoadCredentialEncrypted=tls-key:/etc/credstore.encrypted/tls-key",
                                           "systemd"),
                        self.kept_line("ImportCredential=%s.*" % unit.split(".")[0], "systemd"),
                        self.kept_line("ExecStart=/usr/bin/%s --config /etc/%s/config.yaml" % (
                            unit.split(".")[0], unit.split(".")[0]), "systemd")]
                e = self.secret_entry() if d.between(0, 1) else self.password_entry()
                rows.insert(d.between(0, len(rows) - 1), self.eleventh_row(
                    e, "SetCredential=%s:" % d.choice(["api-token", "webhook-secret", "admin-password"]),
                    "systemd SetCredential"))
                lines += rows
            elif form == "encrypt":
                line = Line().put(d.choice(["echo -n ", "printf %s "]), None, ("keep", "command"))
                put_entry(line, paint, self.password_entry(), "", "systemd-creds encrypt", quote="'")
                line.put(" | systemd-creds encrypt --name=%s - /etc/credstore.encrypted/%s" % (name, name), None,
                         ("keep", "command"))
                lines += [self.prompt("", line),
                          self.prompt("systemd-creds encrypt --name=tls-key /etc/ssl/private/app.key "
                                      "/etc/credstore.encrypted/tls-key")]
            elif form == "decrypt":
                lines += [self.prompt(d.choice(["systemd-creds decrypt /etc/credstore.encrypted/%s -" % name,
                                                "systemd-run -P --wait -p LoadCredential=%s:/etc/credstore/%s "
                                                "systemd-creds cat %s" % (name, name, name)])),
                          self.eleventh_alone(self.password_entry() if d.between(0, 1) else self.secret_entry(),
                                              "systemd-creds cat")]
            else:
                lines += [self.prompt("systemd-run -P --wait -p ImportCredential=%s.* systemd-creds list" %
                                      unit.split(".")[0]),
                          self.kept_line("NAME                 SECURE   SIZE PATH", "systemd-creds list"),
                          self.kept_line("%-20s secure    %3dB /run/credentials/%s/%s" % (
                              name, d.between(8, 64), unit, name), "systemd-creds list")]
        return lines

    # --- CLIs' auth status ---

    def auth_status(self):
        """CLIs showing their login: `gh auth status --show-token` (the token on its `- Token:` row, masked
        without the flag), `gh auth token` (alone), `glab auth status -t` and `heroku auth:token`."""
        d = self.d
        lines = []
        for form in d.rng.sample(["gh", "gh-token", "glab", "heroku"], d.between(1, 2)):
            if form == "gh":
                token = "gho_" + d.s(v.ALNUM, 36)
                shown = d.between(0, 2) > 0
                lines += [self.prompt("gh auth status%s" % (" --show-token" if shown else "")),
                          self.kept_line("github.com", "gh output"),
                          self.kept_line("  \u2713 Logged in to github.com account %s (keyring)" % self.user,
                                             "gh output"),
                          self.kept_line("  - Active account: true", "gh output"),
                          self.kept_line("  - Git operations protocol: https", "gh output")]
                if shown:
                    lines.append(self.eleventh_row(Entry("secret", ["token"], token, "github-oauth", token[4:]),
                                                   "- Token: ", "gh auth status", indent="  "))
                else:
                    lines.append(self.kept_line("  - Token: gho_" + "*" * 36, "gh output"))
                lines.append(self.kept_line("  - Token scopes: 'gist', 'read:org', 'repo'%s" % d.choice(
                    ["", ", 'workflow'"]), "gh output"))
            elif form == "gh-token":
                e = self.shaped_entry(["token"], d.choice([v.shape_github_classic, lambda d: (
                    "", "gho_" + d.s(v.ALNUM, 36), "", None)]), "github-token")
                if e.secret == e.value:
                    e.secret = e.value[4:]
                lines += [self.prompt(d.choice(["gh auth token", "gh auth token --hostname github.com"])),
                          self.eleventh_alone(e, "gh auth token")]
            elif form == "glab":
                e = self.shaped_entry(["token"], v.shape_gitlab, "gitlab")
                host = d.choice(["gitlab.com", "gitlab.%s" % d.choice(["example.com", "acme.net"])])
                lines += [self.prompt("glab auth status -t"), self.kept_line(host, "glab output"),
                          self.kept_line("  \u2713 Logged in to %s as %s" % (host, self.user), "glab output"),
                          self.kept_line("  \u2713 Git operations for %s configured to use https protocol." % host,
                                             "glab output"),
                          self.kept_line("  \u2713 REST API Endpoint: https://%s/api/v4/" % host, "glab output"),
                          self.eleventh_row(e, "\u2713 Token: ", "glab auth status", indent="  ")]
            else:
                token = "HRKU-" + d.uuid()
                first, last = v.person(d)
                address = "%s.%s@%s" % (first, last, d.choice(["example.com", "corp.example.net"]))
                lines += [self.prompt("heroku auth:whoami"),
                          self.eleventh_alone(Entry("contact", ["email"], address, "email", v.private_part(address)),
                                              "heroku auth:whoami"),
                          self.prompt("heroku auth:token"),
                          self.kept_line(" \u203a   Warning: token will expire %s" % d.date(2026, 2027),
                                             "heroku output"),
                          self.eleventh_alone(Entry("secret", ["token"], token, "heroku", token[5:]),
                                              "heroku auth:token")]
        return lines


class TwelfthBlocks:
    """The syntaxes of BLOCKS12, for a wide page's class: file transfer clients' passwords (`wget
    --http-password=`, `--ftp-password=`, `lftp -u user,pass`, `ncftpput -p`, `RSYNC_PASSWORD=` and rsyncd's
    `user:pass` secrets file); backup tools' passphrases (`RESTIC_PASSWORD`, `BORG_PASSPHRASE`, duplicity's
    `PASSPHRASE`, `kopia … --password=`) beside `_FILE`/`_COMMAND` references and repository URLs;
    NetworkManager's Wi-Fi and 802.1X secrets (`nmcli … wifi-sec.psk`, `nmcli -s -g … psk`, `--show-secrets`
    rows, `.nmconnection` keyfiles), iwd's `Passphrase=`/`PreSharedKey=` and hostapd's `wpa_passphrase=`;
    OpenVPN profiles (an inline `<key>`, `<tls-auth>`/`<tls-crypt>` static key rows, the `auth-user-pass` file)
    beside their public `<ca>`/`<cert>`; PowerShell credentials (`PSCredential` built from `ConvertTo-SecureString
    '…' -AsPlainText`, `New-LocalUser -Password (…)`, `Invoke-Sqlcmd -Password`, `net user`, `net use`, `cmdkey
    /pass:`) beside `Get-Credential`, `Read-Host -AsSecureString` and `$env:` values; remote consoles (`xfreerdp
    /p:`, `rdesktop -p`, `ipmitool -P`, `x11vnc -passwd`, `vncpasswd -f`); network devices' shared secrets
    (FreeRADIUS `secret =`, snmpd's communities and `createUser` pass phrases, `snmpwalk -c`/`-A`/`-X`, PPP's
    `chap-secrets`) beside `public`; CI pipelines' literal secrets (Jenkinsfile `environment {}`, Travis
    `env.global`, Azure Pipelines `variables:`, Bitbucket pipes, CircleCI `environment:`) beside
    `credentials('…')`, `$(var)`, `from_secret` and encrypted `secure:` values; package registries' tokens
    (cargo's `credentials.toml`, `~/.gem/credentials`, `twine -p`, `poetry config`, `helm repo add --password`,
    `gradle.properties` signing passwords); container registries' logins (`podman`/`buildah`/`oras`/`crane`/`helm
    registry login -p`, `skopeo --creds user:pass`, `kubectl create secret docker-registry --docker-password=`);
    and password changes (`chpasswd`, `passwd` fed twice, `kinit`, `ldappasswd -s`, `smbpasswd`, `mysqladmin
    password`, `openssl passwd` and its hash). Each beside harmless rows of its syntax (hosts, paths, versions,
    booleans, numbers, `${VAR}`/`$(var)`/`env:`/`file:` references, public certificates and keys, prompts)."""

    def twelfth_command(self, before, e, sign, syntax, after="", quote=""):
        """A command line with the entry's value after `sign`, the rest of the line kept."""
        line = Line().put(before, None, ("keep", "command"))
        put_entry(line, self.paint, e, sign, syntax, quote=quote)
        if after:
            line.put(after, None, ("keep", "command"))
        return self.prompt("", line)

    def twelfth_host(self):
        d = self.d
        return "%s.%s" % (d.choice(["files", "ftp", "backup", "nas", "mirror", "fs01", "bmc-%02d" % d.between(1, 40),
                                    "vpn", "radius", "registry", "dl"]),
                          d.choice(["internal", "corp.local", "example.com", "acme.net"]))

    def twelfth_quote(self):
        return self.d.choice(["", "'", '"'])

    # --- file transfer clients ---

    def transfer_clients(self):
        """Passwords of file transfer clients: `wget --user=… --password=…`, `--http-password=`,
        `--ftp-password=`, `lftp -u user,pass`, `ncftpput -u … -p …`, `RSYNC_PASSWORD=… rsync` and rsyncd's
        `user:pass` secrets file; beside `--ask-password`, `$VAR` values, `--password-file=` paths and logins
        without a password."""
        d = self.d
        lines = []
        user = d.choice(["deploy", "backup", "ftpuser", self.user, "mirror"])
        for form in d.rng.sample(["wget", "lftp", "ncftp", "rsync", "rsyncd"], d.between(1, 3)):
            host = self.twelfth_host()
            pw = self.password_entry()
            if form == "wget":
                kind = d.choice(["", "http-", "ftp-"])
                scheme = "ftp" if kind == "ftp-" else "https"
                url = "%s://%s/%s" % (scheme, host, d.choice([
                    "pub/release.tar.gz", "exports/latest.csv", "dist/app-%d.%d.zip" % (d.between(1, 9),
                                                                                       d.between(0, 30))]))
                lines.append(self.twelfth_command("wget -q --%suser=%s " % (kind, user), pw, "--%spassword=" % kind,
                                                  "wget --password", " " + url, quote=self.twelfth_quote()))
                lines.append(self.prompt(d.choice(["wget --user=%s --ask-password %s" % (user, url),
                                                   'wget --%suser=%s --%spassword="$FTP_PASS" %s' % (
                                                       kind, user, kind, url),
                                                   "wget -q --spider https://%s/health" % host])))
            elif form == "lftp":
                target = "%s://%s" % (d.choice(["sftp", "ftp", "ftps"]), host)
                if d.between(0, 1):
                    lines.append(self.twelfth_command("lftp -u %s," % user, pw, "", "lftp -u user,pass",
                                                      " " + target))
                else:
                    lines.append(self.twelfth_command("lftp -e 'mirror -R dist /www; bye' -u %s," % user, pw, "",
                                                      "lftp -u user,pass", " " + target))
                lines += [self.prompt("lftp -u %s %s" % (user, target)),
                          self.kept_line("Password: ", "lftp prompt")]
            elif form == "ncftp":
                lines.append(self.twelfth_command("ncftpput -u %s " % user, pw, "-p ", "ncftpput -p",
                                                  " %s /incoming %s" % (host, d.choice(["report.pdf", "dump.sql.gz"])),
                                                  quote=self.twelfth_quote()))
                lines.append(self.prompt("ncftpls -f ~/.ncftp/%s.cfg ftp://%s/incoming/" % (host.split(".")[0], host)))
            elif form == "rsync":
                module = d.choice(["backups", "www", "archive", "mirror"])
                lines.append(self.twelfth_command("", pw, "RSYNC_PASSWORD=", "RSYNC_PASSWORD prefix",
                                                  " rsync -av rsync://%s@%s/%s/ ./%s/" % (user, host, module, module),
                                                  quote=self.twelfth_quote()))
                lines += [self.prompt("rsync -av --password-file=/etc/rsync.%s rsync://%s@%s/%s/ ./" % (
                    d.choice(["secret", "pass"]), user, host, module)),
                          self.kept_line("receiving incremental file list", "rsync output"),
                          self.kept_line("sent %d bytes  received %d bytes  %d.%02d bytes/sec" % (
                              d.between(100, 999), d.between(1000, 99999), d.between(100, 9999), d.between(0, 99)),
                              "rsync output")]
            else:
                lines += [self.prompt(d.choice(["sudo cat /etc/rsyncd.secrets", "sudo cat /etc/rsyncd.conf "
                                                "/etc/rsyncd.secrets"])),
                          self.kept_line("[%s]" % d.choice(["backups", "www"]), "rsyncd"),
                          self.kept_line("    path = /srv/%s" % d.choice(["backups", "www"]), "rsyncd"),
                          self.kept_line("    auth users = %s" % user, "rsyncd"),
                          self.kept_line("    secrets file = /etc/rsyncd.secrets", "rsyncd"),
                          self.kept_line("    read only = %s" % d.choice(["yes", "no", "true"]), "rsyncd")]
                for name in d.rng.sample([user, "mirror", "admin", "nightly"], d.between(1, 2)):
                    lines.append(entry_row(self.paint, self.password_entry(), "%s:" % name, "rsyncd secrets"))
        return lines

    # --- backup tools ---

    def backup_passphrases(self):
        """Backup tools' passphrases: restic's environment file (`RESTIC_PASSWORD=`) beside
        `RESTIC_REPOSITORY`, `RESTIC_PASSWORD_FILE` and `RESTIC_PASSWORD_COMMAND`; `BORG_PASSPHRASE='…' borg
        create` beside `BORG_PASSCOMMAND` and `BORG_REPO`; duplicity's `PASSPHRASE=`; `kopia repository
        connect … --password=`; beside the tools' outputs."""
        d = self.d
        lines = []
        host = self.twelfth_host()
        for form in d.rng.sample(["restic", "borg", "duplicity", "kopia"], d.between(1, 2)):
            if form == "restic":
                lines.append(self.prompt(d.choice(["sudo cat /etc/restic/env", "cat ~/.config/restic/%s.env" %
                                                   d.choice(["b2", "s3", "nas"])])))
                rows = [entry_row(self.paint, self.password_entry(), "%sRESTIC_PASSWORD=" % d.choice(["", "export "]),
                                         "restic env", quote=self.twelfth_quote())]
                rows += [self.kept_line(text, "restic env") for text in d.rng.sample([
                    "RESTIC_REPOSITORY=%s" % d.choice(["s3:https://s3.amazonaws.com/acme-backups/%s" % self.host,
                                                       "sftp:backup@%s:/srv/restic" % host, "b2:acme-restic:/",
                                                       "rest:https://%s:8000/" % host]),
                    "RESTIC_PASSWORD_FILE=/etc/restic/password",
                    'RESTIC_PASSWORD_COMMAND="pass show backup/restic"',
                    "RESTIC_CACHE_DIR=/var/cache/restic", "RESTIC_COMPRESSION=auto",
                    "GOMAXPROCS=%d" % d.choice([2, 4])], d.between(2, 3))]
                if d.between(0, 1):
                    _, key_id, _, part = v.shape_aws_id(d)
                    rows.append(entry_row(self.paint, Entry("secret", ["aws", "access", "key", "id"], key_id, "aws-id",
                                                       part), "AWS_ACCESS_KEY_ID=", "restic env"))
                    _, secret, _, part = v.shape_aws_secret(d)
                    rows.append(entry_row(self.paint, Entry("secret", ["aws", "secret", "access", "key"], secret,
                                                       "aws-secret", part), "AWS_SECRET_ACCESS_KEY=", "restic env"))
                d.rng.shuffle(rows)
                lines += rows + [self.prompt("restic snapshots --latest 1"),
                                 self.kept_line("ID        Time                 Host        Tags        Paths",
                                                "restic output"),
                                 self.kept_line("%s  %s 03:%02d:%02d  %-10s              /etc" % (
                                     d.s(HEX, 8), d.date(2025, 2026), d.between(0, 59), d.between(0, 59), self.host),
                                     "restic output")]
            elif form == "borg":
                pw = self.password_entry(["borg", "passphrase"])
                if d.between(0, 1):
                    lines.append(self.twelfth_command("", pw, "BORG_PASSPHRASE=", "BORG_PASSPHRASE prefix",
                                                      " borg create --stats ::'{hostname}-{now}' /etc /home",
                                                      quote=self.twelfth_quote()))
                else:
                    lines.append(self.twelfth_command("", pw, "export BORG_PASSPHRASE=", "export BORG_PASSPHRASE",
                                                      quote=self.twelfth_quote()))
                for text in d.rng.sample(["export BORG_REPO=ssh://borg@%s:22/./%s" % (host, self.host),
                                          "export BORG_PASSCOMMAND='cat /root/.borg-passphrase'",
                                          "export BORG_RSH='ssh -i /root/.ssh/borg_ed25519'",
                                          "borg list --last 3"], 2):
                    lines.append(self.prompt(text))
                lines.append(self.kept_line("Archive name: %s-%s" % (self.host, d.date(2025, 2026)), "borg output"))
            elif form == "duplicity":
                lines.append(self.twelfth_command("", self.password_entry(["passphrase"]), "PASSPHRASE=",
                                                  "PASSPHRASE prefix", " duplicity /home sftp://backup@%s//srv/dup" %
                                                  host, quote=self.twelfth_quote()))
                lines.append(self.prompt("duplicity --encrypt-key %s /etc file:///mnt/usb/etc" %
                                         d.s("0123456789ABCDEF", 16)))
                lines.append(self.kept_line("Last full backup date: none", "duplicity output"))
            else:
                before = "kopia repository connect s3 --bucket=%s --prefix=%s/ " % (
                    d.choice(["acme-kopia", "backups"]), self.host)
                lines.append(self.twelfth_command(before, self.password_entry(), "--password=", "kopia --password",
                                                  quote=self.twelfth_quote()))
                lines += [self.kept_line("Connected to repository.", "kopia output"),
                          self.prompt("kopia repository status | grep -i -E 'storage|config'"),
                          self.kept_line("Config file:         /root/.config/kopia/repository.config", "kopia output"),
                          self.kept_line("Storage type:        s3", "kopia output")]
        return lines

    # --- NetworkManager, iwd, hostapd ---

    def network_manager(self):
        """Wi-Fi and 802.1X secrets: `nmcli connection modify … wifi-sec.psk …`, `nmcli con add … wifi-sec.psk`,
        `nmcli -s -g 802-11-wireless-security.psk connection show` (the passphrase alone), `nmcli
        --show-secrets` rows, a `.nmconnection` keyfile's `psk=` and `password=`, iwd's `Passphrase=` and hex
        `PreSharedKey=`, hostapd's `wpa_passphrase=`; beside `key-mgmt=wpa-psk`, `psk-flags`, SSIDs and UUIDs."""
        d = self.d
        ssid = "%s%s" % (d.choice(["Harbor", "acme", "Office", "Lantern", "guest", "FRITZ!Box 7590", "Kestrel"]),
                         d.choice(["", "-5G", "_EXT", "-corp", " 2.4"]))
        quoted = "'%s'" % ssid
        lines = []
        for form in d.rng.sample(["modify", "add", "get", "show", "keyfile", "iwd", "hostapd"], d.between(1, 2)):
            pw = self.password_entry(["psk"])
            if form == "modify":
                lines.append(self.twelfth_command("nmcli connection modify %s wifi-sec.key-mgmt wpa-psk " % quoted,
                                                  pw, "wifi-sec.psk ", "nmcli wifi-sec.psk",
                                                  quote=self.twelfth_quote()))
                lines.append(self.prompt("nmcli connection up %s" % quoted))
                lines.append(self.kept_line("Connection successfully activated (D-Bus active path: "
                                            "/org/freedesktop/NetworkManager/ActiveConnection/%d)" % d.between(2, 30),
                                            "nmcli output"))
            elif form == "add":
                lines.append(self.twelfth_command("nmcli con add type wifi ifname wlan0 con-name %s ssid %s -- "
                                                  "wifi-sec.key-mgmt wpa-psk " % (quoted, quoted), pw,
                                                  "wifi-sec.psk ", "nmcli wifi-sec.psk", quote=self.twelfth_quote()))
                lines.append(self.kept_line("Connection %s (%s) successfully added." % (quoted, d.uuid()),
                                            "nmcli output"))
            elif form == "get":
                lines += [self.prompt("nmcli -s -g 802-11-wireless-security.psk connection show %s" % quoted),
                          entry_row(self.paint, pw, "", "nmcli -g psk"),
                          self.prompt("nmcli -g 802-11-wireless-security.key-mgmt connection show %s" % quoted),
                          self.kept_line("wpa-psk", "nmcli output")]
            elif form == "show":
                lines.append(self.prompt("nmcli --show-secrets connection show %s | grep -E 'psk|password'" % quoted))
                rows = [entry_row(self.paint, pw, "802-11-wireless-security.psk:%s" % (" " * 12), "nmcli show-secrets"),
                        self.kept_line("802-11-wireless-security.psk-flags:      0 (none)", "nmcli output"),
                        self.kept_line("802-1x.password-flags:                  0 (none)", "nmcli output"),
                        self.kept_line("802-1x.private-key-password:            --", "nmcli output")]
                if d.between(0, 1):
                    rows.append(entry_row(self.paint, self.password_entry(), "802-1x.password:%s" % (" " * 25),
                                                 "nmcli show-secrets"))
                d.rng.shuffle(rows)
                lines += rows
            elif form == "keyfile":
                eap = d.between(0, 1)
                lines += [self.prompt("sudo cat '/etc/NetworkManager/system-connections/%s.nmconnection'" % ssid),
                          self.kept_line("[connection]", "nmconnection"),
                          self.kept_line("id=%s" % ssid, "nmconnection"),
                          self.kept_line("uuid=%s" % d.uuid(), "nmconnection"),
                          self.kept_line("type=wifi", "nmconnection"),
                          self.kept_line("[wifi]", "nmconnection"), self.kept_line("ssid=%s" % ssid, "nmconnection"),
                          self.kept_line("[wifi-security]", "nmconnection")]
                if eap:
                    lines += [self.kept_line("key-mgmt=wpa-eap", "nmconnection"),
                              self.kept_line("[802-1x]", "nmconnection"),
                              self.kept_line("eap=peap;", "nmconnection"),
                              self.kept_line("identity=%s" % self.user, "nmconnection"),
                              entry_row(self.paint, self.password_entry(), "password=", "nmconnection password"),
                              self.kept_line("phase2-auth=mschapv2", "nmconnection"),
                              self.kept_line("ca-cert=/etc/ssl/certs/corp-ca.pem", "nmconnection")]
                else:
                    lines += [self.kept_line("key-mgmt=wpa-psk", "nmconnection"),
                              entry_row(self.paint, pw, "psk=", "nmconnection psk"),
                              self.kept_line("psk-flags=%d" % d.choice([0, 1]), "nmconnection")]
                lines += [self.kept_line("[ipv4]", "nmconnection"), self.kept_line("method=auto", "nmconnection")]
            elif form == "iwd":
                lines += [self.prompt("sudo cat '/var/lib/iwd/%s.psk'" % ssid),
                          self.kept_line("[Security]", "iwd")]
                rows = [entry_row(self.paint, pw, "Passphrase=", "iwd passphrase")]
                if d.between(0, 1):
                    rows.append(entry_row(self.paint, Entry("secret", ["pre", "shared", "key"], d.s(HEX, 64), "hex-psk"),
                                                 "PreSharedKey=", "iwd psk"))
                rows.append(self.kept_line("[Settings]", "iwd"))
                rows.append(self.kept_line("AutoConnect=%s" % d.choice(["true", "false"]), "iwd"))
                lines += rows
            else:
                lines += [self.prompt(d.choice(["grep -v '^#' /etc/hostapd/hostapd.conf", "cat hostapd.conf"]))]
                rows = [self.kept_line(text, "hostapd") for text in [
                    "interface=wlan0", "ssid=%s" % ssid, "hw_mode=%s" % d.choice(["g", "a"]),
                    "channel=%d" % d.choice([1, 6, 11, 36]), "wpa=2", "wpa_key_mgmt=WPA-PSK",
                    "rsn_pairwise=CCMP"]]
                rows.insert(d.between(2, len(rows)), entry_row(self.paint, pw, "wpa_passphrase=", "hostapd passphrase"))
                if d.between(0, 1):
                    rows.append(self.kept_line("wpa_psk_file=/etc/hostapd/hostapd.wpa_psk", "hostapd"))
                lines += rows
        return lines

    # --- OpenVPN ---

    def ovpn_block(self, tag, label, rows, role, kind):
        """An inline block of an OpenVPN profile: `<tag>`, the armour, `rows` base64 or hex rows (secrets of
        `kind` or public rows) and the closing tag."""
        d = self.d
        colour = self.paint.value_colour("secret" if role == "secret" else "harmless")
        lines = [self.kept_line("<%s>" % tag, "ovpn")]
        if tag == "ta.key":
            lines += [self.kept_line("#", "ovpn comment"), self.kept_line("# 2048 bit OpenVPN static key",
                                                                         "ovpn comment"),
                      self.kept_line("#", "ovpn comment")]
        begin = "-----BEGIN %s-----" % label
        lines.append(Line(armour=True).put(begin, colour) if role == "secret" else self.kept_line(begin, "ovpn"))
        for index in range(rows):
            if kind == "static-key":
                body = d.s(HEX, 32)
            else:
                body = d.s(B64, 64) if index < rows - 1 else d.s(B64, d.between(12, 60)) + d.choice(["", "="])
            if role == "secret":
                info = {"name": "%s line %d" % (tag, index + 1), "shape": kind, "value": body, "secret": body,
                        "syntax": "ovpn %s" % tag, "kind": "secret", "match": "text",
                        "colour": self.paint.name_of(colour)}
                lines.append(Line().put(body, colour, ("secret", info)))
            else:
                lines.append(Line().put(body, colour, ("keep", "public certificate")))
        end = "-----END %s-----" % label
        lines.append(Line(armour=True).put(end, colour) if role == "secret" else self.kept_line(end, "ovpn"))
        lines.append(self.kept_line("</%s>" % tag, "ovpn"))
        return lines

    def openvpn_profile(self):
        """An OpenVPN client profile: `remote`, `auth-user-pass`, an inline public `<ca>` or `<cert>`, an inline
        private `<key>` and a `<tls-auth>`/`<tls-crypt>` static key (hex rows, each a secret); `head` of a
        `ta.key`; the `auth-user-pass` file's user and password rows."""
        d = self.d
        host = "vpn.%s" % d.choice(["example.com", "acme.net", "corp.example.org"])
        creds = d.choice(["/etc/openvpn/client/auth.txt", "creds.txt", "/etc/openvpn/login.conf"])
        lines = []
        for form in d.rng.sample(["profile", "static", "creds"], 1 if d.between(0, 2) else 2):
            if form == "profile":
                lines += [self.prompt(d.choice(["cat client.ovpn", "cat /etc/openvpn/client/%s.conf" %
                                                d.choice(["office", "prod", "corp"])])),
                          self.kept_line("client", "ovpn"),
                          self.kept_line("remote %s %d" % (host, d.choice([1194, 443])), "ovpn"),
                          self.kept_line("auth-user-pass%s" % d.choice(["", " " + creds]), "ovpn")]
                lines += [self.kept_line(text, "ovpn") for text in d.rng.sample(
                    ["dev tun", "proto %s" % d.choice(["udp", "tcp"]), "remote-cert-tls server", "cipher AES-256-GCM",
                     "verb 3"], d.between(0, 2))]
                if d.between(0, 1):
                    lines += self.ovpn_block(d.choice(["ca", "cert"]), "CERTIFICATE", d.between(1, 2), "harmless",
                                             "certificate")
                if d.between(0, 1):
                    lines += self.ovpn_block("key", "PRIVATE KEY", d.between(2, 3), "secret", "private-key")
                else:
                    tag = d.choice(["tls-auth", "tls-crypt"])
                    if tag == "tls-auth":
                        lines.append(self.kept_line("key-direction 1", "ovpn"))
                    lines += self.ovpn_block(tag, "OpenVPN Static key V1", d.between(2, 4), "secret", "static-key")
            elif form == "static":
                rows = d.between(3, 5)
                path = d.choice(["ta.key", "/etc/openvpn/server/ta.key", "tls-crypt.key"])
                lines.append(self.prompt("sudo head -n %d %s" % (rows + 4, path)))
                lines += self.ovpn_block("ta.key", "OpenVPN Static key V1", rows, "secret", "static-key")[1:-2]
                lines.append(self.prompt("openvpn --genkey secret %s.new" % path.split("/")[-1]))
            else:
                lines += [self.prompt("sudo cat %s" % creds), self.kept_line(d.choice([self.user, "vpn-%s" % self.user,
                                                                                         "svc-backup"]), "ovpn user"),
                          entry_row(self.paint, self.password_entry(), "", "ovpn auth-user-pass"),
                          self.prompt("ls -l %s" % creds),
                          self.kept_line("-rw------- 1 root root %d %s %s" % (d.between(20, 40), d.date(2025, 2026),
                                                                             creds), "ls")]
        return lines

    # --- PowerShell and cmd credentials ---

    def powershell_credentials(self):
        """Credentials in PowerShell and cmd: `PSCredential` built from `ConvertTo-SecureString '…'
        -AsPlainText -Force`, `New-LocalUser -Password (…)`, `Set-ADAccountPassword -NewPassword (…)`,
        `Invoke-Sqlcmd -Password`, `net user NAME PASS /add`, `net use … /user:DOM\\u PASS`, `cmdkey /pass:`;
        beside `Get-Credential`, `Read-Host -AsSecureString`, `$env:` and `$variable` values, `Import-Clixml`
        and `cmdkey /list`."""
        d = self.d
        where = d.choice(["C:\\Users\\%s" % self.user, "C:\\ops", "C:\\Windows\\system32", "D:\\deploy"])
        domain = d.choice(["CORP", "ACME", "ad.example.com"])
        account = d.choice(["svc_backup", "svc-sql", "deploy", "Administrator"])
        ps = "PS %s> " % where
        cmd = "%s>" % where
        lines = []

        def command(prompt, before, e, sign, syntax, after="", quote=""):
            line = Line().put(prompt, None, ("keep", "prompt")).put(before, None, ("keep", "command"))
            put_entry(line, self.paint, e, sign, syntax, quote=quote)
            if after:
                line.put(after, None, ("keep", "command"))
            return line

        secure = "ConvertTo-SecureString %s -AsPlainText -Force"
        forms = d.rng.sample(["pscredential", "localuser", "adpassword", "sqlcmd", "netuser", "netuse", "cmdkey"],
                             d.between(2, 3))
        for form in forms:
            pw = self.password_entry()
            q = d.choice(["'", '"'])
            if form == "pscredential":
                if d.between(0, 1):
                    lines.append(command(ps, "$pw = ", pw, "ConvertTo-SecureString ", "ConvertTo-SecureString",
                                         " -AsPlainText -Force", quote=q))
                    lines.append(Line().put(ps, None, ("keep", "prompt")).put(
                        "$cred = New-Object System.Management.Automation.PSCredential('%s\\%s', $pw)" % (
                            domain, account), None, ("keep", "command")))
                else:
                    lines.append(command(ps, "$cred = [pscredential]::new('%s\\%s', (" % (domain, account), pw,
                                         "ConvertTo-SecureString ", "pscredential new", " -AsPlainText -Force))",
                                         quote=q))
                lines.append(Line().put(ps, None, ("keep", "prompt")).put(
                    "Enter-PSSession -ComputerName %s -Credential $cred" % self.twelfth_host(), None,
                    ("keep", "command")))
            elif form == "localuser":
                lines.append(command(ps, "New-LocalUser -Name '%s' -Password (" % account, pw,
                                     d.choice(["ConvertTo-SecureString -String ", "ConvertTo-SecureString "]),
                                     "New-LocalUser -Password", " -AsPlainText -Force) -FullName 'Backup service'",
                                     quote=q))
            elif form == "adpassword":
                lines.append(command(ps, "Set-ADAccountPassword -Identity %s -Reset -NewPassword (" % self.user, pw,
                                     "ConvertTo-SecureString -AsPlainText ", "Set-ADAccountPassword", " -Force)",
                                     quote=q))
            elif form == "sqlcmd":
                lines.append(command(ps, "Invoke-Sqlcmd -ServerInstance %s -Username sa " % self.twelfth_host(), pw,
                                     "-Password ", "Invoke-Sqlcmd -Password", ' -Query "SELECT @@VERSION"', quote=q))
            elif form == "netuser":
                lines.append(command(cmd, "net user %s " % account, pw, "", "net user NAME PASS", " /add"))
                lines.append(self.kept_line("The command completed successfully.", "cmd output"))
            elif form == "netuse":
                lines.append(command(cmd, "net use Z: \\\\%s\\%s " % (self.twelfth_host().split(".")[0],
                                                                      d.choice(["share", "finance", "deploy$"])),
                                     pw, "", "net use PASS", " /user:%s\\%s /persistent:no" % (domain, account)))
            else:
                lines.append(command(cmd, "cmdkey /add:%s /user:%s\\%s " % (self.twelfth_host(), domain, account), pw,
                                     "/pass:", "cmdkey /pass:"))
                lines.append(self.kept_line("CMDKEY: Credential added successfully.", "cmd output"))
        harmless = ["$cred = Get-Credential -UserName '%s\\%s'" % (domain, account),
                    "$pw = Read-Host -AsSecureString 'Password'",
                    "$pw = " + secure % "$env:SQL_PASSWORD",
                    "$cred = Import-Clixml -Path C:\\secure\\%s.xml" % account,
                    "New-LocalUser -Name '%s' -Password $pw -PasswordNeverExpires" % account,
                    "Invoke-Sqlcmd -ServerInstance %s -Credential $cred -Query 'SELECT 1'" % self.twelfth_host()]
        for text in d.rng.sample(harmless, d.between(1, 2)):
            lines.insert(d.choice([0, len(lines)]), Line().put(ps, None, ("keep", "prompt")).put(
                text, None, ("keep", "command")))
        if "cmdkey" in forms or d.between(0, 2) == 0:
            lines += [Line().put(cmd, None, ("keep", "prompt")).put("cmdkey /list:%s" % self.twelfth_host(), None,
                                                                    ("keep", "command")),
                      self.kept_line("    Type: Domain Password", "cmd output"),
                      self.kept_line("    User: %s\\%s" % (domain, account), "cmd output")]
        return lines

    # --- remote consoles ---

    def remote_consoles(self):
        """Passwords of remote consoles on their command lines: `xfreerdp /p:`, `rdesktop -p`, `ipmitool -P`,
        `x11vnc -passwd`, `vncpasswd -f`; beside `/from-stdin`, `ipmitool -E` and `-f` files, `-rfbauth` and the
        tools' outputs."""
        d = self.d
        lines = []
        for form in d.rng.sample(["xfreerdp", "rdesktop", "ipmitool", "x11vnc", "vncpasswd"], d.between(2, 3)):
            host = self.twelfth_host()
            pw = self.password_entry()
            user = d.choice(["Administrator", "admin", "ADMIN", "root", self.user])
            if form == "xfreerdp":
                lines.append(self.twelfth_command("xfreerdp /v:%s /u:%s " % (host, user), pw, "/p:", "xfreerdp /p:",
                                                  " /cert:ignore /size:1600x900", quote=d.choice(["", "'"])))
                lines.append(self.prompt("xfreerdp /v:%s /u:%s /from-stdin /dynamic-resolution" % (host, user)))
            elif form == "rdesktop":
                lines.append(self.twelfth_command("rdesktop -u %s " % user, pw, "-p ", "rdesktop -p",
                                                  " -g 1600x900 %s" % host, quote=self.twelfth_quote()))
            elif form == "ipmitool":
                bmc = "bmc-%02d.%s" % (d.between(1, 40), d.choice(["internal", "oob.example.com"]))
                lines += [self.twelfth_command("ipmitool -I lanplus -H %s -U %s " % (bmc, user), pw, "-P ",
                                               "ipmitool -P", " chassis power status", quote=self.twelfth_quote()),
                          self.kept_line("Chassis Power is %s" % d.choice(["on", "off"]), "ipmitool output"),
                          self.prompt(d.choice(["ipmitool -I lanplus -H %s -U %s -E sel list | tail -2" % (bmc, user),
                                                "ipmitool -I lanplus -H %s -U %s -f /root/.ipmi_pass sdr" % (
                                                    bmc, user)]))]
            elif form == "x11vnc":
                lines += [self.twelfth_command("x11vnc -display :0 -forever ", pw, "-passwd ", "x11vnc -passwd",
                                               " -rfbport 5900", quote=self.twelfth_quote()),
                          self.prompt("x11vnc -display :0 -rfbauth ~/.vnc/passwd -shared")]
            else:
                lines += [self.twelfth_command("echo ", pw, "", "vncpasswd -f", " | vncpasswd -f > ~/.vnc/passwd",
                                               quote=self.twelfth_quote()),
                          self.prompt("chmod 600 ~/.vnc/passwd"),
                          self.prompt("vncserver :1 -geometry 1600x900 -depth 24")]
        return lines

    # --- network devices' shared secrets ---

    def device_secrets(self):
        """Network devices' shared secrets: FreeRADIUS `clients.conf` (`secret = …`), snmpd.conf's `rocommunity`
        and `createUser … SHA "…" AES "…"`, `snmpwalk -c …` and `-A …`/`-X …`, PPP's `chap-secrets`; beside
        the `public` community, `$ENV{…}` references, addresses and the tools' outputs."""
        d = self.d
        lines = []
        for form in d.rng.sample(["radius", "snmpd", "snmpwalk", "chap"], d.between(1, 2)):
            if form == "radius":
                lines.append(self.prompt(d.choice(["sudo cat /etc/freeradius/3.0/clients.conf | grep -v '^#'",
                                                   "sudo sed -n '/^client/,/^}/p' /etc/raddb/clients.conf"])))
                for name in d.rng.sample(["localhost", "ap-floor%d" % d.between(1, 9), "vpn-gw", "switches"],
                                         d.between(1, 2)):
                    lines += [self.kept_line("client %s {" % name, "radius"),
                              self.kept_line("    ipaddr = %s" % ("127.0.0.1" if name == "localhost" else
                                                                  "10.%d.%d.0/24" % (d.between(0, 99),
                                                                                     d.between(0, 254))), "radius")]
                    if name != "localhost" or d.between(0, 1):
                        lines.append(entry_row(self.paint, self.password_entry(["secret"]), "secret = ", "radius secret",
                                                      indent="    "))
                    else:
                        lines.append(self.kept_line("    secret = $ENV{RADIUS_SECRET}", "radius"))
                    lines += [self.kept_line("    require_message_authenticator = %s" % d.choice(["yes", "no"]),
                                             "radius"), self.kept_line("}", "radius")]
            elif form == "snmpd":
                lines.append(self.prompt("grep -E '^(rocommunity|rwcommunity|createUser|rouser|sysLocation)' "
                                         "/etc/snmp/snmpd.conf"))
                rows = [self.kept_line("rocommunity public 127.0.0.1", "snmpd"),
                        self.kept_line("sysLocation    %s" % d.choice(["Rack 4, DC1", "Server room", "Berlin DC"]),
                                       "snmpd"),
                        self.kept_line("rouser monitor authPriv", "snmpd")]
                rows.append(entry_row(self.paint, Entry("secret", ["community"], d.mixed(d.between(10, 16)), "random"),
                                             d.choice(["rocommunity ", "rwcommunity "]), "snmpd community",
                                             after=" 10.%d.0.0/16" % d.between(0, 99)))
                if d.between(0, 1):
                    line = Line().put("createUser monitor SHA ", None)
                    put_entry(line, self.paint, self.password_entry(["auth", "pass"]), "", "snmpd createUser",
                              quote='"')
                    line.put(" AES ", None)
                    put_entry(line, self.paint, self.password_entry(["priv", "pass"]), "", "snmpd createUser",
                              quote='"')
                    rows.append(line)
                d.rng.shuffle(rows)
                lines += rows
            elif form == "snmpwalk":
                host = "%s.%s" % (d.choice(["sw-core-01", "fw01", "ups-2", "printer-3f"]), d.choice(["internal",
                                                                                                    "corp.local"]))
                if d.between(0, 1):
                    lines.append(self.twelfth_command("snmpwalk -v2c ", Entry("secret", ["community"], d.mixed(
                        d.between(10, 16)), "random"), "-c ", "snmpwalk -c", " %s system" % host))
                else:
                    line = Line().put("snmpwalk -v3 -l authPriv -u monitor -a SHA ", None, ("keep", "command"))
                    put_entry(line, self.paint, self.password_entry(["auth", "pass"]), "-A ", "snmpwalk -A",
                              quote=self.twelfth_quote())
                    line.put(" -x AES ", None, ("keep", "command"))
                    put_entry(line, self.paint, self.password_entry(["priv", "pass"]), "-X ", "snmpwalk -X",
                              quote=self.twelfth_quote())
                    line.put(" %s sysUpTime.0" % host, None, ("keep", "command"))
                    lines.append(self.prompt("", line))
                lines += [self.kept_line("SNMPv2-MIB::sysDescr.0 = STRING: %s" % d.choice(
                    ["Linux fw01 6.1.0-18-amd64", "Cisco IOS Software, C2960X", "HP ETHERNET MULTI-ENVIRONMENT"]),
                    "snmp output"),
                          self.prompt("snmpget -v2c -c public localhost SNMPv2-MIB::sysUpTime.0"),
                          self.kept_line("DISMAN-EVENT-MIB::sysUpTimeInstance = Timeticks: (%d) %d days" % (
                              d.between(10 ** 6, 10 ** 9), d.between(1, 400)), "snmp output")]
            else:
                lines += [self.prompt("sudo cat /etc/ppp/chap-secrets"),
                          self.kept_line("# Secrets for authentication using CHAP", "chap"),
                          self.kept_line("# client        server  secret                  IP addresses", "chap")]
                for name in d.rng.sample([self.user, "branch-01", "modem", "alice", "vpnuser"], d.between(1, 2)):
                    line = Line().put('"%s"        *       ' % name, None)
                    put_entry(line, self.paint, self.password_entry(["secret"]), "", "chap-secrets", quote='"')
                    line.put("    *", None)
                    lines.append(line)
        return lines

    # --- CI pipelines ---

    def ci_pipelines(self):
        """Literal secrets in CI pipelines: a Jenkinsfile's `environment { NAME = '…' }` beside `credentials('…')`,
        Travis's `env: global:` items beside encrypted `secure:` values, Azure Pipelines' `variables:` (`- name:`
        then `value:`) beside `$(var)` and variable groups, a Bitbucket pipe's `variables:` beside `$VAR`,
        CircleCI's `environment:` and Drone's `from_secret:`."""
        d = self.d
        form = d.choice(["jenkins", "travis", "azure", "bitbucket", "circleci", "drone"])
        e = self.secret_entry()
        name = v.render_wide_name(e.parts, "upper")
        pw = self.password_entry()
        pw_name = d.choice(["DB_PASSWORD", "SMTP_PASS", "ADMIN_PASSWORD", "REGISTRY_PASSWORD"])
        if form == "jenkins":
            lines = [self.prompt("sed -n '1,12p' Jenkinsfile"), self.kept_line("pipeline {", "jenkinsfile"),
                     self.kept_line("    agent any", "jenkinsfile"), self.kept_line("    environment {", "jenkinsfile")]
            rows = [entry_row(self.paint, e, "%s = " % name, "jenkinsfile environment", quote="'", indent=" " * 8),
                    entry_row(self.paint, pw, "%s = " % pw_name, "jenkinsfile environment", quote='"', indent=" " * 8),
                    self.kept_line("        AWS_CREDS = credentials('aws-%s')" % d.choice(v.ENVIRONMENTS),
                                   "jenkinsfile"),
                    self.kept_line("        APP_ENV = '%s'" % d.choice(v.ENVIRONMENTS), "jenkinsfile"),
                    self.kept_line("        REGISTRY = 'registry.%s'" % d.choice(["example.com", "acme.net"]),
                                   "jenkinsfile")]
            d.rng.shuffle(rows)
            lines += rows + [self.kept_line("    }", "jenkinsfile"), self.kept_line("    stages {", "jenkinsfile"),
                             self.kept_line("        stage('Deploy') { steps { withCredentials([string("
                                            "credentialsId: 'slack', variable: 'SLACK')]) {", "jenkinsfile")]
        elif form == "travis":
            lines = [self.prompt("cat .travis.yml"), self.kept_line("language: %s" % d.choice(["node_js", "python"]),
                                                                    "travis"),
                     self.kept_line("env:", "travis"), self.kept_line("  global:", "travis")]
            rows = [entry_row(self.paint, e, "- %s=" % name, "travis env global", indent="    "),
                    entry_row(self.paint, pw, "- %s=" % pw_name, "travis env global", indent="    ",
                                     quote=self.twelfth_quote()),
                    self.kept_line("    - NODE_ENV=test", "travis"),
                    self.kept_line('    - secure: "%s"' % d.s(B64, 64), "travis encrypted")]
            d.rng.shuffle(rows)
            lines += rows + [self.kept_line("script: npm test", "travis")]
        elif form == "azure":
            lines = [self.prompt("cat azure-pipelines.yml"), self.kept_line("trigger:", "azure"),
                     self.kept_line("- main", "azure"), self.kept_line("variables:", "azure"),
                     self.kept_line("- group: %s-secrets" % d.choice(v.ENVIRONMENTS), "azure")]
            var = d.choice(["sqlPassword", "adminPassword", "smtpPass"])
            lines += [self.kept_line("- name: %s" % var, "azure"),
                      entry_row(self.paint, pw, "value: ", "azure variables value", indent="  ", quote=self.twelfth_quote()),
                      self.kept_line("- name: %s" % d.choice(["buildConfiguration", "vmImage"]), "azure"),
                      self.kept_line("  value: '%s'" % d.choice(["Release", "ubuntu-latest"]), "azure"),
                      self.kept_line("- name: apiToken", "azure"),
                      entry_row(self.paint, e, "value: ", "azure variables value", indent="  "),
                      self.kept_line("steps:", "azure"),
                      self.kept_line("- script: ./deploy.sh --password $(%s)" % var, "azure")]
        elif form == "bitbucket":
            lines = [self.prompt("sed -n '/pipe:/,$p' bitbucket-pipelines.yml"),
                     self.kept_line("        - pipe: atlassian/%s:%d.%d.%d" % (
                         d.choice(["aws-s3-deploy", "ssh-run", "docker-push"]), d.between(0, 3), d.between(0, 9),
                         d.between(0, 9)), "bitbucket"),
                     self.kept_line("          variables:", "bitbucket")]
            rows = [self.kept_line("            AWS_ACCESS_KEY_ID: $AWS_ACCESS_KEY_ID", "bitbucket"),
                    self.kept_line("            AWS_DEFAULT_REGION: '%s'" % d.choice(["eu-west-1", "us-east-1"]),
                                   "bitbucket"),
                    entry_row(self.paint, e, "%s: " % name, "bitbucket pipe variables", indent=" " * 12, quote="'"),
                    entry_row(self.paint, pw, "%s: " % pw_name, "bitbucket pipe variables", indent=" " * 12,
                                     quote=self.twelfth_quote()),
                    self.kept_line("            LOCAL_PATH: 'dist'", "bitbucket")]
            d.rng.shuffle(rows)
            lines += rows
        elif form == "circleci":
            lines = [self.prompt("sed -n '1,14p' .circleci/config.yml"), self.kept_line("version: 2.1", "circleci"),
                     self.kept_line("jobs:", "circleci"), self.kept_line("  build:", "circleci"),
                     self.kept_line("    docker:", "circleci"),
                     self.kept_line("      - image: cimg/%s" % d.choice(["node:20.11", "python:3.12"]), "circleci"),
                     self.kept_line("        environment:", "circleci")]
            rows = [entry_row(self.paint, e, "%s: " % name, "circleci environment", indent=" " * 10),
                    entry_row(self.paint, pw, "%s: " % pw_name, "circleci environment", indent=" " * 10,
                                     quote=self.twelfth_quote()),
                    self.kept_line("          NODE_ENV: test", "circleci"),
                    self.kept_line("          DATABASE_URL: postgres://localhost:5432/test", "circleci")]
            d.rng.shuffle(rows)
            lines += rows + [self.kept_line("    steps: [checkout]", "circleci")]
        else:
            lines = [self.prompt("cat .drone.yml"), self.kept_line("kind: pipeline", "drone"),
                     self.kept_line("steps:", "drone"), self.kept_line("- name: publish", "drone"),
                     self.kept_line("  image: plugins/docker", "drone"), self.kept_line("  settings:", "drone"),
                     self.kept_line("    username: %s" % d.choice(["deploy", "ci-bot"]), "drone"),
                     entry_row(self.paint, pw, "password: ", "drone settings", indent="    ", quote=self.twelfth_quote()),
                     self.kept_line("  environment:", "drone"),
                     self.kept_line("    PLUGIN_%s:" % pw_name, "drone"),
                     self.kept_line("      from_secret: %s" % pw_name.lower(), "drone"),
                     entry_row(self.paint, e, "%s: " % name, "drone environment", indent="    ")]
        return lines

    # --- package registries ---

    def package_tokens(self):
        """Package registries' tokens and passwords: cargo's `credentials.toml` (`token = "cio…"`),
        `~/.gem/credentials` (`:rubygems_api_key:`), `twine upload -p`, `poetry config pypi-token.… ` and
        `http-basic.… user pass`, `helm repo add --password`, `gradle.properties`' signing and repository
        passwords; beside sparse index URLs, `credential-provider`, key IDs, keyring paths and `$VAR`s."""
        d = self.d
        lines = []
        for form in d.rng.sample(["cargo", "gem", "twine", "poetry", "helm", "gradle"], d.between(1, 2)):
            if form == "cargo":
                token = Entry("secret", ["token"], "cio" + d.s(v.ALNUM, 32), "cargo-token")
                token.secret = token.value[3:]
                lines += [self.prompt("cat ~/.cargo/credentials.toml"), self.kept_line("[registry]", "toml"),
                          entry_row(self.paint, token, "token = ", "cargo credentials", quote='"')]
                if d.between(0, 1):
                    lines += [self.kept_line("[registries.%s]" % d.choice(["acme", "internal"]), "toml"),
                              entry_row(self.paint, self.secret_entry(), "token = ", "cargo credentials", quote='"')]
                lines += [self.prompt("grep -A2 registries ~/.cargo/config.toml"),
                          self.kept_line("[registries.acme]", "toml"),
                          self.kept_line('index = "sparse+https://cargo.%s/index/"' % d.choice(
                              ["acme.dev", "example.com"]), "toml"),
                          self.kept_line('credential-provider = "cargo:token"', "toml")]
            elif form == "gem":
                key = Entry("secret", ["rubygems", "api", "key"], "rubygems_" + d.s(HEX, 48), "rubygems")
                key.secret = key.value[9:]
                lines += [self.prompt("cat ~/.gem/credentials"), self.kept_line("---", "yaml"),
                          entry_row(self.paint, key, ":rubygems_api_key: ", "gem credentials")]
                if d.between(0, 1):
                    _, value, _, part = v.shape_github_classic(d)
                    lines.append(entry_row(self.paint, Entry("secret", ["github"], value, "github-classic", part),
                                                  ":github: Bearer ", "gem credentials"))
            elif form == "twine":
                _, value, _, part = v.shape_pypi(d)
                lines += [self.twelfth_command("twine upload -u __token__ ", Entry("secret", ["pypi"], value, "pypi",
                                                                                    part), "-p ", "twine -p",
                                               " dist/*"),
                          self.prompt("twine upload --repository testpypi dist/*"),
                          self.kept_line("Uploading %s-%s-py3-none-any.whl" % (d.choice(v.PRODUCTS),
                                                                               "%d.%d.%d" % (d.between(0, 3),
                                                                                             d.between(0, 20),
                                                                                             d.between(0, 9))),
                                         "twine output")]
            elif form == "poetry":
                if d.between(0, 1):
                    _, value, _, part = v.shape_pypi(d)
                    lines.append(self.twelfth_command("poetry config pypi-token.pypi ", Entry(
                        "secret", ["pypi", "token"], value, "pypi", part), "", "poetry config pypi-token"))
                else:
                    lines.append(self.twelfth_command("poetry config http-basic.%s %s " % (
                        d.choice(["acme", "internal", "private"]), d.choice(["deploy", "ci", self.user])),
                        self.password_entry(), "", "poetry config http-basic", quote=self.twelfth_quote()))
                lines.append(self.prompt(d.choice(["poetry config repositories.acme https://pypi.acme.dev/simple/",
                                                   "poetry config pypi-token.pypi $PYPI_TOKEN",
                                                   "poetry config virtualenvs.in-project true"])))
            elif form == "helm":
                repo = d.choice(["acme", "internal", "charts"])
                lines += [self.twelfth_command("helm repo add %s https://charts.%s --username %s " % (
                    repo, d.choice(["acme.dev", "example.com"]), d.choice(["deploy", "robot$ci"])),
                    self.password_entry(), "--password ", "helm repo add --password", quote=self.twelfth_quote()),
                          self.kept_line('"%s" has been added to your repositories' % repo, "helm output"),
                          self.prompt("helm repo add bitnami https://charts.bitnami.com/bitnami")]
            else:
                lines.append(self.prompt("cat ~/.gradle/gradle.properties"))
                rows = [entry_row(self.paint, self.password_entry(["signing", "password"]), "signing.password=",
                                         "gradle properties"),
                        entry_row(self.paint, self.password_entry(["repository", "password"]), "%s=" % d.choice(
                            ["mavenCentralPassword", "ossrhPassword", "nexusPassword"]), "gradle properties"),
                        self.kept_line("signing.keyId=%s" % d.s("0123456789ABCDEF", 8), "gradle"),
                        self.kept_line("signing.secretKeyRingFile=/home/%s/.gnupg/secring.gpg" % self.user,
                                       "gradle"),
                        self.kept_line("mavenCentralUsername=%s" % d.choice(["acme-release", self.user]), "gradle"),
                        self.kept_line("org.gradle.jvmargs=-Xmx%dg" % d.choice([2, 4]), "gradle")]
                d.rng.shuffle(rows)
                lines += rows
        return lines

    # --- container registries ---

    def registry_logins(self):
        """Container registries' logins: `podman login -p`, `buildah login --password`, `oras login -p`, `crane
        auth login -p`, `helm registry login -p`, `skopeo … --creds user:pass` and `--src-creds`, `kubectl create
        secret docker-registry --docker-password=` (with the e-mail, a contact); beside `--password-stdin`,
        `--creds "$USER:$TOKEN"`, `--authfile` paths and `Login Succeeded!`."""
        d = self.d
        lines = []
        registry = d.choice(["quay.io", "ghcr.io", "registry.acme.dev", "harbor.corp.local", "%s.azurecr.io" %
                             d.choice(v.PRODUCTS)])
        image = "%s/%s/%s:%d.%d" % (registry, d.choice(["acme", "platform"]), d.choice(v.PRODUCTS), d.between(1, 9),
                                    d.between(0, 30))
        user = d.choice(["robot$ci", "deploy", self.user, "acme+builder"])
        shown_user = "'%s'" % user if "$" in user else user
        for form in d.rng.sample(["podman", "buildah", "oras", "crane", "helm", "skopeo", "kubectl"], d.between(2, 3)):
            pw = self.password_entry() if d.between(0, 1) else self.secret_entry()
            if form in ("podman", "buildah", "oras", "crane", "helm"):
                before = {"podman": "podman login -u %s " % shown_user,
                          "buildah": "buildah login --username %s " % shown_user,
                          "oras": "oras login -u %s " % shown_user,
                          "crane": "crane auth login %s -u %s " % (registry, shown_user),
                          "helm": "helm registry login %s --username %s " % (registry, shown_user)}[form]
                sign = d.choice(["-p ", "--password "]) if form != "buildah" else "--password "
                after = "" if form in ("crane", "helm") else " " + registry
                lines += [self.twelfth_command(before, pw, sign, "%s login -p" % form, after,
                                               quote=self.twelfth_quote()),
                          self.kept_line("Login Succeeded!", "login output")]
            elif form == "skopeo":
                line = Line().put("skopeo copy ", None, ("keep", "command"))
                line.put(d.choice(["--src-creds ", "--dest-creds ", "--creds "]) + user + ":", None,
                         ("keep", "command"))
                put_entry(line, self.paint, pw, "", "skopeo --creds user:pass")
                line.put(" docker://%s docker://%s" % (image, image.replace(registry, "backup.%s" % registry)),
                         None, ("keep", "command"))
                lines.append(self.prompt("", line))
            else:
                first, last, email, _ = made_up_person(d)
                line = Line().put("kubectl create secret docker-registry regcred --docker-server=%s "
                                  "--docker-username=%s " % (registry, shown_user), None, ("keep", "command"))
                put_entry(line, self.paint, pw, "--docker-password=", "kubectl --docker-password",
                          quote=self.twelfth_quote())
                line.put(" ", None)
                put_entry(line, self.paint, email, "--docker-email=", "kubectl --docker-email")
                lines += [self.prompt("", line), self.kept_line("secret/regcred created", "kubectl output")]
        for text in d.rng.sample(['echo "$REGISTRY_TOKEN" | podman login -u %s --password-stdin %s' % (
                shown_user, registry), 'skopeo inspect --creds "$REG_USER:$REG_TOKEN" docker://%s' % image,
                "podman login --authfile ${XDG_RUNTIME_DIR}/containers/auth.json %s" % registry,
                "podman login --get-login %s" % registry], d.between(1, 2)):
            lines.insert(d.choice([0, len(lines)]), self.prompt(text))
        return lines

    # --- password changes ---

    def password_changes(self):
        """Passwords set on command lines: `echo 'user:pass' | chpasswd`, `passwd` fed the password twice,
        `kinit` fed one, `ldappasswd -s`, `smbpasswd -s`, `mysqladmin password`, `openssl passwd -6` and the hash
        it prints (a secret too); beside `chpasswd -e` of a file, `kinit -kt` keytabs, `klist` and `chage -l`."""
        d = self.d
        lines = []
        for form in d.rng.sample(["chpasswd", "passwd", "kinit", "ldappasswd", "smbpasswd", "mysqladmin", "openssl"],
                                 d.between(2, 3)):
            pw = self.password_entry()
            user = d.choice(["alice", "deploy", "svc_app", self.user, "jenkins"])
            q = d.choice(["'", '"'])
            if form == "chpasswd":
                lines.append(self.twelfth_command("echo %s%s:" % (q, user), pw, "", "chpasswd user:pass",
                                                  "%s | sudo chpasswd" % q))
                lines.append(self.prompt("sudo chpasswd -e < /root/hashes.txt"))
            elif form == "passwd":
                line = Line().put("echo -e %s" % q, None, ("keep", "command"))
                put_entry(line, self.paint, pw, "", "passwd fed twice")
                # The two copies are one quoted argument: the "\n" between them goes with them.
                line.put("\\n", None)
                put_entry(line, self.paint, Entry("secret", ["password"], pw.value, "password"), "",
                          "passwd fed twice")
                line.put("%s | sudo passwd %s" % (q, user), None, ("keep", "command"))
                lines += [self.prompt("", line),
                          self.kept_line("passwd: password updated successfully", "passwd output"),
                          self.prompt("sudo chage -l %s | head -2" % user),
                          self.kept_line("Last password change                                    : %s" %
                                         d.date(2025, 2026), "chage output")]
            elif form == "kinit":
                realm = d.choice(["CORP.EXAMPLE.COM", "AD.ACME.NET"])
                lines += [self.twelfth_command("printf '%s\\n' ", pw, "", "kinit fed", " | kinit %s@%s" % (user, realm),
                                               quote="'"),
                          self.prompt("kinit -kt /etc/krb5.keytab host/%s.%s@%s" % (self.host, realm.lower(), realm)),
                          self.prompt("klist | head -3"),
                          self.kept_line("Ticket cache: FILE:/tmp/krb5cc_%d" % d.between(1000, 1010), "klist output"),
                          self.kept_line("Default principal: %s@%s" % (user, realm), "klist output")]
            elif form == "ldappasswd":
                base = d.choice(["dc=example,dc=com", "dc=acme,dc=net"])
                line = Line().put("ldappasswd -H ldap://%s -x -D 'cn=admin,%s' " % (self.twelfth_host(), base), None,
                                  ("keep", "command"))
                put_entry(line, self.paint, self.password_entry(["bind", "password"]), "-w ", "ldappasswd -w",
                          quote=self.twelfth_quote())
                line.put(" ", None)
                put_entry(line, self.paint, pw, "-s ", "ldappasswd -s", quote=self.twelfth_quote())
                line.put(" 'uid=%s,ou=people,%s'" % (user, base), None, ("keep", "command"))
                lines.append(self.prompt("", line))
            elif form == "smbpasswd":
                line = Line().put("(echo ", None, ("keep", "command"))
                put_entry(line, self.paint, pw, "", "smbpasswd fed", quote=q)
                line.put("; echo ", None, ("keep", "command"))
                put_entry(line, self.paint, Entry("secret", ["password"], pw.value, "password"), "", "smbpasswd fed",
                          quote=q)
                line.put(") | sudo smbpasswd -s -a %s" % user, None, ("keep", "command"))
                lines += [self.prompt("", line), self.kept_line("Added user %s." % user, "smbpasswd output")]
            elif form == "mysqladmin":
                line = Line().put("mysqladmin -u root ", None, ("keep", "command"))
                put_entry(line, self.paint, self.password_entry(), "-p", "mysqladmin -p", quote=q)
                line.put(" password ", None, ("keep", "command"))
                put_entry(line, self.paint, pw, "", "mysqladmin password", quote=q)
                lines.append(self.prompt("", line))
            else:
                salt = d.s("./" + v.ALNUM, 16)
                digest = d.s("./" + v.ALNUM, 86)
                lines += [self.twelfth_command("openssl passwd -6 ", pw, "", "openssl passwd", quote=q),
                          entry_row(self.paint, Entry("secret", ["password", "hash"], "$6$%s$%s" % (salt, digest),
                                                 "sha512-crypt", digest), "", "openssl passwd output"),
                          self.prompt("openssl passwd -6 -stdin < /run/secrets/%s" % user)]
        return lines


class ThirteenthBlocks:
    """The syntaxes of BLOCKS13, for a wide page's class: web frameworks' keys (Django's `SECRET_KEY`, Flask's
    `secret_key`, Laravel's `APP_KEY=base64:…` and `artisan key:generate --show`, Rails' `credentials:show`
    `secret_key_base`) beside their `env()` references; SMTP sessions typed by hand (`AUTH PLAIN` and `AUTH LOGIN`
    lines in base64, the server's `334` prompts) and `swaks --auth-password`; `wg show … dump` rows and `wg show …
    private-key` beside public keys and `(hidden)`; `.htdigest` rows and `/etc/shadow` hashes beside locked
    accounts; TOTP seeds (`oathtool -b`, `~/.google_authenticator`, an `otpauth://` URI a QR reader prints) beside
    the codes they give; cloud CLIs' files (`~/.aws/credentials` profiles with session tokens, `~/.aws/config`,
    doctl, hcloud, linode-cli, OCI) beside ARNs, OCIDs and fingerprints; tunnel and login tokens (ngrok,
    Tailscale, cloudflared, Pulumi, `npm token create`) beside `file:` and `$VAR` forms; vendors' SDK calls in
    code (Stripe, Twilio, SendGrid, Mailgun, Slack, OpenAI) beside publishable keys, account SIDs and
    `os.environ`; database clients' files (`pg_service.conf`, `cqlshrc`, dbt's `profiles.yml`,
    `mysql_config_editor print`) and development servers' tokens (`jupyter server list`, code-server's
    `config.yaml`)."""

    def thirteenth_command(self, before, e, sign, syntax, after="", quote=""):
        """A command line with the entry's value after `sign`, the rest of the line kept."""
        line = Line().put(before, None, ("keep", "command"))
        put_entry(line, self.paint, e, sign, syntax, quote=quote)
        if after:
            line.put(after, None, ("keep", "command"))
        return self.prompt("", line)

    def thirteenth_host(self):
        d = self.d
        return "%s.%s" % (d.choice(["smtp", "mail", "relay", "db", "pg-02", "cass-1", "vpn", "notebook", "gw"]),
                          d.choice(["internal", "corp.local", "example.com", "acme.net"]))

    def thirteenth_secret(self, parts, value, kind, part=None):
        return Entry("secret", list(parts), value, kind, value if part is None else part)

    # --- web frameworks' keys ---

    def framework_keys(self):
        """Web frameworks' signing keys: Django's `SECRET_KEY = '…'` (now and then `django-insecure-…`), Flask's
        `app.secret_key`/`app.config["SECRET_KEY"]`, Laravel's `.env` `APP_KEY=base64:…` and `php artisan
        key:generate --show`, Rails' `credentials:show` YAML; beside `os.environ`/`env()` references, `DEBUG`,
        `ALLOWED_HOSTS`, `APP_URL` and ERB lookups."""
        d = self.d
        lines = []
        for form in d.rng.sample(["django", "flask", "laravel", "artisan", "rails"], d.between(1, 3)):
            if form == "django":
                key = d.s(v.LO + v.DIG + "!@#$%^&*(-_=+)", 50)
                before = d.choice(["", "", "django-insecure-"])
                q = d.choice(["'", '"'])
                path = d.choice(["mysite/settings.py", "config/settings/base.py", "app/settings.py"])
                rows = [entry_row(self.paint, Entry("secret", ["secret", "key"], before + key, "django-key", key),
                                  "SECRET_KEY = ", "django settings", quote=q)]
                rows += [self.kept_line(text, "django settings") for text in d.rng.sample([
                    "DEBUG = %s" % d.choice(["False", "True"]),
                    "ALLOWED_HOSTS = [%s.example.com%s]" % (q, q),
                    "# SECRET_KEY = os.environ[%sDJANGO_SECRET_KEY%s]" % (q, q),
                    "SECRET_KEY_FALLBACKS = []", "SESSION_COOKIE_SECURE = True",
                    "ROOT_URLCONF = %s%s.urls%s" % (q, path.split("/")[0], q)], d.between(2, 3))]
                d.rng.shuffle(rows)
                lines += [self.prompt("grep -E 'SECRET|DEBUG|HOSTS|COOKIE|URLCONF' " + path if d.between(0, 1)
                                      else "sed -n '20,30p' " + path)] + rows
                lines.append(self.kept_line("SECRET_KEY = env(%sDJANGO_SECRET_KEY%s, default=None)" % (q, q),
                                            "django settings"))
            elif form == "flask":
                q = d.choice(["'", '"'])
                secret = d.choice([d.s(HEX, 64), d.s(v.B64URL, 43)])
                name = d.choice(["app.secret_key = ", "app.config[%sSECRET_KEY%s] = " % (q, q)])
                lines += [self.prompt("grep -rn secret_key\\|SECRET_KEY %s" % d.choice(["app/", "src/", "."])),
                          entry_row(self.paint, Entry("secret", ["secret", "key"], secret, "flask-key"),
                                    d.choice(["app/__init__.py:%d:    " % d.between(5, 40), "wsgi.py:%d:" %
                                              d.between(3, 20)]) + name, "flask secret_key", quote=q),
                          self.kept_line("config.py:%d:    SECRET_KEY = os.environ.get(%sSECRET_KEY%s)" % (
                              d.between(3, 30), q, q), "flask secret_key")]
            elif form == "laravel":
                raw = base64.b64encode(bytes(d.between(0, 255) for _ in range(32))).decode()
                rows = [entry_row(self.paint, Entry("secret", ["app", "key"], "base64:" + raw, "laravel-key", raw),
                                  "APP_KEY=", "laravel env")]
                rows += [self.kept_line(text, "laravel env") for text in d.rng.sample([
                    "APP_NAME=%s" % d.choice(["Laravel", "Acme", "Billing"]), "APP_ENV=production",
                    "APP_DEBUG=false", "APP_URL=https://%s" % d.choice(["shop.example.com", "acme.net"]),
                    "APP_PREVIOUS_KEYS=", "LOG_CHANNEL=stack", "CACHE_STORE=redis"], d.between(2, 4))]
                d.rng.shuffle(rows)
                lines += [self.prompt("grep ^APP_ .env" if d.between(0, 1) else "cat .env")] + rows
            elif form == "artisan":
                raw = base64.b64encode(bytes(d.between(0, 255) for _ in range(32))).decode()
                lines += [self.prompt("php artisan key:generate --show"),
                          entry_row(self.paint, Entry("secret", ["app", "key"], "base64:" + raw, "laravel-key", raw),
                                    "", "artisan key output"),
                          self.prompt("php artisan config:cache"),
                          self.kept_line("   INFO  Configuration cached successfully.", "artisan output")]
            else:
                lines += [self.prompt("EDITOR=cat bin/rails credentials:show" + d.choice(
                    ["", " --environment production"])),
                          self.kept_line("# aws:", "rails credentials"),
                          self.kept_line("#   access_key_id: 123", "rails credentials")]
                if d.between(0, 1):
                    _, key_id, _, part = v.shape_aws_id(d)
                    _, secret, _, spart = v.shape_aws_secret(d)
                    lines += [self.kept_line("aws:", "rails credentials"),
                              entry_row(self.paint, Entry("secret", ["aws", "access", "key", "id"], key_id, "aws-id",
                                                          part), "  access_key_id: ", "rails credentials"),
                              entry_row(self.paint, Entry("secret", ["aws", "secret", "access", "key"], secret,
                                                          "aws-secret", spart), "  secret_access_key: ",
                                        "rails credentials")]
                lines += [self.kept_line("", "rails credentials"),
                          self.kept_line("# Used as the base secret for all MessageVerifiers in Rails, including "
                                         "the one protecting cookies.", "rails credentials"),
                          entry_row(self.paint, Entry("secret", ["secret", "key", "base"], d.s(HEX, 128),
                                                      "hex-credential"), "secret_key_base: ", "rails credentials"),
                          self.prompt("grep secret_key_base config/*.yml"),
                          self.kept_line('config/secrets.yml:  secret_key_base: <%= ENV["SECRET_KEY_BASE"] %>',
                                         "rails secrets.yml")]
        return lines

    # --- SMTP by hand ---

    def smtp_dialogue(self):
        """An SMTP session typed into `openssl s_client -starttls smtp` (`AUTH PLAIN` with the user and password
        in base64 on one line, or `AUTH LOGIN` with each on a row after the server's `334 VXNlcm5hbWU6` and `334
        UGFzc3dvcmQ6` prompts), `printf '\\0user\\0pass' | base64` and `swaks --auth-password`; beside the
        server's replies, the user name in base64 and `--auth-password "$SMTP_PASS"`."""
        d = self.d
        host = self.thirteenth_host()
        user = "%s@%s" % (d.choice(["mailer", "noreply", "alerts", self.user]), d.choice(["example.com", "acme.net"]))
        lines = []
        for form in d.rng.sample(["plain", "login", "printf", "swaks"], d.between(1, 2)):
            pw = self.password_entry(["smtp", "password"])
            if form in ("plain", "login"):
                lines += [self.prompt("openssl s_client -starttls smtp -connect %s:587 -crlf -quiet" % host),
                          self.kept_line("220 %s ESMTP %s" % (host, d.choice(["Postfix", "Exim 4.97", "ready"])),
                                         "smtp reply"),
                          self.kept_line("EHLO %s" % self.host, "smtp command"),
                          self.kept_line("250-AUTH PLAIN LOGIN", "smtp reply"),
                          self.kept_line("250 %s" % d.choice(["SMTPUTF8", "CHUNKING", "8BITMIME"]), "smtp reply")]
                if form == "plain":
                    blob = base64.b64encode(("\0%s\0%s" % (user, pw.value)).encode()).decode()
                    lines.append(entry_row(self.paint, self.thirteenth_secret(["smtp", "auth"], blob, "smtp-plain"),
                                           "AUTH PLAIN ", "smtp AUTH PLAIN"))
                else:
                    lines += [self.kept_line("AUTH LOGIN", "smtp command"),
                              self.kept_line("334 VXNlcm5hbWU6", "smtp reply"),
                              self.kept_line(base64.b64encode(user.encode()).decode(), "smtp login user"),
                              self.kept_line("334 UGFzc3dvcmQ6", "smtp reply"),
                              entry_row(self.paint, self.thirteenth_secret(
                                  ["smtp", "password"], base64.b64encode(pw.value.encode()).decode(), "smtp-login"),
                                  "", "smtp AUTH LOGIN")]
                lines.append(self.kept_line("235 2.7.0 Authentication successful", "smtp reply"))
            elif form == "printf":
                line = Line().put("printf '\\0%s\\0" % user, None, ("keep", "command"))
                put_entry(line, self.paint, pw, "", "printf user and password")
                line.put("' | base64 -w0", None, ("keep", "command"))
                blob = base64.b64encode(("\0%s\0%s" % (user, pw.value)).encode()).decode()
                lines += [self.prompt("", line),
                          entry_row(self.paint, self.thirteenth_secret(["smtp", "auth"], blob, "smtp-plain"), "",
                                    "base64 output")]
            else:
                before = "swaks --to ops@example.com --server %s:587 --tls --auth LOGIN --auth-user %s " % (host, user)
                lines += [self.thirteenth_command(before, pw, "--auth-password ", "swaks --auth-password",
                                                  quote=d.choice(["", "'"])),
                          self.prompt('swaks --server %s:587 --tls --auth-user %s --auth-password "$SMTP_PASS" '
                                      '--quit-after AUTH' % (host, user)),
                          self.kept_line("<-  235 2.7.0 Authentication successful", "swaks output")]
        return lines

    # --- WireGuard's live state ---

    def wg_dump(self):
        """`wg show wg0 dump` (the interface's private key first, each peer's preshared key second, public keys,
        endpoints and counters harmless), `wg show wg0 private-key` (the key alone) and `wg show wg0` (`(hidden)`
        in place of both); beside `wg genkey | tee … | wg pubkey` printing a public key."""
        d = self.d
        name = d.choice(["wg0", "wg1", "wg-office"])

        def key():
            return base64.b64encode(bytes(d.between(0, 255) for _ in range(32))).decode()

        lines = []
        for form in d.rng.sample(["dump", "private", "show", "genkey"], d.between(2, 3)):
            if form == "dump":
                lines.append(self.prompt("sudo wg show %s dump" % name))
                port = d.choice([51820, 51821, 41641])
                line = Line()
                put_entry(line, self.paint, self.thirteenth_secret(["private", "key"], key(), "wg-key"), "",
                          "wg dump interface")
                line.put("  %s  %d  off" % (key(), port), self.paint.text_colour())
                lines.append(line)
                for _ in range(d.between(1, 2)):
                    peer = "%s  " % key()
                    tail = "  %s:%d  10.%d.0.%d/32  %d  %d  %d  %s" % (
                        d.choice(["203.0.113.%d" % d.between(2, 250), "198.51.100.%d" % d.between(2, 250)]),
                        port, d.between(0, 250), d.between(2, 250), 1760000000 + d.between(0, 10**7),
                        d.between(10**4, 10**9), d.between(10**4, 10**9), d.choice(["25", "off"]))
                    if d.between(0, 2):
                        line = Line().put(peer, self.paint.text_colour())
                        put_entry(line, self.paint, self.thirteenth_secret(["preshared", "key"], key(), "wg-key"),
                                  "", "wg dump peer")
                        line.put(tail, self.paint.text_colour())
                        lines.append(line)
                    else:
                        lines.append(self.kept_line(peer + "(none)" + tail, "wg dump peer"))
            elif form == "private":
                lines += [self.prompt("sudo wg show %s private-key" % name),
                          entry_row(self.paint, self.thirteenth_secret(["private", "key"], key(), "wg-key"), "",
                                    "wg private-key output"),
                          self.prompt("sudo wg show %s public-key" % name),
                          self.kept_line(key(), "wg public-key output")]
            elif form == "show":
                lines += [self.prompt("sudo wg show %s" % name),
                          self.kept_line("interface: %s" % name, "wg show"),
                          self.kept_line("  public key: %s" % key(), "wg show"),
                          self.kept_line("  private key: (hidden)", "wg show"),
                          self.kept_line("  listening port: %d" % d.choice([51820, 51821]), "wg show"),
                          self.kept_line("", "wg show"),
                          self.kept_line("peer: %s" % key(), "wg show"),
                          self.kept_line("  preshared key: (hidden)", "wg show"),
                          self.kept_line("  allowed ips: 10.%d.0.0/24" % d.between(0, 250), "wg show")]
            else:
                lines += [self.prompt("umask 077; wg genkey | tee %s.key | wg pubkey" % self.host),
                          self.kept_line(key(), "wg pubkey output")]
        return lines

    # --- password hashes in files ---

    def digest_rows(self):
        """Password hashes people print: `.htdigest` rows (`user:realm:` and the MD5 that stands for the password
        in digest authentication) and `/etc/shadow` rows (yescrypt, SHA-512 and bcrypt hashes); beside locked and
        passwordless accounts (`*`, `!`, `!!`), `htdigest -c` and `getent passwd` rows."""
        d = self.d
        lines = []
        for form in d.rng.sample(["htdigest", "shadow"], d.between(1, 2)):
            if form == "htdigest":
                realm = d.choice(["Restricted", "staff area", "Grafana", "private"])
                path = d.choice(["/etc/apache2/.htdigest", "/etc/nginx/.htdigest", "/srv/www/.htdigest"])
                lines += [self.prompt('sudo htdigest %s "%s" %s' % (path, realm, self.user)),
                          self.kept_line("Adding user %s in realm %s" % (self.user, realm), "htdigest output"),
                          self.prompt("sudo cat " + path)]
                for user in d.rng.sample(["alice", "bob", "ops", self.user, "grafana"], d.between(2, 3)):
                    lines.append(entry_row(self.paint, self.thirteenth_secret(["digest"], d.s(HEX, 32), "htdigest"),
                                           "%s:%s:" % (user, realm), "htdigest row"))
            else:
                lines.append(self.prompt(d.choice(["sudo tail -n 5 /etc/shadow", "sudo getent shadow",
                                                   "sudo grep -v ':[*!]' /etc/shadow"])))
                days = d.between(19000, 20400)
                rows = [self.kept_line("%s:%s:%d:0:99999:7:::" % (user, mark, days - d.between(0, 900)),
                                       "shadow locked") for user, mark in d.rng.sample(
                    [("daemon", "*"), ("www-data", "*"), ("sshd", "!"), ("postgres", "!"), ("nobody", "*"),
                     ("systemd-network", "!*"), ("backup", "!!")], d.between(1, 3))]
                for user in d.rng.sample(["root", "alice", self.user, "deploy"], d.between(1, 2)):
                    form_hash = d.choice(["yescrypt", "sha512", "bcrypt"])
                    if form_hash == "yescrypt":
                        salt, digest = d.s("./" + v.ALNUM, 22), d.s("./" + v.ALNUM, 43)
                        text = "$y$j9T$%s$%s" % (salt, digest)
                    elif form_hash == "sha512":
                        salt, digest = d.s("./" + v.ALNUM, 16), d.s("./" + v.ALNUM, 86)
                        text = "$6$%s$%s" % (salt, digest)
                    else:
                        digest = d.s("./" + v.ALNUM, 53)
                        text = "$2b$%02d$%s" % (d.choice([10, 12]), digest)
                    line = Line()
                    put_entry(line, self.paint, Entry("secret", ["password", "hash"], text, form_hash + "-crypt",
                                                      digest), "%s:" % user, "shadow row")
                    line.put(":%d:0:99999:7:::" % days, self.paint.text_colour())
                    rows.append(line)
                d.rng.shuffle(rows)
                lines += rows
        return lines

    # --- TOTP seeds ---

    def otp_secrets(self):
        """TOTP seeds: `oathtool --totp -b SEED` (the code it prints harmless), `~/.google_authenticator` (the
        seed on its first row and the scratch codes, each a password, below its `"` options) and `zbarimg`
        printing an `otpauth://` URI's `secret=`; beside the issuer, digits and period parameters."""
        d = self.d
        base32 = v.UP + "234567"
        lines = []
        for form in d.rng.sample(["oathtool", "google", "zbarimg"], d.between(1, 2)):
            if form == "oathtool":
                lines += [self.thirteenth_command("oathtool --totp ", self.thirteenth_secret(
                    ["totp", "seed"], d.s(base32, d.choice([16, 26, 32])), "base32-seed"), "-b ", "oathtool -b",
                    quote=d.choice(["", "'"])),
                          self.kept_line("%06d" % d.between(0, 999999), "oathtool output"),
                          self.prompt("oathtool --totp -b -d 8 @%s" % d.choice(["~/.config/otp/seed",
                                                                                "/run/secrets/totp"]))]
            elif form == "google":
                lines += [self.prompt("cat ~/.google_authenticator"),
                          entry_row(self.paint, self.thirteenth_secret(["totp", "seed"], d.s(base32, 26),
                                                                       "base32-seed"), "", "google_authenticator")]
                lines += [self.kept_line(text, "google_authenticator options") for text in d.rng.sample([
                    '" RATE_LIMIT 3 30 %d' % (1760000000 + d.between(0, 10**7)), '" WINDOW_SIZE 17',
                    '" DISALLOW_REUSE %d' % (58600000 + d.between(0, 10**5)), '" TOTP_AUTH'], d.between(2, 4))]
                for _ in range(d.between(2, 5)):
                    lines.append(entry_row(self.paint, self.thirteenth_secret(["scratch", "code"], "%08d" % d.between(
                        10**7, 10**8 - 1), "scratch-code"), "", "google_authenticator scratch"))
            else:
                issuer = d.choice(["Acme", "GitLab", "Grafana", "vpn.example.com"])
                seed = d.s(base32, 32)
                lines += [self.prompt("zbarimg -q %s" % d.choice(["~/Pictures/totp-qr.png", "Downloads/2fa.png"])),
                          entry_row(self.paint, Entry("secret", ["totp", "secret"], seed, "base32-seed"),
                                    "QR-Code:otpauth://totp/%s:%s?secret=" % (issuer, self.user), "otpauth secret=",
                                    after="&issuer=%s&algorithm=SHA1&digits=6&period=30" % issuer)]
        return lines

    # --- cloud CLIs' files ---

    def cloud_cli_configs(self):
        """Cloud CLIs' files: `~/.aws/credentials` with named profiles and session tokens, `~/.aws/config`'s
        profiles (role ARNs, `credential_process`, SSO URLs: harmless), doctl's `access-token:`, hcloud's
        `cli.toml` contexts, linode-cli's `token =` and OCI's `pass_phrase=` beside its OCIDs, fingerprint and
        key file."""
        d = self.d
        lines = []
        account = "%012d" % d.between(10**11, 10**12 - 1)
        for form in d.rng.sample(["aws", "awsconfig", "doctl", "hcloud", "linode", "oci"], d.between(1, 2)):
            if form == "aws":
                lines.append(self.prompt("cat ~/.aws/credentials"))
                for profile in d.rng.sample(["default", "prod", "staging-admin", "ci", "billing-ro"], d.between(1, 2)):
                    _, key_id, _, part = v.shape_aws_id(d)
                    _, secret, _, spart = v.shape_aws_secret(d)
                    lines += [self.kept_line("[%s]" % profile, "aws credentials"),
                              entry_row(self.paint, Entry("secret", ["aws", "access", "key", "id"], key_id, "aws-id",
                                                          part), "aws_access_key_id = ", "aws credentials"),
                              entry_row(self.paint, Entry("secret", ["aws", "secret", "access", "key"], secret,
                                                          "aws-secret", spart), "aws_secret_access_key = ",
                                        "aws credentials")]
                    if d.between(0, 1):
                        token = "IQoJb3JpZ2luX2Vj" + d.s(B64, d.between(160, 260))
                        lines.append(entry_row(self.paint, Entry("secret", ["aws", "session", "token"], token,
                                                                 "aws-session-token", token[16:]),
                                               "aws_session_token = ", "aws credentials"))
            elif form == "awsconfig":
                lines += [self.prompt("cat ~/.aws/config"),
                          self.kept_line("[profile %s]" % d.choice(["deploy", "prod-admin"]), "aws config"),
                          self.kept_line("role_arn = arn:aws:iam::%s:role/%s" % (account, d.choice(
                              ["Deploy", "OrganizationAccountAccessRole"])), "aws config"),
                          self.kept_line("source_profile = default", "aws config"),
                          self.kept_line("[profile %s]" % d.choice(["sso-dev", "vault"]), "aws config"),
                          self.kept_line(d.choice([
                              "sso_start_url = https://%s.awsapps.com/start" % d.choice(["acme", "d-90677b1c2e"]),
                              "credential_process = /usr/local/bin/aws-vault export --format=json %s" % d.choice(
                                  ["prod", "dev"])]), "aws config"),
                          self.kept_line("region = %s" % d.choice(["eu-west-1", "us-east-2"]), "aws config")]
            elif form == "doctl":
                token = d.s(HEX, 64)
                lines += [self.prompt("cat ~/.config/doctl/config.yaml"),
                          entry_row(self.paint, self.thirteenth_secret(["access", "token"], "dop_v1_" + token,
                                                                       "do-token", token), "access-token: ",
                                    "doctl config"),
                          self.kept_line("context: default", "doctl config"),
                          self.kept_line("output: text", "doctl config")]
            elif form == "hcloud":
                lines += [self.prompt("cat ~/.config/hcloud/cli.toml"),
                          self.kept_line('active_context = "%s"' % self.folder.split("/")[-1], "hcloud config"),
                          self.kept_line("", "hcloud config"),
                          self.kept_line("[[contexts]]", "hcloud config"),
                          self.kept_line('  name = "%s"' % self.folder.split("/")[-1], "hcloud config"),
                          entry_row(self.paint, self.thirteenth_secret(["token"], d.s(v.ALNUM, 64), "hcloud-token"),
                                    "  token = ", "hcloud config", quote='"')]
            elif form == "linode":
                lines += [self.prompt("cat ~/.config/linode-cli"),
                          self.kept_line("[DEFAULT]", "linode config"),
                          self.kept_line("default-user = %s" % self.user, "linode config"),
                          self.kept_line("", "linode config"),
                          self.kept_line("[%s]" % self.user, "linode config"),
                          entry_row(self.paint, self.thirteenth_secret(["token"], d.s(HEX, 64), "hex-credential"),
                                    "token = ", "linode config"),
                          self.kept_line("region = %s" % d.choice(["eu-central", "us-east"]), "linode config")]
            else:
                rows = [self.kept_line(text, "oci config") for text in [
                    "user=ocid1.user.oc1..aaaaaaaa%s" % d.s(v.LO + v.DIG, 52),
                    "fingerprint=%s" % ":".join(d.s(HEX, 2) for _ in range(16)),
                    "tenancy=ocid1.tenancy.oc1..aaaaaaaa%s" % d.s(v.LO + v.DIG, 52),
                    "region=%s" % d.choice(["eu-frankfurt-1", "us-ashburn-1"]),
                    "key_file=~/.oci/oci_api_key.pem"]]
                rows.append(entry_row(self.paint, self.password_entry(["pass", "phrase"]), "pass_phrase=",
                                      "oci config"))
                lines += [self.prompt("cat ~/.oci/config"), self.kept_line("[DEFAULT]", "oci config")] + rows
        return lines

    # --- tunnel and login tokens ---

    def tunnel_tokens(self):
        """Tokens given to tunnel and login commands: `ngrok config add-authtoken`, ngrok.yml's `authtoken:`,
        `tailscale up --authkey=tskey-auth-…`, `cloudflared tunnel run --token`, `PULUMI_ACCESS_TOKEN=pul-…` and
        `npm token create`'s table; beside `--authkey=file:…`, `$TS_AUTHKEY`, tunnel UUIDs and the table's other
        rows."""
        d = self.d
        lines = []
        for form in d.rng.sample(["ngrok", "ngrokyml", "tailscale", "cloudflared", "pulumi", "npm"], d.between(2, 3)):
            if form == "ngrok":
                token = "%s_%s" % (d.s(v.ALNUM, 27), d.s(v.ALNUM, 21))
                lines += [self.thirteenth_command("ngrok config add-authtoken ", self.thirteenth_secret(
                    ["authtoken"], token, "ngrok-token"), "", "ngrok add-authtoken"),
                          self.kept_line("Authtoken saved to configuration file: /home/%s/.config/ngrok/ngrok.yml" %
                                         self.user, "ngrok output")]
            elif form == "ngrokyml":
                token = "%s_%s" % (d.s(v.ALNUM, 27), d.s(v.ALNUM, 21))
                lines += [self.prompt("cat ~/.config/ngrok/ngrok.yml"),
                          self.kept_line('version: "%d"' % d.choice([2, 3]), "ngrok yml"),
                          entry_row(self.paint, self.thirteenth_secret(["authtoken"], token, "ngrok-token"),
                                    "authtoken: ", "ngrok yml"),
                          self.kept_line("region: %s" % d.choice(["eu", "us", "ap"]), "ngrok yml")]
            elif form == "tailscale":
                key = "%s-%s" % (d.s(v.ALNUM, 17), d.s(v.ALNUM, 33))
                lines += [self.thirteenth_command("sudo tailscale up ", Entry("secret", ["auth", "key"],
                                                                              "tskey-auth-" + key, "tailscale-key",
                                                                              key), "--authkey=",
                                                  "tailscale --authkey", " --ssh --hostname=%s" % self.host),
                          self.prompt(d.choice(["sudo tailscale up --authkey=file:/etc/tailscale/authkey",
                                                'sudo tailscale up --auth-key="$TS_AUTHKEY" --advertise-exit-node']))]
            elif form == "cloudflared":
                body = '{"a":"%s","t":"%s","s":"%s"}' % (d.s(HEX, 32), d.uuid(), base64.b64encode(
                    bytes(d.between(0, 255) for _ in range(32))).decode())
                token = base64.b64encode(body.encode()).decode()
                lines += [self.thirteenth_command("cloudflared tunnel --no-autoupdate run ", self.thirteenth_secret(
                    ["tunnel", "token"], token, "cloudflared-token"), "--token ", "cloudflared --token"),
                          self.prompt("cloudflared tunnel info %s" % d.uuid()),
                          self.kept_line("NAME:     %s" % d.choice(["office", "homelab", "staging"]),
                                         "cloudflared output")]
            elif form == "pulumi":
                lines += [self.thirteenth_command("", self.thirteenth_secret(["access", "token"], "pul-" + d.s(HEX, 40),
                                                                             "pulumi-token"), "export "
                                                  "PULUMI_ACCESS_TOKEN=", "PULUMI_ACCESS_TOKEN"),
                          self.prompt("pulumi login"),
                          self.kept_line("Logged in to pulumi.com as %s (https://app.pulumi.com/%s)" % (
                              self.user, self.user), "pulumi output")]
            else:
                token = "npm_" + d.s(v.ALNUM, 36)
                lines += [self.prompt("npm token create%s" % d.choice(["", " --read-only", " --cidr=10.0.0.0/8"])),
                          self.kept_line("┌────────────────┬──────────────────────────────────────────┐", "npm table"),
                          entry_row(self.paint, self.thirteenth_secret(["token"], token, "npm"), "│ token          │ ",
                                    "npm token table", after=" │"),
                          self.kept_line("├────────────────┼──────────────────────────────────────────┤", "npm table"),
                          self.kept_line("│ readonly       │ %-40s │" % d.choice(["false", "true"]), "npm table"),
                          self.kept_line("│ cidr_whitelist │ %-40s │" % d.choice(["", "10.0.0.0/8"]), "npm table"),
                          self.kept_line("│ created        │ %-40s │" % (d.date(2025, 2026) + "T10:%02d:11.482Z" %
                                                                           d.between(0, 59)), "npm table"),
                          self.kept_line("└────────────────┴──────────────────────────────────────────┘", "npm table")]
        return lines

    # --- vendors' SDK calls ---

    def sdk_calls(self):
        """Vendors' keys in code as `grep -rn` shows it: `stripe.api_key = "sk_live_…"`, `Client("AC…", "…")` (the
        auth token; the account SID harmless), `SendGridAPIClient("SG.…")`, Mailgun's `auth=("api", "key-…")`,
        `WebClient(token="xoxb-…")`, `OpenAI(api_key="sk-…")`; beside Stripe's publishable `pk_live_…` key (public
        by design), `os.environ[…]`, `process.env.…` and placeholders."""
        d = self.d
        lines = [self.prompt("grep -rn %s %s" % (d.choice(["-E 'api_key|Client\\(|auth='", "-i key"]),
                                                  d.choice(["src/", "app/", "."])))]
        for form in d.rng.sample(["stripe", "twilio", "sendgrid", "mailgun", "slack", "openai"], d.between(2, 4)):
            where = "%s:%d:" % (d.choice(["src/%s.py", "app/services/%s.py", "app/%s_client.py"]) % form,
                                d.between(3, 90))
            q = d.choice(["'", '"'])
            if form == "stripe":
                lines.append(entry_row(self.paint, self.shaped_entry(["stripe", "api", "key"], v.shape_stripe_secret,
                                                                     "stripe-secret"),
                                       where + "stripe.api_key = ", "stripe api_key", quote=q))
                lines.append(self.kept_line(where.split(":")[0] + ":%d:STRIPE_PUBLISHABLE_KEY = %spk_live_%s%s" % (
                    d.between(91, 120), q, d.s(v.ALNUM, 99), q), "stripe publishable key"))
            elif form == "twilio":
                sid = "AC" + d.s(HEX, 32)
                lines.append(entry_row(self.paint, self.thirteenth_secret(["auth", "token"], d.s(HEX, 32),
                                                                          "hex-credential"),
                                       where + "client = Client(%s%s%s, " % (q, sid, q), "twilio Client", quote=q,
                                       after=")"))
                lines.append(self.kept_line(where.split(":")[0] + ":%d:client = Client(os.environ[%sTWILIO_ACCOUNT_SID"
                                            "%s], os.environ[%sTWILIO_AUTH_TOKEN%s])" % (d.between(91, 120), q, q, q, q),
                                            "twilio Client"))
            elif form == "sendgrid":
                lines.append(entry_row(self.paint, self.shaped_entry(["sendgrid"], v.shape_sendgrid, "sendgrid"),
                                       where + "sg = SendGridAPIClient(", "SendGridAPIClient", quote=q, after=")"))
            elif form == "mailgun":
                lines.append(entry_row(self.paint, self.shaped_entry(["mailgun"], v.shape_mailgun, "mailgun"),
                                       where + "    auth=(%sapi%s, " % (q, q), "mailgun auth", quote=q, after="),"))
                lines.append(self.kept_line(where.split(":")[0] + ":%d:    %shttps://api.eu.mailgun.net/v3/mg.%s/"
                                            "messages%s," % (d.between(91, 120), q, d.choice(["example.com", "acme.net"]),
                                                             q), "mailgun url"))
            elif form == "slack":
                lines.append(entry_row(self.paint, self.shaped_entry(["slack"], v.shape_slack_bot, "slack-bot"),
                                       where + "client = WebClient(token=", "slack WebClient", quote=q, after=")"))
            else:
                lines.append(entry_row(self.paint, self.shaped_entry(["openai"], v.shape_openai, "openai"),
                                       where + "client = OpenAI(api_key=", "OpenAI api_key", quote=q, after=")"))
                lines.append(self.kept_line(where.split(":")[0] + ":%d:# client = OpenAI(api_key=%ssk-...%s)" % (
                    d.between(91, 120), q, q), "OpenAI placeholder"))
        if d.between(0, 1):
            lines.append(self.kept_line("lib/payments.js:%d:const stripe = require('stripe')(process.env."
                                        "STRIPE_SECRET_KEY);" % d.between(1, 20), "stripe process.env"))
        return lines

    # --- database clients' files ---

    def db_client_files(self):
        """Database clients' files: `pg_service.conf` (`password=`), `cqlshrc`'s `[authentication]`, dbt's
        `profiles.yml` (`password:`) and `mysql_config_editor print` (`password = *****`, harmless); beside hosts,
        ports, databases, `env_var()` references and certificate paths."""
        d = self.d
        host = self.thirteenth_host()
        lines = []
        for form in d.rng.sample(["pgservice", "cqlshrc", "dbt", "mysqlconfig"], d.between(1, 2)):
            if form == "pgservice":
                service = d.choice(["billing", "reporting", "app_ro"])
                lines += [self.prompt("cat ~/.pg_service.conf"),
                          self.kept_line("[%s]" % service, "pg_service"),
                          self.kept_line("host=%s" % host, "pg_service"),
                          self.kept_line("port=%d" % d.choice([5432, 6432]), "pg_service"),
                          self.kept_line("dbname=%s" % service, "pg_service"),
                          self.kept_line("user=%s" % d.choice(["report", "app", self.user]), "pg_service"),
                          entry_row(self.paint, self.password_entry(), "password=", "pg_service"),
                          self.kept_line("sslmode=%s" % d.choice(["require", "verify-full"]), "pg_service")]
            elif form == "cqlshrc":
                lines += [self.prompt("cat ~/.cassandra/cqlshrc"),
                          self.kept_line("[authentication]", "cqlshrc"),
                          self.kept_line("username = %s" % d.choice(["cassandra", "app", self.user]), "cqlshrc"),
                          entry_row(self.paint, self.password_entry(), "password = ", "cqlshrc"),
                          self.kept_line("", "cqlshrc"),
                          self.kept_line("[connection]", "cqlshrc"),
                          self.kept_line("hostname = %s" % host, "cqlshrc"),
                          self.kept_line("port = 9042", "cqlshrc"),
                          self.kept_line("[ssl]", "cqlshrc"),
                          self.kept_line("certfile = ~/.cassandra/ca.pem", "cqlshrc")]
            elif form == "dbt":
                project = d.choice(["analytics", "warehouse", "jaffle_shop"])
                lines += [self.prompt("cat ~/.dbt/profiles.yml"),
                          self.kept_line("%s:" % project, "dbt profiles"),
                          self.kept_line("  target: %s" % d.choice(["dev", "prod"]), "dbt profiles"),
                          self.kept_line("  outputs:", "dbt profiles"),
                          self.kept_line("    dev:", "dbt profiles"),
                          self.kept_line("      type: %s" % d.choice(["postgres", "redshift", "snowflake"]),
                                         "dbt profiles"),
                          self.kept_line("      host: %s" % host, "dbt profiles"),
                          self.kept_line("      user: %s" % self.user, "dbt profiles"),
                          entry_row(self.paint, self.password_entry(), "      password: ", "dbt profiles",
                                    quote=d.choice(["", '"'])),
                          self.kept_line("    prod:", "dbt profiles"),
                          self.kept_line("      password: \"{{ env_var('DBT_PASSWORD') }}\"", "dbt profiles"),
                          self.kept_line("      threads: %d" % d.choice([4, 8]), "dbt profiles")]
            else:
                lines += [self.prompt("mysql_config_editor print --all"),
                          self.kept_line("[%s]" % d.choice(["client", "remote", "backup"]), "mysql_config_editor"),
                          self.kept_line("user = \"%s\"" % d.choice(["root", "backup", self.user]),
                                         "mysql_config_editor"),
                          self.kept_line("password = *****", "mysql_config_editor"),
                          self.kept_line("host = \"%s\"" % host, "mysql_config_editor"),
                          self.kept_line("port = 3306", "mysql_config_editor")]
        return lines

    # --- development servers' tokens ---

    def dev_servers(self):
        """Development servers' tokens: `jupyter server list` and a notebook's start-up log (`?token=`), and
        code-server's `config.yaml` (`password:`, `hashed-password:`); beside URLs without a token, `auth: none`
        and bind addresses."""
        d = self.d
        lines = []
        for form in d.rng.sample(["jupyter", "lab", "codeserver"], d.between(1, 2)):
            port = d.choice([8888, 8889, 8890])
            if form == "jupyter":
                lines.append(self.prompt("jupyter server list"))
                lines.append(self.kept_line("Currently running servers:", "jupyter output"))
                for folder in d.rng.sample(["/home/%s" % self.user, "/srv/notebooks", "~/work"], d.between(1, 2)):
                    lines.append(entry_row(self.paint, self.thirteenth_secret(["token"], d.s(HEX, 48), "jupyter-token"),
                                           "http://localhost:%d/?token=" % port, "jupyter list",
                                           after=" :: %s" % folder))
                    port += 1
            elif form == "lab":
                lines += [self.prompt("jupyter lab --no-browser --port %d" % port),
                          self.kept_line("[I %s 10:%02d:17.%03d ServerApp] Serving notebooks from local directory: "
                                         "/home/%s" % (d.date(2025, 2026), d.between(0, 59), d.between(0, 999),
                                                       self.user), "jupyter log"),
                          self.kept_line("    To access the server, open this file in a browser:", "jupyter log"),
                          self.kept_line("        file:///home/%s/.local/share/jupyter/runtime/jpserver-%d-open.html"
                                         % (self.user, d.between(1000, 99999)), "jupyter log"),
                          self.kept_line("    Or copy and paste one of these URLs:", "jupyter log"),
                          entry_row(self.paint, self.thirteenth_secret(["token"], d.s(HEX, 48), "jupyter-token"),
                                    "        http://127.0.0.1:%d/lab?token=" % port, "jupyter log")]
            else:
                rows = [entry_row(self.paint, self.password_entry(), "password: ", "code-server config")]
                rows += [self.kept_line(text, "code-server config") for text in [
                    "bind-addr: 127.0.0.1:%d" % d.choice([8080, 8443]), "auth: password",
                    "cert: %s" % d.choice(["false", "true"])]]
                d.rng.shuffle(rows)
                lines += [self.prompt("cat ~/.config/code-server/config.yaml")] + rows
                if d.between(0, 1):
                    lines += [self.prompt("grep -h auth /srv/*/code-server.yaml"), self.kept_line("auth: none",
                                                                                                  "code-server config")]
        return lines


class FourteenthBlocks:
    """The syntaxes of BLOCKS14, for a wide page's class: Consul and Nomad ACL tokens (`consul acl token create`'s
    `SecretID`, `nomad acl bootstrap`'s `Secret ID`, `X-Consul-Token:` headers, `CONSUL_HTTP_TOKEN`) beside
    accessor IDs, policy IDs and `_FILE` paths; Vault's start-up output (`vault operator init`'s unseal keys and
    root token, `vault login`'s token table) beside accessors and counts; Terraform state (`terraform.tfstate`
    attributes beside `"sensitive_attributes"`, `terraform state show`'s `(sensitive value)`, `TF_VAR_…` exports);
    Azure service principals (`az ad sp create-for-rbac` JSON, `ARM_CLIENT_SECRET`, storage connection strings)
    beside app and tenant IDs; archive, key and PDF passwords (`unzip -P`, `ssh-keygen -N`, `openssl enc -k`,
    `qpdf`, `pdftk`) beside empty ones and `env:`/`file:` forms; database shells' logins (ClickHouse, etcd,
    Neo4j, Cassandra, MongoDB Atlas URLs) beside prompting forms; `expect` scripts' `send` lines; observability
    agents' keys (Datadog, New Relic, Grafana, Elasticsearch) beside `ENC[…]`, ERB and `__FILE` forms;
    Kubernetes' container env (`- name:` with `value:` on the next row, `kubectl describe`'s `Environment:`)
    beside `valueFrom`; and Helm values (`--set a=…,b=…`, `helm get values`) beside `existingSecret`."""

    def fourteenth_command(self, before, e, sign, syntax, after="", quote=""):
        """A command line with the entry's value after `sign`, the rest of the line kept."""
        line = Line().put(before, None, ("keep", "command"))
        put_entry(line, self.paint, e, sign, syntax, quote=quote)
        if after:
            line.put(after, None, ("keep", "command"))
        return self.prompt("", line)

    def fourteenth_host(self):
        d = self.d
        return "%s.%s" % (d.choice(["consul-1", "nomad-2", "vault", "ch-01", "etcd-0", "graph", "cass-2", "es-01",
                                    "grafana", "db", "api"]),
                          d.choice(["internal", "corp.local", "example.com", "service.consul"]))

    def fourteenth_secret(self, parts, value, kind, part=None):
        return Entry("secret", list(parts), value, kind, value if part is None else part)

    def fourteenth_pairs(self, rows, width, tag):
        """Rows of a name padded to `width` and a value: an Entry's value is a secret, a text kept."""
        lines = []
        for name, value in rows:
            if isinstance(value, Entry):
                lines.append(entry_row(self.paint, value, name.ljust(width), tag))
            else:
                lines.append(self.kept_line((name.ljust(width) + value).rstrip(), tag))
        return lines

    # --- Consul and Nomad ACL tokens ---

    def consul_tokens(self):
        """`consul acl token create` (`AccessorID` harmless, `SecretID` the token), `nomad acl bootstrap` (`Accessor
        ID = …` harmless, `Secret ID = …`), `curl -H "X-Consul-Token: …"` and `export CONSUL_HTTP_TOKEN=…`/
        `NOMAD_TOKEN=…`; beside the header taken from a variable, `CONSUL_HTTP_TOKEN_FILE=` and addresses."""
        d = self.d
        host = self.fourteenth_host()
        lines = []
        for form in d.rng.sample(["consul", "nomad", "header", "export"], d.between(2, 3)):
            if form == "consul":
                description = d.choice(["ci deploy", "vault backend", "prometheus", "agent"])
                lines.append(self.prompt('consul acl token create -description "%s" -policy-name %s' % (
                    description, description.split()[0])))
                lines += self.fourteenth_pairs([
                    ("AccessorID:", d.uuid()),
                    ("SecretID:", self.fourteenth_secret(["secret", "id"], d.uuid(), "consul-token")),
                    ("Description:", description), ("Local:", "false"),
                    ("Create Time:", "%s %02d:%02d:%02d.%02d +0000 UTC" % (d.date(2023, 2026), d.between(0, 23),
                                                                          d.between(0, 59), d.between(0, 59),
                                                                          d.between(0, 99))),
                    ("Policies:", "")], 18, "consul acl token")
                lines.append(self.kept_line("   %s - %s" % (d.uuid(), description.split()[0]), "consul acl token"))
            elif form == "nomad":
                lines.append(self.prompt("nomad acl bootstrap" + d.choice(["", " -address=https://%s:4646" % host])))
                lines += self.fourteenth_pairs([
                    ("Accessor ID  = ", d.uuid()),
                    ("Secret ID    = ", self.fourteenth_secret(["secret", "id"], d.uuid(), "nomad-token")),
                    ("Name         = ", "Bootstrap Token"), ("Type         = ", "management"),
                    ("Global       = ", "true"), ("Expiry Time  = ", "<none>"),
                    ("Create Index = ", str(d.between(5, 900))), ("Policies     = ", "n/a")], 0,
                    "nomad acl bootstrap")
            elif form == "header":
                path = d.choice(["kv/app/config?recurse", "acl/tokens", "catalog/services", "agent/members"])
                q = d.choice(['"', "'"])
                lines.append(self.fourteenth_command("curl -s -H %sX-Consul-Token: " % q,
                                                     self.fourteenth_secret(["consul", "token"], d.uuid(),
                                                                            "consul-token"),
                                                     "", "X-Consul-Token header",
                                                     "%s http://127.0.0.1:8500/v1/%s" % (q, path)))
                lines.append(self.prompt('curl -s -H "X-Consul-Token: $CONSUL_HTTP_TOKEN" '
                                         'http://127.0.0.1:8500/v1/status/leader'))
            else:
                name = d.choice(["CONSUL_HTTP_TOKEN", "NOMAD_TOKEN"])
                lines.append(self.fourteenth_command("export ", self.fourteenth_secret(name.lower().split("_"),
                                                                                       d.uuid(), "acl-token"),
                                                     name + "=", "export ACL token"))
                lines.append(self.prompt(d.choice([
                    "export %s_FILE=/etc/%s.d/%s.token" % (name, name.split("_")[0].lower(),
                                                           d.choice(["ci", "agent", "ops"])),
                    "export %s_ADDR=https://%s:%d" % (name.split("_")[0], host, d.choice([8501, 4646])),
                    "export CONSUL_HTTP_SSL_VERIFY=false"])))
        return lines

    # --- Vault's start-up output ---

    def vault_outputs(self):
        """`vault operator init` (unseal keys in base64 and the root token), `vault login` (its `Key  Value` table:
        `token` the secret, `token_accessor` harmless) and `vault token create -field=token`; beside `VAULT_ADDR`,
        key shares and threshold, `vault status`'s rows and `token_policies`."""
        d = self.d
        lines = []
        for form in d.rng.sample(["init", "login", "create"], d.between(1, 2)):
            if form == "init":
                shares = d.between(3, 5)
                lines.append(self.prompt("vault operator init -key-shares=%d -key-threshold=%d" % (
                    shares, min(3, shares))))
                for i in range(1, shares + 1):
                    key = base64.b64encode(bytes(d.between(0, 255) for _ in range(33))).decode()
                    lines.append(entry_row(self.paint, self.fourteenth_secret(["unseal", "key"], key, "unseal-key"),
                                           "Unseal Key %d: " % i, "vault operator init"))
                token = "hvs." + d.s(v.ALNUM, 24)
                lines += [self.kept_line("", "vault operator init"),
                          entry_row(self.paint, self.fourteenth_secret(["root", "token"], token, "vault-token",
                                                                       token[4:]),
                                    "Initial Root Token: ", "vault operator init"),
                          self.kept_line("", "vault operator init"),
                          self.kept_line("Vault initialized with %d key shares and a key threshold of %d." % (
                              shares, min(3, shares)), "vault operator init")]
            elif form == "login":
                _, token, _, part = v.shape_vault(d)
                method = d.choice(["", " -method=userpass username=%s" % self.user, " -method=github"])
                lines += [self.prompt("export VAULT_ADDR=https://%s:8200" % self.fourteenth_host()),
                          self.prompt("vault login" + method)]
                lines += self.fourteenth_pairs([
                    ("Key", "Value"), ("---", "-----"),
                    ("token", self.fourteenth_secret(["token"], token, "vault-token", part)),
                    ("token_accessor", d.s(v.ALNUM, 24)),
                    ("token_duration", d.choice(["768h", "8h", "32h"])),
                    ("token_renewable", d.choice(["true", "false"])),
                    ("token_policies", '["default" "%s"]' % d.choice(["ci", "ops", "admin"])),
                    ("identity_policies", "[]")], 21, "vault login")
            else:
                token = "hvs." + d.s(v.ALNUM + "_-", 90)
                lines += [self.prompt("vault token create -policy=%s -ttl=%s -field=token" % (
                    d.choice(["ci", "deploy", "read-only"]), d.choice(["1h", "24h", "720h"]))),
                          entry_row(self.paint, self.fourteenth_secret(["token"], token, "vault-token", token[4:]),
                                    "", "vault token create -field"),
                          self.prompt("vault status | grep -E 'Sealed|Version'"),
                          self.kept_line("Sealed          false", "vault status"),
                          self.kept_line("Version         1.%d.%d" % (d.between(12, 18), d.between(0, 9)),
                                         "vault status")]
        return lines

    # --- Terraform state ---

    def tfstate_attributes(self):
        """Terraform's state: `jq` of a `terraform.tfstate` instance (its `"password"` attribute beside
        `"sensitive_attributes"`' path naming `"password"`, ports and versions), `terraform state show` (`password
        = (sensitive value)`), `terraform output -raw`, and `TF_VAR_…` exports beside harmless ones."""
        d = self.d
        lines = []
        resource = d.choice(["aws_db_instance.main", "azurerm_postgresql_flexible_server.db",
                             "google_sql_user.app", "random_password.db"])
        for form in d.rng.sample(["state", "show", "raw", "tfvar"], d.between(2, 3)):
            if form == "state":
                pw = self.password_entry(["password"])
                lines += [self.prompt("jq '.resources[] | select(.type==\"%s\") | .instances[0]' terraform.tfstate"
                                      % resource.split(".")[0]),
                          self.kept_line("{", "tfstate json"),
                          self.kept_line('  "schema_version": %d,' % d.between(0, 3), "tfstate json"),
                          self.kept_line('  "attributes": {', "tfstate json"),
                          self.kept_line('    "username": "%s",' % d.choice(["app", "admin", "svc_api"]),
                                         "tfstate json"),
                          entry_row(self.paint, pw, '    "password": ', "tfstate attributes", quote='"', after=","),
                          self.kept_line('    "port": %d,' % d.choice([5432, 3306, 1433]), "tfstate json"),
                          self.kept_line('    "engine_version": "%d.%d"' % (d.between(11, 17), d.between(0, 9)),
                                         "tfstate json"),
                          self.kept_line("  },", "tfstate json"),
                          self.kept_line('  "sensitive_attributes": [', "tfstate json"),
                          self.kept_line('    [{"type": "get_attr", "value": "password"}]', "tfstate json"),
                          self.kept_line("  ]", "tfstate json"),
                          self.kept_line("}", "tfstate json")]
            elif form == "show":
                lines += [self.prompt("terraform state show " + resource),
                          self.kept_line("# %s:" % resource, "terraform state show"),
                          self.kept_line('resource "%s" "%s" {' % tuple(resource.split(".")), "terraform state show"),
                          self.kept_line('    id       = "%s"' % d.choice([d.uuid(), "db-%s" % d.s(v.LO + v.DIG, 8)]),
                                         "terraform state show"),
                          self.kept_line("    password = (sensitive value)", "terraform state show"),
                          self.kept_line('    username = "%s"' % d.choice(["app", "admin"]), "terraform state show"),
                          self.kept_line("}", "terraform state show")]
            elif form == "raw":
                name = d.choice(["db_password", "admin_password", "api_key"])
                value = self.password_entry(name.split("_")) if name != "api_key" else self.fourteenth_secret(
                    ["api", "key"], d.s(v.ALNUM, 40), "generic-alnum")
                lines += [self.prompt("terraform output"),
                          self.kept_line('db_endpoint = "%s:5432"' % self.fourteenth_host(), "terraform output"),
                          self.kept_line("%s = <sensitive>" % name, "terraform output"),
                          self.prompt("terraform output -raw %s; echo" % name),
                          entry_row(self.paint, value, "", "terraform output -raw")]
            else:
                name = d.choice(["db_password", "admin_password", "github_token"])
                value = self.password_entry(name.split("_")) if name != "github_token" else \
                    self.shaped_entry(["github", "token"], v.shape_github_classic, "github-classic")
                lines.append(self.fourteenth_command("export ", value, "TF_VAR_%s=" % name, "TF_VAR export",
                                                     quote=d.choice(["", "'", '"'])))
                lines.append(self.prompt(d.choice(["export TF_VAR_region=eu-west-1",
                                                   "export TF_VAR_db_password_version=%d" % d.between(2, 9),
                                                   'export TF_VAR_instance_type="t3.medium"',
                                                   "export TF_VAR_db_password_file=/run/secrets/db_password"])))
        return lines

    # --- Azure service principals ---

    def azure_principals(self):
        """`az ad sp create-for-rbac` and `az ad app credential reset` JSON (`"password"` a client secret, `appId`
        and `tenant` harmless), `ARM_CLIENT_SECRET=` beside the other `ARM_` variables, and a storage connection
        string's `AccountKey=` beside `UseDevelopmentStorage=true`."""
        d = self.d
        lines = []

        def client_secret():
            return d.s(v.ALNUM, 3) + "8Q~" + d.s(v.ALNUM + "_.~-", 34)

        for form in d.rng.sample(["rbac", "reset", "arm", "storage"], d.between(2, 3)):
            if form in ("rbac", "reset"):
                name = d.choice(["ci-deploy", "terraform-sp", "gh-actions", "backup-job"])
                if form == "rbac":
                    lines.append(self.prompt("az ad sp create-for-rbac --name %s --role %s --scopes /subscriptions/%s"
                                             % (name, d.choice(["Contributor", "Reader"]), d.uuid())))
                else:
                    lines.append(self.prompt("az ad app credential reset --id %s --append" % d.uuid()))
                q = '"'
                lines += [self.kept_line("{", "az json"),
                          self.kept_line('  "appId": "%s",' % d.uuid(), "az json")]
                if form == "rbac":
                    lines.append(self.kept_line('  "displayName": "%s",' % name, "az json"))
                lines += [entry_row(self.paint, self.fourteenth_secret(["password"], client_secret(),
                                                                       "azure-client-secret"),
                                    '  "password": ', "az sp password", quote=q, after=","),
                          self.kept_line('  "tenant": "%s"' % d.uuid(), "az json"),
                          self.kept_line("}", "az json")]
            elif form == "arm":
                rows = [("ARM_CLIENT_ID=", d.uuid()), ("ARM_TENANT_ID=", d.uuid()),
                        ("ARM_SUBSCRIPTION_ID=", d.uuid()), ("ARM_USE_OIDC=", d.choice(["true", "false"])),
                        ("ARM_ENVIRONMENT=", "public")]
                rows = d.rng.sample(rows, d.between(2, 3))
                rows.insert(d.between(0, len(rows)), ("ARM_CLIENT_SECRET=", None))
                lines.append(self.prompt("env | grep ^ARM_ | sort" if d.between(0, 1) else "cat .envrc"))
                prefix = "" if lines[-1].text.endswith("sort") else "export "
                for name, value in rows:
                    if value is None:
                        lines.append(entry_row(self.paint, self.fourteenth_secret(["client", "secret"],
                                                                                  client_secret(),
                                                                                  "azure-client-secret"),
                                               prefix + name, "ARM_CLIENT_SECRET"))
                    else:
                        lines.append(self.kept_line(prefix + name + value, "arm variables"))
            else:
                account = d.choice(["acmelogs", "billingstore", "tfstate%03d" % d.between(1, 999)])
                key = base64.b64encode(bytes(d.between(0, 255) for _ in range(64))).decode()
                line = Line().put('AZURE_STORAGE_CONNECTION_STRING="DefaultEndpointsProtocol=https;AccountName=%s;'
                                  % account, None, ("keep", "connection string"))
                put_entry(line, self.paint, self.fourteenth_secret(["account", "key"], key, "azure-account-key"),
                          "AccountKey=", "azure storage connection string")
                line.put(';EndpointSuffix=core.windows.net"', None, ("keep", "connection string"))
                lines += [self.prompt("grep AZURE_STORAGE local.settings.env"), line,
                          self.kept_line('AZURE_STORAGE_CONNECTION_STRING_DEV="UseDevelopmentStorage=true"',
                                         "connection string"),
                          self.kept_line("AZURE_STORAGE_ACCOUNT=%s" % account, "connection string")]
        return lines

    # --- archive, key and PDF passwords ---

    def archive_passwords(self):
        """Passwords given to archive, key and document tools: `unzip -P`, `ssh-keygen -N` (and `-p -P old -N new`),
        `openssl enc -k`, `qpdf --password=` and `qpdf --encrypt USER OWNER 256`, `pdftk … user_pw`; beside
        `ssh-keygen -N ''`, `-pass env:`/`-pass file:`, `unzip -l` and `qpdf --show-encryption`."""
        d = self.d
        lines = []
        quote = d.choice(["", "'", "'"])
        for form in d.rng.sample(["unzip", "sshkeygen", "openssl", "qpdf", "pdftk"], d.between(2, 3)):
            pw = self.password_entry()
            if form == "unzip":
                archive = d.choice(["backup-%s.zip" % d.date(2024, 2026), "export.zip", "invoices_q%d.zip" %
                                    d.between(1, 4)])
                lines += [self.prompt("unzip -l " + archive),
                          self.fourteenth_command("unzip -o ", pw, "-P ", "unzip -P", " " + archive, quote=quote),
                          self.kept_line("Archive:  " + archive, "unzip output"),
                          self.kept_line("  inflating: %s" % d.choice(["dump.sql", "report.csv", "keys/README"]),
                                         "unzip output")]
            elif form == "sshkeygen":
                key = "~/.ssh/%s_ed25519" % d.choice(["deploy", "ci", "backup", "github"])
                if d.between(0, 1):
                    lines.append(self.fourteenth_command("ssh-keygen -t ed25519 -C %s@%s " % (self.user, self.host),
                                                         pw, "-N ", "ssh-keygen -N", " -f " + key, quote="'"))
                else:
                    line = Line().put("ssh-keygen -p ", None, ("keep", "command"))
                    put_entry(line, self.paint, self.password_entry(["old", "passphrase"]), "-P ",
                              "ssh-keygen -P", quote="'")
                    put_entry(line, self.paint, pw, " -N ", "ssh-keygen -N", quote="'")
                    line.put(" -f " + key, None, ("keep", "command"))
                    lines.append(self.prompt("", line))
                lines.append(self.prompt("ssh-keygen -t ed25519 -N '' -f ~/.ssh/%s_ed25519 -q" %
                                         d.choice(["test", "throwaway", "ci"])))
            elif form == "openssl":
                name = d.choice(["db", "vault", "site"])
                lines.append(self.fourteenth_command("openssl enc -d -aes-256-cbc -pbkdf2 -in %s.tar.enc -out %s.tar "
                                                     % (name, name), pw, "-k ", "openssl enc -k", quote=quote))
                lines.append(self.prompt("openssl enc -aes-256-cbc -pbkdf2 -in %s.tar -out %s.tar.enc %s" % (
                    name, name, d.choice(["-pass env:BACKUP_KEY", "-pass file:/run/secrets/backup.key",
                                          "-pass stdin"]))))
            elif form == "qpdf":
                doc = d.choice(["statement", "payslip-%02d" % d.between(1, 12), "contract"])
                if d.between(0, 1):
                    lines.append(self.fourteenth_command("qpdf ", pw, "--password=", "qpdf --password",
                                                         " --decrypt %s.pdf %s-plain.pdf" % (doc, doc), quote=quote))
                else:
                    line = Line().put("qpdf --encrypt ", None, ("keep", "command"))
                    put_entry(line, self.paint, pw, "", "qpdf --encrypt user password", quote=quote)
                    put_entry(line, self.paint, self.password_entry(["owner", "password"]), " ",
                              "qpdf --encrypt owner password", quote=quote)
                    line.put(" 256 -- %s.pdf %s-locked.pdf" % (doc, doc), None, ("keep", "command"))
                    lines.append(self.prompt("", line))
                lines += [self.prompt("qpdf --show-encryption %s.pdf" % doc),
                          self.kept_line("R = 6", "qpdf output"),
                          self.kept_line("P = -%d" % d.choice([4, 3904, 1028]), "qpdf output")]
            else:
                doc = d.choice(["scan", "offer", "minutes"])
                lines.append(self.fourteenth_command("pdftk %s.pdf output %s-protected.pdf " % (doc, doc), pw,
                                                     "user_pw ", "pdftk user_pw", " allow printing", quote=quote))
                lines.append(self.prompt("pdftk %s.pdf dump_data | grep -i numberofpages" % doc))
                lines.append(self.kept_line("NumberOfPages: %d" % d.between(1, 40), "pdftk output"))
        return lines

    # --- database shells' logins ---

    def db_shell_logins(self):
        """Passwords given to database shells: `clickhouse-client --password`, `etcdctl --user root:…`,
        `cypher-shell -p` and `NEO4J_AUTH=neo4j/…`, `cqlsh -p`, a `mongodb+srv://user:pass@` URL; beside
        `--ask-password`, `--user root` (it asks), `NEO4J_AUTH=none` and URLs without a password."""
        d = self.d
        lines = []
        quote = d.choice(["", "'", '"'])
        for form in d.rng.sample(["clickhouse", "etcd", "neo4j", "cqlsh", "atlas"], d.between(2, 3)):
            host = self.fourteenth_host()
            pw = self.password_entry()
            if form == "clickhouse":
                user = d.choice(["default", "analyst", "ingest"])
                lines.append(self.fourteenth_command("clickhouse-client --host %s --user %s " % (host, user), pw,
                                                     "--password ", "clickhouse-client --password",
                                                     ' --query "SELECT count() FROM events"', quote=quote))
                lines.append(self.kept_line(str(d.between(10**5, 10**9)), "clickhouse output"))
                lines.append(self.prompt("clickhouse-client --host %s --user %s --ask-password" % (host, user)))
            elif form == "etcd":
                line = Line().put("etcdctl --endpoints=https://%s:2379 --user root:" % host, None,
                                  ("keep", "command"))
                put_entry(line, self.paint, pw, "", "etcdctl --user user:password")
                line.put(" get /config --prefix", None, ("keep", "command"))
                lines += [self.prompt("", line),
                          self.prompt("etcdctl --user root --cacert=/etc/etcd/ca.pem member list -w table")]
            elif form == "neo4j":
                if d.between(0, 1):
                    lines.append(self.fourteenth_command("cypher-shell -a neo4j://%s:7687 -u neo4j " % host, pw,
                                                         "-p ", "cypher-shell -p", quote=quote))
                else:
                    line = Line().put("docker run -d -p 7687:7687 -e ", None, ("keep", "command"))
                    put_entry(line, self.paint, pw, "NEO4J_AUTH=neo4j/", "NEO4J_AUTH")
                    line.put(" neo4j:5", None, ("keep", "command"))
                    lines.append(self.prompt("", line))
                lines.append(self.prompt(d.choice(["docker run -d -e NEO4J_AUTH=none neo4j:5",
                                                   "cypher-shell -a neo4j://%s:7687 -u neo4j" % host])))
            elif form == "cqlsh":
                lines.append(self.fourteenth_command("cqlsh %s 9042 -u cassandra " % host, pw, "-p ", "cqlsh -p",
                                                     quote=quote))
                lines.append(self.kept_line("Connected to Prod Cluster at %s:9042" % host, "cqlsh output"))
            else:
                cluster = "cluster0.%s.mongodb.net" % d.s(v.LO + v.DIG, 5)
                user = d.choice(["app", "reporting", self.user])
                line = Line().put('mongosh "mongodb+srv://%s:' % user, None, ("keep", "command"))
                put_entry(line, self.paint, pw, "", "mongodb+srv URL password")
                line.put('@%s/shop?retryWrites=true&w=majority"' % cluster, None, ("keep", "command"))
                lines += [self.prompt("", line),
                          self.prompt('mongosh "mongodb+srv://%s/shop" --apiVersion 1 --username %s' % (cluster,
                                                                                                          user))]
        return lines

    # --- expect scripts ---

    def expect_scripts(self):
        """An `expect` script that logs in with a password typed into it (`send "…\\r"`, or `set password "…"`
        sent later); beside `send "yes\\r"`, `send "$env(…)\\r"`, `send "$password\\r"` and the prompts it waits
        for."""
        d = self.d
        host = "%s@%s" % (d.choice(["admin", "root", "deploy", self.user]), d.choice(
            ["10.0.%d.%d" % (d.between(0, 9), d.between(2, 250)), "switch-01.corp.local", "nas.internal"]))
        name = d.choice(["login.exp", "deploy.exp", "backup.exp", "rotate.exp"])
        pw = self.password_entry()
        lines = [self.prompt("cat " + name), self.kept_line("#!/usr/bin/expect -f", "expect script"),
                 self.kept_line("set timeout %d" % d.choice([10, 20, 30, 60]), "expect script")]
        variable = d.between(0, 1)
        if variable:
            lines.append(entry_row(self.paint, pw, "set password ", "expect set password", quote='"'))
        lines += [self.kept_line("spawn %s %s" % (d.choice(["ssh", "ssh -o StrictHostKeyChecking=no", "scp -r dist/",
                                                            "telnet"]), host), "expect script"),
                  self.kept_line('expect "*yes/no*"', "expect script"),
                  self.kept_line('send "yes\\r"', "expect script"),
                  self.kept_line('expect "*%s"' % d.choice(["assword:", "Password:", "password: "]),
                                 "expect script")]
        if variable:
            lines.append(self.kept_line('send "$password\\r"', "expect script"))
        else:
            # The carriage return inside the quotes, after the password.
            line = Line().put("send %s\"" % d.choice(["", "-- "]), self.paint.text_colour(), ("keep", "expect script"))
            put_entry(line, self.paint, pw, "", "expect send")
            lines.append(line.put('\\r"', self.paint.text_colour(), ("keep", "expect script")))
        lines += [self.kept_line('expect "%s"' % d.choice(["$ ", "# ", "> "]), "expect script"),
                  self.kept_line('send "%s\\r"' % d.choice(["sudo systemctl restart app", "show running-config",
                                                            "tar czf /tmp/etc.tgz /etc"]), "expect script"),
                  self.kept_line('send "$env(%s)\\r"' % d.choice(["SUDO_PASS", "ENABLE_SECRET"]), "expect script"),
                  self.kept_line('send "exit\\r"', "expect script"), self.kept_line("expect eof", "expect script")]
        return lines

    # --- observability agents' keys ---

    def observability_keys(self):
        """Monitoring agents' keys: Datadog's `api_key:` in `datadog.yaml` and `DD_API_KEY=` in `docker run -e`,
        New Relic's `license_key:`, Grafana's `glsa_…` service account token in a `curl` header and
        `GF_SECURITY_ADMIN_PASSWORD=`, Elasticsearch's reset password (`New value:`) and `curl -u elastic:…`;
        beside `ENC[…]`, ERB lookups, `__FILE` variables, `DD_SITE` and a `curl -u elastic` that asks."""
        d = self.d
        lines = []
        for form in d.rng.sample(["datadog", "ddrun", "newrelic", "grafana", "elastic"], d.between(2, 3)):
            if form == "datadog":
                rows = [entry_row(self.paint, self.fourteenth_secret(["api", "key"], d.s(HEX, 32), "hex-credential"),
                                  "api_key: ", "datadog.yaml")]
                rows += [self.kept_line(text, "datadog.yaml") for text in d.rng.sample([
                    "site: %s" % d.choice(["datadoghq.com", "datadoghq.eu", "us5.datadoghq.com"]),
                    "hostname: %s" % self.host, "logs_enabled: true", "app_key: ENC[dd_app_key]",
                    "secret_backend_command: /usr/local/bin/dd-secrets"], d.between(2, 3))]
                d.rng.shuffle(rows)
                lines += [self.prompt("grep -v '^ *#' /etc/datadog-agent/datadog.yaml | grep .")] + rows
            elif form == "ddrun":
                lines.append(self.fourteenth_command(
                    "docker run -d --name dd-agent ", self.fourteenth_secret(["dd", "api", "key"], d.s(HEX, 32),
                                                                           "hex-credential"),
                    "-e DD_API_KEY=", "docker run -e DD_API_KEY",
                    " -e DD_SITE=%s gcr.io/datadoghq/agent:7" % d.choice(["datadoghq.com", "datadoghq.eu"])))
            elif form == "newrelic":
                prefix = d.choice(["eu01xx", ""])
                key = prefix + d.s(HEX, 36 - len(prefix)) + "NRAL"
                rows = [entry_row(self.paint, self.fourteenth_secret(["license", "key"], key, "newrelic-license"),
                                  "  license_key: ", "newrelic.yml", quote="'"),
                        self.kept_line("  app_name: %s" % d.choice(["Billing API", "Checkout (prod)", "Ledger"]),
                                       "newrelic.yml"),
                        self.kept_line("  distributed_tracing:", "newrelic.yml"),
                        self.kept_line("    enabled: true", "newrelic.yml")]
                lines += [self.prompt("sed -n '1,12p' config/newrelic.yml"), self.kept_line("common: &default_settings",
                                                                                          "newrelic.yml")] + rows
                lines += [self.kept_line("staging:", "newrelic.yml"),
                          self.kept_line("  license_key: <%= ENV['NEW_RELIC_LICENSE_KEY'] %>", "newrelic.yml")]
            elif form == "grafana":
                token = "glsa_" + d.s(v.ALNUM, 32) + "_" + d.s(HEX, 8)
                lines.append(self.fourteenth_command(
                    'curl -s -H "Authorization: Bearer ', self.fourteenth_secret(["grafana", "token"], token,
                                                                                "grafana-token", token[5:]),
                    "", "Authorization Bearer glsa", '" https://%s/api/search?query=%s' % (
                        d.choice(["grafana.example.com", "grafana.internal:3000"]), d.choice(["api", "billing"]))))
                if d.between(0, 1):
                    lines.append(self.fourteenth_command("docker run -d -p 3000:3000 ", self.password_entry(),
                                                         "-e GF_SECURITY_ADMIN_PASSWORD=", "GF_SECURITY_ADMIN_PASSWORD",
                                                         " grafana/grafana:11.%d.0" % d.between(0, 4)))
                lines.append(self.prompt("docker run -d -e GF_SECURITY_ADMIN_PASSWORD__FILE=/run/secrets/grafana_admin "
                                         "grafana/grafana"))
            else:
                pw = self.fourteenth_secret(["elastic", "password"], d.s(v.ALNUM + "*_=+-", 20), "password")
                lines += [self.prompt("sudo /usr/share/elasticsearch/bin/elasticsearch-reset-password -u elastic -b"),
                          self.kept_line("Password for the [elastic] user successfully reset.", "elastic output"),
                          entry_row(self.paint, pw, "New value: ", "elasticsearch-reset-password"),
                          self.prompt("curl -s -u elastic https://%s:9200/_cluster/health" % self.fourteenth_host()),
                          self.kept_line("Enter host password for user 'elastic':", "curl prompt")]
                if d.between(0, 1):
                    again = Entry("secret", ["elastic", "password"], pw.value, "password")
                    lines.append(self.fourteenth_command("curl -s -k -u elastic:", again, "", "curl -u user:password",
                                                         " https://localhost:9200/_cat/indices?v"))
        return lines

    # --- Kubernetes containers' env ---

    def kube_env_values(self):
        """A container's env as `kubectl get deploy -o yaml` prints it (`- name: …` with `value: …` on the next
        row; `valueFrom: secretKeyRef:` harmless) and as `kubectl describe pod` lists it (`NAME:  value` beside
        `<set to the key '…' in secret '…'>`)."""
        d = self.d
        app = d.choice(["api", "billing", "worker", "web"])
        secret_names = [["DB_PASSWORD", "password"], ["API_TOKEN", "token"], ["SMTP_PASSWORD", "password"],
                        ["REDIS_PASSWORD", "password"], ["JWT_SECRET", "secret"]]
        plain = [("LOG_LEVEL", d.choice(["info", "debug", "warn"])), ("PORT", '"%d"' % d.choice([8080, 3000, 9000])),
                 ("DB_HOST", "postgres.%s.svc" % d.choice(["db", "default"])), ("FEATURE_BETA", '"true"'),
                 ("DB_PASSWORD_FILE", "/var/run/secrets/db/password"), ("TZ", "Europe/Istanbul")]
        chosen = d.rng.sample(secret_names, d.between(1, 2))
        kept = d.rng.sample(plain, d.between(2, 3))

        def value_of(kind):
            if kind == "password":
                return v.password(d)
            return d.choice([d.s(HEX, 40), d.mixed(32), d.s(v.B64URL, 43)])

        lines = []
        if d.between(0, 2):
            items = [(name, Entry("secret", name.lower().split("_"), value_of(kind), kind if kind == "password"
                                  else "generic-secret")) for name, kind in chosen] + kept
            items.append(("API_KEY", None))
            d.rng.shuffle(items)
            lines += [self.prompt("kubectl get deploy %s -o yaml | sed -n '/env:/,/image:/p'" % app),
                      self.kept_line("        env:", "kubectl env")]
            for name, value in items:
                lines.append(self.kept_line("        - name: " + name, "kubectl env"))
                if value is None:
                    lines += [self.kept_line(text, "kubectl env") for text in (
                        "          valueFrom:", "            secretKeyRef:",
                        "              key: api-key", "              name: %s-secrets" % app)]
                elif isinstance(value, Entry):
                    lines.append(entry_row(self.paint, value, "          value: ", "kubectl env value"))
                else:
                    lines.append(self.kept_line("          value: " + value, "kubectl env"))
            lines.append(self.kept_line("        image: registry.example.com/%s:%d.%d.%d" % (
                app, d.between(1, 4), d.between(0, 20), d.between(0, 9)), "kubectl env"))
        if not lines or d.between(0, 1):
            pod = "%s-%s-%s" % (app, d.s(v.LO + v.DIG, 10), d.s(v.LO + v.DIG, 5))
            lines += [self.prompt("kubectl describe pod %s | sed -n '/Environment:/,/Mounts:/p'" % pod),
                      self.kept_line("    Environment:", "kubectl describe")]
            rows = [(name, Entry("secret", name.lower().split("_"), value_of(kind), kind if kind == "password"
                                 else "generic-secret")) for name, kind in d.rng.sample(secret_names, 1)]
            rows += [(name, value.strip('"')) for name, value in d.rng.sample(plain, 2)]
            rows.append(("API_KEY", "<set to the key 'api-key' in secret '%s-secrets'>  Optional: false" % app))
            d.rng.shuffle(rows)
            width = max(len(name) for name, _ in rows) + 3
            for name, value in rows:
                if isinstance(value, Entry):
                    lines.append(entry_row(self.paint, value, ("      %s:" % name).ljust(width + 6),
                                           "kubectl describe env"))
                else:
                    lines.append(self.kept_line(("      %s:" % name).ljust(width + 6) + value, "kubectl describe"))
            lines.append(self.kept_line("    Mounts:", "kubectl describe"))
        return lines

    # --- Helm values ---

    def helm_values(self):
        """Helm charts' values: `--set` with several keys joined by commas (`auth.password=…,auth.username=app`),
        and `helm get values` (`USER-SUPPLIED VALUES:` then YAML); beside `existingSecret`, `--set-file`,
        `--set image.tag=` and sizes."""
        d = self.d
        release = d.choice(["pg", "redis", "mq", "keycloak"])
        chart = {"pg": "bitnami/postgresql", "redis": "bitnami/redis", "mq": "bitnami/rabbitmq",
                 "keycloak": "bitnami/keycloak"}[release]
        key = {"pg": "auth.postgresPassword", "redis": "auth.password", "mq": "auth.password",
               "keycloak": "auth.adminPassword"}[release]
        lines = []
        pw = self.password_entry(key.split(".")[-1:])
        if d.between(0, 1):
            line = Line().put("helm install %s %s -n %s --set " % (release, chart, d.choice(["db", "data", "infra"])),
                              None, ("keep", "command"))
            put_entry(line, self.paint, pw, key + "=", "helm --set")
            if release == "pg" and d.between(0, 1):
                put_entry(line, self.paint, self.password_entry(["password"]), ",auth.username=app,auth.password=",
                          "helm --set comma list")
            line.put(" --set %s" % d.choice(["primary.persistence.size=8Gi", "image.tag=%d.%d.%d" % (
                d.between(5, 17), d.between(0, 9), d.between(0, 9)), "replica.replicaCount=2"]), None,
                ("keep", "command"))
            lines.append(self.prompt("", line))
        else:
            lines += [self.prompt("helm get values %s -n %s" % (release, d.choice(["db", "data", "infra"]))),
                      self.kept_line("USER-SUPPLIED VALUES:", "helm get values"),
                      self.kept_line("auth:", "helm get values")]
            rows = [entry_row(self.paint, pw, "  %s: " % key.split(".")[-1], "helm get values"),
                    self.kept_line('  existingSecret: ""', "helm get values"),
                    self.kept_line("  username: app", "helm get values")]
            d.rng.shuffle(rows)
            lines += rows + [self.kept_line("primary:", "helm get values"),
                             self.kept_line("  persistence:", "helm get values"),
                             self.kept_line("    size: %dGi" % d.choice([8, 20, 50]), "helm get values")]
        lines.append(self.prompt(d.choice([
            "helm upgrade %s %s --reuse-values --set auth.existingSecret=%s-auth" % (release, chart, release),
            "helm upgrade %s %s --set-file tls.key=./certs/tls.key --set image.tag=latest" % (release, chart),
            "helm upgrade %s %s --set %s=$(cat /run/secrets/%s)" % (release, chart, key, release)])))
        return lines


class FifteenthBlocks:
    """The syntaxes of BLOCKS15, for a wide page's class: Maven's `settings.xml` servers (`<password>`,
    `<passphrase>`) and `mvn -D…password=` beside `${env.…}` and usernames; mail relays' files (Postfix's
    `sasl_passwd`, mbsync's `Pass`, offlineimap's `remotepass`, Dovecot's `{PLAIN}` users) beside `PassCmd`,
    `remotepasseval` and `postconf` rows; IRC clients (irssi's `-sasl_password`, WeeChat's `/secure set`, NickServ
    `IDENTIFY`, ZNC's `PassMe`) beside `${sec.data.…}`; DNS and ACME credentials (certbot's `cloudflare.ini`,
    acme.sh's `CF_Token`, `ddclient.conf`, a DuckDNS URL's `token=`) beside account and zone IDs; OpenStack's
    `clouds.yaml` and openrc (`OS_PASSWORD=`, application credential secrets) beside `$OS_PASSWORD_INPUT` and IDs;
    hypervisors (`GOVC_URL`/`GOVC_PASSWORD`, Proxmox `PVEAPIToken=`, libvirt's VNC `passwd=`, QEMU's `-object
    secret,data=`) beside `file=` and `autoport`; blockchain nodes (`bitcoin.conf`'s `rpcpassword`, a deployer's
    `PRIVATE_KEY=0x…` and `MNEMONIC`, an Infura URL's key) beside addresses and transaction hashes; stream keys
    (Icecast's passwords, RTMP URLs' keys for YouTube and Twitch, OBS's `service.json`) beside local test streams;
    FTP servers' virtual users (a vsftpd logins file of name and password rows, `pure-pw` and `ftpasswd` fed a
    password) beside `db_load` and `pure-pw` asking; and Jenkins (`credentials.xml`'s `<password>{…}`,
    `jenkins-cli -auth user:token`, `JENKINS_API_TOKEN`) beside `-auth @file` and credential IDs."""

    def fifteenth_command(self, before, e, sign, syntax, after="", quote=""):
        """A command line with the entry's value after `sign`, the rest of the line kept."""
        line = Line().put(before, None, ("keep", "command"))
        put_entry(line, self.paint, e, sign, syntax, quote=quote)
        if after:
            line.put(after, None, ("keep", "command"))
        return self.prompt("", line)

    def fifteenth_secret(self, parts, value, kind, part=None):
        return Entry("secret", list(parts), value, kind, value if part is None else part)

    def fifteenth_row(self, e, before, syntax, after="", quote=""):
        """A row of a file: `before`, the entry's value, `after`."""
        return entry_row(self.paint, e, before, syntax, quote=quote, after=after)

    def fifteenth_host(self, *names):
        d = self.d
        return "%s.%s" % (d.choice(list(names) or ["mail", "vc01", "pve", "node-1", "ftp", "ci", "radio"]),
                          d.choice(["internal", "example.com", "corp.local", "lan"]))

    # --- Maven's settings.xml ---

    def maven_settings(self):
        """`~/.m2/settings.xml` servers: `<password>` and a key's `<passphrase>` beside `<username>`, `<id>` and
        a server whose password is `${env.…}`; and `mvn deploy -D…password=` beside
        `-Dgpg.passphrase=${env.…}`."""
        d = self.d
        lines = []
        if d.between(0, 2):
            lines += [self.prompt(d.choice(["cat ~/.m2/settings.xml", "sed -n '/<servers>/,/<\\/servers>/p' "
                                            "~/.m2/settings.xml"])),
                      self.kept_line("  <servers>", "settings.xml")]
            servers = d.rng.sample(["ossrh", "nexus-releases", "nexus-snapshots", "github", "artifactory",
                                    "gpg.passphrase"], d.between(2, 3))
            plain = d.between(0, len(servers) - 1)
            for index, server in enumerate(servers):
                lines += [self.kept_line("    <server>", "settings.xml"),
                          self.kept_line("      <id>%s</id>" % server, "settings.xml")]
                if server == "gpg.passphrase":
                    e = self.password_entry(["gpg", "passphrase"])
                    lines.append(self.fifteenth_row(e, "      <passphrase>", "settings.xml passphrase",
                                                    "</passphrase>") if index == plain else
                                 self.kept_line("      <passphrase>${env.GPG_PASSPHRASE}</passphrase>",
                                                "settings.xml"))
                else:
                    lines.append(self.kept_line("      <username>%s</username>" % d.choice(
                        ["deploy", "ci-bot", self.user, "acme-release"]), "settings.xml"))
                    if index == plain:
                        e = self.password_entry() if server != "github" else self.shaped_entry(
                            ["password"], v.shape_github_classic, "github-classic")
                        lines.append(self.fifteenth_row(e, "      <password>", "settings.xml password",
                                                        "</password>"))
                    else:
                        lines.append(self.kept_line("      <password>${env.%s_PASSWORD}</password>" % server.split(
                            "-")[0].split(".")[0].upper(), "settings.xml"))
                lines.append(self.kept_line("    </server>", "settings.xml"))
            lines.append(self.kept_line("  </servers>", "settings.xml"))
        if not lines or d.between(0, 1):
            line = Line().put("mvn -B deploy -DaltDeploymentRepository=nexus::https://%s/repository/releases "
                              % self.fifteenth_host("nexus", "repo"), None, ("keep", "command"))
            put_entry(line, self.paint, self.password_entry(["repo", "password"]), "-Drepo.password=",
                      "mvn -D password", quote=d.choice(["", "'"]))
            lines += [self.prompt("", line),
                      self.prompt("mvn -B -P release deploy -Dgpg.passphrase=${env.GPG_PASSPHRASE} -DskipTests")]
        return lines

    # --- mail relays' files ---

    def mail_relays(self):
        """Postfix's `sasl_passwd` (`[relay]:587 user:password`) beside `postconf`'s rows, mbsync's `Pass` beside
        `PassCmd`, offlineimap's `remotepass` beside `remotepasseval`, and Dovecot's passwd-file with a `{PLAIN}`
        password beside a locked `{SHA512-CRYPT}*` one."""
        d = self.d
        lines = []
        for form in d.rng.sample(["postfix", "mbsync", "offlineimap", "dovecot"], d.between(2, 3)):
            user = "%s@%s" % (d.choice(["alerts", "noreply", self.user.lower(), "relay"]),
                              d.choice(["example.com", "acme.io", "corp.example.net"]))
            if form == "postfix":
                relay = d.choice(["smtp.sendgrid.net", "email-smtp.eu-west-1.amazonaws.com", "smtp.mailgun.org",
                                  "smtp.office365.com"])
                if relay == "smtp.sendgrid.net":
                    e = self.shaped_entry(["password"], v.shape_sendgrid, "sendgrid")
                    user = "apikey"
                else:
                    e = self.password_entry()
                lines += [self.prompt("sudo cat /etc/postfix/sasl_passwd"),
                          self.fifteenth_row(e, "[%s]:587 %s:" % (relay, user), "postfix sasl_passwd"),
                          self.prompt("postconf smtp_sasl_password_maps relayhost"),
                          self.kept_line("smtp_sasl_password_maps = hash:/etc/postfix/sasl_passwd", "postconf"),
                          self.kept_line("relayhost = [%s]:587" % relay, "postconf")]
            elif form == "mbsync":
                rows = [self.kept_line("IMAPAccount %s" % d.choice(["work", "personal", "fastmail"]), "mbsyncrc"),
                        self.kept_line("Host imap.%s" % user.split("@")[1], "mbsyncrc"),
                        self.kept_line("User %s" % user, "mbsyncrc"),
                        self.fifteenth_row(self.password_entry(), "Pass ", "mbsync Pass",
                                           quote=d.choice(["", '"'])),
                        self.kept_line("SSLType IMAPS", "mbsyncrc"), self.kept_line("", "mbsyncrc"),
                        self.kept_line("IMAPAccount %s" % d.choice(["archive", "backup"]), "mbsyncrc"),
                        self.kept_line('PassCmd "pass show mail/%s"' % user.split("@")[1], "mbsyncrc")]
                lines += [self.prompt("cat ~/.mbsyncrc")] + rows
            elif form == "offlineimap":
                lines += [self.prompt("grep -A4 '^\\[Repository' ~/.offlineimaprc"),
                          self.kept_line("[Repository %s-remote]" % d.choice(["Work", "Gmail"]), "offlineimaprc"),
                          self.kept_line("type = IMAP", "offlineimaprc"),
                          self.kept_line("remoteuser = %s" % user, "offlineimaprc"),
                          self.fifteenth_row(self.password_entry(), "remotepass = ", "offlineimap remotepass"),
                          self.kept_line("[Repository %s-remote]" % d.choice(["Archive", "Lists"]), "offlineimaprc"),
                          self.kept_line('remotepasseval = get_pass("%s")' % user, "offlineimaprc")]
            else:
                uid = d.between(1000, 1200)
                e = self.password_entry()
                locked = d.choice(["info", "sales"])
                rows = [self.fifteenth_row(e, "%s:{PLAIN}" % user.split("@")[0], "dovecot passwd-file",
                                           ":%d:%d::/home/vmail/%s::" % (uid, uid, user.split("@")[0])),
                        self.kept_line("%s:{SHA512-CRYPT}*:%d:%d::/home/vmail/%s::userdb_quota_rule=*:storage=%dG"
                                       % (locked, uid + 1, uid + 1, locked, d.choice([1, 2, 5])), "dovecot users")]
                d.rng.shuffle(rows)
                lines += [self.prompt("sudo cat /etc/dovecot/users")] + rows
        return lines

    # --- IRC clients ---

    def irc_clients(self):
        """IRC clients' logins: irssi's `/network add -sasl_password`, WeeChat's `/secure set` beside the
        server's `sasl_password` set to `${sec.data.…}`, `/msg NickServ IDENTIFY` beside `/msg NickServ INFO`,
        and ZNC's `PassMe` in a `/quote PASS` beside the `znc.conf` rows without one."""
        d = self.d
        nick = d.choice([self.user.lower(), "nightowl", "k3rnel", "ops_bot", "marla"])
        network = d.choice(["libera", "oftc", "hackint"])
        lines = []
        for form in d.rng.sample(["irssi", "weechat", "nickserv", "znc"], d.between(2, 3)):
            pw = self.password_entry()
            # Typed in the client's input row: irssi's shows the window's name first, WeeChat's nothing.
            typed = "[(status)] " if form == "irssi" or (form == "nickserv" and d.between(0, 1)) else ""
            if form == "irssi":
                line = Line().put(typed + "/network add -sasl_mechanism PLAIN -sasl_username %s " % nick, None,
                                  ("keep", "irc input"))
                put_entry(line, self.paint, pw, "-sasl_password ", "irssi -sasl_password")
                line.put(" " + network.capitalize(), None, ("keep", "irc input"))
                lines += [line, self.kept_line("-!- Irssi: Network %s saved" % network.capitalize(), "irssi")]
            elif form == "weechat":
                line = Line().put(typed + "/secure set ", None, ("keep", "irc input"))
                put_entry(line, self.paint, pw, network + " ", "weechat /secure set")
                lines += [line, self.kept_line(typed + "/set irc.server.%s.sasl_password \"${sec.data.%s}\"" % (
                    network, network), "weechat"),
                          self.kept_line("   irc.server.%s.sasl_username = \"%s\"" % (network, nick), "weechat")]
            elif form == "nickserv":
                line = Line().put(typed + "/msg NickServ IDENTIFY %s" % d.choice([nick + " ", ""]), None,
                                  ("keep", "irc input"))
                put_entry(line, self.paint, pw, "", "NickServ IDENTIFY")
                lines += [line, self.kept_line("-NickServ- You are now identified for %s." % nick, "irc"),
                          self.kept_line(typed + "/msg NickServ INFO %s" % nick, "irc input")]
            else:
                line = Line().put(typed + "/quote PASS %s/%s:" % (nick, network), None, ("keep", "irc input"))
                put_entry(line, self.paint, pw, "", "ZNC /quote PASS")
                lines += [self.prompt("grep -E '^\\s*(Nick|Port|SSL|LoadModule)' ~/.znc/configs/znc.conf"),
                          self.kept_line("\tPort = %d" % d.choice([6697, 1025, 6501]), "znc.conf"),
                          self.kept_line("\tSSL = true", "znc.conf"),
                          self.kept_line("\tNick = %s" % nick, "znc.conf"),
                          self.kept_line("\tLoadModule = sasl", "znc.conf"), line]
        return [tabs_to_spaces(line) for line in lines]

    # --- DNS and ACME credentials ---

    def dns_acme(self):
        """Certbot's `cloudflare.ini` (`dns_cloudflare_api_token = …`) beside its mode and `--dns-cloudflare-
        credentials`, acme.sh's `export CF_Token=` beside `CF_Account_ID`/`CF_Zone_ID` (hex IDs), `ddclient.conf`'s
        `password=` beside `login=` and `use=web`, and a DuckDNS update URL's `token=` beside its answer."""
        d = self.d
        lines = []
        domain = d.choice(["example.com", "acme.dev", "home.example.net", "lab.example.org"])
        for form in d.rng.sample(["certbot", "acmesh", "ddclient", "duckdns"], d.between(2, 3)):
            if form == "certbot":
                e = self.fifteenth_secret(["api", "token"], d.s(v.ALNUM + "_-", 40), "cloudflare-token")
                lines += [self.prompt("sudo cat /root/.secrets/cloudflare.ini"),
                          self.kept_line("# Cloudflare API token used by Certbot", "cloudflare.ini"),
                          self.fifteenth_row(e, "dns_cloudflare_api_token = ", "certbot dns_cloudflare_api_token"),
                          self.prompt("sudo certbot certonly --dns-cloudflare --dns-cloudflare-credentials "
                                      "/root/.secrets/cloudflare.ini -d '*.%s'" % domain)]
            elif form == "acmesh":
                rows = [self.fifteenth_command("export ", self.fifteenth_secret(["cf", "token"], d.s(
                    v.ALNUM + "_-", 40), "cloudflare-token"), "CF_Token=", "acme.sh CF_Token", quote='"'),
                        self.prompt('export CF_Account_ID="%s"' % d.s(HEX, 32)),
                        self.prompt('export CF_Zone_ID="%s"' % d.s(HEX, 32))]
                lines += rows + [self.prompt("acme.sh --issue --dns dns_cf -d %s -d '*.%s'" % (domain, domain))]
            elif form == "ddclient":
                rows = [self.kept_line("protocol=%s" % d.choice(["dyndns2", "namecheap", "cloudflare"]),
                                       "ddclient.conf"),
                        self.kept_line("use=web, web=checkip.dyndns.org", "ddclient.conf"),
                        self.kept_line("server=%s" % d.choice(["members.dyndns.org", "dynamicdns.park-your-domain.com",
                                                               "api.cloudflare.com/client/v4"]), "ddclient.conf"),
                        self.kept_line("login=%s" % d.choice([domain, self.user.lower(), "token"]), "ddclient.conf"),
                        self.fifteenth_row(self.password_entry(), "password=", "ddclient password",
                                           quote=d.choice(["", "'"])),
                        self.kept_line("%s.%s" % (d.choice(["home", "nas", "vpn"]), domain), "ddclient.conf")]
                lines += [self.prompt("sudo grep -v '^#' /etc/ddclient.conf")] + rows
            else:
                name = d.choice(["myhome", "k3s-lab", "%s-nas" % self.user.lower()])
                line = Line().put('curl -s "https://www.duckdns.org/update?domains=%s&' % name, None,
                                  ("keep", "command"))
                put_entry(line, self.paint, self.fifteenth_secret(["token"], d.uuid(), "duckdns-token"), "token=",
                          "duckdns token=")
                line.put('&ip="', None, ("keep", "command"))
                lines += [self.prompt("", line), self.kept_line("OK", "duckdns answer"),
                          self.prompt('curl -s "https://www.duckdns.org/update?domains=%s&token=$DUCKDNS_TOKEN'
                                      '&verbose=true"' % name)]
        return lines

    # --- OpenStack's clouds.yaml and openrc ---

    def openstack_clouds(self):
        """`clouds.yaml` (`password:` or `application_credential_secret:` beside `auth_url`, names, domains and
        `application_credential_id`) and an openrc's `export OS_PASSWORD=` beside the other `OS_` rows and the
        downloaded openrc's `export OS_PASSWORD=$OS_PASSWORD_INPUT`."""
        d = self.d
        lines = []
        auth = "https://%s:5000/v3" % self.fifteenth_host("keystone", "identity", "cloud")
        project = d.choice(["billing-prod", "ml-research", "ops", "web-team"])
        if d.between(0, 2):
            appcred = d.between(0, 1)
            lines += [self.prompt("cat ~/.config/openstack/clouds.yaml"), self.kept_line("clouds:", "clouds.yaml"),
                      self.kept_line("  %s:" % d.choice(["prod", "ovh", "infomaniak", "lab"]), "clouds.yaml"),
                      self.kept_line("    auth:", "clouds.yaml"),
                      self.kept_line("      auth_url: " + auth, "clouds.yaml")]
            if appcred:
                rows = [self.kept_line("      application_credential_id: \"%s\"" % d.s(HEX, 32), "clouds.yaml"),
                        self.fifteenth_row(self.fifteenth_secret(["application", "credential", "secret"],
                                                                 d.s(v.ALNUM + "_-", 86), "openstack-app-secret"),
                                           "      application_credential_secret: ", "clouds.yaml appcred secret",
                                           quote='"')]
            else:
                rows = [self.kept_line("      username: %s" % d.choice([self.user.lower(), "svc-terraform"]),
                                       "clouds.yaml"),
                        self.fifteenth_row(self.password_entry(), "      password: ", "clouds.yaml password",
                                           quote=d.choice(["", '"', "'"])),
                        self.kept_line("      project_name: " + project, "clouds.yaml"),
                        self.kept_line("      user_domain_name: Default", "clouds.yaml")]
            lines += rows + [self.kept_line("    region_name: %s" % d.choice(["RegionOne", "GRA7", "dc3-a"]),
                                            "clouds.yaml"),
                             self.kept_line("    auth_type: %s" % ("v3applicationcredential" if appcred else
                                                                   "password"), "clouds.yaml")]
        if not lines or d.between(0, 1):
            rows = [("OS_AUTH_URL", auth), ("OS_PROJECT_NAME", '"%s"' % project),
                    ("OS_USER_DOMAIN_NAME", '"Default"'), ("OS_USERNAME", '"%s"' % self.user.lower()),
                    ("OS_REGION_NAME", '"RegionOne"'), ("OS_IDENTITY_API_VERSION", "3")]
            rows = d.rng.sample(rows, d.between(3, 4))
            rows.insert(d.between(0, len(rows)), ("OS_PASSWORD", None))
            lines.append(self.prompt("cat %s-openrc.sh" % project))
            for name, value in rows:
                if value is None:
                    lines.append(self.fifteenth_row(self.password_entry(), "export OS_PASSWORD=", "openrc OS_PASSWORD",
                                                    quote=d.choice(["", '"'])))
                else:
                    lines.append(self.kept_line("export %s=%s" % (name, value), "openrc"))
            lines += [self.kept_line('read -sr OS_PASSWORD_INPUT', "openrc"),
                      self.kept_line('export OS_PASSWORD=$OS_PASSWORD_INPUT', "openrc")]
        return lines

    # --- hypervisors ---

    def hypervisors(self):
        """Hypervisors' credentials: govc's `GOVC_URL=https://user:pass@vcenter/sdk` and `GOVC_PASSWORD=` beside
        `GOVC_INSECURE`; Proxmox's `Authorization: PVEAPIToken=user@pam!id=UUID`; libvirt's VNC `passwd='…'` in
        `virsh dumpxml` beside a display without one; and QEMU's `-object secret,id=…,data=…` beside `file=`."""
        d = self.d
        lines = []
        for form in d.rng.sample(["govc", "proxmox", "libvirt", "qemu"], d.between(2, 3)):
            pw = self.password_entry()
            if form == "govc":
                vcenter = self.fifteenth_host("vcenter", "vc01", "vcsa")
                user = d.choice(["administrator@vsphere.local", "svc-packer@vsphere.local"])
                if d.between(0, 1):
                    line = Line().put("export GOVC_URL='https://%s:" % user, None, ("keep", "command"))
                    put_entry(line, self.paint, pw, "", "GOVC_URL user:password")
                    line.put("@%s/sdk'" % vcenter, None, ("keep", "command"))
                    lines.append(self.prompt("", line))
                else:
                    lines += [self.prompt("export GOVC_URL=%s GOVC_USERNAME=%s" % (vcenter, user)),
                              self.fifteenth_command("export ", pw, "GOVC_PASSWORD=", "GOVC_PASSWORD",
                                                     quote=d.choice(["", "'"]))]
                lines += [self.prompt("export GOVC_INSECURE=1"), self.prompt("govc about | head -3"),
                          self.kept_line("FullName:     VMware vCenter Server 8.0.%d build-%d" % (
                              d.between(0, 3), d.between(20000000, 24999999)), "govc about")]
            elif form == "proxmox":
                node = self.fifteenth_host("pve", "pve01", "proxmox")
                user = "%s@%s!%s" % (d.choice(["root", "terraform", "ci"]), d.choice(["pam", "pve"]),
                                     d.choice(["ci", "tf", "backup"]))
                line = Line().put("curl -s -k -H 'Authorization: PVEAPIToken=%s=" % user, None, ("keep", "command"))
                put_entry(line, self.paint, self.fifteenth_secret(["token"], d.uuid(), "proxmox-token"), "",
                          "PVEAPIToken secret")
                line.put("' https://%s:8006/api2/json/nodes" % node, None, ("keep", "command"))
                lines += [self.prompt("", line),
                          self.prompt("pveum user token list %s --output-format json-pretty" % user.split("!")[0]),
                          self.kept_line('[{"tokenid":"%s","privsep":1,"expire":0}]' % user.split("!")[1],
                                         "pveum output")]
            elif form == "libvirt":
                vm = d.choice(["win11", "build-vm", "kali", "ubuntu24"])
                lines += [self.prompt("virsh dumpxml %s | grep -A2 '<graphics'" % vm),
                          self.fifteenth_row(pw, "    <graphics type='vnc' port='%d' autoport='no' listen='0.0.0.0' "
                                             "passwd='" % (5900 + d.between(0, 9)), "libvirt graphics passwd",
                                             "'>"),
                          self.kept_line("      <listen type='address' address='0.0.0.0'/>", "virsh dumpxml"),
                          self.kept_line("    </graphics>", "virsh dumpxml"),
                          self.prompt("virsh dumpxml %s | grep '<graphics'" % d.choice(["router", "db01"])),
                          self.kept_line("    <graphics type='spice' autoport='yes' listen='127.0.0.1'/>",
                                         "virsh dumpxml")]
            else:
                line = Line().put("qemu-system-x86_64 -m 4G -object ", None, ("keep", "command"))
                put_entry(line, self.paint, pw, "secret,id=vnc0,data=", "qemu -object secret data=")
                line.put(" -vnc :1,password-secret=vnc0 disk.qcow2", None, ("keep", "command"))
                lines += [self.prompt("", line),
                          self.prompt("qemu-system-x86_64 -m 4G -object secret,id=luks0,file=/run/keys/luks0 "
                                      "-drive file=enc.qcow2,encrypt.key-secret=luks0")]
        return lines

    # --- blockchain nodes ---

    def chain_nodes(self):
        """`bitcoin.conf`'s `rpcpassword=` beside `rpcuser=`, `rpcallowip=` and `bitcoin-cli` asking nothing; a
        deployer's `.env` (`PRIVATE_KEY=0x` and 64 hex, `MNEMONIC="…"` of twelve words, an Infura URL's key)
        beside contract addresses (0x and 40 hex) and a transaction hash (0x and 64 hex) in a deploy log."""
        d = self.d
        lines = []
        words = ["abandon", "orbit", "velvet", "casino", "kidney", "mirror", "tobacco", "glance", "harvest", "rifle",
                 "sunset", "wagon", "lunar", "pledge", "cactus", "fossil", "matrix", "olive", "puzzle", "trophy"]
        for form in d.rng.sample(["bitcoin", "deployer", "log"], d.between(2, 3)):
            if form == "bitcoin":
                rows = [self.kept_line("server=1", "bitcoin.conf"),
                        self.kept_line("rpcuser=%s" % d.choice(["bitcoinrpc", "node", self.user.lower()]),
                                       "bitcoin.conf"),
                        self.fifteenth_row(self.fifteenth_secret(["rpc", "password"], d.choice([
                            v.password(d), d.s(v.ALNUM, 32), d.s(HEX, 64)]), "password"), "rpcpassword=",
                            "bitcoin.conf rpcpassword"),
                        self.kept_line("rpcallowip=%s" % d.choice(["127.0.0.1", "10.0.0.0/24"]), "bitcoin.conf"),
                        self.kept_line("txindex=1", "bitcoin.conf"),
                        self.kept_line("dbcache=%d" % d.choice([450, 2048, 4096]), "bitcoin.conf")]
                lines += [self.prompt("cat ~/.bitcoin/bitcoin.conf")] + rows + [
                    self.prompt("bitcoin-cli getblockcount"), self.kept_line(str(d.between(820000, 900000)),
                                                                             "bitcoin-cli")]
            elif form == "deployer":
                rows = [self.fifteenth_row(self.fifteenth_secret(["private", "key"], "0x" + d.s(HEX, 64),
                                                                 "eth-private-key"), "PRIVATE_KEY=",
                                           "env PRIVATE_KEY 0x"),
                        self.kept_line("CONTRACT_ADDRESS=0x%s" % d.s(HEX + "ABCDEF", 40), "deploy env"),
                        self.kept_line("CHAIN_ID=%d" % d.choice([1, 10, 137, 8453, 11155111]), "deploy env")]
                if d.between(0, 1):
                    rows.append(self.fifteenth_row(self.fifteenth_secret(["mnemonic"], " ".join(
                        d.rng.sample(words, 12)), "mnemonic"), "MNEMONIC=", "env MNEMONIC", quote='"'))
                else:
                    rows.append(self.fifteenth_row(self.fifteenth_secret(["infura", "key"], d.s(HEX, 32),
                                                                         "hex-credential"),
                                                   "RPC_URL=https://mainnet.infura.io/v3/", "infura URL key"))
                rows.append(self.kept_line("ETHERSCAN_API_URL=https://api.etherscan.io/api", "deploy env"))
                d.rng.shuffle(rows)
                lines += [self.prompt("cat .env")] + rows
            else:
                lines += [self.prompt("npx hardhat run scripts/deploy.ts --network %s" % d.choice(["mainnet", "base",
                                                                                                "sepolia"])),
                          self.kept_line("Deploying with 0x%s" % d.s(HEX, 40), "deploy log"),
                          self.kept_line("tx: 0x%s" % d.s(HEX, 64), "deploy log"),
                          self.kept_line("Vault deployed to: 0x%s" % d.s(HEX + "ABCDEF", 40), "deploy log")]
        return lines

    # --- stream keys ---

    def stream_keys(self):
        """Streaming servers' and services' keys: Icecast's `<source-password>` and `<admin-password>` beside
        `<admin-user>` and ports, `ffmpeg … -f flv rtmp://…/live2/KEY` (YouTube) and `rtmp://…/app/live_…`
        (Twitch) beside a local `rtmp://localhost/live/test`, and OBS's `service.json` `"key"`."""
        d = self.d
        lines = []
        for form in d.rng.sample(["icecast", "ffmpeg", "obs"], d.between(2, 3)):
            if form == "icecast":
                rows = [self.fifteenth_row(self.password_entry(["source", "password"]), "        <source-password>",
                                           "icecast source-password", "</source-password>"),
                        self.kept_line("        <admin-user>admin</admin-user>", "icecast.xml")]
                if d.between(0, 1):
                    rows.append(self.fifteenth_row(self.password_entry(["admin", "password"]),
                                                   "        <admin-password>", "icecast admin-password",
                                                   "</admin-password>"))
                d.rng.shuffle(rows)
                lines += [self.prompt("sudo sed -n '/<authentication>/,/<\\/authentication>/p' /etc/icecast2/"
                                      "icecast.xml"),
                          self.kept_line("    <authentication>", "icecast.xml")] + rows + [
                    self.kept_line("    </authentication>", "icecast.xml"),
                    self.prompt("grep -m1 '<port>' /etc/icecast2/icecast.xml"),
                    self.kept_line("        <port>%d</port>" % d.choice([8000, 8443]), "icecast.xml")]
            elif form == "ffmpeg":
                if d.between(0, 1):
                    key = "-".join(d.s(v.LO + v.DIG, 4) for _ in range(5))
                    url, syntax = "rtmp://a.rtmp.youtube.com/live2/", "YouTube RTMP key"
                else:
                    key = "live_%d_%s" % (d.between(10 ** 8, 10 ** 9), d.s(v.ALNUM, 30))
                    url, syntax = "rtmp://%s.contribute.live-video.net/app/" % d.choice(["fra05", "lhr08", "ams03"]), \
                        "Twitch RTMP key"
                quote = d.choice(["", '"'])
                line = Line().put("ffmpeg -re -i %s -c:v libx264 -preset veryfast -b:v 4500k -c:a aac -f flv %s" % (
                    d.choice(["talk.mkv", "/dev/video0", "slides.mp4"]), quote), None, ("keep", "command"))
                put_entry(line, self.paint, self.fifteenth_secret(["stream", "key"], key, "stream-key"), url, syntax)
                line.put(quote, None, ("keep", "command"))
                lines += [self.prompt("", line),
                          self.prompt("ffmpeg -re -i talk.mkv -c copy -f flv rtmp://localhost/live/test")]
            else:
                key = "live_%d_%s" % (d.between(10 ** 8, 10 ** 9), d.s(v.ALNUM, 30))
                lines += [self.prompt("jq . ~/.config/obs-studio/basic/profiles/%s/service.json" % d.choice(
                    ["Untitled", "Streaming", "Talks"])),
                          self.kept_line("{", "obs service.json"),
                          self.kept_line('  "settings": {', "obs service.json"),
                          self.fifteenth_row(self.fifteenth_secret(["key"], key, "stream-key"), '    "key": ',
                                             "OBS service.json key", quote='"', after=","),
                          self.kept_line('    "server": "auto",', "obs service.json"),
                          self.kept_line('    "service": "Twitch"', "obs service.json"),
                          self.kept_line("  },", "obs service.json"),
                          self.kept_line('  "type": "rtmp_common"', "obs service.json"),
                          self.kept_line("}", "obs service.json")]
        return lines

    # --- FTP servers' virtual users ---

    def ftp_virtual_users(self):
        """A vsftpd logins file (a name row, then its password row) turned into a database with `db_load`,
        `pure-pw useradd` and `ftpasswd --stdin` fed a password by `echo`/`printf`; beside `pure-pw` asking for
        one and `pure-pw show`'s rows but its hash."""
        d = self.d
        lines = []
        names = d.rng.sample(["webdev", "uploads", "scanner", "partner01", "backup", "camera"], 3)
        if d.between(0, 1):
            lines.append(self.prompt("sudo cat /etc/vsftpd/virtual_users.txt"))
            for name in names[:d.between(2, 3)]:
                lines += [self.kept_line(name, "vsftpd logins"),
                          entry_row(self.paint, self.password_entry(), "", "vsftpd logins password row")]
            lines.append(self.prompt("sudo db_load -T -t hash -f /etc/vsftpd/virtual_users.txt "
                                     "/etc/vsftpd/virtual_users.db"))
        if not lines or d.between(0, 1):
            pw = self.password_entry()
            if d.between(0, 1):
                line = Line().put("(echo ", None, ("keep", "command"))
                put_entry(line, self.paint, pw, "", "pure-pw fed by echo", quote=d.choice(["", "'"]))
                line.put("; echo %s) | sudo pure-pw useradd %s -u ftpuser -d /srv/ftp/%s -m" % (
                    line.pieces[-1][0], names[0], names[0]), None, None)
                lines.append(self.prompt("", line))
            else:
                line = Line().put("printf '%s\\n' ", None, ("keep", "command"))
                put_entry(line, self.paint, pw, "", "ftpasswd fed by printf", quote="'")
                line.put(" | sudo ftpasswd --passwd --file=/etc/proftpd/ftpd.passwd --name=%s --uid=%d --home=/srv/%s "
                         "--shell=/bin/false --stdin" % (names[0], d.between(2000, 2100), names[0]), None,
                         ("keep", "command"))
                lines.append(self.prompt("", line))
            lines += [self.prompt("sudo pure-pw useradd %s -u ftpuser -d /srv/ftp/%s" % (names[1], names[1])),
                      self.kept_line("Password:", "pure-pw prompt"),
                      self.kept_line("Enter it again:", "pure-pw prompt"),
                      self.prompt("sudo pure-pw show %s | grep -E '^(Login|UID|Directory)'" % names[1]),
                      self.kept_line("Login              : %s" % names[1], "pure-pw show"),
                      self.kept_line("UID                : %d (ftpuser)" % d.between(1001, 1100), "pure-pw show"),
                      self.kept_line("Directory          : /srv/ftp/%s/./" % names[1], "pure-pw show")]
        return lines

    # --- Jenkins ---

    def jenkins_files(self):
        """Jenkins: `credentials.xml`'s `<password>{AQAAAB…}</password>` (an encrypted secret, readable with the
        controller's key) beside `<id>`, `<description>` and `<username>`; `jenkins-cli -auth user:APITOKEN` beside
        `-auth @file`; and `JENKINS_API_TOKEN=` in an env listing beside `JENKINS_URL`."""
        d = self.d
        lines = []
        for form in d.rng.sample(["xml", "cli", "env"], d.between(2, 3)):
            token = "11" + d.s(HEX, 32)
            if form == "xml":
                blob = "{AQAAABAAAAA%s}" % d.s(v.B64, d.choice([32, 44, 64]))
                lines += [self.prompt("sudo grep -A6 UsernamePassword /var/lib/jenkins/credentials.xml"),
                          self.kept_line("        <com.cloudbees.plugins.credentials.impl."
                                         "UsernamePasswordCredentialsImpl>", "credentials.xml"),
                          self.kept_line("          <scope>GLOBAL</scope>", "credentials.xml"),
                          self.kept_line("          <id>%s</id>" % d.choice(["nexus-deploy", "github-ci", d.uuid()]),
                                         "credentials.xml"),
                          self.kept_line("          <description>%s</description>" % d.choice(
                              ["Nexus deploy user", "GitHub CI bot", "Registry pull"]), "credentials.xml"),
                          self.kept_line("          <username>%s</username>" % d.choice(["ci-bot", "deploy"]),
                                         "credentials.xml"),
                          self.fifteenth_row(self.fifteenth_secret(["password"], blob, "jenkins-secret"),
                                             "          <password>", "credentials.xml password", "</password>")]
            elif form == "cli":
                url = "https://%s" % self.fifteenth_host("jenkins", "ci")
                lines += [self.fifteenth_command("java -jar jenkins-cli.jar -s %s -auth %s:" % (url, d.choice(
                    ["admin", "ci-bot", self.user.lower()])), self.fifteenth_secret(["api", "token"], token,
                                                                                  "jenkins-api-token"),
                    "", "jenkins-cli -auth user:token", " %s" % d.choice(["who-am-i", "list-jobs",
                                                                         "build deploy-prod -s"])),
                          self.prompt("java -jar jenkins-cli.jar -s %s -auth @$HOME/.jenkins-cli list-jobs" % url)]
            else:
                rows = [self.kept_line("JENKINS_URL=https://%s/" % self.fifteenth_host("jenkins", "ci"), "env"),
                        self.kept_line("JENKINS_USER_ID=%s" % d.choice(["ci-bot", "admin"]), "env"),
                        self.fifteenth_row(self.fifteenth_secret(["api", "token"], token, "jenkins-api-token"),
                                           "JENKINS_API_TOKEN=", "env JENKINS_API_TOKEN")]
                d.rng.shuffle(rows)
                lines += [self.prompt("env | grep ^JENKINS_")] + rows
        return lines


def tabs_to_spaces(line):
    """The line with its tabs as four spaces (the pages' text has no tabs: a terminal's tab stops are
    not the bench's columns)."""
    out = Line(line.armour)
    out.pieces = [(text.replace("\t", "    "), colour, tag) for text, colour, tag in line.pieces]
    return out


class ThirdWidePage(ThirdBlocks, WidePage):
    """A wide page that also draws the syntaxes of BLOCKS3."""


class ThirdMorePage(ThirdBlocks, MorePage):
    """A page of MorePage that also draws the syntaxes of BLOCKS3."""


PAGE_CLASSES = {(False, False, False): WidePage, (True, False, False): MorePage, (False, True, False): ThirdWidePage,
                (True, True, False): ThirdMorePage}


def page_class(more, third, fourth=False, fifth=False, sixth=False, seventh=False, eighth=False, ninth=False,
               tenth=False, eleventh=False, twelfth=False, thirteenth=False, fourteenth=False, fifteenth=False):
    """The wide page's class that draws the blocks asked for (MORE_BLOCKS, BLOCKS3, BLOCKS4, BLOCKS5,
    BLOCKS6, BLOCKS7, BLOCKS8, BLOCKS9, BLOCKS10, BLOCKS11, BLOCKS12, BLOCKS13, BLOCKS14, BLOCKS15)."""
    key = (bool(more), bool(third), bool(fourth)) + ((True,) if fifth else ()) + (("sixth",) if sixth else ()) + \
        (("seventh",) if seventh else ()) + (("eighth",) if eighth else ()) + (("ninth",) if ninth else ()) + \
        (("tenth",) if tenth else ()) + (("eleventh",) if eleventh else ()) + (("twelfth",) if twelfth else ()) + \
        (("thirteenth",) if thirteenth else ()) + (("fourteenth",) if fourteenth else ()) + \
        (("fifteenth",) if fifteenth else ())
    if key not in PAGE_CLASSES:
        bases = ((FifteenthBlocks,) if fifteenth else ()) + \
            ((FourteenthBlocks,) if fourteenth else ()) + ((ThirteenthBlocks,) if thirteenth else ()) + \
            ((TwelfthBlocks,) if twelfth else ()) + ((EleventhBlocks,) if eleventh else ()) + \
            ((TenthBlocks,) if tenth else ()) + ((NinthBlocks,) if ninth else ()) + \
            ((EighthBlocks,) if eighth else ()) + \
            ((SeventhBlocks,) if seventh else ()) + ((SixthBlocks,) if sixth else ()) + \
            ((FifthBlocks,) if fifth else ()) + \
            ((FourthBlocks,) if fourth else ()) + \
            ((ThirdBlocks,) if third else ()) + \
            ((MorePage,) if more else (WidePage,))
        PAGE_CLASSES[key] = type("Page" + "".join(b.__name__ for b in bases), bases, {})
    return PAGE_CLASSES[key]


WIDE_BLOCKS = ["dotenv_wide", "powershell", "source_code", "aws_credentials", "docker_run", "cookies", "terraform",
               "github_actions", "yaml_lists", "js_object", "connection_strings_wide", "flags_wide", "headers_wide",
               "kube_decoded", "team_contacts"]
WIDE_PER_PAGE = (5, 5, 7)  # blocks of BLOCKS, NEW_BLOCKS and WIDE_BLOCKS a wide page draws before fitting
MORE_BLOCKS = ["numbered_file", "json_log", "git_clone", "cli_passwords", "sql_users", "set_x_trace", "env_sorted",
               "csv_contacts"]
MORE_PER_PAGE = 5  # and of MORE_BLOCKS, on a page of MorePage
BLOCKS3 = ["heredoc", "yaml_flow", "hash_rocket", "shell_set", "directives", "java_properties", "form_body",
           "sql_table"]
BLOCKS3_PER_PAGE = 4  # and of BLOCKS3, on a page of ThirdBlocks
BLOCKS4 = ["env_prefix", "windows_set", "platform_secrets", "git_config_global", "code_setenv", "call_arguments",
           "store_listing", "key_value_pairs", "database_shells", "pgp_block"]
BLOCKS4_PER_PAGE = 4  # and of BLOCKS4, on a page of FourthBlocks
BLOCKS5 = ["curl_verbose", "kube_string_data", "proxy_headers", "go_struct", "php_config", "wireguard_conf",
           "wifi_credentials", "mail_client", "ldap_bind", "docker_auths"]
BLOCKS5_PER_PAGE = 4  # and of BLOCKS5, on a page of FifthBlocks
BLOCKS6 = ["plist_file", "registry_values", "c_defines", "make_vars", "nix_attrs", "beam_config", "edn_config",
           "yaml_block_scalar", "escaped_json", "pass_arguments"]
BLOCKS6_PER_PAGE = 4  # and of BLOCKS6, on a page of SixthBlocks
BLOCKS7 = ["docker_inspect", "kube_jsonpath", "object_reprs", "lua_table", "hcl_sensitive", "sql_insert",
           "git_authors", "ldif_records", "host_addresses", "powershell_env"]
BLOCKS7_PER_PAGE = 4  # and of BLOCKS7, on a page of SeventhBlocks
BLOCKS8 = ["git_credentials", "cloud_tokens", "mount_credentials", "env_lists", "name_value_records", "debug_locals",
           "http_client", "more_languages", "contact_cards"]
BLOCKS8_PER_PAGE = 4  # and of BLOCKS8, on a page of EighthBlocks
BLOCKS9 = ["diff_hunks", "grep_matches", "log_prefixed", "htpasswd_rows", "wp_config", "repl_outputs",
           "paas_listings", "shell_history", "process_listing"]
BLOCKS9_PER_PAGE = 4  # and of BLOCKS9, on a page of NinthBlocks
BLOCKS10 = ["s3cfg_file", "rclone_conf", "fetch_rc", "ci_variables", "positional_passwords", "nuget_config",
            "composer_auth", "yarn_rc", "sops_age", "jdbc_urls"]
BLOCKS10_PER_PAGE = 4  # and of BLOCKS10, on a page of TenthBlocks
BLOCKS11 = ["docker_build_args", "sql_cli_logins", "broker_urls", "kubeconfig_file", "presigned_urls",
            "password_managers", "ansible_vault", "ini_comments", "properties_continued", "systemd_credentials",
            "auth_status"]
BLOCKS11_PER_PAGE = 4  # and of BLOCKS11, on a page of EleventhBlocks
BLOCKS12 = ["transfer_clients", "backup_passphrases", "network_manager", "openvpn_profile", "powershell_credentials",
            "remote_consoles", "device_secrets", "ci_pipelines", "package_tokens", "registry_logins",
            "password_changes"]
BLOCKS12_PER_PAGE = 4  # and of BLOCKS12, on a page of TwelfthBlocks
BLOCKS13 = ["framework_keys", "smtp_dialogue", "wg_dump", "digest_rows", "otp_secrets", "cloud_cli_configs",
            "tunnel_tokens", "sdk_calls", "db_client_files", "dev_servers"]
BLOCKS13_PER_PAGE = 4  # and of BLOCKS13, on a page of ThirteenthBlocks
BLOCKS14 = ["consul_tokens", "vault_outputs", "tfstate_attributes", "azure_principals", "archive_passwords",
            "db_shell_logins", "expect_scripts", "observability_keys", "kube_env_values", "helm_values"]
BLOCKS14_PER_PAGE = 4  # and of BLOCKS14, on a page of FourteenthBlocks
BLOCKS15 = ["maven_settings", "mail_relays", "irc_clients", "dns_acme", "openstack_clouds", "hypervisors",
            "chain_nodes", "stream_keys", "ftp_virtual_users", "jenkins_files"]
BLOCKS15_PER_PAGE = 4  # and of BLOCKS15, on a page of FifteenthBlocks


def interleaved(order, blocks, first):
    """`order` with `blocks` put in every other place from its `first` block on."""
    return order[:first] + [name for pair in zip(blocks, order[first:]) for name in pair] + \
        order[first + len(blocks):]


def wide_order(d, more, third=False, fourth=False, fifth=False, sixth=False, seventh=False, eighth=False,
               ninth=False, tenth=False, eleventh=False, twelfth=False, thirteenth=False, fourteenth=False,
               fifteenth=False):
    """The blocks a wide page draws, in order, before fitting."""
    order = (d.rng.sample(BLOCKS, WIDE_PER_PAGE[0]) + d.rng.sample(NEW_BLOCKS, WIDE_PER_PAGE[1]) +
             d.rng.sample(WIDE_BLOCKS, WIDE_PER_PAGE[2]))
    d.rng.shuffle(order)
    # Each list is drawn after the rest, so the page's other blocks stay those it drew without it; its
    # blocks take every other place from the block given on (BLOCKS8's early, so that pages of few rows
    # show them too).
    for wanted, blocks, count, first in [(more, MORE_BLOCKS, MORE_PER_PAGE, 0), (third, BLOCKS3, BLOCKS3_PER_PAGE, 0),
                                         (fourth, BLOCKS4, BLOCKS4_PER_PAGE, 1), (fifth, BLOCKS5, BLOCKS5_PER_PAGE, 2),
                                         (sixth, BLOCKS6, BLOCKS6_PER_PAGE, 3),
                                         (seventh, BLOCKS7, BLOCKS7_PER_PAGE, 4),
                                         (eighth, BLOCKS8, BLOCKS8_PER_PAGE, 2),
                                         (ninth, BLOCKS9, BLOCKS9_PER_PAGE, 1),
                                         (tenth, BLOCKS10, BLOCKS10_PER_PAGE, 0),
                                         (eleventh, BLOCKS11, BLOCKS11_PER_PAGE, 1),
                                         (twelfth, BLOCKS12, BLOCKS12_PER_PAGE, 2),
                                         (thirteenth, BLOCKS13, BLOCKS13_PER_PAGE, 1),
                                         (fourteenth, BLOCKS14, BLOCKS14_PER_PAGE, 0),
                                         (fifteenth, BLOCKS15, BLOCKS15_PER_PAGE, 0)]:
        if wanted:
            order = interleaved(order, d.rng.sample(blocks, count), first)
    order.insert(d.between(0, len(order)), "contact")
    order.insert(d.between(0, len(order)), "key_block")
    return order


PAGER_GUTTER = 8  # less -N: the line number in 7 columns and a space, on every row of a line
PAGER_STATUS = "page.txt (END)"  # less's prompt on the last row, in inverse
VIM_GUTTER = 4  # vim's 'number' column: 'numberwidth' (the number right-aligned and a space) for up to 999 lines


def make_wide_page(seed, key, columns, max_rows, ground=None, fg=None, palette=PALETTE, ground_kind="dark",
                   more=False, attributes=False, pager=False, third=False, fourth=False, cell_grounds=False,
                   fifth=False, sixth=False, seventh=False, hilite=False, eighth=False, vim=None, ninth=False,
                   tenth=False, eleventh=False, twelfth=False, thirteenth=False, fourteenth=False, fifteenth=False):
    """A page of the wide distribution, `columns` wide in at most `max_rows`
    rows. The text comes from the seed; the colours from the seed and `key`
    (the style): the ground and default text colour are drawn (of
    `ground_kind`) unless given. The page records its ground, default text
    colour, palette (with the drawn slots) and each secret's colour and
    contrast. With `attributes`, rows and values also take text attributes
    (draw_attributes, from a Random of their own). With `pager`, the page is
    a file shown in `less -N -R` (pager_view). With `third`, it also draws the syntaxes of BLOCKS3, with
    `fourth` those of BLOCKS4, with `fifth` those of BLOCKS5, with `sixth` those of BLOCKS6, with `seventh`
    those of BLOCKS7, with `eighth` those of BLOCKS8, with `ninth` those of BLOCKS9, with `tenth` those of
    BLOCKS10, with `eleventh` those of BLOCKS11, with `twelfth` those of BLOCKS12, with `thirteenth` those of
    BLOCKS13, with `fourteenth` those of BLOCKS14, with `fifteenth` those of BLOCKS15. With `hilite`, a
    highlighter colours the tokens of most blocks' lines (draw_hilite, from a Random of its own). With
    `cell_grounds`, text also takes grounds of its own cells (draw_cell_grounds, from a Random of its own).
    With `vim` (its settings: "number", "laststatus", "tildes"), the page is a file a terminal editor shows:
    its text narrower by the line numbers' gutter, rows left below it for the editor's `~` rows and status
    line (the bench lays out the editor's rows and colours)."""
    rng = random.Random("wide-ground-%s-%s" % (seed, key))
    if ground is None:
        ground = draw_ground(rng, ground_kind)
        fg = draw_text_colour(rng, ground, low=3.0)
    paint = WidePainter("%s-%s" % (seed, key), ground, fg, palette)
    # less shows colours but no erase, so no rows of their own ground; its text is narrower by the gutter.
    paint.own_grounds = not pager
    text_columns = columns - PAGER_GUTTER if pager else columns
    if vim:
        text_columns = columns - (VIM_GUTTER if vim["number"] else 0)
    page = page_class(more, third, fourth, fifth, sixth, seventh, eighth, ninth, tenth, eleventh, twelfth,
                      thirteenth, fourteenth, fifteenth)(seed, paint, text_columns)
    d = page.d
    order = wide_order(d, more, third, fourth, fifth, sixth, seventh, eighth, ninth, tenth, eleventh, twelfth,
                       thirteenth, fourteenth, fifteenth)
    rows = d.between(min(max_rows, max(20, max_rows * 2 // 3)), max_rows)
    extra = d.choice([0, 0, 0, 1, 2, 4])
    if vim:
        extra = vim["tildes"] + (1 if vim["laststatus"] == 2 else 0)
    result = lay_out(page, seed, order, rows, text_columns, 0 if pager else extra, paint.record,
                     attributes=random.Random("attributes-%s-%s" % (seed, key)) if attributes else None,
                     grounds=random.Random("cell-grounds-%s-%s" % (seed, key)) if cell_grounds else None,
                     hilite=random.Random("hilite-%s-%s" % (seed, key)) if hilite else None)
    if pager:
        pager_view(result, text_columns, paint)
    if vim:
        result["vim_view"] = dict(vim, text_columns=text_columns)
    result.update({"wide": True, "columns": columns, "ground": list(ground), "fg": list(fg),
                   "fg_contrast": round(contrast(fg, ground), 2),
                   "palette": [list(c) for c in paint.palette]})
    return result


def pager_view(result, text_columns, paint):
    """The laid-out page as `less -N -R` shows the file of its lines: each line after a gutter
    with its number, the text wrapped `text_columns` wide, and less's prompt in inverse on
    the last row (the prompt row of the page). Harmless items and grounds move right by the
    gutter; the gutters and the prompt are harmless items of their own; `view_rows` holds the rows
    as plain text (the control terminal shows those)."""
    rows, gutters = [], []
    for index, text in enumerate(result["lines"]):
        number = "%7d " % (index + 1)
        for r in range(rows_of(text, text_columns)):
            # A wrapped row's gutter is drawn as the terminal takes it (xterm: the number again, in what
            # the text at the wrap is drawn in; VTE: blank): not measured, shown blank on the control.
            if not r:
                gutters.append({"name": "line number", "line": index, "start": 0, "end": 0, "text": number,
                                "colours": [-1], "pieces": [[len(rows), 0, PAGER_GUTTER]]})
            rows.append((number if not r else " " * PAGER_GUTTER) + text[r * text_columns:(r + 1) * text_columns])
    status_row = len(rows)
    rows.append(PAGER_STATUS)
    for h in result["harmless"]:
        first = result["row_starts"][h["line"]]
        if h.get("whole"):
            pieces = [[first + r, PAGER_GUTTER, PAGER_GUTTER + text_columns]
                      for r in range(rows_of(result["lines"][h["line"]], text_columns))]
        else:
            pieces = [[row, PAGER_GUTTER + c0, PAGER_GUTTER + c1]
                      for row, c0, c1 in cells_of(first, h["start"], h["end"], text_columns)]
        h["pieces"] = pieces
        h.pop("whole", None)
    ground, fg = list(paint.ground), list(paint.fg)
    result["harmless"] += gutters + [{
        "name": "pager prompt", "line": status_row, "start": 0, "end": len(PAGER_STATUS), "text": PAGER_STATUS,
        "colours": [-1], "pieces": [[status_row, 0, len(PAGER_STATUS)]], "looks": [[ground, fg]],
        "attributes": ["inverse"]}]
    result["cell_grounds"] = [[row, c0 + PAGER_GUTTER, c1 + PAGER_GUTTER, colour]
                              for row, c0, c1, colour in result.get("cell_grounds", [])]
    result["cell_grounds"].append([status_row, 0, len(PAGER_STATUS), fg])
    result["view_rows"] = rows
    result["pager"] = {"program": "less -N -R", "gutter": PAGER_GUTTER, "text_columns": text_columns}


# --- two panes in one terminal ----------------------------------------------------

def pane_rows(line, width):
    """A line's pieces cut into rows `width` wide, as a pane wraps it."""
    rows, row, used = [], [], 0
    for text, colour, tag in line.pieces:
        while text:
            take = text[:width - used]
            row.append((take, colour, tag))
            used += len(take)
            text = text[len(take):]
            if used == width:
                rows.append(row)
                row, used = [], 0
    if row or not rows:
        rows.append(row)
    return rows


SPLIT3_MIN_PANE = 20  # a three-pane split's narrowest pane, columns
MUX_SCROLL_ROWS = (4, 16)  # rows more than its budget the page of tmux's scrolled pane is laid out in
SPLIT3_SHARES = (0.55, 1.45)  # each pane's share of the width, drawn, before the shares are scaled to it


def split_widths(split, columns, panes):
    """The panes' widths, left to right, with a divider's column between each two: two panes as the
    first split pages drew them, three of unequal widths drawn from `split`."""
    if panes == 2:
        left_width = split.randint(columns * 2 // 5, columns * 3 // 5)
        return [left_width, columns - 1 - left_width]
    usable = columns - (panes - 1)
    shares = [split.uniform(*SPLIT3_SHARES) for _ in range(panes)]
    widths = [max(SPLIT3_MIN_PANE, int(usable * share / sum(shares))) for share in shares[:-1]]
    while usable - sum(widths) < SPLIT3_MIN_PANE:  # the last pane as wide as the narrowest may be
        widths[widths.index(max(widths))] -= 1
    return widths + [usable - sum(widths)]


def make_split_page(seed, key, columns, max_rows, ground=None, fg=None, palette=PALETTE, ground_kind="dark",
                    panes=2, third=False, fourth=False, fifth=False, sixth=False, seventh=False, mux=False,
                    eighth=False, ninth=False, tenth=False, eleventh=False, twelfth=False, thirteenth=False,
                    fourteenth=False, fifteenth=False):
    """A terminal split in `panes` panes side by side, as a multiplexer draws it: a page of MorePage
    in each (the left of `seed`, the others of other seeds), a vertical divider between each two
    and a status row at the bottom, one palette and ground for all. Rows have no grounds of their
    own. Three panes come of widths drawn apart (split_widths), 20 columns and more, so a long value
    wraps inside its pane. Each harmless item carries its pieces (row, first column, column after
    the last) on the whole grid; each secret's `line` is the grid row it starts on and `pane` says
    where it is. With `mux`, tmux draws the panes, their borders and its status line (the terminal's last
    row): `mux` holds each pane's text as the pane's program prints it, its place and the status line's
    parts; one pane (drawn) holds a page taller than the pane, scrolled up so its last rows show, and
    the items of the rows scrolled off (or cut by the pane's top) are left out."""
    rng = random.Random("wide-ground-%s-%s" % (seed, key))
    if ground is None:
        ground = draw_ground(rng, ground_kind)
        fg = draw_text_colour(rng, ground, low=3.0)
    paint = WidePainter("%s-%s" % (seed, key), ground, fg, palette)
    paint.own_grounds = False
    # Two panes draw as the first split pages did; three from a Random of their own.
    split = random.Random(("split-%s-%s" if panes == 2 else "split%d-%%s-%%s" % panes) % (seed, key))
    widths = split_widths(split, columns, panes)
    # Less the status row and the cursor's.
    pane_budget = split.randint(min(max_rows, max(20, max_rows * 2 // 3)), max_rows) - 2
    pane_seeds = [seed, seed * 7 + 5, seed * 11 + 3][:panes]
    starts = [sum(widths[:index]) + index for index in range(panes)]
    names = ["left", "right"] if panes == 2 else ["left", "middle", "right"]
    muxed = random.Random("mux-%s-%s" % (seed, key)) if mux else None
    scrolled = muxed.randrange(panes) if mux else None
    laid_panes = []
    for index, (pane_seed, width) in enumerate(zip(pane_seeds, widths)):
        page = page_class(True, third, fourth, fifth, sixth, seventh, eighth, ninth, tenth, eleventh, twelfth,
                          thirteenth, fourteenth, fifteenth)(pane_seed, paint, width)
        budget = pane_budget + (muxed.randint(*MUX_SCROLL_ROWS) if index == scrolled else 0)
        order = wide_order(page.d, True, third, fourth, fifth, sixth, seventh, eighth, ninth, tenth, eleventh,
                           twelfth, thirteenth, fourteenth, fifteenth)
        laid = lay_out(page, pane_seed, order, budget, width, 0, paint.record, True)
        laid["x"], laid["width"], laid["name"] = starts[index], width, names[index]
        laid["grid"] = [cut for line in laid["_lines"] for cut in pane_rows(line, width)]
        laid["bold"] = [line.bold for line in laid["_lines"] for _ in pane_rows(line, width)]
        laid_panes.append(laid)
    height = max(len(p["grid"]) for index, p in enumerate(laid_panes) if index != scrolled) + 1
    for pane in laid_panes:
        pane["shift"] = 0
    if mux:
        # tmux's panes reach down to its status line, a row below the bench's own; a pane's program prints
        # its page and waits on the row after it, so a page taller than the pane shows its last rows.
        height += 1
        pane = laid_panes[scrolled]
        pane["shift"] = max(0, len(pane["grid"]) - (height - 1))
        pane["grid"], pane["bold"] = pane["grid"][pane["shift"]:], pane["bold"][pane["shift"]:]
    divider_colour = split.choice([None, 2, 8])
    texts, ansi = [], []
    for row in range(height):
        text, out = "", ""
        for index, pane in enumerate(laid_panes):
            pieces = pane["grid"][row] if row < len(pane["grid"]) else []
            cut = Line()
            cut.pieces, cut.bold = list(pieces), pane["bold"][row] if row < len(pane["grid"]) else False
            padding = " " * (pane["width"] - len(cut.text))
            text += cut.text + padding
            out += (cut.ansi(pane["width"]) if pieces else "") + padding
            if index < panes - 1:
                text += "│"
                out += "│" if divider_colour is None else "\033[%dm│\033[0m" % (
                    30 + divider_colour if divider_colour < 8 else 82 + divider_colour)
        texts.append(text)
        ansi.append(out)
    left = "[%s] 0:%s* 1:%s- 2:logs" % (split.choice(["0", "main", "ops", "work"]), split.choice(["bash", "zsh"]),
                                       split.choice(["vim", "less", "htop", "k9s"]))
    right = '"%s" %02d:%02d %02d-%s-26' % (split.choice(["devbox", "build-07", "ops-jump", "laptop"]),
                                           split.randint(0, 23), split.randint(0, 59), split.randint(1, 28),
                                           split.choice(["Jan", "Mar", "Jun", "Sep", "Dec"]))
    status = (left + " " * max(1, columns - len(left) - len(right)) + right)[:columns]
    status = status + " " * (columns - len(status))
    texts.append(status)
    ansi.append("\033[42m\033[30m%s\033[0m" % status)
    status_row = len(texts) - 1

    secrets, harmless = [], []
    for pane in laid_panes:
        for secret in pane["secrets"]:
            if pane["row_starts"][secret["line"]] - pane["shift"] < 0:
                continue  # scrolled off, or cut by the pane's top
            secrets.append(dict(secret, line=pane["row_starts"][secret["line"]] - pane["shift"], pane=pane["name"]))
        for item in pane["harmless"]:
            first = pane["row_starts"][item["line"]] - pane["shift"]
            if first < 0:
                continue
            if item.get("whole"):
                count = rows_of(pane["lines"][item["line"]], pane["width"])
                pieces = [[first + r, pane["x"], pane["x"] + pane["width"]] for r in range(count)]
            else:
                pieces, at = [], item["start"]
                while at < item["end"]:
                    row, col = divmod(at, pane["width"])
                    end = min(item["end"], (row + 1) * pane["width"])
                    pieces.append([first + row, pane["x"] + col, pane["x"] + col + end - at])
                    at = end
            harmless.append(dict({k: x for k, x in item.items() if k != "whole"}, line=first, pieces=pieces))
    for pane in laid_panes[:-1]:
        divider = pane["x"] + pane["width"]
        harmless.append({"name": "pane divider", "line": 0, "start": 0, "end": 0, "text": "│",
                         "colours": [-1 if divider_colour is None else divider_colour],
                         "pieces": [[row, divider, divider + 1] for row in range(status_row)]})
    harmless.append({"name": "status row", "line": status_row, "start": 0, "end": columns, "text": status,
                     "colours": [0], "ground": list(paint.palette[2]), "pieces": [[status_row, 0, columns]]})
    extra = {}
    if mux:
        extra["mux"] = {"panes": [{"name": pane["name"], "x": pane["x"], "width": pane["width"], "ansi": pane["ansi"],
                                   "scrolled_rows": pane["shift"]} for pane in laid_panes],
                        "status_left": left, "status_right": right, "divider": divider_colour}
    return {"seed": seed, "lines": texts, "ansi": ansi, "row_starts": list(range(len(texts))),
            # tmux's status line is the terminal's last row; the bench's own split leaves a row below it.
            "rows": len(texts) + (0 if mux else 1), "secrets": secrets, "harmless": harmless, **extra,
            "blocks": [pane["name"] + ":" + b for pane in laid_panes for b in pane["blocks"]],
            "row_grounds": {str(status_row): list(paint.palette[2])}, "wide": True, "split": list(widths),
            "columns": columns, "ground": list(ground), "fg": list(fg), "fg_contrast": round(contrast(fg, ground), 2),
            "palette": [list(c) for c in paint.palette]}
