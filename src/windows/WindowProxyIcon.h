#pragma once
// The file icon a window shows for what it holds (its proxy icon), and the
// program's own icons as window icons.
//
// The icons are files of the program's resources folder: icons/<name>.png
// and the sizes icons/<name>-16.png, -32.png, -128.png beside it. A file
// type of the program's own (creator "QuLa") is drawn by the icon named
// after its type ("QuLd", the gallery document); the program's icon is
// "quillary".
#include "framework/FolderItem.h"

#include <QIcon>
#include <QImage>
#include <QString>

class QWidget;

namespace DeclareLib {

// The icon of a creator and type: the program's own kinds (creator "QuLa")
// from its icons folder; an application (type "APPL") by its desktop entry,
// the creator being the entry's id, from the icon theme else the icon file
// it installed; the system's delete icon ("macs"/"tdel"). A null icon when
// there is none.
QIcon GetIconRefFromCreatorAndType(const QString& creator, const QString& fileType);
// `icon` drawn on a white, opaque square of `size` pixels (a null icon
// leaves the square white).
QImage IconRefToPicture(const QIcon& icon, int size);
// The same picture as a canvas shows it in its Transparent mode: its white,
// the square around the icon and any white of the icon itself, lets the
// window show through. The icon's edges keep their own shades (they are not
// blended into the white first).
QImage IconRefToTransparentPicture(const QIcon& icon, int size);
// The program's own icon (the application's windows and the desktop's
// task list show it).
QIcon ProgramIcon();

// Gives `window` the icon of files of that creator and type, and names
// `item` as the file it shows (the desktop shows its name and lets it be
// found). Throws NilObjectException for a nil window or a nil item.
void SetWindowProxyCreatorAndType(QWidget* window, const QString& creator, const QString& fileType,
                                  const framework::FolderItem& item);
// The same for a window that shows no file yet (an untitled document).
void SetWindowProxyCreatorAndType(QWidget* window, const QString& creator, const QString& fileType);

}  // namespace DeclareLib
