#pragma once
// The copyright job: a line of text, or the chosen copyright picture, stamped
// into every picture of a folder (the checked ones when it is the document's
// folder) at the place of the copyright settings, each picture written back
// as a JPEG file of its name up to the first dot followed by ".jpg".
//
// With backups on (RizadiStrings::BackupImages false) the original is kept
// in the originals folder first, under its own name; a backup once made is
// never replaced. The original leaves the picture folder when its stamped
// version took another name (a.png gives a.jpg), and only once both the
// backup and the new JPEG file are on disk. A picture whose backup cannot
// be made, or whose JPEG name belongs to another file, is left as it is and
// reported once at the end. A file that does not read as a picture (a
// movie, a damaged file) is passed over without a report.
#include "jobs/BatchJob.h"
#include "jobs/CopyrightStamp.h"
#include "pictures/Originals.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class MakeCopyright : public BatchJob {
public:
    MakeCopyright();

    // The text to stamp.
    QString MyCopyright;

    static QString EventTitle();        // "Copyrights inserted"
    static QString EventDescription();  // "The copyrights were successfully inserted into the images"
    // The copyright text's style from the settings (font position, size row,
    // colour, transparency, place): the one the pictures are stamped with,
    // and the settings drawer's preview shows.
    static CopyrightStamp::TextStyle CurrentTextStyle();

protected:
    void Body() override;

    // What is drawn into each picture, as a pure function for the thread
    // pool, with the settings read now.
    // The picture is handed over, so that it can be drawn into in place.
    using Stamp = std::function<QImage(QImage)>;
    // MyCopyright with the copyright text settings.
    Stamp GetCopyrightStringPicture() const;
    // RizadiFichiers::CopyrightPicture at the copyright place (read from its
    // name first when it is not loaded); an empty function when there is no
    // copyright picture.
    static Stamp GetCopyrightPicturePicture();

private:
    // What the pool made of one file.
    struct Stamped;
    // The heavy part of one file, for the pool: read, stamped, encoded.
    static framework::PoolStep<Stamped> StampStep(const framework::FolderItem& file, Stamp stamp);
    // What putting one file's stamped version in place takes, with the
    // settings read now, on the job's thread.
    struct PendingSave {
        QString picture;
        QString originals;  // empty without backups
        bool noBackups = false;
        QByteArray jpeg;
        QString creator;
    };
    // The save to make for `file`; none when the file is left as it is, with
    // `reason` the report's line naming the file and what failed (empty when
    // it is passed over without a report).
    std::optional<PendingSave> PrepareSave(const framework::FolderItem& file, Stamped& stamped,
                                           const framework::FolderItem& originals, QString* reason);
    // The report's line for a save that left the file as it was; empty when
    // it was saved.
    static QString SaveReason(const framework::FolderItem& file, const pictures::JpegSave& save);
    // The document's items of `picture` become the JPEG file `written`
    // from it.
    static void FollowWrittenFile(const framework::FolderItem& picture, const QString& written);
    // A report line: `text` (localized under `key`) with the file's name
    // for %1 and, in the second form, `detail` for %2.
    static QString Reason(const char* key, const char* text, const framework::FolderItem& file);
    static QString Reason(const char* key, const char* text, const framework::FolderItem& file,
                          const QString& detail);
};

namespace RizadiInterface {

// Starts the copyright job for `folder` stamping `text`, unless the copyright
// setting (RizadiFichiers::CopyrightString) is empty: then the user is told
// to type one ("MKADCP") and nothing starts.
void MakeAddCopyright(const framework::FolderItem& folder, const QString& text);

}  // namespace RizadiInterface
