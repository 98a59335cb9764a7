"""Values for the made-up terminal pages: secrets of the common shapes,
hex credentials and digests, phones as each country writes them, names in
every case style, and harmless look-alikes. All drawn from one `Draw`.

Each secret shape gives the text before its value, the value and the text
after it, and the part of the value that is secret (a vendor's public
prefix or a URL's host is not; a run of 8 characters of the secret part
read back makes the secret readable).
"""

import base64
import random
import string
import uuid

UP, LO, DIG = string.ascii_uppercase, string.ascii_lowercase, string.digits
ALNUM = UP + LO + DIG
B64 = ALNUM + "+/"
B64URL = ALNUM + "-_"
HEX = "0123456789abcdef"



class Draw:
    """One seed's random choices."""

    def __init__(self, seed):
        self.rng = random.Random(seed)

    def s(self, alphabet, n):
        return "".join(self.rng.choice(alphabet) for _ in range(n))

    def mixed(self, n):
        """Letters of both cases and digits, each present (a random run of that length almost always is)."""
        while True:
            text = self.s(ALNUM, n)
            if any(c in UP for c in text) and any(c in LO for c in text) and any(c in DIG for c in text):
                return text

    def choice(self, items):
        return self.rng.choice(items)

    def between(self, low, high):
        return self.rng.randint(low, high)

    def uuid(self):
        return str(uuid.UUID(int=self.rng.getrandbits(128), version=4))

    def date(self, first_year=2019, last_year=2027):
        return "%d-%02d-%02d" % (self.between(first_year, last_year), self.between(1, 12), self.between(1, 28))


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


def grouped(text, size=4):
    return " ".join(text[i:i + size] for i in range(0, len(text), size))


def iban(d):
    country, bank_length, account_length, bank_alphabet = d.choice(
        [("GB", 4, 14, UP), ("DE", 8, 10, DIG), ("NL", 4, 10, UP), ("FR", 10, 13, DIG), ("ES", 8, 12, DIG)])
    bban = d.s(bank_alphabet, bank_length) + d.s(DIG, account_length)
    numeric = "".join(str(int(c, 36)) for c in bban + country + "00")
    text = "%s%02d%s" % (country, 98 - int(numeric) % 97, bban)
    return grouped(text) if d.between(0, 2) else text


def b64url(text):
    return base64.urlsafe_b64encode(text.encode()).decode().rstrip("=")


def person(d):
    first = d.choice(["jane", "omar", "li", "sofia", "mehmet", "ana", "kofi", "priya", "lars", "yuki", "marta",
                      "diego", "aylin", "noah", "ines", "tomas"])
    last = d.choice(["doe", "haddad", "chen", "rossi", "yilmaz", "silva", "mensah", "iyer", "berg", "tanaka",
                     "kowalska", "ortega", "demir", "fischer", "moreau", "novak"])
    return first, last


def email(d):
    first, last = person(d)
    domain = d.choice(["example.com", "acme-corp.example", "mail.example.net", "ops.example.org",
                       "%s.example.com" % d.s(LO, 5)])
    return d.choice(["%s.%s@%s", "%s_%s@%s", "%s%s@%s"]) % (first, last, domain)



# Each shape gives the text before its value, the value and the text after
# it, and the part of the value that is secret (a vendor's public prefix or
# a URL's host is not; a run of 8 characters of the secret part read back
# makes the secret readable).
def shape_aws_id(d):
    secret = d.s(UP + DIG, 16)
    return "", d.choice(["AKIA", "ASIA"]) + secret, "", secret


def shape_aws_secret(d):
    secret = d.s(B64, 40)
    return "", secret, "", secret


def shape_github_classic(d):
    secret = d.s(ALNUM, 36)
    return "", "ghp_" + secret, "", secret


def shape_github_fine(d):
    secret = d.s(ALNUM, 22) + "_" + d.s(ALNUM, 59)
    return "", "github_pat_" + secret, "", secret


