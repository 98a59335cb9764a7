#include <random>
#include <string>

#include <gtest/gtest.h>

#include "GlimraCore/Privacy/AssignmentSyntax.hpp"
#include "GlimraCore/Privacy/SecretRule.hpp"
#include "GlimraCore/Privacy/SecretValueShape.hpp"

using namespace glimra::privacy;

namespace {

icu::UnicodeString u(const std::string& text) { return icu::UnicodeString::fromUTF8(text); }

// Whether the line `NAME=value` is to be covered, as the redactor decides it.
bool covered(const std::string& line) {
    const icu::UnicodeString text = u(line);
    const auto a = assignmentIn(text);
    if (!a) return false;
    const icu::UnicodeString value = text.tempSubStringBetween(a->valueStart, a->valueEnd);
    return isSecretValue(nameKind(text.tempSubStringBetween(a->nameStart, a->nameEnd)), value);
}

} // namespace

TEST(SecretValueShape, CoversSecretsByTheirShapeWhateverTheName) {
    struct Case {
        const char* line;
        bool secret;
    };
    const Case cases[] = {
        // Secrets under names that say nothing, as recognition reads them.
        {"PAYMENTS_STRIPE_LIVE=sk live X1piz6xL8xbvc9v3eHfPHINn9WAeZzsUc2wNIoCr", true},
        {"OPS_SLACK_USER=xoxp 104399880757-2659640360228-BYwWNcKFIYGosq", true},
        {"DEPLOY_HOOK=https://example.com/hooks/Qk7xR2mN9pL4vT8sW3yZ", true},
        {"AWS | SECRET | ACCESS_, KEY=eVx3nDJ crqmaaQ9Lx2Tz7KpW4bN8sR1yUo", true},
        {"export ARCHIVE_BLOB=2ukpjfGx0sHmQfWsFPOWrry1JDd0zQOm4HCupXxXcw", true},
        {"RELEASE_BOT_PAT=github_pat_11ABCDEFG0", true},
        {"DB_PASSWORD=hunter22", true},
        {"API_SECRET=sha256:Xk29fPq81LmZ0aQwErTy", true},
        {"client-secret=abcd", true},
        {"OAUTH_CLIENT_SECRET_VALUE=Zq8Rt5Wx", true},
        {"Authorization: Bearer kz4kWDna6svA3keUTk5e2w2CXpX34ck7igwduL", true},
        // A space read as "_", digits in a card's groups whatever they sum to.
        {"NIGHTLY_BUILD_BOT:_Authorization: Bearer_IZ_UtOk6fAqCdaNrfjkpu-UHG_e0JGqL-SulOw", true},
        {"SUPPORT_FIREBASE_PUBLISH=5117 0444 3155_5801", true},
        // The "=" read as a dash.
        {"CARD_NUMBER—xr1TrwUSI5mubL2CrjxXbwNXXgiiyVWUZIRYFISp", true},
        {"ML_SNOWFLAKE_API-\"AlIzaTjCyOTGeGhs04PXs08i9HTwF-Owhm146mTZ\"", true},
        // Shorter runs of one case and digits that change often.
        {"MEDIA_RELAY=k3v9q2xw7m4tz8bn5c1d", true},
        {"MEDIA_RELAY=Q7ZK4M2XV9TB3N8C5W1D", true},
        {"BASE_IMAGE=node18alpine3bookworm", false},
        {"RELEASE=release2026q4build17", false},
        // Harmless look-alikes, under secret-sounding names or none.
        {"MAX_TOKENS=4096", false},
        {"TOKENIZER=bpe", false},
        {"TOKENIZER=bert-base-uncased", false},
        {"PASSWORD_MIN_LENGTH=12", false},
        {"SECRET_SANTA_DATE=2026-12-18", false},
        {"SSH_KEY_TYPE=ed25519", false},
        {"AUTH_MODE=oauth2", false},
        {"GIT_SHA=11f6ad8ec52a2984abaafd7c3b516503785c2072", false},
        {"BUILD_UUID=fc43fef6-51c5-4455-8c50-3351f971576c", false},
        {"BUILD UUID: 046ab819-7130-4323-9d4b-a695cSefel7f", false},
        {"KEY_ID=0ea5043d-4f35-4e66-99c8-787f5cd745€3", false},
        {"IMAGE_DIGEST_SHORT=sha256 :43dbBab8588 Ft", false},
        {"CSRF_TOKEN_HEADER=\"x-csrf-token\u201d", false},
        {"CACHE_KEY_PREFIX=cache:_v2", false},
        {"PASSWORD_HASH=argon2id", false},
        {"SESSION_SECRET_HINT=kq7zwvrtpl", true},
        {"CHECKSUM_SHA256=2dfb65520d4ff78f731df52e8788b9a524F45cedc612fe1978f09e5218lab4ee", false},
        {"TRACE_ID=648b6e97 F29a8F5830T0c0821a59F232", false},
        {"KEY_10-a2fc3a72-e3f0-47/85-a32f-/7/a862deffc06", false},
        {"CHECKSUM_SHA256-2dfb65520d4ff78f7/31df52e8788b9a524f45cedc612fe1978109e5218lab4ee", false},
        {"TIMESTAMP_MS=1712402292000", false},
        {"KEY_ROTATION_DAYS=90", false},
        {"TOKEN_TTL=3600", false},
        {"API_VERSION=2024-06-01", false},
        {"SECRET_BACKEND=vault", false},
        {"APP_VERSION=1.4.2-rc1", false},
        {"AZURE=DefaultEndpointsProtocol", false},
        {"TZ=Europe/Istanbul", false},
        {"REGION=eu-west-1", false},
        {"BRAND=MyCompanyName2024Edition", false},
        {"NOTE=Deploy the New Version 2 Today", false},
        {"Note that x = 1 here", false},
        {"Release — 2026-12-18, see the notes", false},
        {"TLS_MIN_VERSION-1.3", false},
        {"x-request-id-4f9b2c7e1d", false},
        // Words, numbers and a short commit id joined by a path's signs.
        {"IMAGE=acme/ledger:sha-c7ceb75", false},
    };
    for (const auto& c : cases) EXPECT_EQ(covered(c.line), c.secret) << c.line;
}

