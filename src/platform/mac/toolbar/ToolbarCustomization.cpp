/*
 * Builds a dialog that edits a live toolbar: a palette of allowed items on one side, the toolbar's
 * present items on the other, and controls for display mode and size. Each button handler reads
 * the selected row, changes the toolbar through the platform calls at once, and, where the set or
 * order of items may have changed, calls Fill to rebuild both lists from the toolbar. The lists
 * are therefore only a picture of the toolbar, and closing the dialog has nothing left to apply.
 * Row numbers in the current list serve as item indexes, so the two must stay in step.
 */
#include "platform/mac/toolbar/ToolbarCustomization.h"

#include "texts/Constantes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMainWindow>
#include <QTreeWidget>

namespace hitoolbox {

namespace {

// clang-format off
const controls::ControlRow kRows[] = {
    {.kind = "StaticText", .name = "StaticAvailable", .geometry = {16, 12, 220, 18}, .caption = Constantes::ToolbarAvailableItems},
    {.kind = "Listbox", .name = "ListAvailable", .geometry = {16, 32, 220, 262}, .helpTag = Constantes::ToolbarAvailableItems, .tabIndex = 0, .events = {"DoubleClick"}},
    {.kind = "PushButton", .name = "PushAdd", .geometry = {248, 120, 110, 28}, .caption = Constantes::ToolbarAdd, .tabIndex = 1, .events = {"Action"}},
    {.kind = "PushButton", .name = "PushRemove", .geometry = {248, 156, 110, 28}, .caption = Constantes::ToolbarRemove, .tabIndex = 2, .events = {"Action"}},
    {.kind = "StaticText", .name = "StaticCurrent", .geometry = {370, 12, 238, 18}, .caption = Constantes::ToolbarCurrentItems},
    {.kind = "Listbox", .name = "ListCurrent", .geometry = {370, 32, 238, 262}, .helpTag = Constantes::ToolbarCurrentItems, .tabIndex = 3},
    {.kind = "PushButton", .name = "PushUp", .geometry = {370, 300, 116, 28}, .caption = Constantes::ToolbarMoveUp, .tabIndex = 4, .events = {"Action"}},
    {.kind = "PushButton", .name = "PushDown", .geometry = {492, 300, 116, 28}, .caption = Constantes::ToolbarMoveDown, .tabIndex = 5, .events = {"Action"}},
    {.kind = "PushButton", .name = "PushDefault", .geometry = {16, 300, 220, 28}, .caption = Constantes::ToolbarDefaultSet, .tabIndex = 6, .events = {"Action"}},
    {.kind = "Separator", .name = "SeparatorDisplay", .geometry = {16, 340, 592, 4}},
    {.kind = "StaticText", .name = "StaticShow", .geometry = {16, 357, 60, 20}, .caption = Constantes::ToolbarShow},
    {.kind = "PopupMenu", .name = "PopupDisplay", .geometry = {80, 354, 170, 26}, .helpTag = Constantes::ToolbarShow,
     .rows = {Constantes::ToolbarIconAndText, Constantes::ToolbarIconOnly, Constantes::ToolbarTextOnly}, .tabIndex = 7, .events = {"Change"}},
    {.kind = "CheckBox", .name = "CheckSmall", .geometry = {266, 356, 200, 22}, .caption = Constantes::ToolbarSmallSize, .tabIndex = 8, .events = {"Action"}},
    {.kind = "PushButton", .name = "PushDone", .geometry = {508, 352, 100, 30}, .caption = Constantes::ToolbarDone, .tabIndex = 9, .events = {"Action"},
     .properties = {{"Default", true}}},
};
// clang-format on

constexpr int kIdentifierRole = Qt::UserRole;

// The identifier is kept in the row's user data because the visible text may be a label. An item
// without a label shows its identifier instead, so the row is never blank merely for lack of a
// label.
void AddRow(QTreeWidget* list, Ref item, const QString& identifier) {
    const QString label = Label(item);
    auto* row = new QTreeWidgetItem(list, QStringList{label.isEmpty() ? identifier : label});
    row->setData(0, kIdentifierRole, identifier);
    row->setIcon(0, Icon(item));
    row->setToolTip(0, HelpText(item));
}

}  // namespace

// Handler keys join a control's name and its event from kRows, so "PushAdd" with "Action" gives
// "PushAdd_Action"; renaming one side alone breaks the match. The handlers are complete before
// CreateControls receives them, and Fill comes last because it looks the controls up in controls_.
ToolbarCustomization::ToolbarCustomization(Ref toolbar, QWidget* parent) : QDialog(parent), toolbar_(toolbar) {
    setWindowTitle(Constantes::ToolbarCustomizeTitle());
    setAccessibleName(Constantes::ToolbarCustomizeTitle());
    setFixedSize(624, 396);
    controls::ControlHandlers handlers;
    handlers.Add("ListAvailable_DoubleClick", [this](const controls::ControlEvent&) { AddSelected(); });
    handlers.Add("PushAdd_Action", [this](const controls::ControlEvent&) { AddSelected(); });
    handlers.Add("PushRemove_Action", [this](const controls::ControlEvent&) { RemoveSelected(); });
    handlers.Add("PushUp_Action", [this](const controls::ControlEvent&) { MoveSelected(-1); });
    handlers.Add("PushDown_Action", [this](const controls::ControlEvent&) { MoveSelected(1); });
    handlers.Add("PushDefault_Action", [this](const controls::ControlEvent&) { UseDefault(); });
    // Fill sets this popup from the toolbar's own mode. The filling_ test keeps such a change from
    // being written back as if the user had chosen it, which would turn a default mode into an
    // explicit one.
    handlers.Add("PopupDisplay_Change", [this](const controls::ControlEvent& e) {
        if (!filling_) ChooseDisplayMode(qobject_cast<QComboBox*>(e.control)->currentIndex());
    });
    handlers.Add("CheckSmall_Action", [this](const controls::ControlEvent& e) {
        if (!filling_) ChooseSmallSize(qobject_cast<QCheckBox*>(e.control)->isChecked());
    });
    handlers.Add("PushDone_Action", [this](const controls::ControlEvent&) { accept(); });
    controls::CreateControls(this, kRows, handlers, controls_);
    Fill();
}

QTreeWidget* ToolbarCustomization::List(const char* name) const { return controls_.As<QTreeWidget>(name); }

void ToolbarCustomization::Fill() {
    filling_ = true;
    QTreeWidget* available = List("ListAvailable");
    QTreeWidget* current = List("ListCurrent");
    // Both selections are noted as row numbers before the lists are cleared, since clearing
    // deletes the rows. They are restored by position, not by identifier, so a caller that shifts
    // items must select the right row itself afterwards.
    const int selectedRow = current->currentItem() ? current->indexOfTopLevelItem(current->currentItem()) : -1;
    const int offeredRow = available->currentItem() ? available->indexOfTopLevelItem(available->currentItem()) : -1;
    available->clear();
    current->clear();
    // The palette shows every allowed item the way the toolbar would make it.
    for (const QString& identifier : AllowedIdentifiers(toolbar_))
        if (const Ref item = MakeItem(toolbar_, identifier)) {
            AddRow(available, item, identifier);
            // The item was made only to be shown and stands in no toolbar. AddRow has already
            // taken its label, icon and help text, so the row doesn't need it any longer.
            ReleaseItem(item);
        }
    // Rows are added in toolbar order with none skipped, which is what lets the remove and move
    // steps use a row number as an item index.
    for (const Ref item : Items(toolbar_)) AddRow(current, item, Identifier(item));
    if (selectedRow >= 0 && selectedRow < current->topLevelItemCount())
        current->setCurrentItem(current->topLevelItem(selectedRow));
    if (offeredRow >= 0 && offeredRow < available->topLevelItemCount())
        available->setCurrentItem(available->topLevelItem(offeredRow));
    std::uint32_t mode = kDisplayModeDefault, size = kDisplaySizeDefault;
    HIToolbarGetDisplayMode(toolbar_, &mode);
    HIToolbarGetDisplaySize(toolbar_, &size);
    // The popup has no row for the default mode, so it shows as row 0, the same as icon and label.
    // For example, mode 2 (icon only) selects row 1.
    controls_.As<QComboBox>("PopupDisplay")
        ->setCurrentIndex(mode == kDisplayModeIconOnly ? 1 : (mode == kDisplayModeLabelOnly ? 2 : 0));
    controls_.As<QCheckBox>("CheckSmall")->setChecked(size == kDisplaySizeSmall);
    filling_ = false;
}

QStringList ToolbarCustomization::Available() const {
    QStringList identifiers;
    QTreeWidget* list = List("ListAvailable");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        identifiers << list->topLevelItem(i)->data(0, kIdentifierRole).toString();
    return identifiers;
}

// Lists identifiers in row order with repeats kept, as last filled. AddSelected uses it to find
// out whether an item already stands in the toolbar.
QStringList ToolbarCustomization::Current() const {
    QStringList identifiers;
    QTreeWidget* list = List("ListCurrent");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        identifiers << list->topLevelItem(i)->data(0, kIdentifierRole).toString();
    return identifiers;
}

// The item is made before the duplicate test because its attributes decide whether it may repeat.
// Until the insertion succeeds it belongs to no toolbar, so each later early return releases it.
void ToolbarCustomization::AddSelected() {
    const QTreeWidgetItem* chosen = List("ListAvailable")->currentItem();
    if (!chosen) return;
    const QString identifier = chosen->data(0, kIdentifierRole).toString();
    const Ref item = MakeItem(toolbar_, identifier);
    if (!item) return;
    // Separators and spaces repeat; any other item, the customize button
    // among them, stands once in the toolbar unless it allows duplicates.
    std::uint32_t attributes = 0;
    HIToolbarItemGetAttributes(item, &attributes);
    const bool repeats = identifier == kSeparatorIdentifier || identifier == kSpaceIdentifier ||
                         identifier == kFlexibleSpaceIdentifier || (attributes & kHIToolbarItemAllowDuplicates);
    if (!repeats && Current().contains(identifier)) {
        ReleaseItem(item);
        return;
    }
    QTreeWidget* current = List("ListCurrent");
    // A new item goes right after the selected one, or at the end when nothing is selected: with
    // row 2 selected it lands at 3, and with five rows and no selection at 5.
    const int at = current->currentItem() ? current->indexOfTopLevelItem(current->currentItem()) + 1
                                          : current->topLevelItemCount();
    if (HIToolbarInsertItemAtIndex(toolbar_, item, at) != noErr) {
        ReleaseItem(item);
        return;
    }
    Fill();
    // Fill has put the selection back on its old row. Selecting the new item instead makes
    // repeated additions follow one another in order.
    List("ListCurrent")->setCurrentItem(List("ListCurrent")->topLevelItem(at));
}

void ToolbarCustomization::RemoveSelected() {
    QTreeWidget* current = List("ListCurrent");
    if (!current->currentItem()) return;
    const int row = current->indexOfTopLevelItem(current->currentItem());
    const QList<Ref> items = Items(toolbar_);
    // The row comes from the list but the index is used on a fresh copy of the toolbar's items, so
    // it is checked against that copy before it is used.
    if (row < 0 || row >= items.size()) return;
    std::uint32_t attributes = 0;
    HIToolbarItemGetAttributes(items[row], &attributes);
    if (attributes & kHIToolbarItemCantBeRemoved) return;
    HIToolbarRemoveItemAtIndex(toolbar_, row);
    Fill();
    current = List("ListCurrent");
    // The selection stays at the same position, or moves to the new last row: removing row 4 of
    // five leaves four rows, and min(4, 3) selects row 3. An emptied list gets no selection.
    if (current->topLevelItemCount() > 0)
        current->setCurrentItem(current->topLevelItem(std::min(row, current->topLevelItemCount() - 1)));
}

// The step is -1 for up and 1 for down. A move past either end does nothing: row 0 with -1 gives
// -1 and returns before the toolbar is touched.
void ToolbarCustomization::MoveSelected(int step) {
    QTreeWidget* current = List("ListCurrent");
    if (!current->currentItem()) return;
    const int row = current->indexOfTopLevelItem(current->currentItem());
    const int to = row + step;
    if (to < 0 || to >= current->topLevelItemCount()) return;
    MoveItem(toolbar_, row, to);
    Fill();
    // After the refill the old row number holds the neighbour that changed places, so the
    // selection has to follow the moved item to its new row.
    List("ListCurrent")->setCurrentItem(List("ListCurrent")->topLevelItem(to));
}

void ToolbarCustomization::UseDefault() {
    UseDefaultSet(toolbar_);
    Fill();
}

void ToolbarCustomization::ChooseDisplayMode(int row) {
    // The order must match the popup's rows in kRows, because the row number indexes this array.
    // The range test below also turns away -1, which a combo box reports when nothing is selected.
    const std::uint32_t modes[] = {kDisplayModeIconAndLabel, kDisplayModeIconOnly, kDisplayModeLabelOnly};
    if (row < 0 || row > 2) return;
    HIToolbarSetDisplayMode(toolbar_, modes[row]);
}

// Clearing the box sets the normal size explicitly; it doesn't return the toolbar to the default
// size.
void ToolbarCustomization::ChooseSmallSize(bool small) {
    HIToolbarSetDisplaySize(toolbar_, small ? kDisplaySizeSmall : kDisplaySizeNormal);
}

// A window has at most one such sheet as a direct child: a second request raises the open one and
// returns it. A new sheet is shown with open(), which returns without waiting for the user. It
// deletes itself on closing, so callers must not keep the pointer beyond that. Without a window it
// has no parent and blocks the whole application instead of one window.
ToolbarCustomization* ShowCustomizationSheet(Ref toolbar, QMainWindow* window) {
    if (window)
        if (auto* open = window->findChild<ToolbarCustomization*>(QString(), Qt::FindDirectChildrenOnly)) {
            open->raise();
            open->activateWindow();
            return open;
        }
    auto* sheet = new ToolbarCustomization(toolbar, window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    sheet->open();
    return sheet;
}

}  // namespace hitoolbox
