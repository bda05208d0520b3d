// The file and folder choosers start in the picture folder (the home folder
// without one) and offer the gallery document's type.
#include "windows/FileChooser.h"

#include "app/FileTypes.h"
#include "settings/SelectedFolder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using FileChooser::Kind;

class Choosers : public ::testing::Test {
protected:
    void SetUp() override {
        // The file types are set up before each test, ahead of the calls that ask for the filters
        // of "document".
        FileTypes::_Initialize();
        ASSERT_TRUE(pictures.isValid());
    }
    // SelectedFolder outlives the test, so it goes back to an empty item. Otherwise the next test
    // would start with a path in a temporary folder that is deleted with this fixture.
    void TearDown() override { RizadiFichiers::SelectedFolder = framework::FolderItem(); }
    QTemporaryDir pictures;
};

TEST_F(Choosers, TheyStartInThePictureFolderElseTheHomeFolder) {
    QTemporaryDir gone;
    // Nothing creates this subfolder, so the path names a missing folder although its parent
    // exists.
    const QString goneFolder = gone.path() + "/gone";
    struct Case {
        const char* what;
        QString pictureFolder;  // empty: none chosen
        QString start;
    } cases[] = {
        {"a picture folder chosen", pictures.path(), pictures.path()},
        {"no picture folder", {}, QDir::homePath()},
        {"a picture folder that is gone", goneFolder, QDir::homePath()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RizadiFichiers::SelectedFolder =
            c.pictureFolder.isEmpty() ? framework::FolderItem() : framework::FolderItem(c.pictureFolder);
        for (const Kind kind : {Kind::Folder, Kind::OpenFile, Kind::SaveFile}) {
            const auto dialog = FileChooser::Make(kind, "Choose", "document", "Untitled.quillary", nullptr);
            // Canonical paths resolve symbolic links, so a temporary folder reached through a link
            // still compares equal.
            EXPECT_EQ(QDir(dialog->directory()).canonicalPath().toStdString(),
                      QDir(c.start).canonicalPath().toStdString())
                << int(kind);
            // A QFileDialog given no folder opens in the working folder, which this rules out. The
            // test must therefore not run from the home folder, where two of the cases start.
            EXPECT_NE(dialog->directory().absolutePath(), QDir::currentPath()) << "not the program's working folder";
        }
    }
}

TEST_F(Choosers, OpenAndSaveOfferTheDocumentsType) {
    RizadiFichiers::SelectedFolder = framework::FolderItem(pictures.path());
    const QStringList filters{"Quillary document (*.quillary)", "All files (*)"};
    EXPECT_EQ(FileChooser::NameFilters("document"), filters);
    EXPECT_EQ(FileChooser::NameFilters("any"), QStringList{"All files (*)"});

    const auto open = FileChooser::Make(Kind::OpenFile, "Open", "document", {}, nullptr);
    EXPECT_EQ(open->nameFilters(), filters);
    EXPECT_EQ(open->selectedNameFilter(), filters.first());
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(open->windowTitle(), "Open");

    const auto save = FileChooser::Make(Kind::SaveFile, "Save as", "document", "Trip copy.quillary", nullptr);
    EXPECT_EQ(save->nameFilters(), filters);
    EXPECT_EQ(save->selectedNameFilter(), filters.first());
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    // Qt adds this suffix to a name typed without one: "Trip" is saved as "Trip.quillary".
    EXPECT_EQ(save->defaultSuffix(), "quillary");
    // Calling first() on an empty list is invalid, so the test stops here if nothing is selected.
    ASSERT_FALSE(save->selectedFiles().isEmpty());
    // selectedFiles() gives full paths, so only the file name is compared.
    EXPECT_EQ(QFileInfo(save->selectedFiles().first()).fileName(), "Trip copy.quillary");

    const auto folder = FileChooser::Make(Kind::Folder, "Select", {}, {}, nullptr);
    EXPECT_EQ(folder->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(folder->testOption(QFileDialog::ShowDirsOnly));
}

}  // namespace
