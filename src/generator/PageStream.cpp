// The ISO-8859-1 page writer.
#include "generator/PageStream.h"

#include <QFileInfo>

#include "framework/AtomicFile.h"
#include "framework/Failure.h"
#include "framework/FolderItem.h"

namespace RizadiHTML {

PageStream::PageStream(LineEnd lineEnd) : lineEnd_(lineEnd == LineEnd::CR ? '\r' : '\n') {}
PageStream::~PageStream() = default;

bool PageStream::Open(const QString& path)
{
    buffer_.clear();
    error_.clear();
    memory_ = false;
    path_ = path;
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    open_ = !path.isEmpty() && folder.isDir() && folder.isWritable() && !info.isDir();
    if (!open_)
        error_ = QStringLiteral("cannot create the page ") + path;
    return open_;
}

bool PageStream::IsOpen() const
{
    return open_;
}

QString PageStream::Path() const
{
    return memory_ ? QString() : path_;
}

void PageStream::WriteLine(const QString& line)
{
    Write(line);
    buffer_ += lineEnd_;
}

void PageStream::Write(const QString& text)
{
    if (!open_)
        throw framework::NilObjectException(QStringLiteral("page stream not open: ") + path_);
    buffer_ += Encode(text);
}

bool PageStream::Close(const QString& creator)
{
    if (memory_)
        return true;
    if (!open_)
        return error_.isEmpty();
    open_ = false;
    QString error;
    // Pages are made again at every run: no flush to disk for each of them.
    if (!framework::WriteFileAtomically(path_, buffer_, &error, /*durable=*/false)) {
        error_ = error.isEmpty() ? QStringLiteral("cannot write the page ") + path_ : error;
        return false;
    }
    if (!creator.isEmpty()) {
        framework::FolderItem file(path_);
        file.SetMacCreator(creator);
    }
    return true;
}

namespace {

// Control characters have no place in a page (NUL, escapes, the C1 codes
// that an ISO-8859-1 page would show as other characters): only the tab and
// the line ends stay.
bool IsControl(char16_t u) {
    if (u == u'\t' || u == u'\n' || u == u'\r') return false;
    return u < 0x20 || (u >= 0x7F && u < 0xA0);
}

}  // namespace

QByteArray PageStream::Encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    const qsizetype count = text.size();
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t u = text.at(i).unicode();
        if (IsControl(u)) continue;
        if (u < 0x100) {
            out += static_cast<char>(u);
            continue;
        }
        char32_t code = u;
        if (QChar::isHighSurrogate(u) && i + 1 < count && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            code = QChar::surrogateToUcs4(u, text.at(i + 1).unicode());
            ++i;
        } else if (QChar::isSurrogate(u)) {
            code = 0xFFFD;  // a lone surrogate half stands for no character
        }
        out += "&#";
        out += QByteArray::number(static_cast<quint32>(code));
        out += ';';
    }
    return out;
}

}  // namespace RizadiHTML
