// WireGuard's `wg` output read by its columns: which keys are secret, which public.

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GlimraCore/Privacy/SmartPrivacyRedactor.hpp"
#include "GlimraCore/Privacy/WireGuardOutput.hpp"

namespace {

using glimra::privacy::WireGuardColumn;
using glimra::privacy::WireGuardForm;
using Layout = WireGuardForm::Layout;

icu::UnicodeString u(const std::string& text) { return icu::UnicodeString::fromUTF8(text); }

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Keys as `wg genkey` prints them: 44 signs of base64 ending in "=".
const std::string kPrivate = "EomyglTkbzlp7Nma/MTx5+EudElP7/Xos8TTKGQIxFc=";
const std::string kPublic = "VlWFuG8Qkjobbh19C1eWtS8SEKiK7mllH9HBHh+f6/Q=";
const std::string kPeer = "KpBgAfaE1KUP2BbvOGNsQ90oY86DMyliFj2c3/TVhKg=";
const std::string kPreshared = "y6uNeBwJaMPbP3qmdrF7QF1uCuhI1UFVSM3ESCjpv7M=";
const std::string kOtherPeer = "zvsl4LoETyUqHgNzL+543ZD8y2f5Q/r5665ik1WFcXI=";

// A terminal's rows, one cell 0.006 of the width, rows 0.04 apart; the rows
// named in `wrapped` fill their row and go on on the next.
struct Page {
    std::vector<icu::UnicodeString> texts;
    std::vector<glimra::privacy::PlacedLine> placed;
};
Page pageOf(const std::vector<std::string>& rows, const std::set<std::size_t>& wrapped = {}) {
    Page page;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        page.texts.push_back(u(rows[i]));
        auto& at = page.placed.emplace_back();
        at.characters = page.texts.back().length();
        at.box = QRectF(0.02, 0.02 + 0.04 * double(i), 0.006 * at.characters, 0.03);
        at.fillsItsRow = wrapped.count(i) > 0;
    }
    return page;
}

std::vector<std::string> textsOf(const Page& page, const std::vector<glimra::privacy::RowPart>& parts) {
    std::vector<std::string> out;
    for (const auto& part : parts) out.push_back(utf8(page.texts[part.row].tempSubStringBetween(part.start, part.end)));
    return out;
}

