// The error report: its message line, the alert it asks for, the attention
// request, and what happens with no window to show it.
#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "framework/Failure.h"
#include "framework/Thread.h"
#include "texts/Constantes.h"
#include "texts/Localized.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Sends reports through RizadiErreurs and checks the alert that reaches a recording window port. A
// report becomes a message line and an explanation, may ask for attention when another program is
// in front, and is then shown by the port or written to standard error if the port is absent or
// fails. The flag, the front-process source, the port and the language are all process-wide, so
// the fixture sets them before a test and puts them back after it. The last tests feed stored
// exceptions to ReportFailure, which sits on top of the same alert.
struct Alert {
    QString message, explanation, action, alternate, cancel;
    bool hasParent;
};

// Takes the place of the window: it stores the alerts, counts the attention requests, and can be
// told to fail.
class RecordingPort : public RizadiInterface::WindowPort {
public:
    int askUser(const QString& message, const QString& explanation, const QString& action, const QString& alternate,
                const QString& cancel, QObject* parent, bool sheet) override {
        (void)sheet;
        // Stored before the possible throw, so a failing port still shows that it was asked. Of
        // the parent, just its presence is kept.
        alerts.push_back({message, explanation, action, alternate, cancel, parent != nullptr});
        if (throwOnAsk) throw std::runtime_error("window gone");
        return 1;
    }
    void requestAttention() override { ++attentionRequests; }

    std::vector<Alert> alerts;
    int attentionRequests = 0;
    // Makes askUser throw, to stand for a window that breaks while the alert is being shown.
    bool throwOnAsk = false;
};

class RizadiErreursTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The flag is static and stays set once attention has been asked for. Left over from an
        // earlier test, it would suppress the request this one expects.
        RizadiErreurs::NotificationFlag = false;
        // The function reads the member when it is called, so a test can change the front program
        // between two reports.
        RizadiErreurs::SetFrontProcessNameSource([this] { return front; });
        RizadiInterface::SetWindowPort(&port);
        texts::ClearTranslations();
        // With no language chosen and no translation loaded, the built-in English texts are used,
        // which the expected strings rely on.
        texts::SetUserLanguages({});
    }
    void TearDown() override {
        // The port and the captured fixture both die with this object, so neither may stay
        // registered after the test.
        RizadiInterface::SetWindowPort(nullptr);
        // An empty function brings back the default way of finding the front program.
        RizadiErreurs::SetFrontProcessNameSource({});
        RizadiErreurs::NotificationFlag = false;
        texts::ClearTranslations();
        texts::SetUserLanguages({});
    }
    RecordingPort port;
    // The program itself is in front unless a test says otherwise, so no attention is requested by
    // default.
    QString front = QStringLiteral("Quillary Pro");
};

// A text of exactly six characters is taken as a code and put in parentheses after the general
// error line; any other length is used as the line itself. What the characters are does not
// matter: "ab cd!" counts as a code, while "MAKPA" with five and "MAKPAGE" with seven do not.
TEST_F(RizadiErreursTest, MessageLine) {
    const QString prefix = QStringLiteral("An error has occured (");
    const struct { QString code; QString line; } cases[] = {
        {QStringLiteral("MAKPAG"), prefix + QStringLiteral("MAKPAG)")},
        {QStringLiteral("LIGBX1"), prefix + QStringLiteral("LIGBX1)")},
        {QStringLiteral("ab cd!"), prefix + QStringLiteral("ab cd!)")},    // six characters, letters or not
        {QStringLiteral("\u00c9T\u00c9T\u00c9S"), prefix + QStringLiteral("\u00c9T\u00c9T\u00c9S)")},
        {QStringLiteral("MAKPA"), QStringLiteral("MAKPA")},                 // five: the line itself
        {QStringLiteral("MAKPAGE"), QStringLiteral("MAKPAGE")},             // seven: the line itself
        {QString(), QString()},
        {QStringLiteral("An error has occured"), QStringLiteral("An error has occured")},
    };
    for (const auto& c : cases) EXPECT_EQ(RizadiErreurs::MessageLine(c.code), c.line) << c.code.toStdString();
    // Six characters outside the basic plane count as six, not twelve.
    const QString wide = QString::fromUcs4(U"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600");
    // Each of these characters takes two UTF-16 units, so size() would say 12; the code has to
    // count code points to get six.
    EXPECT_EQ(RizadiErreurs::MessageLine(wide), prefix + wide + QLatin1Char(')'));
}

