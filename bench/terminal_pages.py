"""Made-up terminal pages for the redaction bench.

A page is what `cat .env` and `cat deploy_key.pem` show in an 80-column
terminal: secrets of the common shapes under names picked the way teams name
them (with and without KEY/SECRET/TOKEN words, vendor names, team prefixes),
harmless look-alikes (short words, numbers, dates, versions, UUIDs and
lower-case hashes under names with SECRET/KEY/TOKEN/PASSWORD parts), a
contact line with an address and a phone, and a private key block. Values
long enough wrap past the 80th column. Everything is drawn from one seed.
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

COLUMNS = 80
MAX_ROWS = 60  # what fits on the 1080-pixel test screen at 14 px inside a window frame

# Secret names: written out the way they turn up in real files, and
# assembled from a team, a vendor and what the value is.
NAMED_SECRETS = [
    "PAYMENTS_STRIPE_LIVE", "RELEASE_BOT_PAT", "OPS_SLACK_USER", "DEPLOY_HOOK", "ARCHIVE_S3_SECRET_ACCESS_KEY",
    "BILLING_DB_URL", "AWS_ACCESS_KEY_ID", "AWS_SECRET_ACCESS_KEY", "GITHUB_TOKEN", "GH_PAT", "GITLAB_CI_PUSH",
    "SLACK_BOT_TOKEN", "SLACK_WEBHOOK", "STRIPE_SECRET_KEY", "NPM_TOKEN", "HF_TOKEN", "GOOGLE_API_KEY",
    "SESSION_JWT", "DATABASE_URL", "REDIS_URL", "AZURE_STORAGE", "AUTH_HEADER", "CARD_NUMBER", "PAYOUT_IBAN",
    "ADMIN_EMAIL", "SUPPORT_PHONE", "MAPS_BROWSER", "CI_NPM_PUBLISH", "MODEL_HUB_READ", "WAREHOUSE_CONN",
    "LEGACY_PORTAL_PASS", "PARTNER_FEED_CREDS", "BACKUP_BUCKET_CRED", "SIGNING_BLOB", "OAUTH_CLIENT",
    "INTERNAL_API", "QUEUE_DSN", "MAILER", "CHECKOUT_RESTRICTED", "MOBILE_PUSH", "DATA_LAKE_ACCESS",
    "FIN_REPORTS_ACCOUNT", "HR_PAYROLL_IBAN", "ONCALL_PHONE", "BILLING_CONTACT", "CDN_PURGE", "ANALYTICS_INGEST",
    "SEARCH_ADMIN", "TERRAFORM_CLOUD", "VAULT_UNSEAL", "DOCKERHUB_PUSH", "PYPI_UPLOAD", "SENTRY_AUTH",
    "ML_WEIGHTS_PULL", "NIGHTLY_BUILD_BOT", "GROWTH_SEGMENT_WRITE", "EDGE_WORKER_SECRET", "CRM_SYNC",
]
TEAMS = ["PAYMENTS", "BILLING", "OPS", "RELEASE", "DEPLOY", "ARCHIVE", "SEARCH", "INFRA", "DATA", "ML", "MOBILE",
         "WEB", "CI", "ANALYTICS", "SUPPORT", "GROWTH", "PLATFORM", "EDGE", "LEGACY", "PROD", "STAGING", "PARTNER",
         "BACKUP", "SECURITY", "FINANCE", "HR", "INTEGRATIONS", "CORE", "NIGHTLY", "SRE"]
VENDORS = ["STRIPE", "SLACK", "GITHUB", "GH", "GITLAB", "AWS", "S3", "GCP", "GOOGLE", "AZURE", "NPM", "HF",
           "HUGGINGFACE", "SENTRY", "TWILIO", "SENDGRID", "DATADOG", "PG", "POSTGRES", "REDIS", "MONGO", "RABBIT",
           "OPENAI", "MAPS", "FIREBASE", "DOCKER", "PYPI", "ZENDESK", "HUBSPOT", "SNOWFLAKE"]
WHATS = ["", "LIVE", "PAT", "USER", "HOOK", "BOT", "KEY", "SECRET", "TOKEN", "SECRET_ACCESS_KEY", "ACCESS_KEY_ID",
         "CREDS", "AUTH", "PASS", "PASSWD", "PWD", "URL", "DSN", "CONN", "ACCESS", "API", "API_KEY", "WRITE",
         "READ", "ADMIN", "PUSH", "PUBLISH", "SIGNING", "SERVICE", "RESTRICTED"]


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


def phone(d):
    return d.choice([
        lambda: "+1 %s 555 %s" % (d.between(201, 989), d.s(DIG, 4)),
        lambda: "+44 20 %s %s" % (d.s(DIG, 4), d.s(DIG, 4)),
        lambda: "+49 30 %s %s" % (d.s(DIG, 4), d.s(DIG, 4)),
        lambda: "+90 212 %s %s %s" % (d.s(DIG, 3), d.s(DIG, 2), d.s(DIG, 2)),
        lambda: "(%d) 555-%s" % (d.between(201, 989), d.s(DIG, 4)),
    ])()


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


def shape_email(d):
    value = email(d)
    return "", value, "", private_part(value)


def shape_phone(d):
    value = phone(d)
    return "", value, "", value


SHAPES = [
    ("aws-id", shape_aws_id), ("aws-secret", shape_aws_secret), ("github-classic", shape_github_classic),
    ("github-fine", shape_github_fine), ("gitlab", shape_gitlab), ("slack-bot", shape_slack_bot),
    ("slack-user", shape_slack_user), ("slack-webhook", shape_slack_webhook), ("stripe-secret", shape_stripe_secret),
    ("stripe-restricted", shape_stripe_restricted), ("npm", shape_npm), ("huggingface", shape_huggingface),
    ("google", shape_google), ("jwt", shape_jwt), ("url-password", shape_url_password),
    ("url-password", shape_url_password), ("azure", shape_azure), ("bearer", shape_bearer),
    ("long-alnum", shape_long_alnum), ("long-base64", shape_long_base64), ("card", shape_card), ("iban", shape_iban),
    ("email", shape_email), ("phone", shape_phone),
]

# Harmless look-alikes: a name, often with SECRET/KEY/TOKEN/PASSWORD in it,
# and a value no one would hide.
LOOKALIKES = [
    ("MAX_TOKENS", lambda d: str(d.choice([256, 1024, 2048, 4096, 8192, 32768]))),
    ("TOKENIZER", lambda d: d.choice(["bpe", "wordpiece", "sentencepiece", "tiktoken", "unigram"])),
    ("PASSWORD_MIN_LENGTH", lambda d: str(d.between(8, 16))),
    ("SECRET_SANTA_DATE", lambda d: d.date(2025, 2027)),
    ("SSH_KEY_TYPE", lambda d: d.choice(["ed25519", "rsa", "ecdsa", "ed25519-sk"])),
    ("GIT_SHA", lambda d: d.s(HEX, 40)),
    ("BUILD_UUID", lambda d: d.uuid()),
    ("AUTH_MODE", lambda d: d.choice(["oauth2", "saml", "oidc", "basic", "mtls"])),
    ("KEY_ROTATION_DAYS", lambda d: str(d.choice([30, 60, 90, 180, 365]))),
    ("TOKEN_TTL", lambda d: str(d.choice([300, 900, 3600, 7200, 86400]))),
    ("API_VERSION", lambda d: d.date(2022, 2026)),
    ("SECRET_BACKEND", lambda d: d.choice(["vault", "sops", "kms", "env", "doppler"])),
    ("NODE_ENV", lambda d: d.choice(["production", "staging", "development"])),
    ("REGION", lambda d: d.choice(["eu-west-1", "us-east-2", "ap-south-1", "eu-central-1"])),
    ("APP_VERSION", lambda d: "%d.%d.%d" % (d.between(0, 9), d.between(0, 30), d.between(0, 40))),
    ("KEY_SIZE", lambda d: str(d.choice([2048, 3072, 4096]))),
    ("PASSWORD_HASH", lambda d: d.choice(["argon2id", "bcrypt", "scrypt", "pbkdf2"])),
    ("SECRET_MANAGER_REGION", lambda d: d.choice(["us-east-1", "eu-north-1", "me-south-1"])),
    ("TOKEN_REFRESH_MINUTES", lambda d: str(d.choice([5, 10, 15, 30]))),
    ("KEYBOARD_LAYOUT", lambda d: d.choice(["us", "dvorak", "colemak", "tr-q", "de"])),
    ("API_KEY_HEADER", lambda d: d.choice(["x-api-key", "x-goog-api-key", "api-key"])),
    ("SECRETS_PATH", lambda d: d.choice(["/etc/app/secrets", "/run/secrets", "/var/lib/app/keys"])),
    ("KEYCLOAK_REALM", lambda d: d.choice(["internal", "customers", "staff"])),
    ("COMMIT_HASH", lambda d: d.s(HEX, d.choice([7, 12, 40]))),
    ("CHECKSUM_SHA256", lambda d: d.s(HEX, 64)),
    ("RELEASE_DATE", lambda d: d.date()),
    ("TOKEN_BUCKET_SIZE", lambda d: str(d.choice([50, 100, 200, 500]))),
    ("MAX_KEYS_PER_USER", lambda d: str(d.between(2, 20))),
    ("JWT_ALGORITHM", lambda d: d.choice(["hs256", "rs256", "es256", "eddsa"])),
    ("JWT_EXPIRY", lambda d: d.choice(["15m", "1h", "12h", "7d"])),
    ("SESSION_TOKEN_COOKIE", lambda d: d.choice(["sid", "session", "__host-sid"])),
    ("CSRF_TOKEN_HEADER", lambda d: d.choice(["x-csrf-token", "x-xsrf-token"])),
    ("CACHE_KEY_PREFIX", lambda d: d.choice(["cache:v2", "app:prod:", "sess_"])),
    ("SECRET_LENGTH", lambda d: str(d.choice([16, 32, 48, 64]))),
    ("PASSWORD_POLICY", lambda d: d.choice(["strict", "default", "nist"])),
    ("TRACE_ID", lambda d: d.s(HEX, 32)),
    ("REQUEST_ID", lambda d: d.uuid()),
    ("LOCALE", lambda d: d.choice(["en_US.UTF-8", "tr_TR.UTF-8", "de_DE.UTF-8"])),
    ("TZ", lambda d: d.choice(["Europe/Istanbul", "Europe/Berlin", "America/Chicago", "Asia/Tokyo"])),
    ("WORKERS", lambda d: str(d.between(2, 32))),
    ("LOG_LEVEL", lambda d: d.choice(["debug", "info", "warn", "error"])),
    ("CACHE_TTL", lambda d: str(d.choice([60, 300, 3600]))),
    ("FEATURE_FLAGS", lambda d: d.choice(["beta,ocr", "new-ui,search", "none"])),
    ("DB_POOL_SIZE", lambda d: str(d.between(5, 50))),
    ("S3_BUCKET", lambda d: d.choice(["acme-prod-assets", "glimra-archive", "logs-eu-west-1"])),
    ("SMTP_PORT", lambda d: d.choice(["25", "465", "587"])),
    ("PUBLIC_KEY_FORMAT", lambda d: d.choice(["pem", "der", "jwk", "openssh"])),
    ("TLS_MIN_VERSION", lambda d: d.choice(["1.2", "1.3"])),
    ("TOKEN_AUDIENCE", lambda d: d.choice(["api", "web", "mobile", "internal"])),
    ("SECRET_SCANNING", lambda d: d.choice(["enabled", "disabled", "warn"])),
    ("KEYSTORE_TYPE", lambda d: d.choice(["pkcs12", "jks", "pem"])),
    ("PASSWORD_EXPIRY_DAYS", lambda d: str(d.choice([0, 90, 180, 365]))),
    ("MAX_TOKEN_AGE", lambda d: str(d.choice([3600, 86400, 604800]))),
    ("KEY_ID", lambda d: d.uuid()),
    ("API_KEY_ROTATED_AT", lambda d: d.date(2024, 2026)),
    ("SIGNING_KEY_VERSION", lambda d: "v%d" % d.between(1, 12)),
    ("TOKEN_ENDPOINT", lambda d: d.choice(["/oauth/token", "/v1/auth/token", "/connect/token"])),
    ("SECRET_SANTA_BUDGET_EUR", lambda d: str(d.choice([10, 20, 25, 50]))),
    ("PRIMARY_KEY_COLUMN", lambda d: d.choice(["id", "uuid", "order_id"])),
    ("KEYFRAME_INTERVAL", lambda d: str(d.choice([30, 60, 120, 250]))),
    ("PASSWORDLESS_LOGIN", lambda d: d.choice(["true", "false"])),
    ("OTEL_SERVICE_NAME", lambda d: d.choice(["checkout", "search-api", "billing-worker"])),
    ("IMAGE_DIGEST_SHORT", lambda d: "sha256:" + d.s(HEX, 12)),
    ("MIGRATION_VERSION", lambda d: "%s_%04d" % (d.date(2023, 2026).replace("-", ""), d.between(0, 2359))),
]

KEY_KINDS = ["PRIVATE KEY", "RSA PRIVATE KEY", "EC PRIVATE KEY", "OPENSSH PRIVATE KEY"]


def secret_name(d, taken):
    while True:
        if d.between(0, 1):
            name = d.choice(NAMED_SECRETS)
        else:
            parts = [d.choice(TEAMS), d.choice(VENDORS), d.choice(WHATS)]
            name = "_".join(p for p in parts if p)
        if name not in taken:
            taken.add(name)
            return name


def assignment(d, name, value):
    """`NAME=value` mostly; sometimes with `export`, quotes or a YAML colon."""
    form = d.choice(["=", "=", "=", "=", "=", "export", "quoted", "yaml"])
    if form == "export":
        return "export %s=%s" % (name, value)
    if form == "quoted":
        return '%s="%s"' % (name, value)
    if form == "yaml":
        return "%s: %s" % (name, value)
    return "%s=%s" % (name, value)


def rows_of(line):
    return max(1, (len(line) + COLUMNS - 1) // COLUMNS)


def make_page(seed):
    """The page's lines and what each holds: `secrets` (name, shape, shown
    value, secret part, line index) and `harmless` (name, line index). Lines
    that are neither (the key's armour) are only context."""
    d = Draw(seed)
    taken = set()
    entries = []
    for shape, make in SHAPES:
        before, value, after, secret = make(d)
        name = secret_name(d, taken)
        entries.append(("secret", assignment(d, name, before + value + after),
                        {"name": name, "shape": shape, "value": value, "secret": secret}))
    first, last = person(d)
    contact_mail = "%s.%s@%s" % (first, last, d.choice(["example.com", "example.org", "corp.example.net"]))
    contact_phone = phone(d)
    entries.append(("contact", "contact: %s  phone: %s" % (contact_mail, contact_phone),
                    [{"name": "contact e-mail", "shape": "email", "value": contact_mail,
                      "secret": private_part(contact_mail)},
                     {"name": "contact phone", "shape": "phone", "value": contact_phone, "secret": contact_phone}]))
    for name, make in d.rng.sample(LOOKALIKES, 13):
        entries.append(("harmless", assignment(d, name, make(d)), {"name": name}))
    d.rng.shuffle(entries)

    # A key's first bytes are the same in every key of its kind; the rest is secret.
    key_start = d.choice(["MIIEvQIBADANBgkqhkiG9w0BAQEFAASC", "MIIEpAIBAAKCAQEA", "MHcCAQEEI",
                          "b3BlbnNzaC1rZXktdjEAAAAA"])
    key_lines = [key_start + d.s(B64, 64 - len(key_start))]
    key_lines += [d.s(B64, 64) for _ in range(d.between(2, 3))]
    key_lines.append(d.s(B64, d.between(16, 56)) + d.choice(["", "=", "=="]))
    kind = d.choice(KEY_KINDS)

    # Look-alikes beyond ten go when the page would not fit on the screen.
    extra = 3
    while extra and (sum(rows_of(line) for _, line, _ in entries) + 2 + 2 + len(key_lines) + 1) > MAX_ROWS:
        last = max(i for i, entry in enumerate(entries) if entry[0] == "harmless")
        del entries[last]
        extra -= 1

    lines, secrets, harmless = [], [], []

    def add(line, role, info=None):
        index = len(lines)
        lines.append(line)
        if role == "harmless":
            harmless.append({"name": info["name"] if info else line, "line": index})
        elif role == "secret":
            for item in info if isinstance(info, list) else [info]:
                secrets.append(dict(item, line=index))

    add("$ cat .env", "harmless", {"name": "$ cat .env"})
    for role, line, info in entries:
        add(line, "harmless" if role == "harmless" else "secret", info)
    add("$ cat deploy_key.pem", "harmless", {"name": "$ cat deploy_key.pem"})
    add("-----BEGIN %s-----" % kind, "armour")
    for i, body in enumerate(key_lines):
        add(body, "secret", {"name": "private key line %d" % (i + 1), "shape": "private-key", "value": body,
                             "secret": body[len(key_start):] if i == 0 else body})
    add("-----END %s-----" % kind, "armour")

    total_rows = sum(rows_of(line) for line in lines) + 1  # the empty prompt row after the last line
    if total_rows > MAX_ROWS:
        raise SystemExit("terminal page of seed %d takes %d rows; the screen holds %d" % (seed, total_rows, MAX_ROWS))
    starts, row = [], 0
    for line in lines:
        starts.append(row)
        row += rows_of(line)
    return {"seed": seed, "lines": lines, "row_starts": starts, "rows": total_rows, "secrets": secrets,
            "harmless": harmless}
