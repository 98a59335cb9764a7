#pragma once
// Where the vision services and engines report what the caller does not see.

#include <string>

namespace vesk::vision {

void visionLogWarning(const std::string& message);

} // namespace vesk::vision
