#include "Platform/Bundle.hpp"

#include <cstdlib>
#include <system_error>

#include <QFile>
#include <QXmlStreamReader>

namespace platform {
namespace fs = std::filesystem;

Bundle::Bundle(fs::path resourcesDir) : resourcesDir_(std::move(resourcesDir)) {}

fs::path Bundle::executablePath() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : exe;
}

const Bundle& Bundle::main() {
    static const Bundle bundle = [] {
        if (const char* dir = std::getenv("GLIMRA_SHARE_DIR"); dir && *dir) return Bundle(dir);
        const fs::path exe = executablePath();
        return Bundle(exe.parent_path().parent_path() / "share" / "glimra");
    }();
    return bundle;
}

bool Bundle::exists() const {
    std::error_code error;
    return fs::is_directory(resourcesDir_, error);
}

std::optional<std::string> Bundle::infoString(const std::string& key) const {
    const auto info = readInfoPlist(infoPlistPath());
    if (!info) return std::nullopt;
    const auto it = info->find(key);
    if (it == info->end()) return std::nullopt;
    return it->second;
}

std::optional<fs::path> Bundle::resource(const std::string& name) const {
    // Resource names are plain relative paths inside the bundle.
    const fs::path rel(name);
    if (name.empty() || rel.is_absolute()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    const fs::path path = resourcesDir_ / rel;
    std::error_code error;
    if (!fs::exists(path, error)) return std::nullopt;
    return path;
}

std::optional<std::map<std::string, std::string>> Bundle::readInfoPlist(const fs::path& file) {
    QFile input(QString::fromStdString(file.string()));
    if (!input.open(QIODevice::ReadOnly)) return std::nullopt;
    QXmlStreamReader xml(&input);
    std::map<std::string, std::string> values;
    int dictDepth = 0;
    bool sawTopDict = false;
    QString pendingKey;
    bool havePendingKey = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("dict")) {
                ++dictDepth;
                if (dictDepth == 1) sawTopDict = true;
                havePendingKey = false;
                continue;
            }
            if (dictDepth != 1) {
                if (name != QLatin1String("plist")) xml.skipCurrentElement();
                continue;
            }
            if (name == QLatin1String("key")) {
                pendingKey = xml.readElementText();
                havePendingKey = true;
            } else if (name == QLatin1String("string")) {
                const QString value = xml.readElementText();
                if (havePendingKey) values[pendingKey.toStdString()] = value.toStdString();
                havePendingKey = false;
            } else {
                xml.skipCurrentElement();
                havePendingKey = false;
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("dict")) {
            --dictDepth;
        }
    }
    if (xml.hasError() || !sawTopDict) return std::nullopt;
    return values;
}

} // namespace platform
