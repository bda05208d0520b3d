/*
 * Describes the main toolbar's items in one table and supplies them when the toolbar asks for
 * them. Short names from the table and the two lists are turned into full identifiers, which are
 * the keys used everywhere else. The constructor installs the callbacks first; Open then creates
 * the toolbar and registers the permitted items. Enabled and selected states are remembered by
 * identifier, so they can be set before an item exists and are applied again whenever one is
 * created.
 */
#include "windows/main/HIToolbarMain.h"

#include "app/InterfacePictures.h"
#include "app/base/AppIdentity.h"
#include "platform/mac/toolbar/HIToolbarItem.h"
#include "platform/mac/toolbar/HIToolbarModule.h"
#include "texts/Constantes.h"

namespace {

namespace P = InterfacePictures;

// clang-format off
constexpr HIToolbarMain::ItemRow kItems[] = {
    {"step1", Constantes::CaptionSelect, Constantes::HelpSelectOrigin, P::_x_step1::step1, true},
    {"step2", Constantes::CaptionCreate, Constantes::HelpCreateIndexHtml, P::_x_step2::step2, false},
    {"step3", Constantes::CaptionView, Constantes::HelpShowPages, P::_x_step3::step3, false},
    {"slideshow", Constantes::CaptionSlideshow, Constantes::HelpBevelDiaporama, P::_x_slideshow::slideshow, true},
    {"back", Constantes::CaptionPrevious, Constantes::HelpBevelPrevious, P::_x_back::back, true},
    {"next", Constantes::CaptionNext, Constantes::HelpBevelNext, P::_x_forward::forward, true},
    {"delete", nullptr, Constantes::HelpBevelRemove, nullptr, true},
    {"checkall", Constantes::CaptionCheckAll, Constantes::HelpBevelCheckAll, P::_x_checkall::checkall, true},
    {"uncheckall", Constantes::CaptionUncheckAll, Constantes::HelpBevelUncheckAll, P::_x_uncheckall::uncheckall, true},
    {"cancel", Constantes::CaptionCancel, Constantes::HelpBevelCancel, P::_x_cancel::cancel, true},
    {"save", Constantes::CaptionSave, Constantes::HelpBevelSave, P::_x_save::save, true},
    {"restore", Constantes::CaptionRestore, Constantes::HelpBevelRevertFromOriginal, P::_x_restore::restore, true},
    {"crop", Constantes::CaptionCrop, Constantes::HelpBevelCrop, P::_x_crop::crop, true},
    {"resize", Constantes::CaptionResize, Constantes::HelpBevelResize, P::_x_resize::resize, true},
    {"resizecanvas", Constantes::CaptionCanvas, Constantes::HelpBevelResizeCanvas, P::_x_resizecanvas::resizecanvas, true},
    {"rotate90", Constantes::CaptionRotate90, Constantes::HelpBevelRotateClockwise, P::_x_rotate90::rotate90, true},
    {"rotate270", Constantes::CaptionRotate270, Constantes::HelpBevelRotateCounterClockwise, P::_x_rotate270::rotate270, true},
    {"horizontal", Constantes::CaptionHorizontal, Constantes::HelpBevelFlipHorizontal, P::_x_horizontal::horizontal, true},
    {"vertical", Constantes::CaptionVertical, Constantes::HelpBevelFlipVertical, P::_x_vertical::vertical, true},
    {"zoom", Constantes::CaptionZoom, Constantes::HelpBevelZoom, P::_x_zoompic::zoompic, true},
    {"contrast", Constantes::CaptionBrightnessContrast, Constantes::HelpBevelContrastBrightness, P::_x_contrast::contrast, true},
    {"bw", Constantes::CaptionBW, Constantes::HelpBevelBW, P::_x_bw::bw, true},
    {"sepia", Constantes::CaptionSepia, Constantes::HelpBevelSepia, P::_x_sepia::sepia, true},
    {"preferences", Constantes::CaptionPreferences, Constantes::HelpPrefs, P::_x_preferences::preferences, true},
    {"settings", Constantes::CaptionDrawer, Constantes::HelpSettings, P::_x_settings::settings, true},
};

// The platform's standard items by short marks.
const char* const kAllowed[] = {
    "=customize", "preferences", "settings", "=separator", "=space", "=flexiblespace", "step1", "step2", "step3",
    "slideshow", "back", "next", "delete", "checkall", "uncheckall", "cancel", "save", "restore", "crop", "resize",
    "resizecanvas", "rotate90", "rotate270", "horizontal", "vertical", "zoom", "contrast", "bw", "sepia"};
// Every mark here also stands in the allowed list. The reverse is not so: back, next, crop, both
// resize commands and the two flips can be added, but a toolbar built from these defaults starts
// without them.
const char* const kDefault[] = {
    "=customize", "=separator", "step1", "step2", "step3", "=separator", "slideshow", "checkall", "uncheckall",
    "cancel", "save", "restore", "delete", "rotate90", "rotate270", "zoom", "contrast", "bw", "sepia",
    "=flexiblespace", "preferences", "settings"};
// clang-format on

// The delete item's caption is the same in every language.
const char* const kDeleteCaption = "Delete";

// Marks with "=" stand for the platform's items; any other text is taken as a short name, so
// "crop" becomes the toolbar identifier followed by ".crop". A misspelt "=" mark is not reported:
// it would pass as a short name that no table row matches.
QString IdentifierOf(const char* mark) {
    const QString text = QString::fromLatin1(mark);
    if (text == QLatin1String("=customize")) return hitoolbox::kCustomizeIdentifier;
    if (text == QLatin1String("=separator")) return hitoolbox::kSeparatorIdentifier;
    if (text == QLatin1String("=space")) return hitoolbox::kSpaceIdentifier;
    if (text == QLatin1String("=flexiblespace")) return hitoolbox::kFlexibleSpaceIdentifier;
    return HIToolbarMain::ItemIdentifier(text);
}

// Taking the array by reference lets the compiler supply its length, so a list can grow without a
// count to maintain. Order and repeated marks, such as the two separators in the defaults, are
// kept.
template <size_t N>
QStringList Identifiers(const char* const (&marks)[N]) {
    QStringList identifiers;
    for (const char* mark : marks) identifiers << IdentifierOf(mark);
    return identifiers;
}

}  // namespace

