// The Trash answers whether the move happened; a Trash that cannot be made
// never sends the file somewhere else.
#include "platform/TrashCan.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Points the home Trash at a folder of the test's and the current folder
// elsewhere, for one test.
class TrashCanTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedData = qgetenv("XDG_DATA_HOME");
        savedCwd = QDir::currentPath();
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        QDir::setCurrent(cwd.path());
    }
    void TearDown() override {
        qputenv("XDG_DATA_HOME", savedData);
        QDir::setCurrent(savedCwd);
    }
    QTemporaryDir data, cwd, pictures;
    QByteArray savedData;
    QString savedCwd;
};

TEST_F(TrashCanTest, MovedIntoTheHomeTrash) {
    const QString file = pictures.path() + "/IMG_1.jpg";
    ASSERT_TRUE(testsupport::writeFile(file, "picture"));
    QString where;
    ASSERT_TRUE(TrashCan::MoveToTrash(file, &where));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(where.startsWith(data.path() + "/Trash/files/")) << where.toStdString();
    EXPECT_EQ(testsupport::readFile(where), "picture");
    EXPECT_TRUE(TrashCan::HoldsName(QFileInfo(where).fileName()));
}

TEST_F(TrashCanTest, ATrashThatCannotBeMadeLeavesTheFileInPlace) {
    // "Trash" is a file: no Trash folder can be made.
    ASSERT_TRUE(testsupport::writeFile(data.path() + "/Trash", "not a folder"));
    const QString file = pictures.path() + "/IMG_2.jpg";
    ASSERT_TRUE(testsupport::writeFile(file, "keep me"));
    QString where = "unchanged?";
    EXPECT_FALSE(TrashCan::MoveToTrash(file, &where));
    EXPECT_TRUE(where.isEmpty());
    EXPECT_EQ(testsupport::readFile(file), "keep me");
    EXPECT_FALSE(QFileInfo::exists(cwd.path() + "/files"));
    EXPECT_FALSE(QFileInfo::exists(cwd.path() + "/info"));
}

TEST_F(TrashCanTest, AMissingFileIsNoMove) {
    EXPECT_FALSE(TrashCan::MoveToTrash(pictures.path() + "/none.jpg"));
}

}  // namespace
