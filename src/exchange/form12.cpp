#include "exchange/form12.h"

#include "contest/comun.h"
#include "exchange/importa.h"
#include "main/form1.h"
#include "platform/dialogos.h"
#include "platform/mensajes.h"
#include "store/basededatos.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QStyle>

#include <algorithm>

bool ImportandoADIF = false;
bool CancelarImportacion = false;
bool ReemplazarDuplicados = false;

namespace {
Form12 *instancia = nullptr;

// How often a long step lets the window repaint and see Esc or the close box.
constexpr qint64 kMsEntreBombeos = 30;

Etiqueta *etiqueta(QWidget *padre, const QString &nombre, const QString &texto, int izq, int arriba, int ancho)
{
    auto *l = new Etiqueta(texto, padre);
    l->setObjectName(nombre);
    Ubica(l, izq, arriba, ancho, 255);
    return l;
}

int numero(const QLabel *l) { return int(Val(l->text())); }

bool preguntaCancelar()
{
    return MsgBox(QStringLiteral("Cancela el proceso?"), Botones::SiNo, Icono::Pregunta, QString(), RespNo) == RespSi;
}
} // namespace

Form12 *form12() { return FormularioUnico(instancia); }

void DescargaForm12() { DescargaFormulario(instancia); }

Form12::Form12() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(QStringLiteral("Importar ADIF ..."));
    setModal(true);
    setFixedSize(Tw(10215), Tw(4935));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);

    Frame1 = Crea<QGroupBox>(this, "Frame1");
    Ubica(Frame1, 120, 60, 9975, 4755);

    static const char *const rotulos[9] = {"Archivo:", "Path:", "Programa:", "Lineas:", "QSOs:", "Station Call:",
                                           "QSOs:", "QSOs Duplicados:", "QSOs:"};
    for (int i = 0; i < 9; ++i) {
        Label1[i] = new Etiqueta(QString::fromUtf8(rotulos[i]), Frame1);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
    }
    // The file's box: captions right-aligned against their values.
    const int filas[6] = {240, 0, 540, 840, 1140, 1440};
    for (int i : {0, 2, 3, 4, 5}) {
        Ubica(Label1[i], 240, filas[i], 1200, 255);
        Label1[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    Ubica(Label1[1], 240, 1740, 1200, 255);
    Label1[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2 = etiqueta(Frame1, QStringLiteral("Label2"), QString(), 1560, 240, 8200);
    Label4 = etiqueta(Frame1, QStringLiteral("Label4"), QString(), 1560, 540, 8200);
    Label5 = etiqueta(Frame1, QStringLiteral("Label5"), QString(), 1560, 840, 2000);
    Label6 = etiqueta(Frame1, QStringLiteral("Label6"), QString(), 1560, 1140, 2000);
    Label7 = etiqueta(Frame1, QStringLiteral("Label7"), QString(), 1560, 1440, 8200);
    Label3 = etiqueta(Frame1, QStringLiteral("Label3"), QString(), 1560, 1740, 8200);
    Label1[1]->hide();
    Label3->hide();
    for (Etiqueta *l : {Label2, Label3, Label4, Label5, Label6, Label7})
        PintaTexto(l, Qt::blue);

    auto *cajaArchivo = Crea<QFrame>(Frame1, "Line1");
    cajaArchivo->setFrameShape(QFrame::Box);
    Ubica(cajaArchivo, 120, 180, 9735, 1620);
    cajaArchivo->lower();

    List2 = Crea<QListWidget>(Frame1, "List2");
    Ubica(List2, 120, 1920, 5775, 1935);
    PintaFondo(List2, Qt::black);
    PintaTexto(List2, QColor(0, 255, 0));

    // The counters' box.
    auto *cajaCuentas = Crea<QFrame>(Frame1, "Line5");
    cajaCuentas->setFrameShape(QFrame::Box);
    Ubica(cajaCuentas, 6015, 1920, 3840, 900);
    Ubica(Label1[8], 6135, 2040, 1800, 255);
    Ubica(Label1[7], 6135, 2400, 1800, 255);
    for (int i : {7, 8})
        Label1[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label9 = etiqueta(Frame1, QStringLiteral("Label9"), QString(), 8055, 2040, 1680);
    Label10 = etiqueta(Frame1, QStringLiteral("Label10"), QString(), 8055, 2400, 1680);
    PintaTexto(Label9, Qt::blue);
    PintaTexto(Label10, Qt::blue);
    Ubica(Label1[6], 6135, 2760, 1800, 255);
    Label11 = etiqueta(Frame1, QStringLiteral("Label11"), QString(), 8055, 2760, 1680);
    Label1[6]->hide();
    Label11->hide();

    Label8 = etiqueta(Frame1, QStringLiteral("Label8"), QStringLiteral("Procesando ..."), 120, 4020, 1800);
    PintaTexto(Label8, Qt::red);
    Label8->hide();
    ProgressBar1 = Crea<QProgressBar>(Frame1, "ProgressBar1");
    Ubica(ProgressBar1, 2040, 4020, 3855, 255);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMaximum(1000);

    Command1 = Crea<QPushButton>(Frame1, "Command1", QStringLiteral("Abrir"));
    Ubica(Command1, 6015, 3000, 1860, 855);
    Command1->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    Command3 = Crea<QPushButton>(Frame1, "Command3", QStringLiteral("Cargar"));
    Ubica(Command3, 7995, 3000, 1860, 855);
    Command3->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    for (QPushButton *b : {Command1, Command3}) {
        b->setAutoDefault(false);
        b->setIconSize(QSize(24, 24));
    }
    Command2 = Crea<QPushButton>(Frame1, "Command2", QStringLiteral("Command2"));
    Command4 = Crea<QPushButton>(Frame1, "Command4", QStringLiteral("Command4"));
    Command5 = Crea<QPushButton>(Frame1, "Command5", QStringLiteral("Command5"));
    for (QPushButton *b : {Command2, Command4, Command5}) {
        Ubica(b, 6015, 4020, 1000, 375);
        b->setAutoDefault(false);
        b->hide();
    }
    // Kept by the window but never shown: the station calls found.
    List1 = Crea<QListWidget>(this, "List1");
    Ubica(List1, 10300, 120, 1500, 1000);
    List1->hide();

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    InstalaVistaPreviaTeclas(this, [this](QKeyEvent *e) {
        if (e->type() != QEvent::KeyPress)
            return e->key() == Qt::Key_Escape;
        return Form_KeyPress(e->key() == Qt::Key_Escape ? 27 : 0);
    });
}

void Form12::Reinicia()
{
    Command1->setEnabled(true);
    Command3->setEnabled(false);
    for (Etiqueta *l : {Label2, Label4, Label5, Label6, Label7, Label9, Label10})
        l->clear();
    List2->clear();
}

bool Form12::Form_KeyPress(int codigo)
{
    if (codigo != 27)
        return false;
    CancelarImportacion = true;
    return true;  // Esc only asks; it never closes the window by itself
}

bool Form12::bombeo(bool forzado)
{
    const qint64 ahora = QDateTime::currentMSecsSinceEpoch();
    if (forzado || ahora - ultimoBombeo_ >= kMsEntreBombeos) {
        ultimoBombeo_ = ahora;
        QApplication::processEvents();
    }
    return !cerrada_;
}

void Form12::finComun()
{
    Label8->clear();
    Label8->hide();
    ImportandoADIF = false;
    Command1->setEnabled(true);
}

void Form12::Command1_Click() { abre(false); }
void Form12::Command5_Click() { abre(true); }
void Form12::Command4_Click() { Command3->setEnabled(true); }

void Form12::abre(bool gemelo)
{
    Reinicia();
    ImportandoADIF = true;
    cerrada_ = false;
    ErrorBase error;
    if (!VaciaTabla3(&error)) {
        // Nothing runs any more: closing the window asks nothing.
        ImportandoADIF = false;
        MuestraErrorBase(QStringLiteral("No se pudo vaciar la tabla de importación: no se importó nada."), error);
        return;
    }
    List1->clear();
    const QString ruta = DialogoAbrirArchivo(QStringLiteral("Abrir Archivo de ADIF ..."),
                                             QStringLiteral("ADIF| *.adi; *.adif; *.ADI; *.ADIF"), QString());
    if (ruta.isEmpty()) {
        // No file, no import: closing the window has nothing to cancel.
        ImportandoADIF = false;
        return;
    }
    ++pasos_;
    const auto finPaso = qScopeGuard([this] { --pasos_; });
    const QString nombre = QFileInfo(ruta).fileName();
    Label2->setText(nombre);
    Label3->setText(ruta);
    Command1->setEnabled(false);
    Label8->setText(QStringLiteral("Midiendo ..."));
    Label8->show();
    bombeo(true);

    // The chosen file is only read, a piece at a time: nothing is written
    // beside it, and a file over the limit is refused before it is held. The
    // reading, its decoding and the summary run on a thread of their own, so
    // that the window paints and answers however large the file is or however
    // slow its disk; the close box stops the reading at its next piece.
    QString causa;
    LecturaImportacion lectura = LecturaImportacion::Fallo;
    ResumenImportacion resumen;
    std::atomic<bool> cargando{false};
    SinDetenerVentanas(
        [&] {
            ArchivoADIFLeido archivo;
            lectura = LeeArchivoImportacion(ruta, &archivo, [this, &cargando](bool segundaPasada) {
                if (segundaPasada && !cargando.exchange(true))
                    QMetaObject::invokeMethod(
                        Label8, [this] { Label8->setText(QStringLiteral("Cargando ...")); }, Qt::QueuedConnection);
                return !cerrada_.load();
            }, &causa);
            if (lectura == LecturaImportacion::Leida)
                resumen = ResumeADIF(archivo);
        },
        false);
    if (lectura == LecturaImportacion::Detenida)
        return;
    if (lectura == LecturaImportacion::Fallo) {
        MsgBox(QStringLiteral("No se pudo leer el archivo ") + ruta + QStringLiteral(":\n") + causa, Botones::Ok,
               Icono::Critico);
        finComun();
        return;
    }
    if (!bombeo(true))
        return;
    if (lectura == LecturaImportacion::Excede || resumen.lineas > kMaximoLineasImportacion) {
        MsgBox(QStringLiteral("El archivo:\n") + ruta + QStringLiteral("\ntiene mas de 10.000 QSOs!"), Botones::Ok,
               Icono::Critico);
        finComun();
        return;
    }
    RegistrosImportados = resumen.registros;
    registroSinFin_ = resumen.registroSinFin;
    llamadaSinFin_ = resumen.llamadaSinFin;
    codificacionJuzgada_ = resumen.codificacionJuzgada;
    if (!resumen.programa.isEmpty())
        Label4->setText(resumen.programa);
    for (const QString &s : resumen.senales)
        List1->addItem(s);
    Label6->setText(QString::number(resumen.registros.size()));
    Label5->setText(QString::number(resumen.lineas));
    QString senales;
    for (const QString &s : resumen.senales)
        senales += s + QLatin1Char(' ');
    Label7->setText(senales);

    if (numero(Label6) == 0) {
        MsgBox(QStringLiteral("El Archivo ") + nombre + QStringLiteral(" no tiene QSOss!"), Botones::Ok, Icono::Exclamacion);
        finComun();
        return;
    }
    if (List1->count() == 0) {
        if (MsgBox(QStringLiteral("El Archivo ") + nombre + QStringLiteral(" no tiene el campo <STATION_CALLSIGN:\nContinua con la carga?"),
                   Botones::SiNo, Icono::Pregunta)
            != RespSi) {
            finComun();
            return;
        }
        const QString SenalForzada = InputBox(QStringLiteral("Ingrese su Señal Distintiva"), QStringLiteral("SD")).trimmed().toUpper();
        if (SenalForzada.isEmpty()) {
            if (!gemelo)
                MsgBox(QStringLiteral("sin Señal Distintiva se anula la carga de ") + nombre + QStringLiteral(" !"),
                       Botones::Ok, Icono::Exclamacion);
            finComun();
            return;
        }
        List2->addItem(QStringLiteral("<STATION_CALLSIGN:") + SenalForzada);
    }
    Command2_Click();
    if (cerrada_ || detenido_)
        return;
    Command3->setEnabled(true);
    ProgressBar1->setValue(0);
    bombeo(true);
    ImportandoADIF = false;
    Command1->setEnabled(true);
}

void Form12::Command2_Click()
{
    Label8->setText(QStringLiteral("Procesando ..."));
    Label8->show();
    Label9->setText(QStringLiteral("0"));
    Label10->setText(QStringLiteral("0"));
    QString forzada;
    for (int i = 0; i < List2->count(); ++i)
        if (List2->item(i)->text().contains(QLatin1String("<STATION_CALLSIGN:")))
            forzada = List2->item(i)->text().remove(QStringLiteral("<STATION_CALLSIGN:"));
    const bool desdeRnT = Label4->text().contains(QLatin1String("RnT"));
    const int n = qMin(numero(Label6), int(RegistrosImportados.size()));
    ProgressBar1->setMaximum(qMax(n, 1));
    ProgressBar1->setValue(0);

    ContadoresImportacion c;
    // A record cut short before its end is not lost quietly: it counts as faulty.
    if (registroSinFin_)
        c.adif = 1;
    // How the content decided the file's encoding comes before the values
    // read otherwise.
    if (!codificacionJuzgada_.isEmpty())
        c.cortados << LineaDeCodificacionJuzgada(codificacionJuzgada_);
    bool preguntado = false;
    SeguimientoImportacion s;
    s.cancelar = [&] {
        if (cerrada_)
            return true;
        if (!CancelarImportacion)
            return false;
        CancelarImportacion = false;
        preguntado = preguntaCancelar();
        return preguntado;
    };
    s.avance = [&](int i, const ContadoresImportacion &cuentas) {
        Label9->setText(QString::number(cuentas.nuevos));
        Label10->setText(QString::number(cuentas.duplicados));
        ProgressBar1->setValue(i);
        return bombeo();
    };
    ErrorBase error;
    detenido_ = false;
    // The program's own backup (its header names the program) restores each
    // QSO into its log with its upload state.
    const bool propio = Label4->text() == QLatin1String(kProgramaADIF);
    const FinEtapa fin = LlenaTabla3(RegistrosImportados.mid(0, n), desdeRnT, forzada, &c, s, &error, propio);
    detenido_ = fin != FinEtapa::Completa;
    Label9->setText(QString::number(c.nuevos));
    Label10->setText(QString::number(c.duplicados));
    if (fin == FinEtapa::Cancelada) {
        ImportandoADIF = false;
        if (preguntado)
            hide();
        return;
    }
    if (fin == FinEtapa::Fallo) {
        ImportandoADIF = false;
        MuestraErrorBase(QStringLiteral("No se pudo preparar la importación: los QSOs leídos hasta aquí quedan en espera."), error);
        return;
    }
    // The record cut short ends the file: its line comes last.
    if (registroSinFin_)
        c.cortados << LineaDeRechazo(llamadaSinFin_, QStringLiteral("el archivo termina antes de su <EOR>"));
    for (const QString &l : c.lineasDeError())
        List2->addItem(l);
    ImportandoADIF = false;
    Label8->hide();
}

void Form12::Command3_Click()
{
    const int duplicados = numero(Label10);
    if (duplicados != 0)
        ReemplazarDuplicados =
            MsgBox(QStringLiteral("de ") + QString::number(numero(Label6)) + QStringLiteral(" QSOs hay ") +
                       QString::number(duplicados) +
                       QStringLiteral(" DUPlLICADOS\n\nLos desea Reemplazar?\n\nNota:\nSe consideran DUPLICADOS los QSOs en un entorno de 10 minutos"),
                   Botones::SiNo, Icono::Pregunta, QString(), RespNo)
            == RespSi;
    Command1->setEnabled(false);
    Command3->setEnabled(false);
    ImportandoADIF = true;
    cerrada_ = false;
    ++pasos_;
    const auto finPaso = qScopeGuard([this] { --pasos_; });
    Label8->setText(QStringLiteral("Cargando ..."));
    Label8->show();
    ProgressBar1->setMaximum(qMax(numero(Label6), 1));
    ProgressBar1->setValue(0);
    bombeo(true);

    const ResultadoCarga r = CargaTabla3(ReemplazarDuplicados, [this](int escritas) {
        if (!bombeo())
            return false;
        if (CancelarImportacion) {
            CancelarImportacion = false;
            if (preguntaCancelar())
                return false;
        }
        ProgressBar1->setValue(qMin(escritas, ProgressBar1->maximum()));
        return true;
    });
    if (r.fin == FinEtapa::Fallo)
        MuestraErrorBase(QStringLiteral("La carga se detuvo por un error: se cargaron ") + CargadosPorLog(r, LogEnUso)
                             + QLatin1Char('.'),
                         r.error);
    // QSOs that went into other logs than the one shown are told, log by log.
    else if (std::any_of(r.porLog.cbegin(), r.porLog.cend(), [](const auto &p) {
                 return p.first.compare(LogEnUso, Qt::CaseInsensitive) != 0;
             }))
        MsgBox(QStringLiteral("Se cargaron ") + CargadosPorLog(r, LogEnUso) + QLatin1Char('.'), Botones::Ok,
               Icono::Informacion);
    CancelarImportacion = false;
    ImportandoADIF = false;
    Form1 *f1 = form1();
    f1->ListView2->clear();
    CargaLog(LogEnUso, 1);
    Label8->hide();
    hide();
}

void Form12::closeEvent(QCloseEvent *e)
{
    if (ImportandoADIF || CancelarImportacion) {
        if (!preguntaCancelar()) {
            ImportandoADIF = false;
            CancelarImportacion = false;
            e->ignore();
            return;
        }
        // A step still running stops at its next record and keeps what it wrote.
        cerrada_ = true;
    }
    // A No before cleared the flags, not the step: a window that goes ends
    // it all the same, or the reading would go on with no window to answer
    // and the menu could not open another.
    if (pasos_ > 0)
        cerrada_ = true;
    ImportandoADIF = false;
    CancelarImportacion = false;
    descargar_ = true;
    QDialog::done(QDialog::Rejected);
    e->accept();
}

void Form12::reject() { close(); }

void Form1::iadif_Click()
{
    Form12 *f = form12();
    f->Reinicia();
    QPointer<QWidget> previo = QApplication::focusWidget();
    f->exec();
    VuelveALaEntrada(previo);
    // A step the close box stopped has ended by now; the next opening starts
    // from the stored state, not from what the step left.
    if (f->Cerrada())
        DescargaForm12();
}
