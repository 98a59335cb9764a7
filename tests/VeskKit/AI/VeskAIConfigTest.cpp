// Provider names, configuration coding and the error texts.

#include "VeskKit/AI/VeskAIConfig.hpp"

#include <gtest/gtest.h>

#include "VeskKit/AI/VeskAIClientError.hpp"
#include "support/ScopedEnvironment.hpp"

namespace {

using platform::JSON;

// The lookup respects letter case, so a near miss such as "openai" gives nothing instead of a
// guess.
TEST(VeskAIProvider, RawValuesAreExactCaseNames) {
    EXPECT_EQ(platform::enumFromRawValue<VeskAIProvider>("openAI"), VeskAIProvider::openAI);
    for (const char* text : {"openai", "OpenAI", "", "tavrelcredits"})
        EXPECT_EQ(platform::enumFromRawValue<VeskAIProvider>(text), std::nullopt) << text;
}

TEST(VeskAIConfig, DefaultsAreTakenWhenTheRecordIsMade) {
    // The spaces and the final slash are deliberate: both have to go before the path is added, or
    // the result would hold blanks or a double slash.
    testsupport::ScopedEnvironment gateway("TAVREL_API_URL", " https://gw.example.org/ ");
    const VeskAIConfig credits = VeskAIConfig::make(VeskAIProvider::tavrelCredits);
    EXPECT_EQ(credits.endpointURL, "https://gw.example.org/v1/ai/chat/completions");
    EXPECT_EQ(credits.model, "tavrel-auto");
    EXPECT_EQ(VeskAIConfig::make(VeskAIProvider::ollamaLocal).endpointURL, "http://127.0.0.1:11434/api/chat");
    EXPECT_EQ(VeskAIConfig::make(VeskAIProvider::openAI).endpointURL, "https://api.openai.com/v1/chat/completions");
    // Defaults stand in for arguments that are left out. An empty string is a value like any other
    // and stays empty.
    EXPECT_EQ(VeskAIConfig::make(VeskAIProvider::openAI, std::string(), std::string()).endpointURL, "");
    {
        // The record keeps the address it was built with even though the environment now names
        // another gateway.
        testsupport::ScopedEnvironment moved("TAVREL_API_URL", "https://other.example.org");
        EXPECT_EQ(credits.endpointURL, "https://gw.example.org/v1/ai/chat/completions");
    }
}

TEST(VeskAIConfig, DecodingIsStrict) {
    const VeskAIConfig config = VeskAIConfig::make(VeskAIProvider::openAI, "https://x.test/v1", "m");
    EXPECT_EQ(JSON(config).get<VeskAIConfig>(), config);
    // One flaw per record: a missing model, a name in the wrong letter case, an unknown provider,
    // and an endpoint that is null or a number.
    const JSON bad[] = {
        JSON{{"provider", "openAI"}, {"endpointURL", "u"}},
        JSON{{"provider", "OpenAI"}, {"endpointURL", "u"}, {"model", "m"}},
        JSON{{"provider", "gemini"}, {"endpointURL", "u"}, {"model", "m"}},
        JSON{{"provider", "openAI"}, {"endpointURL", nullptr}, {"model", "m"}},
        JSON{{"provider", "openAI"}, {"endpointURL", 3}, {"model", "m"}},
    };
    for (const JSON& json : bad) EXPECT_THROW((void)json.get<VeskAIConfig>(), platform::JSONError) << json.dump();
    // Strict does not mean closed: unknown members are ignored and empty strings accepted, as long
    // as the required members have the right type.
    const JSON extra{{"provider", "ollamaLocal"}, {"endpointURL", ""}, {"model", ""}, {"other", 1}};
    EXPECT_EQ(extra.get<VeskAIConfig>().provider, VeskAIProvider::ollamaLocal);
}

struct TextCase {
    VeskAIClientError error;
    VeskLanguage language;
    std::string expected;
};

TEST(VeskAIClientError, Texts) {
    using E = VeskAIClientError;
    // Begins with a space because the app's name, or "This app" when there is none, is put in
    // front of it.
    const std::string budgetEN = " reached its Tavrel credit spending limit. Increase or remove the limit from the "
                                 "Credits menu or tavrel.com/en/usage, or switch to your own API key / local Ollama.";
    // A blank name counts as no name. The server's message is trimmed and added in brackets, so "
    // over \n" shows as "(over)", and a message of white space adds nothing. An HTTP error without
    // text keeps the colon and the space after it in both languages.
    const TextCase cases[] = {
        {E::appBudgetExceeded(std::string("  "), std::nullopt), VeskLanguage::en, "This app" + budgetEN},
        {E::appBudgetExceeded(std::string("Glimra"), std::string(" over \n")), VeskLanguage::en,
         "Glimra" + budgetEN + " (over)"},
        {E::insufficientCredits(std::string("\n")), VeskLanguage::en,
         "Insufficient Tavrel Credits. Top up at tavrel.com/en/credits or switch to your own API key / local Ollama."},
        {E::insufficientCredits(std::nullopt), VeskLanguage::tr,
         "Tavrel Krediniz yetersiz. tavrel.com/kredi üzerinden kredi yükleyebilir veya kendi API anahtarınıza / yerel "
         "Ollama'ya geçebilirsiniz."},
        {E::httpError(500, ""), VeskLanguage::en, "HTTP 500: "},
        {E::httpError(500, ""), VeskLanguage::tr, "HTTP 500: "},
        {E::invalidEndpoint(), VeskLanguage::tr, "Geçersiz AI uç noktası adresi."},
        {E::emptyResponse(), VeskLanguage::en, "Provider returned an empty response."},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error.localizedDescription(c.language), c.expected) << c.expected;
}

TEST(VeskAIClientError, EqualityComparesCaseAndPayload) {
    EXPECT_NE(VeskAIClientError::httpError(404, "a"), VeskAIClientError::httpError(404, "b"));
    EXPECT_EQ(VeskAIClientError::missingAPIKey(), VeskAIClientError::missingAPIKey());
    // An absent message and an empty one are different payloads, so code that compares errors must
    // not swap one for the other.
    EXPECT_NE(VeskAIClientError::insufficientCredits(std::nullopt), VeskAIClientError::insufficientCredits(""));
}

} // namespace
