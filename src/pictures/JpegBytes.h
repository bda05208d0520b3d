#pragma once
// Reading a JPEG's data byte by byte, for the walks that look at every byte
// of it (its extent, its scans).
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <memory>

namespace pictures {

// The bytes of a device read in pieces, for walks that look at every byte.
class ByteReader {
public:
    explicit ByteReader(QIODevice& device) : device_(device), piece_(new char[kPiece]) {}
    // The next byte, or -1 at the end of the data.
    int next() {
        if (at_ == size_ && !fill()) return -1;
        return static_cast<unsigned char>(piece_[at_++]);
    }
    // The next byte without taking it.
    int peek() {
        if (at_ == size_ && !fill()) return -1;
        return static_cast<unsigned char>(piece_[at_]);
    }
    // Skips `count` bytes; false when the data ends first.
    bool skip(qint64 count) {
        const qint64 buffered = std::min<qint64>(count, size_ - at_);
        at_ += buffered;
        count -= buffered;
        return count == 0 || device_.skip(count) == count;
    }
    // Takes the bytes up to the next 0xFF (not taken); false at the end of
    // the data. `taken` grows by the bytes passed over.
    bool toNextFF(qint64& taken) {
        for (;;) {
            if (at_ == size_ && !fill()) return false;
            const char* from = piece_.get() + at_;
            const void* ff = std::memchr(from, 0xFF, size_t(size_ - at_));
            const qint64 end = ff ? static_cast<const char*>(ff) - piece_.get() : size_;
            taken += end - at_;
            at_ = end;
            if (ff) return true;
        }
    }

private:
    bool fill() {
        size_ = std::max<qint64>(device_.read(piece_.get(), kPiece), 0);
        at_ = 0;
        return size_ > 0;
    }
    static constexpr qint64 kPiece = 64 * 1024;
    QIODevice& device_;
    std::unique_ptr<char[]> piece_;
    qint64 at_ = 0;
    qint64 size_ = 0;
};

}  // namespace pictures
