// The reference of the start-up benchmark: the least a Qt program does to show a main window.
// It shows an empty QMainWindow, paints it once and quits.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1280, 800);
    window.show();
    QTimer::singleShot(0, &app, [&] {
        window.grab();
        app.quit();
    });
    return app.exec();
}