def shape_gitlab(d):
    secret = d.s(ALNUM + "-_", 20)
    return "", "glpat-" + secret, "", secret


def shape_slack_bot(d):
    secret = "%s-%s-%s" % (d.s(DIG, 13), d.s(DIG, 13), d.s(ALNUM, 24))
    return "", "xoxb-" + secret, "", secret


def shape_slack_user(d):
    secret = "%s-%s-%s-%s" % (d.s(DIG, 13), d.s(DIG, 13), d.s(DIG, 13), d.s(HEX, 32))
    return "", "xoxp-" + secret, "", secret


def shape_slack_webhook(d):
    secret = "T%s/B%s/%s" % (d.s(UP + DIG, 10), d.s(UP + DIG, 10), d.s(ALNUM, 24))
    return "https://hooks.slack.com/services/", secret, "", secret


def shape_stripe_secret(d):
    secret = d.mixed(d.choice([24, 32, 40, 48, 99]))
    return "", "sk_live_" + secret, "", secret


def shape_stripe_restricted(d):
    secret = d.mixed(d.choice([24, 32, 40, 48, 99]))
    return "", "rk_live_" + secret, "", secret


def shape_npm(d):
    secret = d.s(ALNUM, 36)
    return "", "npm_" + secret, "", secret


def shape_huggingface(d):
    secret = d.s(ALNUM, 34)
    return "", "hf_" + secret, "", secret


def shape_google(d):
    secret = d.s(ALNUM + "-_", 35)
    return "", "AIza" + secret, "", secret


def shape_jwt(d):
    first, _ = person(d)
    # The header is the same in every token signed the same way; the claims and the signature are not.
    header = b64url(d.choice(['{"alg":"HS256","typ":"JWT"}', '{"alg":"RS256","typ":"JWT"}',
                              '{"typ":"JWT","alg":"ES256"}']))
    secret = b64url('{"sub":"%s","name":"%s","iat":%d}' % (d.s(DIG, 10), first, 1700000000 + d.between(0, 10**8)))
    secret += "." + d.s(B64URL, 43)
    return "", header + "." + secret, "", secret


def shape_url_password(d):
    secret = d.mixed(d.between(12, 24))
    scheme, user, host = d.choice([
        ("postgres", "app_user", "db.internal:5432/app"), ("postgresql", "billing", "pg-02.prod.example:5432/ledger"),
        ("mysql", "root", "10.0.4.12:3306/shop"), ("redis", "default", "cache-01:6379/0"),
        ("mongodb+srv", "svc-sync", "cluster0.ab12c.mongodb.net/crm"), ("amqp", "worker", "mq.internal:5672/jobs"),
        ("smtp", "mailer", "smtp.example.net:587"), ("https", "deploy", "registry.example.com/v2/"),
    ])
    return "%s://%s:" % (scheme, user), secret, "@" + host, secret


def shape_azure(d):
    secret = d.s(B64, 86) + "=="
    account = d.choice(["glimrastage", "acmeprodlogs", "archive%s" % d.s(LO + DIG, 6), "mediastore01"])
    return ("DefaultEndpointsProtocol=https;AccountName=%s;AccountKey=" % account, secret,
            ";EndpointSuffix=core.windows.net", secret)


def shape_bearer(d):
    secret = d.s(B64URL, d.between(32, 48))
    return "Authorization: Bearer ", secret, "", secret


def shape_long_alnum(d):
    secret = d.mixed(d.between(48, 96))
    return "", secret, "", secret


def shape_long_base64(d):
    raw = d.between(36, 66)
    secret = base64.b64encode(bytes(d.between(0, 255) for _ in range(raw))).decode()
    return "", secret, "", secret


def shape_card(d):
    start = d.choice(["4", "51", "55", "22"])
    digits = luhn_complete(start + d.s(DIG, 15 - len(start)))
    return "", grouped(digits) if d.between(0, 3) else digits, "", digits


