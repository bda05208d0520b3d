/*
 * Checks the framework's text and binary streams against exact bytes, both in memory and through
 * files in a temporary folder that goes when its test ends. The text cases cover splitting into
 * lines, choice of encoding and appending; the binary cases cover byte order, position and short
 * reads. Streams come from factory calls whose result is tested before use, since a file that
 * can't be opened yields a null pointer.
 */
#include "framework/Failure.h"
#include "framework/Streams.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using framework::BinaryStream;
using framework::FolderItem;
using framework::TextInputStream;
using framework::TextOutputStream;

namespace {

// Asks for the end before each read, so empty input gives no lines at all, while a lone line end
// gives one empty line.
QStringList readLines(TextInputStream& s) {
    QStringList lines;
    while (!s.EndOfFile()) lines << s.ReadLine();
    return lines;
}

struct LineCase {
    const char* name;
    QByteArray bytes;
    QStringList lines;
};

TEST(TextInputStream, LineEndsCrLfAndCrLfAreAllAccepted) {
    // A line end closes a line and doesn't begin another, so a trailing one adds nothing. In
    // "a\n\nb\r\r\nc" the first CR ends "b", and the CR LF after it counts as one end, giving a
    // single empty line before "c".
    const LineCase cases[] = {
        {"LF", "one\ntwo\nthree", {"one", "two", "three"}},
        {"CR", "one\rtwo\rthree\r", {"one", "two", "three"}},
        {"CRLF", "one\r\ntwo\r\nthree\r\n", {"one", "two", "three"}},
        {"mixed", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"empty lines", "a\n\nb\r\r\nc", {"a", "", "b", "", "c"}},
        {"CR then LF pair counts once", "x\r\n\r\ny", {"x", "", "y"}},
        {"lone end", "\n", {""}},
        {"nothing", "", {}},
        {"BOM", "\xEF\xBB\xBFkey\nvalue", {"key", "value"}},
    };
    QTemporaryDir tmp;
    for (const LineCase& c : cases) {
        const QString path = tmp.path() + "/f.txt";
        ASSERT_TRUE(testsupport::writeFile(path, c.bytes));
        auto s = TextInputStream::Open(FolderItem(path));
        ASSERT_TRUE(s) << c.name;
        EXPECT_EQ(readLines(*s), c.lines) << c.name;
        EXPECT_EQ(s->ReadLine(), QString()) << c.name;  // past the end
    }
}

TEST(TextInputStream, DecodesUtf8AndFallsBackToLatin1) {
    auto s = TextInputStream::FromBytes("\xC3\xA9t\xC3\xA9\n\xE9t\xE9\nrest\r\nof it");
    EXPECT_EQ(s->ReadLine(), QStringLiteral(u"été"));
    EXPECT_EQ(s->ReadLine(), QStringLiteral(u"été"));  // Latin-1 bytes
    EXPECT_EQ(s->ReadAll(), QStringLiteral("rest\r\nof it"));
    EXPECT_TRUE(s->EndOfFile());

    auto latin = TextInputStream::FromBytes("\xC3\xA9");
    // A set encoding overrides the detection: C3 A9 would be one "é" in UTF-8 but becomes two
    // characters here.
    latin->Encoding = framework::TextEncoding::Latin1;
    EXPECT_EQ(latin->ReadLine(), QStringLiteral(u"Ã©"));
}

TEST(TextInputStream, MissingFileGivesNoStream) {
    QTemporaryDir tmp;
    EXPECT_EQ(TextInputStream::Open(FolderItem(tmp.path() + "/none")), nullptr);
    EXPECT_THROW(TextInputStream::Open(FolderItem()), framework::NilObjectException);
}

TEST(TextOutputStream, WritesLinesWithLfAndAppends) {
    QTemporaryDir tmp;
    const FolderItem f(tmp.path() + "/out.txt");
    {
        auto out = TextOutputStream::Create(f);
        ASSERT_TRUE(out);
        EXPECT_TRUE(out->WriteLine(QStringLiteral(u"été")));
        EXPECT_TRUE(out->Write("end"));
        EXPECT_TRUE(out->Close());
    }
    EXPECT_EQ(testsupport::readFile(f.AbsolutePath()), QByteArray("\xC3\xA9t\xC3\xA9\nend"));
    {
        auto out = TextOutputStream::Append(f);
        ASSERT_TRUE(out);
        out->Encoding = framework::TextEncoding::Latin1;
        EXPECT_TRUE(out->WriteLine(QStringLiteral(u"|été€")));
        EXPECT_TRUE(out->Close());
    }
    // "end" had no line end, so the appended text follows it directly; "€" has no Latin-1 code and
    // becomes "?".
    EXPECT_EQ(testsupport::readFile(f.AbsolutePath()), QByteArray("\xC3\xA9t\xC3\xA9\nend|\xE9t\xE9?\n"));
    EXPECT_EQ(TextOutputStream::Create(FolderItem(tmp.path() + "/no/such/dir.txt")), nullptr);
}

TEST(BinaryStream, BigEndianIntegersByHand) {
    auto s = BinaryStream::FromBytes();
    s->WriteUInt8(0x01);
    s->WriteUInt16(0x0203);
    s->WriteUInt32(0x04050607);
    s->WriteUInt64(0x08090A0B0C0D0E0FULL);
    s->WriteInt16(-2);
    s->Write("xyz");
    // 1 + 2 + 4 + 8 + 2 + 3 = 20 bytes, with -2 stored as FF FE in two's complement.
    EXPECT_EQ(s->Data(), QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\xFF\xFE"
                                    "xyz",
                                    20));
    EXPECT_EQ(s->Length(), 20);
    // Reads and writes share one position, which the writes left at the end.
    ASSERT_TRUE(s->SetPosition(0));
    EXPECT_EQ(s->ReadUInt8(), 0x01);
    EXPECT_EQ(s->ReadUInt16(), 0x0203);
    EXPECT_EQ(s->ReadUInt32(), 0x04050607u);
    EXPECT_EQ(s->ReadUInt64(), 0x08090A0B0C0D0E0FULL);
    EXPECT_EQ(s->ReadInt16(), -2);
    EXPECT_EQ(s->Position(), 17);
    EXPECT_EQ(s->Read(10), QByteArray("xyz"));  // short at the end
    EXPECT_TRUE(s->EndOfFile());
    // A read past the end gives 0, the same as a stored zero, so only EndOfFile tells them apart.
    EXPECT_EQ(s->ReadUInt32(), 0u);

    auto le = BinaryStream::FromBytes("\x01\x02\x03\x04");
    le->LittleEndian = true;
    EXPECT_EQ(le->ReadUInt32(), 0x04030201u);
}

TEST(BinaryStream, FileReadWrite) {
    QTemporaryDir tmp;
    const FolderItem f(tmp.path() + "/b.bin");
    {
        auto s = BinaryStream::Create(f);
        ASSERT_TRUE(s);
        s->WriteUInt32(0xDEADBEEF);
        EXPECT_TRUE(s->Close());
    }
    auto r = BinaryStream::Open(f);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Length(), 4);
    EXPECT_EQ(r->ReadUInt32(), 0xDEADBEEFu);
    EXPECT_TRUE(r->EndOfFile());
    EXPECT_FALSE(r->WriteUInt8(1));  // opened for reading
    EXPECT_EQ(BinaryStream::Open(FolderItem(tmp.path() + "/none")), nullptr);
}

}  // namespace
