#include "jobs/MakeMovie.h"

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "framework/Failure.h"
#include "framework/Thread.h"
#include "jobs/MovieCompression.h"
#include "jobs/MovieFrames.h"
#include "platform/MovieWriter.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"
#include "texts/Localized.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using framework::FolderItem;

namespace {

const QString kCode = QStringLiteral("MAKMOV");

// The movie's temporary file in the movies folder: a hidden name of its own,
// removed when the job ends without completing the movie.
std::unique_ptr<QTemporaryFile> MakeTemporaryMovie(const FolderItem& folder, const QString& movieName)
{
    auto file = std::make_unique<QTemporaryFile>(QDir(folder.AbsolutePath())
                                                     .filePath(QLatin1Char('.') + movieName + QStringLiteral(".XXXXXX")));
    file->setAutoRemove(true);
    if (!file->open())
        return nullptr;
    file->close();
    return file;
}

// Gives a finished movie the permissions of a new file of the user's.
void SetNewFilePermissions(const QString& path)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(path).constData(), 0666 & ~mask);
}

[[noreturn]] void WriteFailed(const QString& why)
{
    // The movie could not be written: said once, then the job ends.
    RizadiErreurs::Message(1, Constantes::ErreurUnableCreateFile(), kCode);
    throw framework::IOError(why);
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
    RizadiFichiers::MovieDir = QStringLiteral("Movies");
    FolderItem movies = RizadiFichiers::CalculerDossierSpecial(RizadiFichiers::MovieDir, MyImagesFolder);
    if (!movies.IsNil() && !movies.Exists())
        movies.CreateAsFolder();

    const std::vector<FolderItem> files = BuildFileList();

    // The frame size: the largest width and the largest height. A file that
    // cannot be read counts as 0 by 0 here.
    std::vector<bool> isMovie(files.size());
    QSize frameSize(0, 0);
    for (size_t j = 0; j < files.size(); ++j) {
        isMovie[j] = RizadiFichiers::FiltrerMovie(files[j]);
        const QString path = files[j].AbsolutePath();
        const bool movie = isMovie[j];
        const QSize size = framework::Await([path, movie]() { return MovieFrames::MeasureFile(path, movie); });
        frameSize = frameSize.expandedTo(size);
        YieldToOthers();
    }

    if (movies.IsNil() || !movies.Directory())
        throw framework::NilObjectException(QStringLiteral("no movies folder"));
    const QString movieName = MyImagesFolder.Name() + QStringLiteral(".mov");
    const FolderItem movie = movies.Child(movieName);
    if (movie.IsNil())
        throw framework::NilObjectException(QStringLiteral("no movie file"));

    if (files.empty() || frameSize.isEmpty()) {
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

    const std::unique_ptr<QTemporaryFile> temporary = MakeTemporaryMovie(movies, movieName);
    if (!temporary)
        WriteFailed(QStringLiteral("no temporary file in %1").arg(movies.AbsolutePath()));
    const QString temporaryPath = temporary->fileName();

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
    auto still = [&](size_t j) {
        const QString path = files[j].AbsolutePath();
        const bool movieFile = isMovie[j];
        QString why;
        QImage image = framework::Await(
            [path, movieFile, frameSize, &why]() { return MovieFrames::LoadStill(path, movieFile, frameSize, &why); });
        if (image.isNull())
            throw framework::NilObjectException(why);
        return image;
    };

    const int last = static_cast<int>(files.size()) - 1;
    RizadiInterface::FixMaxProgress(last);
    QImage current = still(0);
    for (int j = 0; j <= last; ++j) {
        RizadiInterface::FixValueProgress(j);
        // Settings are read where they are used.
        const int perStill = MovieFrames::FramesPerStill(RizadiStrings::QuicktimeDuration);
        for (int k = 0; k < perStill; ++k)
            append(current);
        if (j < last) {
            QImage next = still(static_cast<size_t>(j) + 1);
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
        YieldToOthers();
    }

    ok = framework::Await([writer, &error]() { return writer->Finish(&error); });
    if (!ok)
        WriteFailed(error);

    // The complete movie takes its name (replacing the movie of an earlier run).
    if (std::rename(QFile::encodeName(temporaryPath).constData(),
                    QFile::encodeName(movie.AbsolutePath()).constData())
        != 0)
        WriteFailed(QStringLiteral("the movie cannot take the name %1").arg(movie.AbsolutePath()));
    temporary->setAutoRemove(false);
    SetNewFilePermissions(movie.AbsolutePath());

    if (OpenMovie)
        OpenMovie(movie);
    else
        movie.Launch(true);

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
    job->Run();
}

}  // namespace RizadiInterface
