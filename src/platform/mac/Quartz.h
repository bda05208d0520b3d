#pragma once
// Quartz data providers and images, as the toolbar item pictures use them:
// PNG bytes in a CFData become a data provider, the provider an image, and
// the image (a QImage underneath) goes to the toolbar item.
//
// Every operation that calls Quartz asks for the system version first
// (Gestalt "sysv") and looks its function up by name in the library that
// version calls for: "Carbon" from 10.4.0 (0x1040) on, the Quartz framework
// before. Without a system version nothing is looked up or called: makers
// leave 0, getters answer 0, false or nil. A function the library lacks
// raises FunctionNotFoundException.
#include "framework/Failure.h"
#include "platform/mac/CFData.h"
#include "platform/mac/CFObject.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace mac {

class FunctionNotFoundException : public framework::Failure {
public:
    FunctionNotFoundException(const QString& functionName, const QString& libraryName);
    QString FunctionName;
    QString LibraryName;
};

namespace Quartz {

// The library the functions are looked up in for a system version.
QString LibraryForVersion(std::int32_t systemVersion);
// The system version (one decimal digit per hexadecimal digit: 10.4.0 is
// 0x1040); nothing when it cannot be read.
std::optional<std::int32_t> SystemVersion();

// Looks CGImageCreateWithPNGDataProvider up and calls it: an image of the PNG
// bytes the provider serves, owned by the caller; 0 for bytes that are not a
// PNG picture or when the system version cannot be read.
CFReference CGImageCreateWithPNGDataProvider(CFReference provider, const double* decode, bool shouldInterpolate,
                                             std::int32_t intent);
// The picture of an image reference (a null QImage for anything else).
QImage ImageOf(CFReference image);

namespace testing {
// Replaces the system version (nullopt: Gestalt fails) until Reset().
void SetSystemVersion(std::optional<std::int32_t> version);
// Makes the named function missing from every library until Reset().
void HideFunction(const QString& name);
void Reset();
// The library of the last lookup ("" before any).
QString LastLibrary();
}  // namespace testing

}  // namespace Quartz

// One Quartz reference, given back (once) through the named release
// function when its owner goes.
class QuartzReference {
public:
    QuartzReference(CFReference handle, const char* releaseFunction) : handle_(handle), release_(releaseFunction) {}
    ~QuartzReference();
    QuartzReference(const QuartzReference&) = delete;
    QuartzReference& operator=(const QuartzReference&) = delete;
    CFReference Handle() const { return handle_; }
    void Set(CFReference handle) { handle_ = handle; }
    void Release();

private:
    CFReference handle_;
    const char* release_;
    bool released_ = false;
};

class CGDataProvider {
public:
    // A provider serving the bytes of `data` (it keeps the data alive by
    // itself). A nil `data` raises NilObjectException after the lookup.
    explicit CGDataProvider(const CFData* data);
    explicit CGDataProvider(CFReference handle);  // takes over the caller's reference

    CFReference Handle() const { return pHandle.Handle(); }
    // Releases the reference (once).
    void Destructor() { pHandle.Release(); }

private:
    QuartzReference pHandle{0, "CGDataProviderRelease"};
};

class CGImage {
public:
    explicit CGImage(CFReference handle);  // takes over the caller's reference

    CFReference Handle() const { return pHandle.Handle(); }
    void Destructor() { pHandle.Release(); }

    std::int32_t BitsPerComponent() const;
    std::int32_t BitsPerPixel() const;
    std::int32_t BytesPerRow() const;
    // A new wrapper around the image's own provider, holding a retain of its own.
    std::shared_ptr<CGDataProvider> DataProvider() const;
    std::int32_t Height() const;
    std::int32_t RenderingIntent() const;
    std::int32_t Width() const;
    bool IsMask() const;
    QImage Picture() const { return Quartz::ImageOf(Handle()); }

private:
    QuartzReference pHandle{0, "CGImageRelease"};
};

}  // namespace mac
