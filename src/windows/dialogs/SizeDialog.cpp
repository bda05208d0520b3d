/*
 * Resizes the picture being edited, RizadiStrings::PicPreview, to a typed width and height. Each
 * edit of a field goes through KeepRatio(), which may recompute the other field and then enables
 * or disables OK. Run() builds the sheet, fills the fields and blocks until it closes;
 * PushOk_Action() scales into a new picture, replaces the shared one, and then refreshes, saves
 * and marks it. The Warmingup flag stops the two fields from answering each other's changes.
 */
#include "windows/dialogs/SizeDialog.h"

#include "app/base/RizadiInterface.h"
#include "app/base/WindowPort.h"
#include "controls/BevelButton.h"
#include "controls/EditFieldChiifres.h"
#include "document/DocumentFiles.h"
#include "pictures/RizadiFichiersPictures.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"

#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>

#include <array>
#include <cmath>
#include <limits>

namespace {

using controls::ControlRow;
using controls::Property;

// The keep-proportions picture: the application's icon, else two links of
// a chain drawn here.
QImage ChainPicture() {
    // A null icon is the signal that the resource could not be had; the drawing below then serves,
    // on a transparent 16 x 16 image.
    QImage icon = RizadiFichiers::GetAppIcon(214);
    if (!icon.isNull()) return icon;
    icon = QImage(16, 16, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.6));
    p.drawRoundedRect(QRectF(1.5, 5.5, 8, 5), 2.5, 2.5);
    p.drawRoundedRect(QRectF(6.5, 5.5, 8, 5), 2.5, 2.5);
    return icon;
}

// The design's font; the sizes are the rows' text sizes.
controls::PropertyList Font(bool bold = false) {
    controls::PropertyList list{{QStringLiteral("TextFont"), QStringLiteral("System")}};
    if (bold) list << Property{QStringLiteral("Bold"), true};
    return list;
}

// The sheet's design: 243 x 130, its controls in the order they are made.
const std::array<ControlRow, 10>& Rows() {
    // Built once, at the first sheet, and shared by later ones; the rows are constant and each
    // sheet makes its own widgets from them.
    static const std::array<ControlRow, 10> rows = [] {
        std::array<ControlRow, 10> r;
        r[0] = {.kind = QStringLiteral("StaticText"), .name = QStringLiteral("StaticText1"),
                .geometry = {20, 65, 49, 16}, .caption = Constantes::TextSizeConst, .textSize = 10,
                .properties = Font() << Property{QStringLiteral("TextAlign"), 3}};
        r[1] = {.kind = QStringLiteral("EditFieldChiifres"), .name = QStringLiteral("EditWidth"),
                .geometry = {75, 61, 35, 20}, .textSize = 10, .tabIndex = 1,
                .events = {QStringLiteral("TextChange")}, .properties = Font(), .label = QStringLiteral("StaticText3")};
        r[2] = {.kind = QStringLiteral("EditFieldChiifres"), .name = QStringLiteral("EditHeight"),
                .geometry = {141, 61, 35, 19}, .textSize = 10, .tabIndex = 2,
                .events = {QStringLiteral("TextChange")}, .properties = Font(), .label = QStringLiteral("StaticText4")};
        // Starts pressed, so proportions are kept from the first edit. It lists no event: toggling
        // it moves neither field, and its state is read at the next edit.
        r[3] = {.kind = QStringLiteral("BevelButton"), .name = QStringLiteral("BevelProportionnel"),
                .geometry = {115, 61, 20, 20}, .helpTag = Constantes::SizeKeepProportions, .icon = ChainPicture,
                .textSize = 10, .tabIndex = 3,
                .properties = {{QStringLiteral("Value"), true},
                               {QStringLiteral("ButtonType"), 1},
                               {QStringLiteral("AcceptFocus"), false}}};
        r[4] = {.kind = QStringLiteral("PushButton"), .name = QStringLiteral("PushOk"), .geometry = {141, 93, 60, 20},
                .caption = Constantes::SizeOk, .textSize = 9, .tabIndex = 4, .events = {QStringLiteral("Action")},
                .properties = {{QStringLiteral("Default"), true}}};
        r[5] = {.kind = QStringLiteral("PushButton"), .name = QStringLiteral("PushCancel"),
                .geometry = {50, 93, 60, 20}, .caption = Constantes::CaptionCancel, .textSize = 9, .tabIndex = 5,
                .events = {QStringLiteral("Action")}};
        r[6] = {.kind = QStringLiteral("StaticText"), .name = QStringLiteral("StaticText2"),
                .geometry = {181, 63, 36, 16}, .caption = Constantes::SizePixels, .textSize = 10,
                .properties = Font() << Property{QStringLiteral("TextAlign"), 1}};
        r[7] = {.kind = QStringLiteral("StaticText"), .name = QStringLiteral("StaticText3"),
                .geometry = {72, 40, 41, 16}, .caption = Constantes::larg, .textSize = 10,
                .properties = Font() << Property{QStringLiteral("TextAlign"), 2}};
        r[8] = {.kind = QStringLiteral("StaticText"), .name = QStringLiteral("StaticText4"),
                .geometry = {138, 40, 41, 16}, .caption = Constantes::haut, .textSize = 10,
                .properties = Font() << Property{QStringLiteral("TextAlign"), 2}};
        r[9] = {.kind = QStringLiteral("StaticText"), .name = QStringLiteral("StaticTextTitle"),
                .geometry = {20, 8, 203, 20}, .caption = Constantes::StaticChangeSize, .textSize = 10,
                .properties = Font(true) << Property{QStringLiteral("TextAlign"), 2}};
        return r;
    }();
    return rows;
}

