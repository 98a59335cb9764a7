#include <thread>

#include <gtest/gtest.h>

#include "Platform/AtomicFile.hpp"
#include "Platform/UserDefaults.hpp"
#include "support/TestEnvironment.hpp"

using platform::UserDefaults;

TEST(UserDefaults, StoresValuesUnderTheirExactKeys) {
    testsupport::TempDir dir;
    UserDefaults defaults(dir / "defaults.json");
    defaults.setString("com.tavrel.preferredLanguage", "de");
    defaults.setBool("flag", true);
    defaults.setInteger("count", 7);
    defaults.setData("/home/me/Pictures", std::string("\x00\x01\xff", 3));
    EXPECT_EQ(defaults.string("com.tavrel.preferredLanguage"), "de");
    EXPECT_EQ(defaults.boolean("flag"), true);
    EXPECT_EQ(defaults.integer("count"), 7);
    EXPECT_EQ(defaults.data("/home/me/Pictures"), std::string("\x00\x01\xff", 3));
    EXPECT_EQ(defaults.string("flag"), std::nullopt) << "no coercion between types";
    defaults.remove("flag");
    EXPECT_EQ(defaults.boolean("flag"), std::nullopt);

    // A second reader of the same file (another process) sees the stored values.
    UserDefaults other(dir / "defaults.json");
    EXPECT_EQ(other.string("com.tavrel.preferredLanguage"), "de");
    EXPECT_EQ(other.keys().size(), 3u);
}

TEST(UserDefaults, ReloadsWhenAnotherWriterChangesTheFile) {
    testsupport::TempDir dir;
    UserDefaults first(dir / "d.json");
    UserDefaults second(dir / "d.json");
    first.setString("a", "1");
    EXPECT_EQ(second.string("a"), "1");
    second.setString("b", "2");
    EXPECT_EQ(first.string("b"), "2");
    first.setString("c", "3");
    EXPECT_EQ(second.string("b"), "2") << "a write by one keeps the other's keys";
    EXPECT_EQ(second.string("c"), "3");
}

TEST(UserDefaults, KeepsAnUnreadableFileAside) {
    testsupport::TempDir dir;
    platform::AtomicFile::write(dir / "d.json", "{not json");
    UserDefaults defaults(dir / "d.json");
    EXPECT_EQ(defaults.string("x"), std::nullopt);
    defaults.setString("x", "y");
    EXPECT_EQ(platform::AtomicFile::read(dir / "d.json.corrupt"), "{not json");
    EXPECT_EQ(UserDefaults(dir / "d.json").string("x"), "y");
}

TEST(UserDefaults, ConcurrentWritersLoseNothing) {
    testsupport::TempDir dir;
    UserDefaults defaults(dir / "d.json");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&defaults, t] {
            // append, not "k" + text: g++ 12 warns falsely (-Wrestrict) on the latter at -O3.
            for (int i = 0; i < 25; ++i)
                defaults.setInteger(std::string("k").append(std::to_string(t)).append("-").append(std::to_string(i)),
                                    i);
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(UserDefaults(dir / "d.json").keys().size(), 100u);
}
