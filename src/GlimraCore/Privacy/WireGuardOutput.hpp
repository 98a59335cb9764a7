#pragma once
// What WireGuard's `wg` tool prints, read by the command that printed it.
// Its keys all look alike (44 signs of base64 ending in "="), so the
// column a key stands in says what it is: `wg show … dump` prints the
// interface's private key first on its row and each peer's preshared key
// second, after the peer's public key; `wg show … private-key`, `wg
// genkey` and `wg genpsk` print a secret key alone, `wg pubkey` and `wg
// show … public-key` a public one. `wg show`'s own rows ("peer: …",
// "private key: (hidden)") hold nothing secret but a key printed in full
// under a private or preshared label. Pure functions; any thread.

#include <optional>
#include <vector>

#include <unicode/unistr.h>

#include "GlimraCore/Privacy/NextRowValue.hpp"
#include "GlimraCore/Privacy/SensitiveLineLayout.hpp"

namespace glimra::privacy {

// What a column of `wg`'s rows holds.
enum class WireGuardColumn {
    secretKey,
    publicKey,
};

// How the rows a `wg` command prints are laid out.
struct WireGuardForm {
    enum class Layout {
        // Rows of columns, the first ones as `columns` says, the rest harmless.
        columns,
        // `dump`: an interface's row (private key, public key, port, fwmark)
        // and its peers' rows (public key, preshared key, endpoint, …).
        dump,
        // `wg show`'s "label: value" rows.
        labelled,
    };
    Layout layout = Layout::columns;
    std::vector<WireGuardColumn> columns;
    // `wg show all …`: each row starts with the interface's name.
    bool interfaceFirst = false;
    // One value alone on one row (`wg genkey`, `wg show wg0 private-key`):
    // the rows after it are none of it.
    bool oneRow = false;
};

// The form of what a command line prints, when its output comes from `wg`
// (perhaps through `tee`, `grep`, `column` or a pager); nothing for any
// other line and for a `wg` whose output goes to a file.
std::optional<WireGuardForm> wireGuardFormOf(const icu::UnicodeString& commandLine);

// The parts of the rows after `wg` commands (up to the next prompt) and
// of `wg show` blocks ("interface: wg0" and the labelled rows below it):
// the secret keys to cover, and what is known harmless there (public
// keys, masks, names, ports, endpoints, counters), which no other reading
// of those rows should cover.
struct WireGuardParts {
    std::vector<RowPart> secrets;
    std::vector<RowPart> harmless;
};
WireGuardParts wireGuardOutput(const std::vector<icu::UnicodeString>& texts, const std::vector<PlacedLine>& placed);

} // namespace glimra::privacy
