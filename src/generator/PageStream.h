#pragma once
// The text output stream of a generated page.
//
// Pages declare ISO-8859-1, so that is what is written: every character
// that ISO-8859-1 holds is one byte, every other character is written as the
// numeric reference "&#N;" (N its Unicode code point). Lines end with LF.
//
// A page opened on a file is written to a temporary file in the same folder
// and renamed over the target when it is closed, so the earlier page stays
// whole until the new one is complete. A default-constructed stream writes
// into memory (Bytes()), for tests and previews.
#include <QByteArray>
#include <QString>

#include <memory>

class QSaveFile;

namespace RizadiHTML {

class PageStream {
public:
    // A stream into memory.
    PageStream();
    ~PageStream();
    PageStream(const PageStream&) = delete;
    PageStream& operator=(const PageStream&) = delete;

    // Starts the page file at `path` (absolute POSIX path). False when the
    // temporary file cannot be created; the stream is then closed and every
    // write throws framework::NilObjectException, as writing to a missing
    // stream does.
    bool Open(const QString& path);

    bool IsOpen() const;
    // The page file's path; empty for a memory stream.
    QString Path() const;

    // Writes `line` and a LF.
    void WriteLine(const QString& line);
    // Writes `text` alone.
    void Write(const QString& text);

    // Finishes the page: renames the temporary file over the target. True
    // when the page is on disk (or for a memory stream). A page that failed
    // to be written leaves the earlier file untouched. Safe to call twice.
    bool Close();

    // What a memory stream holds (ISO-8859-1 bytes).
    const QByteArray& Bytes() const { return buffer_; }

    // The page encoding of `text`: ISO-8859-1 bytes, "&#N;" beyond.
    static QByteArray Encode(const QString& text);

private:
    std::unique_ptr<QSaveFile> file_;
    QByteArray buffer_;
    bool memory_ = true;
    bool failed_ = false;
};

}  // namespace RizadiHTML
