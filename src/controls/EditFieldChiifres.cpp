#include "controls/EditFieldChiifres.h"

#include "controls/AccessibleName.h"
#include "controls/KeyCodes.h"

#include <QKeyEvent>

EditFieldChiifres::EditFieldChiifres(QWidget* parent) : QLineEdit(parent) { controls::NameAfterHelpTag(this); }

bool EditFieldChiifres::Accepts(int code) {
    return code == 8 || code == 9 || code == 27 || code == 28 || code == 29 || (code >= '0' && code <= '9');
}

bool EditFieldChiifres::Event_KeyDown(const QString& key) {
    if (key.isEmpty() || !Accepts(key.at(0).unicode())) return true;
    emit NewKeyDown(key);
    return false;
}

void EditFieldChiifres::keyPressEvent(QKeyEvent* event) {
    // Shortcuts (Ctrl or Meta held) are commands, not typed keys.
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const int code = controls::KeyCode(event);
    if (code < 0) {
        // A key that types nothing (a lone modifier, a function key).
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (Event_KeyDown(QString(QChar(code)))) {
        // Swallowed: the field does nothing with it, but the window still
        // may (Return presses a dialog's default button).
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
