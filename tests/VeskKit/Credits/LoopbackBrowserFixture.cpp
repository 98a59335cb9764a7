/*
 * Plays the browser's side with plain sockets: rawExchange sends bytes over one connection and
 * gathers the answer, and browserGet wraps a target in a minimal request for it.
 */
#include "VeskKit/Credits/LoopbackBrowserFixture.hpp"

#include <filesystem>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

std::string rawExchange(std::uint16_t port, const std::string& raw) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return "<connect failed>";
    }
    // A listener that neither sends nor closes for ten seconds makes recv fail, and whatever came
    // before is returned.
    timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::send(fd, raw.data(), raw.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return answer;
}

std::string browserGet(std::uint16_t port, const std::string& target) {
    return rawExchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/html\r\n\r\n");
}

int openDescriptorCount() {
    int count = 0;
    // The iterator itself holds a descriptor open while it counts, so compare two results with
    // each other.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

} // namespace testsupport
