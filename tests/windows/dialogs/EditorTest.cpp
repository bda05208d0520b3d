// The two text sheets: what they answer after OK and Cancel, the document's
// modified mark that OK sets, the selection they open with, and a fresh
// sheet at every call.
#include "app/base/RizadiInterface.h"
#include "app/base/WindowPort.h"
#include "settings/RizadiStrings.h"
#include "support/AccessibleCheck.h"
#include "windows/dialogs/Editor.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Keeps each modified mark in call order, so a test can tell one call from none and from repeated
// calls, which a plain flag would hide.
class ModifiedPort : public RizadiInterface::WindowPort {
public:
    QList<bool> marks;
    void setModified(bool modified) override { marks << modified; }
};

// What the user does in the next sheet: sees it (the checks), types, and
// presses OK or Cancel.
void AnswerNextSheet(std::function<void(Editor&)> see, const QString* typed, bool ok) {
    // Edit blocks in the sheet's own modal loop, so the answer has to be queued before the call.
    // The zero timer fires once that loop runs and the sheet is the active modal widget. The text
    // is held by pointer, so the string passed in must live until Edit has returned.
    QTimer::singleShot(0, [see, typed, ok] {
        auto* sheet = qobject_cast<Editor*>(QApplication::activeModalWidget());
        // A fatal assertion in a lambda leaves the lambda and not the test, so the lines below it
        // are skipped when no sheet is up.
        ASSERT_NE(sheet, nullptr);
        if (see) see(*sheet);
        // A null pointer means nothing was typed and the field keeps the text it opened with. A
        // pointer to an empty string clears the field.
        if (typed) sheet->SetFieldText(*typed);
        // The click closes the sheet and so lets the blocked Edit call return.
        sheet->Controls().As<QPushButton>(ok ? QStringLiteral("PushOk") : QStringLiteral("PushCancel"))->click();
    });
}

class TextSheets : public ::testing::Test {
protected:
    // The dirty mark and the window port are shared by the whole program, so both are set before
    // each test and put back after it.
    void SetUp() override {
        RizadiStrings::DirtyDoc = false;
        RizadiInterface::SetWindowPort(&port);
    }
    void TearDown() override {
        // The port is a member of the fixture and dies with it, so the program must let go of the
        // pointer first.
        RizadiInterface::SetWindowPort(nullptr);
        RizadiStrings::DirtyDoc = false;
    }
    ModifiedPort port;
};

using EditFunction = QString (*)(const QString&, const QString&, const QString&, QWidget*);

}  // namespace

// Each row runs one whole call: value in, typing, button, answer out. The rows cover OK with and
// without typing, Cancel after typing, an empty value, and a field emptied on purpose.
TEST_F(TextSheets, OkAnswersTheFieldAndMarksTheDocumentCancelAnswersTheGivenText) {
    const QString lines = QStringLiteral("first line\nsecond line");
    const QString word = QStringLiteral("vacances");
    const QString empty;
    const struct {
        const char* sheet;
        EditFunction edit;
        QString value;
        // Null stands for no typing, which differs from typing the empty string as the last row
        // does.
        const QString* typed;
        bool ok;
        QString answer;
    } cases[] = {
        {"Editor", &Editor::Edit, QStringLiteral("old"), nullptr, true, QStringLiteral("old")},
        {"Editor", &Editor::Edit, QStringLiteral("old"), &lines, true, lines},  // line breaks kept
        {"Editor", &Editor::Edit, QStringLiteral("old"), &lines, false, QStringLiteral("old")},
        {"Editor", &Editor::Edit, QString(), nullptr, true, QString()},
        {"EditorLine", &EditorLine::Edit, QStringLiteral("index.html"), &word, true, word},
        {"EditorLine", &EditorLine::Edit, QStringLiteral("index.html"), &word, false, QStringLiteral("index.html")},
        {"EditorLine", &EditorLine::Edit, QString(), nullptr, true, QString()},  // a new template's name
        {"EditorLine", &EditorLine::Edit, QStringLiteral("x"), &empty, true, QString()},
    };
    for (const auto& c : cases) {
        // A row answered with OK leaves the mark set and the port's list filled, so both are
        // cleared before the next row is judged.
        RizadiStrings::DirtyDoc = false;
        port.marks.clear();
        QString shownTitle, shownRemark;
        AnswerNextSheet(
            [&](Editor& sheet) {
                shownTitle = sheet.windowTitle();
                shownRemark = sheet.Controls().As<QLabel>(QStringLiteral("StaticRemarque"))->text();
                // EditorLine is an Editor too, so the cast in AnswerNextSheet accepts either
                // sheet. The object name is what proves that the right one opened.
                EXPECT_EQ(sheet.objectName(), QString::fromLatin1(c.sheet));
            },
            c.typed, c.ok);
        // By the time this returns, the queued callback has run and filled the title and remark
        // that are compared below.
        const QString answer = c.edit(c.value, QStringLiteral("Title"), QStringLiteral("Remark"), nullptr);
        const std::string what = std::string(c.sheet) + " " + c.value.toStdString() + (c.ok ? " OK" : " Cancel");
        EXPECT_EQ(answer, c.answer) << what;
        EXPECT_EQ(shownTitle, QStringLiteral("Title")) << what;
        EXPECT_EQ(shownRemark, QStringLiteral("Remark")) << what;
        // OK marks the document even when the text was left alone: the first row answers "old" for
        // "old" and still expects the mark.
        EXPECT_EQ(RizadiStrings::DirtyDoc, c.ok) << what;
        // OK gives exactly one mark, and Cancel gives an empty list rather than a mark of false.
        EXPECT_EQ(port.marks, c.ok ? QList<bool>{true} : QList<bool>{}) << what;
    }
}

