/*
 * Turns a key event into one number in two steps: named keys through a fixed table, the others
 * through the first UTF-16 unit of their text.
 */
#include "controls/KeyCodes.h"

#include <QKeyEvent>

namespace controls {

int KeyCode(const QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Backspace: return 8;
        // Qt reports Shift+Tab as Key_Backtab, so both must be listed to give 9.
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

}  // namespace controls
