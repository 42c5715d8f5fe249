#include "main/form1.h"

// The main menu beyond "Archivo > Salir".
void Form1::CreaMenu() {}
