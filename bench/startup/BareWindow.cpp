// The yardstick for start-up: a Qt Widgets program that shows one empty window of the main
// window's size and nothing else. With "--caption" the window also shows one line of text, which
// is the least any window with captions pays: the font system is set up before it can be shown.

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(533, 438);
    if (argc > 1 && std::strcmp(argv[1], "--caption") == 0) {
        auto *caption = new QLabel(QStringLiteral("Printer Type"), &window);
        caption->adjustSize();
    }
    window.show();
    return app.exec();
}
