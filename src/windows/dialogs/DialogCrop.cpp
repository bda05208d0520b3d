/*
 * Cuts the preview picture to a typed width and height, keeping the part chosen on a 3 x 3 grid of
 * buttons. Cells are numbered row by row from 0 to 8, so index / 3 is the row and index % 3 the
 * column, here and in the arithmetic. A click stores the anchor in SelectedBevel and redraws the
 * arrows around it; OK reads the two sizes, cuts from that anchor and commits. The static
 * functions hold these rules without touching a control. Opening needs the controls made first and
 * a picture in RizadiStrings::PicPreview.
 */
#include "windows/dialogs/DialogCrop.h"

#include "app/App.h"
#include "controls/BevelButton.h"
#include "document/DocumentFiles.h"
#include "framework/Failure.h"
#include "pictures/PictureOps.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

using controls::ControlRow;
using controls::Property;

// Where the grid's buttons stand, by index (left, top); each is 20 x 20.
constexpr int kGrid[9][2] = {{13, 134}, {37, 134}, {61, 134}, {13, 158}, {37, 158},
                             {61, 158}, {13, 182}, {37, 182}, {61, 182}};
// The buttons are made in this order, which is also their tab order.
constexpr int kGridOrder[9] = {0, 1, 2, 3, 5, 6, 7, 8, 4};

// What a screen reader calls each cell: the part of the picture it keeps.
const controls::TextSource kAnchorNames[9] = {
    Constantes::SheetAnchorTopLeft, Constantes::SheetAnchorTop,        Constantes::SheetAnchorTopRight,
    Constantes::SheetAnchorLeft,    Constantes::SheetAnchorCentre,     Constantes::SheetAnchorRight,
    Constantes::SheetAnchorBottomLeft, Constantes::SheetAnchorBottom, Constantes::SheetAnchorBottomRight};

// Labels in the sheet's design codes: 0 left, 1 centred.
ControlRow Label(const char* name, QRect at, controls::TextSource text, int align, const QString& parent = {},
                 double size = 10) {
    // The design codes are one lower than those of sheetrows::Label: 0 (left) becomes 1, and 1
    // (centred) becomes 2.
    return sheetrows::Label(name, at, text, align == 1 ? 2 : 1, size, parent);
}

// Stands in the two current-size labels until Event_Open writes the numbers.
QString Empty() { return QString(); }

