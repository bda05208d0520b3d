// Writing and reading the gallery document file.

#include "document/DocumentFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "app/base/RizadiLogic.h"
#include "document/DocumentFiles.h"
#include "document/DocumentHooks.h"
#include "document/DocumentJobs.h"
#include "document/OperationLayer.h"
#include "framework/AliasRecord.h"
#include "framework/AtomicFile.h"
#include "framework/Failure.h"
#include "framework/FileType.h"
#include "framework/RegularFiles.h"
#include "framework/ResourceFork.h"
#include "framework/Thread.h"
#include "platform/Notices.h"
#include "plist/plistFile.h"
#include "settings/RecentDocuments.h"
#include "settings/Settings.h"
#include "settings/SettingsBlock.h"
#include "texts/Constantes.h"
#include "texts/Localized.h"

namespace RI = RizadiInterface;

namespace RizadiFichiers {

QByteArray DecimalText(qint32 value)
{
    return QByteArray::number(value);
}

qint32 ReadDecimal(const QByteArray& text)
{
    const QByteArray t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        negative = t[i] == '-';
        ++i;
    }
    qint64 value = 0;
    bool any = false;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
        any = true;
        if (value <= qint64(1) << 32)
            value = value * 10 + (t[i] - '0');
    }
    if (!any)
        return 0;
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (value < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(value);
}

bool IsGalleryDocument(const framework::FolderItem& item) {
    if (item.IsNil() || !item.Exists() || item.Directory()) return false;
    if (framework::FileType(item).compare(kDocumentType, Qt::CaseInsensitive) == 0 &&
        framework::FileCreator(item).compare(kDocumentCreator, Qt::CaseInsensitive) == 0)
        return true;
    return item.FinderInfo().isEmpty() && item.Name().endsWith(kDocumentExtension, Qt::CaseInsensitive);
}

QByteArray EmptyResourceFork()
{
    // Header: data at 256, map at 256, no data, a map of 30 bytes.
    QByteArray header;
    auto put32 = [](QByteArray& b, quint32 v) {
        b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    };
    put32(header, 256);
    put32(header, 256);
    put32(header, 0);
    put32(header, 30);
    QByteArray fork = header;
    fork.append(QByteArray(240, '\0'));
    QByteArray map = header;                // copy of the header
    map.append(QByteArray(4 + 2 + 2, '\0')); // next map, file ref, attributes
    map.append(char(0)).append(char(28));    // type list at 28
    map.append(char(0)).append(char(30));    // name list at 30
    map.append(char(0xFF)).append(char(0xFF)); // no type (count - 1)
    fork.append(map.left(30));
    return fork;
}

namespace {

const QString kStr = QStringLiteral("#STR");

// One resource of the document, as the writer adds it.
struct DocResource {
    QString type;
    qint16 id;
    QString name;
    QByteArray data;
};

QString FitName(QString name)
{
    // Resource names are at most 255 bytes; cut at a character boundary.
    while (name.toUtf8().size() > 255)
        name.chop(1);
    return name;
}

QString AliasName(const framework::FolderItem& item)
{
    return item.IsNil() ? QString() : item.AbsolutePath();
}

// Where the picture folder lies seen from the folder of the document, as a
// relative path ("." for a document saved inside it): what finds the folder
// once it was renamed or moved together with the document, as an alias
// finds its item. Kept beside the folder's alias record, which the format
// fixes as the absolute path alone.
const QString kFolderFromDocumentType = QStringLiteral("frel");

QString FolderFromDocument(const framework::FolderItem& folder, const framework::FolderItem& document)
{
    if (folder.IsNil() || document.IsNil() || document.Parent().IsNil())
        return {};
    const QString relative = QDir(framework::RealPath(document.Parent())).relativeFilePath(framework::RealPath(folder));
    return relative.isEmpty() ? QStringLiteral(".") : relative;
}

// Builds the file's bytes: the document's own resources with the settings
// block between the page title and the template's name. A document too
// large for the classic resource map is written in the store's extended
// layout, names and all.
QByteArray BuildDocumentBytes(const std::vector<DocResource>& head, const std::vector<DocResource>& tail)
{
    std::unique_ptr<framework::ResourceFork> store = framework::ResourceFork::FromBytes(EmptyResourceFork());
    store->SetMacType(kDocumentType);
    store->SetMacCreator(kDocumentCreator);
    for (const DocResource& r : head)
        store->AddResource(r.data, r.type, r.id, FitName(r.name));
    SaveSettingsInResource(*store, kStr);
    for (const DocResource& r : tail)
        store->AddResource(r.data, r.type, r.id, FitName(r.name));
    return store->ToBytes();
}

void Report(const QString& text, const char* code)
{
    RizadiErreurs::Message(1, text, QString::fromLatin1(code));
}

} // namespace

