// The whole make-site operation on a folder whose names and descriptions
// carry spaces, accents, quotes, "&", "%", "#" and markup, then the site
// opened in headless Chromium: every page loads, every picture decodes,
// every script runs, every local link, refresh and popup names a file that
// is on disk, and nothing that came from a name, a description or the title
// becomes markup or script.
//
// Chromium runs once per site: a harness page next to the picture folder
// loads every page of the site in an iframe, inspects each frame when it has
// loaded (and clicks its popup and lightbox links), and hands its findings
// to the test over Chromium's DevTools pipe once every frame is done.
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

#include "app/base/RizadiInterface.h"
#include "app/base/WindowPort.h"
#include "document/DocumentFiles.h"
#include "document/DocumentHooks.h"
#include "document/DocumentState.h"
#include "framework/FolderItem.h"
#include "framework/ProgramResources.h"
#include "framework/Thread.h"
#include "generator/GeneratorSupport.h"
#include "jobs/BatchJob.h"
#include "jobs/JobLaunchers.h"
#include "platform/Notices.h"
#include "settings/NamedSettings.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiHTMLSettings.h"
#include "settings/RizadiStrings.h"
#include "settings/Settings.h"
#include "settings/SettingsHooks.h"
#include "support/TestSupport.h"

namespace {

const QString kChromium = QStringLiteral("/usr/bin/chromium");

// What a payload does when it runs: marks the document it runs in.
const QString kRun = QStringLiteral("document.documentElement.setAttribute('data-pwned','1')");

class RecordingPort : public RizadiInterface::WindowPort {
public:
    QStringList reports;  // "message|explanation"
    int askUser(const QString& message, const QString& explanation, const QString&, const QString&,
                const QString& cancel, QObject*, bool) override {
        reports << message + QLatin1Char('|') + explanation;
        return cancel.isEmpty() ? 1 : -1;
    }
};

// One way of publishing the gallery.
struct SiteKind {
    const char* name;
    qint32 imagesInHtml;      // 0 the picture file, 1 page per picture, 2 PHP page, 4 lightbox, 5 lightbox 2
    qint32 targetWindow;      // 0 same window, 1 new window, 2 popup window through a script
    bool banner;              // title as a banner picture (else styled text)
    qint32 perIndexPage;      // pictures per index page
    qint32 linksOnImages;     // what the big picture links to
    const char* indexFolder;  // ":" the picture folder itself; "/" a folder beside it, by absolute path
    bool table = true;        // thumbnails in a table (else a list)
    bool document = false;    // the folder is the document's, read by the folder job
    qint32 earlierMode = -1;  // imagesInHtml of a site made first in the same folder (-1: none)
};

void PrintTo(const SiteKind& k, std::ostream* os) { *os << k.name; }

// A text as a property-list writer stores it: "&", "<" and ">" escaped,
// quotes left as they are.
QString xmlText(QString s) {
    return s.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"));
}

// A "descriptions.plist": key the file name, value its description.
QByteArray descriptionsPlist(const QList<QPair<QString, QString>>& entries) {
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n");
    for (const auto& [key, value] : entries)
        xml += QStringLiteral("\t<key>") + xmlText(key) + QStringLiteral("</key>\n\t<string>") + xmlText(value) +
               QStringLiteral("</string>\n");
    xml += QStringLiteral("</dict>\n</plist>\n");
    return xml.toUtf8();
}

void copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFileInfo::exists(target)) QFile::copy(file, target);
    }
}

