/*
 * Reads and writes whole texts and binary data over Qt devices, with static factories that return
 * nullptr when a file cannot be opened. Text input is loaded fully into memory at opening and then
 * walked with a byte position, so later reads never touch the disk. Text output and binary streams
 * own a QIODevice instead; closing drops a file device, and later calls then report failure, zero
 * or empty. Encoding and LittleEndian are consulted at each call, so they are set after opening
 * and before the first read or write they should affect.
 */
#include "framework/Streams.h"
#include "framework/RegularFiles.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace framework {

// ---------------------------------------------------------------- text input

std::unique_ptr<TextInputStream> TextInputStream::Open(const FolderItem& file) {
    const QString path = file.AbsolutePath();  // throws on the nil item
    std::unique_ptr<TextInputStream> s(new TextInputStream);
    if (!ReadRegularFile(path, kMaxDocumentBytes, &s->data_)) return nullptr;
    return s;
}

std::unique_ptr<TextInputStream> TextInputStream::FromBytes(const QByteArray& bytes) {
    std::unique_ptr<TextInputStream> s(new TextInputStream);
    s->data_ = bytes;
    return s;
}

TextInputStream::~TextInputStream() = default;

// The fallback to Latin-1 covers just the bytes passed in. Through ReadLine one malformed line
// changes alone, while through ReadAll a single bad byte turns the whole remainder into Latin-1.
QString TextInputStream::decode(const QByteArray& bytes) const {
    if (Encoding == TextEncoding::Latin1) return QString::fromLatin1(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs on assignment to QString, so hasError() has meaning only after this
    // line. Being stateless, the decoder also counts a sequence cut off at the end as an error.
    QString text = decoder(bytes);
    if (decoder.hasError()) return QString::fromLatin1(bytes);
    return text;
}

QString TextInputStream::ReadLine() {
    // The byte order mark is skipped only at the very start, and not in Latin-1 mode, where its
    // three bytes are ordinary characters.
    if (pos_ == 0 && Encoding == TextEncoding::UTF8 && data_.startsWith("\xEF\xBB\xBF")) pos_ = 3;
    // A blank line gives the same empty result, so loops must test EndOfFile() rather than the
    // returned text.
    if (pos_ >= data_.size()) return {};
    qsizetype end = pos_;
    while (end < data_.size() && data_.at(end) != '\n' && data_.at(end) != '\r') ++end;
    const QString line = decode(data_.mid(pos_, end - pos_));
    if (end < data_.size()) {
        // CR LF counts as one break: for "a\r\nb" the line ends at 1 and the next starts at 3. A
        // lone CR or LF also ends a line, and a final break yields no extra empty line.
        if (data_.at(end) == '\r' && end + 1 < data_.size() && data_.at(end + 1) == '\n')
            end += 2;
        else
            end += 1;
    }
    pos_ = end;
    return line;
}

QString TextInputStream::ReadAll() {
    if (pos_ == 0 && Encoding == TextEncoding::UTF8 && data_.startsWith("\xEF\xBB\xBF")) pos_ = 3;
    const QString rest = pos_ < data_.size() ? decode(data_.mid(pos_)) : QString();
    pos_ = data_.size();
    return rest;
}

bool TextInputStream::EndOfFile() const { return pos_ >= data_.size(); }

void TextInputStream::Close() {
    data_.clear();
    pos_ = 0;
}

// --------------------------------------------------------------- text output

namespace {
// Only a regular file is read or written: a pipe or a device in its place
// would hold the program up.
std::unique_ptr<QIODevice> openFile(const FolderItem& file, QIODevice::OpenMode mode) {
    const QString path = file.AbsolutePath();
    // Compared for equality because ReadWrite contains the ReadOnly bit; a flag test would send
    // writable opens down this path too.
    if (mode == QIODevice::ReadOnly) return OpenRegularQFile(path, kMaxMovieBytes);
    // A missing path passes, since opening for writing creates it.
    if (QFileInfo::exists(path) && !IsRegularFile(path)) return nullptr;
    auto f = std::make_unique<QFile>(path);
    if (!f->open(mode)) return nullptr;
    return f;
}
}  // namespace

std::unique_ptr<TextOutputStream> TextOutputStream::Create(const FolderItem& file) {
    auto device = openFile(file, QIODevice::WriteOnly | QIODevice::Truncate);
    if (!device) return nullptr;
    std::unique_ptr<TextOutputStream> s(new TextOutputStream);
    s->device_ = std::move(device);
    return s;
}

std::unique_ptr<TextOutputStream> TextOutputStream::Append(const FolderItem& file) {
    auto device = openFile(file, QIODevice::WriteOnly | QIODevice::Append);
    if (!device) return nullptr;
    std::unique_ptr<TextOutputStream> s(new TextOutputStream);
    s->device_ = std::move(device);
    return s;
}

TextOutputStream::~TextOutputStream() { Close(); }

// A failure is sticky: after one short write every later call returns false, even if its own bytes
// were written, and so does Close().
bool TextOutputStream::WriteBytes(const QByteArray& bytes) {
    if (!device_) {
        failed_ = true;
        return false;
    }
    if (device_->write(bytes) != bytes.size()) failed_ = true;
    return !failed_;
}

bool TextOutputStream::Write(const QString& text) {
    if (Encoding == TextEncoding::UTF8) return WriteBytes(text.toUtf8());
    QByteArray bytes;
    bytes.reserve(text.size());
    // Works per UTF-16 unit: U+00E9 becomes byte E9, U+20AC becomes '?', and a character outside
    // the BMP, being a surrogate pair, becomes two.
    for (QChar c : text) bytes.append(c.unicode() <= 0xFF ? char(c.unicode()) : '?');
    return WriteBytes(bytes);
}

bool TextOutputStream::WriteLine(const QString& text) { return Write(text) && WriteBytes("\n"); }

bool TextOutputStream::Close() {
    // Repeated calls return the remembered outcome, so the destructor may follow an explicit
    // Close().
    if (!device_) return !failed_;
    if (auto* f = qobject_cast<QFile*>(device_.get())) {
        // QFile buffers writes and its close() returns nothing, so a full disk may first show up
        // in this flush.
        if (!f->flush()) failed_ = true;
    }
    device_->close();
    device_.reset();
    return !failed_;
}

// ------------------------------------------------------------------- binary

std::unique_ptr<BinaryStream> BinaryStream::Open(const FolderItem& file, bool writable) {
    // ReadWrite creates a missing file, so a writable open can succeed with an empty stream.
    auto device = openFile(file, writable ? QIODevice::ReadWrite : QIODevice::ReadOnly);
    if (!device) return nullptr;
    std::unique_ptr<BinaryStream> s(new BinaryStream);
    s->device_ = std::move(device);
    return s;
}

std::unique_ptr<BinaryStream> BinaryStream::Create(const FolderItem& file) {
    auto device = openFile(file, QIODevice::ReadWrite | QIODevice::Truncate);
    if (!device) return nullptr;
    std::unique_ptr<BinaryStream> s(new BinaryStream);
    s->device_ = std::move(device);
    return s;
}

std::unique_ptr<BinaryStream> BinaryStream::FromBytes(const QByteArray& bytes) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadWrite);
    std::unique_ptr<BinaryStream> s(new BinaryStream);
    s->device_ = std::move(buffer);
    s->memory_ = true;
    return s;
}

