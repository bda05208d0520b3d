// Alerts and questions show their texts as they stand: names from the disk
// with "&", quotes or tags, and error texts, never as markup or entities. A
// report shows every name whole, however long, and a report naming hundreds
// of files fits the screen; a keyboard or a screen reader reaches the whole
// of any report, and reports shown together can each be seen.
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
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <vector>

namespace {

// What a label shows: its text, when the text is taken as plain text.
QString Shown(const QMessageBox& box, const char* label) {
    const auto* shown = box.findChild<QLabel*>(QString::fromLatin1(label));
    if (!shown) return QStringLiteral("<no label>");
    return shown->textFormat() == Qt::PlainText ? shown->text() : QStringLiteral("<not plain text>");
}

QPlainTextEdit* Explanation(const QMessageBox& box) {
    return box.findChild<QPlainTextEdit*>(QString::fromLatin1(kExplanation));
}
// What the explanation's text area holds: its plain text.
QString Explained(const QMessageBox& box) {
    const QPlainTextEdit* text = Explanation(box);
    return text ? text->toPlainText() : QStringLiteral("<no explanation>");
}

// The window a report is shown over, on the screen.
void ShowParent(QWidget& parent) {
    parent.setWindowTitle("Trip");
    parent.resize(400, 300);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent, testsupport::kPatienceMs));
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
        EXPECT_EQ(Explained(*question.box).toStdString(), c.explanation.toStdString());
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

// Where the text area of a box that is shown does not show its text whole:
// a line wider than the text, or a piece of the text outside what is shown
// (past its last line, or cut at an edge); empty when all of it is shown,
// every line within the text area's width.
QString NotShownWhole(const QPlainTextEdit& text) {
    const QRect shown = text.viewport()->rect();
    QStringList faults;
    for (QTextBlock block = text.document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (line.naturalTextWidth() > shown.width())
                faults << QStringLiteral("line %1 of paragraph %2 is %3 px wide in %4 px")
                              .arg(i + 1)
                              .arg(block.blockNumber() + 1)
                              .arg(line.naturalTextWidth())
                              .arg(shown.width());
            for (const int at : {line.textStart(), line.textStart() + line.textLength()}) {
                QTextCursor cursor(block);
                cursor.setPosition(block.position() + at);
                const QRect place = text.cursorRect(cursor);
                if (!shown.contains(place))
                    faults << QStringLiteral("the text at %1 stands at %2,%3 %4x%5, outside %6x%7")
                                  .arg(block.position() + at)
                                  .arg(place.x())
                                  .arg(place.y())
                                  .arg(place.width())
                                  .arg(place.height())
                                  .arg(shown.width())
                                  .arg(shown.height());
            }
        }
    }
    return faults.join(QLatin1Char('\n'));
}

// A name of 246 letters, a picture's as a photographer may give it.
QString LongName() { return QString(246, QLatin1Char('L')) + QStringLiteral(".jpg"); }
// A path of 3,785 characters, of folders named with 250 letters each.
QString DeepPath() {
    QString path = QStringLiteral("/home/ann/Pictures/2023");
    for (char letter = 'a'; path.size() + 251 + 12 <= 3785; ++letter) path += "/" + QString(250, QLatin1Char(letter));
    path += "/" + QString(3785 - 10 - path.size() - 1, QLatin1Char('z'));
    return path + "/originals";
}

// A report of any length stands whole on the screen it is shown on, its OK
// button on it. A short one shows its explanation as a label does, whole,
// a name or a path wider than the box wrapped within the box; a long one
// shows it whole in a text area that scrolls, its first lines at the top.
TEST(QuestionBox, AReportOfAnyLengthFitsTheScreen) {
    QWidget parent;
    ASSERT_NO_FATAL_FAILURE(ShowParent(parent));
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
        {"a picture named with 246 letters",
         "These pictures were not resized and are as they were:\n" + LongName() +
             " is damaged: only part of the picture could be read.",
         nullptr, false},
        {"the same over the main window",
         "These pictures were not resized and are as they were:\n" + LongName() +
             " is damaged: only part of the picture could be read.",
         &parent, false},
        {"a path of 3,785 characters in folders of 250 letters",
         "These files stay in the originals folder " + DeepPath() + ":\nIMG_0001.JPG (no picture of that name)",
         nullptr, false},
    };
    ASSERT_EQ(DeepPath().size(), 3785);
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
        EXPECT_EQ(box.findChild<QLabel*>("qt_msgbox_informativelabel"), nullptr) << "the explanation is shown once";
        QPlainTextEdit* scrolling = Explanation(box);
        ASSERT_NE(scrolling, nullptr);
        EXPECT_TRUE(box.geometry().contains(QRect(scrolling->mapToGlobal(QPoint(0, 0)), scrolling->size())));
        if (!c.scrolls) {
            EXPECT_EQ(scrolling->toPlainText(), c.explanation);
            EXPECT_EQ(scrolling->frameShape(), QFrame::NoFrame) << "shown as a label";
            const QString notWhole = NotShownWhole(*scrolling);
            EXPECT_TRUE(notWhole.isEmpty()) << notWhole.toStdString();
            continue;
        }
        EXPECT_TRUE(scrolling->isVisible());
        EXPECT_TRUE(scrolling->isReadOnly());
        EXPECT_EQ(scrolling->toPlainText(), c.explanation);
        EXPECT_GT(scrolling->verticalScrollBar()->maximum(), 0) << "the rest is a scroll away";
        EXPECT_EQ(scrolling->verticalScrollBar()->value(), 0) << "its first lines are shown";
        EXPECT_EQ(scrolling->horizontalScrollBar()->maximum(), 0) << "lines wrap within the box";
        EXPECT_GE(scrolling->height(), 3 * scrolling->fontMetrics().lineSpacing());
    }
}