TEST_F(RizadiErreursTest, ReportShowsACautionAlertWithOneOkButton) {
    RizadiErreurs::Message(1, Constantes::ErreurSameImagesThumbs(), QStringLiteral("MAKPAG"));
    // Has to stop the test on failure, since the first alert is read next.
    ASSERT_EQ(port.alerts.size(), 1u);
    const Alert& a = port.alerts[0];
    EXPECT_EQ(a.message, QStringLiteral("An error has occured (MAKPAG)"));
    EXPECT_EQ(a.explanation,
              QStringLiteral("Images and thumbnails can not have the same names and paths, please check your settings"));
    // The other two captions are empty, which leaves a single button.
    EXPECT_EQ(a.action, QStringLiteral("Ok"));
    EXPECT_TRUE(a.alternate.isEmpty());
    EXPECT_TRUE(a.cancel.isEmpty());
    EXPECT_FALSE(a.hasParent);  // application-modal, not a sheet
}

TEST_F(RizadiErreursTest, OtherThirdArgumentsAreTheMessageLine) {
    // The general error text is 20 characters long, so it is not taken for a code and appears
    // without parentheses.
    RizadiErreurs::Message(1, QStringLiteral("Oops, Reveal failed unexpectedly"), Constantes::ErreurType());
    RizadiErreurs::Message(1, QStringLiteral("Error while processing contrast/dialog"), QString());
    ASSERT_EQ(port.alerts.size(), 2u);
    EXPECT_EQ(port.alerts[0].message, QStringLiteral("An error has occured"));
    EXPECT_EQ(port.alerts[0].explanation, QStringLiteral("Oops, Reveal failed unexpectedly"));
    // An empty third argument leaves the message line empty, but the alert is still shown with its
    // explanation.
    EXPECT_TRUE(port.alerts[1].message.isEmpty());
    EXPECT_EQ(port.alerts[1].explanation, QStringLiteral("Error while processing contrast/dialog"));
}

TEST_F(RizadiErreursTest, KindIsNotUsed) {
    // Positive, zero and negative kinds must all give the same alert.
    for (int kind : {1, 0, -7, 42}) RizadiErreurs::Message(kind, QStringLiteral("text"), QStringLiteral("QLPAPP"));
    ASSERT_EQ(port.alerts.size(), 4u);
    for (const Alert& a : port.alerts) {
        EXPECT_EQ(a.message, port.alerts[0].message);
        EXPECT_EQ(a.explanation, QStringLiteral("text"));
    }
}

TEST_F(RizadiErreursTest, MessageLineFollowsTheLanguage) {
    // Just the general error line is translated; the code is added to whatever the current
    // language gives for it.
    texts::SetTranslation(QStringLiteral("fr"),
                          {{QStringLiteral("Constantes.ErreurType"), QStringLiteral("Une erreur est survenue")}});
    texts::SetUserLanguages({QStringLiteral("fr")});
    RizadiErreurs::Message(1, QStringLiteral("x"), QStringLiteral("RDPREF"));
    ASSERT_EQ(port.alerts.size(), 1u);
    EXPECT_EQ(port.alerts[0].message, QStringLiteral("Une erreur est survenue (RDPREF)"));
}

