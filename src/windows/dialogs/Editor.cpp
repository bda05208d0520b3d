/*
 * Shows a modal text sheet and hands back either the edited text or the one it was given. Edit()
 * builds a sheet on the stack and calls Run(), which fills the controls, blocks in exec() and
 * picks the answer. MakeRows() decides whether the field is a line or an area; the code after it
 * asks the widget itself through casts, so both kinds share the same handlers. Confirmed and
 * NewValue carry the result from the handlers to Run().
 */
#include "windows/dialogs/Editor.h"

#include "app/base/RizadiInterface.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <array>

namespace {

using controls::ControlRow;
using controls::Property;

// The locks of a control, in the design's font.
controls::PropertyList DesignLocks(bool left, bool top, bool right, bool bottom) {
    // Flags go in the order left, top, right, bottom. The field takes all four so that it
    // stretches with the sheet, while the buttons take only right and bottom, keeping their size
    // and following that corner.
    return controls::Locks(left, top, right, bottom) << Property{QStringLiteral("TextFont"), QStringLiteral("System")};
}

// The two designs: the field, OK, Cancel and the remark, in that order.
std::array<ControlRow, 4> MakeRows(Editor::Lines lines) {
    // Both designs share names, events and locks; only the field's kind and the geometry differ,
    // so the handlers and lookups need no second version.
    const bool one = lines == Editor::Lines::One;
    std::array<ControlRow, 4> r;
    // The label entry names the row r[3]; renaming that row means changing it here and in Run()
    // too.
    r[0] = {.kind = one ? QStringLiteral("TextField") : QStringLiteral("TextArea"),
            .name = QStringLiteral("EditChamp"),
            .geometry = one ? QRect(13, 44, 375, 22) : QRect(13, 46, 374, 210),
            .textSize = 12,
            .tabIndex = 0,
            .events = {QStringLiteral("TextChange")},
            .properties = DesignLocks(true, true, true, true),
            .label = QStringLiteral("StaticRemarque")};
    r[1] = {.kind = QStringLiteral("PushButton"), .name = QStringLiteral("PushOk"),
            .geometry = one ? QRect(319, 77, 69, 20) : QRect(318, 267, 69, 20), .caption = Constantes::EditorOk,
            .textSize = 12, .tabIndex = 1, .events = {QStringLiteral("Action")},
            .properties = DesignLocks(false, false, true, true) << Property{QStringLiteral("Default"), true}};
    r[2] = {.kind = QStringLiteral("PushButton"), .name = QStringLiteral("PushCancel"),
            .geometry = one ? QRect(233, 77, 74, 20) : QRect(237, 267, 69, 20), .caption = Constantes::CaptionCancel,
            .textSize = 12, .tabIndex = 2, .events = {QStringLiteral("Action")},
            .properties = DesignLocks(false, false, true, true)};
    // Without the bottom lock the remark keeps its height when the sheet grows taller, and the
    // field below takes the added space.
    r[3] = {.kind = QStringLiteral("StaticText"), .name = QStringLiteral("StaticRemarque"),
            .geometry = one ? QRect(13, 14, 375, 20) : QRect(13, 14, 374, 20), .textSize = 10, .tabIndex = 3,
            .properties = DesignLocks(true, true, true, false)
                          << Property{QStringLiteral("Bold"), true} << Property{QStringLiteral("TextAlign"), 2}};
    return r;
}

}  // namespace

