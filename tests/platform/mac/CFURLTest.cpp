// File URLs: paths in, references and folder items out, the URL's text, and failures.
#include "MacTestSupport.h"
#include "platform/mac/CFString.h"
#include "platform/mac/CFURL.h"
#include "platform/mac/FSRef.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mac;
using framework::FolderItem;
using mactest::Emptiable;
using mactest::failureOf;

namespace {

// Checks CFURL over a temporary folder that holds names with a space and with accents. Paths and
// folder items go in, and the URL's text, file references and folder items come out and must agree
// with each other. Building a URL from a path does not need the file to exist, while building one
// from a folder item does, and so does getting a reference back. Tests on ownership retain a
// handle before the URL lets go of it and then read the count. The root is the canonical path,
// because a temporary folder reached through a symbolic link would otherwise compare unequal to
// the paths that come back.
class CFURLFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = QDir(dir.path()).canonicalPath();
        ASSERT_TRUE(QDir().mkpath(root + QString::fromUtf8("/a b/été")));
        ASSERT_TRUE(testsupport::writeFile(root + "/a b/file.txt", "x"));
    }
    QTemporaryDir dir;
    QString root;
};

TEST_F(CFURLFiles, PathsAndTheirText) {
    // Style 0 is a path with slashes and style 1 one with colons, where the volume's name is
    // dropped: "Macintosh HD:Users:me:pic.jpg" becomes /Users/me/pic.jpg. Double slashes and ".."
    // are folded, so /tmp//y/../z gives /tmp/z. A folder's text ends in a slash, and characters
    // outside ASCII are escaped byte by byte from UTF-8: é is %C3%A9.
    struct Case {
        QString path;
        std::int32_t style;
        bool isDirectory;
        QString text;
    } cases[] = {
        {"/tmp/x", 0, false, "file:///tmp/x"},
        {"/tmp/x", 0, true, "file:///tmp/x/"},
        {"/tmp/a b/\xc3\xa9t\xc3\xa9", 0, true, "file:///tmp/a%20b/%C3%A9t%C3%A9/"},
        {"/tmp//y/../z", 0, false, "file:///tmp/z"},
        {"Macintosh HD:Users:me:pic.jpg", 1, false, "file:///Users/me/pic.jpg"},
        {"Macintosh HD:Users:me:", 1, true, "file:///Users/me/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const CFURL fromText(c.path, c.style, c.isDirectory);
        EXPECT_EQ(fromText.GetString()->Value(), c.text);
        const CFString path(c.path);
        const CFURL fromString(&path, c.style, c.isDirectory);
        EXPECT_TRUE(fromString.Equals(&fromText));
    }
    // The folder flag is all that differs between the two forms.
    const CFURL file(QStringLiteral("/tmp/x"), 0, false), folder(QStringLiteral("/tmp/x"), 0, true);
    EXPECT_EQ(cf::AsURL(file.Handle())->path, cf::AsURL(folder.Handle())->path);
    EXPECT_FALSE(file.Equals(&folder));
    // A relative path is taken from the current folder.
    EXPECT_EQ(cf::AsURL(CFURL(QStringLiteral("rel/x"), 0, false).Handle())->path,
              QDir::current().absoluteFilePath(QStringLiteral("rel/x")));
}

TEST_F(CFURLFiles, RefusedPaths) {
    // A nil string raises Nil before any URL is tried, while a nil reference ends as a failed
    // creation, the same as a path that cannot be turned into a URL.
    mactest::expectFailures({
        {"Windows style", [] { CFURL(QStringLiteral("C:\\x"), 2, false); }, "CFNil:Constructor/CFURL"},
        {"empty path", [] { CFURL(QString(), 0, false); }, "CFNil:Constructor/CFURL"},
        {"HFS path without a volume", [] { CFURL(QStringLiteral("nocolon"), 1, false); }, "CFNil:Constructor/CFURL"},
        {"nil path", [] { CFURL(static_cast<const CFString*>(nullptr), 0, false); }, "Nil"},
        {"nil reference", [] { CFURL(static_cast<const FSRef*>(nullptr)); }, "CFNil:Constructor/CFURL"},
    });
}

TEST_F(CFURLFiles, ItemsAndReferences) {
    const QString cases[] = {"/a b/file.txt", "/a b", QString::fromUtf8("/a b/été")};
    for (const QString& relative : cases) {
        SCOPED_TRACE(relative.toStdString());
        const FolderItem item(root + relative);
        const CFURL url(item);
        EXPECT_EQ(url.GetFolderItem(), item);
        EXPECT_EQ(FolderItem(url), item);
        const std::shared_ptr<FSRef> ref = url.GetFSRef();
        ASSERT_TRUE(ref);
        EXPECT_EQ(CFURL(ref.get()).GetFolderItem(), item);
        // A path alone does not tell a folder from a file, so the flag is taken from the item.
        EXPECT_EQ(CFURL(item.AbsolutePath(), 0, item.Directory()).GetFolderItem(), item);
    }
    // A URL to a missing file is a valid URL. Only the way back to the file finds nothing:
    // GetFSRef answers null and GetFolderItem raises Nil.
    const CFURL missing(root + "/missing", 0, false);
    EXPECT_EQ(missing.GetFSRef(), nullptr);
    EXPECT_EQ(failureOf([&] { missing.GetFolderItem(); }), "Nil");
}

TEST_F(CFURLFiles, ConvertingAFolderItemReplacesTheURL) {
    CFURL url(FolderItem(root + "/a b"));
    const CFReference first = url.Handle();
    // Brings the count to 2, the URL's and the test's, so 1 after the assignment means exactly one
    // release.
    cf::Retain(first);
    url.Operator_Convert(FolderItem(root + "/a b/file.txt"));
    EXPECT_EQ(cf::GetRetainCount(first), 1);  // released once
    EXPECT_EQ(url.GetFolderItem(), FolderItem(root + "/a b/file.txt"));
    const CFReference second = url.Handle();
    cf::Retain(second);

    // A missing item: the old URL is given back and the wrapper holds none.
    int code = 0;
    try {
        url.Operator_Convert(FolderItem(root + "/missing"));
    } catch (const FSRefException& e) {
        code = e.Error();
    }
    EXPECT_EQ(code, 2);
    EXPECT_EQ(cf::GetRetainCount(second), 1);
    EXPECT_EQ(url.Handle(), 0);
    EXPECT_EQ(failureOf([&] { url.GetString(); }), "CFNil:GetString/CFURL");
    EXPECT_EQ(failureOf([&] { url.GetFSRef(); }), "CFNil:GetFSRef/CFURL");
    // The wrapper is already empty here, so there is nothing left for it to release; the test's
    // own count on the second URL has to stay.
    url.Destructor();
    EXPECT_EQ(cf::GetRetainCount(second), 1);  // not released again
    cf::Release(first);
    cf::Release(second);

    int nilCode = 0;
    try {
        // The braces matter: with round brackets this line would declare a function and construct
        // nothing.
        CFURL fromNil{FolderItem()};
    } catch (const FSRefException& e) {
        nilCode = e.Error();
    }
    EXPECT_EQ(nilCode, 2);
}

TEST_F(CFURLFiles, TheURLsTextBelongsToTheURL) {
    const CFURL url(root, 0, true);
    // Both wrappers end with the lambda, so the count falls from 3 to 1. The handle it returns
    // stays valid only because the URL is still alive and keeps the last count.
    const CFReference text = [&] {
        const auto first = url.GetString(), second = url.GetString();
        EXPECT_NE(first.get(), second.get());
        EXPECT_EQ(first->Handle(), second->Handle());
        EXPECT_EQ(first->GetRetainCount(), 3);  // the URL's and one per wrapper
        return first->Handle();
    }();
    EXPECT_EQ(cf::GetRetainCount(text), 1);
    // Joining the pieces unescaped works as long as the temporary path has no character that a URL
    // must escape.
    EXPECT_EQ(url.GetString()->Value(), QStringLiteral("file://") + root + QStringLiteral("/"));
}

}  // namespace
