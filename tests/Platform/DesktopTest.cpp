// Runs in the desktop test session, which brings a private D-Bus session bus.

#include "Platform/Desktop.hpp"

#include <csignal>
#include <fstream>
#include <optional>

#include <unistd.h>

#include <gtest/gtest.h>

#include "support/EventLoopWait.hpp"
#include "support/TestEnvironment.hpp"
#include "support/fakes/FakeFileManager.hpp"
#include "support/fakes/FakeXdgOpen.hpp"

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

// The answer the answering form gave, if any yet.
struct Verdict {
    std::optional<bool> opened;
    int answers = 0;
    platform::Desktop::Outcome outcome() {
        return [this](bool value) {
            opened = value;
            ++answers;
        };
    }
};

const QUrl kPage(QStringLiteral("https://example.org/en/feedback?type=feature&os=Linux%206.1"));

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

TEST(Desktop, TheAnsweringFormTellsWhatTheOpenerAnswers) {
    RecordingDesktop recording;
    for (const bool opens : {true, false}) {
        recording.opens = opens;
        Verdict verdict;
        recording.desktop.openWebLink(kPage, verdict.outcome());
        EXPECT_EQ(verdict.opened, opens);
        EXPECT_EQ(verdict.answers, 1);
    }
    Verdict refused;
    recording.desktop.openWebLink(QUrl(QStringLiteral("file:///etc/passwd")), refused.outcome());
    EXPECT_EQ(refused.opened, false);
    EXPECT_EQ(recording.opened.size(), 2u) << "a refused link never reaches the opener";

    // An opener that answers later: the plain form says the link was handed
    // over, the answering form hears the later answer.
    platform::Desktop::Outcome pending;
    platform::Desktop later([&](const QUrl&, platform::Desktop::Outcome outcome) { pending = std::move(outcome); });
    EXPECT_TRUE(later.openWebLink(kPage));
    Verdict verdict;
    later.openWebLink(kPage, verdict.outcome());
    EXPECT_FALSE(verdict.opened.has_value());
    pending(false);
    EXPECT_EQ(verdict.opened, false);
}

// The system's handler with a stand-in xdg-open first on PATH.
TEST(DesktopSystemOpener, AnswersWithXdgOpensExitWithoutWaitingForIt) {
    struct Case {
        const char* then;
        bool opened;
    };
    const Case cases[] = {
        {"exit 0", true},
        {"exit 1", false},
        {"exit 3", false},
        {"kill -9 $$", false},
    };
    for (const Case& c : cases) {
        testsupport::FakeXdgOpen handler(std::string("while [ ! -e gate ]; do sleep 0.02; done\n") + c.then);
        const auto gate = handler / "gate";
        platform::Desktop desktop(platform::Desktop::systemOpener());
        Verdict verdict;
        desktop.openWebLink(kPage, verdict.outcome());
        // The handler waits for the gate: the call came back without its answer.
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return handler.pid().has_value(); })) << c.then;
        EXPECT_FALSE(verdict.opened.has_value()) << c.then;
        std::ofstream(gate) << "open";
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return verdict.opened.has_value(); })) << c.then;
        EXPECT_EQ(verdict.opened, c.opened) << c.then;
        EXPECT_EQ(verdict.answers, 1) << c.then;
        EXPECT_EQ(handler.receivedURL(), kPage.toString(QUrl::FullyEncoded).toStdString()) << c.then;
    }
}

TEST(DesktopSystemOpener, AHandlerStillRunningAfterTheWindowTookTheLinkAndIsLeftRunning) {
    // xdg-open without a desktop environment runs the browser in its own
    // foreground until the browser quits.
    testsupport::FakeXdgOpen handler(std::string("exec sleep 30"));
    platform::Desktop desktop(platform::Desktop::systemOpener(std::chrono::milliseconds(200)));
    Verdict verdict;
    desktop.openWebLink(kPage, verdict.outcome());
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return verdict.opened.has_value(); }));
    EXPECT_EQ(verdict.opened, true);
    const auto pid = handler.pid();
    ASSERT_TRUE(pid.has_value());
    EXPECT_EQ(::kill(*pid, 0), 0) << "the browser is never stopped";
    EXPECT_EQ(::getsid(*pid), *pid) << "in a session of its own";
    ::kill(*pid, SIGKILL);
}

TEST(DesktopSystemOpener, NoHandlerAndNoBrowserIsAFailure) {
    testsupport::FakeXdgOpen nothing(std::nullopt);
    platform::Desktop desktop(platform::Desktop::systemOpener());
    Verdict verdict;
    desktop.openWebLink(kPage, verdict.outcome());
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return verdict.opened.has_value(); }));
    EXPECT_EQ(verdict.opened, false);
    EXPECT_FALSE(desktop.openWebLink(kPage)) << "the plain form says the same";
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

// The forms that answer no outcome tell the unopened handler of each failure,
// now or when the handler's verdict comes, with what the user would copy;
// what opened, what the caller is told of, and a refused link are not.
TEST(Desktop, TellsTheUnopenedHandlerWhatItDidNotOpen) {
    testsupport::TempDir dir;
    const auto file = dir / "shot 1.png";
    std::ofstream(file) << "x";
    using Kind = platform::Desktop::Unopened::Kind;
    struct Told {
        Kind kind;
        std::string target;
        bool operator==(const Told&) const = default;
    };
    struct Case {
        const char* name;
        std::function<void(platform::Desktop&)> request;
        std::optional<Told> told; // when the handler fails
    };
    const Case cases[] = {
        {"web link", [](platform::Desktop& d) { d.openWebLink(kPage); },
         Told{Kind::webPage, kPage.toString(QUrl::FullyEncoded).toStdString()}},
        {"folder", [&](platform::Desktop& d) { d.openFolder(dir.path()); }, Told{Kind::folder, dir.path().string()}},
        {"file", [&](platform::Desktop& d) { d.openFile(file); }, Told{Kind::file, file.string()}},
        {"shown in its folder", [&](platform::Desktop& d) { d.showItems({file}); },
         Told{Kind::folder, dir.path().string()}},
        {"answered to the caller", [](platform::Desktop& d) { d.openWebLink(kPage, [](bool) {}); }, std::nullopt},
        {"refused", [](platform::Desktop& d) { d.openWebLink(QUrl("javascript:alert(1)")); }, std::nullopt},
    };
    for (const char* then : {"exit 0", "exit 1", ""}) {
        const bool fails = std::string(then) != "exit 0";
        // "": no xdg-open at all.
        testsupport::FakeXdgOpen handler(*then ? std::optional<std::string>(then) : std::nullopt);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + (*then ? then : "no xdg-open"));
            platform::Desktop desktop(platform::Desktop::systemOpener(std::chrono::milliseconds(3000)));
            // Shared: a verdict may come after this round.
            auto told = std::make_shared<std::vector<Told>>();
            desktop.setUnopenedHandler([told](const platform::Desktop::Unopened& unopened) {
                told->push_back({unopened.kind, unopened.target});
            });
            EXPECT_TRUE(desktop.tellsUnopened());
            c.request(desktop);
            if (fails && c.told) {
                ASSERT_TRUE(testsupport::processEventsUntil([&] { return !told->empty(); })) << "not told";
                EXPECT_EQ(*told, std::vector<Told>{*c.told});
            } else {
                // Time for the handler to end and its verdict to come.
                testsupport::processEventsUntil([] { return false; }, std::chrono::milliseconds(400));
                EXPECT_TRUE(told->empty());
            }
        }
    }
}
