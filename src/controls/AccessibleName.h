#pragma once
// Every control has an accessible name: its caption, else its help tag.
// The controls of this library have no caption of their own, so they take
// their help tag (tool tip) as their name whenever the window gives them
// one, unless the window has named them itself.
class QWidget;

namespace controls {

// From now on `control` is named after its tool tip while it has no other name.
void NameAfterHelpTag(QWidget* control);

}  // namespace controls
