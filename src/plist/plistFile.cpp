// The property-list file: choosing the file, the head lines, loading and
// saving, and the conversion of binary lists.
#include "plist/plistFile.h"

#include "plist/plistFiles.h"

#include "framework/AtomicFile.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>

namespace {

// Lines of a text taken from memory; CR, LF and CRLF all end a line.
class TextLines : public plistLineInput {
public:
    explicit TextLines(const QString& text) : text_(text) {}
    bool AtEnd() const override { return pos_ >= text_.size(); }
    QString ReadLine() override {
        const qsizetype start = pos_;
        while (pos_ < text_.size() && text_.at(pos_) != u'\n' && text_.at(pos_) != u'\r') ++pos_;
        const QString line = text_.mid(start, pos_ - start);
        if (pos_ < text_.size()) {
            if (text_.at(pos_) == u'\r' && pos_ + 1 < text_.size() && text_.at(pos_ + 1) == u'\n') ++pos_;
            ++pos_;
        }
        return line;
    }

private:
    const QString& text_;
    qsizetype pos_ = 0;
};

plist::DebugHandler& DebugHandlerSlot() {
    static plist::DebugHandler handler;
    return handler;
}

}  // namespace

QStringList plist::DefaultHeaders() {
    return {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"),
        QStringLiteral("<plist version=\"1.0\">"),
        QStringLiteral("<dict>"),
    };
}

void plist::SetDebugHandler(DebugHandler handler) { DebugHandlerSlot() = std::move(handler); }

void plist::ShowDebugMessage(const QString& message) const {
    if (DebugHandlerSlot()) {
        DebugHandlerSlot()(message);
    } else {
        qDebug().noquote() << "plist:" << message;
    }
}

plist::plist(const QString& file) : plist(file, file) {}

plist::plist(const QString& file, const QString& alternative) : owner_(std::make_shared<plistOwner>()) {
    owner_->file = this;
    Load(file, alternative);
}

plist::~plist() { owner_->file = nullptr; }

void plist::FailedLoad(LoadState state, const QString& message) {
    state_ = state;
    loadError_ = message;
    error = true;
    errorMessage = message;
    // A new top node, so that nothing read before the failure stays below it:
    // the callers' defaults apply, and the next save writes a complete, valid
    // file.
    headers = DefaultHeaders();
    root = plistDict::Create();
    root->Load(nullptr, QStringLiteral("root"), false, nullptr, this, false);
}

void plist::Load(const QString& file, const QString& alternative) {
    root = plistDict::Create();
    savePath = QFileInfo(file).absoluteFilePath();
    const QString toRead = QFileInfo::exists(file) ? file : alternative;
    const QString absolute = QFileInfo(toRead).absoluteFilePath();
    readPath_ = absolute;
    if (!QFileInfo::exists(toRead)) {
        FailedLoad(LoadState::Missing, absolute + QStringLiteral(" does not exist"));
        return;
    }
    QByteArray bytes;
    QString why;
    if (!plistFiles::ReadWholeFile(absolute, bytes, &why)) {
        FailedLoad(LoadState::Unreadable, why);
        return;
    }
    QString text;
    if (bytes.startsWith("bplist")) {
        isBinary = true;
        org = absolute;
        QString why;
        if (!plistFiles::BinaryToXml(bytes, text, &why)) {
            FailedLoad(LoadState::Unreadable, why);
            return;
        }
    } else {
        text = plistFiles::DecodeText(bytes, latin1_);
    }
    plistDict::ReadEnd end = plistDict::ReadEnd::Closed;
    if (!ReadText(text, QStringLiteral("root"), end)) {
        FailedLoad(LoadState::Unreadable, QStringLiteral("Not a plist file"));
        return;
    }
    if (end == plistDict::ReadEnd::TooDeep) {
        FailedLoad(LoadState::Unreadable, plistFiles::TooDeepText());
        return;
    }
    // The reader takes whatever lines there are. A list that ends before its
    // closing lines keeps what it read, but must not pass for a whole one:
    // saving it would drop the rest.
    if (end == plistDict::ReadEnd::CutShort || (!isBinary && !bytes.trimmed().endsWith("</plist>"))) {
        state_ = LoadState::CutShort;
        error = true;
        errorMessage = absolute + QStringLiteral(" is incomplete");
    }
}

QString plist::LoadReport() const {
    switch (state_) {
    case LoadState::CutShort:
        return QStringLiteral("\"%1\" is cut short: it ends before its closing lines. What it holds up to the cut is "
                              "used; it is not saved, so that nothing after the cut is lost.")
            .arg(readPath_);
    case LoadState::Unreadable:
        return QStringLiteral("\"%1\" could not be read (%2); it is left as it is.").arg(readPath_, loadError_);
    case LoadState::Read:
    case LoadState::Missing:
        break;
    }
    return QString();
}

bool plist::ReadText(const QString& text, const QString& nodeName, plistDict::ReadEnd& end) {
    TextLines lines(text);
    QString current;
    QStringList head;
    while (!lines.AtEnd() && !plistText::Same(current, QStringLiteral("<dict>"))) {
        current = lines.ReadLine();
        head.append(current);
    }
    if (!plistText::Same(current, QStringLiteral("<dict>"))) return false;
    headers += head;
    end = root->Load(&lines, nodeName, false, nullptr, this, true);
    return true;
}

void plist::Save(bool cleanup) {
    if (state_ == LoadState::CutShort) {
        error = true;
        errorMessage = LoadReport();
        return;
    }
    plistTextOutput body(u'\n');
    root->Write(body, 1);
    body.WriteLine(QStringLiteral("</dict>"));
    body.WriteLine(QStringLiteral("</plist>"));
    auto withHead = [&body](const QStringList& head) {
        plistTextOutput out(u'\n');
        for (const QString& line : head) out.WriteLine(line);
        return out.text + body.text;
    };
    const QString text = withHead(headers);

    // A file that was not UTF-8 is written back byte for byte, unless a text
    // set since then has characters one byte cannot hold: then the whole list
    // goes out as UTF-8 rather than losing those characters.
    const bool oneByte =
        latin1_ && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
    QByteArray bytes = oneByte ? text.toLatin1() : text.toUtf8();
    // With `validOnly`, only a property list is written. The head kept from
    // the file read may not make one (lines before "<dict>" that were not a
    // list's head, one byte a character under a head that declares UTF-8):
    // then the list goes out as UTF-8, under that head or else under the
    // head of a new file.
    QString invalid = validOnly ? plistFiles::CheckList(bytes) : QString();
    for (const QString& candidate : {text, withHead(DefaultHeaders())}) {
        if (invalid.isEmpty()) break;
        bytes = candidate.toUtf8();
        invalid = plistFiles::CheckList(bytes);
    }
    if (!invalid.isEmpty()) {
        error = true;
        errorMessage = QStringLiteral("Not saved, it would not be a property list: ") + invalid;
        return;
    }
    if (isBinary) {
        QByteArray binary;
        // When the text cannot be converted the list is written as XML: any
        // reader of property lists reads it, and nothing is lost.
        if (plistFiles::XmlToBinary(bytes, binary)) bytes = binary;
    }
    QString why;
    if (!framework::WriteFileAtomically(savePath, bytes, &why)) {
        error = true;
        errorMessage = QStringLiteral("Could not open file for saving: ") + why;
    }
    if (cleanup) Cleanup();
}

void plist::Cleanup() {}
