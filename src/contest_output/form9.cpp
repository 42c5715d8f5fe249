#include "contest_output/form9.h"

#include "contest/form4.h"
#include "contest_output/cabrillo.h"
#include "contest_output/salida_concurso.h"
#include "platform/ansi.h"
#include "platform/dialogos.h"
#include "platform/carpeta.h"
#include "platform/mensajes.h"
#include "platform/visor_texto.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace {
Form9 *instancia = nullptr;

QString RutaDatosCbr() { return RutaPrograma(QStringLiteral("datos.cbr")); }

// datos.cbr keeps the header's name, address and e-mail as typed. It is
// Windows-1252 text as it always was; a value that text cannot hold (a
// Cyrillic name) makes it UTF-8 with a byte-order mark, so that the next
// export's dialog shows the value and not "?" in its place. Only the Cabrillo
// file itself has to be Windows-1252.
const QByteArray kMarcaUtf8("\xEF\xBB\xBF");

bool GuardaDatosCbr(const QStringList &valores, QString *error)
{
    bool ansi = true;
    for (const QString &v : valores)
        ansi = ansi && CabeEnAnsi(v);
    if (ansi)
        return EscribeLineasAnsi(RutaDatosCbr(), valores, error);
    QByteArray contenido = kMarcaUtf8;
    for (const QString &v : valores)
        contenido += v.toUtf8() + "\r\n";
    return EscribeArchivoSeguro(RutaDatosCbr(), contenido, false, error);
}

bool LeeDatosCbr(QStringList *valores)
{
    QFile f(RutaDatosCbr());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray inicio = f.read(kMarcaUtf8.size());
    if (inicio != kMarcaUtf8) {
        f.close();
        return LeeLineasAnsi(RutaDatosCbr(), valores);
    }
    *valores = QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!valores->isEmpty() && valores->last().isEmpty())
        valores->removeLast();
    return f.error() == QFileDevice::NoError;
}

ListaDesplegable *Lista(QWidget *padre, const char *nombre, int izq, int arriba, int ancho)
{
    auto *c = Crea<ListaDesplegable>(padre, nombre);
    Ubica(c, izq, arriba, ancho, 360);
    return c;
}

QLabel *Rotulo(QWidget *padre, const char *nombre, const QString &texto, int izq, int arriba, int ancho)
{
    auto *l = Crea<QLabel>(padre, nombre, texto);
    Ubica(l, izq, arriba, ancho, 255);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

void Llena(ListaDesplegable *c, const QStringList &items, const QString &defecto)
{
    c->vacia();
    for (const QString &i : items)
        c->agrega(i);
    c->selecciona(defecto);
}
} // namespace

Form9 *form9() { return FormularioUnico(instancia); }

