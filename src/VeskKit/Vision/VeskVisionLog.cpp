#include "VeskKit/Vision/VeskVisionLog.hpp"

#include <QtGlobal>

void visionLogWarning(const std::string& message) {
    qWarning("%s", message.c_str());
}
