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


# --- the wide pages' distribution ------------------------------------------------
# What follows is drawn by the wide pages only; the classic pages above keep
# their draws, so an earlier seed gives the same page.

PRODUCTS = ["checkout", "ledger", "atlas", "beacon", "harbor", "orbit", "quill", "nimbus", "pulse", "relay",
            "vault", "lumen", "cobalt", "ember", "falcon", "juniper", "kiln", "meridian", "onyx", "sable", "tundra",
            "zephyr", "invoice", "catalog", "inbox", "scheduler", "reports", "portal", "gateway", "webhooks"]
ENVIRONMENTS = ["prod", "production", "stg", "staging", "dev", "qa", "uat", "sandbox", "preprod", "test", "local",
                "eu", "us", "apac", "canary", "dr"]
MORE_VENDORS = ["okta", "auth0", "algolia", "segment", "mixpanel", "intercom", "pagerduty", "opsgenie", "cloudflare",
                "fastly", "vercel", "netlify", "heroku", "digitalocean", "linode", "circleci", "travis", "jenkins",
                "sonar", "jira", "confluence", "notion", "airtable", "plaid", "adyen", "braintree", "paypal", "square",
                "klarna", "postmark", "mandrill", "ses", "sns", "sqs", "kafka", "elastic", "grafana", "newrelic",
                "honeycomb", "rollbar", "bugsnag", "launchdarkly", "contentful", "sanity", "shopify", "zoom",
                "discord", "telegram", "vonage", "messagebird", "minio", "wasabi", "backblaze", "b2", "mapbox"]
ABBREVIATIONS = ["svc", "cfg", "conf", "int", "ext", "usr", "acct", "cli", "srv", "app", "sys", "mgmt", "ops",
                 "tmp", "ro", "rw", "pub", "priv", "sec", "cred", "tok", "pw", "k", "id", "cs", "db", "mq"]
# A name that says nothing of what its value is.
MORE_NEUTRAL = ["value", "conn", "string", "blob", "material", "seed", "salt", "magic", "hook", "handle", "ref",
                "outbound", "inbound", "upstream", "remote", "partner", "legacy", "v2", "new", "old", "backup",
                "fallback", "current", "next", "a", "b", "x"]
MORE_SECRET_WHATS = ["access_key", "access_token", "refresh_token", "client_secret", "private_key", "signing_secret",
                     "webhook_secret", "api_token", "app_secret", "master_key", "encryption_key", "session_secret",
                     "bearer", "jwt", "password", "passwd", "pwd", "credentials", "license_key", "dsn"]
NAME_STYLES = ["upper", "upper", "snake", "kebab", "camel", "dotted", "title", "pascal"]
GENERIC_ALPHABETS = [("alnum", ALNUM), ("base64", B64), ("base64url", B64URL), ("lower-alnum", LO + DIG),
                     ("upper-alnum", UP + DIG), ("hex-upper", "0123456789ABCDEF")]


def render_wide_name(parts, style):
    """`render_name` and PascalCase."""
    if style == "pascal":
        return "".join(w.capitalize() for p in parts for w in p.split("_") if w)
    return render_name(parts, style)


def wide_secret_parts(d):
    """A secret's name from products, teams, environments, vendors and abbreviations, mostly without a word
    that says it is one."""
    parts = []
    if d.between(0, 3) == 0:
        parts.append(d.choice(ENVIRONMENTS))
    if d.between(0, 2) == 0:
        parts.append(d.choice(TEAMS + PRODUCTS))
    parts.append(d.choice(VENDORS + MORE_VENDORS + PRODUCTS))
    roll = d.between(0, 9)
    if roll < 3:
        parts.append(d.choice(SECRET_WHATS + MORE_SECRET_WHATS))
    elif roll < 8:
        parts.append(d.choice(NEUTRAL_WHATS + MORE_NEUTRAL + ABBREVIATIONS))
    return [p for p in parts if p]


def wide_auth_parts(d):
    parts = [d.choice(ENVIRONMENTS + TEAMS + PRODUCTS)] if d.between(0, 2) == 0 else []
    return parts + [d.choice(VENDORS + MORE_VENDORS), d.choice(AUTH_WHATS + ["tok", "sig", "hmac", "hmac_key",
                                                                             "secret_key", "access_key"])]


