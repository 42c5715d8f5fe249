#include "main/form1.h"

#include "exchange/copia_base.h"
#include "exchange/form15.h"
#include "contest/form8.h"
#include "main/form5.h"
#include "online/form14.h"
#include "platform/carpeta.h"
#include "platform/mensajes.h"
#include "platform/shell.h"
#include "platform/web.h"
#include "store/configuracion.h"
#include "store/form2.h"
#include "store/formularios.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>

namespace {
// Whether an item can be chosen now: itself and every menu above it switched on.
bool Elegible(const QAction *a)
{
    if (!a->isEnabled())
        return false;
    for (QObject *p = a->parent(); p; p = p->parent())
        if (auto *m = qobject_cast<QMenu *>(p))
            if (!m->isEnabled() || !m->menuAction()->isEnabled())
                return false;
    return true;
}

// A text box takes Ctrl+C, Ctrl+A and the like for itself; the menu's
// shortcuts must win anywhere in the main window. Also the logo's double click.
class GuardiaMenu : public QObject {
public:
    GuardiaMenu(Form1 *f, QList<QAction *> acciones) : QObject(f), f_(f), acciones_(std::move(acciones)) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick && o == f_->Image1) {
            f_->Image1_DblClick();
            return true;
        }
        if (e->type() != QEvent::ShortcutOverride)
            return false;
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->window() != f_)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        const QKeySequence pulsada(k->keyCombination());
        for (QAction *a : acciones_) {
            if (a->shortcut() == pulsada && Elegible(a)) {
                // Not overridden: the action's own shortcut then runs it.
                e->ignore();
                return true;
            }
        }
        return false;
    }

private:
    Form1 *f_;
    QList<QAction *> acciones_;
};
} // namespace

void Form1::CreaMenu()
{
    QList<QAction *> conAtajo;
    auto item = [&](QMenu *menu, const char *nombre, const QString &texto, int tecla, auto manejador) {
        auto *a = new QAction(texto, menu);
        a->setObjectName(QString::fromLatin1(nombre));
        if (tecla) {
            a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(tecla)));
            conAtajo << a;
        }
        if (menu == archivo)
            archivo->insertAction(salir, a);
        else
            menu->addAction(a);
        if constexpr (!std::is_same_v<decltype(manejador), std::nullptr_t>)
            connect(a, &QAction::triggered, this, [this, manejador] { (this->*manejador)(); });
        return a;
    };
    auto separador = [&](QMenu *menu, const char *nombre) {
        auto *a = new QAction(menu);
        a->setSeparator(true);
        a->setObjectName(QString::fromLatin1(nombre));
        if (menu == archivo)
            archivo->insertAction(salir, a);
        else
            menu->addAction(a);
        return a;
    };
    auto submenu = [&](QMenu *menu, const char *nombre, const QString &texto) {
        auto *m = new QMenu(texto, menu);
        m->setObjectName(QString::fromLatin1(nombre));
        m->menuAction()->setObjectName(QString::fromLatin1(nombre) + QStringLiteral("_item"));
        archivo->insertMenu(salir, m);
        return m;
    };

    // A menu's first letter is its access key (Alt+A, Alt+Y), as the
    // operator's keyboard habits expect of a menu bar.
    archivo->setTitle(QStringLiteral("&Archivo"));
    ppeerr = item(archivo, "ppeerr", QStringLiteral("Perfiles"), 0, &Form1::ppeerr_Click);
    conf = item(archivo, "conf", QStringLiteral("Configuración"), Qt::Key_C, &Form1::conf_Click);
    alog = item(archivo, "alog", QStringLiteral("Abrir Log"), Qt::Key_A, &Form1::alog_Click);
    nuevo = item(archivo, "nuevo", QStringLiteral("Nuevo Log"), Qt::Key_N, &Form1::nuevo_Click);
    borralog = item(archivo, "borralog", QStringLiteral("Borrar Log"), 0, &Form1::borralog_Click);
    aaa = separador(archivo, "aaa");
    eadif = item(archivo, "eadif", QStringLiteral("Buscar/Exportar"), Qt::Key_B, &Form1::eadif_Click);
    rnt2 = item(archivo, "rnt2", QStringLiteral("Tornavia"), 0, nullptr);
    lados = submenu(archivo, "lados", QStringLiteral("Tornavia"));
    suych = item(lados, "suych", QStringLiteral("Subir y Chequear Confirmaciones"), Qt::Key_Q, &Form1::suych_Click);
    ssub = item(lados, "ssub", QStringLiteral("Sólo Subir"), Qt::Key_U, nullptr);
    parg = item(archivo, "parg", QStringLiteral("Provincias Argentinas"), Qt::Key_P, &Form1::parg_Click);
    div2 = separador(archivo, "div2");
    iadif = item(archivo, "iadif", QStringLiteral("Importar ADIF"), Qt::Key_I, &Form1::iadif_Click);
    ttt = separador(archivo, "ttt");
    cabro = item(archivo, "cabro", QStringLiteral("Concursos"), Qt::Key_O, &Form1::cabro_Click);
    anacal = item(archivo, "anacal", QStringLiteral("Análisis de Concurso"), Qt::Key_M, &Form1::anacal_Click);
    div = separador(archivo, "div");
    hbdd = submenu(archivo, "hbdd", QStringLiteral("Hacer BackUp"));
    badeda = item(hbdd, "badeda", QStringLiteral("Base de Datos"), Qt::Key_D, &Form1::badeda_Click);
    badif = item(hbdd, "badif", QStringLiteral("ADIF"), Qt::Key_F, &Form1::badif_Click);
    lll = separador(archivo, "lll");
    salir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    conAtajo << salir;

    ayuy = menuBar()->addMenu(QStringLiteral("A&yuda"));
    ayuy->setObjectName(QStringLiteral("ayuy"));
    aywebo = item(ayuy, "aywebo", QStringLiteral("Ayuda en la web"), Qt::Key_Y, &Form1::aywebo_Click);
    ac = item(ayuy, "ac", QStringLiteral("Actualizaciones"), Qt::Key_Z, &Form1::ac_Click);
    aaa888 = separador(ayuy, "aaa888");
    acerca = item(ayuy, "acerca", QStringLiteral("Acerca de ..."), Qt::Key_R, &Form1::acerca_Click);

    // Stored switched off; nothing switches them on.
    for (QAction *a : {ppeerr, rnt2, suych, ssub})
        a->setEnabled(false);
    lados->setEnabled(false);
    lados->menuAction()->setEnabled(false);

    Image1 = new Etiqueta(QStringLiteral("Quenarix Vantelo"), centralWidget());
    Image1->setObjectName(QStringLiteral("Image1"));
    Ubica(Image1, 15240, 120, 4800, 3360);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setToolTip(QStringLiteral("Ir a la web (doble clic)"));
    QFont logo = Image1->font();
    logo.setPointSize(16);
    logo.setBold(true);
    Image1->setFont(logo);

    auto *guardia = new GuardiaMenu(this, conAtajo);
    qApp->installEventFilter(guardia);
    Image1->installEventFilter(guardia);

    connect(ListView2, &QTreeWidget::itemDoubleClicked, this, [this] { ListView2_DblClick(); });
}