void EcrireDoc()
{
    InstallDocumentSettingsHooks();
    const qint32 upper = n;
    try {
        RI::FixMaxProgress(2 * upper + 8);
        if (SelectedFolder.IsNil()) {
            Report(Constantes::ErreurAucunDossierSelectionne(), "ECRDOC");
            RI::FixNullProgress();
            return;
        }
        if (Doc.IsNil())
            throw framework::NilObjectException(QStringLiteral("no document file"));
        const framework::FolderItem file = Doc;
        if (file.Exists() && (file.Locked() || file.Directory())) {
            Report(file.Directory() ? Constantes::ErreurUnableCreateFile() : Constantes::ErreurDiskWriteProtected(),
                   "ECRDOC");
            RI::FixNullProgress();
            return;
        }
        if (upper > 32767)
            throw framework::OutOfBoundsException(QStringLiteral("too many items for one document"));

        // The items as they are now: the passes below yield, and the user
        // may change the list meanwhile.
        std::vector<MyImageItemRef> items;
        for (qint32 i = 0; i <= upper; ++i) {
            MyImageItemRef item = ItemAt(i);
            if (!item)
                throw framework::NilObjectException(QStringLiteral("an item of the document is missing"));
            items.push_back(item);
        }
        const bool thumbs = RizadiStrings::ThumbsAvailable;

        std::vector<DocResource> head;
        RI::FixValueProgress(0);
        head.push_back({kStr, 1, QStringLiteral("n"), DecimalText(upper)});
        head.push_back({kStr, 2, QStringLiteral("ThumbsAvailable"),
                        RizadiLogic::B2Str(thumbs).toUtf8()});
        head.push_back({QStringLiteral("fold"), 0, AliasName(SelectedFolder),
                        framework::AliasRecord::Encode(SelectedFolder)});
        head.push_back({kFolderFromDocumentType, 0, QStringLiteral("FolderFromDocument"),
                        FolderFromDocument(SelectedFolder, file).toUtf8()});
        for (qint32 i = 0; i <= upper; ++i) {
            RI::FixValueProgress(i + 1);
            const MyImageItemType& item = *items[static_cast<size_t>(i)];
            const qint16 id = static_cast<qint16>(i);
            const QString index = QString::number(i);
            if (item.Checked) {
                head.push_back({QStringLiteral("widt"), id, QStringLiteral("width(%1)").arg(index),
                                DecimalText(item.Width)});
                head.push_back({QStringLiteral("heit"), id, QStringLiteral("height(%1)").arg(index),
                                DecimalText(item.Height)});
                head.push_back({QStringLiteral("seiz"), id, QStringLiteral("SizeImages(%1)").arg(index),
                                item.Size.toUtf8()});
            }
            head.push_back({QStringLiteral("imgs"), id, AliasName(item.Chemin),
                            framework::AliasRecord::Encode(item.Chemin)});
            head.push_back({QStringLiteral("chek"), id, QStringLiteral("checked(%1)").arg(index),
                            RizadiLogic::B2Str(item.Checked).toUtf8()});
            head.push_back({QStringLiteral("desc"), id, QStringLiteral("description(%1)").arg(index),
                            item.Description.toUtf8()});
            framework::Thread::Yield();
        }
        if (thumbs) {
            for (qint32 i = 0; i <= upper; ++i) {
                RI::FixValueProgress(upper + i + 2);
                const MyImageItemType& item = *items[static_cast<size_t>(i)];
                const qint16 id = static_cast<qint16>(i);
                const QString index = QString::number(i);
                head.push_back({QStringLiteral("wdmn"), id, QStringLiteral("widthMini(%1)").arg(index),
                                DecimalText(item.WidthMini)});
                head.push_back({QStringLiteral("htmn"), id, QStringLiteral("heightMini(%1)").arg(index),
                                DecimalText(item.HeightMini)});
                // A checked item without a thumbnail file has no record to keep.
                if (item.Checked && !item.Mini.IsNil())
                    head.push_back({QStringLiteral("mini"), id, AliasName(item.Mini),
                                    framework::AliasRecord::Encode(item.Mini)});
                framework::Thread::Yield();
            }
        }
        head.push_back({kStr, 11, QStringLiteral("PageTitle"), RizadiStrings::PageTitle.toUtf8()});
        std::vector<DocResource> tail;
        tail.push_back({kStr, 3, QStringLiteral("SettingsName"), RizadiStrings::SelectedSettingsName.toUtf8()});
        tail.push_back({kStr, 4, QStringLiteral("SettingsNumber"),
                        DecimalText(RizadiStrings::SelectedSettingsNumber)});

        const QByteArray bytes = BuildDocumentBytes(head, tail);

        // The new document replaces the old one only once it is complete on
        // disk (temporary file in the same folder, then renamed over it).
        QString error;
        if (!framework::WriteFileAtomically(file.AbsolutePath(), bytes, &error)) {
            Report(Constantes::ErreurUnableCreateFile(), "ECRDOC");
            RizadiStrings::DirtyDoc = true;
            RI::SetTheDocWindowModified(true);
            RI::FixNullProgress();
            return;
        }
        framework::FolderItem written = file;
        written.SetMacType(kDocumentType);
        written.SetMacCreator(kDocumentCreator);

        RizadiStrings::DirtyDoc = false;
        RI::FixWindowName(file.Name());
        RI::SetTheDocWindowModified(RizadiStrings::DirtyDoc);
        RI::FixValueProgress(2 * upper + 8);
        RI::FixNullProgress();
        AddMenuItemFor(file);
    } catch (const framework::FormatError&) {
        Report(Constantes::ErreurUnableCreateFile(), "ECRDOC");
        RI::FixNullProgress();
    } catch (const std::exception&) {
        RizadiErreurs::ReportFailure(std::current_exception(), QStringLiteral("ECRDOC"));
        RI::FixNullProgress();
    }
}

