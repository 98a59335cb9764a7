#pragma once
// The application's scheduler: one precise QTimer per scheduled callback,
// owned by the scheduler. Lives on the GUI thread and is used from there.

#include <QObject>

#include "Platform/Async/Scheduler.hpp"

namespace platform {

class QtScheduler final : public QObject, public Scheduler {
public:
    explicit QtScheduler(QObject* parent = nullptr) : QObject(parent) {}
    ~QtScheduler() override;

    TimerHandle after(Duration delay, QObject* context, std::function<void()> fn) override;
    TimerHandle every(Duration interval, QObject* context, std::function<void()> fn) override;

private:
    TimerHandle start(Duration interval, bool repeat, QObject* context, std::function<void()> fn);
};

} // namespace platform
