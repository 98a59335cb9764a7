// The detectors, overlaps, rectangles and previews on hand-made recognition results.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "GlimraCore/Privacy/SmartPrivacyRedactor.hpp"

namespace {

using C = SensitiveDataCategory;

// A line in the recogniser's space: normalised, origin bottom-left.
VeskOCRLine line(const std::string& text, QRectF box = QRectF(0.1, 0.5, 0.6, 0.04)) {
    return VeskOCRLine(text, box, 0.9f);
}

std::vector<SensitiveFinding>
scan(const std::vector<VeskOCRLine>& lines,
     const std::set<SensitiveDataCategory>& enabled = SmartPrivacyRedactor::allCategories()) {
    return SmartPrivacyRedactor::shared().detectSensitiveRegions(VeskOCRResult(lines), enabled);
}

// A page's lines on rows a tenth of the height apart, the first at the top.
std::vector<VeskOCRLine> linesOnRows(const std::vector<std::string>& texts) {
    std::vector<VeskOCRLine> lines;
    for (std::size_t i = 0; i < texts.size(); ++i)
        lines.push_back(line(texts[i], QRectF(0.1, 0.9 - 0.1 * static_cast<double>(i), 0.6, 0.04)));
    return lines;
}

// Where each finding ends, in tenths of the height from the top: the row it covers.
std::vector<double> rowsCovered(const std::vector<SensitiveFinding>& findings) {
    std::vector<double> rows;
    for (const auto& f : findings) rows.push_back(std::round((1.0 - f.normalizedTopLeftRect.maxY()) * 10) / 10);
    return rows;
}

std::vector<C> categoriesOf(const std::vector<SensitiveFinding>& findings) {
    std::vector<C> out;
    for (const auto& f : findings) out.push_back(f.category);
    return out;
}

std::string names(const std::vector<C>& categories) {
    std::string out;
    for (const auto c : categories) out += std::string(platform::rawValue(c)) + " ";
    return out;
}

struct DetectCase {
    std::string text;
    std::vector<C> expected;
};

TEST(SmartPrivacyDetection, FindsEachCategoryAndRejectsLookalikes) {
    const DetectCase cases[] = {
        // Vendor tokens.
        {"key sk-proj-abcdefghijklmnop1234 here", {C::apiKeyToken}},
        {"sk-short1234", {}},
        {"token ghp_0123456789abcdefghijABCDEFGHIJ", {C::apiKeyToken}},
        {"github_pat_11ABCDEFG0123456789_abcdef", {C::apiKeyToken}},
        {"AKIAIOSFODNN7EXAMPLE", {C::apiKeyToken}},
        {"AIzaSyA-1234567890abcdefghijklmnopq", {C::apiKeyToken}},
        {"xoxb-123456789012-abcdef", {C::apiKeyToken}},
        {"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3.dozjgNryP4J3jVmN", {C::apiKeyToken}},
        {"Authorization: Bearer abcDEF0123456789._~+/=", {C::apiKeyToken}},
        // A token starting with "-", a key id's "I" read as "T", a webhook cut at a row's end.
        {"Authorization: Bearer -Xm--IShwGJCGl8PFX10SBi3IQKHONgSofTA", {C::apiKeyToken}},
        {"Authorization: Bearer -Xm--IShwGJ]CG18PFXloSBi3IQKHONg5ofTA", {C::apiKeyToken}},
        {"OPS SLACK_USER:_ASTACMB2QC5ASRVO1KID", {C::apiKeyToken}},
        // The key id's first letter left unnamed: the space before it was drawn over its first column.
        {"aws_access_key_id = \uFFFDKIA86PHI644FFDUJXAR", {C::apiKeyToken}},
        {"\uFFFDKIA86PHI644FFDUJXAR7", {}},
        {"export PAYMENTS_SENTRY_PASS=https://hooks.slack.com/services/T10M2FOSBMI/BKNLC8V", {C::secretAssignment}},
        {"TOKEN_ENDPOINT=/connect/token", {}},
        {"SESSION_TOKEN_COOKIE=\"__host-sid\"", {}},
        {"SECRET_MANAGER_REGION:_us-east-1", {}},
        {"SECRET_MANAGER_REGION==eu-north-1", {}},
        {"bearer abcDEFghijklmnopqrs", {}},
        // A sops rule's age recipient is public; a random value after the same name is not.
        {"    age: age1gde3ncmahlqd9gg50tanl99r960llztrhfapnmx3gs5hgdtvrq6mnf2ux5", {}},
        {"    age: xk3v9q2xw7m4tz8bn5c1dk3v9q2xw7m4tz8bn5c1dq7Rm2Lp9", {C::apiKeyToken}},
        // Assignments: any case, ":" or "=", a value of at least four.
        {"PASSWORD : hunter22", {C::secretAssignment}},
        {"client-secret=abcd", {C::secretAssignment}},
        {"pwd=abc", {}},
        {"mypassword=hunter22", {}},
        // A WireGuard config's private and shared keys, not its peer's public one.
        {"PrivateKey = 4/9Voo65rMaFP/rWWF/GB/VeEQ0FGatxMwWB9tsAyXr=", {C::secretAssignment}},
        {"PresharedKey = xGQcN+IOoznhbxw4k85ue806Ro4WSFY2DXZsLwpnYIJ=", {C::apiKeyToken}},
        {"PublicKey = xGQcN+IOoznhbxw4k85ue806Ro4WSFY2DXZsLwpnYIJ=", {}},
        {"mail alice.smith+work@example.co.uk now", {C::email}},
        {"user@localhost", {}},
        // A login on another machine has an address's shape but is none;
        // a mail sent in the next step of the same line is one.
        {"$ ssh -i ~/.ssh/id_ed25519 deploy@bastion.example.com", {}},
        {"$ sshpass -f pw.txt ssh ops@jump.corp.internal uptime", {}},
        {"$ /usr/bin/scp dump.sql ops@db.example.org:/srv/backups/", {}},
        {"$ rsync -az ./dist/ web@static.example.net:/var/www", {}},
        {"$ git clone git@github.com:acme/api.git", {}},
        {"$ git remote add origin ssh://git@git.example.com/acme/api.git", {}},
        {"$ ssh ops@jump.example.com uptime | mail -s up ana@example.com", {C::email}},
        {"$ git log --author=ana@example.com", {C::email}},
        // IBAN in groups, and one too short without its spaces.
        {"IBAN TR33 0006 1005 1978 6457 8413 26", {C::iban}},
        {"GB12 ABCD 1234 56", {}},
        // Groups that recognition joined with "_".
        {"PAYOUT_IBAN=DE25 3702_0500 1234 5678 90", {C::iban}},
        // Cards: Luhn decides; 12 digits are never a card.
        {"4111 1111 1111 1111", {C::creditCard}},
        {"4111-1111-1111-1111", {C::creditCard}},
        {"4111 1111 1111 1112", {}},
        // Digits written after a card number don't hide it.
        {"Card 4242 4242 4242 4242 12/27", {C::creditCard}},
        {"Visa 5555 5555 5555 4444 123", {C::creditCard}},
        {"order 77 4111 1111 1111 1111", {C::creditCard}},
        {"4111 1111 1111 1112 12/27", {}},
        {"4222222222222", {C::creditCard}},
        {"123456789015", {}},
        // Digits of every script count: one in front makes 20 digits, too many for a card.
        {"\u06F31234567890123456785", {}},
        {"1234567890123456785", {C::creditCard}},
        // Turkish identity numbers: both check digits, never a leading 0.
        {"TCKN 10000000146", {C::turkishID}},
        {"19090909018", {C::turkishID}},
        {"10000000147", {}},
        // With a leading 0 it is never an identity number (it has a national phone number's shape).
        {"01000000146", {C::phoneNumber}},
        {"+90 532 123 45 67", {C::phoneNumber}},
        {"(555) 123-45-67", {C::phoneNumber}},
        {"5860,Marta Tanaka,marta.tanaka@mail.example.org,07661 199809,free,2023-10-17", {C::email, C::phoneNumber}},
        // Turkish national and UK international forms.
        {"Mobile 0532 123 45 67", {C::phoneNumber}},
        {"(0532) 123 45 67", {C::phoneNumber}},
        {"London +44 20 7946 0958", {C::phoneNumber}},
        {"+1 415 555 0132", {C::phoneNumber}},
        {"version 2.44 20 7946", {}},
        {"555 12 34", {}},
        // Digits inside a hex hash are no phone, card or identity number.
        {"CHECKSUM_SHA256=0065ba4f7e74a041add72ed6522322048ba2152c8875fc926e07ab827", {}},
        {"CHECKSUM_SHA256=1d6660112345b5e4d82e3499ce07bbd58994fcc804d9e01862b6599cfa10abc0", {}},
        {"BLOB_SHA=ab4111111111111111cd 9d19090909018e", {}},
        // Addresses: only the host's own loopback and the all-zero one are ignored.
        {"host 192.168.1.20 up", {C::ipAddress}},
        {"127.0.0.2", {C::ipAddress}},
        {"127.0.0.1", {}},
        {"0.0.0.0", {}},
        // Also as read from a font whose "0" holds a dot or a slash.
        {"bind 127.8.8.1 ::1", {}},
        {"listen 0.8.0.8:80", {}},
        {"127.8.8.2", {C::ipAddress}},
        // A digit recognition could not name keeps the number whole.
        {"bind 1\uFFFD7.0.0.1 ::1", {}},
        {"bind 1\uFFFD7.0.0.2 ::1", {C::ipAddress}},
        {"bind 1\uFFFD7.1.0.1 ::1", {C::ipAddress}},
        {"8.8.8.8", {C::ipAddress}},
        {"256.1.1.1", {}},
        // A network with its prefix length is found as a host's address is,
        // in any directive; so is a host's before a path.
        {"ALLOWED_CIDR=10.174.0.0/8", {C::ipAddress}},
        {"  'Allowed-Cidr': '10.252.0.0/8',", {C::ipAddress}},
        {"    proxy_set_header X-Trusted-Net 172.16.0.0/12;", {C::ipAddress}},
        {"    allow 10.131.0.0/16;", {C::ipAddress}},
        {"route add 0.0.0.0/0", {}},
        {"curl http://10.0.0.5/api", {C::ipAddress}},
        {"inet 192.168.1.20/24 scope global", {C::ipAddress}},
        {"10.0.0.0 is the first", {C::ipAddress}},
        {"just an ordinary sentence", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(names(categoriesOf(scan({line(c.text)}))), names(c.expected)) << c.text;
}

// A tool that keeps a secret back prints a mask in its place, perhaps with
// its "*" read as a letter; a reference's braces may read as other signs.
TEST(SmartPrivacyDetection, LeavesMasksAndMisreadReferencesUncovered) {
    const std::string stars(36, '*');
    const DetectCase cases[] = {
        {"  - Token: gho_" + stars, {}},
        {"  - Token: gho_KKKKKKKKKKKKKKKKKKEKKKKKKKKKKKKKKKKK", {}},
        {"export GITHUB_TOKEN=ghp_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", {}},
        {"OPENAI_API_KEY=\"sk-proj-XXXXXXXXXXXXXXXXXXXXXXXX\"", {}},
        {"password: ********", {}},
        {"  amqp_password: $\u00A3AMQP_PASSWORD?", {}},
        {"  amqp_password: $\u00A3AMQP_PASSWORD3", {}},
        {"spring.rabbitmq.password=$[RABBIT_PASS]", {}},
        // A name's letter recognition could not name is no sign before a value.
        {"78:- `AUTH_\uFFFDILE_: the path of a file holding it", {}},
        {"DB_PASS\uFFFDORD: Hx8kq2Lm9", {C::secretAssignment}},
        // Real values of the same syntaxes stay covered.
        {"  - Token: gho_16C7e42F292c6912E7710c838347Ae178B4a", {C::apiKeyToken}},
        {"  - Token: gho_KKKKKKKKKKKKKKKKKKEKKKKKKKKKKKKK7q2Lm9xR", {C::apiKeyToken}},
        {"password: ***hunter22", {C::secretAssignment}},
        {"password: Kx7KKqKK9KKzKK2K", {C::secretAssignment}},
        {"  amqp_password: $\u00A3x9Kq2Lm!", {C::secretAssignment}},
    };
    for (const auto& c : cases) EXPECT_EQ(names(categoriesOf(scan({line(c.text)}))), names(c.expected)) << c.text;
}

TEST(SmartPrivacyDetection, EarlierDetectorWinsAnOverlapAndOrderIsAcceptanceOrder) {
    const DetectCase cases[] = {
        {"password=alice@example.com", {C::secretAssignment}},
        {"IBAN DE89 3704 0044 0532 0130 00", {C::iban}},
        // Collection order: every e-mail before any card, whatever their positions.
        {"4111111111111111 then bob@example.org", {C::email, C::creditCard}},
        {"a@b.io c@d.io", {C::email, C::email}},
    };
    for (const auto& c : cases) EXPECT_EQ(names(categoriesOf(scan({line(c.text)}))), names(c.expected)) << c.text;

    const auto findings = scan({line("password=alice@example.com")});
    ASSERT_EQ(findings.size(), 1u);
    // The assignment's finding spans the whole line, e-mail included.
    EXPECT_NEAR(findings[0].normalizedTopLeftRect.maxX(), 0.7 + 0.008, 1e-9);

    // A later match reaching past the earlier one widens it: the assignment's
    // value ends at the first space, the IBAN's groups go on.
    const auto widened = scan({line("EDGE_HF_SECRET=DE64 0914 8611 3524 3263 67")});
    ASSERT_EQ(names(categoriesOf(widened)), names({C::secretAssignment}));
    EXPECT_NEAR(widened[0].normalizedTopLeftRect.maxX(), 0.7 + 0.008, 1e-9);
}

TEST(SmartPrivacyDetection, ClosesGapsTheRecogniserPutsAroundHyphensAndUnderscores) {
    const DetectCase cases[] = {
        {"export OPENAI_API_KEY=sk-proj -4fXk9QmZ2LbT7wRy8NcV", {C::apiKeyToken}},
        {"token ghp_ 0123456789abcdefghijABCDEFGHIJ", {C::apiKeyToken}},
        {"alice@x.com - bob@y.org", {C::email, C::email}},
        // A gap between prose words stays a gap.
        {"pwd = abc and more", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(names(categoriesOf(scan({line(c.text)}))), names(c.expected)) << c.text;

    // The finding reaches the end of the split key, and its preview reads the joined token.
    const std::string text = "key sk-proj -4fXk9QmZ2LbT7wRy8NcV";
    const auto findings = scan({line(text)});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NEAR(findings[0].normalizedTopLeftRect.maxX(), 0.7 + 0.008, 1e-9);
    EXPECT_NEAR(findings[0].normalizedTopLeftRect.minX(), 0.1 + 4.0 / text.size() * 0.6 - 0.008, 1e-9);
    EXPECT_EQ(findings[0].maskedPreview, "sk-•••cV");
}

TEST(SmartPrivacyDetection, SeesThroughTheRecognisersHabits) {
    // Each line is a secret as text recognition has been seen to read it; the
    // finding must reach from the secret's first character to the line's end.
    struct HabitCase {
        std::string prefix, read;
        C expected;
    };
    const HabitCase cases[] = {
        {"OpenAI key: ", "sk-proj-Q2w8Zr7 Tn4Lp9Xk3Vb6Mh1Jd", C::apiKeyToken},
        {"key ", "sk-proj 4fXk9QmZ2LbT7wRy8NcV", C::apiKeyToken},
        {"GitHub token ", "ghp R7tYk2Lm9Qw4Zx8Cv3Bn6Hj1Df5Gs0Pa", C::apiKeyToken},
        {"GITHUB_TOKEN=", "ghpR7tYk2Lm9Qw4Zx8Cv3Bn6Hj1Df5Gs0Pa", C::apiKeyToken},
        {"token ", "github pat 11ABCDEFG0123456789_abcdef", C::apiKeyToken},
        {"Maps key ", "AlzaSyD8k3Lm9Qw4Zx8Cv3Bn6Hj1Df5Gs0PaQ", C::apiKeyToken},
        {"Maps key ", "A1zaSyD8k3Lm9Qw4Zx8Cv3 Bn6Hj1Df5Gs0PaQ", C::apiKeyToken},
        {"Session ", "eyjhbGciOiJIUzI1NiJ9.eyjzdWIiOiI0MiJ9.Xk3Vb6Mh1JdQ2w8Z", C::apiKeyToken},
        {"Session ", "eyJhbGciOiJIUzI1NiJ9. eyJzdWIiOiI0MiJ9.Xk3Vb6Mh1JdQ2w8Z", C::apiKeyToken},
        {"Authorization: ", "Bearer eyJhbGciOiJIUzI1NiJ9,eyJzdWIiOiI0MiJ9,Xk3Vb6Mh1JdQ2w8Z", C::apiKeyToken},
        {"Session ", "eyJhbGciOiJIUzI1NiJ9,eyjzdWIiOiI0MiJ9,Xk3Vb6Mh1JdQ2w8Z", C::apiKeyToken},
        {"Contact: ", "alice. johnson@example.com", C::email},
        {"Contact: ", "alice.johnson ©example.com", C::email},
        {"Contact: ", "alice.johnson(@example.com", C::email},
        {"Contact: ", "alice.johnson@example. com", C::email},
        {"", "password-Correct-Horse-42", C::secretAssignment},
        {"SLACK_BOT=", "x0xb- 2048 -Kd8Lq2Zr9Tn4", C::apiKeyToken},
        {"HF_TOKEN=", "hf hwrozXYxHhgmYhljy66hDYSMU9LEuwh1Vx", C::apiKeyToken},
        {"", "password—Correct-Horse-42", C::secretAssignment},
        {"REDIS_URL=", "redis: //default : A64MGXgehIB2Btgmah@cache-01", C::secretAssignment},
        {"ADMIN_EMAIL=", "ujgmec.lchetjwpeqvikz.example.com", C::email},
        // Characters of the name and the host the page's ink could not name.
        {"# owner: ", "ma.h\uFFFDddad@ex\uFFFDai\uFFFDle.com", C::email},
        {"email: ", "\uFFFDuki.berg@corp.\uFFFDxample.net", C::email},
    };
    for (const auto& c : cases) {
        const std::string text = c.prefix + c.read;
        const auto findings = scan({line(text)});
        ASSERT_EQ(names(categoriesOf(findings)), names({c.expected})) << c.read;
        const GlimraRect& r = findings[0].normalizedTopLeftRect;
        const double n = static_cast<double>(QString::fromStdString(text).size());
        EXPECT_NEAR(r.minX(), 0.1 + c.prefix.size() / n * 0.6 - 0.008, 1e-9) << c.read;
        EXPECT_NEAR(r.maxX(), 0.7 + 0.008, 1e-9) << c.read;
    }

    // Prose, and prose next to a token, is not glued into a finding.
    const DetectCase quiet[] = {
        {"Export finished in 1.8 seconds (PNG, 2.4 MB).", {}},
        {"ghost writer wanted", {}},
        {"Contact alice. See you", {}},
        {"Open password-protected files", {}},
        {"Reset your password-2 times", {}},
        {"Docs: newsletter.example.org", {}},
        {"$ cat deploy_key.pem", {}},
        {"Aisles: eyeliner,eyeshadow,lipstick,mascara", {}},
    };
    for (const auto& c : quiet) EXPECT_EQ(names(categoriesOf(scan({line(c.text)}))), names(c.expected)) << c.text;

    // The whole address is covered, not only the part after a misread "@".
    VeskOCRLine split = line("Contact: alice. johnson@example.com", QRectF(0.1, 0.5, 0.6, 0.04));
    split.words = {{"Contact:", QRectF(0.1, 0.5, 0.12, 0.04)},
                   {"alice.", QRectF(0.24, 0.5, 0.08, 0.04)},
                   {"johnson@example.com", QRectF(0.34, 0.5, 0.36, 0.04)}};
    const auto findings = scan({split});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NEAR(findings[0].normalizedTopLeftRect.minX(), 0.24 - 0.008, 1e-9);
}

// Each finding must start at `prefix`'s end and reach the end of the line.
struct SpanCase {
    std::string prefix, secret;
    std::optional<C> expected; // nothing: the line holds no finding
};

void expectSpans(const SpanCase& c) {
    const std::string text = c.prefix + c.secret;
    const auto findings = scan({line(text)});
    if (!c.expected) {
        EXPECT_EQ(names(categoriesOf(findings)), "") << text;
        return;
    }
    ASSERT_EQ(names(categoriesOf(findings)), names({*c.expected})) << text;
    const GlimraRect& r = findings[0].normalizedTopLeftRect;
    const double n = static_cast<double>(QString::fromStdString(text).size());
    EXPECT_NEAR(r.minX(), 0.1 + QString::fromStdString(c.prefix).size() / n * 0.6 - 0.008, 1e-9) << text;
    EXPECT_NEAR(r.maxX(), 0.7 + 0.008, 1e-9) << text;
}

TEST(SmartPrivacyDetection, FindsKeyWordsInsideNamesJoinedByUnderscores) {
    const SpanCase cases[] = {
        {"export ", "AWS_SECRET_ACCESS_KEY=wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", C::secretAssignment},
        {"", "aws_secret_access_key = wJalrXUtnFEMI", C::secretAssignment},
        {"", "DB_PASSWORD=hunter22", C::secretAssignment},
        {"", "STRIPE_API_KEY: rk_9f8e7d6c5b", C::secretAssignment},
        {"", "GITLAB_ACCESS_TOKEN=glpat9f8e7d", C::secretAssignment},
        {"", "OAUTH_CLIENT_SECRET_VALUE=Zq8Rt5Wx", C::secretAssignment},
        {"", "spring.datasource.password=tiger123", C::secretAssignment},
        // The "=" read as "-", and a value that is no secret after such a name.
        {"export ", "AWS_SECRET_ACCESS_KEY-wJalrXUtnFEMI/K7MDENG", C::secretAssignment},
        // An underscore's left end read as a comma, or a sign before the name's joiner.
        {"", "AWS,_SECRET_ACCESS_KEY=wJalrXUtnFEMI/K7MDENG", C::secretAssignment},
        {"(", "_SECRET_ACCESS_KEY=wJalrXUtnFEMI/K7MDENG", C::secretAssignment},
        {"export AWS, ", "SECRET_ACCESS,_KEY-wJalrXUtnFEMI/K7MDENG", C::secretAssignment},
        {"", "GITHUB_ACCESS_TOKEN-gh0123abcd", C::secretAssignment},
        // Underscores of large monospaced text read as "|".
        {"", "AWS | SECRET | ACCESS_KEY=Qm7vR2xK9pLw4TZN8cYb1HsJ5dGf3UaE6nWqOZtx", C::secretAssignment},
        {"", "LOG | LEVEL=debug", std::nullopt},
        // A line number before the name is none of it: a gutter's rule, or its gap not read.
        {"3 | ", "ADMIN_PASSWORD=DuRhgnXV2TvkrK29Qhdv", C::secretAssignment},
        {"1 ", "BACKUP_PASSWORD-tigeraT1521", C::secretAssignment},
        {"Press the ", "hot-key-F12", std::nullopt},
        // The key word has to be a whole part of the name.
        {"", "SECRETARY_NAME=Alice", std::nullopt},
        {"", "UNSECRET_FLAG=true", std::nullopt},
        {"", "PASSWORDLESS=enabled", std::nullopt},
        {"", "DB_PASSWORD=abc", std::nullopt},
    };
    for (const auto& c : cases) expectSpans(c);
}

// Credential shapes beyond the classic vendor tokens, as they sit in a
// `.env` file or a shell: each finding covers exactly `secret`, which sits
// between `before` and `after` on its line.
TEST(SmartPrivacyDetection, FindsCommonCredentialShapesAndOnlyThem) {
    struct ShapeCase {
        std::string before, secret, after;
        std::optional<C> expected;
    };
    const ShapeCase cases[] = {
        {"GITLAB_TOKEN=", "glpat-xT9bR4kQ2mZ7vN1cL8pW", "", C::apiKeyToken},
        {"SLACK_WEBHOOK=", "https://hooks.slack.com/services/T0F4KE000/B0F4KE111/q8W2e5R7t9Y1u3I6o0P4", "",
         C::apiKeyToken},
        {"curl -X POST ", "hooks.slack.com/services/T0F4KE000/B0F4KE111/q8W2e5R7t9Y1u3I6o0P4", " # alerts",
         C::apiKeyToken},
        {"STRIPE_KEY=", "sk_live_51Hx9FakeKq2Lm8Zr7Tn4Wd", "", C::apiKeyToken},
        {"BACKUP_STRIPE_ADMIN=", "ASIABDSOF70MPEICZADE", "", C::apiKeyToken},
        {"NIGHTLY_BUILD_BOT:_Authorization: ", "Bearer_IZ_UtOk6fAqCdaNrfjkpu-UHG_e0JGqL-SulOw", "", C::apiKeyToken},
        {"stripe.key(\"", "rk_test_4eC39HqLyjWDarjtT1zdp7dc", "\")", C::apiKeyToken},
        {"//registry.npmjs.org/:_authToken=", "npm_a1B2c3D4e5F6g7H8i9J0k1L2m3N4o5P6q7R8", "", C::apiKeyToken},
        {"HF_HOME=/data HF_TOKEN=", "hf_QxR7tY2uI9oP3aS6dF1gH4jK8lZ5xC0vBn", "", C::apiKeyToken},
        // A password in a URL, the host dotted or not; the port stays readable.
        {"REDIS_URL=", "redis://default:Tr0ub4dor-x9@cache-01", ":6379", C::secretAssignment},
        {"DATABASE_URL=", "postgres://app:S3cretPass@db.internal.example.com", "/app", C::secretAssignment},
        {"", "amqp://guest:guest@rabbit", "", C::secretAssignment},
        // A key as the whole user part of a URL, whatever syntax names it; a user's name there is none.
        {"ERRORS_RELAY= \"https://", "0c8d2f5e61b94a7f9e3d1c6b2a8f4e70", "@o81234.ingest.example.io/5512\"",
         C::secretAssignment},
        {"$ git clone https://", "Qk7xR2mN9pL4vT8sW3yZa1Bc", "@git.example.com/acme/web.git", C::secretAssignment},
        // Its "@" and the host's first letter unnamed by the glyph vote, on the row a wrap carried it to.
        {"tps://", "0c8d2f5e61b94a7f9e3d1c6b2a8f4e70", "\uFFFD\uFFFD81234.ingest.example.io/5512", C::secretAssignment},
        {"$ git clone https://deploy-bot\uFFFDgit.example.com/acme/web.git", "", "", std::nullopt},
        {"$ git clone https://deploy-bot@git.example.com/acme/web.git", "", "", std::nullopt},
        // A storage connection string: the key, not its neighbours.
        {"DefaultEndpointsProtocol=https;AccountName=glimrademo;",
         "AccountKey=Zm9vYmFyRmFrZUtleUZvclRlc3RzT25seTEyMzQ1Njc4OTA=", ";EndpointSuffix=core.windows.net",
         C::secretAssignment},
        {"Endpoint=sb://glimra.servicebus.windows.net/;SharedAccessKeyName=send;",
         "SharedAccessKey=c2VjcmV0S2V5Rm9yVGVzdHMxMjM0NTY=", "", C::secretAssignment},
        // A lone line of key material.
        {"", "MIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7VJTUt9Us8cKj", "", C::secretAssignment},
        // Near misses stay quiet.
        {"Token glpat-abc123 ", "", "expired", std::nullopt},
        {"See hooks.slack.com for ", "", "setup", std::nullopt},
        {"sk_live_ prefix marks ", "", "live keys", std::nullopt},
        {"npm_config_cache and hf_hub_download(repo_id) ", "", "work", std::nullopt},
        {"Open http://localhost:8080/ and ftp://mirror.example.org/pub ", "", "now", std::nullopt},
        {"AccountName=glimrademo;EndpointSuffix=core.windows.net ", "", "", std::nullopt},
        {"3f1c2e9a7b4d5c6e8f0a1b2c3d4e5f6a7b8c9d0e3f1c2e9a", "", "", std::nullopt},
        {"bGljZQ==", "", "", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string text = c.before + c.secret + c.after;
        const auto findings = scan({line(text)});
        if (!c.expected) {
            EXPECT_EQ(names(categoriesOf(findings)), "") << text;
            continue;
        }
        ASSERT_EQ(names(categoriesOf(findings)), names({*c.expected})) << text;
        const GlimraRect& r = findings[0].normalizedTopLeftRect;
        const double n = static_cast<double>(QString::fromStdString(text).size());
        const double start = QString::fromStdString(c.before).size();
        const double end = start + QString::fromStdString(c.secret).size();
        EXPECT_NEAR(r.minX(), std::max(0.1 + start / n * 0.6 - 0.008, 0.0), 1e-9) << text;
        EXPECT_NEAR(r.maxX(), 0.1 + end / n * 0.6 + 0.008, 1e-9) << text;
    }
}

// A line holding one secret between `before` and `after`; nothing, or exactly the secret, is covered.
struct ExactCase {
    std::string before, secret, after;
};

void expectCoversExactly(const ExactCase& c) {
    const std::string text = c.before + c.secret + c.after;
    const auto findings = scan({line(text)});
    if (c.secret.empty()) {
        EXPECT_EQ(names(categoriesOf(findings)), "") << text;
        return;
    }
    ASSERT_EQ(findings.size(), 1u) << text << ": " << names(categoriesOf(findings));
    const GlimraRect& r = findings[0].normalizedTopLeftRect;
    const double n = static_cast<double>(QString::fromStdString(text).size());
    const double start = QString::fromStdString(c.before).size();
    const double end = start + QString::fromStdString(c.secret).size();
    EXPECT_NEAR(r.minX(), std::max(0.1 + start / n * 0.6 - 0.008, 0.0), 1e-9) << text;
    EXPECT_NEAR(r.maxX(), 0.1 + end / n * 0.6 + 0.008, 1e-9) << text;
}

TEST(SmartPrivacyDetection, CoversAValueByItsShapeInEverySyntax) {
    // A vendor key and 64 characters of base64 under names that say nothing,
    // and a password: the value's shape decides, whatever the syntax.
    const std::string key = "SG.Mu33kQx7Rz2LpT9vWn4YbHc8.aJ3dF6gK1mN5qR8tV2xZ0bC4eG7iL9oP2sU5wY8";
    const std::string base64 = "3yuhZICoK8vR2mX9pL4tW7nQ1sB6dF3gH5jK8lZ0xC2vB4nM6qW8eR0tY2uI4o+/==";
    const ExactCase cases[] = {
        {"NEWSLETTER_PROVIDER=", key, ""},
        {"export FIELD_ENCRYPTION=", base64, ""},
        {"newsletter_provider: ", key, ""},
        {"    field_encryption: ", base64, ""},
        {"  - field_encryption: ", base64, ""},
        {"  \"newsletter_provider\": \"", key, "\","},
        {"  'field_encryption': '", base64, "',"},
        {"{\"region\": \"eu-west-1\", \"newsletter_provider\": \"", key, "\"}"},
        {"newsletter_provider = \"", key, "\""},
        {"$ deploy --newsletter-provider ", key, " --dry-run"},
        // A query's next pair ends a value, its "=" also read as a long dash.
        {"$ curl -s \"https://maps.example.org/v2/items?page=4&", "apikey=cbcbad98a55d76aaec1a73d1c190e90c6ed8f5cf",
         "&format=json\""},
        {"$ curl -s \"https://maps.example.org/v2/items?page=4&", "apikey=cbcbad98a55d76aaec1a73d1c190e90c6ed8f5cf",
         "&format\u2014json\""},
        {"$ deploy --field-encryption=", base64, ""},
        // A password hash after its user, an /etc/shadow row's fields after it.
        {"deploy:", "$apr1$Xq7pL2mR$k9TvW4sN8yZ1bC3dE5fG6h", ""},
        {"ops:", "$2y$05$Hn3kQ8vR1xT5wL9mZ2pS7uYc4eB6dF0gJ.aK8oN3qP5rV1tX7yW", ""},
        {"backup:", "{SHA}q8Lm2Xv9Tr4Kp7Wz1Nb5Yc3Hd6=", ""},
        {"root:", "$6$Vn2pQ8xL$k4Rt7Ws1Zy9Bc3De5Fg7Hj0Km2Np4Qr6St8Uv0Wx2Yz4Ab6Cd8Ef0Gh2Ij4Kl6Mn8Op0Qr2St4Uv6Wx8Yz0",
         ":19720:0:99999:7:::"},
        // Read with gaps and misread signs in it, behind an editor's line number.
        {"31 admin:", "$2y$12$6p8rD5FRC mLRwoF.11d7b5fT js]fFpd)Bxagko9TN5f 2X02LKXyC6s", ""},
        {"grafana:", "$apr1$28v.rOog0ğ4FGwRBM4x6dMuOINaJYYn2", ""},
        // The scheme's "1" read as a letter, or as a character not named.
        {"grafana:", "$apri$28v.r0aO$4FGwRBM4x6dMyQINa]YYn2", ""},
        {"grafana:", "$apr\uFFFD$28v.r0aO$4FGwRBM4x6dMyQINaJYYn2", ""},
        {"mirror:$i$ stands for the image's index in the list", "", ""},
        {"app:x:1000:1000::/home/app:/bin/sh", "", ""},
        // A PHP property's quotes read as "*"; a name and a pointer's "*" stay readable.
        {"$CFG->ciotpsigningkey = *", "7213f4a39b\uFFFD393320436eedce2e\uFFFD1915", "*;"},
        {"$CFG->preprodMinioToken = *", "WRDmYGczFfZEojfeYL14uKjljFFWc8GRdX8JyUKLHpfOCXnIvHHL1HXL0Wnp4I8VI2R", ""},
        {"$CFG->theme = *classic-blue*;", "", ""},
        {"    size_t len = *size_ptr;", "", ""},
        // An object as an interpreter prints it: its memory address is no secret.
        {"self = <app.client.Client object at 0x7fe974e63881>", "", ""},
        {"  api_token = <function load_token at 0x7f3a2c1e9b80>", "", ""},
        {"=> #<Session:0x000055d4c2a1b7e8 id: 42>", "", ""},
        {"note: $6$ marks the crypt scheme of every row in the shadow file", "", ""},
        {"$ mysql -u root -p ", "Qk7xR2mN9pL4vT8sW3yZa1Bc", " app"},
        // A password written on its option, or before a command.
        {"$ mysql -h db.internal -u root -p", "Winter!X123", " shop"},
        {"$ mysql -h db.internal -u root \u2014p", "Winter!X123", " shop"},
        {"$ mysql -h db.internal -u root \u2014p", "winter-sky-x123", " shop"},
        // A camelCase name ending in a password's part.
        {"$ docker run -d --name tundra --env dataPwd=", "orange@A1159", " -e LOG_LEVEL=debug"},
        {"$ PGPASSWORD=", "Winter!X123", " psql -h db.internal -U app ledger"},
        // PAM's and SSSD's word for a password, a network's pre-shared key.
        {"ldap_default_authtok = ", "tfn5-ua2t-wvez", ""},
        {"    psk=\"", "Kestrel!L3600", "\""},
        // A daemon's bind password; its file's path stays readable.
        {"bindpw ", "lake-7rwq-p2xn", ""},
        {"rootpw ", "orange@A1159", ""},
        {"bindpw_file /etc/nslcd.secret", "", ""},
        // A credential's constructor or a login's call; its user and host stay readable.
        {"var credential = new NetworkCredential(\"svc-report\", \"", "orange.river.46", "\");"},
        {"server.login(\"alerts\", \"", "Kestrel!L3600", "\")"},
        // Small letters and digits under a vendor's neutral name, plain and behind a pager's gutter.
        {"MAILCHIMP=\"", "t7hwqkzrdv3nxbcjaipfls2gtkrw9vz", "\""},
        {"   2 | MAILCHIMP=\"", "t7hwqkzrdv3nxbcjaipfls2gtkrw9vz", "\""},
        {"  12 \u2502 MAILCHIMP=\"", "t7hwqkzrdv3nxbcjaipfls2gtkrw9vz", "\""},
        // Vendor prefixes under a name that says nothing.
        {"MAILER_RELAY=", "key-8ade96cb3f1c2e9a7b4d5c6e8f0a1b2c", ""},
        {"X-Newsletter-Provider: ", key, ""},
        {"$ curl -H \"X-Field-Encryption: ", base64, "\" https://api.example/v1"},
        {"Server=db;Database=app;Field Encryption=", base64, ";Pooling=true"},
        {"Server=db;Database=app;", "Password=Hunter22!", ";Pooling=true"},
        {"  \"password\": \"", "Hunter22!", "\","},
        {"$ kubectl create secret generic app --from-literal=", "password=Hunter22!", ""},
        // A secret's literals under any key; the command's words and the key stay readable.
        {"app % kubectl create secret generic scheduler --from-literal=relay=", "hvij1wtaezspf39xtt", ""},
        {"$ oc create secret generic web --from-literal=mode=", "blue", ""},
        {"$ kubectl create secret generic web --from-literal=", "", ""},
        // Its signs read as dashes; a dash in the key stands for none when a "=" follows.
        {"app % kubectl create secret generic scheduler --from-literal-relay-", "hvij1wtaezspf39xtt", ""},
        {"$ kubectl create secret generic web --from-literal=app-relay=", "hvij1wtaezspf39xtt", ""},
        {"app % kubectl create_secret_generic scheduler --from-literal=relay=", "hvij1wtaezspf39xtt", ""},
        // A command's words, its flags and the path before a pair stay readable.
        {"$ helm upgrade --install web ./chart --set ", "db.password=Tr0ub4dor-x9", ""},
        {"$ vault kv put kv/ledger ", "relay_access_token=https://hooks.slack.com/services/T0F4KE9Q/", ""},
        {"$ vault kv put secret/orbit ", "mailer_api_key=Zq8xR2mN9pL4vT8sW3yZ", ""},
        // What `kubectl get secret -o yaml` shows of a short value: padded base64.
        {"  billing-phone: ", "MDMwIDEyMjYgMDMyMA==", ""},
        // XML: an element, and a value named by the attribute before it (the name stays readable).
        {"    <password>", "VR7siFTrUTLzFo", "</password>"},
        {"  <add key=\"mailerRelay\" value=\"", key, "\" />"},
        {"  <add key=\"opsDbPassword\" value=\"", "Winter*D4124", "\" />"},
        // SQL's password on a row read apart from its prompt, and on a ground of its own read as bars.
        {"USER \u2018svc_zephyr'@'10.0.%' IDENTIFIED BY '", "Falcon#A2351", "';"},
        {"mysql> ALTER USER 'app_rw'@'%' IDENTIFIED BY |'", "Winter$T5981", " \u2018|;"},
        // Dockerfile's spaced ENV, .netrc and .pgpass.
        {"ENV DB_PASSWORD ", "Winter*D4124", ""},
        {"EMV S3_SECRET ", "3372047718T?T600bc5e0eScc44495Te", ""},
        {"machine api.example.com login deploy password ", "Winter*T2551", ""},
        {"  password ", "Winter*T2551", ""},
        {"db.internal:5432:ledger:app:", "Winter*D4124", ""},
        {"pg-02.prod.example:*:*:report_ro:", "blue.cloud.94", ""},
        // Shopify's tokens under a name that says nothing.
        {"SHOP_ADMIN=", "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", ""},
        // As the terminal bench's grabs were read: a Mailgun key with a digit
        // read twice, or an "l" for a "1"; a dict whose "{" read as a sign
        // nobody could name, or whose quotes read as the other kind.
        {"tomas@laptop:~/src/api$ export CRM_CLIENT=\"", "key-42c5f978f14f28b9bc2c92333889ce4de", "\u201d"},
        {"      - HUBSPOT_ACCOUNT=", "key-411983846846c358f4ce9d2cae3d3lea", ""},
        {"\",\"OnyxGateway\": \"", "dapi501fal8855287af0d34b737 fa7122be6", "\"}"},
        // A JSON key whose opening quote ended the row above, its value running on past this row's end.
        {"checkout-master\":\"", "pmVjclVqAsAyDR4TTIKQCTJ2UbNE3lsJ5YR9YUIzZUF6cMCrLW", ""},
        {"\uFFFD'hf_password': '", "summer#T495", "', 'ssh_key_type': 'rsa'}"},
        {"{\"hf_password': \"", "summer#T495", "', \"sshkeytype': 'rsa')"},
        // PowerShell, source code and a call's default, Go, a JavaScript object.
        {"$env:FIELD_ENCRYPTION = \"", base64, "\""},
        {"PS C:\\app> $env:FIELD_ENCRYPTION=\"", base64, "\""},
        {"const fieldEncryption = \"", base64, "\";"},
        {"    private static final String FIELD_ENCRYPTION = \"", base64, "\";"},
        {"fieldEncryption := \"", base64, "\""},
        {"encryption = os.getenv(\"FIELD_ENCRYPTION\", \"", base64, "\")"},
        {"api_key = os.environ.get(\"MAILER_API_KEY\", \"", "Qk7xR2mN9pL4vT8sW3yZa1Bc", "\")"},
        {"const client = new Client({ region: \"eu-west-1\", fieldEncryption: \"", base64, "\" });"},
        // An AWS credentials file (the name is covered with a secret's key word), docker's -e,
        // cookies, Terraform, a GitHub Actions env block, .npmrc, .properties.
        {"", "aws_secret_access_key = wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", ""},
        {"$ docker run --rm -e FIELD_ENCRYPTION=", base64, " app:latest"},
        {"Cookie: theme=dark; session=", "Qk7xR2mN9pL4vT8sW3yZa1Bc", "; lang=en"},
        {"Set-Cookie: sid=", "s%3AQk7xR2mN9pL4vT8sW3yZa1Bc.x7", "; Path=/; HttpOnly; Secure"},
        {"  field_encryption = \"", base64, "\""},
        {"        FIELD_ENCRYPTION: ", base64, ""},
        {"//npm.pkg.example.com/:_authToken=", "Qk7xR2mN9pL4vT8sW3yZa1Bc4dE5fG6h", ""},
        {"web.field.encryption: ", base64, ""},
        {"web.field.encryption = ", base64, ""},
        // `curl -v`'s request and response headers.
        {"> X-Field-Encryption: ", base64, ""},
        {"< X-Newsletter-Provider: ", key, ""},
        // A call that sets a variable: its name, then its value.
        {"PS C:\\app> [Environment]::SetEnvironmentVariable(\"MINIO_RELAY\", \"", base64, "\", \"User\")"},
        {"os.environ.setdefault(\"FIELD_ENCRYPTION\", \"", base64, "\")"},
        // The string PowerShell makes secure from plain text is a password.
        {"PS C:\\app> $secure = ConvertTo-SecureString \"", "blue$M984", "\" -AsPlainText -Force"},
        {"$pw = ConvertTo-SecureString -String '", "tiger.pixel.39", "' -AsPlainText -Force"},
        {"PS C:\\Users\\aylin\\src> $secure = ConvertTo-SecureString \"", "blue$M984", ""},
        // A bot token in `docker run -e` (its id is no phone), also read with a gap after the ":".
        {"billing % docker run -d --name sable -e STAGING_LEDGER_ORBIT_CONN=",
         "4282528514:AAfCVAcjEON7eGqGtqIZo-fLcZg8POJqnAOne", " -p 80:8080 acme/zephyr:latest"},
        {"billing % docker run -e STAGING_LEDGER_ORBIT_CONN=", "4282528524: AAFCVAcjEON7eGgGtqIZo-fLcZg8POJqnAOne",
         " -p 80"},
        // The rest of `-e "NAME=…"` that the row's end cut: its closing quote ends the value.
        {"INT=", "Qk7xR2mN9pL4vT8sW3yZa1Bc", "\" -p 8080:8080 acme/onyx:latest"},
        {"INT=http://docs.example.net:5754/v1\" -p 8080:8080 acme/onyx:latest", "", ""},
        // A token recognition split in many places.
        {"CI VAULT=", "EAAAuCTGv ipdhVFQ7Ay FFT cGfVy-bCkLQ4xzMqoenaSzkev9 fHAFOmoMgxWay FAT", ""},
        // SQL's password by its place, as typed at psql's and mysql's prompts.
        {"pulse=# ALTER ROLE app_rw PASSWORD '", "mercan.cloud.22", "';"},
        {"pulse=# ALTER USER report _ro WITH PASSWORD '", "cs8t-1lm98-sq84", "' ;"},
        {"relay=# CREATE USER app WITH PASSWORD '", "bya5-ukj3-80cg", "';"},
        {"pulse=# ALTER USER report_ro WITH PASSWORD '\u2018", "cs8t-1m98-sq84", "' ;"},
        {"mysql> CREATE USER 'app'@'%' IDENTIFIED BY '", "tiger*S5692", "';"},
        {"mysql> CREATE USER 'ci'@'%' IDENTIFIED WITH mysql_native_password BY '", "mercan.cloud.60", "';"},
        {"mysql> SET PASSWORD FOR 'grafana'@'localhost' = '", "wdun-dugc-11kt", "';"},
        // A passphrase of words, or gaps recognition put in the string; its
        // opening quote read as a sign.
        {"mysql> SET PASSWORD FOR ‘app’@’%’ = ‘", "blue. pixel 56", "’;"},
        {"mysql> CREATE USER app IDENTIFIED BY '", "correct horse battery staple", "';"},
        {"mysql> SET PASSWORD FOR 'app'@'%' = *", "Harbor*A8291", "' ;"},
        {"mysql> SET NAMES utf8mb4;", "", ""},
        {"mysql> SELECT 'correct horse battery staple';", "", ""},
        // After a line-number gutter, as at the line's start.
        {"    3 \u2502 smtp_passphrase: ", "Falcon@w2643", ""},
        {"    5 \u2502 GITLAB_CLI=", "pazz472yaenoyl3aifkbtnct97lg1n0reatg0eq", ""},
        // After the line number `grep -n` prints.
        {"206:  passphrase: ", "Falcon@w2643", ""},
        // A URL query's OAuth code.
        {"$ curl -s \"https://hooks.example.net/callback?page=2&code=", "fc713fd73a44da795a2eb504f2cbff35926ff574",
         "&format=json\""},
        // An option that carries a password for the command before it.
        {"infra % redis-cli -h cache-01 -p 6379 -a ", "x97w-yviv-knvz", " --no-auth-warning ping"},
        {"$ sshpass -p '", "tiger.pixel.39", "' ssh deploy@build-01"},
        {"$ gh secret set DB_PASSWORD --body \"", "harbor.stone.24", "\" --repo acme/web"},
        {"$ curl -fsS -u ops:", "harbor.stone.24", " https://api.example.com/v1/items"},
        {"$ smbclient //fs01/share -U ops%", "harbor.stone.24", " -c ls"},
        {"$ htpasswd -b /etc/nginx/.htpasswd ops ", "harbor.stone.24", ""},
        {"$ wpa_passphrase Lab-2G '", "harbor.stone.24", "' > /etc/wpa/lab.conf"},
        {"C:\\Users\\ops> net user deploy ", "Qv8rTw2mLp4x", " /add"},
        {"$ sudo rabbitmqctl add_user ops ", "Kestrel#Q4410", ""},
        {"$ rabbitmqctl change_password grafana '", "tiger.pixel.39", "'"},
        {"$ mysqladmin -u root -p password '", "N3w.pass-word", "'"},
        {"$ mosquitto_passwd -b /etc/mosquitto/passwd sensor ", "harbor.stone.24", ""},
        // As grabs were read: the prompt's and keywords' spaces as "_", a
        // Pulumi token's digits misread or not named.
        {"infra % redis-cli -h cache-@1 -p 6379 -a ", "~?m1l-a308-mo61", " --no-auth-warning ping"},
        {"harbor=#_ALTER_ROLE etl PASSWORD_'", "mara-35u2-1cf5", "';"},
        {"harbor=#CREATE ROLE svc_catalog_LOGIN_PASSWORD_\u2018", "lantern.river.10", "';"},
        {"PORTAL_PULSE-'", "pul-f6430ac69a39a763c99c23aefl1dfb0664bc5d2e", "'"},
        {"PORTAL_PU\uFFFDSE='", "pul-f64304c69a39a763c99c23aef\uFFFD1dfb0664bc5d2e", "'"},
        // Hashes of Ruby, PHP and Perl.
        {"    :newsletter_provider => \"", key, "\","},
        {"    'field_encryption' => '", base64, "',"},
        {"    field_encryption => '", base64, "',"},
        {"    \"db_password\" => \"", "Winter*D4124", "\","},
        // A directive's word before the variable: csh, Apache, nginx, fish; redis's directives alone.
        {"setenv FIELD_ENCRYPTION ", base64, ""},
        {"setenv FIELD_ENCRYPTION '", base64, "'"},
        {"    SetEnv NEWSLETTER_PROVIDER \"", key, "\""},
        {"    fastcgi_param FIELD_ENCRYPTION ", base64, ";"},
        {"set -gx FIELD_ENCRYPTION ", base64, ""},
        {"requirepass ", "Winter*D4124", ""},
        {"masterauth ", "kxii-v04y-3j5q", ""},
        {"FIELD_ENCRYPTION ", base64, ""},
        // A setting's name and its value as a command's two arguments.
        {"platform % aws configure set aws_secret_access_key ", "Eo+ixzW2ALvqxgiMzqXtFVjHhhCxsSIyRqqHokLm", ""},
        {"$ aws configure set --profile prod aws_secret_access_key ", "Eo+ixzW2ALvqxgiMzqXtFVjHhhCxsSIyRqqHokLm",
         " --region eu-west-1"},
        {"$ git config --global smtp.password ", "Winter*D4124", ""},
        {"$ npm config set //registry.npmjs.org/:_authToken ", "Qk7xR2mN9pL4vT8sW3yZa1Bc", ""},
        {"$ dotnet user-secrets set \"Mailer:ApiKey\" \"", "Qk7xR2mN9pL4vT8sW3yZa1Bc", "\""},
        {"127.0.0.1:6379> CONFIG SET requirepass ", "Winter*D4124", ""},
        {"$ netlify env:set MAILER_RELAY ", "k3v9q2xw7m4tz8bn5c1d", ""},
        {"$ aws ssm put-parameter --name /prod/db/password --type SecureString --value ", "Winter*D4124",
         " --overwrite"},
        {"$ az keyvault secret set --vault-name kv --name db-password --value ", "Winter*D4124", ""},
        // Small letters and digits under an option that says nothing.
        {"$ ./bin/deploy --media-relay ", "k3v9q2xw7m4tz8bn5c1d", ""},
        // A table's row: the value's cell beside its name's.
        {"  scheduler_relay | ", "Qk7xR2mN9pL4vT8sW3yZa1Bc", ""},
        {"| field_encryption | ", base64, " |"},
        {" db_password      | ", "Winter*D4124", ""},
        // A log line's pairs and a flow map's (its "{" read as a letter): the
        // value ends where the next pair starts, the pairs around it stay.
        {"time=2025-02-19T09:29:14Z level=debug msg=\"client ready\" eu.postmark.x=",
         "_m6ko215GnuWNFB9NYiX_O_cFZygVlR5d6uj3jC5DyApZNLyqQG0rMfqgjo1pTu8bFpbFtIX6Uj", " duration=171ms"},
        {"- Iname: STRIPE_OLD, value: \"", "2EXAASAX0ENLB0YQXUH6P79L9FFWBCWB", "\"}"},
        // A flow map whose "{" read as "(": its name names a quoted password, or a bare value of a secret's shape.
        {"  - (name: ADMIN_PASSWORD, value: \"", "Winter*D4124", "\"}"},
        {"- (name: MAILER_RELAY, value: ", "A4C123B1612DD272D1371C17149D439536B3216FDAEEB975", ""},
        {"  - (name: MAILER_RELAY, value: ", "729FAE923D5A4FD12AABFE228F219E9CB0EB53F1", "}"},
        // A password as the argument after the word that names it.
        {"ana@box:~/net$ nmcli device wifi connect 'Lab-2G' password ", "Qv8rTw2mLp4x", ""},
        {"$ nmcli connection modify home wifi-sec.psk ", "tiger.pixel.39", ""},
        // A call's user and password pair; make's and a Dockerfile's
        // assignments; the environment of Ruby and Perl.
        {"r = requests.get(url, auth=(\"deploy\", \"", "Winter*D4124", "\"))"},
        {"client = Client(credentials=(\"deploy\", \"", "Winter*D4124", "\"))"},
        {"DB_PASSWORD ?= ", "tiger.pixel.39", ""},
        {"ARG MEDIA_RELAY=", "k3v9q2xw7m4tz8bn", ""},
        // Under another thing's id, or an id's word with a vendor's token.
        {"STRIPE_ID=", "k7hq2mvx9p4tzr8wnc3bd5yfje", ""},
        {"ITEM_ID: ", "k7hq2mvx9p4tzr8wnc3bd5yfje", ""},
        {"ID: ", "ghp_qCcNMTOvbXwDp6UXuWZbWha1SyJm9pmQpMnd", ""},
        {"$ENV{DB_PASS} = '", "tiger.pixel.39", "';"},
        {"ENV['DB_PASS'] ||= '", "tiger.pixel.39", "'"},
        // Harmless values in the same syntaxes.
        {"PREFIX ?= /usr/local", "", ""},
        {"CFLAGS += -O2 -Wall", "", ""},
        {"ARG VERSION=1.4.2", "", ""},
        {"$ kubectl logs web-7d4b9c6f5-x2kqp", "", ""},
    };
    for (const auto& c : cases) expectCoversExactly(c);
}

TEST(SmartPrivacyDetection, CoversAnHttpieHeaderThatAuthenticatesAndLeavesItsOtherItems) {
    // A header carries the credential itself: a password's shape is one
    // under a token's name there, not in a variable of the same name.
    const ExactCase cases[] = {
        {"ana@ops:~$ http GET http://localhost:3000/v1/sync PRIVATE-TOKEN:", "orange.cloud.58",
         " service_name='search-api' limit:=76"},
        {"$ xh POST :8080/v1/items 'X-Auth-Token: ", "tiger.pixel.39", "' Accept:application/json page==2"},
        {"$ https PUT api.example.com/me Authorization:'Bearer ", "tiger-lily-829", "' active:=true"},
        {"$ http GET example.com/v1/sync Accept:application/json User-Agent:httpie/3.2 limit:=76 verbose==true", "",
         ""},
        {"$ http GET example.com/me Authorization:'Bearer {token}' service_name='search-api' Host:api.internal", "",
         ""},
        {"export PRIVATE_TOKEN=orange.cloud.58", "", ""},
    };
    for (const auto& c : cases) expectCoversExactly(c);
}

TEST(SmartPrivacyDetection, AValueBeforeACommandsPathEndsThere) {
    // A crontab row's and a shell's environment for one command: the path after the value is the command.
    const ExactCase cases[] = {
        {"42 0 * * 1-5 ", "TUNDRA_WEBHOOK_SECRET=tiger.pixel.39",
         " /usr/local/bin/report.sh >> /var/log/quill.log 2>&1"},
        {"$ RELAY_TOKEN=", "pypi-AgEIcHlwaS5vcmcjOPnUeouMZICJeEF-K6BENNEpwaFQe63wdABP",
         " ~/bin/rotate-logs.sh --quiet"},
        {"*/5 * * * * PATH=/usr/bin:/bin LANG=C /usr/local/bin/sync.sh", "", ""},
    };
    for (const auto& c : cases) expectCoversExactly(c);
}

TEST(SmartPrivacyDetection, ReadsATokensDotsReadAsCommas) {
    // A small font's "." read as ",": a key holding a web token, a web token's segments.
    const ExactCase cases[] = {
        {"++ export LOCAL_FASTLY_SESSION_SECRET=", "sk,eyJ1Ijoi25ptI2chrHhaR2glEil85kUexg9CKaiOYdwTPBGZeMN1zhEA0", ""},
        {"+ curl -sf -H 'Authorization: ",
         "Bearer eyJhbGciCiJIUzI1NiIsIrR5cCI6IkpXVCJ9,eyJzdWIiCiIzNjM0NzM1CDU2IiwibmFtZSI6ImFuYSJ9,vZru_UC76xK2mQ",
         "' https://api.example.com/v2/deploys"},
        // Commas between a CSV row's fields stay the row's.
        {"name,token,created,eyJ,enabled,2024-01-01", "", ""},
    };
    for (const auto& c : cases) expectCoversExactly(c);
}

TEST(SmartPrivacyDetection, KnowsVendorShapesAloneAndUnderANeutralName) {
    const char* tokens[] = {
        "hvs.7JuMGK5vXabbDUt_3nLM4LTz4rr1Yrdx8x7TnRS5ZRBrNgoopGkHSIqTZhcUik5_egPtunIkW8nBACr6vizOSP6Ywkiidlf_",
        "IQoJb3JpZ2luX2Vjl7t3wnRSGPtlARM/TjpURAxQlvL60n7v+jior1X1udUOFWTaSzTcWPXOtbRGFQ1rfbRwq/so3/Kx+yidjnlJbsKX",
        "ATATT3xFfGF05gDGFOLDKuNiNvr4ZtWYdeus5_aH2QJO4KmWjaijvjE8aWAtwNp32urSr6jtXsAZyE8kxXZZdCG8GH-p-8wVso3rIHid",
        "NRAK-HL7GQYHCVKRMHY7DHZT7JM0AL1Y",
        "glsa_O2a9RxqaZRfGq11ILjBdwCfNZ0ui07V6_0a1b2c3d",
        "dp.st.prd.zAXaRC7itEYqMWVqVjvotWQnrhhN6aXXEqtT4H8c",
        "pul-7a48c6b9a52b0d75cfd5c7861cc0b9a5baf657b4",
        "dop_v1_ced6da625d167d8d8354a98faaa086dc27c2ce0c44a8e7bb753cdaa6421bb395",
        // A row's end cut it.
        "dop_v1_ced6da625d167d8d8354a98faaa086dc27c2ce0c",
        "dapiab700f15810725166e97fbac26569dfb",
        "figd_C-CN3rrJ1Y_958VimyhgnBF66td4a8qSx3GOtBgG",
        "whsec_oOPtZYNnJuTvu4XAttrTcfKrJBXbjV3z",
        "lin_api_gfU8mHlpSzjqRbA1TwFofHgO3mvpv7QbXyODGmgg",
        "secret_gKIS7D4ENArDbut2BEDACiVVyBnAjNeMRSljhQ4OLNZ",
        "sk.eyJ1Ijoi-rWOeJ3jmqv06utoy8CvQmVmQTV6TRUKgetoVj8nJ2Tt5NToIX9EFYtutvrPXwEiaHf",
        "EAAAmpzfuGdlAZMRcviSUdJn348XtZ3JjadSRaCU-uXGuKebL4ZrVCbo9EGu_sR-",
        "r8_EgUqv7kqTmU4ykFeVa2EQEqp2UBL6UOUQ10Q3",
        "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",
        "SKd4427c496cb5794bf9296e093be811a5",
        "patYaGzBpE8LdxYqg.f10134b8bf773b531adb81ddcb9ae741a35fa30f6c5c737aa7efbf6dec3f8440",
        "access_token$production$7q4izgxe8x896bt2$4cb73a80a3b48c2fdc979413576d8088",
        "MjriwCPqsROgSFsJLNmofiGuDK.ij9ni-.b_v8erWX5THpRbo_9qPQRgcLGWOcZn2pACncKc",
        "00fKJE89pV_yBx5VvGvt4emL4tYUR4FurW-9BdH4Ua",
    };
    for (const char* token : tokens) {
        expectCoversExactly({"", token, ""});
        expectCoversExactly({"KLARNA_RELAY=", token, ""});
    }
    // Near misses: too short, hex without its prefix, a number.
    const char* others[] = {
        "pul-7a48c6b9a52b0d75cfd5c78",
        "dop_v1_ced6da625d167d8d",
        "ced6da625d167d8d8354a98faaa086dc27c2ce0c44a8e7bb753cdaa6421bb395",
        "002837465019283746501928374650192837465019",
        "see NRAK-README for the key format",
    };
    for (const char* text : others) EXPECT_EQ(names(categoriesOf(scan({line(text)}))), "") << text;
}

TEST(SmartPrivacyDetection, CoversAHexCredentialOnlyUnderANameThatAuthenticates) {
    const std::string hex = "ca33fa790d2e4b6c8a1f3e5d7b9c0a2e";
    const ExactCase cases[] = {
        {"SMS_GATEWAY_AUTH=", hex, ""},
        {"export OTP_SENDER_CRED=", hex, ""},
        {"  \"twilio_auth_token\": \"", hex, "\","},
        {"otp-sender-cred: ", hex, ""},
        {"  - otp_sender_credentials: ", hex, ""},
        {"$ notify --sms-gateway-auth ", hex, ""},
        {"$ curl -H \"X-Auth-Token: ", hex, "\" https://api.example/v1"},
        {"", "DATADOG_API_KEY=" + hex + "11f6ad8e", ""},
        // Short parts and camel case: "tok", "Hmac".
        // A list entry that names its value: ECS and compose JSON.
        {"    {\"name\": \"RABBIT_AUTH\", \"value\": \"", hex, "\"},"},
        {"zendesk.tok=", hex, ""},
        {"integrations_mandrill_tok  = \"", hex, "\""},
        {"PS /home/lars> $env:GITHUB_TOK = \"", hex, "\""},
        {"$juniperHerokuCred = \"", hex, "\";"},
        {"  \"schedulerGrafanaHmac\": \"", hex, "\","},
        {"{'secret_manager_endpoint': 'https://secretsmanager.example.com', 'sre_github_apikey': '", hex, "'}"},
        // A comment after the value stays readable; as recognition reads a
        // systemd unit ("=" as "-"), a name with a space for its "_", a
        // query's "&" as a sign it could not name.
        {"CONTENTFUL_COOKIE=", hex, "  # ask ops"},
        {"Environment-\"NETLIFY_KEY-", hex, "\""},
        {"RABBIT TOKEN- ", "SK98cceicc7630f334569d2187b49eda3a", ""},
        // Hex digits read as signs outside ASCII.
        {"NETLIFY_KEY=", "818b0a3267487a3c77€e4e00d912dc74", ""},
        {"SMS_GATEWAY_AUTH=", "818b0a3267487a3c77ee4e00d9®2dc74", ""},
        {"$ curl -s \"https://hooks.partner.example.net/callback?page=7\uFFFDsig=", hex + "63d5ef12", "\uFFFDf"},
        // A hash's entry, a directive's variable, a table's cell.
        {"    :messaging_bearer => \"", hex, "\","},
        {"    SetEnv SMS_GATEWAY_AUTH \"", hex, "\""},
        // A call that sets a variable, a key in brackets set, a YAML flow map's entry.
        {"os.Setenv(\"SMS_GATEWAY_AUTH\", \"", hex, "\")"},
        {"os.environ[\"SMS_GATEWAY_AUTH\"] = \"", hex, "\""},
        // A key's quoted value, the "=" before it lost in reading.
        {"$settings['mail']['sms_gateway_auth'] '", hex, "' ;"},
        {"cfg['sms_gateway_auth'] '", hex, "'"},
        {"  - {name: SMS_GATEWAY_AUTH, value: ", hex, "}"},
        {"os.Setenv(\"BUILD_SHA\", \"" + hex + "\")", "", ""},
        // A shell's setter with a name in camel case or small letters.
        {"set -x LocalJiraAuthKey \"", hex, "\""},
        {"set -Ux jiraAuthKey ", hex, ""},
        {"setenv jiraAuthToken '", hex, "'"},
        {"C:\\> setx JiraAuthKey \"", hex, "\""},
        {"set jiraAuthKey = ", hex, ""},
        {"kofi@mbp ~/app> set -gx JIRA_AUTH_KEY ", hex, ""},
        {"C:\\Users\\kofi\\deploy>setx JiraAuthKey \"", hex, "\""},
        {"PS C:\\> Set-Item -Path Env:JiraAuthKey -Value \"", hex, "\""},
        {"  sms_gateway_auth | ", hex, ""},
        // A setter's or a builder's call; a digest's stays readable.
        {"config.setUatSlackPwd(\"", hex, "\");"},
        {"    .withAuthToken(\"", hex, "\")"},
        {"build.setCommitSha(\"" + hex + "\");", "", ""},
        {"    :build_sha => \"" + hex + "\",", "", ""},
        {"  last_commit | " + hex, "", ""},
        // A typed constant: the type between its name's ":" and the "=".
        {"pub const NIMBUS_ALGOLIA_SESSION_COOKIE: &str = \"", hex + "c4798389", "\";"},
        {"const stripeAuthToken: string = \"", hex, "\";"},
        // A digest, a revision, a name that says what it is, or no name.
        {"GIT_SHA=" + hex, "", ""},
        {"pub const BUILD_SHA: &str = \"" + hex + "\";", "", ""},
        // An "=" read as "z" after a name in capitals.
        {"dozlB7s1WV8vRbEi --env \"OBJECT_IDz" + hex + "\" -p 3000:8080", "", ""},
        {"  \"private_key_id\": \"" + hex + "\",", "", ""},
        {"  \"image_digest\": \"" + hex + "\",", "", ""},
        {"last-commit: " + hex, "", ""},
        {"SSH_KEY_TYPE=" + hex, "", ""},
        {"API_KEY_ID=" + hex, "", ""},
        {"NEWSLETTER_PROVIDER=" + hex, "", ""},
        {"ERROR_CODE=" + hex, "", ""},
        {"$ sha256sum app.tar.gz " + hex, "", ""},
    };
    for (const auto& c : cases) expectCoversExactly(c);
}

TEST(SmartPrivacyDetection, FindsPhonesInEveryCountrysGrouping) {
    const ExactCase cases[] = {
        {"Phone: ", "+47 412 88 653", ""},           // Norway
        {"Phone: ", "+34 612 45 56 18", ""},         // Spain
        {"Phone: ", "+1 (415) 555-0132", ""},        // United States
        {"Phone: ", "+44 (0)20 7946 0958", ""},      // United Kingdom
        {"Phone: ", "+49 1523 4567890", ""},         // Germany
        {"Phone: ", "+33 6 12 34 56 78", ""},        // France
        {"Phone: ", "+39 312 345 6789", ""},         // Italy
        {"Phone: ", "+31 6 12345678", ""},           // Netherlands
        {"Phone: ", "+46 70 123 45 67", ""},         // Sweden
        {"Phone: ", "+45 32 12 34 56", ""},          // Denmark
        {"Phone: ", "+358 40 123 4567", ""},         // Finland
        {"Phone: ", "+48 512 345 678", ""},          // Poland
        {"Phone: ", "+90 532 123 45 67", ""},        // Turkey
        {"Phone: ", "+55 11 91234-5678", ""},        // Brazil
        {"Phone: ", "+91 98765 43210", ""},          // India
        {"Phone: ", "+81 90-1234-5678", ""},         // Japan
        {"Phone: ", "+86 138 0013 8000", ""},        // China
        {"Phone: ", "+61 412 345 678", ""},          // Australia
        {"Phone: ", "+41 44 668 18 00", ""},         // Switzerland
        {"Phone: ", "+353 87 123 4567", ""},         // Ireland
        {"Phone: ", "+7 912 345-67-89", ""},         // Russia
        {"Phone: ", "+972 52-123-4567", ""},         // Israel
        {"Phone: ", "+352 26 12 34", ""},            // Luxembourg
        {"Phone: ", "+54 9 11 9831-4615", ""},       // Argentina, its digits passing the Luhn check
        {"SUPPORT_PHONE=", "+33.6.12.34.56.78", ""}, // dotted
        {"SUPPORT_PHONE=", "+4741288653", ""},       // written together
        // National forms: a trunk "0" and an area code, bracketed or not.
        {"Tel ", "(0532) 123 45 67", ""},
        {"Tel ", "0532 123 45 67", ""},
        {"Tel ", "020 7946 0958", ""},
        {"Tel ", "06 12 34 56 78", ""},
        {"Tel ", "070-123 45 67", ""},
        {"Tel ", "03-1234-5678", ""},
        {"Tel ", "07700 900123", ""},
        {"Tel ", "(11) 91234-5678", ""},
        {"Tel ", "415.555.0132", ""},
        {"Tel ", "5321234567", ""},
        // Dotted national forms.
        {"Tel ", "06.12.34.56.78", ""},
        {"Tel ", "0475.12.34.56", ""},
        {"| owner_phone | ", "079.123.45.67", " |"},
        // A digit read as a sign or letter, as on the terminal bench's grabs.
        {"tomas@laptop:~/src/api$ export BILLING_PHONE=", "+7 9\u00ae5 125-63-97", ""},
        {"phone: ", "(76) 96776-9\u00df74", ""},
        {"phone: ", "(76) 96776-9\u00ae74", ""},
        {"Phone: ", "+47 4l2 88 653", ""},
        {"  'oncall_phone': '", "+48 685-B49-179", "',"},
        {"on-call: kofi, tel. ", "+52 55 53\u00e99 5362", ""},
        // Two of them side by side at a group's start.
        {"# owner: li / ", "+62 BI2-7035-1176", ""},
        // Every cell of one digit's glyph voted into one letter.
        {"Contact li, tel. ", "+27 8O 14O OO21", ""},
        {"", "+254 74O 2O73O3", ""},
        // A trunk "0" in brackets and digits read as letters after a "+"; a
        // "+" recognition could not name, or lost after a phone's label.
        {"on-call: ines  phone: ", "+49 (M)1554 5M15794", ""},
        {"phone: ", "+49 {0)1554 5015794", ""},
        {"contact: li, tel. ", "\uFFFD358 40 338 5327", ""},
        {"", "\uFFFD358 40 338 5327", ""},
        {"contact: li, tel. ", "4358 40 338 5327", ""},
        {"Phone: ", "358 40 338 5327", ""},
        // A "+" read as "*", "$" or "#" after a phone's label, a "4" read beside it.
        {"# owner: priya  phone: ", "*49 1538 8726255", ""},
        {"ONCALL_PHONE=", "*48 685 849 179", ""},
        {"contact: kofi  phone: ", "$39 307 403 6163", ""},
        {"{\"level\":\"error\",\"mobile\":\"4", "#55 82 95947-7197", "\"}"},
        {"{\"level\":\"error\",\"mobile\":\"4", "#5 82 95947-7197", "\"}"},
        // A CSV row's field.
        {"5860,Marta Tanaka,m.tanaka,", "07661 199809", ",free,2023-10-17"},
        {"7444,Aylin Moreau,team,", "020 7946 0958", ",pro"},
        {"4259,Sofia Kowalska,team,", "07661 199809", ",2022-11-21"},
        // Its first "0" read as "@".
        {"7518,Jane Tanaka,team,\"", "@587 786 30 26", "\",free"},
        {"15860,Marta Tanaka,free,", "@7661 199889", ", free,2"},
        // And a "0" inside it too.
        {"9293,Ana Chen,team,\"", "@3@ 7534 2838", "\",free"},
        {"Tel ", "@2@ 7946 0958", ""},
        // Its dots read as commas, as small bitmap fonts draw them.
        {".org  phone: ", "+1,800,555,5296", ""},
        {"tel. ", "+33,6,12,34,56,78", ", or mail"},
        // Next to other text.
        {"call ", "+47 412 88 653", ", or mail"},
        {"", "+34 612 45 56 18", " (mobile)"},
    };
    for (const auto& c : cases) expectCoversExactly(c);

    // Addresses, dates, versions, cards and hex digits are no phones.
    const char* others[] = {
        "DB_HOST=192.168.10.20",
        "released 2024-05-25 at 10:30",
        "version 2.44 20 7946",
        "bump to v1.4.2+build.7 and +1.4.2",
        "@@ -12,7 +12,9 @@",
        "pi is +3.14159265358",
        "TZ offset +02:00",
        "date 05 12 2024",
        "555 12 34",
        "TIMESTAMP_MS=1712402292000",
        "EXPIRES_AT=1838617612",
        "  'Expires-At': 1791017768",
        "BLOB_SHA=ab4111111111111111cd 9d19090909018e",
        "id 0ea5043d-4f35-4e66-99c8-787f5cd745e3",
        "released 2024-05-25 at lO:30",
        "build 20240525 lOs",
        "size 1024 2048 4096 Bytes",
        "total *49 1538 8726255",
        "total $49 1538 8726255",
        "ticket 4#55 82 95947-7197",
        "sizes 1,024 2048 4096",
        "sizes 1,024 2048 4096,12",
        "mail ana@0532 123 45 67x",
        "mail ana.12345678@example.org",
        "id 20260706@3 build",
        "\uFFFD192.168.100.200",
        "\uFFFD2024 10 17",
        "hotel 4358 40 338 5327",
        "ports: 8080 9090 3000 5432",
        "+1.4.2 build 8a7b",
        "build 2024 0525 lOs",
        "caf\u00e9 2024 0525 1130",
        "updated 05.12.2024 10.30",
        "at 05.12.24 10:30",
        "release 0.12.34.56.78",
        "+2 OOOO 1234",
        // Numbers with thousands separators after a sign.
        "+1,234,567 rows",
        "delta +12,345,678.90",
        "[+1,2,3,4,5,6,7,8]",
    };
    for (const char* text : others) {
        const auto categories = categoriesOf(scan({line(text)}));
        EXPECT_EQ(std::count(categories.begin(), categories.end(), C::phoneNumber), 0) << text;
    }
}

// The phone findings of a row, as [start, end) in characters of the row.
std::vector<std::pair<int, int>> phoneSpans(const std::string& text) {
    std::vector<std::pair<int, int>> spans;
    const double n = static_cast<double>(QString::fromStdString(text).size());
    for (const auto& f : scan({line(text)}))
        if (f.category == C::phoneNumber)
            spans.emplace_back(static_cast<int>(std::lround((f.normalizedTopLeftRect.minX() + 0.008 - 0.1) / 0.6 * n)),
                               static_cast<int>(std::lround((f.normalizedTopLeftRect.maxX() - 0.008 - 0.1) / 0.6 * n)));
    return spans;
}

TEST(SmartPrivacyDetection, FindsMobilesWrittenWithoutTrunkPrefixOnAContactsRow) {
    const ExactCase cases[] = {
        // Spreadsheet rows beside the address, their tabs as spaces or read as one space.
        {"Tomas Mensah    tmensah@example.com    ", "607 479 870", "    Oslo"}, // Czechia
        {"Tomas Mensah tmensah@example.com ", "607 479 870", " Oslo"},
        {"Lia Rossi\tlrossi@mail.example.org\t", "312 345 6789", "\tPorto"}, // Italy
        {"Ana Ruiz  ana.ruiz@example.com  ", "612 34 56 78", "  Lyon"},      // Spain
        {"Kasper Holm  kholm@example.com  ", "21 23 45 67", "  Haifa"},      // Denmark
        {"Ola Berg  oberg@example.com  ", "412 34 567", "  Busan"},          // Norway
        {"Li Wei  lwei@example.com  ", "138 1234 5678", "  Gdansk"},         // China
        {"Eva Luna  eluna@example.com  ", "55 1234 5678", "  Porto"},        // Mexico
        {"Jan Nowak,jnowak@example.com,", "512-345-678", ",Gdansk"},         // Poland, CSV
        {"Jan Nowak jnowak@example.com ", "512_345_678", " Gdansk"},         // gaps read as "_"
        // A passwd entry's comment field, with or without a room.
        {"tmensah:x:1042:1042:Tomas Mensah,Room 12,", "607 479 870", ",:/home/tmensah:/bin/bash"},
        {"lrossi:x:1101:1101:Lia Rossi,,", "312 345 6789", ",:/home/lrossi:/bin/zsh"},
        // A vCard's phone.
        {"TEL;TYPE=cell:", "607 479 870", ""},
        {"TEL:", "612 34 56 78", ""},
        // Any grouping the label names a phone, a trunk prefix or a country code too.
        {"TEL;TYPE=work,voice:", "01518 01018193", ""},
        {"item1.TEL;type=HOME:", "(030) 123-4567", ""},
        {"tel: ", "+49 30 1234567", ""},
    };
    for (const auto& c : cases) {
        const std::string text = c.before + c.secret + c.after;
        const int start = QString::fromStdString(c.before).size();
        const int end = start + QString::fromStdString(c.secret).size();
        EXPECT_EQ(phoneSpans(text), (std::vector<std::pair<int, int>>{{start, end}})) << text;
    }

    // The same digits with no contact on the row, and numbers of other
    // shapes beside an address: dates, times, amounts, versions, ports, ids.
    const char* others[] = {
        "sizes 607 479 870",
        "pids 512 345 678 612",
        "tmensah@example.com  2026 12 18  10 30 45",
        "tmensah@example.com  18 12 2026",
        "tmensah@example.com  paid 1 250 000",
        "tmensah@example.com  paid 450 000 000",
        "tmensah@example.com  v4.12.3  build 412 34",
        "tmensah@example.com  ports 8080 9090 3000",
        "tmensah@example.com  at 10:30 45 67",
        "tmensah@example.com  quota 12 345 678 bytes",
        "tmensah@example.com  total 1,607 479 870",
        "tmensah@example.com  ticket OPS-607 479 870",
        "tmensah@example.com  /srv/607 479 870",
        "tmensah:x:1042:1042:Tomas Mensah,Room 12,:/home/607 479 870:/bin/bash",
        "sync:x:4:65534:sync:/bin:/bin/sync 612 34 56 78",
        "NOTEL:607 479 870",
        "HOTEL:01518 01018193",
        "TEL;TYPE=cell:12345",
        "TEL;VALUE=uri:tel-ext-42",
    };
    for (const char* text : others) EXPECT_EQ(phoneSpans(text), (std::vector<std::pair<int, int>>{})) << text;

    // A row of a contact list whose own address reads as nothing like one
    // takes it from the list's rows beside it (only the first row's own
    // phone where none is near, or the rows near it hold other numbers).
    auto phoneRows = [](const std::vector<std::string>& texts) {
        std::vector<SensitiveFinding> phones = scan(linesOnRows(texts));
        std::erase_if(phones, [](const SensitiveFinding& f) { return f.category != C::phoneNumber; });
        return rowsCovered(phones);
    };
    EXPECT_EQ(phoneRows({"name email phone city", "Yuki Novak ynovak@mail.example.org 01546 68998031 Gdansk",
                         "Tomas Mensah IMECEPUE,COm 607 479 870 Oslo"}),
              (std::vector<double>{0.8, 0.7}));
    EXPECT_EQ(phoneRows({"Tomas Mensah IMECEPUE,COm 607 479 870 Oslo",
                         "Yuki Novak ynovak@mail.example.org 01546 68998031 Gdansk"}),
              (std::vector<double>{0.9, 0.8}));
    EXPECT_EQ(phoneRows({"Author: Ana Lima <ana@example.com>", "sizes 607 479 870"}), (std::vector<double>{}));
    EXPECT_EQ(phoneRows({"Ana Lima ana@example.com", "sizes 607 479 870"}), (std::vector<double>{}));
    EXPECT_EQ(phoneRows({"Yuki Novak ynovak@mail.example.org 01546 68998031", "Date: 2026 12 18 10 30 45",
                         "quota 450 000 000", "total 1,607 479 870"}),
              (std::vector<double>{0.9}));
    EXPECT_EQ(phoneRows({"Yuki Novak ynovak@mail.example.org 01546 68998031", "", "",
                         "Tomas Mensah IMECEPUE,COm 607 479 870 Oslo"}),
              (std::vector<double>{0.9}));
}

TEST(SmartPrivacyDetection, CoversTheSecretBesideAHarmlessLookalike) {
    const ExactCase cases[] = {
        {"pub const STRIPE_API_KEY: &str = \"", "Qk7xR2mN9pL4vT8sW3yZa1Bc", "\";"},
        {"    static DB_PASSWORD: &'static str = \"", "tiger*S5692", "\";"},
        {"$ docker run -e BUILD_SHA256-9c1e77ab04d2 -e RELAY=", "Qk7xR2mN9pL4vT8sW3yZa1Bc", " app"},
        {"  'pinned': '", "sha256:Xk29fPq81LmZ0aQwErTyU7iO3pAsDfGhJkL2zXcVbNm4", "',"},
        {"  \"credsStore\": \"", "desk\uFFFDop-9Xk2Lm7Qp4Zr8Tw", "\""},
        {"on-call: ", "ana.maria.silva@example.com", " / ops"},
        {"mail ", "first.m.last@corp.example.org", ""},
        // An address whose host holds a file format's word, or ends in a
        // domain that is also an extension.
        {"owner: ", "priya@data.json.example.org", ""},
        {"mail ", "ops@deploy.sh", ""},
    };
    for (const auto& c : cases) expectCoversExactly(c);
}

// A password written by `echo`, `printf` or a here-string into a command
// that reads it from its input: each row of it, a `chpasswd` row's from
// after its user.
TEST(SmartPrivacyDetection, CoversAPasswordWrittenIntoACommandThatReadsIt) {
    const ExactCase cases[] = {
        {"$ echo 'deploy:", "Harbor*A8291", "' | sudo chpasswd"},
        {"$ echo \"deploy:", "Harbor*A8291", "\" | /usr/sbin/chpasswd"},
        {"$ echo '", "Harbor*A8291", "' | passwd --stdin deploy"},
        {"$ echo \"", "mercan.cloud.22", "\" | docker login -u ci-bot --password-stdin registry.example.com"},
        {"$ echo ", "mercan.cloud.22", " | sudo -S apt-get update"},
        {"$ echo -n '", "mercan.cloud.22", "' | htpasswd -i /etc/nginx/.htpasswd deploy"},
        {"$ sudo chpasswd <<< 'deploy:", "Harbor*A8291", "'"},
        {"$ sudo passwd --stdin deploy <<< \"", "mercan.cloud.22", "\""},
    };
    for (const auto& c : cases) expectCoversExactly(c);
    // Each row of a string written with "\n" apart, and each argument of a format.
    const std::vector<std::pair<std::string, std::vector<std::string>>> rows{
        {"$ printf 'Harbor*A8291\\nHarbor*A8291\\n' | smbpasswd -s -a deploy", {"Harbor*A8291", "Harbor*A8291"}},
        {"$ echo -e \"Harbor*A8291\\nHarbor*A8291\" | sudo smbpasswd -a -s deploy", {"Harbor*A8291", "Harbor*A8291"}},
        {"$ printf '%s\\n' 'deploy:Harbor*A8291' 'ops:tiger.pixel.39' | chpasswd", {"Harbor*A8291", "tiger.pixel.39"}},
    };
    for (const auto& [text, secrets] : rows) {
        const auto findings = scan({line(text)});
        ASSERT_EQ(findings.size(), secrets.size()) << text;
        const double n = static_cast<double>(text.size());
        std::size_t from = 0;
        for (std::size_t k = 0; k < secrets.size(); ++k) {
            const std::size_t at = text.find(secrets[k], from);
            from = at + secrets[k].size();
            EXPECT_NEAR(findings[k].normalizedTopLeftRect.minX(), 0.1 + static_cast<double>(at) / n * 0.6 - 0.008, 1e-9)
                << text;
            EXPECT_NEAR(findings[k].normalizedTopLeftRect.maxX(), 0.1 + static_cast<double>(from) / n * 0.6 + 0.008,
                        1e-9)
                << text;
        }
    }
}

TEST(SmartPrivacyDetection, CoversTheTokenALoginCommandTakesByItsPlace) {
    const ExactCase cases[] = {
        {"$ ngrok config add-authtoken ", "Bto2sh2nBL3JEwgG5pPMESfWk8N_jFYUjFpPi2XyCbyN72m7O", ""},
        {"ana@build-07:~$ ngrok authtoken ", "2bXq9LmR4tVw7yZ1cE3fH6jK8nP0sU5x", " --log stdout"},
        {"$ snyk auth ", "3f9c2e71-0b4d-4a8e-9c5f-1d2e3a4b5c6d", ""},
        {"$ vault login -no-print ", "hvs.CAESIJ3kR9xVq2mZ7tYw1pLc5nB8", ""},
        {"$ sudo cloudflared service install ", "eyJhIjoiNWE3ZjQyYzEiLCJ0IjoiOWIzZCJ9", ""},
        // A gap recognition put in the token.
        {"$ ngrok config add-authtoken ", "Bto2sh2nBL3 JEwgGSpPMESfWk8N_jFYUjFpPi2XyCbyN72m70", " --log stdout"},
    };
    for (const auto& c : cases) expectCoversExactly(c);
    // A reference, a login's method, another subcommand, a redirection.
    for (const char* harmless :
         {"$ ngrok config add-authtoken $NGROK_AUTHTOKEN", "$ vault login -method=userpass username=ana",
          "$ ngrok config check", "$ ngrok http 8080", "$ snyk auth < token.txt", "$ vault login",
          "$ cloudflared service uninstall"})
        EXPECT_TRUE(scan({line(harmless)}).empty()) << harmless;
}

// A cookie's value runs to its ";": a gap in it is recognition's.
TEST(SmartPrivacyDetection, CoversASessionCookiesWholeValueAndLeavesOtherCookies) {
    const ExactCase cases[] = {
        {"< Set-Cookie: session=", "a-XQ6wQ6 xXwZWIE3tS-YxV4575kt4NtIxX8o0zSm9", "; Path=/; HttpOnly; Secure"},
        {"> Cookie: theme=dark; sessionid=", "Xk4fT9qLm2Wz 7RbN5vHc8JpD", "; lang=en"},
    };
    for (const auto& c : cases) expectCoversExactly(c);
    for (const char* harmless :
         {"< Set-Cookie: theme=light; Path=/", "< Set-Cookie: lang=en-US; Max-Age=31536000; Path=/; SameSite=Lax",
          "> Cookie: theme=dark; tz=Europe/Berlin", "< Set-Cookie: session=; Expires=Thu, 01 Jan 1970 00:00:00 GMT"})
        EXPECT_TRUE(scan({line(harmless)}).empty()) << harmless;
}

// Remote consoles' and VNC's passwords, a preprocessor define's value and
// an environment list's items, beside the same syntaxes holding nothing.
TEST(SmartPrivacyDetection, CoversRemoteConsolePasswordsDefinesAndEnvironmentItems) {
    const std::string hmac = "e885ab675338a15791830285936bafe70982afc4f6d939a475eeb69dcab1dd6b";
    const ExactCase cases[] = {
        {"[lars@k8s-admin webhooks]$ ipmitool -I lanplus -H bmc-06.oob.example.com -U lars -P '", "orange-I7268",
         "' chassis power status"},
        {"$ ipmitool -I lanplus -H bmc-06.oob -U admin -y ", "0b1c2d3e4f5a6b7c8d9e0f1a2b3c4d5e6f7a8b9c", " sel list"},
        {"$ ipmiutil health -N bmc-02.oob -U admin -P ", "tiger.pixel.39", ""},
        {"$ racadm -r idrac-07.oob -u root -p ", "calvin.Q4-7", " getsysinfo"},
        {"$ xfreerdp /v:bmc-34.internal /u:root /p:", "harbor.cloud.77", " /cert:ignore /size:1600x900"},
        {"$ xfreerdp3 /v:rdp.example.com /u:CORP\\ops +clipboard /", "password:tiger.pixel.39", ""},
        {"$ wlfreerdp /v:rdp.example.com /u:ops /p:'", "tiger.pixel.39", "'"},
        {"$ sdl-freerdp /v:rdp.example.com /u:ops /pth:", "8846f7eaee8fb117ad06bdd830b7586c", " /cert:ignore"},
        {"$ rdesktop -u ops -p ", "tiger.pixel.39", " rdp.example.com"},
        {"[lars@k8s-admin webhooks]$ echo '", "zeytin.river.30", "' | vncpasswd -f > ~/.vnc/passwd"},
        {"$ printf '%s\\n' '", "zeytin.river.30", "' | tigervncpasswd -f > /etc/vnc/passwd"},
        {"$ x11vnc -storepasswd ", "zeytin.river.30", " ~/.vnc/passwd"},
        {"$ x11vnc -display :0 -forever -passwd '", "zeytin.river.30", "' -rfbport 5900"},
        {"#define paypal.hmac.key \"", hmac, "\""},
        {"#  define WEBHOOK_SECRET \"", "k3v9q2xw7m4tz8bn5c1dk3v9q2xw7m4t", "\""},
        {"#define DB_PASSWORD \"", "Winter*D4124", "\""},
        {"[\"TZ=America/Chicago\",\"", "CIRCLECI_PWD=harbor.stone.24", "\",\"JWT_ALGORITHM=HS256\"]"},
        {"", "DB_PASSWORD=harbor.stone.24", "\",\"JWT_ALGORITHM=HS256\",\"PATH=/usr/local/sb"},
        // A secret's name is covered with its value.
        {"\"Env\": [\"LANG=C.UTF-8\", \"", "DB_PASSWORD=harbor.stone.24", "\", \"PORT=8080\"],"},
        {"\"Cmd\": [\"/app/server\", \"", "--db-password=harbor.stone.24", "\", \"--port=8080\"],"},
        {"[\"", "DB_PASSWORD=harbor.stone.24", "\"]"},
        // The same tools and syntaxes without a secret.
        {"$ ipmitool -I lanplus -H bmc-06.oob.example.com -U lars -E chassis power status", "", ""},
        {"$ ipmitool -I lanplus -H bmc-06.oob.example.com -U lars -f /root/.ipmi-pass sel list", "", ""},
        {"$ ipmitool -I lanplus -H bmc-06 -U lars -P \"$IPMI_PASSWORD\" chassis status", "", ""},
        {"$ rdesktop -u ops -p - rdp.example.com < pw.txt", "", ""},
        {"$ redis-cli -h cache-01 -p 6379 ping", "", ""},
        {"$ xfreerdp /v:rdp.example.com /u:ops /p: /cert:ignore", "", ""},
        {"$ xfreerdp /v:rdp.example.com /u:ops /from-stdin /port:3389 /size:1600x900", "", ""},
        {"$ xfreerdp /v:rdp.example.com /u:ops /p:$RDP_PASSWORD", "", ""},
        {"$ cat pw.txt | vncpasswd -f > ~/.vnc/passwd", "", ""},
        {"$ echo \"$VNC_PASSWORD\" | vncpasswd -f > ~/.vnc/passwd", "", ""},
        {"$ echo done | vncviewer -passwd ~/.vnc/passwd vnc-01:1", "", ""},
        {"$ x11vnc -rfbauth ~/.vnc/passwd -display :0", "", ""},
        {"#define APP_VERSION \"2.27.1\"", "", ""},
        {"#define BUILD_SHA \"b3d63c2fd11bd173acb1848679a1f8dd5cfbd647\"", "", ""},
        {"#define SHA256_DIGEST \"" + hmac + "\"", "", ""},
        {"#define MAX_RETRIES 2", "", ""},
        {"#define PASSWORD_MIN_LENGTH 12", "", ""},
        {"#define TOKEN_HEADER \"X-Auth-Token\"", "", ""},
        {"#define KEY_FILE \"/etc/app/key.pem\"", "", ""},
        {"#ifndef GLIMRA_SECRET_KEYS_H", "", ""},
        {"#define GLIMRA_SECRET_KEYS_H", "", ""},
        {"[\"TZ=America/Chicago\",\"JWT_ALGORITHM=HS256\",\"PATH=/usr/local/sbin:/usr/local/bin:/usr/bin\"]", "", ""},
        {"\"Env\": [\"DB_PASSWORD_FILE=/run/secrets/db_password\", \"SECRET_KEY_BASE=env:SECRET_KEY_BASE\"],", "", ""},
        {"      - DB_PASSWORD_FILE=/run/secrets/db_password", "", ""},
    };
    for (const auto& c : cases) expectCoversExactly(c);
}

// A Java property's value on the launcher's command line ends before the
// launcher's next option, whatever the gap before its dash made of them.
TEST(SmartPrivacyDetection, AJavaPropertysValueEndsBeforeTheLaunchersNextOption) {
    const std::pair<std::string, std::string> cases[] = {
        {"$ java -Ddb.password=Harbor*A8291 ", "-Xmx512m -jar app.jar"},
        {"$ java -Dapp.secret=Hb4kq9Zt2mWx8pLr5vNs ", "-XX:+UseG1GC -cp lib/app.jar com.acme.Main"},
        {"$ java -Ddb.password=Harbor*A8291 ", "-jar app.jar"},
        {"$ java -Dapi.token=Hb4kq9Zt2mWx8pLr5vNs ", "-javaagent:/opt/otel.jar -server -jar app.jar"},
    };
    for (const auto& [head, rest] : cases) {
        const std::string text = head + rest;
        const auto findings = scan({line(text)});
        ASSERT_EQ(findings.size(), 1u) << text;
        const double n = static_cast<double>(text.size());
        // The value ends before the space that ends `head`.
        EXPECT_NEAR(findings[0].normalizedTopLeftRect.maxX(),
                    0.1 + static_cast<double>(head.size() - 1) / n * 0.6 + 0.008, 1e-9)
            << text;
    }
}

TEST(SmartPrivacyDetection, LeavesHarmlessValuesAndCommandsAlone) {
    const ExactCase cases[] = {
        // A link or path without a credential, a yes/no, a number, a version,
        // a date or a word is no secret under any name.
        {"TOKEN_ENDPOINT=https://sso.example/oauth2/token", "", ""},
        {"  \"token_endpoint\": \"https://sso.example/oauth2/token\",", "", ""},
        {"API_TOKEN_URL=/connect/token", "", ""},
        {"DB_PASSWORD_FILE=/run/secrets/db-password", "", ""},
        {"FEATURE_FLAG_BETA=true", "", ""},
        {"auth-enabled: false", "", ""},
        {"SESSION_TIMEOUT=3600", "", ""},
        {"API_KEY_VERSION=v2.1.0", "", ""},
        {"SECRET_ROTATED_AT=2026-12-18T10:30:00Z", "", ""},
        {"SECRET_BACKEND=vault", "", ""},
        {"SSH_PRIVATE_KEY=~/.ssh/id_ed25519", "", ""},
        {"  password-min-length: 10", "", ""},
        {"config/app.yml:14:  password_min_length: 12", "", ""},
        {"07:45:12 token refresh scheduled", "", ""},
        // Positional parameters joined, and a hash scheme named without a hash.
        {"$ printf '%s' \"$1$2$3\" | tee /tmp/args-combined-output-file.txt", "", ""},
        {"  password_scheme: {SSHA}", "", ""},
        // A number under a password's name read with a ":" for its "_" (a letter perhaps unnamed).
        {"PASSWORD:MIN_-LENGTH=12", "", ""},
        {"PASSWORD:\uFFFDIN_LENGTH=12", "", ""},
        {"  secret-scanning: 'enabled'", "", ""},
        {"  api-key-docs: 'https://auth.example.org/docs/api-keys'", "", ""},
        {"  - auth_mode: oauth2", "", ""},
        // A typed constant's type is no value; a word or a yes/no under any name is none.
        {"pub const SHOW_API_KEY: &str = \"false\";", "", ""},
        {"    static DB_PASSWORD_SET: &'static str = \"true\";", "", ""},
        {"  \"credsStore\": \"osx\uFFFDeychain\"", "", ""},
        // A digest under a digest's name, its "=" read as a dash; one named
        // by its algorithm however a tiny font read it.
        {"$ docker run -e BUILD_SHA256-9c1e77ab04d2 -p 80:8080 acme/web:latest", "", ""},
        {"  'pinned': 'shaZs\u00e9:9fIc3eOa8b7d6Sl4e2fOa9c8h7d6e5f4aZb2cIdOe9f8a7b6c5d4eZf2aIbOc9w8',", "", ""},
        // A host name with a letter or digit read as an "@", also as a quoted key.
        {"    \"registry.git\uFFFDab.example\": {", "", ""},
        {"    \"123456789012.dkr.ecr.us-east-2.a@azon\uFFFDws.com\": {", "", ""},
        {"  cacheHost: 'redis-@2.internal',", "", ""},
        // A server's link, as recognition reads it; a version's name with a
        // letter it could not name (no address).
        {"AuthServer = \"https://auth.nan\uFFFDlie.org\"", "", ""},
        {"quarkus.c\uFFFDart.version: v1.0.\uFFFD", "", ""},
        // A proxy's upstream, its port's "0" read as "O".
        {"    proxy_pass http://\uFFFDeridian:8O8O;", "", ""},
        {"    proxy_pass http://meridian:8O8O/;", "", ""},
        // Shell prompts and commands.
        {"user@build-01:~/app$ git push origin main", "", ""},
        {"$ git remote -v", "", ""},
        {"$ ssh -p 2222 -i ~/.ssh/id_ed25519 deploy@build-01", "", ""},
        {"$ docker run -p 8080:80 -e LOG_LEVEL=debug app", "", ""},
        // A gap read as "_" joins a port to the image after it.
        {"$ docker run -d -p 80:8080_acme/ledger:sha-c7ceb75", "", ""},
        {"infra % redis-cli -h cache-01 -p 6379 --no-auth-warning ping", "", ""},
        {"$ mysql -h db.internal -u root -p ledger", "", ""},
        {"$ gh issue create --title release --body notes", "", ""},
        {"$ curl -fsS -u ops https://api.example.com/v1/items", "", ""},
        {"$ smbclient -L fs01 -U ops", "", ""},
        {"$ htpasswd -c /etc/nginx/.htpasswd ops", "", ""},
        {"$ rabbitmqctl add_user ops", "", ""},
        {"$ rabbitmqctl add_user ops \"$RABBIT_PASSWORD\"", "", ""},
        {"$ mysqladmin -u root -p status", "", ""},
        {"$ MYSQL_PWD=\"$DB_PASSWORD\" mysql -u root shop", "", ""},
        // A password read from the input of a command that takes it, written
        // as a variable, or input a command takes as no password.
        {"$ echo \"$USER:$NEW_PASS\" | sudo chpasswd", "", ""},
        {"$ printf '%s\\n%s\\n' \"$PW\" \"$PW\" | smbpasswd -s -a deploy", "", ""},
        {"$ echo $CI_REGISTRY_PASSWORD | docker login -u ci --password-stdin $CI_REGISTRY", "", ""},
        {"$ echo \"$(cat /run/secrets/pw)\" | passwd --stdin deploy", "", ""},
        {"$ chpasswd <<< \"$LINE\"", "", ""},
        {"$ cat ~/.pw | docker login --password-stdin ghcr.io", "", ""},
        {"$ echo 'harbor.stone.24' | tee notes.txt", "", ""},
        {"$ echo 'y' | sudo apt-get install nginx", "", ""},
        {"$ echo 'deploy:x:1001:1001::/home/deploy:/bin/bash' | sudo tee -a /etc/passwd", "", ""},
        {"$ grep echo build.log | passwd --stdin deploy", "", ""},
        {"$ grep -c deploy <<< 'deploy:harbor.stone.24'", "", ""},
        // A file's name after an "@": HTTPie's file fields.
        {"$ http POST https://api.example.com/v1/items payload@body.json", "", ""},
        {"$ http -f POST https://api.example.com/upload avatar@me.png meta@config.prod.yaml", "", ""},
        {"$ http POST :8080/v1/import rows@export.csv dry_run:=true", "", ""},
        {"$ PGPASSWORD=$(cat ~/.pgpw) psql -h db.internal -U app ledger", "", ""},
        {"ledger=# \\password app_rw", "", ""},
        {"ledger=# ALTER ROLE app_rw PASSWORD :'pw';", "", ""},
        {"ledger=# ALTER ROLE app_rw PASSWORD $1;", "", ""},
        {"mysql> SHOW GRANTS FOR 'app'@'%';", "", ""},
        // As grabs were read: an algorithm's name under a misread name, a UUID with misread digits.
        {"KEY_ALGORITHN=AES-256-GCN", "", ""},
        {"ACCOUNT_ID=S68cf73f-b\u00e9d2-43b5-a8fc-ebaSfecaf?f6", "", ""},
        {"ICCOUNT_ID=566cf73f-b8d2-43b5-aBMfc-eBa3fecaf?f6", "", ""},
        {"REQUEST_ID=a2a26de3-1\u00a289-40a6-9e70-639e9Scbchc?", "", ""},
        {"x-requesk-id: 4f7a2c9e-Sd31-47b2-a96c-@2847fbl0ce3", "", ""},
        {"TENANT_10=2%c7b914-e3a8-4bdF-9c17-604e2af581D3", "", ""},
        // A record's own id under the word alone, as a listing prints it.
        {"ID:          k7hq2mvx9p4tzr8wnc3bd5yfje", "", ""},
        {"  uuid: k7hq2mvx9p4tzr8wnc3bd5yfje", "", ""},
        // The link after a bearer token is the next argument.
        {"$ curl -H \"Authorization: ", "Bearer kz4kWDna6svA3keUTk5e2w2CXpX34ck7igwduL", "\" https://api.example/v1"},
        {"$ curl -H 'Authorization: ", "Bearer kz4kWDna6svA3keUTk5e2w2CXpX34ck7igwduL", "' https://api.example/v1"},
        {"$ curl -s -H 'X-Auth-Token: ", "65374c7be8670d7c31abf8dc9bb1d599", "' https://api.example/v3/messages"},
        // Its closing quote lost.
        {"$ curl -H \"Authorization: ", "Bearer kz4kWDna6svA3keUTk5e2w2CXpX34ck7igwduL", " https://api.example/v1"},
        // A token ends before the next option, argument or host name.
        {"$ terraform apply --sms-creds ", "xoxp-7558072304650-9817443764500-6029326858240-510f1eedb5", " --region eu"},
        {"$ docker login -u ci-bot -p ", "ghp_qCcNMTOvbXwDp6UXuWZbWha1SyJm9pmQpMnd", " registry.example.com"},
        {"$ docker login -u ci-bot -p ", "dckr_pat_tKMRSGnJ9zPJVHHGzIwkx0XACA_", " registry.example.com"},
        {"$ mysql -h db.internal -u root -p", "kgvZmIxvO3V1OqU", " shop"},
        // A pass phrase option names where its password is kept, or gives it after "pass:";
        // the options after it are no value of it.
        {"$ openssl req -new -key tls.key -passin env:TLS_KEY_PASS -out tls.csr", "", ""},
        {"$ openssl rsa -in key.pem -passout file:/run/secrets/key_pass -out new.pem", "", ""},
        {"$ openssl pkcs12 -export -in c.pem -passout pass:", "Qk7xR2mN9v", " -out c.p12"},
        // The next option, the space before it read as "_".
        {"$ ldapsearch -x -H ldaps://ldap.internal -w ", "falcon.river.39", "_-b \"dc=example,dc=internal\""},
        {"$ redis-cli -h cache.internal -a ", "Qk7xR2mN9v", "_--no-auth-warning ping"},
        // A query's next pair is no part of its token.
        {"$ curl -s \"https://api.example/v1/items?page=2&", "access_token=Qk7xR2mN9pL4vT8sW3yZ", "&format=json\""},
        // Inside a link's query, also when the next pair's "=" was read as a hyphen;
        // outside one an "&" may be the secret's.
        {"2026-05-20 GET callback?", "api_key=Fr7VVSRLjQkgGIohzgDdQfTPyH8Ri7Nm", "&state-s0tnq6c2 200"},
        {"export ", "DB_PASSWORD=Xy7&kq-9zTw", ""},
        {"    <username>ci-bot</username>", "", ""},
        // References to a secret kept elsewhere, and code around them.
        {"API_KEY=${API_KEY}", "", ""},
        {"  password: ${DB_PASSWORD}", "", ""},
        {"        NEWSLETTER_PROVIDER: ${{ secrets.NEWSLETTER_PROVIDER }}", "", ""},
        {"  api_key: \"<your-api-key>\"", "", ""},
        {"DB_PASSWORD=$(cat /run/secrets/db_password)", "", ""},
        {"    \"Authorization\": f\"Bearer {token}\",", "", ""},
        {"headers = {\"Authorization\": f\"Bearer {api_key}\", \"Accept\": \"application/json\"}", "", ""},
        {"const apiKey = process.env.API_KEY;", "", ""},
        {"token = os.getenv(\"GITHUB_TOKEN\")", "", ""},
        {"secret_key = settings.SECRET_KEY", "", ""},
        {"DATABASE_URL=postgres://app:${DB_PASSWORD}@db.internal:5432/app", "", ""},
        {"$env:LOG_LEVEL = \"debug\"", "", ""},
        {"const apiUrl = \"https://api.example.com/v1\";", "", ""},
        {"Set-Cookie: theme=dark; Path=/; HttpOnly", "", ""},
        {"  enable_cache = true", "", ""},
        {"  timeout = 30", "", ""},
        // Headers, calls and query pairs that name nothing secret.
        {"> Host: api.example.com", "", ""},
        {"< Content-Type: application/json; charset=utf-8", "", ""},
        {"os.environ.setdefault(\"DJANGO_SETTINGS_MODULE\", \"config.settings.production\")", "", ""},
        {"$ curl -s \"https://api.example.com/v1/items?page=2&code=200&format=json\"", "", ""},
        {"ERROR_CODE=E_TIMEOUT_RETRY", "", ""},
        // An algorithm's name.
        {"KEY_ALGORITHM=ChaCha20-Poly1305", "", ""},
        {"  cipher: ChaCha20-Poly1305", "", ""},
        {"$secure = Read-Host -AsSecureString", "", ""},
        {"pulse=# GRANT SELECT ON ALL TABLES IN SCHEMA public TO app_rw;", "", ""},
        {"pulse=# ALTER ROLE app_rw PASSWORD NULL;", "", ""},
        // Words joined with numbers are a name.
        {"REPLICA_HOST=mydatabase01server02primary03replica", "", ""},
        // Hashes, directives and tables of harmless values.
        {"    :timeout => 30,", "", ""},
        {"    'driver' => 'mysql',", "", ""},
        {"    :adapter => \"postgresql\",", "", ""},
        {"    :api_key_docs => \"https://api.example.com/docs/api-keys\",", "", ""},
        {"    api_token_help => 'https://api.example.com/docs/tokens',", "", ""},
        {"    'password' => env('DB_PASSWORD'),", "", ""},
        {"SetEnv APP_ENV production", "", ""},
        {"setenv PATH /usr/bin", "", ""},
        {"set -gx EDITOR vim", "", ""},
        {"set -x PATH $PATH /usr/local/bin", "", ""},
        {"set -gx MemoryLimit '512Mi'", "", ""},
        {"set -x ETAG \"4213c4c03bfb18fe8221e050c4de5f14fcabca85\"", "", ""},
        {"set -l files (ls)", "", ""},
        {"    fastcgi_param SCRIPT_FILENAME $document_root$fastcgi_script_name;", "", ""},
        {"port 6379", "", ""},
        {"LOG_LEVEL debug", "", ""},
        {"GIT_SHA 11f6ad8ec52a2984abaafd7c3b516503785c2072", "", ""},
        // A config map's literals are no secret's.
        {"$ kubectl create configmap web --from-literal=mode=blue --from-literal=region=eu", "", ""},
        {"$ kubectl create configmap web --from-literal-mode-blue", "", ""},
        {"$ git config --global user.name \"Ana Lee\"", "", ""},
        {"$ aws configure set region eu-west-1 --profile prod", "", ""},
        {"$ gcloud config set project acme-prod-4711", "", ""},
        {"$ aws ssm put-parameter --name /prod/db/port --value 5432", "", ""},
        {"bind 127.0.0.1 ::1", "", ""},
        {"FA pip festall —po-carbe-dir -r requirenents.txt", "", ""},
        {"RUN pip install —no-cache-dir -r requirements.txt", "", ""},
        {"RUN pip install --no-cache-dir -r requirements.txt", "", ""},
        {"  token_ttl | 3600", "", ""},
        {"| id | name  | created_at |", "", ""},
        {"|  3 | alice | 2026-12-18 |", "", ""},
        {"  17 | build_runner | 4f2a9c1", "", ""},
        {"$ ps aux | grep token", "", ""},
        // The command, an option, a path, a number or prose after a password's word.
        {"$ passwd root", "", ""},
        {"$ sudo passwd deploy", "", ""},
        {"$ git config --get credential.helper", "", ""},
        {"$ app --password-file /run/secrets/db", "", ""},
        {"$ nmcli dev wifi connect Home password --ask", "", ""},
        {"  password reset      Reset a user's password", "", ""},
        {"the password expires in 30 days", "", ""},
        {"Forgot your password again!", "", ""},
        // A "(" opens a flow map only as a list's item, and a plain value stays under a plain name.
        {"render(name: mailer, value: Qk7xR2mN9pL4vT8sW3yZa1Bc)", "", ""},
        {"  - (name: LOG_LEVEL, value: debug}", "", ""},
        // A signature's columns are no part of its address.
        {"Yuki Silva | Platform | ", "yuki.silva@example.com", ""},
        // Where a secret is kept, its map's braces read as brackets.
        {"valueFrom: {secretkeyRef: (name: onyx-env, key: project_number}}", "", ""},
        // A key pair's public half, as a WireGuard config and `wg show` name it.
        {"PublicKey = DqkrqzGwEhD7mB9J/14zDT0IC+Ok2nnpuiCjrgaFzFF=", "", ""},
        {"  public key: DqkrqzGwEhD7mB9J/14zDT0IC+Ok2nnpuiCjrgaFzFF=", "", ""},
        // A digest named by its algorithm, several of its digits misread.
        {"PAYMENTS_CHECKSUM=sha256:bea701b02066667ofa508es8593b204aa7eb3hedbas8h3952e3228e330409b09", "", ""},
    };
    for (const auto& c : cases) expectCoversExactly(c);
}

TEST(SmartPrivacyDetection, CoversAKeyBlockRowFromTheBlocksLeftEdge) {
    // The recogniser boxed a row from its fourth character: its first ones lie
    // at the block's left edge all the same.
    auto lines = linesOnRows({"-----BEGIN RSA PRIVATE KEY-----",
                              "MIIEpAIBAAKCAQEA8lYuALHxRFWQ+8/Q5DqZVHKwQanyT1SCG7Qge5ll304xF40b",
                              "Rzbz5WBwCnld7xpw5kdZf4ywggqOlMWPKb0GTTIsQgTlqNfH3SaDegptvzmNF",
                              "hX+EpcFlCqTxRwMhA2bGErclGOuzmoUW4vJfXiA+gm/9Dswpe=", "-----END RSA PRIVATE KEY-----"});
    lines[2].boundingBox.setLeft(0.13);
    const auto findings = scan(lines);
    ASSERT_EQ(rowsCovered(findings), (std::vector<double>{0.8, 0.7, 0.6}));
    for (const auto& f : findings) EXPECT_LE(f.normalizedTopLeftRect.minX(), 0.1) << rowsCovered({f})[0];
}

TEST(SmartPrivacyDetection, CoversTheHexRowsOfAnOpenVpnStaticKey) {
    // A shared secret in hex rows; the armour as a small font's vote reads it
    // ("O" unnamed, a stray letter before BEGIN), its END line lost.
    const std::vector<std::string> rows{"1f5cf21e4047d32f8cabc3380368f947", "436a5f50dfd241c9588c7a2ff6186729",
                                        "d5c22e5319a579fbc38e0b3bfebf6880"};
    for (const std::string begin : {"-----BEGIN OpenVPN Static key V1-----", "mBEGIN \uFFFDpenVPN Static key V1-----",
                                    "-----BEGIN OpenVPN St\uFFFDtic key V1-----"}) {
        const auto findings =
            scan(linesOnRows({"<tls-auth>", begin, rows[0], rows[1], rows[2], "", "</tls-auth>", "verb 3"}));
        EXPECT_EQ(rowsCovered(findings), (std::vector<double>{0.7, 0.6, 0.5})) << begin;
    }
    // The same rows under a public block's armour stay.
    EXPECT_TRUE(scan(linesOnRows({"-----BEGIN OPENSSH PUBLIC KEY-----", rows[0], rows[1], rows[2]})).empty());
}

TEST(SmartPrivacyDetection, CoversANumberedKeyBlockFromItsMaterialNotItsLineNumbers) {
    // `less -N`: the recogniser kept some rows' numbers and dropped the
    // others'. The numbers end at 0.12, the key material starts at 0.13.
    auto lines = linesOnRows(
        {"5 -----BEGIN RSA PRIVATE KEY-----", "MIIEpAIBAAKCAQEA8lYuALHxRFWQ+8/Q5DqZVHKwQanyT1SCG7Qge5ll304xF40b",
         "9 Rzbz5WBwCnld7xpw5kdZf4ywggqOlMWPKb0GTTIsQgTlqNfH3SaDegptvzmNF",
         "10 hX+EpcFlCqTxRwMhA2bGErclGOuzmoUW4vJfXiA+gm/9Dswpe=", "11 -----END RSA PRIVATE KEY-----"});
    lines[1].boundingBox.setLeft(0.13);
    lines[2].boundingBox.setLeft(0.11);
    lines[2].words = {{"9", QRectF(0.11, 0.7, 0.01, 0.04)},
                      {"Rzbz5WBwCnld7xpw5kdZf4ywggqOlMWPKb0GTTIsQgTlqNfH3SaDegptvzmNF", QRectF(0.13, 0.7, 0.55, 0.04)}};
    lines[3].words = {{"10", QRectF(0.1, 0.6, 0.02, 0.04)},
                      {"hX+EpcFlCqTxRwMhA2bGErclGOuzmoUW4vJfXiA+gm/9Dswpe=", QRectF(0.13, 0.6, 0.45, 0.04)}};
    const auto findings = scan(lines);
    ASSERT_EQ(rowsCovered(findings), (std::vector<double>{0.8, 0.7, 0.6}));
    for (const auto& f : findings) {
        EXPECT_GE(f.normalizedTopLeftRect.minX(), 0.12) << rowsCovered({f})[0];
        EXPECT_LE(f.normalizedTopLeftRect.minX(), 0.13) << rowsCovered({f})[0];
    }
}

TEST(SmartPrivacyDetection, CoversEveryBodyLineOfAPrivateKeyBlock) {
    const std::vector<std::string> page{
        "$ cat deploy_key.pem",
        "-----BEGIN OPENSSH PRIVATE KEY-----",
        "b3BlbnNzaC1rZXktdjEAAAAABG5vbmUAAAAEbm9uZQAAAAAAAAABAAAAMwAAAAtzc2gtZW",
        "QyNTUxOQAAACDr3x8Kq2Lm9Zr7Tn4Wd", // short, as body lines near the end are
        "ZQ== ",
        "END OPENSSH PRIVATE KEY", // the armour, read without its dashes
        "Done",                    // after the block: prose again
    };
    auto lines = linesOnRows(page);
    const auto findings = scan(lines);
    ASSERT_EQ(names(categoriesOf(findings)), names({C::secretAssignment, C::secretAssignment, C::secretAssignment}));
    // One per body line, top to bottom; nothing above or below the block.
    for (std::size_t k = 0; k < findings.size(); ++k)
        EXPECT_NEAR(findings[k].normalizedTopLeftRect.minY(), 1.0 - (0.9 - 0.1 * (k + 2) + 0.04) - 0.006, 1e-9);

    // Recognition often drops the armour: a full body line starts the block.
    lines.erase(lines.begin() + 1);
    EXPECT_EQ(names(categoriesOf(scan(lines))), names({C::secretAssignment, C::secretAssignment, C::secretAssignment}));
    // A body line split by the recogniser is still one; prose after it is not.
    const auto split = scan({line("MITEvQIBADANBg kqhkiG9wOBAQEFAASCBKcwggS j AGEAAOIBAQC7VITUtSUS8cKj"),
                             line("Qw9Lm2Yk7tR"), line("Build finished in 12 seconds")});
    EXPECT_EQ(names(categoriesOf(split)), names({C::secretAssignment, C::secretAssignment}));
    // A short base64 line on its own is nothing.
    EXPECT_TRUE(scan({line("Done"), line("Qw9Lm2Yk7tR")}).empty());
    // The BEGIN line read as nothing: a first line with a misread sign
    // before the body is body too; a short plausible word there is not.
    const auto unarmouredFirst = scan({line("MIIEvjvhBft8ömnzaScVPl+nwiSDS/uugZCGglYEwluvEL32D7qg9EosMXzNyyp+vn"),
                                       line("+e4gbDoD2PLHmZPNrkiigDZvaAQ2ymQ5/MRM2GLVJLOEwOfdlsKgbgJZBFOoEh30"),
                                       line("Qnn+ytOKJfhsgOI/uQtIGk==")});
    EXPECT_EQ(unarmouredFirst.size(), 3u);
    EXPECT_EQ(scan({line("Done"), line("+e4gbDoD2PLHmZPNrkiigDZvaAQ2ymQ5/MRM2GLVJLOEwOfdlsKgbgJZBFOoEh30")}).size(),
              1u);

    // Between BEGIN and END every line is body, however it was read: split
    // in many pieces with signs base64 never has, or not read at all.
    const std::vector<std::string> misread{
        "-----BEGIN PRIVATE KEY-----",
        "MIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7VJTUt9Us8cKj",
        "Mz Ef Yy ji WA 4R 4P k6 Zr7 Tn4 Wd;Q2 w8 Lq9 Xk3 (Vb6",
        "",
        "Qw9Lm2Yk7tR==",
        "-----END PRIVATE KEY-----",
        "Done",
    };
    const auto misreadLines = linesOnRows(misread);
    const std::vector<double> covered = rowsCovered(scan(misreadLines));
    EXPECT_EQ(covered, (std::vector<double>{0.8, 0.7, 0.6, 0.5})) << "one cover per body row";
    // The armour's spaces read as signs, as faint text on a dark ground often is.
    for (const auto& [begin, end] :
         {std::pair{"-----BEGIN_EC PRIVATE_KEY-----", "-----END EC_PRIVATE_KEY-----"},
          std::pair{"-----BEGIN EC`PRIVATE KEY-----", "--\u2014-- END EC'PRIVATE KEY-----"}}) {
        std::vector<VeskOCRLine> signs = misreadLines;
        signs[0] = line(begin, misreadLines[0].boundingBox);
        signs[5] = line(end, misreadLines[5].boundingBox);
        EXPECT_EQ(rowsCovered(scan(signs)), covered) << end;
    }
    // BEGIN read as nothing and the body misread (a faint 10 px key on a dark
    // ground, as read): up from END, every line that is nearly key material.
    const std::vector<std::string> faint{
        "$ cat deploy_key.pem",
        "PsFfxs\u00fcbttyhReGOysuW4looY7/5tkg6VMsUXmN3sK9w6 JeXaYdwjZas jUFYSSEH",
        "jcKQcwbNpRhAkBloTiTae+LsrHEvkmTu1X+LIc imX6NMgu7DaHcu4nWZhalaGEkd",
        "Kxj jLtyzem\u00e9cLb+LwyqmnZZAGegF=",
        "--\u2014-- END EC'PRIVATE KEY-----",
        "$ cat docker-compose.yml",
    };
    EXPECT_EQ(rowsCovered(scan(linesOnRows(faint))), (std::vector<double>{0.8, 0.7, 0.6}))
        << "the body up from END, not the command";
    // Without the armour, a line misread between two full body lines is body too.
    const auto unarmoured =
        scan({misreadLines[1], misreadLines[2], line("MzEfYyjiWA4R4Pk6Zr7Tn4WdQ2w8Lq9Xk3Vb6Mh1JdPa0Gs5Df1Hj6Bn3Cv8Zx4"),
              line("Build finished in 12 seconds")});
    EXPECT_EQ(unarmoured.size(), 3u);
}

TEST(SmartPrivacyDetection, JudgesAKeyBodyWhereItsLinesStandOnThePage) {
    const std::vector<std::string> page{
        "app % cat certs/tls.key",
        "-----BEGIN RSA PRIVATE KEY-----",
        "MHcCAQEEILZGwuAGox2jMLJjrQHReiWHQh4SPonRF3TN/ELuSyWksgFmAOmDHxh4",
        "aIe9EZPStujrSlTWoakZTHMC8Zyck8wmnXmNtVYMptO9o9m7tXeKCQaWFyH6Dqvl",
        "p5yrGUzNEltYWR/xCkgW9uvdRYAA",
        "-----END RSA PRIVATE KEY-----",
        "cat CONTACTS",
    };
    auto lines = linesOnRows(page);
    const std::vector<double> body = rowsCovered(scan(lines));
    ASSERT_EQ(body, (std::vector<double>{0.7, 0.6, 0.5}));
    // A prompt read apart and returned out of page order, before the END
    // line: it stands on the last row, no body line.
    lines.insert(lines.begin() + 5, line("app %", QRectF(0.02, lines.back().boundingBox.top(), 0.06, 0.04)));
    EXPECT_EQ(rowsCovered(scan(lines)), body);

    // Two panes read row by row: the left pane's lines beside the block are no part of it.
    std::vector<VeskOCRLine> panes;
    const std::vector<std::string> left{"$ env", "HOME=/home/ana", "SHLVL=1", "CONTACTS", "PWD=/srv", "$ ls", "Done"};
    for (std::size_t i = 0; i < page.size(); ++i) {
        const double y = 0.9 - 0.1 * static_cast<double>(i);
        panes.push_back(line(left[i], QRectF(0.02, y, 0.2, 0.04)));
        panes.push_back(line(page[i], QRectF(0.3, y, 0.6, 0.04)));
    }
    EXPECT_EQ(rowsCovered(scan(panes)), body);
}

TEST(SmartPrivacyDetection, AKeyBodyEndsAtItsShortLastLine) {
    // As read on a 9 px grab: the END line read as nothing, the prompt after
    // it with "%" read as "+", which reads like base64.
    const std::vector<std::string> page{
        "billing % cat certs/tls.key",
        "-----BEGIN RSA PRIVATE KEY-----",
        "MHcCAQEEILZGwuAGox2jMLJjrQHReiWHQh4SPonRF3TN/ELuSyWksgFmAOmDHxh4",
        "aIe9EZPStujrSlTWoakZTHMC8Zyck8wmnXmNtVYMptO9o9m7tXeKCQaWFyH6Dqvl",
        "x6HE1V2Y1pZKipyZIAiFyW7FYps0U1jiVQE25BvpD1jgZCO0YNGDeHEAUEwhsGt5",
        "p5yrGUzNEltYWR/xCkgW9uvdRYAA",
        "",
        "billing + cat",
    };
    EXPECT_EQ(rowsCovered(scan(linesOnRows(page))), (std::vector<double>{0.7, 0.6, 0.5, 0.4}))
        << "the four body rows, not the prompt after END";
}

TEST(SmartPrivacyDetection, ToleratesWhatRecognitionMakesOfTerminalSecrets) {
    const DetectCase cases[] = {
        // "l", "I" and "1" of a URL's password read as "/".
        {"REDIS_URL=redis://default:/1Qx7Kp/I/Ri4Tz@cache-01:6379/0", {C::secretAssignment}},
        {"SMTP_URL=smtp://mailer:Xk3/Qm-8FZsE6Ng@smtp.example.net:587", {C::secretAssignment}},
        // The "@" before the host lost: a value after "user:" that is no port.
        {"SMTP_URL=smtp://mailer:XKEQycKm-8FZsE6Ngasmtp.example.net:587", {C::secretAssignment}},
        {"DATABASE URL=postgres://app_user:TONg7Uujf2gn10kksON6adb.internal:5432/app", {C::secretAssignment}},
        // A phone's groups joined by "_" or ".".
        {"SUPPORT_PHONE=+44_48_7850_8341", {C::phoneNumber}},
        {"SUPPORT_PHONE=+44.48.7850.8341", {C::phoneNumber}},
        {"Mobile 0532_123_45_67", {C::phoneNumber}},
        // A value under a secret's name that no shape knows, read garbled.
        {"SLACK_BOT_TOKEN=x0xb 2439957 71713-271175 Dk96Ro", {C::secretAssignment}},
        // A vendor key's prefix or body read with look-alikes, a glyph split in two, its "S" unnamed.
        {"  gateway: 'SK237e4bfdaaece98b84970Fc51e1038e8',", {C::apiKeyToken}},
        {"  gateway: '\uFFFDK237e4bfdaaece98b84970fc51e1038e8',", {C::apiKeyToken}},
        {"  gateway: 'SK237e4bfdaaece9I8b84970fc51e1038e8',", {C::apiKeyToken}},
        {"aws_access_key_id = AKJAP33RIJSOLLOVEM44B", {C::apiKeyToken}},
        {"aws_access_key_id= AKTAP33HPARJILOVBAK4B", {C::apiKeyToken}},
        {"SKU 237e4bfdaaece98b84970fc51e1038e8", {}},
        // A prefixed hex key with "8" read as "é", or its dash read long.
        {"checkout_relay_seed | dapi\u00e92e6497cea\u00e9a942\u00e9af0562cb1fe7f0c6", {C::apiKeyToken}},
        {"PLAID_REF=key\u2014b91de31cc95858ae43cd55c6a454fbbb", {C::apiKeyToken}},
        {"key-management-for-the-platform-team-docs", {}},
        {"export STRIPE_SECRET_KEY = skIive yyO2bGs024Ytt8", {C::secretAssignment}},
        {"SLACK BOT TOKEN=x0xb 2439957 71713-271175 Dk96Ro", {C::secretAssignment}},
        {"DB_PASSWORD=TrOub4dor&3", {C::secretAssignment}},
        // A "=" read as a dash after a name in small letters that starts
        // the row (`env | sort`), and after `cat -n`'s number and its tab
        // read as spaces.
        {"okta_session_cookie-62504053d4c1d43c59e47bc60c0af93d45dfb6572c78a91f", {C::secretAssignment}},
        {"3 PAYMENTS_SLACK_SIGNING_KEY-\"40F2C9D4F9990716C6CD794D5FA7D45B85625200\"", {C::apiKeyToken}},
        {"py_lint-rules2.toml", {}},
        {"build_id-a1b2c3d4e5f6", {}},
        // Such names with values that are no secret, and a dotted address.
        {"MAX_TOKENS=4096", {}},
        {"TOKENIZER=bert-base-uncased", {}},
        {"SORT_KEY=created", {}},
        {"SECRETARY_NAME=Jane Doe 2nd", {}},
        {"Open http://localhost:8080/@admin", {}},
        {"DB_HOST=192.168.10.20", {C::ipAddress}},
    };
    for (const auto& c : cases) EXPECT_EQ(names(categoriesOf(scan({line(c.text)}))), names(c.expected)) << c.text;
}

TEST(SmartPrivacyDetection, ReadsTokensThroughSignsRecognitionPutsForThinGlyphs) {
    const SpanCase cases[] = {
        // A "l", "I" or "1" read as "/", "|" or "!"; the whole token is covered.
        {"GITHUB_PAT=", "github_pat_Qm7vR2xK9pLw4T/N8cYb1HsJ_5dGf3UaE6nWqOZtx", C::apiKeyToken},
        {"GITHUB_TOKEN=", "ghp_R7tYk2Lm9Qw4|Zx8Cv3Bn6Hj1Df5Gs0Pa", C::apiKeyToken},
        {"HF_TOKEN=", "hf_QxR7tY2uI9oP3aS6d!F1gH4jK8lZ5xC0vBn", C::apiKeyToken},
        // A "_" inside the value read as " | ".
        {"GOOGLE_API _KEY=", "AIzaTq8RwZ2mLpEx | Xc4Vb7Nk1Hs9Df3Gj6Ka0Py", C::apiKeyToken},
        // Prefixes before paths and columns stay prose.
        {"See ", "ghp_docs/tokens for the format", std::nullopt},
        {"name | size | ", "npm_cache | 4096", std::nullopt},
    };
    for (const auto& c : cases) expectSpans(c);
}

// Signs a small font's glyphs are read as, which the line's shape puts right.
TEST(SmartPrivacyDetection, ReadsSignsASmallFontsGlyphsAreMisreadAs) {
    const DetectCase cases[] = {
        // A prompt's "~" read as a quote or "*": the command's own quotes still pair.
        {R"((.venv) ines@build-07:"/src/api$ curl -s -H "X-Signing-Key: 5b64ee033beb0d42bd561414a3d82973" https://x)",
         {C::secretAssignment}},
        {R"(ines@build-07:“/src/api$ curl -H "Authorization: Basic Y2k6S2VzdHJlbCpIODkzNA==" https://api.example.net)",
         {C::apiKeyToken}},
        {R"(root@db-01:"# export SIGNING_KEY="5b64ee033beb0d42bd561414a3d82973")", {C::secretAssignment}},
        // The "," between a JSON log's pairs read as ".".
        {R"({"level":"error","msg":"retrying upstream"."prodMinioSeed":"RAobR6_67dj4jVpbN9uTyUAEiLLKH2W)",
         {C::apiKeyToken}},
        // A quote after a prompt's path, and a full stop between SQL's quoted names, stay as read.
        {R"(ines@build-07:~/src/api$ echo "done")", {}},
        {R"(db=> SELECT "public"."users" FROM audit;)", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(names(categoriesOf(scan({line(c.text)}))), names(c.expected)) << c.text;
    const SpanCase addresses[] = {
        // An address whose dots read as commas is covered from its name's start.
        {"on-call: ", "aylin,fischer@corp,example,net", C::email},
        {"# owner: ", "li,wei@example,org", C::email},
        // Commas in a list that hold no address by them stay a list.
        {"hosts: ", "db@1,2,3", std::nullopt},
    };
    for (const auto& c : addresses) expectSpans(c);
}

// Rows of a terminal: `row` lines down from the top, 14 px apart on a 700 px
// high page, ink 12 px high, `characters` wide at 7 px each from x = 6.
VeskOCRLine terminalRow(const std::string& text, int row, int pageWidth = 572) {
    const double top = (6.0 + 14.0 * row + 1.0) / 700.0;
    const double height = 12.0 / 700.0;
    const double width = 7.0 * static_cast<double>(text.size()) / pageWidth;
    return VeskOCRLine(text, QRectF(6.0 / pageWidth, 1.0 - top - height, width, height), 0.9f);
}

// The terminal row each finding on `texts`, placed as `terminalRow` places
// them, lies on; in the findings' order.
std::vector<int> rowsOfFindings(const std::vector<std::string>& texts, int pageWidth = 572) {
    std::vector<VeskOCRLine> rows;
    for (std::size_t i = 0; i < texts.size(); ++i)
        rows.push_back(terminalRow(texts[i], static_cast<int>(i), pageWidth));
    const auto findings = SmartPrivacyRedactor::shared().detectSensitiveRegions(
        VeskOCRResult(rows), SmartPrivacyRedactor::allCategories(), QSize(pageWidth, 700));
    std::vector<int> covered;
    for (const auto& f : findings) {
        const double middle = (f.normalizedTopLeftRect.minY() + f.normalizedTopLeftRect.maxY()) / 2 * 700;
        covered.push_back(static_cast<int>(std::floor((middle - 6) / 14)));
    }
    return covered;
}

// A page of terminal rows, and the rows findings on it must cover.
struct CoveredRowsCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<int> coveredRows;
};

// The rows findings on `texts` cover, placed as `rowsOfFindings` places
// them on a page `pageWidth` wide: in order, each once.
std::vector<int> coveredRowsOf(const std::vector<std::string>& texts, int pageWidth = 740) {
    std::vector<int> covered = rowsOfFindings(texts, pageWidth);
    std::sort(covered.begin(), covered.end());
    covered.erase(std::unique(covered.begin(), covered.end()), covered.end());
    return covered;
}

// A row as long as a 740 px page is wide, harmless.
const std::string kWidePageRow =
    "$ ls -la /srv/app/releases/current/config/production/settings.d/and/more/of/the/files/on/the/host/now/ok";

TEST(SmartPrivacyDetection, KeepsCoversOffTheRowsAboveAndBelow) {
    const std::vector<VeskOCRLine> rows{
        terminalRow("PORT=8080", 0), terminalRow("AWS_SECRET_ACCESS_KEY=bsVlmreZnsIJb0Rg+ip17t2ylwoJb14F6l59GdPv", 1),
        terminalRow("LOG_LEVEL=debug", 2)};
    const auto findings = SmartPrivacyRedactor::shared().detectSensitiveRegions(
        VeskOCRResult(rows), SmartPrivacyRedactor::allCategories(), QSize(572, 700));
    ASSERT_EQ(findings.size(), 1u);
    const GlimraRect& r = findings[0].normalizedTopLeftRect;
    // Its own row whole, and no more than half-way to the rows around it.
    // Rows 0-2 hold ink at y 7-19, 21-33 and 35-47.
    EXPECT_LE(r.minY() * 700, 21.0 + 1e-6);
    EXPECT_GE(r.maxY() * 700, 33.0 - 1e-6);
    EXPECT_GE(r.minY() * 700, 20.0 - 1e-6);
    EXPECT_LE(r.maxY() * 700, 34.0 + 1e-6);
}

TEST(SmartPrivacyDetection, AWrappedValueEndsBeforeTheNextPropertyOption) {
    const std::string first = "$ java -Ddb.pool.secret=gIjCdv4iBciRejZfM/h1IieJUu2yVUu3ifKq7Zr2mW8pXbT5q2Rw9LsV";
    ASSERT_EQ(first.size(), 80u);
    const std::string second = "jDhn/i -Dport=8080 -jar app.jar";
    const std::vector<VeskOCRLine> rows{terminalRow(first, 0), terminalRow(second, 1),
                                        terminalRow("$ java -jar app.jar", 2)};
    const auto findings = SmartPrivacyRedactor::shared().detectSensitiveRegions(
        VeskOCRResult(rows), SmartPrivacyRedactor::allCategories(), QSize(572, 700));
    ASSERT_EQ(findings.size(), 2u);
    const double optionLeft = (6.0 + 7.0 * static_cast<double>(second.find("-Dport"))) / 572;
    EXPECT_LT(findings[1].normalizedTopLeftRect.maxX(), optionLeft) << "the property after the value stays";
}

// A log line's value that wrapped ends before the pair after it on the row it goes on to.
TEST(SmartPrivacyDetection, AWrappedValueEndsBeforeTheNextPairOfALogLine) {
    const std::string first = "time=2025-02-19T09:29:14Z level=debug msg=\"client ready\" eu.postmark.x=_m6ko215G";
    ASSERT_EQ(first.size(), 80u);
    const std::string second = "nuWNFB9NYiX_O_cFZygVlR5d6uj3jC5Dy duration=171ms";
    const std::vector<VeskOCRLine> rows{terminalRow(first, 0), terminalRow(second, 1),
                                        terminalRow("$ kubectl get pods", 2)};
    const auto findings = SmartPrivacyRedactor::shared().detectSensitiveRegions(
        VeskOCRResult(rows), SmartPrivacyRedactor::allCategories(), QSize(572, 700));
    ASSERT_EQ(findings.size(), 2u);
    const double pairLeft = (6.0 + 7.0 * static_cast<double>(second.find("duration"))) / 572;
    EXPECT_GT(findings[1].normalizedTopLeftRect.maxX(), (6.0 + 7.0 * 30) / 572) << "the value's rest is covered";
    EXPECT_LT(findings[1].normalizedTopLeftRect.maxX(), pairLeft) << "the pair after the value stays";
}

// A token that wrapped ends before a command's file path or a shell
// redirection on the row it goes on to (a crontab entry's command after its
// variables), read as its own row or with the row before.
TEST(SmartPrivacyDetection, AWrappedValueEndsBeforeAPathOrARedirection) {
    const std::string token = "S5vcmcjOPnUeouMZICJeEF-K6BENNEpwaFQe63wdABPHGu_PwNvMUAB0ZPJQnSX4jdXqKr8Lm2Xc9Vbq";
    const std::string assigned = "50 0 * * * RELAY_TOKEN=pypi-AgEIcHlwaS5vcmcjOPnUeouMZICJeEF-K6BENNEpwaFQe63wdABP";
    ASSERT_EQ(token.size(), 80u);
    ASSERT_EQ(assigned.size(), 80u);
    const std::string tails[] = {"Ww1 /usr/local/bin/report.sh >> /var/log/quill.log 2>&1",
                                 "Ww1 >> /var/log/quill.log 2>&1", "Ww1 ~/bin/rotate-logs.sh --quiet",
                                 "Ww1 /usr/LocaL/bin/report.sh"};
    for (const auto& head : {token, assigned})
        for (const auto& tail : tails) {
            const std::vector<VeskOCRLine> rows{terminalRow(head, 0), terminalRow(tail, 1),
                                                terminalRow("$ crontab -e", 2)};
            const auto findings = SmartPrivacyRedactor::shared().detectSensitiveRegions(
                VeskOCRResult(rows), SmartPrivacyRedactor::allCategories(), QSize(572, 700));
            const double afterToken = (6.0 + 7.0 * 4) / 572;
            double reach = 0;
            bool secondRow = false;
            for (const auto& f : findings)
                if ((f.normalizedTopLeftRect.minY() + f.normalizedTopLeftRect.maxY()) / 2 * 700 > 6 + 14) {
                    secondRow = true;
                    reach = std::max(reach, f.normalizedTopLeftRect.maxX());
                }
            // A token alone on its row is no secret by itself; under its name it is.
            EXPECT_EQ(secondRow, head == assigned) << head << " / " << tail;
            EXPECT_LT(reach, afterToken) << head << " / " << tail;
        }
}

// A name alone on its row leaves its value to the rows below it: a YAML
// block scalar's deeper rows, a bare name's deeper row, a continued shell
// assignment's next row. The rule table judges the value under the name.
TEST(SmartPrivacyDetection, CoversTheValueRowsBelowASecretsName) {
    const std::string hex = "6b54ffcedafbde81f862ca6683b474da";
    struct BelowCase {
        const char* name;
        std::vector<std::string> rows;
        std::vector<int> coveredRows;
    };
    const BelowCase cases[] = {
        {"a folded block under a credential's name",
         {"props:", "  payments_vercel_bearer: >", "    " + hex, "  note: |", "    rotated on 2025-08-08 by sofia"},
         {2}},
        {"a literal block with a chomping indicator",
         {"  db_password: |-", "    harbor.stone.24", "  region: eu"},
         {1}},
        {"a literal block with an indentation indicator",
         {"session_cookie: |2", "    " + hex, "    " + hex, "PORT: 8080"},
         {1, 2}},
        {"a block's rows end at one no deeper than its name",
         {"  signing: >+", "    " + hex, "  checksum: " + hex},
         {1}},
        {"a bare name, its value on the deeper row", {"  auth_cred:", "    " + hex, "  region: eu"}, {1}},
        {"a bare name whose deeper rows are its map",
         {"  auth:", "    username: ops", "    enabled: true", "    session: 30m"},
         {}},
        {"a bare name whose deeper rows are its list", {"  cookie:", "    - secure", "    - httponly"}, {}},
        {"a block of prose under a secret's name",
         {"  api_token: >", "    ask the platform team for the current", "    one before a release"},
         {}},
        {"a block under a describing name", {"  build_sha: |", "    " + hex}, {}},
        {"a row no deeper than the name is no value", {"  auth_cred:", "  " + hex}, {}},
        {"a continued shell assignment", {"export PAYMENTS_AUTH=\\", "  " + hex + " && ./deploy.sh"}, {1}},
        {"a continued harmless assignment", {"export RELEASE_COMMIT=\\", "  " + hex + " && ./deploy.sh"}, {}},
        // The name's row as recognition reads it on a highlight or behind an
        // inverse indicator: the space after the ":" as "_", the ground's edge as a bar.
        {"a block's name row with its space read as \"_\"",
         {"  mailer_bearer:_>-", "    6abn8haewo986cylu879jhbg595", "  note: |"},
         {1}},
        {"a block's name row with a ground's edges read as bars",
         {"  mailer_bearer|:_>|", "    Sabn8haewo986cy1u8793hbg595)", "  note: |"},
         {1}},
        {"such a row under a describing name", {"  build_sha|:_>|", "    " + hex}, {}},
        // An EDN map's keyword ending its row, its string on the next.
        {"a keyword ending a map's row",
         {"{:db {:user \"app\" :password", "      \"harbor.stone.24\"}", " :port 8080}"},
         {1}},
        {"a keyword alone on its row", {"{:api-token", " \"" + hex + "\"}"}, {1}},
        {"a keyword whose value is a reader tag", {"{:db-password", " #env DB_PASSWORD}"}, {}},
        {"a harmless keyword ending a row", {"{:db {:user \"app\" :host", "      \"db.internal\"}"}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(rowsOfFindings(c.rows), c.coveredRows) << c.name;
}

// A result table's cells under a header that names a secret, as mysql and
// psql print it; cells under harmless headers, NULL and a table without a
// rule under its header stay.
TEST(SmartPrivacyDetection, CoversTheCellsUnderASecretsColumn) {
    struct ColumnCase {
        const char* name;
        std::vector<std::string> rows;
        std::vector<int> coveredRows;
    };
    const ColumnCase cases[] = {
        {"mysql's ruled table",
         {"mysql> SELECT id, login, password FROM users;", "+----+-------+------------------+",
          "| id | login | password         |", "+----+-------+------------------+", "|  1 | ops   | Kq7vN2xRt9LmWp4z |",
          "|  2 | ci    | NULL             |", "|  3 | etl   | tiger.pixel.39   |", "+----+-------+------------------+",
          "3 rows in set (0.00 sec)"},
         {4, 6}},
        {"psql's table, the secret's column in the middle",
         {"ledger=> SELECT id, api_key, plan FROM accounts;", " id | api_key                          | plan",
          "----+----------------------------------+------", "  7 | 9f2c4be17a0d83f6c5e2b1a4d7c90e38 | pro",
          " 12 | 1c8e7f3a92b04d6ea5f1c3b7e9d2a804 | free", "(2 rows)"},
         {3, 4}},
        {"harmless cells under a secret's column",
         {" id | token_ttl | password_changed", "----+-----------+-----------------", "  1 | 3600      | 2025-08-08",
          "  2 | 86400     | 2025-09-01"},
         {}},
        {"harmless columns",
         {" id | login | plan", "----+-------+------", "  1 | ops   | pro", "  2 | 4f7 | free"},
         {}},
        {"no rule under the header", {" id | password", "  1 | orange", "  2 | summer"}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(rowsOfFindings(c.rows), c.coveredRows) << c.name;
}

// A builder's method named after what it sets takes its string as the
// value of that name; harmless settings stay.
TEST(SmartPrivacyDetection, JudgesABuildersStringByItsMethodsName) {
    const std::vector<std::string> rows = {"Client c = Client.builder()",
                                           "    .password(\"Winter#U1243\")",
                                           "    .secret('tiger.cloud.84')",
                                           "    .region(\"eu-west-1\")",
                                           "    .timeout(30)",
                                           "    .name(\"ledger\")",
                                           "    .debug(\"False\")",
                                           "    .build();",
                                           "config.put(\"db.password\", \"tiger.cloud.84\");",
                                           "config.setTimeout(30);"};
    EXPECT_EQ(rowsOfFindings(rows), (std::vector<int>{1, 2, 8}));
}

// The row's end cut a long option's name: its rest starts the next row, and
// the argument after it is judged by the option's whole name, not by its shape.
TEST(SmartPrivacyDetection, TheRestOfAWrappedOptionNameStartsNoValue) {
    const std::vector<std::string> exported = {"[ana@bastion api]$ gpg --export-secret-keys --ar",
                                               "mor B5E39013AA27B15D", "-----BEGIN PGP PRIVATE KEY BLOCK-----"};
    EXPECT_EQ(rowsOfFindings(exported), std::vector<int>{});
    const std::vector<std::string> token = {"[ana@bastion api]$ deploy --region eu-west-1 --api-to",
                                            "ken ghp_qCcNMTOvbXwDp6UXuWZbWha1SyJm9pmQpMnd --dry-run", "$ ls"};
    EXPECT_EQ(rowsOfFindings(token), std::vector<int>{1});
    const std::vector<std::string> password = {"[ana@bastion api]$ mysqldump -u report_ro --pass",
                                               "word tiger#Z3421 --single-transaction db", "$ ls"};
    EXPECT_EQ(rowsOfFindings(password), std::vector<int>{1});
}

// A narrow pane's rows cut a name and then its value: the value is judged
// whole, by the whole name, on both rows it stands on.
TEST(SmartPrivacyDetection, JudgesAValueCutAfterACutNameWhole) {
    constexpr std::size_t kColumns = 40;
    constexpr int kPageWidth = 6 + 7 * static_cast<int>(kColumns);
    const std::string prompt = "ana@build-07:~/api22$ export ";
    const std::string hex = "d3c6b69bfb6c9b910152af5f878ddef0";
    struct Case {
        std::vector<std::string> rows; // each but the last two fills its row
        std::vector<int> coveredRows;
    };
    const Case cases[] = {
        // The value's first part alone, six hex digits, says nothing.
        {{prompt + "ELASTIC_SES", "SION_FOR_THE_BULK_INDEXER_WORKERS=" + hex.substr(0, 6), hex.substr(6), "$ ls"},
         {1, 2}},
        {{prompt + "SMTP_PASSWO", "RD=tiger.river.58", "$ ls"}, {1}},
        {{prompt + "ELASTIC_SES", "SION_OF_THE_BULK_INDEXER_WORKER_ID=" + hex.substr(0, 5), hex.substr(5), "$ ls"}, {}},
        {{prompt + "ELASTIC_VER", "SION=" + hex, "$ ls"}, {}},
    };
    for (const auto& c : cases) {
        for (std::size_t i = 0; i + 2 < c.rows.size(); ++i) EXPECT_EQ(c.rows[i].size(), kColumns) << c.rows[i];
        EXPECT_EQ(rowsOfFindings(c.rows, kPageWidth), c.coveredRows) << c.rows[0] << c.rows[1];
    }
}

// A shadow row's hash wrapped: its rest, up to the next ":", starts the row
// below, the ageing fields after it. Locked fields and those of another row stay.
TEST(SmartPrivacyDetection, CoversTheRestOfAWrappedPasswordHash) {
    constexpr std::size_t kColumns = 66;
    constexpr int kPageWidth = 6 + 7 * static_cast<int>(kColumns);
    struct Case {
        std::vector<std::string> rows; // the first fills its row
        std::vector<int> coveredRows;
    };
    const Case cases[] = {
        {{"ana:$y$j9T$uWZanhMHeQHUhNxA4qxQRr$ccWH3eFPJur09Pm.O4pSDciO8dXs0dXI",
          "XsnzcnA60J6:19364:0:99999:7:::", "www-data:*:18763:0:99999:7:::"},
         {0, 1}},
        {{"deploy:$6$Jq8wZ2kT$3nV0pQ7rX5sL9mB1cF4hD8gK2jW6yT0uE3iO7aS1dZ5xC9w",
          "vN4bM8qR2tY6/uI0oP.:19610:0:99999:7:::", "ana:!:19364:0:99999:7:::"},
         {0, 1}},
        // A row of fields that wrapped, no hash in it.
        {{"ana:x:1000:1000:Ana Lima,Room 4,,:/home/ana/projects/platform/apis", "/v2:/bin/bash",
          "www-data:*:18763:0:99999:7:::"},
         {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rows[0].size(), kColumns) << c.rows[0];
        EXPECT_EQ(rowsOfFindings(c.rows, kPageWidth), c.coveredRows) << c.rows[0];
    }
}

// On the row a wrapped line goes on to, a cover holds the value and only
// the value, not the rest of a name the row's end cut ("=" read as "-");
// the value is judged by the whole name.
TEST(SmartPrivacyDetection, TheRowAWrappedValueGoesOnToIsCoveredOverTheValueOnly) {
    constexpr int kColumns = 50;
    constexpr int kPageWidth = 6 + 7 * kColumns;
    struct Case {
        std::vector<std::string> rows; // each but the last fills its row
        std::string value;             // what the last row's cover holds; none when empty
    };
    const Case cases[] = {
        {{"platform % sudo -E env LANG=C.UTF-8 TZ=UTC0 subscr", "iption-id-'1fb86614-d9b5-47a0-a65b-b3b5bafbe846'"},
         ""},
        {{"platform % sudo -E env LANG=C.UTF-8 TZ=UTC0 api_to", "ken-'Zq8vN3xR7tLp2WmK9sYb4HcJ6dFg' make release"},
         "Zq8vN3xR7tLp2WmK9sYb4HcJ6dFg"},
    };
    for (const auto& c : cases) {
        std::vector<VeskOCRLine> rows;
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            if (i + 1 < c.rows.size()) {
                EXPECT_EQ(c.rows[i].size(), static_cast<std::size_t>(kColumns)) << c.rows[i];
            }
            rows.push_back(terminalRow(c.rows[i], static_cast<int>(i), kPageWidth));
        }
        const int last = static_cast<int>(c.rows.size()) - 1;
        rows.push_back(terminalRow("$ ls", last + 1, kPageWidth));
        const auto findings = SmartPrivacyRedactor::shared().detectSensitiveRegions(
            VeskOCRResult(rows), SmartPrivacyRedactor::allCategories(), QSize(kPageWidth, 700));
        std::optional<std::pair<double, double>> reach;
        for (const auto& f : findings) {
            const GlimraRect& r = f.normalizedTopLeftRect;
            if (std::floor(((r.minY() + r.maxY()) / 2 * 700 - 6) / 14) != last) continue;
            const double left = (r.minX() * kPageWidth - 6) / 7, right = (r.maxX() * kPageWidth - 6) / 7;
            reach = reach ? std::pair{std::min(reach->first, left), std::max(reach->second, right)}
                          : std::pair{left, right};
        }
        const std::string& tail = c.rows.back();
        if (c.value.empty()) {
            EXPECT_FALSE(reach) << tail;
            continue;
        }
        ASSERT_TRUE(reach) << tail;
        const double start = static_cast<double>(tail.find(c.value));
        EXPECT_NEAR(reach->first, start, 1.0) << tail;
        EXPECT_NEAR(reach->second, start + static_cast<double>(c.value.size()), 1.0) << tail;
    }
}

// A command line's password item that wrapped: its command rows above it,
// its value on the row after its option or its name cut by the row's end.
// Each row's cover holds that row's piece of the password and no more; the
// reader loses the space a row ends or starts with.
TEST(SmartPrivacyDetection, CoversAWrappedCommandLinesPasswordOnItsOwnRows) {
    constexpr int kColumns = 50;
    constexpr int kPageWidth = 6 + 7 * kColumns;
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::string> covered; // each row's covered text; empty where none
    };
    const Case cases[] = {
        {"an option rows below its command",
         {"[noah@mbp-noah api]$ ldapsearch -x -H ldaps://ldap", ".internal -D \"cn=svc-ldap,dc=acme,dc=internal\" -b",
          "\"dc=acme,dc=internal\" -w \"Zeytin-K832\" \"(uid=noah)", "\""},
         {"", "", "Zeytin-K832", ""}},
        {"the command's name and the password cut too",
         {"[noah@mbp-noah api]$ cd /srv/ldap/exports && ldaps", "earch -x -H ldaps://ldap.internal -D \"cn=admin,dc=",
          "acme,dc=internal\" -b \"dc=acme,dc=intl\" -w monday*D", "4794 \"(uid=noah)\""},
         {"", "", "monday*D", "4794"}},
        {"an option's user and password on the row after it",
         {"noah@wsl:~/svc/billing$ smbclient //fs01/finance -", "U 'CORP\\noah%56tu-dhg8-5sw3'"},
         {"", "56tu-dhg8-5sw3"}},
        {"a header item's name cut",
         {"omar@ops-jump:~$ http GET http://localhost:3000/v1", "/sync?page=2&per_page=100&sort=created_a PRIVATE-T",
          "OKEN:orange.cloud.58 limit:=76"},
         {"", "", "orange.cloud.58"}},
        {"a header item's scheme and credential on the next row",
         {"omar@ops-jump:~$ http GET http://localhost:3000/v1",
          "/sync?page=2&per_page=100&sort=crea Authorization:", "'Bearer orange.cloud.58' limit:=76"},
         {"", "", "orange.cloud.58"}},
        // The same commands with nothing secret on the rows they wrapped onto.
        {"a password file and a prompt for one",
         {"[noah@mbp-noah api]$ ldapsearch -x -H ldaps://ldap", ".internal -D \"cn=svc-ldap,dc=acme,dc=internal\" -b",
          "\"dc=acme,dc=internal\" -y /etc/ldap.secret -W \"(uid", "=noah)\""},
         {"", "", "", ""}},
        {"a user alone",
         {"noah@wsl:~/svc/billing$ smbclient //fs01/finance -", "U noah -c 'get report-2026.pdf'"},
         {"", ""}},
        {"a header that says what the body is",
         {"omar@ops-jump:~$ http GET http://localhost:3000/v1", "/sync?page=2&per_page=100&sort=created Accept:appl",
          "ication/json limit:=76"},
         {"", "", ""}},
        {"a port, not a password, for this command",
         {"noah@wsl:~/svc/billing$ redis-cli -h cache-01.inte", "rnal -p 6379 --no-auth-warning ping"},
         {"", ""}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.rows.size(), c.covered.size()) << c.name;
        std::vector<VeskOCRLine> rows;
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            rows.push_back(terminalRow(c.rows[i], static_cast<int>(i), kPageWidth));
        rows.push_back(terminalRow("$ ls", static_cast<int>(c.rows.size()), kPageWidth));
        const auto findings = SmartPrivacyRedactor::shared().detectSensitiveRegions(
            VeskOCRResult(rows), SmartPrivacyRedactor::allCategories(), QSize(kPageWidth, 700));
        for (std::size_t i = 0; i <= c.rows.size(); ++i) {
            std::optional<std::pair<double, double>> reach;
            for (const auto& f : findings) {
                const GlimraRect& r = f.normalizedTopLeftRect;
                if (std::floor(((r.minY() + r.maxY()) / 2 * 700 - 6) / 14) != static_cast<double>(i)) continue;
                const double left = (r.minX() * kPageWidth - 6) / 7, right = (r.maxX() * kPageWidth - 6) / 7;
                reach = reach ? std::pair{std::min(reach->first, left), std::max(reach->second, right)}
                              : std::pair{left, right};
            }
            const std::string expected = i < c.rows.size() ? c.covered[i] : "";
            if (expected.empty()) {
                EXPECT_FALSE(reach) << c.name << ": row " << i;
                continue;
            }
            ASSERT_TRUE(reach) << c.name << ": row " << i;
            const double start = static_cast<double>(c.rows[i].find(expected));
            EXPECT_NEAR(reach->first, start, 1.0) << c.name << ": row " << i;
            EXPECT_NEAR(reach->second, start + static_cast<double>(expected.size()), 1.0) << c.name << ": row " << i;
        }
    }
}

TEST(SmartPrivacyDetection, CoversTheRowsAWrappedValueGoesOnTo) {
    const std::string first = "SESSION_JWT=eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiIxMzI0MTI0MTU3IiwibmF";
    const std::string second = "6InJtbXFta3huciIsImlhdCI6MTcwMDY4MDYwNX0.gFdB7cGwdL2Yda0VnqBN0npuZe7WVcnU4amQ18N";
    ASSERT_EQ(first.size(), 80u);
    ASSERT_EQ(second.size(), 80u);
    struct WrapCase {
        const char* name;
        std::vector<std::string> rows;
        std::vector<int> coveredRows;
    };
    const WrapCase cases[] = {
        {"value over three rows", {first, second, "Xk3Vb6Mh1JdQ", "WORKERS=4"}, {0, 1, 2}},
        {"a connection string goes on to its next field",
         {"AZURE=DefaultEndpointsProtocol=https;AccountName=glimrastage;AccountKey=h0Fug1JK",
          "xRHMrps8K+ahZ1HbceXexiWv0IC3uYeZ5ci0PjGd02Y/cg3GQOX0/2Prd2c69MbrRGH/e3HxXPbxJe==",
          ";EndpointSuffix=core.windows.net", "PORT=8080"},
         {0, 1}},
        {"the next row is a new assignment", {first, "PORT=8080"}, {0}},
        {"a key that starts on the next row",
         {"AZURE_STORAGE=DefaultEndpointsProtocol=https;AccountName=glimrastage;AccountKey=",
          // Read in more pieces than a key block's line may have.
          "xRHMrps8K+ahZ1 bceXexiWv0IC3 YeZ5ci0PjGd02Y/cg3 QOX0/2Prd2c69 brRGH/e3HxX bxJe0a",
          "9Kd2Q==;EndpointSuffix=core.windows.net", "PORT=8080"},
         {0, 1, 2}},
        {"a key whose name ends the row, its \"=\" on the next",
         {"NIGHTLY_GITHUB=DefaultEndpointsProtocol=https;AccountName=glimrastage;AccountKey",
          "=O5WVYhALG70FQKALr/COJtV2xVFkIWBEzW3+maqLKu0Zu2ZguYHVYCoVQ+dUctww1/U/+8S6xLQM4zd",
          "yrLFKaw==; EndpointSuffix=core.windows.net", "PORT=8080"},
         {0, 1, 2}},
        {"a key whose name the row cut, its \"=\" read as a dash",
         {"export ARCHIVE_NPM_BOT=DefaultEndpointsProtocol=https;AccountName=acmeprodlogs;A",
          "ccountKey-M831Wkgg5W8aLDymYaxBa4K13oFmTgXtaTMKVx18ZSLO/A/A40kCdatMngNYY/ZH3g60Sn",
          "pQyuJJeFh7fIUHFn==;EndpointSuffix=core.windows.net", "PORT=8080"},
         {1, 2}},
        {"a password whose name the row cut",
         {"Server=tcp:ledger-prod.database.windows.net,1433;Database=ledgers;User ID=ap;Pas",
          "sword=Winter!X1234;Encrypt=True;", "PORT=8080"},
         {0, 1}},
        {"an option's name the row cut, a password under it",
         {"$ mysqldump -h db.internal -P 3306 -u root --single-transaction --routine --pass",
          "word=blue@L4516 --single-transaction tundra > dump.sql", "PORT=8080"},
         {0, 1}},
        {"a command's password option on the row its line wrapped onto",
         {"$ ldapsearch -x -H ldaps://ldap.internal -b \"dc=acme,dc=internal\" -D \"cn=admin,d",
          "c=acme,dc=internal\" -w \"monday*D4794\" \"(uid=tomas)\"", "PORT=8080"},
         {1}},
        {"a password by its place the row's end cut from its keyword, the space between lost",
         {"mysql> CREATE USER 'grafana'@'localhost' IDENTIFIED WITH mysql_native_password BY", "'rVzQ1us85FuotgE';",
          "PORT=8080"},
         {1}},
        {"a random password the row's end cut from its keyword",
         {"mysql> CREATE USER 'grafana'@'localhost' IDENTIFIED WITH mysql_native_password BY", "RANDOM PASSWORD;",
          "PORT=8080"},
         {}},
        {"a command's other options on the row its line wrapped onto",
         {"$ ldapsearch -x -H ldaps://ldap.local -D \"cn=admin,dc=acme,dc=internal\" -W -b \"d",
          "c=acme,dc=internal\" -s sub -z 50 \"(uid=tomas)\"", "PORT=8080"},
         {}},
        {"a dotted key the row cut, a password under it",
         {"$ helm upgrade --install cobalt ./chart --namespace platform-a --set secrets.pas", "swd=harbor.stone.24",
          "PORT=8080"},
         {0, 1}},
        {"an option's or dotted key's harmless value",
         {"$ mysqldump -h db.internal -P 3306 -u root --single-transaction --routines --hos",
          "t=db.internal tundra > dump.sql",
          "$ helm upgrade --install cobalt ./chart --namespace platform-abcd --set image.ta",
          "g=1.2.3 --set replicas=3", "PORT=8080"},
         {}},
        {"a harmless pair whose name the row cut",
         {"Server=tcp:ledger-prod.database.windows.net,1433;Database=ledgers;User ID=ap;Enc",
          "rypt=True;TrustServerCertificate=False;", "PORT=8080"},
         {}},
        {"a dict's key the row cut, a hex id under it",
         {"{'archive_google_write': 'Zq8xR2mN9pL4vT8sW3yZ', 'image_digest': 'sha256:ad7479'",
          ", 'region': 'eu-west', 'release': '2026-01-18', 'build': 'v1.4.2', 'retries': 'a",
          "uth_request_id': '026796f623397ce171a52fb8eab5f542', 'log_level': 'warn'}", "PORT=8080"},
         {0}},
        {"a flow map's bare key the row cut, a token under its name",
         {"     env: [{name: BACKBLAZE_REGION, value: \"eu\"}, {name: BACKBLAZE_AUTH_TOKEN, v",
          "alue: \"85134d0f7d32dabc248df9ac016b5f08d55db47e7e00e756bc22f8815e2e4530\"}", "PORT=8080"},
         // The token's name is covered with it, as on one row.
         {0, 1}},
        {"a flow map's bare key the row cut, a harmless value",
         {"    env: [{name: LOG_LEVEL, value: \"warn\"}, {name: ARCHIVE_UPLOAD_FORMAT_NAME, v", "alue: \"debug\"}",
          "PORT=8080"},
         {}},
        {"a JSON key with signs the row cut, a password under it",
         {"{\"level\":\"debug\",\"msg\":\"token refreshed\",\"span\":\"a1e09f7\",\"checkout-admin-passwo",
          "rd\":\"re9m-w87e-4y3m\"}", "PORT=8080"},
         {1}},
        {"such a key read with a gap",
         {"{\"level\":\"debug\",\"msg\":\"token refreshed\",\"span\":\"a1e09\", \"checkout -admin-passwo",
          "rd\": \"re9m-w87e-4y3m\"}", "PORT=8080"},
         {1}},
        {"a JSON key whose opening quote ends the row, a base64 value under it",
         {"{\"time\":\"2026-09-17T08:53:52.557Z\",\"level\":\"debug\",\"msg\":\"request\",\"",
          "checkout-master\":\"pmVjclVqAsAyDR4TTIKQCTJ2UbNE3lsJ5YR9YUIzZUF6cMCrLW",
          "G6uLiYreUlqKVVTZUPjHe9hqEJYY0STfvKJthxFaKk4osSPy4kOiqYb1g2L\"}", "PORT=8080"},
         {1, 2}},
        {"a JSON key that ends the row, its sign and value on the next",
         {"{\"time\":\"2026-09-17T08:53:52.557Z\",\"level\":\"debug\",\"checkout-master\"",
          ":\"pmVjclVqAsAyDR4TTIKQCTJ2UbNE3lsJ5YR9YUIzZUF6cMCrLW\"}", "PORT=8080"},
         {1}},
        {"a JSON key and its sign that end the row, its quoted value on the next",
         {"{\"time\":\"2026-09-17T08:53:52.557Z\",\"level\":\"debug\",\"checkout-master\": ",
          "\"pmVjclVqAsAyDR4TTIKQCTJ2UbNE3lsJ5YR9YUIzZUF6cMCrLW\"}", "PORT=8080"},
         {1}},
        {"a JSON row that ends with a whole pair",
         {"{\"time\":\"2026-09-17T08:53:52.557Z\",\"level\":\"debug\",\"msg\":\"request sent\",",
          "\"span\":\"a1e09f7\"}", "PORT=8080"},
         {}},
        {"an entry's value field the row's end cut from its value, judged by its name field",
         {"        env: [{name: LOG_LEVEL, value: debug}, {name: REGION, value: eu-west-1}, {name: SMTP_PASS, value:",
          "harbor.stone.24}]", "PORT=8080"},
         {1}},
        {"such a value under a harmless name field",
         {"        env: [{name: LOG_LEVEL, value: debug}, {name: REGION, value: eu-west-1}, {name: SMTP_HOST, value:",
          "harbor.stone.24}]", "PORT=8080"},
         {}},
        {"a secret's literal the row's end cut, its signs read as dashes",
         {"app % kubectl create secret generic scheduler --from-literal-relay-h", "vijlwtaezspf39xtt", "PORT=8080"},
         {0, 1}},
        {"plain words carrying on a wrapped row stay",
         {"DOCS_URL=https://docs.example.com/guides/getting-started/installation/linuxsetup",
          "-for-nightly-builds.html", "PORT=8080"},
         {}},
        {"the next row is a new assignment with its \"_\" read as \"|\"", {first, "LOG | LEVEL=debug"}, {0}},
        {"the next row exports a new assignment", {first, "export PUBLIC_KEY _ FORMAT=pem"}, {0}},
        {"the next row is a new \"name: value\"", {first, "PASSWORD_POLICY: strict"}, {0}},
        {"the next row is a new \"name = value\"",
         {first, "auth_request_id  = \"06f1f8c6c2dea3a7085ac3f3d64f7272\""},
         {0}},
        {"the next row is a prompt", {first, "$ cat deploy_key.pem"}, {0}},
        {"the next row is a prompt with user and host", {first, "ana@build-07:~/app$ git push origin main"}, {0}},
        {"the next row is a bracketed prompt", {first, "[ana@build-07 app]$ git push origin main"}, {0}},
        {"the next row is a git remote", {first, "origin  https://github.com/acme/web.git (push)"}, {0}},
        {"the next row is a YAML list item", {first, "- name: stripe"}, {0}},
        {"the next row is a long option",
         {"$ app --test-atlas sk-proj-plpmcY0okpPJkZqZTfxw74tHHTQ2UxaHS3XXJEhIxlg1QHYQ7Rt2A", "--region eu-west-1",
          "PORT=8080"},
         {0}},
        {"the next row is a long option read with a long dash",
         {"$ app --test-atlas sk-proj-plpmcY0okpPJkZqZTfxw74tHHTQ2UxaHS3XXJEhIxlg1QHYQ7Rt2A", "\u2014region eu-west-1",
          "PORT=8080"},
         {0}},
        // The recogniser put a gap, or a sign for a thin glyph, inside the
        // token near the row's end; the rest goes on on the next row.
        {"a webhook read with a gap in its last part",
         {"SLACK_WEBHOOK=https://hooks.slack.com/services/T0F4KE9Q/B0F4KE1X7LM/q8W2e5Rt Yhuq", "I6o0P4Zr7Tn4Wd",
          "PORT=8080"},
         {0, 1}},
        {"a fine-grained token read with a \"/\" in it",
         {"GITHUB_PAT=github_pat_Qm7vR2xK9pLw4T/N8cYb1HsJ_5dGf3UaE6nWqOZtxR2xK9pLw4TN8cYb1H",
          "sJ5dGf3UaE6nWqOZtxQm7vR2xK9pLw4TN8c", "PORT=8080"},
         {0, 1}},
        {"prose after a token on a full row is no part of it",
         {"SLACK_WEBHOOK=https://hooks.slack.com/services/T0F4KE9/B0F4KE1X7/q8W2 see the doc", "s for the rest",
          "PORT=8080"},
         {0}},
        {"the link after a header the row's end cut",
         {"$ curl -s -X POST -H 'X-Signing-Key: 7c76fb008f86bebb2737f6a6f0fb23c6' https://a", "pi.example.com/v1/items",
          "PORT=8080"},
         {0}},
        {"a curl -v header's token",
         {"> X-Vault-Token: hvs.7JuMGK5vXabbDUt_3nLM4LTz4rr1Yrdx8x7TnRS5ZRBrNgoopGkHSIqTZhc",
          "Uik5_egPtunIkW8nBACr6vizOSP6Ywkiidlf_", "< HTTP/2 200"},
         {0, 1}},
        {"a call's value",
         {"[Environment]::SetEnvironmentVariable(\"MINIO_RELAY\", \"ATATT3xFfGF05gDGFOLDKuNiNv",
          "r4ZtWYdeus5_aH2QJO4KmWjaijvjE8aWAtwNp32urSr6jtXsAZyE8kxXZZdCG8GH-p-8wVso3rIHid\",", " \"User\")",
          "PORT=8080"},
         {0, 1}},
        {"an address the row's end cut before its domain's dot",
         {"# rota for the platform team this week, ask in #ops on-call: lars.yilmaz@example", ".org / +43 665 0455953",
          "PORT=8080"},
         {0, 1, 1}},
        {"an SSH public key's rest after the row's end",
         {"ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIXnAoVs0Ou3Vq", "ylUwHTI2APK7+ZKVsVbTSX7WW5NHQGu lars@bastion",
          "PORT=8080"},
         {}},
        {"a public key's rest under its name, and a private key's",
         {"PublicKey = j5RMTiaOSw54J/myL3v7kBN111srVSwPZ1gho", "rJocVN=", "PORT=8080",
          "PrivateKey = gLQPykjwZaGh6TRgVLg6OB9b2CHP7OGZItxR", "BsTvhf9=", "PORT=8080"},
         {3, 4}},
        {"a host the row's end cut",
         {"$ ssh -i ~/.ssh/deploy_ed25519 -o StrictHostKeyChecking=accept-new -p 22 kofi@ba", "stion-01 uptime",
          "PORT=8080"},
         {}},
        // The row's end cut a vendor token before a sign that joins its
        // parts: only the rows read as one hold its shape.
        {"a token's rest that starts with its sign",
         {"ops@ci-runner-7:~/payment$ setenv RELAY access_token$production$x4c07kuqsq6t2xyo",
          "$58ece60fbfcfc4910afa3f82ef969d5c", "PORT=8080"},
         {0, 1}},
        // A password by its place whose statement the row's end cut: inside
        // the account, before its "=" (the space there in the row's last
        // cell), or before its string.
        {"SQL's password after an account the row cut",
         {"mysql> SET PASSWORD FOR 'reporting_readonly_nightly_exports_svc_account_for_the'",
          "@'reports-01.db.internal' = 'wdun-dugc-11kt';", "mysql> FLUSH PRIVILEGES;"},
         {1}},
        {"SQL's password whose \"=\" starts the next row",
         {"mysql> SET PASSWORD FOR 'reporting_readonly_svc'@'reports-01.db.internal.examp'", "= 'wdun-dugc-11kt';",
          "mysql> FLUSH PRIVILEGES;"},
         {1}},
        {"SQL's password whose string starts the next row",
         {"mysql> SET PASSWORD FOR 'reporting_readonly_svc'@'reports-01.db.internal.exa' = ", "'wdun-dugc-11kt';",
          "mysql> FLUSH PRIVILEGES;"},
         {1}},
        {"a credential's name and its sign that end the row, its value on the next",
         {"ts=2026-08-20T12:23:36Z level=warn msg=\"retrying\" duration=61ms payments_bearer:",
          "6b54ffcedafbde81f862ca6683b474da duration=61ms", "PORT=8080"},
         {1}},
        {"a describing name and its sign that end the row, a digest on the next",
         {"ts=2026-08-20T12:23:36Z level=warn msg=\"retried\" duration=6ms release_build_ref:",
          "6b54ffcedafbde81f862ca6683b474da duration=61ms", "PORT=8080"},
         {}},
        // A flow map's "{" read as "(" after a key that starts the line.
        {"a flow map's token that wraps, its brace read as a bracket",
         {"atlas: (user: app, production_flagkit: wgilpsbej3YKtu4WHCIxgmKg8FOdiydKBjfG4r3m",
          "4vMuI9uNhC7tFCKV2FzI, port: 587}", "PORT=8080"},
         {0, 1}},
        {"a value that stops short of the edge",
         {first, second, "Xk3Vb6Mh1JdQ", "GITHUB_TOKEN=ghp_M9GnoEKQsyNvvVhsiIkmvh2QqsNwZWTGSlLP", "8080"},
         {0, 1, 2, 3}},
    };
    for (const auto& c : cases) EXPECT_EQ(rowsOfFindings(c.rows), c.coveredRows) << c.name;
    // The preview of a value found on rows read as one is its own text,
    // also when other rows are read as one after it.
    const std::vector<VeskOCRLine> rows{
        terminalRow("{\"level\":\"debug\",\"msg\":\"token refreshed\",\"span\":\"a1e09f7\",\"checkout-admin-passwo", 0),
        terminalRow("rd\":\"re9m-w87e-4y3m\"}", 1),
        terminalRow("{\"level\":\"error\",\"msg\":\"token reloaded\",\"span\":\"b7f31c2a9\",\"billing-admin-passwo", 2),
        terminalRow("rd\":\"tq4x-kz2p-88vb\"}", 3)};
    const auto findings = SmartPrivacyRedactor::shared().detectSensitiveRegions(
        VeskOCRResult(rows), SmartPrivacyRedactor::allCategories(), QSize(572, 700));
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].maskedPreview, "re•••m");
    EXPECT_EQ(findings[1].maskedPreview, "tq•••b");
}

// An editor breaks a long line at the terminal's width, well short of its
// window, so no row fills its row: a quoted value left open at its row's
// end goes on at the start of the row below, up to its closing quote.
TEST(SmartPrivacyDetection, CoversAQuotedValuesRestOnTheRowBelowABreakShortOfTheWindow) {
    const std::string wide =
        "marta@devbox:~/work/platform$ cat Vagrantfile   # the box the nightly pipeline provisions for the web team";
    const std::string value = "h2ng334y2kwuh3ujczwc42aeg587g0ep817f8fplch6rc4ud6pculppivetb1";
    const std::string rest = "lnswshpanvg7s2bj4k5iyb49ksm19oos8dc8g7czf5qesoc8qhi21v";
    struct QuoteCase {
        const char* name;
        std::string head, below;
        std::vector<int> coveredRows;
    };
    const QuoteCase cases[] = {
        {"double quotes", "    :sanity => \"" + value, rest + "\",", {2, 3}},
        {"single quotes, the last pair of a hash", "    :sanity => '" + value, rest + "'", {2, 3}},
        {"quotes read curly", "    :sanity => \u201c" + value, rest + "\u201d,", {2, 3}},
        {"a JSON string", "  \"sanity\": \"" + value, rest + "\"}", {2, 3}},
        // The quote closed on its own row: the row below is something else.
        {"a value closed on its row", "    :sanity => \"" + value + "\",", "    :timeout => 30,", {2}},
        {"the row below opens a new pair", "    :sanity => \"" + value, "    :owner_team => 'ops',", {2}},
        {"words before the quote on the row below", "    :sanity => \"" + value, "see the docs\",", {2}},
        {"another quote closes the row below", "    :sanity => \"" + value, rest + "',", {2}},
        {"a harmless value left open",
         "    :description => \"the nightly build of the web front end for the",
         "staging\",",
         {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowsOfFindings({wide, "CONFIG = {", c.head, c.below, "}"}, 1100), c.coveredRows) << c.name;
}

// A contact item the row's end cut, read across the seam with or without a
// space there: covered on each row from its first character to its last.
TEST(SmartPrivacyDetection, CoversAContactItemTheRowsEndCutFromItsFirstCharacterToItsLast) {
    struct SeamCase {
        const char* name;
        std::string head, tail;
        std::size_t itemStart, itemEnd; // on the head row; on the tail row
    };
    const std::string desk = "# front desk of the platform team, ask for the rota first, ";
    const SeamCase cases[] = {
        {"a phone cut inside a group", desk + "tel. +32 446 0", "4 22 21 (desk)", desk.size() + 5, 7},
        {"a phone cut between groups", desk + "tel. +32 446 04", "22 21 (desk)", desk.size() + 5, 5},
        {"an address cut inside its host", desk + "mail: ana.li@exam", "ple.org (desk)", desk.size() + 6, 7},
    };
    constexpr double kPitch = 7.0 / 572, kLeft = 6.0 / 572, kPad = 0.008;
    for (const auto& c : cases) {
        const std::vector<VeskOCRLine> rows{terminalRow(c.head, 0), terminalRow(c.tail, 1),
                                            terminalRow("PORT=8080", 2)};
        const auto findings = SmartPrivacyRedactor::shared().detectSensitiveRegions(
            VeskOCRResult(rows), SmartPrivacyRedactor::allCategories(), QSize(572, 700));
        ASSERT_EQ(findings.size(), 2u) << c.name;
        const GlimraRect& head = findings[0].normalizedTopLeftRect;
        const GlimraRect& tail = findings[1].normalizedTopLeftRect;
        EXPECT_NEAR(head.minX(), kLeft + double(c.itemStart) * kPitch - kPad, 1e-9) << c.name;
        EXPECT_NEAR(head.maxX(), kLeft + double(c.head.size()) * kPitch + kPad, 1e-9) << c.name;
        EXPECT_NEAR(tail.minX(), kLeft - kPad, 1e-9) << c.name;
        EXPECT_NEAR(tail.maxX(), kLeft + double(c.itemEnd) * kPitch + kPad, 1e-9) << c.name;
        EXPECT_LT(head.maxY(), tail.minY() + 1e-9) << c.name;
    }
}

TEST(SmartPrivacyDetection, JudgesAListEntrysValueUnderTheNameOnTheRowAboveOrBelow) {
    const std::string hex = "7b9c5b7802887b46eef3d8d3eaa9e83c3048dc78";
    struct EntryCase {
        const char* name;
        std::vector<std::string> rows;
        std::vector<int> coveredRows;
    };
    const EntryCase cases[] = {
        {"a Kubernetes env list",
         {"env:", "- name: RABBIT_AUTH", "  value: " + hex, "- name: SMTP_PORT", "  value: \"25\""},
         {2}},
        {"JSON entries", {"{", "  \"name\": \"GITHUB_TOKEN\",", "  \"value\": \"" + hex + "\"", "}"}, {2}},
        {"JSON entries, the map opened on the name's row",
         {"[{\"name\": \"SMTP_PASSWORD\",", "  \"value\": \"summer.cloud.22\"},", "{\"name\": \"LOG_LEVEL\",",
          "  \"value\": \"summer.cloud.22\"}]"},
         {1}},
        {"a password's name makes a plain value one",
         {"- name: SMTP_PASSWORD", "  value: summer.cloud.22", "- name: LOG_LEVEL", "  value: info"},
         {1}},
        // A digest's, a plain name, or no entry above: the value's shape alone.
        {"a digest's name", {"- name: IMAGE_SHA", "  value: " + hex}, {}},
        {"an id's name read with a letter unnamed", {"- name: AUTH_REQUEST_\uFFFDD", "  value: " + hex}, {}},
        {"a token's name read with a letter unnamed", {"- name: AUTH_\uFFFDOKEN", "  value: " + hex}, {1}},
        {"a plain name", {"- name: NEWSLETTER", "  value: " + hex}, {}},
        {"no name above", {"labels:", "  value: " + hex}, {}},
        // A value of a secret's shape is one under any name.
        {"a describing name", {"- name: CLIENT_ID", "  value: Qk7xR2mN9pL4vT8sW3yZa1Bc"}, {1}},
        // The value's field first, the name's on the row after it.
        {"the value first",
         {"- value: summer.cloud.22", "  name: SMTP_PASSWORD", "- value: info", "  name: LOG_LEVEL"},
         {0}},
        {"the value first under a plain name", {"- value: " + hex, "  name: NEWSLETTER"}, {}},
        {"JSON fields, the value first", {"{\"value\": \"summer.cloud.22\",", " \"name\": \"DB_PASSWORD\"}"}, {0}},
        {"the value first, the next entry's name below is none of it",
         {"- value: summer.cloud.22", "- name: SMTP_PASSWORD", "  value: winter.field.31"},
         {2}},
        // The row's filler is words, as one letter repeated would read as a mask.
        {"the value first, wrapped onto the next row",
         {"- value: river.stone.lamp.river.stone.lamp.river.stone.lamp.river.stone.lamp.riv", "summer.cloud.22",
          "  name: SMTP_PASSWORD", "- value: info"},
         {0, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(rowsOfFindings(c.rows), c.coveredRows) << c.name;
}

// A Terraform block's value under the name its label gives, or under the
// block's `sensitive = true`; its other rows and harmless blocks stay.
TEST(SmartPrivacyDetection, JudgesABlocksValueUnderItsLabel) {
    struct BlockCase {
        const char* name;
        std::vector<std::string> rows;
        std::vector<int> coveredRows;
    };
    const BlockCase cases[] = {
        {"a password's label",
         {"variable \"db_password\" {", "  type      = string", "  default   = \"harbor.stone.24\"", "}"},
         {2}},
        {"marked sensitive after its default",
         {"variable \"ledger_blob\" {", "  type      = string", "  default   = \"harbor.stone.24\"",
          "  sensitive = true", "}"},
         {2}},
        {"marked sensitive before its default",
         {"variable \"ledger_blob\" {", "  sensitive = true", "  default   = \"harbor.stone.24\"", "}"},
         {2}},
        {"a harmless label", {"variable \"region\" {", "  default = \"eu-west-1\"", "}"}, {}},
        {"a harmless label, its neighbour's mark after the block",
         {"variable \"instance_type\" {", "  default = \"t3.micro\"", "}", "variable \"api_token\" {",
          "  sensitive = true", "}"},
         {}},
        {"a password's label with a reference", {"variable \"db_password\" {", "  default = var.fallback", "}"}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(rowsOfFindings(c.rows), c.coveredRows) << c.name;
}

TEST(SmartPrivacyDetection, CoversWhatACommandThatPrintsASecretPrints) {
    // Each page ends with a row as wide as the terminal (104 columns), so a
    // command reaches the right edge only where it wraps.
    const std::string& wide = kWidePageRow;
    const std::string kubectl =
        "billing % kubectl get secret orbit-creds -o jsonpath='{.data.square_conn}' | base64 -d; echo";
    const CoveredRowsCase cases[] = {
        {"a decoded value of any shape", {kubectl, "D7E11843B90D05EE8E202E98DC0DA0A5CD289288F58F5A99", wide}, {1}},
        {"as recognition read it",
         {"billing %_kubectl ost secret orbit-creds_-o jsonpath='{.data.square_conn}' | base64 -d; echo",
          "Odod0cTaCON-3C7EBVX1311)9860sk-aqp-mmzmy5T", "billing % systemctl cat app.service", wide},
         {1}},
        {"a value read as nothing", {kubectl, "", wide}, {1}},
        {"a store's field", {"$ vault kv get -field=password secret/app", "app:Winter2024", wide}, {1}},
        {"a store's value of rows",
         {"$ gcloud secrets versions access latest --secret=db", "tiger", "pixel", wide},
         {1, 2}},
        {"a secret string",
         {"$ aws secretsmanager get-secret-value --secret-id prod/db --query SecretString --output text",
          "tiger.pixel.39", wide},
         {1}},
        {"a variable under a password's name", {"PS C:\\app> $env:DB_PASSWORD", "Winter2024", wide}, {1}},
        {"up to the next thing read on its own",
         {kubectl, "T4cCN-gCjE8vXi3YJJ9B60sK-aqp-mmzmy5T", "HARBOR_REGION=eu-west-1",
          "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD % echo $BUILD", "32279416c0f1", wide},
         {1}},
        {"a command that wrapped",
         {"ana@build-07:~/app$ kubectl get secret orbit-platform-production-credentials -o jsonpath='{.data.token}'",
          " | base64 -d; echo", "tiger.pixel.39", wide},
         {2}},
        {"up to the next prompt, its bracket read as another",
         {"[ana@build-07 infraj$ kubectl get secret db-auth -o jsonpath='{.data.mobile}' | base64 -d; echo",
          "+54 9 11 7672-3142", "{ana@build-07 infra]$ cat Dockerfile", "FROM python:3.12-slim", wide},
         {1}},
        {"up to a PowerShell prompt after a shell's",
         {"$ kubectl get secret orbit-creds -o jsonpath='{.data.square_conn}' | base64 -d; echo",
          "T4cCN-gCjE8vXi3YJJ9B60sK-aqp-mmzmy5T", "PS /home/ana/deploy> $env:REGION='eu-west-1'",
          "PS /home/ana/deploy> $env:SPAN_ID = '9c41e07ab3d52e86'", wide},
         {1}},
        // A pager's prompt after the output, read with a sign after it or not.
        {"up to a pager's end",
         {kubectl, "dp.st.prd.25wGoc0FT2XHaIpxUVeKr9GWU41889eCzc9wUWMR", "page.txt (END)", wide},
         {1}},
        {"up to a pager's end, read alone", {kubectl, "tiger.pixel.39", "(END)!", wide}, {1}},
        {"up to more's prompt", {kubectl, "tiger.pixel.39", "--More--(87%)", wide}, {1}},
        // An interpreter's output after an input row that reads a secret.
        {"irb's output",
         {"irb(main):004:0> ENV[\"DB_PASSWORD\"]", "=> \"tulip.harbor.52\"", "irb(main):005:0> ENV[\"RAILS_ENV\"]",
          "=> \"production\"", wide},
         {1}},
        {"IPython's output",
         {"In [3]: os.environ[\"SMTP_PASSWORD\"]", "Out[3]: 'tulip.harbor.52'", "In [4]: 2 + 2", "Out[4]: 4", wide},
         {1}},
        {"node's output", {"> process.env.API_TOKEN", "'c0ffee41d2b7a9e85f3c6d1e0b4a7f92'", "> 1 + 1", "2", wide}, {1}},
        // A variable or setting under a name that says nothing, printed as a key's capital hex.
        {"irb's key under a plain name",
         {"irb(main):005:0> ENV[\"MOBILE_CONTENTFUL_MGMT\"]", "=> \"884CAB16F84A10441D\"",
          "irb(main):006:0> ENV[\"RELEASE\"]", "=> \"11f6ad8ec52a2984abaafd7c3b516503785c2072\"", wide},
         {1}},
        {"irb's key, its quotes read as stars and its bracket as a parenthesis",
         {"irb(main):005:0> ENV(*MOBILE_CONTENTFUL_MGMT*]", "=> *884CAB16F84A10441D*",
          "irb(main):006:0> ENV[*RELEASE*]", "=> *11f6ad8ec52a2984abaafd7c3b516503785c2072*", wide},
         {1}},
        {"irb's key under a name read with characters not named",
         {"irb(main):005:0> ENV(*M\uFFFDB\uFFFD\uFFFDE_C\uFFFDNTENTTUU_MGM\uFFFD*)", "=> *884CAB16F84A10441D*", wide},
         {1}},
        {"node's setting",
         {"> config.JUNIPER_VONAGE_NEW", "'B47FD93266669BC8E6EE4D362D85BF4733BFE2D7FE1C'", "> config.PORT", "'8080'",
          wide},
         {1}},
        {"a credential store's field",
         {"irb(main):002:0> Rails.application.credentials.smtp", "=> \"tulip.harbor.52\"", wide},
         {1}},
        // A command that makes a new secret, or prints a login's token.
        {"a framework's key shown",
         {"$ php artisan key:generate --show", "base64:Tyde24pwjECw7Cs6yI23DPg7EcLvbQxWoN21o/s8kqk=",
          "$ php artisan config:cache", "   INFO  Configuration cached successfully.", wide},
         {1}},
        {"a framework's secret",
         {"ana@build-07:~/app$ bin/rails secret",
          "9f2c4e1a7b3d5f60819a2b3c4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6d7e8f90a1b2c3d4e5f6",
          "ana@build-07:~/app$ ls", wide},
         {1}},
        {"a login's token", {"$ gcloud auth print-access-token", "ya29.c.b0Aaekm1KqWuTQ3xZp9YhA7d", wide}, {1}},
        {"a key set, not shown",
         {"$ php artisan key:generate", "   INFO  Application key set successfully.", wide},
         {}},
        {"a token piped on",
         {"$ gh auth token | docker login ghcr.io -u ana --password-stdin", "Login Succeeded", wide},
         {}},
        {"a command's help", {"$ gh auth token --help", "Print the authentication token gh uses", wide}, {}},
        // Nothing secret printed.
        {"an interpreter's harmless output",
         {"irb(main):006:0> ENV[\"IMAGE_TAG\"]", "=> \"2.18.46\"", "irb(main):007:0> ENV[\"GIT_SHA\"]",
          "=> \"11f6ad8ec52a2984abaafd7c3b516503785c2072\"", wide},
         {}},
        {"plain names' harmless capitals",
         {"irb(main):008:0> ENV[\"THEME\"]", "=> \"DEADBEEFCAFEFACE\"", "irb(main):009:0> ENV[\"BUILD_NUMBER\"]",
          "=> \"20261217\"", "> config.REGION", "'EU-WEST-1'", wide},
         {}},
        {"plain names' harmless capitals, their quotes read as stars",
         {"irb(main):008:0> ENV(*THEME*]", "=> *DEADBEEFCAFEFACE*", "irb(main):009:0> ENV[\u201cBUILD_NUMBER\u201d]",
          "=> *20261217*", wide},
         {}},
        {"a variable read in code", {"    token = ENV[\"API_TOKEN\"]", "    headers = build_headers(token)", wide}, {}},
        {"a word decoded", {"billing % echo aGk= | base64 -d", "hi", wide}, {}},
        {"the list of secrets",
         {"billing % kubectl get secrets", "NAME          TYPE     DATA   AGE", "app-secrets   Opaque   3      5d",
          wide},
         {}},
        {"a field that says what it is", {"$ vault kv get -field=url secret/app", "vault.internal", wide}, {}},
        {"a secret's name", {"$ kubectl get secret app -o jsonpath='{.metadata.name}'", "app-secrets", wide}, {}},
        {"a variable that names a build", {"billing % echo $BUILD", "32279416c0f1", wide}, {}},
    };
    ASSERT_EQ(wide.size(), cases[8].rows[0].size());
    for (const auto& c : cases) EXPECT_EQ(coveredRowsOf(c.rows), c.coveredRows) << c.name;
    // Printed without a line break, the value is covered up to the prompt after it.
    const std::string value = "00gd0cT4cCN-gCjE8vXi3YJJ9B60sK-aqp-mmzmy5T";
    const std::vector<VeskOCRLine> rows{line("ana@build-07:~/app$ op read op://ops/db/credential"),
                                        line(value + "ana@build-07:~/app$ ls", QRectF(0.1, 0.45, 0.6, 0.04))};
    const auto findings = scan(rows);
    ASSERT_EQ(findings.size(), 1u);
    const double n = QString::fromStdString(value + "ana@build-07:~/app$ ls").size();
    EXPECT_NEAR(findings[0].normalizedTopLeftRect.maxX(), 0.1 + double(value.size()) / n * 0.6 + 0.008, 1e-9);
}

TEST(SmartPrivacyDetection, ReadsAnAtSignMisreadAsALetterOnlyWhereAnAddressIsMeant) {
    const SpanCase cases[] = {
        // Signs and capitals that never join the parts of a host name.
        {"Write to ", "alice.johnson&example.com", C::email},
        {"Write to ", "alice.johnsonQexample.com", C::email},
        {"Write to ", "bobGmail.example.org", C::email},
        {"# owner: ", "marta.silva\u00dfexample.com", C::email},
        {"contact: ", "kofi.kowalska\u20accorp.example.net", C::email},
        // Small letters, with a mail word on the line or a "+"/"_" no host name has.
        {"Contact: ", "alice.johnsondexample.com", C::email},
        // The space after the label read as "_".
        {"contact:", "_mehmet.mensahdexample.com", C::email},
        {"ADMIN_EMAIL=", "alice.johnsondexample.com", C::email},
        {"ADMIN_EMAIL=", "qwmrzt.plokvnst\u00e9hujyb.example.com", C::email},
        {"Contact: ", "alice.johnson\u00e8example.com", C::email},
        {"E-posta: ", "ayse.yilmazdornek.com.tr", C::email},
        {"Billing ", "j.doe+billingdmail.example.org", C::email},
        {"INTERNAL_API=\"", "aylin_fischerdacme-corp.example", C::email},
        {"Reply to ", "first_lastdexample.net", C::email},
        {"From: ", "bobdexample.org", C::email},
        // The label of a person to reach says so too.
        {"# owner: ", "ana.haddadeexample.com", C::email},
        {"maintainer: ", "yuki.bergdcorp.example.net", C::email},
        // Host names, file names, links and ordinary words stay as they are.
        {"Open ", "docs.example.com", std::nullopt},
        {"Mail server ", "www.reddit.com", std::nullopt},
        {"Contact page https://docs.example.com", "", std::nullopt},
        {"Mail ", "readme.md and config.json", std::nullopt},
        {"Mail server ", "caf\u00e9.example.com", std::nullopt},
        {"Email ", "addressed to the editorial board.", std::nullopt},
        {"Email ", "MYGROUP.ORG", std::nullopt},
        {"Open ", "stra\u00dfe.example.com", std::nullopt},
        // A letter the ink could not name inside a host: one letter after it is no host's name.
        {"{'port': 8443, 'db_host': '", "cdn.acme-co\uFFFDp.example.com", std::nullopt},
        // A host's name under a key that names a host, a letter of it unread;
        // the account under the key beside it is an address.
        {"host ", "smtp.ops.e\uFFFDample.org", std::nullopt},
        {"SMTP_HOST=", "mail.corp\uFFFDexample.net", std::nullopt},
        {"$ swaks --server ", "relay.e\uFFFDample.com --port 587", std::nullopt},
        {"SMTP_USER=", "ana.silva\uFFFDexample.org", C::email},
        {"Send mail to ", "alice@example.com", C::email},
    };
    for (const auto& c : cases) expectSpans(c);

    // Read as one misread: an address after the "=" of a property read as a
    // sign recognition could not name, one in curly quotes, one whose dots
    // all read as commas (on a CSV row only its own field's and the host's
    // first two parts; a comma before a space parts no field), also with its
    // "@" misread after a name of parts.
    const ExactCase exact[] = {
        {"java -Dcontact\uFFFD", "ananovak&mail.e\uFFFDample.net", "\" -jar app.jar"},
        {"SetEnv REPLY_TO \u201c", "kofi.rossi\uFFFDe\uFFFDample.com", "\u201d"},
        {"on-call: ", "aylin,fischer@corp,example,net", ""},
        {"4709,Jane Iyer,jane,", "iyer@example,com", ",pro,2024-04-13"},
        {"contact: ", "lars,tanaka\u00dfcorp,example,net", ", tel, and fax"},
        {"owner ", "mei.lin\u00dfops,example,org", ""},
        {"reviewer: ", "ana,li\uFFFDexample,com", ""},
        // An underlined row's dots read as "_" in the host, the "@" perhaps
        // with a letter before it; a host of "_" parts without a common
        // top-level domain, or one a ":" follows, is a name.
        {"6484,Noah Mensah,noah,", "mensahG@corp_example_net", ",team,2026-02-06"},
        {"6484,Noah Mensah,noah,", "mensah@corp\u201aexample_net", ",team,2026-02-06"},
        {"owner: ", "ana.haddad@mail.example_org", "_/ rack 4"},
        {"psql -U app@db_primary_internal -c 'select 1'", "", ""},
        {"ssh deploy@build_07 && scp ci@stage_de:/srv/app.tar .", "", ""},
        {"7,ana@cache_01,net,team", "", ""},
        // A small font's comma after the address read as "\u00bb".
        {"# owner: ", "aylin.doe\uFFFDexample.com", "\u00bb tel. +3"},
        {"loaded deploy.config\uFFFDstaging.yaml\u00bb from git", "", ""},
        {"tagged release-v1.24\uFFFD3.0\u00bb on main", "", ""},
        // A label or a file name before the address, glued to it by a
        // row's end or a sign, is no part of it.
        {"See:Contact ", "mehmet.moreau@example.org", ""},
        {"$ grep -i owner README.mdContact ", "mehmet.moreau\u00dfexample.org", ", tel. 074-335 05"},
        {"f(a@b,c) and x@w,bias and ana@host, bob@host", "", ""},
        // Options whose letters went unread, joined over their gaps, make no address.
        {"$ java -\uFFFDss\uFFFD512k -Dlog.sink.host", "", ""},
        {"node -\uFFFDmax\uFFFD4096 -Rtrace.hub.io", "", ""},
        // Words with a "\u00df" between commas are no address.
        {"Lieferung: Hauptstra\u00dfe,berlin,de und Ma\u00dfe,gewichte,preise", "", ""},
        {"tags: gro\u00dfe,kleine,mittel", "", ""},
    };
    for (const auto& c : exact) expectCoversExactly(c);

    // The address beside a phone, apart by a "/" that joins the two as one token.
    const auto beside = categoriesOf(scan({line("on-call: diego.fischer\uFFFDexample.org / +41 71 686 57 98")}));
    EXPECT_EQ(std::count(beside.begin(), beside.end(), C::email), 1);

    // So does a phone's label beside the address.
    const auto onCall = categoriesOf(scan({line("on-call: kofi.silvadexample.org  phone: +82 10-4280-1032")}));
    EXPECT_EQ(names(onCall), names({C::email, C::phoneNumber}));

    // The spaces around the "/" read as "_" too; an "_" inside a word is no space.
    const auto underscored = categoriesOf(scan({line("#_owner: sofia.rossidexample.org_/_+62_812-9320-3142")}));
    EXPECT_EQ(names(underscored), names({C::email, C::phoneNumber}));
    EXPECT_EQ(names(categoriesOf(scan({line("# owner: backup.hostdexample.org_v2 / rack 4")}))), "");

    // An address whose host's rest was lost in reading, on a line that names
    // a person to reach; a login or a prompt's user and host is none.
    const auto cut = categoriesOf(scan({line("on-call: priya.mensah@examp  phone: 07564 028587")}));
    EXPECT_EQ(names(cut), names({C::email, C::phoneNumber}));
    const ExactCase cutShort[] = {
        {"owner: ", "ana.li@corp", " (backend)"},
        {"marta.li@build-07:~/svc/billing$ cat OWNERS", "", ""},
        {"Contact the team: ssh ops.bot@bastion -p 2222", "", ""},
        {"on-call: see ana.li@corp:/srv/rota.txt", "", ""},
        {"deploy ana.li@corp and restart", "", ""},
    };
    for (const auto& c : cutShort) expectCoversExactly(c);

    // A real address beside a host name is the one finding, and it stays whole.
    const auto findings = scan({line("Mail bob@example.com or docs.example.org")});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].maskedPreview, "bo•••m");
}

TEST(SmartPrivacyDetection, PadsCoversByTheLineHeightAndKeepsLowConfidenceFindings) {
    // A 400 × 100 image with 20 px lines: 30 % of the line height is 6 px,
    // more than the fixed 0.008 × 400 = 3.2 px and 0.006 × 100 = 0.6 px.
    VeskOCRLine text("key ghp_0123456789abcdefghijABCDEFGHIJ", QRectF(0.1, 0.4, 0.8, 0.2), 0.05f);
    text.words = {{"key", QRectF(0.1, 0.4, 0.04, 0.2)},
                  {"ghp_0123456789abcdefghijABCDEFGHIJ", QRectF(0.2, 0.4, 0.7, 0.2)}};
    const auto findings = SmartPrivacyRedactor::shared().detectSensitiveRegions(
        VeskOCRResult({text}), SmartPrivacyRedactor::allCategories(), QSize(400, 100));
    ASSERT_EQ(findings.size(), 1u);
    const GlimraRect& r = findings[0].normalizedTopLeftRect;
    EXPECT_NEAR(r.minX(), 0.2 - 6.0 / 400, 1e-9);
    EXPECT_NEAR(r.maxX(), 0.9 + 6.0 / 400, 1e-9);
    EXPECT_NEAR(r.minY(), 0.4 - 6.0 / 100, 1e-9);
    EXPECT_NEAR(r.maxY(), 0.6 + 6.0 / 100, 1e-9);
}

TEST(SmartPrivacyDetection, HonoursTheEnabledCategories) {
    const VeskOCRLine text = line("password=alice@example.com 192.168.0.9");
    EXPECT_TRUE(scan({text}, {}).empty());
    EXPECT_EQ(names(categoriesOf(scan({text}, {C::email}))), names({C::email}));
    // With the assignment detector off, the e-mail inside it is found.
    EXPECT_EQ(names(categoriesOf(scan({text}, {C::email, C::ipAddress}))), names({C::email, C::ipAddress}));
}

TEST(SmartPrivacyDetection, KeepsLineOrderAndSkipsEmptyLines) {
    const auto findings = scan({line("192.168.0.1"), line(""), line("x@y.io"), line("10.0.0.1")});
    EXPECT_EQ(names(categoriesOf(findings)), names({C::ipAddress, C::email, C::ipAddress}));
}

struct RectCase {
    const char* name;
    std::string text;
    QRectF box;
    double left, top, right, bottom;
};

TEST(SmartPrivacyDetection, PlacesEqualWidthCharactersWithPadding) {
    // 20 characters; the e-mail takes the first 9.
    const std::string text = "abc@de.fg xxxxxxxxxx";
    const RectCase cases[] = {
        {"inside", text, QRectF(0.1, 0.7, 0.5, 0.05), 0.092, 0.244, 0.1 + 0.45 * 0.5 + 0.008, 0.306},
        {"left edge", text, QRectF(0.0, 0.7, 0.5, 0.05), 0.0, 0.244, 0.45 * 0.5 + 0.008, 0.306},
        {"right edge", "xxxxxxxxxx abc@de.fg", QRectF(0.5, 0.7, 0.5, 0.05), 0.5 + 0.55 * 0.5 - 0.008, 0.244, 1.0,
         0.306},
        {"top edge", text, QRectF(0.1, 0.96, 0.5, 0.04), 0.092, 0.0, 0.333, 0.046},
        // A degenerate box squeezed against the right edge still yields a coverable rectangle.
        {"squeezed", "xxxxxxxxxx abc@de.fg", QRectF(0.995, 0.5, 0.0, 0.0), 0.9925, 0.494, 1.0075, 0.516},
    };
    for (const auto& c : cases) {
        const auto findings = scan({line(c.text, c.box)}, {C::email});
        ASSERT_EQ(findings.size(), 1u) << c.name;
        const GlimraRect& r = findings[0].normalizedTopLeftRect;
        EXPECT_NEAR(r.minX(), c.left, 1e-9) << c.name;
        EXPECT_NEAR(r.minY(), c.top, 1e-9) << c.name;
        EXPECT_NEAR(r.maxX(), c.right, 1e-9) << c.name;
        EXPECT_NEAR(r.maxY(), c.bottom, 1e-9) << c.name;
    }
}

TEST(SmartPrivacyDetection, CoversWholeWordsWhereWordBoxesAreKnown) {
    // Wide letters first: equal widths would put the token well left of where it is drawn.
    VeskOCRLine wide = line("WWWWWW MMMM ghp_0123456789abcdefghijABCDEFGHIJ", QRectF(0.1, 0.5, 0.6, 0.04));
    wide.words = {{"WWWWWW", QRectF(0.1, 0.5, 0.2, 0.04)},
                  {"MMMM", QRectF(0.31, 0.5, 0.12, 0.04)},
                  {"ghp_0123456789abcdefghijABCDEFGHIJ", QRectF(0.44, 0.495, 0.26, 0.045)}};
    auto findings = scan({wide});
    ASSERT_EQ(findings.size(), 1u);
    GlimraRect r = findings[0].normalizedTopLeftRect;
    // The padding stops half-way to the word before, whose ink stays clear.
    EXPECT_NEAR(r.minX(), (0.43 + 0.44) / 2, 1e-9);
    EXPECT_NEAR(r.maxX(), 0.70 + 0.008, 1e-9);
    // The taller word box widens the line's own height.
    EXPECT_NEAR(r.minY(), 1 - 0.54 - 0.006, 1e-9);
    EXPECT_NEAR(r.maxY(), 1 - 0.495 + 0.006, 1e-9);

    // A match that starts inside a word covers that word from its first
    // character's share on (a third of a character's slack); one across
    // words covers all of them.
    VeskOCRLine mixed = line("mail:bob@example.org and +90 532 123 45 67", QRectF(0.0, 0.2, 1.0, 0.05));
    mixed.words = {{"mail:bob@example.org", QRectF(0.0, 0.2, 0.3, 0.05)},
                   {"and", QRectF(0.32, 0.2, 0.05, 0.05)},
                   {"+90", QRectF(0.4, 0.2, 0.05, 0.05)},
                   {"532", QRectF(0.46, 0.2, 0.05, 0.05)},
                   {"123", QRectF(0.52, 0.2, 0.05, 0.05)},
                   {"45", QRectF(0.58, 0.2, 0.04, 0.05)},
                   {"67", QRectF(0.63, 0.2, 0.04, 0.05)}};
    findings = scan({mixed});
    ASSERT_EQ(names(categoriesOf(findings)), names({C::email, C::phoneNumber}));
    EXPECT_NEAR(findings[0].normalizedTopLeftRect.minX(), (5.0 - 0.3) / 20 * 0.3, 1e-9);
    EXPECT_NEAR(findings[0].normalizedTopLeftRect.maxX(), 0.308, 1e-9);
    EXPECT_NEAR(findings[1].normalizedTopLeftRect.minX(), 0.392, 1e-9);
    EXPECT_NEAR(findings[1].normalizedTopLeftRect.maxX(), 0.678, 1e-9);

    // Words that don't match the line text fall back to equal widths.
    VeskOCRLine stray = line("abc@de.fg xxxxxxxxxx", QRectF(0.1, 0.7, 0.5, 0.05));
    stray.words = {{"abc@de.fq", QRectF(0.5, 0.7, 0.1, 0.05)}, {"xxxxxxxxxx", QRectF(0.6, 0.7, 0.1, 0.05)}};
    findings = scan({stray});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NEAR(findings[0].normalizedTopLeftRect.minX(), 0.092, 1e-9);
}

// A row of monospaced text with the words as the recogniser boxes them:
// `pitch` per character from `left`, a word's box from its first character
// to its last.
VeskOCRLine monospacedRow(const std::string& text, double left = 0.0, double pitch = 0.01) {
    VeskOCRLine row = line(text, QRectF(left, 0.5, pitch * double(text.size()), 0.04));
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        row.words.push_back({text.substr(start, end - start),
                             QRectF(left + pitch * double(start), 0.5, pitch * double(end - start), 0.04)});
        start = text.find_first_not_of(' ', end);
        if (start == std::string::npos) break;
    }
    return row;
}

TEST(SmartPrivacyDetection, CoversAFieldFromItsFirstCharacterToItsLast) {
    // The fields of a CSV row, written together: the id and name before the
    // address keep their ink.
    const std::string row = "9147,Kofi Chen,kofi.chen@example.com,\"+20 10 5090 5894\",pro,2022-03-03";
    const double pitch = 0.01;
    auto at = [&](const std::string& part) { return pitch * double(row.find(part)); };
    auto findings = scan({monospacedRow(row)});
    ASSERT_EQ(names(categoriesOf(findings)), names({C::email, C::phoneNumber}));
    // A third of a character's slack before each: a "," drawn in the middle of its cell keeps its ink.
    EXPECT_NEAR(findings[0].normalizedTopLeftRect.minX(), at("kofi.") - 0.3 * pitch, 1e-9);
    EXPECT_GE(findings[0].normalizedTopLeftRect.maxX(), at(",\"+"));
    EXPECT_NEAR(findings[1].normalizedTopLeftRect.minX(), at("+20") - 0.3 * pitch, 1e-9);
    EXPECT_GE(findings[1].normalizedTopLeftRect.maxX(), at("\",pro"));

    // A field after a space: the padding stops half-way to the field before.
    const std::string spaced = "7702,Yuki Tanaka, yuki.tanaka@example.com,pro";
    findings = scan({monospacedRow(spaced)});
    ASSERT_EQ(names(categoriesOf(findings)), names({C::email}));
    EXPECT_NEAR(findings[0].normalizedTopLeftRect.minX(), pitch * (double(spaced.find(" yuki")) + 0.5), 1e-9);
}

TEST(SmartPrivacyDetection, MasksPreviewsByLength) {
    const std::pair<std::string, std::string> cases[] = {
        {"a@b.cd", "••••"},
        {"ab@c.de", "a•••e"},
        {"abcde@fg.hi", "a•••i"},
        {"abcdef@gh.ij", "ab•••j"},
        {"abcdefghij@kl.mn", "abc•••mn"},
    };
    for (const auto& [email, preview] : cases) {
        const auto findings = scan({line("to " + email)});
        ASSERT_EQ(findings.size(), 1u) << email;
        EXPECT_EQ(findings[0].maskedPreview, preview) << email;
    }
    // User-perceived characters: a base letter with its combining accent stays whole.
    const auto accented = scan({line("secret=çğüşöıİİe\u0301")});
    ASSERT_EQ(accented.size(), 1u);
    EXPECT_EQ(accented[0].maskedPreview, "sec•••İe\u0301");
}

TEST(SmartPrivacyDetection, GivesTheSameFindingsFromSeveralThreadsAtOnce) {
    const std::vector<VeskOCRLine> lines{
        line("password=alice@example.com"), line("IBAN TR33 0006 1005 1978 6457 8413 26"),
        line("4111 1111 1111 1111 and 10000000146"), line("+90 532 123 45 67 at 10.1.2.3")};
    const std::string expected = names(categoriesOf(scan(lines)));
    ASSERT_EQ(expected,
              names({C::secretAssignment, C::iban, C::creditCard, C::turkishID, C::phoneNumber, C::ipAddress}));
    std::vector<std::string> seen(6);
    std::vector<std::thread> threads;
    for (auto& result : seen)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                const std::string got = names(categoriesOf(scan(lines)));
                if (got != expected) {
                    result = got;
                    return;
                }
            }
            result = expected;
        });
    for (auto& t : threads) t.join();
    for (const auto& result : seen) EXPECT_EQ(result, expected);
}

TEST(SmartPrivacyChecks, LuhnAndTurkishIdentityNumbers) {
    const std::pair<const char*, bool> luhn[] = {
        {"4111111111111111", true},    {"4111-1111 1111-1111", true},
        {"4111111111111112", false},   {"4222222222222", true},
        {"1234567890123456785", true}, {"12345678901234567855", false},
        {"049927398716", false},       {"", false},
    };
    for (const auto& [text, valid] : luhn) EXPECT_EQ(SmartPrivacyRedactor::passesLuhnCheck(text), valid) << text;

    const std::pair<const char*, bool> tckn[] = {
        {"10000000146", true},
        {"12345678950", true},
        {"100 000 001 46", true},
        // A negative remainder for the tenth digit is taken into 0...9.
        {"19090909018", true},
        {"10000000147", false},
        {"10000000156", false},
        {"01000000146", false},
        {"1000000014", false},
        {"100000001460", false},
    };
    for (const auto& [text, valid] : tckn) EXPECT_EQ(SmartPrivacyRedactor::isValidTurkishID(text), valid) << text;
}

} // namespace

TEST(SmartPrivacyDetection, CoversPasswordsThatToolsTakeOrPrintWithoutAName) {
    // As above: a row as wide as the terminal last.
    const std::string& wide = kWidePageRow;
    const CoveredRowsCase cases[] = {
        // A password manager's value, alone on the row under its command.
        {"secret-tool lookup", {"$ secret-tool lookup service db-ember user priya", "pz58-0kbq-d519", wide}, {1}},
        {"bw get password",
         {"$ bw get username gitlab.example.com", "priya", "$ bw get password gitlab.example.com", "monday-G9298",
          wide},
         {3}},
        {"systemd-creds cat",
         {"$ systemd-run -P --wait -p LoadCredential=db-password:/etc/credstore/db-password systemd-creds cat "
          "db-password",
          "harbor.stone.24", wide},
         {1}},
        {"systemd-creds decrypt",
         {"$ systemd-creds decrypt /etc/credstore.encrypted/api-token -", "tulip-7Qx9", wide},
         {1}},
        {"gopass show -o", {"$ gopass show -o team/vpn.example.com", "Winter2024!x", wide}, {1}},
        {"heroku auth:token",
         {"$ heroku auth:token", " \u203a   Warning: token will expire 2026-10-12",
          "HRKU-3f6c2a9e-41b7-4d0e-9a53-8c1e7b2d4f60", wide},
         {2}},
        {"heroku auth:token, its notice's mark read as a prompt",
         {"$ heroku auth:token", " >   Warning: token will expire 2026-10-12",
          "HRKU-3f6c2a9e-41b7-4d0e-9a53-8c1e7b2d4f60", wide},
         {2}},
        {"one row, then a prompt misread",
         {"(.venv) omar@laptop:~/infra$ heroku auth:token", "HRKU-3f6c2a9e-41b7-4d0e-9a53-8c1e7b2d4f60",
          "(-venv) omar@laptop:~/infra5 cat certs/tls.key", wide},
         {1}},
        // What such a command prints that says what it is, or nothing secret.
        {"op read of a user name", {"$ op read \"op://Infra/db-prod/username\"", "svc_ledger", wide}, {}},
        {"bw get username", {"$ bw get username gitlab.example.com", "deploy", wide}, {}},
        {"gopass ls", {"$ gopass ls --flat | grep -c vpn", "3", wide}, {}},
        {"pass show -c",
         {"$ pass show -c web/github.com", "Copied web/github.com to clipboard. Will clear in 45 seconds.", wide},
         {}},
        {"secret-tool search",
         {"$ secret-tool search service smtp", "[/org/freedesktop/secrets/collection/login/7]",
          "label = smtp for priya", wide},
         {}},
        // A password an SQL client or a tool takes by its place.
        {"isql DSN user password", {"$ isql -v Reporting sa GA8RhFawiOOtk5KOzkNf", "| Connected! |", wide}, {0}},
        {"db2 connect using", {"$ db2 connect to LEDGER user etl using tide-4Kp2-Lm", wide}, {0}},
        {"composer http-basic",
         {"$ composer config --global http-basic.repo.example.com deploy Qm7-tRx2-pL9w", wide},
         {0}},
        {"a value piped into docker secret create",
         {"$ echo -n 'harbor.stone.24' | docker secret create db_password -", wide},
         {0}},
        {"a value piped into systemd-creds encrypt",
         {"$ printf %s 'tulip-7Qx9' | systemd-creds encrypt --name=api-token - /etc/credstore.encrypted/api-token",
          wide},
         {0}},
        // The same tools without a password.
        {"isql without one", {"$ isql -v Reporting", wide}, {}},
        {"db2 connect without one", {"$ db2 connect to LEDGER user etl", wide}, {}},
        {"composer of another setting",
         {"$ composer config repositories.acme vcs https://git.example.com/acme", wide},
         {}},
        {"a variable piped into docker secret create",
         {"$ printf '%s' \"$DB_PASSWORD\" | docker secret create db_password_v2 -", wide},
         {}},
        // .properties: a value continued with "\", a blank separator.
        {"a key continued",
         {"quarkus.jwt.signing-key=otOvBn+1I4BvnYWVFgNv/CXGttZehO\\", "        GOyTeQUtgJ4Lm6mCADAh0wXXHirpG0\\",
          "        P0AA7sKLdK4FAhcYb", "quarkus.server.port: 8080", wide},
         {0, 1, 2}},
        {"a list of hosts continued",
         {"app.cors.allowed-origins=https://api.example.com,\\", "    https://admin.example.com,\\",
          "    https://www.example.com", wide},
         {}},
        {"blank separators",
         {"quarkus.paypal ztxgksss31g7aoj0vwnmvip5qvuxixtnl8jgaenf5f3550bu5bkj92hu77pzubnxf613rs4v1id2hmf",
          "db.password   s3cr3t-Kv9", "app.feature.signup.enabled true", "app.server.port 8443",
          "app.keystore.path classpath:keystore.p12", "app.version 2.14.3", "www.example.com 443", wide},
         {0, 1}},
        // References and public data beside them.
        {"an env: reference",
         {"MONGO_PASSWORD=env:MONGO_PASSWORD", "  mongo_password: env:MONGO_PASSWORD", "app.secret.ref=env:APP_SECRET",
          "REDIS_PASSWORD=file:/run/secrets/redis_password", wide},
         {}},
        {"a certificate's data cut by the row's end",
         {"    certificate-authority-data: LS0tLS1CRUdJTiBDRVJUSUZJQ0FURS0tLS0tC", wide},
         {}},
        // A Kafka client's JAAS line.
        {"kafka jaas",
         {"sasl.jaas.config=org.apache.kafka.common.security.plain.PlainLoginModule required username=\"app\" "
          "password=\"tide-4Kp2-Lm\";",
          "security.protocol=SASL_SSL", wide},
         {0}},
        // Its password's name cut by the row's end.
        {"kafka jaas wrapped",
         {"sasl.jaas.config=org.apache.kafka.common.security.scram.ScramLoginModule required username=\"svc1\" passwo",
          "rd=\"falcon.stone.83\";", "security.protocol=SASL_SSL", wide},
         {1}},
        {"kafka jaas wrapped, its password a reference",
         {"sasl.jaas.config=org.apache.kafka.common.security.scram.ScramLoginModule required username=\"svc1\" passwo",
          "rd=\"${KAFKA_PASSWORD}\";", wide},
         {}},
        {"a wrapped row's next assignment under a harmless name",
         {"sasl.jaas.config=org.apache.kafka.common.security.scram.ScramLoginModule required username=\"svc1\" realm",
          "_hint=\"falcon.stone.83\";", wide},
         {}},
    };
    for (const auto& c : cases) EXPECT_EQ(coveredRowsOf(c.rows), c.coveredRows) << c.name;
}
namespace {

// A kubeconfig's certificates and server, and a key picked by its id, are
// left; the private key's value beside them is covered.
TEST(SmartPrivacyDetection, LeavesPublicCertificatesAndKeyIdsOfAKubeconfigPage) {
    const auto findings = scan(linesOnRows({
        "certificate-authority-data: LSOtLS1CRUdITiBDRVIUSUZIQOFURSOtLSOtCMYUZNOXdM1BU29EdFUVUVLIUXgrVOO",
        "ZYTGYRXBKUEV6DTF2TABXSOtEZZFqQOtFwW1CeUNnYmdNbDFhCLOtLSOtRUSEIENFULRIRKLDQVRFLSOtLSOK",
        "server: https://127.0.0.1:6443",
        "client-certificate-data: LSOtLS1CRUdJITLEDRVIUSUZIQOFURSOtLSOtCjIGUM1UL29DaxXNuZahiManTcuUnzTGovac",
        "client-key-data: LS0tLS1CRUdJTiBFQyBQUklWQVRFIEtFWS0tLS0tCm1FZ2xPSC9uSWhVaGVCNkJMdytVaXBw",
        "$ duplicity --encrypt-key 7DC7401C7D383EF6 /etc file:///mnt/usb/etc",
    }));
    EXPECT_EQ(rowsCovered(findings), std::vector<double>{0.5}) << names(categoriesOf(findings));
}

} // namespace

namespace {

// The texts a line's findings cover, by where their boxes stand on the line.
std::vector<std::string> coveredTexts(const std::string& text) {
    const QString line16 = QString::fromStdString(text);
    const double n = line16.size();
    std::vector<std::string> out;
    for (const auto& f : scan({line(text)})) {
        const auto& r = f.normalizedTopLeftRect;
        const auto start = std::max<qsizetype>(std::lround((r.minX() + 0.008 - 0.1) / 0.6 * n), 0);
        const auto end = std::min<qsizetype>(std::lround((r.maxX() - 0.008 - 0.1) / 0.6 * n), line16.size());
        out.push_back(line16.mid(start, end - start).toStdString());
    }
    return out;
}

struct CoveredCase {
    std::string text;
    std::vector<std::string> covered;
};

void expectCovered(const CoveredCase (&cases)[], std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) EXPECT_EQ(coveredTexts(cases[k].text), cases[k].covered) << cases[k].text;
}

// 64 printable characters but quotes and "\\", as a salt generator draws them.
std::string saltOf(unsigned seed) {
    const std::string signs =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789`~!@#$%^&*()-_=+[]{}|;:,.<>/?";
    std::string salt;
    for (int i = 0; i < 64; ++i) {
        seed = seed * 1103515245u + 12345u;
        salt += signs[(seed >> 16) % signs.size()];
    }
    return salt;
}

} // namespace

TEST(SmartPrivacyDetection, CoversAPhpDefinesSecretAndLeavesItsSettings) {
    const char* const saltNames[] = {"AUTH_KEY",  "SECURE_AUTH_KEY",  "LOGGED_IN_KEY",  "NONCE_KEY",
                                     "AUTH_SALT", "SECURE_AUTH_SALT", "LOGGED_IN_SALT", "NONCE_SALT"};
    for (unsigned seed = 0; seed < 100; ++seed) {
        const std::string salt = saltOf(seed);
        const std::string name = saltNames[seed % 8];
        const std::string space = seed % 3 == 0 ? " " : "";
        const std::string text = "define(" + space + "'" + name + "', '" + salt + "'" + space + ");";
        EXPECT_EQ(coveredTexts(text), std::vector<std::string>{salt}) << text;
    }
    // A "|" in a salt, even at its start, and one read for a "_" in a token's name.
    const CoveredCase cases[] = {
        {"define('AUTH_SALT', ']K:2geD6g[[9#5.fpvVNRd8%b~aO++|/sF68O@d3;Xpp/)H;U@p3!lW5#|_NVIc,');",
         {"]K:2geD6g[[9#5.fpvVNRd8%b~aO++|/sF68O@d3;Xpp/)H;U@p3!lW5#|_NVIc,"}},
        {"define('NONCE_KEY', '|x8#Lq;Zp]K:2geD6g[[9#5.fpvVNRd8%b~aO++|/sF68O@d3;Xpp/)H;U@p3!lW5');",
         {"|x8#Lq;Zp]K:2geD6g[[9#5.fpvVNRd8%b~aO++|/sF68O@d3;Xpp/)H;U@p3!lW5"}},
        {"define('DB_PASSWORD', 'tiger.stone.49');", {"tiger.stone.49"}},
        {"define( 'DB_PASSWORD', 'Kv9#mRx2!pLq' );", {"Kv9#mRx2!pLq"}},
        // Settings beside them, and the placeholder a fresh install ships.
        {"define('WP_DEBUG', false);", {}},
        {"define('DB_HOST', 'localhost');", {}},
        {"define('DB_NAME', 'wordpress');", {}},
        {"define('DB_USER', 'wp_admin');", {}},
        {"define('WP_HOME', 'https://www.example.com/blog');", {}},
        {"define('WP_CACHE_KEY_SALT', 'example.com_');", {}},
        {"define('SECURE_AUTH_KEY', 'put your unique phrase here');", {}},
        {"define('WP_LANGS', 'en|de|fr');", {}},
        {"define('DB_PASSWORD', getenv('DB_PASSWORD'));", {}},
        {"define('AUTH_KEY', '${WP_AUTH_KEY:-}');", {}},
    };
    expectCovered(cases, std::size(cases));
}

TEST(SmartPrivacyDetection, CoversTheApartPasswordOfACurlConfigsUser) {
    const CoveredCase cases[] = {
        {"user = \"kofi:tiger-R8377\"", {"tiger-R8377"}},
        {"user = kofi:Winter2024!x", {"Winter2024!x"}},
        {"proxy-user = \"svc-proxy:tiger.river.71\"", {"tiger.river.71"}},
        {"user kofi:tiger-R8377", {"tiger-R8377"}},
        {"--user kofi:tiger-R8377", {"tiger-R8377"}},
        {"--proxy-user build:river.lamp.22", {"river.lamp.22"}},
        {"$ curl -U build:river.lamp.22 -x http://proxy.internal:3128 https://example.com", {"river.lamp.22"}},
        // A user alone (curl asks for the password), a user and group, a variable.
        {"user = \"kofi\"", {}},
        {"proxy-user = \"svc-proxy\"", {}},
        {"user = \"www-data:www-data\"", {}},
        {"user = \"1000:1000\"", {}},
        {"  user: \"app:staff\"", {}},
        {"user = \"$CURL_USER:$CURL_PASS\"", {}},
        {"user-agent = \"ledger/1.0\"", {}},
    };
    expectCovered(cases, std::size(cases));
}

TEST(SmartPrivacyDetection, CoversPasswordsThatWindowsAndDirectoryToolsTakeAsOptions) {
    const std::string pw = "tiger.stone.49";
    const CoveredCase cases[] = {
        {"C:\\ops>cmdkey /add:db01.corp.example.com /user:CORP\\svc_backup /pass:" + pw, {pw}},
        {"C:\\ops>cmdkey /generic:db01 /user:svc /pass:" + pw, {pw}},
        {"$ xfreerdp /v:rdp01.corp.example.com /u:Administrator /p:" + pw + " /cert:ignore /size:1600x900", {pw}},
        {"$ xfreerdp /v:rdp01.corp.example.com /u:Administrator /p:'" + pw + "' /cert:ignore", {pw}},
        {"PS C:\\ops> Set-ADAccountPassword -Identity alice -NewPassword (ConvertTo-SecureString -AsPlainText '" + pw +
             "' -Force)",
         {pw}},
        {"PS C:\\ops> New-LocalUser -Name 'svc' -Password (ConvertTo-SecureString -String \"" + pw +
             "\" -AsPlainText -Force) -FullName 'Backup service'",
         {pw}},
        {"PS C:\\ops> $pw = ConvertTo-SecureString -Force -AsPlainText \"" + pw + "\"", {pw}},
        {"$ ldappasswd -H ldap://ldap01.corp.example.com -x -D 'cn=admin,dc=example,dc=com' -W -s " + pw +
             " 'uid=alice,ou=people,dc=example,dc=com'",
         {pw}},
        {"$ snmpwalk -v3 -l authPriv -u monitor -a SHA -A " + pw +
             " -x AES -X river.lamp.22 sw-core-01.internal sysUpTime.0",
         {pw, "river.lamp.22"}},
        {"$ snmpget -v3 -l authPriv -u monitor -a SHA -A '" + pw + "' -x AES -X 'river.lamp.22' fw01.corp.local",
         {pw, "river.lamp.22"}},
        {"$ snmpwalk -v2c -c Xk29fLmQp7Rz sw-core-01.internal system", {"Xk29fLmQp7Rz"}},
        {"$ snmpget -v1 -c '" + pw + "' fw01.corp.local sysUpTime.0", {pw}},
        {"$ rdesktop -u Administrator -p " + pw + " -g 1600x900 rdp01.corp.local", {pw}},
        {"$ ipmitool -I lanplus -H bmc-05.oob.example.com -U ADMIN -P '" + pw + "' chassis power status", {pw}},
        {"$ echo \"" + pw + "\" | vncpasswd -f > ~/.vnc/passwd", {pw}},
        // The same tools asking for the password, or given it from elsewhere.
        {"C:\\ops>cmdkey /list:db01.corp.example.com", {}},
        {"C:\\ops>cmdkey /add:db01.corp.example.com /user:CORP\\svc_backup /pass", {}},
        {"$ xfreerdp /v:rdp01.corp.example.com /u:Administrator /from-stdin /dynamic-resolution", {}},
        {"PS C:\\ops> $pw = ConvertTo-SecureString $env:SQL_PASSWORD -AsPlainText -Force", {}},
        {"PS C:\\ops> Set-ADAccountPassword -Identity alice -Reset -NewPassword (Read-Host -AsSecureString)", {}},
        {"PS C:\\ops> New-LocalUser -Name 'svc' -Password $pw -PasswordNeverExpires", {}},
        {"$ ldappasswd -H ldap://ldap01.corp.example.com -x -D 'cn=admin,dc=example,dc=com' -W -S "
         "'uid=alice,ou=people,dc=example,dc=com'",
         {}},
        {"$ snmpwalk -v3 -l authNoPriv -u monitor -a SHA -x AES sw-core-01.internal", {}},
        // The read-only community every agent ships with, a variable, another tool's "-c".
        {"$ snmpwalk -v2c -c public sw-core-01.internal system", {}},
        {"$ snmpbulkwalk -v2c -c 'public' -Cr10 sw-core-01.internal ifTable", {}},
        {"$ snmpwalk -v2c -c \"$SNMP_COMMUNITY\" sw-core-01.internal system", {}},
        {"$ grep -c Unauthorized /var/log/snmpd.log", {}},
        {"$ rdesktop -u Administrator -p - -g 1600x900 rdp01.corp.local", {}},
        {"$ ipmitool -I lanplus -H bmc-05.oob.example.com -U ADMIN -E sel list", {}},
        {"$ ipmitool -I lanplus -H bmc-05.oob.example.com -U ADMIN -f /root/.ipmi_pass sdr", {}},
        {"$ psql -h db01 -p 5432 -U app ledger", {}},
        {"$ vncpasswd -f < ~/.vnc/plain > ~/.vnc/passwd", {}},
        {"$ rsync -a -s /srv/data/ backup:/srv/data/", {}},
        {"$ docker run -v /data:/data -v /srv/app:/app nginx", {}},
    };
    expectCovered(cases, std::size(cases));
}

// A vendor client's secret beside its account id, a tunnel's token, a
// one-time password's key and SASL PLAIN's password written out to be
// encoded; beside the same calls and commands with references, files,
// plain words and no such message.
TEST(SmartPrivacyDetection, CoversClientSecretsTunnelTokensOtpKeysAndPlainMessages) {
    const std::string hex = "def86fbf1bdfb8604dabc16395932e19";
    const CoveredCase cases[] = {
        {"src/sms.py:6:client = Client(\"AC7fb0d84f03750cb3b59b7d7921af52f4\", \"" + hex + "\")", {hex}},
        {"sms = RestClient('MA9c2e4f11b7a03d55e6a8c1f2b4d09e7a', '" + hex + "')", {hex}},
        {"ngrok config add-authtoken 2bC9xZ1pQ8rT5vW7yA3dF6gH9jK_4mN8pR2sU5wX7zB1cE",
         {"2bC9xZ1pQ8rT5vW7yA3dF6gH9jK_4mN8pR2sU5wX7zB1cE"}},
        {"$ ngrok authtoken 2bC9xZ1pQ8rT5vW7yA3dF6gH9jK_4mN8pR", {"2bC9xZ1pQ8rT5vW7yA3dF6gH9jK_4mN8pR"}},
        {"$ oathtool --totp -b '7I3BJY4EKTIE6WYK'", {"7I3BJY4EKTIE6WYK"}},
        {"$ oathtool --totp -d 8 -b JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP", {"JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP"}},
        {"$ printf '\\0mailer\\0dksc-blsc-nzaz' | base64 -w0", {"dksc-blsc-nzaz"}},
        {"$ echo -ne \"ops\\x00svc-relay\\x00Winter*D4124\" | openssl base64", {"Winter*D4124"}},
        // References, files, plain words, and strings of one NUL or none after the second.
        {"client = Client(os.environ[\"TWILIO_ACCOUNT_SID\"], os.environ[\"TWILIO_AUTH_TOKEN\"])", {}},
        {"http = HttpClient(\"https://api.example.com\", \"v2\")", {}},
        {"db = MongoClient(\"db.internal\", \"readonly\")", {}},
        {"ngrok config add-authtoken $NGROK_AUTHTOKEN", {}},
        {"ngrok config check", {}},
        {"ngrok http 8080", {}},
        {"$ oathtool --totp -b -d 8 @~/.config/otp/seed", {}},
        {"$ oathtool --version", {}},
        {"$ printf '%s\\0' a b c | xargs -0 ls", {}},
        {"$ printf 'a\\0b\\0' | xargs -0 echo", {}},
    };
    expectCovered(cases, std::size(cases));
}

// Secrets of web frameworks, mail sessions, digest files and cloud CLIs'
// files, beside the references, placeholders, public keys and ids printed
// with them.
TEST(SmartPrivacyDetection, CoversFrameworkMailAndDigestSecretsAndLeavesTheirReferences) {
    const CoveredCase cases[] = {
        {"grafana:staff area:77e03163015eea19b82d1759bca62fe6", {"77e03163015eea19b82d1759bca62fe6"}},
        {"AUTH PLAIN AG5vcmVwbHlAZXhhbXBsZS5jb20AbWVyY2FuLmNsb3VkLjEy",
         {"AG5vcmVwbHlAZXhhbXBsZS5jb20AbWVyY2FuLmNsb3VkLjEy"}},
        {"a1 AUTHENTICATE PLAIN AG5vcmVwbHlAZXhhbXBsZS5jb20AbWVyY2FuLmNsb3VkLjEy",
         {"AG5vcmVwbHlAZXhhbXBsZS5jb20AbWVyY2FuLmNsb3VkLjEy"}},
        {"pass_phrase=mercan.river.39", {"mercan.river.39"}},
        // A checksum's row, the server's list of mechanisms, placeholders,
        // a template's reference, a publishable key and a cloud resource's ids.
        {"md5:release.tar:77e03163015eea19b82d1759bca62fe6", {}},
        {"250 AUTH PLAIN LOGIN CRAM-MD5", {}},
        {"AUTH PLAIN dGhpcyBpcyBub3QgcGxhaW4=", {}},
        {"app/openai_client.py:97:# client = OpenAI(api_key='sk-...')", {}},
        {"API_KEY=ghp_\u2026", {}},
        {"config/secrets.yml:  secret_key_base: <%= ENV[\"SECRET_KEY_BASE\"] %>", {}},
        {"src/stripe.py:99:STRIPE_PUBLISHABLE_KEY = \"pk_live_JwbgxvIRZUrbUgDRvupWKhKTxdkymZWDWhSzXuBtMriqcq\"", {}},
        // A framework's key read from the environment, its quotes read curly
        // or its "_" as spaces; a literal default is a value.
        {"SECRET KEY = env('DJANGO SECRET KEY', default=None)", {}},
        {"credential_process = /usr/local/bin/aws-vault export --format=json dev", {}},
        {"password_command = pass show mail/work", {}},
        {"# SECRET_KEY = os.environ[\u2018DJANGO_SECRET_KEY\u2019]", {}},
        {"SECRET_KEY = env('DJANGO_SECRET_KEY', default='x9#kq2!zv8@w3m$p7^r6&t1*y4(u0)')",
         {"x9#kq2!zv8@w3m$p7^r6&t1*y4(u0)"}},
        {"user=ocid1.user.oc1..aaaaaaaax04pb1znuj6g7e153m635sqj43i1y0odts0sfejq2te29d8ii8lz", {}},
        {"tenancy=ocid1.tenancy.oc1..aaaaaaaak3yavu85sqtkzob8xspcfl166muc4gomhp9bigqo86ep5r8h0pl0", {}},
    };
    expectCovered(cases, std::size(cases));
}

TEST(SmartPrivacyDetection, CoversWhatASessionOrAFileOfOneTimeSecretsPrints) {
    const std::string& wide = kWidePageRow;
    const CoveredRowsCase cases[] = {
        // The seed and every scratch code, not the options a `"` starts.
        {"google_authenticator",
         {"$ cat ~/.google_authenticator", "LDEXRS4N4QQGTMUUX3UEKA6WJE", "\" TOTP_AUTH", "\" WINDOW_SIZE 17",
          "\" DISALLOW_REUSE 58696781", "60840293", "63412094", "84214857", "94216693", "58902688", "85723954",
          "$ " + wide},
         {1, 5, 6, 7, 8, 9, 10}},
        // Its name's dot and an option's quote misread, and the next prompt
        // too: the file ends at a row of several words.
        {"google_authenticator misread",
         {"tomas@devbox:~/deploy$ cat ~/,google_authenticator", "OTFICJGE2SGIVTRBLV7GVSVKCW", "\u201C WINDOW_SIZE 17",
          "\" TOTP_AUTH", "65526605", "49194700", "tat__/deplagsoathtool --totp -b -d 8 @/run/secrets/totp", "671331",
          "$ " + wide},
         {1, 4, 5}},
        // The password after the server's prompt for it, not the user after its own.
        {"smtp auth login",
         {"AUTH LOGIN", "334 VXNlcm5hbWU6", "bWFpbGVyQGV4YW1wbGUuY29t", "334 UGFzc3dvcmQ6", "TWVyY2FuLVMxNTE3",
          "235 2.7.0 Authentication successful", wide},
         {4}},
        {"artisan key:generate --show",
         {"$ php artisan key:generate --show", "base64:8ltQJL/M9LITpxjxW2/jYpuEioKEPtP0ooWtBCfRvsU=",
          "$ php artisan config:cache", "   INFO  Configuration cached successfully.", wide},
         {1}},
        {"artisan key:generate writes its file",
         {"$ php artisan key:generate", "   INFO  Application key set successfully.", wide},
         {}},
    };
    for (const auto& c : cases) EXPECT_EQ(coveredRowsOf(c.rows), c.coveredRows) << c.name;
}

TEST(SmartPrivacyDetection, CoversAnAclTokenThatIsABareUuidAndLeavesItsAccessor) {
    const CoveredCase cases[] = {
        {"SecretID:         9429d661-3450-4724-8a74-ee9e46f5c3d8", {"9429d661-3450-4724-8a74-ee9e46f5c3d8"}},
        {"Secret ID    = 68b57b47-5417-4b97-b1c8-045f9556c8f0", {"68b57b47-5417-4b97-b1c8-045f9556c8f0"}},
        {"$ curl -s -H 'X-Consul-Token: 74d77269-4443-43fd-944a-a8076f88e46d' http://127.0.0.1:8500/v1/acl/tokens",
         {"74d77269-4443-43fd-944a-a8076f88e46d"}},
        {"$ export NOMAD_TOKEN=68b57b47-5417-4b97-b1c8-045f9556c8f0", {"68b57b47-5417-4b97-b1c8-045f9556c8f0"}},
        // Public ids of the same shape, and the token kept elsewhere.
        {"AccessorID:       9429d661-3450-4724-8a74-ee9e46f5c3d8", {}},
        {"Accessor ID  = 68b57b47-5417-4b97-b1c8-045f9556c8f0", {}},
        {"   4c2f8a1e-0b3d-4e5f-9a6b-7c8d9e0f1a2b - ci", {}},
        {"$ curl -H \"X-Request-Id: 74d77269-4443-43fd-944a-a8076f88e46d\" https://api.example.com/v1", {}},
        {"$ java -Dapp.instance=68b57b47-5417-4b97-b1c8-045f9556c8f0 -jar app.jar", {}},
        {"$ curl -s -H \"X-Consul-Token: $CONSUL_HTTP_TOKEN\" http://127.0.0.1:8500/v1/status/leader", {}},
        {"$ export CONSUL_HTTP_TOKEN_FILE=/etc/consul.d/ci.token", {}},
        {"Create Index = 12", {}},
        {"Name         = Bootstrap Token", {}},
    };
    expectCovered(cases, std::size(cases));
}

TEST(SmartPrivacyDetection, CoversPasswordsThatLoginFilesAndScriptsGiveByPlace) {
    const CoveredRowsCase cases[] = {
        {"composer auth.json",
         {"$ cat auth.json",
          "{",
          "    \"http-basic\": {",
          "        \"repo.packagist.com\": {",
          "            \"username\": \"token\",",
          "            \"password\": \"tide-4Kp2-Lm\"",
          "        }",
          "    },",
          "    \"github-oauth\": {",
          "        \"github.com\": \"NucJAhByyin6VW\"",
          "    },",
          "    \"gitlab-token\": {",
          "        \"gitlab.example.com\": \"Qm7tRx2pL9wZ4v\"",
          "    },",
          "    \"gitlab-domains\": {",
          "        \"gitlab.example.com\": \"gitlab.example.com\"",
          "    },",
          "    \"require\": {",
          "        \"monolog/monolog\": \"^3.5\"",
          "    }",
          "}"},
         {5, 9, 12}},
        {"pppd chap-secrets",
         {"$ sudo cat /etc/ppp/chap-secrets", "# Secrets for authentication using CHAP",
          "# client        server  secret                  IP addresses",
          "\"alice\"        *       \"6UPbldIhyCIcIx\"    *", "branch-01      pptpd   dzi5-8mfz-o3bx    *",
          "\"guest\"        *       \"\"    *", "$ sudo systemctl restart pppd"},
         {3, 4}},
        {"pppd chap-secrets, then a prompt whose sign was misread",
         {"$ sudo cat /etc/ppp/chap-secrets", "\"alice\"        *       \"6UPbldIhyCIcIx\"    *",
          "tomas@devbox:~/deployS cat ~/.ssh/known_hosts", "github.com ssh-ed25519 AAAAC3NzaC1lZDI1NTE5",
          "tomas@devbox:~/deploy$ cat OWNERS", "team platform infra"},
         {1}},
        {"pppd chap-secrets, then a prompt whose colon was misread",
         {"$ sudo cat /etc/ppp/chap-secrets", "\"alice\"        *       \"6UPbldIhyCIcIx\"    *",
          "tomas@devbox-~/deployS cat -/.ssh/known_hosts", "github.com ssh-ed25519 AAAAC3NzaC1lZDI1NTE5 host"},
         {1}},
        {"expect's send after a password prompt",
         {"$ cat login.exp", "#!/usr/bin/expect -f", "set timeout 20", "spawn ssh admin@switch-01.corp.local",
          "expect \"*yes/no*\"", "send \"yes\\r\"", "expect \"*assword:\"", "send -- \"tide-4Kp2-Lm\\r\"",
          "expect \"# \"", "send \"show running-config\\r\"", "send \"exit\\r\"", "expect eof"},
         {7}},
        {"expect's send of a variable",
         {"spawn ssh admin@switch-01.corp.local", "expect \"Password:\"", "send \"$env(SUDO_PASS)\\r\"",
          "expect \"Password:\"", "send \"$password\\r\"", "expect \"# \"", "send \"tide-4Kp2-Lm\\r\""},
         {}},
        {"terraform output -raw",
         {"$ terraform output -raw db_password; echo", "tide-4Kp2-Lm", "$ terraform output -raw vpc_id; echo",
          "vpc-0a1b2c3d4e5f67890"},
         {1}},
    };
    for (const auto& c : cases) EXPECT_EQ(rowsOfFindings(c.rows, 1400), c.coveredRows) << c.name;
}

TEST(SmartPrivacyDetection, CoversTheOracleThinDriversPasswordAlone) {
    const CoveredCase cases[] = {
        {"jdbc.url=jdbc:oracle:thin:scott/tiger-Pw9@//db.example.com:1521/ORCL", {"tiger-Pw9"}},
        {"jdbc:oracle:thin:@//db.example.com:1521/ORCL", {}},
        {"jdbc:oracle:thin:@db.example.com:1521:ORCL", {}},
    };
    expectCovered(cases, std::size(cases));
}

// A Secret manifest's data under any name, not a ConfigMap's; the note
// `kubectl describe` prints for a value a Secret keeps is no value.
TEST(SmartPrivacyDetection, CoversASecretManifestsDataAndLeavesReferencesToIt) {
    const std::string& wide = kWidePageRow;
    const CoveredRowsCase cases[] = {
        {"kubectl get secret, kind after data",
         {"$ kubectl get secret smtp-relay -o yaml", "apiVersion: v1", "data:",
          "  reply_to: eXVraV9iZXJnQG9wcy5leGFtcGxlLm9yZw==", "  core-broker-url: cmVkaXM6Ly9jYWNoZS0wMTo2Mzc5LzA=",
          "  PORT: ODA4MA==", "kind: Secret", "metadata:", "  name: smtp-relay", "type: Opaque", wide},
         {3, 4, 5}},
        {"stringData, kind first",
         {"$ cat k8s/secret.yaml", "apiVersion: v1", "kind: Secret", "metadata:", "  name: app",
          "stringData:", "  owner_note: winter.stone.27", "  empty: \"\"", "  ref: ${APP_TOKEN}", wide},
         {6}},
        {"config map",
         {"$ kubectl get configmap app -o yaml", "apiVersion: v1", "data:", "  reply_to: ops-team",
          "  broker_url: cmVkaXM6Ly9jYWNoZS0wMTo2Mzc5LzA=", "kind: ConfigMap", "metadata:", "  name: app", wide},
         {}},
        {"a config map's document after a secret's",
         {"$ cat k8s/all.yaml", "apiVersion: v1", "kind: Secret", "metadata:", "  name: app", "---", "apiVersion: v1",
          "kind: ConfigMap", "data:", "  log_level: debug", "  region: eu-west-1", wide},
         {}},
        {"describe pod",
         {"    Environment:", "      REDIS_PASSWORD:  winter.stone.27", "      LOG_LEVEL:       debug",
          "      API_KEY:         <set to the key 'api-key' in secret 'web-secrets'>  Optional: false",
          "      DB_PASSWORD:     <set to the key 'password' in secret 'db'>  Optional: false",
          "      TZ:              Europe/Istanbul", "    Mounts:", wide},
         {1}},
    };
    for (const auto& c : cases) EXPECT_EQ(coveredRowsOf(c.rows), c.coveredRows) << c.name;
}
