#include "support/fakes/FakeFileManager.hpp"

#include <QDBusConnection>

namespace testsupport {

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");

} // namespace

FakeFileManager::FakeFileManager() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    registered_ = bus.isConnected() && bus.registerService(kService) &&
                  bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots);
}

FakeFileManager::~FakeFileManager() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(kPath);
    bus.unregisterService(kService);
}

void FakeFileManager::ShowItems(const QStringList& uris, const QString&) { shown.append(uris); }

} // namespace testsupport
