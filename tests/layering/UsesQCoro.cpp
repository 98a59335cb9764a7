/*
 * Defines a minimal coroutine, so it compiles only with QCoro's headers and C++20 coroutine
 * support.
 */
#include <QCoroTask>

QCoro::Task<int> probe() { co_return 1; }