// The harness: loads every page in a frame, inspects it, and hands the
// findings (JSON) to harnessFindings(), the binding the test installed.
const char* const kHarnessScript = R"JS(
var out = {pages: [], harnessPwned: false};
var left = pages.length;
function abs(doc, v) { try { return new URL(v, doc.baseURI).href; } catch (e) { return 'bad:' + v; } }
function wait(ms) { return new Promise(function (r) { setTimeout(r, ms); }); }
function settled(img) {
  return new Promise(function (r) {
    if (img.complete && img.getAttribute('src')) { r(); return; }
    img.addEventListener('load', r); img.addEventListener('error', r);
  });
}
// The "javascript:" addresses a page follows run in the order they were
// followed, in one go: one more, followed last, tells when the page's own
// have run.
function linksRan(d, w) {
  return new Promise(function (r) {
    w.harnessLinksRan = r;
    var a = d.createElement('a');
    a.href = 'javascript:void(window.harnessLinksRan())';
    a.click();
  });
}
function cssUrls(value) {
  var found = [], re = /url\(\s*["']?([^"')]*)["']?\s*\)/g, m;
  while ((m = re.exec(value)) !== null) found.push(m[1]);
  return found;
}
async function inspect(f, url) {
  var r = {url: url, loaded: false};
  var d = null;
  try { d = f.contentDocument; } catch (e) { r.error = String(e); }
  if (!d || d.URL === 'about:blank') return r;
  var w = f.contentWindow;
  r.loaded = true;
  r.finalUrl = d.URL;
  r.title = d.title;
  r.text = d.body ? d.body.innerText : '';
  r.brokenImages = []; r.resources = []; r.links = []; r.scripts = []; r.javascriptLinks = [];
  r.misSized = [];
  d.querySelectorAll('img').forEach(function (i) {
    r.resources.push(abs(d, i.getAttribute('src') || ''));
    if (!(i.complete && i.naturalWidth > 0)) r.brokenImages.push(i.getAttribute('src'));
    // A picture the page gives a size is given the size of its file.
    var w = i.getAttribute('width'), h = i.getAttribute('height');
    if (i.naturalWidth > 0 && w !== null && h !== null && (+w !== i.naturalWidth || +h !== i.naturalHeight))
      r.misSized.push(i.getAttribute('src') + ': ' + w + ' x ' + h + ' for a file of ' +
                      i.naturalWidth + ' x ' + i.naturalHeight);
  });
  d.querySelectorAll('[background]').forEach(function (e) { r.resources.push(abs(d, e.getAttribute('background'))); });
  d.querySelectorAll('*').forEach(function (e) {
    cssUrls(w.getComputedStyle(e).backgroundImage).forEach(function (u) { r.resources.push(abs(d, u)); });
  });
  d.querySelectorAll('link[href]').forEach(function (l) { r.resources.push(abs(d, l.getAttribute('href'))); });
  // Movies and sounds: the video element and the plug-in markup around it.
  d.querySelectorAll('video[src], audio[src], source[src], embed[src]').forEach(function (m) {
    r.resources.push(abs(d, m.getAttribute('src')));
    r.media = (r.media || 0) + 1;
  });
  d.querySelectorAll('param').forEach(function (m) {
    if ((m.getAttribute('name') || '').toLowerCase() === 'src') r.resources.push(abs(d, m.getAttribute('value')));
  });
  d.querySelectorAll('script[src]').forEach(function (s) { r.scripts.push(abs(d, s.getAttribute('src'))); });
  d.querySelectorAll('a[href]').forEach(function (a) {
    var h = a.getAttribute('href');
    if (/^\s*javascript:/i.test(h)) r.javascriptLinks.push(h); else r.links.push(abs(d, h));
  });
  d.querySelectorAll('meta[http-equiv]').forEach(function (m) {
    if (m.getAttribute('http-equiv').toLowerCase() !== 'refresh') return;
    var c = m.getAttribute('content') || '', at = c.toLowerCase().indexOf('url=');
    if (at >= 0) r.links.push(abs(d, c.substring(at + 4).trim()));
  });
  r.globals = {Lightbox: typeof w.Lightbox, Prototype: typeof w.Prototype,
               LightboxEffect: typeof w.LightboxEffect, Builder: typeof w.Builder};
  // Popup links: the page's own script asks for a window; record what it asks.
  var opened = [];
  w.open = function (u) { opened.push(abs(d, String(u))); return null; };
  w.close = function () {};
  d.querySelectorAll('a[href]').forEach(function (a) {
    if (/^\s*javascript:/i.test(a.getAttribute('href'))) a.click();
  });
  if (r.javascriptLinks.length > 0) await linksRan(d, w);
  var lb = d.querySelector('a[rel^="lightbox"]');
  if (lb) {
    r.lightboxHref = abs(d, lb.getAttribute('href'));
    lb.click();
    // The lightbox opens within the click; its picture is then loading.
    var p = d.querySelector('.lightbox-picture'), o = d.querySelector('.lightbox-overlay');
    if (p && o) {
      await settled(p);
      r.lightbox = {src: abs(d, p.getAttribute('src') || ''), width: p.naturalWidth, shown: o.style.display};
    } else {
      r.lightbox = null;
    }
  }
  await wait(300);
  r.opened = opened;
  var now = null;
  try { now = f.contentDocument; } catch (e) {}
  r.stayed = !!now && now.URL === r.finalUrl;
  r.pwned = !!d.querySelector('[data-pwned]') || (!!now && !!now.querySelector('[data-pwned]'));
  r.injected = !!d.querySelector('[data-injected]') || (!!now && !!now.querySelector('[data-injected]'));
  return r;
}
function finish() {
  out.harnessPwned = !!document.querySelector('[data-pwned]');
  harnessFindings(JSON.stringify(out));
}
pages.forEach(function (url) {
  var f = document.createElement('iframe');
  var seen = false;
  f.width = 900; f.height = 700;
  f.addEventListener('load', function () {
    if (seen) return;  // slideshow pages move on by themselves
    seen = true;
    inspect(f, url).then(function (r) { out.pages.push(r); },
                         function (e) { out.pages.push({url: url, loaded: false, error: String(e)}); })
      .then(function () { if (--left === 0) finish(); });
  });
  f.src = url;
  document.body.appendChild(f);
});
if (pages.length === 0) finish();
)JS";

