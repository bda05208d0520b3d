#pragma once
// A one-line number field: typed keys other than the digits and the few
// editing keys a number field needs (backspace, tab, escape, left and right
// arrow) are swallowed. Each accepted key is announced by NewKeyDown before
// it takes effect. Only typed keys are filtered: text that arrives another
// way (pasted, dropped, set by the program) goes in as it is, and the
// windows read the number with the usual text-to-number conversion.
//
// Shortcuts held with Ctrl (copy, paste, undo, select all) are no typed
// keys and keep working. A swallowed key changes nothing in the field but
// is left to the window, so Return still presses a dialog's default button.
#include <QLineEdit>

class EditFieldChiifres : public QLineEdit {
    Q_OBJECT
public:
    explicit EditFieldChiifres(QWidget* parent = nullptr);

    // Whether a typed key with that character code (controls/KeyCodes.h)
    // goes through.
    static bool Accepts(int code);

signals:
    void NewKeyDown(const QString& key);

protected:
    // false lets the field handle the key, true swallows it.
    virtual bool Event_KeyDown(const QString& key);
    void keyPressEvent(QKeyEvent* event) override;
};