TEST(SecretValueShape, TellsRandomValuesFromWordsOnAnyAlphabet) {
    // Random values of the alphabets vendors use are secrets; the same
    // lengths of words are not.
    std::mt19937 random(20261215);
    const std::string alphabets[] = {
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
    };
    for (const auto& alphabet : alphabets)
        for (int length : {24, 32, 40}) {
            int found = 0;
            for (int n = 0; n < 200; ++n) {
                std::string value;
                for (int i = 0; i < length; ++i) value += alphabet[random() % alphabet.size()];
                found += covered("SOME_SETTING=" + value);
            }
            EXPECT_GE(found, 190) << alphabet << " " << length;
        }
    // Small letters and digits alone: a long value's letter runs often read as words.
    int found = 0;
    for (int n = 0; n < 200; ++n) {
        std::string value;
        for (int i = 0; i < 40; ++i) value += "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
        found += covered("SOME_SETTING=" + value);
    }
    EXPECT_GE(found, 185);
    // As short as generators make them, the run changes often enough to tell.
    for (int length : {16, 18}) {
        int shortFound = 0;
        for (int n = 0; n < 200; ++n) {
            std::string value;
            for (int i = 0; i < length; ++i) value += "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
            shortFound += covered("SOME_SETTING=" + value);
        }
        EXPECT_GE(shortFound, 130) << length;
    }
    // Shorter, their letter runs still long but seldom pronounceable.
    for (int length : {24, 28, 31}) {
        int midFound = 0;
        for (int n = 0; n < 200; ++n) {
            std::string value;
            for (int i = 0; i < length; ++i) value += "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
            midFound += covered("SOME_SETTING=" + value);
        }
        EXPECT_GE(midFound, 185) << length;
    }
}