TEST_F(RizadiErreursTest, FrontProcessNames) {
    const struct { const char* name; bool program; } cases[] = {
        {"Quillary", true}, {"Quillary Pro", true}, {"quillary pro", true}, {"QUILLARYX", true},
        {"Quillar", false}, {"Quil", false}, {"", false}, {"Finder", false}, {" Quillary", false},
        {"Safari Quillary", false}};
    // The name has to begin with the program's name, whatever the case. What follows is not looked
    // at, so "QUILLARYX" passes, but a leading blank or another word in front does not.
    for (const auto& c : cases) EXPECT_EQ(RizadiErreurs::IsProgramName(QString::fromUtf8(c.name)), c.program) << c.name;
}

TEST_F(RizadiErreursTest, NoAttentionRequestWhileInFront) {
    front = QStringLiteral("Quillary Pro");
    RizadiErreurs::Message(1, QStringLiteral("x"), QStringLiteral("MAKTMB"));
    EXPECT_EQ(port.attentionRequests, 0);
    EXPECT_FALSE(RizadiErreurs::NotificationFlag);
    // Being in front leaves out the attention request, not the alert.
    EXPECT_EQ(port.alerts.size(), 1u);
}

TEST_F(RizadiErreursTest, InTheBackgroundOnlyTheFirstReportAsksForAttention) {
    front = QStringLiteral("Finder");
    RizadiErreurs::Message(1, QStringLiteral("first"), QStringLiteral("MAKTMB"));
    EXPECT_EQ(port.attentionRequests, 1);
    EXPECT_TRUE(RizadiErreurs::NotificationFlag);
    // Still in the background, but the flag set by the first report holds back a second request.
    RizadiErreurs::Message(1, QStringLiteral("second"), QStringLiteral("MAKTMB"));
    front = QStringLiteral("Quil");  // shorter than the program's name: another program
    RizadiErreurs::Message(1, QStringLiteral("third"), QStringLiteral("MAKTMB"));
    EXPECT_EQ(port.attentionRequests, 1);
    // The flag limits requests for attention only; all three reports are shown.
    EXPECT_EQ(port.alerts.size(), 3u);
}

TEST_F(RizadiErreursTest, NoAttentionRequestAfterANoticeMadeOne) {
    front = QString();
    // Notices and reports share one flag, so whichever asks first uses up the single request.
    RizadiErreurs::RequestAttentionOnce();  // as an end-of-job notice in the background does
    EXPECT_EQ(port.attentionRequests, 1);
    RizadiErreurs::Message(1, QStringLiteral("x"), QStringLiteral("MAKMIN"));
    EXPECT_EQ(port.attentionRequests, 1);
}

TEST_F(RizadiErreursTest, WithoutAWindowTheReportGoesToStandardError) {
    // Takes out the port installed by SetUp while the object stays alive, so its list can still be
    // checked at the end.
    RizadiInterface::SetWindowPort(nullptr);
    front = QStringLiteral("Finder");
    // Capturing has to start before the report, or its text would go to the real standard error.
    testing::internal::CaptureStderr();
    RizadiErreurs::Message(1, QStringLiteral("The specified file does not exist!"), QStringLiteral("LSTITM"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("An error has occured (LSTITM)"), std::string::npos) << err;
    EXPECT_NE(err.find("The specified file does not exist!"), std::string::npos) << err;
    // Nothing could be asked, so a window installed later may still ask once.
    EXPECT_FALSE(RizadiErreurs::NotificationFlag);
    // The uninstalled port received nothing: the report went to standard error instead.
    EXPECT_TRUE(port.alerts.empty());
}

TEST_F(RizadiErreursTest, AFailingWindowDoesNotLoseTheReport) {
    port.throwOnAsk = true;
    testing::internal::CaptureStderr();
    // The exception thrown by the port must not reach the code that reports an error, and the text
    // must still come out on standard error.
    EXPECT_NO_THROW(RizadiErreurs::Message(1, QStringLiteral("explanation"), QStringLiteral("ECRDOC")));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("An error has occured (ECRDOC)"), std::string::npos) << err;
    EXPECT_NE(err.find("explanation"), std::string::npos) << err;
}

