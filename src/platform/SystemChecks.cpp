/*
 * Decides at start-up whether the program can run, and asks the file manager to show items. The
 * media check reads FFmpeg's state into a MediaLibraryInfo and judges that struct separately, so
 * the verdict can be exercised with made-up values; the processor check is split the same way. A
 * reveal passes from RevealItemInFinder through SendItemAE to the installed handler or, without
 * one, to defaultReveal. Only the media check can stop start-up.
 */
#include "platform/SystemChecks.h"

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "texts/Constantes.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QSysInfo>
#include <QUrl>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace RizadiSysteme {

namespace {
std::function<bool(const QString&)> g_reveal;

// Returns false in every case, so a failing check can show the alert and give its verdict in one
// statement. The answer to the alert is not used.
bool showStopAlert(const QString& message, const QString& explanation) {
    RizadiInterface::AskUser(message, explanation, QStringLiteral("Quit"), QString(), QString());
    return false;
}

bool defaultReveal(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
        // Blocks the caller for at most 3000 ms. An error reply or a timeout falls through to
        // opening the folder instead.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
        if (reply.type() == QDBusMessage::ReplyMessage) return true;
    }
    // A folder is opened itself, while a file leads to its parent, since opening the file would
    // launch it in its own application.
    const framework::FolderItem item(path);
    const framework::FolderItem folder = item.Directory() ? item : item.Parent();
    if (folder.IsNil()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder.AbsolutePath()));
}
}  // namespace

MediaLibraryInfo CurrentMediaLibraries() {
    MediaLibraryInfo info;
    // The thumbnails of movies, their sizes and the slideshow movie need the
    // container and codec libraries, and at least the JPEG and MPEG-4 codecs.
    info.present = avcodec_find_decoder(AV_CODEC_ID_MJPEG) != nullptr &&
                   av_find_input_format("mov") != nullptr;
    const unsigned v = avformat_version();
    info.versionQueryOk = v != 0;
    // The minor has only four bits, so it is capped at 15 to keep it from spilling into the major:
    // 59.27 is packed as 0x3BF00000 and reads back as 59.15.
    const unsigned major = AV_VERSION_MAJOR(v), minor = AV_VERSION_MINOR(v);
    // Major in the top byte, minor in the next hexadecimal digit.
    info.version = (quint32(major) << 24) | (quint32(qMin(minor, 15u)) << 20);
    return info;
}

// The processor check runs only after the media check has passed, and its result does not affect
// the return value.
bool TestSystem() {
    if (!TestQuickTime()) return false;
    TestProcessor();
    return true;
}

bool TestQuickTime() { return TestQuickTime(CurrentMediaLibraries()); }

bool TestQuickTime(const MediaLibraryInfo& info) {
    if (!info.present || !info.versionQueryOk)
        return showStopAlert(Constantes::ErreurQuicktimeMessage(), Constantes::ErreurQuicktimeExplanation());
    const int major = int(info.version >> 24);
    const int minor = int((info.version >> 20) & 0xF);
    // Only the major decides. The minor is unpacked for the alert's text, where a value of 15 can
    // stand for anything higher.
    if (major >= kMinimumMediaMajor) return true;
    return showStopAlert(Constantes::ErreurQuicktime(), Constantes::ErreurQuicktimeVersionExplanation() +
                                                            QString::number(major) + QStringLiteral(".") +
                                                            QString::number(minor));
}

void TestProcessor() { TestProcessor(QSysInfo::currentCpuArchitecture()); }

void TestProcessor(const QString& architecture) {
    static const QStringList known{QStringLiteral("x86_64"), QStringLiteral("i386"), QStringLiteral("arm64"),
                                   QStringLiteral("arm"), QStringLiteral("power64"), QStringLiteral("riscv64"),
                                   QStringLiteral("s390x"), QStringLiteral("mips64")};
    // The match is exact and case-sensitive, against names spelled as QSysInfo gives them.
    if (known.contains(architecture)) return;
    RizadiErreurs::Message(1, Constantes::Erreur68K(), QStringLiteral("TSTPRC"));
}

// Only the pair "misc" and "mvis" is carried out; any other pair, or a nil item, returns false.
// The target is ignored.
bool SendItemAE(const QString& eventClass, const QString& eventID, const QString& target,
                const framework::FolderItem& item) {
    (void)target;
    if (item.IsNil()) return false;
    if (eventClass == QLatin1String("misc") && eventID == QLatin1String("mvis")) {
        const QString path = item.AbsolutePath();
        return g_reveal ? g_reveal(path) : defaultReveal(path);
    }
    return false;
}

void RevealItemInFinder(const framework::FolderItem& item) {
    bool sent = false;
    // An exception from the handler or from the path lookup counts as a failed reveal, so the user
    // gets the same message as for a false return.
    try {
        sent = SendItemAE(QStringLiteral("misc"), QStringLiteral("mvis"), QStringLiteral("com.apple.finder"), item);
    } catch (...) {
        sent = false;
    }
    if (!sent)
        RizadiErreurs::Message(1, QStringLiteral("Oops, Reveal failed unexpectedly"), Constantes::ErreurType());
}

// The file manager brings itself forward when it shows an item.
void BringFindertoFront() {}

void BringQuLatoFront() {
    if (auto* port = RizadiInterface::Port()) port->bringToFront();
}

void SetRevealHandler(std::function<bool(const QString&)> handler) { g_reveal = std::move(handler); }

}  // namespace RizadiSysteme