// ---------------------------------------------------------------- reading

namespace {

// Thrown when a newer rebuild of the item list has started.
struct ReadSuperseded {};

// Thrown for a file that is no gallery document (or a damaged one).
struct NotADocument {
    QString detail;
};

// A stored item, kept: its record and its stored index.
struct KeptItem {
    MyImageItemRef item;
    qint16 storedIndex;
};

QString Text(const framework::ResourceFork& fork, const char* type, qint16 id)
{
    return QString::fromUtf8(fork.GetResource(QString::fromLatin1(type), id));
}

qint32 Decimal(const framework::ResourceFork& fork, const char* type, qint16 id)
{
    return ReadDecimal(fork.GetResource(QString::fromLatin1(type), id));
}

bool Flag(const framework::ResourceFork& fork, const char* type, qint16 id)
{
    return RizadiLogic::Str2B(Text(fork, type, id));
}

QString UnreadableText()
{
    return texts::Localized(QStringLiteral("LireDoc.Unreadable"),
                            QStringLiteral("The document could not be read: it is damaged or it is not a Quillary document."));
}

QString MissingItemsText()
{
    return texts::Localized(QStringLiteral("LireDoc.MissingItems"),
                            QStringLiteral("These pictures of the document could not be found and were left out:"));
}

// What the user changes in the image list reaches the picture folder's
// descriptions file at once (the texts typed, the boxes ticked or cleared),
// while the document keeps what it held when it was saved. The file, read,
// when it was written after the document was saved; null otherwise.
std::unique_ptr<plist> NewerDescriptions(const framework::FolderItem& folder, const framework::FolderItem& document) {
    const framework::FolderItem file = DescriptionsFile(folder);
    if (file.IsNil()) return nullptr;
    const QDateTime written = file.ModificationDate();
    const QDateTime saved = document.ModificationDate();
    if (!written.isValid() || !saved.isValid() || written <= saved) return nullptr;
    std::unique_ptr<plist> descriptions = ReadDescriptionsFile(folder, QStringLiteral("LIRDOC"));
    if (!descriptions || !descriptions->root) return nullptr;
    return descriptions;
}

// Where the newer descriptions file and the document give an item different
// texts, the file's wins. An item the file does not name keeps the
// document's text. Answers how many texts came from the file.
int TakeNewerDescriptions(const std::vector<KeptItem>& kept, plist* descriptions) {
    if (!descriptions) return 0;
    int taken = 0;
    for (const KeptItem& k : kept) {
        const QString name = k.item->Chemin.Name();
        if (!descriptions->root->Exists(name) || descriptions->root->GetType(name) != QLatin1String("string")) continue;
        const QString text = descriptions->root->GetString(name);
        if (text != k.item->Description) {
            k.item->Description = text;
            ++taken;
        }
    }
    return taken;
}

// The same for the check marks. A box cleared after the save moved the
// picture into the skipped folder, a box ticked moved it back into the
// picture folder: an item whose newer mark differs from the document's is
// looked for where that mark puts it, and when its file is there it takes
// that place and that mark (the skipped folder ":" is the picture folder,
// where the file stays). An item whose file is where the document says, and
// not in the other place, keeps its place and its mark. The items found so
// join `kept` in their stored order and leave `absent`. Answers how many
// marks came from the file.
int TakeNewerCheckMarks(std::vector<KeptItem>& kept, std::vector<KeptItem>& absent, plist* descriptions,
                        const framework::FolderItem& folder, const framework::FolderItem& skipped) {
    if (!descriptions) return 0;
    // The place the newer mark gives `item`'s file, or nil when the file
    // names no newer mark that differs from the document's.
    const auto newerPlace = [&](const MyImageItemType& item) -> framework::FolderItem {
        if (item.Chemin.IsNil()) return {};
        const QString key = item.Chemin.Name() + QStringLiteral("check");
        if (!descriptions->root->Exists(key) || descriptions->root->GetType(key) != QLatin1String("boolean")) return {};
        const bool mark = descriptions->root->GetBoolean(key, item.Checked);
        if (mark == item.Checked) return {};
        const framework::FolderItem there = mark ? folder : skipped;
        if (there.IsNil() || !there.Directory()) return {};
        const framework::FolderItem file = there.Child(item.Chemin.Name());
        return !file.IsNil() && file.Exists() && !file.Directory() ? file : framework::FolderItem();
    };
    int taken = 0;
    for (const KeptItem& k : kept) {
        if (newerPlace(*k.item) == k.item->Chemin) {
            k.item->Checked = !k.item->Checked;
            ++taken;
        }
    }
    for (auto it = absent.begin(); it != absent.end();) {
        const framework::FolderItem file = newerPlace(*it->item);
        const bool listed =
            std::any_of(kept.begin(), kept.end(), [&](const KeptItem& k) { return k.item->Chemin == file; });
        if (file.IsNil() || listed) {
            ++it;
            continue;
        }
        MyImageItemType& item = *it->item;
        item.Chemin = file;
        item.Checked = !item.Checked;
        // What the document stored of a checked item's size is no longer its
        // own once it is left out; an item taken in has none stored.
        item.Width = item.Height = item.WidthMini = item.HeightMini = 0;
        item.Size.clear();
        item.icon = fileicon(file, 16);
        const auto place = std::upper_bound(kept.begin(), kept.end(), it->storedIndex,
                                            [](qint16 index, const KeptItem& k) { return index < k.storedIndex; });
        kept.insert(place, *it);
        it = absent.erase(it);
        ++taken;
    }
    return taken;
}

// The report of a picture folder that is found neither at the path its
// record holds nor beside the document: where it was, and what to do.
QString FolderGoneText(const framework::FolderItem& recorded)
{
    return texts::Localized(QStringLiteral("LireDoc.FolderGone"),
                            QStringLiteral("The picture folder of this document cannot be found:"))
        + QLatin1Char('\n') + recorded.AbsolutePath() + QLatin1Char('\n')
        + texts::Localized(QStringLiteral("LireDoc.FolderGoneWhatToDo"),
                           QStringLiteral("It is neither there nor at its place beside the document. Give the folder "
                                          "back that name and place, or put it beside the document where it was when "
                                          "the document was saved, then open the document again."));
}

// Where an item recorded under the picture folder's old path `from` is, now
// that the folder was found at `folder`: the same place in it. Any other
// item, and every item while the folder is where it was recorded (`from`
// empty), is taken as recorded.
framework::FolderItem Moved(const framework::FolderItem& item, const QString& from, const framework::FolderItem& folder)
{
    if (from.isEmpty())
        return item;
    const framework::FolderItem moved = framework::ItemAfterRename(item, from, folder.AbsolutePath());
    return moved.IsNil() ? item : moved;
}

// The picture folder of a document whose folder record names a path where no
// folder is any more: the folder at the same place relative to the document
// as when it was saved (a document saved before that place was kept is taken
// to lie inside its folder, where it is saved as a rule). The kept place is
// outside input like the rest of the file, so it is taken only where it
// holds at least one of the document's pictures where the folder held it: a
// document with no picture in its folder has nothing that shows a folder to
// be its own, and is looked for at its recorded path alone. Nil when no
// folder is found so.
framework::FolderItem FolderBesideDocument(const framework::ResourceFork& fork, const framework::FolderItem& document,
                                           const framework::FolderItem& recorded, qint32 m)
{
    QString relative = QString::fromUtf8(fork.GetResource(kFolderFromDocumentType, 0));
    if (relative.isEmpty())
        relative = QStringLiteral(".");
    if (relative.contains(QChar(0)) || document.Parent().IsNil())
        return {};
    const framework::FolderItem candidate =
        framework::GetFolderItem(QDir::cleanPath(framework::RealPath(document.Parent()) + QLatin1Char('/') + relative));
    if (candidate.IsNil() || !candidate.Directory())
        return {};
    for (qint32 i = 0; i <= m; ++i) {
        const QByteArray record = fork.GetResource(QStringLiteral("imgs"), static_cast<qint16>(i));
        if (record.isEmpty())
            continue;
        const framework::FolderItem moved = framework::ItemAfterRename(
            framework::AliasRecord::Decode(record), recorded.AbsolutePath(), candidate.AbsolutePath());
        if (!moved.IsNil() && framework::IsRegularFile(moved.AbsolutePath()))
            return candidate;
    }
    return {};
}

void PostDocumentNotice()
{
    DeclareLib::StartNotify(QStringLiteral("Document Read"), Constantes::EventTitle(),
                              Constantes::EventDescription());
}

} // namespace

