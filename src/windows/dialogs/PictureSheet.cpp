#include "windows/dialogs/PictureSheet.h"

#include "settings/RizadiStrings.h"

void CommitCorrection(PictureSheetHost& host) {
    if (RizadiStrings::AutomaticSaving && host.SavePreviewImage())
        host.MakeDirty(false);
    else
        host.MakeDirty(true);
}

int RunSheet(QDialog& sheet, QWidget* window) {
    if (window && sheet.parentWidget() != window) sheet.setParent(window, sheet.windowFlags() | Qt::Sheet);
    sheet.setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    return sheet.exec();
}
