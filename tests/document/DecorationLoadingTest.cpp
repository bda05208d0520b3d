// Reading settings loads the decoration pictures they name from the shared
// resources folder.
#include "document/DocumentHooks.h"
#include "document/DocumentState.h"
#include "settings/NamedSettings.h"
#include "settings/Settings.h"
#include "settings/SettingsHooks.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The tests copy the program's pictures into the shared resources folder, install the document's
// settings hooks and then check which images get loaded. Names and images are globals of
// RizadiFichiers: a loader takes no arguments, reads the name set there and leaves its picture
// beside it. So the files and the names have to be in place before a loader runs, and values stay
// behind from one step to the next.
void copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The rest of the path keeps its leading slash, so `from` is given without one at its end:
        // from "a/b", the file "a/b/c/d.png" lands in `to` + "/c/d.png".
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy does not overwrite. When a second test copies the same tree, the files
        // already there stay as they are.
        QFile::copy(file, target);
    }
}

TEST(DecorationLoading, TheNamedSetsAreLoadedAndNoneLoadsNothing) {
    const QString shared = NamedSettings::SharedResourcesPath();
    copyTree(testsupport::sourceDir() + "/resources/TervanePlugins", shared);
    RizadiFichiers::InstallDocumentSettingsHooks();
    // Stops here if a hook is not set, before the calls below would use it.
    ASSERT_TRUE(SettingsHooks::LoadFramePieces && SettingsHooks::LoadBackPlane &&
                SettingsHooks::LoadNextPrevious && SettingsHooks::LoadHomePicture);

    namespace F = RizadiFichiers;
    F::CadreName = "Gold";
    F::BackPlaneName = "Paper.jpg";
    F::NextPreviousName = "Classic";
    F::HomeName = "House.png";
    SettingsHooks::LoadFramePieces();
    SettingsHooks::LoadBackPlane();
    SettingsHooks::LoadNextPrevious();
    SettingsHooks::LoadHomePicture();
    for (const QImage* piece : {&F::FrameTop, &F::FrameTopLeft, &F::FrameTopRight, &F::FrameLeft, &F::FrameRight,
                                &F::FrameBottom, &F::FrameBottomLeft, &F::FrameBottomRight,
                                &F::FrameBottomCenterLeft, &F::FrameBottomCenterRight})
        EXPECT_FALSE(piece->isNull());
    EXPECT_FALSE(F::BackPlane.isNull());
    EXPECT_FALSE(F::NextPicture.isNull());
    EXPECT_FALSE(F::PreviousPicture.isNull());
    EXPECT_FALSE(F::HomePicture.isNull());

    F::BackPlaneName = "<none>";
    F::HomeName = "<none>";
    SettingsHooks::LoadBackPlane();
    SettingsHooks::LoadHomePicture();
    EXPECT_TRUE(F::BackPlane.isNull());
    EXPECT_TRUE(F::HomePicture.isNull());
}

// The copyright picture the settings choose is read with the settings, as
// the other decoration pictures are, so the copyright job finds it whoever
// asks for it (and not only once the settings drawer has shown it).
TEST(DecorationLoading, TheChosenCopyrightPictureComesWithTheSettings) {
    const QString shared = NamedSettings::SharedResourcesPath();
    copyTree(testsupport::sourceDir() + "/resources/TervanePlugins", shared);
    RizadiFichiers::InstallDocumentSettingsHooks();
    namespace F = RizadiFichiers;
    namespace S = RizadiStrings;
    // The index switches the picture on: with index 0 it is not loaded even though a name is
    // stored.
    const struct {
        qint32 index;
        const char* name;
        bool loaded;
    } cases[] = {{1, "AllRights.png", true}, {0, "AllRights.png", false}, {1, "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        F::SettingsParDefaut();
        F::CopyrightPictureIndex = c.index;
        F::CopyrightPictureName = QString::fromLatin1(c.name);
        F::SaveSettingsInFile(QStringLiteral("Stamped"));
        // Back to the defaults after saving, so that the values found after ReadSettings come from
        // the file and not from the assignments above.
        F::SettingsParDefaut();
        // An earlier round may have left its picture here, which would pass for a loaded one.
        F::CopyrightPicture = QImage();
        S::SelectedSettingsName = QStringLiteral("Stamped");
        S::SelectedSettingsNumber = 1;
        F::ReadSettings();
        // Checks first that the index came back from the file, since otherwise the picture would
        // be judged against the wrong case.
        ASSERT_EQ(F::CopyrightPictureIndex, c.index);
        EXPECT_EQ(F::CopyrightPicture.isNull(), !c.loaded);
        if (c.loaded) {
            EXPECT_EQ(F::CopyrightPicture.size(),
                      QImage(shared + QStringLiteral("/copyrights/AllRights.png")).size());
        }
    }
    // The global outlives the test, so it is emptied for tests that run later in the same process.
    F::CopyrightPicture = QImage();
}

}  // namespace
