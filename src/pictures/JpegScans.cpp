#include "pictures/JpegScans.h"

#include "pictures/JpegBytes.h"
#include "pictures/PictureWork.h"

#include <QIODevice>

#include <array>
#include <cstring>
#include <vector>

namespace pictures {

namespace {

// The bits of one entropy-coded segment, first bit first: its bytes up to
// the next marker, a stuffed 0xFF 0x00 read as 0xFF.
class Bits {
public:
    explicit Bits(ByteReader& in) : in_(in) {}

    // A new segment (after a restart marker): the bits of the last one are let go.
    void restart() {
        buffer_ = 0;
        count_ = 0;
        marker_ = -1;
    }
    // At least `n` bits in hand when the segment holds them (n <= 56).
    bool fill(int n) {
        while (count_ < n && marker_ < 0) {
            int b = in_.next();
            if (b == 0xFF) {
                int code = in_.next();
                while (code == 0xFF) code = in_.next();
                if (code != 0) {
                    marker_ = code < 0 ? kNoMarker : code;
                    break;
                }
            } else if (b < 0) {
                marker_ = kNoMarker;
                break;
            }
            buffer_ = (buffer_ << 8) | quint64(b);
            count_ += 8;
            watch(b);
        }
        return count_ >= n;
    }
    // From the next whole byte on, whether the bytes are all of one value.
    void watchBytes() {
        first_ = -1;
        oneValue_ = true;
        watching_ = true;
        for (int at = (count_ - count_ % 8) / 8 - 1; at >= 0; --at) watch(int((buffer_ >> (8 * at)) & 0xFF));
    }
    bool bytesOfOneValue() const { return oneValue_; }
    // The next `n` bits (0 <= n <= 16) as a number; -1 when the segment has fewer.
    int take(int n) {
        if (n == 0) return 0;
        if (!fill(n)) return -1;
        count_ -= n;
        return int((buffer_ >> count_) & ((quint64(1) << n) - 1));
    }
    // The next `n` bits without taking them, the segment's end read as ones.
    int peek(int n) {
        fill(n);
        if (count_ >= n) return int((buffer_ >> (count_ - n)) & ((quint64(1) << n) - 1));
        return int(((buffer_ << (n - count_)) | ((quint64(1) << (n - count_)) - 1)) & ((quint64(1) << n) - 1));
    }
    void drop(int n) { count_ -= n; }
    int inHand() const { return count_; }
    // Whether nothing but the fill bits of the last byte is left: fewer
    // than 8 bits, all of them ones; `fill` gets how many.
    bool atEnd(int* fill = nullptr) {
        this->fill(8);
        if (fill) *fill = count_;
        return marker_ >= 0 && count_ < 8 && (buffer_ & ((quint64(1) << count_) - 1)) == (quint64(1) << count_) - 1;
    }
    // Whether the bits left of the byte being read are all ones, as an
    // encoder fills the last byte of its data.
    bool restOfByteIsFill() const {
        const int k = count_ % 8;
        return ((buffer_ >> (count_ - k)) & ((quint64(1) << k) - 1)) == (quint64(1) << k) - 1;
    }
    // Passes over the rest of the segment, to its marker.
    void toMarker() {
        while (marker_ < 0) {
            count_ = 0;
            fill(8);
        }
        count_ = 0;
    }
    // The marker that ends the segment (once it was met): its code, or kNoMarker at the data's end.
    int marker() const { return marker_; }
    static constexpr int kNoMarker = 0x100;

private:
    void watch(int b) {
        if (!watching_) return;
        if (first_ < 0) first_ = b;
        oneValue_ = oneValue_ && b == first_;
    }

    ByteReader& in_;
    quint64 buffer_ = 0;
    int count_ = 0;
    int marker_ = -1;
    bool watching_ = false;
    int first_ = -1;
    bool oneValue_ = true;
};

// A Huffman table, decoded as the standard's canonical codes are: for each
// code length, its largest code and where its symbols begin; codes of up to
// 8 bits looked up at once.
struct Huffman {
    bool defined = false;
    std::array<int, 18> maxCode{};
    std::array<int, 17> firstIndex{};  // of the first code of each length, in `symbols`
    std::array<int, 17> firstCode{};
    std::array<quint8, 256> symbols{};
    std::array<quint8, 256> lookLength{};  // 0: longer than 8 bits
    std::array<quint8, 256> lookSymbol{};

