#pragma once
// One tool call the model asked for, and what the host's executor answered.
// Plain values, safe to hand between threads.

#include <string>

#include "VeskKit/AI/Agent/AnySendableValue.hpp"

struct VeskAgentToolCall {
    // The model's call identifier, or a new upper-case UUID when it gave none.
    std::string id;
    std::string name;
    AnySendableObject arguments;

    bool operator==(const VeskAgentToolCall&) const = default;
};

struct VeskAgentToolResult {
    bool ok = false;
    // What goes back to the model.
    std::string output;
    // A person must act first; the engine ends the turn with `output`.
    bool requiresHumanAction = false;

    bool operator==(const VeskAgentToolResult&) const = default;
};
