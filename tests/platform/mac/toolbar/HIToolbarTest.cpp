// The window toolbar: making it, its registry and handlers, the default and
// allowed sets, items and their states, pictures, clicks, and the user's
// arrangement kept across a restart.
#include "platform/mac/CFArray.h"
#include "platform/mac/CFString.h"
#include "platform/mac/Quartz.h"
#include "platform/mac/toolbar/HIToolbar.h"
#include "platform/mac/toolbar/HIToolbarItem.h"
#include "platform/mac/toolbar/HIToolbarModule.h"
#include "platform/mac/toolbar/ToolbarCustomization.h"
#include "platform/mac/toolbar/ToolbarView.h"
#include "support/AccessibleCheck.h"
#include "support/TestSupport.h"

#include "app/base/AppIdentity.h"
#include "framework/Failure.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QtEndian>

#include <cstring>
#include <ostream>

// Drives the toolbar wrappers through a Holder, which owns a window, answers the toolbar's
// requests with its handlers and records errors and clicks. A test calls Create, changes the
// toolbar through the wrapper, the customization sheet or raw events, and compares the outcome
// with Shown, the view's actions or the saved identifiers. Faults and the system version are
// shared between tests and cleared by the fixture. Arrangements are saved under the toolbar's
// identifier, so tests with a Holder use ids of their own. PrintTo stands in QString's namespace,
// where GoogleTest finds it by argument-dependent lookup.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

using namespace hitoolbox;

// A window holding a toolbar the way the main window does: its own items are
// "<toolbar identifier>.<name>", with a caption and a help tag.
struct Holder {
    // By default "four" is allowed but not in the default set, while "sep" and "flex" are in the
    // default set but not allowed, which lets tests tell the two sets apart. The handlers are set
    // here, before Create, so that they can already answer and record during it. They capture
    // this, so a Holder must stay where it was made.
    explicit Holder(const QString& id, QStringList allowedNames = {"one", "two", "three", "four"},
                    QStringList defaultNames = {"one", "sep", "two", "flex", "three"})
        : identifier(AppIdentity::ApplicationIdentifier() + "." + id),
          allowed(std::move(allowedNames)),
          defaults(std::move(defaultNames)) {
        window = new QMainWindow();
        window->resize(800, 300);
        toolbar = std::make_shared<HIToolbar>();
        toolbar->DefaultItems = [this](QStringList& items) {
            for (const QString& name : defaults) items << Full(name);
        };
        toolbar->ItemCreated = [this](HIToolbarItem& item) {
            const QString id = item.Identifier();
            // Returning false declines the item. For an accepted one the prefix and its dot are
            // cut off: "<identifier>.two" becomes "two", with the caption "TWO" and the help tag
            // "Does two".
            if (!id.startsWith(identifier + ".")) return false;
            const QString name = id.mid(identifier.size() + 1);
            item.Caption(name.toUpper());
            item.HelpTag("Does " + name);
            ++created;
            return true;
        };
        toolbar->Error = [this](qint32 status) { errors << status; };
        toolbar->ItemClicked = [this](const QString& id) { clicks << id; };
    }
    // The window goes first, while the toolbar, the lists and the handlers that refer to them
    // still exist. A test that deleted the window itself must set the pointer to null, which makes
    // this delete do nothing.
    ~Holder() { delete window; }
    // Registers the allowed names only after the toolbar exists, and not at all when making it
    // failed. Customizing is turned on here because the toolbar's own Create leaves it off.
    bool Create() {
        if (!toolbar->Create(window, identifier, AppIdentity::ApplicationIdentifier())) return false;
        toolbar->IsCustomizable(true);
        for (const QString& name : allowed) toolbar->RegisterToolbarItem(Full(name));
        return true;
    }
    // The platform's own items go by their own identifiers.
    QString Full(const QString& name) const {
        if (name == "sep") return kSeparatorIdentifier;
        if (name == "flex") return kFlexibleSpaceIdentifier;
        if (name == "space") return kSpaceIdentifier;
        if (name == "customize") return kCustomizeIdentifier;
        return identifier + "." + name;
    }
    // The inverse of Full. What is none of the four platform identifiers must begin with this
    // holder's identifier, as the prefix is cut by its length without being compared.
    QString Short(const QString& full) const {
        for (const char* name : {"sep", "flex", "space", "customize"})
            if (full == Full(name)) return name;
        return full.mid(identifier.size() + 1);
    }
    // Reads the toolbar's items afresh at each call, so it gives the present arrangement rather
    // than the default set.
    QStringList Shown() {
        QStringList names;
        for (const auto& item : toolbar->Items()) names << Short(item->Identifier());
        return names;
    }
    QString identifier;
    QStringList allowed, defaults;
    QMainWindow* window = nullptr;
    std::shared_ptr<HIToolbar> toolbar;
    QList<qint32> errors;
    QStringList clicks;
    int created = 0;
};