    bool build(const std::array<int, 17>& counts, const quint8* values, int total) {
        int code = 0, index = 0;
        for (int length = 1; length <= 16; ++length) {
            firstIndex[size_t(length)] = index;
            firstCode[size_t(length)] = code;
            code += counts[size_t(length)];
            index += counts[size_t(length)];
            maxCode[size_t(length)] = counts[size_t(length)] ? code - 1 : -1;
            if (code > (1 << length)) return false;
            code <<= 1;
        }
        maxCode[17] = 0x7FFFFFFF;
        if (index != total) return false;
        std::memcpy(symbols.data(), values, size_t(total));
        lookLength.fill(0);
        for (int length = 1; length <= 8; ++length) {
            for (int i = 0; i < counts[size_t(length)]; ++i) {
                const int c = firstCode[size_t(length)] + i;
                const int spread = 1 << (8 - length);
                for (int j = 0; j < spread; ++j) {
                    lookLength[size_t((c << (8 - length)) | j)] = quint8(length);
                    lookSymbol[size_t((c << (8 - length)) | j)] = symbols[size_t(firstIndex[size_t(length)] + i)];
                }
            }
        }
        defined = true;
        return true;
    }

    // The next symbol; -1 for a code no symbol has, or a segment too short.
    int decode(Bits& bits) const {
        const int look = bits.peek(8);
        if (const int length = lookLength[size_t(look)]; length > 0) {
            if (bits.inHand() < length) return -1;
            bits.drop(length);
            return lookSymbol[size_t(look)];
        }
        const int wide = bits.peek(16);
        for (int length = 9; length <= 16; ++length) {
            const int code = wide >> (16 - length);
            if (code <= maxCode[size_t(length)]) {
                if (bits.inHand() < length) return -1;
                bits.drop(length);
                return symbols[size_t(firstIndex[size_t(length)] + code - firstCode[size_t(length)]) & 0xFF];
            }
        }
        return -1;
    }
};

struct Component {
    int id = 0;
    int h = 1;
    int v = 1;
    int quantization = 0;  // its table
    qint64 blocksWide = 0;  // its own blocks, without those that fill the last MCUs
    qint64 blocksHigh = 0;
    qint64 paddedWide = 0;  // with them
    qint64 paddedHigh = 0;
    // For each block, which of its coefficients (in zigzag order) are not
    // zero yet: what a refining scan reads a bit for.
    std::vector<quint64> nonZero;
};

struct ScanComponent {
    Component* component = nullptr;
    const Huffman* dc = nullptr;
    const Huffman* ac = nullptr;
    const std::array<int, 64>* quantized = nullptr;  // its quantization table, in zigzag order
    qint64 dcBefore = 0;  // the DC coefficient of its last block, which the next one's is coded from
};

// A coefficient of s bits as the data codes it (the standard's EXTEND).
int extend(int bits, int s) { return s > 0 && bits < (1 << (s - 1)) ? bits - (1 << s) + 1 : bits; }

// One scan's decoding, block by block, as a decoder reads it (no pixels),
// watching for what no encoder writes: a coefficient larger than the
// transform of any block of samples gives, or a run of zeros that goes past
// the end of its block. Data that decodes so is damaged, wherever it is.
class Scan {
public:
    Scan(Bits& bits, int ss, int se, int ah, int al, int precision, bool progressive)
        : bits_(bits), ss_(ss), se_(se), ah_(ah), al_(al), progressive_(progressive),
          // The transform of samples of `precision` bits gives coefficients
          // of at most 1024 (8 bits); an encoder's rounding adds little.
          largest_((qint64(1024) << std::max(precision - 8, 0)) * 9 / 8) {}

    bool refinesDc() const { return progressive_ && ss_ == 0 && ah_ > 0; }
    // At the end of a segment: a run of blocks without coefficients that
    // would go on past it is no encoder's.
    void segmentEnds() {
        if (eobRun_ > 0 && judging_) impossible_ = true;
    }
    // Whether some block decoded so far holds what no encoder writes.
    bool impossible() const { return impossible_; }
    // Whether the blocks decoded from here on are judged (not those walked
    // for what follows a segment's last block).
    void setJudging(bool judging) { judging_ = judging; }

