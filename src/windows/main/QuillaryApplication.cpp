#include "windows/main/QuillaryApplication.h"

#include "app/App.h"

QuillaryApplication::QuillaryApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool QuillaryApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    App::RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
