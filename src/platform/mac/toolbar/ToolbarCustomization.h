#pragma once
// The toolbar's customization sheet: the items the toolbar allows on the
// left, the toolbar's own items on the right; the user adds, removes and
// reorders items, goes back to the default set, and picks how the items
// show (icon and text, icon only, text only; normal or small size). Each
// change goes to the toolbar at once (and so is saved when the toolbar
// saves its arrangement).
#include "controls/ControlFactory.h"
#include "platform/mac/toolbar/HIToolbox.h"

#include <QDialog>

class QMainWindow;
class QTreeWidget;

namespace hitoolbox {

class ToolbarCustomization : public QDialog {
    Q_OBJECT
public:
    ToolbarCustomization(Ref toolbar, QWidget* parent);
    Ref Toolbar() const { return toolbar_; }
    const controls::ControlSet& Controls() const { return controls_; }

    // What the buttons do, for the selected rows.
    void AddSelected();
    void RemoveSelected();
    void MoveSelected(int step);
    void UseDefault();
    // The display popup's rows: icon and text, icon only, text only.
    void ChooseDisplayMode(int row);
    void ChooseSmallSize(bool small);

    // The lists' identifiers, in order.
    QStringList Available() const;
    QStringList Current() const;

private:
    void Fill();
    QTreeWidget* List(const char* name) const;

    Ref toolbar_;
    controls::ControlSet controls_;
    bool filling_ = false;
};

// Shows the sheet of `toolbar` on `window` (one at a time per window);
// answers it.
ToolbarCustomization* ShowCustomizationSheet(Ref toolbar, QMainWindow* window);

}  // namespace hitoolbox
