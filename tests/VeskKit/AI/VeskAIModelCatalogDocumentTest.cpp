// Catalog records: strict decoding, memory fit, prices, texts, lookups and
// the sync metadata file form.

#include "VeskKit/AI/VeskAIModelCatalogDocument.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "VeskKit/AI/VeskAIModelCatalogFixture.hpp"

namespace {

using platform::JSON;
using testsupport::catalogDocumentJSON;
using testsupport::catalogModelJSON;

TEST(VeskAIModelSpec, DecodingIsStrictAndRoundTrips) {
    // Each record starts from a complete model and breaks one thing: a member that is missing or
    // null, a number given as text at the top or nested, a list of mixed types, or capabilities
    // with just one of their flags.
    const JSON bad[] = {
        [] {
            JSON m = catalogModelJSON("a");
            m.erase("tags");
            return m;
        }(),
        catalogModelJSON("a", {{"tags", nullptr}}),
        catalogModelJSON("a", {{"contextWindow", "8192"}}),
        catalogModelJSON("a", {{"localSpecs", {{"minRamGb", "16"}}}}),
        catalogModelJSON("a", {{"aliases", {"x", 1}}}),
        catalogModelJSON("a", {{"capabilities", {{"vision", true}}}}),
    };
    for (const JSON& json : bad) EXPECT_THROW((void)json.get<VeskAIModelSpec>(), platform::JSONError) << json.dump();

    // A null pricing is read like an absent one, and the unknown member is ignored rather than
    // refused.
    const VeskAIModelSpec plain = catalogModelJSON("a", {{"pricing", nullptr}, {"unknown", 1}}).get<VeskAIModelSpec>();
    EXPECT_FALSE(plain.pricing);
    const JSON encoded = plain;
    // Encoding writes what the record holds: unknown members are gone, and optional ones without a
    // value are left out instead of being written as null.
    EXPECT_FALSE(encoded.contains("unknown"));
    EXPECT_FALSE(encoded.contains("releaseDate"));
    EXPECT_FALSE(encoded.contains("pricing"));
    EXPECT_EQ(encoded.get<VeskAIModelSpec>(), plain);

    // An empty localSpecs object differs from none at all. It decodes to a present value with
    // nothing set and is written back as an empty object, so the difference survives a round trip.
    const VeskAIModelSpec empty = catalogModelJSON("b", {{"localSpecs", JSON::object()}}).get<VeskAIModelSpec>();
    ASSERT_TRUE(empty.localSpecs);
    EXPECT_EQ(*empty.localSpecs, VeskAILocalModelSpecs{});
    EXPECT_EQ(JSON(empty)["localSpecs"], JSON::object());
}

TEST(VeskAIModelSpec, RamFit) {
    struct Case {
        std::string deployment;
        JSON localSpecs;
        double host;
        VeskAIRamFit expected;
    };
    using F = VeskAIRamFit;
    // A model counts as cloud unless it is local, in any letter case but without stray spaces, and
    // has localSpecs. Without figures the minimum is 8, and the recommended amount is 1.5 times
    // the minimum: 16 gives 24, so 24 is comfortable, 23.9 tight and 15.9 too little. The
    // recommended amount is tested first, which is why 10 is comfortable when 8 is recommended
    // against a minimum of 16. NaN fails each comparison and ends as exceeds.
    const Case cases[] = {
        {"Local", nullptr, 64, F::cloud},
        {"cloud", JSON::object(), 4, F::cloud},
        {"local ", JSON::object(), 4, F::cloud},
        {"local", JSON::object(), 12, F::comfortable},
        {"local", JSON::object(), 10, F::tight},
        {"local", JSON::object(), 8, F::tight},
        {"local", JSON::object(), 7.9, F::exceeds},
        {"local", {{"minRamGb", 16}}, 24, F::comfortable},
        {"local", {{"minRamGb", 16}}, 23.9, F::tight},
        {"local", {{"minRamGb", 16}}, 15.9, F::exceeds},
        {"local", {{"recommendedRamGb", 32}}, 31.9, F::tight},
        {"local", {{"recommendedRamGb", 32}}, 7.9, F::exceeds},
        {"LOCAL", {{"minRamGb", 16}, {"recommendedRamGb", 8}}, 10, F::comfortable},
        {"local", {{"minRamGb", 16}, {"recommendedRamGb", 8}}, 7, F::exceeds},
        {"local", JSON::object(), std::nan(""), F::exceeds},
    };
    for (const auto& c : cases) {
        JSON extra = {{"deployment", c.deployment}};
        // A null in the table means that the member is left out of the record, not written as
        // null.
        if (!c.localSpecs.is_null()) extra["localSpecs"] = c.localSpecs;
        const VeskAIModelSpec model = catalogModelJSON("m", extra).get<VeskAIModelSpec>();
        EXPECT_EQ(model.ramFit(c.host), c.expected) << c.deployment << " " << c.localSpecs.dump() << " " << c.host;
    }
    // The real memory differs from machine to machine, so the test just asks for a plausible
    // amount above zero.
    EXPECT_GT(vesk::hostRamGB(), 0.1);
    EXPECT_EQ(platform::enumFromRawValue<VeskAIRamFit>("tight"), VeskAIRamFit::tight);
    EXPECT_EQ(platform::enumFromRawValue<VeskAIRamFit>("Tight"), std::nullopt);
}

TEST(VeskAIModelSpec, PricesAndTexts) {
    // Supplies the two members that each case would otherwise repeat. Values in extra replace
    // them.
    const auto pricing = [](JSON extra) {
        JSON json = {{"currency", "USD"}, {"freeTierAvailable", false}};
        json.update(extra);
        return json.get<VeskAIModelPricing>();
    };
    // A missing price counts as zero, so a record without prices is free. One price above zero is
    // enough to make it not free, and a free tier does not change that.
    EXPECT_TRUE(pricing({{"inputPer1M", 0}}).isFree());
    EXPECT_FALSE(pricing({{"inputPer1M", 0}, {"outputPer1M", 0.6}}).isFree());
    EXPECT_FALSE(pricing({{"inputPer1M", 0.1}, {"freeTierAvailable", true}}).isFree());
    EXPECT_TRUE(pricing(JSON::object()).isFree());

    const VeskAILocalizedText both{"tr", "en"};
    // Languages other than Turkish read the English text.
    EXPECT_EQ(both.resolved(VeskLanguage::de), "en");
    EXPECT_EQ(both.resolved(VeskLanguage::tr), "tr");
    // An empty text gives way to the other language, in both directions. A single space is not
    // empty and is returned as it stands.
    EXPECT_EQ((VeskAILocalizedText{"", "en"}).resolved(VeskLanguage::tr), "en");
    EXPECT_EQ((VeskAILocalizedText{"tr", ""}).resolved(VeskLanguage::en), "tr");
    EXPECT_EQ((VeskAILocalizedText{" ", "en"}).resolved(VeskLanguage::tr), " ");
    EXPECT_EQ((VeskAILocalizedText{}).resolved(VeskLanguage::en), "");
    // Lists follow the same rule: an empty Turkish list falls back to the English one.
    EXPECT_EQ((VeskAILocalizedList{{}, {"a"}}).resolved(VeskLanguage::tr), std::vector<std::string>{"a"});
}

TEST(VeskAIModelCatalogDocument, Lookups) {
    JSON third = catalogModelJSON("third");
    // The one model with both flags set here, for the combined filter at the end of the test.
    third["capabilities"]["toolCalling"] = true;
    third["capabilities"]["vision"] = true;
    const VeskAIModelCatalogDocument document =
        catalogDocumentJSON(
            {catalogModelJSON("first",
                              {{"aliases", {"Second"}}, {"providerId", "OpenAI"}, {"recommendedFor", {"chat"}}}),
             catalogModelJSON("second",
                              {{"apiModelId", "API-Name"}, {"deployment", "Local"}, {"aliases", {"Öncü İleri"}}}),
             third})
            .get<VeskAIModelCatalogDocument>();
    struct Case {
        std::string query;
        std::optional<std::string> expected;
    };
    // A query is trimmed and compared without regard to letter case against id, API name and
    // aliases. The first matching record in document order wins: "second" finds the first model
    // through its alias before the model with that id. A control character is not white space, so
    // "first\x01" finds nothing.
    const Case cases[] = {
        {"  FIRST \n", "first"},
        {"\v\fFirst\r\t", "first"},
        {"first\u00A0", "first"}, // Unicode white space is trimmed too
        {"second", "first"},
        {"api-name", "second"},
        {"ÖNCÜ İLERİ", std::nullopt}, // "İ" lower-cases to "i" and a combining dot
        {"öncü i\u0307leri", "second"},
        {"ÖNCÜ İleri", "second"},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"fourth", std::nullopt},
        {"first\x01", std::nullopt},
    };
    // Decoding indexes the keys; a document built in code scans them.
    VeskAIModelCatalogDocument scanned;
    // Assigning the models directly leaves the index unbuilt, so each query runs through both ways
    // of looking up and they must agree.
    scanned.models = document.models;
    for (const auto& c : cases) {
        for (const VeskAIModelCatalogDocument* d :
             {&document, static_cast<const VeskAIModelCatalogDocument*>(&scanned)}) {
            // The result can be empty, so the id is read only when something was found.
            const auto found = d->model(c.query);
            EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.expected) << c.query;
        }
    }

    const auto ids = [](const std::vector<VeskAIModelSpec>& models) {
        std::vector<std::string> out;
        for (const auto& m : models) out.push_back(m.id);
        return out;
    };
    using Ids = std::vector<std::string>;
    // An empty query and absent filters restrict nothing, and the document's order is kept.
    EXPECT_EQ(ids(document.modelsMatching("", std::nullopt, std::nullopt, false, false)),
              (Ids{"first", "second", "third"}));
    // None of the ids contains this text, so the search covers more than the id.
    EXPECT_EQ(ids(document.modelsMatching("openai", std::nullopt, std::nullopt, false, false)),
              (Ids{"first", "second", "third"}));
    // Deployment ignores letter case: the record says "Local".
    EXPECT_EQ(ids(document.modelsMatching(std::nullopt, "local", std::nullopt, false, false)), (Ids{"second"}));
    // A recommended use is compared exactly, unlike the deployment above, so "Chat" misses "chat".
    EXPECT_EQ(ids(document.modelsMatching(std::nullopt, std::nullopt, "Chat", false, false)), Ids{});
    EXPECT_EQ(ids(document.modelsMatching(std::nullopt, std::nullopt, "chat", false, false)), (Ids{"first"}));
    // Both flags must hold at once, and the third model meets them.
    EXPECT_EQ(ids(document.modelsMatching(std::nullopt, std::nullopt, std::nullopt, true, true)), (Ids{"third"}));
}

