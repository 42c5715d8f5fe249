// The contest window's "Operaciones" that act on the whole contest.
#include "contest/concursos.h"
#include "contest/form4.h"
#include "contest_output/salida_concurso.h"
#include "main/form1.h"
#include "platform/dialogos.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QAction>
#include <QMenu>

Form4::Trabajo::Trabajo(Form4 *f, bool eliminaConcurso) : f_(f), elimina_(eliminaConcurso)
{
    f_->eliminando_ += elimina_;
    if (f_->trabajos_++ > 0)
        return;
    for (QAction *a : f_->opera->actions())
        if (a->isEnabled() && !a->isSeparator()) {
            a->setEnabled(false);
            apagadas_ << a;
        }
}

Form4::Trabajo::~Trabajo()
{
    --f_->trabajos_;
    f_->eliminando_ -= elimina_;
    for (QAction *a : apagadas_)
        a->setEnabled(true);
}

void Form4::Command1_Click()
{
    Trabajo t(this);
    ExportaCabrillo(Label2->text(), Text2->text());
}

void Form4::Command2_Click()
{
    Trabajo t(this);
    ExportaADIFConcurso(Label2->text(), Text2->text());
}

void Form4::Command3_Click()
{
    Trabajo t(this, true);
    if (!EliminaConcurso(Label2->text()))
        return;
    // The hidden window keeps what it shows, but no row of a contest that is
    // gone: none may be opened for correction.
    ListView2->clear();
    hide();
}

void Form4::Command4_Click()
{
    Trabajo t(this);
    if (!TransfiereConcurso(Label2->text(), Label9->text()).hecho)
        return;
    Form1 *f = form1();
    f->ListView2->clear();
    CargaLog(LogEnUso, 1);
}

void Form4::IMP_C_FT8_Click()
{
    Trabajo t(this);
    const QString archivo =
        DialogoAbrirArchivo(QStringLiteral("Incluir Cabrillo ..."), QStringLiteral("Cabrillo| *.log; *.cbr; *.txt"),
                            QString());
    if (archivo.isEmpty())
        return;
    if (ImportaCabrilloFT(archivo, Label2->text(), Label3->text(), Text2->text()) > 0) {
        // The list and its count show the contest as stored, newest first.
        ListView2->clear();
        CargaListaConcurso(Label2->text());
    }
}
