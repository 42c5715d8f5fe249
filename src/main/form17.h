#pragma once
#include "platform/controles.h"

#include <QDialog>
#include <QListWidget>

// The text followed by blanks up to one character past the width; a longer
// text comes back unchanged. Lays the earlier-QSO lines out in columns.
QString RellenaEspacios(const QString &texto, int ancho);

// The earlier QSOs with a station, one line each, oldest first. Esc hides it.
class Form17 : public QDialog {
    Q_OBJECT
public:
    Form17();
    void Form_Load() {}

    QGroupBox *Frame1;
    QListWidget *List1;

    bool Form_KeyDown(QKeyEvent *e);
};

Form17 *form17();