const QList<ControlRow>& Rows() {
    static const QList<ControlRow> rows = [] {
        QList<ControlRow> r;
        for (int index : kGridOrder) {
            // The tab index is the number of rows so far, so the grid has to come first in the
            // table. Cell 5 gets tab index 4 and the centre, cell 4, gets 8; the fields go on from
            // 9.
            ControlRow bevel{.kind = QStringLiteral("BevelButton"), .name = QStringLiteral("BevelPosition"),
                             .index = index, .geometry = {kGrid[index][0], kGrid[index][1], 20, 20},
                             .textSize = 10, .tabIndex = int(r.size()), .events = {QStringLiteral("Action")}};
            // The centre starts pressed, which has to agree with the SelectedBevel = 4 that
            // Event_Open sets.
            bevel.properties = sheetrows::Locked({{QStringLiteral("Value"), index == 4},
                                                  {QStringLiteral("ButtonType"), 1},
                                                  {QStringLiteral("AcceptFocus"), false}});
            r << bevel;
        }
        const controls::PropertyList field = sheetrows::Locked();
        r << ControlRow{.kind = QStringLiteral("EditFieldChiifres"), .name = QStringLiteral("EditWidth"),
                        .geometry = {151, 144, 35, 20}, .textSize = 10, .tabIndex = 9, .properties = field,
                        .label = QStringLiteral("StaticText3")};
        r << ControlRow{.kind = QStringLiteral("EditFieldChiifres"), .name = QStringLiteral("EditHeight"),
                        .geometry = {151, 171, 35, 19}, .textSize = 10, .tabIndex = 10, .properties = field,
                        .label = QStringLiteral("StaticText4")};
        ControlRow ok{.kind = QStringLiteral("PushButton"), .name = QStringLiteral("PushOk"),
                      .geometry = {135, 220, 60, 20}, .caption = Constantes::SheetOK, .textSize = 9, .tabIndex = 11,
                      .events = {QStringLiteral("Action")}};
        ok.properties = field;
        // Added to the button's own copy of the list, so the rows that share `field` do not become
        // default buttons.
        ok.properties << Property{QStringLiteral("Default"), true};
        r << ok;
        r << ControlRow{.kind = QStringLiteral("PushButton"), .name = QStringLiteral("PushCancel"),
                        .geometry = {45, 220, 60, 20}, .caption = Constantes::CaptionCancel, .textSize = 9,
                        .tabIndex = 12, .events = {QStringLiteral("Action")}, .properties = field};
        r << Label("StaticText2", {198, 146, 36, 16}, Constantes::SheetPixels, 0);
        r << Label("StaticText3", {105, 146, 41, 16}, Constantes::larg, 1);
        r << Label("StaticText4", {105, 174, 41, 16}, Constantes::haut, 1);
        r << Label("StaticText5", {198, 173, 36, 16}, Constantes::SheetPixels, 0);
        r << ControlRow{.kind = QStringLiteral("GroupBox"), .name = QStringLiteral("GroupBox1"),
                        .geometry = {13, 40, 221, 83}, .caption = Constantes::StaticCurrentImage, .textSize = 10,
                        .properties = field};
        // Rows inside the group box still use the sheet's coordinates. The lowest ends at 94 + 16
        // = 110, within the box's span of 40 to 123; counted from the box's own top it would fall
        // outside its height of 83.
        const QString box = QStringLiteral("GroupBox1");
        r << Label("StaticText1", {170, 66, 36, 16}, Constantes::SheetPixels, 0, box);
        r << Label("StaticText6", {45, 66, 41, 16}, Constantes::larg, 1, box);
        r << Label("StaticText7", {45, 94, 41, 16}, Constantes::haut, 1, box);
        r << Label("StaticText8", {170, 93, 36, 16}, Constantes::SheetPixels, 0, box);
        ControlRow width = Label("StaticWidth", {99, 65, 61, 17}, Empty, 1, box, 12);
        width.label = QStringLiteral("StaticText6");
        r << width;
        ControlRow height = Label("StaticHeight", {99, 92, 61, 17}, Empty, 1, box, 12);
        height.label = QStringLiteral("StaticText7");
        r << height;
        r << sheetrows::Title({20, 8, 208, 20}, Constantes::StaticCropImage, 10);
        return r;
    }();
    return rows;
}

}  // namespace

DialogCrop::DialogCrop(PictureSheetHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setWindowTitle(Constantes::StaticCropImage());
    resize(248, 256);
    setMinimumSize(64, 64);

    controls::ControlHandlers handlers;
    // All nine cells share one name and one handler, so the event's index is what tells which was
    // clicked.
    handlers.Add(QStringLiteral("BevelPosition_Action"), [this](const controls::ControlEvent& e) {
        App::RunGuarded([&] { BevelPosition_Action(e.index); });
    });
    handlers.Add(QStringLiteral("PushOk_Action"),
                 [this](const controls::ControlEvent&) { App::RunGuarded([this] { PushOk_Action(); }); });
    handlers.Add(QStringLiteral("PushCancel_Action"), [this](const controls::ControlEvent&) { reject(); });
    sheetrows::Create(this, Rows(), handlers, controls_);
    // The cells show arrows and no caption, so the name a screen reader needs is set here by
    // index.
    for (int i = 0; i < 9; ++i)
        if (QWidget* cell = controls_.Control(QStringLiteral("BevelPosition"), i))
            cell->setAccessibleName(kAnchorNames[i]());
    // Comes last because it writes into the controls that Create has just made. It throws when
    // there is no picture, hence the guard.
    App::RunGuarded([this] { Event_Open(); });
}