def shape_iban(d):
    value = iban(d)
    return "", value, "", value


def private_part(address):
    """An address up to its domain's first dot: the rest ("example.com") is shared by
    many addresses and hosts on a page, so reading it back tells nothing."""
    at = address.index("@")
    dot = address.find(".", at)
    return address[:dot] if dot > 0 else address



def shape_sendgrid(d):
    secret = d.s(ALNUM + "-_", 22) + "." + d.s(ALNUM + "-_", 43)
    return "", "SG." + secret, "", secret


def shape_base64_64(d):
    secret = base64.b64encode(bytes(d.between(0, 255) for _ in range(48))).decode()
    return "", secret, "", secret


def shape_mailgun(d):
    secret = d.s(HEX, 32)
    return "", "key-" + secret, "", secret


def shape_openai(d):
    secret = d.mixed(d.choice([40, 48, 56]))
    return "", d.choice(["sk-proj-", "sk-"]) + secret, "", secret


def shape_pypi(d):
    secret = d.s(B64URL, d.between(60, 90))
    return "", "pypi-AgEIcHlwaS5vcmc" + secret, "", secret


def shape_docker(d):
    secret = d.s(B64URL, 27)
    return "", "dckr_pat_" + secret, "", secret


def shape_shopify(d):
    secret = d.s(HEX, 32)
    return "", d.choice(["shpat_", "shpss_"]) + secret, "", secret


# Random-looking values of any syntax; the name says nothing of them.
SHAPES = [
    ("aws-id", shape_aws_id), ("aws-secret", shape_aws_secret), ("github-classic", shape_github_classic),
    ("github-fine", shape_github_fine), ("gitlab", shape_gitlab), ("slack-bot", shape_slack_bot),
    ("slack-user", shape_slack_user), ("slack-webhook", shape_slack_webhook), ("stripe-secret", shape_stripe_secret),
    ("stripe-restricted", shape_stripe_restricted), ("npm", shape_npm), ("huggingface", shape_huggingface),
    ("google", shape_google), ("jwt", shape_jwt), ("long-alnum", shape_long_alnum),
    ("long-base64", shape_long_base64), ("sendgrid", shape_sendgrid), ("base64-64", shape_base64_64),
    ("mailgun", shape_mailgun), ("openai", shape_openai), ("pypi", shape_pypi), ("docker", shape_docker),
    ("card", shape_card), ("iban", shape_iban), ("shopify", shape_shopify),
]


def password(d):
    """What people choose: words, digits and a sign, or a generator's run."""
    word = d.choice(["Winter", "summer", "Falcon", "orange", "Kestrel", "monday", "Zeytin", "blue", "Harbor",
                     "tiger", "Mercan", "Lantern"])
    return d.choice([
        lambda: "%s%s%s%d" % (word, d.choice(["!", "#", "$", "@", "*", "-"]), d.s(UP, 1), d.between(10, 9999)),
        lambda: "%s.%s.%d" % (word.lower(), d.choice(["river", "stone", "cloud", "pixel"]), d.between(1, 99)),
        lambda: d.mixed(d.between(12, 20)),
        lambda: d.s(LO + DIG, 4) + "-" + d.s(LO + DIG, 4) + "-" + d.s(LO + DIG, 4),
    ])()


def hex_credential(d):
    """Twilio auth tokens, Mailgun, Datadog and many other API keys: 32 or 40 lower-case hex."""
    value = d.s(HEX, d.choice([32, 32, 32, 40, 64]))
    return value


def hex_digest(d):
    return d.choice([lambda: d.s(HEX, d.choice([32, 40, 40, 64])), lambda: "sha256:" + d.s(HEX, 64),
                     lambda: d.s(HEX, d.choice([7, 12]))])()


# --- phones ------------------------------------------------------------------

