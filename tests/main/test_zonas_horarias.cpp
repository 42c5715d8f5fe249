// The clock and the times typed as local, under the time zone a computer
// really keeps. Each zone runs in a process of its own, started with TZ set,
// so that the C library and Qt read that zone from the start as on a computer
// configured so. The child goes through a first start, keeps the real clock
// and stores QSOs; the parent checks what it saw against the system's UTC.
#include "support/entorno.h"

#include "contest/form4.h"
#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/ansi.h"
#include "platform/textos.h"
#include "store/configuracion.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <tuple>
#include <ctime>

namespace {

constexpr char kOpcionHijo[] = "--en-la-zona";

// The system's UTC to the minute, from the C library alone.
QString UtcDelSistema()
{
    const std::time_t ahora = std::time(nullptr);
    std::tm t{};
    gmtime_r(&ahora, &t);
    char texto[32];
    std::strftime(texto, sizeof texto, "%d/%m/%Y %H:%M", &t);
    return QString::fromLatin1(texto);
}

QString UltimaFila()
{
    Base b;
    if (!b.abre())
        return QStringLiteral("sin base");
    Consulta q(b, QStringLiteral("SELECT [Fecha], [Hora] FROM Tabla1 WHERE [Modo]<>'' ORDER BY [id] DESC LIMIT 1"));
    if (!q.siguiente())
        return QStringLiteral("sin fila");
    return q.campo(QStringLiteral("Fecha")) + QLatin1Char(' ') + q.campo(QStringLiteral("Hora"));
}

// One QSO in manual time, the time as the LU/UTC label says, stored with the button.
void GuardaManual(Form1 *f, const QString &senal, const QString &fecha, const QString &hora)
{
    f->Corresponsal->setText(senal);
    if (!fecha.isEmpty()) {
        f->Fecha->setText(fecha);
        f->Hora->setText(hora);
    }
    f->Command2_Click();
}

// The child: a first start in the zone it was given, then the clock and two
// QSOs in manual local time. Prints one "name=value" line each.
int EnLaZona(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList salida;
    auto dice = [&salida](const char *nombre, const QString &valor) {
        salida << QString::fromLatin1(nombre) + QLatin1Char('=') + valor;
    };
    {
        EntornoPrueba e;
        Form1 *f = form1();
        f->Timer1->stop();
        f->Timer2->stop();
        QString vista;
        AlMostrarse(form2(), [&] {
            vista = form2()->Text3->text();
            form2()->Text1->setText(QStringLiteral("LU1ABC"));
            form2()->Command1->click();
        });
        f->Timer2_Timer();
        dice("vista", vista);
        QStringList config;
        LeeLineasAnsi(e.ruta(QStringLiteral("config.ini")), &config);
        dice("config", config.value(2));

        // The next start reads the difference saved.
        DestruyeFormularios();
        ReiniciaGlobales();
        ReiniciaConfiguracion();
        f = form1();
        f->Timer1->stop();
        f->Timer2->stop();
        f->Timer2_Timer();
        dice("leida", form2()->Text3->text());

        dice("antes", UtcDelSistema());
        f->Timer1_Timer();
        Form4 *c = form4();
        c->Timer1_Timer();
        dice("despues", UtcDelSistema());
        dice("reloj", f->Fecha->text() + QLatin1Char(' ') + f->Hora->text());
        dice("concurso", c->Fecha->text() + QLatin1Char(' ') + c->Hora->text());

        // A paper QSO typed in local time.
        f->Check1->setChecked(true);
        dice("rotulo", f->Label11->isHidden() ? QString() : f->Label11->text());
        GuardaManual(f, QStringLiteral("LU2ABC"), QStringLiteral("31/12/2024"), QStringLiteral("22:30"));
        dice("papel", UltimaFila());

        // Manual local time as it is put in, stored untouched: the present UTC.
        dice("antesManual", UtcDelSistema());
        f->Check1->setChecked(false);
        f->Check1->setChecked(true);
        dice("mostrada", f->Fecha->text() + QLatin1Char(' ') + f->Hora->text());
        GuardaManual(f, QStringLiteral("LU3ABC"), QString(), QString());
        dice("despuesManual", UtcDelSistema());
        dice("ahora", UltimaFila());

        // A start with manual time left on at the last run: the time it shows
        // at once is the operator's local time, and stored untouched it comes
        // back to the present UTC.
        e.escribe(QStringLiteral("mem.ini"), "7.100\r\n40m\r\n 1 \r\n\r\n");
        DestruyeFormularios();
        ReiniciaGlobales();
        ReiniciaConfiguracion();
        dice("antesArranque", UtcDelSistema());
        f = form1();
        f->Timer1->stop();
        f->Timer2->stop();
        f->Timer2_Timer();
        dice("arranque", f->Fecha->text() + QLatin1Char(' ') + f->Hora->text());
        GuardaManual(f, QStringLiteral("LU4ABC"), QString(), QString());
        dice("despuesArranque", UtcDelSistema());
        dice("guardadaAlArrancar", UltimaFila());
        dice("mensajes", e.guion.textos().join(QStringLiteral(" | ")));
    }
    std::fputs(salida.join(QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fputs("\n", stdout);
    return 0;
}

QMap<QString, QString> Lineas(const QByteArray &texto)
{
    QMap<QString, QString> r;
    for (const QString &l : QString::fromUtf8(texto).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype igual = l.indexOf(QLatin1Char('='));
        if (igual > 0)
            r.insert(l.left(igual), l.mid(igual + 1));
    }
    return r;
}

} // namespace

class PruebaZonasHorarias : public QObject {
    Q_OBJECT
private slots:
    void relojYHoraLocalEnCadaZona_data();
    void relojYHoraLocalEnCadaZona();
};

void PruebaZonasHorarias::relojYHoraLocalEnCadaZona_data()
{
    QTest::addColumn<QByteArray>("zona");
    QTest::addColumn<QString>("diferencia");  // what the first config.ini takes
    // A computer kept on UTC tells nothing of the operator's offset.
    QTest::newRow("UTC") << QByteArray("UTC") << "-3";
    QTest::newRow("Argentina") << QByteArray("America/Argentina/Buenos_Aires") << "-3";
    // Half an hour cannot be written in whole hours.
    QTest::newRow("India") << QByteArray("Asia/Kolkata") << "-3";
    QTest::newRow("zona desconocida") << QByteArray("Nada/Ninguna") << "-3";
    QTest::newRow("Japón") << QByteArray("Asia/Tokyo") << "9";
}

void PruebaZonasHorarias::relojYHoraLocalEnCadaZona()
{
    QFETCH(QByteArray, zona);
    QFETCH(QString, diferencia);
    QProcess hijo;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("TZ"), QString::fromLatin1(zona));
    hijo.setProcessEnvironment(entorno);
    hijo.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kOpcionHijo)});
    QVERIFY(hijo.waitForFinished(60000));
    QCOMPARE(hijo.exitStatus(), QProcess::NormalExit);
    QVERIFY2(hijo.exitCode() == 0, hijo.readAllStandardError().constData());
    const QMap<QString, QString> v = Lineas(hijo.readAllStandardOutput());
    QCOMPARE(v.value(QStringLiteral("vista")), diferencia);
    QCOMPARE(v.value(QStringLiteral("config")), QStringLiteral("DiferUTC=") + diferencia);
    QCOMPARE(v.value(QStringLiteral("leida")), diferencia);

    // Both clocks show the system's UTC (the minute may turn between the two readings).
    const QStringList utc = {v.value(QStringLiteral("antes")), v.value(QStringLiteral("despues"))};
    QVERIFY2(utc.contains(v.value(QStringLiteral("reloj"))),
             qPrintable(v.value(QStringLiteral("reloj")) + QStringLiteral(" / ") + utc.join(QLatin1Char(','))));
    QVERIFY2(utc.contains(v.value(QStringLiteral("concurso"))),
             qPrintable(v.value(QStringLiteral("concurso")) + QStringLiteral(" / ") + utc.join(QLatin1Char(','))));

    // 22:30 typed from the paper log, local time: UTC is that minus the difference.
    QCOMPARE(v.value(QStringLiteral("rotulo")), QStringLiteral("LU"));
    const QDateTime papel = QDateTime(QDate(2024, 12, 31), QTime(22, 30), Qt::UTC).addSecs(-diferencia.toInt() * 3600);
    QCOMPARE(v.value(QStringLiteral("papel")), papel.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));

    // Manual local time as put in, by the tick and by a start with it left on:
    // the operator's local time, which stored comes back to the present UTC.
    const std::tuple<const char *, const char *, const char *, const char *> manuales[] = {
        {"antesManual", "despuesManual", "mostrada", "ahora"},
        {"antesArranque", "despuesArranque", "arranque", "guardadaAlArrancar"}};
    for (const auto &[antes, despues, mostrada, guardada] : manuales) {
        QStringList locales, utcGuardada;
        for (const char *momento : {antes, despues}) {
            const QString utcVista = v.value(QString::fromLatin1(momento));
            const QStringList t = utcVista.split(QLatin1Char(' '));
            const QDateTime u(QDate::fromString(t.value(0), QStringLiteral("dd/MM/yyyy")),
                              QTime::fromString(t.value(1), QStringLiteral("hh:mm")), Qt::UTC);
            locales << u.addSecs(diferencia.toInt() * 3600).toString(QStringLiteral("dd/MM/yyyy hh:mm"));
            utcGuardada << utcVista + QStringLiteral(":00");
        }
        const QString vista = v.value(QString::fromLatin1(mostrada));
        QVERIFY2(locales.contains(vista), qPrintable(QString::fromLatin1(mostrada) + QStringLiteral(": ") + vista
                                                     + QStringLiteral(" / ") + locales.join(QLatin1Char(','))));
        const QString fila = v.value(QString::fromLatin1(guardada));
        QVERIFY2(utcGuardada.contains(fila), qPrintable(QString::fromLatin1(guardada) + QStringLiteral(": ") + fila
                                                        + QStringLiteral(" / ") + utcGuardada.join(QLatin1Char(','))));
    }
    QCOMPARE(v.value(QStringLiteral("mensajes")), QString());
}

int main(int argc, char **argv)
{
    if (argc == 2 && qstrcmp(argv[1], kOpcionHijo) == 0)
        return EnLaZona(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QTEST_SET_MAIN_SOURCE_PATH
    PruebaZonasHorarias prueba;
    return QTest::qExec(&prueba, argc, argv);
}
#include "test_zonas_horarias.moc"