void DialogCrop::ShowOn(PictureSheetHost& host, QWidget* window) {
    if (RizadiStrings::PicPreview.isNull()) return;
    // No copy is kept for Cancel, since the preview stays unchanged until OK has a finished cut.
    DialogCrop sheet(host, window);
    RunSheet(sheet, window);
}

// ---------------------------------------------------------------- the rules

std::array<qint32, 9> DialogCrop::ArrowsAround(qint32 anchor) {
    // Starts as all zeros, and 0 means no arrow; the anchor's own cell keeps it. Anchor 0 gives
    // 242 in cell 1, 244 in cell 3 and 243 in cell 4, and an anchor outside 0 to 8 gives no
    // arrows.
    std::array<qint32, 9> icons{};
    if (anchor < 0 || anchor > 8) return icons;
    const int row = anchor / 3, column = anchor % 3;
    // The direction from the anchor to each neighbour, clockwise from up.
    const struct {
        int dRow, dColumn;
        qint32 icon;
    } directions[] = {{-1, -1, 247}, {-1, 0, 240}, {-1, 1, 241}, {0, -1, 246},
                      {0, 1, 242},   {1, -1, 245}, {1, 0, 244},  {1, 1, 243}};
    for (const auto& d : directions) {
        const int r = row + d.dRow, c = column + d.dColumn;
        // Row and column are checked separately, because an index alone would wrap: right of cell
        // 2 is column 3, which would land on cell 3 in the next row.
        if (r >= 0 && r < 3 && c >= 0 && c < 3) icons[size_t(r * 3 + c)] = d.icon;
    }
    return icons;
}

QPoint DialogCrop::CropOrigin(qint32 anchor, QSize picture, QSize kept) {
    // Half a difference as the framework converts a real number: the
    // fraction dropped.
    const auto along = [](int place, qint64 whole, qint64 part) -> int {
        // Place 0 keeps the near edge, 1 the middle and 2 the far edge. The difference is taken in
        // 64 bits, so subtracting two int sizes cannot overflow.
        const qint64 difference = whole - part;
        if (place == 0) return 0;
        if (place == 1) return int(std::trunc(double(difference) / 2.0));
        return int(difference);
    };
    // The column decides x and the row y. Keeping 50 x 41 of a 101 x 80 picture at anchor 5 (row
    // 1, column 2) gives x = 51 and y = 39 / 2 = 19.
    return {along(anchor % 3, picture.width(), kept.width()), along(anchor / 3, picture.height(), kept.height())};
}

QImage DialogCrop::CutPicture(const QImage& picture, qint32 anchor, QSize kept) {
    // With these limits both differences are 0 or more, so the rectangle lies wholly inside the
    // picture. A size equal to the picture's passes and starts at 0, 0; a refused one returns a
    // null image.
    if (picture.isNull() || kept.width() < 1 || kept.height() < 1 || kept.width() > picture.width() ||
        kept.height() > picture.height() || anchor < 0 || anchor > 8)
        return {};
    return pictures::crop(picture, QRect(CropOrigin(anchor, picture.size(), kept), kept));
}

qint32 DialogCrop::Val(const QString& text) {
    // Reads the number at the start of the text and ignores what follows: "120 px" gives 120,
    // "12.9" gives 12, "1e3" gives 1000. A comma ends the number, so "12,5" is 12, and text
    // without a leading number gives 0.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch()) return 0;
    const double value = std::trunc(match.captured(1).toDouble());
    // An exponent too large for a double, as in "1e999", comes out infinite and counts as 0.
    if (!std::isfinite(value)) return 0;
    // Clamped first, because converting a double outside the integer's range is undefined in C++.
    // "3e9" becomes 2147483647.
    if (value >= double(std::numeric_limits<qint32>::max())) return std::numeric_limits<qint32>::max();
    if (value <= double(std::numeric_limits<qint32>::min())) return std::numeric_limits<qint32>::min();
    return qint32(value);
}