class HIToolbarTest : public ::testing::Test {
protected:
    // A fault left set would make the same platform function fail in the next test too.
    void TearDown() override {
        hitoolbox::testing::ClearFaults();
        mac::Quartz::testing::Reset();
    }
};

// ---------------------------------------------------------------- codes

TEST_F(HIToolbarTest, FourCharacterCodes) {
    // The first character is the most significant byte: 't' 0x74, 'b' 0x62, 'i' 0x69, 't' 0x74
    // give 0x74626974.
    const struct {
        const char* code;
        quint32 number;
        const char* reversed;
    } cases[] = {{"tbit", 0x74626974, "tibt"},
                 {"tbar", 0x74626172, "rabt"},
                 {"macs", 0x6D616373, "scam"},
                 {"tcfg", 0x74636667, "gfct"}};
    for (const auto& c : cases) {
        EXPECT_EQ(HIToolbarModule::OSTypeToUInt32(c.code), c.number) << c.code;
        EXPECT_EQ(HIToolbarModule::SmartReverse(c.code), c.reversed) << c.code;
        // The reversed text written byte by byte is the number in memory.
        const QByteArray bytes = HIToolbarModule::SmartReverse(c.code).toLatin1();
        // "tibt" lies in memory as 74 69 62 74, which read with the lowest byte first is
        // 0x74626974. The conversion from little-endian makes the check hold on machines of either
        // byte order.
        quint32 inMemory = 0;
        std::memcpy(&inMemory, bytes.constData(), 4);
        EXPECT_EQ(qFromLittleEndian(inMemory), c.number) << c.code;
    }
    // Checked at compile time, so Code must remain usable in constant expressions.
    static_assert(Code("tbit") == 0x74626974u);
    EXPECT_EQ(HIToolbarModule::Reverse(""), "");
    EXPECT_EQ(HIToolbarModule::Reverse("x"), "x");
}

// ---------------------------------------------------------------- making it

TEST_F(HIToolbarTest, CreateAttachesRegistersAndLeavesItNotCustomizable) {
    Holder holder("create");
    // Calls the toolbar's own Create, since the holder's would turn customizing on and hide the
    // state tested next.
    ASSERT_TRUE(holder.toolbar->Create(holder.window, holder.identifier, AppIdentity::ApplicationIdentifier()));
    EXPECT_FALSE(holder.toolbar->IsCustomizable()) << "made with auto-save alone";
    EXPECT_EQ(HIToolbarModule::FindToolbar(holder.toolbar->Handle()), holder.toolbar);
    EXPECT_EQ(holder.toolbar->Identifier(), holder.identifier);
    EXPECT_EQ(holder.toolbar->Parent(), holder.window);
    EXPECT_TRUE(holder.toolbar->Visible());
    // Masked with 64, so that other attributes of the window do not matter here.
    EXPECT_EQ(GetWindowAttributes(holder.window) & 64, 64u) << "the toolbar button";
    holder.toolbar->IsCustomizable(true);
    EXPECT_TRUE(holder.toolbar->IsCustomizable());
    holder.toolbar->Visible(false);
    EXPECT_FALSE(holder.toolbar->Visible());
    EXPECT_TRUE(holder.errors.isEmpty());
}

