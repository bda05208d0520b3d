#include "jobs/MakeMovie.h"
#include "jobs/FolderJobs.h"

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "framework/TemporaryFiles.h"
#include "framework/Failure.h"
#include "framework/Thread.h"
#include "jobs/MovieCompression.h"
#include "jobs/MovieFrames.h"
#include "pictures/PictureWork.h"
#include "platform/MovieWriter.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"
#include "texts/Localized.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using framework::FolderItem;

namespace {

const QString kCode = QStringLiteral("MAKMOV");
// The movie is always written into this folder of the picture folder.
const QString kMoviesFolder = QStringLiteral("Movies");

// The movie's temporary file in the movies folder, named as every temporary
// file of the program: removed when the job ends without completing the
// movie, else it takes the movie's name.
class TemporaryMovie {
public:
    TemporaryMovie(const FolderItem& folder, const QString& movieName)
    {
        const int fd = framework::CreateTemporaryFile(folder.AbsolutePath(), movieName, &path_);
        if (fd >= 0) {
            ::close(fd);
        } else {
            error_ = QStringLiteral("cannot write in \"%1\": %2")
                         .arg(folder.AbsolutePath(), framework::SystemErrorText(errno));
            path_.clear();
        }
    }
    ~TemporaryMovie()
    {
        if (path_.isEmpty())
            return;
        ::unlink(path_.constData());
        framework::ForgetUnfinished(path_);
    }
    TemporaryMovie(const TemporaryMovie&) = delete;
    TemporaryMovie& operator=(const TemporaryMovie&) = delete;

    bool Made() const { return !path_.isEmpty(); }
    // Why it could not be made.
    const QString& Error() const { return error_; }
    QString Path() const { return QFile::decodeName(path_); }
    // Names the complete movie `target` (replacing an earlier one); false
    // with the system's reason in *error when it cannot.
    bool Rename(const QString& target, QString* error)
    {
        if (std::rename(path_.constData(), QFile::encodeName(target).constData()) != 0) {
            *error = framework::SystemErrorText(errno);
            return false;
        }
        framework::ForgetUnfinished(path_);
        path_.clear();
        return true;
    }

private:
    QByteArray path_;
    QString error_;
};

// Gives a finished movie the permissions of a new file of the user's.
void SetNewFilePermissions(const QString& path)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(path).constData(), 0666 & ~mask);
}

[[noreturn]] void WriteFailed(const QString& why)
{
    // The movie could not be written: said once, with the system's or the
    // library's reason, then the job ends.
    throw framework::IOError(Constantes::ErreurUnableCreateFile() + QLatin1Char('\n') + why);
}

}  // namespace

MakeMovie::MakeMovie() : BatchJob(kCode) {}

QString MakeMovie::EventTitle()
{
    return texts::Localized(QStringLiteral("MakeMovie.EventTitle"), QStringLiteral("Movie created"));
}

QString MakeMovie::EventDescription()
{
    return texts::Localized(QStringLiteral("MakeMovie.EventDescription"),
                            QStringLiteral("The movie was created successfully"));
}