    // One block of `part` at (x, y) of its component; blocks past the
    // component's (walked for what follows its data) have no history.
    bool block(ScanComponent& part, qint64 x, qint64 y) {
        Component& c = *part.component;
        quint64 spare = 0;
        quint64& nonZero = (!c.nonZero.empty() && x < c.paddedWide && y < c.paddedHigh)
                               ? c.nonZero[size_t(y * c.paddedWide + x)]
                               : spare;
        if (!progressive_) return sequentialBlock(part);
        if (ss_ == 0) return ah_ > 0 ? bits_.take(1) >= 0 : dc(part);
        return ah_ == 0 ? firstAcBlock(part, nonZero) : refiningAcBlock(part, nonZero);
    }

    // The next restart interval: what the last one carried over is let go.
    void restart(std::vector<ScanComponent>& parts) {
        eobRun_ = 0;
        for (ScanComponent& part : parts) part.dcBefore = 0;
        bits_.restart();
    }

private:
    void judge(qint64 coefficient, int k, const ScanComponent& part) {
        if (judging_ && (k > 63 || std::abs(coefficient) > largest_ ||
                         std::abs(coefficient) * (*part.quantized)[size_t(k)] > largest_))
            impossible_ = true;
    }

    bool dc(ScanComponent& part) {
        const int s = part.dc->decode(bits_);
        if (s < 0 || s > 16) return false;
        const int bits = bits_.take(s);
        if (bits < 0) return false;
        part.dcBefore += extend(bits, s);
        judge(part.dcBefore * (qint64(1) << al_), 0, part);
        return true;
    }

    bool sequentialBlock(ScanComponent& part) { return dc(part) && acBand(part, 1, 63, /*runs=*/false, spare_); }

    bool firstAcBlock(ScanComponent& part, quint64& nonZero) {
        if (eobRun_ > 0) {
            --eobRun_;
            return true;
        }
        return acBand(part, ss_, se_, /*runs=*/true, nonZero);
    }

    // The AC coefficients `first` to `last` of a block, shifted up by the
    // scan's approximation (none for a sequential scan). A band ends with
    // its last coefficient or an end-of-band code; with `runs` (a
    // progressive scan) that code may say how many blocks after it have
    // none in the band either.
    bool acBand(ScanComponent& part, int first, int last, bool runs, quint64& nonZero) {
        for (int k = first; k <= last; ++k) {
            const int rs = part.ac->decode(bits_);
            if (rs < 0) return false;
            const int r = rs >> 4, size = rs & 15;
            if (size) {
                k += r;
                const int bits = bits_.take(size);
                if (bits < 0) return false;
                judge(qint64(extend(bits, size)) * (qint64(1) << al_), k > last ? 64 : k, part);
                if (k < 64) nonZero |= quint64(1) << k;
            } else if (r == 15) {
                k += 15;
            } else {
                if (runs) {
                    const int extra = bits_.take(r);
                    if (extra < 0) return false;
                    eobRun_ = (1 << r) + extra - 1;
                }
                break;
            }
        }
        return true;
    }

    bool refiningAcBlock(const ScanComponent& part, quint64& nonZero) {
        int k = ss_;
        const auto given = [&nonZero](int at) { return at < 64 && ((nonZero >> at) & 1); };
        if (eobRun_ == 0) {
            for (; k <= se_; ++k) {
                const int rs = part.ac->decode(bits_);
                if (rs < 0) return false;
                int r = rs >> 4;
                const int size = rs & 15;
                if (size) {
                    if (bits_.take(1) < 0) return false;  // its sign
                } else if (r != 15) {
                    const int extra = bits_.take(r);
                    if (extra < 0) return false;
                    eobRun_ = (1 << r) + extra;
                    break;
                }
                do {
                    if (given(k)) {
                        if (bits_.take(1) < 0) return false;
                    } else if (--r < 0) {
                        break;
                    }
                    ++k;
                } while (k <= se_);
                if (size && k > se_ && judging_) impossible_ = true;  // a coefficient past the band
                if (size && k < 64) nonZero |= quint64(1) << k;
            }
        }
        if (eobRun_ > 0) {
            for (; k <= se_; ++k)
                if (given(k) && bits_.take(1) < 0) return false;
            --eobRun_;
        }
        return true;
    }

