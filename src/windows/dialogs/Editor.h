#pragma once
// The two text sheets of the settings drawer: Editor for a text of several
// lines, EditorLine for one line. One design built twice; the one-line
// sheet is smaller and opens with its whole text selected, so that typing
// replaces it.
//
// Edit() shows the sheet modal within the caller's window and answers the
// edited text after OK, the given text after Cancel. OK also marks the
// gallery document changed (RizadiStrings::DirtyDoc and the main window's
// modified mark), whatever was typed. Every call builds a fresh sheet.
#include "controls/ControlFactory.h"

#include <QDialog>

class Editor : public QDialog {
    Q_OBJECT
public:
    enum class Lines { Several, One };

    static QString Edit(const QString& value, const QString& title, const QString& remark, QWidget* parent);

    explicit Editor(QWidget* parent = nullptr) : Editor(Lines::Several, parent) {}

    // True when the sheet was closed with OK.
    bool Confirmed = false;
    // The field's text, kept up to date on every change.
    QString NewValue;

    QWidget* EditChamp() const;
    // The field's text, whichever kind of field it is.
    QString FieldText() const;
    void SetFieldText(const QString& text);
    const controls::ControlSet& Controls() const { return controls_; }

protected:
    Editor(Lines lines, QWidget* parent);
    // Fills and shows the sheet, modal within `parent`.
    QString Run(const QString& value, const QString& title, const QString& remark);

private:
    void PushOk_Action();
    void PushCancel_Action();

    controls::ControlSet controls_;
};

class EditorLine : public Editor {
    Q_OBJECT
public:
    static QString Edit(const QString& value, const QString& title, const QString& remark, QWidget* parent);

    explicit EditorLine(QWidget* parent = nullptr) : Editor(Lines::One, parent) {}
};
