// "Is this the picture folder?": one answer for the generation run, the
// jobs and the pictures: the same real folder, compared exactly.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "settings/SelectedFolder.h"

namespace {

using framework::FolderItem;

TEST(SelectedFolder, SameRealFolderComparedExactly)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path();
    ASSERT_TRUE(QDir().mkpath(root + "/Pics/html"));
    ASSERT_TRUE(QDir().mkpath(root + "/pics"));
    ASSERT_TRUE(QFile::link(root + "/Pics", root + "/link to pics"));

    RizadiFichiers::SelectedFolder = FolderItem(root + "/Pics");
    const struct {
        QString folder;
        bool selected;
    } cases[] = {
        {root + "/Pics", true},
        {root + "/Pics/", true},
        {root + "/Pics/html/..", true},
        {root + "/link to pics", true},    // a link to it is the folder itself
        {root + "/pics", false},           // another folder whose name differs by case
        {root + "/PICS", false},           // no such folder
        {root + "/Pics/html", false},
        {root, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RizadiFichiers::IsSelectedFolder(FolderItem(c.folder)), c.selected) << c.folder.toStdString();
    EXPECT_FALSE(RizadiFichiers::IsSelectedFolder(FolderItem()));

    // Chosen through the link, the folder is still the one it leads to.
    RizadiFichiers::SelectedFolder = FolderItem(root + "/link to pics");
    EXPECT_TRUE(RizadiFichiers::IsSelectedFolder(FolderItem(root + "/Pics")));
    EXPECT_FALSE(RizadiFichiers::IsSelectedFolder(FolderItem(root + "/pics")));

    RizadiFichiers::SelectedFolder = FolderItem();
    EXPECT_FALSE(RizadiFichiers::IsSelectedFolder(FolderItem(root + "/Pics")));
}

}  // namespace