def wide_digest_parts(d):
    if d.between(0, 1):
        return list(d.choice(DIGEST_NAMES))
    return [d.choice(PRODUCTS + TEAMS + ["image", "bundle", "asset", "wheel", "model", "backup", "dump"]),
            d.choice(["sha", "sha1", "sha256", "sha512", "md5", "digest", "checksum", "hash", "commit", "revision",
                      "etag", "build", "fingerprint"])]


def generic_secret(d):
    """A random value of any common alphabet and any length 16-128, as generators make them."""
    kind, alphabet = d.choice(GENERIC_ALPHABETS)
    n = d.between(16, 128)
    value = d.mixed(n) if kind == "alnum" else d.s(alphabet, n)
    if kind == "base64" and d.between(0, 2) == 0:
        value = value[:-2] + "=="
    return "generic-%s" % kind, value


def hex_credential_wide(d):
    """Hex credentials of 32-64 characters, now and then in upper case."""
    value = d.s(HEX, d.choice([32, 32, 40, 48, 64]))
    return value.upper() if d.between(0, 5) == 0 else value


def _more_phone_forms(d):
    n = lambda k: d.s(DIG, k)  # noqa: E731
    return [
        ("FI", lambda: "+358 40 %s %s" % (n(3), n(4))),
        ("FI", lambda: "040 %s %s" % (n(3), n(4))),
        ("CZ", lambda: "+420 %s %s %s" % ("6" + n(2), n(3), n(3))),
        ("HU", lambda: "+36 %s %s %s" % (d.choice(["20", "30", "70"]), n(3), n(4))),
        ("IL", lambda: "+972 5%s-%s-%s" % (n(1), n(3), n(4))),
        ("NZ", lambda: "+64 21 %s %s" % (n(3), n(4))),
        ("SG", lambda: "+65 %s %s" % (d.choice("89") + n(3), n(4))),
        ("HK", lambda: "+852 %s %s" % (d.choice("569") + n(3), n(4))),
        ("ID", lambda: "+62 812-%s-%s" % (n(4), n(4))),
        ("PH", lambda: "+63 917 %s %s" % (n(3), n(4))),
        ("VN", lambda: "+84 9%s %s %s" % (n(1), n(3), n(4))),
        ("NG", lambda: "+234 80%s %s %s" % (n(1), n(3), n(4))),
        ("EG", lambda: "+20 10 %s %s" % (n(4), n(4))),
        ("AE", lambda: "+971 50 %s %s" % (n(3), n(4))),
        ("SA", lambda: "+966 5%s %s %s" % (n(1), n(3), n(4))),
        ("KE", lambda: "+254 7%s %s%s" % (n(2), n(3), n(3))),
        ("CL", lambda: "+56 9 %s %s" % (n(4), n(4))),
        ("CO", lambda: "+57 3%s %s %s" % (n(2), n(3), n(4))),
        ("TW", lambda: "+886 9%s %s %s" % (n(2), n(3), n(3))),
        ("TH", lambda: "+66 8%s %s %s" % (n(1), n(3), n(4))),
        ("US", lambda: "(%d) 555-%s" % (d.between(201, 989), n(4))),
        ("US", lambda: "+1.%d.555.%s" % (d.between(201, 989), n(4))),
        ("DE", lambda: "+49 (0)%s %s" % ("15" + n(2), n(7))),
        ("FR", lambda: "+33 (0)%s %s %s %s %s" % (d.choice("67"), n(2), n(2), n(2), n(2))),
        ("IT", lambda: "+39 0%s %s" % (n(1), n(8))),
        ("PL", lambda: "+48 %s-%s-%s" % (d.choice("5678") + n(2), n(3), n(3))),
    ]


def wide_phone(d):
    """(country, text) from the common forms and more countries and groupings."""
    country, make = d.choice(_phone_forms(d) + _more_phone_forms(d))
    return country, make()


