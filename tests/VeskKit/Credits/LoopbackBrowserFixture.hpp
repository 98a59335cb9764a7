#pragma once
// The test as the browser: one raw HTTP request to the loopback listener,
// and the whole answer read until the listener closes the connection.

#include <cstdint>
#include <string>

namespace testsupport {

// Sends `raw` as it stands to 127.0.0.1:`port`; returns every byte received.
std::string rawExchange(std::uint16_t port, const std::string& raw);
// A GET of `target`, as a browser would send it.
std::string browserGet(std::uint16_t port, const std::string& target);
// How many descriptors the process has open.
int openDescriptorCount();

} // namespace testsupport
