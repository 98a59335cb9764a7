// The start of a new assignment, matched within a bounded number of match
// engine steps: recognition reads rows of "_" (a title bar, a rule), and an
// expression that can take each "_" two ways tries 2^n paths on them.

#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "GlimraCore/Privacy/SensitivePatterns.hpp"

namespace {

// ICU counts this limit in steps of its match engine (thousands each), not
// in time. A plain line takes well under one.
constexpr int32_t kMatchStepLimit = 50;

TEST(SensitivePatterns, AssignmentStartEndsInFewStepsOnRowsOfUnderscores) {
    struct Row {
        std::string text;
        bool startsAssignment;
    };
    const Row rows[] = {
        {"ri____t___________________________________T________174", false},
        {"ri" + std::string(60, '_') + "174", false},
        {std::string(40, '|') + " x", false},
        {"A" + std::string(40, '_') + "=value", true},
        {"MY _ _ KEY=val", true},
        {"GH | TOKEN: ghp_x", true},
        {"export API_KEY=abc", true},
        {"- name: web", true},
        {"PASSWORD_POLICY: strict", true},
        {"[ana@build-07 app]$ ls", true},
        {"> X-Vault-Token: hvs.7JuMGK5v", true},
        {"< Set-Cookie: sid=Qk7x", true},
        {"\"SG.uYRIcwggdJqZYWaAP72Ci7\"", false},
        {"69SaBSTvnE", false},
    };
    const icu::RegexPattern& pattern = SensitivePatterns::shared().assignmentStart;
    for (const auto& row : rows) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString text = icu::UnicodeString::fromUTF8(row.text);
        std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(text, status));
        ASSERT_TRUE(U_SUCCESS(status));
        matcher->setTimeLimit(kMatchStepLimit, status);
        const bool found = matcher->find(status);
        EXPECT_NE(status, U_REGEX_TIME_OUT) << row.text << ": ran past the step limit";
        EXPECT_EQ(found, row.startsAssignment) << row.text;
    }
}

TEST(SensitivePatterns, SecretNameStartKnowsTheNamesTheRuleTableCallsSecret) {
    // Lines read again, and values covered though they read as nothing, under these names.
    const std::pair<const char*, bool> rows[] = {
        {"TWILIO_PRIVATE=", true},
        {"SMS_GATEWAY_AUTH=", true},
        {"export OTP_SENDER_CRED=", true},
        {"RELEASE_NPM_SIGNING=", true},
        {"DB_PASS=", true},
        {"SESSION_COOKIE=", true},
        {"AWS_SECRET_ACCESS_KEY=", true},
        {"GITHUB_TOKEN=", true},
        {"RELEASE_BOT_PAT=", true},
        {"ZENDESK_TOK=", true},
        {"GRAFANA_HMAC=", true},
        {"TOKENIZER=", false},
        {"PATH=", false},
        {"PASSENGER_COUNT=", false},
        {"AUTHOR=", false},
        {"PRIVATELY=", false},
        {"LOG_LEVEL=", false},
    };
    const icu::RegexPattern& pattern = SensitivePatterns::shared().secretNameStart;
    for (const auto& [text, secret] : rows) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString line = icu::UnicodeString::fromUTF8(text);
        std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(line, status));
        ASSERT_TRUE(U_SUCCESS(status));
        EXPECT_EQ(matcher->find(status), secret) << text;
    }
}

TEST(SensitivePatterns, ShellPromptStartsARowThatRunsACommand) {
    const std::pair<const char*, bool> rows[] = {
        {"$ ls", true},
        {"billing % cat scheduler.env", true},
        {"billing_%_cat scheduler.env", true},
        {"\uFFFD\uFFFD\uFFFD\uFFFD % echo $BUILD", true},
        {"ana@build-07:~/app$ git push", true},
        {"(.venv) li@ops-jump:~/infra$ curl -s x", true},
        {"[ana@build-07 app]$ ls", true},
        {"PS C:\\app> ls", true},
        {"# /etc/systemd/system/app.service", true},
        {"00gd0cT4cCN-gCjE8vXi3YJJ9B60sK-aqp-mmzmy5T", false},
        {"Winter$2024", false},
        {"{\"username\":\"app\"}", false},
        {"tiger.pixel.39", false},
    };
    const icu::RegexPattern& pattern = SensitivePatterns::shared().shellPrompt;
    for (const auto& [text, prompt] : rows) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString line = icu::UnicodeString::fromUTF8(text);
        std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(line, status));
        ASSERT_TRUE(U_SUCCESS(status));
        EXPECT_EQ(matcher->find(status), prompt) << text;
    }
}

} // namespace