TEST(SecretValueShape, TellsEachValueByItsShape) {
    struct Case {
        const char* value;
        ValueClass expected;
    };
    const Case cases[] = {
        {"SG.Mu33kQx7Rz2LpT9vWn4YbHc8.aJ3dF6gK1mN5qR8tV2xZ0bC4eG7i", ValueClass::random},
        {"\"3yuhZICoK8vR2mX9pL4tW7nQ1sB6dF3gH5jK8lZ0xC2vB4nM6qW8eR0tY2uI4oP6aS==\"", ValueClass::random},
        {"4111 1111 1111 1111", ValueClass::random},
        {"8ade96cb3f1c2e9a7b4d5c6e8f0a1b2c", ValueClass::longHex},
        {"648b6e97 F29a8F5830T0c0821a59F232", ValueClass::longHex},
        {"818b0a3267487a3c77€e4e00d912dc74", ValueClass::longHex},
        {"8ade96cb3f1c", ValueClass::digest},
        // A digest the row's end cut short of 32 characters, two of its
        // digits misread as letters and one as a sign, is no random run;
        // as many letters past "f" in random text are too few.
        {"ea8S43f9fb67232d2fc1abeleabe?71", ValueClass::longOther},
        {"ea8S43f9fb6Q232d2fc1abeleabe?71", ValueClass::random},
        {"sha256:43db0ab8588f", ValueClass::digest},
        // A long digest named by its algorithm, read with several of its hex
        // digits misread; random text after the algorithm's name is none.
        {"sha256:bea701b02066667ofa508es8593b204aa7eb3hedbas8h3952e3228e330409b09", ValueClass::digest},
        {"sha256:Xk29fPq81LmZ0aQwErTyU7iO3pAsDfGhJkL2zXcVbNm4", ValueClass::random},
        // Its algorithm's number misread too, and most hex digits read as
        // their look-alikes, as a tiny font reads it; random text is none.
        {"shaZs\u00e9:9fIc3eOa8b7d6Sl4e2fOa9c8h7d6e5f4aZb2cIdOe9f8a7b6c5d4eZf2aIbOc9w8", ValueClass::digest},
        {"sha5lz:0d3aSe7OoIcf9b2hdTa6c0g41e8OzaSbdEa5f3c9O7e8dd02ab1f", ValueClass::digest},
        {"shaZs\u00e9:Xk29fPq81LmZ0aQwErTyU7iO3pAsDfGhJkL2zXcVbNm4", ValueClass::random},
        {"shazs6:k3v9q2xw7m4tz8bn5c1dk3v9q2xw7m4tz8bn5c1d", ValueClass::random},
        {"sha256:k3v9q2xw7m4tz8bn5c1dk3v9q2xw7m4tz8bn5c1d", ValueClass::random},
        // An SSH public key, its type and the blob's "AAAA" telling it, with a comment or none.
        {"ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAI9ZnkkqqD7f6wv+U917fI2yJo0qaQDBDjvJ2fQgHz0xu ana@build-07",
         ValueClass::publicKey},
        {"ecdsa-sha2-nistp256 AAAAE2VjZHNhLXNoYTItbmlzdHAyNTYAAAAIbmlzdHAyNTYAAABBBEmKSENjQEezOmxkZ=",
         ValueClass::publicKey},
        {"sk-ssh-ed25519@openssh.com AAAAGnNrLXNzaC1lZDI1NTE5QG9wZW5zc2guY29tAAAAIKmT4 yubikey 5",
         ValueClass::publicKey},
        {"ssh-ed25519 Xk29fPq81LmZ0aQwErTyU7iO3pAsDfGhJkL2zXcVbNm4", ValueClass::random},
        // An age recipient; a token of another length or case after "age1" is none.
        {"age1gde3ncmahlqd9gg50tanl99r960llztrhfapnmx3gs5hgdtvrq6mnf2ux5", ValueClass::publicKey},
        {"age1gde3ncmahlqd9gg50tanl99r960llztrhfapnmx3gs5hgdtvrq6mn", ValueClass::random},
        {"age1GDE3NCMAHLQD9GG50TANL99R960LLZTRHFAPNMX3GS5HGDTVRQ6MNF2UX5", ValueClass::random},
        {"fc43fef6-51c5-4455-8c50-3351f971576c", ValueClass::uuid},
        // A UUID's grouping with a few digits misread, as grabs read it; random
        // characters in its grouping are no UUID.
        {"568cf73f-b8d2-43b5-abfc-ebaSfecaf?f6", ValueClass::uuid},
        {"S68cf73f-b\u00e9d2-43b5-a8fc-ebaSfecaf?f6", ValueClass::uuid},
        {"5S66cf73f-b8d2-43b5-aMfc-ema3fecaf?f6", ValueClass::uuid},
        {"a2a26de3-1\u00a289-40a6-9e70-639e9Scbchc?", ValueClass::uuid},
        // Digits misread as signs ("@" for "0", "%" for "9").
        {"3f2b9c4e-5a17-4d0e-b86f-@2c9e7d1a4f5", ValueClass::uuid},
        {"7%b1c2d3-e4f5-4a6b-8c7d-9e0f1a2b3c4d", ValueClass::uuid},
        {"aZ3kQ9xP-7mWn-R2tY-b8Lc-Vq4Hs6Jd1Fe0", ValueClass::random},
        // A UUID a row's end cut, at either end; groups of four alone, or
        // random letters in the grouping, are no UUID.
        {"5A-3F46-4A53-A296-18663DF85E6C", ValueClass::uuid},
        {"3f46-4a53-a296-18663df85e6c", ValueClass::uuid},
        {"1E13221F-8FC6-4668-88", ValueClass::uuid},
        {"7F3A-9C2E-B41D-E8A6", ValueClass::longOther},
        {"Qk-7mWn-R2tY-b8Lc-Vq4Hs6Jd1Fe0", ValueClass::random},
        // Small letters and digits in one short run; names joined by signs are none.
        {"844oa1wprnnxhz9sr9", ValueClass::random},
        {"q4w8hzkrmt3bxjvdnpl7ysgcf2wtrkn", ValueClass::random},
        {"productionbackupbucket2024euwest", ValueClass::longOther},
        {"web-7d4b9c6f5-x2kqp", ValueClass::longOther},
        {"4096", ValueClass::setting},
        {"true", ValueClass::setting},
        {"2026-12-18T10:30:00Z", ValueClass::setting},
        {"v1.4.2-rc1", ValueClass::setting},
        {"https://sso.example/oauth2/token", ValueClass::link},
        {"http://localhost:8080/", ValueClass::link},
        {"~/.ssh/id_ed25519", ValueClass::link},
        // A letter recognition could not name in a word of a link.
        {"https://auth.nan\uFFFDlie.org", ValueClass::link},
        // A link with a random part is none.
        {"https://example.com/hooks/Qk7xR2mN9pL4vT8sW3yZ", ValueClass::random},
        {"bert-base-uncased", ValueClass::word},
        // A letter recognition could not name inside a word.
        {"osx\uFFFDeychain", ValueClass::word},
        {"gnome-key\uFFFDing", ValueClass::word},
        // Capitalised words and a number, as algorithms are named.
        {"ChaCha20-Poly1305", ValueClass::word},
        // Capitals and numbers in short parts: an algorithm, a ticket; not a licence key.
        {"AES-256-GCM", ValueClass::word},
        {"RSA-OAEP-256", ValueClass::word},
        {"PROJ-1234", ValueClass::word},
        {"ABCD-1234-EFGH-5678", ValueClass::longOther},
        {"see the vault", ValueClass::prose},
        {"Deploy the New Version 2 Today", ValueClass::prose},
        {"x0xb 2439957 71713-271175 Dk96Ro", ValueClass::random},
        {"Hunter22!", ValueClass::longOther},
        {"Tr0ub!", ValueClass::shortOther},
        {"x9!", ValueClass::tiny},
        // The fields of a list are read one by one: none here is random.
        {"tcp:db.example,1433;Database=app;User Id=sa", ValueClass::longOther},
    };
    for (const auto& c : cases) EXPECT_EQ(valueClass(u(c.value)), c.expected) << c.value;
}