TEST_F(HIToolbarTest, AFailedStepOfCreateIsReportedOnceAndStopsThere) {
    const struct {
        const char* function;
        OSStatus status;
        // Tells how far Create got. The registry takes the toolbar after the event handler is
        // installed and before the toolbar is set on the window, so a failure in the last two
        // steps leaves it registered.
        bool registered;
    } cases[] = {{"HIToolbarCreate", -50, false},
                 {"InstallEventHandler", -108, false},
                 {"SetWindowToolbar", -5600, true},
                 {"ChangeWindowAttributes", -5600, true}};
    for (const auto& c : cases) {
        Holder holder(QString("fails.%1").arg(c.function));
        hitoolbox::testing::SetFault(c.function, c.status);
        EXPECT_FALSE(holder.Create()) << c.function;
        // Cleared within the round, so that the next case meets its own fault alone.
        hitoolbox::testing::ClearFaults();
        EXPECT_EQ(holder.errors, QList<qint32>{c.status}) << c.function;
        EXPECT_EQ(HIToolbarModule::FindToolbar(holder.toolbar->Handle()) != nullptr, c.registered) << c.function;
    }
    // No callback made: false, nothing reported.
    Holder holder("fails.callback");
    // This step yields no status to pass on, so the return value is the only sign of the failure.
    hitoolbox::testing::SetFault("NewEventHandlerUPP", -1);
    EXPECT_FALSE(holder.Create());
    EXPECT_TRUE(holder.errors.isEmpty());
}

TEST_F(HIToolbarTest, RegisteredIdentifiersAreTheAllowedSetInOrderOnce) {
    Holder holder("allowed");
    ASSERT_TRUE(holder.Create());
    holder.toolbar->RegisterToolbarItem(holder.Full("two"));  // twice: one entry
    EXPECT_EQ(holder.toolbar->Count(), 4);
    EXPECT_EQ(holder.toolbar->IndexOf(holder.Full("three")), 2);
    EXPECT_EQ(holder.toolbar->IndexOf("never.registered"), -1);
    // Four entries have the indexes 0 to 3, so 4 is the first one out of range.
    EXPECT_THROW(holder.toolbar->Item(4), framework::OutOfBoundsException);
    QStringList allowed;
    // Asks by the handle, as the platform does, and so goes through the event handler rather than
    // the wrapper's own list.
    for (const QString& id : AllowedIdentifiers(holder.toolbar->Handle())) allowed << holder.Short(id);
    EXPECT_EQ(allowed, (QStringList{"one", "two", "three", "four"}));
}

TEST_F(HIToolbarTest, WithNothingSavedTheToolbarShowsTheDefaultSet) {
    Holder holder("defaults");
    ASSERT_TRUE(holder.Create());
    // "sep" and "flex" appear although they were never registered: the default set is not filtered
    // by the allowed one. A saved arrangement is, as the customizing test shows.
    EXPECT_EQ(holder.Shown(), (QStringList{"one", "sep", "two", "flex", "three"}));
    // The holder's items carry what it set; the standard ones the platform made.
    const std::shared_ptr<HIToolbarItem> two = holder.toolbar->Item(holder.Full("two"));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->Caption(), "TWO");
    EXPECT_EQ(holder.toolbar->Item(holder.Full("four")), nullptr) << "allowed but not in the toolbar";
    ToolbarView* view = ViewOf(holder.toolbar->Handle());
    ASSERT_TRUE(view);
    // The view keeps one action for an item reference; the caption becomes its text, the help tag
    // its tool tip, and the caption also the accessible name of its button.
    QAction* action = view->ActionOf(two->Handle());
    ASSERT_TRUE(action);
    EXPECT_EQ(action->text(), "TWO");
    EXPECT_EQ(action->toolTip(), "Does two");
    EXPECT_EQ(view->widgetForAction(action)->accessibleName(), "TWO");
}

