#include "support/MediaTools.hpp"

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

namespace testsupport {

ToolResult runTool(const std::string& program, const std::vector<std::string>& arguments, int timeoutMs) {
    QStringList args;
    for (const auto& a : arguments) args << QString::fromStdString(a);
    QProcess process;
    process.start(QString::fromStdString(program), args);
    ToolResult result;
    if (!process.waitForStarted(10000)) {
        result.err = "cannot start " + program;
        return result;
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.err = program + " timed out";
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

bool makeClip(const std::filesystem::path& output, const std::vector<std::string>& arguments) {
    std::vector<std::string> full{"-v", "error", "-y", "-nostdin"};
    full.insert(full.end(), arguments.begin(), arguments.end());
    // A few encoder threads: a busy or small machine runs out of cores before the tool does.
    full.insert(full.end(), {"-threads", "2", output.string()});
    const ToolResult result = runTool("ffmpeg", full, 120000);
    if (result.exitCode != 0) {
        ADD_FAILURE() << "ffmpeg failed: " << result.err;
        return false;
    }
    return true;
}

bool waitForPlayingStreams(int count, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        const ToolResult streams = runTool("pactl", {"list", "short", "sink-inputs"}, 10000);
        if (streams.exitCode == 0 && QString::fromStdString(streams.out).count('\n') >= count) return true;
        QThread::msleep(100);
    }
    return false;
}

} // namespace testsupport
