#pragma once
// Runs xclip (or any small tool) for clipboard tests while this process keeps
// its event loop turning, so Qt can answer requests for its own clipboard.

#include <QByteArray>
#include <QEventLoop>
#include <QProcess>
#include <QStringList>
#include <QTimer>

namespace cliptest {

struct ToolResult {
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
};

inline ToolResult runTool(const QString& program, const QStringList& arguments, const QByteArray& input = {},
                          int timeoutMilliseconds = 15000) {
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMilliseconds, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    if (!process.waitForStarted(5000)) return {};
    if (!input.isEmpty()) process.write(input);
    process.closeWriteChannel();
    if (process.state() != QProcess::NotRunning) loop.exec();
    ToolResult result;
    result.finished = process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit;
    if (!result.finished) {
        process.kill();
        process.waitForFinished(2000);
        return result;
    }
    result.exitCode = process.exitCode();
    result.output = process.readAllStandardOutput();
    return result;
}

// The clipboard's bytes for one target, as another program reads them.
inline ToolResult readClipboard(const QString& target) {
    return runTool("xclip", {"-o", "-selection", "clipboard", "-t", target});
}

} // namespace cliptest
