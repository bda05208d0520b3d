// The HTML preview and the drawer's folder button follow the document at
// once: a description typed in the list, a picture deleted, the site made
// with its pictures resized, a new document. Nothing else (no setting)
// changes in between.
#include "ProgramForWindows.h"
#include "app/base/Menu.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "document/DocumentState.h"
#include "document/OperationLayer.h"
#include "jobs/JobLaunchers.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiInterfacePrefs.h"
#include "settings/RizadiStrings.h"
#include "support/AccessibleCheck.h"
#include "support/TestSupport.h"
#include "texts/Constantes.h"
#include "windows/drawer/FloatSettings.h"
#include "windows/main/DialogPrev.h"
#include "windows/main/ImageListModel.h"
#include "windows/main/WindowLayer.h"
#include "windows/preview/PreviewHTML.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <functional>

namespace {

class PreviewFollowsDocument : public ::testing::Test {
protected:
    void SetUp() override {
        windowtests::StartProgram(&layer);
        RizadiInterface::DialogPrevLeft = RizadiInterface::DialogPrevTop = 0;
        RizadiInterface::DialogPrevWidth = 0;
        drawerShown = RizadiStrings::ShowSettingsWindow;
        previewShown = RizadiStrings::ShowPreviewWindow;
        if (framework::MenuItem* item = Menu::WindowFloatSettings()) drawerChecked = item->Checked();
        window = &DialogPrev::Get();
        window->show();
        windowtests::AnswerQuestions(&asked, &answers);
        ASSERT_TRUE(tmp.isValid());
        folder = tmp.path() + "/scratch";
        ASSERT_TRUE(QDir().mkpath(folder));
        RizadiStrings::AutomaticSaving = false;
        RizadiFichiers::ImageQualitySave = 512;
    }
    void TearDown() override {
        DialogPrev::QuestionAnswerer = nullptr;
        RizadiStrings::Dirty = false;
        RizadiStrings::DirtyDoc = false;
        windowtests::LetJobsEnd();
        RizadiFichiers::Doc = framework::FolderItem();
        RizadiFichiers::MyImageFiles.clear();
        RizadiFichiers::n = -1;
        delete PreviewHTML::Existing();
        delete DialogPrev::Existing();
        RizadiInterface::SetWindowPort(nullptr);
        if (framework::MenuItem* item = Menu::WindowFloatSettings()) item->SetChecked(drawerChecked);
        RizadiStrings::ShowSettingsWindow = drawerShown;
        RizadiStrings::ShowPreviewWindow = previewShown;
    }

    QString path(const QString& name) const { return folder + "/" + name; }

    // The jobs ended and the preview's rebuild done: its page is the one
    // built from the document as it is now.
    PreviewHTML& Settled() {
        EXPECT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }));
        PreviewHTML* preview = PreviewHTML::Existing();
        EXPECT_NE(preview, nullptr);
        EXPECT_TRUE(testsupport::waitUntil([&] { return !preview->RefreshPending(); }));
        return *preview;
    }

    // The pictures of the folder as the viewer has them (their own size in
    // pixels, "width x height" each), once they are `expected` (or as they
    // are after a while).
    std::string PicturesDrawn(PreviewHTML& preview, const QString& expected) {
        QString drawn;
        testsupport::waitUntil([&] {
            bool done = false;
            preview.HTMLViewer()->page()->runJavaScript(
                QStringLiteral("Array.from(document.images).filter(i => i.src.includes('/scratch/'))"
                               ".map(i => i.naturalWidth + 'x' + i.naturalHeight).join(' ')"),
                QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
                    drawn = v.toString();
                    done = true;
                });
            testsupport::waitUntil([&] { return done; });
            return drawn == expected;
        });
        return drawn.toStdString();
    }

    // The drawer's folder button as it reads, and as a screen reader names it.
    QString FolderButton() const {
        FloatSettings* drawer = FloatSettings::Existing();
        if (!drawer) return QStringLiteral("(no drawer)");
        const QString text = drawer->BevelReveal()->text();
        const QString name = testsupport::AccessibleName(drawer->BevelReveal());
        return name == text.trimmed() ? text : text + QStringLiteral(" (read as \"") + name + QStringLiteral("\")");
    }

    WindowLayer layer;
    DialogPrev* window = nullptr;
    QStringList asked;
    QList<int> answers;
    QTemporaryDir tmp;
    QString folder;
    bool drawerShown = false, drawerChecked = false, previewShown = false;
};

}  // namespace

