#include "platform/ajustes.h"

#include "platform/carpeta.h"

#include <QFileInfo>
#include <QSettings>

QString AjustePlataforma(const QString &clave, const QString &porDefecto)
{
    const QString ruta = RutaPrograma(QStringLiteral("plataforma.ini"));
    if (!QFileInfo::exists(ruta))
        return porDefecto;
    QSettings s(ruta, QSettings::IniFormat);
    const QString v = s.value(clave).toString();
    return v.isEmpty() ? porDefecto : v;
}

QString ClaveCifra()
{
    const QString k = AjustePlataforma(QStringLiteral("Claves/ClaveCifra"), QStringLiteral("QvLu7Rx29"));
    // Passwords written with one key only read back with the same one; a key of
    // another length than the stored files expect would still work, but the
    // program has always used nine characters.
    return k;
}

QString HostRnT() { return AjustePlataforma(QStringLiteral("Servicios/HostRnT"), QStringLiteral("www.tornavia.com.ar")); }
