// Alerts and questions show their texts as they stand: names from the disk
// with "&", quotes or tags, and error texts, never as markup or entities. A
// report naming hundreds of files fits the screen, and a keyboard or a
// screen reader reaches the whole of it.
#include "windows/QuestionBox.h"

#include "support/AccessibleCheck.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <functional>
#include <memory>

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

// ---------------------------------------------------------------- long reports

// `count` lines as a job's report names the files it left as they were,
// under the line that says what befell them.
QString ReportOf(int count, const std::function<QString(int)>& line) {
    QStringList lines{QStringLiteral("These thumbnails show only part of their picture:")};
    for (int i = 1; i <= count; ++i) lines << line(i);
    return lines.join(QLatin1Char('\n'));
}
QString Damaged(int i) {
    return QStringLiteral("Holiday photo %1.jpg is damaged: only part of the picture could be read.")
        .arg(i, 3, 10, QLatin1Char('0'));
}

// The box shown on its own, or over `parent`, once the screen shows it.
QuestionBox Shown(const QString& explanation, QWidget* parent = nullptr, const QString& cancel = {}) {
    QuestionBox question =
        MakeQuestionBox("Trip", "An error has occured (CRONMN)", explanation, "Ok", {}, cancel, parent);
    question.box->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(question.box.get(), testsupport::kPatienceMs));
    return question;
}

QPlainTextEdit* Scrolling(const QuestionBox& question) {
    return question.box->findChild<QPlainTextEdit*>(QString::fromLatin1(kScrollingExplanation));
}

// A report of any length stands whole on the screen it is shown on, its OK
// button on it, the explanation whole in a text area that scrolls, its first
// lines at the top; a short one keeps its label, as every alert has it.
TEST(QuestionBox, AReportOfAnyLengthFitsTheScreen) {
    QWidget parent;
    parent.setWindowTitle("Trip");
    parent.resize(400, 300);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent, testsupport::kPatienceMs));
    const QString longName = QString("IMG_%1.JPG").arg(QString("7").repeated(3000));
    struct Case {
        const char* what;
        QString explanation;
        QWidget* parent;
        bool scrolls;
    } cases[] = {
        {"400 damaged pictures", ReportOf(400, Damaged), nullptr, true},
        {"400 damaged pictures, over the main window", ReportOf(400, Damaged), &parent, true},
        {"2,000 pictures left under their names, in long paths",
         ReportOf(2000,
                  [](int i) {
                      return QStringLiteral(
                                 "/home/ann/Pictures/2023-08-Summer-holiday-in-the-mountains-and-by-the-"
                                 "sea/DSC_%1.JPG: a file of the new name exists")
                          .arg(i, 4, 10, QLatin1Char('0'));
                  }),
         nullptr, true},
        {"one line of 135,000 characters", QString("photo.jpg, ").repeated(12300), nullptr, true},
        {"a name wider than the screen", ReportOf(60, [&](int) { return longName; }), nullptr, true},
        {"three pictures", ReportOf(3, Damaged), nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QuestionBox question = Shown(c.explanation, c.parent);
        QMessageBox& box = *question.box;
        const QRect screen = box.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(box.frameGeometry()))
            << box.frameGeometry().width() << "x" << box.frameGeometry().height() << " at " << box.x() << ","
            << box.y();
        const QRect ok(question.action->mapToGlobal(QPoint(0, 0)), question.action->size());
        EXPECT_TRUE(box.geometry().contains(ok) && screen.contains(ok));
        EXPECT_EQ(box.focusWidget(), question.action) << "OK has the focus";
        EXPECT_EQ(Shown(box, "qt_msgbox_label").toStdString(), "An error has occured (CRONMN)");
        QPlainTextEdit* scrolling = Scrolling(question);
        if (!c.scrolls) {
            EXPECT_EQ(scrolling, nullptr);
            EXPECT_EQ(Shown(box, "qt_msgbox_informativelabel"), c.explanation);
            continue;
        }
        ASSERT_NE(scrolling, nullptr);
        EXPECT_EQ(box.findChild<QLabel*>("qt_msgbox_informativelabel"), nullptr) << "the explanation is shown once";
        EXPECT_TRUE(scrolling->isVisible());
        EXPECT_TRUE(scrolling->isReadOnly());
        EXPECT_EQ(scrolling->toPlainText(), c.explanation);
        EXPECT_TRUE(box.geometry().contains(QRect(scrolling->mapToGlobal(QPoint(0, 0)), scrolling->size())));
        EXPECT_GT(scrolling->verticalScrollBar()->maximum(), 0) << "the rest is a scroll away";
        EXPECT_EQ(scrolling->verticalScrollBar()->value(), 0) << "its first lines are shown";
        EXPECT_EQ(scrolling->horizontalScrollBar()->maximum(), 0) << "lines wrap within the box";
        EXPECT_GE(scrolling->height(), 3 * scrolling->fontMetrics().lineSpacing());
    }
}