// The main window's mark of a corrected picture not yet saved: the flag,
// and the toolbar's save and cancel items.
void MakeDirty(bool flag) {
    // Flag and toolbar items change together here, so that save and cancel are enabled exactly
    // when the flag is set.
    RizadiStrings::Dirty = flag;
    RizadiInterface::EnableToolbarItem(QStringLiteral("save"), flag);
    RizadiInterface::EnableToolbarItem(QStringLiteral("cancel"), flag);
}

}  // namespace

SizeDialog::SizeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SizeDialog"));
    setWindowTitle(Constantes::StaticChangeSize());
    // A sheet: modal within its window only.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    controls::ApplyWindowProperties(this, {{QStringLiteral("Width"), 243},
                                           {QStringLiteral("Height"), 130},
                                           {QStringLiteral("Resizeable"), false}});
    controls::ControlHandlers handlers;
    handlers.Add(QStringLiteral("EditWidth_TextChange"), [this](const controls::ControlEvent&) { EditWidth_TextChange(); });
    handlers.Add(QStringLiteral("EditHeight_TextChange"),
                 [this](const controls::ControlEvent&) { EditHeight_TextChange(); });
    handlers.Add(QStringLiteral("PushOk_Action"), [this](const controls::ControlEvent&) { PushOk_Action(); });
    handlers.Add(QStringLiteral("PushCancel_Action"), [this](const controls::ControlEvent&) { reject(); });
    // The accessors below look controls up by name, so none of them can be used before this call.
    controls::CreateControls(this, Rows(), handlers, controls_);
    // Keeps Return on OK even while Cancel has the focus.
    PushCancel()->setAutoDefault(false);
    Event_Open();
}

EditFieldChiifres* SizeDialog::EditWidth() const { return controls_.As<EditFieldChiifres>(QStringLiteral("EditWidth")); }
EditFieldChiifres* SizeDialog::EditHeight() const {
    return controls_.As<EditFieldChiifres>(QStringLiteral("EditHeight"));
}
controls::BevelButton* SizeDialog::BevelProportionnel() const {
    return controls_.As<controls::BevelButton>(QStringLiteral("BevelProportionnel"));
}
QPushButton* SizeDialog::PushOk() const { return controls_.As<QPushButton>(QStringLiteral("PushOk")); }
QPushButton* SizeDialog::PushCancel() const { return controls_.As<QPushButton>(QStringLiteral("PushCancel")); }

// ---------------------------------------------------------------- values

double SizeDialog::Val(const QString& text) {
    // The longest start of the text (after blanks) that reads as a number.
    const QString s = text.trimmed();
    // Scans an optional sign, digits, then a point and more digits; end stops at the first
    // character that does not fit. "12px" gives 12 and "1e5" gives 1, as exponents are not
    // scanned.
    int end = 0;
    if (end < s.size() && (s[end] == QLatin1Char('-') || s[end] == QLatin1Char('+'))) ++end;
    while (end < s.size() && s[end].isDigit()) ++end;
    if (end < s.size() && s[end] == QLatin1Char('.')) {
        ++end;
        while (end < s.size() && s[end].isDigit()) ++end;
    }
    bool ok = false;
    const double value = s.left(end).toDouble(&ok);
    // An empty text or a lone sign fails to convert and counts as 0, and so does a number too
    // large for a double. Callers therefore get a finite value.
    return ok && std::isfinite(value) ? value : 0.0;
}

