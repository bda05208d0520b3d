#pragma once
// Feeding the reader from a list of lines and collecting the writer's lines.
#include "plist/plistDict.h"
#include "plist/plistFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <memory>

#include <QStringList>

namespace plisttest {

class Lines : public plistLineInput {
public:
    explicit Lines(QStringList lines) : lines_(std::move(lines)) {}
    bool AtEnd() const override { return next_ >= lines_.size(); }
    QString ReadLine() override { return lines_.at(next_++); }
    qsizetype consumed() const { return next_; }

private:
    QStringList lines_;
    qsizetype next_ = 0;
};

class Collect : public plistLineOutput {
public:
    void WriteLine(const QString& line) override { lines.append(line); }
    QStringList lines;
};

// A dictionary node named "root" read from `body` (the lines after "<dict>").
inline plistDictPtr Read(const QStringList& body) {
    auto node = plistDict::Create();
    Lines in(body);
    node->Load(&in, QStringLiteral("root"), false, nullptr, nullptr, true);
    return node;
}

inline QStringList Written(const plistDict& node, int level) {
    Collect out;
    node.Write(out, level);
    return out.lines;
}

// A file "descriptions.plist" holding `bytes`, in a folder of its own.
struct ListOnDisk {
    explicit ListOnDisk(const QByteArray& bytes)
        : path(dir.filePath(QStringLiteral("descriptions.plist"))), written(testsupport::writeFile(path, bytes)) {}
    QTemporaryDir dir;
    QString path;
    bool written;
};

// A file object over a file that does not exist: an empty, bound tree.
class EmptyTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = std::make_unique<plist>(dir.filePath(QStringLiteral("absent.plist")));
        root = file->root;
        root->SetError(false, QString());
    }
    QString Error() const { return file->error ? file->errorMessage : QString(); }

    QTemporaryDir dir;
    std::unique_ptr<plist> file;
    plistDictPtr root;
};

}  // namespace plisttest