// The keyboard reaches the whole of a report, short or long, and answers it
// from its text; the mouse selects its texts; a change of style while it is
// shown keeps the text area in the box.
TEST(QuestionBox, AReportIsReadCopiedAndAnsweredByKeyboard) {
    const QString name = "These pictures were not resized and are as they were:\n" + LongName() +
                         " is damaged: only part of the picture could be read.";
    const QString explanations[] = {name, ReportOf(400, Damaged)};
    for (const QString& explanation : explanations) {
        SCOPED_TRACE(explanation.size());
        const bool scrolls = &explanation != &explanations[0];
        // A widget does not own a style it is given: this one outlives the box.
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
        ASSERT_NE(fusion, nullptr);
        const QuestionBox question = Shown(explanation);
        QPlainTextEdit* text = Explanation(*question.box);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(question.box->focusWidget(), question.action) << "OK has the focus";
        QTest::keyClick(question.box.get(), Qt::Key_Tab);
        EXPECT_EQ(question.box->focusWidget(), text) << "Tab reaches the text";
        if (scrolls) {
            QTest::keyClick(text, Qt::Key_PageDown);
            EXPECT_GT(text->verticalScrollBar()->value(), 0);
        }
        QApplication::clipboard()->clear();
        QTest::keySequence(text, QKeySequence::SelectAll);
        QTest::keySequence(text, QKeySequence::Copy);
        EXPECT_EQ(QApplication::clipboard()->text(), explanation);
        // A piece of it, selected by keyboard.
        QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 5; ++i) QTest::keyClick(text, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keySequence(text, QKeySequence::Copy);
        EXPECT_EQ(QApplication::clipboard()->text(), explanation.left(5));
        // The message line too, by mouse.
        auto* message = question.box->findChild<QLabel*>("qt_msgbox_label");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard),
                  Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

        question.box->setStyle(fusion.get());
        QApplication::processEvents();
        auto* grid = qobject_cast<QGridLayout*>(question.box->layout());
        ASSERT_NE(grid, nullptr);
        EXPECT_GE(grid->indexOf(text), 0);
        EXPECT_TRUE(question.box->geometry().contains(QRect(text->mapToGlobal(QPoint(0, 0)), text->size())));
        EXPECT_TRUE(question.box->screen()->availableGeometry().contains(question.box->frameGeometry()));
        EXPECT_NE(message->textInteractionFlags() & Qt::TextSelectableByMouse, 0) << "after the change of style";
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
    for (const QString& explanation : explanations) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(explanation.size());
            const QuestionBox question = Shown(explanation, nullptr, c.cancel);
            QPlainTextEdit* text = Explanation(*question.box);
            ASSERT_NE(text, nullptr);
            text->setFocus();
            QTest::keyClick(text, c.key);
            ASSERT_TRUE(testsupport::waitUntil([&] { return !question.box->isVisible(); })) << "the box is answered";
            EXPECT_EQ(question.box->clickedButton(),
                      c.answersCancel ? static_cast<QAbstractButton*>(question.cancel) : question.action);
        }
    }
}

// A screen reader meets the alert in the modal state and reads the whole
// explanation, short or long, in its description and in its text area,
// which is named by the message line.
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
        QPlainTextEdit* shown = Explanation(*question.box);
        ASSERT_NE(shown, nullptr);
        QAccessibleInterface* text = QAccessible::queryAccessibleInterface(shown);
        ASSERT_NE(text, nullptr);
        ASSERT_NE(text->textInterface(), nullptr);
        EXPECT_EQ(text->textInterface()->text(0, text->textInterface()->characterCount()), explanation);
        EXPECT_EQ(text->text(QAccessible::Name), "An error has occured (CRONMN)");
    }
}

// Reports shown together (jobs on several folders ending at once) stand
// each a step lower and to the right of the one shown before it, so that
// each can be seen, whole on the screen; one shown after another was
// answered steps aside from the last still shown.
TEST(QuestionBox, ReportsShownTogetherStandEachAStepAside) {
    QWidget parent;
    ASSERT_NO_FATAL_FAILURE(ShowParent(parent));
    for (const int count : {3, 400}) {
        SCOPED_TRACE(count);
        const QString explanation = ReportOf(count, Damaged);
        std::vector<QuestionBox> shown;
        for (int i = 0; i < 3; ++i) shown.push_back(Shown(explanation, &parent));
        const QRect screen = parent.screen()->availableGeometry();
        const QPoint step = shown[1].box->pos() - shown[0].box->pos();
        EXPECT_GT(step.x(), 0);
        EXPECT_GT(step.y(), 0);
        EXPECT_EQ(shown[2].box->pos() - shown[1].box->pos(), step);
        for (const QuestionBox& question : shown) {
            EXPECT_EQ(question.box->size(), shown[0].box->size());
            EXPECT_TRUE(screen.contains(question.box->frameGeometry()))
                << question.box->x() << "," << question.box->y() << " " << question.box->width() << "x"
                << question.box->height();
        }
        // The second is answered; the next one stands aside from the third.
        QTest::mouseClick(shown[1].action, Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !shown[1].box->isVisible(); }));
        shown.push_back(Shown(explanation, &parent));
        EXPECT_EQ(shown[3].box->pos() - shown[2].box->pos(), step);
        EXPECT_TRUE(screen.contains(shown[3].box->frameGeometry()));
        // Alone again, a box stands where the first stood.
        const QPoint first = shown[0].box->pos();
        shown.clear();
        const QuestionBox alone = Shown(explanation, &parent);
        EXPECT_EQ(alone.box->pos(), first);
        const QuestionBox next = Shown(explanation, &parent);
        EXPECT_EQ(next.box->pos() - alone.box->pos(), step);
    }
}

}  // namespace
