// New, Open, Save and Save As.

#include "DocumentFixture.h"

#include <QFileInfo>

#include "document/DocumentFile.h"

using doctest::DocumentTest;
using framework::FolderItem;

namespace {

// Runs the document commands against the shared static state of RizadiFichiers and RizadiStrings
// and checks what they leave behind. A PortScope takes the window's place: a test sets its answers
// and chosen files first, runs the command, then reads the questions, suggested names and save
// counts it recorded. Among the answers -1 cancels, 0 declines and 1 accepts. OpenDoc reads in a
// background job, so items and notices are looked at after WaitForJobs.
class DocumentCommands : public DocumentTest {
protected:
    // A saved one-item document in "pics".
    void MakeSavedDocument(const QString& relative) {
        makeFolder("pics");
        makePicture("pics/a.jpg");
        RizadiFichiers::SelectedFolder = item("pics");
        auto it = std::make_shared<MyImageItemType>();
        it->Chemin = item("pics/a.jpg");
        it->Checked = true;
        it->Description = QStringLiteral("one");
        RizadiFichiers::MyImageFiles = {it};
        // n is the upper index of the items, not their count: one item gives 0.
        RizadiFichiers::n = 0;
        RizadiFichiers::Doc = item(relative);
        RizadiFichiers::EcrireDoc();
        // A failed ASSERT_TRUE leaves just this helper; the calling test would go on.
        ASSERT_TRUE(QFileInfo::exists(path(relative)));
    }
};

TEST_F(DocumentCommands, CancellingOpenLeavesTheDocumentAlone) {
    RizadiFichiers::Doc = item("current.quillary");
    doctest::PortScope scope;
    RizadiFichiers::OpenDoc();
    // With fileToOpen unset the sheet counts as opened but yields no file, which is how a cancel
    // is played.
    EXPECT_EQ(scope.port.openSheets, 1);
    EXPECT_EQ(framework::Thread::ActiveCount(), 0) << "no job is started";
    EXPECT_EQ(RizadiFichiers::Doc, item("current.quillary"));
    EXPECT_TRUE(RizadiFichiers::LastFile[0].IsNil());
    WaitForJobs();
    EXPECT_TRUE(notices.empty());
}

TEST_F(DocumentCommands, OpenReadsTheChosenDocumentInTheBackground) {
    MakeSavedDocument("one.quillary");
    // Empties the state in memory, so the item found after the read has come from the file.
    doctest::ResetDocumentState();
    doctest::PortScope scope;
    scope.port.fileToOpen = path("one.quillary");
    RizadiFichiers::OpenDoc();
    // Doc and the recent list are already set when OpenDoc returns; the items have to wait for the
    // job.
    EXPECT_EQ(RizadiFichiers::Doc, item("one.quillary"));
    EXPECT_EQ(RizadiFichiers::LastFile[0], item("one.quillary"));
    ASSERT_TRUE(WaitForJobs());
    EXPECT_EQ(ItemNames(), QStringList{"a.jpg"});
    EXPECT_EQ(RizadiFichiers::ItemAt(0)->Description, QStringLiteral("one"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].name, QStringLiteral("Document Read"));
}

TEST_F(DocumentCommands, OpeningAFileThatIsNoDocumentKeepsThePreviousFile) {
    makeText("notes.quillary", "just some notes");
    RizadiFichiers::Doc = item("current.quillary");
    doctest::PortScope scope;
    scope.port.fileToOpen = path("notes.quillary");
    RizadiFichiers::OpenDoc();
    ASSERT_TRUE(WaitForJobs());
    EXPECT_TRUE(scope.port.reported("LIRDOC"));
    // OpenDoc points Doc at the chosen file before the read, so the refused read has to put the
    // previous one back.
    EXPECT_EQ(RizadiFichiers::Doc, item("current.quillary"));
    EXPECT_EQ(testsupport::readFile(path("notes.quillary")), QByteArray("just some notes"));
}

TEST_F(DocumentCommands, DocumentQuestionEndings) {
    RizadiFichiers::Doc = item("Holiday");
    RizadiStrings::DirtyDoc = true;
    doctest::PortScope scope;
    scope.port.answers = {-1, -1};
    RizadiFichiers::NewDoc();
    RizadiFichiers::OpenDoc();
    ASSERT_EQ(scope.port.questions.size(), 2);
    EXPECT_EQ(scope.port.questions[0], QStringLiteral("Do you want to save the document Holiday?"));
    // Open puts a space before the question mark and New does not; the texts are compared exactly.
    EXPECT_EQ(scope.port.questions[1], QStringLiteral("Do you want to save the document Holiday ?"));
    EXPECT_EQ(scope.port.openSheets, 0);
    EXPECT_EQ(RizadiFichiers::Doc, item("Holiday")) << "cancel ends the command";
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
}

TEST_F(DocumentCommands, NoQuestionWhenNeverAskOrQuitting) {
    RizadiStrings::DirtyDoc = true;
    RizadiStrings::NeverSaveQLPDocs = true;
    doctest::PortScope scope;
    RizadiFichiers::OpenDoc();
    // The first flag is cleared before the second is set, so each is shown to suppress the
    // question by itself.
    RizadiStrings::NeverSaveQLPDocs = false;
    RizadiStrings::Quitting = true;
    RizadiFichiers::OpenDoc();
    EXPECT_TRUE(scope.port.questions.isEmpty());
    EXPECT_EQ(scope.port.openSheets, 2);
}

TEST_F(DocumentCommands, CancelOnThePictureQuestionEndsBeforeTheDocumentQuestion) {
    RizadiStrings::Dirty = true;
    RizadiStrings::DirtyDoc = true;
    auto it = std::make_shared<MyImageItemType>();
    it->Chemin = item("shown.jpg");
    RizadiFichiers::MyImageFiles = {it};
    RizadiFichiers::n = 0;
    // Makes item 0 the shown picture, whose name the question quotes.
    RizadiStrings::LastIndex = 0;
    doctest::PortScope scope;
    scope.port.answers = {-1};
    RizadiFichiers::NewDoc();
    ASSERT_EQ(scope.port.questions.size(), 1);
    EXPECT_EQ(scope.port.questions[0], QStringLiteral("Do you want to save changes to shown.jpg ?"));
    EXPECT_EQ(scope.port.picturesSaved, 0);

    // Yes to the picture, then no to the document.
    scope.port.answers = {1, 0};
    RizadiFichiers::NewDoc();
    EXPECT_EQ(scope.port.picturesSaved, 1) << "Yes saves the picture";
    // The port's records add up over the test: one question from the cancelled New, then two more
    // make 3.
    EXPECT_EQ(scope.port.questions.size(), 3) << "then the document question";

    // A picture that could not be written keeps the document: its
    // corrections would be lost with a new one.
    RizadiFichiers::Doc = item("kept.quillary");
    scope.port.pictureSaveFails = true;
    // The 0 is left unused, because the command ends once the picture save fails.
    scope.port.answers = {1, 0};
    RizadiFichiers::NewDoc();
    EXPECT_EQ(scope.port.picturesSaved, 2);
    EXPECT_EQ(scope.port.questions.size(), 4) << "no document question after the failed save";
    EXPECT_EQ(RizadiFichiers::Doc, item("kept.quillary"));
}

TEST_F(DocumentCommands, NewDocumentForgetsFolderAndFileButKeepsItems) {
    makeFolder("pics");
    RizadiFichiers::SelectedFolder = item("pics");
    RizadiFichiers::Doc = item("doc.quillary");
    RizadiFichiers::MyImageFiles = {std::make_shared<MyImageItemType>()};
    RizadiFichiers::n = 0;
    RizadiStrings::DirtyDoc = true;
    doctest::PortScope scope;
    // Declining the save lets New go on, and the unsaved mark is cleared although nothing was
    // written.
    scope.port.answers = {0};
    scope.port.modified = true;
    RizadiFichiers::NewDoc();
    EXPECT_TRUE(RizadiFichiers::SelectedFolder.IsNil());
    EXPECT_TRUE(RizadiFichiers::Doc.IsNil());
    EXPECT_FALSE(RizadiStrings::DirtyDoc);
    EXPECT_FALSE(scope.port.modified);
    EXPECT_EQ(scope.port.title, QStringLiteral("Untitled"));
    EXPECT_FALSE(scope.port.toolbar["save"]);
    EXPECT_EQ(RizadiFichiers::n, 0) << "the items stay in memory";
}

TEST_F(DocumentCommands, YesOnAnUntitledDocumentAsksForAFileAndCancelEndsNew) {
    makeFolder("pics");
    RizadiFichiers::SelectedFolder = item("pics");
    RizadiStrings::DirtyDoc = true;
    doctest::PortScope scope;
    // Yes leads to the save sheet, and with fileToSave unset that sheet is cancelled.
    scope.port.answers = {1};
    RizadiFichiers::NewDoc();
    ASSERT_EQ(scope.port.suggestedNames.size(), 1);
    EXPECT_EQ(scope.port.suggestedNames[0], QStringLiteral("Untitled.quillary"));
    EXPECT_EQ(RizadiFichiers::SelectedFolder, item("pics")) << "New ended without resetting";
}

TEST_F(DocumentCommands, SaveAsSuggestsACopyAndAddsTheExtension) {
    MakeSavedDocument("Holiday.quillary");
    doctest::PortScope scope;
    scope.port.fileToSave = path("Trip");
    RizadiFichiers::EcrireDocSous();
    ASSERT_EQ(scope.port.suggestedNames.size(), 1);
    // " copy" goes before the extension, not after it.
    EXPECT_EQ(scope.port.suggestedNames[0], QStringLiteral("Holiday copy.quillary"));
    EXPECT_EQ(RizadiFichiers::Doc, item("Trip.quillary"));
    EXPECT_TRUE(QFileInfo::exists(path("Trip.quillary")));
    // The extension is added before writing, so no file appears under the bare name that was
    // typed.
    EXPECT_FALSE(QFileInfo::exists(path("Trip")));
    EXPECT_EQ(RizadiFichiers::LastFile[0], item("Trip.quillary"));
}

TEST_F(DocumentCommands, CancellingSaveAsForgetsTheFileAndWritesNothing) {
    MakeSavedDocument("Holiday.quillary");
    const QByteArray before = testsupport::readFile(path("Holiday.quillary"));
    RizadiFichiers::ItemAt(0)->Description = QStringLiteral("changed");
    doctest::PortScope scope;
    // No fileToSave is set, so this Save As is cancelled; Doc is dropped all the same, and the
    // changed description stays in memory.
    RizadiFichiers::EcrireDocSous();
    EXPECT_TRUE(RizadiFichiers::Doc.IsNil());
    EXPECT_EQ(testsupport::readFile(path("Holiday.quillary")), before);
    // A later Save asks again, for an untitled document.
    RizadiFichiers::SauverDoc();
    ASSERT_EQ(scope.port.suggestedNames.size(), 2);
    EXPECT_EQ(scope.port.suggestedNames[1], QStringLiteral("Untitled.quillary"));
}

}  // namespace