def wide_phone_digits(text):
    digits = "".join(c for c in text if c.isdigit())
    if text.startswith("+"):
        for code in ("358", "420", "972", "852", "234", "971", "966", "254", "886", "36", "64", "65", "62", "63",
                     "84", "20", "56", "57", "66"):
            if digits.startswith(code):
                rest = digits[len(code):]
                return rest
        rest = phone_digits(text)
        # "+49 (0)1523 …": the trunk zero written in brackets is not the person's.
        return rest[1:] if "(0)" in text and rest.startswith("0") else rest
    return digits


def _host(d):
    return d.choice(["api.example.com", "status.example.org", "cdn.acme-corp.example", "docs.example.net",
                     "grafana.internal", "10.0.%d.%d" % (d.between(0, 9), d.between(2, 250)), "localhost"])


MORE_LOOKALIKES = [
    ("url", ["callback", "url"], lambda d: "https://%s/oauth/callback?state=%s" % (_host(d), d.s(LO + DIG, 8))),
    ("url", ["webhook", "url"], lambda d: "https://%s/hooks/%s" % (_host(d), d.choice(["deploy", "billing"]))),
    ("url", ["service", "endpoint"], lambda d: "http://%s:%d/v%d" % (_host(d), d.between(1024, 9999),
                                                                     d.between(1, 3))),
    ("url", ["issuer"], lambda d: "https://%s/realms/%s" % (_host(d), d.choice(["staff", "customers"]))),
    ("url", ["token", "url"], lambda d: "https://%s/api/v1/token?grant_type=client_credentials" % _host(d)),
    ("host", ["db", "host"], lambda d: _host(d)),
    ("host", ["redis", "host"], lambda d: d.choice(["cache-01.internal", "redis", "127.0.0.1"])),
    ("cidr", ["allowed", "cidr"], lambda d: "10.%d.0.0/%d" % (d.between(0, 255), d.choice([8, 16, 24]))),
    ("duration", ["token", "lifetime"], lambda d: d.choice(["15m", "1h", "24h", "30s", "7d", "PT1H"])),
    ("size", ["memory", "limit"], lambda d: d.choice(["512Mi", "2Gi", "256m", "1G"])),
    ("number", ["retry", "count"], lambda d: str(d.between(0, 12))),
    ("number", ["port"], lambda d: str(d.choice([80, 443, 5432, 6379, 8080, 8443, 9200]))),
    ("number", ["secret", "version"], lambda d: str(d.between(1, 40))),
    ("number", ["price", "cents"], lambda d: str(d.between(100, 999999))),
    ("bool", ["debug"], lambda d: d.choice(["true", "false", "True", "False", "1", "0"])),
    ("bool", ["require", "auth"], lambda d: d.choice(["true", "false", "yes", "no"])),
    ("bool", ["rotate", "secrets"], lambda d: d.choice(["enabled", "disabled", "on", "off"])),
    ("version", ["image", "tag"], lambda d: "%d.%d.%d" % (d.between(0, 4), d.between(0, 30), d.between(0, 99))),
    ("version", ["python", "version"], lambda d: d.choice(["3.11", "3.12", "3.13.1"])),
    ("version", ["chart", "version"], lambda d: "v%d.%d.%d" % (d.between(0, 9), d.between(0, 99), d.between(0, 9))),
    ("date", ["last", "rotated"], lambda d: d.date(2024, 2026) + " %02d:%02d" % (d.between(0, 23), d.between(0, 59))),
    ("date", ["cert", "not", "after"], lambda d: "%s %d %02d:00:00 %d GMT" % (
        d.choice(["Jan", "Apr", "Jul", "Nov"]), d.between(1, 28), d.between(0, 23), d.between(2026, 2028))),
    ("date", ["expires", "at"], lambda d: str(1760000000 + d.between(0, 10 ** 8))),
    ("word", ["environment"], lambda d: d.choice(ENVIRONMENTS)),
    ("word", ["owner", "team"], lambda d: d.choice(TEAMS)),
    ("word", ["token", "type"], lambda d: d.choice(["Bearer", "bearer", "mac", "JWT"])),
    ("word", ["key", "algorithm"], lambda d: d.choice(["AES-256-GCM", "RSA-OAEP", "ChaCha20-Poly1305", "HMAC-SHA256"])),
    ("word", ["grant", "type"], lambda d: d.choice(["client_credentials", "authorization_code", "refresh_token"])),
    ("word", ["secret", "name"], lambda d: d.choice(["db-credentials", "stripe-api", "tls-cert", "registry-pull"])),
    ("word", ["auth", "provider"], lambda d: d.choice(["okta", "auth0", "keycloak", "google", "github"])),
    ("word", ["image"], lambda d: d.choice(["nginx:1.27-alpine", "postgres:16", "ghcr.io/acme/api:latest"])),
    ("uuid", ["account", "id"], lambda d: d.uuid()),
    ("uuid", ["subscription", "id"], lambda d: d.uuid()),
    ("uuid", ["correlation", "id"], lambda d: d.uuid().upper() if d.between(0, 1) else d.uuid()),
    ("uuid", ["workspace", "id"], lambda d: d.uuid()),
    ("hex-id", ["span", "id"], lambda d: d.s(HEX, 16)),
    ("hex-id", ["object", "id"], lambda d: d.s(HEX, 24)),
    ("number-id", ["aws", "account", "id"], lambda d: d.s(DIG, 12)),
    ("number-id", ["project", "number"], lambda d: d.s(DIG, 12)),
    ("colour", ["brand", "colour"], lambda d: "#" + d.s(HEX, 6)),
]


