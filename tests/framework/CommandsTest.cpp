// Telling a call from another program among all the events the program
// delivers: a meta-call event for an object exported on a bus.
#include "framework/Commands.h"

#include <gtest/gtest.h>

#include <QDBusAbstractAdaptor>
#include <QEvent>
#include <QObject>

// WithoutTypeInformation.cpp: owned by `parent`.
QObject* MakeObjectWithoutTypeInformation(QObject* parent);

namespace {

class Adaptor : public QDBusAbstractAdaptor {
public:
    explicit Adaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}
};

// Objects the application delivers events to are deleted by their parent, in
// the library's code, as the program's are.
TEST(OutsideCalls, OnlyAMetaCallForAnObjectOnABusIsOne) {
    QObject parent;
    QObject* plain = new QObject(&parent);
    QObject* adaptor = new Adaptor(new QObject(&parent));
    // Under the undefined-behaviour sanitizer the question about this one
    // stopped the program: the sanitizer could not tell its type.
    QObject* withoutTypeInformation = MakeObjectWithoutTypeInformation(&parent);
    const struct {
        const char* what;
        const QObject* receiver;
        QEvent::Type type;
        bool outside;
    } cases[] = {
        {"an adaptor, a meta-call", adaptor, QEvent::MetaCall, true},
        {"an adaptor, a timer", adaptor, QEvent::Timer, false},
        {"a plain object, a meta-call", plain, QEvent::MetaCall, false},
        {"an object without type information, a meta-call", withoutTypeInformation, QEvent::MetaCall, false},
        {"no receiver", nullptr, QEvent::MetaCall, false},
    };
    for (const auto& c : cases) {
        const QEvent event(c.type);
        EXPECT_EQ(framework::IsOutsideCall(c.receiver, &event), c.outside) << c.what;
    }
}

}  // namespace
