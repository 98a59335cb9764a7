#pragma once
// A tool a host offers to the agent loop: the name the model calls, a
// description for the model and the JSON schema of its parameters, sent as
// written. An immutable value.

#include <string>

#include "Platform/JSON.hpp"
#include "VeskKit/AI/Agent/AnySendableValue.hpp"

class VeskAgentToolDefinition {
public:
    VeskAgentToolDefinition(std::string name, std::string description, AnySendableObject parameters)
        : name_(std::move(name)), description_(std::move(description)), parametersJSON_(std::move(parameters)) {}

    const std::string& name() const { return name_; }
    const std::string& description() const { return description_; }
    const AnySendableObject& parametersJSON() const { return parametersJSON_; }

    // {"type":"function","function":{"name","description","parameters"}}.
    platform::JSON toOpenAIDictionary() const;

    bool operator==(const VeskAgentToolDefinition&) const = default;

private:
    std::string name_;
    std::string description_;
    AnySendableObject parametersJSON_;
};
