#include "VeskKit/Vision/VeskVisionLog.hpp"

#include <QCoreApplication>

#include "VeskKit/Foundation/VeskAppLogger.hpp"

namespace {
constexpr const char* kCategory = "vision";
constexpr const char* kFallbackAppName = "VeskKit";
} // namespace

namespace vesk::vision {

void visionLogWarning(const std::string& message) {
    // The kit does not know its application; the running one names itself.
    std::string app = QCoreApplication::applicationName().toStdString();
    if (app.empty()) app = kFallbackAppName;
    VeskAppLogger::shared(app).warn(message, kCategory);
}

} // namespace vesk::vision
