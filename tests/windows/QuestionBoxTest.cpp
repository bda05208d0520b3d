// Alerts and questions show their texts as they stand: names from the disk
// with "&", quotes or tags, and error texts, never as markup or entities.
#include "windows/QuestionBox.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// What a label shows: its text, when the text is taken as plain text.
QString Shown(const QMessageBox& box, const char* label) {
    const auto* shown = box.findChild<QLabel*>(QString::fromLatin1(label));
    if (!shown) return QStringLiteral("<no label>");
    return shown->textFormat() == Qt::PlainText ? shown->text() : QStringLiteral("<not plain text>");
}

TEST(QuestionBox, TextsAreShownAsTheyStand) {
    struct Case {
        const char* what;
        QString message, explanation;
    } cases[] = {
        {"a name with an ampersand", "Save changes?", "Do you want to save changes to Tom & Jerry.jpg ?"},
        {"quotes in an error text", "An error has occured (SVDSCK)", "\"Quote 'me'.jpg\" could not be renamed"},
        {"a tag in a name", "<b>bold</b>.jpg", "Do you want to save changes to <b>bold</b>.jpg ?"},
        {"an entity typed by the user", "a &amp; b", "a &lt;b&gt; c &quot;"},
        {"several lines", "Missing files", "These files were not found:\n/a & b.jpg\n/c <d>.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QuestionBox question = MakeQuestionBox("Trip & Co", c.message, c.explanation, "OK", {}, {}, nullptr);
        EXPECT_EQ(Shown(*question.box, "qt_msgbox_label").toStdString(), c.message.toStdString());
        EXPECT_EQ(Shown(*question.box, "qt_msgbox_informativelabel").toStdString(), c.explanation.toStdString());
        EXPECT_EQ(question.box->windowTitle(), "Trip & Co");
    }
}

TEST(QuestionBox, ButtonsReadTheirCaptionsWithoutMnemonics) {
    const QuestionBox question =
        MakeQuestionBox("Quillary", "Save?", "Tom & Jerry.jpg", "Save & Close", "Don't Save", "Cancel", nullptr);
    ASSERT_TRUE(question.action && question.alternate && question.cancel);
    struct Case {
        QPushButton* button;
        const char* caption;
    } cases[] = {{question.action, "Save & Close"}, {question.alternate, "Don't Save"}, {question.cancel, "Cancel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // What the button shows and what a screen reader reads.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(c.button);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->text(QAccessible::Name).toStdString(), c.caption);
        EXPECT_TRUE(QKeySequence::mnemonic(c.button->text()).isEmpty()) << "no Alt shortcut taken from the caption";
    }
    EXPECT_EQ(question.box->defaultButton(), question.action);
    EXPECT_EQ(question.box->escapeButton(), question.cancel);

    // Without their captions the alternate and cancel buttons are left out.
    const QuestionBox alert = MakeQuestionBox("Quillary", "Done", {}, "OK", {}, {}, nullptr);
    EXPECT_EQ(alert.box->buttons().size(), 1);
    EXPECT_EQ(alert.alternate, nullptr);
    EXPECT_EQ(alert.cancel, nullptr);
}

}  // namespace