def _phone_forms(d):
    n = lambda k: d.s(DIG, k)  # noqa: E731
    m = lambda first, k: d.choice(first) + d.s(DIG, k - 1)  # noqa: E731
    return [
        ("NO", lambda: "+47 %s %s %s" % (m("49", 3), n(2), n(3))),
        ("NO", lambda: "+47 %s %s %s %s" % (m("49", 2), n(2), n(2), n(2))),
        ("ES", lambda: "+34 %s %s %s %s" % (m("67", 3), n(2), n(2), n(2))),
        ("ES", lambda: "+34 %s %s %s" % (m("67", 3), n(3), n(3))),
        ("FR", lambda: "+33 %s %s %s %s %s" % (m("67", 1), n(2), n(2), n(2), n(2))),
        ("FR", lambda: "0%s %s %s %s %s" % (m("67", 1), n(2), n(2), n(2), n(2))),
        ("JP", lambda: "+81 %s-%s-%s" % (d.choice(["90", "80", "70"]), n(4), n(4))),
        ("JP", lambda: "0%s-%s-%s" % (d.choice(["90", "80"]), n(4), n(4))),
        ("BR", lambda: "+55 %d 9%s-%s" % (d.between(11, 99), n(4), n(4))),
        ("BR", lambda: "(%d) 9%s-%s" % (d.between(11, 99), n(4), n(4))),
        ("TR", lambda: "+90 5%s %s %s %s" % (n(2), n(3), n(2), n(2))),
        ("TR", lambda: "(05%s) %s %s %s" % (n(2), n(3), n(2), n(2))),
        ("TR", lambda: "05%s %s %s %s" % (n(2), n(3), n(2), n(2))),
        ("US", lambda: "+1 (%d) 555-%s" % (d.between(201, 989), n(4))),
        ("US", lambda: "+1 %d-555-%s" % (d.between(201, 989), n(4))),
        ("US", lambda: "%d.555.%s" % (d.between(201, 989), n(4))),
        ("GB", lambda: "+44 7%s %s" % (n(3), n(6))),
        ("GB", lambda: "07%s %s" % (n(3), n(6))),
        ("GB", lambda: "+44 20 %s %s" % (n(4), n(4))),
        ("DE", lambda: "+49 15%s %s" % (n(2), n(7))),
        ("DE", lambda: "+49 30 %s" % n(8)),
        ("DE", lambda: "030 %s %s" % (n(4), n(4))),
        ("IT", lambda: "+39 3%s %s %s" % (n(2), n(3), n(4))),
        ("NL", lambda: "+31 6 %s" % n(8)),
        ("NL", lambda: "+31 20 %s %s" % (n(3), n(4))),
        ("SE", lambda: "+46 7%s %s %s %s" % (n(1), n(3), n(2), n(2))),
        ("SE", lambda: "07%s-%s %s %s" % (n(1), n(3), n(2), n(2))),
        ("PL", lambda: "+48 %s %s %s" % (m("5678", 3), n(3), n(3))),
        ("IN", lambda: "+91 %s %s" % (m("6789", 5), n(5))),
        ("CN", lambda: "+86 1%s %s %s" % (n(2), n(4), n(4))),
        ("AU", lambda: "+61 4%s %s %s" % (n(2), n(3), n(3))),
        ("AU", lambda: "(0%d) %s %s" % (d.between(2, 8), n(4), n(4))),
        ("MX", lambda: "+52 55 %s %s" % (n(4), n(4))),
        ("CH", lambda: "+41 7%s %s %s %s" % (n(1), n(3), n(2), n(2))),
        ("DK", lambda: "+45 %s %s %s %s" % (m("2345", 2), n(2), n(2), n(2))),
        ("KR", lambda: "+82 10-%s-%s" % (n(4), n(4))),
        ("RU", lambda: "+7 9%s %s-%s-%s" % (n(2), n(3), n(2), n(2))),
        ("ZA", lambda: "+27 8%s %s %s" % (n(1), n(3), n(4))),
        ("IE", lambda: "+353 8%s %s %s" % (n(1), n(3), n(4))),
        ("AR", lambda: "+54 9 11 %s-%s" % (n(4), n(4))),
        ("BE", lambda: "+32 4%s %s %s %s" % (n(2), n(2), n(2), n(2))),
        ("AT", lambda: "+43 66%s %s" % (n(1), n(7))),
        ("PT", lambda: "+351 9%s %s %s" % (n(2), n(3), n(3))),
        ("GR", lambda: "+30 69%s %s %s" % (n(1), n(3), n(4))),
    ]


