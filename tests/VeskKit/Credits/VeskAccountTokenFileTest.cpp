// The shared token map files: where they lie, what a save or a clear leaves
// on disk, and that nothing is lost or followed on the way.

#include "VeskKit/Credits/VeskCreditsAccountManager.hpp"

#include <fstream>
#include <sstream>

#include <QTemporaryDir>

#include <functional>

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Platform/JSON.hpp"
#include "support/ScopedEnvironment.hpp"

namespace {

namespace fs = std::filesystem;
using testsupport::ScopedEnvironment;

constexpr const char* kGateway = "https://gw.example";
// Each gateway has its own key, so tokens for several gateways can share one map file.
const std::string kKey = std::string("account-token ") + kGateway;

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    return data.str();
}

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// lstat looks at a link itself and not at its target. The mask drops the file type and keeps the
// permission bits, including setuid, setgid and sticky.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

platform::JSON mapOf(const fs::path& file) { return platform::json::parse(read(file)); }

class AccountTokenFile : public ::testing::Test {
protected:
    fs::path root() const { return fs::path(dir_.path().toStdString()); }
    // Passes both folders explicitly, so neither the environment nor the default locations decide
    // where the files lie.
    VeskCreditsAccountManager manager(const std::string& gateway = kGateway) const {
        return VeskCreditsAccountManager(root() / "Tavrel", root() / "Legacy", gateway);
    }

    QTemporaryDir dir_;
    // Takes both variables out of the environment, so that settings on the machine running the
    // tests cannot redirect the managers.
    ScopedEnvironment env_{{"TAVREL_ACCOUNT_DIR", nullptr}, {"CORVINDALE_ACCOUNT_DIR", nullptr}};
};

TEST_F(AccountTokenFile, DefaultLocationsArePrivateAndTheMirrorNeedsItsFolder) {
    // Moves the default data folder into the temporary directory; without it the test would write
    // to the user's real files.
    ScopedEnvironment data("XDG_DATA_HOME", (root() / "data").c_str());
    VeskCreditsAccountManager first(std::nullopt, std::nullopt, std::string(kGateway));
    const fs::path primary = root() / "data/Tavrel/account.json";
    const fs::path mirror = root() / "data/com.corvindale.corvindale/account.json";
    EXPECT_EQ(first.primaryAccountFile(), primary);
    EXPECT_EQ(first.legacyCorvindaleAccountFile(), mirror);

    EXPECT_TRUE(first.saveToken("  tok-1\n"));
    EXPECT_EQ(modeOf(primary), 0600u);
    EXPECT_EQ(modeOf(primary.parent_path()), 0700u);
    // The spaces and the newline around the saved token are gone.
    EXPECT_EQ(mapOf(primary)[kKey], "tok-1");
    // The mirror is written only where its folder already exists. The save still succeeds without
    // it and does not create it.
    EXPECT_FALSE(fs::exists(mirror.parent_path()));

    fs::create_directories(mirror.parent_path());
    // Set explicitly, so the check below does not depend on the umask.
    fs::permissions(mirror.parent_path(), fs::perms(0755));
    EXPECT_TRUE(first.saveToken("tok-2"));
    EXPECT_EQ(mapOf(mirror)[kKey], "tok-2");
    EXPECT_EQ(modeOf(mirror), 0600u);
    EXPECT_EQ(modeOf(mirror.parent_path()), 0755u); // not ours: left as it was

    // A finished save may leave no helper file in either folder. "account.json" itself does not
    // match, having no dot in front.
    for (const auto& folder : {primary.parent_path(), mirror.parent_path()})
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find(".account."), std::string::npos) << entry.path();
}

TEST_F(AccountTokenFile, ReadsThePrimaryFirstAndTheMirrorAsFallback) {
    const auto accounts = manager();
    const fs::path primary = root() / "Tavrel/account.json";
    const fs::path legacy = root() / "Legacy/account.json";
    // The doubled backslash writes a JSON escape, so the parsed token ends in a real newline,
    // which reading has to trim.
    write(legacy, "{\"" + kKey + "\": \" legacy-token\\n\"}");
    EXPECT_EQ(accounts.primaryAccountFile(), primary);
    auto reader = manager();
    EXPECT_EQ(reader.savedToken(), "legacy-token");
    // Reading from the mirror must not copy the token into the primary file.
    EXPECT_FALSE(fs::exists(primary));

    // A token of spaces counts as none, so the mirror still answers although the primary has the
    // key.
    write(primary, "{\"" + kKey + "\": \"   \"}");
    EXPECT_EQ(reader.savedToken(), "legacy-token");
    write(primary, "{\"" + kKey + "\": \"primary\"}");
    EXPECT_EQ(reader.savedToken(), "primary");
    // Both files hold a token, but not under this gateway's key.
    EXPECT_EQ(manager("https://other.example/").savedToken(), std::nullopt);
}

