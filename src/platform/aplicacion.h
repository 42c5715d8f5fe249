#pragma once
#include <QApplication>

// The program's application object: a failure that no handler caught is shown
// to the operator, and the program goes on instead of ending.
class Aplicacion : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receptor, QEvent *evento) override;
};

// A file that would grow past the shell's size limit (ulimit -f) fails its
// write with EFBIG, which the writers report like a full disk; by default the
// kernel would kill the program with SIGXFSZ instead and lose what was typed.
void IgnoraSenalDeTamanoDeArchivo();
