// Dates: seconds from 1 January 2001 on the local clock, and back.
#include "MacTestSupport.h"
#include "platform/mac/CFDate.h"

#include <gtest/gtest.h>

using namespace mac;
using mactest::failureOf;

namespace {

QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

TEST(CFDate, AbsoluteTimesAndRoundTrips) {
    struct Case {
        QDateTime date;
        double absolute;
    } cases[] = {
        {local(2001, 1, 1), 0},
        {local(2001, 1, 2), 86400},
        {local(2000, 12, 31, 23, 59, 59, 500), -0.5},
        {local(2001, 1, 1, 0, 0, 1, 250), 1.25},
        {local(2001, 7, 1), 181 * 86400.0},  // a whole number of days, summer time or not
        {local(1904, 1, 1), -35430.0 * 86400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODateWithMs).toStdString());
        const CFDate date(c.date);
        EXPECT_EQ(cf::AsDate(date.Handle())->absoluteTime, c.absolute);
        EXPECT_EQ(QDateTime(date), c.date);
        EXPECT_EQ(date.Operator_Convert(), date.Operator_Convert());
    }
    // The same moment given in another zone is read on the local clock.
    const QDateTime moment = local(2005, 3, 4, 5, 6, 7);
    EXPECT_EQ(QDateTime(CFDate(moment.toUTC())), moment);
}

TEST(CFDate, FailuresComeBeforeAnyObject) {
    const int live = cf::testing::LiveObjects();
    EXPECT_EQ(failureOf([] { CFDate d{QDateTime()}; }), "Nil");
    EXPECT_EQ(cf::testing::LiveObjects(), live);
    cf::testing::FailCreations(1);
    EXPECT_EQ(failureOf([] { CFDate d(local(2001, 1, 1)); }), "CFNil:Constructor/CFDate");
    cf::testing::FailCreations(0);
}

}  // namespace
