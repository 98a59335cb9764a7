#pragma once
// Stands in for the desktop's file manager on the test session's private bus:
// owns org.freedesktop.FileManager1 while it lives and records every
// ShowItems call. GUI thread only.

#include <QList>
#include <QObject>
#include <QStringList>

namespace testsupport {

class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    FakeFileManager();
    ~FakeFileManager() override;
    // False when the bus is missing or the name is taken.
    bool registered() const { return registered_; }

    QList<QStringList> shown;

public slots:
    void ShowItems(const QStringList& uris, const QString& startupID);

private:
    bool registered_ = false;
};

} // namespace testsupport
