// Runs in the desktop test session, which brings a private D-Bus session bus.

#include "Platform/Desktop.hpp"

#include <fstream>

#include <gtest/gtest.h>

#include "support/TestEnvironment.hpp"
#include "support/fakes/FakeFileManager.hpp"

namespace {

// A desktop whose opener only records what it was handed.
struct RecordingDesktop {
    std::vector<QUrl> opened;
    bool opens = true;
    platform::Desktop desktop{[this](const QUrl& url) {
        opened.push_back(url);
        return opens;
    }};
};

QString fileURI(const std::filesystem::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string())).toString(QUrl::FullyEncoded);
}

} // namespace

TEST(Desktop, HandsOnlyHTTPLinksWithAHostToTheDesktop) {
    struct Case {
        const char* link;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.org/feedback?type=bug", true},
        {"http://127.0.0.1:8080/", true},
        {"HTTPS://Example.org/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"mailto:someone@example.org", false},
        {"smb://server/share", false},
        {"example.org", false},
        {"/usr/bin/xterm", false},
        {"http:///no-host", false},
        {"-e https://example.org", false},
        {"", false},
    };
    RecordingDesktop recording;
    for (const auto& c : cases) {
        const std::size_t before = recording.opened.size();
        EXPECT_EQ(recording.desktop.openWebLink(std::string(c.link)), c.opens) << c.link;
        EXPECT_EQ(recording.opened.size(), before + (c.opens ? 1 : 0)) << c.link;
    }
    EXPECT_EQ(recording.opened.front().toString(), "https://example.org/feedback?type=bug");

    recording.opens = false;
    EXPECT_FALSE(recording.desktop.openWebLink(std::string("https://example.org/"))) << "the opener failed";
}

TEST(Desktop, ShowsItemsInTheFileManagerOrOpensTheirFolder) {
    testsupport::TempDir dir;
    const auto first = dir / "with space" / "shot #1.png";
    const auto second = dir / "with space" / "shot 2.png";
    std::filesystem::create_directories(first.parent_path());
    std::ofstream(first) << "x";
    std::ofstream(second) << "y";
    RecordingDesktop recording;

    EXPECT_FALSE(recording.desktop.showItems({}));
    EXPECT_TRUE(recording.opened.empty());

    // No file manager on the bus: the folder of the first item opens.
    ASSERT_TRUE(recording.desktop.showItems({first, second}));
    ASSERT_EQ(recording.opened.size(), 1u);
    EXPECT_EQ(recording.opened[0].toLocalFile().toStdString(), first.parent_path().string());

    testsupport::FakeFileManager fileManager;
    ASSERT_TRUE(fileManager.registered());
    ASSERT_TRUE(recording.desktop.showItems({first, second}));
    ASSERT_EQ(fileManager.shown.size(), 1);
    EXPECT_EQ(fileManager.shown[0], QStringList({fileURI(first), fileURI(second)}));
    EXPECT_EQ(recording.opened.size(), 1u) << "the file manager answered: no folder opened";

    // A relative path reaches the file manager as an absolute file URI.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(first.parent_path());
    recording.desktop.showItems({"shot 2.png"});
    std::filesystem::current_path(cwd);
    ASSERT_EQ(fileManager.shown.size(), 2);
    EXPECT_EQ(fileManager.shown[1], QStringList({fileURI(second)}));
}