def wide_lookalike(d):
    """(kind, name parts, value) of a harmless entry of the wider vocabulary; a digest now and then."""
    roll = d.between(0, 9)
    if roll == 0:
        return "digest", wide_digest_parts(d), hex_digest(d)
    if roll < 4:
        kind, parts, make = d.choice(LOOKALIKES)
    else:
        kind, parts, make = d.choice(MORE_LOOKALIKES)
    return kind, list(parts), make(d)


def _plain(prefix, alphabet, n, after=""):
    def make(d):
        secret = d.s(alphabet, n) if not isinstance(n, tuple) else d.s(alphabet, d.between(*n))
        return "", prefix + secret + after, "", secret
    return make


def shape_vault(d):
    secret = d.s(ALNUM + "_-", d.between(90, 100))
    return "", "hvs." + secret, "", secret


def shape_telegram(d):
    secret = d.s(ALNUM + "_-", 35)
    return "", "%s:AA%s" % (d.s(DIG, 10), secret), "", secret


def shape_discord(d):
    secret = "%s.%s" % (d.s(B64URL, 6), d.s(B64URL, 38))
    return "", "M%s.%s" % (d.s(B64URL, 25), secret), "", secret


def shape_braintree(d):
    secret = d.s(HEX, 32)
    return "", "access_token$production$%s$%s" % (d.s(LO + DIG, 16), secret), "", secret


def shape_sentry_dsn(d):
    secret = d.s(HEX, 32)
    host = "@o%d.ingest.sentry.io/%d" % (d.between(10 ** 5, 10 ** 6), d.between(10 ** 6, 10 ** 7))
    return "https://", secret, host, secret


def shape_airtable(d):
    secret = d.s(HEX, 64)
    return "", "pat%s.%s" % (d.s(ALNUM, 14), secret), "", secret


def shape_anthropic_like(d):
    secret = d.s(ALNUM + "-_", 93)
    return "", "sk-ant-api03-" + secret + "AA", "", secret


def shape_twilio_key(d):
    secret = d.s(HEX, 32)
    return "", "SK" + secret, "", secret


def shape_aws_session(d):
    secret = d.s(B64, d.between(150, 300))
    return "", "IQoJb3JpZ2luX2Vj" + secret, "", secret


