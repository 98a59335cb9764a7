#pragma once
// Starts a command coroutine that nobody awaits (a button's action, a timer's
// chain). Its failure is logged under the category "platform.async" instead
// of vanishing with the task; ReceiverGone ends it quietly. GUI thread.

#include <QCoro/QCoroTask>

namespace platform {

// `what` names the task in the log line.
void startDetached(QCoro::Task<> task, const char* what = "task");

} // namespace platform
