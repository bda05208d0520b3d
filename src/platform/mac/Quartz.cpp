/*
 * Implements a small set of Quartz functions on top of QImage and reaches them by name, as if they
 * were exported by a system library. A call reads the system version, picks the library name,
 * finds the function in a table and casts it back to its real type. The objects behind the
 * references are counted, and a dependent object retains what it was made from. The wrapper
 * classes own one reference each and give it back through the same lookup, so a hidden function or
 * an unreadable version affects releases too.
 */
#include "platform/mac/Quartz.h"

#include <QSet>

#include <map>

namespace mac {

FunctionNotFoundException::FunctionNotFoundException(const QString& functionName, const QString& libraryName)
    : framework::Failure(QStringLiteral("function %1 not found in %2").arg(functionName, libraryName)),
      FunctionName(functionName),
      LibraryName(libraryName) {}

namespace {

// ---- The objects behind the references

struct Provider : cf::Object {
    // Retains the data for its own lifetime, so the caller may release its CFData as soon as the
    // provider exists.
    explicit Provider(cf::Ref d) : cf::Object(cf::kDataProviderTypeID), data(cf::Retain(d)) {}
    ~Provider() override { cf::Release(data); }
    const cf::Ref data;
};

// Keeps the decoded picture together with the provider it came from. The retain keeps the
// reference returned by imageProvider valid for as long as the image lives.
struct Image : cf::Object {
    Image(QImage i, cf::Ref p, std::int32_t r)
        : cf::Object(cf::kImageTypeID), image(std::move(i)), provider(cf::Retain(p)), intent(r) {}
    ~Image() override { cf::Release(provider); }
    const QImage image;
    const cf::Ref provider;
    const std::int32_t intent;
};

Image* asImage(cf::Ref ref) { return cf::As<Image>(ref, cf::kImageTypeID); }

// ---- The functions, as the libraries export them

cf::Ref createWithCFData(cf::Ref data) {
    // A reference that is not a data object gives 0 instead of a provider.
    return cf::AsData(data) ? cf::Register(std::make_unique<Provider>(data)) : 0;
}
cf::Ref providerRetain(cf::Ref provider) { return cf::Retain(provider); }
void providerRelease(cf::Ref provider) {
    if (provider) cf::Release(provider);
}
// The decode array and the interpolation flag are accepted to match the signature but have no
// effect on the picture. Only the intent is stored.
cf::Ref imageCreateWithPNG(cf::Ref provider, const double*, bool, std::int32_t intent) {
    const Provider* p = cf::As<Provider>(provider, cf::kDataProviderTypeID);
    const cf::Data* data = p ? cf::AsData(p->data) : nullptr;
    if (!data) return 0;
    QImage image = QImage::fromData(data->bytes, "PNG");
    if (image.isNull()) return 0;
    // Both target formats use 32 bits per pixel, which keeps the fixed answer of 8 in
    // bitsPerComponent true for any PNG, palette or greyscale included. An image 10 pixels wide
    // then reports 40 bytes per row.
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return cf::Register(std::make_unique<Image>(std::move(image), provider, intent));
}
void imageRelease(cf::Ref image) {
    if (image) cf::Release(image);
}
std::int32_t bitsPerComponent(cf::Ref image) { return asImage(image) ? 8 : 0; }
std::int32_t bitsPerPixel(cf::Ref image) { return asImage(image) ? asImage(image)->image.depth() : 0; }
std::int32_t bytesPerRow(cf::Ref image) {
    return asImage(image) ? std::int32_t(asImage(image)->image.bytesPerLine()) : 0;
}
// Returns the image's own reference without a retain. A caller that keeps it must retain it, as
// CGImage::DataProvider does.
cf::Ref imageProvider(cf::Ref image) { return asImage(image) ? asImage(image)->provider : 0; }
std::int32_t imageHeight(cf::Ref image) { return asImage(image) ? asImage(image)->image.height() : 0; }
std::int32_t imageIntent(cf::Ref image) { return asImage(image) ? asImage(image)->intent : 0; }
std::int32_t imageWidth(cf::Ref image) { return asImage(image) ? asImage(image)->image.width() : 0; }
bool imageIsMask(cf::Ref) { return false; }

using AnyFunction = void (*)();
template <typename F>
AnyFunction any(F f) {
    // A function pointer may be stored as another function pointer type, but it must be cast back
    // to its exact type before the call. The type given to lookUp therefore has to match the
    // function's signature here.
    return reinterpret_cast<AnyFunction>(f);
}

const std::map<QString, AnyFunction>& exported() {
    static const std::map<QString, AnyFunction> functions{
        {QStringLiteral("CGDataProviderCreateWithCFData"), any(createWithCFData)},
        {QStringLiteral("CGDataProviderRetain"), any(providerRetain)},
        {QStringLiteral("CGDataProviderRelease"), any(providerRelease)},
        {QStringLiteral("CGImageCreateWithPNGDataProvider"), any(imageCreateWithPNG)},
        {QStringLiteral("CGImageRelease"), any(imageRelease)},
        {QStringLiteral("CGImageGetBitsPerComponent"), any(bitsPerComponent)},
        {QStringLiteral("CGImageGetBitsPerPixel"), any(bitsPerPixel)},
        {QStringLiteral("CGImageGetBytesPerRow"), any(bytesPerRow)},
        {QStringLiteral("CGImageGetDataProvider"), any(imageProvider)},
        {QStringLiteral("CGImageGetHeight"), any(imageHeight)},
        {QStringLiteral("CGImageGetRenderingIntent"), any(imageIntent)},
        {QStringLiteral("CGImageGetWidth"), any(imageWidth)},
        {QStringLiteral("CGImageIsMask"), any(imageIsMask)},
    };
    return functions;
}

// The platform layer answers as a system of the 10.4 line.
constexpr std::int32_t kSystemVersion = 0x1049;

// The overridden flag is separate from version because an empty version is itself a setting: it
// stands for a system whose version cannot be read.
struct TestState {
    bool overridden = false;
    std::optional<std::int32_t> version;
    QSet<QString> hidden;
    QString lastLibrary;
};
TestState& state() {
    static TestState s;
    return s;
}

// The function `name` of the library the system version calls for; nullptr
// when the version cannot be read.
template <typename F>
F lookUp(const char* name) {
    // The version is read on each lookup, so a change made through testing takes effect at once.
    // Callers must test the result for nullptr before calling it.
    const std::optional<std::int32_t> version = Quartz::SystemVersion();
    if (!version) return nullptr;
    const QString library = Quartz::LibraryForVersion(*version);
    // Recorded before the search, so LastLibrary also names the library of a lookup that throws.
    // An unreadable version returns earlier and leaves the previous name in place.
    state().lastLibrary = library;
    const QString function = QString::fromLatin1(name);
    const auto it = exported().find(function);
    if (it == exported().end() || state().hidden.contains(function)) throw FunctionNotFoundException(function, library);
    return reinterpret_cast<F>(it->second);
}

}  // namespace

namespace Quartz {

QString LibraryForVersion(std::int32_t systemVersion) {
    // The digits compare in order as plain numbers: 0x1039 (10.3.9) selects the Quartz framework,
    // while 0x1040 and 0x1049 select Carbon.
    return systemVersion >= 0x1040 ? QStringLiteral("Carbon")
                                   : QStringLiteral("/System/Library/Frameworks/Quartz.framework/Quartz");
}

std::optional<std::int32_t> SystemVersion() {
    if (state().overridden) return state().version;
    return kSystemVersion;
}

CFReference CGImageCreateWithPNGDataProvider(CFReference provider, const double* decode, bool shouldInterpolate,
                                             std::int32_t intent) {
    const auto create = lookUp<cf::Ref (*)(cf::Ref, const double*, bool, std::int32_t)>(
        "CGImageCreateWithPNGDataProvider");
    return create ? create(provider, decode, shouldInterpolate, intent) : 0;
}

QImage ImageOf(CFReference image) { return asImage(image) ? asImage(image)->image : QImage(); }

namespace testing {
void SetSystemVersion(std::optional<std::int32_t> version) {
    state().overridden = true;
    state().version = version;
}
void HideFunction(const QString& name) { state().hidden.insert(name); }
void Reset() { state() = TestState{}; }
QString LastLibrary() { return state().lastLibrary; }
}  // namespace testing

}  // namespace Quartz

// ---- Owned references

QuartzReference::~QuartzReference() {
    // Release can throw FunctionNotFoundException, and an exception leaving a destructor would end
    // the program.
    try {
        Release();
    } catch (...) {
        // A release that cannot be looked up leaves the reference held.
    }
}

// The flag is set only once the release function is in hand, so a failed lookup leaves the
// reference held and a later call can try again. It is set before the call so that the handle is
// given back at most once. An owner whose maker left 0 may also come here, since the release
// functions ignore 0.
void QuartzReference::Release() {
    if (released_) return;
    const auto release = lookUp<void (*)(cf::Ref)>(release_);
    if (!release) return;
    released_ = true;
    release(handle_);
}

// ---- CGDataProvider

CGDataProvider::CGDataProvider(const CFData* data) {
    // The lookup comes before the nil check on purpose: without a system version the constructor
    // leaves the handle at 0 even for nil data, and a missing function is reported ahead of nil
    // data.
    const auto create = lookUp<cf::Ref (*)(cf::Ref)>("CGDataProviderCreateWithCFData");
    if (!create) return;
    if (!data) throw framework::NilObjectException(QStringLiteral("CGDataProvider: nil data"));
    pHandle.Set(create(data->Handle()));
}

CGDataProvider::CGDataProvider(CFReference handle) { pHandle.Set(handle); }

// ---- CGImage

CGImage::CGImage(CFReference handle) { pHandle.Set(handle); }

namespace {
// Serves only functions that take one reference and return a 32-bit integer. IsMask and
// DataProvider have other return types and do their own lookups, because the cast must match
// exactly.
std::int32_t getter(const char* name, CFReference image) {
    const auto get = lookUp<std::int32_t (*)(cf::Ref)>(name);
    return get ? get(image) : 0;
}
}  // namespace

std::int32_t CGImage::BitsPerComponent() const { return getter("CGImageGetBitsPerComponent", Handle()); }
std::int32_t CGImage::BitsPerPixel() const { return getter("CGImageGetBitsPerPixel", Handle()); }
std::int32_t CGImage::BytesPerRow() const { return getter("CGImageGetBytesPerRow", Handle()); }
std::int32_t CGImage::Height() const { return getter("CGImageGetHeight", Handle()); }
std::int32_t CGImage::RenderingIntent() const { return getter("CGImageGetRenderingIntent", Handle()); }
std::int32_t CGImage::Width() const { return getter("CGImageGetWidth", Handle()); }

bool CGImage::IsMask() const {
    const auto isMask = lookUp<bool (*)(cf::Ref)>("CGImageIsMask");
    return isMask && isMask(Handle());
}

std::shared_ptr<CGDataProvider> CGImage::DataProvider() const {
    const auto get = lookUp<cf::Ref (*)(cf::Ref)>("CGImageGetDataProvider");
    if (!get) return nullptr;
    const cf::Ref provider = get(Handle());
    if (provider == 0) return nullptr;
    // The image keeps its own reference, and the new wrapper releases one when it goes. Without
    // this retain that release would take away the reference the image still relies on.
    const auto retain = lookUp<cf::Ref (*)(cf::Ref)>("CGDataProviderRetain");
    return std::make_shared<CGDataProvider>(retain(provider));
}

}  // namespace mac