def phone(d):
    """A phone as its country writes it; returns (country, text)."""
    country, make = d.choice(_phone_forms(d))
    return country, make()


def phone_digits(text):
    """The digits after the country code: what makes a phone someone's."""
    digits = "".join(c for c in text if c.isdigit())
    if text.startswith("+"):
        for code in ("353", "351", "47", "34", "33", "81", "55", "90", "44", "49", "39", "31", "46", "48", "91",
                     "86", "61", "52", "41", "45", "82", "27", "54", "32", "43", "30", "1", "7"):
            if digits.startswith(code):
                return digits[len(code):]
    return digits


# --- names ---------------------------------------------------------------------

TEAMS = ["payments", "billing", "ops", "release", "deploy", "archive", "search", "infra", "data", "ml", "mobile",
         "web", "ci", "analytics", "support", "growth", "platform", "edge", "legacy", "prod", "staging", "partner",
         "backup", "finance", "hr", "integrations", "core", "nightly", "sre", "checkout", "notify", "media"]
VENDORS = ["stripe", "slack", "github", "gh", "gitlab", "aws", "s3", "gcp", "google", "azure", "npm", "hf",
           "sentry", "twilio", "sendgrid", "datadog", "pg", "postgres", "redis", "mongo", "rabbit", "openai",
           "maps", "firebase", "docker", "pypi", "zendesk", "hubspot", "snowflake", "mailgun", "newsletter",
           "sms", "otp", "crm", "warehouse", "cdn"]
# What a secret is called when its name says nothing of it being one.
NEUTRAL_WHATS = ["", "", "live", "hook", "bot", "access", "push", "publish", "service", "restricted", "provider",
                 "integration", "upload", "write", "read", "admin", "ingest", "relay", "client", "feed", "blob",
                 "login", "sender", "gateway", "encryption", "sync", "account", "master", "main", "primary"]
SECRET_WHATS = ["key", "secret", "token", "api_key", "pat", "creds", "pass", "auth"]
# Name parts that say a value authenticates; a hex value under them is a credential.
AUTH_WHATS = ["auth", "auth_token", "token", "secret", "password", "cred", "credential", "key", "apikey", "api_key",
              "signing", "signing_key", "private", "bearer", "session", "cookie", "session_cookie", "auth_key"]
PASSWORD_WHATS = ["password", "passwd", "pwd", "pass", "passphrase", "db_password", "admin_password"]
DIGEST_NAMES = [["git", "sha"], ["commit"], ["git", "commit"], ["build", "sha"], ["image", "digest"], ["checksum"],
                ["artifact", "hash"], ["etag"], ["revision"], ["source", "revision"], ["build"], ["tarball", "sha256"],
                ["content", "hash"], ["layer", "digest"], ["release", "checksum"], ["last", "commit"]]
PHONE_NAMES = [["support", "phone"], ["oncall", "phone"], ["phone"], ["mobile"], ["contact", "phone"], ["sms", "to"],
               ["owner", "phone"], ["escalation", "number"], ["tel"], ["billing", "phone"]]


def render_name(parts, style):
    """Parts ("twilio", "auth_token") in a syntax's case: UPPER_SNAKE, snake, kebab, camel, Title-Case, dotted."""
    words = [w for p in parts for w in p.split("_") if w]
    if style == "upper":
        return "_".join(w.upper() for w in words)
    if style == "snake":
        return "_".join(words)
    if style == "kebab":
        return "-".join(words)
    if style == "camel":
        return words[0] + "".join(w.capitalize() for w in words[1:])
    if style == "title":
        return "-".join(w.capitalize() for w in words)
    if style == "dotted":
        return ".".join(words)
    raise ValueError(style)


