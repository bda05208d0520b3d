#pragma once
// Shared pieces of the control tests: a window port that records the
// message boxes, error reports and progress-bar calls, and a window whose
// controls are placed by hand in window coordinates.
#include "app/base/RizadiInterface.h"
#include "app/base/WindowPort.h"
#include "controls/FormControls.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>
#include <ostream>

// Readable rectangles in failure messages.
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

class ControlsPort : public RizadiInterface::WindowPort {
public:
    ControlsPort() { RizadiInterface::SetWindowPort(this); }
    ~ControlsPort() override {
        if (RizadiInterface::Port() == this) RizadiInterface::SetWindowPort(nullptr);
    }
    int askUser(const QString& message, const QString& explanation, const QString&, const QString&, const QString&,
                QObject*, bool) override {
        messages << message;
        explanations << explanation;
        return 1;
    }
    void setProgressValue(int value) override { progressValues << value; }
    void setProgressVisible(bool visible) override { progressShown << visible; }

    QStringList messages;
    QStringList explanations;
    QList<int> progressValues;
    QList<bool> progressShown;
};

// A window of the given content size; controls are placed in window
// coordinates with place().
class TestWindow {
public:
    TestWindow(int width, int height) : window_(std::make_unique<QWidget>()) {
        window_->resize(width, height);
        window_->setObjectName(QStringLiteral("TestWindow"));
    }
    QWidget* window() const { return window_.get(); }

    template <typename T>
    T* add(const QString& name, const QRect& rect, QWidget* parent = nullptr) {
        auto* control = new T(parent ? parent : window_.get());
        control->setObjectName(name);
        control->setGeometry(rect);
        return control;
    }
    // Shows the window and lets its splitter bars set themselves up.
    void show() {
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), testsupport::kPatienceMs));
        QCoreApplication::processEvents();
    }

private:
    std::unique_ptr<QWidget> window_;
};
