// The command line's yardstick: a bare QCoreApplication that prints one line and ends.

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::puts("one line");
    return 0;
}
