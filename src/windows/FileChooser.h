#pragma once
// The program's file and folder choosers: the folder to choose as picture
// folder (or as an output folder of the settings), the gallery document to
// open, and the name and place of the document to save.
//
// They start in the picture folder, or in the home folder when none is
// chosen (or it is gone), never in the folder the program was started
// from. For a file type the program knows ("document": the gallery
// documents), the dialog offers that type first and all files after it; a
// document saved takes the type's extension when the name typed has none.
#include <QString>
#include <QStringList>

#include <memory>

class QFileDialog;
class QWidget;

namespace FileChooser {

enum class Kind { Folder, OpenFile, SaveFile };

// The folder the choosers start in.
QString StartFolder();
// The name filters for a file type (FileTypes' names), the type's own
// first; "All files (*)" alone for a type without extension.
QStringList NameFilters(const QString& fileType);

// The dialog, set up but not shown. `suggestedName` is the name a save
// proposes.
std::unique_ptr<QFileDialog> Make(Kind kind, const QString& prompt, const QString& fileType,
                                  const QString& suggestedName, QWidget* parent);

// Shows the dialog modally; the absolute path chosen, empty when cancelled.
QString Run(QFileDialog& dialog);

}  // namespace FileChooser
