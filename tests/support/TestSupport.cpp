#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QThread>

namespace testsupport {

QString sourceDir() { return QStringLiteral(QUILLARY_SOURCE_DIR); }

QString testDataPath(const QString& relative) { return sourceDir() + QStringLiteral("/tests/") + relative; }

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

bool makePicture(const QString& path, int width, int height, QColor base, int quality) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(base);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255 - base.red(), 255 - base.green(), 255 - base.blue()));
    p.drawEllipse(QRect(width / 4, height / 4, width / 2, height / 2));
    p.end();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter w(path);
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == "jpg" || ext == "jpeg") {
        w.setFormat("jpeg");
        w.setQuality(quality);
    } else if (!ext.isEmpty()) {
        w.setFormat(ext.toLatin1());
    }
    return w.write(img);
}

bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    while (!pred()) {
        if (deadline.hasExpired()) return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

}  // namespace testsupport
