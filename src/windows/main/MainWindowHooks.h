#pragma once
// What the main window hands to the pieces built beside it: the folder
// browser and favorites, the inclusion and deletion of pictures, the crop
// and brightness sheets, the full-screen view and the desktop picture (the
// resize sheet, the magnifier and the settings drawer are called directly).
// Each piece fills its hook when the window layer is installed
// (InstallWindowLayer); an empty hook does what is said beside it.
//
// The window argument is the main window, as parent of sheets and windows.
#include <QPoint>
#include <QString>

#include <functional>

class DialogPrev;
class QWidget;

namespace MainWindowHooks {

// Binds the folder browser (ListBoxFolder) and the favorites list
// (ListBoxFavorites) once the window's controls are made. Empty: the two
// lists stay as made.
inline std::function<void(DialogPrev& window)> SetUpFolderBrowser;

// The check box of a row was set to `checked` by the user or by the check
// all and uncheck all commands: the item's file follows it (the picture
// folder for a checked item, the skipped folder for an unchecked one) and
// the item's Checked with it. Empty: only the item's Checked changes.
inline std::function<void(DialogPrev& window, int row, bool checked)> ActionCell;

// Sends the selected item's file to the Trash and takes the item out of the
// document and the list (ImageListModel::RemoveItem), then selects the row
// that takes its place. Empty: nothing happens.
inline std::function<void(DialogPrev& window)> DeleteThisPicture;

// The picture sheets, shown window-modal on the main window; each returns
// when its sheet has closed, having committed its correction itself through
// the window port (resizeThenRefreshPicture, savePreviewImage, makeDirty).
// Empty: the toolbar item does nothing.
inline std::function<void(QWidget* window)> ShowCropSheet;
inline std::function<void(QWidget* window)> ShowContrastSheet;

// The full-screen view from the item at `index`; `timed` runs the
// slideshow. Empty: nothing happens.
inline std::function<void(int index, bool timed)> ShowFullScreen;

// The desktop picture from a file; answers an error text, empty when set.
// Empty: the desktop picture cannot be set here.
inline std::function<QString(const QString& file)> SetDesktopPicture;

}  // namespace MainWindowHooks
