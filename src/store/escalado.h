#pragma once
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <vector>

class QWidget;

// The design geometry of one control, in twips (font size in whole points).
// Element 0 of a layout is the window itself ("TheForm").
struct PosicionControl {
    QString Name;
    int Index = -1;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int FontSize = 0;
    // The control itself: controls without a name of their own are matched by it.
    QPointer<QObject> Control;
};
using Ubicaciones = std::vector<PosicionControl>;

// Ratios of the window's size to its recorded size at the last rescale (either window).
extern double RazonAlto;
extern double RazonAncho;

Ubicaciones LeeUbicaciones(QWidget *ventana);
void AjustaFormAPantalla(QWidget *ventana, int alto, int ancho, int izq, int arriba, bool mantieneProporcion);
void RedimensionaControles(QWidget *ventana, const Ubicaciones &ubicaciones, bool mantieneProporcion);

// The screen size in pixels that window fitting uses; an empty size (the
// default) asks the window's screen. Tests give their own.
void FijaTamanoPantalla(const QSize &pixeles);
QSize TamanoPantalla(const QWidget *ventana);