TEST_F(AccountTokenFile, KeepsOtherKeysAndClearsOnlyItsOwn) {
    const fs::path primary = root() / "Tavrel/account.json";
    write(primary, R"({"account-token https://old.example": "old", "settings": {"n": 1}, "count": 3})");
    auto accounts = manager();
    // A token that is blank after trimming is refused, so nothing is stored under the key.
    EXPECT_FALSE(accounts.saveToken(" \n "));
    EXPECT_TRUE(accounts.saveToken("mine"));
    auto map = mapOf(primary);
    EXPECT_EQ(map["account-token https://old.example"], "old");
    EXPECT_EQ(map["settings"], (platform::JSON{{"n", 1}}));
    EXPECT_EQ(map["count"], 3);
    EXPECT_EQ(map[kKey], "mine");

    accounts.clearLocalToken();
    map = mapOf(primary);
    EXPECT_FALSE(map.contains(kKey));
    EXPECT_EQ(map["account-token https://old.example"], "old");

    // Compared byte by byte: clearing a key that is not there must leave the content exactly as it
    // was.
    const std::string before = read(primary);
    accounts.clearLocalToken();
    EXPECT_EQ(read(primary), before);
}

TEST_F(AccountTokenFile, PutsAFileThatIsNotAnObjectAside) {
    const fs::path primary = root() / "Tavrel/account.json";
    write(primary, "[\"not a map\"]");
    auto accounts = manager();
    EXPECT_EQ(accounts.savedToken(), std::nullopt);
    // Only a save puts the damaged file aside; reading and clearing leave it where it is.
    accounts.clearLocalToken();
    EXPECT_EQ(read(primary), "[\"not a map\"]");

    EXPECT_TRUE(accounts.saveToken("fresh"));
    EXPECT_EQ(read(fs::path(primary.string() + ".corrupt")), "[\"not a map\"]");
    EXPECT_EQ(mapOf(primary)[kKey], "fresh");

    // A second damaged file goes beside the first, which stays.
    write(primary, "{broken");
    EXPECT_TRUE(accounts.saveToken("again"));
    EXPECT_EQ(read(fs::path(primary.string() + ".corrupt")), "[\"not a map\"]");
    EXPECT_EQ(read(fs::path(primary.string() + ".corrupt.1")), "{broken");
}

// Runs `body` in a child process, as uid 65534 when we are root (root reads
// any file), and answers its exit status; nothing when it had not ended
// after ten seconds (it is then killed).
std::optional<int> exitStatusOfChild(const fs::path& tree, const std::function<int()>& body) {
    const bool root = ::geteuid() == 0;
    if (root) {
        // The iterator below does not yield the tree's own folder, so that is handed over
        // separately. lchown changes a link itself, not what it points to.
        EXPECT_EQ(::lchown(tree.c_str(), 65534, 65534), 0);
        for (const auto& entry : fs::recursive_directory_iterator(tree))
            EXPECT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
    }
    const pid_t child = ::fork();
    // The child leaves through _exit, so it runs no further tests and no fixture destructor, which
    // would delete the temporary folder under the parent.
    if (child == 0) {
        // Groups go first, because after setuid the process may no longer change them. 100 lies
        // outside the values the bodies return, which reach 3 at most.
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
        ::_exit(body());
    }
    // A pidfd becomes readable when the process ends, which gives the wait a time limit that
    // waitpid lacks. If it cannot be opened, the child is killed and the answer is nothing.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    pollfd ended{pidfd, POLLIN, 0};
    const bool done = pidfd >= 0 && ::poll(&ended, 1, 10'000) == 1;
    if (pidfd >= 0) ::close(pidfd);
    // After the kill, waitpid returns soon in either case and leaves no zombie behind.
    if (!done) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!done || !WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

TEST_F(AccountTokenFile, AFileThatCannotBeReadIsKeptAsItIs) {
    const fs::path primary = root() / "Tavrel/account.json";
    const std::string shared = "{\"account-token https://sibling.example\": \"theirs\", \"" + kKey + "\": \"old\"}";
    write(primary, shared);
    // The owner may write but not read. A manager that took the unreadable file for an empty one
    // could overwrite the sibling's token.
    fs::permissions(primary, fs::perms(0200));
    const auto status = exitStatusOfChild(root(), [&] {
        auto accounts = manager();
        // One bit for each failure, so a status of 3 means both. Assertions failing in the child
        // would not reach the parent's results; the exit status does.
        int failures = 0;
        if (accounts.savedToken()) failures |= 1;
        if (accounts.saveToken("new")) failures |= 2;
        accounts.clearLocalToken();
        return failures;
    });
    EXPECT_EQ(status, 0) << "1: a token was read, 2: the save claimed success";
    // Gives the read right back, which the parent needs for the comparison when it is not root.
    fs::permissions(primary, fs::perms(0600));
    EXPECT_EQ(read(primary), shared);
    EXPECT_FALSE(fs::exists(primary.string() + ".corrupt"));
}

TEST_F(AccountTokenFile, AFIFOInItsPlaceNeitherBlocksNorIsReplaced) {
    const fs::path primary = root() / "Tavrel/account.json";
    fs::create_directories(primary.parent_path());
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here. A hang
    // ends as an empty status, which is not equal to 0.
    ASSERT_EQ(::mkfifo(primary.c_str(), 0600), 0);
    const auto status = exitStatusOfChild(root(), [&] {
        auto accounts = manager();
        int failures = 0;
        if (accounts.savedToken()) failures |= 1;
        if (accounts.saveToken("new")) failures |= 2;
        return failures;
    });
    EXPECT_EQ(status, 0) << "nothing: the child hung";
    EXPECT_EQ(fs::symlink_status(primary).type(), fs::file_type::fifo);
}

TEST_F(AccountTokenFile, NeverFollowsALinkAtTheFilesPlace) {
    const fs::path primary = root() / "Tavrel/account.json";
    const fs::path elsewhere = root() / "elsewhere.json";
    // The link's target holds a token under the right key, so an empty answer below shows that the
    // link was not followed, not that the key was missing.
    write(elsewhere, "{\"" + kKey + "\": \"planted\"}");
    fs::create_directories(primary.parent_path());
    fs::create_symlink(elsewhere, primary);

    auto accounts = manager();
    EXPECT_EQ(accounts.savedToken(), std::nullopt);
    EXPECT_TRUE(accounts.saveToken("real"));
    // The save has put a regular file in place of the link, and the target keeps its old content.
    EXPECT_FALSE(fs::is_symlink(primary));
    EXPECT_EQ(modeOf(primary), 0600u);
    EXPECT_EQ(read(elsewhere), "{\"" + kKey + "\": \"planted\"}");
}

TEST_F(AccountTokenFile, EnvironmentChoosesTheFolder) {
    const std::string tavrel = (root() / "env-tavrel").string();
    const std::string corvindale = (root() / "env-corvindale").string();
    const std::string data = (root() / "data").string();
    // A null value leaves the variable unset. mirror says whether a legacy file is expected at
    // all.
    struct Row {
        const char* tavrelValue;
        const char* corvindaleValue;
        fs::path primary;
        bool mirror;
    };
    // The first variable wins over the second, which counts only when the first is unset. A blank
    // first value gives the default folder and does not fall through to the second. The mirror
    // exists only with the default folder.
    const Row rows[] = {
        {tavrel.c_str(), corvindale.c_str(), fs::path(tavrel) / "account.json", false},
        {nullptr, corvindale.c_str(), fs::path(corvindale) / "account.json", false},
        {"  ", corvindale.c_str(), fs::path(data) / "Tavrel/account.json", true},
        {nullptr, nullptr, fs::path(data) / "Tavrel/account.json", true},
    };
    for (const auto& row : rows) {
        ScopedEnvironment env{{"TAVREL_ACCOUNT_DIR", row.tavrelValue},
                              {"CORVINDALE_ACCOUNT_DIR", row.corvindaleValue},
                              {"XDG_DATA_HOME", data.c_str()}};
        // Built after the row's environment is set, since with no arguments the environment
        // decides the paths.
        VeskCreditsAccountManager accounts;
        EXPECT_EQ(accounts.primaryAccountFile(), row.primary) << row.primary;
        EXPECT_EQ(accounts.legacyCorvindaleAccountFile().has_value(), row.mirror) << row.primary;
    }
}

TEST_F(AccountTokenFile, AnExistingFolderKeepsItsMode) {
    const fs::path home = root() / "home";
    fs::create_directories(home);
    fs::permissions(home, fs::perms(0755));
    ScopedEnvironment env("TAVREL_ACCOUNT_DIR", home.c_str());
    VeskCreditsAccountManager accounts(std::nullopt, std::nullopt, std::string(kGateway));
    EXPECT_TRUE(accounts.saveToken("t"));
    // The folder was there before, so it keeps 0755, while the token file in it is still private.
    // A folder that the save creates itself gets 0700, as the first test shows.
    EXPECT_EQ(modeOf(home), 0755u);
    EXPECT_EQ(modeOf(home / "account.json"), 0600u);
}

TEST_F(AccountTokenFile, TwoProcessesSavingAtOnceLoseNoKey) {
    constexpr int kRounds = 40;
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = ::fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0) {
            // Both children write to one file under different keys. Since a save keeps the other
            // keys, two overlapping saves could each write back an old copy and drop the other's
            // token.
            VeskCreditsAccountManager accounts(root() / "Tavrel", std::nullopt,
                                               "https://gw" + std::to_string(child) + ".example");
            // The loop calls saveToken before it looks at ok, so one failure is remembered but
            // does not skip the remaining rounds.
            bool ok = true;
            for (int round = 0; round < kRounds; ++round)
                ok = accounts.saveToken("token-" + std::to_string(child) + "-" + std::to_string(round)) && ok;
            ::_exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto map = mapOf(root() / "Tavrel/account.json");
    // Rounds run from 0 to 39, so the last token is "token-0-39". An older number or a missing key
    // would mean that the other process had written back a stale map.
    EXPECT_EQ(map["account-token https://gw0.example"], "token-0-" + std::to_string(kRounds - 1));
    EXPECT_EQ(map["account-token https://gw1.example"], "token-1-" + std::to_string(kRounds - 1));
}

} // namespace
