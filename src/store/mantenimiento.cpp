/*
 * Does maintenance work on the log database and holds the main window's hidden maintenance
 * controls. VaciaTablas empties the three tables and their AUTOINCREMENT numbering inside one
 * transaction. RecorreUnionTablas and LeePrimerasFilas walk query results and return counts. The
 * Form1 code builds four hidden buttons and a hidden frame of four lists with labels, then wires
 * them to these routines. It also merges a new call list into the master list and writes the
 * result to master_hoy.txt.
 */
#include "store/mantenimiento.h"

#include "main/form1.h"
#include "platform/ansi.h"
#include "platform/carpeta.h"
#include "platform/mensajes.h"
#include "platform/programa.h"
#include "store/basededatos.h"
#include "store/globales.h"

#include <QSet>

// Each step runs only while every earlier one succeeded. On the first failure, the base error is
// copied to the caller (when a pointer is given) and, if the base opened, the transaction is
// rolled back.
bool VaciaTablas(ErrorBase *error)
{
    Base base;
    bool ok = base.abre() && base.empiezaTransaccion();
    for (const char *t : {"Tabla1", "Tabla2", "Tabla3"}) {
        if (!ok)
            break;
        ok = base.ejecuta(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }
    // The numbering lives in sqlite_sequence while the tables count with AUTOINCREMENT.
    if (ok)
        ok = base.ejecuta(QStringLiteral("DELETE FROM sqlite_sequence WHERE name IN (?, ?, ?)"),
                          {QStringLiteral("Tabla1"), QStringLiteral("Tabla2"), QStringLiteral("Tabla3")});
    if (ok)
        ok = base.confirmaTransaccion();
    if (!ok) {
        if (error)
            *error = base.error();
        if (base.abierta())
            base.deshaceTransaccion();
    }
    return ok;
}

namespace {
// The fields looked for in each joined row; the statement below selects only Banda.
const char *const kCamposUnion[] = {"Modo", "Banda", "MyCall", "Estacion", "Fecha", "Hora", "RSE", "RSR",
                                    "Obs", "Operador", "Nombre Log", "Frecuencia", "MiGrid", "SuGrid", "RnT",
                                    "Nombre_Sat"};
}

// Returns -1 when the base cannot open or the statement fails, otherwise the number of joined
// rows. Every matching pair counts as a row, so a band that appears twice in Tabla1 and twice in
// Tabla3 adds four.
int RecorreUnionTablas()
{
    Base base;
    if (!base.abre())
        return -1;
    Consulta q(base, QStringLiteral("SELECT Tabla1.Banda FROM Tabla1 INNER JOIN Tabla3 ON Tabla1.Banda = Tabla3.Banda"));
    if (!q.ok())
        return -1;
    int filas = 0;
    while (true) {
        // Runs before every fetch, including the last one that finds no more rows.
        EventosPendientes();
        if (!q.siguiente())
            break;
        ++filas;
        QStringList valores;
        // The statement gives only the band: the other fields read as missing, and that is ignored.
        for (const char *c : kCamposUnion)
            if (q.tieneColumna(QString::fromLatin1(c)))
                valores << q.campo(QString::fromLatin1(c));
    }
    return filas;
}

// Looks only at the first row of each table and counts the listed columns that exist there and are
// not empty. A table that fails to query or has no rows is skipped, and 0 comes back when the base
// cannot open. Tabla1 can add up to 18, Tabla2 up to 16 and Tabla3 up to 19, so at most 53.
int LeePrimerasFilas()
{
    static const char *const comunes[] = {"id", "Modo", "Banda", "MyCall", "Estacion", "Fecha", "Hora", "RSE", "RSR",
                                          "Obs", "Operador", "Nombre Log", "Frecuencia", "RnT", "Nombre_Sat",
                                          "Argento"};
    Base base;
    if (!base.abre())
        return 0;
    int cuenta = 0;
    for (const char *t : {"Tabla1", "Tabla2", "Tabla3"}) {
        Consulta q(base, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t)));
        if (!q.ok() || !q.siguiente())
            continue;
        QStringList nombres;
        for (const char *c : comunes)
            nombres << QString::fromLatin1(c);
        if (qstrcmp(t, "Tabla2") != 0)
            nombres << QStringLiteral("MiGrid") << QStringLiteral("SuGrid");
        if (qstrcmp(t, "Tabla3") == 0)
            nombres << QStringLiteral("Dupe");
        for (const QString &n : nombres)
            if (q.tieneColumna(n) && !q.campo(n).isEmpty())
                ++cuenta;
    }
    return cuenta;
}

// ---- the main window's hidden buttons -----------------------------------------