qint32 SizeDialog::WholeValue(const QString& text) {
    // Drops the fraction toward zero: "2.9" becomes 2, and "0.9" becomes 0, which does not count
    // as a usable side.
    const double value = std::trunc(Val(text));
    constexpr double lowest = std::numeric_limits<qint32>::min();
    constexpr double highest = std::numeric_limits<qint32>::max();
    // Converting a double outside the integer's range is undefined in C++, so the value is limited
    // first; 3000000000 becomes 2147483647.
    return static_cast<qint32>(std::clamp(value, lowest, highest));
}

qint32 SizeDialog::ProportionalSide(qint32 pictureTyped, qint32 pictureOther, double typed) {
    // Guards the division when there is no picture size to compare with.
    if (pictureTyped <= 0) return 0;
    // Multiplies as doubles, where two 32-bit sides cannot overflow, and rounds down. For an 800 x
    // 600 picture a typed width of 401 gives 600 * 401 / 800 = 300.75, so 300.
    const double side = std::floor(double(pictureOther) * typed / pictureTyped);
    constexpr double lowest = std::numeric_limits<qint32>::min();
    constexpr double highest = std::numeric_limits<qint32>::max();
    return static_cast<qint32>(std::clamp(side, lowest, highest));
}

// ---------------------------------------------------------------- events

void SizeDialog::Event_Open() {
    const QScopedValueRollback<bool> warming(Warmingup, true);
    // The ratio comes from these sizes and not from the other field, so rounding does not build
    // up: after 401 has given 300, typing 800 gives 600 again.
    PicWidth = RizadiStrings::PicPreview.width();
    PicHeight = RizadiStrings::PicPreview.height();
}

void SizeDialog::EditWidth_TextChange() { KeepRatio(EditWidth(), EditHeight(), PicWidth, PicHeight); }

// Same rule with the roles swapped: the typed side and its picture size come first in each pair.
void SizeDialog::EditHeight_TextChange() { KeepRatio(EditHeight(), EditWidth(), PicHeight, PicWidth); }

void SizeDialog::KeepRatio(QLineEdit* typed, QLineEdit* other, qint32 pictureTyped, qint32 pictureOther) {
    // An emptied field leaves the other one alone, so clearing it to type a new number does not
    // put 0 there.
    if (BevelProportionnel()->isChecked() && !Warmingup && !typed->text().isEmpty()) {
        // The other field's own change event then does nothing.
        const QScopedValueRollback<bool> warming(Warmingup, true);
        // Val() keeps a typed fraction for the ratio, although OK itself uses the whole part.
        other->setText(QString::number(ProportionalSide(pictureTyped, pictureOther, Val(typed->text()))));
    }
    // Runs in every case, including the nested call for the other field, because any edit can make
    // a side unusable.
    UpdateOk();
}

void SizeDialog::UpdateOk() {
    // Both sides need at least one pixel. With proportions kept, a very small entry can fail
    // through the other side: width 1 of an 800 x 600 picture gives height 0.75, rounded down to
    // 0.
    PushOk()->setEnabled(WholeValue(EditWidth()->text()) >= 1 && WholeValue(EditHeight()->text()) >= 1);
}

void SizeDialog::PushOk_Action() {
    const qint32 height = WholeValue(EditHeight()->text());
    const qint32 width = WholeValue(EditWidth()->text());
    // No picture of no pixels: the sheet stays open for other values.
    if (width < 1 || height < 1) return;
    // Scaled into a local first, so that a failure leaves the shared picture as it was.
    const QImage scaled = RizadiFichiers::ReduireImage(RizadiStrings::PicPreview, width, height);
    if (scaled.isNull()) {
        // No picture could be made at that size: the edited one stays.
        reject();
        return;
    }
    RizadiStrings::PicPreview = scaled;
    // Set only once the picture has been replaced; Run() reports it to the caller after the sheet
    // closes.
    applied_ = true;
    RizadiInterface::WindowPort* port = RizadiInterface::Port();
    // Comes after the replacement, so that the window refits the new picture and not the old one.
    if (port) port->resizeThenRefreshPicture();
    // A picture that could not be written stays marked changed.
    if (RizadiStrings::AutomaticSaving && (!port || port->savePreviewImage())) {
        MakeDirty(false);
    } else {
        MakeDirty(true);
    }
    accept();
}

bool SizeDialog::Run(QWidget* parent) {
    // With no picture there is nothing to resize; no sheet is shown and the answer is false.
    if (RizadiStrings::PicPreview.isNull()) return false;
    SizeDialog sheet(parent);
    // With proportions on, this already fills the height: 800 x 600 gives 600 * 800 / 800 = 600.
    // Setting the same height next then changes nothing.
    sheet.EditWidth()->setText(QString::number(RizadiStrings::PicPreview.width()));
    sheet.EditHeight()->setText(QString::number(RizadiStrings::PicPreview.height()));
    sheet.exec();
    return sheet.Applied();
}