TEST_F(HIToolbarTest, WithoutADefaultItemsHandlerTheDefaultSetIsEmpty) {
    Holder holder("nodefaults");
    // Taken away before Create, so that the set is already missing when the toolbar is first
    // filled. The four names are still registered, which alone puts nothing into the toolbar.
    holder.toolbar->DefaultItems = nullptr;
    ASSERT_TRUE(holder.Create());
    EXPECT_TRUE(holder.Shown().isEmpty());
    EXPECT_TRUE(holder.toolbar->GetDefaultItems().isEmpty());
}

TEST_F(HIToolbarTest, ItemsAreAddedOnlyWhenTheHolderTakesThem) {
    Holder holder("append");
    ASSERT_TRUE(holder.Create());
    QStringList told;
    // Set after Create, so the items of the default set are not among what is told.
    holder.toolbar->ItemAdded = [&] { told << "added"; };
    holder.toolbar->ItemRemoved = [&] { told << "removed"; };
    holder.toolbar->AppendItem(holder.Full("four"));
    holder.toolbar->InsertItem(0, "elsewhere.item");  // declined, and no standard item: nothing
    // After the append the order is one, sep, two, flex, three, four; the declined insert changed
    // nothing, so index 1 is the separator.
    holder.toolbar->RemoveItem(1);
    EXPECT_EQ(holder.Shown(), (QStringList{"one", "two", "flex", "three", "four"}));
    EXPECT_EQ(told, (QStringList{"added", "removed"}));
    // An index out of range is reported through the Error handler and removes nothing, whereas
    // Item throws for one.
    holder.toolbar->RemoveItem(40);
    EXPECT_EQ(holder.errors, QList<qint32>{paramErr});
}

TEST_F(HIToolbarTest, NotificationsOfEachKindAndNoOther) {
    Holder holder("notify");
    ASSERT_TRUE(holder.Create());
    QStringList told;
    holder.toolbar->ItemAdded = [&] { told << "5"; };
    holder.toolbar->ItemRemoved = [&] { told << "6"; };
    holder.toolbar->DisplayModeChanged = [&] { told << "7"; };
    holder.toolbar->DisplaySizeChanged = [&] { told << "8"; };
    holder.toolbar->LayoutChanged = [&] { told << "9"; };
    // The kinds 1, 4 and 10 around the five notifications must call none of the handlers.
    for (qint32 kind : {1, 4, 5, 6, 7, 8, 9, 10}) holder.toolbar->TriggerEvent(kind);
    EXPECT_EQ(told, (QStringList{"5", "6", "7", "8", "9"}));
    // The platform's events go the same way; other kinds are not handled.
    told.clear();
    // The result matters as much as the call: eventNotHandledErr leaves an event to the platform,
    // so only the kind with a handler may answer noErr.
    for (std::uint32_t kind : {4u, 7u, 10u}) {
        Event event{Code("tbar"), kind, {}};
        const OSStatus status = HIToolbarModule::ToolbarDelegate(0, &event, holder.toolbar->Handle());
        EXPECT_EQ(status, kind == 7 ? noErr : eventNotHandledErr) << kind;
    }
    // A kind number has its meaning only within its class, so an event of the item class is
    // refused here.
    Event itemEvent{Code("tbit"), 3, {}};
    EXPECT_EQ(HIToolbarModule::ToolbarDelegate(0, &itemEvent, 1), eventNotHandledErr);
    EXPECT_EQ(told, QStringList{"7"});
}

TEST_F(HIToolbarTest, AClickReachesTheHolderWithTheItemsIdentifier) {
    Holder holder("click");
    ASSERT_TRUE(holder.Create());
    const std::shared_ptr<HIToolbarItem> three = holder.toolbar->Item(holder.Full("three"));
    ASSERT_TRUE(three);
    // Triggering the action stands for the user's click, and takes the way from the view through
    // the platform's event to the holder.
    ViewOf(holder.toolbar->Handle())->ActionOf(three->Handle())->trigger();
    EXPECT_EQ(holder.clicks, QStringList{holder.Full("three")});
}

