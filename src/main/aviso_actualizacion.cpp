#include "main/aviso_actualizacion.h"

#include "platform/mensajes.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

AvisoActualizacion::AvisoActualizacion() : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("AvisoActualizacion"));
    setWindowTitle(QString::fromLatin1(kTituloPrograma));
    auto *l = new QVBoxLayout(this);
    Texto = new QLabel(QStringLiteral("Actualizando la base de datos base0.mdb al formato nuevo.\n"
                                      "Se hace una sola vez; espere, por favor..."),
                       this);
    Texto->setObjectName(QStringLiteral("Texto"));
    Barra = new QProgressBar(this);
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->setRange(0, 100);
    Barra->setValue(0);
    l->addWidget(Texto);
    l->addWidget(Barra);
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
    if (const QScreen *pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());
}

void AvisoActualizacion::avanza(int porcentaje)
{
    if (!isVisible())
        show();
    Barra->setValue(qBound(0, porcentaje, 100));
    QCoreApplication::processEvents();
}
