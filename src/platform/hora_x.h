#pragma once
#include <QtGlobal>
#include <optional>

// Whether the program's windows are on an X server (Qt's xcb platform), whose
// events carry the server's clock (QInputEvent::timestamp, in milliseconds).
bool VentanasEnX11();
// The X server's clock now, in the milliseconds its events carry, read on a
// connection of the program's own (Qt's is its event reader's): a window of
// that connection has a property changed, and the server's notice of the
// change carries the time. Empty off X11 or when the server does not answer
// within `msMax`.
std::optional<quint32> HoraDelServidorX(int msMax);