TEST_F(HIToolbarTest, RequestsThatCannotBeAnsweredAreLeftToThePlatform) {
    Holder holder("declines");
    ASSERT_TRUE(holder.Create());
    mac::CFMutableArray array;
    // A request is answered only with the right class, an array to fill and user data naming a
    // registered toolbar. Each case breaks one of these and keeps the others.
    const struct {
        std::uint32_t eventClass;
        std::uint32_t kind;
        bool withArray;
        std::intptr_t userData;
    } cases[] = {
        {Code("tbit"), 1, true, holder.toolbar->Handle()},   // another class
        {Code("tbar"), 1, false, holder.toolbar->Handle()},  // no array
        {Code("tbar"), 1, true, 0},                          // no user data
        {Code("tbar"), 1, true, 12345},                      // no such toolbar
    };
    for (const auto& c : cases) {
        Event event{c.eventClass, c.kind, {}};
        if (c.withArray) event.parameters[Code("marr")] = {Code("cfma"), array.Handle()};
        EXPECT_EQ(HIToolbarModule::GetDefaultIdentifiers(0, &event, c.userData), eventNotHandledErr);
        EXPECT_EQ(HIToolbarModule::GetAllowedIdentifiers(0, &event, c.userData), eventNotHandledErr);
    }
    // One array served all the cases, so zero entries show that no refused request wrote anything
    // before giving up.
    EXPECT_EQ(array.Count(), 0);
    // A create request the holder declines writes no item.
    const mac::CFString name("some.other.item");
    // The identifier goes in as "tbii"; an accepted request would put the new item under "tbit",
    // which must remain absent here.
    Event create{Code("tbar"), 3, {{Code("tbii"), {Code("cfst"), name.Handle()}}}};
    EXPECT_EQ(HIToolbarModule::CreateToolbarItem(0, &create, holder.toolbar->Handle()), eventNotHandledErr);
    EXPECT_EQ(create.parameters.count(Code("tbit")), 0u);
}

TEST_F(HIToolbarTest, TheRegistryForgetsAToolbarWhenItsWindowGoes) {
    Holder first("first"), second("second");
    ASSERT_TRUE(first.Create());
    ASSERT_TRUE(second.Create());
    const Ref handle = first.toolbar->Handle();
    EXPECT_NE(handle, second.toolbar->Handle());
    // A weak pointer shows when the toolbar ends without keeping it alive.
    const std::weak_ptr<HIToolbar> watch = first.toolbar;
    first.toolbar.reset();  // the registry keeps it alive while the window is there
    ASSERT_FALSE(watch.expired());
    delete first.window;
    // Otherwise the holder's destructor would delete the window a second time.
    first.window = nullptr;
    EXPECT_TRUE(watch.expired()) << "gone with its window";
    EXPECT_EQ(HIToolbarModule::FindToolbar(handle), nullptr);
    mac::CFMutableArray array;
    // The old handle may still be held by someone after the window is gone; a request sent to it
    // must find no handler rather than a dead toolbar.
    Event event{Code("tbar"), 1, {{Code("marr"), {Code("cfma"), array.Handle()}}}};
    EXPECT_EQ(SendEventToEventTarget(&event, handle), eventNotHandledErr) << "its requests are no longer answered";
    // The other toolbar still answers for itself only.
    EXPECT_EQ(HIToolbarModule::FindToolbar(second.toolbar->Handle()), second.toolbar);
    EXPECT_EQ(second.Shown().size(), 5);
}

// ---------------------------------------------------------------- items