void Form1::conf_Click()
{
    // Without config.ini there is nothing to read: the window shows the live values.
    if (QFileInfo::exists(RutaPrograma(QStringLiteral("config.ini"))))
        LeeConfig();
    QPointer<QWidget> previo = QApplication::focusWidget();
    form2()->exec();
    VuelveALaEntrada(previo);
}

void Form1::VuelveALaEntrada(QWidget *previo)
{
    auto *caja = qobject_cast<QLineEdit *>(previo);
    QWidget *destino = caja && caja != Text3 && caja->window() == this && caja->isVisible() && caja->isEnabled()
                           ? static_cast<QWidget *>(caja)
                           : Corresponsal;
    if (destino->isEnabled())
        destino->setFocus(Qt::OtherFocusReason);
}

void Form1::parg_Click()
{
    if (CuentaDeLabel6() == 0) {
        MsgBox(QStringLiteral("No hay QSOs para mostrar!"), Botones::Ok, Icono::Exclamacion);
        return;
    }
    CargaProvincias();
}

void Form1::badeda_Click() { CopiaDiariaBase(); }
void Form1::badif_Click() { form15()->Prepara(); }
void Form1::cabro_Click() { AbreConcursos(); }

void Form1::acerca_Click() { AbreAcercaDe(); }
void Form1::ppeerr_Click() { AbrePerfiles(); }

void Form1::aywebo_Click() { AbreConProgramaPredeterminado(BaseServicio(HostFabricante(), QStringLiteral("https")) + QStringLiteral("/ayuda")); }

void Form1::Image1_DblClick() { AbreConProgramaPredeterminado(BaseServicio(HostFabricante(), QStringLiteral("https")) + QStringLiteral("/")); }

void Form1::AbreManual() { AbreConProgramaPredeterminado(RutaPrograma(QStringLiteral("Quenarix Vantelo 2.pdf"))); }

void Form1::ListView2_DblClick() { AbreEditorDesdeLista(); }
