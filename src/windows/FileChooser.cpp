/*
 * Builds and runs Qt file dialogs in two steps. Make reads the start folder and, for a file type,
 * its extensions, and hands the caller a dialog it owns and can still adjust; Run then blocks
 * until the user answers and turns the selection into a single path. Both the filters and the
 * suffix of a save come from Extensions, so they agree on what belongs to a type.
 */
#include "windows/FileChooser.h"

#include "app/FileTypes.h"
#include "document/DocumentFile.h"
#include "settings/SelectedFolder.h"
#include "texts/Localized.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace FileChooser {

namespace {

const QString kDocumentType = QStringLiteral("document");

// The extensions of a file type, without dots.
QStringList Extensions(const QString& fileType) {
    if (fileType.compare(kDocumentType, Qt::CaseInsensitive) == 0) return {RizadiFichiers::kDocumentExtension.mid(1)};
    const FileTypes::FileType* type = FileTypes::Named(fileType);
    // An unknown type gives an empty list, which callers take as "no filter and no suffix of its
    // own". Empty parts are dropped, so "a;b;" yields a and b, not a third, blank extension.
    return type ? type->Extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts) : QStringList();
}

// The name a dialog gives the files of a type.
QString KindName(const QString& fileType) {
    if (fileType.compare(kDocumentType, Qt::CaseInsensitive) == 0)
        return texts::Localized(QStringLiteral("FileChooser.DocumentKind"), QStringLiteral("Quillary document"));
    return texts::Localized(QStringLiteral("FileChooser.SettingsKind"), QStringLiteral("Quillary settings"));
}

}  // namespace

QString StartFolder() {
    const framework::FolderItem& folder = RizadiFichiers::SelectedFolder;
    // Checked at each call, since the folder can be deleted or unmounted after it was chosen; the
    // nil test comes first so that no path is asked of a nil folder.
    if (!folder.IsNil() && QFileInfo(folder.AbsolutePath()).isDir()) return folder.AbsolutePath();
    return QDir::homePath();
}

QStringList NameFilters(const QString& fileType) {
    QStringList filters;
    const QStringList extensions = Extensions(fileType);
    if (!extensions.isEmpty()) {
        QStringList patterns;
        // Extensions "a" and "b" end up as "(*.a *.b)" after the kind's name.
        for (const QString& extension : extensions) patterns << QStringLiteral("*.") + extension;
        filters << KindName(fileType) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    filters << texts::Localized(QStringLiteral("FileChooser.AllFiles"), QStringLiteral("All files")) +
                   QStringLiteral(" (*)");
    return filters;
}

std::unique_ptr<QFileDialog> Make(Kind kind, const QString& prompt, const QString& fileType,
                                  const QString& suggestedName, QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(parent, prompt, StartFolder());
    switch (kind) {
    case Kind::Folder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
        break;
    case Kind::OpenFile:
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setNameFilters(NameFilters(fileType));
        break;
    case Kind::SaveFile: {
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setNameFilters(NameFilters(fileType));
        const QStringList extensions = Extensions(fileType);
        // With several extensions the first listed is the one added.
        if (!extensions.isEmpty()) dialog->setDefaultSuffix(extensions.first());
        if (!suggestedName.isEmpty()) dialog->selectFile(suggestedName);
        break;
    }
    }
    return dialog;
}

QString Run(QFileDialog& dialog) {
    // Cancelling and an empty selection both give an empty string, so callers need one test.
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : QFileInfo(chosen.first()).absoluteFilePath();
}

}  // namespace FileChooser