void Form1::CreaControlesMantenimiento()
{
    QWidget *central = centralWidget();
    Command3 = Crea<QPushButton>(central, "Command3");
    Command4 = Crea<QPushButton>(central, "Command4");
    Command5 = Crea<QPushButton>(central, "Command5", QStringLiteral("Hacer Tabla!"));
    Command6 = Crea<QPushButton>(central, "Command6");
    // The four buttons sit in one row at y 9780, 600 apart (x 17760, 18360, 18960, 19560). They
    // cannot take the focus and start hidden.
    int x = 17760;
    for (QPushButton *b : {Command3, Command4, Command5, Command6}) {
        Ubica(b, x, 9780, 555, 375);
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        x += 600;
    }
    Frame6 = Crea<QGroupBox>(central, "Frame6");
    Ubica(Frame6, 120, 3900, 12000, 5000);
    QListWidget **listas[4] = {&List1, &List2, &List3, &List4};
    QLabel **rotulos[4] = {&Label14, &Label15, &Label16, &Label17};
    // The lists sit side by side 2400 apart (x 120, 2520, 4920, 7320), each with its label just
    // above it. Their object names List1 to List4 and Label14 to Label17 are built from the index.
    for (int i = 0; i < 4; ++i) {
        *listas[i] = Crea<QListWidget>(Frame6, QStringLiteral("List%1").arg(i + 1).toLatin1().constData());
        Ubica(*listas[i], 120 + i * 2400, 600, 2280, 3600);
        *rotulos[i] = Crea<QLabel>(Frame6, QStringLiteral("Label%1").arg(14 + i).toLatin1().constData());
        Ubica(*rotulos[i], 120 + i * 2400, 240, 2280, 255);
    }
    Command17 = Crea<QPushButton>(Frame6, "Command17");
    Ubica(Command17, 120, 4320, 1500, 375);
    Frame6->hide();

    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, &Form1::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command17, &QPushButton::clicked, this, &Form1::Command17_Click);
}

// List1 gets datos6.txt's non-empty lines. List2 gets up to the first 2000 master calls, stopping
// at the first empty one. List3 gets the List1 calls that List2 lacks, and List4 gets List2
// followed by List3. With master {A, B} and datos6 {B, C}, the labels read NUEVO 2, ACTUAL 2,
// AGREGA 1 and QUEDA 3, and A, B, C are written.
void Form1::Command17_Click()
{
    // Without datos6.txt there is nothing new; the master list is still written out.
    QStringList lineas;
    LeeLineasAnsi(RutaPrograma(QStringLiteral("datos6.txt")), &lineas);
    for (const QString &l : lineas)
        if (!l.isEmpty())
            List1->addItem(l);
    for (int i = 0; i < ListaMaster.size() && i < 2000 && !ListaMaster.at(i).isEmpty(); ++i)
        List2->addItem(ListaMaster.at(i));
    // A set of the current calls makes each membership check a hash lookup instead of a scan of
    // List2.
    QSet<QString> actuales;
    for (int i = 0; i < List2->count(); ++i)
        actuales.insert(List2->item(i)->text());
    for (int i = 0; i < List1->count(); ++i)
        if (!actuales.contains(List1->item(i)->text()))
            List3->addItem(List1->item(i)->text());
    Label14->setText(QStringLiteral("NUEVO ") + QString::number(List1->count()));
    Label15->setText(QStringLiteral("ACTUAL ") + QString::number(List2->count()));
    Label16->setText(QStringLiteral("AGREGA ") + QString::number(List3->count()));
    for (QListWidget *l : {List2, List3})
        for (int i = 0; i < l->count(); ++i)
            List4->addItem(l->item(i)->text());
    Label17->setText(QStringLiteral("QUEDA ") + QString::number(List4->count()));
    QStringList queda;
    for (int i = 0; i < List4->count(); ++i)
        queda << List4->item(i)->text();
    QString error;
    // On a write failure the lists and labels still show the merge; only the file is missing.
    if (!EscribeLineasAnsi(RutaPrograma(QStringLiteral("master_hoy.txt")), queda, &error))
        MsgBox(QStringLiteral("No se pudo escribir master_hoy.txt:\n") + error, Botones::Ok, Icono::Critico);
}

void Form1::Command3_Click() { AgregaColumnasNuevas(); }

// The button's connection goes through a lambda that drops this count.
int Form1::Command4_Click() { return RecorreUnionTablas(); }

void Form1::Command5_Click()
{
    // Every log and contest goes: the operator says so first.
    if (MsgBox(QStringLiteral("Se borrarán todos los logs, todos los concursos y la importación pendiente.\n\n"
                              "¿Vacía todas las tablas de la base de datos?"),
               Botones::SiNo, Icono::Pregunta, QString(), RespNo) != RespSi)
        return;
    ErrorBase error;
    // The base error is shown together with the message.
    if (!VaciaTablas(&error))
        MuestraErrorBase(QStringLiteral("No se pudieron vaciar las tablas de base0.mdb."), error);
}

int Form1::Command6_Click() { return LeePrimerasFilas(); }
