#pragma once
// The box of an alert, a question or an error report: a caution icon, the
// message line, its explanation and up to three buttons. Every text is the
// program's own or a name from the disk ("Tom & Jerry.jpg", "<b>.jpg"), and
// is shown exactly as it stands: no markup, no character entity, and no
// "&" taken for a keyboard mnemonic.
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
// buttons leave those buttons out.
QuestionBox MakeQuestionBox(const QString& title, const QString& message, const QString& explanation,
                            const QString& action, const QString& alternate, const QString& cancel, QWidget* parent);