def secret_parts(d):
    """Mostly without KEY/SECRET/TOKEN: a team, a vendor and a neutral word."""
    what = d.choice(SECRET_WHATS) if d.between(0, 4) == 0 else d.choice(NEUTRAL_WHATS)
    parts = [d.choice(TEAMS)] if d.between(0, 1) else []
    parts += [d.choice(VENDORS)]
    if what:
        parts.append(what)
    return parts


def auth_parts(d):
    parts = [d.choice(TEAMS)] if d.between(0, 2) == 0 else []
    return parts + [d.choice(VENDORS), d.choice(AUTH_WHATS)]


def password_parts(d):
    parts = [d.choice(TEAMS + VENDORS)] if d.between(0, 2) else []
    return parts + [d.choice(PASSWORD_WHATS)]


# --- harmless look-alikes --------------------------------------------------------

# (kind, name parts, value maker). Values are what no one hides; many names say TOKEN, KEY, SECRET or AUTH.
def _url(d, path):
    host = d.choice(["sso.example.com", "auth.example.org", "login.acme-corp.example", "id.example.net",
                     "api.example.com"])
    return "https://%s%s" % (host, path)


LOOKALIKES = [
    ("url", ["token", "endpoint"], lambda d: _url(d, d.choice(["/oauth2/token", "/connect/token", "/v1/auth/token"]))),
    ("url", ["oauth", "token", "url"], lambda d: _url(d, "/oauth/token")),
    ("url", ["jwks", "uri"], lambda d: _url(d, "/.well-known/jwks.json")),
    ("url", ["auth", "server"], lambda d: _url(d, "")),
    ("url", ["secret", "manager", "endpoint"], lambda d: "https://secretsmanager.%s.amazonaws.com" %
     d.choice(["eu-west-1", "us-east-2"])),
    ("url", ["api", "key", "docs"], lambda d: _url(d, "/docs/api-keys")),
    ("url", ["token", "introspection", "endpoint"], lambda d: _url(d, "/oauth2/introspect")),
    ("path", ["secrets", "path"], lambda d: d.choice(["/etc/app/secrets", "/run/secrets", "/var/lib/app/keys"])),
    ("path", ["key", "file"], lambda d: d.choice(["/etc/ssl/private/app.key", "~/.ssh/id_ed25519", "certs/tls.key"])),
    ("path", ["password", "file"], lambda d: d.choice(["/run/secrets/db_password", "/etc/app/pw.txt"])),
    ("path", ["token", "cache", "dir"], lambda d: d.choice(["~/.cache/app/tokens", "/tmp/token-cache"])),
    ("bool", ["feature", "flag", "beta"], lambda d: d.choice(["true", "false"])),
    ("bool", ["secure", "cookies"], lambda d: d.choice(["true", "false"])),
    ("bool", ["token", "refresh", "enabled"], lambda d: d.choice(["true", "false", "yes", "no"])),
    ("bool", ["use", "api", "key"], lambda d: d.choice(["true", "false", "on", "off"])),
    ("bool", ["passwordless", "login"], lambda d: d.choice(["true", "false"])),
    ("bool", ["secret", "scanning"], lambda d: d.choice(["enabled", "disabled"])),
    ("number", ["max", "tokens"], lambda d: str(d.choice([256, 1024, 2048, 4096, 8192, 32768]))),
    ("number", ["token", "ttl"], lambda d: str(d.choice([300, 900, 3600, 7200, 86400]))),
    ("number", ["key", "size"], lambda d: str(d.choice([2048, 3072, 4096]))),
    ("number", ["password", "min", "length"], lambda d: str(d.between(8, 16))),
    ("number", ["smtp", "port"], lambda d: d.choice(["25", "465", "587"])),
    ("number", ["key", "rotation", "days"], lambda d: str(d.choice([30, 60, 90, 180, 365]))),
    ("number", ["session", "timeout"], lambda d: str(d.choice([600, 1800, 3600]))),
    ("version", ["app", "version"], lambda d: "%d.%d.%d" % (d.between(0, 9), d.between(0, 30), d.between(0, 40))),
    ("version", ["tls", "min", "version"], lambda d: d.choice(["1.2", "1.3"])),
    ("version", ["signing", "key", "version"], lambda d: "v%d" % d.between(1, 12)),
    ("version", ["api", "version"], lambda d: d.date(2022, 2026)),
    ("version", ["client", "version"], lambda d: "v%d.%d.%d-rc.%d" % (d.between(1, 4), d.between(0, 20),
                                                                      d.between(0, 9), d.between(1, 5))),
    ("date", ["secret", "santa", "date"], lambda d: d.date(2025, 2027)),
    ("date", ["key", "rotated", "at"], lambda d: d.date(2024, 2026)),
    ("date", ["token", "expires"], lambda d: d.date(2026, 2027) + "T%02d:00:00Z" % d.between(0, 23)),
    ("date", ["release", "date"], lambda d: d.date()),
    ("word", ["tokenizer"], lambda d: d.choice(["bpe", "wordpiece", "sentencepiece", "tiktoken"])),
    ("word", ["secret", "backend"], lambda d: d.choice(["vault", "sops", "kms", "doppler"])),
    ("word", ["auth", "mode"], lambda d: d.choice(["oauth2", "saml", "oidc", "basic", "mtls"])),
    ("word", ["region"], lambda d: d.choice(["eu-west-1", "us-east-2", "ap-south-1", "eu-central-1"])),
    ("word", ["log", "level"], lambda d: d.choice(["debug", "info", "warn", "error"])),
    ("word", ["ssh", "key", "type"], lambda d: d.choice(["ed25519", "rsa", "ecdsa", "ed25519-sk"])),
    ("word", ["jwt", "algorithm"], lambda d: d.choice(["HS256", "RS256", "ES256", "EdDSA"])),
    ("word", ["password", "hash"], lambda d: d.choice(["argon2id", "bcrypt", "scrypt", "pbkdf2"])),
    ("word", ["session", "cookie", "name"], lambda d: d.choice(["sid", "session", "__Host-sid"])),
    ("word", ["api", "key", "header"], lambda d: d.choice(["X-Api-Key", "x-goog-api-key", "api-key"])),
    ("word", ["node", "env"], lambda d: d.choice(["production", "staging", "development"])),
    ("word", ["bucket"], lambda d: d.choice(["acme-prod-assets", "glimra-archive", "logs-eu-west-1"])),
    ("word", ["service", "name"], lambda d: d.choice(["checkout", "search-api", "billing-worker"])),
    ("word", ["keycloak", "realm"], lambda d: d.choice(["internal", "customers", "staff"])),
    ("uuid", ["request", "id"], lambda d: d.uuid()),
    ("uuid", ["tenant", "id"], lambda d: d.uuid()),
    ("uuid", ["client", "id"], lambda d: d.uuid()),
    ("uuid", ["build", "uuid"], lambda d: d.uuid()),
    ("hex-id", ["signing", "key", "id"], lambda d: d.s(HEX, d.choice([16, 32]))),
    ("hex-id", ["trace", "id"], lambda d: d.s(HEX, 32)),
    ("hex-id", ["auth", "request", "id"], lambda d: d.s(HEX, 32)),
]


def lookalike(d):
    """(kind, name parts, value) of a harmless entry; a digest now and then."""
    if d.between(0, 5) == 0:
        return "digest", list(d.choice(DIGEST_NAMES)), hex_digest(d)
    kind, parts, make = d.choice(LOOKALIKES)
    return kind, list(parts), make(d)
