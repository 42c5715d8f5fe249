#include "store/apariencia.h"

#include <QAbstractButton>
#include <QApplication>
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
    if (hecho || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    hecho = true;
    for (const char *ruta : kFuentesWine)
        if (QFileInfo::exists(QString::fromLatin1(ruta)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(ruta));
    const QString sans = QString::fromLatin1(kSans);
    for (const char *f : {"Arial", "MS Sans Serif", "Tahoma"})
        if (!hayFamilia(QString::fromLatin1(f)))
            QFont::insertSubstitution(QString::fromLatin1(f), sans);
    QFont base(FamiliaDe(QStringLiteral("MS Sans Serif")));
    base.setPointSizeF(8.25);
    QApplication::setFont(base);
}

QString FamiliaDe(const QString &disenada)
{
    if (disenada == QLatin1String("Tahoma") && hayFamilia(disenada))
        return disenada;
    return QString::fromLatin1(kSans);
}

bool CargaTraduccionesQt()
{
    static QTranslator *traductor = nullptr;
    if (traductor)
        return true;
    auto *t = new QTranslator(QCoreApplication::instance());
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
    if (i.isNull())
        i.addPixmap(dibuja(nombre));
    return i;
}

void PonIcono(QAbstractButton *boton, const QString &nombre, const QString &ayuda)
{
    boton->setIcon(Icono(nombre));
    const int lado = qMin(boton->width(), boton->height()) - 8;
    if (boton->text().isEmpty() && lado > 8)
        boton->setIconSize(QSize(qMin(lado, 32), qMin(lado, 32)));
    if (!ayuda.isEmpty())
        boton->setToolTip(ayuda);
}
