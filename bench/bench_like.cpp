// Prints how long the store's LIKE takes on patterns full of "*", as an
// operator types them into the search's remarks box: one remark, and a log of
// 100,000 QSOs. Every case must end in milliseconds, however many "*".
#include "entregados.h"
#include "platform/basedatos.h"
#include "platform/carpeta.h"
#include "store/basededatos.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kLog = 100000;

// Seconds for one LIKE of the Jet pattern over one text.
double unaVez(Base &b, const QString &jet, const QString &texto, bool *si)
{
    QElapsedTimer reloj;
    reloj.start();
    Consulta q(b, QStringLiteral("SELECT ? LIKE ? ESCAPE '\\' AS si"), {texto, PatronLikeDeJet(jet)});
    *si = q.siguiente() && q.entero(QStringLiteral("si")) == 1;
    return reloj.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!CopiaEntregados(dir.path(), {"base0.mdb"}))
        return 1;
    FijaCarpetaPrograma(dir.path());
    if (!VerificaColumnasNuevas())
        return 1;
    Base b;
    if (!b.abre())
        return 1;

    const QString remark50 = QStringLiteral("Gracias por el QSO, 73 y buenos DX desde Cordoba!");
    const QString mil = QString(999, QLatin1Char('a')) + QLatin1Char('b');
    std::printf("Un texto, el patrón de \"Observaciones\" (*texto*) con n asteriscos que al final no coincide:\n");
    for (int n : {8, 10, 20, 30}) {
        const QString patron = QString(QStringLiteral("*A")).repeated(n - 1) + QStringLiteral("*Z");
        bool si = false;
        const double s50 = unaVez(b, patron, remark50, &si);
        const double s1000 = unaVez(b, patron, mil, &si);
        std::printf("  %2d \"*\": observación de 50 caracteres %8.3f ms, texto de 1.000 caracteres %8.3f ms\n", n,
                    s50 * 1e3, s1000 * 1e3);
    }

    // A log of 100,000 QSOs with remarks, then the search's remarks pattern.
    b.empiezaTransaccion();
    for (int i = 0; i < kLog; ++i)
        b.ejecuta(QStringLiteral("INSERT INTO Tabla1 ([Modo],[Estacion],[Obs],[Nombre Log]) VALUES ('SSB',?,?,'Principal')"),
                  {QStringLiteral("LU%1AA").arg(i), remark50.left(20 + i % 30)});
    b.confirmaTransaccion();
    const QString treinta = QStringLiteral("%") + PatronLikeDeJet(QString(QStringLiteral("A*")).repeated(29) + QLatin1Char('Z'))
                            + QStringLiteral("%");
    QElapsedTimer reloj;
    reloj.start();
    Consulta q(b, QStringLiteral("SELECT COUNT(*) AS n FROM Tabla1 WHERE [Obs] LIKE ? ESCAPE '\\'"), {treinta});
    const long long n = q.siguiente() ? q.entero(QStringLiteral("n")) : -1;
    std::printf("\nBúsqueda en un log de %d QSOs con 30 \"*\" en \"Observaciones\": %.1f ms (%lld coinciden)\n", kLog,
                reloj.nsecsElapsed() / 1e6, n);
    b.cierra();
    FijaCarpetaPrograma(QString());
    return 0;
}
