/*
 * Wraps a task in a watching coroutine that awaits it and turns whatever it throws into a log
 * line, so no exception stays behind in a result nobody reads.
 */
#include "Platform/Async/DetachedTask.hpp"

#include <exception>
#include <string>

#include <QLoggingCategory>

#include "Platform/Async/ReceiverGuard.hpp"

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcAsync, "platform.async")

QCoro::Task<> watch(QCoro::Task<> task, std::string what) {
    try {
        co_await task;
    } catch (const ReceiverGone&) {
        // ReceiverGone is no std::exception; without its own clause the catch-all would warn about
        // it.
        qCDebug(lcAsync, "%s ended: its receiver is gone", what.c_str());
    } catch (const std::exception& error) {
        qCWarning(lcAsync, "%s failed: %s", what.c_str(), error.what());
    } catch (...) {
        qCWarning(lcAsync, "%s failed with an unknown exception", what.c_str());
    }
}

} // namespace

void startDetached(QCoro::Task<> task, const char* what) {
    // The watcher's frame outlives its dropped Task until the work ends.
    (void)watch(std::move(task), what ? what : "task");
}

} // namespace platform
