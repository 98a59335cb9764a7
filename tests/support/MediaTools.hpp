#pragma once
// Runs the real command-line tools the tests use to make and inspect fixtures.

#include <filesystem>
#include <string>
#include <vector>

#include <QStringList>
#include <QtGlobal>

namespace testsupport {

struct ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a program with an argument vector (no shell) and waits up to `timeoutMs`.
ToolResult runTool(const std::string& program, const std::vector<std::string>& arguments, int timeoutMs = 60000);

// Makes a clip with the ffmpeg tool: `inputs` are its arguments before the
// output path, e.g. {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=30", "-t", "1"}.
// Aborts the test (ADD_FAILURE) and returns false when ffmpeg fails.
bool makeClip(const std::filesystem::path& output, const std::vector<std::string>& arguments);

// The types of an MP4's top-level boxes in file order ("ftyp", "moov",
// "mdat"...); a plain file playable from its start has "moov" before "mdat",
// a fragmented one "moof" boxes. Stops at a box that runs past the end.
std::vector<std::string> mp4TopLevelBoxes(const std::filesystem::path& file);

// Decodes every stream with the ffmpeg tool; what it reported as errors
// (empty for a whole, clean file).
std::string decodeErrors(const std::filesystem::path& file);

// ffmpeg's arguments for a 440 Hz tone into `sink` for `seconds`. It asks for
// a short buffer, so the tone is heard as soon as its stream plays and again
// soon after the tool stalls on a busy machine (a default buffer waits two
// seconds of sound each time).
QStringList toneArguments(const QString& sink, int seconds);

// Waits until the sound server plays a stream of each of these processes (a
// tool started to play a tone may take seconds to connect on a busy machine;
// tests running beside this one play their own).
bool waitForPlayingStreamsOf(const std::vector<qint64>& processIds, int timeoutMs = 60000);

} // namespace testsupport
