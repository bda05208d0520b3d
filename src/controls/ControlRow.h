#pragma once
// Controls as data: one row per control of a window, made into Qt widgets
// by the control factory (ControlFactory.h).
//
// A window declares its controls as a table of rows, in creation order, and
// binds their events to handlers named after the control and the event:
//
//     const controls::ControlRow kRows[] = {
//         {.kind = "StaticText", .name = "StaticFolder", .geometry = {20, 14, 120, 16},
//          .caption = Constantes::StaticFolderIs},
//         {.kind = "PopupMenu", .name = "PopColumns", .geometry = {140, 12, 80, 20},
//          .helpTag = Constantes::Columns, .tabIndex = 1, .events = {"Change"}},
//         {.kind = "PushButton", .name = "PushOk", .geometry = {300, 60, 80, 20},
//          .caption = Constantes::Oui, .tabIndex = 2, .events = {"Action"},
//          .properties = {{"Default", true}}},
//     };
//     controls::ControlHandlers handlers;
//     handlers.Add("PopColumns_Change", [this](const controls::ControlEvent& e) { ... });
//     handlers.Add("PushOk_Action", [this](const controls::ControlEvent&) { accept(); });
//     controls::CreateControls(this, kRows, handlers, controls_);
//     auto* columns = controls_.As<QComboBox>("PopColumns");
//
// Captions, help tags and popup rows are named texts (Constantes functions),
// looked up when the control is made; a window never writes them out. Each
// control's accessible name is its caption, else its help tag.
//
// The same row comes from a designer property list (PropertyList.h): Name,
// Index, Left/Top/Width/Height, InitialParent, TabPanelIndex and TabIndex
// fill the row's fields and every other entry stays in `properties`, in
// list order; the window adds what its code sets (texts, events):
//
//     controls::ControlRow row = controls::ControlRow::FromPropertyList("PopupMenu", kPopupCadresList);
//     row.helpTag = Constantes::HelpCadres;
//     row.rows = {Constantes::none};
//     row.events = {"Change"};
#include "controls/PropertyList.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <limits>

namespace controls {

// Index of a control that is no element of a control array.
inline constexpr qint32 kNoIndex = std::numeric_limits<qint32>::min();

// A named text, looked up when the control is made.
using TextSource = QString (*)();
// A named interface picture (an icon), looked up when the control is made.
using PictureSource = QImage (*)();

struct ControlRow {
    // The control's class: "PushButton", "PopupMenu", "EditFieldChiifres"...
    // (ControlFactory.h lists them).
    QString kind{};
    QString name{};
    // The element's index in its control array; kNoIndex for a lone control.
    qint32 index = kNoIndex;
    // The control that holds this one (a tab or page panel, a group box);
    // empty for the window itself.
    QString parent{};
    // The page of the parent panel the control sits on, from 1; 0 for none.
    qint32 page = 0;
    // Left, Top, Width, Height, in the window's coordinates (also for a
    // control on a page of a panel).
    QRect geometry{};
    // Caption (or text) and help tag from the localized texts.
    TextSource caption = nullptr;
    TextSource helpTag = nullptr;
    // A popup's rows from the localized texts, in order.
    QList<TextSource> rows{};
    // A button's icon.
    PictureSource icon = nullptr;
    // The size of the control's text in the window designer's points (a
    // point of the designer is a pixel of its 72-dpi screen); 0 keeps the
    // window's font.
    double textSize = 0;
    // Place in the keyboard focus order among the controls of its parent.
    qint32 tabIndex = 0;
    // The events bound, in this order, each to the handler
    // "<name>_<event>": "Action", "Change", "TextChange", "Paint", "Open",
    // "DoubleClick", "MouseDown", "GotFocus", "LostFocus", "DropObject", or a
    // signal of the control's class by its name ("Up", "Down"...).
    QStringList events{};
    // Every other property, applied in order after the texts.
    PropertyList properties{};
    // The control whose text names this one (the label beside a field or a
    // popup), for a control without a caption or help tag of its own.
    QString label{};

    // The row of a designer property list; `error` says what could not be
    // read (the row then holds what was read before the fault).
    static ControlRow FromPropertyList(const QString& kind, const QByteArray& list, QString* error = nullptr);
};

// The lock properties of a row: the edges of the control that keep their
// distance to the window's edges when the window is resized.
inline PropertyList Locks(bool left, bool top, bool right, bool bottom) {
    return {{QStringLiteral("LockLeft"), left},
            {QStringLiteral("LockTop"), top},
            {QStringLiteral("LockRight"), right},
            {QStringLiteral("LockBottom"), bottom}};
}

}  // namespace controls