struct BrowserRun {
    bool ran = false;
    QJsonObject findings;
    QString log;  // Chromium's stderr, or what went wrong with it
};

// Chromium driven over its DevTools pipe: it reads the test's messages on
// its descriptor 3 and writes its own on 4, each one JSON ended by a NUL.
// Socket pairs rather than pipes: a browser that has ended makes a send
// fail instead of raising SIGPIPE in the test.
class DevToolsPipe {
public:
    DevToolsPipe() {
        int in[2], out[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) == 0) {
            toBrowser_ = in[1];
            browserIn_ = in[0];
        }
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, out) == 0) {
            fromBrowser_ = out[0];
            browserOut_ = out[1];
        }
    }
    ~DevToolsPipe() {
        for (const int fd : {toBrowser_, browserIn_, fromBrowser_, browserOut_})
            if (fd >= 0) ::close(fd);
    }
    bool isValid() const { return toBrowser_ >= 0 && fromBrowser_ >= 0; }

    // In the browser's process, before it starts: its ends as 3 and 4.
    void giveEndsToChild() const {
        // Out of the way first: either end may itself be 3 or 4.
        const int in = ::fcntl(browserIn_, F_DUPFD, 10);
        const int out = ::fcntl(browserOut_, F_DUPFD, 10);
        ::dup2(in, 3);
        ::dup2(out, 4);
    }
    // In the test's process once the browser has started.
    void closeChildEnds() {
        ::close(browserIn_);
        ::close(browserOut_);
        browserIn_ = browserOut_ = -1;
    }

    // Sends a command (to the page of `session` when given) and waits for
    // its answer; the answer's "result", or an empty object with `error` set.
    QJsonObject call(const QString& method, const QJsonObject& params = {}, const QString& session = {}) {
        QJsonObject message{
            {QStringLiteral("id"), ++lastId_}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
        if (!session.isEmpty()) message.insert(QStringLiteral("sessionId"), session);
        QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact);
        bytes.append('\0');
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(toBrowser_, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = QStringLiteral("the browser took no command: ") + method;
                return {};
            }
            sent += n;
        }
        const QJsonObject answer =
            next([&](const QJsonObject& m) { return m.value(QStringLiteral("id")).toInt() == lastId_; });
        if (answer.contains(QStringLiteral("error")))
            error = method + QStringLiteral(": ") +
                    QString::fromUtf8(QJsonDocument(answer.value(QStringLiteral("error")).toObject()).toJson());
        return answer.value(QStringLiteral("result")).toObject();
    }

    // The next message `wanted` accepts (others are passed over), or an
    // empty object with `error` set when the browser ends or says nothing
    // more before `deadline`.
    QJsonObject next(const std::function<bool(const QJsonObject&)>& wanted) {
        for (;;) {
            for (qsizetype end = buffer_.indexOf('\0'); end >= 0; end = buffer_.indexOf('\0')) {
                const QJsonObject m = QJsonDocument::fromJson(buffer_.left(end)).object();
                buffer_.remove(0, end + 1);
                if (wanted(m)) return m;
            }
            const qint64 left = deadline.remainingTime();
            pollfd p{fromBrowser_, POLLIN, 0};
            const int ready = left == 0 ? 0 : ::poll(&p, 1, int(left));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) {
                error = QStringLiteral("the browser said nothing more in time");
                return {};
            }
            char chunk[65536];
            const ssize_t n = ::read(fromBrowser_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = QStringLiteral("the browser ended");
                return {};
            }
            buffer_.append(chunk, n);
        }
    }

    QDeadlineTimer deadline{std::chrono::minutes(3)};  // a browser that hangs fails the test, no more
    QString error;

private:
    int toBrowser_ = -1, browserIn_ = -1, fromBrowser_ = -1, browserOut_ = -1;
    int lastId_ = 0;
    QByteArray buffer_;
};

