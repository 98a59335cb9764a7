/*
 * Wraps a tool's name, description and parameter schema in the function envelope used for tools in
 * OpenAI-compatible chat requests.
 */
#include "VeskKit/AI/Agent/VeskAgentToolDefinition.hpp"

platform::JSON VeskAgentToolDefinition::toOpenAIDictionary() const {
    return platform::JSON{{"type", "function"},
                          {"function",
                           {{"name", name_},
                            {"description", description_},
                            {"parameters", vesk::agent::objectToFoundation(parametersJSON_)}}}};
}
