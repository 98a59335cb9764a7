/*
 * Builds catalog JSON in two layers: catalogModelJSON makes one model, and catalogDocumentJSON
 * wraps an array of them with a version and a TTL. The registry tests dump() the result and either
 * serve it from a scripted server or write it as the cache file, so a test spells out just the
 * fields it is about.
 */
#pragma once
// Small catalog documents for the catalog tests.

#include <string>

#include "Platform/JSON.hpp"

namespace testsupport {

// A model object with every required key; `extra` is merged over it.
inline platform::JSON catalogModelJSON(const std::string& id, platform::JSON extra = platform::JSON::object()) {
    platform::JSON capabilities = platform::JSON::object();
    for (const char* flag : {"toolCalling", "parallelToolCalling", "vision", "reasoning", "structuredOutputs",
                             "jsonMode", "streaming", "systemPrompt", "promptCaching", "webSearch", "computerUse",
                             "codeExecution", "pdfInput", "audioInput", "audioOutput"})
        capabilities[flag] = false;
    // The id feeds three fields: "llama" gives apiModelId "llama" and displayName "Model llama",
    // which the discovery tests compare against.
    platform::JSON model = {
        {"id", id},
        {"providerId", "openai"},
        {"apiModelId", id},
        {"aliases", platform::JSON::array()},
        {"displayName", "Model " + id},
        {"family", "f"},
        {"vendor", "v"},
        {"tier", "t"},
        {"deployment", "cloud"},
        {"status", "active"},
        {"contextWindow", 8192},
        {"maxOutputTokens", 1024},
        {"defaultMaxOutputTokens", 512},
        {"defaultTemperature", 0.7},
        {"supportsTemperature", true},
        {"usesMaxCompletionTokens", false},
        {"modalities", {{"input", {"text"}}, {"output", {"text"}}}},
        {"capabilities", capabilities},
        {"reasoningEffortLevels", platform::JSON::array()},
        {"recommendedFor", platform::JSON::array()},
        {"tags", platform::JSON::array()},
        {"sortOrder", 0},
        {"summary", {{"tr", "özet"}, {"en", "summary"}}},
        {"strengths", {{"tr", platform::JSON::array()}, {"en", platform::JSON::array()}}},
        {"limitations", {{"tr", platform::JSON::array()}, {"en", platform::JSON::array()}}},
    };
    // Runs last so that `extra` wins. It replaces whole top-level values: a partial `capabilities`
    // object in `extra` would drop the remaining flags set above.
    model.update(extra);
    return model;
}

// `models` must be the JSON array itself. JSON::array() gives a document without models, which the
// registry tests use as one that must not be accepted.
inline platform::JSON catalogDocumentJSON(platform::JSON models, const std::string& version = "v1",
                                          long long ttlSeconds = 3600) {
    return {{"schemaVersion", 2},         {"catalogVersion", version}, {"updatedAt", "2026-01-01T00:00:00Z"},
            {"ttlSeconds", ttlSeconds},   {"source", "test"},          {"providers", platform::JSON::array()},
            {"models", std::move(models)}};
}

} // namespace testsupport
