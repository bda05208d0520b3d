#pragma once

// Operations of the gallery document and of the picture folder: file
// filters, descriptions file, document file, document commands, choosing
// the picture folder, and the small file and folder helpers.

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include "document/DocumentState.h"
#include "framework/FolderItem.h"
#include "settings/FileFilters.h"

class plist;

namespace RizadiFichiers {

// File filters (Filtrer, FiltrerMovie, FilterFolder, CheckLength):
// settings/FileFilters.h.

// --- Descriptions file ("descriptions.plist" of the picture folder) ------
// The folder's descriptions file; nil when the folder has none (or is no
// folder).
framework::FolderItem DescriptionsFile(const framework::FolderItem& folder);
// That file read; null when there is none. A file that is damaged or cut
// short is reported under `code` (what it holds up to the damage is read).
std::unique_ptr<plist> ReadDescriptionsFile(const framework::FolderItem& folder, const QString& code);
// Writes every current item's description and check mark into the picture
// folder's descriptions file.  Throws NilObjectException without a picture
// folder, and FormatError (writing nothing) when the file exists but cannot
// be read as a property list, or is cut short.
void DescriptionsSaveToFile();

// --- Gallery document file -----------------------------------------------
// Writes the current document into Doc.  Reports its own failures.
void EcrireDoc();
// Reads Doc back into the document globals.  Reports its own failures.
void LireDoc();

// --- Document commands ---------------------------------------------------
// What the question about the unsaved document came to.
enum class SaveAnswer { NothingToSave, Saved, DontSave, Cancelled };
// The question about the document's unsaved changes (none when nothing is
// unsaved or the never-save preference is set), its text ending with
// `ending`, and the save when the user says yes. A save that did not reach
// the disk (no file chosen, or the write failed) answers Cancelled.
SaveAnswer AskToSaveDocument(const QString& ending);
// The questions before the current document is left for another: the
// picture being corrected, then (unless the program is quitting) the
// document, whose question ends with `ending`. With `askAboutDocument`
// false only the picture is asked about. False when the user cancels or a
// save that was asked for did not happen: the document is then to be kept.
// Also false, with nothing asked, while another of these questions waits
// for its answer.
bool MayLeaveDocument(const QString& ending, bool askAboutDocument = true);
// Whether the document holds changes of the user's: it is marked changed,
// and not merely because its picture folder was just chosen and read.
bool DocumentChangedByUser();

void NewDoc();
void OpenDoc();
void SauverDoc();
void EcrireDocSous();

// --- Choosing the picture folder -----------------------------------------
void SelectOrigin();
// Makes `folder` the picture folder. When the document holds changes of the
// user's (or the picture being corrected has some), the questions that New
// and Open ask come first; false when the user cancelled them (or another
// choice is waiting for its answer), and then nothing has changed.
bool SaveOrigin(const framework::FolderItem& folder);
// A folder was renamed from `before` to `after` (its absolute paths): the
// picture folder, the document's items and files, the special folders and
// the recent folders and documents that lay in it follow it to its new name.
// True when anything the document uses followed; a document that has a file
// is then marked changed, since that file names the old place.
bool FolderRenamed(const QString& before, const QString& after);

// --- File and folder helpers ---------------------------------------------
// The folder a folder-name setting designates for the picture folder
// `base`: a plain name is the child of base of exactly that name (not one
// whose name differs in case), ":" is base itself, a name beginning with "/"
// (or an HFS colon path) is that absolute folder.
framework::FolderItem CalculerDossierSpecial(const QString& name, const framework::FolderItem& base);
// The folders that these folder-name settings designate inside
// `pictureFolder` by a plain name and that are symbolic links, each as
// "name" -> the place it leads to. The program never writes through such a
// link: it would put thumbnails, pages or backups somewhere else, or take
// another folder's files for backups.
QStringList LinkedSpecialFolders(const framework::FolderItem& pictureFolder, const QStringList& settings);
// Why `folder` is a folder of originals, which no job works on: it holds the
// program's record of the originals it keeps, or it is the originals folder
// that the settings name for its parent folder, a picture folder (one that
// holds a picture), or for every picture folder (an absolute one). The
// folder is taken where it really is, its parent too: asked through a link,
// it is the folder the link leads to. Empty when it is none (the setting
// ":", the picture folder itself, included).
QString OriginalsFolderOf(const framework::FolderItem& folder);
// Why no job may work on `folder` with the special folders of these
// folder-name settings (the ones it writes into or takes files from): it is
// a folder of originals (OriginalsFolderOf), or some of those folders are
// links (LinkedSpecialFolders). The report's text, naming the folder and
// each link; empty when a job may.
QString FolderRefusal(const framework::FolderItem& folder, const QStringList& settings);
// When there is such a refusal: one report of it under `code`, and true (the
// caller then does nothing).
bool RefuseFolder(const framework::FolderItem& folder, const QStringList& settings, const QString& code);
// Item `name` of the program's folder in the user's application-data folder
// ($XDG_DATA_HOME/Tervane/Quillary/name).
framework::FolderItem GetResourceInside(const QString& name);
// Item `name` of the program's bundled frameworks folder.
framework::FolderItem GetFrameworkInside(const QString& name);
// A small icon (16 x 16) of the program's own, by its number: the file
// icons/<id>.png of the resources folder; a null image for a number without
// one. Throws NilObjectException when the program has no icons folder.
QImage GetAppIcon(qint32 id);
// The file's icon at `size` pixels, with its alpha mask.
QImage fileicon(const framework::FolderItem& file, qint32 size);
// The sound file that goes with a picture, in the picture folder.
framework::FolderItem GiveMeWav(const framework::FolderItem& file);
// Whether the picture's backup exists in the originals folder.
bool IsThereOriginal(const framework::FolderItem& file);
// The main toolbar once a folder or a document has been read into the
// items: every picture tool and "save" enabled, "restore" only while the
// shown item's picture has its backup, then "cancel" enabled.
void EnableItemToolbar();
// Moves the file to the Trash; true only when the file has really moved.
// `whereInTrash`, when given, receives where it is now.
bool MoveFileToTrash(const framework::FolderItem& file, QString* whereInTrash = nullptr);
// Deletes a folder with its files; reports "DELFOL" when it cannot.
void DeleteFolder(const framework::FolderItem& folder);
// The report of the files left out of the gallery or the site, under
// `code`: those of `unreadable` (files that cannot be read as pictures or
// movies), those of `refused` (files the system would not let be read, each
// "<name> (<reason>)"), the entries of `folders` whose names no text can
// carry (framework::FolderItem::UnnamedEntries, of each folder's last
// listing) and the pictures of `withoutThumbnail` (each "<name> (<why>)":
// left out of the pages, which would show a thumbnail that is not there).
// One report for all of them; none when there is nothing to say. Answers
// whether it named any.
bool ReportLeftOutFiles(const QStringList& unreadable, const QList<framework::FolderItem>& folders,
                        const QString& code, const QStringList& refused = {},
                        const QStringList& withoutThumbnail = {});

} // namespace RizadiFichiers
