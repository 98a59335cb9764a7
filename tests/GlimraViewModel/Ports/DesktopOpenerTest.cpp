// The desktop opener over a recording desktop; the file manager is a fake on
// the test session's private D-Bus bus.

#include "GlimraViewModel/Ports/DesktopOpener.hpp"

#include <fstream>

#include <gtest/gtest.h>

#include "support/TestEnvironment.hpp"
#include "support/fakes/FakeFileManager.hpp"

namespace {

// Records what the opener hands on: web links arrive through the desktop, local files through the
// opener's own handler, and both report success. The desktop is declared before the opener, which
// is built from it. Both lambdas hold this, so an Opened must not be copied or moved.
struct Opened {
    std::vector<QUrl> links, files;
    platform::Desktop desktop{[this](const QUrl& url) {
        links.push_back(url);
        return true;
    }};
    DesktopOpener opener{desktop, [this](const QUrl& url) {
                             files.push_back(url);
                             return true;
                         }};
};

TEST(DesktopOpener, OpensWebLinksAndExistingLocalFilesOnly) {
    testsupport::TempDir dir;
    const auto file = dir / "shot.png";
    std::ofstream(file) << "x";
    const QString fileURL = QUrl::fromLocalFile(QString::fromStdString(file.string())).toString();
    struct Case {
        std::string url;
        bool opens;
        bool asFile;
    };
    // A web address needs a host, and a plain absolute path counts like its file URL. A missing
    // file, a relative name and the schemes other than http, https and file are refused.
    const Case cases[] = {
        {"https://example.org/help", true, false},
        {"http://example.org/", true, false},
        {"https:///no-host", false, false},
        {fileURL.toStdString(), true, true},
        {file.string(), true, true},
        {(dir / "missing.png").string(), false, false},
        {"shot.png", false, false},
        {"javascript:alert(1)", false, false},
        {"smb://server/share", false, false},
        {"x-settings:privacy", false, false},
    };
    for (const auto& c : cases) {
        // A new recorder for each case, so the counts below belong to that one URL.
        Opened opened;
        EXPECT_EQ(opened.opener.openURL(c.url), c.opens) << c.url;
        EXPECT_EQ(opened.files.size(), c.asFile ? 1u : 0u) << c.url;
        EXPECT_EQ(opened.links.size(), c.opens && !c.asFile ? 1u : 0u) << c.url;
        if (c.asFile) {
            EXPECT_EQ(opened.files[0].toLocalFile().toStdString(), file.string()) << c.url;
        }
    }
}

TEST(DesktopOpener, ShowsFilesInTheFileManager) {
    testsupport::TempDir dir;
    // The space in the name makes the encoding visible: "shot 1.png" has to arrive as
    // "shot%201.png".
    const auto file = dir / "shot 1.png";
    std::ofstream(file) << "x";
    testsupport::FakeFileManager fileManager;
    ASSERT_TRUE(fileManager.registered());
    Opened opened;
    opened.opener.showInFolder(file);
    ASSERT_EQ(fileManager.shown.size(), 1);
    EXPECT_EQ(fileManager.shown[0],
              QStringList{QUrl::fromLocalFile(QString::fromStdString(file.string())).toString(QUrl::FullyEncoded)});
    EXPECT_TRUE(opened.links.empty());
}

TEST(DesktopOpener, SharesThroughTheApplicationsMenuWhenThereIsSomethingToShare) {
    Opened opened;
    ShareRequest request;
    request.file = "/tmp/x.png";
    EXPECT_FALSE(opened.opener.share(request)) << "no menu installed";

    std::vector<ShareRequest> presented;
    opened.opener.presentShareMenu = [&presented](const ShareRequest& shown) {
        presented.push_back(shown);
        return true;
    };
    EXPECT_TRUE(opened.opener.share(request));
    // An empty request is refused although a menu is installed now, and the count of 1 below shows
    // that the menu was not called for it.
    EXPECT_FALSE(opened.opener.share(ShareRequest{}));
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0].file, request.file);
}

} // namespace