// The keyboard reaches the whole of a long report and answers it from its
// text; a change of style while it is shown keeps the text area in the box.
TEST(QuestionBox, ALongReportIsReadCopiedAndAnsweredByKeyboard) {
    const QString explanation = ReportOf(400, Damaged);
    {
        // A widget does not own a style it is given: this one outlives the box.
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
        ASSERT_NE(fusion, nullptr);
        const QuestionBox question = Shown(explanation);
        QPlainTextEdit* scrolling = Scrolling(question);
        ASSERT_NE(scrolling, nullptr);
        QTest::keyClick(question.box.get(), Qt::Key_Tab);
        EXPECT_EQ(question.box->focusWidget(), scrolling) << "Tab reaches the text";
        QTest::keyClick(scrolling, Qt::Key_PageDown);
        EXPECT_GT(scrolling->verticalScrollBar()->value(), 0);
        QApplication::clipboard()->clear();
        QTest::keySequence(scrolling, QKeySequence::SelectAll);
        QTest::keySequence(scrolling, QKeySequence::Copy);
        EXPECT_EQ(QApplication::clipboard()->text(), explanation);

        question.box->setStyle(fusion.get());
        QApplication::processEvents();
        auto* grid = qobject_cast<QGridLayout*>(question.box->layout());
        ASSERT_NE(grid, nullptr);
        EXPECT_GE(grid->indexOf(scrolling), 0);
        EXPECT_TRUE(question.box->geometry().contains(QRect(scrolling->mapToGlobal(QPoint(0, 0)), scrolling->size())));
        EXPECT_TRUE(question.box->screen()->availableGeometry().contains(question.box->frameGeometry()));
    }
    // Enter and Escape answer the box with the focus in its text.
    struct Case {
        const char* what;
        Qt::Key key;
        QString cancel;
        bool answersCancel;
    } cases[] = {
        {"Enter", Qt::Key_Return, {}, false},
        {"Escape, OK alone", Qt::Key_Escape, {}, false},
        {"Escape, with Cancel", Qt::Key_Escape, "Cancel", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QuestionBox question = Shown(explanation, nullptr, c.cancel);
        QPlainTextEdit* scrolling = Scrolling(question);
        ASSERT_NE(scrolling, nullptr);
        scrolling->setFocus();
        QTest::keyClick(scrolling, c.key);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !question.box->isVisible(); })) << "the box is answered";
        EXPECT_EQ(question.box->clickedButton(),
                  c.answersCancel ? static_cast<QAbstractButton*>(question.cancel) : question.action);
    }
}

// A screen reader meets the alert in the modal state and reads the whole
// explanation, short or long, in its description; the long one's text area
// is named and holds all of it.
TEST(QuestionBox, AScreenReaderReadsTheWholeReport) {
    for (const int count : {3, 400}) {
        SCOPED_TRACE(count);
        const QString explanation = ReportOf(count, Damaged);
        const QuestionBox question = Shown(explanation);
        QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(question.box.get());
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
        EXPECT_TRUE(alert->state().modal);
        EXPECT_EQ(alert->text(QAccessible::Name), "Trip");
        EXPECT_EQ(alert->text(QAccessible::Description), explanation);
        EXPECT_TRUE(testsupport::UnnamedControls(question.box.get()).isEmpty())
            << testsupport::UnnamedControls(question.box.get()).join(", ").toStdString();
        if (QPlainTextEdit* scrolling = Scrolling(question)) {
            QAccessibleInterface* text = QAccessible::queryAccessibleInterface(scrolling);
            ASSERT_NE(text, nullptr);
            ASSERT_NE(text->textInterface(), nullptr);
            EXPECT_EQ(text->textInterface()->text(0, text->textInterface()->characterCount()), explanation);
            EXPECT_EQ(text->text(QAccessible::Name), "An error has occured (CRONMN)");
        } else {
            EXPECT_EQ(count, 3) << "a long report scrolls";
        }
    }
}

}  // namespace
