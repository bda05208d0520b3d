// The movie compression question.
#include "windows/dialogs/MovieCompressionDialog.h"

#include "support/AccessibleCheck.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Answers the next modal dialog: accepts it after `prepare`, or rejects it.
void AnswerNextDialog(bool accept, std::function<void(MovieCompressionDialog*)> prepare = {}) {
    // Both arguments are captured by value because the callback runs inside the dialog's modal
    // loop, after this function has returned. It has to be called before the code that opens the
    // dialog.
    QTimer::singleShot(0, [accept, prepare]() {
        auto* dialog = dynamic_cast<MovieCompressionDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The changes are made before accept, because accepting ends the dialog and its controls
        // are read for the answer.
        if (prepare) prepare(dialog);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

}  // namespace

// The wanted codec goes through usableMovieCodec first, so the row to be kept is one that this
// system can offer. The expected number of rows is counted from the system as well, not fixed in
// the test.
TEST(MovieCompressionDialogTest, ShowsOnlyTheCodecsThisSystemHasAndKeepsTheChoice) {
    MovieCompression::Choice choice;
    choice.codec = platform::usableMovieCodec(platform::MovieCodec::Mpeg4);
    choice.quality = 768;
    MovieCompressionDialog dialog(choice);
    // The codec popup is the first combo box and the quality popup the second. value(0) gives null
    // on an empty list, so the assertion below can report it.
    const auto* codecs = dialog.findChildren<QComboBox*>().value(0);
    ASSERT_NE(codecs, nullptr);
    int available = 0;
    for (auto codec : {platform::MovieCodec::H264, platform::MovieCodec::Mpeg4, platform::MovieCodec::MotionJpeg})
        available += platform::movieCodecAvailable(codec) ? 1 : 0;
    EXPECT_EQ(codecs->count(), available);
    EXPECT_EQ(dialog.Choice().codec, choice.codec);
    EXPECT_EQ(dialog.Choice().quality, 768);
}

// The two popups are named by the labels beside them, not by the row shown.
TEST(MovieCompressionDialogTest, EveryControlHasAnAccessibleName) {
    MovieCompressionDialog dialog(MovieCompression::Choice{});
    dialog.show();
    EXPECT_EQ(testsupport::UnnamedControls(&dialog), QStringList());
    const QList<QComboBox*> popups = dialog.findChildren<QComboBox*>();
    ASSERT_EQ(popups.size(), 2);
    EXPECT_EQ(testsupport::AccessibleName(popups[0]), QStringLiteral("Compression:"));
    EXPECT_EQ(testsupport::AccessibleName(popups[1]), QStringLiteral("Quality:"));
}

// The expected rows are those of the nearest multiple of 256: 100 stays on row 0, 200 goes to row
// 1, 700 to row 3. A quality past the scale, such as 5000, takes the last row, and a row past the
// end gives the top value, 1024.
TEST(MovieCompressionDialogTest, QualityRowsStandForTheQualityScale) {
    const struct {
        qint32 quality;
        int row;
    } cases[] = {{0, 0}, {100, 0}, {200, 1}, {512, 2}, {700, 3}, {1000, 4}, {5000, 4}};
    for (const auto& c : cases) EXPECT_EQ(MovieCompressionDialog::QualityRow(c.quality), c.row) << c.quality;
    EXPECT_EQ(MovieCompressionDialog::QualityOfRow(2), 512);
    EXPECT_EQ(MovieCompressionDialog::QualityOfRow(9), 1024);
}

// Cancel is tried first, while the stored quality is still 512, so a value written in spite of the
// cancel would show. The accepted answer must then reach both the caller's choice and the stored
// quality.
TEST(MovieCompressionDialogTest, TheInstalledQuestionCancelsOrStoresTheAnswer) {
    MovieCompression::Codec = platform::MovieCodec::H264;
    MovieCompression::Quality = 512;
    // Install fills the static Ask hook, through which the two questions below are put.
    MovieCompressionDialog::Install();
    ASSERT_TRUE(bool(MovieCompression::Ask));

    MovieCompression::Choice choice = MovieCompression::Current();
    AnswerNextDialog(false);
    EXPECT_FALSE(MovieCompression::Ask(choice));
    EXPECT_EQ(MovieCompression::Quality, 512);

    AnswerNextDialog(true, [](MovieCompressionDialog* dialog) {
        dialog->findChildren<QComboBox*>().value(1)->setCurrentIndex(4);  // best
    });
    EXPECT_TRUE(MovieCompression::Ask(choice));
    EXPECT_EQ(choice.quality, 1024);
    EXPECT_EQ(MovieCompression::Quality, 1024);
    // The hook and the quality are static and would carry over into later tests, so both are put
    // back.
    MovieCompression::Ask = nullptr;
    MovieCompression::Quality = 512;
}
