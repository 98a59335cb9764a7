/*
 * Starts outside programs as child processes and turns their exit codes and text into answers for
 * tests. Clip making, decoding and the polling of the sound server go through runTool, which
 * blocks the calling thread until the child ends or its time is up. The box reader parses the file
 * itself, and toneArguments only builds a list for a caller to use. No state is kept between
 * calls.
 */
#include "support/MediaTools.hpp"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

namespace testsupport {

// The exit code stays -1 when the program does not start, times out or crashes, so a caller that
// tests for 0 catches all three.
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
        // Waits again after the kill so that the child can end before QProcess is destroyed; its
        // output up to then is dropped.
        process.waitForFinished();
        result.err = program + " timed out";
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

std::vector<std::string> mp4TopLevelBoxes(const std::filesystem::path& file) {
    std::vector<std::string> boxes;
    std::ifstream in(file, std::ios::binary);
    std::error_code error;
    const std::uint64_t end = std::filesystem::file_size(file, error);
    std::uint64_t at = 0;
    // A failed file_size returns the largest value, so the error is tested before `end` is used.
    while (!error && at + 8 <= end) {
        unsigned char header[16];
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(header), 8)) break;
        // Sizes are big-endian and count the header: 00 00 00 18 is 24, so the next box starts 24
        // bytes on. A size of 1 means that a 64-bit size follows the type, and 0 means that the
        // box reaches the end of the file.
        std::uint64_t size = 0;
        for (int i = 0; i < 4; ++i) size = size << 8 | header[i];
        if (size == 1) {
            if (!in.read(reinterpret_cast<char*>(header) + 8, 8)) break;
            size = 0;
            for (int i = 8; i < 16; ++i) size = size << 8 | header[i];
        } else if (size == 0) {
            size = end - at;
        }
        if (size < 8 || at + size > end) break;
        boxes.emplace_back(reinterpret_cast<const char*>(header) + 4, 4);
        at += size;
    }
    return boxes;
}

std::string decodeErrors(const std::filesystem::path& file) {
    const ToolResult result =
        // Frames keep their own times: a recording's are variable, and a
        // constant-rate output would report two frames in one tick.
        runTool("ffmpeg",
                {"-v", "error", "-nostdin", "-threads", "2", "-i", file.string(), "-fps_mode", "passthrough",
                 "-enc_time_base", "-1", "-f", "null", "-"},
                120000);
    // The prefix keeps a failed run from returning an empty string, which would read as a whole
    // file.
    return result.exitCode == 0 ? result.err : "ffmpeg failed: " + result.err;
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

QStringList toneArguments(const QString& sink, int seconds) {
    return {"-hide_banner",
            "-loglevel",
            "error",
            "-re",
            "-f",
            "lavfi",
            "-i",
            "sine=frequency=440:sample_rate=48000",
            "-t",
            QString::number(seconds),
            "-f",
            "pulse",
            "-buffer_duration",
            "50",
            "-device",
            sink,
            "glimra-test-tone"};
}

bool waitForPlayingStreamsOf(const std::vector<qint64>& processIds, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        const ToolResult streams = runTool("pactl", {"list", "sink-inputs"}, 10000);
        const auto plays = [&](qint64 id) {
            return streams.out.find("application.process.id = \"" + std::to_string(id) + "\"") != std::string::npos;
        };
        // The search text includes both quotes, so process 12 does not match "123". An empty list
        // of processes succeeds as soon as pactl does.
        if (streams.exitCode == 0 && std::all_of(processIds.begin(), processIds.end(), plays)) return true;
        QThread::msleep(100);
    }
    return false;
}

} // namespace testsupport