void MakeMovie::Body()
{
    if (MyImagesFolder.IsNil())
        throw framework::NilObjectException(QStringLiteral("the movie job has no folder"));

    // The movies folder, made before the folder is listed.
    RizadiFichiers::MovieDir = kMoviesFolder;
    FolderItem movies = RizadiFichiers::CalculerDossierSpecial(RizadiFichiers::MovieDir, MyImagesFolder);
    if (!movies.IsNil() && !movies.Directory() && !movies.CreateAsFolder())
        WriteFailed(movies.LastErrorMessage());

    const std::vector<FolderItem> files = BuildFileList();

    // The frame size: the largest width and the largest height. A file that
    // cannot be read counts as 0 by 0 here, and is left out of the movie;
    // the report at the end names it, in list order, with why.
    std::vector<bool> isMovie(files.size());
    std::vector<size_t> shown;  // the files of the list that give a still
    std::vector<QString> leftOut(files.size());
    QSize frameSize(0, 0);
    for (size_t j = 0; j < files.size(); ++j) {
        isMovie[j] = RizadiFichiers::FiltrerMovie(files[j]);
        const QString path = files[j].AbsolutePath();
        const bool movie = isMovie[j];
        QString readError;
        const QSize size =
            framework::Await([path, movie, &readError]() { return MovieFrames::MeasureFile(path, movie, &readError); });
        frameSize = frameSize.expandedTo(size);
        if (!size.isEmpty())
            shown.push_back(j);
        else
            leftOut[j] = pictures::unreadableLine(files[j].Name(), readError);
        YieldToOthers();
    }

    if (movies.IsNil() || !movies.Directory())
        throw framework::NilObjectException(QStringLiteral("no movies folder"));
    const QString movieName = MyImagesFolder.Name() + QStringLiteral(".mov");
    const FolderItem movie = movies.Child(movieName);
    if (movie.IsNil())
        throw framework::NilObjectException(QStringLiteral("no movie file"));

    // The still of shown[p]; a null picture when the file does not read after
    // all (a picture's pixels, a movie's frames), and it is left out.
    auto still = [&](size_t p) {
        const QString path = files[shown[p]].AbsolutePath();
        const bool movieFile = isMovie[shown[p]];
        QString why;
        bool damaged = false;
        QImage image = framework::Await([path, movieFile, frameSize, &why, &damaged]() {
            return MovieFrames::LoadStill(path, movieFile, frameSize, &why, &damaged);
        });
        if (image.isNull())
            leftOut[shown[p]] = damaged ? pictures::damagedLine(files[shown[p]].Name())
                                        : pictures::unreadableLine(files[shown[p]].Name(), movieFile ? why : QString());
        return image;
    };
    // The first still from position `from` on: an unreadable picture is
    // skipped, not fatal. Gives shown.size() when none is left.
    auto nextStill = [&](size_t from, QImage& image) {
        for (size_t p = from; p < shown.size(); ++p) {
            image = still(p);
            if (!image.isNull())
                return p;
        }
        return shown.size();
    };

    QImage current;
    size_t position = frameSize.isEmpty() ? shown.size() : nextStill(0, current);
    if (position >= shown.size()) {
        // Nothing to show: no movie is made rather than an empty one.
        RizadiErreurs::Message(1,
                               texts::Localized(QStringLiteral("MakeMovie.NoPicture"),
                                                QStringLiteral("The movie was not made: no picture of the folder "
                                                               "could be read.")),
                               kCode);
        RizadiInterface::FixNullProgress();
        return;
    }

    // The compression: the stored choice, or the user's answer.
    MovieCompression::Choice choice = MovieCompression::Current();
    if (MovieCompression::Ask && !MovieCompression::Ask(choice)) {
        // Cancelled: no movie, no notice.
        RizadiInterface::FixNullProgress();
        return;
    }

    TemporaryMovie temporary(movies, movieName);
    if (!temporary.Made())
        WriteFailed(temporary.Error());
    const QString temporaryPath = temporary.Path();

    platform::MovieFormat format;
    format.width = frameSize.width();
    format.height = frameSize.height();
    format.framesPerSecond = MovieFrames::kFramesPerSecond;
    format.codec = choice.codec;
    format.quality = choice.quality;
    auto writer = std::make_shared<platform::MovieWriter>();
    QString error;
    bool ok = framework::Await([writer, temporaryPath, format, &error]() {
        return writer->Open(temporaryPath, format, &error);
    });
    if (!ok)
        WriteFailed(error);

    auto append = [&](const QImage& frame) {
        QString why;
        const bool appended = framework::Await([writer, frame, &why]() { return writer->Append(frame, &why); });
        if (!appended)
            WriteFailed(why);
    };
    RizadiInterface::FixMaxProgress(static_cast<int>(shown.size()) - 1);
    while (position < shown.size()) {
        RizadiInterface::FixValueProgress(static_cast<int>(position));
        // Settings are read where they are used.
        const int perStill = MovieFrames::FramesPerStill(RizadiStrings::QuicktimeDuration);
        for (int k = 0; k < perStill; ++k)
            append(current);
        QImage next;
        const size_t following = nextStill(position + 1, next);
        if (following < shown.size()) {
            const int perEffect = MovieFrames::FramesPerEffect(RizadiStrings::QuicktimeFramePerEffect);
            for (int f = 1; f <= perEffect; ++f) {
                QString why;
                const bool appended = framework::Await([writer, current, next, f, perEffect, &why]() {
                    return writer->Append(MovieFrames::CrossFade(current, next, f, perEffect), &why);
                });
                if (!appended)
                    WriteFailed(why);
            }
            current = next;
        }
        position = following;
        YieldToOthers();
    }

    ok = framework::Await([writer, &error]() { return writer->Finish(&error); });
    if (!ok)
        WriteFailed(error);

    // The complete movie takes its name (replacing the movie of an earlier run).
    if (!temporary.Rename(movie.AbsolutePath(), &error))
        WriteFailed(QStringLiteral("the movie cannot take the name %1: %2").arg(movie.AbsolutePath(), error));
    SetNewFilePermissions(movie.AbsolutePath());

    if (OpenMovie)
        OpenMovie(movie);
    else
        movie.Launch(true);

    // The movie is made; the notice would say it was made of every picture.
    QStringList missing;
    for (const QString& line : leftOut)
        if (!line.isEmpty())
            missing << line;
    ReportFilesLeft(Constantes::MovieLeftOut(), missing);

    EndSteps end;
    end.callRefresh = false;
    end.noticeFirst = true;
    end.notificationName = QStringLiteral("Quicktime movie created");
    end.title = EventTitle();
    end.description = EventDescription();
    EndJob(end);
}

namespace RizadiInterface {

void MakeQuicktime(const FolderItem& folder)
{
    auto job = std::make_shared<MakeMovie>();
    job->MyImagesFolder = folder;
    FolderJobs::Start(job, folder, {kCode, [] { return QStringList{kMoviesFolder}; }});
}

}  // namespace RizadiInterface