// Opens the harness and waits until it hands over its findings.
BrowserRun openInChromium(const QString& harness, const QString& profile) {
    BrowserRun run;
    DevToolsPipe devtools;
    if (!devtools.isValid()) {
        run.log = QStringLiteral("no pipe for the browser");
        return run;
    }
    const QString logFile = profile + QStringLiteral(".log");
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(logFile);
    p.setChildProcessModifier([&devtools] { devtools.giveEndsToChild(); });
    p.start(kChromium,
            {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
             QStringLiteral("--allow-file-access-from-files"), QStringLiteral("--disable-background-networking"),
             QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
             QStringLiteral("--no-first-run"), QStringLiteral("--user-data-dir=") + profile,
             QStringLiteral("--enable-logging=stderr"), QStringLiteral("--v=0"),
             QStringLiteral("--remote-debugging-pipe"), QStringLiteral("about:blank")});
    const bool started = p.waitForStarted(testsupport::kPatienceMs);
    devtools.closeChildEnds();
    if (!started) {
        run.log = QStringLiteral("the browser does not start");
        return run;
    }
    // The harness's page, its findings binding in place before it loads.
    const QString target =
        devtools.call(QStringLiteral("Target.createTarget"), {{QStringLiteral("url"), QStringLiteral("about:blank")}})
            .value(QStringLiteral("targetId"))
            .toString();
    const QString session = target.isEmpty()
                                ? QString()
                                : devtools
                                      .call(QStringLiteral("Target.attachToTarget"),
                                            {{QStringLiteral("targetId"), target}, {QStringLiteral("flatten"), true}})
                                      .value(QStringLiteral("sessionId"))
                                      .toString();
    QString findings;
    if (!session.isEmpty() && devtools.error.isEmpty()) {
        devtools.call(QStringLiteral("Runtime.enable"), {}, session);
        devtools.call(QStringLiteral("Runtime.addBinding"),
                      {{QStringLiteral("name"), QStringLiteral("harnessFindings")}}, session);
        devtools.call(QStringLiteral("Page.navigate"),
                      {{QStringLiteral("url"), QUrl::fromLocalFile(harness).toString(QUrl::FullyEncoded)}}, session);
        if (devtools.error.isEmpty()) {
            const QJsonObject called = devtools.next([](const QJsonObject& m) {
                return m.value(QStringLiteral("method")).toString() == QStringLiteral("Runtime.bindingCalled") &&
                       m.value(QStringLiteral("params")).toObject().value(QStringLiteral("name")).toString() ==
                           QStringLiteral("harnessFindings");
            });
            findings = called.value(QStringLiteral("params")).toObject().value(QStringLiteral("payload")).toString();
        }
    }
    const QString failure = devtools.error;
    devtools.error.clear();
    devtools.deadline.setRemainingTime(std::chrono::seconds(30));
    devtools.call(QStringLiteral("Browser.close"));
    if (!p.waitForFinished(testsupport::kPatienceMs)) {
        p.kill();
        p.waitForFinished();
    }
    run.log = QString::fromUtf8(testsupport::readFile(logFile));
    if (!failure.isEmpty()) run.log += QLatin1Char('\n') + failure;
    run.findings = QJsonDocument::fromJson(findings.toUtf8()).object();
    run.ran = !run.findings.isEmpty();
    return run;
}

// A local file named by a file: URL (query and fragment dropped), or empty.
QString localFile(const QString& url) {
    const QUrl u(url);
    return u.isLocalFile() ? QDir::cleanPath(u.toLocalFile()) : QString();
}

class SiteInBrowserTest : public ::testing::TestWithParam<SiteKind> {
protected:
    void SetUp() override {
        if (!QFileInfo(kChromium).isExecutable())
            GTEST_SKIP() << "no " << kChromium.toStdString() << " on this machine";
        ASSERT_TRUE(tmp.isValid());
        // QUILLARY_KEEP_SITE=1 keeps the site and the harness for a look.
        tmp.setAutoRemove(qEnvironmentVariableIntValue("QUILLARY_KEEP_SITE") == 0);
        RizadiFichiers::PrefsParDefaut();
        RizadiFichiers::SettingsParDefaut();
        RizadiFichiers::SelectedFolder = framework::FolderItem();
        RizadiFichiers::Doc = framework::FolderItem();
        RizadiFichiers::FilesFolderItem = framework::FolderItem();
        RizadiFichiers::MyImageFiles.clear();
        RizadiFichiers::n = -1;
        RizadiStrings::ThumbsAvailable = false;
        RizadiStrings::DirtyDoc = false;
        RizadiInterface::SetWindowPort(&port);
        DeclareLib::SetNoticeObserver([this](const QString& name, const QString&, const QString&) { notices << name; });
        // The program's own pictures (the badge) and lightbox scripts, and the
        // shared resources with their decoration sets.
        framework::SetProgramResourcesFolder(testsupport::sourceDir() + QStringLiteral("/resources"));
        copyTree(testsupport::sourceDir() + QStringLiteral("/resources/TervanePlugins"),
                 NamedSettings::SharedResourcesPath());
        RizadiFichiers::InstallDocumentSettingsHooks();
        pics = tmp.path() + QStringLiteral("/Mes photos d'\u00E9t\u00E9 & co");
        ASSERT_TRUE(QDir().mkpath(pics));
    }

