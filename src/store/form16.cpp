/*
 * Names three station profiles and stores them in Perfiles.cfg. Each row of the dialog has a name
 * box, a Crear button and a Cargar button. Every show and every activation runs Form_Activate,
 * which rereads the file, fills the boxes and enables Crear for unnamed rows and Cargar for named
 * ones. Crear_Click writes all three rows back, whichever button was clicked. form16() gives the
 * dialog through FormularioUnico and the file's `instancia` pointer.
 */
#include "store/form16.h"

#include "platform/ansi.h"
#include "platform/carpeta.h"
#include "platform/mensajes.h"
#include "store/formularios.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace {
Form16 *instancia = nullptr;
// The key order matches the row index: row 0 reads and writes "Perfil1=", and so on.
const char *const kClaves[3] = {"Perfil1=", "Perfil2=", "Perfil3="};
}

Form16 *form16() { return FormularioUnico(instancia); }

Form16::Form16() : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                        Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form16"));
    setWindowTitle(QStringLiteral("Perfiles"));
    setFixedSize(Tw(7080), Tw(3900));

    Frame1 = Crea<QGroupBox>(this, "Frame1");
    Ubica(Frame1, 120, 120, 6840, 2775);
    for (int i = 0; i < 3; ++i) {
        // The rows are 780 apart, so the tops are 360, 1140 and 1920.
        const int arriba = 360 + i * 780;
        auto *l = new QLabel(QStringLiteral("Perfil %1").arg(i + 1), Frame1);
        Ubica(l, 240, arriba + 60, 900, 255);
        Perfil1[i] = Crea<QLineEdit>(Frame1, "Perfil1");
        // The object names become Perfil1_0 to Perfil1_2, and the "indice" property keeps the row
        // number.
        Perfil1[i]->setObjectName(QStringLiteral("Perfil1_%1").arg(i));
        Perfil1[i]->setProperty("indice", i);
        Ubica(Perfil1[i], 1200, arriba, 2895, 375);
        Crear[i] = Crea<QPushButton>(Frame1, "Crear", QStringLiteral("Crear"));
        Crear[i]->setObjectName(QStringLiteral("Crear%1").arg(i + 1));
        Ubica(Crear[i], 4200, arriba, 1095, 375);
        Crear[i]->setEnabled(false);
        Cargar[i] = Crea<QPushButton>(Frame1, "Cargar", QStringLiteral("Cargar"));
        Cargar[i]->setObjectName(QStringLiteral("Cargar%1").arg(i + 1));
        Ubica(Cargar[i], 5400, arriba, 1095, 375);
        Cargar[i]->setEnabled(false);
        // Every Crear goes to the same slot, which saves all three rows at once.
        connect(Crear[i], &QPushButton::clicked, this, &Form16::Crear_Click);
    }
    // An editable box and a timer that nothing uses.
    Combo1 = Crea<QComboBox>(this, "Combo1");
    Combo1->setEditable(true);
    Combo1->setEditText(QStringLiteral("Combo1"));
    Ubica(Combo1, 120, 3120, 2415, 315);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(0);
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void Form16::Form_Activate()
{
    QString nombres[3];
    QStringList lineas;
    // If the file is missing or unreadable, all names stay empty, so every Crear is enabled and
    // every Cargar disabled.
    if (QFileInfo::exists(RutaPrograma(QStringLiteral("Perfiles.cfg"))) &&
        LeeLineasAnsi(RutaPrograma(QStringLiteral("Perfiles.cfg")), &lineas)) {
        for (const QString &linea : lineas)
            for (int i = 0; i < 3; ++i) {
                // A line matches a key anywhere in it, not only at its start, and every copy of
                // the key is removed. When several lines match, the last one wins. Example:
                // "Perfil2=LU1ABC" gives row 1 the name "LU1ABC".
                const QString clave = QString::fromLatin1(kClaves[i]);
                if (linea.contains(clave))
                    nombres[i] = QString(linea).remove(clave);
            }
    }
    for (int i = 0; i < 3; ++i) {
        Perfil1[i]->setText(nombres[i]);
        const bool hay = !nombres[i].isEmpty();
        Crear[i]->setEnabled(!hay);
        Cargar[i]->setEnabled(hay);
    }
}

void Form16::Crear_Click()
{
    QStringList lineas;
    for (int i = 0; i < 3; ++i)
        lineas << QString::fromLatin1(kClaves[i]) + Perfil1[i]->text().toUpper();
    QString error;
    if (!EscribeLineasAnsi(RutaPrograma(QStringLiteral("Perfiles.cfg")), lineas, &error))
        MsgBox(QStringLiteral("No se pudo guardar Perfiles.cfg:\n") + error, Botones::Ok, Icono::Critico);
}

void Form16::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    Form_Activate();
}

void Form16::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // Coming back from another window rereads the file, so changes made meanwhile show.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void MuestraPerfiles()
{
    // The dialog is shown modeless and brought to the front; a second call reuses the same window.
    Form16 *f = form16();
    f->show();
    f->raise();
    f->activateWindow();
}
