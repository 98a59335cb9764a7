// Which rows a rule could still fire on, as misread as recognition reads
// them, and which rows may hold the value of the row before.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GlimraCore/Privacy/SensitiveLineGate.hpp"

namespace {

using glimra::privacy::linesARuleCouldFireOn;
using glimra::privacy::ruleCouldFireOn;
using glimra::privacy::valueMayFollowOnNextRow;

icu::UnicodeString u(const char* text) { return icu::UnicodeString::fromUTF8(text); }

struct GateCase {
    const char* line;
    bool could;
};

TEST(SensitiveLineGate, TellsRowsARuleCouldFireOnFromPlainOnes) {
    const GateCase cases[] = {
        // Names a secret is kept under, with a value of any shape or none.
        {"DB_PASSWORD=summer2026", true},
        {"  client_secret: \"x\"", true},
        {"mysql -h db.internal -u root -pS3cretPass", true},
        {"export GITHUB_TOKEN=", true},
        // Values of a secret's shape under any name, and alone.
        {"RELEASE_NOTES=ghp_R7xQ2mLk9vTw4sYz8NbVcXz2WpRtYs4UaE12", true},
        {"  9clallefe10480a20f061a3e4139f04af127123aXr7qPz2mLk9vTw4s", true},
        // Contacts and numbers, also with the signs recognition reads in them.
        {"on-call: ana.chen@example.org", true},
        {"Contact jane.doe©example.org today", true},
        {"phone +49 151 5415 7940", true},
        {"card 4111 1111 1111 1111", true},
        {"gateway 10.20.30.40", true},
        {"-----BEGIN OPENSSH PRIVATE KEY-----", true},
        // Settings, prose and commands that carry nothing.
        {"RETRY_LIMIT_5=35 # retries before the queue gives up", false},
        {"FEATURE_FLAG_BETA=true", false},
        {"kind: Secret", false},
        {"File Edit View Terminal Tabs Help", false},
        {"total 48", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ruleCouldFireOn(u(c.line)), c.could) << c.line;
}

TEST(SensitiveLineGate, ARowMayHoldTheValueTheRowBeforeLeavesOpen) {
    const GateCase cases[] = {
        {"export API_KEY=", true},
        {"password:", true},
        {"- name: GITHUB_TOKEN", true},
        {"$ kubectl get secret db-auth -o jsonpath='{.data.password}' | base64 -d", true},
        {"API_KEY=abc123def456ghi789", false},
        {"RETRY_LIMIT_5=35", false},
        {"kind: Secret", false},
    };
    for (const auto& c : cases) EXPECT_EQ(valueMayFollowOnNextRow(u(c.line)), c.could) << c.line;
}

TEST(SensitiveLineGate, AKeyBodyAndAValueLeftToTheNextRowAreRead) {
    auto reading = [](const std::vector<std::string>& texts) {
        VeskOCRResult result;
        for (const auto& text : texts) result.lines.emplace_back(text, QRectF(0, 0, 1, 0.05), 0.95f);
        return result;
    };
    EXPECT_EQ(linesARuleCouldFireOn(reading({"total 48", "-----BEGIN EC PRIVATE KEY-----", "EvlI esi TPthxynt Lasar",
                                             "LEgisGld jugsek PR Tica", "-----END EC PRIVATE KEY-----", "total 48"})),
              (std::vector<bool>{false, true, true, true, true, false}));
    EXPECT_EQ(linesARuleCouldFireOn(reading({"export DB_PASSWORD=", "summer", "total 48"})),
              (std::vector<bool>{true, true, false}));
    // A value whose name or mark comes after it.
    EXPECT_EQ(linesARuleCouldFireOn(reading(
                  {"total 48", "total 48", "total 48", "total 48", "- value: summer", "  name: SMTP_PASSWORD"})),
              (std::vector<bool>{false, false, true, true, true, false}));
    EXPECT_EQ(linesARuleCouldFireOn(reading({"total 48", "total 48", "- value: summer", "  name: LOG_LEVEL"})),
              (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(linesARuleCouldFireOn(reading({"total 48", "  default = \"summer\"", "  sensitive = true", "}"})),
              (std::vector<bool>{true, true, false, false}));
}

} // namespace