// ---------------------------------------------------------------- handlers

void DialogCrop::PutArrows() {
    // The icons are read before any button changes, so a program without
    // its icons leaves the grid as it was.
    const std::array<qint32, 9> ids = ArrowsAround(SelectedBevel);
    std::array<QImage, 9> icons;
    // Cells with id 0 keep a null image, and no icon is asked for them.
    for (int i = 0; i < 9; ++i)
        if (ids[size_t(i)] != 0) icons[size_t(i)] = RizadiFichiers::GetAppIcon(ids[size_t(i)]);
    for (int i = 0; i < 9; ++i) {
        auto* cell = controls_.As<controls::BevelButton>(QStringLiteral("BevelPosition"), i);
        if (!cell) continue;
        // The empty icon matters as much as the drawn one: it removes the arrow a cell had under
        // the previous anchor.
        cell->setIcon(icons[size_t(i)].isNull() ? QIcon() : QIcon(QPixmap::fromImage(icons[size_t(i)])));
        cell->setIconSize(QSize(16, 16));
        // Records the id on the button, since a QIcon cannot tell which one it came from.
        cell->setProperty("ArrowIcon", ids[size_t(i)]);
    }
}

void DialogCrop::Event_Open() {
    // Set before PutArrows, which draws around whatever anchor is stored.
    SelectedBevel = 4;
    PutArrows();
    if (RizadiStrings::PicPreview.isNull())
        throw framework::NilObjectException(QStringLiteral("the crop sheet has no picture"));
    // Taken once for the life of the sheet; OK compares the typed sizes with these. The fields
    // start at the full size, so pressing OK at once keeps the whole picture.
    PicWidth = RizadiStrings::PicPreview.width();
    PicHeight = RizadiStrings::PicPreview.height();
    controls_.As<QLineEdit>(QStringLiteral("EditWidth"))->setText(QString::number(PicWidth));
    controls_.As<QLineEdit>(QStringLiteral("EditHeight"))->setText(QString::number(PicHeight));
    controls_.As<QLabel>(QStringLiteral("StaticWidth"))->setText(QString::number(PicWidth));
    controls_.As<QLabel>(QStringLiteral("StaticHeight"))->setText(QString::number(PicHeight));
}

void DialogCrop::BevelPosition_Action(qint32 index) {
    for (int i = 0; i < 9; ++i)
        if (auto* cell = controls_.As<controls::BevelButton>(QStringLiteral("BevelPosition"), i))
            cell->setChecked(i == index);  // the anchor stays pressed, also when clicked again
    // Stored before the arrows are redrawn around it; OK later cuts from the same value.
    SelectedBevel = index;
    PutArrows();
}

void DialogCrop::PushOk_Action() {
    const qint32 w = Val(controls_.As<QLineEdit>(QStringLiteral("EditWidth"))->text());
    const qint32 h = Val(controls_.As<QLineEdit>(QStringLiteral("EditHeight"))->text());
    // One side too large is enough: 400 x 700 on an 800 x 600 picture closes the sheet without a
    // cut, although the width would fit.
    if (w > PicWidth || h > PicHeight) {
        accept();  // larger than the picture: nothing to cut
        return;
    }
    // Made before anything changes: a size that gives no picture (0) leaves
    // the picture as it was and the sheet open.
    const QImage cut = CutPicture(RizadiStrings::PicPreview, SelectedBevel, QSize(w, h));
    // An empty field or "-5" ends here too, as Val gives 0 or a negative number. The throw comes
    // before accept, which is why the sheet stays open.
    if (cut.isNull()) throw framework::NilObjectException(QStringLiteral("no picture of %1 x %2").arg(w).arg(h));
    // The commit follows the new preview and its redraw. PicWidth and PicHeight still hold the old
    // size, which does no harm because the sheet closes next.
    RizadiStrings::PicPreview = cut;
    host_.ResizeThenRefreshPicture();
    CommitCorrection(host_);
    accept();
}
