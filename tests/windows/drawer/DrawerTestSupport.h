#pragma once
// The settings drawer docked on a main window of its own, shown, for the
// drawer's tests.
#include "support/TestSupport.h"
#include "windows/drawer/FloatSettings.h"

#include <gtest/gtest.h>
#include <QMainWindow>
#include <QTest>

#include <memory>
#include <ostream>

inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

class DrawerTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = std::make_unique<QMainWindow>();
        main->setCentralWidget(new QWidget());
        main->resize(900, 760);
        drawer = &FloatSettings::Instance();
        drawer->ShowWithin(main.get());
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get(), testsupport::kPatienceMs));
    }
    void TearDown() override {
        main.reset();  // the drawer goes with the window it is docked on
        ASSERT_EQ(FloatSettings::Existing(), nullptr);
    }

    std::unique_ptr<QMainWindow> main;
    FloatSettings* drawer = nullptr;
};
