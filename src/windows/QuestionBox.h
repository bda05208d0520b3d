#pragma once
// The box of an alert, a question or an error report: a caution icon, the
// message line, its explanation and up to three buttons. Every text is the
// program's own or a name from the disk ("Tom & Jerry.jpg", "<b>.jpg"), and
// is shown exactly as it stands: no markup, no character entity, and no
// "&" taken for a keyboard mnemonic.
//
// The explanation stands in a read-only text area under the message line,
// laid out as a label; a line of it wraps where it must, within a word too,
// so that a name or a path wider than the box is shown whole. A box of any
// length fits the screen it is shown on, its frame included: an
// explanation that would make the box taller than the screen allows (a
// report naming hundreds of files) gets a frame and scrolls, its first
// lines at the top and the rest a scroll away. Tab reaches the text, the
// mouse and the keyboard select it, Ctrl+A and Ctrl+C copy it; the message
// line can be selected and copied too. The default button keeps the focus,
// and Enter and Escape answer the box from the text too. A box shown while
// others are stands a step lower and to the right of the last, so that
// each can be seen. A screen reader meets an alert in the modal state,
// named by its title, whose description is the whole explanation.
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

// The object name of the read-only text area that holds the explanation.
inline constexpr const char* kExplanation = "Explanation";