TEST_F(PreviewFollowsDocument, ThePreviewAndTheFolderButtonFollowTheDocumentAtOnce) {
    // Captions with the description, the size in pixels and the weight;
    // the site's pictures made 512 pixels wide.
    RizadiFichiers::SettingsParDefaut();
    RizadiStrings::PutDescription = true;
    RizadiFichiers::ImagesDimensions = true;
    RizadiStrings::FilesSizes = true;
    RizadiStrings::ResizeImagesWhileAll = true;
    RizadiStrings::TailleAll = 512;
    RizadiStrings::Size4Pics = 2;  // the longest side
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        ASSERT_TRUE(testsupport::makePicture(path(QString::fromLatin1(name)), 1600, 1200));
    // The folder read as the program reads it, with the drawer and the
    // preview shown.
    RizadiFichiers::SelectedFolder = framework::GetFolderItem(folder);
    RizadiStrings::ShowSettingsWindow = true;
    RizadiStrings::ShowPreviewWindow = true;
    RizadiInterface::LoadOrigin();
    PreviewHTML& preview = Settled();
    ASSERT_EQ(RizadiFichiers::n, 2);
    ASSERT_EQ(FolderButton(), "Folder : scratch (3)");
    ASSERT_TRUE(preview.ShownPage().contains("b.jpg"));
    ASSERT_TRUE(preview.ShownPage().contains("1600x1200"));

    const struct Step {
        const char* what;
        std::function<void()> change;
        QStringList holds, holdsNot;
        QString folderButton;
    } steps[] = {
        {"a description typed in the list",
         [this] {
             window->ImageList()->setData(window->ImageList()->index(0, ImageListModel::DescriptionColumn),
                                          QStringLiteral("Sunset at the harbour"), Qt::EditRole);
         },
         {"Sunset at the harbour", "b.jpg"},
         {},
         "Folder : scratch (3)"},
        {"a picture deleted",
         [this] {
             window->SetListIndex(1);
             answers = {1};
             window->ToolbarCommand("delete");
         },
         {"a.jpg", "c.jpg"},
         {"b.jpg"},
         "Folder : scratch (2)"},
        {"the site made, its pictures resized",
         [] { RizadiInterface::MakePages(RizadiFichiers::SelectedFolder, false); },
         {"512x384", "Sunset at the harbour"},
         {"1600x1200", "b.jpg"},
         "Folder : scratch (2)"},
        {"a new document",
         [this] {
             answers = {0};  // the document is not saved
             RizadiFichiers::NewDoc();
         },
         {},
         {"a.jpg", "c.jpg", "<HTML>"},
         "Folder : "},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = preview.RefreshCount();
        step.change();
        Settled();
        EXPECT_GT(preview.RefreshCount(), before);
        const QString page = QString::fromLatin1(preview.ShownPage());
        for (const QString& text : step.holds) EXPECT_TRUE(page.contains(text)) << text.toStdString();
        for (const QString& text : step.holdsNot) EXPECT_FALSE(page.contains(text)) << text.toStdString();
        EXPECT_EQ(FolderButton(), step.folderButton);
    }
    EXPECT_TRUE(preview.EditFieldHTML()->toPlainText().isEmpty());
    EXPECT_EQ(preview.windowTitle(), Constantes::TextUntitledDoc());
}

// The viewer draws a picture rewritten on disk as it is now, though the page
// names the same file: after the site's resize step, each picture drawn is
// the resized file.
TEST_F(PreviewFollowsDocument, PicturesRewrittenOnDiskAreDrawnAnew) {
    RizadiFichiers::SettingsParDefaut();
    RizadiStrings::ResizeImagesWhileAll = true;
    RizadiStrings::TailleAll = 100;
    RizadiStrings::Size4Pics = 2;
    for (const char* name : {"a.jpg", "b.jpg"})
        ASSERT_TRUE(testsupport::makePicture(path(QString::fromLatin1(name)), 300, 150));
    RizadiFichiers::SelectedFolder = framework::GetFolderItem(folder);
    RizadiStrings::ShowPreviewWindow = true;
    RizadiInterface::LoadOrigin();
    PreviewHTML& preview = Settled();
    ASSERT_EQ(PicturesDrawn(preview, "300x150 300x150"), "300x150 300x150");

    RizadiInterface::MakePages(RizadiFichiers::SelectedFolder, false);
    Settled();
    ASSERT_EQ(QImageReader(path("a.jpg")).size(), QSize(100, 50));
    EXPECT_EQ(PicturesDrawn(preview, "100x50 100x50"), "100x50 100x50");
}

// A description that could not be saved (the folder's descriptions file is
// damaged, and is kept as it is) is reported; the page shows the folder as it
// is, without the description.
TEST_F(PreviewFollowsDocument, ADescriptionThatCouldNotBeSavedIsReportedAndNotShownInThePage) {
    RizadiFichiers::SettingsParDefaut();
    RizadiStrings::PutDescription = true;
    for (const char* name : {"a.jpg", "b.jpg"})
        ASSERT_TRUE(testsupport::makePicture(path(QString::fromLatin1(name)), 300, 200));
    const QByteArray damaged = "<?xml version=\"1.0\"?><plist><dict><key>a.jpg</key><string>Old";
    ASSERT_TRUE(testsupport::writeFile(path("descriptions.plist"), damaged));
    RizadiFichiers::SelectedFolder = framework::GetFolderItem(folder);
    RizadiStrings::ShowPreviewWindow = true;
    RizadiInterface::LoadOrigin();
    PreviewHTML& preview = Settled();
    const int before = preview.RefreshCount();

    asked.clear();
    window->ImageList()->setData(window->ImageList()->index(1, ImageListModel::DescriptionColumn),
                                 QStringLiteral("Cat and mouse chase"), Qt::EditRole);
    Settled();
    EXPECT_EQ(testsupport::readFile(path("descriptions.plist")), damaged);
    // The user is told that the description did not reach the file.
    ASSERT_EQ(asked.size(), 1) << asked.join("\n").toStdString();
    EXPECT_TRUE(asked[0].startsWith("An error has occured (SVDSCK) | ")) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(path("descriptions.plist"))) << asked[0].toStdString();
    EXPECT_GT(preview.RefreshCount(), before);
    EXPECT_TRUE(preview.ShownPage().contains("b.jpg"));
    EXPECT_FALSE(preview.ShownPage().contains("Cat and mouse chase"));
}
