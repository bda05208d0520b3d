// The property-list file: choosing the file, the head lines, loading and
// saving, and the conversion of binary lists.
#include "plist/plistFile.h"

#include "plist/plistFiles.h"
#include "plist/plistXmlReader.h"

#include "framework/AtomicFile.h"
#include "framework/RegularFiles.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <vector>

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

plist::plist(const QString& file, const ReadOptions& options)
    : options_(options), owner_(std::make_shared<plistOwner>()) {
    owner_->file = this;
    owner_->keysIgnoreCase = options.keysIgnoreCase;
    Load(file, file);
}

plist::plist(const QString& file, const QString& alternative) : owner_(std::make_shared<plistOwner>()) {
    owner_->file = this;
    Load(file, alternative);
}

plist::~plist() { owner_->file = nullptr; }

void plist::FailedLoad(LoadState state, const QString& message, const QString& reason) {
    state_ = state;
    loadError_ = reason.isEmpty() ? message : reason;
    error = true;
    errorMessage = message;
    // A new top node, so that nothing read before the failure stays below it:
    // the callers' defaults apply, and the next save writes a complete, valid
    // file.
    headers = DefaultHeaders();
    NewRoot();
}

void plist::NewRoot() {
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
    if (bytes.startsWith("bplist")) {
        isBinary = true;
        org = absolute;
        QString text, why;
        if (!plistFiles::BinaryToXml(bytes, text, &why)) {
            FailedLoad(LoadState::Unreadable, why);
            return;
        }
        // Read as a list in XML is: a key may hold a line break (so may a
        // file's name), which the line reader would cut.
        ReadXml(text.toUtf8(), absolute);
        return;
    }
    ReadXml(bytes, absolute);
}

// Builds the tree of a list from what the strict reader hands on, as the
// line reader builds it from the writer's lines: array elements keyed by
// their positions, a key given again in a dictionary holding what it was
// given last (with no node of an earlier value left below it), Booleans
// as "true" and "false", the line breaks of a string as CR with each line's
// leading control characters dropped (its indent), data without white
// space, numbers and dates without the white space around them.
class plistTreeBuilder : public plistFiles::ListSink {
public:
    explicit plistTreeBuilder(plistDict* root) : root_(root) {}

    // Once the reader has ended: what a read cut short left open is made
    // complete as far as it goes.
    void Finish() {
        for (Frame& f : frames_) f.made.Compact(*f.node);
        frames_.clear();
    }

    void Open(bool array) override {
        if (frames_.empty()) {
            frames_.emplace_back(root_);
            return;
        }
        Frame& f = frames_.back();
        plistDict& node = *f.node;
        const QString key = NextKey();
        if (!node.isArray) f.made.Replace(node, key, true);
        node.types.SetValue(key, array ? QStringLiteral("array") : QStringLiteral("dict"));
        if (node.isArray) node.values.Remove(key);
        plistDict* child = node.NewChild(key, array).get();
        if (!node.isArray) f.made.Made(node, key);
        frames_.emplace_back(child);  // `f` is not used past this point
    }

    void Close() override {
        Frame& f = frames_.back();
        plistDict& node = *f.node;
        f.made.Compact(node);
        // The line reader counts the closing line too.
        if (node.isArray && node.count() > 0) ++node.indexOf;
        frames_.pop_back();
    }

    void Key(const QString& key) override { frames_.back().key = key; }

    void Value(QStringView element, const QString& text) override {
        Frame& f = frames_.back();
        plistDict& node = *f.node;
        const QString key = NextKey();
        if (!node.isArray) f.made.Replace(node, key, false);
        if (element == u"true" || element == u"false") {
            node.types.SetValue(key, QStringLiteral("boolean"));
            f.made.SetText(node, key, element.toString());
            return;
        }
        node.types.SetValue(key, element.toString());
        if (element == u"string") {
            f.made.SetText(node, key, Lines(text));
        } else if (element == u"data") {
            QString kept;
            kept.reserve(text.size());
            for (const QChar c : text)
                if (!c.isSpace()) kept += c;
            f.made.SetText(node, key, kept);
        } else {
            f.made.SetText(node, key, text.trimmed());
        }
    }

private:
    struct Frame {
        explicit Frame(plistDict* n) : node(n) {}
        plistDict* node;
        QString key;
        plistReadNodes made;  // the nodes made under the node's keys
    };

