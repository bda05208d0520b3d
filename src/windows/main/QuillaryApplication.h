#pragma once
// The program's QApplication: no failure ever crosses the event loop. A
// failure that leaves an event's delivery goes to the application object's
// unhandled-failure event (reported with "QLPAPP") and the program goes on.
// A call that another program waits on (a screen reader pressing a control)
// is marked while it is delivered, so the commands it gives answer it first
// (framework/Commands.h).
#include <QApplication>

class QuillaryApplication : public QApplication {
    Q_OBJECT
public:
    QuillaryApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
