/*
 * Converts the gallery settings both ways between their globals and byte strings keyed by a
 * resource id. One table, Entries(), drives everything: Encode turns a row into bytes for
 * CurrentBlock (in memory) and SaveSettingsInResource (into a fork), while ApplyBlock asks a
 * caller's function for the bytes, decodes them and assigns the globals. ReadSettingsFromResource
 * is ApplyBlock fed from a fork. Reading depends on row order, because names are checked and
 * picture hooks called as their rows go by. The version row is written here but skipped on
 * reading.
 */
#include "settings/SettingsBlock.h"

#include "app/base/RizadiInterface.h"
#include "framework/ResourceFork.h"
#include "settings/Settings.h"
#include "settings/SettingsHooks.h"
#include "settings/SettingsValues.h"
#include "texts/Constantes.h"

#include <QColor>

#include <array>
#include <cmath>
#include <limits>
#include <variant>

namespace {

namespace S = RizadiStrings;
namespace H = RizadiHTML;
namespace F = RizadiFichiers;

// Selects both the text form and the pointer type: Decimal goes with qint32*, Flag with bool*,
// Text with QString*, and the three channels with QColor*.
enum class Kind { Decimal, Flag, Text, Red, Green, Blue };

using Target = std::variant<qint32*, bool*, QString*, QColor*>;

// The target points at a live global, so Encode sees the value of the moment. A kind that does not
// match the pointer type makes std::get throw std::bad_variant_access.
struct Entry {
    qint16 id;
    const char* name;
    Kind kind;
    Target target;
};

// The block in writing order. Stored ids, names and component orders are what
// every existing document and settings file holds: never change them.
const std::vector<Entry>& Entries()
{
    // Values are fetched by id, so gaps such as 11 or 33 have no effect, but ApplyBlock relies on
    // the order: a decoration's name has to come before the row that loads its picture, and a
    // colour's lowest id before its other two.
    static const std::vector<Entry> entries = {
        {0, "version", Kind::Decimal, &S::Version},
        {6, "HeightAll", Kind::Decimal, &S::Size4Pics},
        {7, "SizeAll", Kind::Decimal, &S::TailleAll},
        {8, "PutTargetWindow", Kind::Decimal, &S::PutTargetWindow},
        {9, "Size", Kind::Decimal, &S::Taille},
        {10, "Height", Kind::Decimal, &S::Size4Thumbs},
        {12, "HTMLDescription", Kind::Text, &S::HTMLDescription},
        {13, "Keywords", Kind::Text, &S::Keywords},
        {14, "RedTitle", Kind::Red, &H::ColorTitle},
        {15, "GreenTitle", Kind::Green, &H::ColorTitle},
        {16, "creamin", Kind::Flag, &S::CreaMin},
        {17, "BlueTitle", Kind::Blue, &H::ColorTitle},
        {18, "RedHTML", Kind::Red, &H::ColorHTML},
        {19, "GreenHTML", Kind::Green, &H::ColorHTML},
        {20, "BlueHTML", Kind::Blue, &H::ColorHTML},
        {21, "RedTEXT", Kind::Red, &H::ColorTEXT},
        {22, "GreenTEXT", Kind::Green, &H::ColorTEXT},
        {23, "BlueTEXT", Kind::Blue, &H::ColorTEXT},
        {24, "titleput", Kind::Flag, &S::TitlePut},
        {25, "TextSize", Kind::Decimal, &S::TextSize},
        {26, "Font", Kind::Decimal, &S::police},
        {27, "RedLink", Kind::Red, &H::ColorLink},
        {28, "GreenLink", Kind::Green, &H::ColorLink},
        {29, "BlueLink", Kind::Blue, &H::ColorLink},
        {30, "RedLinkVisit", Kind::Red, &H::ColorLinkVisit},
        {31, "GreenLinkVisit", Kind::Green, &H::ColorLinkVisit},
        {32, "BlueLinkVisit", Kind::Blue, &H::ColorLinkVisit},
        {34, "ThumbsInTable", Kind::Flag, &S::ThumbsInTable},
        {35, "NumberColumns", Kind::Decimal, &S::NumberColumns},
        {36, "ThumbsBorder", Kind::Decimal, &S::ThumbsBorder},
        {37, "PutDescription", Kind::Flag, &S::PutDescription},
        {38, "ImagesAndTexts", Kind::Flag, &F::ImagesAndTexts},
        {39, "TableBorder", Kind::Decimal, &S::TableBorder},
        {40, "FilesSizes", Kind::Flag, &S::FilesSizes},
        {41, "ImagesDimensions", Kind::Flag, &F::ImagesDimensions},
        {43, "ImageQualityAll", Kind::Decimal, &F::ImageQualityAll},
        {44, "ImageQuality", Kind::Decimal, &F::ImageQuality},
        {45, "PosInTable", Kind::Text, &S::PosInTable},
        {47, "Header", Kind::Text, &H::Entete},
        {48, "HTMLinHeaderFooter", Kind::Flag, &S::HTMLinEntetePiedPage},
        {49, "TitleAsBanner", Kind::Flag, &S::TitleAsBanner},
        {50, "PiedPage", Kind::Text, &H::PiedPage},
        {51, "LimitImagePage", Kind::Flag, &S::LimitImagePage},
        {52, "NumberImagePage", Kind::Decimal, &S::NumberImagePage},
        {53, "GreenCopyright", Kind::Green, &F::CopyrightColor},
        {54, "RedCopyright", Kind::Red, &F::CopyrightColor},
        {55, "BlueCopyright", Kind::Blue, &F::CopyrightColor},
        {56, "CopyrightTextSize", Kind::Decimal, &F::CopyrightTextSize},
        {57, "CopyrightPolice", Kind::Decimal, &F::CopyrightPolice},
        {58, "CopyrightPosition", Kind::Decimal, &F::CopyrightPosition},
        {59, "Copyright", Kind::Text, &F::CopyrightString},
        {60, "GreenLinkActif", Kind::Green, &H::ColorLinkActif},
        {61, "RedLinkActif", Kind::Red, &H::ColorLinkActif},
        {62, "BlueLinkActif", Kind::Blue, &H::ColorLinkActif},
        {63, "PutColorHtml", Kind::Flag, &S::PutColorhtml},
        {64, "PutColorText", Kind::Flag, &S::PutColorText},
        {65, "PutColorLien", Kind::Flag, &S::PutColorLien},
        {66, "PutColorLienVisit", Kind::Flag, &S::PutColorLienVisit},
        {67, "PutColorLienActif", Kind::Flag, &S::PutColorLienActif},
        {68, "GreenColorBackTitle", Kind::Green, &F::ColorBackTitle},
        {69, "RedColorBackTitle", Kind::Red, &F::ColorBackTitle},
        {70, "BlueColorBackTitle", Kind::Blue, &F::ColorBackTitle},
        {71, "PutColorBackTitle", Kind::Flag, &F::PutColorBackTitle},
        {72, "PutColorTitle", Kind::Flag, &S::PutColorTitle},
        {73, "HTMLBackAsBannerBack", Kind::Flag, &F::HTMLBackAsBannerBack},
        {74, "ImagesInHTML", Kind::Decimal, &H::ImagesInHTML},
        {75, "LinksInImageHTML", Kind::Decimal, &H::LinksInImageHTML},
        {76, "LinksOnImages", Kind::Decimal, &H::LinksOnImages},
        {77, "FrameName", Kind::Text, &F::CadreName},
        {78, "FrameIndex", Kind::Decimal, &F::CadreIndex},
        {79, "HeadHead", Kind::Text, &H::HeadHead},
        {80, "CellPadding", Kind::Decimal, &H::CellPadding},
        {81, "CellSpacing", Kind::Decimal, &H::CellSpacing},
        {82, "ImagesBorder", Kind::Decimal, &H::ImagesBorder},
        {83, "FilesSizesInImage", Kind::Flag, &H::FilesSizesInImage},
        {84, "ImagesAndTextsInImage", Kind::Flag, &H::ImagesAndTextsInImage},
        {85, "ImagesDimensionsInImage", Kind::Flag, &H::ImagesDimensionsInImage},
        {86, "PutDescriptionInImage", Kind::Flag, &H::PutDescriptionInImage},
        {87, "BackPlaneName", Kind::Text, &F::BackPlaneName},
        {88, "BackPlaneIndex", Kind::Decimal, &F::BackPlaneIndex},
        {89, "BackPlaneFixed", Kind::Flag, &H::BackPlaneFixed},
        {90, "CopyrightTransparency", Kind::Decimal, &F::CopyrightTransparency},
        {91, "TitleInImage", Kind::Flag, &H::TitleInImage},
        {92, "PersonnalizedLink", Kind::Text, &H::PersonnalizedLink},
        {93, "NextPreviousName", Kind::Text, &F::NextPreviousName},
        {94, "NextPreviousIndex", Kind::Decimal, &F::NextPreviousIndex},
        {95, "HomeName", Kind::Text, &F::HomeName},
        {96, "HomeIndex", Kind::Decimal, &F::HomeIndex},
        {97, "InsertTextWhenNoImage", Kind::Flag, &H::InsertTextWhenNoImage},
        {98, "minidir", Kind::Text, &S::minidir},
        {99, "htmldir", Kind::Text, &S::htmldir},
        {100, "FilesFolderName", Kind::Text, &F::FilesFolderName},
        {101, "SkippedFolderName", Kind::Text, &F::SkippedFolderName},
        {102, "OriginalsFolderName", Kind::Text, &F::OriginalsFolderName},
        {103, "IndexName", Kind::Text, &F::IndexName},
        {104, "IndexFolder", Kind::Text, &F::IndexFolder},
        {105, "MakeSlideshow", Kind::Flag, &S::MakeSlideshow},
        {106, "HTMLSlideShowDelay", Kind::Decimal, &S::HTMLSlideShowDelay},
        {107, "StringPrevious", Kind::Text, &S::StringPrevious},
        {108, "StringNext", Kind::Text, &S::StringNext},
        {109, "StringHome", Kind::Text, &S::StringHome},
        {110, "StringSlideshow", Kind::Text, &S::StringSlideshow},
        {111, "CopyrightPictureIndex", Kind::Decimal, &F::CopyrightPictureIndex},
        {1111, "CopyrightPictureName", Kind::Text, &F::CopyrightPictureName},
        {112, "QuicktimeDuration", Kind::Decimal, &S::QuicktimeDuration},
        {113, "QuicktimeFramePerEffect", Kind::Text, &S::QuicktimeFramePerEffect},
        {114, "EntetePiedPageImagesAsIndex", Kind::Flag, &S::EntetePiedPageImagesAsIndex},
        {115, "ResizeImagesWhileAll", Kind::Flag, &S::ResizeImagesWhileAll},
    };
    return entries;
}

qint32 ItemUpper()
{
    // Without the hook the upper index is -1, so Progress(5) gives 2 * -1 + 5 = 3.
    return SettingsHooks::ItemUpperIndex ? SettingsHooks::ItemUpperIndex() : -1;
}

void Progress(qint32 step)
{
    // 2n + step, kept inside the 32-bit range for absurd item counts.
    const qint64 value = 2 * static_cast<qint64>(ItemUpper()) + step;
    // With an upper index of 9, step 5 shows 2 * 9 + 5 = 23.
    RizadiInterface::FixValueProgress(static_cast<int>(
        std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

QByteArray EncodeText(const QString& text) { return text.toUtf8(); }

QString DecodeText(const QByteArray& data)
{
    // Our own files hold UTF-8; bytes that are not UTF-8 (older files) are
    // taken one byte per character.
    QString text = QString::fromUtf8(data);
    // fromUtf8 puts U+FFFD where bytes are invalid, but a text may hold a real U+FFFD, stored as
    // EF BF BD; only when those bytes are absent does the character prove a bad sequence. A lone
    // byte E9 thus becomes "é" through Latin-1.
    if (text.contains(QChar::ReplacementCharacter) && !data.contains("\xEF\xBF\xBD"))
        return QString::fromLatin1(data);
    return text;
}

// Decimal text to a 32-bit integer the way the old framework's Val did: the
// longest number at the start (sign, digits, fraction, exponent), truncated
// toward zero and clamped; anything else reads as 0.
qint32 DecodeDecimal(const QByteArray& data)
{
    const QByteArray s = data.trimmed();
    // i marks the end of the accepted number: "12abc" gives 12, "-3.9" gives -3 and "1e3" gives
    // 1000.
    qsizetype i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    const qsizetype digitsStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    bool anyDigit = i > digitsStart;
    if (i < s.size() && s[i] == '.') {
        qsizetype j = i + 1;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9')
            ++j;
        anyDigit = anyDigit || j > i + 1;
        i = j;
    }
    // A digit on either side of the point is enough, so ".5" goes on and truncates to 0; an empty
    // value, "-" or "." stops here.
    if (!anyDigit)
        return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == '-' || s[j] == '+'))
            ++j;
        const qsizetype expStart = j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9')
            ++j;
        // An exponent counts only with a digit: for "2e+" i stays before the "e" and the result is
        // 2.
        if (j > expStart)
            i = j;
    }
    bool ok = false;
    const double value = s.left(i).toDouble(&ok);
    if (!ok || std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    // The clamp comes before the cast because converting a double outside the qint32 range is
    // undefined behaviour; "3000000000" yields 2147483647.
    if (t >= static_cast<double>(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (t <= static_cast<double>(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(t);
}

int DecodeComponent(const QByteArray& data)
{
    // Keeps the channel in the range QColor accepts, as other numbers would make an invalid
    // colour: "300" gives 255 and "-5" gives 0.
    return std::clamp<qint32>(DecodeDecimal(data), 0, 255);
}

QByteArray Encode(const Entry& e)
{
    // Each form has to suit the matching branch of ApplyBlock. A colour row yields one channel, so
    // a ColorTitle of (255, 128, 0) becomes "255" in row 14, "128" in row 15 and "0" in row 17.
    switch (e.kind) {
    case Kind::Decimal:
        return QByteArray::number(*std::get<qint32*>(e.target));
    case Kind::Flag:
        return *std::get<bool*>(e.target) ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case Kind::Text:
        return EncodeText(*std::get<QString*>(e.target));
    case Kind::Red:
        return QByteArray::number(std::get<QColor*>(e.target)->red());
    case Kind::Green:
        return QByteArray::number(std::get<QColor*>(e.target)->green());
    case Kind::Blue:
        return QByteArray::number(std::get<QColor*>(e.target)->blue());
    }
    return QByteArray();
}

// The id of the `wanted` component of the colour `target`.
qint16 ComponentId(const QColor* target, Kind wanted)
{
    // Compares addresses, not colours, since two settings may hold the same colour. Each colour in
    // the table has all three channels, so -1 comes back only for a colour without rows.
    for (const Entry& e : Entries())
        if (e.kind == wanted && std::holds_alternative<QColor*>(e.target)
            && std::get<QColor*>(e.target) == target)
            return e.id;
    return -1;
}

}  // namespace

namespace SettingsBlock {

const std::vector<Row>& Rows()
{
    // Built from Entries() at the first call and then shared, so the returned reference stays
    // valid and the ids and names follow the table.
    static const std::vector<Row> rows = [] {
        std::vector<Row> r;
        for (const Entry& e : Entries())
            r.push_back({e.id, e.name});
        return r;
    }();
    return rows;
}

// Takes a snapshot in table order, version included; later changes to the globals do not reach a
// block already taken. Unlike SaveSettingsInResource, it reports no progress.
std::vector<Resource> CurrentBlock()
{
    std::vector<Resource> block;
    block.reserve(Entries().size());
    for (const Entry& e : Entries())
        block.push_back({e.id, QString::fromLatin1(e.name), Encode(e)});
    return block;
}

// Handles each row in two steps: the first switch decodes by kind, the second checks the new value
// or does follow-up work by id. There is no rollback: if get throws, rows already handled keep
// their new values. An empty answer does not keep the old value but decodes to 0, false or empty
// text.
void ApplyBlock(const std::function<QByteArray(qint16)>& get)
{
    const QString noneText = Constantes::none();
    for (const Entry& e : Entries()) {
        if (e.id == 0)
            continue;  // the version is read by the document reader itself
        switch (e.kind) {
        case Kind::Decimal:
            *std::get<qint32*>(e.target) = DecodeDecimal(get(e.id));
            break;
        // Only the exact text "1" means true; "0", "true" or an empty value reads as false.
        case Kind::Flag:
            *std::get<bool*>(e.target) = get(e.id) == "1";
            break;
        case Kind::Text:
            *std::get<QString*>(e.target) = DecodeText(get(e.id));
            break;
        case Kind::Red:
        case Kind::Green:
        case Kind::Blue: {
            // A colour is read at its first row, red first, and set once all
            // three components are read.
            QColor* colour = std::get<QColor*>(e.target);
            if (ComponentId(colour, Kind::Red) != e.id && ComponentId(colour, Kind::Green) != e.id
                && ComponentId(colour, Kind::Blue) != e.id)
                break;
            const qint16 first = std::min({ComponentId(colour, Kind::Red),
                                           ComponentId(colour, Kind::Green),
                                           ComponentId(colour, Kind::Blue)});
            // The first row in writing order is the one with the lowest id.
            if (e.id != first)
                break;
            const int r = DecodeComponent(get(ComponentId(colour, Kind::Red)));
            const int g = DecodeComponent(get(ComponentId(colour, Kind::Green)));
            const int b = DecodeComponent(get(ComponentId(colour, Kind::Blue)));
            *colour = QColor(r, g, b);
            break;
        }
        }

        // Runs after the row's value is stored, so a case sees its own and earlier rows, but not
        // later ones: LoadBackPlane at row 88 runs before BackPlaneFixed (89) is read.
        switch (e.id) {
        case 32: Progress(5); break;
        case 49: Progress(6); break;
        case 62: Progress(7); break;
        case 67: Progress(8); break;
        case 77:
            // Names from a file must stay inside their decoration folder.
            F::CadreName = SettingsValues::DecorationNameOr(F::CadreName, noneText);
            break;
        case 78:
            // The index from this row and the name checked at row 77 are both in place now. The
            // hook is tested first because calling an empty std::function throws
            // std::bad_function_call.
            if (!SettingsValues::IsNone(F::CadreName) && SettingsHooks::LoadFramePieces)
                SettingsHooks::LoadFramePieces();
            break;
        case 87:
            F::BackPlaneName = SettingsValues::DecorationNameOr(F::BackPlaneName, noneText);
            break;
        case 88:
            // Unlike the frame hook, this one is called even when the name is none, so it has to
            // handle that case itself; rows 94 and 97 do the same.
            if (SettingsHooks::LoadBackPlane)
                SettingsHooks::LoadBackPlane();
            break;
        case 93:
            F::NextPreviousName = SettingsValues::DecorationNameOr(F::NextPreviousName, noneText);
            break;
        case 94:
            if (SettingsHooks::LoadNextPrevious)
                SettingsHooks::LoadNextPrevious();
            break;
        case 95:
            F::HomeName = SettingsValues::DecorationNameOr(F::HomeName, noneText);
            break;
        case 97:
            // Waits for row 97 instead of the index row 96, so InsertTextWhenNoImage is also set
            // before the hook runs.
            if (SettingsHooks::LoadHomePicture)
                SettingsHooks::LoadHomePicture();
            break;
        case 98: S::minidir = SettingsValues::FolderSettingOr(S::minidir, QStringLiteral("mini")); break;
        case 99: S::htmldir = SettingsValues::FolderSettingOr(S::htmldir, QStringLiteral("html")); break;
        case 100: F::FilesFolderName = SettingsValues::FolderSettingOr(F::FilesFolderName, QStringLiteral("files")); break;
        case 101: F::SkippedFolderName = SettingsValues::FolderSettingOr(F::SkippedFolderName, QStringLiteral("skipped")); break;
        case 102: F::OriginalsFolderName = SettingsValues::FolderSettingOr(F::OriginalsFolderName, QStringLiteral("originals")); break;
        case 103:
            // The index page's name is a file name, never a path.
            if (!SettingsValues::IsSafeComponent(F::IndexName))
                F::IndexName = QStringLiteral("index.html");
            break;
        case 104: F::IndexFolder = SettingsValues::FolderSettingOr(F::IndexFolder, QStringLiteral(":")); break;
        case 1111:
            F::CopyrightPictureName = SettingsValues::DecorationNameOr(F::CopyrightPictureName, QString());
            if (SettingsHooks::LoadCopyrightPicture)
                SettingsHooks::LoadCopyrightPicture();
            break;
        default:
            break;
        }
    }
}

}  // namespace SettingsBlock

namespace RizadiFichiers {

// Writes one resource per row. Reading finds them by type and id, so both directions need the same
// type. S::Version goes out as row 0 and must hold the wanted number before the call.
void SaveSettingsInResource(framework::ResourceFork& fork, const QString& type)
{
    Progress(3);
    for (const Entry& e : Entries()) {
        fork.AddResource(Encode(e), type, e.id, QString::fromLatin1(e.name));
        // Progress goes from step 3 before the loop to step 7 after id 62; ApplyBlock has its own
        // points, steps 5 to 8.
        switch (e.id) {
        case 13: Progress(4); break;
        case 29: Progress(5); break;
        case 49: Progress(6); break;
        case 62: Progress(7); break;
        default: break;
        }
    }
}

void ReadSettingsFromResource(framework::ResourceFork& fork, const QString& type)
{
    // Capturing fork and type by reference works because ApplyBlock calls the lambda only before
    // it returns and keeps no copy.
    SettingsBlock::ApplyBlock([&](qint16 id) { return fork.GetResource(type, id); });
}

}  // namespace RizadiFichiers