    QString NextKey() {
        Frame& f = frames_.back();
        if (!f.node->isArray) return f.key;
        return QString::number(++f.node->indexOf);
    }

    static QString Lines(const QString& text) {
        if (!text.contains(u'\n')) return text;
        QString joined;
        joined.reserve(text.size());
        bool lineStart = false;
        for (const QChar c : text) {
            if (c == u'\n') {
                joined += u'\r';
                lineStart = true;
            } else if (!(lineStart && c.unicode() < 32)) {
                joined += c;
                lineStart = false;
            }
        }
        return joined;
    }

    plistDict* root_;
    std::vector<Frame> frames_;
};

void plist::ReadXml(const QByteArray& bytes, const QString& absolute) {
    using Outcome = plistFiles::XmlOutcome;
    const plistFiles::DecodedText decoded = plistFiles::DecodeText(bytes);
    latin1_ = decoded.latin1;
    const QString& text = decoded.text;
    // A list in UTF-8 or Latin-1 is read from its text, with the bare "&" of
    // older versions mended; one in another encoding from its bytes, as every
    // XML reader reads it (an encoding this system does not know, or bytes
    // that are not in it, make it none).
    const bool otherEncoding = decoded.otherEncoding;
    const QString mended = otherEncoding ? QString() : plistFiles::EscapeBareAmpersands(text);
    const auto xmlReader = otherEncoding ? std::make_unique<QXmlStreamReader>(bytes)
                                         : std::make_unique<QXmlStreamReader>(mended);
    QXmlStreamReader& xml = *xmlReader;
    plistFiles::XmlRules rules;
    rules.bareTop = true;
    rules.longestText = options_.longestText;
    NewRoot();
    plistTreeBuilder builder(root.get());
    const Outcome outcome = plistFiles::ReadXmlList(xml, otherEncoding ? text : mended, rules, &builder);
    builder.Finish();

    if (outcome.end == Outcome::End::Damaged) {
        // A list whose entities expand it past bounds is refused like any
        // list that is none.
        const bool notAList = outcome.fault == Outcome::Fault::NotAList || outcome.fault == Outcome::Fault::TooLarge;
        const QString message = notAList ? QStringLiteral("Not a plist file") : outcome.reason;
        const QString reason = notAList ? message + QStringLiteral(": ") + outcome.why : outcome.why;
        FailedLoad(LoadState::Unreadable, message, reason);
        // Nothing is taken of a list nested too deep, nor of one whose
        // entities expand it past bounds: the line reader would read their
        // references as the text itself.
        const bool salvage = outcome.fault != Outcome::Fault::TooDeep && outcome.fault != Outcome::Fault::TooLarge;
        if (options_.salvage && salvage && Salvage(text)) state_ = LoadState::Damaged;
        return;
    }
    // The head: the file's lines before its top dictionary, which the
    // program writes on a line of its own, inside a <plist> element. A list
    // in another encoding than UTF-8 or Latin-1 is written in UTF-8, under the
    // head of a new file.
    if (otherEncoding) {
        headers = DefaultHeaders();
    } else {
        const QString head = mended.left(mended.lastIndexOf(u'<', outcome.topAt - 1));
        TextLines lines(head);
        while (!lines.AtEnd()) headers.append(lines.ReadLine());
        while (!headers.isEmpty() && headers.last().trimmed().isEmpty()) headers.removeLast();
        if (!headers.isEmpty()) {
            // What stands before the top dictionary on its line, less the
            // blanks before the dictionary.
            QString& last = headers.last();
            qsizetype end = last.size();
            while (end > 0 && last.at(end - 1).isSpace()) --end;
            last.truncate(end);
        }
        if (!outcome.inPlist) headers.append(QStringLiteral("<plist version=\"1.0\">"));
        headers.append(QStringLiteral("<dict>"));
    }
    if (outcome.end == Outcome::End::CutShort) {
        state_ = LoadState::CutShort;
        loadError_ = outcome.why;
        error = true;
        errorMessage = absolute + QStringLiteral(" is incomplete");
    }
}

