#include "controls/AccessibleName.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace controls {

namespace {

// The name last taken from the tool tip, so a later tool tip replaces it.
constexpr const char* kNameFromTip = "quillaryNameFromHelpTag";

class HelpTagNamer : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTipChange) {
            auto* control = static_cast<QWidget*>(watched);
            const QString name = control->accessibleName();
            if (name.isEmpty() || name == control->property(kNameFromTip).toString()) {
                control->setAccessibleName(control->toolTip());
                control->setProperty(kNameFromTip, control->toolTip());
            }
        }
        return false;
    }
};

}  // namespace

void NameAfterHelpTag(QWidget* control) {
    static HelpTagNamer namer;
    if (control) control->installEventFilter(&namer);
}

}  // namespace controls
