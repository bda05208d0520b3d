/*
 * Shows the items of a native toolbar as Qt actions. Rebuild() makes an action for each item and
 * records it in actions_; Refresh() looks it up there and copies the item's present state onto it,
 * so items not recorded are left alone. Clicks go the other way, through framework::RunCommand to
 * ClickItem(), after which Refresh() reads the item again. The constructor adds no items, so the
 * bar stays empty until Rebuild() runs.
 */
#include "platform/mac/toolbar/ToolbarView.h"

#include "framework/Commands.h"
#include "platform/mac/toolbar/ToolbarCustomization.h"
#include "texts/Constantes.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

namespace hitoolbox {

namespace {

// The icon size of the display sizes: normal 32, small 24.
constexpr int kNormal = 32;
constexpr int kSmall = 24;

// A stretching spacer takes the width the other items leave, pushing later items towards the far
// end; the other kind stays 16 pixels wide.
QWidget* Spacer(QWidget* parent, bool stretching) {
    auto* spacer = new QWidget(parent);
    if (stretching)
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    else
        spacer->setFixedWidth(16);
    return spacer;
}

}  // namespace

ToolbarView::ToolbarView(Ref toolbar, QWidget* parent) : QToolBar(parent), toolbar_(toolbar) {
    setMovable(false);
    setFloatable(false);
    // Unlike NoContextMenu, this does not pass the right click on to the parent, so the main
    // window's own toolbar menu stays away.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // The button that shows the items a narrow window has no room for.
    if (auto* more = findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        more->setToolTip(Constantes::ToolbarMoreItems());
        more->setAccessibleName(Constantes::ToolbarMoreItems());
    }
    ApplyDisplay();
}

void ToolbarView::ApplyDisplay() {
    // Both start at the defaults, so they hold defined values even if a call writes nothing.
    std::uint32_t mode = kDisplayModeDefault, size = kDisplaySizeDefault;
    HIToolbarGetDisplayMode(toolbar_, &mode);
    HIToolbarGetDisplaySize(toolbar_, &size);
    const int pixels = size == kDisplaySizeSmall ? kSmall : kNormal;
    setIconSize(QSize(pixels, pixels));
    switch (mode) {
    case kDisplayModeIconOnly:
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        break;
    case kDisplayModeLabelOnly:
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        break;
    default:
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        break;
    }
}

void ToolbarView::Rebuild() {
    // The bar and the map are emptied together, so Refresh() cannot reach an action that is no
    // longer shown.
    clear();
    actions_.clear();
    for (Ref item : Items(toolbar_, false)) {
        const QString identifier = Identifier(item);
        QAction* action = nullptr;
        if (identifier == kSeparatorIdentifier) {
            action = addSeparator();
        } else if (identifier == kSpaceIdentifier || identifier == kFlexibleSpaceIdentifier) {
            action = addWidget(Spacer(this, identifier == kFlexibleSpaceIdentifier));
        } else {
            action = addAction(QString());
            const Ref toolbar = toolbar_;
            // A click is a command (framework/Commands.h).
            if (identifier == kCustomizeIdentifier)
                connect(action, &QAction::triggered, this, [this, toolbar] {
                    framework::RunCommand(this, [this, toolbar] {
                        ShowCustomizationSheet(toolbar, qobject_cast<QMainWindow*>(window()));
                    });
                });
            else
                connect(action, &QAction::triggered, this, [this, item] {
                    framework::RunCommand(this, [this, item] {
                        // The click can run code that destroys this view; the guarded pointer is
                        // then null and Refresh() is skipped.
                        QPointer<ToolbarView> self(this);
                        ClickItem(item);
                        // The selected state is the item's, not the click's.
                        if (self) Refresh(item);
                    });
                });
        }
        action->setObjectName(identifier);
        // Must come before Refresh(), which finds the action through this map.
        actions_.insert(item, action);
        Refresh(item);
    }
}

void ToolbarView::Refresh(Ref item) {
    QAction* action = actions_.value(item, nullptr);
    if (!action || action->isSeparator()) return;
    const QString identifier = Identifier(item);
    const QString label = Label(item);
    const QString help = HelpText(item);
    // A copy, because replace() changes the string in place and the tooltip and accessible name
    // need the plain label: "A & B" becomes "A && B" only here.
    QString shown = label;
    action->setText(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));  // "&" is no mnemonic mark here
    action->setToolTip(help.isEmpty() ? label : help);
    action->setIcon(Icon(item));
    action->setEnabled(HIToolbarItemIsEnabled(item));
    std::uint32_t attributes = 0;
    HIToolbarItemGetAttributes(item, &attributes);
    const bool selected = attributes & kHIToolbarItemSelected;
    // Once selected, an item stays checkable after it is deselected; one never selected remains a
    // plain button.
    action->setCheckable(selected || action->isCheckable());
    action->setChecked(selected);
    // Screen readers and automation read the caption, else the help text.
    if (QWidget* button = widgetForAction(action))
        button->setAccessibleName(!label.isEmpty() ? label : (!help.isEmpty() ? help : identifier));
}

}  // namespace hitoolbox
