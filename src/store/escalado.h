#pragma once
#include <QString>
#include <vector>

class QWidget;

// The design geometry of one control, in twips.
struct PosicionControl {
    QString Name;
    int Index = -1;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int FontSize = 0;
};
using Ubicaciones = std::vector<PosicionControl>;

Ubicaciones LeeUbicaciones(QWidget *ventana);
void AjustaFormAPantalla(QWidget *ventana, int alto, int ancho, int izq, int arriba, bool mantieneProporcion);
void RedimensionaControles(QWidget *ventana, const Ubicaciones &ubicaciones, bool mantieneProporcion);