TEST_F(HIToolbarTest, ItemStatesAreEnabledAndSelectedAndEachAttributeKeepsToItsBit) {
    Holder holder("states");
    ASSERT_TRUE(holder.Create());
    const std::shared_ptr<HIToolbarItem> one = holder.toolbar->Item(holder.Full("one"));
    ASSERT_TRUE(one);
    QAction* action = ViewOf(holder.toolbar->Handle())->ActionOf(one->Handle());
    one->Enabled(false);
    EXPECT_FALSE(one->Enabled());
    EXPECT_FALSE(action->isEnabled());
    one->Selected(true);
    // Set between turning selection on and off, so that clearing the one bit would show if it took
    // the other with it.
    one->AllowDuplicates(true);
    one->Selected(false);
    EXPECT_TRUE(one->AllowDuplicates());
    EXPECT_FALSE(one->Selected());
    one->Selected(true);
    EXPECT_TRUE(action->isChecked()) << "drawn selected";
    // A wrapper made from the reference sees the same item but not its help tags.
    HIToolbarItem view{one->Handle()};
    EXPECT_TRUE(view.Selected());
    EXPECT_TRUE(view.HelpTag().isEmpty());
    EXPECT_EQ(view.Toolbar(), holder.toolbar);
    // An item that was never put into a toolbar has none to name.
    EXPECT_EQ(HIToolbarItem("loose.item").Toolbar(), nullptr);
}

TEST_F(HIToolbarTest, AFailedAttributeReadReadsFalse) {
    HIToolbarItem item("attributes.item");
    item.Selected(true);
    item.CantBeRemoved(true);
    // Set only after two attributes were turned on, so that reading false comes from the failed
    // call and not from an attribute that was off.
    hitoolbox::testing::SetFault("HIToolbarItemGetAttributes", -50);
    EXPECT_FALSE(item.Selected());
    EXPECT_FALSE(item.CantBeRemoved());
    EXPECT_FALSE(item.AllowDuplicates());
    EXPECT_FALSE(item.AnchoredLeft());
    hitoolbox::testing::SetFault("HIToolbarItemCopyLabel", -50);
    item.Caption("Label");
    EXPECT_EQ(item.Caption(), "");
}

TEST_F(HIToolbarTest, HelpTagsAndCommandIDs) {
    HIToolbarItem item("help.item");
    item.HelpTag("short");
    item.LongHelpTag("long");
    EXPECT_EQ(HelpText(item.Handle()), "long");
    // With both tags set the long one is shown; emptying it brings the short one back, so the
    // short tag must be kept while the long one is in use.
    item.LongHelpTag("");
    EXPECT_EQ(HelpText(item.Handle()), "short") << "the short tag alone";
    item.CommandID("abcd");
    EXPECT_EQ(item.CommandID(), "abcd");
    std::uint32_t value = 0;
    // Reads the stored number past the wrapper: 'a' to 'd' are 0x61 to 0x64, the first in the
    // highest byte. A wrapper that reversed the code both ways would pass the check of the text
    // alone.
    HIToolbarItemGetCommandID(item.Handle(), &value);
    EXPECT_EQ(value, 0x61626364u);
}

TEST_F(HIToolbarTest, PicturesAreDecodedInMemoryAndOnlyPngPicturesAreShown) {
    QImage picture(32, 32, QImage::Format_ARGB32);
    // Only the diagonal is opaque, so (5, 5) tests the colour and its neighbour (5, 6) tests that
    // transparency survives the way through PNG.
    picture.fill(Qt::transparent);
    for (int i = 0; i < 32; ++i) picture.setPixelColor(i, i, QColor(200, 30, 40));
    HIToolbarItem item("picture.item");
    item.SetImage(picture);
    const QImage shown = Image(item.Handle()).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), QSize(32, 32));
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(200, 30, 40));
    EXPECT_EQ(shown.pixelColor(5, 6).alpha(), 0);

    QTemporaryDir dir;
    // Both names end in .png, so the content and not the name must decide whether there is a
    // picture.
    const QString text = dir.filePath("notes.png"), empty = dir.filePath("empty.png");
    ASSERT_TRUE(testsupport::writeFile(text, "not a picture"));
    ASSERT_TRUE(testsupport::writeFile(empty, ""));
    HIToolbarItem other("picture.other");
    other.SetImageFromFile(framework::FolderItem(text));
    other.SetImageFromFile(framework::FolderItem(empty));
    EXPECT_TRUE(Image(other.Handle()).isNull());
    EXPECT_TRUE(HIToolbarModule::AsMemoryBlock(framework::FolderItem(empty)).Bytes().isEmpty());
    // Without the system's version nothing is decoded.
    mac::Quartz::testing::SetSystemVersion(std::nullopt);
    // The same kind of picture worked above, so what stops it here is the version: without one no
    // Quartz function is called and no image is made.
    other.SetImage(picture);
    EXPECT_TRUE(Image(other.Handle()).isNull());
}

