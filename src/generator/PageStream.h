#pragma once
// The text output stream of a generated page.
//
// Pages declare ISO-8859-1, so that is what is written: every character
// that ISO-8859-1 holds is one byte, every other character is written as the
// numeric reference "&#N;" (N its Unicode code point); control characters
// (but tab and line ends) are never written. Lines end with LF,
// or with CR in a stream made for it (the HTML preview's page).
//
// A page opened on a file is collected in memory and written at Close()
// through a temporary file in the same folder renamed over the target, so
// the earlier page stays whole until the new one is complete. A default-constructed stream writes
// into memory (Bytes()), for tests and previews.
#include <QByteArray>
#include <QString>

namespace RizadiHTML {

class PageStream {
public:
    enum class LineEnd { LF, CR };

    // A stream into memory.
    explicit PageStream(LineEnd lineEnd = LineEnd::LF);
    ~PageStream();
    PageStream(const PageStream&) = delete;
    PageStream& operator=(const PageStream&) = delete;

    // Starts the page file at `path` (absolute POSIX path). False when its
    // folder is missing or cannot be written; the stream is then closed and
    // every write throws framework::NilObjectException, as writing to a
    // missing stream does.
    bool Open(const QString& path);

    bool IsOpen() const;
    // The page file's path; empty for a memory stream.
    QString Path() const;

    // Writes `line` and the stream's line end.
    void WriteLine(const QString& line);
    // Writes `text` alone.
    void Write(const QString& text);

    // Finishes the page: writes it over the target (atomically) and, when
    // `creator` is not empty, gives it that creator code (best effort). True
    // when the page is on disk (or for a memory stream). A page that fails
    // to be written leaves the earlier file untouched and returns false with
    // LastError() set. Safe to call twice.
    bool Close(const QString& creator = QString());
    QString LastError() const { return error_; }

    // What a memory stream holds (ISO-8859-1 bytes).
    const QByteArray& Bytes() const { return buffer_; }

    // The page encoding of `text`: ISO-8859-1 bytes, "&#N;" beyond; control
    // characters other than tab, LF and CR are left out.
    static QByteArray Encode(const QString& text);

private:
    QString path_;
    QString error_;
    QByteArray buffer_;
    char lineEnd_ = '\n';
    bool memory_ = true;
    bool open_ = true;
};

}  // namespace RizadiHTML