    void TearDown() override {
        testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; });
        RizadiInterface::SetWindowPort(nullptr);
        DeclareLib::SetNoticeObserver({});
        RizadiFichiers::SelectedFolder = framework::FolderItem();
        RizadiFichiers::MyImageFiles.clear();
        RizadiFichiers::n = -1;
        using namespace RizadiFichiers;
        for (QImage* picture : {&FrameTop, &FrameLeft, &FrameRight, &FrameBottom, &FrameTopLeft, &FrameTopRight,
                                &FrameBottomLeft, &FrameBottomRight, &FrameBottomCenterLeft, &FrameBottomCenterRight,
                                &NextPicture, &PreviousPicture, &HomePicture, &BackPlane})
            *picture = QImage();
        framework::SetProgramResourcesFolder(QString());
    }

    QString path(const QString& rel) const { return pics + QLatin1Char('/') + rel; }

    QTemporaryDir tmp;
    QString pics;
    RecordingPort port;
    QStringList notices;
};

const QString kTitle = QStringLiteral("Nos \"vacances\" & <span data-injected=1>l'\u00E9t\u00E9</span><script>") +
                       kRun + QStringLiteral("</script>");

TEST_P(SiteInBrowserTest, SiteOpensWithEverythingInPlaceAndNothingInjected) {
    const SiteKind kind = GetParam();

    // ---- the fixture folder
    const QString tom = QStringLiteral("Tom & Jerry's \"best\".jpg");
    const QString imgName = QStringLiteral("x<img src=y onerror=") + kRun + QStringLiteral(">.jpg");
    const QStringList names = {QStringLiteral("\u00E9t\u00E9 \u00E0 la plage.jpg"),
                               tom,
                               QStringLiteral("a b c.png"),
                               QStringLiteral("100% <b>x<i>.jpg"),
                               QStringLiteral("plan #2?.png"),
                               QStringLiteral("it's ');") + kRun + QStringLiteral(";('.jpg"),
                               imgName,
                               QStringLiteral("plage.jpg"),
                               QStringLiteral("plage.2.jpg")};
    // From 640 x 480 to 1280 x 480: each brought down to 512 wide by the
    // site, its thumbnail (100 wide) made from it as it was; for 800 x 480
    // that is 100 x 60, where the resized 512 x 307 would give 100 x 59.
    int w = 64;
    QMap<QString, QByteArray> before;  // every picture's bytes as the user had them
    for (const QString& name : names) {
        ASSERT_TRUE(testsupport::makePicture(path(name), w * 10, 480, QColor(w, 255 - w, 40))) << name.toStdString();
        before[name] = testsupport::readFile(path(name));
        w += 8;
    }
    // A movie, made by FFmpeg.
    const QString movie = QStringLiteral("film d'\u00E9t\u00E9 & co.mov");
    {
        const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        ASSERT_FALSE(ffmpeg.isEmpty()) << "ffmpeg makes the fixture movie";
        QProcess p;
        p.start(ffmpeg, {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                         QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("color=c=green:s=64x48:r=10:d=1"), QStringLiteral("-c:v"),
                         QStringLiteral("mpeg4"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path(movie)});
        ASSERT_TRUE(p.waitForFinished(testsupport::kPatienceMs) && p.exitCode() == 0)
            << p.readAllStandardError().toStdString();
    }
    // A sub-folder with a picture of its own: not part of this gallery.
    ASSERT_TRUE(testsupport::makePicture(path(QStringLiteral("vieux dossier/old one.jpg")), 32, 32));
    const QString descImg = QStringLiteral("<img src=x onerror=\"") + kRun + QStringLiteral("\">");
    const QString descScript = QStringLiteral("\"><script>") + kRun + QStringLiteral("</script>");
    const QString descAttr = QStringLiteral("' data-injected='1' \" data-injected=\"1");
    ASSERT_TRUE(testsupport::writeFile(path(QStringLiteral("descriptions.plist")),
                                       descriptionsPlist({{names[0], descImg},
                                                          {tom, descScript},
                                                          {names[2], descAttr},
                                                          {imgName, QStringLiteral("Caf\u00E9 & cr\u00E8me")}})));

    // The document's own folder: read by the folder job (descriptions
    // included), one picture unchecked by the user, and one in the
    // skipped-pictures folder, which comes in unchecked.
    const QString unchecked = QStringLiteral("plage.2.jpg");
    const QString skipped = QStringLiteral("skipped/mis de c\u00F4t\u00E9.jpg");
    if (kind.document) {
        ASSERT_TRUE(testsupport::makePicture(path(skipped), 40, 40));
        RizadiFichiers::SaveOrigin(framework::FolderItem(pics));
        ASSERT_TRUE(testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }));
        ASSERT_EQ(RizadiFichiers::n + 1, names.size() + 2);  // and the movie and the skipped picture
        int found = 0;
        for (const auto& item : RizadiFichiers::MyImageFiles) {
            if (item->Chemin.Name() == unchecked) {
                item->Checked = false;
                ++found;
            }
        }
        ASSERT_EQ(found, 1);
    }

    // ---- the settings
    RizadiStrings::PageTitle = kTitle;
    RizadiStrings::TitleAsBanner = kind.banner;
    RizadiStrings::LimitImagePage = true;
    RizadiStrings::NumberImagePage = kind.perIndexPage;
    RizadiStrings::NumberColumns = 2;
    RizadiStrings::ThumbsInTable = kind.table;
    RizadiStrings::PutTargetWindow = kind.targetWindow;
    RizadiStrings::htmldir = QStringLiteral("pages d'\u00E9t\u00E9");
    RizadiStrings::minidir = QStringLiteral("mini #1");
    RizadiHTML::ImagesInHTML = kind.imagesInHtml;
    RizadiHTML::LinksOnImages = kind.linksOnImages;
    RizadiHTML::LinksInImageHTML = 3;
    RizadiFichiers::CadreName = QStringLiteral("Gold");
    RizadiFichiers::BackPlaneName = QStringLiteral("Paper.jpg");
    RizadiFichiers::NextPreviousName = QStringLiteral("Classic");
    RizadiFichiers::HomeName = QStringLiteral("House.png");
    SettingsHooks::LoadFramePieces();
    SettingsHooks::LoadBackPlane();
    SettingsHooks::LoadNextPrevious();
    SettingsHooks::LoadHomePicture();
    ASSERT_FALSE(RizadiFichiers::FrameTop.isNull());
    ASSERT_FALSE(RizadiFichiers::HomePicture.isNull());

    // ---- make the site (over an earlier site of another kind, when asked)
    const QString indexSetting = QString::fromLatin1(kind.indexFolder);
    const QString indexFolder = indexSetting == QStringLiteral(":")   ? pics
                                : indexSetting == QStringLiteral("/") ? tmp.path() + QStringLiteral("/site web #2")
                                                                      : path(indexSetting);
    RizadiFichiers::IndexFolder = indexSetting == QStringLiteral("/") ? indexFolder : indexSetting;
    auto sitePages = [&] {
        QStringList found;
        for (const QString& root : {pics, indexFolder}) {
            QDirIterator it(root, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) found << QDir::cleanPath(it.next());
        }
        found.removeDuplicates();
        found.sort();
        return found;
    };
    QStringList stale;  // pages of the earlier site that the new one does not write again
    for (const qint32 mode : {kind.earlierMode, kind.imagesInHtml}) {
        if (mode < 0) continue;
        // The earlier site's pages are dated back, so the new ones stand out.
        for (const QString& page : sitePages()) {
            QFile f(page);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        RizadiHTML::ImagesInHTML = mode;
        notices.clear();
        RizadiInterface::MakePages(framework::FolderItem(pics), false);
        ASSERT_TRUE(testsupport::waitUntil([this] {
            return framework::Thread::ActiveCount() == 0 && notices.contains(QStringLiteral("Make all completed"));
        }));
        EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    }
    // No picture is lost: each one is where it was or among the backups.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QString kept = path(QStringLiteral("originals/") + it.key());
        EXPECT_TRUE(testsupport::readFile(path(it.key())) == it.value() ||
                    (QFileInfo::exists(kept) && testsupport::readFile(kept) == it.value()))
            << "lost: " << it.key().toStdString();
    }

    // ---- every page of the site, in the harness
    QStringList pages;
    for (const QString& page : sitePages()) {
        if (QFileInfo(page).lastModified() < QDateTime::currentDateTime().addSecs(-1800))
            stale << page;
        else
            pages << page;
    }
    const QString entry = QDir::cleanPath(indexFolder + QStringLiteral("/index.html"));
    ASSERT_TRUE(pages.contains(entry)) << pages.join(QLatin1Char('\n')).toStdString();
    QJsonArray urls;
    for (const QString& page : pages) urls.append(QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded));
    QString list = QString::fromUtf8(QJsonDocument(urls).toJson(QJsonDocument::Compact));
    list.replace(QLatin1Char('<'), QStringLiteral("\\u003c"));
    const QString harness = tmp.path() + QStringLiteral("/harness.html");
    ASSERT_TRUE(testsupport::writeFile(
        harness, (QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n"
                                 "<script>\nvar pages = ") +
                  list + QStringLiteral(";\n") + QString::fromLatin1(kHarnessScript) +
                  QStringLiteral("</script>\n</body></html>\n"))
                     .toUtf8()));
    const BrowserRun run = openInChromium(harness, tmp.path() + QStringLiteral("/profile"));
    ASSERT_TRUE(run.ran) << "the harness reported nothing\n" << run.log.right(4000).toStdString();

    // ---- what the browser saw
    const QJsonArray seen = run.findings.value(QStringLiteral("pages")).toArray();
    EXPECT_EQ(seen.size(), pages.size());
    EXPECT_FALSE(run.findings.value(QStringLiteral("harnessPwned")).toBool());

    QSet<QString> targets;      // every local file a page links to or shows
    QSet<QString> linkedPages;  // pages reached from another page
    QString allText;
    int checked = 0;
    int opened = 0;
    int lightboxes = 0;
    int media = 0;  // video, sound and plug-in elements
    int serverLinks = 0;
    auto expectOnDisk = [&](const QString& url, const QString& page, const char* what) {
        const QString file = localFile(url);
        if (file.isEmpty()) return;  // outside address (product page, QuickTime)
        ++checked;
        targets.insert(file);
        EXPECT_TRUE(QFileInfo::exists(file)) << what << " of " << page.toStdString() << ": " << url.toStdString();
    };
    for (const QJsonValue& v : seen) {
        const QJsonObject r = v.toObject();
        const QString url = r.value(QStringLiteral("url")).toString();
        const QString file = localFile(url);
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(r.value(QStringLiteral("loaded")).toBool())
            << r.value(QStringLiteral("error")).toString().toStdString();
        EXPECT_EQ(r.value(QStringLiteral("finalUrl")).toString(), url);
        EXPECT_FALSE(r.value(QStringLiteral("pwned")).toBool()) << "a payload ran";
        EXPECT_FALSE(r.value(QStringLiteral("injected")).toBool()) << "a payload became markup";
        for (const QJsonValue& b : r.value(QStringLiteral("brokenImages")).toArray())
            ADD_FAILURE() << "picture that does not load: " << b.toString().toStdString();
        for (const QJsonValue& b : r.value(QStringLiteral("misSized")).toArray())
            ADD_FAILURE() << "picture shown at another size than its file's: " << b.toString().toStdString();
        for (const QJsonValue& s : r.value(QStringLiteral("resources")).toArray())
            expectOnDisk(s.toString(), file, "picture or style");
        for (const QJsonValue& s : r.value(QStringLiteral("scripts")).toArray()) {
            expectOnDisk(s.toString(), file, "script");
            const QString name = QUrl(s.toString()).fileName();
            const QJsonObject globals = r.value(QStringLiteral("globals")).toObject();
            static const QList<QPair<QString, QString>> defines = {
                {QStringLiteral("lightbox.js"), QStringLiteral("Lightbox")},
                {QStringLiteral("prototype.js"), QStringLiteral("Prototype")},
                {QStringLiteral("scriptaculous.js"), QStringLiteral("LightboxEffect")},
                {QStringLiteral("scriptaculous.js"), QStringLiteral("Builder")}};
            for (const auto& [script, global] : defines) {
                if (name == script) {
                    EXPECT_NE(globals.value(global).toString(), QStringLiteral("undefined"))
                        << script.toStdString() << " did not run";
                }
            }
        }
        int waysOn = 0;  // local pages or pictures this page leads to
        for (const QJsonValue& l : r.value(QStringLiteral("links")).toArray()) {
            expectOnDisk(l.toString(), file, "link");
            // The server page is told the picture by name: the whole name
            // must come through the query.
            const QUrl link(l.toString());
            if (link.fileName() == QStringLiteral("images.php")) {
                const QString img = QUrlQuery(link).queryItemValue(QStringLiteral("img"), QUrl::FullyDecoded);
                EXPECT_TRUE(names.contains(img) || img == movie) << "images.php told " << img.toStdString();
                ++serverLinks;
            }
            const QString target = localFile(l.toString());
            if (!target.isEmpty() && target != file) {
                linkedPages.insert(target);
                ++waysOn;
            }
        }
        for (const QJsonValue& o : r.value(QStringLiteral("opened")).toArray()) {
            expectOnDisk(o.toString(), file, "popup");
            linkedPages.insert(localFile(o.toString()));
            ++opened;
            ++waysOn;
        }
        // A page shown in a popup window may only offer to close it.
        if (kind.targetWindow == 2 && r.value(QStringLiteral("javascriptLinks"))
                                          .toArray()
                                          .contains(QJsonValue(QStringLiteral("javascript:close()"))))
            ++waysOn;
        EXPECT_GT(waysOn, 0) << "a page that leads nowhere";
        const int scriptLinks = r.value(QStringLiteral("javascriptLinks")).toArray().size();
        if (kind.targetWindow == 0) {
            EXPECT_EQ(scriptLinks, 0) << "script link where none was asked";
        }
        if (r.contains(QStringLiteral("lightbox"))) {
            ++lightboxes;
            const QJsonObject lb = r.value(QStringLiteral("lightbox")).toObject();
            EXPECT_TRUE(r.value(QStringLiteral("stayed")).toBool()) << "the lightbox link left the page";
            EXPECT_EQ(lb.value(QStringLiteral("shown")).toString(), QStringLiteral("block"));
            EXPECT_EQ(lb.value(QStringLiteral("src")).toString(), r.value(QStringLiteral("lightboxHref")).toString());
            EXPECT_GT(lb.value(QStringLiteral("width")).toInt(), 0) << "the lightbox picture did not load";
        }
        media += r.value(QStringLiteral("media")).toInt();
        allText += r.value(QStringLiteral("text")).toString() + QLatin1Char('\n') +
                   r.value(QStringLiteral("title")).toString() + QLatin1Char('\n');
        if (file == entry) {
            EXPECT_EQ(r.value(QStringLiteral("title")).toString(), kTitle);
            if (!kind.banner) {
                EXPECT_TRUE(r.value(QStringLiteral("text")).toString().contains(kTitle)) << "the title, as text";
            }
        }
    }
    EXPECT_GT(checked, 0);

    // Every page but the first index page is reached from another page.
    for (const QString& page : pages) {
        if (page != entry) {
            EXPECT_TRUE(linkedPages.contains(page)) << "no page leads to " << page.toStdString();
        }
    }
    if (kind.imagesInHtml == 2) {
        EXPECT_GE(serverLinks, static_cast<int>(names.size())) << "pictures the server page is never told";
    }
    // The movie is shown by a page, its poster is the thumbnail.
    EXPECT_GE(media, 1) << "no page shows the movie";
    EXPECT_TRUE(targets.contains(QDir::cleanPath(path(movie)))) << "the movie is not in the site";

    for (const QString& page : stale)
        EXPECT_FALSE(linkedPages.contains(page)) << "the new site leads to an old page: " << page.toStdString();
    if (kind.earlierMode < 0) {
        EXPECT_TRUE(stale.isEmpty());
    }

    // Every picture of the gallery is shown or linked; the sub-folder's is
    // not, nor, in a document, the pictures left out of the gallery.
    for (const QString& name : names) {
        const bool out = kind.document && name == unchecked;
        EXPECT_EQ(targets.contains(QDir::cleanPath(path(name))), !out) << "in the site: " << name.toStdString();
    }
    EXPECT_FALSE(targets.contains(path(QStringLiteral("vieux dossier/old one.jpg"))));
    EXPECT_FALSE(targets.contains(path(skipped)));
    if (kind.targetWindow == 2) {
        EXPECT_GE(opened, static_cast<int>(names.size())) << "popup links that open nothing";
    }
    if (kind.imagesInHtml >= 4) {
        EXPECT_GE(lightboxes, 1);
    }

    // The payloads and names are shown, as text.
    for (const QString& text : {descImg, descScript, descAttr, QStringLiteral("Caf\u00E9 & cr\u00E8me"), kTitle,
                                QStringLiteral("Tom & Jerry's \"best\""), QStringLiteral("100% <b>x<i>")})
        EXPECT_TRUE(allText.contains(text)) << "not shown as text: " << text.toStdString();

    // Nothing failed in the pages' scripts, nothing was refused.
    for (const QString& line : run.log.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String(":CONSOLE")) &&
            (line.contains(QLatin1String("Uncaught")) || line.contains(QLatin1String("Not allowed to load"))))
            ADD_FAILURE() << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sites, SiteInBrowserTest,
                         ::testing::Values(
                             // A page per picture, banner title, big picture linked to the original.
                             SiteKind{"PicturePages", 1, 0, true, 2, 5, ":"},
                             // Pages opened in a popup window by the index pages' script, index
                             // pages in a folder of their own, text title.
                             SiteKind{"PopupWindows", 1, 2, false, 3, 2, "index pages"},
                             SiteKind{"Lightbox", 4, 0, false, 4, 3, ":"},
                             SiteKind{"Lightbox2", 5, 0, false, 4, 3, "index pages"},
                             // Thumbnails in a list linking straight to the pictures, in a new window.
                             SiteKind{"ListToFiles", 0, 1, false, 5, 1, ":", false},
                             // Index pages in a folder outside the picture folder, named by its path.
                             SiteKind{"IndexElsewhere", 5, 0, false, 3, 1, "/"},
                             // One PHP page for every picture (served, not opened here): the index
                             // pages tell it each picture's name.
                             SiteKind{"PhpPage", 2, 0, false, 4, 3, ":"},
                             // Made again over a site of the second lightbox: the scripts are
                             // those of the first one now, the pages the new ones.
                             SiteKind{"MadeAgain", 4, 0, false, 4, 3, ":", true, false, 5},
                             // The document's folder: only the checked pictures make the site.
                             SiteKind{"DocumentFolder", 1, 0, true, 3, 2, ":", true, true}),
                         [](const ::testing::TestParamInfo<SiteKind>& info) { return std::string(info.param.name); });

}  // namespace
