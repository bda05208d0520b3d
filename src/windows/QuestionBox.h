#pragma once
// The box of an alert, a question or an error report: a caution icon, the
// message line, its explanation and up to three buttons. Every text is the
// program's own or a name from the disk ("Tom & Jerry.jpg", "<b>.jpg"), and
// is shown exactly as it stands: no markup, no character entity, and no
// "&" taken for a keyboard mnemonic.
//
// A box of any length fits the screen it is shown on: an explanation that
// would make the box taller than the screen allows (a report naming
// hundreds of files) is shown whole in a read-only text area within the
// box, its first lines at the top and the rest a scroll away; Tab reaches
// it, and its text can be selected and copied whole. The default button
// keeps the focus, and Enter and Escape answer the box from the text area
// too. A screen reader meets an alert in the modal state, named by its
// title, whose description is the whole explanation.
#include <QString>

#include <memory>

class QMessageBox;
class QPushButton;
class QWidget;

struct QuestionBox {
    std::unique_ptr<QMessageBox> box;
    QPushButton* action = nullptr;     // the default button
    QPushButton* alternate = nullptr;  // nullptr without a caption
    QPushButton* cancel = nullptr;     // nullptr without a caption; Escape presses it
};

// Builds the box (not shown). Empty captions of the alternate and cancel
// buttons leave those buttons out. Whether the explanation scrolls is told
// when the box is shown, on the screen it is shown on.
QuestionBox MakeQuestionBox(const QString& title, const QString& message, const QString& explanation,
                            const QString& action, const QString& alternate, const QString& cancel, QWidget* parent);

// The object name of the text area that holds a long explanation.
inline constexpr const char* kScrollingExplanation = "ScrollingExplanation";
