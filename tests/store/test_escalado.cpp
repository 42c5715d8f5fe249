#include "support/entorno.h"

#include "main/form1.h"
#include "store/escalado.h"
#include "store/formularios.h"

#include <QLabel>
#include <QtTest>

namespace {
// A small window laid out in twips: a label on the window, a frame with a label
// inside, and a control array of three labels.
struct Ventana {
    QWidget w;
    QLabel *suelta, *adentro, *arreglo[3];
    QGroupBox *marco;
    Ventana()
    {
        w.resize(Tw(6000), Tw(3000));
        suelta = Crea<QLabel>(&w, "Suelta", QStringLiteral("x"));
        Ubica(suelta, 600, 300, 1500, 300);
        QFont f = suelta->font();
        f.setPointSizeF(9.75);
        suelta->setFont(f);
        marco = Crea<QGroupBox>(&w, "Marco");
        Ubica(marco, 3000, 300, 2400, 2100);
        adentro = Crea<QLabel>(marco, "Adentro", QStringLiteral("y"));
        Ubica(adentro, 150, 300, 1200, 300);
        for (int i = 0; i < 3; ++i) {
            arreglo[i] = Crea<QLabel>(&w, "Arreglo", QStringLiteral("z"));
            arreglo[i]->setProperty("indice", i);
            Ubica(arreglo[i], 600, 900 + 450 * i, 900 + 300 * i, 300);
        }
    }
};
const PosicionControl *busca(const Ubicaciones &u, const QString &nombre, int indice = -1)
{
    for (const auto &p : u)
        if (p.Name == nombre && p.Index == indice)
            return &p;
    return nullptr;
}
} // namespace

class PruebaEscalado : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { FijaTamanoPantalla(QSize()); }
    void registraLaGeometriaDeDiseno();
    void pantallaDeDisenoNoCambiaNada();
    void pantalla1920AgrandaLaVentanaPrincipal();
    void masAnchaSinMasAltoMueveSoloLasDeLaVentana();
    void cadaElementoDelArregloConSuGeometria();
    void redimensionarVuelveAlDisenoSinAcumular();
    void proporcionPorEje();
};

void PruebaEscalado::registraLaGeometriaDeDiseno()
{
    Ventana v;
    const Ubicaciones u = LeeUbicaciones(&v.w);
    QCOMPARE(u.at(0).Name, QStringLiteral("TheForm"));
    QCOMPARE(u.at(0).Width, 6000);
    QCOMPARE(u.at(0).Height, 3000);
    const PosicionControl *s = busca(u, QStringLiteral("Suelta"));
    QVERIFY(s);
    QCOMPARE(s->Left, 600);
    QCOMPARE(s->Top, 300);
    QCOMPARE(s->Width, 1500);
    QCOMPARE(s->FontSize, 10);  // 9.75 points
    QVERIFY(busca(u, QStringLiteral("Adentro")));
    for (int i = 0; i < 3; ++i)
        QVERIFY(busca(u, QStringLiteral("Arreglo"), i));
    QCOMPARE(int(u.size()), 1 + 6);

    // The main window: its timers and menu items by name with no geometry.
    EntornoPrueba e;
    Form1 *f = form1();
    f->Timer2->stop();
    const PosicionControl *salir = busca(f->Ubicacion, QStringLiteral("salir"));
    QVERIFY(salir);
    QCOMPARE(salir->Left + salir->Top + salir->Width + salir->Height + salir->FontSize, 0);
    QVERIFY(busca(f->Ubicacion, QStringLiteral("Timer1")));
    QVERIFY(busca(f->Ubicacion, QStringLiteral("Corresponsal")));
    QVERIFY(busca(f->Ubicacion, QStringLiteral("Frame2")));
}

void PruebaEscalado::pantallaDeDisenoNoCambiaNada()
{
    FijaTamanoPantalla(QSize(1366, 768));
    Ventana v;
    const QRect antes = v.suelta->geometry(), marco = v.marco->geometry();
    const Ubicaciones u = LeeUbicaciones(&v.w);
    AjustaFormAPantalla(&v.w, 3000, 6000, 0, 0, true);
    QCOMPARE(v.w.size(), QSize(400, 200));
    RedimensionaControles(&v.w, u, true);
    QCOMPARE(v.suelta->geometry(), antes);
    QCOMPARE(v.marco->geometry(), marco);
    QCOMPARE(v.suelta->font().pointSizeF(), 10.0);
}

