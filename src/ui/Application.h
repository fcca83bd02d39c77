#pragma once
// The application object: the place where a failure that ends a user action becomes the error box.

#include <QApplication>

class TApplication : public QApplication {
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