Form9::Form9() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Encabezado ..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Tw(8205), Tw(6000));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setBold(true);
    tahoma.setPointSizeF(9.75);
    setFont(tahoma);
    QFont grande = tahoma;
    grande.setPointSize(12);

    Frame1 = Crea<QGroupBox>(this, "Frame1");
    Ubica(Frame1, 120, 0, 6375, 5775);
    t = Rotulo(Frame1, "t", QStringLiteral("Mi Señal Distintiva"), 120, 300, 1935);
    Label2[1] = Rotulo(Frame1, "Label2", QStringLiteral("Nombre"), 120, 765, 1935);
    Label2[3] = Rotulo(Frame1, "Label2", QStringLiteral("Domicilio"), 120, 1245, 1935);
    Label2[4] = Rotulo(Frame1, "Label2", QStringLiteral("Correo electrónico"), 120, 2685, 1935);
    Label2[2] = Rotulo(Frame1, "Label2", QStringLiteral("Concurso"), 120, 3165, 1935);
    Label2[0] = Rotulo(Frame1, "Label2", QStringLiteral("Categoría"), 120, 3640, 1935);
    Label2[6] = Rotulo(Frame1, "Label2", QStringLiteral("Potencia"), 3840, 3640, 1095);
    Label2[7] = Rotulo(Frame1, "Label2", QStringLiteral("Bandas"), 120, 4080, 1935);
    Label2[8] = Rotulo(Frame1, "Label2", QStringLiteral("Modo"), 3720, 4080, 1215);
    Label2[9] = Rotulo(Frame1, "Label2", QStringLiteral("Category Overlay"), 120, 4605, 1935);
    Label2[5] = Rotulo(Frame1, "Label2", QStringLiteral("Operadores"), 120, 5235, 1935);
    for (int i = 0; i < 10; ++i)
        Label2[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));

    auto caja = [&](const char *nombre, int izq, int arriba, int ancho, int largo) {
        QLineEdit *c = CreaCaja(Frame1, nombre, izq, arriba, ancho, 375, largo);
        c->setFont(grande);
        return c;
    };
    Text1 = caja("Text1", 2160, 240, 1455, 0);
    Text2 = caja("Text2", 2160, 720, 3975, 100);
    Text4 = caja("Text4", 2160, 1200, 3975, 100);
    Text5 = caja("Text5", 2160, 1680, 3975, 100);
    Text6 = caja("Text6", 2160, 2160, 3975, 100);
    Text7 = caja("Text7", 2160, 2640, 3975, 100);
    Text3 = caja("Text3", 2160, 3120, 3975, 100);
    // Wide enough for the longest category ("SINGLE-OP", "NOVICE-TECH") beside the arrow.
    Combo1 = Lista(Frame1, "Combo1", 2160, 3600, 1620);
    Combo2 = Lista(Frame1, "Combo2", 5040, 3600, 1095);
    Combo3 = Lista(Frame1, "Combo3", 2160, 4080, 1095);
    Combo4 = Lista(Frame1, "Combo4", 5040, 4080, 1095);
    Combo5 = Lista(Frame1, "Combo5", 2160, 4560, 2280);
    Text9 = caja("Text9", 2160, 5160, 3975, 100);
    Text9->setEnabled(false);
    Label2[5]->setEnabled(false);

    Command1 = Crea<QPushButton>(this, "Command1", QStringLiteral("Cabrillo"));
    Ubica(Command1, 6600, 4800, 1455, 975);
    Command1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Command1->setToolTip(QStringLiteral("Guardar el archivo Cabrillo"));
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Combo1, &ListaDesplegable::seleccionCambiada, this, [this] { Combo1_Click(); });

    InstalaFiltroTeclas(Text1, [](QChar c) -> QChar {
        c = c.toUpper();
        const bool pasa = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('/') ||
                          c == QLatin1Char('?') || c == QChar(8);
        return pasa ? c : QChar();
    });
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text4);
    setTabOrder(Text4, Text5);
    setTabOrder(Text5, Text6);
    setTabOrder(Text6, Text7);
    setTabOrder(Text7, Text3);
    setTabOrder(Text3, Combo1);
    setTabOrder(Combo1, Text9);
    setTabOrder(Text9, Command1);
    setTabOrder(Command1, Combo2);
    setTabOrder(Combo2, Combo3);
    setTabOrder(Combo3, Combo4);
    setTabOrder(Combo4, Combo5);
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void Form9::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    Form_Activate();
}

void Form9::Form_Activate()
{
    Text1->setText(form4()->Text2->text());
    Llena(Combo1, {QStringLiteral("SINGLE-OP"), QStringLiteral("MULTI-OP"), QStringLiteral("CHECKLOG")},
          QStringLiteral("SINGLE-OP"));
    Llena(Combo2, {QStringLiteral("HIGH"), QStringLiteral("LOW"), QStringLiteral("QRP")}, QStringLiteral("LOW"));
    Llena(Combo3,
          {QStringLiteral("ALL"), QStringLiteral("160m"), QStringLiteral("80m"), QStringLiteral("40m"),
           QStringLiteral("20m"), QStringLiteral("15m"), QStringLiteral("10m"), QStringLiteral("6m"),
           QStringLiteral("2m")},
          QStringLiteral("ALL"));
    Llena(Combo4,
          {QStringLiteral("CW"), QStringLiteral("DIGI"), QStringLiteral("FM"), QStringLiteral("RTTY"),
           QStringLiteral("SSB"), QStringLiteral("MIXED")},
          QStringLiteral("SSB"));
    Llena(Combo5,
          {QStringLiteral("CLASSIC"), QStringLiteral("ROOKIE"), QStringLiteral("YOUTH"), QStringLiteral("TB-WIRES"),
           QStringLiteral("NOVICE-TECH"), QStringLiteral("YL")},
          QStringLiteral("CLASSIC"));
    Combo1_Click();
    QStringList datos;
    if (QFileInfo::exists(RutaDatosCbr()) && LeeDatosCbr(&datos)) {
        QLineEdit *campos[] = {Text2, Text4, Text5, Text6, Text7};
        for (int i = 0; i < 5 && i < datos.size(); ++i)
            campos[i]->setText(datos.at(i));
    }
}

