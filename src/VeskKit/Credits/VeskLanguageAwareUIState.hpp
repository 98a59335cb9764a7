#pragma once
// The base of the view-owned state objects whose views follow the interface
// language: counts the language changes seen while the object lives. The
// change notice may be posted on any thread; the count moves on the GUI
// thread only, queued there, and a notice pending for an object that is gone
// by then is dropped. Read and used on the GUI thread.

#include <cstdint>

#include <QObject>

#include "Platform/NotificationCenter.hpp"

class VeskLanguageAwareUIState : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 languageRevision READ languageRevision NOTIFY languageRevisionChanged)

public:
    explicit VeskLanguageAwareUIState(QObject* parent = nullptr);

    std::int64_t languageRevision() const { return languageRevision_; }

signals:
    void languageRevisionChanged();

private:
    std::int64_t languageRevision_ = 0;
    platform::ScopedObserver observer_;
};