TEST(VeskAIModelCatalogDocument, DocumentAndMetaDecoding) {
    JSON noTTL = catalogDocumentJSON(JSON::array());
    // An empty model list is valid. Decoding the document before the erase shows that the missing
    // ttlSeconds alone causes the refusal after it.
    EXPECT_NO_THROW((void)noTTL.get<VeskAIModelCatalogDocument>());
    noTTL.erase("ttlSeconds");
    EXPECT_THROW((void)noTTL.get<VeskAIModelCatalogDocument>(), platform::JSONError);
    // One bad model refuses the whole document instead of being left out of it.
    EXPECT_THROW((void)catalogDocumentJSON({catalogModelJSON("a", {{"id", 3}})}).get<VeskAIModelCatalogDocument>(),
                 platform::JSONError);

    // The address and the origin are the required members; the other four may be absent.
    const auto meta = JSON{{"sourceUrl", "https://x/y"}, {"origin", "remote"}}.get<VeskAIModelSyncMeta>();
    EXPECT_FALSE(meta.etag || meta.lastSyncedAt || meta.lastCheckedAt || meta.catalogVersion);
    // First the origin is missing, then it has the wrong letter case. Neither falls back to a
    // default.
    EXPECT_THROW((void)JSON({{"sourceUrl", "u"}}).get<VeskAIModelSyncMeta>(), platform::JSONError);
    EXPECT_THROW((void)JSON({{"sourceUrl", "u"}, {"origin", "Remote"}}).get<VeskAIModelSyncMeta>(),
                 platform::JSONError);

    VeskAIModelSyncMeta full;
    full.etag = "\"e1\"";
    full.lastCheckedAt = "2026-01-02T03:04:05Z";
    full.sourceUrl = "https://tavrel.com/api/v1/ai/models.json";
    full.origin = VeskAICatalogOrigin::localCache;
    // The file form is compared as exact text: keys in order, a space on both sides of the colon,
    // slashes escaped, and the two unset fields left out. The quotation marks that belong to the
    // etag are kept and escaped.
    EXPECT_EQ(platform::json::write(JSON(full), platform::json::Style::pretty),
              "{\n"
              "  \"etag\" : \"\\\"e1\\\"\",\n"
              "  \"lastCheckedAt\" : \"2026-01-02T03:04:05Z\",\n"
              "  \"origin\" : \"localCache\",\n"
              "  \"sourceUrl\" : \"https:\\/\\/tavrel.com\\/api\\/v1\\/ai\\/models.json\"\n"
              "}");
}