void PruebaEscalado::pantalla1920AgrandaLaVentanaPrincipal()
{
    EntornoPrueba e;
    FijaTamanoPantalla(QSize(1920, 1080));
    Form1 *f = form1();
    f->Timer2->stop();
    const double factor = 1920.0 / 1366.0;
    QVERIFY(qAbs(f->width() - 1350 * factor) <= 1);
    QVERIFY(qAbs(f->height() - 710 * factor) <= 1);
    // The resize event rescales every control from the geometry captured at load.
    f->show();
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(f->Corresponsal->width() - Tw(2400) * factor) <= 1, 2000);
    const PosicionControl *c = busca(f->Ubicacion, QStringLiteral("Corresponsal"));
    QVERIFY(c);
    QVERIFY(qAbs(f->Corresponsal->x() - c->Left * factor / 15) <= 1);
    QVERIFY(qAbs(f->Corresponsal->font().pointSizeF() - c->FontSize * factor) < 0.01);
    QVERIFY(qAbs(f->Frame2->width() - Tw(2175) * factor) <= 1);
    QVERIFY(qAbs(f->Check2->y() - Tw(2040) * factor) <= 1);
    QVERIFY(qAbs(RazonAncho - factor) < 0.002);
    f->hide();
}

void PruebaEscalado::masAnchaSinMasAltoMueveSoloLasDeLaVentana()
{
    Ventana v;
    const Ubicaciones u = LeeUbicaciones(&v.w);
    const QRect adentro = v.adentro->geometry();
    v.w.resize(800, 200);
    RedimensionaControles(&v.w, u, true);
    QCOMPARE(RazonAncho, 2.0);
    QCOMPARE(RazonAlto, 1.0);
    // r = 1: sizes stay, those on the window move right by a quarter of the recorded width.
    QCOMPARE(v.suelta->geometry(), QRect(Tw(600) + 100, Tw(300), Tw(1500), Tw(300)));
    QCOMPARE(v.marco->geometry(), QRect(Tw(3000) + 100, Tw(300), Tw(2400), Tw(2100)));
    QCOMPARE(v.adentro->geometry(), adentro);
    QCOMPARE(v.suelta->font().pointSizeF(), 10.0);
}

void PruebaEscalado::cadaElementoDelArregloConSuGeometria()
{
    Ventana v;
    const Ubicaciones u = LeeUbicaciones(&v.w);
    v.w.resize(800, 400);
    RedimensionaControles(&v.w, u, true);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(v.arreglo[i]->geometry(), QRect(Tw(1200), Tw(1800 + 900 * i), Tw(1800 + 600 * i), Tw(600)));
    QCOMPARE(v.suelta->font().pointSizeF(), 20.0);
    QCOMPARE(v.adentro->geometry(), QRect(Tw(300), Tw(600), Tw(2400), Tw(600)));
}

void PruebaEscalado::redimensionarVuelveAlDisenoSinAcumular()
{
    Ventana v;
    const QRect s = v.suelta->geometry(), a = v.adentro->geometry();
    const Ubicaciones u = LeeUbicaciones(&v.w);
    for (const QSize &t : {QSize(523, 261), QSize(317, 159), QSize(611, 199), QSize(400, 200)}) {
        v.w.resize(t);
        RedimensionaControles(&v.w, u, true);
    }
    QCOMPARE(v.suelta->geometry(), s);
    QCOMPARE(v.adentro->geometry(), a);
}

void PruebaEscalado::proporcionPorEje()
{
    Ventana v;
    const Ubicaciones u = LeeUbicaciones(&v.w);
    v.w.resize(800, 300);
    RedimensionaControles(&v.w, u, false);
    QCOMPARE(v.suelta->geometry(), QRect(Tw(1200), Tw(450), Tw(3000), Tw(450)));
    QCOMPARE(v.adentro->geometry(), QRect(Tw(300), Tw(450), Tw(2400), Tw(450)));
    QCOMPARE(v.suelta->font().pointSizeF(), 15.0);

    // AjustaFormAPantalla without keeping proportion scales each axis by its own ratio.
    FijaTamanoPantalla(QSize(2732, 768));
    AjustaFormAPantalla(&v.w, 3000, 6000, 1500, 1500, false);
    QCOMPARE(v.w.size(), QSize(800, 200));
    FijaTamanoPantalla(QSize(2732, 768));
    AjustaFormAPantalla(&v.w, 3000, 6000, 0, 0, true);
    QCOMPARE(v.w.size(), QSize(400, 200));
}

QTEST_MAIN(PruebaEscalado)
#include "test_escalado.moc"