TEST_F(HIToolbarTest, SystemIconsAndTheSeparatorAttribute) {
    HIToolbarItem item("icon.item");
    item.SetImageFromIcon("macs", "tdel");
    EXPECT_FALSE(Icon(item.Handle()).isNull()) << "the trash stands for the toolbar delete icon";
    HIToolbarItem other("icon.other");
    // A pair of codes that names no known icon leaves the item without one.
    other.SetImageFromIcon("abcd", "efgh");
    EXPECT_TRUE(Icon(other.Handle()).isNull());

    QMainWindow window;
    // Turning off an attribute that is not set must leave the window at 0, not flip the bit.
    HIToolbarModule::HasNoMetalSeparator(&window, false);
    EXPECT_EQ(GetWindowAttributes(&window), 0u);
    HIToolbarModule::HasNoMetalSeparator(&window, true);
    EXPECT_EQ(GetWindowAttributes(&window), 2048u);
    HIToolbarModule::HasNoMetalSeparator(&window, false);
    EXPECT_EQ(GetWindowAttributes(&window), 0u);
}

// ---------------------------------------------------------------- customizing

TEST_F(HIToolbarTest, ACustomizationIsSavedAndComesBackAtTheNextStart) {
    // "sep" and "flex" are allowed here because a saved arrangement drops identifiers that are
    // not. Their place also fixes the rows of the available list: "four" is row 3.
    const QStringList allowed{"one", "two", "three", "four", "sep", "flex"};
    {
        Holder holder("saved", allowed);
        ASSERT_TRUE(holder.Create());
        holder.window->show();
        holder.toolbar->ShowCustomizationSheet();
        // The wrapper's call is not used for a result, so the sheet is looked up among the
        // window's children.
        auto* sheet = holder.window->findChild<ToolbarCustomization*>();
        ASSERT_TRUE(sheet);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        auto* current = sheet->Controls().As<QTreeWidget>("ListCurrent");
        auto* available = sheet->Controls().As<QTreeWidget>("ListAvailable");
        // Take "two" out, add "four" at the end, put "three" first, icons only.
        current->setCurrentItem(current->topLevelItem(2));
        // The list was one, sep, two, flex, three, so row 2 is "two"; one, sep, flex, three
        // remain.
        sheet->RemoveSelected();
        available->setCurrentItem(available->topLevelItem(3));
        // An added item goes in after the one selected in the current list, so the last row is
        // selected to put "four" at the end.
        current->setCurrentItem(current->topLevelItem(current->topLevelItemCount() - 1));
        sheet->AddSelected();
        // "three" starts at row 3 and rises one row a round, through rows 3, 2 and 1. The
        // selection is set anew each time, and the end is three, one, sep, flex, four.
        for (int i = 0; i < 3; ++i) {
            current->setCurrentItem(current->topLevelItem(3 - i));
            sheet->MoveSelected(-1);
        }
        sheet->Controls().As<QComboBox>("PopupDisplay")->setCurrentIndex(1);
        // The toolbar follows each step at once; the sheet has been neither closed nor confirmed.
        EXPECT_EQ(holder.Shown(), (QStringList{"three", "one", "sep", "flex", "four"}));
        EXPECT_EQ(holder.toolbar->DisplayMode(), qint32(kDisplayModeIconOnly));
        EXPECT_EQ(ViewOf(holder.toolbar->Handle())->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
    // The program starts again: a new window makes the toolbar anew.
    Holder again("saved", allowed);
    ASSERT_TRUE(again.Create());
    // The default set still has "two" and lacks "four", so this order can only come from what was
    // saved.
    EXPECT_EQ(again.Shown(), (QStringList{"three", "one", "sep", "flex", "four"}));
    EXPECT_EQ(again.toolbar->DisplayMode(), qint32(kDisplayModeIconOnly));

    // An item no longer allowed is dropped from the saved arrangement.
    Holder fewer("saved", {"one", "three"});
    ASSERT_TRUE(fewer.Create());
    // From three, one, sep, flex, four the allowed names keep three and one, in their saved order.
    EXPECT_EQ(fewer.Shown(), (QStringList{"three", "one"})) << "standard items need allowing too";
}

TEST_F(HIToolbarTest, OnlySeparatorsAndSpacesRepeat) {
    const struct {
        const char* item;
        int times;  // in the toolbar after three additions
    } cases[] = {{"customize", 1}, {"one", 1}, {"two", 1}, {"sep", 3}, {"space", 3}, {"flex", 3}};
    for (const auto& c : cases) {
        // An identifier for each item keeps the arrangement saved in one round out of the next.
        // "one" is the default set, so it is already there and three additions leave it at 1.
        Holder holder(QStringLiteral("repeat-%1").arg(c.item), {"customize", "one", "two", "sep", "space", "flex"},
                      {"one"});
        ASSERT_TRUE(holder.Create());
        holder.window->show();
        ToolbarCustomization* sheet = ShowCustomizationSheet(holder.toolbar->Handle(), holder.window);
        auto* available = sheet->Controls().As<QTreeWidget>("ListAvailable");
        // Available gives the identifiers in the order of the list's rows, so the index found here
        // serves as the row below.
        const int row = int(sheet->Available().indexOf(holder.Full(c.item)));
        ASSERT_GE(row, 0) << c.item;
        for (int i = 0; i < 3; ++i) {
            available->setCurrentItem(available->topLevelItem(row));
            sheet->AddSelected();
        }
        EXPECT_EQ(holder.Shown().count(c.item), c.times) << c.item;
        // The sheet keeps a list of its own beside the toolbar's items; an addition refused by one
        // must be refused by the other.
        EXPECT_EQ(sheet->Current().count(holder.Full(c.item)), c.times) << c.item;
        sheet->close();
    }
}

TEST_F(HIToolbarTest, TheSheetOffersTheAllowedItemsAndGoesBackToTheDefaultSet) {
    Holder holder("sheet", {"one", "two", "sep", "space"}, {"one", "two"});
    ASSERT_TRUE(holder.Create());
    holder.window->show();
    ToolbarCustomization* sheet = ShowCustomizationSheet(holder.toolbar->Handle(), holder.window);
    EXPECT_EQ(ShowCustomizationSheet(holder.toolbar->Handle(), holder.window), sheet) << "one sheet per window";
    QStringList offered;
    for (const QString& id : sheet->Available()) offered << holder.Short(id);
    EXPECT_EQ(offered, (QStringList{"one", "two", "sep", "space"}));
    // A program item stands once; separators may repeat.
    auto* available = sheet->Controls().As<QTreeWidget>("ListAvailable");
    // Row 0 is "one", already in the toolbar, so adding it changes nothing; row 2 is "sep", which
    // goes in twice.
    available->setCurrentItem(available->topLevelItem(0));
    sheet->AddSelected();
    available->setCurrentItem(available->topLevelItem(2));
    sheet->AddSelected();
    sheet->AddSelected();
    EXPECT_EQ(holder.Shown(), (QStringList{"one", "two", "sep", "sep"}));
    // Replaces the whole arrangement, which drops both separators, and saves it at once, without
    // the sheet being closed. What is saved are full identifiers.
    sheet->UseDefault();
    EXPECT_EQ(holder.Shown(), (QStringList{"one", "two"}));
    EXPECT_EQ(SavedIdentifiers(AppIdentity::ApplicationIdentifier(), holder.identifier),
              (QStringList{holder.Full("one"), holder.Full("two")}));
    // Every control of the sheet has an accessible name.
    EXPECT_EQ(testsupport::UnnamedControls(sheet), QStringList());
}

}  // namespace