void Form9::Combo1_Click()
{
    const bool multi = Combo1->texto() == QLatin1String("MULTI-OP");
    Label2[5]->setEnabled(multi);
    Text9->setEnabled(multi);
}

void Form9::Command1_Click()
{
    QString errorDatos;
    const bool datosGuardados =
        GuardaDatosCbr({Text2->text(), Text4->text(), Text5->text(), Text6->text(), Text7->text()}, &errorDatos);
    // A failure of datos.cbr is told once: with the Cabrillo file's when that
    // fails for the same cause (the same folder on a full disk), else alone.
    bool datosPorDecir = !datosGuardados;
    const auto diDatos = [&] {
        if (!datosPorDecir)
            return;
        datosPorDecir = false;
        MsgBox(QStringLiteral("No se pudo guardar ") + RutaEnMensaje(RutaDatosCbr()) + QStringLiteral(":\r\n") + errorDatos,
               Botones::Ok, Icono::Exclamacion);
    };
    if (Text1->text().isEmpty()) {
        diDatos();
        MsgBox(QStringLiteral("Falta su Señal Distintiva!"), Botones::Ok, Icono::Exclamacion);
        Text1->setFocus();
        return;
    }
    if (Text2->text().isEmpty()) {
        diDatos();
        MsgBox(QStringLiteral("Falta su Nombre!"), Botones::Ok, Icono::Exclamacion);
        Text2->setFocus();
        return;
    }
    DatosEncabezado d;
    d.Indicativo = Text1->text();
    d.Concurso = Text3->text();
    d.Operador = Combo1->texto();
    d.Potencia = Combo2->texto();
    d.Bandas = Combo3->texto();
    d.Modo = Combo4->texto();
    d.Overlay = Combo5->texto();
    d.Operadores = Text9->text();
    d.Nombre = Text2->text();
    d.Domicilio1 = Text4->text();
    d.Domicilio2 = Text5->text();
    d.Domicilio3 = Text6->text();
    d.Correo = Text7->text();
    const QByteArray contenido = AAnsi(TextoCabrillo(d, VersionPrograma, LineasQSO));
    const QStringList cambios = CambiosCabrilloEnAnsi(EncabezadoCabrillo(d, VersionPrograma), LineasQSO);

    QString ruta;
    for (;;) {
        ruta = DialogoGuardarArchivo(QStringLiteral("Exportar a Cabrillo ..."), QStringLiteral("ADIF (*.log)|*.log"),
                                     QString());
        if (ruta.isEmpty()) {
            diDatos();
            return;
        }
        if (!QFileInfo::exists(ruta))
            break;
        if (MsgBox(QStringLiteral("El archivo \r\n") + RutaEnMensaje(ruta) +
                       QStringLiteral("\r\nya existe!\r\n\r\nsobregraba?"),
                   Botones::SiNo, Icono::Pregunta, QString(), RespNo) == RespSi)
            break;
    }
    // Written whole beside the target and then put in its place: a failure
    // leaves no half file and the old one as it was.
    QString error;
    if (!EscribeArchivoSeguro(ruta, contenido, false, &error)) {
        // The writer's text already gives the cause in Spanish, the same words
        // for the same cause.
        QString archivos = RutaEnMensaje(ruta);
        if (datosPorDecir && errorDatos == error) {
            archivos += QStringLiteral(" ni ") + RutaEnMensaje(RutaDatosCbr());
            datosPorDecir = false;
        }
        diDatos();
        MsgBox(QStringLiteral("No se pudo guardar ") + archivos + QStringLiteral(":\r\n") + error, Botones::Ok,
               Icono::Critico);
        return;
    }
    diDatos();
    // Contest robots read plain text: what it cannot hold went as "?", and
    // the operator learns which QSOs and values those are.
    if (!cambios.isEmpty())
        MsgBox(AvisoCambiosCabrillo(cambios), Botones::Ok, Icono::Exclamacion);
    const bool ver = MsgBox(RutaEnMensaje(ruta) + QStringLiteral("\r\nGuardado!\r\n\r\nDesea verlo?"), Botones::SiNo,
                            Icono::Exclamacion, QString(), RespNo) == RespSi;
    hide();
    // The file shows once the header is gone, in the desktop's editor or, where
    // there is none, in the program's own viewer over the contest window.
    if (ver)
        MuestraArchivoDeTexto(ruta);
}