bool holds(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(WireGuardOutput, ReadsEachCommandsLayout) {
    struct Case {
        std::string line;
        std::optional<Layout> layout;
        std::vector<WireGuardColumn> columns = {};
        bool interfaceFirst = false;
    };
    using enum WireGuardColumn;
    const std::vector<Case> cases = {
        {"$ sudo wg show wg0 dump", Layout::dump},
        {"ana@box:~$ wg show all dump | grep 10.0.0.2", Layout::dump, {}, true},
        {"$ sudo wg show wg-office private-key", Layout::columns, {secretKey}},
        {"$ wg show wg0 public-key", Layout::columns, {publicKey}},
        {"# wg show all preshared-keys", Layout::columns, {publicKey, secretKey}, true},
        {"$ wg show wg0 endpoints", Layout::columns, {publicKey}},
        {"$ umask 077; wg genkey | tee edge.key | wg pubkey", Layout::columns, {publicKey}},
        {"$ wg pubkey < /etc/wireguard/wg0.key", Layout::columns, {publicKey}},
        {"$ wg genkey | tee edge.key", Layout::columns, {secretKey}},
        {"$ wg genpsk", Layout::columns, {secretKey}},
        {"$ sudo wg", Layout::labelled},
        {"$ sudo wg show wg1", Layout::labelled},
        // `sudo` with letters recognition could not name.
        {"$ s\uFFFD\uFFFDo wg show wg0 dump", Layout::dump},
        // Printed into a file, or changed on the way, or mixed with another command's rows.
        {"$ wg genkey > edge.key", std::nullopt},
        {"$ wg genkey | base64 -d | xxd", std::nullopt},
        {"$ wg show wg0 dump; ip addr", std::nullopt},
        // No keys: names, a configuration's file, a word in prose.
        {"$ wg show interfaces", std::nullopt},
        {"$ sudo wg showconf wg0", std::nullopt},
        {"$ sudo wg set wg0 peer " + kPeer + " remove", std::nullopt},
        {"$ echo the wg tool prints keys", std::nullopt},
        {"$ su\uFFFD\uFFFD\uFFFD wg genkey", std::nullopt},
        {"$ ls /etc/wireguard/wg0.conf", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto form = glimra::privacy::wireGuardFormOf(u(c.line));
        ASSERT_EQ(form.has_value(), c.layout.has_value()) << c.line;
        if (!form) continue;
        EXPECT_EQ(form->layout, *c.layout) << c.line;
        EXPECT_EQ(form->columns, c.columns) << c.line;
        EXPECT_EQ(form->interfaceFirst, c.interfaceFirst) << c.line;
    }
}

TEST(WireGuardOutput, TakesTheSecretKeysByTheirColumnAndLeavesThePublicOnes) {
    const Page page = pageOf({
        "$ sudo wg show wg0 dump",
        kPrivate + "  " + kPublic + "  51820  off",
        kPeer + "  " + kPreshared + "  203.0.113.7:51820  10.0.0.2/32  1760000000  1200  3400  25",
        kOtherPeer + "  (none)  (none)  10.0.0.3/32  0  0  0  off",
        "$ wg show all dump",
        "wg0  " + kPrivate + "  " + kPublic + "  51820  off",
        "wg0  " + kOtherPeer + "  " + kPeer + "  (none)  10.0.0.3/32  0  0  0  off",
        "$ umask 077; wg genkey | tee edge.key | wg pubkey",
        kOtherPeer,
        "$ wg genpsk",
        kPreshared,
        "$ sudo wg show wg0 private-key",
        kPublic,
        // The one row it prints, then a row the next prompt went unread on.
        kOtherPeer,
    });
    const auto parts = glimra::privacy::wireGuardOutput(page.texts, page.placed);
    const auto secrets = textsOf(page, parts.secrets);
    const auto harmless = textsOf(page, parts.harmless);
    // The interface's private key first, a peer's preshared key second, a
    // key printed alone by the commands that print secrets.
    EXPECT_EQ(secrets, (std::vector<std::string>{kPrivate, kPreshared, kPrivate, kPeer, kPreshared, kPublic}));
    std::vector<std::size_t> rows;
    for (const auto& part : parts.secrets) rows.push_back(part.row);
    EXPECT_EQ(rows, (std::vector<std::size_t>{1, 2, 5, 6, 10, 12}));
    for (const auto& text : {kPublic, kPeer, kOtherPeer, std::string("(none)"), std::string("51820"),
                             std::string("203.0.113.7:51820"), std::string("wg0")})
        EXPECT_TRUE(holds(harmless, text)) << text;
    // A key after the one row such a command prints is left to the other rules.
    for (const auto& part : parts.harmless) EXPECT_NE(part.row, 13u);
}

TEST(WireGuardOutput, ReadsWgShowsLabelsWithOrWithoutTheCommand) {
    const std::vector<std::string> block = {
        "interface: wg0",
        "  public key: " + kPublic,
        "  private key: (hidden)",
        "  listening port: 51820",
        "",
        "peer: " + kPeer,
        "  preshared key: (hidden)",
        "  endpoint: 203.0.113.7:51820",
        "  allowed ips: 10.85.0.0/24",
    };
    for (const bool withCommand : {true, false}) {
        std::vector<std::string> rows = block;
        rows.insert(rows.begin(), withCommand ? "$ sudo wg show wg0" : "$ sudo systemctl status wg-quick@wg0");
        // A label misread right below the block's first row, and the edge of a
        // row's ground read as a bar before another.
        rows[2] = "  p\uFFFDb\uFFFD\uFFFDc key: " + kPublic;
        rows[6] = "Ipeer: " + kPeer;
        const Page page = pageOf(rows);
        const auto parts = glimra::privacy::wireGuardOutput(page.texts, page.placed);
        EXPECT_TRUE(parts.secrets.empty()) << withCommand;
        const auto harmless = textsOf(page, parts.harmless);
        for (const auto& text : {kPeer, std::string("(hidden)"), std::string("wg0"), std::string("51820")})
            EXPECT_TRUE(holds(harmless, text)) << text << " " << withCommand;
    }
    // A key in full under a private label is one.
    const Page shown = pageOf({"$ sudo wg show wg0", "interface: wg0", "  private key: " + kPrivate});
    EXPECT_EQ(textsOf(shown, glimra::privacy::wireGuardOutput(shown.texts, shown.placed).secrets),
              std::vector<std::string>{kPrivate});
}

TEST(WireGuardOutput, JoinsAKeyAMisreadingSplitAndFollowsOneTheRowsEndCut) {
    // "zvsl4L…" read as "zvs" and "l4L…"; a peer's row cut in its preshared key.
    const std::string split = kOtherPeer.substr(0, 3) + " " + kOtherPeer.substr(3);
    const std::string head = kPeer + "  " + kPreshared.substr(0, 30);
    const Page page = pageOf(
        {
            "$ sudo wg show wg0 dump",
            split + "  " + kPublic + "  51820  off",
            head,
            kPreshared.substr(30) + "  203.0.113.7:51820  10.0.0.2/32  1760000000  1200  3400  25",
        },
        {2});
    const auto parts = glimra::privacy::wireGuardOutput(page.texts, page.placed);
    EXPECT_EQ(textsOf(page, parts.secrets),
              (std::vector<std::string>{split, kPreshared.substr(0, 30), kPreshared.substr(30)}));
}

// What the redactor covers of a page's lines (rows 0.1 of the height
// apart, a character 0.007 wide): each cover's row and its first and last
// character.
struct Cover {
    int row = 0, first = 0, last = 0;
};
std::vector<Cover> coversOf(const std::vector<std::string>& rows) {
    constexpr double kCell = 0.007;
    std::vector<VeskOCRLine> lines;
    for (std::size_t i = 0; i < rows.size(); ++i)
        lines.emplace_back(rows[i], QRectF(0.02, 0.9 - 0.1 * double(i), kCell * double(rows[i].size()), 0.04), 0.9f);
    std::vector<Cover> covers;
    for (const auto& f : SmartPrivacyRedactor::shared().detectSensitiveRegions(
             VeskOCRResult(lines), {SensitiveDataCategory::apiKeyToken, SensitiveDataCategory::secretAssignment})) {
        const auto& r = f.normalizedTopLeftRect;
        covers.push_back({int(std::lround(((r.minY() + r.maxY()) / 2 - 0.08) / 0.1)),
                          int(std::lround((r.minX() - 0.02) / kCell)),
                          int(std::lround((r.maxX() - 0.02) / kCell)) - 1});
    }
    return covers;
}

TEST(WireGuardOutput, TheRedactorCoversTheSecretKeysOnlyOfWgsRows) {
    const std::vector<std::string> rows = {
        "$ sudo wg show wg0 dump",
        kPrivate + "  " + kPublic + "  51820  off",
        kPeer + "  " + kPreshared + "  203.0.113.7:51820",
        "$ sudo wg show wg0",
        "peer: " + kOtherPeer,
        "  preshared key: (hidden)",
        "$ umask 077; wg genkey | tee edge.key | wg pubkey",
        kPublic,
    };
    const auto covers = coversOf(rows);
    ASSERT_EQ(covers.size(), 2u);
    // The private key (cells 0-43) and the preshared key (cells 46-89), each
    // within a cell of its own, the public keys beside them left.
    EXPECT_EQ(covers[0].row, 1);
    EXPECT_EQ(covers[1].row, 2);
    for (const auto& cover : covers) {
        EXPECT_NEAR(cover.first, cover.row == 1 ? 0 : 46, 1) << cover.row;
        EXPECT_NEAR(cover.last, cover.row == 1 ? 43 : 89, 1) << cover.row;
    }
}

} // namespace
