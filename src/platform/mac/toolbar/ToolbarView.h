#pragma once
// The QToolBar that shows one native toolbar (HIToolbox.h): one action per
// item, in order, with the item's label, help text, picture, enabled and
// selected states; the standard items as a separator line, a fixed space, a
// stretching space and the customize button. It is rebuilt when the items
// change and follows the display mode and size.
#include "platform/mac/toolbar/HIToolbox.h"

#include <QHash>
#include <QToolBar>

namespace hitoolbox {

class ToolbarView : public QToolBar {
    Q_OBJECT
public:
    ToolbarView(Ref toolbar, QWidget* parent);
    Ref Toolbar() const { return toolbar_; }
    // The action of an item; nullptr when the item is not shown.
    QAction* ActionOf(Ref item) const { return actions_.value(item, nullptr); }
    // Shows the toolbar's items again.
    void Rebuild();
    // Brings one item's action in line with the item.
    void Refresh(Ref item);
    // The display mode and size.
    void ApplyDisplay();

private:
    Ref toolbar_;
    QHash<Ref, QAction*> actions_;
};

}  // namespace hitoolbox
