// libFuzzer harness: the picture readers on any bytes. The PNG layout walk
// and the program's own PNG reader (libpng with its limits), the JPEG data
// walk, the walk of a JPEG's coded scans block by block, and the decode
// path that checks a file before Qt reads it (measure, decode whole, decode
// for a thumbnail), and the reader of the record a thumbnail keeps of what
// it was made from. Run it with a memory bound, so that
// a reader that reserves more than a picture can need is a finding:
//
//     fuzz/bin/fuzz_pictures -malloc_limit_mb=256 -max_total_time=600 corpus/
#include "FuzzCorpus.h"
#include "pictures/JpegDecode.h"
#include "pictures/JpegLayout.h"
#include "pictures/JpegScans.h"
#include "pictures/PictureWork.h"
#include "pictures/PngFile.h"
#include "pictures/ThumbnailRecord.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>

#include <unistd.h>
#include <cstdint>
#include <cstdio>

static QString g_path;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzsupport::MakeCorpusFolders(*argc, *argv);
    static int n = 1;
    static char name[] = "fuzz_pictures";
    static char* args[] = {name, nullptr};
    // Qt's image plugins and libpng speak on every damaged input: silenced.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QCoreApplication app(n, args);
    g_path = QStringLiteral("/dev/shm/decode-fuzz-%1.pic").arg(::getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        if (const auto layout = pictures::parsePngLayout(buffer)) {
            (void)layout->rawBytes();
            (void)layout->pixelsCanFit();
        }
    }
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        if (const auto extent = pictures::walkJpegData(buffer)) (void)extent->decodable();
        buffer.seek(0);
        (void)pictures::walkJpegData(buffer, false);
        buffer.seek(0);
        (void)pictures::parseJpegLayout(buffer);
        buffer.seek(0);
        (void)pictures::jpegDataLeftUnread(buffer, pictures::kJpegScanLimit);
    }
    {
        QFile file(g_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        file.write(bytes);
        file.close();
    }
    QString error, readError;
    bool damaged = false;
    (void)pictures::readPng(g_path, &error);
    (void)pictures::measurePicture(g_path, &readError);
    (void)pictures::decodePicture(g_path, QSize(), &error, &readError, &damaged);
    (void)pictures::decodePicture(g_path, QSize(40, 30), &error, &readError, &damaged);
    (void)pictures::readThumbnailOrigin(g_path);
    return 0;
}