void LireDoc()
{
    LireDocWithTicket(BeginItemListRebuild());
}

bool LireDocWithTicket(quint64 ticket)
{
    InstallDocumentSettingsHooks();
    if (Doc.IsNil()) {
        PostDocumentNotice();
        return false;
    }
    const framework::FolderItem file = Doc;
    bool taken = false;
    try {
        // Open and check the whole file before anything changes.
        std::unique_ptr<framework::ResourceFork> fork;
        try {
            fork = framework::ResourceFork::Open(file, false);
        } catch (const framework::FormatError& e) {
            throw NotADocument{e.Message()};
        } catch (const framework::IOError& e) {
            throw NotADocument{e.Message()};
        }
        if (!fork) {
            Report(Constantes::ErreurNoFile() + QStringLiteral("\n") + file.AbsolutePath(), "LIRDOC");
            return false;
        }
        const bool typed = fork->MacType().compare(kDocumentType, Qt::CaseInsensitive) == 0
            && fork->MacCreator().compare(kDocumentCreator, Qt::CaseInsensitive) == 0;
        if (!typed && !fork->HasResource(kStr, 1))
            throw NotADocument{QStringLiteral("no gallery document resources")};

        const qint32 version = Decimal(*fork, "#STR", 0);
        const qint32 m = Decimal(*fork, "#STR", 1);
        // Every stored item has its "imgs" and "chek" resources: a count that
        // the file cannot hold is refused, never allocated.
        const qint32 room = std::max({1, fork->ResourceCount(QStringLiteral("imgs")),
                                      fork->ResourceCount(QStringLiteral("chek"))});
        if (m < -1 || m > 32767 || m + 1 > room)
            throw framework::OutOfBoundsException(QStringLiteral("stored item count %1").arg(m));

        RI::FixMaxProgress(2 * m + 2);
        const bool thumbs = Flag(*fork, "#STR", 2);

        framework::FolderItem folder = SelectedFolder;
        // The path the folder was recorded at when it was found elsewhere:
        // its items are then looked for at their places in it.
        QString movedFrom;
        const QByteArray folderRecord = fork->GetResource(QStringLiteral("fold"), 0);
        if (!folderRecord.isEmpty()) {
            const framework::FolderItem recorded = framework::AliasRecord::Decode(folderRecord);
            if (recorded.IsNil())
                throw NotADocument{QStringLiteral("the record of its picture folder is damaged")};
            folder = recorded;
            if (!folder.Directory()) {
                folder = FolderBesideDocument(*fork, file, recorded, m);
                if (folder.IsNil()) {
                    Report(FolderGoneText(recorded), "LIRDOC");
                    RI::FixNullProgress();
                    return false;
                }
                movedFrom = recorded.AbsolutePath();
            }
        }

        // The items are built apart and replace the document's only when all
        // of them are read.
        std::vector<KeptItem> kept;
        // The items whose file is not where the document says, and how the
        // report names each.
        std::vector<KeptItem> absent;
        std::map<qint16, QString> absentNames;
        for (qint32 i = 0; i <= m; ++i) {
            RI::FixValueProgress(i + 2);
            const qint16 id = static_cast<qint16>(i);
            auto item = std::make_shared<MyImageItemType>();
            item->Checked = Flag(*fork, "chek", id);
            item->Description = Text(*fork, "desc", id);
            const QByteArray record = fork->GetResource(QStringLiteral("imgs"), id);
            if (!record.isEmpty())
                item->Chemin = Moved(framework::AliasRecord::Decode(record), movedFrom, folder);
            if (!item->Chemin.IsNil() && item->Chemin.Exists() && !item->Chemin.Directory()) {
                item->icon = fileicon(item->Chemin, 16);
                if (item->Checked) {
                    item->Width = Decimal(*fork, "widt", id);
                    item->Height = Decimal(*fork, "heit", id);
                    item->WidthMini = Decimal(*fork, "wdmn", id);
                    item->HeightMini = Decimal(*fork, "htmn", id);
                    item->Size = Text(*fork, "seiz", id);
                }
                kept.push_back({item, id});
            } else if (!record.isEmpty() || fork->HasResource(QStringLiteral("imgs"), id)) {
                QString name = item->Chemin.IsNil() ? QString() : item->Chemin.AbsolutePath();
                if (name.isEmpty())
                    name = fork->ResourceNameOf(QStringLiteral("imgs"), id);
                if (name.isEmpty())
                    name = QStringLiteral("#%1").arg(i);
                absent.push_back({item, id});
                absentNames[id] = name;
            }
            framework::Thread::Yield();
            if (!IsCurrentRebuild(ticket))
                throw ReadSuperseded{};
        }
        if (thumbs) {
            for (size_t j = 0; j < kept.size(); ++j) {
                RI::FixValueProgress(static_cast<int>(kept.size()) - 1 + static_cast<int>(j) + 2);
                const QByteArray record = fork->GetResource(QStringLiteral("mini"), kept[j].storedIndex);
                if (!record.isEmpty())
                    kept[j].item->Mini = Moved(framework::AliasRecord::Decode(record), movedFrom, folder);
                framework::Thread::Yield();
                if (!IsCurrentRebuild(ticket))
                    throw ReadSuperseded{};
            }
        }

        const std::unique_ptr<plist> newer = NewerDescriptions(folder, file);

        // Everything is read: the document takes it at once.
        taken = true;
        SettingsParDefaut();
        RizadiStrings::Version = version;
        RizadiStrings::ThumbsAvailable = thumbs;
        SelectedFolder = folder;
        const auto takeItems = [&kept] {
            MyImageFiles.clear();
            for (const KeptItem& k : kept) MyImageFiles.push_back(k.item);
            n = static_cast<qint32>(kept.size()) - 1;
        };
        takeItems();
        RizadiStrings::SelectedSettingsName = Text(*fork, "#STR", 3);
        RizadiStrings::SelectedSettingsNumber = Decimal(*fork, "#STR", 4);
        RizadiStrings::PageTitle = Text(*fork, "#STR", 11);
        ReadSettingsFromResource(*fork, kStr);
        fork.reset();
        // The document's own settings name its skipped folder.
        const int newerMarks = newer ? TakeNewerCheckMarks(kept, absent, newer.get(), folder,
                                                           CalculerDossierSpecial(SkippedFolderName, folder))
                                     : 0;
        if (newerMarks > 0) takeItems();
        const int newerDescriptions = TakeNewerDescriptions(kept, newer.get());
        QStringList missing;
        for (const KeptItem& a : absent) missing << absentNames[a.storedIndex];
        if (RI::WindowPort* port = RI::Port()) {
            port->imageListRemoveAllRows();
            for (qint32 row = 0; row <= n; ++row) {
                const MyImageItemType& item = *MyImageFiles[static_cast<size_t>(row)];
                port->imageListAddRow();
                port->imageListSetCellText(row, 1, item.Chemin.Name());
                port->imageListSetRowPicture(row, item.icon);
                port->imageListSetCellText(row, 2, item.Description);
                if (item.Checked)
                    port->imageListSetChecked(row, true);
                if (row == 0)
                    port->imageListSelectRow(0);
            }
        }
        RI::FixValueProgress(2 * n + 2);
        // The folder browser shows the picture folder once the settings that
        // name its output folders are read, so that it leaves them out.
        if (!folderRecord.isEmpty()) {
            if (RI::WindowPort* port = RI::Port()) port->goToFolder(folder.AbsolutePath(), false);
        }
        // Texts and marks taken from the descriptions file are not in the
        // document's file yet.
        RizadiStrings::DirtyDoc = newerDescriptions > 0 || newerMarks > 0;

        RI::FixNullProgress();
        RI::FixWindowName(file.Name());
        RI::SetTheDocWindowModified(RizadiStrings::DirtyDoc);
        RI::EnableToolbarItem(QStringLiteral("step2"), true);
        FindMadeSite();
        EnableItemToolbar();

        const bool keptThumbs = RizadiStrings::ThumbsAvailable;
        RI::RefreshSettingsWindow();
        RI::RefreshHTMLPreview();
        RizadiStrings::ThumbsAvailable = keptThumbs;

        if (!missing.isEmpty())
            Report(MissingItemsText() + QLatin1Char('\n') + missing.join(QLatin1Char('\n')), "LIRDOC");

        OriginalsFolderItem = CalculerDossierSpecial(OriginalsFolderName, SelectedFolder);
        SkippedFolderItem = CalculerDossierSpecial(SkippedFolderName, SelectedFolder);
        FilesFolderItem = CalculerDossierSpecial(FilesFolderName, SelectedFolder);
        PostDocumentNotice();
    } catch (const ReadSuperseded&) {
        RI::FixNullProgress();
    } catch (const NotADocument& bad) {
        Report(UnreadableText() + QLatin1Char('\n') + file.AbsolutePath()
                   + (bad.detail.isEmpty() ? QString() : QStringLiteral("\n(") + bad.detail + QLatin1Char(')')),
               "LIRDOC");
        RI::FixNullProgress();
    } catch (const std::exception&) {
        RizadiErreurs::ReportFailure(std::current_exception(), QStringLiteral("LIRDOC"));
        RI::FixNullProgress();
    }
    return taken;
}

} // namespace RizadiFichiers
