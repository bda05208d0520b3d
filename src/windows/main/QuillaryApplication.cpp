#include "windows/main/QuillaryApplication.h"

#include "app/App.h"
#include "framework/Commands.h"

#include <optional>

QuillaryApplication::QuillaryApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool QuillaryApplication::notify(QObject* receiver, QEvent* event) {
    // A screen reader's press, for one, answers before the command it gives runs.
    std::optional<framework::OutsideCall> outside;
    if (framework::IsOutsideCall(receiver, event)) outside.emplace();
    bool handled = false;
    App::RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
