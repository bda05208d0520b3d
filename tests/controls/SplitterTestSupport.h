#pragma once
// Helpers of the splitter-bar tests.
#include "ControlsTestSupport.h"
#include "controls/SmartSplitter.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>

// What a bar should have stored for one attached control.
struct ExpectedAttachment {
    QWidget* control;
    bool behind;
    bool shouldMove;
    bool shouldResize;
    qint32 minSizeVisible;
};

inline void ExpectAttachments(const SmartSplitter& bar, const QList<ExpectedAttachment>& expected) {
    const auto& attached = bar.attachedControls();
    ASSERT_EQ(attached.size(), expected.size()) << bar.objectName().toStdString();
    for (int i = 0; i < expected.size(); ++i) {
        const auto& got = attached[i];
        const auto& want = expected[i];
        const std::string name = want.control->objectName().toStdString();
        EXPECT_EQ(got.control.data(), want.control) << "entry " << i << " should be " << name;
        EXPECT_EQ(got.behind, want.behind) << name;
        EXPECT_EQ(got.shouldMove, want.shouldMove) << name;
        EXPECT_EQ(got.shouldResize, want.shouldResize) << name;
        EXPECT_EQ(got.minSizeVisible, want.minSizeVisible) << name;
    }
}

// The window's geometry of a control, as the bar reads it.
inline QRect At(const QWidget* control) { return controls::FormRect(control); }
