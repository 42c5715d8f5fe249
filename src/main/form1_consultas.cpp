// The main window's web controls: the look-up buttons "Q" and "L", the version
// check, the presence notices and the buttons no operator sees.
#include "main/form1.h"

#include "contest_output/form13.h"
#include "online/consultas.h"
#include "online/presencia.h"
#include "online/subida_chequeo.h"
#include "online/version.h"
#include "store/globales.h"

void Form1::CreaControlesWeb()
{
    Text4 = new QPlainTextEdit(this);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->hide();
    auto oculto = [this](const char *nombre) {
        auto *b = new QPushButton(QString::fromLatin1(nombre), this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->hide();
        return b;
    };
    Command10 = oculto("Command10");
    Command11 = oculto("Command11");
    Command12 = oculto("Command12");
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
    connect(Timer4, &QTimer::timeout, this, [this] { Timer4_Timer(); });
    connect(Timer5, &QTimer::timeout, this, [this] { Timer5_Timer(); });
    connect(Timer6, &QTimer::timeout, this, [this] { Timer6_Timer(); });
    connect(Timer8, &QTimer::timeout, this, [] { ::Timer8_Timer(); });
    connect(Timer10, &QTimer::timeout, this, [this] { Timer10_Timer(); });
}

void Form1::Command13_Click() { BusquedaQRZ(Corresponsal->text()); }

void Form1::Command14_Click() { BusquedaRnT(WebRnT, Corresponsal->text(), false); }

void Form1::Command12_Click() { LoginHamQTH(); }

void Form1::ac_Click() { VerificaVersion(); }

void Form1::Timer4_Timer()
{
    Timer4->stop();
    VerificaVersionCallada();
}

void Form1::Timer5_Timer() { AvisoPresenciaInicio(); }
void Form1::Timer6_Timer() { PasoCuentaCierre(); }
void Form1::Command10_Click() { EmpiezaCuentaCierre(); }
void Form1::Command11_Click() { RecargaPaginaLog(); }
void Form1::Timer10_Timer() { TicSubida = true; }
// The upload borrows the contest analysis window as its output pane.
void Form1::suych_Click() { SubidaYChequeoRnT(form13(), form13()->List1); }
