// Screen readers see the controls by their help tags, and the splitter bar
// as a grip.
#include "controls/CvDblClk.h"
#include "controls/EditFieldChiifres.h"
#include "controls/FilesBox.h"
#include "controls/SmartSplitter.h"

#include <QAccessible>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The makers return different classes, so each goes through std::function as a plain QWidget
// pointer, and the class name taken from the meta-object tells in a failure which control broke
// the rule.
TEST(AccessibleNames, EachControlIsNamedAfterItsHelpTag) {
    const QList<std::function<QWidget*()>> makers = {
        [] { return new SmartSplitter; }, [] { return new CvDblClk; }, [] { return new EditFieldChiifres; },
        [] { return new FilesBox; }};
    for (const auto& make : makers) {
        // The control has no parent, so the unique_ptr owns it and deletes it at the end of each
        // turn.
        std::unique_ptr<QWidget> control(make());
        const std::string kind = control->metaObject()->className();
        control->setToolTip("Picture width");
        EXPECT_EQ(control->accessibleName(), "Picture width") << kind;
        control->setToolTip("Width of the pictures");  // a new help tag renames it
        EXPECT_EQ(control->accessibleName(), "Width of the pictures") << kind;
    }
}

TEST(AccessibleNames, ANameGivenByTheWindowStays) {
    EditFieldChiifres field;
    field.setAccessibleName("Thumbnail size");
    // The order matters: the help tag comes after the explicit name, so a control that copied each
    // new tag blindly would fail here.
    field.setToolTip("In pixels");
    EXPECT_EQ(field.accessibleName(), "Thumbnail size");
}

TEST(AccessibleNames, TheSplitterBarIsAGrip) {
    SmartSplitter bar;
    bar.setToolTip("Drag to share the room between the list and the preview");
    // Qt keeps and frees this interface itself, so it is not deleted here.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Grip);
    EXPECT_EQ(face->text(QAccessible::Name), "Drag to share the room between the list and the preview");
}

}  // namespace
