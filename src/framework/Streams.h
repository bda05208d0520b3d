#pragma once
// Text and binary streams over files (and, for binary streams, over bytes in
// memory). Opening returns nullptr when the file cannot be opened; the reason
// is then in the FolderItem's LastErrorCode/LastErrorMessage when one was given.
#include "framework/FolderItem.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class QIODevice;

namespace framework {

enum class TextEncoding { UTF8, Latin1 };

// Reads a text file line by line. Lines end with LF, CR or CRLF; the end
// marks are not part of the line. The text is decoded with Encoding (UTF-8 by
// default; bytes that are not valid UTF-8 are read as Latin-1 for that line).
class TextInputStream {
public:
    static std::unique_ptr<TextInputStream> Open(const FolderItem& file);
    // A stream over bytes already in memory.
    static std::unique_ptr<TextInputStream> FromBytes(const QByteArray& bytes);
    ~TextInputStream();

    TextEncoding Encoding = TextEncoding::UTF8;

    QString ReadLine();  // "" at the end
    QString ReadAll();   // the rest, line ends kept as they are
    bool EndOfFile() const;  // EOF is a C macro, hence the long name
    void Close();

private:
    TextInputStream() = default;
    QString decode(const QByteArray& bytes) const;
    QByteArray data_;
    qsizetype pos_ = 0;
};

// Writes a text file. WriteLine ends the line with LF. Text is encoded with
// Encoding (UTF-8 by default; Latin-1 writes "?" for characters beyond it).
// Data goes straight to the file; Close flushes and closes.
class TextOutputStream {
public:
    // Creates the file, or empties an existing one.
    static std::unique_ptr<TextOutputStream> Create(const FolderItem& file);
    // Opens for appending (creates when missing).
    static std::unique_ptr<TextOutputStream> Append(const FolderItem& file);
    ~TextOutputStream();

    TextEncoding Encoding = TextEncoding::UTF8;

    bool Write(const QString& text);
    bool WriteLine(const QString& text);
    bool WriteBytes(const QByteArray& bytes);
    bool Close();  // false when a write or the final flush failed
    bool Failed() const { return failed_; }

private:
    TextOutputStream() = default;
    std::unique_ptr<QIODevice> device_;
    bool failed_ = false;
};

// Reads and writes integers (big-endian unless LittleEndian is set), raw
// bytes, and moves around a file or an in-memory buffer. Reading past the end
// gives zeros (and short byte arrays) and leaves EndOfFile() true.
class BinaryStream {
public:
    static std::unique_ptr<BinaryStream> Open(const FolderItem& file, bool writable = false);
    static std::unique_ptr<BinaryStream> Create(const FolderItem& file);  // empties an existing file
    // An in-memory stream; its bytes are Data().
    static std::unique_ptr<BinaryStream> FromBytes(const QByteArray& bytes = {});
    ~BinaryStream();

    bool LittleEndian = false;

    uint8_t ReadUInt8();
    uint16_t ReadUInt16();
    uint32_t ReadUInt32();
    uint64_t ReadUInt64();
    int8_t ReadInt8() { return static_cast<int8_t>(ReadUInt8()); }
    int16_t ReadInt16() { return static_cast<int16_t>(ReadUInt16()); }
    int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
    int64_t ReadInt64() { return static_cast<int64_t>(ReadUInt64()); }
    QByteArray Read(qint64 count);  // at most `count` bytes

    bool WriteUInt8(uint8_t v);
    bool WriteUInt16(uint16_t v);
    bool WriteUInt32(uint32_t v);
    bool WriteUInt64(uint64_t v);
    bool WriteInt8(int8_t v) { return WriteUInt8(static_cast<uint8_t>(v)); }
    bool WriteInt16(int16_t v) { return WriteUInt16(static_cast<uint16_t>(v)); }
    bool WriteInt32(int32_t v) { return WriteUInt32(static_cast<uint32_t>(v)); }
    bool WriteInt64(int64_t v) { return WriteUInt64(static_cast<uint64_t>(v)); }
    bool Write(const QByteArray& bytes);

    qint64 Position() const;
    bool SetPosition(qint64 pos);
    qint64 Length() const;
    bool EndOfFile() const;  // EOF is a C macro, hence the long name
    bool Flush();
    bool Close();
    QByteArray Data() const;  // in-memory streams only

private:
    BinaryStream() = default;
    uint64_t readUnsigned(int bytes);
    bool writeUnsigned(uint64_t v, int bytes);
    std::unique_ptr<QIODevice> device_;
    bool memory_ = false;
};

}  // namespace framework
