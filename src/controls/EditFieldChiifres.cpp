#include "controls/EditFieldChiifres.h"

#include "controls/AccessibleName.h"

#include <QKeyEvent>

EditFieldChiifres::EditFieldChiifres(QWidget* parent) : QLineEdit(parent) { controls::NameAfterHelpTag(this); }

int EditFieldChiifres::KeyCode(const QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Backspace: return 8;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return 9;
        case Qt::Key_Escape: return 27;
        case Qt::Key_Left: return 28;
        case Qt::Key_Right: return 29;
        case Qt::Key_Up: return 30;
        case Qt::Key_Down: return 31;
        case Qt::Key_Delete: return 127;
        case Qt::Key_Return: return 13;
        case Qt::Key_Enter: return 3;
        case Qt::Key_Home: return 1;
        case Qt::Key_End: return 4;
        case Qt::Key_PageUp: return 11;
        case Qt::Key_PageDown: return 12;
        default: break;
    }
    const QString text = event->text();
    return text.isEmpty() ? -1 : text.at(0).unicode();
}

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
    const int code = KeyCode(event);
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