BinaryStream::~BinaryStream() { Close(); }

uint64_t BinaryStream::readUnsigned(int bytes) {
    if (!device_) return 0;
    char buffer[8] = {};
    const qint64 n = device_->read(buffer, bytes);
    // A short read gives 0, the same as a stored zero; callers tell them apart by checking
    // Position() and Length() beforehand.
    if (n != bytes) return 0;
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        // Bytes are taken most significant first: 12 34 reads as 0x1234, or as 0x3412 when
        // LittleEndian picks them from the back.
        const int at = LittleEndian ? bytes - 1 - i : i;
        v = (v << 8) | static_cast<uint8_t>(buffer[at]);
    }
    return v;
}

bool BinaryStream::writeUnsigned(uint64_t v, int bytes) {
    if (!device_) return false;
    char buffer[8];
    for (int i = 0; i < bytes; ++i) {
        // Mirrors readUnsigned: 0x1234 in two bytes uses shifts 8, 0 and gives 12 34, or shifts 0,
        // 8 and gives 34 12.
        const int shift = LittleEndian ? 8 * i : 8 * (bytes - 1 - i);
        buffer[i] = char((v >> shift) & 0xFF);
    }
    return device_->write(buffer, bytes) == bytes;
}

uint8_t BinaryStream::ReadUInt8() { return static_cast<uint8_t>(readUnsigned(1)); }
uint16_t BinaryStream::ReadUInt16() { return static_cast<uint16_t>(readUnsigned(2)); }
uint32_t BinaryStream::ReadUInt32() { return static_cast<uint32_t>(readUnsigned(4)); }
uint64_t BinaryStream::ReadUInt64() { return readUnsigned(8); }

QByteArray BinaryStream::Read(qint64 count) {
    if (!device_ || count <= 0) return {};
    // Limiting the count to what is left keeps a huge length field from asking for a huge buffer;
    // a position beyond the end counts as nothing left.
    const qint64 available = device_->size() - device_->pos();
    return device_->read(std::min(count, std::max<qint64>(available, 0)));
}

bool BinaryStream::WriteUInt8(uint8_t v) { return writeUnsigned(v, 1); }
bool BinaryStream::WriteUInt16(uint16_t v) { return writeUnsigned(v, 2); }
bool BinaryStream::WriteUInt32(uint32_t v) { return writeUnsigned(v, 4); }
bool BinaryStream::WriteUInt64(uint64_t v) { return writeUnsigned(v, 8); }

bool BinaryStream::Write(const QByteArray& bytes) {
    return device_ && device_->write(bytes) == bytes.size();
}

qint64 BinaryStream::Position() const { return device_ ? device_->pos() : 0; }
bool BinaryStream::SetPosition(qint64 pos) { return device_ && pos >= 0 && device_->seek(pos); }
qint64 BinaryStream::Length() const { return device_ ? device_->size() : 0; }
// A closed stream counts as ended, so reading loops stop.
bool BinaryStream::EndOfFile() const { return !device_ || device_->pos() >= device_->size(); }

bool BinaryStream::Flush() {
    if (auto* f = qobject_cast<QFile*>(device_.get())) return f->flush();
    return device_ != nullptr;
}

bool BinaryStream::Close() {
    if (!device_ || memory_) return true;  // an in-memory stream keeps its bytes
    const bool ok = Flush();
    device_->close();
    // Without a device, later reads return zero or empty and writes return false.
    device_.reset();
    return ok;
}

// Gives the entire buffer whatever the position, also after Close(); a file stream gives an empty
// array.
QByteArray BinaryStream::Data() const {
    if (auto* b = qobject_cast<QBuffer*>(device_.get())) return b->data();
    return {};
}

}  // namespace framework