Editor::Editor(Lines lines, QWidget* parent) : QDialog(parent) {
    const bool one = lines == Lines::One;
    setObjectName(one ? QStringLiteral("EditorLine") : QStringLiteral("Editor"));
    // Without a parent there is no window to be modal to, so the sheet blocks the whole program
    // instead.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // The one-line sheet is never made taller than its design.
    controls::ApplyWindowProperties(this, {{QStringLiteral("Width"), one ? 401 : 400},
                                           {QStringLiteral("Height"), one ? 110 : 300},
                                           {QStringLiteral("MinWidth"), 400},
                                           {QStringLiteral("MinHeight"), one ? 110 : 250},
                                           {QStringLiteral("MaxWidth"), 32000},
                                           {QStringLiteral("MaxHeight"), 32000}});
    controls::ControlHandlers handlers;
    // Handler keys are the row's name, an underscore and the event listed in the row; a key that
    // differs from its row leaves the control without its action. They must be added before
    // CreateControls() receives them.
    handlers.Add(QStringLiteral("EditChamp_TextChange"), [this](const controls::ControlEvent&) { NewValue = FieldText(); });
    handlers.Add(QStringLiteral("PushOk_Action"), [this](const controls::ControlEvent&) { PushOk_Action(); });
    handlers.Add(QStringLiteral("PushCancel_Action"), [this](const controls::ControlEvent&) { PushCancel_Action(); });
    const std::array<ControlRow, 4> rows = MakeRows(lines);
    controls::CreateControls(this, rows, handlers, controls_);
    // Qt makes push buttons in a dialog auto-default, so a focused Cancel would take over the
    // Return key. Turning this off leaves OK as the default button.
    controls_.As<QPushButton>(QStringLiteral("PushCancel"))->setAutoDefault(false);
    // The cast succeeds only for the several-line sheet; the one-line sheet skips this block.
    if (auto* area = qobject_cast<QPlainTextEdit*>(EditChamp())) {
        // Tab moves on to the buttons; by default a plain text edit would insert a tab character
        // and hold the keyboard focus.
        area->setTabChangesFocus(true);
        area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // The selection shows only while the field is active.
        QPalette palette = area->palette();
        // The inactive highlight takes the inactive base colour and its text the normal text
        // colour, so a selection is drawn like unselected text.
        palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Inactive, QPalette::Base));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         palette.color(QPalette::Inactive, QPalette::Text));
        area->setPalette(palette);
    }
}

QWidget* Editor::EditChamp() const { return controls_.Control(QStringLiteral("EditChamp")); }

// The two casts exclude each other, so at most one branch answers; an empty string comes back if
// the control is neither kind.
QString Editor::FieldText() const {
    if (auto* line = qobject_cast<QLineEdit*>(EditChamp())) return line->text();
    if (auto* area = qobject_cast<QPlainTextEdit*>(EditChamp())) return area->toPlainText();
    return {};
}

void Editor::SetFieldText(const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(EditChamp())) line->setText(text);
    if (auto* area = qobject_cast<QPlainTextEdit*>(EditChamp())) area->setPlainText(text);
}

void Editor::PushOk_Action() {
    // Must be set before accept(), because Run() reads it as soon as exec() returns.
    Confirmed = true;
    RizadiStrings::DirtyDoc = true;
    RizadiInterface::SetTheDocWindowModified(true);
    accept();
}

void Editor::PushCancel_Action() {
    Confirmed = false;
    reject();
}

QString Editor::Run(const QString& value, const QString& title, const QString& remark) {
    // Cleared before showing, so closing the sheet by Escape, which does not pass through
    // PushCancel_Action(), still counts as a cancel.
    Confirmed = false;
    setWindowTitle(title);
    auto* label = controls_.As<QLabel>(QStringLiteral("StaticRemarque"));
    label->setText(remark);
    // The field is named by the remark above it (the title when there is none).
    const QString name = remark.isEmpty() ? title : remark;
    label->setAccessibleName(name);
    EditChamp()->setAccessibleName(name);
    SetFieldText(value);
    // The setter of an equal text raises no change: the value is the field's.
    NewValue = FieldText();
    if (auto* line = qobject_cast<QLineEdit*>(EditChamp())) line->selectAll();
    EditChamp()->setFocus();
    exec();
    // A cancel returns the argument itself and not the field's text, which can differ without any
    // typing: a plain text edit gives back CR LF line ends as single LFs.
    return Confirmed ? NewValue : value;
}

QString Editor::Edit(const QString& value, const QString& title, const QString& remark, QWidget* parent) {
    // The sheet lives only for this call; Run() blocks until it closes and returns the text by
    // value, so nothing outlives it.
    Editor sheet(Lines::Several, parent);
    return sheet.Run(value, title, remark);
}

QString EditorLine::Edit(const QString& value, const QString& title, const QString& remark, QWidget* parent) {
    EditorLine sheet(parent);
    return sheet.Run(value, title, remark);
}
