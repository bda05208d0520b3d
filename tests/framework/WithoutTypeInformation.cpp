// An object of a class built without type information (-fno-rtti, see
// tests/CMakeLists.txt), as the classes of Qt WebEngine are: the events the
// program delivers reach such objects too.
#include <QObject>

namespace {
class WithoutTypeInformation : public QObject {
public:
    using QObject::QObject;
    ~WithoutTypeInformation() override = default;
};
}  // namespace

QObject* MakeObjectWithoutTypeInformation(QObject* parent) { return new WithoutTypeInformation(parent); }
