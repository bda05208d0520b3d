// Program entry point.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quillary");
    QApplication::setOrganizationName("Tervane");
    QMainWindow w;
    w.setWindowTitle("Quillary Pro");
    w.resize(900, 600);
    w.show();
    return app.exec();
}
