#pragma once
// Helpers of the picture tests: a private temporary folder per test, and a
// tiny GIF file written byte by byte (Qt reads GIF but does not write it).
#include "support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace picturestest {

// A 1x1 GIF89a picture: white, the one colour of a two-entry palette.
inline QByteArray tinyGif() {
    static const unsigned char bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00,  // screen 1x1, 2-colour table
        0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00,                                     // white, black
        0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,             // image 1x1 at 0,0
        0x02, 0x02, 0x44, 0x01, 0x00,                                           // LZW min 2, data
        0x3B};
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

class TempFolderTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString path(const QString& rel) const { return QDir(tmp.path()).filePath(rel); }
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
};

}  // namespace picturestest