TEST_F(RizadiErreursTest, DefaultFrontProcessIsNotTheProgramWithoutAnActiveWindow) {
    // Drops the fixture's source, so the program's own lookup is used.
    RizadiErreurs::SetFrontProcessNameSource({});
    // The tests run offscreen with no window: the program is not in front.
    EXPECT_TRUE(RizadiErreurs::FrontProcessName().isEmpty());
    // An empty name does not match the program's, so this counts as running in the background and
    // asks for attention once.
    RizadiErreurs::Message(1, QStringLiteral("x"), QStringLiteral("TSTPRC"));
    EXPECT_EQ(port.attentionRequests, 1);
}

TEST_F(RizadiErreursTest, DebugToConsoleShowsNothing) {
    // Both streams are captured, so text on either one would be noticed.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    RizadiErreurs::DebugToConsole(QStringLiteral("help book not registered"));
    EXPECT_TRUE(testing::internal::GetCapturedStdout().empty());
    EXPECT_TRUE(testing::internal::GetCapturedStderr().empty());
    EXPECT_TRUE(port.alerts.empty());
    EXPECT_EQ(port.attentionRequests, 0);
}

}  // namespace

namespace {

// The one failure handler: which failures give a report, with which text,
// and which go on up.
TEST_F(RizadiErreursTest, ReportFailureByKindOfFailure) {
    // One failure, the arguments that go with it, and the outcome expected from ReportFailure.
    struct Case {
        const char* name;
        // An exception_ptr lets failures of unrelated types sit in one table; a null one stands
        // for no failure.
        std::exception_ptr failure;
        // Replaces the standard explanation for a nil object. The out-of-bounds case passes it too
        // and still expects its own text, so it applies to nil objects alone.
        QString nilText;
        // Both the value ReportFailure returns and whether an alert appears. False tells the
        // caller that the failure has not been dealt with.
        bool reported;
        QString explanation;
    };
    const QString custom = QStringLiteral("Some files could not be deleted.");
    const std::vector<Case> cases = {
        {"nil object", std::make_exception_ptr(framework::NilObjectException()), {}, true, Constantes::ErreurNil()},
        {"nil object, own text", std::make_exception_ptr(framework::NilObjectException()), custom, true, custom},
        {"out of bounds", std::make_exception_ptr(framework::OutOfBoundsException()), custom, true,
         Constantes::ErreurOutOfBounds()},
        {"a file refused by the system", std::make_exception_ptr(framework::IOError("x.jpg: Permission denied")), {},
         true, "x.jpg: Permission denied"},
        {"a damaged file left as it is", std::make_exception_ptr(framework::FormatError("\"d.plist\" is cut short")), {},
         true, "\"d.plist\" is cut short"},
        {"other std::exception", std::make_exception_ptr(std::runtime_error("x")), {}, false, {}},
        {"no failure", std::exception_ptr(), {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The port is shared by all cases, and the count below is per case.
        port.alerts.clear();
        EXPECT_EQ(RizadiErreurs::ReportFailure(c.failure, QStringLiteral("MAKPAG"), c.nilText), c.reported);
        // Checks that an unreported failure shows nothing, and guards the access to the first
        // alert.
        ASSERT_EQ(port.alerts.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(port.alerts[0].message, QStringLiteral("An error has occured (MAKPAG)"));
            // File and format failures show the text they were thrown with; nil-object and
            // out-of-bounds failures show a fixed or given text.
            EXPECT_EQ(port.alerts[0].explanation, c.explanation);
        }
    }
}

// A killed thread is not an error to show: the exception is thrown again so the job's stack goes
// on unwinding. This differs from an unknown std::exception, for which ReportFailure returns
// false.
TEST_F(RizadiErreursTest, ReportFailureLetsAKilledJobUnwind) {
    EXPECT_THROW(RizadiErreurs::ReportFailure(std::make_exception_ptr(framework::ThreadKilled{}), QStringLiteral("MAKMIN")),
                 framework::ThreadKilled);
    // The rethrow has to come before any alert, or stopping a job would bring up an error.
    EXPECT_TRUE(port.alerts.empty());
}

}  // namespace
