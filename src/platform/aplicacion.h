#pragma once
#include <QApplication>

// The program's application object: a failure that no handler caught is shown
// to the operator, and the program goes on instead of ending.
class Aplicacion : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receptor, QEvent *evento) override;
};