WIDE_SHAPES = SHAPES + [
    ("vault", shape_vault), ("telegram", shape_telegram), ("discord", shape_discord),
    ("braintree", shape_braintree), ("sentry-dsn", shape_sentry_dsn), ("airtable", shape_airtable),
    ("anthropic-like", shape_anthropic_like), ("twilio-key", shape_twilio_key),
    ("newrelic", _plain("NRAK-", UP + DIG, 27)), ("grafana", _plain("glsa_", ALNUM, 32, "_" + "0a1b2c3d")),
    ("doppler", _plain("dp.st.prd.", ALNUM, 40)), ("pulumi", _plain("pul-", HEX, 40)),
    ("digitalocean", _plain("dop_v1_", HEX, 64)), ("databricks", _plain("dapi", HEX, 32)),
    ("figma", _plain("figd_", ALNUM + "-_", 40)), ("stripe-test", _plain("sk_test_", ALNUM, (24, 99))),
    ("stripe-webhook", _plain("whsec_", ALNUM, 32)), ("linear", _plain("lin_api_", ALNUM, 40)),
    ("notion", _plain("secret_", ALNUM, 43)), ("age", _plain("AGE-SECRET-KEY-1", UP + DIG, 58)),
    ("mapbox", _plain("sk.eyJ1Ijoi", B64URL, (60, 80))), ("square", _plain("EAAA", ALNUM + "-_", 60)),
    ("replicate", _plain("r8_", ALNUM, 37)), ("groq-like", _plain("gsk_", ALNUM, 52)),
    ("okta", _plain("00", ALNUM + "-_", 40)), ("atlassian", _plain("ATATT3xFfGF0", ALNUM + "-_", (170, 180))),
]


def wide_secret_value(d):
    """(kind, before, value, after, secret part): a vendor's shape or a generator's random run."""
    if d.between(0, 3) == 0:
        kind, value = generic_secret(d)
        return kind, "", value, "", value
    kind, make = d.choice(WIDE_SHAPES)
    before, value, after, secret = make(d)
    return kind, before, value, after, secret


def _national_phone_forms(d):
    n = lambda k: d.s(DIG, k)  # noqa: E731
    return [
        ("NL", lambda: "06-%s" % n(8)),
        ("BE", lambda: "04%s %s %s %s" % (d.choice("6789") + n(1), n(2), n(2), n(2))),
        ("AT", lambda: "066%s %s" % (n(1), n(7))),
        ("CH", lambda: "07%s %s %s %s" % (d.choice("6789"), n(3), n(2), n(2))),
        ("IT", lambda: "3%s %s %s" % (n(2), n(3), n(4))),
        ("ES", lambda: "6%s %s %s %s" % (n(2), n(2), n(2), n(2))),
        ("PL", lambda: "%s %s %s" % (d.choice("5678") + n(2), n(3), n(3))),
        ("CZ", lambda: "60%s %s %s" % (n(1), n(3), n(3))),
        ("DK", lambda: "%s %s %s %s" % (d.choice("2345") + n(1), n(2), n(2), n(2))),
        ("NO", lambda: "%s %s %s" % (d.choice("49") + n(2), n(2), n(3))),
        ("IN", lambda: "0%s %s" % (d.choice("6789") + n(4), n(5))),
        ("KR", lambda: "010-%s-%s" % (n(4), n(4))),
        ("CN", lambda: "1%s %s %s" % (d.choice("3589") + n(1), n(4), n(4))),
        ("RU", lambda: "8 (9%s) %s-%s-%s" % (n(2), n(3), n(2), n(2))),
        ("MX", lambda: "55 %s %s" % (n(4), n(4))),
        ("ZA", lambda: "08%s %s %s" % (n(1), n(3), n(4))),
        ("IE", lambda: "08%s %s %s" % (d.choice("35679"), n(3), n(4))),
        ("PT", lambda: "9%s %s %s" % (d.choice("1236") + n(1), n(3), n(3))),
        ("GR", lambda: "69%s %s %s" % (n(1), n(3), n(4))),
        ("NZ", lambda: "02%s %s %s" % (d.choice("17"), n(3), n(4))),
        ("IL", lambda: "05%s-%s-%s" % (n(1), n(3), n(4))),
        ("HU", lambda: "06 %s %s %s" % (d.choice(["20", "30", "70"]), n(3), n(4))),
        ("DE", lambda: "015%s %s" % (n(2), n(8))),
        ("JP", lambda: "080-%s-%s" % (n(4), n(4))),
        ("AR", lambda: "011 15-%s-%s" % (n(4), n(4))),
    ]


def national_phone(d):
    """(country, text): a mobile as people of its country write it at home, without the country code
    (a trunk prefix where the country has one)."""
    country, make = d.choice(_national_phone_forms(d))
    return country, make()