bool plist::Salvage(const QString& text) {
    plistDict::ReadEnd end = plistDict::ReadEnd::Closed;
    const bool read = ReadText(text, QStringLiteral("root"), end) && end != plistDict::ReadEnd::TooDeep;
    headers = DefaultHeaders();
    if (!read) {
        NewRoot();
        return false;
    }
    if (options_.longestText <= 0) return true;
    std::vector<plistDict*> pending{root.get()};
    while (!pending.empty()) {
        plistDict* node = pending.back();
        pending.pop_back();
        for (qsizetype i = node->types.Count() - 1; i >= 0; --i) {
            const QString key = node->types.Key(int(i));
            if (key.size() > options_.longestText || node->values.Value(key).size() > options_.longestText)
                node->Remove(key);
        }
        for (const plistDictPtr& child : node->children) pending.push_back(child.get());
    }
    return true;
}

QString plist::LoadReport() const {
    switch (state_) {
    case LoadState::CutShort:
        return QStringLiteral("\"%1\" is cut short: it ends before its closing lines. What it holds up to the cut is "
                              "used; it is not saved, so that nothing after the cut is lost.")
            .arg(readPath_);
    case LoadState::Unreadable:
    case LoadState::Damaged:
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

namespace {

// The writer's lines with every key and string that holds an entity
// ("&amp;", "&lt;", "&gt;") given as a CDATA section instead, for libplist
// to convert: it takes an entity out of a text by moving the rest of the
// text along, so that a text of a million "&" took it a minute; a CDATA
// section it takes as it stands.
QString TextsAsCharacterData(const QString& lines) {
    const QStringView all(lines);
    QString out;
    qsizetype copied = 0;
    for (qsizetype at = all.indexOf(u'<'); at >= 0; at = all.indexOf(u'<', at + 1)) {
        const QStringView rest = all.mid(at);
        const qsizetype open = rest.startsWith(u"<string>") ? 8 : rest.startsWith(u"<key>") ? 5 : 0;
        if (open == 0) continue;
        // The writer escapes every "<" of a text: the next one begins its end tag.
        const qsizetype from = at + open, to = all.indexOf(u'<', from);
        if (to < 0) break;
        const QStringView text = all.mid(from, to - from);
        at = to;
        if (!text.contains(u'&')) continue;
        if (out.isEmpty()) out.reserve(lines.size());
        out += all.mid(copied, from - copied);
        out += QStringLiteral("<![CDATA[");
        out += plistDict::CodeToBrackets(text.toString()).replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
        out += QStringLiteral("]]>");
        copied = to;
    }
    if (copied == 0) return lines;
    out += all.mid(copied);
    return out;
}

}  // namespace

void plist::Save(bool cleanup) {
    if (state_ == LoadState::CutShort || state_ == LoadState::Damaged) {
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
    // A head that declares Latin-1 does not go over UTF-8.
    if (latin1_ && !oneByte && plistFiles::DeclaresLatin1(bytes)) bytes = withHead(DefaultHeaders()).toUtf8();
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
        if (plistFiles::XmlToBinary((DefaultHeaders().join(u'\n') + u'\n' + TextsAsCharacterData(body.text)).toUtf8(),
                                    binary))
            bytes = binary;
    }
    // Nothing is written that the reader would refuse: a list grown past
    // what it reads (a rename keeps the old names' entries beside the new)
    // leaves the file as it was.
    QString refused;
    if (bytes.size() > framework::kMaxListBytes)
        refused = QStringLiteral("\"%1\" is left as it was: written, it would be %2 MB, more than the %3 MB the program "
                                 "reads of a list")
                      .arg(savePath)
                      .arg(double(bytes.size()) / (1 << 20), 0, 'f', 1)
                      .arg(framework::kMaxListBytes >> 20);
    else if (const QString binary = bytes.startsWith("bplist") ? plistFiles::CheckBinaryExpansion(bytes) : QString();
             !binary.isEmpty())
        refused = QStringLiteral("\"%1\" is left as it was: written, it would not be read back (%2)").arg(savePath, binary);
    if (!refused.isEmpty()) {
        error = true;
        errorMessage = refused;
        return;
    }
    QString why;
    if (!framework::WriteFileAtomically(savePath, bytes, &why)) {
        error = true;
        errorMessage = QStringLiteral("Could not open file for saving: ") + why;
    }
    if (cleanup) Cleanup();
}

void plist::Cleanup() {}
