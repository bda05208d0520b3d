#include "windows/QuestionBox.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A button caption as it stands: "&" is no mnemonic.
QString Caption(const QString& text) {
    QString caption = text;
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

QuestionBox MakeQuestionBox(const QString& title, const QString& message, const QString& explanation,
                            const QString& action, const QString& alternate, const QString& cancel, QWidget* parent) {
    QuestionBox question;
    question.box = std::make_unique<QMessageBox>(QMessageBox::Warning, title, message, QMessageBox::NoButton, parent);
    QMessageBox* box = question.box.get();
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(explanation);
    // The box gives its explanation the automatic format, which would take
    // a text with a tag for markup: it is plain text too.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
    question.action = box->addButton(Caption(action), QMessageBox::AcceptRole);
    if (!alternate.isEmpty()) question.alternate = box->addButton(Caption(alternate), QMessageBox::DestructiveRole);
    if (!cancel.isEmpty()) question.cancel = box->addButton(Caption(cancel), QMessageBox::RejectRole);
    box->setDefaultButton(question.action);
    if (question.cancel) box->setEscapeButton(question.cancel);
    return question;
}
