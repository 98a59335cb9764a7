// The capture sound through the test desktop's sound server and the
// freedesktop sound theme, and beside a sound server that never answers.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Glimra/App/CanberraCaptureSound.hpp"
#include "support/ScopedEnvironment.hpp"
#include "support/TestEnvironment.hpp"

TEST(CanberraCaptureSound, PlaysTheThemesScreenCaptureEvent) {
    CanberraCaptureSound sound;
    sound.playCaptureSound();
    EXPECT_EQ(sound.lastResult(), 0) << "libcanberra error " << sound.lastResult();
    // A second shot right away cuts the first short instead of failing.
    sound.playCaptureSound();
    EXPECT_EQ(sound.lastResult(), 0);
}

// The first play connects to the sound server; a server that accepts and then
// says nothing must not hold up the caller (the GUI thread).
TEST(CanberraCaptureSound, PlayingReturnsWhileTheSoundServerHangs) {
    testsupport::TempDir folder;
    const std::string path = (folder / "native").string();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    const testsupport::ScopedEnvironment server("PULSE_SERVER", ("unix:" + path).c_str());

    CanberraCaptureSound sound;
    sound.playCaptureSound();
    // Back here while the play waits for the server: its connection comes in
    // and is still open, as nothing has answered it.
    pollfd waiting{listener, POLLIN, 0};
    ASSERT_EQ(::poll(&waiting, 1, 20000), 1) << "the sound server was never asked";
    const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(client, 0);
    pollfd open{client, POLLRDHUP, 0};
    EXPECT_EQ(::poll(&open, 1, 0), 0) << "the play gave up on the server before the call returned";

    // Now the play fails at once, and the sound can go.
    ::close(listener);
    ::close(client);
    EXPECT_NE(sound.lastResult(), 0);
}
