#pragma once
// Test helpers over the 91 gallery settings: a named snapshot of all of them,
// a set of distinct non-default values, and a port that records what the
// settings code asks of the main window.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "app/base/RizadiInterface.h"
#include "app/base/WindowPort.h"

namespace settingstest {

// Every gallery setting by its qualified name.
QVariantMap Snapshot();

// Zero-initialised state: false, 0, black, empty text (as at start-up).
void ClearAll();

// A value for every setting that differs from its default and from zero.
void SetDistinctValues();

// Readable difference between two snapshots ("" when equal).
QString Diff(const QVariantMap& expected, const QVariantMap& actual);

// Records progress values and error reports; answers questions with `answer`.
class RecordingPort : public RizadiInterface::WindowPort {
public:
    RecordingPort() { RizadiInterface::SetWindowPort(this); }
    ~RecordingPort() override { RizadiInterface::SetWindowPort(nullptr); }
    void setProgressMaximum(int maximum) override { maxima << maximum; }
    void setProgressValue(int value) override { values << value; }
    int askUser(const QString& message, const QString& explanation, const QString&, const QString&,
                const QString&, QObject*, bool) override
    {
        messages << message;
        explanations << explanation;
        return 1;
    }
    QList<int> maxima;
    QList<int> values;
    QStringList messages;
    QStringList explanations;
};

}  // namespace settingstest
