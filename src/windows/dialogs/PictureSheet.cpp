/*
 * Shared plumbing for the picture sheets: saving or marking a finished correction, running a sheet
 * modally, and building control rows with common locks. The row helpers build on each other,
 * Title() on Label() and Label() on Locked(), and Create() hands the finished list to the control
 * factory.
 */
#include "windows/dialogs/PictureSheet.h"

#include "settings/RizadiStrings.h"

void CommitCorrection(PictureSheetHost& host) {
    // The save is tried only when automatic saving is on; both a failed save and the setting being
    // off end in the unsaved mark.
    if (RizadiStrings::AutomaticSaving && host.SavePreviewImage())
        host.MakeDirty(false);
    else
        host.MakeDirty(true);
}

int RunSheet(QDialog& sheet, QWidget* window) {
    // The flags are passed again because setParent() without them would turn the dialog into a
    // child embedded in the window.
    if (window && sheet.parentWidget() != window) sheet.setParent(window, sheet.windowFlags() | Qt::Sheet);
    sheet.setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    return sheet.exec();
}

namespace sheetrows {

controls::PropertyList Locked(controls::PropertyList more) {
    controls::PropertyList list = {{QStringLiteral("LockLeft"), true}, {QStringLiteral("LockTop"), true}};
    list << more;
    return list;
}

controls::ControlRow Label(const char* name, QRect at, controls::TextSource text, int align, double size,
                           const QString& parent) {
    return {.kind = QStringLiteral("StaticText"), .name = QString::fromLatin1(name), .parent = parent,
            .geometry = at, .caption = text, .textSize = size,
            .properties = Locked({{QStringLiteral("TextAlign"), align}})};
}

controls::ControlRow Title(QRect at, controls::TextSource text, double size) {
    controls::ControlRow title = Label("StaticTextTitle", at, text, 2, size);
    title.properties << controls::Property{QStringLiteral("Bold"), true};
    return title;
}

void Create(QDialog* sheet, const QList<controls::ControlRow>& rows, const controls::ControlHandlers& handlers,
            controls::ControlSet& set) {
    controls::CreateControls(sheet, std::span<const controls::ControlRow>(rows.constData(), size_t(rows.size())),
                             handlers, set);
}

}  // namespace sheetrows
