/*
 * Sets up the program's look once per process: fonts, the base font, Qt's own Spanish texts and
 * the button icons. PreparaAspecto loads Wine's Tahoma faces from disk and mends the bold face's
 * "/" before registering it. To do that it reads the TrueType tables directly; every read past the
 * data gives 0 and every missing table gives -1, so a bad file leaves the face as it was. Families
 * that are not installed are mapped to Liberation Sans. Icons come from the desktop's Adwaita
 * symbolic PNGs, or else from shapes drawn on a 32x32 pixmap.
 */
#include "store/apariencia.h"

#include "platform/controles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTranslator>

namespace {
// Metric-compatible free fonts: Wine's Tahoma, and Liberation Sans for Arial and
// for the old default sans serif, whose widths are close to Arial's.
const char *const kFuentesWine[] = {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"};
const char *const kSans = "Liberation Sans";

bool hayFamilia(const QString &f) { return QFontDatabase::families().contains(f, Qt::CaseInsensitive); }

// ---- a TrueType file, read just far enough to mend one advance ----------------
quint32 Entero(const QByteArray &d, qsizetype p, int bytes)
{
    // A read running past the data gives 0, so a truncated or empty file shows zero counts and
    // offsets instead of reading outside the array.
    if (p < 0 || p + bytes > d.size())
        return 0;
    quint32 v = 0;
    // Big-endian: bytes 0x01 0x2C give 300.
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(d[p + i]);
    return v;
}
quint16 U16(const QByteArray &d, qsizetype p) { return quint16(Entero(d, p, 2)); }
// The same two bytes taken as signed: 0xFFFF gives -1.
qint16 S16(const QByteArray &d, qsizetype p) { return qint16(Entero(d, p, 2)); }

qsizetype Tabla(const QByteArray &d, const char *etiqueta)
{
    // The table count sits at offset 4; directory records are 16 bytes from offset 12, with the
    // tag first and the table's offset from the file start at +8.
    const int n = U16(d, 4);
    for (int i = 0; i < n; ++i)
        if (d.mid(12 + 16 * i, 4) == etiqueta)
            return qsizetype(Entero(d, 12 + 16 * i + 8, 4));
    return -1;
}

// The glyph of a character through the Windows Unicode map (format 4); 0 when none.
int Glifo(const QByteArray &d, char16_t c)
{
    const qsizetype cmap = Tabla(d, "cmap");
    if (cmap < 0)
        return 0;
    qsizetype sub = -1;
    // Keeps the last record for platform 3, encoding 1; its offset counts from the cmap table's
    // start.
    for (int i = 0, n = U16(d, cmap + 2); i < n; ++i)
        if (U16(d, cmap + 4 + 8 * i) == 3 && U16(d, cmap + 6 + 8 * i) == 1)
            sub = cmap + qsizetype(Entero(d, cmap + 8 + 8 * i, 4));
    if (sub < 0 || U16(d, sub) != 4)
        return 0;
    // The segment count is stored doubled. After it come the end codes at +14, a 2-byte pad, then
    // the start codes, deltas and range offsets, each array 2 bytes per segment.
    const int segmentos = U16(d, sub + 6) / 2;
    const qsizetype finales = sub + 14, iniciales = finales + 2 * segmentos + 2, deltas = iniciales + 2 * segmentos,
                    desvios = deltas + 2 * segmentos;
    for (int i = 0; i < segmentos; ++i) {
        if (c > U16(d, finales + 2 * i) || c < U16(d, iniciales + 2 * i))
            continue;
        const quint16 desvio = U16(d, desvios + 2 * i);
        // With no range offset the glyph is the character plus the delta, modulo 65536: 0x2F with
        // delta -29 gives 18.
        if (desvio == 0)
            return (c + S16(d, deltas + 2 * i)) & 0xFFFF;
        // A range offset counts from its own slot in the array, stepping 2 bytes per character
        // past the segment's start. A 0 found there stays "no glyph"; otherwise the delta is
        // added.
        const quint16 g = U16(d, desvios + 2 * i + desvio + 2 * (c - U16(d, iniciales + 2 * i)));
        return g == 0 ? 0 : (g + S16(d, deltas + 2 * i)) & 0xFFFF;
    }
    return 0;
}

struct Metrica {
    int avance = 0, xMax = 0;
    qsizetype posicionAvance = -1;  // where the advance is written, when the glyph has its own
};

bool MetricaDe(const QByteArray &d, int glifo, Metrica *m)
{
    const qsizetype head = Tabla(d, "head"), hhea = Tabla(d, "hhea"), hmtx = Tabla(d, "hmtx"), loca = Tabla(d, "loca"),
                    glyf = Tabla(d, "glyf");
    // Glyph 0 and glyphs at or past the count of full horizontal metrics (hhea+34) are refused,
    // since only those below it have an advance of their own to rewrite.
    if (head < 0 || hhea < 0 || hmtx < 0 || loca < 0 || glyf < 0 || glifo <= 0 || glifo >= U16(d, hhea + 34))
        return false;
    // Each horizontal metric is 4 bytes, the advance first.
    m->posicionAvance = hmtx + 4 * glifo;
    m->avance = U16(d, m->posicionAvance);
    // The location format at head+50: 0 stores offsets halved in 16 bits, so they are doubled;
    // otherwise they are 32-bit.
    const qsizetype contorno =
        S16(d, head + 50) == 0 ? 2 * qsizetype(U16(d, loca + 2 * glifo)) : qsizetype(Entero(d, loca + 4 * glifo, 4));
    // xMax is the fourth 16-bit field of the glyph's header.
    m->xMax = S16(d, glyf + contorno + 6);
    return m->avance > 0;
}

// Wine's bold Tahoma draws "/" with the regular face's outline but a far wider
// advance, so that dates read "01/ 02/ 2024". The bold face gets the regular
// face's right side bearing for that one glyph; every other metric stays.
QByteArray NegritaConBarraAjustada(QByteArray negrita, const QByteArray &normal)
{
    Metrica b, n;
    if (!MetricaDe(negrita, Glifo(negrita, u'/'), &b) || !MetricaDe(normal, Glifo(normal, u'/'), &n))
        return negrita;
    // Bold outline's right edge plus the regular face's right side bearing: bold xMax 500, regular
    // advance 400 and xMax 350 give 550.
    const int avance = b.xMax + (n.avance - n.xMax);
    // Written only when it narrows the advance without cutting into the outline.
    if (avance > b.xMax && avance < b.avance) {
        // Big-endian into the copy taken by value; the caller's bytes stay as they were.
        negrita[b.posicionAvance] = char(avance >> 8);
        negrita[b.posicionAvance + 1] = char(avance & 0xFF);
    }
    return negrita;
}

QByteArray Lee(const char *ruta)
{
    QFile f(QString::fromLatin1(ruta));
    // An unreadable file gives an empty array, which PreparaAspecto takes as no font.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Icon files of the desktop's icon set, by our name: context folder and base name.
struct IconoTema {
    const char *nombre, *contexto, *archivo;
};
const IconoTema kIconos[] = {
    {"buscar", "actions", "system-search"},       {"libreta", "mimetypes", "x-office-address-book"},
    {"tarjeta", "actions", "document-print"},     {"guardar", "actions", "document-save"},
    {"eliminar", "actions", "edit-delete"},       {"ver", "actions", "view-reveal"},
    {"abrir", "actions", "document-open"},        {"reproducir", "actions", "media-playback-start"},
    {"detener", "actions", "media-playback-stop"}, {"ptt", "devices", "audio-input-microphone"},
    {"web", "legacy", "web-browser"}};

QStringList archivosTema(const QString &nombre)
{
    QStringList r;
    for (const IconoTema &i : kIconos) {
        if (nombre != QLatin1String(i.nombre))
            continue;
        // Each root is searched at four sizes; a path found twice is kept once, and QIcon picks
        // the size it needs.
        QStringList raices = QIcon::themeSearchPaths();
        raices << QStringLiteral("/usr/share/icons");
        for (const QString &raiz : raices)
            for (int t : {16, 24, 32, 48}) {
                const QString ruta = QStringLiteral("%1/Adwaita/%2x%2/%3/%4-symbolic.symbolic.png")
                                         .arg(raiz)
                                         .arg(t)
                                         .arg(QLatin1String(i.contexto), QLatin1String(i.archivo));
                if (QFileInfo::exists(ruta) && !r.contains(ruta))
                    r << ruta;
            }
    }
    return r;
}

// The same pictures drawn with plain shapes, for a machine without the icon set.
QPixmap dibuja(const QString &nombre)
{
    QPixmap px(32, 32);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    // Every shape uses this 3-pixel rounded pen; only some set a brush to fill.
    p.setPen(QPen(QColor(46, 52, 54), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (nombre == QLatin1String("buscar")) {
        p.drawEllipse(QRectF(4, 4, 17, 17));
        p.drawLine(QPointF(18, 18), QPointF(28, 28));
    } else if (nombre == QLatin1String("libreta")) {
        p.drawRoundedRect(QRectF(7, 3, 20, 26), 2, 2);
        p.drawLine(QPointF(4, 9), QPointF(9, 9));
        p.drawLine(QPointF(4, 16), QPointF(9, 16));
        p.drawLine(QPointF(4, 23), QPointF(9, 23));
        p.drawEllipse(QRectF(13, 8, 8, 8));
        p.drawLine(QPointF(12, 23), QPointF(22, 23));
    } else if (nombre == QLatin1String("tarjeta")) {
        p.drawRect(QRectF(3, 7, 26, 18));
        p.drawLine(QPointF(7, 13), QPointF(17, 13));
        p.drawLine(QPointF(7, 19), QPointF(14, 19));
        p.drawRect(QRectF(20, 10, 6, 7));
    } else if (nombre == QLatin1String("guardar")) {
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.drawRect(QRectF(10, 4, 12, 8));
        p.drawRect(QRectF(9, 18, 14, 10));
    } else if (nombre == QLatin1String("eliminar")) {
        p.drawLine(QPointF(7, 7), QPointF(25, 25));
        p.drawLine(QPointF(25, 7), QPointF(7, 25));
    } else if (nombre == QLatin1String("ver")) {
        QPainterPath ojo;
        ojo.moveTo(3, 16);
        ojo.quadTo(16, 2, 29, 16);
        ojo.quadTo(16, 30, 3, 16);
        p.drawPath(ojo);
        p.setBrush(QColor(46, 52, 54));
        p.drawEllipse(QRectF(12, 12, 8, 8));
    } else if (nombre == QLatin1String("abrir")) {
        QPainterPath carpeta;
        carpeta.moveTo(3, 26);
        carpeta.lineTo(3, 6);
        carpeta.lineTo(12, 6);
        carpeta.lineTo(15, 10);
        carpeta.lineTo(28, 10);
        carpeta.lineTo(28, 26);
        carpeta.closeSubpath();
        p.drawPath(carpeta);
    } else if (nombre == QLatin1String("reproducir")) {
        p.setBrush(QColor(46, 52, 54));
        p.drawPolygon(QPolygonF({QPointF(9, 5), QPointF(27, 16), QPointF(9, 27)}));
    } else if (nombre == QLatin1String("detener")) {
        p.setBrush(QColor(46, 52, 54));
        p.drawRect(QRectF(7, 7, 18, 18));
    } else if (nombre == QLatin1String("ptt")) {
        p.drawRoundedRect(QRectF(11, 3, 10, 17), 5, 5);
        p.drawArc(QRectF(6, 8, 20, 17), 180 * 16, 180 * 16);
        p.drawLine(QPointF(16, 25), QPointF(16, 29));
    } else {  // "web"
        p.drawEllipse(QRectF(3, 3, 26, 26));
        p.drawEllipse(QRectF(10, 3, 12, 26));
        p.drawLine(QPointF(3, 16), QPointF(29, 16));
    }
    return px;
}
} // namespace

void PreparaAspecto()
{
    static bool hecho = false;
    // Without a QApplication it returns without setting `hecho`, so a later call under one still
    // does the work.
    if (hecho || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    hecho = true;
    SinBotonesPorDefecto();
    CaracteresEnteros();
    // The regular face is needed to mend the bold one. Without it, MetricaDe fails on the empty
    // data and the bold face is added unchanged.
    const QByteArray normal = Lee(kFuentesWine[0]);
    if (!normal.isEmpty())
        QFontDatabase::addApplicationFontFromData(normal);
    const QByteArray negrita = Lee(kFuentesWine[1]);
    if (!negrita.isEmpty())
        QFontDatabase::addApplicationFontFromData(NegritaConBarraAjustada(negrita, normal));
    const QString sans = QString::fromLatin1(kSans);
    // Only families the system lacks are substituted, so an installed Arial or Tahoma is used as
    // it is.
    for (const char *f : {"Arial", "MS Sans Serif", "Tahoma"})
        if (!hayFamilia(QString::fromLatin1(f)))
            QFont::insertSubstitution(QString::fromLatin1(f), sans);
    // FamiliaDe maps "MS Sans Serif" to Liberation Sans, so that is the base font.
    QFont base(FamiliaDe(QStringLiteral("MS Sans Serif")));
    base.setPointSizeF(8.25);
    QApplication::setFont(base);
}

QString FamiliaDe(const QString &disenada)
{
    // Tahoma is kept only when some Tahoma is available, from the system or from the faces loaded
    // above; every other name gives Liberation Sans.
    if (disenada == QLatin1String("Tahoma") && hayFamilia(disenada))
        return disenada;
    return QString::fromLatin1(kSans);
}

bool CargaTraduccionesQt()
{
    // After one successful load, calls return true at once. A failed load leaves this null, so a
    // later call tries again.
    static QTranslator *traductor = nullptr;
    if (traductor)
        return true;
    auto *t = new QTranslator(QCoreApplication::instance());
    // Looks for qtbase translations for Spanish (Argentina) in Qt's own translations directory;
    // the translator belongs to the application object.
    if (!t->load(QLocale(QLocale::Spanish, QLocale::Argentina), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    traductor = t;
    return true;
}

bool IconoDelTema(const QString &nombre) { return !archivosTema(nombre).isEmpty(); }

QIcon Icono(const QString &nombre)
{
    QIcon i;
    for (const QString &ruta : archivosTema(nombre))
        i.addFile(ruta);
    // No theme file was found, so the drawn picture stands in.
    if (i.isNull())
        i.addPixmap(dibuja(nombre));
    return i;
}

void PonIcono(QAbstractButton *boton, const QString &nombre, const QString &ayuda)
{
    boton->setIcon(Icono(nombre));
    // For a button without text, the icon is the button's smaller side less 8, capped at 32: a
    // 28x28 button gets 20x20. At 16 pixels or less the icon size is left alone.
    const int lado = qMin(boton->width(), boton->height()) - 8;
    if (boton->text().isEmpty() && lado > 8)
        boton->setIconSize(QSize(qMin(lado, 32), qMin(lado, 32)));
    // An empty help text leaves any existing tooltip in place.
    if (!ayuda.isEmpty())
        boton->setToolTip(ayuda);
}