// Decoding the text straight into the records must agree with decoding its
// JSON value: the same documents, the same refusals.
TEST(VeskAIModelCatalogDocument, DecodingTextAgreesWithDecodingItsValue) {
    // A complete provider, so that a case further down can remove just its description and be
    // refused for that alone.
    JSON provider = {{"id", "ollama"},
                     {"name", "Ollama"},
                     {"shortName", "O"},
                     {"deployment", "local"},
                     {"apiFormat", "openai"},
                     {"defaultBaseUrl", "http://localhost"},
                     {"chatPath", "/chat"},
                     {"modelsPath", "/tags"},
                     {"authType", "none"},
                     {"authHeader", ""},
                     {"requiresApiKey", false},
                     {"apiKeyPrefix", ""},
                     {"website", "w"},
                     {"apiKeyUrl", "k"},
                     {"docsUrl", "d"},
                     {"status", "active"},
                     {"accentColor", "#fff"},
                     {"sortOrder", 3},
                     {"description", {{"tr", "yerel"}, {"en", "local"}}}};
    // Exercises the less common shapes together: escaped quotes and a non-ASCII letter, a null
    // optional, whole numbers and fractions for prices, a negative estimate, and an unknown member
    // with nested values that has to be skipped correctly.
    const JSON rich = catalogModelJSON(
        "rich",
        {{"aliases", {"R1", "Rich \"quoted\" \u00e7"}},
         {"releaseDate", "2026-01-01"},
         {"license", nullptr},
         {"pricing", {{"currency", "USD"}, {"inputPer1M", 1}, {"outputPer1M", 2.5}, {"freeTierAvailable", true}}},
         {"performance", {{"speedTier", "fast"}, {"qualityScore", 80.0}, {"ttftMsEstimate", -4}}},
         {"localSpecs", {{"quantizations", {"q4", "q8"}}, {"minRamGb", 16}, {"appleSiliconOptimized", true}}},
         {"unknown", {{"deep", {1, {{"x", nullptr}}, "s"}}}},
         {"strengths", {{"tr", {"a"}}, {"en", {"b", "c"}}}}});
    const std::string good = catalogDocumentJSON({rich, catalogModelJSON("plain")}).dump();
    JSON withProvider = catalogDocumentJSON({catalogModelJSON("p")});
    withProvider["providers"] = {provider};
    withProvider["extra"] = JSON::array({JSON::object(), JSON::array()});
    // Nesting 300 levels deep inside an unknown member. Skipping a value must treat such depth
    // just as parsing it does.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const std::string model = catalogModelJSON("m").dump();
    const auto documentWith = [](const JSON& m) { return catalogDocumentJSON({m}).dump(); };
    // The list does not say which texts are refused, as the two decoders are compared with each
    // other. The numbers sit at the edges of integer range and form: 8192.0 against 8192.5, the
    // largest unsigned 64-bit value, and the smallest signed one. Add new texts after the third,
    // because that one is picked by its index at the end.
    const std::string texts[] = {
        good,
        withProvider.dump(),
        // The last of a repeated key counts.
        R"({"ttlSeconds": 1, "schemaVersion": 2, "catalogVersion": "v", "updatedAt": "u", "source": "s",
            "providers": [], "models": [], "ttlSeconds": 7})",
        documentWith(catalogModelJSON("a", {{"contextWindow", 8192.0}})),
        documentWith(catalogModelJSON("a", {{"contextWindow", 8192.5}})),
        documentWith(catalogModelJSON("a", {{"contextWindow", 18446744073709551615ull}})),
        documentWith(catalogModelJSON("a", {{"contextWindow", -9223372036854775807ll - 1}})),
        documentWith(catalogModelJSON("a", {{"defaultTemperature", 1}})),
        documentWith(catalogModelJSON("a", {{"defaultTemperature", "1"}})),
        documentWith(catalogModelJSON("a", {{"tags", nullptr}})),
        documentWith(catalogModelJSON("a", {{"aliases", {"x", 1}}})),
        documentWith(catalogModelJSON("a", {{"aliases", "x"}})),
        documentWith(catalogModelJSON("a", {{"capabilities", {{"vision", true}}}})),
        documentWith(catalogModelJSON("a", {{"capabilities", nullptr}})),
        documentWith(catalogModelJSON("a", {{"localSpecs", {{"minRamGb", "16"}}}})),
        documentWith(catalogModelJSON("a", {{"localSpecs", {{"quantizations", JSON::array({nullptr})}}}})),
        documentWith(catalogModelJSON("a", {{"supportsTemperature", 1}})),
        documentWith(catalogModelJSON("a", {{"id", 3}})),
        documentWith(JSON::array()),
        catalogDocumentJSON({model}).dump(), // a model given as a string
        [&] {
            JSON d = catalogDocumentJSON(JSON::array());
            d.erase("ttlSeconds");
            return d.dump();
        }(),
        [&] {
            JSON d = catalogDocumentJSON(JSON::array());
            // The flaw lies in a provider inside the list, to show that a nested refusal reaches
            // the whole document.
            d["providers"] = {[&] {
                JSON p = provider;
                p.erase("description");
                return p;
            }()};
            return d.dump();
        }(),
        // Malformed or refused text.
        "",
        "[]",
        "null",
        good + " x",
        good.substr(0, good.size() / 2),
        R"({"models": [1,]})",
        "{\"source\": \"\xff\"}",
        "{\"source\": \"a\x01\"}",
        R"({"ttlSeconds": 1e400})",
        R"({"extra": )" + deep + "}",
    };
    for (const std::string& text : texts) {
        // Each stays empty when its decoder refuses the text. Only JSONError counts as a refusal,
        // so another exception from either side fails the test.
        std::optional<VeskAIModelCatalogDocument> throughValue, straight;
        try {
            throughValue = platform::json::parse(text).get<VeskAIModelCatalogDocument>();
        } catch (const platform::JSONError&) {
        }
        try {
            straight = VeskAIModelCatalogDocument::decode(text);
        } catch (const platform::JSONError&) {
        }
        // Checked before the values, since two documents can be compared only when both decoders
        // accepted the text.
        EXPECT_EQ(straight.has_value(), throughValue.has_value()) << text.substr(0, 300);
        if (straight && throughValue) {
            EXPECT_EQ(*straight, *throughValue) << text.substr(0, 300);
        }
    }

    // Agreement alone would also hold if both decoders refused everything, so a good text is
    // checked for its actual content.
    const auto decoded = VeskAIModelCatalogDocument::decode(good);
    ASSERT_EQ(decoded.models.size(), 2u);
    EXPECT_EQ(decoded.models[0].aliases[1], "Rich \"quoted\" ç");
    EXPECT_EQ(decoded.models[0].localSpecs->quantizations, (std::vector<std::string>{"q4", "q8"}));
    // The index built while decoding the text knows aliases too: " r1 " is trimmed and matches
    // "R1".
    const VeskAIModelSpec* found = decoded.model(" r1 ");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, &decoded.models[0]); // the record itself, not a copy
    // ttlSeconds appears twice in this text, first as 1 and then as 7. The index 2 ties this line
    // to the position of that text in the list.
    EXPECT_EQ(VeskAIModelCatalogDocument::decode(texts[2]).ttlSeconds, 7);
}

TEST(VeskAIProviderSpec, LocalDeploymentIgnoresLetterCaseOnly) {
    VeskAIProviderSpec provider;
    provider.deployment = "LOCAL";
    EXPECT_TRUE(provider.isLocal());
    // Letter case is ignored but a trailing space is not trimmed, in line with the "local " case
    // of the memory fit test.
    provider.deployment = "local ";
    EXPECT_FALSE(provider.isLocal());
    VeskAIModelCatalogDocument document;
    provider.id = "Ollama";
    document.providers = {provider};
    EXPECT_TRUE(document.provider("ollama"));
    // A provider's id is matched without regard to letter case, but the query is not trimmed as it
    // is in the model lookup.
    EXPECT_FALSE(document.provider(" ollama"));
}

} // namespace
