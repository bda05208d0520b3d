// The about box: its links and where a press opens them, closes the box or
// does neither; one box at a time, filled again after each close.
#include "app/App.h"
#include "windows/wizard/About.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include "support/AccessibleCheck.h"

#include <gtest/gtest.h>

namespace {

class AboutBox : public ::testing::Test {
protected:
    void SetUp() override {
        about::UrlOpener = [this](const QUrl& url) { opened << url; };
    }
    void TearDown() override {
        about::UrlOpener = nullptr;
        delete about::Existing();
    }
    // A press of the mouse at (x, y) of the window, as the user makes it:
    // over the picture or over a label lying on it.
    static void Press(about& box, int x, int y) {
        QWidget* target = box.childAt(x, y);
        ASSERT_NE(target, nullptr) << x << "," << y;
        QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(&box, QPoint(x, y)));
    }
    QList<QUrl> opened;
};

TEST_F(AboutBox, APressOpensTheLinkUnderItOrClosesTheBox) {
    const struct {
        int x, y;
        const char* opens;  // "web", "mail" or nullptr: the box closes
    } cases[] = {
        {339, 190, "web"},  {566, 205, "web"},   {450, 198, "web"},
        {338, 190, nullptr}, {567, 190, nullptr}, {339, 189, nullptr}, {339, 206, nullptr},
        {339, 215, "mail"}, {566, 229, "mail"},
        {339, 214, nullptr}, {339, 230, nullptr},
        {400, 135, nullptr},  // the program's name
        {10, 10, nullptr},    // the picture
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        opened.clear();
        QPointer<about> box = &about::Get();
        Press(*box, c.x, c.y);
        QApplication::processEvents();
        if (!c.opens) {
            EXPECT_TRUE(opened.isEmpty());
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(box.isNull()) << "the box should have closed";
            continue;
        }
        ASSERT_FALSE(box.isNull()) << "a link keeps the box open";
        EXPECT_TRUE(box->isVisible());
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0], QString(c.opens) == "web" ? about::WebSite() : about::SupportMail());
        delete box.data();
    }
}

TEST_F(AboutBox, TheLinksShowTheAddressesTheyOpen) {
    about& box = about::Get();
    EXPECT_EQ(about::WebSite().scheme(), "https");
    EXPECT_EQ(box.Staticweb()->text(), about::WebSite().host());
    EXPECT_EQ(about::SupportMail().scheme(), "mailto");
    EXPECT_EQ("mailto:" + box.StaticSupport()->text(), about::SupportMail().toString());
    EXPECT_EQ(box.size(), QSize(597, 315));
    EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(AboutBox, OneBoxAtATimeFilledAgainAfterEachClose) {
    about& first = about::Get();
    EXPECT_EQ(first.StaticQLP()->text(), App::PackageInfo());
    EXPECT_EQ(first.StaticVersion()->text(), App::LongVersion());
    // Asked again while open: the same box, its texts untouched.
    first.StaticQLP()->setText("changed");
    EXPECT_EQ(&about::Get(), &first);
    EXPECT_EQ(first.StaticQLP()->text(), "changed");
    // Closed by a press away from the links, then asked again: a new box.
    QPointer<about> closed = &first;
    first.Event_MouseDown(20, 20);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(closed.isNull());
    EXPECT_EQ(about::Get().StaticQLP()->text(), App::PackageInfo());
}

TEST_F(AboutBox, EveryControlHasAnAccessibleName) {
    about& box = about::Get();
    EXPECT_EQ(testsupport::UnnamedControls(&box), QStringList());
    for (QWidget* control : box.Controls().All()) {
        const QString name = box.Controls().NameOf(control).first;
        // Empty for a name that is only its code name.
        EXPECT_FALSE(testsupport::AccessibleName(control).isEmpty()) << name.toStdString();
    }
}

}  // namespace
