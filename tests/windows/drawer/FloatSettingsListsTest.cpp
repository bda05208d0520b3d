// The drawer's designer property lists, byte for byte: a few controls of
// every class and the drawer's own frame, written by hand from the design
// (the common values of each class, the control's own values, and no entry
// for what the code sets), then read back into the rows the controls are
// made from.
#include "controls/ControlRow.h"
#include "controls/PropertyList.h"
#include "windows/drawer/FloatSettingsForm.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the global
// namespace, where QRect is declared, and not in the unnamed one below. With it a failed geometry
// check reads like "QRect(0, -1, 288, 16)"; without it GoogleTest falls back to dumping the
// object's raw bytes. It is inline so that another test source may hold the same definition
// without a clash at link time.
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

namespace {

using namespace std::string_view_literals;

// Copies the text by its stated length, because nearly every entry holds zero bytes. A plain const
// char* conversion would stop at the first \x00 and cut "TabStop \x01Index \x00..." short, which
// is also why the literals passed in end in sv: the suffix keeps the full length of the literal.
QByteArray Bytes(std::string_view text) { return QByteArray(text.data(), qsizetype(text.size())); }

// What every control lists after its place, for a control on a page.
constexpr std::string_view kOnPage =
    "InitialParent \x00\x00\x00\x0f"
    "TabPanelSection"
    "TabStop \x01"
    "Enabled \x01"
    "Visible \x01"
    "AutoDeactivate \x01"
    "HelpTag \x00\x00\x00\x00"sv;
// The font entries of a control in the plain system font. The text is stored as a four-byte length
// and then its characters, here 6 and "System", while each style flag is a single byte.
// StaticText22 and BevelReveal are bold and BevelSettings uses "arial", so those three spell out
// their font entries instead of adding this run.
constexpr std::string_view kSystemFont =
    "TextFont \x00\x00\x00\x06"
    "System"
    "Bold \x00"
    "Italic \x00"
    "Underline \x00"sv;
// Closes the common part for popups, labels, check boxes and text fields. Buttons, separators, the
// canvas, the arrows and the page panel have neither entry, so adding this run to one of their
// lists would break the byte comparison.
constexpr std::string_view kNoData =
    "DataSource \x00\x00\x00\x00"
    "DataField \x00\x00\x00\x00"sv;
// The usual placement: left and top are set, right and bottom are not. PopupSettings (bottom
// instead of top) and TabPanelSection (top and bottom together) differ from it and write their
// four flags by hand. The entries can run on within one literal because L is not a hex digit and
// so cannot be drawn into the \x01 before it.
constexpr std::string_view kUnlocked = "LockLeft \x01LockTop \x01LockRight \x00LockBottom \x00"sv;

// One expected control, used in both directions: the first test writes the table's row and
// compares it with bytes, the second reads bytes and compares the result with the remaining
// fields. The goldens are filled by position in braces, so a change in the order of these fields
// has to be made in every golden as well.
struct Golden {
    // Points at a string literal, so it stays valid for the whole run. Together with index it is
    // the key handed to FloatSettingsForm::Find, and it must also equal the text of the Name entry
    // in bytes.
    const char* name;
    // Must match the Index entry, a signed big-endian number. Array members carry their position,
    // 7 for BevelSettings. Controls outside an array carry kNoIndex, which appears in their lists
    // as \x80\x00\x00\x00, the lowest 32-bit value, so it cannot be confused with position 0.
    qint32 index;
    // Entries follow each other with no separator: a name, one space, then the value. Numbers take
    // four bytes, highest first, flags one byte, colours three, and texts a four-byte length
    // before their characters. The length counts each byte: the rows of PopImagesBorder are 12
    // digits and 10 carriage returns, so 22, written \x16. A wrong length would shift the reading
    // of everything behind it.
    QByteArray bytes;
    // What the row read back from them holds.
    const char* kind;
    // The Left, Top, Width and Height entries in decimal. They are signed: the Top of BevelReveal,
    // \xff\xff\xff\xff, is -1, and that of SeparatorSettings, \xff\xff\xff\x44, is -188. Larger
    // values span two bytes, as in \x01\x8b, which is 256 + 139 = 395.
    QRect rect;
    // The TabPanelIndex entry. Pages count from 1 to 8 here, and 0 is used for controls that lie
    // on the drawer itself.
    int page;
    // The TabIndex entry. It is not a unique key: CanvasPreviewCopyright on page 7 and
    // PushButtonQuicktime1 on page 8 both have 190.
    int tab;
    // The InitialParent entry, "TabPanelSection" for the goldens on a page and empty for those on
    // page 0. Both facts are stored separately in the list, so moving a golden between a page and
    // the drawer means changing page and parent together, in the bytes as well as in the fields.
    const char* parent;
};

// Builds the expected lists afresh on each call, so neither test can disturb the other's copy. The
// expected values must stay typed by hand: taken from DesignerBytes or the form's table, they
// would agree with any mistake made there.
QList<Golden> Goldens() {
    // The shared runs are turned into QByteArrays first, so that the sums below join byte arrays,
    // whose + keeps embedded zeros. Adding a bare char literal to a QByteArray would take it only
    // up to its first \x00.
    const QByteArray onPage = Bytes(kOnPage), font = Bytes(kSystemFont), noData = Bytes(kNoData),
                     unlocked = Bytes(kUnlocked);
    // The shared runs fit only where both the entries and their order agree. Labels have no
    // TabStop, EditFramePerEffect lists it near the front, BevelSettings has no HelpTag, and
    // controls on the drawer have an empty InitialParent; these lists write that stretch out in
    // full. The order of the goldens themselves has no effect, since each is looked up by name and
    // index.
    QList<Golden> goldens;
    // A popup of page 4 whose rows come when the drawer is shown.
    goldens.append({"PopupCadres",
                    controls::kNoIndex,
                    Bytes("Name \x00\x00\x00\x0bPopupCadres"
                          "Index \x80\x00\x00\x00"
                          "Left \x00\x00\x00\xb2"
                          "Top \x00\x00\x00\x5d"
                          "Width \x00\x00\x00\x64"
                          "Height \x00\x00\x00\x14"sv) +
                        unlocked +
                        Bytes("TabPanelIndex \x00\x00\x00\x04"
                              "TabIndex \x00\x00\x00\x62"sv) +
                        onPage + font +
                        Bytes("InitialValue \x00\x00\x00\x00"
                              "ListIndex \x00\x00\x00\x00"sv) +
                        noData,
                    "PopupMenu",
                    {178, 93, 100, 20},
                    4,
                    98,
                    "TabPanelSection"});
    // A popup whose rows are fixed numbers: they are in its list.
    goldens.append({"PopImagesBorder",
                    controls::kNoIndex,
                    Bytes("Name \x00\x00\x00\x0fPopImagesBorder"
                          "Index \x80\x00\x00\x00"
                          "Left \x00\x00\x00\xb2"
                          "Top \x00\x00\x01\x8b"
                          "Width \x00\x00\x00\x64"
                          "Height \x00\x00\x00\x16"sv) +
                        unlocked +
                        Bytes("TabPanelIndex \x00\x00\x00\x03"
                              "TabIndex \x00\x00\x00\x57"sv) +
                        onPage + font +
                        Bytes("InitialValue \x00\x00\x00\x16"
                              "0\r1\r2\r3\r4\r5\r6\r7\r8\r9\r10"
                              "ListIndex \x00\x00\x00\x00"sv) +
                        noData,
                    "PopupMenu",
                    {178, 395, 100, 22},
                    3,
                    87,
                    "TabPanelSection"});
    // A popup whose rows are localized texts: no InitialValue. Kept at the
    // drawer's bottom edge, on the drawer itself.
    goldens.append({"PopupSettings",
                    controls::kNoIndex,
                    Bytes("Name \x00\x00\x00\x0dPopupSettings"
                          "Index \x80\x00\x00\x00"
                          "Left \x00\x00\x00\x09"
                          "Top \x00\x00\x02\x67"
                          "Width \x00\x00\x00\xcf"
                          "Height \x00\x00\x00\x14"
                          "LockLeft \x01LockTop \x00LockRight \x00LockBottom \x01"
                          "TabPanelIndex \x00\x00\x00\x00"
                          "TabIndex \x00\x00\x00\x08"
                          "InitialParent \x00\x00\x00\x00"
                          "TabStop \x01"
                          "Enabled \x01"
                          "Visible \x01"
                          "AutoDeactivate \x01"
                          "HelpTag \x00\x00\x00\x00"sv) +
                        font +
                        Bytes("InitialValue \x00\x00\x00\x00"
                              "ListIndex \x00\x00\x00\x00"sv) +
                        noData,
                    "PopupMenu",
                    {9, 615, 207, 20},
                    0,
                    8,
                    ""});
    // Here InitialValue is absent altogether, and ListIndex follows the font directly. That is a
    // different list from one with an empty InitialValue, such as that of PopupCadres, which still
    // has the entry's name and a zero length of four bytes. The last test demands this absence for
    // a row whose popup texts are set by the code.
    goldens.append({"PopupRBIW",
                    controls::kNoIndex,
                    Bytes("Name \x00\x00\x00\x09PopupRBIW"
                          "Index \x80\x00\x00\x00"
                          "Left \x00\x00\x00\x0a"
                          "Top \x00\x00\x01\x18"
                          "Width \x00\x00\x01\x0c"
                          "Height \x00\x00\x00\x16"sv) +
                        unlocked +
                        Bytes("TabPanelIndex \x00\x00\x00\x03"
                              "TabIndex \x00\x00\x00\x9d"sv) +
                        onPage + font + Bytes("ListIndex \x00\x00\x00\x00"sv) + noData,
                    "PopupMenu",
                    {10, 280, 268, 22},
                    3,
                    157,
                    "TabPanelSection"});
    // A label with a designer text of its own: "<HEAD>" is the same in every language.
    goldens.append({"StaticTextTabHead",
                    controls::kNoIndex,
                    Bytes("Name \x00\x00\x00\x11StaticTextTabHead"
                          "Index \x80\x00\x00\x00"
                          "Left \x00\x00\x00\x0a"
                          "Top \x00\x00\x01\x3f"
                          "Width \x00\x00\x00\xa0"
                          "Height \x00\x00\x00\x12"sv) +
                        unlocked +
                        Bytes("TabPanelIndex \x00\x00\x00\x01"
                              "TabIndex \x00\x00\x00\xaa"
                              "InitialParent \x00\x00\x00\x0fTabPanelSection"
                              "Enabled \x01"
                              "Visible \x01"
                              "AutoDeactivate \x01"
                              "HelpTag \x00\x00\x00\x00"sv) +
                        font +
                        Bytes("TextAlign \x00\x00\x00\x00"
                              "TextColor \x00\x00\x00"
                              "Multiline \x00"
                              "Selectable \x00"
                              "Transparent \x00"sv) +
                        noData + Bytes("Text \x00\x00\x00\x06<HEAD>"sv),
                    "Label",
                    {10, 319, 160, 18},
                    1,
                    170,
                    "TabPanelSection"});
    // A bold heading whose text is localized: no Text entry.
    goldens.append({"StaticText22",
                    controls::kNoIndex,
                    Bytes("Name \x00\x00\x00\x0cStaticText22"
                          "Index \x80\x00\x00\x00"
                          "Left \x00\x00\x00\x0a"
                          "Top \x00\x00\x00\x47"
                          "Width \x00\x00\x01\x0c"
                          "Height \x00\x00\x00\x12"sv) +
                        unlocked +
                        Bytes("TabPanelIndex \x00\x00\x00\x04"
                              "TabIndex \x00\x00\x00\x9c"
                              "InitialParent \x00\x00\x00\x0fTabPanelSection"
                              "Enabled \x01"
                              "Visible \x01"
                              "AutoDeactivate \x01"
                              "HelpTag \x00\x00\x00\x00"
                              "TextFont \x00\x00\x00\x06System"
                              "Bold \x01"
                              "Italic \x00"
                              "Underline \x00"
                              "TextAlign \x00\x00\x00\x00"
                              "TextColor \x00\x00\x00"
                              "Multiline \x00"
                              "Selectable \x00"
                              "Transparent \x00"sv) +
                        noData,
                    "Label",
                    {10, 71, 268, 18},
                    4,
                    156,
                    "TabPanelSection"});
    // The name is a literal of its own because a \x escape takes in every hex digit after it:
    // "\x1aCheck" would read 1aC as one number. Adjacent literals are joined only after their
    // escapes are read, so the split keeps \x1a, 26, as the length. Take the same care before any
    // text starting with a digit or the letters a to f in either case.
    goldens.append({"CheckInsertTextWhenNoImage",
                    controls::kNoIndex,
                    Bytes("Name \x00\x00\x00\x1a"
                          "CheckInsertTextWhenNoImage"
                          "Index \x80\x00\x00\x00"
                          "Left \x00\x00\x00\x0a"
                          "Top \x00\x00\x00\xb5"
                          "Width \x00\x00\x01\x0c"
                          "Height \x00\x00\x00\x18"sv) +
                        unlocked +
                        Bytes("TabPanelIndex \x00\x00\x00\x04"
                              "TabIndex \x00\x00\x00\x68"sv) +
                        onPage + font +
                        Bytes("State \x00\x00\x00\x00"
                              "Value \x00"sv) +
                        noData,
                    "CheckBox",
                    {10, 181, 268, 24},
                    4,
                    104,
                    "TabPanelSection"});
    // A field of four characters, centred.
    goldens.append({"EditCreator",
                    controls::kNoIndex,
                    Bytes("Name \x00\x00\x00\x0b"
                          "EditCreator"
                          "Index \x80\x00\x00\x00"
                          "Left \x00\x00\x00\xb2"
                          "Top \x00\x00\x00\x7a"
                          "Width \x00\x00\x00\x4b"
                          "Height \x00\x00\x00\x12"sv) +
                        unlocked +
                        Bytes("TabPanelIndex \x00\x00\x00\x06"
                              "TabIndex \x00\x00\x00\x0c"sv) +
                        onPage + font +
                        Bytes("Text \x00\x00\x00\x00"
                              "Border \x01"
                              "Password \x00"
                              "UseFocusRing \x01"
                              "TextColor \x00\x00\x00"
                              "BackColor \xff\xff\xff"
                              "Format \x00\x00\x00\x00"
                              "CueText \x00\x00\x00\x00"
                              "Mask \x00\x00\x00\x00"
                              "ReadOnly \x00"
                              "LimitText \x00\x00\x00\x04"
                              "AcceptTabs \x00"
                              "Alignment \x00\x00\x00\x02"
                              "AutomaticallyCheckSpelling \x00"sv) +
                        noData,
                    "TextField",
                    {178, 122, 75, 18},
                    6,
                    12,
                    "TabPanelSection"});
    // The digits-only fields list five entries first.
    goldens.append({"EditFramePerEffect",
                    controls::kNoIndex,
                    Bytes("CueText \x00\x00\x00\x00"
                          "AutomaticallyCheckSpelling \x00"
                          "TabStop \x01"
                          "TabIndex \x00\x00\x00\xb9"
                          "Name \x00\x00\x00\x12"
                          "EditFramePerEffect"
                          "Index \x80\x00\x00\x00"
                          "Left \x00\x00\x00\xb6"
                          "Top \x00\x00\x00\x92"
                          "Width \x00\x00\x00\x50"
                          "Height \x00\x00\x00\x12"sv) +
                        unlocked +
                        Bytes("TabPanelIndex \x00\x00\x00\x08"
                              "InitialParent \x00\x00\x00\x0fTabPanelSection"
                              "Enabled \x01"
                              "Visible \x01"
                              "AutoDeactivate \x01"
                              "HelpTag \x00\x00\x00\x00"sv) +
                        font +
                        Bytes("Text \x00\x00\x00\x02"
                              "10"
                              "Border \x01"
                              "Password \x00"
                              "UseFocusRing \x01"
                              "TextColor \x00\x00\x00"
                              "BackColor \xff\xff\xff"
                              "Format \x00\x00\x00\x00"
                              "Mask \x00\x00\x00\x00"
                              "ReadOnly \x00"
                              "LimitText \x00\x00\x00\x00"
                              "AcceptTabs \x00"
                              "Alignment \x00\x00\x00\x00"sv) +
                        noData,
                    "EditFieldChiifres",
                    {182, 146, 80, 18},
                    8,
                    185,
                    "TabPanelSection"});
    // The folder button: its caption comes from the code, flush left, bold; one pixel above the drawer.
    goldens.append({"BevelReveal",
                    controls::kNoIndex,
                    Bytes("Name \x00\x00\x00\x0b"
                          "BevelReveal"
                          "Index \x80\x00\x00\x00"
                          "Left \x00\x00\x00\x00"
                          "Top \xff\xff\xff\xff"
                          "Width \x00\x00\x01\x20"
                          "Height \x00\x00\x00\x10"sv) +
                        unlocked +
                        Bytes("TabPanelIndex \x00\x00\x00\x00"
                              "TabIndex \x00\x00\x00\x01"
                              "InitialParent \x00\x00\x00\x00"
                              "TabStop \x01"
                              "Enabled \x01"
                              "Visible \x01"
                              "AutoDeactivate \x01"
                              "HelpTag \x00\x00\x00\x00"
                              "TextFont \x00\x00\x00\x06System"
                              "Bold \x01"
                              "Italic \x00"
                              "Underline \x00"
                              "CaptionAlign \x00\x00\x00\x00"
                              "CaptionPlacement \x00\x00\x00\x01"
                              "CaptionDelta \x00\x00\x00\x00"
                              "IconAlign \x00\x00\x00\x00"
                              "IconDX \x00\x00\x00\x00"
                              "IconDY \x00\x00\x00\x00"
                              "Bevel \x00\x00\x00\x00"
                              "HasMenu \x00\x00\x00\x00"
                              "HasBackColor \x00"
                              "BackColor \x00\x00\x00"
                              "TextColor \x00\x00\x00"
                              "Value \x00"
                              "MenuValue \x00\x00\x00\x00"
                              "ButtonType \x00\x00\x00\x00"
                              "AcceptFocus \x00"sv),
                    "BevelButton",
                    {0, -1, 288, 16},
                    0,
                    1,
                    ""});
    // A "..." button of page 5.
    goldens.append({"BevelSelectBackup",
                    controls::kNoIndex,
                    Bytes("Name \x00\x00\x00\x11"
                          "BevelSelectBackup"
                          "Index \x80\x00\x00\x00"
                          "Left \x00\x00\x01\x09"
                          "Top \x00\x00\x00\x64"
                          "Width \x00\x00\x00\x0d"
                          "Height \x00\x00\x00\x0d"sv) +
                        unlocked +
                        Bytes("TabPanelIndex \x00\x00\x00\x05"
                              "TabIndex \x00\x00\x00\x76"sv) +
                        onPage + font +
                        Bytes("Caption \x00\x00\x00\x03..."
                              "CaptionAlign \x00\x00\x00\x03"
                              "CaptionPlacement \x00\x00\x00\x01"
                              "CaptionDelta \x00\x00\x00\x00"
                              "IconAlign \x00\x00\x00\x00"
                              "IconDX \x00\x00\x00\x00"
                              "IconDY \x00\x00\x00\x00"
                              "Bevel \x00\x00\x00\x00"
                              "HasMenu \x00\x00\x00\x00"
                              "HasBackColor \x00"
                              "BackColor \x00\x00\x00"
                              "TextColor \x00\x00\x00"
                              "Value \x00"
                              "MenuValue \x00\x00\x00\x00"
                              "ButtonType \x00\x00\x00\x00"
                              "AcceptFocus \x00"sv),
                    "BevelButton",
                    {265, 100, 13, 13},
                    5,
                    118,
                    "TabPanelSection"});
    // The last page button: an array member, caption and help tag from the code.
    goldens.append({"BevelSettings",
                    7,
                    Bytes("Name \x00\x00\x00\x0d"
                          "BevelSettings"
                          "Index \x00\x00\x00\x07"
                          "Left \x00\x00\x00\xfc"
                          "Top \x00\x00\x00\x0f"
                          "Width \x00\x00\x00\x24"
                          "Height \x00\x00\x00\x30"sv) +
                        unlocked +
                        Bytes("TabPanelIndex \x00\x00\x00\x00"
                              "TabIndex \x00\x00\x00\x0d"
                              "InitialParent \x00\x00\x00\x00"
                              "TabStop \x01"
                              "Enabled \x01"
                              "Visible \x01"
                              "AutoDeactivate \x01"
                              "TextFont \x00\x00\x00\x05"
                              "arial"
                              "Bold \x00"
                              "Italic \x00"
                              "Underline \x00"
                              "CaptionAlign \x00\x00\x00\x03"
                              "CaptionPlacement \x00\x00\x00\x04"
                              "CaptionDelta \x00\x00\x00\x00"
                              "IconAlign \x00\x00\x00\x02"
                              "IconDX \x00\x00\x00\x00"
                              "IconDY \x00\x00\x00\x00"
                              "Bevel \x00\x00\x00\x04"
                              "HasMenu \x00\x00\x00\x00"
                              "HasBackColor \x00"
                              "BackColor \x00\x00\x00"
                              "TextColor \x00\x00\x00"
                              "Value \x00"
                              "MenuValue \x00\x00\x00\x00"
                              "ButtonType \x00\x00\x00\x02"
                              "AcceptFocus \x00"sv),
                    "FloatSettings.BevelSettings",
                    {252, 15, 36, 48},
                    0,
                    13,
                    ""});
    // The separator that stays out of sight, 188 pixels above the drawer.
    goldens.append({"SeparatorSettings",
                    8,
                    Bytes("Name \x00\x00\x00\x11"
                          "SeparatorSettings"
                          "Index \x00\x00\x00\x08"
                          "Left \x00\x00\x00\x00"
                          "Top \xff\xff\xff\x44"
                          "Width \x00\x00\x01\x20"
                          "Height \x00\x00\x00\x01"sv) +
                        unlocked +
                        Bytes("TabPanelIndex \x00\x00\x00\x00"
                              "TabIndex \x00\x00\x00\x0b"
                              "InitialParent \x00\x00\x00\x00"
                              "TabStop \x01"
                              "Enabled \x01"
                              "Visible \x01"
                              "AutoDeactivate \x01"
                              "HelpTag \x00\x00\x00\x00"sv),
                    "FloatSettings.SeparatorSettings",
                    {0, -188, 288, 1},
                    0,
                    11,
                    ""});
    // Nothing follows the common entries: a separator has no font, data or value entries. Its Top
    // is \x01\x05, 256 + 5 = 261, and its Width \x01\x20, 256 + 32 = 288, the full width of the
    // drawer's frame.
    goldens.append({"Separator9",
                    controls::kNoIndex,
                    Bytes("Name \x00\x00\x00\x0a"
                          "Separator9"
                          "Index \x80\x00\x00\x00"
                          "Left \x00\x00\x00\x00"
                          "Top \x00\x00\x01\x05"
                          "Width \x00\x00\x01\x20"
                          "Height \x00\x00\x00\x04"sv) +
                        unlocked +
                        Bytes("TabPanelIndex \x00\x00\x00\x04"
                              "TabIndex \x00\x00\x00\xc1"sv) +
                        onPage,
                    "Separator",
                    {0, 261, 288, 4},
                    4,
                    193,
                    "TabPanelSection"});
    // A canvas draws no text of its own from the list, so its focus and drawing flags follow the
    // common entries directly, with no font between them. All five are single bytes. The flags
    // before AcceptFocus, AcceptTabs, DoubleBuffer and EraseBackground end their literals, since
    // A, D and E would otherwise be read as part of the number.
    goldens.append({"CanvasPreviewCopyright",
                    controls::kNoIndex,
                    Bytes("Name \x00\x00\x00\x16"
                          "CanvasPreviewCopyright"
                          "Index \x80\x00\x00\x00"
                          "Left \x00\x00\x00\x09"
                          "Top \x00\x00\x01\x58"
                          "Width \x00\x00\x01\x0c"
                          "Height \x00\x00\x00\xe6"sv) +
                        unlocked +
                        Bytes("TabPanelIndex \x00\x00\x00\x07"
                              "TabIndex \x00\x00\x00\xbe"sv) +
                        onPage +
                        Bytes("UseFocusRing \x01"
                              "AcceptFocus \x00"
                              "AcceptTabs \x00"
                              "DoubleBuffer \x00"
                              "EraseBackground \x01"sv),
                    "Canvas",
                    {9, 344, 268, 230},
                    7,
                    190,
                    "TabPanelSection"});
    // The list has font entries but no Caption, the form that the last test requires when the code
    // sets a button's caption. Default and Cancel are one byte each while ButtonStyle takes four,
    // so the three cannot be written at one width.
    goldens.append({"PushButtonQuicktime1",
                    controls::kNoIndex,
                    Bytes("Name \x00\x00\x00\x14"
                          "PushButtonQuicktime1"
                          "Index \x80\x00\x00\x00"
                          "Left \x00\x00\x00\x09"
                          "Top \x00\x00\x00\xaa"
                          "Width \x00\x00\x00\xfc"
                          "Height \x00\x00\x00\x13"sv) +
                        unlocked +
                        Bytes("TabPanelIndex \x00\x00\x00\x08"
                              "TabIndex \x00\x00\x00\xbe"sv) +
                        onPage + font +
                        Bytes("Default \x00"
                              "Cancel \x00"
                              "ButtonStyle \x00\x00\x00\x00"sv),
                    "PushButton",
                    {9, 170, 252, 19},
                    8,
                    190,
                    "TabPanelSection"});
    // AcceptFocus is the only entry of its own that this kind adds to the common ones. The name
    // again stands apart from its length, because \x0f followed by D would be read as one longer
    // number.
    goldens.append({"DimensionArrows",
                    controls::kNoIndex,
                    Bytes("Name \x00\x00\x00\x0f"
                          "DimensionArrows"
                          "Index \x80\x00\x00\x00"
                          "Left \x00\x00\x00\x98"
                          "Top \x00\x00\x00\xcc"
                          "Width \x00\x00\x00\x0d"
                          "Height \x00\x00\x00\x17"sv) +
                        unlocked +
                        Bytes("TabPanelIndex \x00\x00\x00\x02"
                              "TabIndex \x00\x00\x00\x47"sv) +
                        onPage + Bytes("AcceptFocus \x00"sv),
                    "UpDownArrows",
                    {152, 204, 13, 23},
                    2,
                    71,
                    "TabPanelSection"});
    // The panel that the controls on pages name as their InitialParent. PanelCount is 8, which
    // matches the highest page used by a golden. It is held at top and bottom, unlike the other
    // lists here: at its designed size it runs from 63 to 63 + 535 = 598, inside the frame height
    // of 646, and so leaves the strip below it for PopupSettings at 615. It has no TabStop entry.
    goldens.append({"TabPanelSection",
                    controls::kNoIndex,
                    Bytes("Name \x00\x00\x00\x0f"
                          "TabPanelSection"
                          "Index \x80\x00\x00\x00"
                          "Left \x00\x00\x00\x00"
                          "Top \x00\x00\x00\x3f"
                          "Width \x00\x00\x01\x20"
                          "Height \x00\x00\x02\x17"
                          "LockLeft \x01LockTop \x01LockRight \x00LockBottom \x01"
                          "TabPanelIndex \x00\x00\x00\x00"
                          "TabIndex \x00\x00\x00\x00"
                          "InitialParent \x00\x00\x00\x00"
                          "Enabled \x01"
                          "Visible \x01"
                          "AutoDeactivate \x01"
                          "HelpTag \x00\x00\x00\x00"
                          "PanelCount \x00\x00\x00\x08"
                          "Value \x00\x00\x00\x00"sv),
                    "PagePanel",
                    {0, 63, 288, 535},
                    0,
                    0,
                    ""});
    return goldens;
}

// Checks the writing direction: from the row in the form's table to the bytes. A difference in
// value, width, order or presence of an entry fails, even where reading the list back would give
// the same control.
TEST(FloatSettingsLists, EachControlsListIsWrittenByteForByte) {
    for (const Golden& g : Goldens()) {
        // Name and index are looked up together: BevelSettings is asked for with 7, a control
        // outside an array with kNoIndex.
        const controls::ControlRow* row = FloatSettingsForm::Find(g.name, g.index);
        // This one has to be an ASSERT, because the row is dereferenced right below. A control
        // missing from the table ends the test here and leaves the later goldens unchecked, while
        // the EXPECT checks let the loop go on to the next control.
        ASSERT_NE(row, nullptr) << g.name;
        // Checked separately because the kind has no entry in the list: two kinds with equal
        // entries would give equal bytes.
        EXPECT_EQ(row->kind, g.kind) << g.name;
        const QByteArray written = FloatSettingsForm::DesignerBytes(*row);
        // Compared as spaced hex so that a failure can be read: "Top " with -1 becomes 54 6f 70 20
        // ff ff ff ff. The raw bytes hold zeros and control characters that would garble the
        // message. The conversion loses nothing, so equal hex means equal bytes.
        EXPECT_EQ(written.toHex(' ').toStdString(), g.bytes.toHex(' ').toStdString()) << g.name;
    }
}

// Checks the reading direction, starting from the handwritten bytes and not from what the form
// writes. A mistake shared by writer and reader, such as a swapped byte order, would survive a
// round trip but not this comparison with decimal values.
TEST(FloatSettingsLists, EachListReadsBackIntoTheRowItsControlIsMadeFrom) {
    for (const Golden& g : Goldens()) {
        // Declared inside the loop so that a message from one control cannot be blamed on the
        // next.
        QString error;
        // The kind is passed in because the bytes do not name it, and they do not mark where a
        // value ends or what type it has either.
        const controls::ControlRow read = controls::ControlRow::FromPropertyList(g.kind, g.bytes, &error);
        EXPECT_TRUE(error.isEmpty()) << g.name << ": " << error.toStdString();
        EXPECT_EQ(read.name, g.name);
        EXPECT_EQ(read.index, g.index) << g.name;
        EXPECT_EQ(read.geometry, g.rect) << g.name;
        EXPECT_EQ(read.page, g.page) << g.name;
        EXPECT_EQ(read.tabIndex, g.tab) << g.name;
        EXPECT_EQ(read.parent, g.parent) << g.name;
        // Read again, the list writes the same bytes.
        const controls::PropertyList entries = controls::ReadPropertyList(g.bytes, g.kind, &error);
        // Writing back also proves that the entries keep the order they were read in.
        // EditFramePerEffect would show a loss of order at once: its CueText, spelling flag,
        // TabStop and TabIndex come before Name, where the other goldens begin with Name.
        EXPECT_EQ(controls::WritePropertyList(entries, g.kind), g.bytes) << g.name;
        // The row the drawer makes the control from is this one.
        const controls::ControlRow made = FloatSettingsForm::FactoryRow(*FloatSettingsForm::Find(g.name, g.index));
        // Ties the two sources together: one side comes from the form's table by way of
        // FactoryRow, the other from the handwritten bytes. Together with the first test this
        // shows that the bytes written and the row used for the control do not drift apart.
        EXPECT_EQ(made.properties, read.properties) << g.name;
        // Geometry is a field of its own beside properties, so the comparison above does not stand
        // in for this one.
        EXPECT_EQ(made.geometry, g.rect) << g.name;
    }
}

// Covers the frame in the writing direction only; its list is not read back here.
TEST(FloatSettingsLists, TheDrawersFrame) {
    // Uses the same entry format as the controls. Width is 256 + 32 = 288 and Height 2 * 256 + 134
    // = 646; the minimum is \x40, 64, and the maximum \x7d\x00, 125 * 256 = 32000, on both axes.
    // Title is present with length zero, and BackColor is listed although HasBackColor is 0, so an
    // entry may not be dropped for being empty or switched off.
    const QByteArray golden = Bytes(
        "Frame \x00\x00\x00\x0a"
        "Width \x00\x00\x01\x20"
        "Height \x00\x00\x02\x86"
        "Resizeable \x00"
        "LiveResize \x00"
        "MinWidth \x00\x00\x00\x40"
        "MinHeight \x00\x00\x00\x40"
        "MaxWidth \x00\x00\x7d\x00"
        "MaxHeight \x00\x00\x7d\x00"
        "Title \x00\x00\x00\x00"
        "CloseButton \x01"
        "MaximizeButton \x00"
        "MinimizeButton \x00"
        "Composite \x01"
        "HasBackColor \x00"
        "BackColor \xff\xff\xff"
        "Visible \x01"
        "FullScreen \x00"
        "MenuBarVisible \x01"
        "Placement \x00\x00\x00\x00"
        "MacProcID \x00\x00\x00\x00"sv);
    EXPECT_EQ(FloatSettingsForm::WindowBytes().toHex(' ').toStdString(), golden.toHex(' ').toStdString());
}

// Goes through the whole table, so it also reaches the controls without a handwritten golden. It
// cannot tell whether a value is the designed one, since it compares the table with itself; it
// shows that each list can be read without error and leaves out what the code sets.
TEST(FloatSettingsLists, EveryControlsListReadsBackWhole) {
    // Counted by hand in the loop so that the number of rows actually visited can be checked at
    // the end.
    int rows = 0;
    for (const controls::ControlRow& row : FloatSettingsForm::Rows()) {
        QString error;
        // The error is passed out here, so a list that cannot be read is reported under its
        // control's name and the loop still moves on to the next row.
        const controls::ControlRow made = FloatSettingsForm::FactoryRow(row, &error);
        EXPECT_TRUE(error.isEmpty()) << row.name.toStdString() << ": " << error.toStdString();
        EXPECT_EQ(made.name, row.name);
        // The position has to come through the list unchanged, including negative ones such as the
        // -188 of SeparatorSettings.
        EXPECT_EQ(made.geometry, row.geometry) << row.name.toStdString();
        // A text the code sets never has an entry that would undo it.
        if (row.caption) {
            // An invalid value means that the list has no such entry. BevelReveal shows the form
            // wanted here, with CaptionAlign directly after the font, while BevelSelectBackup
            // keeps its fixed "..." in a Caption entry.
            EXPECT_FALSE(controls::ValueOf(made.properties, "Caption").isValid()) << row.name.toStdString();
            // Labels keep their wording under Text and not Caption, as StaticTextTabHead does with
            // "<HEAD>", so checking Caption alone would miss a label's leftover text.
            if (row.kind == "Label") { EXPECT_FALSE(controls::ValueOf(made.properties, "Text").isValid()); }
        }
        // Most goldens have an empty HelpTag, which is still an entry. BevelSettings has none: its
        // font follows AutoDeactivate directly, and that is the form required where the code
        // supplies the tag.
        if (row.helpTag) {
            EXPECT_FALSE(controls::ValueOf(made.properties, "HelpTag").isValid()) << row.name.toStdString();
        }
        // The same rule for popups whose rows the code fills in. PopImagesBorder is the other
        // case: its numbers 0 to 10 stand in the list as InitialValue.
        if (!row.rows.isEmpty()) {
            EXPECT_FALSE(controls::ValueOf(made.properties, "InitialValue").isValid()) << row.name.toStdString();
        }
        // Reached for every row, because the checks above are all EXPECT and do not leave the loop
        // early.
        ++rows;
    }
    // Without this an empty or shortened table would pass, as the loop would simply check less.
    // Adding or removing a control therefore means changing kControlCount along with the table.
    EXPECT_EQ(rows, FloatSettingsForm::kControlCount);
}

}  // namespace