// The span points at a constant table that lasts as long as the program, so callers may keep it.
std::span<const HIToolbarMain::ItemRow> HIToolbarMain::ItemRows() { return kItems; }
QStringList HIToolbarMain::AllowedIdentifiers() { return Identifiers(kAllowed); }
QStringList HIToolbarMain::DefaultIdentifiers() { return Identifiers(kDefault); }

QString HIToolbarMain::ToolbarIdentifier() {
    return AppIdentity::ApplicationIdentifier() + QStringLiteral(".maintoolbar");
}

// SetItemEnabled and SetItemSelected expect this full form; a bare short name would be remembered
// but would not match the item.
QString HIToolbarMain::ItemIdentifier(const QString& shortName) {
    return ToolbarIdentifier() + QLatin1Char('.') + shortName;
}

// The callbacks are set here so that they are in place before Open creates the toolbar.
// ItemCreated holds `this`, so the object must outlive any toolbar that can still call it.
HIToolbarMain::HIToolbarMain() {
    DefaultItems = [](QStringList& items) { items << DefaultIdentifiers(); };
    ItemCreated = [this](HIToolbarItem& item) {
        // The table's values come first and the remembered ones after, so the latter win. The
        // "step2" item starts disabled by its row, but if SetItemEnabled was given true for it
        // earlier, it appears enabled.
        const bool ours = SetUpItem(item);
        const QString identifier = item.Identifier();
        if (const auto given = enabled_.constFind(identifier); given != enabled_.constEnd()) item.Enabled(*given);
        if (const auto given = selected_.constFind(identifier); given != selected_.constEnd()) item.Selected(*given);
        return ours;
    };
    Error = [](qint32) {};  // a failed call simply has no effect
}

// Fills in an item from the table row with its identifier. Captions, help texts and pictures are
// obtained by calling the row's functions now, so they are those in force when the item is
// created.
bool HIToolbarMain::SetUpItem(HIToolbarItem& item) {
    const QString identifier = item.Identifier();
    const QString prefix = ToolbarIdentifier() + QLatin1Char('.');
    for (const ItemRow& row : kItems) {
        if (identifier != ItemIdentifier(QString::fromLatin1(row.name))) continue;
        // This has to come before the calls below: the delete row has neither a caption nor a
        // picture function, and calling a null pointer would crash. Its caption is fixed and its
        // image comes from an icon.
        if (!row.caption) {
            item.Caption(QString::fromLatin1(kDeleteCaption));
            item.HelpTag(row.helpTag());
            item.Enabled(true);
            item.SetImageFromIcon(QStringLiteral("macs"), QStringLiteral("tdel"));
            break;
        }
        item.Caption(row.caption());
        item.HelpTag(row.helpTag());
        const QImage picture = row.picture();
        if (!picture.isNull()) item.SetImage(picture);
        // Only a row marked as disabled changes the item; for the others the item's own starting
        // state is kept.
        if (!row.enabled) item.Enabled(false);
        break;
    }
    // The answer depends on the prefix, not on whether a row matched. The final dot belongs to the
    // prefix, so an identifier that merely begins with the same toolbar name is not accepted.
    return identifier.left(prefix.size()) == prefix;
}

bool HIToolbarMain::Open(QMainWindow* window) {
    // The later calls need an existing toolbar, so a failed creation ends here with nothing
    // registered.
    if (!Create(window, ToolbarIdentifier(), AppIdentity::ApplicationIdentifier())) return false;
    IsCustomizable(true);
    HIToolbarModule::HasNoMetalSeparator(window, true);
    // Registers the allowed identifiers, not just the default ones, so that items outside the
    // starting set are known to the toolbar as well.
    for (const QString& identifier : AllowedIdentifiers()) RegisterToolbarItem(identifier);
    return true;
}

bool HIToolbarMain::SetItemEnabled(const QString& identifier, bool enabled) {
    // Stored before the item is looked up, so false means only that no item shows the state now:
    // ItemCreated applies it if the item is added later.
    enabled_.insert(identifier, enabled);
    const std::shared_ptr<HIToolbarItem> item = Item(identifier);
    if (!item) return false;  // not in the toolbar (the user took it out)
    item->Enabled(enabled);
    return true;
}

bool HIToolbarMain::SetItemSelected(const QString& identifier, bool selected) {
    // Kept apart from the enabled states, so setting one does not disturb the other. As above, the
    // value outlasts the item and is applied again when it is next created.
    selected_.insert(identifier, selected);
    const std::shared_ptr<HIToolbarItem> item = Item(identifier);
    if (!item) return false;
    item->Selected(selected);
    return true;
}