TEST_F(TextSheets, TheOneLineSheetOpensWithItsTextSelectedTheOtherWithout) {
    // The start value tells a check that did not run from a sheet that opened with nothing
    // selected.
    QString selected = QStringLiteral("unset");
    AnswerNextSheet(
        [&](Editor& sheet) { selected = qobject_cast<QLineEdit*>(sheet.EditChamp())->selectedText(); }, nullptr,
        false);
    EditorLine::Edit(QStringLiteral("Précédent"), QStringLiteral("t"), QStringLiteral("r"), nullptr);
    EXPECT_EQ(selected, QStringLiteral("Précédent"));

    // Starts true so that the test fails if the callback does not reach the sheet.
    bool hasSelection = true;
    AnswerNextSheet(
        [&](Editor& sheet) {
            hasSelection = qobject_cast<QPlainTextEdit*>(sheet.EditChamp())->textCursor().hasSelection();
        },
        nullptr, false);
    Editor::Edit(QStringLiteral("<meta>"), QStringLiteral("t"), QStringLiteral("r"), nullptr);
    EXPECT_FALSE(hasSelection);
}

// The first call types a text and cancels. The second must show its own value and not that text,
// with Confirmed false again.
TEST_F(TextSheets, EveryCallStartsFromAFreshSheet) {
    const QString typed = QStringLiteral("typed the first time");
    AnswerNextSheet({}, &typed, false);
    Editor::Edit(QStringLiteral("one"), QStringLiteral("t"), QStringLiteral("r"), nullptr);
    QString shown;
    // Starts true, so the final check passes only if the second sheet was looked at and had
    // Confirmed false.
    bool confirmed = true;
    AnswerNextSheet(
        [&](Editor& sheet) {
            shown = sheet.FieldText();
            confirmed = sheet.Confirmed;
        },
        nullptr, false);
    Editor::Edit(QStringLiteral("two"), QStringLiteral("t"), QStringLiteral("r"), nullptr);
    EXPECT_EQ(shown, QStringLiteral("two"));
    EXPECT_FALSE(confirmed);
}

TEST_F(TextSheets, EveryControlHasANameAndTheLineSheetIsNeverForcedTaller) {
    for (const EditFunction edit : {&Editor::Edit, &EditorLine::Edit}) {
        QStringList unnamed;
        // Starts false, so a sheet that was not inspected counts as one that does not fit.
        bool fits = false;
        AnswerNextSheet(
            [&](Editor& sheet) {
                for (QWidget* control : sheet.Controls().All())
                    if (testsupport::AccessibleName(control).isEmpty()) unnamed << control->objectName();
                // A minimum height above the actual height would make the layout push the sheet
                // taller than it was opened, so the two are compared while it is shown.
                fits = sheet.minimumHeight() <= sheet.height() && sheet.width() >= 400;
            },
            nullptr, false);
        edit(QString(), QStringLiteral("Keywords"), QStringLiteral("Keywords (comma separated)"), nullptr);
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(fits);
    }
}
