#pragma once
// The character code of a key press as the window designer's key events
// give it: 8 backspace, 9 tab, 27 escape, 28..31 left, right, up and down
// arrow, 127 forward delete, 13 return, 3 enter, 1 home, 4 end, 11 and 12
// page up and down, else the first character the key types; -1 for a key
// that types nothing (a lone modifier, a function key).
class QKeyEvent;

namespace controls {

int KeyCode(const QKeyEvent* event);

}  // namespace controls
