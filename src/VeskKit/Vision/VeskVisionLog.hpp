#pragma once
// Where the vision services and engines report what the caller does not see.

#include <string>

void visionLogWarning(const std::string& message);