    Bits& bits_;
    int ss_, se_, ah_, al_;
    bool progressive_;
    qint64 largest_;
    int eobRun_ = 0;
    quint64 spare_ = 0;  // what a sequential scan's blocks would mark (nothing reads it)
    bool judging_ = true;
    bool impossible_ = false;
};

int divUp(qint64 a, qint64 b) { return int((a + b - 1) / b); }

}  // namespace

bool jpegDataLeftUnread(QIODevice& device, int scanLimit) {
    ByteReader in(device);
    if (in.next() != 0xFF || in.next() != 0xD8) return false;
    std::array<Huffman, 8> tables;  // DC 0..3, then AC 0..3
    std::array<std::array<int, 64>, 4> quantization{};
    int precision = 8;
    std::vector<Component> components;
    qint64 width = 0, height = 0;
    int hMax = 1, vMax = 1;
    bool progressive = false;
    qint64 restartInterval = 0;
    int scans = 0;
    int pending = -1;  // a marker already read (at the end of a scan's data)
    for (;;) {
        int marker = pending;
        pending = -1;
        if (marker < 0) {
            int b = 0;
            do {
                b = in.next();
            } while (b >= 0 && b != 0xFF);
            do {
                marker = in.next();
            } while (marker == 0xFF);
            if (marker < 0) return false;
        }
        if (marker == 0xD9 || marker == Bits::kNoMarker) return false;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        const int high = in.next(), low = in.next();
        if (low < 0) return false;
        const int length = ((high << 8) | low) - 2;
        if (length < 0) return false;
        QByteArray body;
        if (marker == 0xC4 || marker == 0xDA || marker == 0xDD || marker == 0xDB || (marker >= 0xC0 && marker <= 0xCF)) {
            body.resize(length);
            for (int i = 0; i < length; ++i) {
                const int b = in.next();
                if (b < 0) return false;
                body[i] = char(b);
            }
        } else {
            if (!in.skip(length)) return false;
            continue;
        }
        const auto at = [&body](int i) { return i < body.size() ? int(static_cast<unsigned char>(body[i])) : -1; };
        if (marker == 0xC4) {
            for (int i = 0; i < body.size();) {
                const int which = at(i);
                std::array<int, 17> counts{};
                int total = 0;
                for (int l = 1; l <= 16; ++l) total += counts[size_t(l)] = std::max(at(i + l), 0);
                if ((which >> 4) > 1 || (which & 15) > 3 || total > 256 || i + 17 + total > body.size()) return false;
                Huffman& table = tables[size_t(((which >> 4) * 4) + (which & 15))];
                if (!table.build(counts, reinterpret_cast<const quint8*>(body.constData()) + i + 17, total))
                    return false;
                i += 17 + total;
            }
        } else if (marker == 0xDB) {
            for (int i = 0; i < body.size();) {
                const int which = at(i), wide = which >> 4;
                if ((which & 15) > 3 || wide > 1 || i + 1 + 64 * (wide + 1) > body.size()) return false;
                for (int k = 0; k < 64; ++k)
                    quantization[size_t(which & 15)][size_t(k)] =
                        wide ? (at(i + 1 + 2 * k) << 8) | at(i + 2 + 2 * k) : at(i + 1 + k);
                i += 1 + 64 * (wide + 1);
            }
        } else if (marker == 0xDD) {
            if (body.size() < 2) return false;
            restartInterval = (at(0) << 8) | at(1);
        } else if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            if (!components.empty() || body.size() < 6) return false;
            progressive = marker == 0xC2;
            precision = at(0);
            if (precision != 8 && precision != 12) return false;
            height = (at(1) << 8) | at(2);
            width = (at(3) << 8) | at(4);
            const int count = at(5);
            if (width <= 0 || height <= 0 || count < 1 || count > 4 || body.size() < 6 + 3 * count) return false;
            if (!tooLargeReason(width, height).isEmpty()) return false;
            for (int c = 0; c < count; ++c) {
                Component component;
                component.id = at(6 + 3 * c);
                component.h = at(7 + 3 * c) >> 4;
                component.v = at(7 + 3 * c) & 15;
                component.quantization = at(8 + 3 * c);
                if (component.quantization > 3 || component.h < 1 || component.h > 4 || component.v < 1 || component.v > 4) return false;
                hMax = std::max(hMax, component.h);
                vMax = std::max(vMax, component.v);
                components.push_back(component);
            }
            const qint64 mcusWide = divUp(width, 8 * hMax), mcusHigh = divUp(height, 8 * vMax);
            for (Component& c : components) {
                c.blocksWide = divUp(divUp(width * c.h, hMax), 8);
                c.blocksHigh = divUp(divUp(height * c.v, vMax), 8);
                c.paddedWide = mcusWide * c.h;
                c.paddedHigh = mcusHigh * c.v;
                if (progressive) c.nonZero.assign(size_t(c.paddedWide * c.paddedHigh), 0);
            }
        } else if (marker != 0xDA) {
            return false;  // another kind of frame: lossless, hierarchical, arithmetic
        } else {
            if (components.empty() || ++scans > scanLimit) return false;
            const int count = at(0);
            if (count < 1 || count > 4 || body.size() < 1 + 2 * count + 3) return false;
            std::vector<ScanComponent> parts;
            for (int i = 0; i < count; ++i) {
                ScanComponent part;
                for (Component& c : components)
                    if (c.id == at(1 + 2 * i)) part.component = &c;
                const int selectors = at(2 + 2 * i);
                if (!part.component || (selectors >> 4) > 3 || (selectors & 15) > 3) return false;
                part.dc = &tables[size_t(selectors >> 4)];
                part.ac = &tables[size_t(4 + (selectors & 15))];
                part.quantized = &quantization[size_t(part.component->quantization)];
                parts.push_back(part);
            }
            const int ss = at(1 + 2 * count), se = at(2 + 2 * count), ah = at(3 + 2 * count) >> 4,
                      al = at(3 + 2 * count) & 15;
            if (ss > 63 || se > 63 || ss > se) return false;
            const bool needsDc = !progressive || ss == 0;
            const bool needsAc = !progressive || ss > 0;
            for (const ScanComponent& part : parts)
                if ((needsDc && !(progressive && ah > 0) && !part.dc->defined) || (needsAc && !part.ac->defined))
                    return false;

            Bits bits(in);
            Scan scan(bits, ss, se, ah, al, precision, progressive);
            const bool interleaved = count > 1;
            const Component& only = *parts.front().component;
            const qint64 mcusWide = interleaved ? divUp(width, 8 * hMax) : only.blocksWide;
            const qint64 mcus = interleaved ? mcusWide * divUp(height, 8 * vMax) : only.blocksWide * only.blocksHigh;
            const auto mcu = [&](qint64 m) {
                const qint64 x = m % mcusWide, y = m / mcusWide;
                if (!interleaved) return scan.block(parts.front(), x, y);
                for (ScanComponent& part : parts)
                    for (int j = 0; j < part.component->v; ++j)
                        for (int i = 0; i < part.component->h; ++i)
                            if (!scan.block(part, x * part.component->h + i, y * part.component->v + j)) return false;
                return true;
            };
            // After the last block of a segment: whether what is left of it
            // is coded data. An encoder ends its data with the last block,
            // filling the byte with ones: so bits of the byte that are not
            // ones are data, and what follows them is too when it decodes as
            // further whole blocks that end with such a fill (padding of
            // zeros, or of bytes ending with a zero bit, never does). Blocks
            // that end right at a byte's end leave no fill to tell by: they
            // are data unless their bytes are one value repeated, which holds
            // no picture (padding of zeros decodes as blocks, one after
            // another). And a scan whose blocks hold what no encoder writes
            // is damaged whatever follows it.
            const auto holdsMoreBlocks = [&](qint64 from) {
                scan.segmentEnds();
                if (scan.impossible()) return true;
                if (scan.refinesDc() || bits.atEnd()) return false;
                if (!bits.restOfByteIsFill()) return true;
                scan.setJudging(false);
                bits.watchBytes();
                bool more = false;
                for (qint64 m = from;; ++m) {
                    if (!mcu(m)) break;
                    int fill = 0;
                    if (bits.atEnd(&fill)) {
                        more = fill > 0 || !bits.bytesOfOneValue();
                        break;
                    }
                }
                scan.setJudging(true);
                return more;
            };
            for (qint64 m = 0; m < mcus; ++m) {
                if (restartInterval > 0 && m > 0 && m % restartInterval == 0) {
                    if (holdsMoreBlocks(mcus)) return true;
                    bits.toMarker();
                    if (bits.marker() < 0xD0 || bits.marker() > 0xD7) return false;
                    scan.restart(parts);
                }
                if (!mcu(m)) return false;
            }
            if (holdsMoreBlocks(mcus)) return true;
            bits.toMarker();
            pending = bits.marker();
        }
    }
}

}  // namespace pictures
