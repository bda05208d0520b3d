// The digits-only field: which typed keys go through, and what arrives
// another way.
#include "controls/EditFieldChiifres.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One key and its expected outcome. The text alone cannot tell a key that passes without changing
// anything from one that is swallowed: escape and minus both leave "12", and only `announced`
// separates them.
struct KeyCase {
    const char* what;
    Qt::Key key;
    QString text;  // what the key types
    QString after;  // the field's text after the key, starting from "12" with the cursor at the end
    bool announced;  // NewKeyDown raised
};

TEST(EditFieldChiifres, KeyTable) {
    const QList<KeyCase> cases = {
        {"digit", Qt::Key_5, "5", "125", true},
        {"zero", Qt::Key_0, "0", "120", true},
        {"nine", Qt::Key_9, "9", "129", true},
        {"backspace", Qt::Key_Backspace, "\b", "1", true},
        {"left arrow", Qt::Key_Left, "", "12", true},
        {"right arrow", Qt::Key_Right, "", "12", true},
        {"escape", Qt::Key_Escape, "\x1b", "12", true},
        {"minus", Qt::Key_Minus, "-", "12", false},
        {"plus", Qt::Key_Plus, "+", "12", false},
        {"decimal point", Qt::Key_Period, ".", "12", false},
        {"comma", Qt::Key_Comma, ",", "12", false},
        {"space", Qt::Key_Space, " ", "12", false},
        {"letter", Qt::Key_A, "a", "12", false},
        {"up arrow", Qt::Key_Up, "", "12", false},
        {"down arrow", Qt::Key_Down, "", "12", false},
        {"forward delete", Qt::Key_Delete, "\x7f", "12", false},
        {"return", Qt::Key_Return, "\r", "12", false},
        {"enter", Qt::Key_Enter, "\r", "12", false},
        {"home", Qt::Key_Home, "", "12", false},
    };
    for (const KeyCase& c : cases) {
        // A new field for each row keeps the text, cursor and signal count of one key from
        // reaching the next.
        EditFieldChiifres field;
        field.setText("12");
        field.setCursorPosition(2);
        QSignalSpy announced(&field, &EditFieldChiifres::NewKeyDown);
        // The event is built by hand so that the typed text is exactly the row's, and it is sent
        // straight to the field, which therefore needs neither a window nor the focus.
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.text);
        QApplication::sendEvent(&field, &press);
        EXPECT_EQ(field.text(), c.after) << c.what;
        EXPECT_EQ(announced.count(), c.announced ? 1 : 0) << c.what;
    }
}

TEST(EditFieldChiifres, TheArrowsStillMoveTheCursor) {
    EditFieldChiifres field;
    field.setText("12");
    field.setCursorPosition(2);
    QTest::keyClick(&field, Qt::Key_Left);
    // The cursor stands between 1 and 2, so the 7 lands there and gives "172". The right arrow
    // then passes the 2, the x is dropped and the 9 is appended.
    QTest::keyClick(&field, Qt::Key_7);
    EXPECT_EQ(field.text(), "172");
    QTest::keyClick(&field, Qt::Key_Right);
    QTest::keyClicks(&field, "x9");
    EXPECT_EQ(field.text(), "1729");
}

TEST(EditFieldChiifres, EachAcceptedKeyIsAnnouncedBeforeItTakesEffect) {
    EditFieldChiifres field;
    QStringList seen;
    QObject::connect(&field, &EditFieldChiifres::NewKeyDown, &field,
                     [&](const QString& key) { seen << key + "|" + field.text(); });
    QTest::keyClicks(&field, "4a2");
    // Each entry pairs the key with the text at the moment of the signal: "2|4" shows the 2
    // announced while the field still holds only "4". The refused letter leaves no entry.
    EXPECT_EQ(seen, (QStringList{"4|", "2|4"}));
    EXPECT_EQ(field.text(), "42");
}

TEST(EditFieldChiifres, PastedAndProgramTextIsNotFiltered) {
    EditFieldChiifres field;
    field.setText("-3.5 cm");
    EXPECT_EQ(field.text(), "-3.5 cm");
    field.clear();
    QApplication::clipboard()->setText("12a-4");
    // V is a letter and would be refused when typed alone; with Control held it must get through
    // as the paste shortcut.
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.text(), "12a-4");
    // The other shortcuts keep working too.
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    // Cutting empties the field only if the select-all before it worked too, so the empty text
    // proves both shortcuts.
    QTest::keyClick(&field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field.text(), "");
}

TEST(EditFieldChiifres, ASwallowedKeyIsLeftToTheWindow) {
    QWidget window;
    auto* field = new EditFieldChiifres(&window);
    struct Watcher : QObject {
        int returns = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            // The type is tested first because the cast to QKeyEvent is valid only for key events.
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return)
                ++returns;
            return false;
        }
    } watcher;
    // The filter sits on the window, not on the field, so it counts only the key presses that the
    // field ignored and Qt passed on to its parent.
    window.installEventFilter(&watcher);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(watcher.returns, 1);  // the window can still press its default button
    EXPECT_EQ(field->text(), "");
}

}  // namespace
