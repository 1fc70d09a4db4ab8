#pragma once
// The application object: its default error box shows any failure that no form handled.

#include <QApplication>

class SnipvaultApplication : public QApplication
{
public:
    SnipvaultApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
